// The Colour Tuner palette under Wine: colour changes from anywhere reach its fields, the boxes choose
// the edited colour, the RGB and H S L sliders and fields, the strip's picks, X and R, and the tuner
// closed and opened again.
#include <windows.h>

#include <gtest/gtest.h>

#include "image/colorModel.h"
#include "image/image.h"
#include "palettes/colorTuner.h"
#include "palettes/currentColors.h"
#include "shell/frame/frameWindows.h"
#include "shell/frame/paletteContainer.h"
#include "shell/startup.h"
#include "wg/edit.h"
#include "wg/palette.h"
#include "wg/slider.h"
#include "wg/toolkit.h"
#include "tests/palettes/paletteFixture.h"

namespace {

using namespace paletteTest;

struct Rgb {
  int r, g, b;
};

// Mode 8 is plain RGB: three bytes, red first. They are widened to int, so that comparisons and
// failure messages deal in numbers.
Rgb first() {
  uint8_t c[3];
  colorGetFirst(c, 8);
  return {c[0], c[1], c[2]};
}

Rgb second() {
  uint8_t c[3];
  colorGetSecond(c, 8);
  return {c[0], c[1], c[2]};
}

// Each value must be 0 to 255; the cast keeps only the low eight bits, so 300 would become 44.
void setFirst(int r, int g, int b) {
  const uint8_t c[3] = {uint8_t(r), uint8_t(g), uint8_t(b)};
  colorSetFirst(c, 8);
}

// open is separate from SetUp because a test may close the tuner and open it again, which gives
// new window handles. The current colours live outside the tuner, so they are reset before it
// opens and once more after it has closed.
class ColorTuner : public ::testing::Test {
 protected:
  static HWND screen;
  static void SetUpTestSuite() {
    HINSTANCE instance = GetModuleHandleA(nullptr);
    wgInit(instance);
    messagesRegister();
    screen = screenCreate("ColorTunerTestScreen");
    ASSERT_NE(screen, nullptr);
  }
  static void TearDownTestSuite() {
    screenFree(screen);
  }
  void open() {
    ASSERT_NE(descriptorFloating(paletteColorTuner), nullptr);
    ASSERT_EQ(paletteToggle(paletteColorTuner), 1);
    dialog = paletteGetDialog(paletteColorTuner);
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(colorTunerGetWindow(), dialog);
    rgb = colorTunerGetRgbPanel();
    hsl = colorTunerGetHslPanel();
    pump();
  }
  void SetUp() override {
    colorReset();
    open();
  }
  void TearDown() override {
    // The toggle would open a closed tuner, so it is used only while the dialog exists.
    if (paletteGetDialog(paletteColorTuner)) paletteToggle(paletteColorTuner);
    pump();
    EXPECT_EQ(colorTunerGetWindow(), nullptr);
    colorReset();
  }
  static int field(HWND panel, int id) {
    // Neither a colour value nor a slider position is negative, so -1 shows that the field gave no
    // number.
    int32_t v = -1;
    wgEditGetInt(GetDlgItem(panel, id), &v, 0);
    return v;
  }
  static int slider(HWND panel, int id) {
    int32_t v = -1;
    wgSliderGetPos(GetDlgItem(panel, id), &v);
    return v;
  }
  // What typing does: the text changes and the field tells the panel.
  static void type(HWND panel, int id, const char* text) {
    wgEditSetText(GetDlgItem(panel, id), text);
    pump();
  }
  static void slide(HWND panel, int id, int position) {
    HWND s = GetDlgItem(panel, id);
    // Moves the slider and then sends its panel the message that a drag produces: the tracking
    // code in the low word, the position in the high word and the slider as the sender.
    wgSliderSetPos(s, position, 1);
    SendMessageA(panel, WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, position), LPARAM(s));
    pump();
  }
  HWND dialog = nullptr, rgb = nullptr, hsl = nullptr;
};
HWND ColorTuner::screen;

