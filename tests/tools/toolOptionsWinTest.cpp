// The Tool Options palette under Wine: the current tool's panel in front with its caption, the
// project window keeping the keyboard, and every panel's controls reaching the tools' setters
// (replaced here by recorders) with the values their menus, fields, sliders and boxes give.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "image/blend.h"
#include "image/colorModel.h"
#include "palettes/currentBrush.h"
#include "palettes/currentColors.h"
#include "shell/blendMenu.h"
#include "shell/frame/frameWindows.h"
#include "shell/frame/paletteContainer.h"
#include "shell/project/canvasRouting.h"
#include "shell/startup.h"
#include "shell/toolHandlers.h"
#include "shell/toolServices.h"
#include "tests/shell/mdiFixture.h"
#include "tools/fillTools.h"
#include "tools/toolOptions.h"
#include "wg/bitmapView.h"
#include "wg/button.h"
#include "wg/edit.h"
#include "wg/palette.h"
#include "wg/popupMenu.h"
#include "wg/shelf.h"
#include "wg/slider.h"
#include "wg/testing/modalSeam.h"
#include "wg/toolkit.h"
#include "menuLayout.h"

namespace {

// The log every recorder writes to: one string per setter call, oldest first. Tests compare the
// whole vector, so an extra, missing or reordered call fails. It is global because the setters are
// plain functions with no place for a context pointer. SetUp empties it, and tests clear it again
// whenever making a panel or an earlier step has already logged something.
std::vector<std::string> calls;

// Builds the text of one log entry with no spaces: call("marqueeSetStyle", {0, 128, 128}) gives
// "marqueeSetStyle(0,128,128)". Many expectations below are written as literal strings in this
// form, so changing the format here breaks them.
std::string call(const char* name, std::initializer_list<long> values) {
  std::string s = std::string(name) + "(";
  bool first = true;
  for (long v : values) {
    // The comma goes before each value but the first, so none trails at the end.
    s += (first ? "" : ",") + std::to_string(v);
    first = false;
  }
  return s + ")";
}

// Defines rec_name for a setter with one int32_t argument. #name puts the bare setter name in the
// log, without the rec_ prefix, and SET in recorders() pastes the same prefix back on. The result
// 1 has no part in the comparisons; the tests judge by the log.
#define RECORD1(name)                       \
  int rec_##name(int32_t v) {               \
    calls.push_back(call(#name, {long(v)})); \
    return 1;                               \
  }
// One line for each setter of this simple shape. Setters with other argument or return types are
// written out by hand after the list. A new setter needs a recorder here and a SET line in
// recorders(), otherwise its member stays null.
RECORD1(cloneSetBlendMode)
RECORD1(cloneSetAligned)
RECORD1(paintbrushSetBlendMode)
RECORD1(penSetBlendMode)
RECORD1(brushSetFade)
RECORD1(brushSetFadeSteps)
RECORD1(brushSetFadeTo)
RECORD1(brushSetWetPaint)
RECORD1(airbrushSetBlendMode)
RECORD1(airbrushSetOpacity)
RECORD1(eraserSetOpacity)
RECORD1(eraserSetFadeSteps)
RECORD1(fingerPaintSetBlendMode)
RECORD1(fingerPaintSetOpacity)
RECORD1(focusBlurSetBlendMode)
RECORD1(focusSharpenSetBlendMode)
RECORD1(dodgeSetRange)
RECORD1(burnSetRange)
RECORD1(paintCanSetBlendMode)
RECORD1(paintCanSetOpacity)
RECORD1(paintCanSetContents)
RECORD1(paintCanSetTolerance)
RECORD1(paintCanSetContiguous)
RECORD1(paintCanSetAntiAlias)
RECORD1(magicEraserSetOpacity)
RECORD1(magicEraserSetTolerance)
RECORD1(magicEraserSetContiguous)
RECORD1(magicEraserSetAntiAlias)
RECORD1(gradientSetBlendMode)
RECORD1(gradientSetStyle)
RECORD1(gradientSetRadialOffset)
RECORD1(gradientSetMidpoint)
RECORD1(gradientSetShape)
RECORD1(lineSetBlendMode)
RECORD1(lineSetOpacity)
RECORD1(lineSetWidth)
RECORD1(lineSetArrowWidth)
RECORD1(lineSetArrowLength)
RECORD1(lineSetConcavity)

int rec_marqueeSetStyle(int32_t style, int32_t w, int32_t h) {
  // Style, width and height arrive in one call, so typing just a width still logs all three:
  // "marqueeSetStyle(0,1,128)" is a new width of 1 with the style and height unchanged.
  calls.push_back(call("marqueeSetStyle", {style, w, h}));
  return 1;
}
// Logs without keeping the value. The matching getter is the fixed zero() below, so what a panel
// sends here can't come back to it through the getter.
int32_t rec_marqueeSetFeather(int32_t v) {
  calls.push_back(call("marqueeSetFeather", {v}));
  return 0;
}
int32_t rec_freeSelectionSetFeather(int32_t v) {
  calls.push_back(call("freeSelectionSetFeather", {v}));
  return 0;
}
// Serves as the getter for both feathers, which fixes the value a new panel can read, whatever
// earlier tests typed.
int32_t zero() { return 0; }
// Takes int16_t, so its largest value is 32767. The field test types 40000 and expects 32767 here,
// which shows that the panel limits the number before it is narrowed; a plain cut to 16 bits would
// give -25536.
int16_t rec_magicWandSetTolerance(int16_t v) {
  calls.push_back(call("magicWandSetTolerance", {v}));
  return 0;
}
// A fixed starting tolerance, of the same 16-bit type as the setter's argument.
int16_t tolerance32() { return 32; }
// The tool really changes, so that the palette follows.
int rec_toolSelect(int32_t tool) {
  // Logs first and then switches, so anything the switch itself records would follow this entry.
  // The test of the focus and sponge menus expects exactly one entry per switch.
  calls.push_back(call("toolSelect", {tool}));
  return toolSelect(tool);
}
// Neither zoom recorder looks at the project pointer. The log shows that the button got as far as
// calling, not which project it passed.
void rec_viewZoomToFit(Project*) { calls.push_back("viewZoomToFit()"); }
void rec_viewZoomActualPixels(Project*) { calls.push_back("viewZoomActualPixels()"); }
// Both arrow ends travel in one call: (1,0) is the head alone, (0,1) the tail alone.
int rec_lineSetArrows(int32_t head, int32_t tail) {
  calls.push_back(call("lineSetArrows", {head, tail}));
  return 1;
}
// Reads the three bytes during the call and logs their values, not the pointer, so the entry still
// holds if the caller's buffer changes later. The mode comes last:
// "gradientSetStartColor(10,20,30,8)".
int rec_gradientSetStartColor(const uint8_t* c, int32_t mode) {
  calls.push_back(call("gradientSetStartColor", {c[0], c[1], c[2], mode}));
  return 1;
}
int rec_gradientSetEndColor(const uint8_t* c, int32_t mode) {
  calls.push_back(call("gradientSetEndColor", {c[0], c[1], c[2], mode}));
  return 1;
}
// The alpha comes by pointer too; one byte is read and logged as a number.
int rec_gradientSetStartAlpha(const uint8_t* a) {
  calls.push_back(call("gradientSetStartAlpha", {*a}));
  return 1;
}
int rec_gradientSetEndAlpha(const uint8_t* a) {
  calls.push_back(call("gradientSetEndAlpha", {*a}));
  return 1;
}
// firstColor and secondColor supply six different bytes, so swapped colors or swapped channels
// show up in the gradient's start and end entries.
uint32_t firstColor(uint8_t* b, uint32_t) {
  b[0] = 10, b[1] = 20, b[2] = 30;
  return 1;
}
uint32_t secondColor(uint8_t* b, uint32_t) {
  b[0] = 40, b[1] = 50, b[2] = 60;
  return 1;
}

// Builds the table that puts the recorders in the tools' place. It starts zeroed, so a member left
// out below is a null function pointer. The recorders have no state but the calls log, so each
// table made here behaves the same.
ToolOptionsSetters recorders() {
  ToolOptionsSetters s = {};
// Pairs a member with the recorder of the same name. As this is a plain assignment of function
// pointers, a recorder whose signature differs from the member's doesn't compile.
#define SET(name) s.name = rec_##name
  SET(marqueeSetStyle);
  SET(marqueeSetFeather);
  // Getters are assigned by hand because they have no rec_ function for SET to find.
  s.marqueeGetFeather = zero;
  SET(freeSelectionSetFeather);
  s.freeSelectionGetFeather = zero;
  SET(magicWandSetTolerance);
  s.magicWandGetTolerance = tolerance32;
  SET(toolSelect);
  SET(viewZoomToFit);
  SET(viewZoomActualPixels);
  SET(cloneSetBlendMode);
  SET(cloneSetAligned);
  SET(paintbrushSetBlendMode);
  SET(penSetBlendMode);
  SET(brushSetFade);
  SET(brushSetFadeSteps);
  SET(brushSetFadeTo);
  SET(brushSetWetPaint);
  SET(airbrushSetBlendMode);
  SET(airbrushSetOpacity);
  SET(eraserSetOpacity);
  SET(eraserSetFadeSteps);
  SET(fingerPaintSetBlendMode);
  SET(fingerPaintSetOpacity);
  SET(focusBlurSetBlendMode);
  SET(focusSharpenSetBlendMode);
  SET(dodgeSetRange);
  SET(burnSetRange);
  SET(paintCanSetBlendMode);
  SET(paintCanSetOpacity);
  SET(paintCanSetContents);
  SET(paintCanSetTolerance);
  SET(paintCanSetContiguous);
  SET(paintCanSetAntiAlias);
  SET(magicEraserSetOpacity);
  SET(magicEraserSetTolerance);
  SET(magicEraserSetContiguous);
  SET(magicEraserSetAntiAlias);
  SET(gradientSetBlendMode);
  SET(gradientSetStyle);
  SET(gradientSetRadialOffset);
  SET(gradientSetMidpoint);
  SET(gradientSetShape);
  SET(gradientSetStartColor);
  SET(gradientSetEndColor);
  SET(gradientSetStartAlpha);
  SET(gradientSetEndAlpha);
  SET(lineSetBlendMode);
  SET(lineSetOpacity);
  SET(lineSetWidth);
  SET(lineSetArrows);
  SET(lineSetArrowWidth);
  SET(lineSetArrowLength);
  SET(lineSetConcavity);
#undef SET
  // The gradient panel asks for these colors while it is being made: the first becomes its start
  // color and the second its end color.
  s.colorGetFirst = firstColor;
  s.colorGetSecond = secondColor;
  return s;
}

// Reads a control's text by its id. Text longer than 127 characters is cut, and the buffer starts
// empty so that a control without text gives "".
std::string text(HWND panel, int id) {
  char buffer[128] = "";
  GetWindowTextA(GetDlgItem(panel, id), buffer, sizeof buffer);
  return buffer;
}

// IsWindowEnabled promises just zero or nonzero; the comparison turns that into a real bool, which
// the tests compare with the bool columns of their tables.
bool enabled(HWND panel, int id) { return IsWindowEnabled(GetDlgItem(panel, id)) != 0; }

// What typing does: the field's text changes and the field tells the panel.
void type(HWND panel, int id, const char* s) {
  // The pump runs before returning so that callers can look at calls and at the enabled states
  // straight away.
  wgEditSetText(GetDlgItem(panel, id), s);
  mdiPump();
}

// Moves the slider and then sends the scroll message a drag would give. The position is in the
// high word of wParam and the slider's handle in lParam, by which a panel with several sliders can
// tell them apart. SendMessage returns after the panel has handled it, so no pump is needed before
// checking.
void slide(HWND panel, int id, int position) {
  HWND s = GetDlgItem(panel, id);
  wgSliderSetPos(s, position, 1);
  SendMessageA(panel, WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, position), LPARAM(s));
}

// A click on a toolkit check box: it toggles and tells its panel.
void click(HWND panel, int id) {
  HWND box = GetDlgItem(panel, id);
  // The box changes before the command is sent, so a panel that reads the box while handling the
  // command sees the new state. In the other order it would pass on the old one.
  wgCheckBoxSetCheck(box, wgCheckBoxGetCheck(box) ? 0 : 1);
  // A bare id as wParam leaves the high word zero, which is BN_CLICKED.
  SendMessageA(panel, WM_COMMAND, id, 0);
}

// A menu item chosen in a popup button's menu arrives as the item's WM_COMMAND.
void choose(HWND panel, int command) { SendMessageA(panel, WM_COMMAND, command, 0); }

// Shares one frame and one set of window classes among all tests, and resets setters, copies, log
// and tool around each. Tests use it in two ways: openPalette() for the whole palette with its
// captions and tool switching, or makePanel() for one panel wired to the recorders. Each panel
// from makePanel() is destroyed with dropPanel() before the next is made, as the fixture holds a
// single handle.
class ToolOptions : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    HINSTANCE instance = GetModuleHandleA(nullptr);
    // Suite setup runs once, since a window class can be registered under a name just once per
    // module. The toolkit comes first, then the classes, then the frame, and the descriptors that
    // openPalette() edits come after the frame windows are set.
    wgInit(instance);
    messagesRegister();
    WNDCLASSA v = {};
    v.style = CS_DBLCLKS;
    v.lpfnWndProc = canvasWndProc;
    v.hInstance = instance;
    v.hCursor = LoadCursor(nullptr, IDC_ARROW);
    v.lpszClassName = "ProjectChildClass";
    ASSERT_TRUE(RegisterClassA(&v));
    ASSERT_EQ(projectWindowRegisterClass(instance), 1);
    HWND frame = nullptr, client = nullptr;
    ASSERT_EQ(1, mdiFixtureCreate(&frame, &client));
    FrameWindows windows = {frame, frame, client, nullptr};
    frameWindowsSet(&windows);
    frameDescriptorsDefault();
    blendTablesInit();
    brushInit();
    // The seam lets the stylus test answer a modal dialog from code; without it that dialog would
    // wait for a user. TearDownTestSuite removes it again.
    wgSeamInstall();
  }
  static void TearDownTestSuite() {
    wgSeamRemove();
    frameWindowsSet(nullptr);
  }
  void SetUp() override {
    calls.clear();
    // The panels' values outlive the panel windows, so each test has to begin from the defaults.
    // Otherwise a marquee width typed in one test would be the starting width in the next.
    toolOptionsResetCopies();
    // Null puts the tools' own setters back in place. The last test depends on this: it installs
    // no recorders and reads the values from the tools themselves.
    toolOptionsSetSetters(nullptr);
    // Forgets earlier dialogs, so the stylus test can expect a shown count of exactly 1 after its
    // first dialog.
    wgSeamClear();
  }
  void TearDown() override {
    // The palette, the setters and the current tool are all global and would carry over into the
    // next test. Closing here also covers a test that stopped early at a failed ASSERT.
    closePalette();
    toolOptionsSetSetters(nullptr);
    toolSetCurrent(toolPan);
  }
  // Opens the palette and stores its dialog for caption(). An ASSERT in here leaves just this
  // helper, not the calling test, which then goes on with dialog possibly null.
  void openPalette() {
    WGPaletteDescriptor* d = frameDescriptorGet(paletteDescriptorSlot(paletteToolOptions));
    ASSERT_NE(d, nullptr);
    // The descriptor holds the palette's state between openings, so all three flags are set before
    // the toggle: floating, not closed and unrolled, whatever was left there.
    d->docked = 0;
    d->closed = 0;
    d->expanded = 1;
    // This is a toggle, so the palette must be shut beforehand; TearDown sees to that between
    // tests.
    ASSERT_EQ(paletteToggle(paletteToolOptions), 1);
    dialog = paletteGetDialog(paletteToolOptions);
    ASSERT_NE(dialog, nullptr);
    // The palette container and the options code must agree on which window is the dialog.
    ASSERT_EQ(toolOptionsGetDialog(), dialog);
    mdiPump();
  }
  void closePalette() {
    // Toggles when a dialog exists and not otherwise, because toggling a shut palette would open
    // it.
    if (paletteGetDialog(paletteToolOptions)) paletteToggle(paletteToolOptions);
    mdiPump();
  }
  std::string caption() {
    char buffer[128] = "";
    // The caption belongs to the window around the dialog, hence GetParent. Call openPalette()
    // first: it is what fills dialog.
    GetWindowTextA(GetParent(dialog), buffer, sizeof buffer);
    return buffer;
  }
  // One panel alone, made with the recorders in place.
  HWND makePanel(DLGPROC proc) {
    // The recorders go in before the panel is created, because a panel already sends its start
    // values while it is being made. Those calls are therefore in the log when this returns, and
    // tests that care about later calls clear it first.
    const ToolOptionsSetters s = recorders();
    toolOptionsSetSetters(&s);
    panel = wgPanelCreate(mdiFixture().frame, 0, 0, 206, 136, 0, proc, 0);
    return panel;
  }
  // Clearing the handle makes a second call harmless and stops a later test step from using a
  // destroyed window.
  void dropPanel() {
    if (panel) DestroyWindow(panel);
    panel = nullptr;
  }
  // dialog belongs to the palette and is just looked at here; panel belongs to the test, which
  // destroys it through dropPanel().
  HWND dialog = nullptr, panel = nullptr;
};

}  // namespace

