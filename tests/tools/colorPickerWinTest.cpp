// The Colour Picker in a project window: point and box samples of what the canvas shows (hidden
// objects and what lies off the canvas read as white), the colour modes, type and pixel-filter
// objects, ALT during a drag, and the sample size from the panel and the canvas popup.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "image/win32/typeObject.h"
#include "menuLayout.h"
#include "palettes/currentColors.h"
#include "tests/tools/canvasToolsFixture.h"
#include "tools/colorPicker.h"
#include "wg/bitmapView.h"
#include "wg/popupMenu.h"

namespace {

// Lays colour blocks on a 20 x 20 canvas and checks what a pick leaves in the first or second
// colour. Some tests call the picker's functions directly, others send messages to the view or to
// a panel, and the results are read back as RGB. The two colours and the sample size are set
// without naming a project, so the fixture resets them before and after each test. A reset leaves
// the first colour white and the second black, which decides the channels worth checking.
struct Rgb {
  uint32_t r, g, b;
};

Rgb first() {
  uint8_t c[4] = {};
  colorGetFirst(c, colorModeRgb);
  return Rgb{c[0], c[1], c[2]};
}

Rgb second() {
  uint8_t c[4] = {};
  colorGetSecond(c, colorModeRgb);
  return Rgb{c[0], c[1], c[2]};
}

class Picker : public CanvasTools {
 protected:
  // The objects come after open() because addObject needs the project it creates. With no
  // background object, the canvas between the blue and yellow blocks stays empty.
  void SetUp() override {
    colorReset();
    colorPickerChooseSample(commandPickPoint);
    // Red left half, blue top right, a hidden green cover, yellow reaching past the bottom right.
    open(20, 20, colorModeRgb, false);
    const uint8_t red[3] = {255, 0, 0}, blue[3] = {0, 0, 255}, green[3] = {0, 255, 0}, yellow[3] = {255, 255, 0};
    addObject(0, 0, 10, 20, red);
    addObject(10, 0, 10, 10, blue);
    addObject(15, 15, 10, 10, yellow);
    addObject(0, 0, 20, 20, green, 255, false);
    objectListSetActiveIndex(projectGetObjectList(p), 0);
    toolSelect(toolColorPicker);
  }
  // This override replaces the base TearDown, so it has to call it by name; otherwise the window
  // and the key state would carry over to the next test.
  void TearDown() override {
    colorReset();
    colorPickerChooseSample(commandPickPoint);
    CanvasTools::TearDown();
  }
};

TEST_F(Picker, SamplesWhatTheCanvasShows) {
  // A box is centred on its point. At (10, 5) the 3 x 3 box covers columns 9 to 11, 3 red pixels
  // and 6 blue: 255 * 3 / 9 = 85 and 255 * 6 / 9 = 170. At (0, 0) 9 of the 25 pixels are red and
  // 16 lie off the canvas, so green and blue are 255 * 16 / 25 = 163.2, kept as 163. At (19, 19)
  // the same split gives blue 163, although the yellow object itself runs on to column 24.
  struct Case {
    const char* name;
    uint32_t size;
    int32_t x, y;
    Rgb want;
  } cases[] = {
      {"point on red", commandPickPoint, 2, 2, {255, 0, 0}},
      {"point on empty canvas", commandPickPoint, 12, 12, {255, 255, 255}},
      {"point off the canvas", commandPickPoint, 30, 5, {255, 255, 255}},
      {"3 x 3 across red and blue", commandPick3x3Average, 10, 5, {85, 0, 170}},
      {"5 x 5 over empty canvas", commandPick5x5Average, 12, 14, {255, 255, 255}},
      {"5 x 5 at the top left corner", commandPick5x5Average, 0, 0, {255, 163, 163}},
      {"5 x 5 where yellow overhangs", commandPick5x5Average, 19, 19, {255, 255, 163}},
  };
  Object* red = objectListGetActive(projectGetObjectList(p));
  for (const Case& c : cases) {
    colorPickerChooseSample(c.size);
    const int32_t point[2] = {c.x, c.y};
    colorReset();
    // The red object is passed for every point, yet blue comes back too: for an image object the
    // canvas is sampled, not that object's own pixels.
    EXPECT_EQ(colorPickerToFirst(p, red, point), 1) << c.name;
    Rgb got = first();
    EXPECT_EQ(got.r, c.want.r) << c.name;
    EXPECT_EQ(got.g, c.want.g) << c.name;
    EXPECT_EQ(got.b, c.want.b) << c.name;
  }
  const int32_t point[2] = {2, 2};
  EXPECT_EQ(colorPickerToFirst(p, nullptr, point), 0);
}

TEST_F(Picker, ADragWithAltGoesToTheSecondColour) {
  send(WM_LBUTTONDOWN, MK_LBUTTON, at(2, 2));
  EXPECT_EQ(first().r, 255u);
  // Red is 255 in the reset white as well, so only green falling to 0 shows the pick.
  EXPECT_EQ(first().g, 0u);
  send(WM_MOUSEMOVE, MK_LBUTTON, at(12, 12));
  EXPECT_EQ(first().g, 255u);  // white
  // SendMessageA returns after the view has handled the move, so ALT needs to be down just around
  // that call. It takes effect in mid-drag, without a new press.
  canvasToolsSetKey(VK_MENU, true);
  send(WM_MOUSEMOVE, MK_LBUTTON, at(12, 2));
  canvasToolsSetKey(VK_MENU, false);
  EXPECT_EQ(second().b, 255u);
  EXPECT_EQ(second().r, 0u);
  EXPECT_EQ(first().g, 255u);
  // A move without the button takes nothing.
  send(WM_MOUSEMOVE, 0, at(2, 2));
  // The canvas is red at (2, 2), so a pick would have brought green to 0.
  EXPECT_EQ(first().g, 255u);
}

TEST_F(Picker, TypeAndPixelFilterObjects) {
  Object* type = objectCreateType();
  Image* image = imageCreate(4, 4, colorModeRgb);
  const uint8_t teal[3] = {0, 128, 128};
  imageFillColor(image, teal, colorModeRgb);
  objectSetImage(type, image);
  objectAddFlags(type, objectFlagVisible);
  objectListInsert(projectGetObjectList(p), type, 0xFFFF);
  // The canvas is red here and the point lies outside the 4 x 4 image, so teal can only come from
  // the type object itself.
  const int32_t anywhere[2] = {2, 17};
  EXPECT_EQ(colorPickerToFirst(p, type, anywhere), 1);
  EXPECT_EQ(first().g, 128u);
  EXPECT_EQ(first().r, 0u);

  Object* filter = objectCreatePixelFilter();
  objectListInsert(projectGetObjectList(p), filter, 0xFFFF);
  colorReset();
  // A pixel filter accepts the call with 1 but changes neither colour.
  EXPECT_EQ(colorPickerToSecond(p, filter, anywhere), 1);
  EXPECT_EQ(first().r, 255u);
  EXPECT_EQ(second().r, 0u);  // still black
}

TEST_F(Picker, SamplesBecomeAColourOfTheMode) {
  const uint32_t grey[1] = {100}, rgb[3] = {10, 20, 30}, cmyk[4] = {0, 255, 255, 0};
  struct Case {
    const uint32_t* samples;
    uint32_t mode;
  } cases[] = {{grey, 2}, {rgb, 8}, {cmyk, 16}};
  for (const Case& c : cases) {
    uint8_t bytes[4] = {};
    for (uint32_t k = 0; k < (c.mode == 2 ? 1u : c.mode == 8 ? 3u : 4u); ++k) bytes[k] = uint8_t(c.samples[k]);
    colorSetFirst(bytes, c.mode);
    // The byte setter supplies the expected colour, so the test holds no conversion results of its
    // own.
    const Rgb want = first();
    colorReset();
    EXPECT_EQ(colorSetFirstFromSamples(c.samples, c.mode), 1);
    EXPECT_EQ(first().r, want.r) << c.mode;
    EXPECT_EQ(first().g, want.g) << c.mode;
    EXPECT_EQ(first().b, want.b) << c.mode;
    EXPECT_EQ(colorSetSecondFromSamples(c.samples, c.mode), 1);
    EXPECT_EQ(second().r, want.r) << c.mode;
  }
  colorReset();
  EXPECT_EQ(colorSetFirstFromSamples(rgb, 32), 1);  // other modes set nothing
  EXPECT_EQ(colorSetFirstFromSamples(rgb, 4), 1);
  EXPECT_EQ(first().r, 255u);
  EXPECT_EQ(colorSetFirstFromSamples(nullptr, 8), 0);
}

TEST_F(Picker, SampleSizeFromThePanelAndTheCanvas) {
  HWND panel = wgPanelCreate(mdiFixture().frame, 0, 0, 206, 136, 7, colorPickerPanelProc, 0);
  ASSERT_NE(panel, nullptr);
  auto buttonText = [&] {
    char text[64] = {};
    GetWindowTextA(GetDlgItem(panel, colorPickerSampleButtonId), text, sizeof text);
    return std::string(text);
  };
  EXPECT_EQ(buttonText(), "Point");
  // The order makes each command a real change from the size before it, and ends on Point so that
  // the canvas choice below is a change too.
  struct Case {
    uint32_t id;
    int32_t size;
    const char* text;
  } cases[] = {{commandPick5x5Average, 5, "5 x 5 Average"},
               {commandPick3x3Average, 3, "3 x 3 Average"},
               {commandPickPoint, 1, "Point"}};
  for (const Case& c : cases) {
    SendMessageA(panel, WM_COMMAND, c.id, 0);
    EXPECT_EQ(colorPickerGetSampleType(), c.size);
    EXPECT_EQ(buttonText(), c.text);
  }
  // The right button over the canvas opens the same choice; what it sends is taken as the panel does.
  send(WM_RBUTTONDOWN, 0, at(5, 5));
  HWND popup = wgPopupMenuGetLast();
  ASSERT_NE(popup, nullptr);
  SendMessageA(popup, WM_CLOSE, 0, 0);
  SendMessageA(view, WM_COMMAND, commandPick5x5Average, 0);
  EXPECT_EQ(colorPickerGetSampleType(), 5);
  EXPECT_EQ(buttonText(), "5 x 5 Average");
  // The next pick averages 25 pixels.
  send(WM_LBUTTONDOWN, MK_LBUTTON, at(0, 0));
  EXPECT_EQ(first().g, 163u);
  // The panel's parent is the suite's frame, which outlives this test, so the panel is destroyed
  // here.
  DestroyWindow(panel);
}

}  // namespace
