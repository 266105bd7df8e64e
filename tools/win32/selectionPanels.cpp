// The option panels of the selection and view tools: Select (the four marquees), Select Free,
// Magic Wand, Magnifier and Pan, and the panels without controls.
#include <algorithm>

#include "shell/project/project.h"
#include "shell/toolHandlers.h"
#include "shell/toolServices.h"
#include "tools/win32/toolOptionsKit.h"
#include "wg/button.h"
#include "wg/edit.h"
#include "menuLayout.h"

namespace {

// These ids are unique only within one panel: 2049 is the style button, the free-selection feather
// field, the anti-alias box or the fit button, depending on which panel is asked. Each procedure
// looks its controls up in its own window, so they do not clash. toolOptionsSelectRefresh finds
// the shape button by the plain number 2048 and has to change along with selectShapeButton.
enum {
  selectShapeButton = 2048,
  selectStyleButton = 2049,
  selectWidthField = 2050,
  selectHeightField = 2051,
  selectFeatherField = 2052,
  freeFeatherField = 2049,
  wandToleranceField = 2048,
  wandAntiAliasBox = 2049,
  zoomFitButton = 2049,
  zoomActualButton = 2050,
};

// Beyond this the Fixed Size corner would leave the range of int.
const int32_t marqueeSizeLimit = 32767;

// The panel's own copy of the marquee style and size. It lives outside the window, so a panel made
// again starts from the last choices, and the setter always gets all three values together.
struct {
  int32_t style = 0;
  int32_t width = 128, height = 128;
} marquee;

// A tool that is not a marquee falls through to "Rectangle", so the button has a text even when
// the panel is made while some unrelated tool is current.
const char* shapeText(int32_t tool) {
  switch (tool) {
    case toolEllipse: return "Ellipse";
    case toolSingleColumn: return "Single Column";
    case toolSingleRow: return "Sinle Row";
  }
  return "Rectangle";
}

// Style 0, and any number other than 1 and 2, reads as "Normal".
const char* styleText(int32_t style) {
  return style == 1 ? "Constraint Ratio" : style == 2 ? "Fixed Size" : "Normal";
}

// Width and height can be typed only while the style is not 0. This has to run after each change
// of marquee.style, because nothing else updates the two fields.
void selectEnableSize(HWND panel) {
  panelEnable(panel, selectWidthField, marquee.style != 0);
  panelEnable(panel, selectHeightField, marquee.style != 0);
}

// Runs on each keystroke, so it meets half-typed text. An empty field, a non-number or anything
// below 1 leaves the last good size in place.
void selectSizeChanged(HWND panel, int id) {
  int32_t value = 0;
  if (!panelEditInt(panel, id, &value) || value < 1) return;
  // Typing 40000 stores and sends 32767, while the field goes on showing 40000, since nothing is
  // written back into it.
  value = std::min(value, marqueeSizeLimit);
  (id == selectWidthField ? marquee.width : marquee.height) = value;
  panelCall(toolOptionsSetters().marqueeSetStyle, marquee.style, marquee.width, marquee.height);
}

}  // namespace

// Resets the copies only. Neither the controls of an open panel nor the tool itself hear of it;
// WM_INITDIALOG hands the values to both when the panel is next made.
void selectPanelsReset() {
  marquee.style = 0;
  marquee.width = marquee.height = 128;
}

