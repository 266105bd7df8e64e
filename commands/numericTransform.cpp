// Object > Transform > Numeric...: the active raster object moved, scaled, sheared and rotated by
// typed values through one matrix; one "Numeric Transform" step.
#include <cmath>
#include <cstdint>
#include <initializer_list>

#include "commands/objectPixels.h"
#include "commands/objectTransform.h"
#include "image/geometry.h"
#include "image/image.h"
#include "math/mathSuite.h"
#include "shell/commandHandlers.h"
#include "shell/history/history.h"
#include "shell/project/project.h"
#include "shell/units.h"
#include "wg/button.h"
#include "wg/edit.h"
#include "wg/messageBox.h"
#include "wg/popupMenu.h"
#include "wg/scheme.h"
#include "wg/window.h"

namespace {

// The four check boxes must stay consecutive and in the order of the rows in groupControls,
// because code reaches them as idOffset plus the group number.
enum {
  idOffset = 2048,
  idScale = 2049,
  idShear = 2050,
  idRotate = 2051,
  idOffsetXLabel = 2052,
  idOffsetX = 2053,
  idOffsetYLabel = 2054,
  idOffsetY = 2055,
  idXUnit = 2056,
  idYUnit = 2057,
  idWidthLabel = 2064,
  idWidth = 2065,
  idHeightLabel = 2066,
  idHeight = 2067,
  idWidthUnit = 2068,
  idHeightUnit = 2069,
  idShearXLabel = 2070,
  idShearX = 2071,
  idShearXDegrees = 2072,
  idShearYLabel = 2073,
  idShearY = 2080,
  idShearYDegrees = 2081,
  idAngleLabel = 2082,
  idAngle = 2083,
  idAngleDegrees = 2084,
  unitsMenuId = 397
};

// All four groups start switched on, with values that leave the matrix at identity: 100 percent
// scale, no shear and no rotation. The last 0 means that no unit button has been pressed yet.
const NumericTransformSettings initialSettings = {1, 0, 0, unitPixels, unitPixels, 1, 100, 100, unitPercent,
                                                  unitPercent, 1, 0, 0, 1, 0, 0};
// Kept between runs, so the dialog opens with the values last confirmed. A unit choice is written
// at once and stays even after Cancel.
NumericTransformSettings settings = initialSettings;
// Loaded the first time the dialog opens and reused afterwards.
HMENU unitsMenu;

// One row per check box, listing what it enables. Zeros pad the shorter rotation row and are
// skipped by groupEnable.
const int groupControls[4][6] = {{idOffsetXLabel, idOffsetYLabel, idOffsetX, idOffsetY, idXUnit, idYUnit},
                                 {idWidthLabel, idHeightLabel, idWidth, idHeight, idWidthUnit, idHeightUnit},
                                 {idShearXLabel, idShearYLabel, idShearX, idShearY, idShearXDegrees, idShearYDegrees},
                                 {idAngleLabel, idAngle, idAngleDegrees, 0, 0, 0}};

// Maps a unit button to the setting it edits. Null means the id is no unit button; WM_DRAWITEM
// uses that to pick out the drop buttons, and WM_COMMAND to ignore a unit when no button was
// pressed before it.
uint32_t* unitFieldOf(NumericTransformSettings* s, uint32_t button) {
  switch (button) {
    case idXUnit: return &s->xUnit;
    case idYUnit: return &s->yUnit;
    case idWidthUnit: return &s->widthUnit;
    case idHeightUnit: return &s->heightUnit;
    default: return nullptr;
  }
}

void groupEnable(HWND dialog, int group) {
  int on = wgCheckBoxGetCheck(GetDlgItem(dialog, idOffset + group)) ? 1 : 0;
  for (int id : groupControls[group])
    if (id) EnableWindow(GetDlgItem(dialog, id), on ? TRUE : FALSE);
}

// Text that does not parse leaves the old value standing. Without allowNegative a negative number
// becomes 0, so -20 typed as a width is stored as 0.
void readField(HWND dialog, int id, float* value, int allowNegative) {
  float v = 0;
  if (!wgEditGetFloat(GetDlgItem(dialog, id), &v, 1)) return;
  *value = !allowNegative && v < 0 ? 0 : v;
}

double toPixels(float value, uint32_t unit, int32_t size, float resolution) {
  // Percent is worked out here because it needs the object's size: 50 percent of 300 pixels gives
  // 150.
  if (unit == unitPercent) return double(size) * value / 100.0;
  double pixels = value;
  if (unit != unitPixels) unitConvert(value, unit, &pixels, unitPixels, resolution, resolutionPerInch);
  return pixels;
}

// Toward zero, held inside the 32-bit range.
int32_t truncatedPixels(double v) {
  // Only NaN differs from itself. It has to be caught first, since it would pass both limit tests
  // and reach the cast.
  if (!(v == v)) return 0;
  // Converting a double outside the 32-bit range is undefined in C++, so both ends are clamped
  // before the cast. Inside the range -3.7 becomes -3.
  if (v >= 2147483647.0) return INT32_MAX;
  if (v <= -2147483648.0) return INT32_MIN;
  return int32_t(v);
}

void notEnoughMemory(Project* project) {
  wgMessageBox(projectGetWindow(project), "Not enough memory!", "Ardentia", MB_OK);
}

}  // namespace

