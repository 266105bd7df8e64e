/*
 * Creates, finds, changes and destroys projects, the records that hold a canvas with its objects,
 * selection mask, colour mode and display strips. A project is reached from its MDI child window,
 * whose extra bytes hold the pointer, and walking the projects means walking sibling windows; a
 * separate window table tracks which one is active. Setters that replace something a render tile
 * reads swap it under the render lock, and a new size reaches the screen through
 * projectRebuildDisplay. Destruction depends on its order: stop new passes, wait for the running
 * one, close the palettes, then free the contents and the lock last. Most accessors accept a null
 * project and answer 0, null or a default.
 */
#include "shell/project/project.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "image/blit.h"
#include "image/compositor.h"
#include "image/object.h"
#include "shell/project/display.h"
#include "shell/project/projectServices.h"
#include "shell/project/projectTable.h"
#include "shell/startup.h"
#include "shell/units.h"
#include "tools/fillTool.h"
#include "tools/paintTool.h"
#include "tools/transformFrame.h"
#include "wg/messageBox.h"
#include "wg/shelf.h"

namespace {
ProjectWindowTable windowTable;
HWND mdiClientOverride;

HWND mdiClient() { return mdiClientOverride ? mdiClientOverride : mdiClientGetWindow(); }
// Without a frame window, the parent of the MDI client stands in as owner for message boxes and
// captions.
HWND hostFrame() {
  if (HWND frame = frameGetWindow()) return frame;
  HWND client = mdiClient();
  return client ? GetParent(client) : nullptr;
}

// Copies at most size - 1 characters and always terminates.
void copyBounded(char* out, size_t size, const char* text) {
  // With size 0 there is no room even for the terminator, so nothing is written.
  if (!out || !size) return;
  // The limit of size - 1 keeps out[n] inside the buffer: size 4 and "abcdef" give n = 3 and
  // "abc". Null text gives an empty string.
  size_t n = text ? strnlen(text, size - 1) : 0;
  if (n) memcpy(out, text, n);
  out[n] = 0;
}

HWND shelfCreate(const char* title, int32_t itemWidth, int32_t itemHeight) {
  RECT r = {0, 0, 64, 64};
  HWND shelf = wgShelfCreate(frameGetWindow(), title, &r, 0, 0);
  if (!shelf) return nullptr;
  wgShelfControl(shelf, WG_SHELF_SET_COLUMNS, 1, 0);
  wgShelfControl(shelf, WG_SHELF_SET_CELL, MAKELONG(itemWidth, itemHeight), 1);
  wgShelfControl(shelf, WG_SHELF_SELECT, 0, 0);
  return shelf;
}

void projectCreateSelectionMask(Project* p) {
  // The new mask is made before the old one is freed, so a failed allocation leaves the project as
  // it was. A project can therefore have no mask, and the readers below test for that.
  Image* mask = imageCreate(p->width, p->height, colorModeGray);
  if (!mask) return;
  if (p->selectionMask) imageFree(p->selectionMask);
  p->selectionMask = mask;
}
}  // namespace

// Finding a project.

void projectSetMdiClient(HWND client) { mdiClientOverride = client; }

HWND projectGetActiveWindow() {
  HWND client = mdiClient();
  return client ? reinterpret_cast<HWND>(SendMessageA(client, WM_MDIGETACTIVE, 0, 0)) : nullptr;
}

// The class name is checked before the extra bytes are read, because offset 0 of another window
// class need not hold a Project pointer. A stale or foreign handle gives null.
Project* projectFromWindow(HWND window) {
  if (!window || !IsWindow(window)) return nullptr;
  char name[32];
  if (!GetClassNameA(window, name, sizeof name) || strcmp(name, "ProjectWindowClass") != 0) return nullptr;
  return reinterpret_cast<Project*>(GetWindowLongPtrA(window, 0));
}

Project* projectGetActive() { return projectFromWindow(projectGetActiveWindow()); }