INT_PTR CALLBACK selectPanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam) {
  const ToolOptionsSetters& s = toolOptionsSetters();
  switch (message) {
    case WM_INITDIALOG: {
      wgStaticCreate(panel, "Shape", 8, 8, 48, 20, panelLabelId);
      panelPopupButton(panel, shapeText(toolGetCurrent()), 64, 8, 128, 20, selectShapeButton);
      wgStaticCreate(panel, "Style", 8, 48, 48, 20, panelLabelId);
      panelPopupButton(panel, styleText(marquee.style), 64, 48, 128, 20, selectStyleButton);
      wgStaticCreate(panel, "Width", 8, 76, 48, 20, panelLabelId);
      panelEdit(panel, 64, 76, 40, 20, selectWidthField, marquee.width);
      wgStaticCreate(panel, "Height", 112, 76, 40, 20, panelLabelId);
      panelEdit(panel, 152, 76, 40, 20, selectHeightField, marquee.height);
      wgStaticCreate(panel, "Feather", 8, 112, 48, 20, panelLabelId);
      panelEdit(panel, 64, 112, 40, 20, selectFeatherField, s.marqueeGetFeather ? s.marqueeGetFeather() : 0);
      // The start values went into the fields quietly, so no change message carries them to the
      // tool. This call makes the tool agree with what the panel shows.
      panelCall(s.marqueeSetStyle, marquee.style, marquee.width, marquee.height);
      selectEnableSize(panel);
      return FALSE;
    }
    case WM_PAINT: {
      // Two heights give three bands: 0 to 40, 39 to 109, and 108 to the bottom, because each
      // starts one pixel above the end of the one before. The shape, the style with its size, and
      // the feather rows each lie in one of them, so moving a row means changing these numbers.
      const int bands[] = {40, 70};
      panelPaint(panel, bands, 2, nullptr, 0);
      return TRUE;
    }
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      switch (id) {
        case selectShapeButton:
          // The choice is not returned here. It arrives as a separate WM_COMMAND with one of the
          // commandShape ids, handled below.
          panelTrackMenu(panel, id, 348);
          return TRUE;
        case selectStyleButton:
          panelTrackMenu(panel, id, 350);
          return TRUE;
        case selectWidthField:
        case selectHeightField:
          // An edit control also sends WM_COMMAND for events such as gaining or losing focus, and
          // those must not resend the size.
          if (panelFieldChanged(wParam)) selectSizeChanged(panel, id);
          return TRUE;
        // Zero is a valid feather, unlike a width or height of zero. A negative number or text
        // that is no number is dropped, and the tool keeps its last feather.
        case selectFeatherField: {
          int32_t value = 0;
          if (panelFieldChanged(wParam) && panelEditInt(panel, id, &value) && value >= 0)
            panelCall(s.marqueeSetFeather, value);
          return TRUE;
        }
        case commandShapeRectangle:
        case commandShapeEllipse:
        case commandShapeSingleRow:
        case commandShapeSingleColumn: {
          const int32_t tool = id == commandShapeRectangle ? toolRectangle
                               : id == commandShapeEllipse ? toolEllipse
                               : id == commandShapeSingleRow ? toolSingleRow
                                                             : toolSingleColumn;
          panelCall(s.toolSelect, tool);
          // The text comes from the tool that is current after the call, not from the one asked
          // for, so the button stays true even when the toolSelect entry is null.
          panelSetText(panel, selectShapeButton, shapeText(toolGetCurrent()));
          return TRUE;
        }
        case commandShapeStyleNormal:
        case commandShapeStyleRatio:
        case commandShapeStyleFixed:
          // Works only while the three style commands have consecutive ids in this order: the
          // Fixed Size command is Normal plus 2, which gives style 2, the number styleText
          // expects.
          marquee.style = id - commandShapeStyleNormal;
          panelCall(s.marqueeSetStyle, marquee.style, marquee.width, marquee.height);
          panelSetText(panel, selectStyleButton, styleText(marquee.style));
          selectEnableSize(panel);
          return TRUE;
      }
      return FALSE;
    }
  }
  INT_PTR result = FALSE;
  // A message that panelCommon does not know yields FALSE, which leaves it to the dialog manager's
  // default handling. For a known one the result may be more than a flag, such as the brush for a
  // label.
  return panelCommon(panel, message, wParam, lParam, &result) ? result : FALSE;
}

