// Canvas > Resample...: the canvas and every object stretched to a new size in pixels or another
// unit, proportions kept on request, nearest, bilinear or smooth; one canvas-wide step.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "commands/canvasCommands.h"
#include "commands/flatten.h"
#include "commands/objectHistory.h"
#include "image/image.h"
#include "image/objectList.h"
#include "image/stretch.h"
#include "shell/commandHandlers.h"
#include "shell/fileSizeFormat.h"
#include "shell/history/history.h"
#include "shell/project/project.h"
#include "shell/startup.h"
#include "shell/units.h"
#include "wg/button.h"
#include "wg/edit.h"
#include "wg/messageBox.h"
#include "wg/popupMenu.h"
#include "wg/window.h"

namespace {

// Two runs matter here. The unit buttons and the quality button lie in the range that WM_DRAWITEM
// tests, with idKeep between them as the exception. The three quality ids are consecutive, because
// subtracting idNearest gives the index into qualityNames.
enum {
  idWidth = 2050,
  idHeight = 2051,
  idWidthUnit = 2052,
  idHeightUnit = 2053,
  idKeep = 2054,
  idQuality = 2055,
  idSizeLine = 2057,
  idNearest = 2600,
  idBilinear = 2601,
  idSmooth = 2602
};

// In the order of the menu ids from idNearest on.
const char* const qualityNames[3] = {"Nearest neighbour", "Bilinear", "Smooth"};

// Kept between showings: the units, the proportions switch and the quality.
struct ResampleSettings {
  uint32_t widthUnit, heightUnit;
  uint32_t keepProportions;
  uint32_t quality;
};
// The quality is both an index into qualityNames and the value that stretchFlags compares with the
// resample constants.
ResampleSettings settings = {unitPixels, unitPixels, 1, resampleBilinear};

// Lives on the stack of cmdResample and reaches the dialog through lParam. The caller reads width
// and height from it after the dialog has closed.
struct ResampleDialog {
  Project* project;
  uint32_t oldWidth, oldHeight;
  uint32_t width, height;  // the new size in pixels, valid while OK is enabled
  float resolution;
  uint32_t colorMode;
  // The unit button that last opened the shared units menu, 0 before the first. It tells the menu
  // command which side to change.
  uint32_t unitButton;
  HMENU unitsMenu, qualityMenu;
  // Nonzero while the code itself writes the fields, so that change notices arriving meanwhile do
  // not start another update.
  int updating;
};

// The table ends at a null name; a code that is not in it reads as pixels.
const char* unitName(uint32_t code) {
  for (const UnitName* u = unitNameTable; u->name; ++u)
    if (u->code == code) return u->name;
  return "pixels";
}

// A field's value in whole pixels; 0 when it does not read or lies outside 1 to the largest side.
uint32_t fieldPixels(HWND dialog, int id, uint32_t unit, float resolution) {
  float value = 0;
  double pixels = 0;
  // Written as !(value > 0) so that a value that is not a number is refused along with zero and
  // negatives.
  if (!wgEditGetFloat(GetDlgItem(dialog, id), &value, 0) || !(value > 0)) return 0;
  if (!unitConvert(value, unit, &pixels, unitPixels, resolution, resolutionPerInch)) return 0;
  pixels = unitWholePixels(pixels);
  // The range is tested after rounding to whole pixels and before the cast, so the cast value
  // fits.
  return pixels >= 1 && pixels <= canvasSideMax ? uint32_t(pixels) : 0;
}

void fieldSetPixels(HWND dialog, int id, uint32_t unit, float resolution, uint32_t pixels) {
  double value = pixels;
  if (unit != unitPixels) unitConvert(pixels, unitPixels, &value, unit, resolution, resolutionPerInch);
  wgEditSetFloat(GetDlgItem(dialog, id), float(value), 1);
}

// Scales value by to / from, rounding halves up and keeping the result from 1 to canvasSideMax.
// The product is taken in 64 bits so that it cannot overflow. For example 333 scaled from 1000 to
// 500 is (166500 + 500) / 1000 = 167, and 1 scaled from 1000 to 100 comes to 0 and is raised to 1.
uint32_t scaled(uint32_t value, uint32_t to, uint32_t from) {
  if (!from) return value;
  uint64_t v = (uint64_t(value) * to + from / 2) / from;
  return v < 1 ? 1 : v > canvasSideMax ? uint32_t(canvasSideMax) : uint32_t(v);
}

// Reads both fields, refits one side if proportions are kept, then refreshes the stored size, the
// size line and the OK button. Passing 0 for changed refits neither side. With a canvas of 800 x
// 600, typing 400 as the width sets the height to 300.
void update(HWND dialog, ResampleDialog* d, int changed) {
  if (d->updating) return;
  d->updating = 1;
  uint32_t w = fieldPixels(dialog, idWidth, settings.widthUnit, d->resolution);
  uint32_t h = fieldPixels(dialog, idHeight, settings.heightUnit, d->resolution);
  // Proportions follow the field that changed.
  if (settings.keepProportions && changed == idWidth && w) {
    h = scaled(w, d->oldHeight, d->oldWidth);
    fieldSetPixels(dialog, idHeight, settings.heightUnit, d->resolution, h);
  } else if (settings.keepProportions && changed == idHeight && h) {
    w = scaled(h, d->oldWidth, d->oldHeight);
    fieldSetPixels(dialog, idWidth, settings.widthUnit, d->resolution, w);
  }
  // A field that cannot be used is stored as 0, which also disables OK below. In that case the
  // other field is left as typed.
  d->width = w;
  d->height = h;
  if (w && h) {
    char text[fileSizeTextMax];
    fileSizeFormat(canvasByteSize(w, unitPixels, h, unitPixels, d->resolution, resolutionPerInch, d->colorMode), text,
                   sizeof text);
    SetWindowTextA(GetDlgItem(dialog, idSizeLine), text);
  } else {
    SetWindowTextA(GetDlgItem(dialog, idSizeLine), "--");
  }
  EnableWindow(GetDlgItem(dialog, 1), w && h ? TRUE : FALSE);
  d->updating = 0;
}

void showMenuUnder(HWND dialog, int id, HMENU menu) {
  RECT r;
  GetWindowRect(GetDlgItem(dialog, id), &r);
  // TPM_RETURNCMD makes the call give back the chosen id, or 0 when the menu is dismissed. The
  // choice is posted, so the dialog handles it as a separate command after the current one has
  // returned.
  uint32_t chosen = wgTrackPopupMenu(menu, TPM_RETURNCMD, r.left, r.bottom, 0, dialog, nullptr);
  if (chosen) PostMessageA(dialog, WM_COMMAND, chosen, 0);
}

LRESULT CALLBACK resampleDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // Null until WM_INITDIALOG stores the pointer, so the cases that can come earlier test it.
  ResampleDialog* d = reinterpret_cast<ResampleDialog*>(GetWindowLongPtrA(dialog, GWLP_USERDATA));
  switch (message) {
    case WM_INITDIALOG: {
      d = reinterpret_cast<ResampleDialog*>(lParam);
      SetWindowLongPtrA(dialog, GWLP_USERDATA, LONG_PTR(d));
      // Percent is listed but greyed, and the unit handling in WM_COMMAND refuses it as well.
      d->unitsMenu = CreatePopupMenu();
      for (const UnitName* u = unitNameTable; u->name; ++u)
        AppendMenuA(d->unitsMenu, MF_STRING | (u->code == unitPercent ? MF_GRAYED : 0), unitMenuId(u->code), u->name);
      d->qualityMenu = CreatePopupMenu();
      for (uint32_t q = 0; q < 3; ++q) AppendMenuA(d->qualityMenu, MF_STRING, idNearest + q, qualityNames[q]);
      char current[96];
      snprintf(current, sizeof current, "Current size: %u x %u pixels", d->oldWidth, d->oldHeight);
      wgStaticCreate(dialog, current, 8, 28, 256, 20, -1);
      wgStaticCreate(dialog, "Width", 8, 56, 64, 20, -1);
      wgEditCreate(dialog, "", 80, 56, 64, 20, idWidth);
      wgButtonCreate(dialog, unitName(settings.widthUnit), 152, 56, 96, 20, idWidthUnit);
      wgStaticCreate(dialog, "Height", 8, 84, 64, 20, -1);
      wgEditCreate(dialog, "", 80, 84, 64, 20, idHeight);
      wgButtonCreate(dialog, unitName(settings.heightUnit), 152, 84, 96, 20, idHeightUnit);
      wgCheckBoxCreate(dialog, "Keep proportions", 8, 112, 160, 20, idKeep);
      wgCheckBoxSetCheck(GetDlgItem(dialog, idKeep), settings.keepProportions);
      wgStaticCreate(dialog, "Quality", 8, 140, 64, 20, -1);
      // The remainder keeps the index inside the three names.
      wgButtonCreate(dialog, qualityNames[settings.quality % 3], 80, 140, 168, 20, idQuality);
      wgStaticCreate(dialog, "Canvas size", 8, 168, 64, 20, -1);
      wgStaticCreate(dialog, "--", 80, 168, 96, 20, idSizeLine);
      // Both fields are filled under the guard, because an update between the two would see one
      // side still empty. The single call afterwards, with 0, brings the rest of the dialog up to
      // date without refitting a side.
      d->updating = 1;
      fieldSetPixels(dialog, idWidth, settings.widthUnit, d->resolution, d->oldWidth);
      fieldSetPixels(dialog, idHeight, settings.heightUnit, d->resolution, d->oldHeight);
      d->updating = 0;
      update(dialog, d, 0);
      return 1;
    }
    case WM_DRAWITEM: {
      const DRAWITEMSTRUCT* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      // The range takes in 2052, 2053 and 2055, the drop-down buttons; 2054 inside it is the check
      // box and is left out.
      if (item && item->CtlID >= idWidthUnit && item->CtlID <= idQuality && item->CtlID != idKeep)
        return wgDropButtonDraw(item);
      break;
    }
    case WM_DESTROY:
      if (d) {
        if (d->unitsMenu) DestroyMenu(d->unitsMenu);
        if (d->qualityMenu) DestroyMenu(d->qualityMenu);
        // Cleared after destruction, because the structure outlives the window.
        d->unitsMenu = d->qualityMenu = nullptr;
      }
      break;
    case WM_COMMAND: {
      if (!d) break;
      uint32_t id = LOWORD(wParam);
      switch (id) {
        case 1:
          // Closing with 1 needs an enabled OK button and two nonzero sides, so cmdResample gets a
          // complete size.
          if (!IsWindowEnabled(GetDlgItem(dialog, 1)) || !d->width || !d->height) return 0;
          wgWindowClose(dialog, 1);
          return 0;
        case 2: wgWindowClose(dialog, 0); return 0;
        case idWidth:
        case idHeight: update(dialog, d, int(id)); return 0;
        case idKeep:
          settings.keepProportions = wgCheckBoxGetCheck(GetDlgItem(dialog, idKeep)) ? 1 : 0;
          // Treated as a change of the width, so switching proportions on refits the height at
          // once. When they are switched off, the sides stay as they are.
          update(dialog, d, idWidth);
          return 0;
        case idWidthUnit:
        case idHeightUnit:
          d->unitButton = id;
          showMenuUnder(dialog, int(id), d->unitsMenu);
          return 0;
        case idQuality: showMenuUnder(dialog, idQuality, d->qualityMenu); return 0;
        case idNearest:
        case idBilinear:
        case idSmooth:
          // 2600, 2601 and 2602 become 0, 1 and 2.
          settings.quality = id - idNearest;
          SetWindowTextA(GetDlgItem(dialog, idQuality), qualityNames[settings.quality]);
          InvalidateRect(GetDlgItem(dialog, idQuality), nullptr, FALSE);
          return 0;
        default: break;
      }
      // Ids that the switch did not handle may be units from the menu. A unit is taken only after
      // one of the unit buttons has opened that menu.
      int32_t unit = unitFromMenuId(id);
      if (unit >= 0 && unit != int32_t(unitPercent) && d->unitButton) {
        // The field keeps its size in pixels and shows it in the new unit.
        int width = d->unitButton == idWidthUnit;
        // Taken from the stored size and not from the field, whose text is still in the old unit.
        uint32_t pixels = width ? d->width : d->height;
        (width ? settings.widthUnit : settings.heightUnit) = uint32_t(unit);
        SetWindowTextA(GetDlgItem(dialog, int(d->unitButton)), unitName(uint32_t(unit)));
        InvalidateRect(GetDlgItem(dialog, int(d->unitButton)), nullptr, FALSE);
        // With no valid size there is nothing to convert; the text stays, and the update below
        // reads it in the new unit.
        if (pixels) {
          d->updating = 1;
          fieldSetPixels(dialog, width ? idWidth : idHeight, uint32_t(unit), d->resolution, pixels);
          d->updating = 0;
        }
        update(dialog, d, 0);
      }
      return 0;
    }
  }
  return 0;
}

