// The option panels of the fill, gradient and line tools: Paint Can, Magic Eraser, Gradient and Line.
// When they are made they pass their start values on, so these are the values the tools start with.
#include <cstdio>

#include "tools/win32/toolOptionsKit.h"
#include "wg/button.h"
#include "wg/edit.h"
#include "wg/slider.h"
#include "menuLayout.h"

namespace {

// Builds the option panels and passes the user's choices to the tools. Each dialog procedure
// creates its controls in WM_INITDIALOG from a file-wide settings struct and hands values to the
// setters from toolOptionsSetters; later, WM_HSCROLL and WM_COMMAND store a change in the struct,
// then pass it on. Other messages go to common for painting and shared handling. The structs
// outlive the windows, so a panel made again shows the stored values until fillPanelsReset.
// Control ids repeat between panels: 2052 is the contents button, the gradient type or the line
// width, so an id means something only together with its panel.
enum {
  blendButton = 2049,
  opacityValue = 2050,
  opacitySlider = 2051,
  contentsButton = 2052,
  antiAliasBox = 2053,
  toleranceField = 2054,
  contiguousBox = 2055,
  gradientTypeButton = 2052,
  offsetValue = 2054,
  offsetSlider = 2055,
  midpointValue = 2056,
  midpointSlider = 2057,
  gradientStyleButton = 2058,
  lineWidthField = 2052,
  lineHeadBox = 2053,
  lineTailBox = 2054,
  arrowWidthField = 2055,
  arrowLengthField = 2056,
  concavityField = 2057,
};

// contents is a value from contentsChoices, where 1 is Foreground Color. The two check boxes have
// no field here: they are ticked anew each time the panel is made.
struct {
  int32_t blend = 0, opacity = 255, contents = 1, tolerance = 32;
} paintCan;
// Kept apart from paintCan, so changing the tolerance or opacity of one tool leaves the other's
// alone.
struct {
  int32_t opacity = 255, tolerance = 32;
} magicEraser;
// style is a value from styleChoices and shape is 0 for linear, 1 for radial. midpoint counts in
// 256ths, so 128 is the middle, while offset is already a percentage.
struct {
  int32_t blend = 0, opacity = 255, style = 1, offset = 0, midpoint = 128, shape = 0;
} gradient;
// The arrow sizes and the concavity are percentages, as the labels beside their fields show. The
// Head and Tail boxes are not stored here.
struct {
  int32_t blend = 0, opacity = 255, width = 2, arrowWidth = 300, arrowLength = 500, concavity = 50;
} line;

// Ties a popup menu command to the value its setter takes and to the text shown on the button.
struct MenuChoice {
  int command;
  int32_t value;
  const char* text;
};

// The values do not follow the order of the entries (1, 2, 5, 6, 4, 3), so look them up by value
// and never by index. The first entry is also what textFor falls back to.
const MenuChoice contentsChoices[] = {
    {commandContentsForeground, 1, "Foreground Color"}, {commandContentsBackground, 2, "Background Color"},
    {commandContentsBlack, 5, "Black"},                 {commandContentsGray, 6, "50% Gray"},
    {commandContentsWhite, 4, "White"},                 {commandContentsPattern, 3, "Pattern"},
};

const MenuChoice styleChoices[] = {
    {commandGradientFgToBg, 1, "Foreground to Background"},
    {commandGradientFgToTransparent, 2, "Foreground to Transparent"},
    {commandGradientFgToTransparentBg, 3, "Frg. to Transparent Bkg."},
    {commandGradientTransparentToFg, 4, "Transparent to Foreground"},
    {commandGradientSpectrumCw, 5, "Clockwise Spectrum"},
    {commandGradientSpectrumCcw, 6, "Counterclockwise Spectrum"},
    {commandGradientTransparentSpectrumCw, 7, "Transparent CW Spectrum"},
    {commandGradientTransparentSpectrumCcw, 8, "Transparent CCW Spectrum"},
    {commandGradientRainbow, 9, "Rainbow"},
    {commandGradientTransparentRainbow, 10, "Transparent Rainbow"},
};

// Returns null for a command outside the table, which lets the command handlers use the lookup
// itself as a condition and go on to their next case.
template <size_t N>
const MenuChoice* choiceFor(const MenuChoice (&choices)[N], int command) {
  for (const MenuChoice& c : choices)
    if (c.command == command) return &c;
  return nullptr;
}

// An unknown value gets the first entry's text, so the table must not be empty. count is passed by
// hand, 6 for the contents and 10 for the styles, and has to change when a table grows or shrinks.
const char* textFor(const MenuChoice* choices, int count, int32_t value) {
  for (int i = 0; i < count; ++i)
    if (choices[i].value == value) return choices[i].text;
  return choices[0].text;
}

int32_t checked(HWND panel, int id) { return (int32_t)wgCheckBoxGetCheck(GetDlgItem(panel, id)); }

// The box starts out ticked. Its size is fixed at 80 by 20, so a longer caption needs more than a
// new text.
void checkBox(HWND panel, const char* text, int x, int y, int id) {
  wgCheckBoxCreate(panel, text, x, y, 80, 20, id);
  wgCheckBoxSetCheck(GetDlgItem(panel, id), 1);
}

// "%d%%" of the midpoint's share of 256.
void midpointLabel(HWND panel, int32_t position) {
  char text[16];
  // The integer division rounds down: 128 gives 50%, and the slider's ends, 33 and 223, give 12%
  // and 87%.
  std::snprintf(text, sizeof text, "%d%%", (int)(position * 100 / 256));
  panelSetText(panel, midpointValue, text);
}

// The offset slider runs from 0 to 99 and is shown as it is, without the scaling the midpoint
// needs.
void offsetLabel(HWND panel, int32_t position) {
  char text[16];
  std::snprintf(text, sizeof text, "%d%%", (int)position);
  panelSetText(panel, offsetValue, text);
}

// A field whose value counts only within [low, high].
int rangedField(HWND panel, int id, int32_t low, int32_t high, int32_t* out) {
  // Read into a local first, so that out changes only for an accepted number. On 0 the caller's
  // variable still holds what it had.
  int32_t value = 0;
  if (!panelEditInt(panel, id, &value) || value < low || value > high) return 0;
  *out = value;
  return 1;
}

// The last stop for messages a panel does not handle itself. bandCount and grooveCount must match
// the arrays passed, since pointers carry no length.
INT_PTR common(HWND panel, UINT message, WPARAM wParam, LPARAM lParam, const int* bands, int bandCount,
               const PanelGroove* grooves, int grooveCount) {
  if (message == WM_PAINT) {
    panelPaint(panel, bands, bandCount, grooves, grooveCount);
    return TRUE;
  }
  // result counts only when panelCommon reports the message as handled; otherwise FALSE leaves it
  // to the dialog manager.
  INT_PTR result = FALSE;
  return panelCommon(panel, message, wParam, lParam, &result) ? result : FALSE;
}

// Lies behind the opacity slider, which the panels using it have in the same place. The gradient
// panel needs more grooves and so repeats these numbers in its own list.
const PanelGroove opacityGroove = {96, 20, 100};

}  // namespace

