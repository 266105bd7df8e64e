// Edit > Fill..., its four quick keys and Edit > Stroke.. on the active raster object. The part of
// the object a change can reach is saved before anything changes; that part is the step.
#include "commands/fillCommands.h"

#include <cstdlib>

#include "commands/objectCommands.h"
#include "image/blend.h"
#include "image/blit.h"
#include "image/fill.h"
#include "image/image.h"
#include "image/object.h"
#include "palettes/currentColors.h"
#include "shell/blendMenu.h"
#include "shell/commandHandlers.h"
#include "shell/history/history.h"
#include "shell/project/project.h"
#include "wg/button.h"
#include "wg/edit.h"
#include "wg/messageBox.h"
#include "wg/popupMenu.h"
#include "wg/scheme.h"
#include "wg/window.h"

namespace {

// Edge length of the square canvas tiles in which strokeApply computes its band.
enum { tile = 128 };
// The two dialogs use the same numbers for different controls: 2049 is the blend button here and
// the width field in Stroke. That works because an id is looked up within its own dialog.
enum { fillIdContents = 2048, fillIdBlend = 2049, fillIdOpacity = 2050, fillIdProtected = 2051 };
enum {
  strokeIdWidth = 2049,
  strokeIdLocation = 2050,
  strokeIdBlend = 2051,
  strokeIdOpacity = 2052,
  strokeIdProtected = 2053
};
enum { contentsMenuId = 404, locationMenuId = 432 };

// Kept between uses, so a dialog opens with the last choices. fillApply and strokeApply read blend
// mode and opacity from here too, so a change also reaches calls that show no dialog, such as the
// quick fills.
FillSettings fill = {1, 1, 255, blendNormal, fillContentsForeground};
StrokeSettings stroke = {1, 1, 255, blendNormal, strokeLocationCenter, 8};
// Loaded by popupOf at first use and then reused, so code that gets a popup from it must not
// destroy it.
HMENU contentsMenu, locationMenu, blendMenu;

HWND backgroundWindow() { return FindWindowA("MainScreenClass", nullptr); }

// LoadMenuA gives a menu bar, while tracking needs a popup, hence the first submenu. After a
// failed load the result is null, and the next call tries again.
HMENU popupOf(HMENU* kept, int id) {
  if (!*kept) *kept = LoadMenuA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id));
  return *kept ? GetSubMenu(*kept, 0) : nullptr;
}

// The text of a menu item by its id, for the popup buttons.
void setButtonFromMenu(HWND dialog, int button, HMENU menu, uint32_t id) {
  char text[64] = "";
  if (menu) GetMenuStringA(menu, id, text, sizeof text, MF_BYCOMMAND);
  SetWindowTextA(GetDlgItem(dialog, button), text);
  InvalidateRect(GetDlgItem(dialog, button), nullptr, FALSE);
}

// The text comes from the mode number and not from a menu item, so blendMenu need not be loaded
// yet when the dialog opens.
void setBlendButton(HWND dialog, int button, uint32_t mode) {
  SetWindowTextA(GetDlgItem(dialog, button), blendModeGetName(int32_t(mode)));
  InvalidateRect(GetDlgItem(dialog, button), nullptr, FALSE);
}

// The item chosen from a popup under its button; 0 when none.
uint32_t chooseUnder(HWND dialog, int button, HMENU popup) {
  if (!popup) return 0;
  RECT r;
  GetWindowRect(GetDlgItem(dialog, button), &r);
  // TPM_RETURNCMD asks for the chosen id as the result, so the popup's ids do not get mixed up
  // with the control ids in WM_COMMAND.
  return wgTrackPopupMenu(popup, TPM_RETURNCMD, r.left, r.bottom, 0, dialog, nullptr);
}

// An unsigned whole number within [low, high]; anything else (text, blanks, signs) gives 0.
int fieldValue(HWND dialog, int id, uint32_t low, uint32_t high, uint32_t* out) {
  char text[32] = "";
  wgEditGetText(GetDlgItem(dialog, id), text, sizeof text);
  uint32_t value = 0, digits = 0;
  for (const char* c = text; *c; ++c) {
    // Six digits limit the value to 999999, so the multiplication cannot overflow. Leading zeros
    // count as well: 0000012 has seven digits and is refused.
    if (*c < '0' || *c > '9' || ++digits > 6) return 0;
    value = value * 10 + uint32_t(*c - '0');
  }
  if (!digits || value < low || value > high) return 0;
  // Written for a valid field only, so a refused entry leaves the caller's setting as it was. A
  // null out makes the call a plain check.
  if (out) *out = value;
  return 1;
}