// Walks the palette through the tools, checking caption, visibility and stacking for each.
// Straight after opening, before any tool is set here, the marquee panel is the one in front.
TEST_F(ToolOptions, EachToolBringsItsPanelAndCaption) {
  openPalette();
  EXPECT_EQ(caption(), "Select Options");
  EXPECT_EQ(toolOptionsCurrentPanel(), toolOptionsPanelFor(toolRectangle));
  struct Case {
    int32_t tool;
    const char* caption;
  };
  // The order matters at the end: Line comes last among the tools with panels, so the three
  // entries after it must still show "Line Options".
  const Case cases[] = {
      {toolMagnifier, "Magnifier Options"},
      {toolCrop, "Crop Options"},
      {toolRectangle, "Select Options"},
      {toolEllipse, "Select Options"},
      {toolSingleRow, "Select Options"},
      {toolSingleColumn, "Select Options"},
      {toolMagicWand, "Magic Wand Options"},
      {toolFreeSelection, "Select Free Options"},
      {toolAirbrush, "Airbrush Options"},
      {toolPaintbrush, "Brush Options"},
      {toolPen, "Pencil Options"},
      {toolEraser, "Eraser Options"},
      {toolMagicEraser, "Magic Eraser Options"},
      {toolPan, "Pan Options"},
      {toolObjectMove, "Move Options"},
      {toolMoveSelection, "Move Selection Options"},
      {toolPaintCan, "Paint Can Options"},
      {toolColorPicker, "Color Picker Options"},
      {toolFingerPaint, "Finger Paint Options"},
      {toolClone, "Clone Options"},
      {toolDodge, "Dodge Options"},
      {toolBurn, "Burn Options"},
      {toolSpongeSaturate, "Sponge Saturate Options"},
      {toolSpongeDesaturate, "Sponge Desaturate Options"},
      {toolFocusBlur, "Focus Blur Options"},
      {toolFocusSharpen, "Focus Sharpen Options"},
      {toolGradient, "Gradient Options"},
      {toolText, "Text Options"},
      {toolLine, "Line Options"},
      // No panel of their own: the one in front stays.
      {0, "Line Options"},
      {toolRulerOrigin, "Line Options"},
      {999, "Line Options"},
  };
  // Collects each different panel window once. The table names 29 tools with a panel, and the four
  // marquees count as one, so 29 - 3 = 26.
  std::vector<HWND> seen;
  for (const Case& c : cases) {
    // Taken before the tool changes, so that a tool without a panel can be shown to leave this one
    // in front.
    HWND before = toolOptionsCurrentPanel();
    // toolSetCurrent is followed by a notice to the palettes sent by hand. The tests that switch
    // with toolSelect send no such notice themselves.
    toolSetCurrent(c.tool);
    paletteNotifyAll(nullptr, 0, 0, 0);
    mdiPump();
    EXPECT_EQ(caption(), c.caption) << c.tool;
    HWND current = toolOptionsCurrentPanel();
    ASSERT_NE(current, nullptr) << c.tool;
    EXPECT_TRUE(IsWindowVisible(current)) << c.tool;
    // A null caption marks a tool without a panel of its own and picks which half of the rules
    // applies.
    if (toolOptionsCaptionFor(c.tool)) {
      EXPECT_STREQ(toolOptionsCaptionFor(c.tool), c.caption);
      EXPECT_EQ(current, toolOptionsPanelFor(c.tool));
      // Nothing lies above the panel in front.
      EXPECT_EQ(GetWindow(current, GW_HWNDPREV), nullptr) << c.tool;
      // Shared panels come round again, so a handle is added just the first time it is met.
      if (std::find(seen.begin(), seen.end(), current) == seen.end()) seen.push_back(current);
    } else {
      EXPECT_EQ(current, before) << c.tool;
      EXPECT_EQ(toolOptionsPanelFor(c.tool), nullptr);
    }
  }
  // The four marquees share one panel, the Magnifier and Pan have one each: 26 panels.
  EXPECT_EQ(seen.size(), 26u);
}