INT_PTR CALLBACK selectFreePanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam) {
  const ToolOptionsSetters& s = toolOptionsSetters();
  switch (message) {
    case WM_INITDIALOG:
      wgStaticCreate(panel, "Feather", 8, 4, 48, 20, panelLabelId);
      // The feather is read from the tool, not from a copy in this file, so selectPanelsReset has
      // nothing to reset for this panel.
      panelEdit(panel, 64, 4, 40, 20, freeFeatherField, s.freeSelectionGetFeather ? s.freeSelectionGetFeather() : 0);
      return FALSE;
    case WM_PAINT: {
      const int bands[] = {32};
      panelPaint(panel, bands, 1, nullptr, 0);
      return TRUE;
    }
    case WM_COMMAND: {
      int32_t value = 0;
      // The three tests run in order, so the field is read only for its own change message, and
      // the setter is reached only with a number of zero or more.
      if (LOWORD(wParam) == freeFeatherField && panelFieldChanged(wParam) &&
          panelEditInt(panel, freeFeatherField, &value) && value >= 0)
        panelCall(s.freeSelectionSetFeather, value);
      return TRUE;
    }
  }
  INT_PTR result = FALSE;
  return panelCommon(panel, message, wParam, lParam, &result) ? result : FALSE;
}

INT_PTR CALLBACK magicWandPanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam) {
  const ToolOptionsSetters& s = toolOptionsSetters();
  switch (message) {
    case WM_INITDIALOG:
      wgStaticCreate(panel, "Tolerance", 8, 6, 64, 20, panelLabelId);
      // 32 is shown only when the table has no getter; otherwise the field shows the tool's own
      // tolerance.
      panelEdit(panel, 72, 6, 28, 20, wandToleranceField, s.magicWandGetTolerance ? s.magicWandGetTolerance() : 32);
      wgCheckBoxCreate(panel, "Anti-Alias", 8, 36, 80, 20, wandAntiAliasBox);
      wgCheckBoxSetCheck(GetDlgItem(panel, wandAntiAliasBox), 1);
      return FALSE;
    case WM_PAINT: {
      const int bands[] = {32, 32};
      panelPaint(panel, bands, 2, nullptr, 0);
      return TRUE;
    }
    case WM_COMMAND:
      if (LOWORD(wParam) == wandToleranceField && panelFieldChanged(wParam)) {
        int32_t value = 0;
        // The return value is not needed: for text that is no number panelEditInt leaves 0 in
        // value, so clearing the field sends a tolerance of 0.
        panelEditInt(panel, wandToleranceField, &value);
        // Held in 16 bits: a larger number would wrap to a negative tolerance that matches nothing.
        panelCall(s.magicWandSetTolerance, (int16_t)std::clamp<int32_t>(value, -32768, 32767));
      }
      return TRUE;
  }
  INT_PTR result = FALSE;
  return panelCommon(panel, message, wParam, lParam, &result) ? result : FALSE;
}

// Serves both the Magnifier and the Pan entry of the palette's table. It keeps no state, so the
// two windows can share it.
INT_PTR CALLBACK zoomPanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam) {
  const ToolOptionsSetters& s = toolOptionsSetters();
  // Without this list panelCommon would draw both buttons as popup buttons.
  const int pushIds[] = {zoomFitButton, zoomActualButton};
  switch (message) {
    case WM_INITDIALOG:
      wgButtonCreate(panel, "Fit on screen", 4, 4, 96, 20, zoomFitButton);
      wgButtonCreate(panel, "Actual pixels", 104, 4, 96, 20, zoomActualButton);
      return FALSE;
    case WM_PAINT: {
      const int bands[] = {28};
      panelPaint(panel, bands, 1, nullptr, 0);
      return TRUE;
    }
    case WM_COMMAND: {
      Project* project = projectGetActive();
      // Both zoom commands need a project to act on, so with none active a click is taken and does
      // nothing.
      if (!project) return TRUE;
      if (LOWORD(wParam) == zoomFitButton) panelCall(s.viewZoomToFit, project);
      if (LOWORD(wParam) == zoomActualButton) panelCall(s.viewZoomActualPixels, project);
      return TRUE;
    }
  }
  INT_PTR result = FALSE;
  return panelCommon(panel, message, wParam, lParam, &result, pushIds, 2) ? result : FALSE;
}

// For tools without options. A band count of 0 makes panelPaint draw one bevel round the whole
// panel.
INT_PTR CALLBACK emptyPanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) return FALSE;
  if (message == WM_PAINT) {
    panelPaint(panel, nullptr, 0, nullptr, 0);
    return TRUE;
  }
  INT_PTR result = FALSE;
  return panelCommon(panel, message, wParam, lParam, &result) ? result : FALSE;
}
