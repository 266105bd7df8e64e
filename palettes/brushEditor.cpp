/*
 * Runs the dialog that edits the current brush through number fields, sliders and two popup menus.
 * The brush module holds the values; the controls mirror them, and editor keeps the window handles
 * and menus. Moving a slider updates its field and the brush, while typing in a field updates its
 * slider and the brush; the preview is then rendered and shown, and the stamp follows once a
 * change is complete. WM_INITDIALOG must set editor.dialog before the controls are filled, since
 * item finds them through it, and WM_DESTROY clears it again.
 */
#include "palettes/brushEditor.h"

#include <algorithm>

#include "menuLayout.h"
#include "palettes/currentBrush.h"
#include "palettes/paletteDialog.h"
#include "shell/frame/paletteContainer.h"
#include "shell/startup.h"
#include "wg/bitmapView.h"
#include "wg/button.h"
#include "wg/draw.h"
#include "wg/edit.h"
#include "wg/palette.h"
#include "wg/popupMenu.h"
#include "wg/scheme.h"
#include "wg/slider.h"
#include "wg/toolkit.h"

namespace {

// One record, so one editor at a time. forget clears the two windows when the dialog goes, while
// the menus stay for the next opening.
struct {
  HWND dialog;
  HWND palette;
  HMENU typeMenu;      // 440 "Brush Type", kept for the program's life
  HMENU softnessMenu;  // 439 "Brush Softness"
} editor;

const int previewX = 8, previewY = 8, previewSize = 96;
const int separatorY[4] = {132, 164, 196, 228};
// Wide enough to show three digits whole.
const int fieldX = 152, fieldWidth = 32, unitX = 188;

HWND item(int id) { return GetDlgItem(editor.dialog, id); }

void fieldSet(int id, int32_t value) { wgEditSetIntQuiet(item(id), value, 0, 0); }
void sliderSet(int id, int32_t value) { wgSliderSetPos(item(id), value, 1); }

// Rounds down: 32768 gives 3276800 / 65535 = 50, and only 65535 gives 100. The product fits 32
// bits for the whole range.
int32_t percentOf(uint32_t value) { return int32_t(value * 100 / 65535); }

// Also registered as the brush's preview listener, so it can run at times the dialog did not
// choose; hence the tests for an open dialog and an existing image.
void previewShow() {
  if (editor.dialog && brushGetPreview()) wgBitmapViewSetImage(item(brushEditorPreviewId), brushGetPreview(), 1);
}

// The low four bits of the flags are the softness and the next four the type. A value that matches
// no test reads as "Gaussian" or "Ellipse".
void labelsFromFlags() {
  uint32_t flags = brushGetShapeFlags();
  SetDlgItemTextA(editor.dialog, brushEditorTypeId, (flags & 0xF0) == brushTypeRectangular ? "Rectangle" : "Ellipse");
  uint32_t softness = flags & 0x0F;
  SetDlgItemTextA(editor.dialog, brushEditorSoftnessId,
                  softness == brushSoftnessLinear ? "Linear" : softness == brushSoftnessSinusoidal ? "Sinusoidal" : "Gaussian");
}

void fillFromBrush() {
  fieldSet(brushEditorDiameterId, int32_t(brushGetDiameter()));
  fieldSet(brushEditorSpacingId, int32_t(brushGetSpacing()));
  fieldSet(brushEditorHardnessId, percentOf(brushGetHardness()));
  fieldSet(brushEditorAspectId, percentOf(brushGetAspect()));
  fieldSet(brushEditorAngleId, int32_t(brushGetAngle()));
  sliderSet(brushEditorDiameterSliderId, int32_t(brushGetDiameter()));
  sliderSet(brushEditorHardnessSliderId, int32_t(brushGetHardness()));
  sliderSet(brushEditorAspectSliderId, int32_t(brushGetAspect()));
  sliderSet(brushEditorAngleSliderId, int32_t(brushGetAngle()));
}

// The preview has to be rendered before it is shown, or the panel would get the old picture.
void renderAll() {
  brushUpdatePreview();
  previewShow();
  brushUpdateStamp();
}

// A slider position: the field follows, the brush takes it, the preview is shown again; the stamp
// is rendered when the move ends.
void sliderMoved(int id, int32_t p, bool ended) {
  switch (id) {
    case brushEditorDiameterSliderId:
      fieldSet(brushEditorDiameterId, p);
      brushSetDiameter(uint32_t(p));
      break;
    case brushEditorHardnessSliderId:
      fieldSet(brushEditorHardnessId, p * 100 / 65536);
      brushSetHardness(uint32_t(p));
      break;
    case brushEditorAspectSliderId:
      fieldSet(brushEditorAspectId, p * 100 / 65536);
      brushSetAspect(uint32_t(p));
      break;
    case brushEditorAngleSliderId:
      fieldSet(brushEditorAngleId, p);
      brushSetAngle(uint32_t(p));
      break;
    // An id that is not one of the four sliders leaves before anything is rendered.
    default:
      return;
  }
  brushUpdatePreview();
  previewShow();
  if (ended) brushUpdateStamp();
}

// A typed value, limited to its slider's range so that field, slider and brush agree; the field itself
// is left as typed.
void fieldTyped(int id) {
  int32_t v = 0;
  wgEditGetInt(item(id), &v, 0);
  switch (id) {
    // Spacing has no slider, and changing it renders neither preview nor stamp.
    case brushEditorSpacingId:
      brushSetSpacing(uint32_t(v));
      return;
    case brushEditorDiameterId:
      v = std::clamp(v, 2, 256);
      sliderSet(brushEditorDiameterSliderId, v);
      brushSetDiameter(uint32_t(v));
      break;
    case brushEditorHardnessId:
    case brushEditorAspectId: {
      // Percent to the brush's scale: 50 gives 3276750 / 100 = 32767. The product is taken in 64
      // bits because a typed value above 32,768 would overflow 32.
      int64_t h = int64_t(v) * 65535 / 100;
      bool hardness = id == brushEditorHardnessId;
      // Aspect stops at 400, its slider's minimum, so a typed 0 becomes 400, which percentOf shows
      // as 0 again.
      h = std::clamp<int64_t>(h, hardness ? 0 : 400, 65535);
      sliderSet(hardness ? brushEditorHardnessSliderId : brushEditorAspectSliderId, int32_t(h));
      if (hardness)
        brushSetHardness(uint32_t(h));
      else
        brushSetAspect(uint32_t(h));
      break;
    }
    case brushEditorAngleId:
      v = std::clamp(v, 0, 360);
      sliderSet(brushEditorAngleSliderId, v);
      brushSetAngle(uint32_t(v));
      break;
    default:
      return;
  }
  renderAll();
}

// Leaving a field shows a value outside its range as the limit the brush took.
void fieldLeft(int id) {
  // The limits are in the units the field shows: percent for hardness and aspect, not the 0 to
  // 65535 of their sliders.
  int32_t low, high;
  switch (id) {
    case brushEditorDiameterId: low = 2, high = 256; break;
    case brushEditorHardnessId:
    case brushEditorAspectId: low = 0, high = 100; break;
    case brushEditorAngleId: low = 0, high = 360; break;
    // Other fields, spacing among them, stay as typed.
    default: return;
  }
  int32_t v = 0;
  int parsed = wgEditGetInt(item(id), &v, 0);
  // After typing 300 as the diameter the brush already has 256 from fieldTyped, and here the field
  // becomes 256 too. Text that does not parse is replaced as well, whatever v holds.
  if (!parsed || v < low || v > high) fieldSet(id, std::clamp(v, low, high));
}

// The loaded menu is a bar whose first submenu is the popup. It opens at the button's lower left
// corner in screen coordinates, and the choice comes back to brushEditorProc as a WM_COMMAND for
// menuCommand. A menu that failed to load opens nothing.
void menuUnder(int buttonId, HMENU menu) {
  HMENU popup = menu ? GetSubMenu(menu, 0) : nullptr;
  if (!popup) return;
  RECT r;
  GetWindowRect(item(buttonId), &r);
  wgTrackPopupMenu(popup, 0, r.left, r.bottom, 0, editor.dialog, nullptr);
}

// Returns 0 for an id that is not a brush choice, so that brushEditorProc reports the command as
// not handled.
int menuCommand(int id) {
  switch (id) {
    case commandBrushLinear: brushSetSoftness(brushSoftnessLinear); break;
    case commandBrushGaussian: brushSetSoftness(brushSoftnessGaussian); break;
    case commandBrushSinusoidal: brushSetSoftness(brushSoftnessSinusoidal); break;
    case commandBrushRectangular: brushSetType(brushTypeRectangular); break;
    case commandBrushElliptical: brushSetType(brushTypeElliptical); break;
    default: return 0;
  }
  labelsFromFlags();
  renderAll();
  return 1;
}

void createControls(HWND dialog) {
  wgBitmapViewCreate(dialog, previewX, previewY, previewSize, previewSize, brushEditorPreviewId, brushGetPreview(),
                     brushEditorPreviewHook);
  SetWindowTextA(GetDlgItem(dialog, brushEditorPreviewId), "Brush Editor Preview");
  // The captions of these two buttons are only starting values; labelsFromFlags sets them from the
  // brush once the controls exist.
  wgButtonCreate(dialog, "Ellipse", 110, 8, 88, 20, brushEditorTypeId);
  wgButtonCreate(dialog, "Gaussian", 110, 40, 88, 20, brushEditorSoftnessId);
  wgStaticCreate(dialog, "Spacing", 106, 72, fieldX - 106, 20, brushEditorLabelId);
  wgEditCreate(dialog, "", fieldX, 72, fieldWidth, 20, brushEditorSpacingId);
  wgStaticCreate(dialog, "%", unitX, 72, 10, 20, brushEditorLabelId);
  // Each row: label and field, then under the separator the slider, whose marker points up at it.
  struct Row {
    const char* label;
    int field, slider;
    const char* sliderName;
    const char* unit;
    // The slider's range in the brush's own units. fieldTyped limits typed values to the same
    // numbers, so both places have to change together.
    int32_t minimum, maximum;
  } rows[4] = {
      {"Diameter", brushEditorDiameterId, brushEditorDiameterSliderId, "Brush Diameter", nullptr, 2, 256},
      {"Hardness", brushEditorHardnessId, brushEditorHardnessSliderId, "Brush Hardness", "%", 0, 65535},
      {"Aspect", brushEditorAspectId, brushEditorAspectSliderId, "Brush Aspect", "%", 400, 65535},
      {"Angle", brushEditorAngleId, brushEditorAngleSliderId, "Brush Angle", "\xB0", 0, 360},
  };
  for (int i = 0; i < 4; ++i) {
    const Row& r = rows[i];
    int y = separatorY[i] - 20;
    wgStaticCreate(dialog, r.label, 8, y, fieldX - 16, 20, brushEditorLabelId);
    wgEditCreate(dialog, "", fieldX, y, fieldWidth, 20, r.field);
    if (r.unit) wgStaticCreate(dialog, r.unit, unitX, y, 10, 20, brushEditorLabelId);
    wgSliderCreate(dialog, r.sliderName, 8, separatorY[i] + 4, i == 0 ? 132 : 140, 8, r.slider);
    wgSliderSetRange(GetDlgItem(dialog, r.slider), r.minimum, r.maximum, 0);
  }
}

// Fills the whole client area itself, because WM_ERASEBKGND is answered without drawing. The bevel
// round the preview lies one pixel outside the panel, so the panel does not cover it.
void paint(HWND dialog) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(dialog, &ps);
  RECT r;
  GetClientRect(dialog, &r);
  FillRect(dc, &r, wgGetSysColorBrush(COLOR_3DFACE));
  wgBevelDrawRect(dc, &r, WG_BEVEL_DOUBLE);
  wgBevelDraw(dc, previewX - 1, previewY - 1, previewSize + 2, previewSize + 2, WG_BEVEL_SUNKEN);
  for (int y : separatorY) wgBevelDraw(dc, 8, y, 140, 2, WG_BEVEL_SUNKEN);
  EndPaint(dialog, &ps);
}