// Records which windows have the focus and the activation, then switches tools and checks that
// both are exactly the same afterwards. Bringing a panel to the front is the moment when it could
// take the keyboard.
TEST_F(ToolOptions, NoticesAndCanvasMessagesLeaveTheKeyboardWithTheProject) {
  openPalette();
  Project* p = projectCreate("Keys", 200, 100, colorModeRgb);
  ASSERT_NE(p, nullptr);
  // A project without a history shelf gets one before its window is opened.
  if (!p->historyWidget) {
    RECT r = {0, 0, 190, 200};
    p->historyWidget = wgShelfCreate(mdiFixture().frame, "History Shelf", &r, 0, 0);
  }
  HWND window = projectOpenWindow(p);
  ASSERT_NE(window, nullptr);
  // The MDI client activates the child named in wParam. The frame is made active next and the
  // focus set last, so that activation can't move the focus away again.
  SendMessageA(mdiFixture().client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(window), 0);
  SetActiveWindow(mdiFixture().frame);
  SetFocus(window);
  mdiPump();
  // The project window may hand the focus on to one of its children, so the window that really has
  // it is remembered, and either is accepted as the starting point.
  HWND focus = GetFocus(), active = GetActiveWindow();
  ASSERT_TRUE(focus == window || IsChild(window, focus));
  const int32_t tools[] = {toolPaintbrush, toolLine, toolEraser, toolPan, toolMagnifier};
  for (int32_t tool : tools) {
    toolSelect(tool);
    // A mouse move over the canvas follows each switch, as handling it under the new tool is a
    // second chance for the focus to move.
    SendMessageA(p->view, WM_MOUSEMOVE, 0, MAKELPARAM(20, 20));
    mdiPump();
    EXPECT_EQ(GetFocus(), focus) << tool;
    EXPECT_EQ(GetActiveWindow(), active) << tool;
  }
  EXPECT_EQ(caption(), "Magnifier Options");
  mdiCloseWindow(window);
}

