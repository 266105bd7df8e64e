// The Info Box palette under Wine with project windows: the pointer placed with SetCursorPos before
// each canvas mouse notice, the position and selection size in two units, the colour rows in the
// six readout modes (chosen through their popup menus), off-canvas samples and units changed alone.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "host/colorConvert.h"
#include "menuLayout.h"
#include "palettes/infoBox.h"
#include "shell/frame/frameWindows.h"
#include "shell/frame/paletteContainer.h"
#include "shell/startup.h"
#include "tests/commands/canvas/canvasFixture.h"
#include "tools/colorPicker.h"
#include "wg/palette.h"
#include "wg/popupMenu.h"

using namespace canvasTest;

namespace {

// Runs from inside the modal loop of the popup menu that the next call opens: row k chosen.
int popupRow;
void CALLBACK popupTimer(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  HWND popup = wgPopupMenuGetLast();
  if (!popup) return;
  const int y = 1 + 18 * popupRow + 9;
  POINT p = {20, y};
  ClientToScreen(popup, &p);
  SetCursorPos(p.x, p.y);
  SendMessageA(popup, WM_MOUSEMOVE, 0, MAKELPARAM(20, y));
  SendMessageA(popup, WM_LBUTTONUP, 0, MAKELPARAM(20, y));
}

void CALLBACK popupEscape(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  SendMessageA(wgPopupMenuGetLast(), WM_KEYUP, VK_ESCAPE, 0);
}

// Rows of menu 398 (separators count).
enum { rowActual = 0, rowGrayscale = 2, rowRgb = 3, rowHsl = 4, rowCmyk = 5, rowTotalInk = 7 };

// An object of one colour (components in the project's mode) covering the rectangle.
Object* flatObject(Project* p, int32_t x, int32_t y, int32_t w, int32_t h, const uint8_t* components) {
  Object* o = rasterObject(x, y, w, h, projectGetColorMode(p), 0);
  Image* image = objectGetImage(o);
  for (int k = 0; k < image->channelCount; ++k)
    for (int32_t j = 0; j < h; ++j)
      for (int32_t i = 0; i < w; ++i) sampleAt(image, k, i, j) = components[k];
  return addObject(p, o);
}

class InfoBox : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setUpFrame();
    messagesRegister();
    FrameWindows windows = {frameWindow(), frameWindow(), clientWindow(), nullptr};
    frameWindowsSet(&windows);
    frameDescriptorsDefault();
  }
  static void TearDownTestSuite() { frameWindowsSet(nullptr); }
  void SetUp() override {
    WGPaletteDescriptor* d = frameDescriptorGet(paletteDescriptorSlot(paletteInfoBox));
    ASSERT_NE(d, nullptr);
    d->docked = 0;
    d->closed = 0;
    d->expanded = 1;
    if (!paletteGetDialog(paletteInfoBox)) {
      ASSERT_EQ(paletteToggle(paletteInfoBox), 1);
    }
    dialog = paletteGetDialog(paletteInfoBox);
    ASSERT_NE(dialog, nullptr);
    // The palette floats away from the project windows.
    SetWindowPos(GetParent(dialog), HWND_TOP, 1040, 20, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
    pump();
    SendMessageA(dialog, WM_COMMAND, commandUnitPixels, 0);
    colorPickerChooseSample(commandPickPoint);
  }
  void TearDown() override {
    closeAll();
    colorPickerChooseSample(commandPickPoint);
  }
  std::string text(int id) {
    char t[64] = "";
    GetDlgItemTextA(dialog, id, t, sizeof t);
    return t;
  }
  std::string name(int row, int i) { return text(infoBoxFirstNamesId + row * 4 + i); }
  std::string value(int row, int i) { return text(infoBoxFirstValuesId + row * 4 + i); }
  // The pointer over image pixel (x, y) of the project's view at zoom 1, then a canvas mouse move.
  void moveOver(Project* p, int32_t x, int32_t y) {
    const int32_t origin[2] = {0, 0};
    int32_t at[2] = {0, 0};
    projectViewPointToImage(p, origin, at);
    POINT s = {x - at[0], y - at[1]};
    ClientToScreen(p->view, &s);
    SetCursorPos(s.x, s.y);
    paletteNotifyBroadcast(p->view, WM_MOUSEMOVE, 0, 0);
  }
  void chooseMode(int row, int menuRow) {
    popupRow = menuRow;
    SetTimer(nullptr, 0, 50, popupTimer);
    SendMessageA(dialog, WM_COMMAND, row ? infoBoxSecondModeButtonId : infoBoxFirstModeButtonId, 0);
    pump();
  }
  HWND dialog = nullptr;
};