// The answer to WM_CTLCOLORSTATIC: Windows paints the label's background with the returned brush,
// and the transparent mode lets it show behind the letters.
INT_PTR staticColors(WPARAM wParam) {
  HDC dc = reinterpret_cast<HDC>(wParam);
  SetTextColor(dc, RGB(0, 0, 0));
  SetBkMode(dc, TRANSPARENT);
  return reinterpret_cast<INT_PTR>(wgGetSysColorBrush(15));
}

// Saves the object's pixels and (unless protected) transparency over the part (object coordinates,
// inside the object) and adds the step; nothing is added when a copy cannot be made.
int addPartStep(Project* project, Object* object, const Rect& part, const char* title, uint32_t keepMask) {
  // The pixel image is needed below, so callers test objectIsRaster first.
  Image* pixels = objectGetImage(object);
  Image* transparency = objectGetMask(object);
  FillRecord* record = fillRecordCreate();
  const int32_t w = rectWidth(&part), h = rectHeight(&part);
  if (record) {
    record->object = object;
    record->x = part.left;
    record->y = part.top;
    record->pixels = imageCreate(w, h, pixels->colorMode);
    record->mask = keepMask && transparency ? imageCreate(w, h, colorModeGray) : nullptr;
  }
  // A null mask is normal for a protected fill or an object without transparency; it is a failure
  // only when a copy of the mask was wanted.
  if (!record || !record->pixels || (keepMask && transparency && !record->mask)) {
    fillRecordFree(record);
    wgMessageBox(projectGetWindow(project), "Not enough memory!", "Ardentia", MB_OK);
    return 0;
  }
  // These copies are what undo puts back, so this function has to run before the caller paints.
  imageBlit(pixels, record->pixels, 0, 0, w, h, part.left, part.top, blitCopy);
  if (record->mask) imageBlit(transparency, record->mask, 0, 0, w, h, part.left, part.top, blitCopy);
  HistoryStepDesc desc = {title, record, fillHistoryCallback, historyIconCanvas};
  // Once added, the record belongs to the history, which releases it through fillHistoryCallback.
  // A record that was refused is still ours to free.
  if (!historyAdd(project, &desc)) {
    fillRecordFree(record);
    return 0;
  }
  return 1;
}

// The object's part under a canvas rectangle, in object coordinates; 0 when they do not meet.
int partOf(Object* object, const Rect& canvas, Rect* part) {
  // With an object covering 100, 50 to 300, 150 and a canvas rectangle 80, 60 to 180, 200, the two
  // meet in 100, 60 to 180, 150, and the part is 0, 10 to 80, 100.
  Rect bounds = {0, 0, 0, 0}, met;
  if (!objectGetRect(object, &bounds) || !rectIntersect(&met, &canvas, &bounds) || rectIsEmpty(&met)) return 0;
  *part = {met.left - bounds.left, met.top - bounds.top, met.right - bounds.left, met.bottom - bounds.top};
  return 1;
}

// Returns the 0 that strokeApply and fillApply pass on as their own result.
int refuseKind(Project* project) {
  wgMessageBox(projectGetWindow(project), "No pixels selected!", "Ardentia", MB_OK);
  return 0;
}

// Writes three RGB bytes. An id without a case of its own takes the first current colour.
void colorOfContents(uint32_t contents, uint8_t* rgb) {
  switch (contents) {
    case fillContentsBackground: colorGetSecond(rgb, colorModeRgb); break;
    case fillContentsBlack: rgb[0] = rgb[1] = rgb[2] = 0; break;
    case fillContentsGray: rgb[0] = rgb[1] = rgb[2] = 128; break;
    case fillContentsWhite: rgb[0] = rgb[1] = rgb[2] = 255; break;
    default: colorGetFirst(rgb, colorModeRgb); break;
  }
}

