// The grid over a canvas view, the three RulerClass windows of a project window (horizontal and
// vertical ruler and their corner) and the progress strip along its bottom, on the fields of the
// Project (project.h). The arithmetic is rulerMath.h's.
#pragma once
#include <windows.h>

#include <cstdint>

struct Project;

// The project of a project window, of its canvas view or of one of its rulers; null for others.
Project* gridProjectOf(HWND window);

// Grid.
int gridDraw(HWND view, HDC dc);
// Draws the grid of a project into a context, with the geometry of its view; the number of lines
// or plus marks drawn (what gridDraw does).
int gridDrawProject(Project* project, HDC dc);
int gridSnapPoint(HWND view, int* x, int* y);
int gridIsShown(HWND view);
int gridSetOrigin(HWND view, int x, int y);
void gridSetSnap(int flag);
int gridGetSnap();
// The cell size, style and shown flag from the grid preferences.
int projectUpdateGridSpacing(Project* project);

// Rulers; each takes the project window.
int rulersCreate(HWND projectWindow);
int rulersDestroy(HWND projectWindow);
int rulersShown(HWND projectWindow);
int rulerSetPlacement(HWND projectWindow, uint32_t placement);
uint32_t rulerGetPlacement(HWND projectWindow);
int rulersLayout(HWND projectWindow);
LRESULT CALLBACK rulerWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Registers RulerClass (double clicks, arrow cursor) unless start-up already has.
int rulerClassRegister(HINSTANCE instance);
int rulerDrawCross(HWND view, POINT point);
// The view point of the crosshair during an origin drag, and the tool to go back to.
POINT rulerGetCrossPoint();
void rulerSetCrossPoint(POINT point);
int32_t rulerGetPrevTool();
enum { rulerDragTool = 1000 };

// Progress strip.
int projectOpenStrip(Project* project);
int projectCloseStrip(Project* project);
int projectHasStrip(const Project* project);
int projectStripHeight();
int projectPlaceStrip(Project* project);
int projectSetStripText(Project* project, const char* text);
enum { stripHeight = 25, stripEditId = 128 };
