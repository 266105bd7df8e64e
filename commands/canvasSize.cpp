// Canvas > Canvas Size...: the new size in pixels or a preset, where the old canvas goes on a 3 x 3
// grid, and the undo step that moves every object back.
#include <cstdio>
#include <cstdlib>

#include "commands/canvasCommands.h"
#include "image/image.h"
#include "image/objectList.h"
#include "menuLayout.h"
#include "shell/canvasPresetMenu.h"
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
#include "wg/scheme.h"
#include "wg/window.h"

namespace {

// Preset menu ids start at 50000, well above the control ids, so the command handler can tell the
// two apart by range. anchorCell is the side of one grid cell in pixels.
enum {
  idFormat = 2048,
  idWidth = 2050,
  idHeight = 2051,
  idSizeLine = 2057,
  idAnchor = 2058,
  presetFirstId = 50000,
  anchorCell = 32
};

// Shared by the command, the dialog and the anchor grid. The command fills in the size,
// resolution, mode and anchor; the dialog adds the units and the menu. width and height hold the
// last valid contents of the fields, while currentWidth and currentHeight stay as the project had
// them, for the clipping question.
struct CanvasSizeSettings {
  HMENU presetMenu;
  uint32_t presetEndId;
  uint32_t width, height;
  float resolution;
  uint32_t widthUnit, heightUnit, resolutionUnit;
  uint32_t colorMode;
  uint32_t anchor;
  Project* project;
  uint32_t currentWidth, currentHeight;
};

// The state on the other side of the step: the size, move and mask that the next swap will put in
// place. One record serves both undo and redo, because each swap leaves the replaced values in it.
struct CanvasSizeRecord {
  uint32_t width, height;
  int32_t dx, dy;
  Image* selectionMask;
  uint32_t owned;  // 0 while the step is being added: a step that cannot be kept frees no mask
};

// Until owned is set the mask still belongs to the project, so only the record itself is released.
void canvasSizeRecordFree(CanvasSizeRecord* record) {
  if (!record) return;
  if (record->owned) imageFree(record->selectionMask);
  std::free(record);
}

// Exchanges the project's state with the record's. Example: 100 x 80 grown to 200 x 100 about the
// centre moved the objects by (50, 10), so the record starts with 100 x 80 and (-50, -10). Undo
// applies these and leaves 200 x 100 and (50, 10) behind, which is what redo needs.
void canvasSizeSwap(Project* p, CanvasSizeRecord* r) {
  if (r->selectionMask) {
    // The live mask is fetched before it is replaced, since the record has to keep it for the next
    // swap. Without a stored mask the project keeps the one it has.
    Image* live = projectGetSelectionMask(p);
    projectSetSelectionMask(p, r->selectionMask);
    r->selectionMask = live;
  }
  objectListOffsetAll(projectGetObjectList(p), r->dx, r->dy);
  r->dx = -r->dx;
  r->dy = -r->dy;
  // The size must be read before projectSetSize overwrites it, or the way back would be lost.
  uint32_t w = uint32_t(projectGetWidth(p)), h = uint32_t(projectGetHeight(p));
  projectSetSize(p, int32_t(r->width), int32_t(r->height), 1);
  r->width = w;
  r->height = h;
  projectRedraw(p);
  projectInvalidateView(p);
}

// Handles the swap and free actions; other actions, and a missing record, count as done. After a
// free the caller's pointer is cleared, so a second free finds nothing to release.
uint32_t canvasSizeHistoryCallback(Project* project, uint32_t action, HistoryEntry*, void** record) {
  if (!record || !*record) return 1;
  CanvasSizeRecord* r = static_cast<CanvasSizeRecord*>(*record);
  if (action == historyActionSwap) canvasSizeSwap(project, r);
  else if (action == historyActionFree) {
    canvasSizeRecordFree(r);
    *record = nullptr;
  }
  return 1;
}

// The size the fields hold, when both are whole numbers of 1 to the largest side.
int fieldsSize(HWND dialog, uint32_t* w, uint32_t* h) {
  int32_t a = 0, b = 0;
  if (!wgEditGetInt(GetDlgItem(dialog, idWidth), &a, 0) || !wgEditGetInt(GetDlgItem(dialog, idHeight), &b, 0)) return 0;
  // 1 and 30000 pass, 0 and 30001 do not. On failure w and h are left as the caller set them.
  if (a <= 0 || b <= 0 || a > canvasSideMax || b > canvasSideMax) return 0;
  *w = uint32_t(a);
  *h = uint32_t(b);
  return 1;
}

// Keeps the settings, the byte count and the OK button in step with the fields. Invalid input
// leaves the last valid size in the settings, but OK is disabled, so that stale size cannot be
// confirmed.
void updateSizeLine(HWND dialog, CanvasSizeSettings* s) {
  uint32_t w = 0, h = 0;
  HWND ok = GetDlgItem(dialog, 1);
  if (fieldsSize(dialog, &w, &h)) {
    s->width = w;
    s->height = h;
    char text[fileSizeTextMax];
    fileSizeFormat(canvasByteSize(w, unitPixels, h, unitPixels, s->resolution, resolutionPerInch, s->colorMode), text,
                   sizeof text);
    SetWindowTextA(GetDlgItem(dialog, idSizeLine), text);
    EnableWindow(ok, TRUE);
  } else {
    SetWindowTextA(GetDlgItem(dialog, idSizeLine), "--");
    EnableWindow(ok, FALSE);
  }
}

// A preset's side in whole pixels: sizes in other units are converted at the preset's resolution.
float presetPixels(float value, uint32_t unit, const CanvasPreset* preset) {
  // Starts as the plain value, which is already right for pixels and also stands in when a
  // conversion fails. A side of 8 inches at 300 per inch becomes 2400.
  double pixels = value;
  if (unit != unitPixels && !unitConvert(value, unit, &pixels, unitPixels, preset->resolution, preset->resolutionUnit))
    pixels = value;
  return float(unitWholePixels(pixels));
}

// The 3 x 3 grid on which the user picks the anchor. It writes the choice straight into the
// dialog's settings, so no message to the parent is needed. Messages that arrive before WM_CREATE
// find a null pointer here.
LRESULT CALLBACK canvasSizeAnchorProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  CanvasSizeSettings* s = reinterpret_cast<CanvasSizeSettings*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  switch (message) {
    case WM_CREATE: {
      const CREATESTRUCTA* c = reinterpret_cast<const CREATESTRUCTA*>(lParam);
      SetWindowLongPtrA(window, GWLP_USERDATA, LONG_PTR(c->lpCreateParams));
      return 0;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window, &ps);
      RECT square = {0, 0, 3 * anchorCell, 3 * anchorCell};
      FillRect(dc, &square, wgGetSysColorBrush(COLOR_BTNFACE));
      HGDIOBJ pen = SelectObject(dc, GetStockObject(BLACK_PEN));
      // Four lines each way close three cells: the last one lies at 3 * 32 = 96, which is why the
      // window is made 97 pixels wide and high.
      for (int k = 0; k <= 3; ++k) {
        MoveToEx(dc, k * anchorCell, 0, nullptr);
        LineTo(dc, k * anchorCell, 3 * anchorCell);
        MoveToEx(dc, 0, k * anchorCell, nullptr);
        LineTo(dc, 3 * anchorCell, k * anchorCell);
      }
      SelectObject(dc, pen);
      if (s) {
        // A value above 8 is shown as the centre, the same rule as in canvasSizeOffset. Anchor 5
        // is column 2, row 1, so its cell runs from x 64 to 96 and from y 32 to 64.
        uint32_t a = s->anchor > 8 ? 4 : s->anchor;
        RECT cell = {int(a % 3) * anchorCell, int(a / 3) * anchorCell, int(a % 3 + 1) * anchorCell,
                     int(a / 3 + 1) * anchorCell};
        FillRect(dc, &cell, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
      }
      EndPaint(window, &ps);
      return 0;
    }
    case WM_LBUTTONDOWN: {
      // The casts to short keep the sign of the coordinates.
      int x = short(LOWORD(lParam)), y = short(HIWORD(lParam));
      // The closing lines at 96 are left out: dividing them by the cell size would give a column
      // or row of 3.
      if (s && x >= 0 && y >= 0 && x < 3 * anchorCell && y < 3 * anchorCell) {
        // A click at (70, 40) gives row 1 and column 2, so 1 * 3 + 2 = 5.
        s->anchor = uint32_t(y / anchorCell * 3 + x / anchorCell);
        // No background erase is requested because WM_PAINT fills the whole square itself.
        InvalidateRect(window, nullptr, FALSE);
        UpdateWindow(window);
      }
      return 0;
    }
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// Registers the window class on first use. If registration fails the flag stays 0 and the next
// call tries again.
const char* anchorClass() {
  static int registered = 0;
  if (!registered) {
    WNDCLASSA c = {};
    c.lpfnWndProc = canvasSizeAnchorProc;
    c.hInstance = GetModuleHandleA(nullptr);
    c.hCursor = LoadCursor(nullptr, IDC_ARROW);
    c.lpszClassName = "CanvasSizeAnchorClass";
    registered = RegisterClassA(&c) ? 1 : 0;
  }
  return "CanvasSizeAnchorClass";
}

void createControls(HWND dialog, CanvasSizeSettings* s) {
  char current[96];
  snprintf(current, sizeof current, "Current size: %u x %u pixels", s->currentWidth, s->currentHeight);
  wgStaticCreate(dialog, current, 8, 28, 256, 20, -1);
  wgStaticCreate(dialog, "Format", 8, 54, 48, 20, -1);
  wgButtonCreate(dialog, "Resolution", 80, 54, 164, 20, idFormat);
  wgStaticCreate(dialog, "Width", 8, 80, 48, 20, -1);
  wgEditCreate(dialog, "", 80, 80, 48, 20, idWidth);
  wgStaticCreate(dialog, "pixels", 136, 80, 96, 20, -1);
  wgStaticCreate(dialog, "Height", 8, 108, 48, 20, -1);
  wgEditCreate(dialog, "", 80, 108, 48, 20, idHeight);
  wgStaticCreate(dialog, "pixels", 136, 108, 96, 20, -1);
  wgStaticCreate(dialog, "Canvas size", 8, 164, 64, 20, -1);
  wgStaticCreate(dialog, "--", 80, 164, 64, 20, idSizeLine);
  // The settings travel as the creation parameter and are picked up in WM_CREATE. For a child
  // window the menu argument carries the control id.
  CreateWindowExA(0, anchorClass(), "", WS_CHILD | WS_VISIBLE, 256, 56, 97, 97, dialog, HMENU(uintptr_t(idAnchor)),
                  GetModuleHandleA(nullptr), s);
}

// Runs the dialog on the caller's settings. It closes with 1 to accept and 0 to cancel, and leaves
// the change to the project to cmdCanvasSize.
LRESULT CALLBACK canvasSizeDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  CanvasSizeSettings* s = reinterpret_cast<CanvasSizeSettings*>(GetWindowLongPtrA(dialog, GWLP_USERDATA));
  switch (message) {
    case WM_INITDIALOG: {
      s = reinterpret_cast<CanvasSizeSettings*>(lParam);
      SetWindowLongPtrA(dialog, GWLP_USERDATA, LONG_PTR(s));
      s->widthUnit = s->heightUnit = unitPixels;
      s->resolutionUnit = resolutionPerInch;
      s->presetMenu = presetMenuCreate(presetFirstId, &s->presetEndId);
      // The controls must exist before the fields are filled and the size line is worked out from
      // them.
      createControls(dialog, s);
      wgEditSetInt(GetDlgItem(dialog, idWidth), int32_t(s->width), 1);
      wgEditSetInt(GetDlgItem(dialog, idHeight), int32_t(s->height), 1);
      updateSizeLine(dialog, s);
      return 1;
    }
    case WM_DRAWITEM: {
      const DRAWITEMSTRUCT* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (item && item->CtlID == idFormat) return wgPopupButtonDraw(item);
      break;
    }
    case WM_DESTROY:
      if (s && s->presetMenu) DestroyMenu(s->presetMenu);
      // Cleared so that a late command cannot look up a preset in the destroyed menu.
      if (s) s->presetMenu = nullptr;
      break;
    case WM_COMMAND: {
      if (!s) break;
      uint32_t id = LOWORD(wParam);
      switch (id) {
        case 1: {
          // Command 1 need not come from a click on the button, so its enabled state is tested
          // here as well.
          if (!IsWindowEnabled(GetDlgItem(dialog, 1))) return 0;
          // Nothing is cut off when neither side shrinks. Going from 800 x 600 to 900 x 500 does
          // ask, because the height shrinks; answering No keeps the dialog open.
          if (s->currentWidth <= s->width && s->currentHeight <= s->height) {
            wgWindowClose(dialog, 1);
            return 0;
          }
          if (wgMessageBox(dialog, "Some clipping will occur! Change canvas size anyway ?", "Ardentia warning...",
                           MB_YESNO) == IDYES)
            wgWindowClose(dialog, 1);
          return 0;
        }
        case 2: wgWindowClose(dialog, 0); return 0;
        case idWidth:
        case idHeight: updateSizeLine(dialog, s); return 0;
        case idFormat: {
          RECT r;
          GetWindowRect(GetDlgItem(dialog, idFormat), &r);
          uint32_t chosen = wgTrackPopupMenu(s->presetMenu, TPM_RETURNCMD, r.left, r.bottom, 0, dialog, nullptr);
          // With TPM_RETURNCMD the menu returns the id instead of sending a command, so it is
          // posted to the dialog and handled by the preset branch below. 0 means nothing was
          // chosen.
          if (chosen) PostMessageA(dialog, WM_COMMAND, chosen, 0);
          return 0;
        }
        default: break;
      }
      // presetEndId is exclusive: it is one past the last preset.
      if (id >= presetFirstId && id < s->presetEndId && s->presetMenu) {
        const CanvasPreset* preset = reinterpret_cast<const CanvasPreset*>(menuItemGetData(s->presetMenu, id, 1));
        if (preset) {
          SetWindowTextA(GetDlgItem(dialog, idFormat), preset->name);
          InvalidateRect(GetDlgItem(dialog, idFormat), nullptr, FALSE);
          wgEditSetFloat(GetDlgItem(dialog, idWidth), presetPixels(preset->width, preset->widthUnit, preset), 1);
          wgEditSetFloat(GetDlgItem(dialog, idHeight), presetPixels(preset->height, preset->heightUnit, preset), 1);
          // Called once both fields hold the preset, so the settings take up a matching width and
          // height.
          updateSizeLine(dialog, s);
        }
      }
      return 0;
    }
  }
  return 0;
}

}  // namespace