// Assigning {} runs the member initializers, so opacity returns to 255 and not to 0. No setter is
// called and no open panel is touched: the values reach the controls when a panel is next made.
void fillPanelsReset() {
  paintCan = {};
  magicEraser = {};
  gradient = {};
  line = {};
}

INT_PTR CALLBACK paintCanPanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam) {
  const ToolOptionsSetters& s = toolOptionsSetters();
  switch (message) {
    // Each value goes to its control and to the tool from the same field, so the two start out
    // equal.
    case WM_INITDIALOG:
      panelBlendButton(panel, blendButton);
      panelCall(s.paintCanSetBlendMode, paintCan.blend);
      panelOpacityRow(panel, "Opacity", opacityValue, opacitySlider, paintCan.opacity);
      panelCall(s.paintCanSetOpacity, paintCan.opacity);
      wgStaticCreate(panel, "Contents", 8, 50, 48, 20, panelLabelId);
      panelPopupButton(panel, textFor(contentsChoices, 6, paintCan.contents), 64, 50, 128, 20, contentsButton);
      panelCall(s.paintCanSetContents, paintCan.contents);
      wgStaticCreate(panel, "Tolerance", 8, 76, 56, 20, panelLabelId);
      panelEdit(panel, 64, 76, 28, 20, toleranceField, paintCan.tolerance);
      panelCall(s.paintCanSetTolerance, paintCan.tolerance);
      checkBox(panel, "Contiguous", 104, 76, contiguousBox);
      checkBox(panel, "Anti-Alias", 8, 110, antiAliasBox);
      // FALSE tells the dialog manager not to set the keyboard focus to a control of the panel.
      return FALSE;
    case WM_HSCROLL:
      // Windows passes the slider's handle in lParam, and its id tells which slider moved.
      if (GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) == opacitySlider) {
        paintCan.opacity = panelSliderToLabel(panel, opacitySlider, opacityValue);
        panelCall(s.paintCanSetOpacity, paintCan.opacity);
      }
      return TRUE;
    // Buttons, fields and menu choices all arrive here. A button only opens its menu; the choice
    // made there comes back as a command with an id of its own, which panelBlendChoice or
    // choiceFor recognises.
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      int32_t mode = 0;
      if (id == blendButton) {
        panelTrackMenu(panel, id, 346);
      } else if (panelBlendChoice(panel, blendButton, id, &mode)) {
        paintCan.blend = mode;
        panelCall(s.paintCanSetBlendMode, mode);
      } else if (id == contentsButton) {
        panelTrackMenu(panel, id, 404);
      } else if (const MenuChoice* c = choiceFor(contentsChoices, id)) {
        paintCan.contents = c->value;
        panelCall(s.paintCanSetContents, c->value);
        // The button's caption doubles as the display of the current choice, so it must follow
        // each change.
        panelSetText(panel, contentsButton, c->text);
      } else if (id == toleranceField) {
        // An edit field sends several notifications; those that are not a change are answered as
        // handled, without calling the setter.
        if (!panelFieldChanged(wParam)) return TRUE;
        panelEditInt(panel, id, &paintCan.tolerance);
        panelCall(s.paintCanSetTolerance, paintCan.tolerance);
      } else if (id == contiguousBox) {
        panelCall(s.paintCanSetContiguous, checked(panel, id));
      } else if (id == antiAliasBox) {
        panelCall(s.paintCanSetAntiAlias, checked(panel, id));
      } else {
        // Commands this panel does not know are left to the default handling.
        return FALSE;
      }
      return TRUE;
    }
  }
  const int bands[] = {40, 64};
  return common(panel, message, wParam, lParam, bands, 2, &opacityGroove, 1);
}