Project* projectGetFromView(HWND view) { return view ? projectFromWindow(GetParent(view)) : nullptr; }

HWND projectGetView(Project* p) { return p ? p->view : nullptr; }
HWND projectGetWindow(Project* p) { return p && p->view ? GetParent(p->view) : nullptr; }

// The active window is only the way in: GW_HWNDFIRST moves to the top of its siblings' Z order.
// Siblings that are not project windows are skipped.
Project* projectGetFirst() {
  HWND active = projectGetActiveWindow();
  if (!active) return nullptr;
  for (HWND w = GetWindow(active, GW_HWNDFIRST); w; w = GetWindow(w, GW_HWNDNEXT))
    if (Project* p = projectFromWindow(w)) return p;
  return nullptr;
}

// Continues below the given project in the Z order, so activating a window in the middle of a walk
// changes what follows. A project without a view has no window to start from and ends the walk.
Project* projectGetNext(Project* project) {
  HWND window = projectGetWindow(project);
  if (!window) return nullptr;
  for (HWND w = GetWindow(window, GW_HWNDNEXT); w; w = GetWindow(w, GW_HWNDNEXT))
    if (Project* p = projectFromWindow(w)) return p;
  return nullptr;
}

uint32_t projectCount() {
  uint32_t n = 0;
  // The cap bounds the walk if the Z order keeps changing under it and the same windows come round
  // again.
  for (Project* p = projectGetFirst(); p && n < 100000; p = projectGetNext(p)) ++n;
  return n;
}

// Creation and destruction.

Project* projectCreate(const char* name, int32_t width, int32_t height, uint32_t colorMode) {
  // Zeroed memory matters: fields not set below start as null or 0, and a colorMode of 0 keeps
  // projectSetColorMode from taking a valid mode as already set.
  Project* p = static_cast<Project*>(calloc(1, sizeof(Project)));
  if (!p) return nullptr;
  // Done before the critical section exists, so a failure here has only the block itself to free.
  if (!renderHandoverInit(&p->handover)) {
    free(p);
    return nullptr;
  }
  // Must come before projectSetColorMode, which enters this lock.
  InitializeCriticalSection(&p->renderLock);
  projectSetNames(p, name ? name : "");
  projectSetWidth(p, width);
  projectSetHeight(p, height);
  projectSetColorMode(p, colorMode);
  p->resolution = 72.2f;
  p->gridStyle = 8;
  p->gridCellWidth = p->gridCellHeight = 32;
  p->zoomNum = p->zoomDen = 1.0f;
  p->objectList = objectListCreate();
  p->objectsWidget = shelfCreate("Object Shelf", 190, 42);
  p->historyWidget = shelfCreate("History Shelf", 190, 32);
  if (p->historyWidget) {
    p->undoLevels = 10;
    p->allUndone = 1;
  }
  // Needs the width and height set above, since the mask has the size of the canvas.
  projectCreateSelectionMask(p);
  quickMaskGetColor(p->maskColor);
  // The first byte is the opacity and the second the inverted flag; 128 and 0 stand unless
  // quickMaskGetOpacity overwrites them.
  uint8_t opacity[2] = {128, 0};
  quickMaskGetOpacity(opacity);
  p->maskOpacity = opacity[0];
  p->maskInverted = opacity[1];
  return p;
}

