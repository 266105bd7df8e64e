// The option panels of the brush-type tools: Clone, Brush (Paintbrush), Pencil (Pen), Airbrush,
// Eraser, Finger Paint, the two Focus tools, Dodge and Burn, and the two Sponge tools.
#include "shell/toolHandlers.h"
#include "tools/win32/toolOptionsKit.h"
#include "wg/button.h"
#include "wg/edit.h"
#include "menuLayout.h"

namespace {

// Creates the option panels and turns their commands into setter calls. A panel kind indexes both
// kinds, the fixed description, and copies, the values last shown, which outlive the window so
// that a panel created again starts from them. The dialog procedures at the end take what is
// special to their panel and pass the rest down to finish, which paints, then tries commonMessage
// and then panelCommon. WM_INITDIALOG is answered before finish is reached, as the controls that
// later messages look up by id are created there.
typedef int (*Setter)(int32_t);

// What the panels with a blend button and an Opacity row have in common.
struct PaintPanel {
  int blendId;  // 0: no blend button
  // A pointer to member, so that a constant table can name a setter while call() fetches the
  // function itself from toolOptionsSetters() at the time of use.
  Setter ToolOptionsSetters::*blendSetter;
  bool blendAtCreation;
  const char* rowLabel;
  int valueId, sliderId;
  Setter ToolOptionsSetters::*opacitySetter;
  bool opacityAtCreation;
  // Has effect only together with labelFollowsSlider, because commonMessage leaves before this
  // test when that flag is false.
  bool opacityFollowsSlider;
  bool labelFollowsSlider;
  int bandCount;
  int bands[2];
};

// The values are positions in kinds and copies, and kindCount is the size of both, so a new kind
// needs its row at the same place in kinds.
enum PanelKind {
  kindClone,
  kindBrush,
  kindPen,
  kindAirbrush,
  kindEraser,
  kindFingerPaint,
  kindFocusBlur,
  kindFocusSharpen,
  kindDodge,
  kindBurn,
  kindSpongeSaturate,
  kindSpongeDesaturate,
  kindCount
};

// Rows stand in PanelKind order, which the compiler does not check. Ids count only within their
// own panel: 2050 is the value label of Clone, the slider of Airbrush and, further down, the mode
// button of Focus.
const PaintPanel kinds[kindCount] = {
    {2049, &ToolOptionsSetters::cloneSetBlendMode, true, "Opacity", 2050, 2051, nullptr, false, false, true, 2, {40, 64}},
    {1323, &ToolOptionsSetters::paintbrushSetBlendMode, true, "Opacity", 1521, 1506, nullptr, false, false, true, 2,
     {40, 64}},
    {1547, &ToolOptionsSetters::penSetBlendMode, true, "Opacity", 1548, 1549, nullptr, false, false, true, 2, {40, 64}},
    {2048, &ToolOptionsSetters::airbrushSetBlendMode, true, "Opacity", 2049, 2050,
     &ToolOptionsSetters::airbrushSetOpacity, true, false, true, 2, {40, 64}},
    {0, nullptr, false, "Opacity", 2050, 2051, &ToolOptionsSetters::eraserSetOpacity, true, true, true, 1, {40}},
    {2049, &ToolOptionsSetters::fingerPaintSetBlendMode, true, "Opacity", 2050, 2051,
     &ToolOptionsSetters::fingerPaintSetOpacity, true, false, false, 1, {40}},
    {2049, &ToolOptionsSetters::focusBlurSetBlendMode, false, "Pressure", 2052, 2051, nullptr, false, false, true, 1,
     {40}},
    {2049, &ToolOptionsSetters::focusSharpenSetBlendMode, false, "Pressure", 2052, 2051, nullptr, false, false, true,
     1, {40}},
    {0, nullptr, false, "Exposure", 2051, 2050, nullptr, false, false, true, 1, {40}},
    {0, nullptr, false, "Exposure", 2051, 2050, nullptr, false, false, true, 1, {40}},
    {0, nullptr, false, "Pressure", 2051, 2050, nullptr, false, false, true, 1, {40}},
    {0, nullptr, false, "Pressure", 2051, 2050, nullptr, false, false, true, 1, {40}},
};

// Each panel's own copies of what it shows.
struct PanelCopy {
  int32_t blend = 0;
  int32_t opacity = 255;
  int32_t fadeSteps = 50;
  int32_t range = 0;
};
// The two halves of a pair such as Blur and Sharpen have an entry each, so the pressure set in one
// does not carry over when the mode menu switches to the other.
PanelCopy copies[kindCount];

// The fade controls of the Brush and Pencil panels.
struct FadeIds {
  int box, steps, toLabel, toButton;
};
const FadeIds brushFade = {1518, 1520, 1522, 1519};
const FadeIds penFade = {1550, 1551, 1552, 1553};

// Numbers repeat here because the panels are separate windows: 2052 is Clone's mode button and
// Eraser's steps field. Within one panel they have to differ from its ids in kinds, as Clone's
// 2052 and 2053 do from 2049, 2050 and 2051.
enum {
  cloneModeButton = 2052,
  cloneAlignedBox = 2053,
  wetPaintBox = 1560,
  wetPaintButton = 38912,
  stylusAwareBox = 38913,
  stylusOptionsButton = 38914,
  eraserStepsField = 2052,
  focusModeButton = 2050,
  rangeButton = 2049,
  spongeModeButton = 2049,
};

// A null member means the panel has no such setter, and nothing is sent, which lets createCommon
// and commonMessage call without a test of their own.
void call(Setter ToolOptionsSetters::*member, int32_t value) {
  if (member) panelCall(toolOptionsSetters().*member, value);
}

// Fills the controls from the stored copy and sends the tool a value only where the matching
// AtCreation flag is set. Clone, for example, sends its blend mode but not its opacity.
void createCommon(HWND panel, PanelKind kind) {
  const PaintPanel& k = kinds[kind];
  PanelCopy& c = copies[kind];
  if (k.blendId) {
    panelBlendButton(panel, k.blendId);
    if (k.blendAtCreation) call(k.blendSetter, c.blend);
  }
  panelOpacityRow(panel, k.rowLabel, k.valueId, k.sliderId, c.opacity);
  if (k.opacityAtCreation) call(k.opacitySetter, c.opacity);
}

// Starts with fading off: the dependent controls are disabled and the tool is told 0, so both
// agree whatever was set before. The step count is still filled in from the copy.
void createFade(HWND panel, PanelKind kind, const FadeIds& ids) {
  const ToolOptionsSetters& s = toolOptionsSetters();
  wgCheckBoxCreate(panel, "Fade", 8, 48, 44, 15, ids.box);
  panelEdit(panel, 56, 48, 28, 20, ids.steps, copies[kind].fadeSteps);
  wgStaticCreate(panel, " to", 84, 48, 15, 15, ids.toLabel);
  panelPopupButton(panel, "Transparent", 103, 48, 96, 20, ids.toButton);
  panelEnable(panel, ids.steps, 0);
  panelEnable(panel, ids.toLabel, 0);
  panelEnable(panel, ids.toButton, 0);
  panelCall(s.brushSetFade, 0);
}

// Ticking Fade always enables the steps field and its label, so a count that does not read can
// still be corrected; only the fade-to button waits for a count of at least 1.
void fadeClicked(HWND panel, const FadeIds& ids) {
  const ToolOptionsSetters& s = toolOptionsSetters();
  if (!wgCheckBoxGetCheck(GetDlgItem(panel, ids.box))) {
    panelEnable(panel, ids.steps, 0);
    panelEnable(panel, ids.toLabel, 0);
    panelEnable(panel, ids.toButton, 0);
    panelCall(s.brushSetFade, 0);
    return;
  }
  panelEnable(panel, ids.steps, 1);
  panelEnable(panel, ids.toLabel, 1);
  int32_t count = 0;
  // Text that does not read as a number fails the first test and a count of 0 the second, so 1 is
  // the smallest count that turns fading on.
  const bool on = panelEditInt(panel, ids.steps, &count) && count >= 1;
  panelEnable(panel, ids.toButton, on);
  panelCall(s.brushSetFade, on ? 1 : 0);
}

void fadeStepsChanged(HWND panel, PanelKind kind, const FadeIds& ids) {
  int32_t count = 0;
  panelEditInt(panel, ids.steps, &count);
  copies[kind].fadeSteps = count;
  panelCall(toolOptionsSetters().brushSetFadeSteps, count);
  panelEnable(panel, ids.toButton, count != 0 && wgCheckBoxGetCheck(GetDlgItem(panel, ids.box)));
}

// The fade controls' commands; 0 for any other id.
int fadeCommand(HWND panel, PanelKind kind, const FadeIds& ids, WPARAM wParam) {
  // The low word is the control or menu id; the high word holds the notification code, so
  // panelFieldChanged is given the whole wParam.
  const int id = LOWORD(wParam);
  if (id == ids.box) {
    fadeClicked(panel, ids);
  } else if (id == ids.steps) {
    if (panelFieldChanged(wParam)) fadeStepsChanged(panel, kind, ids);
  } else if (id == ids.toButton) {
    // The choice is not read from this call; it comes back as a command with the item's id and is
    // handled in the next branch.
    panelTrackMenu(panel, id, 347);
  } else if (id == commandFadeToTransparent || id == commandFadeToBackground) {
    const bool transparent = id == commandFadeToTransparent;
    panelCall(toolOptionsSetters().brushSetFadeTo, transparent ? 1 : 2);
    panelSetText(panel, ids.toButton, transparent ? "Transparent" : "Background");
  } else {
    return 0;
  }
  return 1;
}

// The blend button, its menu and the Opacity slider; 0 when the message is none of theirs.
int commonMessage(HWND panel, PanelKind kind, UINT message, WPARAM wParam, LPARAM lParam) {
  const PaintPanel& k = kinds[kind];
  PanelCopy& c = copies[kind];
  if (message == WM_HSCROLL) {
    // Claims every WM_HSCROLL, also one from another control, so none goes on to panelCommon. For
    // a control's scroll message lParam is its window handle.
    if (GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) != k.sliderId || !k.labelFollowsSlider) return 1;
    c.opacity = panelSliderToLabel(panel, k.sliderId, k.valueId);
    if (k.opacityFollowsSlider) call(k.opacitySetter, c.opacity);
    return 1;
  }
  // Without the blendId test, a command with id 0 would match the 0 that stands for no button.
  if (message != WM_COMMAND || !k.blendId) return 0;
  const int id = LOWORD(wParam);
  if (id == k.blendId) {
    panelTrackMenu(panel, id, 346);
    return 1;
  }
  int32_t mode = 0;
  if (!panelBlendChoice(panel, k.blendId, id, &mode)) return 0;
  c.blend = mode;
  call(k.blendSetter, mode);
  return 1;
}