double canvasByteSize(double width, uint32_t widthUnit, double height, uint32_t heightUnit, double resolution,
                      uint32_t resolutionUnit, uint32_t colorMode) {
  // 0 marks a mode without a known pixel size and ends the calculation. An 800 x 600 canvas in RGB
  // gives 800 * 600 * 3 = 1440000 bytes.
  double perPixel = colorMode == colorModeGray ? 1 : colorMode == colorModeRgb ? 3 : colorMode == colorModeCmyk ? 4 : 0;
  double w = 0, h = 0;
  if (!perPixel || !unitConvert(width, widthUnit, &w, unitPixels, resolution, resolutionUnit) ||
      !unitConvert(height, heightUnit, &h, unitPixels, resolution, resolutionUnit))
    return 0;
  return w * h * perPixel;
}

// The result is negative when the canvas shrinks away from the left or top edge: 800 to 600 wide
// with a right-hand anchor gives dx = -200.
void canvasSizeOffset(uint32_t oldWidth, uint32_t oldHeight, uint32_t newWidth, uint32_t newHeight, uint32_t anchor,
                      int32_t* dx, int32_t* dy) {
  uint32_t column = anchor > 8 ? 1 : anchor % 3, row = anchor > 8 ? 1 : anchor / 3;
  // Signed 64-bit copies are needed because the unsigned difference of a smaller new size and a
  // larger old one would wrap around.
  int64_t W = newWidth, H = newHeight, w = oldWidth, h = oldHeight;
  // For the centre, both halves are rounded down before subtracting: 101 to 200 gives 100 - 50 =
  // 50, and 200 to 101 gives 50 - 100 = -50. The two moves cancel out.
  int64_t x = column == 0 ? 0 : column == 1 ? (W >> 1) - w / 2 : W - w;
  int64_t y = row == 0 ? 0 : row == 1 ? (H >> 1) - h / 2 : H - h;
  if (dx) *dx = int32_t(x);
  if (dy) *dy = int32_t(y);
}