void projectDestroy(Project* p) {
  if (!p) return;
  // Nothing may still read the project: a pass that somehow runs is waited for.
  p->closing = 1;
  // The closing flag has to be set first: displayRenderRect returns early on it, so a request made
  // after this wait starts no pass on a project about to be freed. The wait also comes before the
  // lock is taken, because the pass may need that lock to finish.
  displayWaitIdle(p);
  // An open stroke is dropped with its backups, and a clone source here forgotten.
  paintStrokeProjectClosed(p);
  // A fill's search lives only within its button-up; one left behind goes with the project.
  fillToolsProjectClosed(p);
  // A transform or crop frame still shown is cancelled, so its owner frees what it keeps.
  transformFrameProjectClosed(p);
  // The palettes' lists close before the lock is taken: no window call is made while it is held.
  if (p->objectsWidget && IsWindow(p->objectsWidget)) SendMessageA(p->objectsWidget, WM_CLOSE, 0, 0);
  p->objectsWidget = nullptr;
  if (p->historyWidget && IsWindow(p->historyWidget)) SendMessageA(p->historyWidget, WM_CLOSE, 0, 0);
  p->historyWidget = nullptr;
  projectRenderLock(p);
  // Pixel-filter objects hold an open server instance that the project, their owner, closes.
  for (Object* o = p->objectList ? objectListGetFirst(p->objectList) : nullptr; o; o = objectGetNext(o))
    objectCloseFilterInstance(o);
  // Freed only after the loop above, which still has to walk the objects to close their filter
  // instances.
  if (p->objectList) objectListFree(p->objectList);
  p->objectList = nullptr;
  if (p->displayTile) imageFree(p->displayTile);
  if (p->modeTile) imageFree(p->modeTile);
  p->displayTile = p->modeTile = nullptr;
  if (p->selectionMask) imageFree(p->selectionMask);
  p->selectionMask = nullptr;
  if (p->freeSelectionRegion) DeleteObject(p->freeSelectionRegion);
  p->freeSelectionRegion = nullptr;
  DisplayStrip* strips = p->displayStrips;
  // The strips are detached under the lock but freed after it is released; once the pointer is
  // null nobody else can reach them.
  p->displayStrips = nullptr;
  projectRenderUnlock(p);
  displayStripListFree(strips);
  // The lock goes only after its last unlock, and the block that contains it goes last of all.
  DeleteCriticalSection(&p->renderLock);
  renderHandoverFree(&p->handover);
  free(p);
}

// Returns null when there is no MDI client, the table is full or the window cannot be made. The
// project is not freed on those paths, so it stays with the caller.
HWND projectOpenWindow(Project* p) {
  HWND client = mdiClient();
  if (!p || !client) return nullptr;
  if (projectWindowTableIsFull(&windowTable)) {
    // The table holds 255 windows: one more is refused instead of overrunning it.
    wgMessageBox(hostFrame(), "Not enough memory!", "Ardentia Error", 0);
    return nullptr;
  }
  MDICREATESTRUCTA mdi = {};
  // The same class name that projectFromWindow checks; the two must stay equal or no project would
  // be found from its window.
  mdi.szClass = "ProjectWindowClass";
  mdi.szTitle = p->name;
  mdi.hOwner = programGetInstance() ? programGetInstance() : GetModuleHandleA(nullptr);
  mdi.x = mdi.y = mdi.cx = mdi.cy = CW_USEDEFAULT;
  mdi.style = 0;
  // Windows hands this value on at creation: lpCreateParams points to the MDICREATESTRUCT, whose
  // lParam is the project.
  mdi.lParam = reinterpret_cast<LPARAM>(p);
  return reinterpret_cast<HWND>(SendMessageA(client, WM_MDICREATE, 0, reinterpret_cast<LPARAM>(&mdi)));
}

// The close is sent, not posted, so the window has handled it by the time this returns. Whether p
// outlives the call is up to that handler, so do not use it afterwards without finding it again.
void projectClose(Project* p) {
  HWND window = projectGetWindow(p);
  if (window) SendMessageA(window, WM_CLOSE, 0, 0);
}

// The table.

int projectTableAdd(HWND window) { return projectWindowTableAdd(&windowTable, window); }

int projectTableActivate(HWND window) { return projectWindowTableActivate(&windowTable, window); }