INT_PTR finish(HWND panel, PanelKind kind, UINT message, WPARAM wParam, LPARAM lParam, const int* pushIds = nullptr,
               int pushCount = 0) {
  if (message == WM_PAINT) {
    const PanelGroove groove = {96, 20, 100};
    panelPaint(panel, kinds[kind].bands, kinds[kind].bandCount, &groove, 1);
    return TRUE;
  }
  if (commonMessage(panel, kind, message, wParam, lParam)) return TRUE;
  INT_PTR result = FALSE;
  return panelCommon(panel, message, wParam, lParam, &result, pushIds, pushCount) ? result : FALSE;
}

// The Focus and Sponge panels' mode menu: the other item switches the tool, which brings the other
// panel to the front.
INT_PTR modePanel(HWND panel, PanelKind kind, UINT message, WPARAM wParam, LPARAM lParam, int buttonId,
                  const char* text, int menu, int switchItem, int32_t otherTool) {
  if (message == WM_INITDIALOG) {
    createCommon(panel, kind);
    // Focus has a blend button as well and puts this one lower, at 48; Sponge has none and starts
    // at 8.
    panelPopupButton(panel, text, 4, kind == kindFocusBlur || kind == kindFocusSharpen ? 48 : 8, 88, 20, buttonId);
    return FALSE;
  }
  if (message == WM_COMMAND && LOWORD(wParam) == buttonId) {
    panelTrackMenu(panel, buttonId, menu);
    return TRUE;
  }
  // The button's text is left alone, since each panel stands for one mode and the other panel has
  // its own text. The item of the mode already shown does not match here and goes on to finish.
  if (message == WM_COMMAND && (int)LOWORD(wParam) == switchItem) {
    panelCall(toolOptionsSetters().toolSelect, otherTool);
    return TRUE;
  }
  return finish(panel, kind, message, wParam, lParam);
}

