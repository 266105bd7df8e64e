// Mask > Color Range...: one run of the "Color Range" selector and the step of the selection-mask
// tiles it wrote.
#pragma once
#include <windows.h>

#include <cstdint>

#include "host/pluginApi.h"
#include "shell/history/historyCore.h"

struct Project;
struct Object;
struct ServerRecord;
struct TileBackupTable;

// The record of a Color Range step: the saved 128 x 128 tiles of the selection mask.
struct SelectionTilesRecord {
  int32_t tileWidth, tileHeight;
  TileBackupTable* tiles;
};

SelectionTilesRecord* selectionTilesRecordCreate();
int selectionTilesRecordFree(SelectionTilesRecord* record);
// Exchanges the saved tiles with the mask (undo and redo alike), then takes the selection's bounds
// and flag from the mask and renders the canvas again.
int selectionTilesSwap(Project* project, SelectionTilesRecord* record);
uint32_t selectionTilesHistoryCallback(Project* project, uint32_t action, HistoryEntry* entry, void** record);

// The update callback handed to the server: the selection is rendered once the run ends.
uint32_t PLUGIN_CALL colorRangeUpdateRegion(void* context, ImageSource* source, int32_t x, int32_t y, int32_t width,
                                            int32_t height);
// One run on the object; 1, or 0 without a selection mask or (layer-mask target) a layer mask.
int colorRangeRun(Project* project, Object* object, ServerRecord* server);