// Covers the blend menu in the ten panels that have one: the button starts at "Normal", the menu
// opens below it, and each command gives one setter call and a new button text.
TEST_F(ToolOptions, BlendMenuGivesItsModeAndTextInEveryPanel) {
  // The button's id differs between panels (2049 in most, but 1323, 1547 and 2048 too), so it is
  // part of the table.
  struct Panel {
    DLGPROC proc;
    int button;
    const char* setter;
  };
  const Panel panels[] = {
      {clonePanelProc, 2049, "cloneSetBlendMode"},
      {paintbrushPanelProc, 1323, "paintbrushSetBlendMode"},
      {penPanelProc, 1547, "penSetBlendMode"},
      {airbrushPanelProc, 2048, "airbrushSetBlendMode"},
      {paintCanPanelProc, 2049, "paintCanSetBlendMode"},
      {fingerPaintPanelProc, 2049, "fingerPaintSetBlendMode"},
      {focusBlurPanelProc, 2049, "focusBlurSetBlendMode"},
      {focusSharpenPanelProc, 2049, "focusSharpenSetBlendMode"},
      {gradientPanelProc, 2049, "gradientSetBlendMode"},
      {linePanelProc, 2049, "lineSetBlendMode"},
  };
  // Commands and modes run in different orders: 40316 is mode 2 while 40310 is mode 5. The mode
  // can't be had by subtracting a base from the command, so each pair is listed.
  struct Item {
    int command;
    long mode;
    const char* text;
  };
  const Item items[] = {
      {40309, 0, "Normal"},      {40316, 2, "Add"},         {40317, 3, "Substract"}, {40319, 4, "Difference"},
      {40310, 5, "Multiply"},    {40311, 1, "Screen"},      {40314, 6, "Lighter"},   {40315, 7, "Darker"},
      {40312, 10, "Hard Light"}, {40313, 9, "Soft Light"},  {40320, 8, "Overlay"},   {40321, 16, "Dodge"},
      {40323, 17, "Burn"},       {40318, 15, "Exclusion"},
  };
  for (const Panel& p : panels) {
    ASSERT_NE(makePanel(p.proc), nullptr) << p.setter;
    EXPECT_EQ(text(panel, p.button), "Normal") << p.setter;
    // A click opens the menu under the button.
    HWND button = GetDlgItem(panel, p.button);
    // The menu is a window of its own and the click returns with it still open, which is why it
    // can be measured here.
    SendMessageA(panel, WM_COMMAND, MAKEWPARAM(p.button, BN_CLICKED), LPARAM(button));
    HWND popup = wgPopupMenuGetLast();
    ASSERT_NE(popup, nullptr) << p.setter;
    RECT b, m;
    GetWindowRect(button, &b);
    GetWindowRect(popup, &m);
    // One pixel of play is allowed between the edges of the button and the menu.
    EXPECT_NEAR(m.left, b.left, 1);
    EXPECT_NEAR(m.top, b.bottom, 1);
    ASSERT_NE(wgPopupMenuGetRecord(popup), nullptr);
    // The table has 14 modes. GetMenuItemCount counts separators as well, so the menu's 17 entries
    // are more than its modes.
    EXPECT_EQ(GetMenuItemCount(wgPopupMenuGetRecord(popup)->menu), 17);
    // The popup is closed before any choice is made. The commands below go straight to the panel,
    // so they test its handler and not the popup's own clicking.
    SendMessageA(popup, WM_CLOSE, 0, 0);
    mdiPump();
    for (const Item& item : items) {
      // Cleared for each item, so the comparison also proves that a choice calls the setter once
      // and calls nothing else.
      calls.clear();
      choose(panel, item.command);
      EXPECT_EQ(calls, std::vector<std::string>{call(p.setter, {item.mode})}) << p.setter << " " << item.text;
      EXPECT_EQ(text(panel, p.button), item.text) << p.setter;
    }
    dropPanel();
  }
}

// Making a panel is enough to send its start values to the tool. The lists are compared whole and
// in order, and an empty list states that the panel must stay silent.
TEST_F(ToolOptions, PanelsPassTheirStartValuesWhenMade) {
  struct Case {
    DLGPROC proc;
    const char* name;
    std::vector<std::string> calls;
  };
  // Not everything a panel shows is sent. The Line and Focus panels show "Normal" on their blend
  // button but pass no mode here, and the Gradient sends neither style nor shape although its
  // buttons name both.
  const Case cases[] = {
      {selectPanelProc, "Select", {"marqueeSetStyle(0,128,128)"}},
      {selectFreePanelProc, "Select Free", {}},
      {magicWandPanelProc, "Magic Wand", {}},
      {zoomPanelProc, "Zoom", {}},
      {emptyPanelProc, "Empty", {}},
      {clonePanelProc, "Clone", {"cloneSetBlendMode(0)"}},
      {paintbrushPanelProc, "Brush",
       {"paintbrushSetBlendMode(0)", "brushSetFade(0)", "brushSetFadeSteps(50)", "brushSetWetPaint(0)"}},
      {penPanelProc, "Pencil", {"penSetBlendMode(0)", "brushSetFade(0)", "brushSetFadeSteps(50)"}},
      {airbrushPanelProc, "Airbrush", {"airbrushSetBlendMode(0)", "airbrushSetOpacity(255)"}},
      {eraserPanelProc, "Eraser", {"eraserSetOpacity(255)", "eraserSetFadeSteps(50)"}},
      {fingerPaintPanelProc, "Finger Paint", {"fingerPaintSetBlendMode(0)", "fingerPaintSetOpacity(255)"}},
      {focusBlurPanelProc, "Focus Blur", {}},
      {focusSharpenPanelProc, "Focus Sharpen", {}},
      {dodgePanelProc, "Dodge", {"dodgeSetRange(0)"}},
      {burnPanelProc, "Burn", {"burnSetRange(0)"}},
      {spongeSaturatePanelProc, "Sponge Saturate", {}},
      {spongeDesaturatePanelProc, "Sponge Desaturate", {}},
      {paintCanPanelProc, "Paint Can",
       {"paintCanSetBlendMode(0)", "paintCanSetOpacity(255)", "paintCanSetContents(1)", "paintCanSetTolerance(32)"}},
      {magicEraserPanelProc, "Magic Eraser", {"magicEraserSetOpacity(255)", "magicEraserSetTolerance(32)"}},
      {gradientPanelProc, "Gradient",
       {"gradientSetBlendMode(0)", "gradientSetRadialOffset(0)", "gradientSetMidpoint(128)",
        "gradientSetStartColor(10,20,30,8)", "gradientSetEndColor(40,50,60,8)", "gradientSetStartAlpha(255)",
        "gradientSetEndAlpha(255)"}},
      {linePanelProc, "Line",
       {"lineSetOpacity(255)", "lineSetWidth(2)", "lineSetArrows(0,0)", "lineSetArrowWidth(300)",
        "lineSetArrowLength(500)", "lineSetConcavity(50)"}},
  };
  for (const Case& c : cases) {
    // Cleared before the panel is made, unlike in the tests below, because the calls made during
    // creation are what is being looked at.
    calls.clear();
    ASSERT_NE(makePanel(c.proc), nullptr) << c.name;
    mdiPump();
    EXPECT_EQ(calls, c.calls) << c.name;
    dropPanel();
  }
  // The value labels show the start values; Finger Paint keeps showing 255.
  makePanel(fingerPaintPanelProc);
  // The other opacity labels follow their slider, as the next test shows; this one reads 255
  // before and after a move to 100, so Finger Paint is left out of that test's table.
  EXPECT_EQ(text(panel, 2050), "255");
  slide(panel, 2051, 100);
  EXPECT_EQ(text(panel, 2050), "255");
  dropPanel();
  makePanel(gradientPanelProc);
  // The midpoint starts at 128 on a byte scale, and 128 of 255 is 50.2 percent, shown as a whole
  // number.
  EXPECT_EQ(text(panel, 2056), "50%");
  EXPECT_EQ(text(panel, 2054), "0%");
  EXPECT_EQ(text(panel, 2058), "Foreground to Background");
  EXPECT_EQ(text(panel, 2052), "Linear");
  dropPanel();
}