// Qualities other than bilinear and smooth give 0, with neither flag set.
uint32_t stretchFlags(uint32_t quality) {
  if (quality == resampleBilinear) return stretchBilinear;
  return quality == resampleSmooth ? uint32_t(stretchSmoothstep) : 0;
}

// The buffer stretched to the size, in its own mode; none when it cannot be made.
Image* stretched(const Image* source, int32_t w, int32_t h, uint32_t flags) {
  // Passes a missing source on as a missing result, so callers have one null to test for.
  if (!source) return nullptr;
  Image* out = imageCreate(w, h, source->colorMode);
  if (out) imageStretch(source, out, 0, 0, w, h, 0, 0, source->width, source->height, flags);
  return out;
}

int32_t scaleCoordinate(int32_t v, uint32_t to, uint32_t from) {
  return int32_t(std::floor(double(v) * double(to) / double(from) + 0.5));
}

// A copy of the object at the new scale: raster buffers stretched; pixel-filter and type objects keep
// their parameters, the pixel filter's box stretched with it.
Object* resampledCopy(Project* project, Object* o, uint32_t mode, uint32_t W, uint32_t H, uint32_t oldW, uint32_t oldH,
                      uint32_t flags) {
  uint32_t kind = 0;
  objectGetType(o, &kind);
  int32_t x = 0, y = 0;
  objectGetPosition(o, &x, &y);
  Object* copy = nullptr;
  // A type object is only duplicated and moved; no buffer of it is stretched here.
  if (kind == objectKindType) {
    copy = projectObjectDuplicate(project, o, int32_t(mode));
  } else {
    Image* image = objectGetImage(o);
    Image* mask = objectGetMask(o);
    Image* layer = objectGetLayerMask(o);
    if (!image || !mask) return nullptr;
    // All buffers take the image's new size, and each side stays at least one pixel however small
    // the canvas gets.
    int32_t w = int32_t(scaled(uint32_t(image->width), W, oldW)), h = int32_t(scaled(uint32_t(image->height), H, oldH));
    // A pixel filter starts as a duplicate, which brings its parameters along; other objects start
    // from a new image object and get their properties further down.
    copy = kind == objectKindPixelFilter ? projectObjectDuplicate(project, o, int32_t(mode)) : objectCreateImage();
    // Each buffer is tried only if the one before it was made. The layer mask is optional, so only
    // a failed stretch of an existing one counts as a failure.
    Image* newImage = copy ? stretched(image, w, h, flags) : nullptr;
    Image* newMask = newImage ? stretched(mask, w, h, flags) : nullptr;
    Image* newLayer = nullptr;
    bool ok = newImage && newMask;
    if (ok && layer) ok = (newLayer = stretched(layer, w, h, flags)) != nullptr;
    if (!ok) {
      imageFree(newImage);
      imageFree(newMask);
      imageFree(newLayer);
      if (copy) objectFreeDetached(copy);
      return nullptr;
    }
    // A duplicated pixel filter's own buffers give way to the stretched ones.
    imageFree(objectGetImage(copy));
    imageFree(objectGetMask(copy));
    imageFree(objectGetLayerMask(copy));
    // From here the copy owns the stretched buffers.
    objectSetImage(copy, newImage);
    objectSetMask(copy, newMask);
    objectSetLayerMask(copy, newLayer);
    if (kind != objectKindPixelFilter) {
      objectCopyProperties(o, copy);
      // The raster copy ends up without a filter instance, whatever the copied properties brought.
      objectSetFilterInstance(copy, nullptr);
    }
  }
  if (!copy) return nullptr;
  // Worked out from the original's position, so it also sets the place of a type or pixel-filter
  // duplicate.
  objectSetPosition(copy, scaleCoordinate(x, W, oldW), scaleCoordinate(y, H, oldH), 0);
  return copy;
}

}  // namespace

