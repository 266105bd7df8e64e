// Project: the record of one open project, kept in window word 0 of its project window; the table of
// open project windows; and the small functions through which the program reads and changes a project.
#pragma once
#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "image/geometry.h"
#include "image/image.h"
#include "image/objectList.h"
#include "shell/project/renderHandover.h"

struct TransformFrame;
struct FillMap;
struct PaintStroke;
struct DisplayStrip;

enum ProjectFlags : uint32_t {
  projectFlagSelection = 0x1,
  projectFlagBusy = 0x2,
  projectFlagModified = 0x4,
  projectFlagMarqueeDrag = 0x20,
  projectFlagAutoScroll = 0x100,
  projectFlagQuickMask = 0x800,
  projectFlagNoFile = 0x1000,
  projectFlagMaskView = 0x2000
};

enum {
  projectNameSize = 257,   // 256 characters and the terminator
  projectPathSize = 1024,  // 1,023 characters and the terminator
  projectTitleSize = 257
};

struct Project {
  uint32_t flags;
  char name[projectNameSize];
  int32_t width, height;
  uint32_t colorMode;
  uint32_t channelCount;
  float zoomNum, zoomDen;
  float resolution;
  int32_t selectionBounds[4];  // x, y, width, height
  int32_t selectionOffset[2];
  int32_t selectionBoundsShown[4];
  HRGN freeSelectionRegion;
  int32_t dragLast[2], dragStart[2], dragEnd[2];
  int32_t moveStartPos[2];
  HWND horizontalRuler, verticalRuler, rulerCorner;
  int32_t rulerMarkX, rulerMarkY;
  uint32_t rulerPlacement;
  uint16_t rulerHeight, rulerWidth;
  Image* selectionMask;
  uint8_t maskColor[3];
  uint8_t maskOpacity;
  uint8_t maskInverted;
  int32_t gridOrigin[2];
  int32_t gridShown;
  uint16_t gridStyle;
  uint16_t gridCellWidth, gridCellHeight;
  float scrollMaxX, scrollMaxY;
  float scrollX, scrollY;
  TransformFrame* transformFrame;
  Image* displayTile;
  Image* modeTile;
  ObjectList* objectList;
  HWND objectsWidget;
  HWND historyWidget;
  uint32_t undoLevels;
  int32_t allUndone;
  FillMap* wandFill;
  FillMap* paintCanFill;
  FillMap* magicEraserFill;
  PaintStroke* paintStroke;
  char path[projectPathSize];
  char title[projectTitleSize];
  HDC displayDC;
  DisplayStrip* displayStrips;
  HWND view;
  volatile LONG displayReady;
  int32_t antsPhaseX, antsPhaseY;
  volatile HANDLE renderThread;
  volatile LONG renderRestart;
  volatile LONG tilePainting;
  int32_t renderPending[4];  // left, top, right, bottom
  HWND* stripWindow;

  // The request hand-over with the running pass (running state, restart, pending rectangle).
  RenderHandover handover;
  // Held by whoever renders one tile or paints from the strips; taken by the user-interface side
  // around every replacement or freeing of what a pass reads. Recursive.
  CRITICAL_SECTION renderLock;
  // Set when the window is being destroyed: no new pass starts.
  volatile LONG closing;
  // Strip dimensions as last built (the list's bitmaps are this wide).
  int32_t displayWidth;
};

// Finding a project.
// The MDI client that holds the project windows, when it is not the program's own (tests).
void projectSetMdiClient(HWND client);
Project* projectGetActive();
HWND projectGetActiveWindow();
Project* projectGetFromView(HWND view);
Project* projectFromWindow(HWND window);
Project* projectGetFirst();
Project* projectGetNext(Project* project);
uint32_t projectCount();
HWND projectGetWindow(Project* project);
HWND projectGetView(Project* project);

// Creation and destruction.
Project* projectCreate(const char* name, int32_t width, int32_t height, uint32_t colorMode);
HWND projectOpenWindow(Project* project);
void projectClose(Project* project);
void projectDestroy(Project* project);

// The table of project windows.
int projectTableAdd(HWND window);
int projectTableRemove(HWND window);
int projectTableActivate(HWND window);
HWND projectTableGetActiveWindow();
uint32_t projectTableGetCount();
uint32_t projectTableGetActiveIndex();
HWND projectTableGetAt(uint32_t index);

// Waits for the tile in progress and keeps the render thread from the next one until unlocked: taken
// around every replacement or freeing of objects, images, masks, the selection mask and the strips.
int projectRenderLock(Project* project);
int projectRenderUnlock(Project* project);