// Moves each slider to 77 and checks two separate things: that the label beside it follows, and
// whether a setter is called. For most panels the move goes no further than the label.
TEST_F(ToolOptions, OnlySomeSlidersReachTheTools) {
  struct Case {
    DLGPROC proc;
    int slider, value;
    const char* setter;  // null: the label moves, nothing is called
  };
  const Case cases[] = {
      {clonePanelProc, 2051, 2050, nullptr},
      {paintbrushPanelProc, 1506, 1521, nullptr},
      {penPanelProc, 1549, 1548, nullptr},
      {airbrushPanelProc, 2050, 2049, nullptr},
      {eraserPanelProc, 2051, 2050, "eraserSetOpacity"},
      {focusBlurPanelProc, 2051, 2052, nullptr},
      {focusSharpenPanelProc, 2051, 2052, nullptr},
      {dodgePanelProc, 2050, 2051, nullptr},
      {burnPanelProc, 2050, 2051, nullptr},
      {spongeSaturatePanelProc, 2050, 2051, nullptr},
      {spongeDesaturatePanelProc, 2050, 2051, nullptr},
      {paintCanPanelProc, 2051, 2050, "paintCanSetOpacity"},
      {magicEraserPanelProc, 2051, 2050, "magicEraserSetOpacity"},
      {gradientPanelProc, 2051, 2050, nullptr},
      {linePanelProc, 2051, 2050, "lineSetOpacity"},
  };
  for (const Case& c : cases) {
    makePanel(c.proc);
    // Cleared after the panel is made, or its start values would be mixed with the slider's call.
    calls.clear();
    slide(panel, c.slider, 77);
    EXPECT_EQ(text(panel, c.value), "77") << c.slider;
    if (c.setter)
      EXPECT_EQ(calls, std::vector<std::string>{call(c.setter, {77})});
    else
      EXPECT_TRUE(calls.empty()) << calls.front();
    dropPanel();
  }
  // The Gradient's offset and midpoint.
  makePanel(gradientPanelProc);
  struct Midpoint {
    int position;
    const char* label;
  };
  // The label shows the position as a share of the byte range with the fraction dropped: 33 of 255
  // is 12.9 and reads "12%", 223 of 255 is 87.5 and reads "87%". The setter gets the position
  // itself, not the percentage.
  const Midpoint midpoints[] = {{33, "12%"}, {128, "50%"}, {223, "87%"}};
  for (const Midpoint& m : midpoints) {
    calls.clear();
    slide(panel, 2057, m.position);
    EXPECT_EQ(text(panel, 2056), m.label);
    EXPECT_EQ(calls, std::vector<std::string>{call("gradientSetMidpoint", {m.position})});
  }
  // The ends lie 95 to either side of the middle: 128 - 95 = 33 and 128 + 95 = 223. The positions
  // tried above are these two ends and the middle.
  WGSliderRecord r = {};
  ASSERT_EQ(wgSliderGetRecord(GetDlgItem(panel, 2057), &r), 1);
  EXPECT_EQ(r.minimum, 33);
  EXPECT_EQ(r.maximum, 223);
  calls.clear();
  // The offset is already in percent, so label and setter show the same 42, unlike the midpoint.
  slide(panel, 2055, 42);
  EXPECT_EQ(text(panel, 2054), "42%");
  EXPECT_EQ(calls, std::vector<std::string>{call("gradientSetRadialOffset", {42})});
  dropPanel();
}

// Types one text into one field of a fresh panel and checks the single call that follows, or that
// none does. The rows sit on both sides of each limit, so a limit that moves by one is noticed.
TEST_F(ToolOptions, FieldsStoreOnlyWhatTheyAccept) {
  struct Case {
    DLGPROC proc;
    int field;
    const char* typed;
    const char* stored;  // null: nothing called
  };
  // Fields treat bad input in three ways. Some refuse it: the line width takes 1 to 999, the
  // concavity -50 to 50, a feather nothing below 0. Some limit it: a marquee side of 40000 becomes
  // 32767. Some read it as 0: text without a number in the eraser's steps or in the tolerances.
  // The marquee sides mix the first two, refusing what is below 1 and limiting what is too large.
  const Case cases[] = {
      {selectPanelProc, 2050, "0", nullptr},
      {selectPanelProc, 2050, "-3", nullptr},
      {selectPanelProc, 2050, "abc", nullptr},
      {selectPanelProc, 2050, "1", "marqueeSetStyle(0,1,128)"},
      {selectPanelProc, 2050, "40000", "marqueeSetStyle(0,32767,128)"},
      {selectPanelProc, 2051, "0", nullptr},
      {selectPanelProc, 2051, "-3", nullptr},
      {selectPanelProc, 2051, "abc", nullptr},
      {selectPanelProc, 2051, "1", "marqueeSetStyle(0,128,1)"},
      {selectPanelProc, 2051, "40000", "marqueeSetStyle(0,128,32767)"},
      {selectPanelProc, 2052, "0", "marqueeSetFeather(0)"},
      {selectPanelProc, 2052, "-1", nullptr},
      {selectFreePanelProc, 2049, "0", "freeSelectionSetFeather(0)"},
      {selectFreePanelProc, 2049, "-1", nullptr},
      {selectFreePanelProc, 2049, "7", "freeSelectionSetFeather(7)"},
      {magicWandPanelProc, 2048, "", "magicWandSetTolerance(0)"},
      {magicWandPanelProc, 2048, "40000", "magicWandSetTolerance(32767)"},
      {magicWandPanelProc, 2048, "12", "magicWandSetTolerance(12)"},
      {linePanelProc, 2052, "0", nullptr},
      {linePanelProc, 2052, "1", "lineSetWidth(1)"},
      {linePanelProc, 2052, "999", "lineSetWidth(999)"},
      {linePanelProc, 2052, "1000", nullptr},
      {linePanelProc, 2057, "-51", nullptr},
      {linePanelProc, 2057, "-50", "lineSetConcavity(-50)"},
      {linePanelProc, 2057, "50", "lineSetConcavity(50)"},
      {linePanelProc, 2057, "51", nullptr},
      {linePanelProc, 2055, "0", nullptr},
      {linePanelProc, 2055, "1", "lineSetArrowWidth(1)"},
      {linePanelProc, 2055, "999", "lineSetArrowWidth(999)"},
      {linePanelProc, 2055, "1000", nullptr},
      {linePanelProc, 2056, "0", nullptr},
      {linePanelProc, 2056, "1", "lineSetArrowLength(1)"},
      {linePanelProc, 2056, "999", "lineSetArrowLength(999)"},
      {linePanelProc, 2056, "1000", nullptr},
      {eraserPanelProc, 2052, "abc", "eraserSetFadeSteps(0)"},
      {eraserPanelProc, 2052, "12", "eraserSetFadeSteps(12)"},
      {paintCanPanelProc, 2054, "abc", "paintCanSetTolerance(0)"},
      {paintCanPanelProc, 2054, "77", "paintCanSetTolerance(77)"},
      {magicEraserPanelProc, 2054, "", "magicEraserSetTolerance(0)"},
      {magicEraserPanelProc, 2054, "9", "magicEraserSetTolerance(9)"},
  };
  for (const Case& c : cases) {
    // Needed for each row, not just each test: after width 1 and width 32767 have been stored, the
    // height rows still expect "marqueeSetStyle(0,128,1)", with the width back at 128.
    toolOptionsResetCopies();
    makePanel(c.proc);
    calls.clear();
    type(panel, c.field, c.typed);
    if (c.stored)
      EXPECT_EQ(calls, std::vector<std::string>{c.stored}) << c.field << " \"" << c.typed << "\"";
    else
      EXPECT_TRUE(calls.empty()) << c.field << " \"" << c.typed << "\": " << calls.front();
    dropPanel();
  }
}