// Follows the Paint Can panel without a blend mode or contents, and with Tolerance in the top row,
// where the other panels have the blend button.
INT_PTR CALLBACK magicEraserPanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam) {
  const ToolOptionsSetters& s = toolOptionsSetters();
  switch (message) {
    case WM_INITDIALOG:
      panelOpacityRow(panel, "Opacity", opacityValue, opacitySlider, magicEraser.opacity);
      panelCall(s.magicEraserSetOpacity, magicEraser.opacity);
      wgStaticCreate(panel, "Tolerance", 4, 8, 56, 20, panelLabelId);
      panelEdit(panel, 60, 8, 28, 20, toleranceField, magicEraser.tolerance);
      panelCall(s.magicEraserSetTolerance, magicEraser.tolerance);
      checkBox(panel, "Contiguous", 8, 48, contiguousBox);
      checkBox(panel, "Anti-Alias", 8, 110, antiAliasBox);
      return FALSE;
    case WM_HSCROLL:
      // The opacity slider is the only one here, yet the id is checked so that a scroll message
      // from elsewhere cannot change the opacity.
      if (GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) == opacitySlider) {
        magicEraser.opacity = panelSliderToLabel(panel, opacitySlider, opacityValue);
        panelCall(s.magicEraserSetOpacity, magicEraser.opacity);
      }
      return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      if (id == toleranceField) {
        if (!panelFieldChanged(wParam)) return TRUE;
        panelEditInt(panel, id, &magicEraser.tolerance);
        panelCall(s.magicEraserSetTolerance, magicEraser.tolerance);
      } else if (id == contiguousBox) {
        panelCall(s.magicEraserSetContiguous, checked(panel, id));
      } else if (id == antiAliasBox) {
        panelCall(s.magicEraserSetAntiAlias, checked(panel, id));
      } else {
        return FALSE;
      }
      return TRUE;
    }
  }
  const int bands[] = {40, 64};
  return common(panel, message, wParam, lParam, bands, 2, &opacityGroove, 1);
}