// Answers 0 for a window that is not in the table and then leaves the caption alone.
int projectTableRemove(HWND window) {
  if (!projectWindowTableRemove(&windowTable, window)) return 0;
  // The entry is already gone here, so the table names another window as active, if it has one,
  // and that one is activated in turn.
  if (HWND active = static_cast<HWND>(projectWindowTableGetActive(&windowTable))) projectTableActivate(active);
  if (HWND frame = hostFrame()) SetWindowTextA(frame, "Ardentia ");
  return 1;
}

HWND projectTableGetActiveWindow() { return static_cast<HWND>(projectWindowTableGetActive(&windowTable)); }
uint32_t projectTableGetCount() { return windowTable.count; }
uint32_t projectTableGetActiveIndex() { return windowTable.active; }
// Indexes run from 1 to count; 0 and anything above count give null.
HWND projectTableGetAt(uint32_t index) {
  return index >= 1 && index <= windowTable.count ? static_cast<HWND>(windowTable.slots[index]) : nullptr;
}

// A critical section may be entered again by the thread that owns it, which displayCreate relies
// on when it calls renderTile with the lock held. Each successful call needs its own unlock on the
// same thread.
int projectRenderLock(Project* p) {
  if (!p) return 0;
  EnterCriticalSection(&p->renderLock);
  return 1;
}

int projectRenderUnlock(Project* p) {
  if (!p) return 0;
  LeaveCriticalSection(&p->renderLock);
  return 1;
}

// Accessors.

int projectSetNames(Project* p, const char* text) {
  if (!p || !text) return 0;
  // The same text goes into three buffers, each cut to its own size, so a long text can be
  // shortened differently in each.
  copyBounded(p->name, sizeof p->name, text);
  copyBounded(p->path, sizeof p->path, text);
  copyBounded(p->title, sizeof p->title, text);
  return 1;
}

int projectGetName(Project* p, char* buffer, size_t size) {
  if (!p || !buffer || !size) return 0;
  // Limited by the smaller of the two sizes, so neither the caller's buffer nor the name's own
  // length is exceeded.
  copyBounded(buffer, size < projectNameSize ? size : size_t(projectNameSize), p->name);
  return 1;
}

// The whole path up to the caller's buffer: a cut path would name another file.
int projectGetPath(Project* p, char* buffer, size_t size) {
  if (!p || !buffer || !size) return 0;
  copyBounded(buffer, size < projectPathSize ? size : size_t(projectPathSize), p->path);
  return 1;
}

int projectSetPath(Project* p, const char* path) {
  if (!p || !path) return 0;
  copyBounded(p->path, sizeof p->path, path);
  return 1;
}

int projectGetSize(Project* p, int32_t* w, int32_t* h) {
  if (!p) return 0;
  if (w) *w = p->width;
  if (h) *h = p->height;
  return 1;
}
int32_t projectGetWidth(Project* p) { return p ? p->width : 0; }
int32_t projectGetHeight(Project* p) { return p ? p->height : 0; }
// Takes no lock of its own. Once a display exists, go through projectSetSize, because the render
// thread clips tiles to this size.
int projectSetWidth(Project* p, int32_t v) {
  if (!p || !v) return 0;
  p->width = v;
  return 1;
}
int projectSetHeight(Project* p, int32_t v) {
  if (!p || !v) return 0;
  p->height = v;
  return 1;
}
// A zero side means keep the current one: 0 and 300 change only the height.
int projectSetDimensions(Project* p, int32_t w, int32_t h) {
  if (!p) return 0;
  if (w) projectSetWidth(p, w);
  if (h) projectSetHeight(p, h);
  return 1;
}
// Changes the numbers only; the objects and the selection mask keep their sizes. Without rebuild
// the strips also keep the old size until projectRebuildDisplay runs. The result is 1 even when
// the rebuild fails.
int projectSetSize(Project* p, int32_t w, int32_t h, int rebuild) {
  if (!p) return 0;
  projectRenderLock(p);
  projectSetDimensions(p, w, h);
  projectRenderUnlock(p);
  if (rebuild) projectRebuildDisplay(p);
  return 1;
}