INT_PTR rangePanel(HWND panel, PanelKind kind, UINT message, WPARAM wParam, LPARAM lParam,
                   Setter ToolOptionsSetters::*setter) {
  static const char* const texts[3] = {"Highlights", "Midtones", "Shadows"};
  if (message == WM_INITDIALOG) {
    createCommon(panel, kind);
    panelPopupButton(panel, texts[copies[kind].range], 4, 8, 88, 20, rangeButton);
    call(setter, copies[kind].range);
    return FALSE;
  }
  if (message == WM_COMMAND) {
    const int id = LOWORD(wParam);
    if (id == rangeButton) {
      panelTrackMenu(panel, id, 441);
      return TRUE;
    }
    // The command ids have to be consecutive and in the order of texts, because the distance from
    // the first is the index: Highlights gives 0 and Shadows 2.
    if (id >= commandTonesHighlights && id <= commandTonesShadows) {
      copies[kind].range = id - commandTonesHighlights;
      call(setter, copies[kind].range);
      panelSetText(panel, rangeButton, texts[copies[kind].range]);
      return TRUE;
    }
  }
  return finish(panel, kind, message, wParam, lParam);
}

INT_PTR fadePanel(HWND panel, PanelKind kind, const FadeIds& ids, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    createCommon(panel, kind);
    createFade(panel, kind, ids);
    // Sent although createFade has just turned fading off, so that the count is already in place
    // when Fade is ticked: fadeClicked sends no count.
    panelCall(toolOptionsSetters().brushSetFadeSteps, copies[kind].fadeSteps);
    return FALSE;
  }
  if (message == WM_COMMAND && fadeCommand(panel, kind, ids, wParam)) return TRUE;
  return finish(panel, kind, message, wParam, lParam);
}

}  // namespace