INT_PTR CALLBACK gradientPanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam) {
  const ToolOptionsSetters& s = toolOptionsSetters();
  switch (message) {
    // The braces give the colour arrays below a scope of their own; without them the later case
    // labels would jump past their initialisation, which C++ rejects.
    case WM_INITDIALOG: {
      panelBlendButton(panel, blendButton);
      panelCall(s.gradientSetBlendMode, gradient.blend);
      panelOpacityRow(panel, "Opacity", opacityValue, opacitySlider, gradient.opacity);
      panelPopupButton(panel, textFor(styleChoices, 10, gradient.style), 4, 48, 196, 20, gradientStyleButton);
      wgStaticCreate(panel, "Radial Offset", 96, 76, 80, 15, panelLabelId);
      wgStaticCreate(panel, "", 176, 76, 28, 15, offsetValue);
      wgSliderCreate(panel, "Radial Offset", 96, 96, 100, 12, offsetSlider);
      wgSliderSetRange(GetDlgItem(panel, offsetSlider), 0, 99, 0);
      wgSliderSetPos(GetDlgItem(panel, offsetSlider), gradient.offset, 0);
      offsetLabel(panel, gradient.offset);
      panelCall(s.gradientSetRadialOffset, gradient.offset);
      wgStaticCreate(panel, "Midpoint", 4, 76, 64, 15, panelLabelId);
      wgStaticCreate(panel, "", 64, 76, 30, 15, midpointValue);
      wgSliderCreate(panel, "Midpoint", 4, 96, 80, 12, midpointSlider);
      // The range stops short of 0 and 256, so the midpoint cannot reach either end of the
      // gradient.
      wgSliderSetRange(GetDlgItem(panel, midpointSlider), 33, 223, 0);
      wgSliderSetPos(GetDlgItem(panel, midpointSlider), gradient.midpoint, 0);
      midpointLabel(panel, gradient.midpoint);
      panelCall(s.gradientSetMidpoint, gradient.midpoint);
      panelPopupButton(panel, gradient.shape ? "Radial" : "Linear", 4, 108, 88, 20, gradientTypeButton);
      // The tool starts from the current colours as they are now.
      uint8_t first[4] = {0, 0, 0, 0}, second[4] = {0, 0, 0, 0};
      // A setter table may lack these two functions; the colours then stay all zero.
      if (s.colorGetFirst) s.colorGetFirst(first, 8);
      if (s.colorGetSecond) s.colorGetSecond(second, 8);
      const uint8_t opaque = 255;
      // The colours and alphas are passed as addresses of locals, so the setters have to take what
      // they need before they return.
      panelCall(s.gradientSetStartColor, (const uint8_t*)first, 8);
      panelCall(s.gradientSetEndColor, (const uint8_t*)second, 8);
      panelCall(s.gradientSetStartAlpha, &opaque);
      panelCall(s.gradientSetEndAlpha, &opaque);
      return FALSE;
    }
    case WM_HSCROLL: {
      const int id = GetDlgCtrlID(reinterpret_cast<HWND>(lParam));
      if (id == opacitySlider) {
        gradient.opacity = panelSliderToLabel(panel, opacitySlider, opacityValue);
      } else if (id == offsetSlider) {
        // The position is written straight into the stored setting, so the label and the setter
        // below both see the new value.
        wgSliderGetPos(GetDlgItem(panel, offsetSlider), &gradient.offset);
        offsetLabel(panel, gradient.offset);
        panelCall(s.gradientSetRadialOffset, gradient.offset);
      } else if (id == midpointSlider) {
        wgSliderGetPos(GetDlgItem(panel, midpointSlider), &gradient.midpoint);
        midpointLabel(panel, gradient.midpoint);
        panelCall(s.gradientSetMidpoint, gradient.midpoint);
      }
      return TRUE;
    }
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      int32_t mode = 0;
      if (id == blendButton) {
        panelTrackMenu(panel, id, 346);
      } else if (panelBlendChoice(panel, blendButton, id, &mode)) {
        gradient.blend = mode;
        panelCall(s.gradientSetBlendMode, mode);
      } else if (id == gradientStyleButton) {
        panelTrackMenu(panel, id, 487);
      } else if (const MenuChoice* c = choiceFor(styleChoices, id)) {
        gradient.style = c->value;
        panelCall(s.gradientSetStyle, c->value);
        panelSetText(panel, gradientStyleButton, c->text);
      } else if (id == gradientTypeButton) {
        panelTrackMenu(panel, id, 486);
      } else if (id == commandGradientLinear || id == commandGradientRadial) {
        // The 1 for radial has to stay in step with gradientApply, which treats a shape of 1 as
        // radial and others as linear.
        gradient.shape = id == commandGradientRadial ? 1 : 0;
        panelSetText(panel, gradientTypeButton, gradient.shape ? "Radial" : "Linear");
        panelCall(s.gradientSetShape, gradient.shape);
      } else {
        return FALSE;
      }
      return TRUE;
    }
  }
  const int bands[] = {40};
  // Each groove shares its first and last number with a slider: the midpoint slider at x 4 with
  // width 80 has {4, 92, 80}, 4 above the slider's own 96. Move a slider and its groove together.
  const PanelGroove grooves[] = {{96, 20, 100}, {96, 92, 100}, {4, 92, 80}};
  return common(panel, message, wParam, lParam, bands, 1, grooves, 3);
}