// Clicks one box in a fresh panel and checks the state it passes on.
TEST_F(ToolOptions, CheckBoxesPassTheirState) {
  struct Case {
    DLGPROC proc;
    int box;
    const char* first;  // the state after the first click (boxes start ticked unless said)
  };
  // A box that starts ticked passes 0 after its first click. The two arrow boxes start clear and
  // so pass 1, and since each row has a new panel, the tail gives (0,1) and not (1,1). The null
  // rows are boxes whose click reaches no setter.
  const Case cases[] = {
      {clonePanelProc, 2053, "cloneSetAligned(0)"},
      {paintCanPanelProc, 2055, "paintCanSetContiguous(0)"},
      {paintCanPanelProc, 2053, "paintCanSetAntiAlias(0)"},
      {magicEraserPanelProc, 2055, "magicEraserSetContiguous(0)"},
      {magicEraserPanelProc, 2053, "magicEraserSetAntiAlias(0)"},
      {linePanelProc, 2053, "lineSetArrows(1,0)"},
      {linePanelProc, 2054, "lineSetArrows(0,1)"},
      {magicWandPanelProc, 2049, nullptr},
      {paintbrushPanelProc, 38913, nullptr},
  };
  for (const Case& c : cases) {
    makePanel(c.proc);
    calls.clear();
    click(panel, c.box);
    if (c.first)
      EXPECT_EQ(calls, std::vector<std::string>{c.first}) << c.box;
    else
      EXPECT_TRUE(calls.empty()) << c.box;
    dropPanel();
  }
}

// Sends menu commands to the panels and checks the button's text together with what was stored.
// The marquee's shape and style share one panel, as their effects build on each other; each later
// choice gets a panel of its own.
TEST_F(ToolOptions, MenusStoreTheirChoices) {
  // Shape: the marquee tool and the button's text.
  makePanel(selectPanelProc);
  struct Shape {
    int command;
    int32_t tool;
    const char* text;
  };
  const Shape shapes[] = {{40326, toolRectangle, "Rectangle"},
                          {40327, toolEllipse, "Ellipse"},
                          {40330, toolSingleRow, "Sinle Row"},
                          {40331, toolSingleColumn, "Single Column"}};
  for (const Shape& s : shapes) {
    // The shape is not a setting but a tool. The choice goes through rec_toolSelect, which really
    // switches, so the result is read from the current tool.
    choose(panel, s.command);
    EXPECT_EQ(toolGetCurrent(), s.tool);
    EXPECT_EQ(text(panel, 2048), s.text);
  }
  // Style: Width and Height only for Constraint Ratio and Fixed Size.
  EXPECT_FALSE(enabled(panel, 2050));
  EXPECT_FALSE(enabled(panel, 2051));
  struct Style {
    int command;
    const char* text;
    bool sized;
  };
  // A sized style comes first so that "Normal" is seen to switch the fields off again, not just to
  // leave them off as they started.
  const Style styles[] = {{40334, "Fixed Size", true}, {40332, "Normal", false}, {40333, "Constraint Ratio", true}};
  for (const Style& s : styles) {
    calls.clear();
    choose(panel, s.command);
    EXPECT_EQ(text(panel, 2049), s.text);
    EXPECT_EQ(enabled(panel, 2050), s.sized);
    EXPECT_EQ(enabled(panel, 2051), s.sized);
    // The style number is the command's distance from 40332: Normal 0, Constraint Ratio 1, Fixed
    // Size 2. Width and height go along unchanged at 128.
    EXPECT_EQ(calls, std::vector<std::string>{call("marqueeSetStyle", {s.command - 40332, 128, 128})});
  }
  dropPanel();

  struct Choice {
    DLGPROC proc;
    int command;
    int button;
    const char* text;
    const char* stored;
  };
  // The stored numbers don't follow the commands: paint can commands 40429 to 40432 store 5, 6, 4
  // and 3, and gradient command 40602 stores style 3 while 40599 stores 4. The null rows at the
  // end change the button's text and store nothing.
  const Choice choices[] = {
      {paintCanPanelProc, 40427, 2052, "Foreground Color", "paintCanSetContents(1)"},
      {paintCanPanelProc, 40428, 2052, "Background Color", "paintCanSetContents(2)"},
      {paintCanPanelProc, 40429, 2052, "Black", "paintCanSetContents(5)"},
      {paintCanPanelProc, 40430, 2052, "50% Gray", "paintCanSetContents(6)"},
      {paintCanPanelProc, 40431, 2052, "White", "paintCanSetContents(4)"},
      {paintCanPanelProc, 40432, 2052, "Pattern", "paintCanSetContents(3)"},
      {gradientPanelProc, 40597, 2058, "Foreground to Background", "gradientSetStyle(1)"},
      {gradientPanelProc, 40598, 2058, "Foreground to Transparent", "gradientSetStyle(2)"},
      {gradientPanelProc, 40602, 2058, "Frg. to Transparent Bkg.", "gradientSetStyle(3)"},
      {gradientPanelProc, 40599, 2058, "Transparent to Foreground", "gradientSetStyle(4)"},
      {gradientPanelProc, 40600, 2058, "Clockwise Spectrum", "gradientSetStyle(5)"},
      {gradientPanelProc, 40603, 2058, "Counterclockwise Spectrum", "gradientSetStyle(6)"},
      {gradientPanelProc, 40601, 2058, "Transparent CW Spectrum", "gradientSetStyle(7)"},
      {gradientPanelProc, 40606, 2058, "Transparent CCW Spectrum", "gradientSetStyle(8)"},
      {gradientPanelProc, 40604, 2058, "Rainbow", "gradientSetStyle(9)"},
      {gradientPanelProc, 40605, 2058, "Transparent Rainbow", "gradientSetStyle(10)"},
      {gradientPanelProc, 40596, 2052, "Radial", "gradientSetShape(1)"},
      {gradientPanelProc, 40595, 2052, "Linear", "gradientSetShape(0)"},
      {dodgePanelProc, 40587, 2049, "Midtones", "dodgeSetRange(1)"},
      {dodgePanelProc, 40588, 2049, "Shadows", "dodgeSetRange(2)"},
      {burnPanelProc, 40588, 2049, "Shadows", "burnSetRange(2)"},
      {burnPanelProc, 40586, 2049, "Highlights", "burnSetRange(0)"},
      {paintbrushPanelProc, 40325, 1519, "Background", "brushSetFadeTo(2)"},
      {paintbrushPanelProc, 40324, 1519, "Transparent", "brushSetFadeTo(1)"},
      {penPanelProc, 40325, 1553, "Background", "brushSetFadeTo(2)"},
      {paintbrushPanelProc, 40490, 38912, "Wet Edges", "brushSetWetPaint(1)"},
      {paintbrushPanelProc, 40489, 38912, "Normal", "brushSetWetPaint(0)"},
      {clonePanelProc, 40593, 2052, "Pattern", nullptr},
      {clonePanelProc, 40336, 2052, "Clone", nullptr},
  };
  for (const Choice& c : choices) {
    makePanel(c.proc);
    // Without this the paint can's own start value, "paintCanSetContents(1)", would stand before
    // the choice in the log.
    calls.clear();
    choose(panel, c.command);
    EXPECT_EQ(text(panel, c.button), c.text) << c.command;
    if (c.stored)
      EXPECT_EQ(calls, std::vector<std::string>{c.stored}) << c.command;
    else
      EXPECT_TRUE(calls.empty()) << c.command;
    dropPanel();
  }
}