// Accessors: 0 (or nothing written) for a null project.
int projectGetName(Project* project, char* buffer, size_t size);
int projectGetPath(Project* project, char* buffer, size_t size);
int projectSetPath(Project* project, const char* path);
int projectSetNames(Project* project, const char* text);
int projectGetSize(Project* project, int32_t* width, int32_t* height);
int32_t projectGetWidth(Project* project);
int32_t projectGetHeight(Project* project);
int projectSetWidth(Project* project, int32_t width);
int projectSetHeight(Project* project, int32_t height);
int projectSetDimensions(Project* project, int32_t width, int32_t height);
int projectSetSize(Project* project, int32_t width, int32_t height, int rebuild);
uint32_t projectGetColorMode(Project* project);
int projectSetColorMode(Project* project, uint32_t mode);
float projectGetResolution(Project* project);
int projectSetResolution(Project* project, float resolution);
ObjectList* projectGetObjectList(Project* project);
int projectSetObjectList(Project* project, ObjectList* list);
Object* projectGetActiveObject(Project* project);
uint32_t projectCountObjects(Project* project);
int projectHasFewObjects(Project* project);
int projectHasHiddenObject(Project* project);
Image* projectGetSelectionMask(Project* project);
int projectSetSelectionMask(Project* project, Image* mask);
int projectGetSelectionRect(Project* project, int32_t* x0, int32_t* y0, int32_t* x1, int32_t* y1);
int projectGetSelectionBounds(Project* project, Rect* rect);
int projectSelectionIsEmpty(Project* project);
int projectUpdateSelectionBounds(Project* project);
int projectIsQuickMask(Project* project);
int projectGetMaskColor(Project* project, uint8_t* color);
int projectSetMaskColor(Project* project, const uint8_t* color);
int projectIsModified(Project* project);
int projectHasFilePath(Project* project);
int projectTryLock(Project* project);
int projectUnlock(Project* project);
uint32_t projectGetFlags(Project* project);
int projectSetFlagsWord(Project* project, uint32_t flags);
int projectSetFlags(Project* project, uint32_t bits);
int projectClearFlags(Project* project, uint32_t bits);
int projectTestFlags(Project* project, uint32_t bits);
int projectGetGridShown(Project* project);
int projectSetGridShown(Project* project, int shown);
int projectGetGridOrigin(Project* project, int32_t* origin);
int32_t projectGetScrollX(Project* project);
int32_t projectGetScrollY(Project* project);
DisplayStrip* projectGetDisplayStrips(Project* project);
int projectInvalidateView(Project* project);
int projectContainsPoint(Project* project, const int32_t* point);
int projectViewPointToImage(Project* project, const int32_t* viewPoint, int32_t* out);
int projectScreenPointToImage(Project* project, const int32_t* screenPoint, int32_t* out);
int projectRebuildDisplay(Project* project);
int projectPointToUnits(Project* project, const int32_t* point, int isScreen, int relative, uint32_t unit,
                        float* outX, float* outY, uint32_t* inside);
int projectPixelsToUnits(Project* project, float x, float y, uint32_t fromUnit, float* outX, float* outY,
                         uint32_t toUnit);
int projectSampleAverage(Project* project, int32_t cx, int32_t cy, int32_t w, int32_t h, uint32_t* out);

// The project window (ProjectWindowClass) and its canvas view.
LRESULT CALLBACK projectWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
HWND viewCreate(HWND projectWindow);
void projectWindowInitialPlacement(HWND window);
void viewLayout(HWND view, int32_t left, int32_t top, int32_t right, int32_t bottom);
// Registers ProjectWindowClass (when start-up has not) with the program instance.
int projectWindowRegisterClass(HINSTANCE instance);
// Cascade position of new windows back to its start (tests).
void projectWindowResetCascade();

// The view: geometry, zoom, scrolling, caption and painting.
int viewPointToImage(HWND view, int32_t x, int32_t y, int32_t* imageX, int32_t* imageY, int32_t* remainderX,
                     int32_t* remainderY);
int viewPointFromImage(HWND view, int32_t* viewX, int32_t* viewY, int32_t imageX, int32_t imageY);
void viewSetZoom(float numerator, float denominator, int anchored, int32_t x, int32_t y);
void viewSetScroll(HWND view, float scrollX, float scrollY);
void viewZoomToFit(Project* project);
void viewZoomActualPixels(Project* project);
void projectWindowSetTitle(HWND window);
void viewPaint(HWND view);
// The canvas view's painting: the display once it is ready or while a tile is painted, the canvas
// background colour before that.
void viewPaintOrBackground(HWND view);
// The least canvas view procedure: painting and size (the tools' routing is added by the view).
LRESULT CALLBACK viewLeastWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Redraw and refresh requests.
void projectRedraw(Project* project);
void projectRedrawRect(Project* project, const Rect* rect);
void projectRedrawObject(Project* project, Object* object);
struct ProjectObjectRecord {
  Project* project;
  Object* object;
};
void projectRedrawObjectRec(ProjectObjectRecord* record);
void objectsPaletteRefresh();
int objectUpdatePreview(Object* object);
