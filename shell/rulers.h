// The grid over a canvas view, the three RulerClass windows of a project window (horizontal and
// vertical ruler and their corner) and the progress strip along its bottom. The arithmetic is
// rulerMath.h's; the project's fields used here are gathered in GridRulerState, which the
// project record keeps and the hooks below find.
#pragma once
#include <windows.h>

#include <cstdint>

struct GridRulerState {
  POINT gridOrigin;  // image pixels; the rulers count from it and the grid starts from it
  uint32_t gridShown;
  uint32_t gridStyle;  // 1 invisible, 2 solid, 4 plus marks, 8 dotted, 16 dashed, 32 dash-dot, 64 dash-dot-dot
  int32_t gridCellWidth, gridCellHeight;
  HWND horizontalRuler, verticalRuler, rulerCorner;
  int32_t rulerMarkX, rulerMarkY;
  uint32_t rulerPlacement;
  int32_t rulerHeight, rulerWidth;
  HWND* stripWindow;  // a heap cell holding the strip's window while it exists
  int32_t width, height;
  float zoomNum, zoomDen;
  float resolution;  // pixels per inch
  HWND projectWindow, view;
};

// What the grid and rulers need of the project windows and canvas views.
struct GridRulerHooks {
  // The state of the project whose window is the window or holds it (a view, a ruler).
  GridRulerState* (*stateOf)(HWND window);
  // View and image coordinates of the project's view; when null the view shows the image from
  // its top left corner at the zoom, without scrolling.
  void (*pointToImage)(const GridRulerState* state, POINT view, POINT* image, double* remainderX, double* remainderY);
  void (*pointFromImage)(const GridRulerState* state, POINT image, POINT* view);
};
void gridRulerSetHooks(const GridRulerHooks* hooks);

void gridPointToImage(const GridRulerState* state, POINT view, POINT* image, double* remainderX, double* remainderY);
void gridPointFromImage(const GridRulerState* state, POINT image, POINT* view);

// Grid.
int gridDraw(HWND view, HDC dc);
// Draws the grid of a state into a context (what gridDraw does for the view's project); the number
// of lines or plus marks drawn.
int gridDrawState(const GridRulerState* state, HDC dc);
int gridSnapPoint(HWND view, int* x, int* y);
int gridIsShown(HWND view);
int gridSetOrigin(HWND view, int x, int y);
void gridSetSnap(int flag);
int gridGetSnap();
// The cell size, style and shown flag from the grid preferences.
int projectUpdateGridSpacing(GridRulerState* state);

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
int projectOpenStrip(GridRulerState* state);
int projectCloseStrip(GridRulerState* state);
int projectHasStrip(const GridRulerState* state);
int projectStripHeight();
int projectPlaceStrip(GridRulerState* state);
int projectSetStripText(GridRulerState* state, const char* text);
enum { stripHeight = 25, stripEditId = 128 };
