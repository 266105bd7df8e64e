/*
 * Runs an image filter server against one object and turns the outcome into an undo step or puts
 * the old pixels back. The menu commands find a server and go through a guard that marks the
 * object busy and locks the project, then filterApply wraps the object's images in sources, sends
 * the server its messages in a fixed order and reads its verdict. While the server works, it calls
 * back into the progress and region functions here, which find the run through a context that
 * lives on filterApply's stack. Two tile tables carry the saved pixels: they are restored and
 * freed when the result is dropped, or handed to the history record, whose callback swaps them for
 * both undo and redo.
 */
#include "commands/filterRun.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "host/colorConvert.h"
#include "host/hostBlock.h"
#include "host/hostLog.h"
#include "host/imageSource.h"
#include "host/serverInstance.h"
#include "host/tileBackup.h"
#include "image/geometry.h"
#include "image/image.h"
#include "palettes/currentColors.h"
#include "shell/commandServices.h"
#include "shell/startup.h"
#include "shell/history/history.h"
#include "shell/prefs/rulers.h"
#include "shell/project/display.h"
#include "shell/project/project.h"
#include "wg/messageBox.h"

namespace {

// One size serves both the backup tables and the canvas tiles redrawn during a run.
enum { filterTile = 128 };

// A borrowed pointer to the server's record; nothing here frees it, so the record has to stay
// valid for as long as the filter can be repeated.
ServerRecord* lastFilter = nullptr;
void (*setUpHook)(Project*) = nullptr;

// Passed to the server as params.context and handed back to each callback. It is a local of
// filterApply, so no callback may use it once that call has returned.
struct FilterRunContext {
  Project* project;
  Object* object;
  uint32_t total;
  ServerRecord* server;
  char title[256];
};

// The history record: the saved tiles of the pixels (or the layer mask) and of the transparency mask.
struct FilterTilesRecord {
  // Not owned: freeing the record releases the two tables but leaves the object alone.
  Object* object;
  // Remembers which image the tiles came from, because the object's edit-layer-mask flag may have
  // changed by the time of an undo.
  uint32_t layerMask;
  TileBackupTable* image;
  // Null when the run was not allowed to write transparency, that is for a layer-mask target, an
  // object without a mask or a protected object.
  TileBackupTable* transparency;
};

void showProgress(FilterRunContext* run, uint32_t percent) {
  char text[300];
  std::snprintf(text, sizeof text, "Applying %s %u%%", run->title, percent);
  projectSetStripText(run->project, text);
}

// Stores the total that later steps are measured against. A strip that is already open is reused,
// so a server may begin several passes in one run.
uint32_t PLUGIN_CALL filterProgressBegin(void* context, uint32_t total) {
  FilterRunContext* run = static_cast<FilterRunContext*>(context);
  if (!run) return 1;
  if (!projectHasStrip(run->project)) projectOpenStrip(run->project);
  run->total = total;
  showProgress(run, 0);
  return 1;
}

// The product is taken in 64 bits: 50,000,000 steps times 100 is 5,000,000,000, which would wrap
// in 32 bits. With a total of 200, a done of 50 shows 25 %.
uint32_t PLUGIN_CALL filterProgressStep(void* context, uint32_t done) {
  FilterRunContext* run = static_cast<FilterRunContext*>(context);
  if (!run) return 1;
  // No total (or no begin) shows 0 %; a step past the total shows 100 %.
  uint64_t percent = run->total ? (uint64_t)done * 100 / run->total : 0;
  showProgress(run, (uint32_t)(percent > 100 ? 100 : percent));
  return 1;
}

uint32_t PLUGIN_CALL filterProgressEnd(void* context) {
  FilterRunContext* run = static_cast<FilterRunContext*>(context);
  if (run) projectCloseStrip(run->project);
  return 1;
}

// Shows a part of the result while the server is still working. Calls for a source that is not
// writable, or with an empty rectangle, are ignored, and the answer is 1 in every case.
uint32_t PLUGIN_CALL filterUpdateRegion(void* context, ImageSource* source, int32_t x, int32_t y, int32_t width,
                                        int32_t height) {
  FilterRunContext* run = static_cast<FilterRunContext*>(context);
  uint32_t kind = 0;
  if (!run || !imageSourceGetType(source, &kind) || kind != imageSourceWritable || width <= 0 || height <= 0)
    return 1;
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  objectGetBounds(run->object, &left, &top, &right, &bottom);
  // The rectangle is in object coordinates: clipped to the object and the canvas, in whole tiles.
  int64_t x0 = (int64_t)left + (x > 0 ? x : 0), y0 = (int64_t)top + (y > 0 ? y : 0);
  // The far edges use the unclamped x and y, so a rectangle that starts before the object loses
  // its outer part instead of sliding inward: x -10 with width 30 ends 20 pixels into the object.
  // The sums are 64-bit so that large values from the server cannot overflow.
  int64_t x1 = (int64_t)left + x + width, y1 = (int64_t)top + y + height;
  if (x1 > right) x1 = right;
  if (y1 > bottom) y1 = bottom;
  if (x0 < 0) x0 = 0;
  if (y0 < 0) y0 = 0;
  if (x1 > projectGetWidth(run->project)) x1 = projectGetWidth(run->project);
  if (y1 > projectGetHeight(run->project)) y1 = projectGetHeight(run->project);
  if (x0 >= x1 || y0 >= y1) return 1;
  // Rounds the start down to the tile grid; this relies on the clamp to 0 above, since division
  // rounds negative values toward zero. An object at left 100 with x 50 and width 100 covers 150
  // to 250, so the start becomes 128 and one tile, 128 to 255, is rendered.
  x0 = x0 / filterTile * filterTile;
  y0 = y0 / filterTile * filterTile;
  for (int64_t ty = y0; ty < y1; ty += filterTile)
    for (int64_t tx = x0; tx < x1; tx += filterTile)
      renderTile(run->project, (int32_t)tx, (int32_t)ty, filterTile, filterTile);
  HWND view = projectGetView(run->project);
  if (view) {
    // Invalidating only queues a repaint; UpdateWindow makes it happen now, while the server still
    // holds the thread.
    InvalidateRect(view, nullptr, FALSE);
    UpdateWindow(view);
  }
  return 1;
}

void refreshObject(Project* project, Object* object) {
  objectUpdatePreview(object);
  projectRedrawObject(project, object);
  objectsPaletteRefresh();
}

// Exchanges the saved tiles with the live ones, so the same call undoes the step and, made again,
// redoes it. The images are looked up afresh from the object, and one that no longer exists is
// skipped. The refresh waits until the render lock is released.
int filterTilesSwap(Project* project, FilterTilesRecord* record) {
  Object* object = record->object;
  Image* target = record->layerMask ? objectGetLayerMask(object) : objectGetImage(object);
  projectRenderLock(project);
  if (record->image && target) tileBackupTableSwap(record->image, target);
  if (record->transparency && objectGetMask(object)) tileBackupTableSwap(record->transparency, objectGetMask(object));
  projectRenderUnlock(project);
  refreshObject(project, object);
  return 1;
}

// Clears the slot after freeing, so a further call with the same slot finds no record and does
// nothing.
uint32_t filterTilesHistoryCallback(Project* project, uint32_t action, HistoryEntry*, void** slot) {
  FilterTilesRecord* record = slot ? static_cast<FilterTilesRecord*>(*slot) : nullptr;
  if (!record) return 1;
  if (action == historyActionSwap) {
    filterTilesSwap(project, record);
  } else if (action == historyActionFree) {
    tileBackupTableFree(record->image);
    tileBackupTableFree(record->transparency);
    delete record;
    *slot = nullptr;
  }
  return 1;
}

// Returns null when the source cannot be created; filterApply checks for this once, after trying
// all of them.
ImageSource* sourceMake(uint32_t kind, const char* name, Image* image) {
  ImageSource* source = imageSourceCreate();
  if (!source) return nullptr;
  imageSourceSetType(source, kind);
  imageSourceSetName(source, name);
  imageSourceSetImage(source, image);
  return source;
}

// Converts the two current colours to the mode of the image being filtered, so the server can use
// them directly as pixel values.
void colorsInto(FilterParams* params, uint32_t mode) {
  uint8_t first[3] = {0, 0, 0}, second[3] = {0, 0, 0};
  colorGetFirst(first, 8);
  colorGetSecond(second, 8);
  ColorRecord record = {};
  record.sourceMode = 8;
  record.targetMode = mode;
  for (int i = 0; i < 3; i++) record.source[i] = first[i];
  colorConvert(&record);
  std::memcpy(params->firstColor, record.result, sizeof params->firstColor);
  for (int i = 0; i < 3; i++) record.source[i] = second[i];
  // The record is reused, so the first colour's result is cleared; otherwise a component the
  // second conversion does not write would carry over.
  std::memset(record.result, 0, sizeof record.result);
  colorConvert(&record);
  std::memcpy(params->secondColor, record.result, sizeof params->secondColor);
}

void showError(const char* text) { wgMessageBox(frameGetWindow(), text, "Ardentia Error", MB_OK); }

void bringScreenForward() {
  HWND screen = FindWindowA("MainScreenClass", nullptr);
  if (screen && IsWindowVisible(screen)) {
    SetForegroundWindow(screen);
    BringWindowToTop(screen);
  }
}

// Steps 3 and 4 of the guard: the object's busy bits and the project's lock for the whole run.
int runGuarded(Project* project, Object* object, ServerRecord* server) {
  // Read once and kept, so the bits cleared after the run are exactly those set before it, even if
  // the edit flag changes meanwhile.
  const int maskTarget = objectHasFlags(object, objectFlagEditLayerMask);
  const uint32_t test = maskTarget ? 2 : 1, hold = maskTarget ? 6 : 1;
  // The lock is tried only when the object is not busy, so a refusal for a busy object leaves no
  // lock behind. Pixel and layer-mask runs test different bits, but the project lock still keeps
  // them from overlapping.
  if (objectHasBusyFlags(object, test) || !projectTryLock(project)) {
    wgMessageBox(projectGetWindow(project), "Sorry, objects cannot handle more than one filter at a time!",
                 "Ardentia Warning", MB_OK);
    return 0;
  }
  objectAddBusyFlags(object, hold);
  int result = filterApply(project, object, server);
  objectClearBusyFlags(object, hold);
  projectUnlock(project);
  return result;
}

}  // namespace