TEST_F(InfoBox, PositionAndSelectionSizeInTheChosenUnit) {
  Project* p = openProject(200, 100, colorModeRgb);
  ASSERT_NE(p, nullptr);
  p->gridOrigin[0] = p->gridOrigin[1] = 0;
  moveOver(p, 10, 20);
  EXPECT_EQ(text(infoBoxXId), "10.00");
  EXPECT_EQ(text(infoBoxYId), "20.00");
  // No selection: W and H empty.
  EXPECT_EQ(text(infoBoxWidthId), "");
  EXPECT_EQ(text(infoBoxHeightId), "");
  // Relative to the grid origin.
  p->gridOrigin[0] = 4;
  p->gridOrigin[1] = 5;
  moveOver(p, 10, 20);
  EXPECT_EQ(text(infoBoxXId), "6.00");
  EXPECT_EQ(text(infoBoxYId), "15.00");
  p->gridOrigin[0] = p->gridOrigin[1] = 0;

  // A 50 x 40 selection; in percent of the 200 x 100 image.
  p->selectionBounds[0] = 20;
  p->selectionBounds[1] = 10;
  p->selectionBounds[2] = 50;
  p->selectionBounds[3] = 40;
  moveOver(p, 10, 20);
  EXPECT_EQ(text(infoBoxWidthId), "50.00");
  EXPECT_EQ(text(infoBoxHeightId), "40.00");
  // The unit alone changes nothing shown; the next notice shows it.
  SendMessageA(dialog, WM_COMMAND, commandUnitPercent, 0);
  EXPECT_EQ(infoBoxGetUnit(), 2u);
  EXPECT_EQ(text(infoBoxWidthId), "50.00");
  EXPECT_EQ(text(infoBoxXId), "10.00");
  moveOver(p, 10, 20);
  EXPECT_EQ(text(infoBoxWidthId), "25.00");
  EXPECT_EQ(text(infoBoxHeightId), "40.00");
  EXPECT_EQ(text(infoBoxXId), "5.00");
  EXPECT_EQ(text(infoBoxYId), "20.00");
}

TEST_F(InfoBox, OutsideTheImageXAndYAreEmptyAndOtherMessagesAreIgnored) {
  Project* p = openProject(60, 40, colorModeRgb);
  ASSERT_NE(p, nullptr);
  moveOver(p, 30, 20);
  EXPECT_EQ(text(infoBoxXId), "30.00");
  moveOver(p, 70, 20);
  EXPECT_EQ(text(infoBoxXId), "");
  EXPECT_EQ(text(infoBoxYId), "");
  // Only mouse moves and left presses and releases update.
  moveOver(p, 30, 20);
  int32_t origin[2] = {0, 0}, at[2] = {0, 0};
  projectViewPointToImage(p, origin, at);
  POINT s = {10 - at[0], 10 - at[1]};
  ClientToScreen(p->view, &s);
  SetCursorPos(s.x, s.y);
  paletteNotifyBroadcast(p->view, WM_RBUTTONDOWN, 0, 0);
  EXPECT_EQ(text(infoBoxXId), "30.00");
  paletteNotifyBroadcast(p->view, WM_LBUTTONUP, 0, 0);
  EXPECT_EQ(text(infoBoxXId), "10.00");
  // A notice sent outside a broadcast is not read.
  PaletteNotify forged = {p->view, WM_MOUSEMOVE, 0, 0};
  moveOver(p, 30, 20);
  SetCursorPos(s.x, s.y);
  SendMessageA(dialog, messagePaletteNotify(), WPARAM(&forged), 0);
  EXPECT_EQ(text(infoBoxXId), "30.00");
}