// dx and dy are the move that undo has to make, so the caller passes the opposite of its own. The
// call must come before the size and mask change, because both are read from the project here.
int historyAddCanvasSize(Project* project, int32_t dx, int32_t dy) {
  if (!project) return 0;
  CanvasSizeRecord* record = static_cast<CanvasSizeRecord*>(std::calloc(1, sizeof(CanvasSizeRecord)));
  if (!record) return 0;
  record->width = uint32_t(projectGetWidth(project));
  record->height = uint32_t(projectGetHeight(project));
  record->dx = dx;
  record->dy = dy;
  record->selectionMask = projectGetSelectionMask(project);
  HistoryStepDesc desc = {"Canvas Size", record, canvasSizeHistoryCallback, historyIconCanvas};
  if (!historyAdd(project, &desc)) return 0;
  // From here on the step owns the old mask, so the caller has to give the project another one;
  // otherwise two owners would hold the same image.
  record->owned = 1;
  return 1;
}

int canvasSizeApply(Project* project, uint32_t width, uint32_t height, uint32_t anchor) {
  if (!project || !width || !height || width > canvasSideMax || height > canvasSideMax) return 0;
  uint32_t w = uint32_t(projectGetWidth(project)), h = uint32_t(projectGetHeight(project));
  if (w == width && h == height) return 0;
  int32_t dx = 0, dy = 0;
  canvasSizeOffset(w, h, width, height, anchor, &dx, &dy);
  // Made before the step is added, so that running out of memory leaves the project and its
  // history as they were.
  Image* mask = imageCreate(int32_t(width), int32_t(height), colorModeGray);
  if (!mask || !historyAddCanvasSize(project, -dx, -dy)) {
    // The new mask has not reached the project yet, so it is released here.
    imageFree(mask);
    wgMessageBox(frameGetWindow(), "Not enough memory!", "Ardentia error...", MB_OK);
    return 0;
  }
  // The old mask now belongs to the step.
  projectRenderLock(project);
  // Mask, positions and size change together under the render lock; redrawing waits until it is
  // released.
  projectSetSelectionMask(project, mask);
  objectListOffsetAll(projectGetObjectList(project), dx, dy);
  projectSetSize(project, int32_t(width), int32_t(height), 1);
  projectRenderUnlock(project);
  projectRedraw(project);
  projectInvalidateView(project);
  return 1;
}

// Settings start from the project on each call, with the anchor in the centre. An accepted but
// unchanged size is turned down by canvasSizeApply, so it adds no step.
LRESULT cmdCanvasSize(HWND frame, WPARAM, LPARAM) {
  Project* project = projectGetActive();
  if (!project) return 0;
  CanvasSizeSettings s = {};
  s.width = s.currentWidth = uint32_t(projectGetWidth(project));
  s.height = s.currentHeight = uint32_t(projectGetHeight(project));
  s.resolution = projectGetResolution(project);
  s.colorMode = projectGetColorMode(project);
  s.anchor = 4;
  s.project = project;
  if (wgDialogBox(frame, "Canvas Size...", 0, 0, 384, 232, canvasSizeDialogProc, LPARAM(&s)) != 1) return 0;
  canvasSizeApply(project, s.width, s.height, s.anchor);
  return 1;
}