uint32_t projectGetColorMode(Project* p) { return p ? p->colorMode : 0; }

// Accepts the modes 2, 8 and 16, with 1, 3 and 4 channels; another mode is refused and changes
// nothing. The pixels of existing objects are not converted here.
int projectSetColorMode(Project* p, uint32_t mode) {
  if (!p) return 0;
  if (mode == p->colorMode) return 1;
  uint32_t channels;
  switch (mode) {
    case 2: channels = 1; break;
    case 8: channels = 3; break;
    case 16: channels = 4; break;
    default: return 0;
  }
  projectRenderLock(p);
  p->colorMode = mode;
  p->channelCount = channels;
  // In modes 2 and 16 tileCompose draws the objects only through a tile of the same mode, so the
  // old tile is dropped under the same lock that changes the mode.
  if (p->modeTile && uint32_t(p->modeTile->colorMode) != mode) {
    imageFree(p->modeTile);
    p->modeTile = nullptr;
  }
  // If this allocation fails the call still answers 1; tilesEnsure tries again at the next render
  // request.
  if (!p->modeTile) p->modeTile = imageCreate(renderTileWidth, renderTileHeight, int32_t(mode));
  projectRenderUnlock(p);
  return 1;
}

float projectGetResolution(Project* p) { return p ? p->resolution : 72.2f; }
int projectSetResolution(Project* p, float r) {
  if (!p) return 0;
  p->resolution = r;
  return 1;
}

ObjectList* projectGetObjectList(Project* p) { return p ? p->objectList : nullptr; }
// Swaps the pointer only. The previous list is not freed, so a caller that replaces it must
// already hold it. The lock keeps the list from changing in the middle of a tile.
int projectSetObjectList(Project* p, ObjectList* list) {
  if (!p) return 0;
  projectRenderLock(p);
  p->objectList = list;
  projectRenderUnlock(p);
  return 1;
}
Object* projectGetActiveObject(Project* p) { return p ? objectListGetActive(p->objectList) : nullptr; }
uint32_t projectCountObjects(Project* p) { return p ? objectListCount(p->objectList) : 0; }
int projectHasFewObjects(Project* p) { return !p || projectCountObjects(p) < 2 ? 1 : 0; }
int projectHasHiddenObject(Project* p) {
  if (!p || !p->objectList) return 0;
  for (Object* o = objectListGetFirst(p->objectList); o; o = objectGetNext(o))
    if (!(objectGetFlags(o) & objectFlagVisible)) return 1;
  return 0;
}

Image* projectGetSelectionMask(Project* p) { return p ? p->selectionMask : nullptr; }
// Null is refused, so this cannot remove a mask. The previous mask is not freed and stays the
// caller's concern. The bounds and the selection bit are brought up to date after the swap.
int projectSetSelectionMask(Project* p, Image* mask) {
  if (!p || !mask) return 0;
  projectRenderLock(p);
  p->selectionMask = mask;
  projectRenderUnlock(p);
  projectUpdateSelectionBounds(p);
  return 1;
}

int projectUpdateSelectionBounds(Project* p) {
  if (!p) return 0;
  Rect r;
  if (p->selectionMask && imageContentBounds(p->selectionMask, &r, 0, 0) && !rectIsEmpty(&r)) {
    // Stored as position and size, not as two corners: edges 10, 20, 50, 60 become 10, 20, 40, 40.
    // projectGetSelectionRect adds them up again, so its right and bottom are exclusive.
    int32_t b[4] = {r.left, r.top, r.right - r.left, r.bottom - r.top};
    memcpy(p->selectionBounds, b, sizeof b);
    memcpy(p->selectionBoundsShown, b, sizeof b);
    p->flags |= projectFlagSelection;
  } else {
    // Only the bit is cleared; both bounds arrays keep the last selection's rectangle.
    p->flags &= ~uint32_t(projectFlagSelection);
  }
  return 1;
}

