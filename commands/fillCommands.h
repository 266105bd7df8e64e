// Edit > Fill... with its quick keys and Edit > Stroke..: a colour laid over the active raster
// object inside the selection or along its edge, through a blend mode and an opacity, one step each.
#pragma once
#include <windows.h>

#include <cstdint>

#include "commands/strokeBand.h"
#include "image/geometry.h"
#include "shell/history/historyCore.h"

struct Object;
struct Project;
struct Image;

enum FillContents {
  fillContentsForeground = 40427,
  fillContentsBackground = 40428,
  fillContentsBlack = 40429,
  fillContentsGray = 40430,
  fillContentsWhite = 40431,
  fillContentsPattern = 40432
};

// Kept for the whole run; protected and its box follow the object at every Fill... / Stroke...
struct FillSettings {
  uint32_t protectedFill;
  uint32_t protectedEnabled;
  uint32_t opacity;   // 0 to 255
  uint32_t blendMode;
  uint32_t contents;  // a FillContents id
};
struct StrokeSettings {
  uint32_t protectedFill;
  uint32_t protectedEnabled;
  uint32_t opacity;
  uint32_t blendMode;
  uint32_t location;  // a StrokeLocation id
  uint32_t width;     // 1 to 16
};

FillSettings* fillGetSettings();
StrokeSettings* strokeGetSettings();

// The record of a "Fill" or "Stroke" step: the saved part of the object's pixels and (unless the fill
// was protected) of its transparency mask, at x, y inside the object.
struct FillRecord {
  Object* object;
  Image* pixels;
  Image* mask;
  int32_t x, y;
};
typedef FillRecord StrokeRecord;

FillRecord* fillRecordCreate();
int fillRecordFree(FillRecord* record);
int fillSwap(Project* project, FillRecord* record);
uint32_t fillHistoryCallback(Project* project, uint32_t action, HistoryEntry* entry, void** record);

// Fills the active raster object inside the selection (the whole object without one) with the RGB
// colour through the settings' blend mode and opacity; unprotected, the filled part becomes opaque
// as far as it is selected. 0 and "No pixels selected!" for another kind of object; 1 without
// anything to fill (no step then); 0 and "Not enough memory!" when the saved part cannot be made.
int fillApply(Project* project, Object* object, const uint8_t* rgb, uint32_t protectedFill);

// Saves the object's pixels and transparency over the canvas rectangle (clipped to the object) and
// adds the "Stroke" step; 0 when the copies cannot be made (nothing added).
int historyAddStroke(Project* project, Object* object, const Rect* rect);
// The band of the settings' width along the selection's edge, in the first colour.
int strokeInside(Project* project, Object* object);
int strokeCenter(Project* project, Object* object);
int strokeOutside(Project* project, Object* object);

LRESULT CALLBACK fillDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK strokeDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