TEST_F(ColorTuner, ColourSetElsewhereShowsExactly) {
  type(rgb, colorTunerRgbRed, "10");
  type(rgb, colorTunerRgbGreen, "20");
  type(rgb, colorTunerRgbBlue, "30");
  // Each typed field changes its own channel and keeps the others, so after three entries all of
  // them are in the colour.
  Rgb typed = first();
  EXPECT_EQ(typed.r, 10);
  EXPECT_EQ(typed.g, 20);
  EXPECT_EQ(typed.b, 30);
  setFirst(100, 200, 250);
  pump();
  // Read back after the pump on purpose. The HSL panel shows whole numbers, here brightness 250 /
  // 255 = 98.04 as 98, and filling its fields must not set the colour again from such rounded
  // values.
  Rgb c = first();
  EXPECT_EQ(c.r, 100);
  EXPECT_EQ(c.g, 200);
  EXPECT_EQ(c.b, 250);
  EXPECT_EQ(field(rgb, colorTunerRgbRed), 100);
  EXPECT_EQ(field(rgb, colorTunerRgbGreen), 200);
  EXPECT_EQ(field(rgb, colorTunerRgbBlue), 250);
  EXPECT_EQ(slider(rgb, colorTunerBlueSlider), 250);
  const uint8_t bytes[3] = {100, 200, 250};
  HsbColor hsb;
  rgbBytesToHsb(bytes, &hsb);
  EXPECT_EQ(field(hsl, colorTunerHslHue), hsb.hue);
  EXPECT_EQ(field(hsl, colorTunerHslSaturation), hsb.saturation);
  EXPECT_EQ(field(hsl, colorTunerHslBrightness), hsb.brightness);
}

TEST_F(ColorTuner, SecondBoxThenRedSliderChangesOnlyTheSecond) {
  setFirst(1, 2, 3);
  // The release of the button chooses the box: x 30 falls in the second colour's box, x 10 in the
  // first's.
  SendMessageA(dialog, WM_LBUTTONUP, 0, MAKELPARAM(30, 10));
  pump();
  EXPECT_EQ(colorTunerEditsSecond(), 1);
  // The fields now show the second colour, black after the reset, and no longer the first colour's
  // red of 1.
  EXPECT_EQ(field(rgb, colorTunerRgbRed), 0);
  slide(rgb, colorTunerRedSlider, 77);
  EXPECT_EQ(second().r, 77);
  EXPECT_EQ(second().g, 0);
  EXPECT_EQ(first().r, 1);
  EXPECT_EQ(field(rgb, colorTunerRgbRed), 77);
  SendMessageA(dialog, WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
  EXPECT_EQ(colorTunerEditsSecond(), 0);
  EXPECT_EQ(field(rgb, colorTunerRgbRed), 1);
}

TEST_F(ColorTuner, RedTypedAboveRangeGives255) {
  setFirst(0, 0, 0);
  type(rgb, colorTunerRgbRed, "300");
  // The value is limited to 255 for both the slider and the colour, instead of wrapping to 300 -
  // 256 = 44.
  EXPECT_EQ(slider(rgb, colorTunerRedSlider), 255);
  EXPECT_EQ(first().r, 255);
}

TEST_F(ColorTuner, HslFieldAloneLeavesTheColourAndASliderSetsIt) {
  setFirst(255, 0, 0);
  type(hsl, colorTunerHslHue, "120");
  // A hue typed into the field moves its slider to 120 but leaves the colour red.
  EXPECT_EQ(slider(hsl, colorTunerHueSlider), 120);
  EXPECT_EQ(first().r, 255);
  EXPECT_EQ(first().g, 0);
  // The slider already stands at 120, so it is the scroll message and not a change of position
  // that sets the colour.
  slide(hsl, colorTunerHueSlider, 120);
  // Pure red has saturation and brightness 100, and only the hue moves, so the result is the
  // conversion of 120, 100, 100.
  HsbColor hsb = {120, 100, 100};
  uint8_t expected[3];
  hsbToRgbBytes(&hsb, expected);
  EXPECT_EQ(first().r, expected[0]);
  EXPECT_EQ(first().g, expected[1]);
  EXPECT_EQ(first().b, expected[2]);
  SendMessageA(dialog, WM_COMMAND, colorTunerPanelHsl, 0);
  EXPECT_TRUE(IsWindowVisible(hsl));
  EXPECT_FALSE(IsWindowVisible(rgb));
  char label[16] = "";
  GetDlgItemTextA(dialog, colorTunerPanelButtonId, label, sizeof label);
  EXPECT_STREQ(label, "HSL");
}

TEST_F(ColorTuner, StripPicksAndButtons) {
  setFirst(10, 10, 10);
  // The strip's upper-left pixel is at (1, 156) in the dialog, and in the strip shown at first it
  // gives white.
  SendMessageA(dialog, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(1, 156));
  pump();
  EXPECT_EQ(first().r, 255);
  EXPECT_EQ(first().g, 255);
  EXPECT_EQ(first().b, 255);
  setFirst(200, 0, 0);
  SendMessageA(dialog, WM_COMMAND, colorTunerStripGradient, 0);
  pump();
  const Image* strip = colorTunerGetStrip();
  ASSERT_NE(strip, nullptr);
  uint8_t pixel[3];
  // Strip pixel (100, 10) is dialog point (101, 166), since 100 + 1 = 101 and 10 + 156 = 166. It
  // is read before the click, so the comparison uses what the strip held when it was picked.
  ASSERT_TRUE(imageGetPixelRgb(strip, 100, 10, pixel));
  SendMessageA(dialog, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(101, 166));
  pump();
  EXPECT_EQ(first().r, pixel[0]);
  EXPECT_EQ(first().g, pixel[1]);
  EXPECT_EQ(first().b, pixel[2]);
  SendMessageA(dialog, WM_COMMAND, colorTunerSwapId, 0);
  EXPECT_EQ(second().r, pixel[0]);
  // The second colour was still black, and the swap brings it to the front.
  EXPECT_EQ(first().r, 0);
  EXPECT_EQ(field(rgb, colorTunerRgbRed), 0);
  SendMessageA(dialog, WM_COMMAND, colorTunerResetId, 0);
  EXPECT_EQ(first().r, 255);
  EXPECT_EQ(second().r, 0);
  EXPECT_EQ(field(rgb, colorTunerRgbRed), 255);
}

TEST_F(ColorTuner, ClosedTunerIgnoresChangesAndOpensAgain) {
  paletteToggle(paletteColorTuner);
  pump();
  ASSERT_EQ(colorTunerGetWindow(), nullptr);
  setFirst(5, 6, 7);
  colorSwap();
  colorReset();
  // rgb and dialog still hold the handles of the destroyed windows; both calls must report 0 for
  // them.
  EXPECT_EQ(colorTunerRgbPanelLoad(rgb), 0);
  EXPECT_EQ(colorTunerRefresh(dialog), 0);
  // Set while no tuner exists: the new one has to read the current colours when it opens, as no
  // change will be reported to it later.
  setFirst(40, 50, 60);
  open();
  EXPECT_EQ(field(rgb, colorTunerRgbRed), 40);
  slide(rgb, colorTunerGreenSlider, 99);
  EXPECT_EQ(first().g, 99);
}

}  // namespace