// In these four panels a menu item stands for another tool, so choosing it brings another panel to
// the front. Each panel is tried with both items, its own and its partner's.
TEST_F(ToolOptions, FocusAndSpongeMenusSwitchTheTool) {
  openPalette();
  // Installed after the palette has opened, so the start values of its panels went to the real
  // tools. Panels that already exist use the new setters from here on.
  const ToolOptionsSetters s = recorders();
  toolOptionsSetSetters(&s);
  struct Case {
    int32_t from;
    int command;
    int32_t to;  // the same tool: the item does nothing
    const char* caption;
  };
  const Case cases[] = {
      {toolFocusBlur, 40592, toolFocusSharpen, "Focus Sharpen Options"},
      {toolFocusBlur, 40591, toolFocusBlur, "Focus Blur Options"},
      {toolFocusSharpen, 40591, toolFocusBlur, "Focus Blur Options"},
      {toolFocusSharpen, 40592, toolFocusSharpen, "Focus Sharpen Options"},
      {toolSpongeSaturate, 40590, toolSpongeDesaturate, "Sponge Desaturate Options"},
      {toolSpongeSaturate, 40589, toolSpongeSaturate, "Sponge Saturate Options"},
      {toolSpongeDesaturate, 40589, toolSpongeSaturate, "Sponge Saturate Options"},
      {toolSpongeDesaturate, 40590, toolSpongeDesaturate, "Sponge Desaturate Options"},
  };
  for (const Case& c : cases) {
    // This is the real toolSelect, called directly, so setting the scene logs nothing; only a
    // switch made by the panel is counted.
    toolSelect(c.from);
    mdiPump();
    calls.clear();
    // The command goes to the panel of the tool being left, as when the user opens its menu.
    choose(toolOptionsPanelFor(c.from), c.command);
    mdiPump();
    EXPECT_EQ(toolGetCurrent(), c.to) << c.command;
    EXPECT_EQ(caption(), c.caption) << c.command;
    EXPECT_EQ(calls.size(), c.to == c.from ? 0u : 1u) << c.command;
  }
  // Both panels were sent their partner's item above, yet each button still names its own tool: a
  // switch shows the other panel and leaves this one's text alone.
  EXPECT_EQ(text(toolOptionsPanelFor(toolFocusBlur), 2050), "Blur");
  EXPECT_EQ(text(toolOptionsPanelFor(toolSpongeDesaturate), 2049), "Desaturate");
}

// The count field and its label depend on the tick alone. The fade-to button needs the tick and a
// count above zero as well: ticked with "0" or "abc" it stays off, ticked with "1" it is on.
TEST_F(ToolOptions, FadeEnablesItsControls) {
  struct Case {
    bool tick;
    const char* steps;
    bool field, label, fadeTo;
    const char* fade;
  };
  // Ticking always enables the field and its label, so an unreadable count can be put right.
  const Case cases[] = {
      {false, "50", false, false, false, "brushSetFade(0)"}, {true, "50", true, true, true, "brushSetFade(1)"},
      {true, "0", true, true, false, "brushSetFade(0)"},     {true, "abc", true, true, false, "brushSetFade(0)"},
      {true, "", true, true, false, "brushSetFade(0)"},      {true, "1", true, true, true, "brushSetFade(1)"},
  };
  // The brush and the pencil have the same controls under different ids, so one run of cases
  // serves both.
  struct Ids {
    DLGPROC proc;
    int box, steps, label, fadeTo;
  };
  const Ids panels[] = {{paintbrushPanelProc, 1518, 1520, 1522, 1519}, {penPanelProc, 1550, 1551, 1552, 1553}};
  for (const Ids& ids : panels) {
    makePanel(ids.proc);
    EXPECT_FALSE(enabled(panel, ids.steps));
    EXPECT_FALSE(enabled(panel, ids.label));
    EXPECT_FALSE(enabled(panel, ids.fadeTo));
    for (const Case& c : cases) {
      type(panel, ids.steps, c.steps);
      // The box keeps its state from row to row. In the first row it is already clear, in the
      // second it is clicked and its call compared, and from then on it stays ticked while the
      // counts change.
      if (wgCheckBoxGetCheck(GetDlgItem(panel, ids.box)) != (c.tick ? 1u : 0u)) {
        calls.clear();
        click(panel, ids.box);
        EXPECT_EQ(calls, std::vector<std::string>{c.fade}) << c.steps;
      }
      EXPECT_EQ(enabled(panel, ids.steps), c.field) << c.steps;
      EXPECT_EQ(enabled(panel, ids.label), c.label) << c.steps;
      EXPECT_EQ(enabled(panel, ids.fadeTo), c.fadeTo) << c.steps;
      // Two clicks leave the box as it was but run the panel's handler both ways with the count
      // now typed. The box thus ends the last row ticked, which the typing below relies on.
      click(panel, ids.box);
      click(panel, ids.box);
    }
    // Typing a count with Fade ticked: the fade-to button follows the count.
    calls.clear();
    type(panel, ids.steps, "0");
    EXPECT_FALSE(enabled(panel, ids.fadeTo));
    type(panel, ids.steps, "5");
    EXPECT_TRUE(enabled(panel, ids.fadeTo));
    // With the tick unchanged, typing sends just the count; brushSetFade is not called again, even
    // when the count falls to 0.
    EXPECT_EQ(calls, (std::vector<std::string>{"brushSetFadeSteps(0)", "brushSetFadeSteps(5)"}));
    dropPanel();
  }
  // Wet paint: the envelope button follows the box; unticking stores nothing.
  makePanel(paintbrushPanelProc);
  EXPECT_FALSE(enabled(panel, 38912));
  click(panel, 1560);
  EXPECT_TRUE(enabled(panel, 38912));
  // Cleared between the two clicks, so the check below concerns the unticking alone.
  calls.clear();
  click(panel, 1560);
  EXPECT_FALSE(enabled(panel, 38912));
  EXPECT_TRUE(calls.empty());
  dropPanel();
}