// Fills without a dialog but with the blend mode and opacity kept in fill, since fillApply reads
// them there. A protected object keeps its transparency. The result is 1 whether or not anything
// was painted.
int quickFill(int which) {
  Project* project = projectGetActive();
  Object* object = project ? projectGetActiveObject(project) : nullptr;
  if (!object) return 1;
  // Black is the starting value, so 3 needs no branch below.
  uint8_t rgb[3] = {0, 0, 0};
  if (which == 0) colorGetFirst(rgb, colorModeRgb);
  else if (which == 1) colorGetSecond(rgb, colorModeRgb);
  else if (which == 2) rgb[0] = rgb[1] = rgb[2] = 255;
  if (fillApply(project, object, rgb, objectHasFlags(object, objectFlagProtected) ? 1 : 0)) {
    objectShowChanged(project, object);
    projectSetFlags(project, projectFlagModified);
  }
  return 1;
}

// Saves the part the band can reach, then paints the band tile by tile. The location is a
// parameter, so that strokeInside and its two siblings can choose it; width, opacity, blend mode
// and protection come from stroke. A result of 0 means the object was left unchanged.
int strokeApply(Project* project, Object* object, uint32_t location) {
  if (!project || !object) return 0;
  if (!objectIsRaster(object)) return refuseKind(project);
  Image* selection = projectGetSelectionMask(project);
  Image* pixels = objectGetImage(object);
  Image* transparency = objectGetMask(object);
  Rect bounds = {0, 0, 0, 0}, selected = {0, 0, 0, 0}, inside = {0, 0, 0, 0};
  objectGetRect(object, &bounds);
  // Stroke needs a selection in Quick Mask. fillApply differs here: without Quick Mask it fills
  // the whole object.
  const bool any = projectIsQuickMask(project) && selection && !projectSelectionIsEmpty(project);
  if (any) projectGetSelectionBounds(project, &selected);
  // The dialog accepts 1 to 16 as well; the clamp covers a width set through strokeGetSettings.
  const int32_t width = int32_t(stroke.width < 1 ? 1 : stroke.width > 16 ? 16 : stroke.width);
  const bool met = any && rectIntersect(&inside, &selected, &bounds) && !rectIsEmpty(&inside);
  // The band may lie outside the selection, so the saved part has to reach further: with a reach
  // of 4, a selection from 100 to 200 becomes 96 to 204. partOf then cuts it back to the object.
  Rect reach = inside;
  const int32_t grow = strokeBandReach(width, int32_t(location));
  rectInflate(&reach, grow, grow);
  Rect part = {0, 0, 0, 0};
  // Without a selection over the object nothing is painted; the step is still made, as a user who
  // undoes it expects one.
  if (!met || !partOf(object, reach, &part)) {
    // fillHistoryCallback leaves a step with a null record alone, so undoing or redoing this one
    // changes no pixels.
    HistoryStepDesc desc = {"Stroke", nullptr, fillHistoryCallback, historyIconCanvas};
    historyAdd(project, &desc);
    return 1;
  }
  // A protected stroke does not touch the transparency, so the mask is neither saved nor painted.
  const uint32_t keepMask = stroke.protectedFill ? 0 : 1;
  if (!addPartStep(project, object, part, "Stroke", keepMask)) return 0;
  Image* band = imageCreate(tile, tile, colorModeGray);
  if (!band) return 1;
  uint8_t rgb[3] = {0, 0, 0};
  colorGetFirst(rgb, colorModeRgb);
  // Canvas tiles over the part, each band computed with the margin its windows need.
  const Rect canvasPart = {part.left + bounds.left, part.top + bounds.top, part.right + bounds.left,
                           part.bottom + bounds.top};
  // Rounds down to a multiple of 128 on both sides of zero: 300 gives 256 and -5 gives -128. Plain
  // division would turn -5 into 0, and the columns left of the canvas edge would get no tile.
  const int32_t x0 = canvasPart.left >= 0 ? canvasPart.left / tile * tile : -((-canvasPart.left + tile - 1) / tile) * tile;
  const int32_t y0 = canvasPart.top >= 0 ? canvasPart.top / tile * tile : -((-canvasPart.top + tile - 1) / tile) * tile;
  // exportReadComposite takes the same lock while it composites, so painting and rendering keep
  // out of each other's way.
  projectRenderLock(project);
  for (int32_t ty = y0; ty < canvasPart.bottom; ty += tile)
    for (int32_t tx = x0; tx < canvasPart.right; tx += tile) {
      if (!strokeBandCompute(selection, tx, ty, width, int32_t(location), band)) continue;
      // Only the saved part changes: the fill is clipped to it.
      Rect t = {tx, ty, tx + tile, ty + tile}, clip;
      if (!rectIntersect(&clip, &t, &canvasPart) || rectIsEmpty(&clip)) continue;
      const int32_t cw = rectWidth(&clip), ch = rectHeight(&clip);
      // Three origins meet here. With the object at 100, the tile at 256 and the clip starting at
      // 300, the object is painted from its column 200 on and the band is read from its column 44
      // on.
      imageFillColorMasked(pixels, rgb, colorModeRgb, int32_t(stroke.blendMode), int32_t(stroke.opacity), band,
                           clip.left - bounds.left, clip.top - bounds.top, cw, ch, clip.left - tx, clip.top - ty);
      // Screen blending can raise the mask but not lower it: pixels that were opaque stay so, and
      // a band value of 255 makes them fully opaque.
      if (keepMask && transparency)
        imageCompositeBlend(band, transparency, clip.left - bounds.left, clip.top - bounds.top, cw, ch, clip.left - tx,
                            clip.top - ty, blendScreen);
    }
  projectRenderUnlock(project);
  imageFree(band);
  return 1;
}

}  // namespace