NumericTransformSettings* numericTransformSettings() { return &settings; }
void numericTransformSettingsReset() { settings = initialSettings; }

// The names are indexed by unit code, so their order must follow the codes. Returns 0 and leaves
// the button alone for a code above 5.
int numericTransformUnitSetLabel(HWND dialog, int id, uint32_t unit) {
  static const char* const names[6] = {"centimeters", "inches", "percent", "picas", "pixels", "points"};
  if (unit > 5) return 0;
  SetWindowTextA(GetDlgItem(dialog, id), names[unit]);
  InvalidateRect(GetDlgItem(dialog, id), nullptr, FALSE);
  return 1;
}

// The settings pointer arrives as the lParam of WM_INITDIALOG and is kept in GWLP_USERDATA. It is
// null for messages that come earlier, which is why WM_DRAWITEM falls back to the static settings
// and WM_COMMAND does nothing.
LRESULT CALLBACK numericTransformDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  NumericTransformSettings* s =
      reinterpret_cast<NumericTransformSettings*>(GetWindowLongPtrA(dialog, GWLP_USERDATA));
  switch (message) {
    case WM_INITDIALOG: {
      // The value read at the top is not set yet, so s is taken from lParam for the rest of this
      // case.
      s = reinterpret_cast<NumericTransformSettings*>(lParam);
      SetWindowLongPtrA(dialog, GWLP_USERDATA, LONG_PTR(s));
      if (!unitsMenu) unitsMenu = LoadMenuA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(unitsMenuId));
      // Percent of the object's own size is a unit here.
      if (unitsMenu) EnableMenuItem(unitsMenu, unitMenuId(unitPercent), MF_BYCOMMAND | MF_ENABLED);
      // The fields have room for a value such as -359.999 with three decimals.
      wgCheckBoxCreate(dialog, "Offset", 8, 28, 64, 20, idOffset);
      wgStaticCreate(dialog, "X offset", 80, 28, 44, 20, idOffsetXLabel);
      wgEditCreate(dialog, "", 128, 28, 52, 20, idOffsetX);
      wgButtonCreate(dialog, "", 184, 28, 100, 20, idXUnit);
      wgStaticCreate(dialog, "Y offset", 80, 56, 44, 20, idOffsetYLabel);
      wgEditCreate(dialog, "", 128, 56, 52, 20, idOffsetY);
      wgButtonCreate(dialog, "", 184, 56, 100, 20, idYUnit);
      wgCheckBoxCreate(dialog, "Scale", 8, 92, 100, 20, idScale);
      wgStaticCreate(dialog, "Width", 80, 92, 44, 20, idWidthLabel);
      wgEditCreate(dialog, "", 128, 92, 52, 20, idWidth);
      wgButtonCreate(dialog, "", 184, 92, 100, 20, idWidthUnit);
      wgStaticCreate(dialog, "Height", 80, 120, 44, 20, idHeightLabel);
      wgEditCreate(dialog, "", 128, 120, 52, 20, idHeight);
      wgButtonCreate(dialog, "", 184, 120, 100, 20, idHeightUnit);
      wgCheckBoxCreate(dialog, "Shear", 8, 156, 100, 20, idShear);
      wgStaticCreate(dialog, "X shear", 80, 156, 44, 20, idShearXLabel);
      wgEditCreate(dialog, "", 128, 156, 52, 20, idShearX);
      wgStaticCreate(dialog, "degrees", 184, 156, 48, 20, idShearXDegrees);
      wgStaticCreate(dialog, "Y shear", 80, 184, 44, 20, idShearYLabel);
      wgEditCreate(dialog, "", 128, 184, 52, 20, idShearY);
      wgStaticCreate(dialog, "degrees", 184, 184, 48, 20, idShearYDegrees);
      wgCheckBoxCreate(dialog, "Rotate", 8, 220, 100, 20, idRotate);
      wgStaticCreate(dialog, "Angle", 80, 220, 44, 20, idAngleLabel);
      wgEditCreate(dialog, "", 128, 220, 52, 20, idAngle);
      wgStaticCreate(dialog, "degrees", 184, 220, 48, 20, idAngleDegrees);
      const struct {
        int id;
        float value;
      } fields[] = {{idOffsetX, s->offsetX}, {idOffsetY, s->offsetY}, {idWidth, s->width}, {idHeight, s->height},
                    {idShearX, s->shearX},   {idShearY, s->shearY},   {idAngle, s->angle}};
      for (const auto& f : fields) wgEditSetFloat(GetDlgItem(dialog, f.id), f.value, 0);
      const uint32_t on[4] = {s->offsetOn, s->scaleOn, s->shearOn, s->rotateOn};
      // The check is set before the command is sent, because the command runs groupEnable, which
      // reads the check to enable or disable the group's controls.
      for (int g = 0; g < 4; ++g) {
        wgCheckBoxSetCheck(GetDlgItem(dialog, idOffset + g), on[g] ? 1 : 0);
        SendMessageA(dialog, WM_COMMAND, WPARAM(idOffset + g), 0);
      }
      numericTransformUnitSetLabel(dialog, idXUnit, s->xUnit);
      numericTransformUnitSetLabel(dialog, idYUnit, s->yUnit);
      numericTransformUnitSetLabel(dialog, idWidthUnit, s->widthUnit);
      numericTransformUnitSetLabel(dialog, idHeightUnit, s->heightUnit);
      ShowWindow(dialog, SW_SHOW);
      return 1;
    }
    case WM_DRAWITEM: {
      const DRAWITEMSTRUCT* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (item && unitFieldOf(s ? s : &settings, item->CtlID)) return wgDropButtonDraw(item);
      break;
    }
    // The transparent background mode lets the returned brush show behind the label text.
    case WM_CTLCOLORSTATIC: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      SetTextColor(dc, wgGetSysColor(8));
      SetBkMode(dc, TRANSPARENT);
      return reinterpret_cast<INT_PTR>(wgGetSysColorBrush(15));
    }
    case WM_COMMAND: {
      if (!s) break;
      const uint32_t id = LOWORD(wParam);
      switch (id) {
        case 1: {
          s->offsetOn = wgCheckBoxGetCheck(GetDlgItem(dialog, idOffset)) ? 1 : 0;
          s->scaleOn = wgCheckBoxGetCheck(GetDlgItem(dialog, idScale)) ? 1 : 0;
          s->shearOn = wgCheckBoxGetCheck(GetDlgItem(dialog, idShear)) ? 1 : 0;
          s->rotateOn = wgCheckBoxGetCheck(GetDlgItem(dialog, idRotate)) ? 1 : 0;
          // Fields of a group that is switched off are not read, so their earlier numbers come
          // back the next time the dialog opens.
          if (s->offsetOn) {
            readField(dialog, idOffsetX, &s->offsetX, 1);
            readField(dialog, idOffsetY, &s->offsetY, 1);
          }
          if (s->scaleOn) {
            readField(dialog, idWidth, &s->width, 0);
            readField(dialog, idHeight, &s->height, 0);
          }
          if (s->shearOn) {
            readField(dialog, idShearX, &s->shearX, 1);
            readField(dialog, idShearY, &s->shearY, 1);
          }
          if (s->rotateOn) readField(dialog, idAngle, &s->angle, 1);
          wgWindowClose(dialog, 1);
          return 0;
        }
        case 2: wgWindowClose(dialog, 0); return 0;
        case idOffset:
        case idScale:
        case idShear:
        case idRotate: groupEnable(dialog, int(id - idOffset)); return 0;
        case idXUnit:
        case idYUnit:
        case idWidthUnit:
        case idHeightUnit: {
          // The unit arrives later as a command of its own, so the button has to be remembered
          // before the menu is shown.
          s->unitButton = id;
          // A loaded menu resource is a menu bar, and only its submenu can be shown as a popup.
          HMENU popup = unitsMenu ? GetSubMenu(unitsMenu, 0) : nullptr;
          if (popup) {
            RECT r;
            GetWindowRect(GetDlgItem(dialog, int(id)), &r);
            // The choice comes back as a WM_COMMAND.
            wgTrackPopupMenu(popup, 0, r.left, r.bottom, 0, dialog, nullptr);
          }
          return 0;
        }
        default: break;
      }
      // A negative result means that the id belongs to no unit.
      const int32_t unit = unitFromMenuId(id);
      if (unit >= 0) {
        if (uint32_t* field = unitFieldOf(s, s->unitButton)) {
          numericTransformUnitSetLabel(dialog, int(s->unitButton), uint32_t(unit));
          *field = uint32_t(unit);
        }
      }
      return 0;
    }
  }
  return 0;
}