// Width occurs twice: the upper field is the line's own, the lower one, with a percent sign, the
// arrow's.
INT_PTR CALLBACK linePanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam) {
  const ToolOptionsSetters& s = toolOptionsSetters();
  switch (message) {
    case WM_INITDIALOG:
      panelBlendButton(panel, blendButton);
      panelOpacityRow(panel, "Opacity", opacityValue, opacitySlider, line.opacity);
      panelCall(s.lineSetOpacity, line.opacity);
      wgStaticCreate(panel, "Width", 4, 44, 32, 15, panelLabelId);
      panelEdit(panel, 40, 44, 28, 20, lineWidthField, line.width);
      panelCall(s.lineSetWidth, line.width);
      wgCheckBoxCreate(panel, "Head", 80, 44, 48, 20, lineHeadBox);
      wgCheckBoxCreate(panel, "Tail", 148, 44, 48, 20, lineTailBox);
      // The boxes are made here without being ticked, unlike those from checkBox, so the tool is
      // told that both arrows are off.
      panelCall(s.lineSetArrows, 0, 0);
      wgStaticCreate(panel, "Width", 4, 80, 32, 20, panelLabelId);
      panelEdit(panel, 40, 80, 28, 20, arrowWidthField, line.arrowWidth);
      wgStaticCreate(panel, "%", 72, 80, 15, 15, panelLabelId);
      panelCall(s.lineSetArrowWidth, line.arrowWidth);
      wgStaticCreate(panel, "Length", 96, 80, 44, 20, panelLabelId);
      panelEdit(panel, 142, 80, 28, 20, arrowLengthField, line.arrowLength);
      wgStaticCreate(panel, "%", 176, 80, 15, 15, panelLabelId);
      panelCall(s.lineSetArrowLength, line.arrowLength);
      wgStaticCreate(panel, "Concavity", 84, 108, 58, 20, panelLabelId);
      panelEdit(panel, 142, 108, 28, 20, concavityField, line.concavity);
      wgStaticCreate(panel, "%", 176, 108, 15, 15, panelLabelId);
      panelCall(s.lineSetConcavity, line.concavity);
      return FALSE;
    case WM_HSCROLL:
      if (GetDlgCtrlID(reinterpret_cast<HWND>(lParam)) == opacitySlider) {
        line.opacity = panelSliderToLabel(panel, opacitySlider, opacityValue);
        panelCall(s.lineSetOpacity, line.opacity);
      }
      return TRUE;
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      int32_t value = 0;
      if (id == blendButton) {
        panelTrackMenu(panel, id, 346);
      } else if (panelBlendChoice(panel, blendButton, id, &value)) {
        line.blend = value;
        panelCall(s.lineSetBlendMode, value);
      } else if (id == lineHeadBox || id == lineTailBox) {
        // The setter takes both ends at once, so both boxes are read even though only one was
        // clicked.
        panelCall(s.lineSetArrows, checked(panel, lineHeadBox), checked(panel, lineTailBox));
      } else if (id == lineWidthField || id == arrowWidthField || id == arrowLengthField) {
        // A number outside 1 to 999, or none at all, is dropped and the last accepted value stays
        // in force: with 300 stored, an entry of 1500 leaves 300. The command still counts as
        // handled.
        if (!panelFieldChanged(wParam) || !rangedField(panel, id, 1, 999, &value)) return TRUE;
        if (id == lineWidthField) {
          line.width = value;
          panelCall(s.lineSetWidth, value);
        } else if (id == arrowWidthField) {
          line.arrowWidth = value;
          panelCall(s.lineSetArrowWidth, value);
        } else {
          line.arrowLength = value;
          panelCall(s.lineSetArrowLength, value);
        }
      } else if (id == concavityField) {
        // Concavity is the one field that may be negative, from -50 to 50, so it cannot share the
        // range check above.
        if (!panelFieldChanged(wParam) || !rangedField(panel, id, -50, 50, &value)) return TRUE;
        line.concavity = value;
        panelCall(s.lineSetConcavity, value);
      } else {
        return FALSE;
      }
      return TRUE;
    }
  }
  // The array has two entries to match the count in the call below; the gradient panel has a
  // single band.
  const int bands[] = {40, 32};
  return common(panel, message, wParam, lParam, bands, 2, &opacityGroove, 1);
}