// Builds the new selection and a complete new object list beside the old ones, records the old
// state in the history, and only then switches the project over. A failure before the switch frees
// the new parts and leaves the project as it was. An unchanged size returns 0 without a message or
// a history step.
int canvasResampleApply(Project* project, uint32_t width, uint32_t height, uint32_t quality) {
  if (!project || !width || !height || width > canvasSideMax || height > canvasSideMax) return 0;
  uint32_t oldW = uint32_t(projectGetWidth(project)), oldH = uint32_t(projectGetHeight(project));
  if (oldW == width && oldH == height) return 0;
  uint32_t flags = stretchFlags(quality), mode = projectGetColorMode(project);
  ObjectList* old = projectGetObjectList(project);
  ObjectList* list = objectListCreate();
  Image* selection =
      list ? stretched(projectGetSelectionMask(project), int32_t(width), int32_t(height), flags) : nullptr;
  bool ok = selection != nullptr;
  for (Object* o = objectListGetFirst(old); ok && o; o = objectGetNext(o)) {
    Object* copy = resampledCopy(project, o, mode, width, height, oldW, oldH, flags);
    // Inserting at the count keeps the objects in their old stacking order.
    if (!copy || !objectListInsert(list, copy, objectListCount(list))) {
      // A copy that did not get into the list is not reached by freeing the list, so it is freed
      // on its own.
      if (copy) objectFreeDetached(copy);
      ok = false;
    }
  }
  // The links sit in the list and not in the objects, so they are carried over separately.
  if (ok && old) memcpy(list->links, old->links, sizeof list->links);
  // The history step is the last thing that can fail, and it is given the old list; that list is
  // therefore not freed here after the switch.
  if (!ok || !historyAddCanvasStateWithIcon(project, old, mode, 1, "Resample", historyIconCanvas)) {
    imageFree(selection);
    objectListFreeDetached(list);
    wgMessageBox(frameGetWindow(), "Not enough memory!", "Ardentia error...", MB_OK);
    return 0;
  }
  // Selection, size and object list change under one lock, so a render that takes the same lock
  // does not meet the new size with the old objects.
  projectRenderLock(project);
  projectSetSelectionMask(project, selection);
  projectSetSize(project, int32_t(width), int32_t(height), 1);
  projectSetObjectList(project, list);
  projectRenderUnlock(project);
  for (Object* o = objectListGetFirst(list); o; o = objectGetNext(o)) objectUpdatePreview(o);
  objectShelfRebuild(project);
  objectsPaletteRefresh();
  projectRedraw(project);
  projectInvalidateView(project);
  return 1;
}

LRESULT cmdResample(HWND frame, WPARAM, LPARAM) {
  Project* project = projectGetActive();
  if (!project) return 0;
  ResampleDialog d = {};
  d.project = project;
  d.oldWidth = uint32_t(projectGetWidth(project));
  d.oldHeight = uint32_t(projectGetHeight(project));
  d.resolution = projectGetResolution(project);
  d.colorMode = projectGetColorMode(project);
  // A result other than 1 means the dialog was not confirmed, and the size in d is ignored.
  // Changes to the units, proportions and quality are kept all the same, because they live in
  // settings.
  if (wgDialogBox(frame, "Resample...", 0, 0, 320, 236, resampleDialogProc, LPARAM(&d)) != 1) return 0;
  // The outcome is not passed on: the command answers 1 even when the size was unchanged or memory
  // ran out.
  canvasResampleApply(project, d.width, d.height, settings.quality);
  return 1;
}