TEST_F(InfoBox, ColourRowsInTheSixModes) {
  struct Case {
    uint32_t projectMode;
    uint8_t components[4];
    int menuRow;
    uint32_t target;  // 0: the sample itself
    const char* names[4];
    int count;
  } cases[] = {
      {colorModeRgb, {255, 0, 0, 0}, rowActual, 0, {"R", "G", "B", ""}, 3},
      {colorModeRgb, {255, 0, 0, 0}, rowGrayscale, colorModeGray, {"K", "", "", ""}, 1},
      {colorModeRgb, {255, 0, 0, 0}, rowRgb, colorModeRgb, {"R", "G", "B", ""}, 3},
      {colorModeRgb, {255, 0, 0, 0}, rowHsl, colorModeHsb, {"H", "S", "L", ""}, 3},
      {colorModeRgb, {255, 0, 0, 0}, rowCmyk, colorModeCmyk, {"C", "M", "Y", "K"}, 4},
      {colorModeRgb, {255, 0, 0, 0}, rowTotalInk, colorModeCmyk, {"%", "", "", ""}, 1},
      {colorModeCmyk, {0, 0, 0, 255}, rowActual, 0, {"C", "M", "Y", "K"}, 4},
      {colorModeCmyk, {0, 0, 0, 255}, rowGrayscale, colorModeGray, {"K", "", "", ""}, 1},
      {colorModeCmyk, {0, 0, 0, 255}, rowRgb, colorModeRgb, {"R", "G", "B", ""}, 3},
      {colorModeCmyk, {0, 0, 0, 255}, rowHsl, colorModeHsb, {"H", "S", "L", ""}, 3},
      {colorModeCmyk, {0, 0, 0, 255}, rowCmyk, colorModeCmyk, {"C", "M", "Y", "K"}, 4},
      {colorModeCmyk, {0, 0, 0, 255}, rowTotalInk, colorModeCmyk, {"%", "", "", ""}, 1},
  };
  for (const Case& c : cases) {
    const std::string label = std::to_string(c.projectMode) + " row " + std::to_string(c.menuRow);
    Project* p = openProject(40, 30, c.projectMode);
    ASSERT_NE(p, nullptr);
    flatObject(p, 0, 0, 40, 30, c.components);
    // The first row in the case's mode, the second row kept at HSL.
    chooseMode(0, c.menuRow);
    moveOver(p, 12, 8);
    uint32_t expected[4] = {c.components[0], c.components[1], c.components[2], c.components[3]};
    if (c.target) {
      ColorRecord r = {c.projectMode, c.target, 0, 0, {expected[0], expected[1], expected[2], expected[3]}, {}};
      ASSERT_EQ(colorConvert(&r), 1u) << label;
      for (int i = 0; i < 4; ++i) expected[i] = r.result[i];
    }
    if (c.menuRow == rowTotalInk) expected[0] = (expected[0] + expected[1] + expected[2] + expected[3]) * 100 / 255;
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(name(0, i), c.names[i]) << label << " position " << i;
      EXPECT_EQ(value(0, i), i < c.count ? std::to_string(int(expected[i])) : "") << label << " position " << i;
    }
    EXPECT_EQ(name(1, 0), "H") << label;
    closeAll();
  }
  // The readouts this program's users know: pure red in RGB, pure K has 100 % ink.
  Project* p = openProject(40, 30, colorModeCmyk);
  const uint8_t black[4] = {0, 0, 0, 255};
  flatObject(p, 0, 0, 40, 30, black);
  chooseMode(0, rowTotalInk);
  moveOver(p, 5, 5);
  EXPECT_EQ(value(0, 0), "100");
  EXPECT_EQ(infoBoxGetMode(0), uint32_t(infoBoxTotalInk));
  // A menu dismissed without a choice keeps the mode.
  SetTimer(nullptr, 0, 50, popupEscape);
  SendMessageA(dialog, WM_COMMAND, infoBoxFirstModeButtonId, 0);
  pump();
  EXPECT_EQ(infoBoxGetMode(0), uint32_t(infoBoxTotalInk));
  chooseMode(0, rowActual);
  EXPECT_EQ(infoBoxGetMode(0), uint32_t(infoBoxActualColor));
}

TEST_F(InfoBox, AtACornerTheSampleBoxReadsNothingOffTheCanvas) {
  Project* p = openProject(20, 20, colorModeRgb);
  ASSERT_NE(p, nullptr);
  // A red object hanging over the top-left corner: only its part on the canvas shows.
  const uint8_t red[3] = {255, 0, 0};
  flatObject(p, -10, -10, 20, 20, red);
  chooseMode(0, rowActual);
  colorPickerChooseSample(commandPick5x5Average);
  moveOver(p, 0, 0);
  // Of the 5 x 5 box 9 pixels are red on the canvas, 16 are off it: white.
  EXPECT_EQ(value(0, 0), "255");
  EXPECT_EQ(value(0, 1), std::to_string(16 * 255 / 25));
  EXPECT_EQ(value(0, 2), std::to_string(16 * 255 / 25));
  // One pixel: the corner itself.
  colorPickerChooseSample(commandPickPoint);
  moveOver(p, 0, 0);
  EXPECT_EQ(value(0, 1), "0");
}

TEST_F(InfoBox, WithoutAnActiveProjectNothingChanges) {
  Project* p = openProject(30, 30, colorModeRgb);
  ASSERT_NE(p, nullptr);
  moveOver(p, 3, 4);
  ASSERT_EQ(text(infoBoxXId), "3.00");
  HWND view = p->view;
  closeAll();
  ASSERT_EQ(projectGetActive(), nullptr);
  paletteNotifyBroadcast(view, WM_MOUSEMOVE, 0, 0);
  EXPECT_EQ(text(infoBoxXId), "3.00");
  EXPECT_EQ(infoBoxSetFloat(dialog, infoBoxWidthId, 1.005f), 1);
  EXPECT_EQ(text(infoBoxWidthId).substr(0, 3), "1.0");
  EXPECT_EQ(infoBoxSetFloat(dialog, 12345, 1.0f), 0);
}

}  // namespace