ServerRecord* filterGetLast() { return lastFilter; }

void filterSetSetUpHook(void (*hook)(Project* project)) { setUpHook = hook; }

// Does not check for a run already in progress; runGuarded does that first. A return of 1 covers a
// discarded result as well as a kept one.
int filterApply(Project* project, Object* object, ServerRecord* server) {
  if (!project || !object || !server) {
    showError("Unable to find filter");
    return 0;
  }
  const int maskTarget = objectHasFlags(object, objectFlagEditLayerMask);
  Image* pixels = maskTarget ? objectGetLayerMask(object) : objectGetImage(object);
  if (!pixels) return 0;  // a layer-mask target without a mask
  Image* transparency = objectGetMask(object);
  FilterRunContext run = {};
  run.project = project;
  run.object = object;
  run.server = server;
  char name[256] = "";
  serverGetName(server, name, sizeof name);
  char path[256];
  serverNameSplit(name, path, sizeof path, run.title, sizeof run.title);
  char objectName[256] = "";
  objectGetName(object, objectName, sizeof objectName);
  char sourceName[300];
  std::snprintf(sourceName, sizeof sourceName, maskTarget ? "%s Mask" : "%s", objectName);

  // Both conditions are needed; otherwise the run has no selection source and the writable sources
  // get no mask.
  const int useSelection = projectIsQuickMask(project) && projectGetSelectionMask(project);
  // A protected object's transparency is still offered for reading, but there is no writable
  // source and no backup for it.
  const int writeTransparency = !maskTarget && transparency && !objectHasFlags(object, objectFlagProtected);
  TileBackupTable* imageTiles = tileBackupTableCreate(pixels->width, pixels->height, filterTile);
  TileBackupTable* maskTiles =
      writeTransparency ? tileBackupTableCreate(transparency->width, transparency->height, filterTile) : nullptr;
  // The slots are fixed: readable pixels, readable transparency, writable pixels, writable
  // transparency, selection. An unused slot stays null, and the code below addresses them by
  // index.
  ImageSource* sources[5] = {sourceMake(imageSourceReadable, sourceName, pixels),
                             maskTarget || !transparency ? nullptr
                                                         : sourceMake(imageSourceReadable, objectName, transparency),
                             sourceMake(imageSourceWritable, sourceName, pixels),
                             writeTransparency ? sourceMake(imageSourceWritable, objectName, transparency) : nullptr,
                             useSelection ? sourceMake(imageSourceReadable, "Selection",
                                                       projectGetSelectionMask(project))
                                          : nullptr};
  // A null slot counts as a failure only where that source was wanted, so an absent transparency
  // or selection does not stop the run.
  bool ready = imageTiles && (!writeTransparency || maskTiles) && sources[0] &&
               sources[2] && (maskTarget || !transparency || sources[1]) && (!writeTransparency || sources[3]) &&
               (!useSelection || sources[4]);
  ServerInstance* instance = ready ? serverInstanceCreate(server) : nullptr;
  auto freeAll = [&]() {
    for (ImageSource* s : sources) imageSourceFree(s);
  };
  if (!instance) {
    freeAll();
    tileBackupTableFree(imageTiles);
    tileBackupTableFree(maskTiles);
    showError("Not enough memory!");
    return 0;
  }
  // Set before the server gets any message, so a run that is later cancelled can still be
  // repeated.
  lastFilter = server;

  HostBlock block;
  hostBlockInit(&block);
  block.module = serverInstanceGetModule(instance);
  block.parentWindow = FindWindowA("MainScreenClass", nullptr);
  block.progressBegin = filterProgressBegin;
  block.progressStep = filterProgressStep;
  block.progressEnd = filterProgressEnd;
  ServerOpenParams open = {&block};
  FilterParams params;
  // Zeroing also sets the result to something other than 1, so a server that never reports one has
  // its changes discarded.
  std::memset(&params, 0, sizeof params);
  hostSendMessage(instance, serverMessageOpen, &open);
  params.hostBlock = &block;
  colorsInto(&params, maskTarget ? (uint32_t)colorModeGray : projectGetColorMode(project));
  params.resolutionX = 0x00480002;
  params.resolutionY = 0x00480002;
  params.context = &run;
  params.update = filterUpdateRegion;
  params.sourceImage = sources[0];
  params.sourceTransparency = sources[1];
  params.destinationImage = sources[2];
  params.destinationTransparency = sources[3];
  params.selection = sources[4];
  // The readable and the writable source over the same image share one table, the one later
  // restored or kept for undo.
  imageSourceSetTiles(sources[0], imageTiles->tiles, filterTile, filterTile);
  imageSourceSetTiles(sources[2], imageTiles->tiles, filterTile, filterTile);
  // A mask table exists only when transparency is writable, which guarantees that slots 1 and 3
  // are both filled.
  if (maskTiles) {
    imageSourceSetTiles(sources[1], maskTiles->tiles, filterTile, filterTile);
    imageSourceSetTiles(sources[3], maskTiles->tiles, filterTile, filterTile);
  }
  if (useSelection) {
    Rect bounds = {0, 0, 0, 0};
    projectGetSelectionBounds(project, &bounds);
    params.selectionBounds[0] = bounds.left;
    params.selectionBounds[1] = bounds.top;
    params.selectionBounds[2] = bounds.right;
    params.selectionBounds[3] = bounds.bottom;
    imageSourceSetMask(sources[2], projectGetSelectionMask(project));
    if (sources[3]) imageSourceSetMask(sources[3], projectGetSelectionMask(project));
  }
  int32_t objectX = 0, objectY = 0;
  objectGetPosition(object, &objectX, &objectY);
  // Stops before slot 4: the selection belongs to the project, not the object, and takes no object
  // offset.
  for (int i = 0; i < 4; i++)
    if (sources[i]) imageSourceOffset(sources[i], objectX, objectY);

  bringScreenForward();
  // The order matters: open, set-up, run, an extra message for a kept result, then close, all
  // before the instance is destroyed. The same params go through the middle three, so what the
  // server stores during set-up is there for the run.
  hostSendMessage(instance, serverClassMessage(1), &params);
  if (setUpHook) setUpHook(project);
  if (useSelection) {
    // Read after the set-up message, because the server may change the flags there.
    if (params.flags & 1)
      imageSourceAddFlags(sources[2], 1);
    else
      imageSourceClearFlags(sources[2], 1);
  }
  hostSendMessage(instance, serverClassMessage(2), &params);
  bringScreenForward();
  projectInvalidateView(project);
  if (HWND view = projectGetView(project)) UpdateWindow(view);
  const bool keep = params.result == 1;
  if (keep) hostSendMessage(instance, serverClassMessage(3), &params);
  hostSendMessage(instance, serverMessageClose, &open);
  serverInstanceDestroy(instance);

  // Puts back the saved tiles before the refresh below, so the preview and the view show the
  // original pixels again. The render lock keeps drawing away from images that are being
  // rewritten.
  if (!keep) {
    projectRenderLock(project);
    tileBackupTableRestore(imageTiles, pixels);
    if (maskTiles) tileBackupTableRestore(maskTiles, transparency);
    projectRenderUnlock(project);
  }
  refreshObject(project, object);
  freeAll();
  if (!keep) {
    tileBackupTableFree(imageTiles);
    tileBackupTableFree(maskTiles);
    return 1;
  }
  // From here the record owns both tables, and they are freed through the history callback.
  FilterTilesRecord* record = new (std::nothrow) FilterTilesRecord{object, (uint32_t)maskTarget, imageTiles, maskTiles};
  if (!record) {
    tileBackupTableFree(imageTiles);
    tileBackupTableFree(maskTiles);
    showError("Not enough memory!");
    return 1;
  }
  HistoryStepDesc desc = {run.title, record, filterTilesHistoryCallback, historyIconFilter};
  historyAdd(project, &desc);
  return 1;
}

// Answers 0 quietly without an active object or an installed filter class, but shows a message
// when the id matches no server.
int filterRunGuarded(int id) {
  Project* project = projectGetActive();
  Object* object = project ? projectGetActiveObject(project) : nullptr;
  if (!object || !serverClassFind("ImageFilter")) return 0;
  ServerRecord* server = serverMenuFindServer("ImageFilter", filterMenuFirstId, id);
  if (!server) {
    showError("Unable to find filter");
    return 0;
  }
  return runGuarded(project, object, server);
}

LRESULT cmdFilter(HWND, WPARAM wParam, LPARAM) {
  filterRunGuarded(LOWORD(wParam));
  return 1;
}

// Applies the remembered server to whatever object is active now, not the one it last ran on. Once
// started it answers 1, even if the guard refuses the run.
LRESULT cmdRedoLastFilter(HWND, WPARAM, LPARAM) {
  Project* project = projectGetActive();
  Object* object = project ? projectGetActiveObject(project) : nullptr;
  if (!lastFilter || !object) return 0;
  runGuarded(project, object, lastFilter);
  return 1;
}