// Replaces the active object's buffers with transformed copies and moves it to x, y. Returns 0
// only when the new size is too large or memory runs out, in both cases with the object unchanged.
// Having nothing to transform, such as no active object or one that is not raster, counts as
// success and returns 1.
int numericTransformApply(const double* matrix, int32_t x, int32_t y) {
  Project* project = projectGetActive();
  Object* object = project ? projectGetActiveObject(project) : nullptr;
  uint32_t kind = objectKindRaster;
  if (!object || !matrix || !objectGetType(object, &kind) || kind != objectKindRaster) return 1;
  // Taken before any change, because the history step at the end needs the earlier state.
  ObjectState state;
  objectGetState(object, &state);
  // These pointers must be fetched before the setters below replace them; they are handed to the
  // history step afterwards. The image and mask are required, but the layer mask may be null.
  Image* old[3] = {objectGetImage(object), objectGetMask(object), objectGetLayerMask(object)};
  if (!old[0] || !old[1]) return 1;
  Rect before = {0, 0, 0, 0};
  objectGetRect(object, &before);
  // The new size in doubles first: a large scale must not wrap the bounds around.
  const double hw = rectWidth(&before) / 2, hh = rectHeight(&before) / 2;
  double extentX = 0, extentY = 0;
  // The corners are measured from the object's center, so the largest absolute x and y are half
  // the new width and height when the matrix has no translation.
  for (double cx : {-hw, hw})
    for (double cy : {-hh, hh}) {
      // The third matrix row gives the divisor. It is 1 for an affine matrix, whose last row is 0,
      // 0, 1.
      const double w = matrix[6] * cx + matrix[7] * cy + matrix[8];
      const double px = (matrix[0] * cx + matrix[1] * cy + matrix[2]) / w;
      const double py = (matrix[3] * cx + matrix[4] * cy + matrix[5]) / w;
      // A zero divisor gives infinity or NaN, and fmax ignores NaN. Forcing the extent to infinity
      // makes sure the test below refuses the matrix.
      if (!std::isfinite(px) || !std::isfinite(py)) extentX = HUGE_VAL;
      extentX = std::fmax(extentX, std::fabs(px));
      extentY = std::fmax(extentY, std::fabs(py));
    }
  // A half width of 500 scaled by 3000000 gives 1.5e9 and stops here, before any bounds are
  // computed in integers.
  if (!(extentX < 1e9) || !(extentY < 1e9)) {
    notEnoughMemory(project);
    return 0;
  }
  Rect bounds;
  rectTransformBounds(&bounds, &before, matrix);
  Image* made[3] = {nullptr, nullptr, nullptr};
  for (int k = 0; k < 3; ++k) {
    // A missing layer mask leaves its slot null, and that null is what objectSetLayerMask receives
    // later.
    if (!old[k]) continue;
    made[k] = imageCreate(rectWidth(&bounds), rectHeight(&bounds), old[k]->colorMode);
    // The object still holds its old buffers, so freeing the copies made so far is enough to undo
    // everything.
    if (!made[k]) {
      for (Image* i : made)
        if (i) imageFree(i);
      notEnoughMemory(project);
      return 0;
    }
    imageTransformAffine(old[k], made[k], 0, 0, matrix);
  }
  // The buffers and the position change under one lock, so that rendering does not meet a new
  // image with an old mask.
  projectRenderLock(project);
  objectSetImage(object, made[0]);
  objectSetMask(object, made[1]);
  objectSetLayerMask(object, made[2]);
  objectMoveTo(object, x, y);
  projectRenderUnlock(project);
  // A step that cannot be kept has freed the old buffers; the change stays.
  if (!historyAddObjectPixels(project, object, "Numeric Transform", old[0], old[1], old[2], &state))
    notEnoughMemory(project);
  objectUpdatePreview(object);
  Rect after = {0, 0, 0, 0};
  objectGetRect(object, &after);
  // Joining the old and new rectangles also repaints the area the object has left.
  rectUnion(&after, &before, &after);
  projectRedrawRect(project, &after);
  objectsPaletteRefresh();
  return 1;
}

