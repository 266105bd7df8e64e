// Mask > Color Range...: an ImageSelector server writes the selection mask through image sources.
// Each 128 x 128 tile of the mask is saved before the server first writes into it, so a kept run
// becomes one step of those tiles and a discarded one is put back tile by tile.
#include "commands/colorRange.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "host/colorConvert.h"
#include "host/hostBlock.h"
#include "host/hostLog.h"
#include "host/imageSource.h"
#include "host/serverInstance.h"
#include "host/serverRegistry.h"
#include "host/tileBackup.h"
#include "image/image.h"
#include "image/object.h"
#include "palettes/currentColors.h"
#include "shell/commandHandlers.h"
#include "shell/history/history.h"
#include "shell/project/display.h"
#include "shell/project/project.h"
#include "wg/messageBox.h"

namespace {

// One size for the backup table, both selection sources and the history record; they describe the
// same tiles and have to agree.
enum { selectionTile = 128 };

// Null when no such window exists; the message boxes then simply have no owner.
HWND backgroundWindow() { return FindWindowA("MainScreenClass", nullptr); }

// Fills all four entries of out, whatever number of channels the mode uses.
void convertColor(const uint8_t rgb[3], uint32_t mode, uint32_t out[4]) {
  ColorRecord record = {};
  record.sourceMode = colorModeRgb;
  record.targetMode = mode;
  for (int i = 0; i < 3; i++) record.source[i] = rgb[i];
  colorConvert(&record);
  std::memcpy(out, record.result, sizeof record.result);
}

// The source only refers to the image: freeing the source leaves the pixels with the object or
// project.
ImageSource* sourceMake(uint32_t kind, const char* name, Image* image) {
  ImageSource* source = imageSourceCreate();
  if (!source) return nullptr;
  imageSourceSetType(source, kind);
  imageSourceSetName(source, name);
  imageSourceSetImage(source, image);
  return source;
}

void redrawSelection(Project* project) {
  displayRenderRect(project, 0, 0, projectGetWidth(project), projectGetHeight(project));
}

}  // namespace

uint32_t PLUGIN_CALL colorRangeUpdateRegion(void*, ImageSource*, int32_t, int32_t, int32_t, int32_t) { return 1; }

// Zeroed, so tiles is null until the run hands its table over.
SelectionTilesRecord* selectionTilesRecordCreate() {
  return static_cast<SelectionTilesRecord*>(calloc(1, sizeof(SelectionTilesRecord)));
}

int selectionTilesRecordFree(SelectionTilesRecord* record) {
  if (!record) return 0;
  tileBackupTableFree(record->tiles);
  free(record);
  return 1;
}

// Gives 0 and changes nothing without a mask or tiles.
int selectionTilesSwap(Project* project, SelectionTilesRecord* record) {
  Image* mask = project ? projectGetSelectionMask(project) : nullptr;
  if (!mask || !record || !record->tiles) return 0;
  projectRenderLock(project);
  tileBackupTableSwap(record->tiles, mask);
  projectRenderUnlock(project);
  // Has to come after the exchange, since the bounds are worked out from the mask's new contents.
  projectUpdateSelectionBounds(project);
  redrawSelection(project);
  return 1;
}

// The slot is cleared once the record is freed, so a later call finds nothing and returns at the
// top.
uint32_t selectionTilesHistoryCallback(Project* project, uint32_t action, HistoryEntry*, void** slot) {
  SelectionTilesRecord* record = slot ? static_cast<SelectionTilesRecord*>(*slot) : nullptr;
  if (!record) return 1;
  if (action == historyActionSwap) {
    selectionTilesSwap(project, record);
  } else if (action == historyActionFree) {
    selectionTilesRecordFree(record);
    *slot = nullptr;
  }
  return 1;
}