int projectGetSelectionRect(Project* p, int32_t* x0, int32_t* y0, int32_t* x1, int32_t* y1) {
  if (!p) return 0;
  if (x0) *x0 = p->selectionBounds[0];
  if (y0) *y0 = p->selectionBounds[1];
  if (x1) *x1 = p->selectionBounds[0] + p->selectionBounds[2];
  if (y1) *y1 = p->selectionBounds[1] + p->selectionBounds[3];
  return 1;
}

int projectGetSelectionBounds(Project* p, Rect* rect) {
  if (!p || !rect) return 0;
  return projectGetSelectionRect(p, &rect->left, &rect->top, &rect->right, &rect->bottom);
}

int projectSelectionIsEmpty(Project* p) {
  if (!p) return 1;
  // The bounds stay as they were when the mask empties; the selection bit tells the truth then.
  if (!(p->flags & projectFlagSelection) && p->selectionMask) {
    Rect r;
    if (!imageContentBounds(p->selectionMask, &r, 0, 0) || rectIsEmpty(&r)) return 1;
  }
  // Reached when the bit is set, when there is no mask, or when the mask turned out to have
  // content; the stored bounds then decide.
  Rect r;
  projectGetSelectionBounds(p, &r);
  return rectIsEmpty(&r) ? 1 : 0;
}

int projectIsQuickMask(Project* p) { return p && (p->flags & projectFlagQuickMask) ? 1 : 0; }
int projectGetMaskColor(Project* p, uint8_t* c) {
  if (!p || !c) return 0;
  memcpy(c, p->maskColor, 3);
  return 1;
}
int projectSetMaskColor(Project* p, const uint8_t* c) {
  if (!p || !c) return 0;
  memcpy(p->maskColor, c, 3);
  return 1;
}
int projectIsModified(Project* p) { return p && (p->flags & projectFlagModified) ? 1 : 0; }
// The flag is stored the other way round: a new project, whose flags are all zero, answers 1 until
// projectFlagNoFile is set.
int projectHasFilePath(Project* p) { return p && !(p->flags & projectFlagNoFile) ? 1 : 0; }
// A plain busy flag, separate from the render lock. A second caller gets 0 at once instead of
// waiting, and it does not nest: one projectUnlock clears it.
int projectTryLock(Project* p) {
  if (!p || (p->flags & projectFlagBusy)) return 0;
  p->flags |= projectFlagBusy;
  return 1;
}
int projectUnlock(Project* p) {
  if (!p) return 0;
  p->flags &= ~uint32_t(projectFlagBusy);
  return 1;
}
uint32_t projectGetFlags(Project* p) { return p ? p->flags : 0; }
// Replaces the whole word, including the selection, Quick Mask and busy bits; projectSetFlags and
// projectClearFlags leave the other bits alone.
int projectSetFlagsWord(Project* p, uint32_t f) {
  if (!p) return 0;
  p->flags = f;
  return 1;
}
int projectSetFlags(Project* p, uint32_t bits) {
  if (!p) return 0;
  p->flags |= bits;
  return 1;
}
int projectClearFlags(Project* p, uint32_t bits) {
  if (!p) return 0;
  p->flags &= ~bits;
  return 1;
}
// All the given bits must be set: flags 2 tested with 6 gives 0. Testing with 0 gives 1 for any
// project.
int projectTestFlags(Project* p, uint32_t bits) { return p && (p->flags & bits) == bits ? 1 : 0; }
int projectGetGridShown(Project* p) { return p ? p->gridShown : 0; }
int projectSetGridShown(Project* p, int shown) {
  if (!p) return 0;
  p->gridShown = shown;
  return 1;
}
int projectGetGridOrigin(Project* p, int32_t* origin) {
  if (!p || !origin) return 0;
  origin[0] = p->gridOrigin[0];
  origin[1] = p->gridOrigin[1];
  return 1;
}
int32_t projectGetScrollX(Project* p) { return p ? int32_t(p->scrollX) : 0; }
int32_t projectGetScrollY(Project* p) { return p ? int32_t(p->scrollY) : 0; }
DisplayStrip* projectGetDisplayStrips(Project* p) { return p ? p->displayStrips : nullptr; }