// Both getters return the live settings and not a copy, so writing through the pointer changes
// later fills and strokes.
FillSettings* fillGetSettings() { return &fill; }
StrokeSettings* strokeGetSettings() { return &stroke; }

// calloc leaves all pointers null, so fillRecordFree can take a half-built record, as addPartStep
// hands it when an image could not be made.
FillRecord* fillRecordCreate() { return static_cast<FillRecord*>(calloc(1, sizeof(FillRecord))); }

// Frees the two saved images with the record, but not record->object, which the record merely
// points to.
int fillRecordFree(FillRecord* record) {
  if (!record) return 0;
  if (record->pixels) imageFree(record->pixels);
  if (record->mask) imageFree(record->mask);
  free(record);
  return 1;
}

// Exchanging instead of copying lets one record serve undo and redo. If a fill turned a pixel from
// 10 to 200, the record holds 10; undo puts 10 back and keeps 200 in the record, and redo swaps
// them again. A record without a mask leaves the transparency as it is.
int fillSwap(Project* project, FillRecord* record) {
  if (!project || !record || !record->object) return 0;
  Image* pixels = objectGetImage(record->object);
  Image* transparency = objectGetMask(record->object);
  projectRenderLock(project);
  if (record->pixels && pixels)
    imageBlit(record->pixels, pixels, record->x, record->y, record->pixels->width, record->pixels->height, 0, 0,
              blitExchange);
  if (record->mask && transparency)
    imageBlit(record->mask, transparency, record->x, record->y, record->mask->width, record->mask->height, 0, 0,
              blitExchange);
  projectRenderUnlock(project);
  objectShowChanged(project, record->object);
  return 1;
}

// Swap serves undo and redo alike. Free ends the record's life and clears the slot, so that a
// later call finds null and does nothing.
uint32_t fillHistoryCallback(Project* project, uint32_t action, HistoryEntry*, void** slot) {
  FillRecord* record = slot ? static_cast<FillRecord*>(*slot) : nullptr;
  if (!record) return 1;
  if (action == historyActionSwap) {
    fillSwap(project, record);
  } else if (action == historyActionFree) {
    fillRecordFree(record);
    *slot = nullptr;
  }
  return 1;
}