// Touches the stored values alone: no setter is called, and the controls of an open panel do not
// change.
void paintPanelsReset() {
  for (PanelCopy& c : copies) c = PanelCopy();
}

INT_PTR CALLBACK clonePanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    createCommon(panel, kindClone);
    wgStaticCreate(panel, "Mode", 8, 50, 32, 20, panelLabelId);
    panelPopupButton(panel, "Clone", 48, 50, 128, 20, cloneModeButton);
    wgCheckBoxCreate(panel, "Aligned", 8, 78, 80, 20, cloneAlignedBox);
    wgCheckBoxSetCheck(GetDlgItem(panel, cloneAlignedBox), 1);
    return FALSE;
  }
  if (message == WM_COMMAND) {
    switch (LOWORD(wParam)) {
      case cloneModeButton:
        panelTrackMenu(panel, cloneModeButton, 444);
        return TRUE;
      case commandCloneModeClone:
        panelSetText(panel, cloneModeButton, "Clone");
        return TRUE;
      case commandCloneModePattern:
        panelSetText(panel, cloneModeButton, "Pattern");
        return TRUE;
      case cloneAlignedBox:
        panelCall(toolOptionsSetters().cloneSetAligned,
                  (int32_t)wgCheckBoxGetCheck(GetDlgItem(panel, cloneAlignedBox)));
        return TRUE;
    }
  }
  return finish(panel, kindClone, message, wParam, lParam);
}

INT_PTR CALLBACK paintbrushPanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam) {
  const ToolOptionsSetters& s = toolOptionsSetters();
  if (message == WM_INITDIALOG) {
    fadePanel(panel, kindBrush, brushFade, message, wParam, lParam);
    wgCheckBoxCreate(panel, "Wet paint", 8, 76, 64, 15, wetPaintBox);
    panelPopupButton(panel, "Normal", 80, 76, 118, 20, wetPaintButton);
    // The menu button waits for the box to be ticked, and the 0 sent next sets the tool to the
    // "Normal" that the button shows.
    panelEnable(panel, wetPaintButton, 0);
    panelCall(s.brushSetWetPaint, 0);
    wgCheckBoxCreate(panel, "Stylus aware", 8, 108, 100, 20, stylusAwareBox);
    wgButtonCreate(panel, "Options", 108, 108, 90, 20, stylusOptionsButton);
    return FALSE;
  }
  if (message == WM_COMMAND) {
    switch (LOWORD(wParam)) {
      case wetPaintBox:
        panelEnable(panel, wetPaintButton, wgCheckBoxGetCheck(GetDlgItem(panel, wetPaintBox)) != 0);
        return TRUE;
      case wetPaintButton:
        panelTrackMenu(panel, wetPaintButton, 416);
        return TRUE;
      case commandWetPaintNormal:
      case commandWetPaintWetEdges: {
        const bool wet = LOWORD(wParam) == commandWetPaintWetEdges;
        panelSetText(panel, wetPaintButton, wet ? "Wet Edges" : "Normal");
        panelCall(s.brushSetWetPaint, wet ? 1 : 0);
        return TRUE;
      }
      case stylusAwareBox:
        return TRUE;
      case stylusOptionsButton:
        stylusOptionsShow(panel);
        return TRUE;
    }
  }
  // fadePanel reaches finish without push ids, so the drawing of Options is passed to panelCommon
  // here, with the button's id in the list.
  const int pushIds[] = {stylusOptionsButton};
  if (message == WM_DRAWITEM) {
    INT_PTR result = FALSE;
    panelCommon(panel, message, wParam, lParam, &result, pushIds, 1);
    return result;
  }
  return fadePanel(panel, kindBrush, brushFade, message, wParam, lParam);
}