// Opens the brush's modal stylus dialog four times, with Cancel, OK, Cancel and Cancel, and
// follows the mapping it edits. The mapping is shared state reached through stylusMappingGet(), so
// each opening starts from what the one before left.
TEST_F(ToolOptions, BrushStylusOptionsKeepOrPutBack) {
  makePanel(paintbrushPanelProc);
  // Opens the dialog, looks at the row buttons, optionally chooses an input for a row.
  struct Look {
    // The button texts as they stood on opening. button and item are the commands for one choice;
    // a button of 0 means look without choosing.
    std::string rows[4];
    int button;
    int item;
  };
  // Runs while the dialog is open. It captures nothing and gets its Look through the data pointer
  // instead.
  auto inspect = [](HWND dialog, void* data) {
    Look* look = static_cast<Look*>(data);
    // The rows are read before the choice is made, so a change shows up in the rows of the next
    // opening, not of this one. Ids from 38912 are also used in the brush panel; here they are
    // looked up in the dialog, so the two don't clash.
    for (int i = 0; i < 4; ++i) look->rows[i] = text(dialog, 38912 + i);
    if (look->button) {
      SendMessageA(dialog, WM_COMMAND, look->button, 0);
      SendMessageA(dialog, WM_COMMAND, look->item, 0);
      mdiPump();
    }
  };
  // The answer is set up before the click, because the dialog opens and closes within that
  // SendMessage. 1 is IDOK and 2 is IDCANCEL.
  auto open = [&](int answer, Look* look) {
    wgSeamAnswerWith(answer, inspect, look);
    SendMessageA(panel, WM_COMMAND, MAKEWPARAM(38914, BN_CLICKED), LPARAM(GetDlgItem(panel, 38914)));
    mdiPump();
  };
  Look first = {{}, 38913, 40495};  // Size: Twist, then Cancel
  open(2, &first);
  EXPECT_EQ(first.rows[0], "Pressure");
  EXPECT_EQ(first.rows[1], "None");
  EXPECT_EQ(first.rows[2], "None");
  EXPECT_EQ(first.rows[3], "None");
  // Twist was chosen and then cancelled, so the size is still 1, the value for which its row shows
  // "None". Twist would be 16, as after OK below.
  EXPECT_EQ(stylusMappingGet()->size, 1u);
  ASSERT_EQ(wgSeamShownCount(), 1);
  EXPECT_STREQ(wgSeamShownAt(0).title, "Brush/Stylus Options...");

  Look second = {{}, 38913, 40495};  // Size: Twist, then OK
  // The row still reads "None" on opening, so the cancelled choice was not kept by the dialog
  // either. This time OK stores 16.
  open(1, &second);
  EXPECT_EQ(second.rows[1], "None");
  EXPECT_EQ(stylusMappingGet()->size, 16u);

  Look third = {{}, 0, 0};
  // Opened just to look: the stored Twist now shows in the row, and Cancel with no choice made
  // leaves it at 16.
  open(2, &third);
  EXPECT_EQ(third.rows[1], "Twist");
  EXPECT_EQ(stylusMappingGet()->size, 16u);

  // A value the buttons do not name shows "None".
  stylusMappingGet()->color = 3;
  Look fourth = {{}, 0, 0};
  // The color row is the third, and 3 lies between the named values, so its button falls back to
  // "None".
  open(2, &fourth);
  EXPECT_EQ(fourth.rows[2], "None");
  EXPECT_STREQ(stylusInputName(32), "None");
  EXPECT_STREQ(stylusInputName(8), "Altitude");
  EXPECT_STREQ(stylusInputName(4), "Azimuth");
  dropPanel();
}

// Presses both zoom buttons twice over, without a project and with one. The panel sends no start
// values, so the log needs no clearing in between.
TEST_F(ToolOptions, ZoomButtonsWithoutAProjectDoNothing) {
  // Earlier tests may have left project windows open, and the first half needs there to be none.
  ASSERT_EQ(mdiCloseAll(), 1);
  makePanel(zoomPanelProc);
  SendMessageA(panel, WM_COMMAND, MAKEWPARAM(2049, BN_CLICKED), LPARAM(GetDlgItem(panel, 2049)));
  SendMessageA(panel, WM_COMMAND, MAKEWPARAM(2050, BN_CLICKED), LPARAM(GetDlgItem(panel, 2050)));
  EXPECT_TRUE(calls.empty());
  dropPanel();
  // With a project the buttons zoom its view.
  Project* p = projectCreate("Zoom", 1600, 1200, colorModeRgb);
  ASSERT_NE(p, nullptr);
  if (!p->historyWidget) {
    RECT r = {0, 0, 190, 200};
    p->historyWidget = wgShelfCreate(mdiFixture().frame, "History Shelf", &r, 0, 0);
  }
  HWND window = projectOpenWindow(p);
  ASSERT_NE(window, nullptr);
  // The project is made the active one before the buttons are pressed, so that there is a current
  // view to zoom.
  SendMessageA(mdiFixture().client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(window), 0);
  mdiPump();
  makePanel(zoomPanelProc);
  SendMessageA(panel, WM_COMMAND, MAKEWPARAM(2049, BN_CLICKED), LPARAM(GetDlgItem(panel, 2049)));
  SendMessageA(panel, WM_COMMAND, MAKEWPARAM(2050, BN_CLICKED), LPARAM(GetDlgItem(panel, 2050)));
  EXPECT_EQ(calls, (std::vector<std::string>{"viewZoomToFit()", "viewZoomActualPixels()"}));
  dropPanel();
  mdiCloseWindow(window);
}

// Calls the refresh directly after a tool change that was not announced to the palettes, so the
// new text on the shape button comes from the refresh itself.
TEST_F(ToolOptions, SelectRefreshWritesTheShape) {
  openPalette();
  HWND select = toolOptionsPanelFor(toolRectangle);
  // The last row is the odd one: Pan is not a marquee, so the button keeps "Rectangle" from the
  // row before, and the refresh still returns 1.
  const struct {
    int32_t tool;
    const char* text;
  } cases[] = {{toolEllipse, "Ellipse"}, {toolSingleColumn, "Single Column"}, {toolSingleRow, "Sinle Row"},
               {toolRectangle, "Rectangle"}, {toolPan, "Rectangle"}};
  for (const auto& c : cases) {
    toolSetCurrent(c.tool);
    EXPECT_EQ(toolOptionsSelectRefresh(), 1);
    EXPECT_EQ(text(select, 2048), c.text);
  }
}

// The one test that runs the palette against the tools' own setters from start to finish. It reads
// the values back through the tools' getters, so it shows that panel and tool agree on numbers and
// not just on calls.
TEST_F(ToolOptions, TheToolsStartWithThePanelsValues) {
  // Reset before the palette opens, so that the values read below were put there by the panels
  // being made and not by an earlier test.
  fillToolsResetOptions();
  // Red and blue are mirror images, so comparing bytes 0 and 2 is enough to tell the start color
  // from the end color. They must be set before openPalette(), since the gradient panel fetches
  // them while it is being made.
  const uint8_t red[3] = {200, 10, 10}, blue[3] = {10, 10, 200};
  colorSetFirst(red, colorModeRgb);
  colorSetSecond(blue, colorModeRgb);
  openPalette();
  EXPECT_EQ(paintCanGetOpacity(), 255);
  EXPECT_EQ(paintCanGetTolerance(), 32);
  EXPECT_EQ(paintCanGetContents(), 1);
  EXPECT_EQ(magicEraserGetOpacity(), 255);
  EXPECT_EQ(lineGetWidth(), 2);
  EXPECT_EQ(lineGetOpacity(), 255);
  EXPECT_EQ(lineGetArrowWidth(), 300);
  EXPECT_EQ(lineGetArrowLength(), 500);
  EXPECT_EQ(lineGetConcavity(), 50);
  EXPECT_EQ(lineGetHead(), 0);
  EXPECT_EQ(lineGetTail(), 0);
  uint8_t start[3] = {}, end[3] = {};
  gradientGetStartColor(start);
  gradientGetEndColor(end);
  EXPECT_EQ(start[0], 200);
  EXPECT_EQ(start[2], 10);
  EXPECT_EQ(end[0], 10);
  EXPECT_EQ(end[2], 200);
  EXPECT_EQ(gradientGetStartAlpha(), 255);
  EXPECT_EQ(gradientGetEndAlpha(), 255);
  EXPECT_EQ(gradientGetMidpoint(), 128);
  EXPECT_EQ(gradientGetRadialOffset(), 0);
  // A choice in a panel reaches the tool itself.
  choose(toolOptionsPanelFor(toolPaintCan), 40316);
  // Command 40316 is "Add", mode 2, the same pair as in the blend menu test.
  EXPECT_EQ(paintCanGetBlendMode(), 2);
  choose(toolOptionsPanelFor(toolGradient), 40596);
  EXPECT_EQ(gradientGetShape(), 1);
  type(toolOptionsPanelFor(toolLine), 2052, "7");
  EXPECT_EQ(lineGetWidth(), 7);
  // The tool options and the two colors are global and TearDown does not reset them, so this test
  // puts them back itself.
  fillToolsResetOptions();
  colorReset();
}