int projectInvalidateView(Project* p) {
  if (!p) return 0;
  if (p->view) {
    InvalidateRect(p->view, nullptr, FALSE);
    // UpdateWindow paints before it returns and that paint takes the render lock, so by the lock's
    // rules this is not called with the lock held.
    UpdateWindow(p->view);
  }
  return 1;
}

// The far edges are exclusive: a width of 100 contains x from 0 to 99.
int projectContainsPoint(Project* p, const int32_t* pt) {
  return p && pt && pt[0] >= 0 && pt[0] < p->width && pt[1] >= 0 && pt[1] < p->height ? 1 : 0;
}

int projectViewPointToImage(Project* p, const int32_t* vp, int32_t* out) {
  if (!p || !vp || !out) return 0;
  int32_t rx, ry;
  viewPointToImage(p->view, vp[0], vp[1], &out[0], &out[1], &rx, &ry);
  return 1;
}

int projectScreenPointToImage(Project* p, const int32_t* sp, int32_t* out) {
  if (!p || !sp || !out) return 0;
  POINT pt = {sp[0], sp[1]};
  // Without a view the screen point is passed on unchanged as a view point.
  if (p->view) ScreenToClient(p->view, &pt);
  int32_t vp[2] = {pt.x, pt.y};
  return projectViewPointToImage(p, vp, out);
}

int projectRebuildDisplay(Project* p) {
  if (!p) return 0;
  // With no view there is nothing to show, which counts as success.
  if (!p->view) return 1;
  // displayCreate puts the new list in while no tile renders; the old one is ours to free.
  DisplayStrip* old = p->displayStrips;
  if (!displayCreate(p)) {
    // The old list has the old size and cannot be put back: the view shows its background.
    projectRenderLock(p);
    DisplayStrip* now = p->displayStrips;
    p->displayStrips = nullptr;
    projectRenderUnlock(p);
    // displayCreate can fail before it touches the list, and then now equals old and must be freed
    // only once, or after setting it to null, which the free accepts.
    if (now != old) displayStripListFree(now);
    displayStripListFree(old);
    return 0;
  }
  displayStripListFree(old);
  return 1;
}

int projectPixelsToUnits(Project* p, float x, float y, uint32_t from, float* outX, float* outY, uint32_t to) {
  if (!p) return 0;
  double vx = 0, vy = 0;
  // Percent depends on the canvas size, which unitConvert is not given, so it is worked out here
  // by way of pixels.
  if (to != unitPercent) {
    unitConvert(x, from, &vx, to, p->resolution, resolutionPerInch);
    unitConvert(y, from, &vy, to, p->resolution, resolutionPerInch);
  } else {
    // Pixels skip the conversion: x = 50 on a canvas 200 wide gives 25 percent.
    double px = x, py = y;
    if (from != unitPixels) {
      unitConvert(x, from, &px, unitPixels, p->resolution, resolutionPerInch);
      unitConvert(y, from, &py, unitPixels, p->resolution, resolutionPerInch);
    }
    // An empty canvas has no percent scale.
    vx = p->width ? 100.0 * px / p->width : 0;
    vy = p->height ? 100.0 * py / p->height : 0;
  }
  if (outX) *outX = float(vx);
  if (outY) *outY = float(vy);
  return 1;
}

int projectPointToUnits(Project* p, const int32_t* point, int isScreen, int relative, uint32_t unit, float* outX,
                        float* outY, uint32_t* inside) {
  if (!p || !point) return 0;
  int32_t c[2] = {0, 0};
  if (isScreen) projectScreenPointToImage(p, point, c);
  else projectViewPointToImage(p, point, c);
  // Tested before the grid origin is subtracted, since the canvas test needs canvas coordinates.
  if (inside) *inside = uint32_t(projectContainsPoint(p, c));
  // Measures from the grid origin: a point at 30 with the origin at 10 reads as 20.
  if (relative) {
    c[0] -= p->gridOrigin[0];
    c[1] -= p->gridOrigin[1];
  }
  return projectPixelsToUnits(p, float(c[0]), float(c[1]), unitPixels, outX, outY, unit);
}