INT_PTR CALLBACK penPanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam) {
  return fadePanel(panel, kindPen, penFade, message, wParam, lParam);
}

INT_PTR CALLBACK airbrushPanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    createCommon(panel, kindAirbrush);
    return FALSE;
  }
  return finish(panel, kindAirbrush, message, wParam, lParam);
}

INT_PTR CALLBACK eraserPanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam) {
  const ToolOptionsSetters& s = toolOptionsSetters();
  if (message == WM_INITDIALOG) {
    createCommon(panel, kindEraser);
    wgStaticCreate(panel, "Fade steps", 4, 8, 56, 30, panelLabelId);
    panelEdit(panel, 60, 8, 28, 20, eraserStepsField, copies[kindEraser].fadeSteps);
    panelCall(s.eraserSetFadeSteps, copies[kindEraser].fadeSteps);
    return FALSE;
  }
  if (message == WM_COMMAND && LOWORD(wParam) == eraserStepsField) {
    // The field's other notifications are claimed below without reading it, so the count is stored
    // and sent only on a change.
    if (panelFieldChanged(wParam)) {
      int32_t steps = 0;
      panelEditInt(panel, eraserStepsField, &steps);
      copies[kindEraser].fadeSteps = steps;
      panelCall(s.eraserSetFadeSteps, steps);
    }
    return TRUE;
  }
  return finish(panel, kindEraser, message, wParam, lParam);
}

INT_PTR CALLBACK fingerPaintPanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    createCommon(panel, kindFingerPaint);
    return FALSE;
  }
  return finish(panel, kindFingerPaint, message, wParam, lParam);
}

// Item and tool name the opposite panel: from Blur the menu can switch only to Sharpen, and
// focusSharpenPanelProc passes the reverse.
INT_PTR CALLBACK focusBlurPanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam) {
  return modePanel(panel, kindFocusBlur, message, wParam, lParam, focusModeButton, "Blur", 443, commandFocusSharpen,
                   toolFocusSharpen);
}

INT_PTR CALLBACK focusSharpenPanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam) {
  return modePanel(panel, kindFocusSharpen, message, wParam, lParam, focusModeButton, "Sharpen", 443, commandFocusBlur,
                   toolFocusBlur);
}

// The mode button's 2049 is the blend button's id in the Focus panels; it is free here because the
// Sponge rows have blendId 0.
INT_PTR CALLBACK spongeSaturatePanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam) {
  return modePanel(panel, kindSpongeSaturate, message, wParam, lParam, spongeModeButton, "Saturate", 442,
                   commandSpongeDesaturate, toolSpongeDesaturate);
}

INT_PTR CALLBACK spongeDesaturatePanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam) {
  return modePanel(panel, kindSpongeDesaturate, message, wParam, lParam, spongeModeButton, "Desaturate", 442,
                   commandSpongeSaturate, toolSpongeSaturate);
}

// Dodge and Burn share all of rangePanel and differ in the kind and the setter, so each keeps its
// own range.
INT_PTR CALLBACK dodgePanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam) {
  return rangePanel(panel, kindDodge, message, wParam, lParam, &ToolOptionsSetters::dodgeSetRange);
}

INT_PTR CALLBACK burnPanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam) {
  return rangePanel(panel, kindBurn, message, wParam, lParam, &ToolOptionsSetters::burnSetRange);
}
