// Object > Matting: the matte of a background colour taken out of semi-transparent pixels.
#pragma once
#include <windows.h>

#include <cstdint>

#include "shell/history/historyCore.h"

struct Image;
struct Object;
struct Project;

// The record of a "Matting" step: a copy of the object's whole pixel image.
struct MattingRecord {
  Object* object;
  Image* pixels;
};

MattingRecord* mattingRecordCreate();
int mattingRecordFree(MattingRecord* record);
int mattingSwap(Project* project, MattingRecord* record);
uint32_t mattingHistoryCallback(Project* project, uint32_t action, HistoryEntry* entry, void** record);
// Every sample c of a pixel with transparency a > 0 becomes (c - matte) x 256 / a + matte, clamped;
// pixels with transparency 0 become 0. The matte is one component per channel in the project's mode.
int matteApply(Project* project, Object* object, const uint32_t* matte);