TEST_F(ColorTuner, ThreeDigitsTypedKeyByKeyFitEveryField) {
  // A field without horizontal scrolling refuses a key whose character would not fit: every field
  // takes and shows three digits.
  const struct {
    // Pointers to the fixture's handles, so one table can name fields from both panels.
    HWND* panel;
    int id;
  } fields[] = {{&rgb, colorTunerRgbRed}, {&rgb, colorTunerRgbGreen}, {&rgb, colorTunerRgbBlue},
                {&hsl, colorTunerHslHue}, {&hsl, colorTunerHslSaturation}, {&hsl, colorTunerHslBrightness}};
  for (const auto& f : fields) {
    HWND field = GetDlgItem(*f.panel, f.id);
    // The toolkit's field is a window around a standard edit control, and the keys have to go to
    // that inner control.
    HWND edit = FindWindowExA(field, nullptr, "Edit", nullptr);
    ASSERT_NE(edit, nullptr) << f.id;
    // Selects the old text, so the first digit replaces it and the other two are appended.
    SendMessageA(edit, EM_SETSEL, 0, -1);
    for (char c : {'2', '0', '0'}) SendMessageA(edit, WM_CHAR, WPARAM(c), 1);
    pump();
    char text[16] = {};
    GetWindowTextA(edit, text, sizeof text);
    // 200 is above the 100 that saturation and brightness reach, yet the text must stay as typed.
    EXPECT_STREQ(text, "200") << f.id;
  }
}