// Builds the matrix in the order scale, shear, rotate. Matrix products depend on their order, so
// swapping these steps changes the result for the same typed values.
LRESULT cmdNumericTransform(HWND, WPARAM, LPARAM) {
  Project* project = projectGetActive();
  Object* object = project ? projectGetActiveObject(project) : nullptr;
  if (!project || !object || !mathSuite) return 0;
  if (wgDialogBox(projectGetWindow(project), "Numeric Transform...", 0, 0, 300, 300, numericTransformDialogProc,
                  LPARAM(&settings)) != 1)
    return 0;
  int32_t x = 0, y = 0, w = 0, h = 0;
  objectGetPosition(object, &x, &y);
  objectGetSize(object, &w, &h);
  const float resolution = projectGetResolution(project);
  double m[9];
  mathSuite->mathIdentity(m);
  // With this group on, the typed values become the position passed on; otherwise the object's
  // present position is kept.
  if (settings.offsetOn) {
    x = truncatedPixels(toPixels(settings.offsetX, settings.xUnit, w, resolution));
    y = truncatedPixels(toPixels(settings.offsetY, settings.yUnit, h, resolution));
  }
  // The size test protects the divisions below from zero.
  if (settings.scaleOn && w > 0 && h > 0) {
    const double nw = toPixels(settings.width, settings.widthUnit, w, resolution);
    const double nh = toPixels(settings.height, settings.heightUnit, h, resolution);
    // The matrix needs factors, not sizes: 150 pixels typed for an object 300 wide gives 0.5.
    mathSuite->mathScale(m, nw / double(w), nh / double(h));
  }
  if (settings.shearOn)
    mathSuite->mathShear(m, settings.shearX * 3.141592 / 180.0, settings.shearY * 3.141592 / 180.0);
  // Degrees become radians, so 90 is passed as about 1.5708.
  if (settings.rotateOn) mathSuite->mathRotate(m, settings.angle * 3.141592 / 180.0);
  return numericTransformApply(m, x, y);
}