// Takes three RGB bytes. The result is also 1 when the selection misses the object, although
// nothing is painted then. Redrawing and the modified flag are left to the caller, as cmdFill
// shows.
int fillApply(Project* project, Object* object, const uint8_t* rgb, uint32_t protectedFill) {
  if (!project || !object || !rgb) return 0;
  if (!objectIsRaster(object)) return refuseKind(project);
  Image* pixels = objectGetImage(object);
  Image* transparency = objectGetMask(object);
  Image* selection = projectGetSelectionMask(project);
  const bool bySelection = projectIsQuickMask(project) && selection;
  // Starts as the whole image, which is what gets saved and filled when Quick Mask is off.
  Rect bounds = {0, 0, 0, 0}, part = {0, 0, pixels->width, pixels->height};
  objectGetRect(object, &bounds);
  Rect selected = {0, 0, 0, 0};
  if (bySelection) {
    projectGetSelectionBounds(project, &selected);
    if (!partOf(object, selected, &part)) return 1;  // nothing selected on the object: no step
  }
  // A step that cannot be made ends the fill before any pixel has changed, so no fill is left
  // without its undo.
  if (!addPartStep(project, object, part, "Fill", protectedFill ? 0 : 1)) return 0;
  const int32_t w = rectWidth(&part), h = rectHeight(&part);
  projectRenderLock(project);
  if (bySelection) {
    // The selection mask is read in canvas coordinates: a part starting at column 20 of an object
    // placed at 100 reads the mask from 120 on.
    imageFillColorMasked(pixels, rgb, colorModeRgb, int32_t(fill.blendMode), int32_t(fill.opacity), selection,
                         part.left, part.top, w, h, part.left + bounds.left, part.top + bounds.top);
    // Screening the selection into the mask makes a pixel at least as opaque as it is selected and
    // does not make it more transparent.
    if (!protectedFill && transparency)
      imageCompositeBlend(selection, transparency, part.left, part.top, w, h, part.left + bounds.left,
                          part.top + bounds.top, blendScreen);
  } else {
    imageFillColorBlend(pixels, rgb, colorModeRgb, int32_t(fill.blendMode), int32_t(fill.opacity));
    // Without a selection the whole object becomes opaque, including places that were transparent
    // before.
    if (!protectedFill && transparency)
      imageBlit(transparency, transparency, 0, 0, transparency->width, transparency->height, 0, 0, blitSetFull);
  }
  projectRenderUnlock(project);
  return 1;
}

// For callers that paint by themselves: it has to be called before they change any pixel inside
// rect, which is in canvas coordinates. The transparency is saved whatever stroke.protectedFill
// says. No step is made when rect misses the object.
int historyAddStroke(Project* project, Object* object, const Rect* rect) {
  Rect part;
  if (!project || !object || !rect || !objectIsRaster(object) || !partOf(object, *rect, &part)) return 0;
  return addPartStep(project, object, part, "Stroke", 1);
}

// These three leave redrawing and the modified flag to the caller, as cmdStroke does both itself
// after strokeApply.
int strokeInside(Project* project, Object* object) { return strokeApply(project, object, strokeLocationInside); }
int strokeCenter(Project* project, Object* object) { return strokeApply(project, object, strokeLocationCenter); }
int strokeOutside(Project* project, Object* object) { return strokeApply(project, object, strokeLocationOutside); }