// Runs the selector once, from the sources to the history step. The caller must hold the project
// lock. Cancelling and running out of memory also return 1; 0 is left for missing input.
int colorRangeRun(Project* project, Object* object, ServerRecord* server) {
  Image* selection = project ? projectGetSelectionMask(project) : nullptr;
  if (!selection || !object || !server) return 0;
  // When the layer mask is being edited, it takes the place of the image as the pixels to look at,
  // and no transparency is passed along.
  const int maskTarget = objectHasFlags(object, objectFlagEditLayerMask);
  Image* pixels = maskTarget ? objectGetLayerMask(object) : objectGetImage(object);
  if (!pixels) return 0;  // a layer-mask target without a mask
  Image* transparency = maskTarget ? nullptr : objectGetMask(object);

  char objectName[256] = "";
  objectGetName(object, objectName, sizeof objectName);
  char sourceName[300];
  // An object name takes at most 255 characters, so with " Mask" and the terminator 261 bytes are
  // enough and the buffer of 300 does not cut it.
  std::snprintf(sourceName, sizeof sourceName, maskTarget ? "%s Mask" : "%s", objectName);
  TileBackupTable* tiles = tileBackupTableCreate(selection->width, selection->height, selectionTile);
  ImageSource* sources[4] = {sourceMake(imageSourceReadable, sourceName, pixels),
                             transparency ? sourceMake(imageSourceReadable, objectName, transparency) : nullptr,
                             sourceMake(imageSourceReadable, "Selection", selection),
                             sourceMake(imageSourceWritable, "Selection", selection)};
  // A missing transparency source is an error only if the object has transparency to offer; for a
  // layer mask the null entry is expected.
  const bool ready = tiles && sources[0] && (!transparency || sources[1]) && sources[2] && sources[3];
  ServerInstance* instance = ready ? serverInstanceCreate(server) : nullptr;
  if (!instance) {
    for (ImageSource* s : sources) imageSourceFree(s);
    tileBackupTableFree(tiles);
    wgMessageBox(backgroundWindow(), "Not enough memory!", "Ardentia error...", MB_OK);
    return 1;
  }

  // The block is a local that the server is given by address, so it has to stay in scope until the
  // close message below.
  HostBlock block;
  hostBlockInit(&block);
  block.module = serverInstanceGetModule(instance);
  block.parentWindow = backgroundWindow();
  ServerOpenParams open = {&block};
  ColorRangeParams params;
  std::memset(&params, 0, sizeof params);
  params.hostBlock = &block;
  params.context = project;
  params.update = colorRangeUpdateRegion;
  hostSendMessage(instance, serverMessageOpen, &open);

  uint8_t first[3] = {0, 0, 0}, second[3] = {0, 0, 0};
  colorGetFirst(first, colorModeRgb);
  colorGetSecond(second, colorModeRgb);
  // The colours are converted to the mode of the pixels the server will read: gray for a layer
  // mask, otherwise the project's mode.
  const uint32_t mode = maskTarget ? (uint32_t)colorModeGray : projectGetColorMode(project);
  convertColor(first, mode, params.firstColor);
  convertColor(second, mode, params.secondColor);
  params.resolutionX = 0x00480002;
  params.resolutionY = 0x00480002;
  params.sourceImage = sources[0];
  params.sourceTransparency = sources[1];
  params.selectionSource = sources[2];
  params.selectionDestination = sources[3];
  // Both selection sources get the same table as the one kept for undo, so tiles saved during the
  // run are found there afterwards.
  imageSourceSetTiles(sources[2], tiles->tiles, selectionTile, selectionTile);
  imageSourceSetTiles(sources[3], tiles->tiles, selectionTile, selectionTile);
  Rect bounds = {0, 0, projectGetWidth(project), projectGetHeight(project)};
  // Only a selection in use bounds the run: after Deselect the Quick Mask stays on over an empty
  // selection, which would leave the server nothing to look at.
  if (projectIsQuickMask(project) && projectTestFlags(project, projectFlagSelection) &&
      !projectSelectionIsEmpty(project))
    projectGetSelectionBounds(project, &bounds);
  params.selectionBounds[0] = bounds.left;
  params.selectionBounds[1] = bounds.top;
  params.selectionBounds[2] = bounds.right;
  params.selectionBounds[3] = bounds.bottom;
  int32_t objectX = 0, objectY = 0;
  objectGetPosition(object, &objectX, &objectY);
  // Moves the object's sources to canvas coordinates, which the selection mask already uses. With
  // the object at 40, 25, its first pixel lies at 40, 25 of the selection.
  imageSourceOffset(sources[0], objectX, objectY);
  if (sources[1]) imageSourceOffset(sources[1], objectX, objectY);

  // The run holds the project and the object, as a filter run does.
  objectAddBusyFlags(object, 1);
  hostSendMessage(instance, selectorMessageSetUp, &params);
  hostSendMessage(instance, selectorMessageRun, &params);
  // The parameters were zeroed, so a server that does not set the result counts as cancelled. Only
  // an accepted run gets the finish message, while close is sent either way.
  const bool keep = params.result == 1;
  if (keep) hostSendMessage(instance, selectorMessageFinish, &params);
  hostSendMessage(instance, serverMessageClose, &open);
  serverInstanceDestroy(instance);
  objectClearBusyFlags(object, 1);

  if (!keep) {
    projectRenderLock(project);
    // Puts back the tiles the server wrote to, under the render lock so that no half-restored mask
    // is drawn.
    tileBackupTableRestore(tiles, selection);
    projectRenderUnlock(project);
  }
  // Freed before the table can be, because the two selection sources point into its tiles.
  for (ImageSource* s : sources) imageSourceFree(s);
  // Null both for a discarded run and for one whose record could not be allocated; keep tells them
  // apart below.
  SelectionTilesRecord* record = keep ? selectionTilesRecordCreate() : nullptr;
  if (record) {
    char name[256] = "", path[256] = "", title[256] = "";
    serverGetName(server, name, sizeof name);
    serverNameSplit(name, path, sizeof path, title, sizeof title);
    record->tileWidth = selectionTile;
    record->tileHeight = selectionTile;
    // From here the record owns the table, so the tiles are freed through it and only the other
    // branch frees them directly.
    record->tiles = tiles;
    HistoryStepDesc desc = {title, record, selectionTilesHistoryCallback, historyIconCanvas};
    if (!historyAdd(project, &desc)) selectionTilesRecordFree(record);
  } else {
    // A kept run whose step cannot be recorded could not be undone: it is put back as well.
    if (keep) {
      projectRenderLock(project);
      tileBackupTableRestore(tiles, selection);
      projectRenderUnlock(project);
      wgMessageBox(backgroundWindow(), "Not enough memory!", "Ardentia error...", MB_OK);
    }
    tileBackupTableFree(tiles);
  }
  // Done for discarded runs too: the server may have written to the mask in between, and the
  // bounds must match what it holds now.
  projectUpdateSelectionBounds(project);
  // Turns the selection and Quick Mask on only if something is selected; an empty result leaves
  // the flags as they were.
  if (!projectSelectionIsEmpty(project)) projectSetFlags(project, projectFlagSelection | projectFlagQuickMask);
  redrawSelection(project);
  return 1;
}

LRESULT cmdColorRange(HWND, WPARAM, LPARAM) {
  Project* project = projectGetActive();
  Object* object = project ? projectGetActiveObject(project) : nullptr;
  if (!object) return 0;
  // The server is looked up before locking, so a missing one needs no unlock. The lock then covers
  // the whole run.
  ServerRecord* server = serverFind("ImageSelector", "Color Range");
  if (!server) return 0;
  if (!projectTryLock(project)) return 0;
  const int result = colorRangeRun(project, object, server);
  projectUnlock(project);
  return result;
}