// Averages a w by h box around a canvas point, channel by channel, by rendering the visible
// objects into a temporary image. The caller's out needs room for one, three or four values
// depending on the colour mode; on a 0 result it is left untouched.
int projectSampleAverage(Project* p, int32_t cx, int32_t cy, int32_t w, int32_t h, uint32_t* out) {
  if (!p || !out || w < 1 || h < 1) return 0;
  // Four-channel ink counts upwards from 0, so white is 0 there and 255 in the other modes.
  const uint32_t ground = p->colorMode == 16 ? 0 : 255;
  // Only what the canvas shows is read: the part of the box off the canvas stays the white ground,
  // also where an object reaches beyond the canvas edge.
  const int64_t left = int64_t(cx) - w / 2, top = int64_t(cy) - h / 2;
  // Clips the box to the canvas in 64 bits, so a centre near the integer limits cannot overflow.
  // With cx = 1 and w = 5 the box spans -1 to 4 and columns 0 to 3 remain.
  const int64_t l = std::max<int64_t>(left, 0), t = std::max<int64_t>(top, 0);
  const int64_t r = std::min<int64_t>(left + w, p->width), b = std::min<int64_t>(top + h, p->height);
  const uint64_t area = uint64_t(w) * uint64_t(h);
  uint32_t channels = 0;
  switch (p->colorMode) {
    case colorModeBitmap:
    case colorModeGray:
    case colorModePalette: channels = 1; break;
    case colorModeRgb:
    case colorModeLab: channels = 3; break;
    case colorModeCmyk: channels = 4; break;
    default: return 0;
  }
  uint64_t sums[4] = {};
  uint64_t inside = 0;
  if (l < r && t < b) {
    const int32_t iw = int32_t(r - l), ih = int32_t(b - t);
    Image* box = imageCreate(iw, ih, int32_t(p->colorMode));
    if (!box) return 0;
    for (int32_t k = 0; k < box->channelCount; ++k) {
      // Painted with the ground first, so pixels no object covers count as white.
      const ImageChannel& c = box->channels[k];
      for (int32_t j = 0; j < ih; ++j)
        for (int32_t i = 0; i < iw; ++i)
          c.firstSample[ptrdiff_t(j) * imageChannelStride(box, k) + ptrdiff_t(i) * c.pixelStep] = uint8_t(ground);
    }
    // The object list is read here as a tile would read it, so it must not be replaced meanwhile.
    // The box is private to this call and is summed after the lock is released.
    projectRenderLock(p);
    if (p->objectList) objectListRender(box, int32_t(l), int32_t(t), p->objectList, objectFlagVisible);
    projectRenderUnlock(p);
    for (int32_t k = 0; k < box->channelCount && k < 4; ++k) {
      const ImageChannel& c = box->channels[k];
      for (int32_t j = 0; j < ih; ++j)
        for (int32_t i = 0; i < iw; ++i)
          sums[k] += c.firstSample[ptrdiff_t(j) * imageChannelStride(box, k) + ptrdiff_t(i) * c.pixelStep];
    }
    inside = uint64_t(iw) * uint64_t(ih);
    imageFree(box);
  }
  // The off-canvas part is added as ground without being stored. In gray, with 20 of 25 pixels
  // inside and all at 100, this is (2000 + 5 * 255) / 25 = 131. A box wholly off the canvas gives
  // the ground itself, and fractions are cut off.
  for (uint32_t k = 0; k < channels; ++k) out[k] = uint32_t((sums[k] + (area - inside) * ground) / area);
  return 1;
}