// Contents, blend mode and the check box go into fill as soon as they are chosen and so outlast
// Cancel; the opacity is stored by OK.
LRESULT CALLBACK fillDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      wgStaticCreate(dialog, "Contents", 8, 28, 72, 20, -1);
      wgButtonCreate(dialog, "", 80, 28, 164, 20, fillIdContents);
      wgStaticCreate(dialog, "Blend mode", 8, 56, 72, 20, -1);
      wgButtonCreate(dialog, "", 80, 56, 92, 20, fillIdBlend);
      wgStaticCreate(dialog, "Opacity", 8, 84, 72, 20, -1);
      wgEditCreate(dialog, "", 80, 84, 28, 20, fillIdOpacity);
      wgCheckBoxCreate(dialog, "Protected fill", 8, 112, 100, 20, fillIdProtected);
      setButtonFromMenu(dialog, fillIdContents, popupOf(&contentsMenu, contentsMenuId), fill.contents);
      setBlendButton(dialog, fillIdBlend, fill.blendMode);
      wgEditSetIntQuiet(GetDlgItem(dialog, fillIdOpacity), int32_t(fill.opacity), 1, 0);
      wgCheckBoxSetCheck(GetDlgItem(dialog, fillIdProtected), fill.protectedFill ? 1 : 0);
      // Disabled for a protected object: cmdFill has ticked the box, and the user cannot take the
      // tick away.
      EnableWindow(GetDlgItem(dialog, fillIdProtected), fill.protectedEnabled ? TRUE : FALSE);
      return 1;
    case WM_DRAWITEM: {
      const DRAWITEMSTRUCT* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (item && (item->CtlID == fillIdContents || item->CtlID == fillIdBlend)) return wgPopupButtonDraw(item);
      return 0;
    }
    case WM_CTLCOLORSTATIC: return staticColors(wParam);
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case fillIdContents: {
          const uint32_t id = chooseUnder(dialog, fillIdContents, popupOf(&contentsMenu, contentsMenuId));
          // The range test relies on the ids from foreground to pattern being consecutive, and on
          // the 0 of a dismissed popup lying below them.
          if (id >= fillContentsForeground && id <= fillContentsPattern) {
            fill.contents = id;
            setButtonFromMenu(dialog, fillIdContents, popupOf(&contentsMenu, contentsMenuId), id);
          }
          return 0;
        }
        case fillIdBlend: {
          uint32_t mode = 0;
          // mode is used only after a successful lookup, so a dismissed popup keeps the old blend
          // mode.
          if (blendMenuModeForCommand(chooseUnder(dialog, fillIdBlend, popupOf(&blendMenu, blendMenuResource)), &mode)) {
            fill.blendMode = mode;
            setBlendButton(dialog, fillIdBlend, mode);
          }
          return 0;
        }
        case fillIdOpacity:
          // Runs as the user types: the null out checks the text without storing it, and OK is
          // enabled only while the field holds 0 to 255.
          EnableWindow(GetDlgItem(dialog, 1), fieldValue(dialog, fillIdOpacity, 0, 255, nullptr) ? TRUE : FALSE);
          return 0;
        case fillIdProtected:
          fill.protectedFill = wgCheckBoxGetCheck(GetDlgItem(dialog, fillIdProtected));
          return 0;
        case 1:
          // Stores the opacity and closes, or leaves the dialog open with fill.opacity as it was.
          if (!fieldValue(dialog, fillIdOpacity, 0, 255, &fill.opacity)) return 0;
          fill.protectedFill = wgCheckBoxGetCheck(GetDlgItem(dialog, fillIdProtected));
          wgWindowClose(dialog, 1);
          return 0;
        case 2: wgWindowClose(dialog, 0); return 0;
      }
      return 0;
  }
  return 0;
}

// Works like fillDialogProc on stroke: location, blend mode and the check box are stored at once,
// width and opacity by OK.
LRESULT CALLBACK strokeDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG:
      wgStaticCreate(dialog, "Width", 8, 32, 48, 20, -1);
      wgEditCreate(dialog, "", 80, 32, 32, 20, strokeIdWidth);
      wgStaticCreate(dialog, "pixels", 126, 32, 48, 20, -1);
      wgStaticCreate(dialog, "Location", 8, 64, 48, 20, -1);
      wgButtonCreate(dialog, "", 80, 64, 128, 20, strokeIdLocation);
      wgStaticCreate(dialog, "Blend mode", 8, 96, 72, 20, -1);
      wgButtonCreate(dialog, "", 80, 96, 92, 20, strokeIdBlend);
      wgStaticCreate(dialog, "Opacity", 8, 128, 72, 20, -1);
      wgEditCreate(dialog, "", 80, 128, 28, 20, strokeIdOpacity);
      wgCheckBoxCreate(dialog, "Protected fill", 8, 160, 100, 20, strokeIdProtected);
      wgEditSetIntQuiet(GetDlgItem(dialog, strokeIdWidth), int32_t(stroke.width), 1, 0);
      setButtonFromMenu(dialog, strokeIdLocation, popupOf(&locationMenu, locationMenuId), stroke.location);
      setBlendButton(dialog, strokeIdBlend, stroke.blendMode);
      wgEditSetIntQuiet(GetDlgItem(dialog, strokeIdOpacity), int32_t(stroke.opacity), 1, 0);
      wgCheckBoxSetCheck(GetDlgItem(dialog, strokeIdProtected), stroke.protectedFill ? 1 : 0);
      EnableWindow(GetDlgItem(dialog, strokeIdProtected), stroke.protectedEnabled ? TRUE : FALSE);
      return 1;
    case WM_DRAWITEM: {
      const DRAWITEMSTRUCT* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (item && (item->CtlID == strokeIdLocation || item->CtlID == strokeIdBlend)) return wgPopupButtonDraw(item);
      return 0;
    }
    case WM_CTLCOLORSTATIC: return staticColors(wParam);
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case strokeIdLocation: {
          const uint32_t id = chooseUnder(dialog, strokeIdLocation, popupOf(&locationMenu, locationMenuId));
          // As in the Fill dialog, the location ids have to be consecutive for this test.
          if (id >= strokeLocationInside && id <= strokeLocationOutside) {
            stroke.location = id;
            setButtonFromMenu(dialog, strokeIdLocation, popupOf(&locationMenu, locationMenuId), id);
          }
          return 0;
        }
        case strokeIdBlend: {
          uint32_t mode = 0;
          if (blendMenuModeForCommand(chooseUnder(dialog, strokeIdBlend, popupOf(&blendMenu, blendMenuResource)),
                                      &mode)) {
            stroke.blendMode = mode;
            setBlendButton(dialog, strokeIdBlend, mode);
          }
          return 0;
        }
        case strokeIdWidth:
        case strokeIdOpacity:
          // Both fields are checked whichever one was edited, so correcting the width does not
          // enable OK while the opacity is still invalid.
          EnableWindow(GetDlgItem(dialog, 1), fieldValue(dialog, strokeIdWidth, 1, 16, nullptr) &&
                                                      fieldValue(dialog, strokeIdOpacity, 0, 255, nullptr)
                                                  ? TRUE
                                                  : FALSE);
          return 0;
        case strokeIdProtected:
          stroke.protectedFill = wgCheckBoxGetCheck(GetDlgItem(dialog, strokeIdProtected));
          return 0;
        case 1:
          if (!fieldValue(dialog, strokeIdWidth, 1, 16, &stroke.width) ||
              !fieldValue(dialog, strokeIdOpacity, 0, 255, &stroke.opacity))
            return 0;
          stroke.protectedFill = wgCheckBoxGetCheck(GetDlgItem(dialog, strokeIdProtected));
          wgWindowClose(dialog, 1);
          return 0;
        case 2: wgWindowClose(dialog, 0); return 0;
      }
      return 0;
  }
  return 0;
}