// A dialog that is not the open editor, such as one whose set-up failed, must not clear the
// record. The listener is removed so that the brush no longer calls into a closed palette.
void forget(HWND dialog) {
  if (editor.dialog != dialog) return;
  editor.dialog = nullptr;
  editor.palette = nullptr;
  brushSetPreviewListener(nullptr);
}

}  // namespace

HWND brushEditorGetWindow() { return editor.dialog; }

int brushEditorRefresh() {
  if (!editor.dialog) return 0;
  fillFromBrush();
  labelsFromFlags();
  previewShow();
  return 1;
}

LRESULT CALLBACK brushEditorPreviewHook(HWND, UINT, WPARAM, LPARAM) { return 0; }

INT_PTR CALLBACK brushEditorProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // The test for zero keeps WM_NULL from matching should the notify message's number be 0.
  if (message != 0 && message == messagePaletteNotify()) return TRUE;
  switch (message) {
    case WM_INITDIALOG: {
      HWND window = nullptr;
      if (!paletteDialogCreate(dialog, lParam, &window)) return FALSE;
      // Set before the controls are made and filled: fieldSet and sliderSet reach them through
      // editor.dialog.
      editor.dialog = dialog;
      editor.palette = window;
      paletteDialogAdopt(window, dialog);
      createControls(dialog);
      wgWindowSetFont(dialog, 1, wgGetFont(WG_FONT_DEFAULT), 0);
      fillFromBrush();
      // Opened again through View > Palettes, the buttons show the brush's type and softness.
      labelsFromFlags();
      HINSTANCE instance = GetModuleHandleA(nullptr);
      // Loaded at the first opening only; later openings reuse the handle.
      if (!editor.typeMenu) editor.typeMenu = LoadMenuA(instance, MAKEINTRESOURCEA(440));
      if (!editor.softnessMenu) editor.softnessMenu = LoadMenuA(instance, MAKEINTRESOURCEA(439));
      brushSetPreviewListener(previewShow);
      if (HWND* handle = paletteGetHandle(paletteBrushEditor)) *handle = dialog;
      ShowWindow(dialog, SW_SHOW);
      SetWindowPos(dialog, nullptr, 2, 20, 204, 248, SWP_NOZORDER | SWP_NOACTIVATE);
      paletteDialogShow(window, lParam, "Brush Editor", 208, 269);
      return TRUE;
    }
    case WM_HSCROLL: {
      HWND slider = reinterpret_cast<HWND>(lParam);
      int code = LOWORD(wParam);
      // Both codes carry the position in the high word, whose 16 bits just hold the largest slider
      // value, 65535. Dragging renders only the preview; the end of the scroll renders the stamp
      // too. Other scroll codes change nothing.
      if (slider && (code == SB_THUMBTRACK || code == SB_ENDSCROLL))
        sliderMoved(GetDlgCtrlID(slider), int32_t(HIWORD(wParam)), code == SB_ENDSCROLL);
      return TRUE;
    }
    case WM_COMMAND: {
      int id = LOWORD(wParam), code = HIWORD(wParam);
      // lParam is the control's window for a notification and zero for a menu choice, which is how
      // the tests below tell the two apart.
      if (lParam && (id == brushEditorTypeId || id == brushEditorSoftnessId)) {
        if (code == BN_CLICKED) menuUnder(id, id == brushEditorTypeId ? editor.typeMenu : editor.softnessMenu);
        return TRUE;
      }
      if (lParam && code == EN_CHANGE) {
        fieldTyped(id);
        return TRUE;
      }
      if (lParam && code == EN_KILLFOCUS) {
        fieldLeft(id);
        return TRUE;
      }
      if (!lParam && menuCommand(id)) return TRUE;
      return FALSE;
    }
    // paint covers the full area, so erasing first would only add flicker.
    case WM_ERASEBKGND:
      return TRUE;
    case WM_PAINT:
      paint(dialog);
      return TRUE;
    // Labels draw their text without a background over the same face colour that paint uses, so
    // they blend into the dialog.
    case WM_CTLCOLORSTATIC: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, wgGetSysColor(COLOR_WINDOWTEXT));
      return reinterpret_cast<INT_PTR>(wgGetSysColorBrush(COLOR_3DFACE));
    }
    case WM_DRAWITEM: {
      const DRAWITEMSTRUCT* d = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (d && (d->CtlID == brushEditorTypeId || d->CtlID == brushEditorSoftnessId)) return wgPopupButtonDraw(d);
      return FALSE;
    }
    case WM_ACTIVATE:
    case WM_PARENTNOTIFY:
    case WM_MOUSEACTIVATE:
      messageLoopSetDialog(dialog);
      return FALSE;
    case WM_CLOSE:
      // The palette window closes the palette; its destruction takes the dialog with it.
      return TRUE;
    case WM_DESTROY: {
      forget(dialog);
      paletteDialogForget(dialog, paletteBrushEditor);
      return FALSE;
    }
  }
  return FALSE;
}
