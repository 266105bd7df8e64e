// Object > Matting: Remove White, Black or Color Matte from the active object's pixels by its
// transparency, one "Matting" step holding a copy of the whole pixel image.
#include "commands/matting.h"

#include <cstdlib>

#include "commands/objectCommands.h"
#include "host/colorConvert.h"
#include "host/hostBlock.h"
#include "image/blit.h"
#include "image/geometry.h"
#include "image/image.h"
#include "image/object.h"
#include "shell/commandHandlers.h"
#include "shell/history/history.h"
#include "shell/project/project.h"
#include "wg/messageBox.h"

namespace {

// Expresses an RGB colour in the project's colour mode, so that the matte has one component for
// each channel of the pixels it will be applied to. The record starts zeroed, so the source
// component not set here is 0.
void matteFromRgb(Project* project, uint8_t r, uint8_t g, uint8_t b, uint32_t out[4]) {
  ColorRecord record = {};
  record.sourceMode = colorModeRgb;
  record.targetMode = projectGetColorMode(project);
  record.source[0] = r;
  record.source[1] = g;
  record.source[2] = b;
  colorConvert(&record);
  for (int i = 0; i < 4; ++i) out[i] = record.result[i];
}

// Uses one value for red, green and blue: 255 gives white and 0 gives black. The grey is still
// converted, because its components differ between colour modes.
LRESULT removeKnownMatte(uint8_t value) {
  Project* project = projectGetActive();
  if (!project) return 0;
  Object* object = projectGetActiveObject(project);
  if (!object) {
    wgMessageBox(projectGetWindow(project), "No active object!", "Ardentia Error", MB_OK);
    return 0;
  }
  uint32_t matte[4] = {0, 0, 0, 0};
  matteFromRgb(project, value, value, value, matte);
  matteApply(project, object, matte);
  projectSetFlags(project, projectFlagModified);
  return 1;
}

}  // namespace

// Zeroed memory lets mattingRecordFree take a record that was only partly filled in.
MattingRecord* mattingRecordCreate() { return static_cast<MattingRecord*>(calloc(1, sizeof(MattingRecord))); }

// Frees the pixel copy and the record but not the object, which the record only points to.
int mattingRecordFree(MattingRecord* record) {
  if (!record) return 0;
  if (record->pixels) imageFree(record->pixels);
  free(record);
  return 1;
}

// Exchanges the object's pixels with the copy, so one routine serves undo and redo: after the
// first call the record holds the processed pixels, and the next call puts them back.
int mattingSwap(Project* project, MattingRecord* record) {
  Image* pixels = record ? objectGetImage(record->object) : nullptr;
  if (!project || !pixels || !record->pixels) return 0;
  projectRenderLock(project);
  // The lock keeps rendering from reading a half-exchanged image.
  imageBlit(record->pixels, pixels, 0, 0, record->pixels->width, record->pixels->height, 0, 0, blitExchange);
  projectRenderUnlock(project);
  objectShowChanged(project, record->object);
  return 1;
}

// A free clears the slot, so a later call with the same slot finds no record and returns at once.
uint32_t mattingHistoryCallback(Project* project, uint32_t action, HistoryEntry*, void** slot) {
  MattingRecord* record = slot ? static_cast<MattingRecord*>(*slot) : nullptr;
  if (!record) return 1;
  if (action == historyActionSwap) {
    mattingSwap(project, record);
  } else if (action == historyActionFree) {
    mattingRecordFree(record);
    *slot = nullptr;
  }
  return 1;
}

// Copies the pixels and records the step before changing anything, so a failure up to that point
// leaves the object as it was.
int matteApply(Project* project, Object* object, const uint32_t* matte) {
  if (!project || !object || !matte) return 0;
  Image* pixels = objectGetImage(object);
  Image* alpha = objectGetMask(object);
  if (!objectIsRaster(object) || !alpha) {
    wgMessageBox(projectGetWindow(project), "No pixels selected!", "Ardentia", MB_OK);
    return 0;
  }
  MattingRecord* record = mattingRecordCreate();
  if (record) {
    record->object = object;
    record->pixels = imageDuplicate(pixels);
  }
  HistoryStepDesc desc = {"Matting", record, mattingHistoryCallback, historyIconCanvas};
  // The record is still owned here until historyAdd succeeds, so each failure frees it.
  // mattingRecordFree accepts null, which covers a failed allocation of the record itself.
  if (!record || !record->pixels || !historyAdd(project, &desc)) {
    mattingRecordFree(record);
    wgMessageBox(projectGetWindow(project), "Not enough memory!", "Ardentia", MB_OK);
    return 0;
  }
  projectRenderLock(project);
  // Reads the untouched copy and writes the object's image. With a white matte, a sample of 200 at
  // transparency 128 becomes (200 - 255) x 256 / 128 + 255 = 145.
  imageMatte(pixels, record->pixels, alpha, matte);
  projectRenderUnlock(project);
  objectShowChanged(project, object);
  return 1;
}

LRESULT cmdRemoveWhiteMatte(HWND, WPARAM, LPARAM) { return removeKnownMatte(255); }
LRESULT cmdRemoveBlackMatte(HWND, WPARAM, LPARAM) { return removeKnownMatte(0); }

LRESULT cmdRemoveColorMatte(HWND, WPARAM, LPARAM) {
  Project* project = projectGetActive();
  if (!project) return 0;
  Object* object = projectGetActiveObject(project);
  if (!object) {
    wgMessageBox(projectGetWindow(project), "No active object!", "Ardentia Error", MB_OK);
    return 0;
  }
  ColorRecord record = {};
  record.sourceMode = colorModeRgb;
  record.targetMode = projectGetColorMode(project);
  record.source[0] = record.source[1] = record.source[2] = 255;
  void* caller[2] = {nullptr, projectGetWindow(project)};
  const char* options[1] = {"Pick matte color to remove "};
  // The result goes to matteApply without a colorConvert call, since the target mode set above is
  // already the project's.
  if (colorSuiteGet()->colorPick(caller, &record, options)) matteApply(project, object, record.result);
  // Set even when the pick was cancelled, as the command always has.
  projectSetFlags(project, projectFlagModified);
  return 1;
}
