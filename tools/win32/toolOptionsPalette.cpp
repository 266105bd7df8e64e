// The Tool Options palette: the 26 panels made once, all at the same place, and the current tool's
// brought to the front with its caption whenever the palettes are told something.
#include "tools/toolOptions.h"

#include "palettes/currentColors.h"
#include "shell/frame/paletteContainer.h"
#include "shell/project/project.h"
#include "shell/startup.h"
#include "shell/toolHandlers.h"
#include "shell/toolServices.h"
#include "tools/brushTools.h"
#include "tools/canvasTools.h"
#include "tools/colorPicker.h"
#include "tools/fillTools.h"
#include "tools/selection.h"
#include "tools/win32/toolOptionsKit.h"
#include "wg/bitmapView.h"
#include "wg/palette.h"
#include "wg/toolkit.h"

namespace {

// One panel and the tools it serves, at most four. Unused tool slots are filled with 0 by the
// initialiser, so 0 cannot be used as the id of a tool that has a panel.
struct PanelInfo {
  const char* caption;
  int32_t tools[4];
  DLGPROC proc;
};

// In the order they are made.
const PanelInfo panels[] = {
    {"Magnifier Options", {toolMagnifier}, zoomPanelProc},
    {"Crop Options", {toolCrop}, emptyPanelProc},
    {"Select Options", {toolRectangle, toolEllipse, toolSingleColumn, toolSingleRow}, selectPanelProc},
    {"Magic Wand Options", {toolMagicWand}, magicWandPanelProc},
    {"Select Free Options", {5, toolFreeSelection, 205, 305}, selectFreePanelProc},
    {"Airbrush Options", {toolAirbrush}, airbrushPanelProc},
    {"Brush Options", {toolPaintbrush}, paintbrushPanelProc},
    {"Pencil Options", {toolPen}, penPanelProc},
    {"Eraser Options", {toolEraser}, eraserPanelProc},
    {"Magic Eraser Options", {toolMagicEraser}, magicEraserPanelProc},
    {"Pan Options", {toolPan}, zoomPanelProc},
    {"Move Options", {toolObjectMove}, objectMovePanelProc},
    {"Move Selection Options", {toolMoveSelection}, emptyPanelProc},
    {"Paint Can Options", {toolPaintCan}, paintCanPanelProc},
    {"Color Picker Options", {toolColorPicker}, colorPickerPanelProc},
    {"Finger Paint Options", {toolFingerPaint}, fingerPaintPanelProc},
    {"Clone Options", {toolClone}, clonePanelProc},
    {"Dodge Options", {toolDodge}, dodgePanelProc},
    {"Burn Options", {toolBurn}, burnPanelProc},
    {"Sponge Saturate Options", {toolSpongeSaturate}, spongeSaturatePanelProc},
    {"Sponge Desaturate Options", {toolSpongeDesaturate}, spongeDesaturatePanelProc},
    {"Focus Blur Options", {toolFocusBlur}, focusBlurPanelProc},
    {"Focus Sharpen Options", {toolFocusSharpen}, focusSharpenPanelProc},
    {"Gradient Options", {toolGradient}, gradientPanelProc},
    {"Text Options", {toolText}, emptyPanelProc},
    {"Line Options", {toolLine}, linePanelProc},
};
const int panelCount = sizeof panels / sizeof panels[0];
// The position of "Select Options" in the table above. Inserting or moving an entry before it
// means changing this number too.
const int selectPanel = 2;

// A null dialog means there is no palette. The panel handles stand in the order of the table, so
// one index serves both, and current is always a valid index.
struct {
  HWND dialog;
  HWND window;  // the palette window holding the dialog
  HWND panels[panelCount];
  int current;
} palette;

// The first entry naming the tool wins; toolEllipse, for example, gives 2. Tool 0 is turned away
// first, since it would match the empty slots of the very first entry.
int panelIndexFor(int32_t tool) {
  if (tool == 0) return -1;
  for (int i = 0; i < panelCount; ++i)
    for (int32_t t : panels[i].tools)
      if (t == tool) return i;
  return -1;
}

// In front of the others without taking the keyboard from the project window.
void raiseCurrent() {
  HWND panel = palette.panels[palette.current];
  if (!panel) return;
  // The panel shown before is not hidden. All of them have the same place and size, so the one on
  // top covers the rest.
  SetWindowPos(panel, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

// Called on both WM_CLOSE and WM_DESTROY. The first call clears the record, so the second finds
// another dialog value and does nothing. The panels are children of the dialog and go with it,
// which is why their handles are cleared here and not destroyed.
void forget(HWND dialog) {
  if (palette.dialog != dialog) return;
  palette.dialog = palette.window = nullptr;
  for (HWND& p : palette.panels) p = nullptr;
  palette.current = selectPanel;
}

ToolOptionsSetters ownSetters() {
  // Starts with each entry null, so a setter not assigned below is skipped by panelCall instead of
  // being called through a stray address.
  ToolOptionsSetters s = {};
  s.marqueeSetStyle = marqueeSetStyle;
  s.marqueeSetFeather = marqueeSetFeather;
  s.marqueeGetFeather = marqueeGetFeather;
  s.freeSelectionSetFeather = freeSelectionSetFeather;
  s.freeSelectionGetFeather = freeSelectionGetFeather;
  s.magicWandSetTolerance = magicWandSetTolerance;
  s.magicWandGetTolerance = magicWandGetTolerance;
  s.toolSelect = toolSelect;
  s.viewZoomToFit = viewZoomToFit;
  s.viewZoomActualPixels = viewZoomActualPixels;
  s.cloneSetBlendMode = cloneSetBlendMode;
  s.cloneSetAligned = cloneSetAligned;
  s.paintbrushSetBlendMode = paintbrushSetBlendMode;
  s.penSetBlendMode = penSetBlendMode;
  s.brushSetFade = brushSetFade;
  s.brushSetFadeSteps = brushSetFadeSteps;
  s.brushSetFadeTo = brushSetFadeTo;
  s.brushSetWetPaint = brushSetWetPaint;
  s.airbrushSetBlendMode = airbrushSetBlendMode;
  s.airbrushSetOpacity = airbrushSetOpacity;
  s.eraserSetOpacity = eraserSetOpacity;
  s.eraserSetFadeSteps = eraserSetFadeSteps;
  s.fingerPaintSetBlendMode = fingerPaintSetBlendMode;
  s.fingerPaintSetOpacity = fingerPaintSetOpacity;
  s.focusBlurSetBlendMode = focusBlurSetBlendMode;
  s.focusSharpenSetBlendMode = focusSharpenSetBlendMode;
  s.dodgeSetRange = dodgeSetRange;
  s.burnSetRange = burnSetRange;
  s.paintCanSetBlendMode = paintCanSetBlendMode;
  s.paintCanSetOpacity = paintCanSetOpacity;
  s.paintCanSetContents = paintCanSetContents;
  s.paintCanSetTolerance = paintCanSetTolerance;
  s.paintCanSetContiguous = paintCanSetContiguous;
  s.paintCanSetAntiAlias = paintCanSetAntiAlias;
  s.magicEraserSetOpacity = magicEraserSetOpacity;
  s.magicEraserSetTolerance = magicEraserSetTolerance;
  s.magicEraserSetContiguous = magicEraserSetContiguous;
  s.magicEraserSetAntiAlias = magicEraserSetAntiAlias;
  s.gradientSetBlendMode = gradientSetBlendMode;
  s.gradientSetStyle = gradientSetStyle;
  s.gradientSetRadialOffset = gradientSetRadialOffset;
  s.gradientSetMidpoint = gradientSetMidpoint;
  s.gradientSetShape = gradientSetShape;
  s.gradientSetStartColor = gradientSetStartColor;
  s.gradientSetEndColor = gradientSetEndColor;
  s.gradientSetStartAlpha = gradientSetStartAlpha;
  s.gradientSetEndAlpha = gradientSetEndAlpha;
  s.lineSetBlendMode = lineSetBlendMode;
  s.lineSetOpacity = lineSetOpacity;
  s.lineSetWidth = lineSetWidth;
  s.lineSetArrows = lineSetArrows;
  s.lineSetArrowWidth = lineSetArrowWidth;
  s.lineSetArrowLength = lineSetArrowLength;
  s.lineSetConcavity = lineSetConcavity;
  s.colorGetFirst = colorGetFirst;
  s.colorGetSecond = colorGetSecond;
  return s;
}

// The table in use, which toolOptionsSetSetters may overwrite. It is filled on first use, so it
// does not depend on the order in which files initialise their globals.
ToolOptionsSetters& table() {
  static ToolOptionsSetters t = ownSetters();
  return t;
}

}  // namespace

// Kept apart from the table in use, so the program's own functions can be put back after a
// replacement.
const ToolOptionsSetters* toolOptionsDefaultSetters() {
  static const ToolOptionsSetters own = ownSetters();
  return &own;
}

// The whole table is copied, so the caller's need not outlive the call. The selection panels fetch
// the table on each message and so use the new one from the next message on.
void toolOptionsSetSetters(const ToolOptionsSetters* setters) {
  table() = setters ? *setters : *toolOptionsDefaultSetters();
}

const ToolOptionsSetters& toolOptionsSetters() { return table(); }

// Resets the stored copies of the panels, not their controls, so an open panel goes on showing its
// old values.
void toolOptionsResetCopies() {
  selectPanelsReset();
  paintPanelsReset();
  fillPanelsReset();
  stylusMappingReset();
}

// Null when the tool has no panel.
const char* toolOptionsCaptionFor(int32_t tool) {
  int i = panelIndexFor(tool);
  return i < 0 ? nullptr : panels[i].caption;
}

// The handle is returned whether or not the panel is the one in front. Null means no palette, no
// panel for the tool, or a panel that could not be made.
HWND toolOptionsPanelFor(int32_t tool) {
  int i = panelIndexFor(tool);
  return i < 0 || !palette.dialog ? nullptr : palette.panels[i];
}

HWND toolOptionsCurrentPanel() { return palette.dialog ? palette.panels[palette.current] : nullptr; }
HWND toolOptionsGetDialog() { return palette.dialog; }

// Four tools share the Select panel, so changing from one marquee to another keeps the index and
// the notification below does nothing. This call brings the shape button up to date. It returns 1
// even without a palette.
int toolOptionsSelectRefresh() {
  HWND panel = palette.dialog ? palette.panels[selectPanel] : nullptr;
  if (!panel) return 1;
  const int32_t tool = toolGetCurrent();
  const char* text = tool == toolEllipse ? "Ellipse"
                     : tool == toolSingleColumn ? "Single Column"
                     : tool == toolSingleRow    ? "Sinle Row"
                                                : "Rectangle";
  // 2048 is the id of the shape button in selectPanelProc.
  if (HWND button = GetDlgItem(panel, 2048)) {
    SetWindowTextA(button, text);
    InvalidateRect(button, nullptr, FALSE);
  }
  return 1;
}

INT_PTR CALLBACK toolOptionsPaletteProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // The id comes from a call and not from a constant, so it cannot be a case label. The test for 0
  // keeps message 0 from matching should there be no id.
  if (message != 0 && message == messagePaletteNotify()) {
    // Only a broadcast in progress is answered: no other sender hands over an address.
    const PaletteNotify* n = paletteNotifyCurrent();
    if (!n || reinterpret_cast<WPARAM>(n) != wParam || palette.dialog != dialog) return TRUE;
    // A tool without a panel gives -1, and the last panel and its caption stay. The same holds
    // when the panel could not be made or is already in front.
    int i = panelIndexFor(toolGetCurrent());
    if (i >= 0 && i != palette.current && palette.panels[i]) {
      palette.current = i;
      if (palette.window) wgPaletteSetTitle(palette.window, panels[i].caption, 1);
      raiseCurrent();
    }
    return TRUE;
  }
  switch (message) {
    case WM_INITDIALOG: {
      WGPaletteDescriptor* descriptor = reinterpret_cast<WGPaletteDescriptor*>(lParam);
      // Without a descriptor the dialog is used with no palette window around it, which is why
      // each later use of window is guarded.
      HWND window = descriptor ? wgPaletteCreate(descriptor) : nullptr;
      if (descriptor && !window) {
        // Nothing has been recorded yet, so the WM_DESTROY that follows leaves the record of any
        // other dialog alone.
        DestroyWindow(dialog);
        return FALSE;
      }
      // Recorded before the calls below because some of them send messages back here: ShowWindow
      // causes a WM_SHOWWINDOW, which compares the dialog with this value.
      palette.dialog = dialog;
      palette.window = window;
      palette.current = selectPanel;
      if (window) {
        SetParent(dialog, window);
        wgPaletteSetUserData(window, dialog);
      }
      if (HWND* handle = paletteGetHandle(paletteToolOptions)) *handle = dialog;
      wgWindowSetFont(dialog, 1, wgGetFont(WG_FONT_DEFAULT), 0);
      // A panel that answers WM_INITDIALOG with TRUE gets the keyboard from the dialog manager: it
      // goes back to where it was.
      HWND focus = GetFocus();
      for (int i = 0; i < panelCount; ++i) {
        // Each panel gets the size that the dialog itself takes below, so any one of them covers
        // it completely.
        palette.panels[i] = wgPanelCreate(dialog, 0, 0, 206, 136, 0, panels[i].proc, 0);
        // Hidden until raiseCurrent shows it for the first time.
        if (palette.panels[i]) ShowWindow(palette.panels[i], SW_HIDE);
      }
      if (GetFocus() != focus) SetFocus(focus);
      ShowWindow(dialog, SW_SHOW);
      raiseCurrent();
      SetWindowPos(dialog, nullptr, 1, 20, 206, 136, SWP_NOZORDER | SWP_NOACTIVATE);
      if (window) {
        wgPaletteSetTitle(window, panels[selectPanel].caption, 0);
        // The dialog sits at (1, 20) and measures 206 x 136. With one pixel to spare on the right
        // and at the bottom that makes 1 + 206 + 1 = 208 by 20 + 136 + 1 = 157, so the numbers
        // here and in SetWindowPos change together.
        wgPaletteSetSize(window, 208, 157, 0);
        // descriptor needs no test here: window is set only when there was one.
        wgPaletteSetExpanded(window, descriptor->expanded ? 1 : 0, 1);
        ShowWindow(window, SW_SHOW);
      }
      return FALSE;
    }
    case WM_ACTIVATE:
      messageLoopSetDialog(dialog);
      if (palette.dialog == dialog) raiseCurrent();
      return FALSE;
    case WM_SHOWWINDOW:
      // wParam is nonzero when the dialog is being shown; on hiding there is nothing to raise.
      if (palette.dialog == dialog && wParam) raiseCurrent();
      return FALSE;
    case WM_PARENTNOTIFY:
    case WM_MOUSEACTIVATE:
      messageLoopSetDialog(dialog);
      return FALSE;
    case WM_ERASEBKGND:
      // The panels cover the whole dialog, so erasing it would only cause flicker.
      return TRUE;
    case WM_CLOSE: {
      // Read before forget clears it. A dialog that is not the recorded one falls back to its
      // parent.
      HWND window = palette.dialog == dialog ? palette.window : GetParent(dialog);
      // Keeps the palette window from holding the handle of a dialog about to be destroyed.
      if (window) wgPaletteSetUserData(window, nullptr);
      forget(dialog);
      if (HWND* handle = paletteGetHandle(paletteToolOptions))
        if (*handle == dialog) *handle = nullptr;
      // The dialog goes first, so the palette window's end does not take it along a second time.
      DestroyWindow(dialog);
      // The window may already have gone while the dialog was being destroyed, so it is checked
      // before it is told to close.
      if (window && IsWindow(window)) SendMessageA(window, WM_CLOSE, 0, 0);
      return TRUE;
    }
    // Also reached when the dialog is destroyed without a WM_CLOSE, for instance together with its
    // parent. After a WM_CLOSE the repeated forget does nothing.
    case WM_DESTROY: {
      forget(dialog);
      paletteDialogForget(dialog, paletteToolOptions);
      return FALSE;
    }
  }
  return FALSE;
}