LRESULT cmdFill(HWND, WPARAM, LPARAM) {
  Project* project = projectGetActive();
  Object* object = project ? projectGetActiveObject(project) : nullptr;
  if (!object) return 1;
  const bool isProtected = objectHasFlags(object, objectFlagProtected);
  // Set anew from the object at each use, so an earlier tick is not carried over; cmdStroke keeps
  // the last one for an object that is not protected.
  fill.protectedFill = isProtected ? 1 : 0;
  fill.protectedEnabled = isProtected ? 0 : 1;
  if (wgDialogBox(backgroundWindow(), "Fill...", 0, 0, 264, 172, fillDialogProc, 0) != 1) return 1;
  uint8_t rgb[3] = {0, 0, 0};
  // Read after the dialog has closed, as fill.contents may just have been changed there.
  colorOfContents(fill.contents, rgb);
  if (fillApply(project, object, rgb, fill.protectedFill)) {
    objectShowChanged(project, object);
    projectSetFlags(project, projectFlagModified);
  }
  return 1;
}

LRESULT cmdFillForeground(HWND, WPARAM, LPARAM) { return quickFill(0); }
LRESULT cmdFillBackground(HWND, WPARAM, LPARAM) { return quickFill(1); }
LRESULT cmdFillWhite(HWND, WPARAM, LPARAM) { return quickFill(2); }
LRESULT cmdFillBlack(HWND, WPARAM, LPARAM) { return quickFill(3); }

LRESULT cmdStroke(HWND, WPARAM, LPARAM) {
  Project* project = projectGetActive();
  Object* object = project ? projectGetActiveObject(project) : nullptr;
  if (!object) return 0;
  const bool isProtected = objectHasFlags(object, objectFlagProtected);
  // A protected object forces the tick, otherwise the last choice stands. This has to happen
  // before the dialog opens, because WM_INITDIALOG sets the check box from it.
  stroke.protectedFill = isProtected ? 1 : stroke.protectedFill;
  stroke.protectedEnabled = isProtected ? 0 : 1;
  if (wgDialogBox(backgroundWindow(), "Stroke...", 0, 0, 224, 228, strokeDialogProc, 0) != 1) return 1;
  // strokeApply changes pixels and history but shows nothing, so the redraw and the modified flag
  // follow here when it reports 1.
  if (strokeApply(project, object, stroke.location)) {
    objectShowChanged(project, object);
    projectSetFlags(project, projectFlagModified);
  }
  return 1;
}
