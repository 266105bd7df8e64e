// The Brush Editor palette under Wine, driven by the messages its controls send: typed values, slider
// moves and the type and softness menus reach the current brush, its preview and its stamp. Also the
// colour swatch painted on a DIB.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "image/image.h"
#include "menuLayout.h"
#include "palettes/brushEditor.h"
#include "palettes/colorSwatch.h"
#include "palettes/currentBrush.h"
#include "shell/frame/frameWindows.h"
#include "shell/frame/paletteContainer.h"
#include "shell/startup.h"
#include "wg/bitmapView.h"
#include "wg/edit.h"
#include "wg/palette.h"
#include "wg/scheme.h"
#include "wg/slider.h"
#include "wg/toolkit.h"
#include "tests/palettes/paletteFixture.h"

namespace {

using namespace paletteTest;

// Folds the samples of channel 0 into a 32-bit sum, xor first and multiply second, so the order of
// the samples counts as well as their values. Only channel 0 is read, and stepping by stride and
// pixelStep keeps row padding out of it. The size is not mixed in, which is why the tests check a
// stamp's width separately.
uint32_t checksum(const Image* image) {
  uint32_t sum = 2166136261u;
  const ImageChannel& ch = image->channels[0];
  for (int32_t y = 0; y < image->height; ++y)
    for (int32_t x = 0; x < image->width; ++x)
      sum = (sum ^ ch.firstSample[y * imageChannelStride(image, 0) + x * ch.pixelStep]) * 16777619u;
  return sum;
}

// The brush values belong to the current brush and not to the palette, so they outlive each
// dialog. SetUp opens a fresh dialog for each test and TearDown closes it and puts the brush back,
// which lets every test start from the values that OpensOnTheBrush lists.
class BrushEditor : public ::testing::Test {
 protected:
  // Static because the helpers below are static and look their controls up through dialog. A test
  // that reopens the palette has to store the new window here, or the helpers and TearDown would
  // go on using the destroyed one.
  static HWND dialog, screen;
  static void SetUpTestSuite() {
    HINSTANCE instance = GetModuleHandleA(nullptr);
    wgInit(instance);
    messagesRegister();
    // The preview's grey is the integer mean of the three components, so a light colour of 192,
    // 192, 192 gives 192.
    COLORREF light = wgGetSysColor(COLOR_3DLIGHT);
    brushSetPreviewGrey((GetRValue(light) + GetGValue(light) + GetBValue(light)) / 3);
    brushInit();
    screen = screenCreate("BrushEditorTestScreen");
    ASSERT_NE(screen, nullptr);
  }
  static void TearDownTestSuite() {
    screenFree(screen);
  }
  void SetUp() override {
    // A failed ASSERT here skips the test body, but TearDown still runs.
    ASSERT_NE(descriptorFloating(paletteBrushEditor), nullptr);
    // As View > Palettes opens it.
    ASSERT_EQ(paletteToggle(paletteBrushEditor), 1);
    dialog = paletteGetDialog(paletteBrushEditor);
    ASSERT_NE(dialog, nullptr);
    pump();
  }
  void TearDown() override {
    // The call is a toggle: if a test has already closed the palette, toggling without this check
    // would open it again.
    if (paletteGetDialog(paletteBrushEditor)) paletteToggle(paletteBrushEditor);
    pump();
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_EQ(brushEditorGetWindow(), nullptr);
    EXPECT_EQ(paletteGetDialog(paletteBrushEditor), nullptr);
    // These are the values OpensOnTheBrush expects. The preview and the stamp are rendered again
    // afterwards, so that the checksums the next test takes as its baseline belong to these
    // values.
    brushSetDiameter(25);
    brushSetSpacing(25);
    brushSetHardness(0);
    brushSetAspect(65535);
    brushSetAngle(0);
    brushSetShapeFlags(0);
    brushUpdatePreview();
    brushUpdateStamp();
  }

  static HWND item(int id) { return GetDlgItem(dialog, id); }
  // What a user's typing does: the field's text changes and the field tells the dialog.
  static void type(int id, const char* text) {
    wgEditSetText(item(id), text);
    pump();
  }
  // Sends the notification a field gives when it loses the focus, without moving the focus: the
  // control id in the low word, EN_KILLFOCUS in the high word and the inner edit window as the
  // sender. This is the moment when the field's text is replaced by the limited value. SendMessage
  // returns after the dialog has handled it, so no pump is needed.
  static void leave(int id) {
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, EN_KILLFOCUS), reinterpret_cast<LPARAM>(wgEditGetRecord(item(id))->inner));
  }
  static std::string text(int id) {
    char buffer[64] = {};
    wgEditGetText(item(id), buffer, sizeof buffer);
    return buffer;
  }
  static std::string label(int id) {
    char buffer[64] = {};
    GetWindowTextA(item(id), buffer, sizeof buffer);
    return buffer;
  }
  // The start value of -1 lies below every slider range tested here, so a read that stores nothing
  // shows up as a mismatch.
  static int32_t slider(int id) {
    int32_t p = -1;
    wgSliderGetPos(item(id), &p);
    return p;
  }
  // Plays the slider's part towards the dialog. The position travels in the 16-bit high word of
  // wParam, so 65535, the full scale of hardness and aspect, is the largest that fits.
  static void scroll(int id, int code, int position) {
    SendMessageA(dialog, WM_HSCROLL, MAKEWPARAM(code, position), reinterpret_cast<LPARAM>(item(id)));
  }
};
HWND BrushEditor::dialog = nullptr;
HWND BrushEditor::screen = nullptr;

TEST_F(BrushEditor, OpensOnTheBrush) {
  EXPECT_EQ(brushEditorGetWindow(), dialog);
  EXPECT_EQ(paletteGetDialog(paletteBrushEditor), dialog);
  HWND palette = GetParent(dialog);
  ASSERT_NE(wgPaletteGetRecord(palette), nullptr);
  char title[64] = {};
  GetWindowTextA(palette, title, sizeof title);
  EXPECT_STREQ(title, "Brush Editor");
  EXPECT_EQ(wgBitmapViewGetImage(item(brushEditorPreviewId)), brushGetPreview());
  // Hardness and aspect are held on a scale up to 65535 but shown in percent, so an aspect of
  // 65535 reads "100". The lower limits differ: a diameter starts at 2 and an aspect at 400, while
  // hardness and angle start at 0.
  struct {
    int field;
    const char* text;
    int slider;
    int32_t position, minimum, maximum;
  } rows[] = {
      {brushEditorDiameterId, "25", brushEditorDiameterSliderId, 25, 2, 256},
      {brushEditorHardnessId, "0", brushEditorHardnessSliderId, 0, 0, 65535},
      {brushEditorAspectId, "100", brushEditorAspectSliderId, 65535, 400, 65535},
      {brushEditorAngleId, "0", brushEditorAngleSliderId, 0, 0, 360},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.field);
    EXPECT_EQ(text(r.field), r.text);
    WGSliderRecord s = {};
    ASSERT_EQ(wgSliderGetRecord(item(r.slider), &s), 1);
    EXPECT_EQ(s.position, r.position);
    EXPECT_EQ(s.minimum, r.minimum);
    EXPECT_EQ(s.maximum, r.maximum);
  }
  EXPECT_EQ(text(brushEditorSpacingId), "25");
  EXPECT_EQ(label(brushEditorTypeId), "Ellipse");
  EXPECT_EQ(label(brushEditorSoftnessId), "Gaussian");
}

TEST_F(BrushEditor, TypedValuesAreLimitedToTheSliderRanges) {
  // Each row gives the text typed, the value the brush must then hold and the text left once the
  // field loses the focus. Percentages are scaled by 65535 and cut off: 50 gives 32767.5, kept as
  // 32767, and 10 gives 6553.5, kept as 6553. An aspect of 0 is raised to 400, which is about 0.6
  // percent and still reads "0". Empty text gives the diameter's minimum, 2.
  struct {
    int field;
    const char* typed;
    int slider;
    uint32_t (*get)();
    uint32_t value;
    const char* shownAfterLeaving;
  } cases[] = {
      {brushEditorDiameterId, "64", brushEditorDiameterSliderId, brushGetDiameter, 64, "64"},
      {brushEditorDiameterId, "300", brushEditorDiameterSliderId, brushGetDiameter, 256, "256"},
      {brushEditorDiameterId, "1", brushEditorDiameterSliderId, brushGetDiameter, 2, "2"},
      {brushEditorDiameterId, "", brushEditorDiameterSliderId, brushGetDiameter, 2, "2"},
      {brushEditorHardnessId, "50", brushEditorHardnessSliderId, brushGetHardness, 32767, "50"},
      {brushEditorHardnessId, "101", brushEditorHardnessSliderId, brushGetHardness, 65535, "100"},
      {brushEditorHardnessId, "-3", brushEditorHardnessSliderId, brushGetHardness, 0, "0"},
      {brushEditorAspectId, "10", brushEditorAspectSliderId, brushGetAspect, 6553, "10"},
      {brushEditorAspectId, "0", brushEditorAspectSliderId, brushGetAspect, 400, "0"},
      {brushEditorAspectId, "250", brushEditorAspectSliderId, brushGetAspect, 65535, "100"},
      {brushEditorAngleId, "45", brushEditorAngleSliderId, brushGetAngle, 45, "45"},
      {brushEditorAngleId, "400", brushEditorAngleSliderId, brushGetAngle, 360, "360"},
      {brushEditorAngleId, "-10", brushEditorAngleSliderId, brushGetAngle, 0, "0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.typed) + " in " + std::to_string(c.field));
    type(c.field, c.typed);
    EXPECT_EQ(c.get(), c.value);
    // The slider already stands at the limited value while the field still holds the raw text:
    // after "300" the brush and the slider have 256, and the field follows only on leaving.
    EXPECT_EQ(slider(c.slider), int32_t(c.value));
    EXPECT_EQ(text(c.field), c.typed);  // not rewritten while typing
    leave(c.field);
    EXPECT_EQ(text(c.field), c.shownAfterLeaving);
  }
  // The rows share one brush. The last one to touch the diameter typed an empty text and left it
  // at 2, and the stamp has followed.
  EXPECT_EQ(brushGetStamp()->width, 2);
}

TEST_F(BrushEditor, TypedValuesRenderPreviewAndStamp) {
  // Both baselines belong to hardness 0, as TearDown or brushInit left it, so typing 80 has to
  // change both images.
  uint32_t preview = checksum(brushGetPreview()), stamp = checksum(brushGetStamp());
  type(brushEditorHardnessId, "80");
  EXPECT_NE(checksum(brushGetPreview()), preview);
  EXPECT_NE(checksum(brushGetStamp()), stamp);
  // Taken again because the hardness changed both images. The spacing check below needs the sums
  // as they stand at hardness 80.
  preview = checksum(brushGetPreview());
  stamp = checksum(brushGetStamp());
  // The spacing takes effect at the next dab: nothing is rendered.
  type(brushEditorSpacingId, "40");
  EXPECT_EQ(brushGetSpacing(), 40u);
  EXPECT_EQ(checksum(brushGetPreview()), preview);
  EXPECT_EQ(checksum(brushGetStamp()), stamp);
}

TEST_F(BrushEditor, SliderMovesRenderThePreviewAndTheirEndTheStamp) {
  uint32_t preview = checksum(brushGetPreview()), stamp = checksum(brushGetStamp());
  // While the thumb is dragged only the preview is rendered. The stamp keeps its old checksum
  // until SB_ENDSCROLL arrives, even though the brush already holds the new hardness.
  scroll(brushEditorHardnessSliderId, SB_THUMBTRACK, 65535);
  EXPECT_EQ(brushGetHardness(), 65535u);
  // During tracking 65535 reads "99" here, whereas a refresh from the same value shows "100", as
  // RefreshShowsABrushSetFromElsewhere expects.
  EXPECT_EQ(text(brushEditorHardnessId), "99");
  EXPECT_NE(checksum(brushGetPreview()), preview);
  EXPECT_EQ(checksum(brushGetStamp()), stamp);
  scroll(brushEditorHardnessSliderId, SB_ENDSCROLL, 65535);
  EXPECT_NE(checksum(brushGetStamp()), stamp);

  // From scratch, the end of a move changes both at once.
  brushSetHardness(0);
  brushUpdatePreview();
  brushUpdateStamp();
  preview = checksum(brushGetPreview());
  stamp = checksum(brushGetStamp());
  // There is no tracking message before this one, so the end message alone must carry the value
  // through to the brush, the field and both images. 20000 of 65535 is 30.5 percent, shown as
  // "30".
  scroll(brushEditorAspectSliderId, SB_ENDSCROLL, 20000);
  EXPECT_EQ(brushGetAspect(), 20000u);
  EXPECT_EQ(text(brushEditorAspectId), "30");
  EXPECT_NE(checksum(brushGetPreview()), preview);
  EXPECT_NE(checksum(brushGetStamp()), stamp);

  // The angle shows in degrees all the way; the diameter moves the stamp but not the preview.
  for (int angle : {0, 90, 359, 360}) {
    // Both ends of the range are tried because 360 must stay 360 and not wrap to 0.
    scroll(brushEditorAngleSliderId, SB_THUMBTRACK, angle);
    EXPECT_EQ(text(brushEditorAngleId), std::to_string(angle));
    EXPECT_EQ(brushGetAngle(), uint32_t(angle));
  }
  // The baseline is taken only now because the aspect and angle moves above have rendered the
  // preview again.
  preview = checksum(brushGetPreview());
  scroll(brushEditorDiameterSliderId, SB_ENDSCROLL, 100);
  EXPECT_EQ(brushGetDiameter(), 100u);
  EXPECT_EQ(text(brushEditorDiameterId), "100");
  // The stamp is as wide as the diameter, although the aspect is still 20000 from the step above.
  EXPECT_EQ(brushGetStamp()->width, 100);
  EXPECT_EQ(checksum(brushGetPreview()), preview);
}

TEST_F(BrushEditor, MenusSetTypeAndSoftness) {
  uint32_t preview = checksum(brushGetPreview());
  // The flags join a type part (16 for a rectangle, 0 for an ellipse) and a softness part (2
  // sinusoidal, 1 linear, 0 Gaussian). Each command must replace its own part and keep the other:
  // 2, then 16 + 2 = 18, then 16 + 1 = 17, then 1, then 0. The rows therefore depend on their
  // order.
  struct {
    int command;
    uint32_t flags;
    const char* type;
    const char* softness;
  } steps[] = {
      {commandBrushSinusoidal, 2, "Ellipse", "Sinusoidal"},
      {commandBrushRectangular, 18, "Rectangle", "Sinusoidal"},
      {commandBrushLinear, 17, "Rectangle", "Linear"},
      {commandBrushElliptical, 1, "Ellipse", "Linear"},
      {commandBrushGaussian, 0, "Ellipse", "Gaussian"},
  };
  for (const auto& s : steps) {
    SCOPED_TRACE(s.command);
    SendMessageA(dialog, WM_COMMAND, s.command, 0);
    EXPECT_EQ(brushGetShapeFlags(), s.flags);
    EXPECT_EQ(label(brushEditorTypeId), s.type);
    EXPECT_EQ(label(brushEditorSoftnessId), s.softness);
    // Flags of 0 are the state the baseline was taken in, so that step is left out here and
    // compared for equality after the loop.
    if (s.flags) {
      EXPECT_NE(checksum(brushGetPreview()), preview);
    }
  }
  EXPECT_EQ(checksum(brushGetPreview()), preview);
}

TEST_F(BrushEditor, RefreshShowsABrushSetFromElsewhere) {
  brushSetDiameter(48);
  brushSetSpacing(20);
  brushSetHardness(65535);
  brushSetAspect(32768);
  brushSetAngle(30);
  brushSetShapeFlags(brushTypeRectangular | brushSoftnessLinear);
  brushUpdatePreview();
  brushUpdateStamp();
  // Returns 1 when there is an open editor to fill and 0 when there is none, as
  // ClosedEditorIsLeftAlone checks.
  EXPECT_EQ(brushEditorRefresh(), 1);
  struct {
    int field;
    const char* text;
    int slider;
    int32_t position;
  } rows[] = {
      {brushEditorDiameterId, "48", brushEditorDiameterSliderId, 48},
      {brushEditorHardnessId, "100", brushEditorHardnessSliderId, 65535},
      {brushEditorAspectId, "50", brushEditorAspectSliderId, 32768},
      {brushEditorAngleId, "30", brushEditorAngleSliderId, 30},
  };
  for (const auto& r : rows) {
    EXPECT_EQ(text(r.field), r.text);
    EXPECT_EQ(slider(r.slider), r.position);
  }
  EXPECT_EQ(text(brushEditorSpacingId), "20");
  EXPECT_EQ(label(brushEditorTypeId), "Rectangle");
  EXPECT_EQ(label(brushEditorSoftnessId), "Linear");
  // Filling the fields is quiet: the brush is as it was set.
  EXPECT_EQ(brushGetHardness(), 65535u);
  // This value would betray an echo from the field: 32768 is shown as "50", and "50" read back as
  // typed text would give 32767.
  EXPECT_EQ(brushGetAspect(), 32768u);
}

TEST_F(BrushEditor, ReopenedEditorShowsTheBrushAsItIs) {
  SendMessageA(dialog, WM_COMMAND, commandBrushRectangular, 0);
  SendMessageA(dialog, WM_COMMAND, commandBrushSinusoidal, 0);
  type(brushEditorDiameterId, "70");
  // The toggle returns 0 when it closes the palette and 1 when it opens it.
  EXPECT_EQ(paletteToggle(paletteBrushEditor), 0);
  pump();
  EXPECT_EQ(brushEditorGetWindow(), nullptr);
  ASSERT_EQ(paletteToggle(paletteBrushEditor), 1);
  // The reopened palette has a new dialog window, and item, text and the checks in TearDown must
  // work on that one.
  dialog = paletteGetDialog(paletteBrushEditor);
  ASSERT_EQ(brushEditorGetWindow(), dialog);
  EXPECT_EQ(label(brushEditorTypeId), "Rectangle");
  EXPECT_EQ(label(brushEditorSoftnessId), "Sinusoidal");
  EXPECT_EQ(text(brushEditorDiameterId), "70");
  EXPECT_EQ(slider(brushEditorDiameterSliderId), 70);
  EXPECT_EQ(wgBitmapViewGetImage(item(brushEditorPreviewId)), brushGetPreview());
}

TEST_F(BrushEditor, ClosedEditorIsLeftAlone) {
  paletteClose(dialog);
  pump();
  EXPECT_EQ(brushEditorGetWindow(), nullptr);
  EXPECT_EQ(brushEditorRefresh(), 0);
  uint32_t stamp = checksum(brushGetStamp());
  // No brushUpdateStamp call follows, so the setter itself must render the stamp, with no editor
  // open.
  brushSetUseHardness(0);
  EXPECT_NE(checksum(brushGetStamp()), stamp);
  // Besides proving that the change can be undone, this puts the setting back, which TearDown does
  // not do.
  brushSetUseHardness(1);
  EXPECT_EQ(checksum(brushGetStamp()), stamp);
}

// A 64 x 64 top-down DIB section selected into a memory DC, filled with a marker colour.
struct Dib {
  HDC dc;
  HBITMAP bitmap;
  // The bitmap the DC came with. It is selected again before the section is deleted, because GDI
  // does not delete a bitmap that is still selected into a DC.
  HGDIOBJ old;
  uint32_t* pixels;
  Dib() {
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = 64;
    // The negative height puts row 0 first in memory, which the index y * 64 + x in at relies on.
    bi.bmiHeader.biHeight = -64;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    dc = CreateCompatibleDC(nullptr);
    bitmap = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    pixels = static_cast<uint32_t*>(bits);
    old = SelectObject(dc, bitmap);
    for (int i = 0; i < 64 * 64; ++i) pixels[i] = 0x123456;
  }
  ~Dib() {
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  // Turns a DIB pixel, with blue in its low byte, into a COLORREF, with red in its low byte. The
  // fill value 0x123456 comes back as RGB(0x12, 0x34, 0x56), the marker. The coordinates must lie
  // within 0 to 63.
  COLORREF at(int x, int y) const {
    uint32_t v = pixels[y * 64 + x];
    return RGB(v >> 16 & 0xFF, v >> 8 & 0xFF, v & 0xFF);
  }
};

TEST(ColorSwatch, FillsAndFrames) {
  const uint8_t rgb[3] = {200, 30, 90};
  const COLORREF colour = RGB(200, 30, 90), marker = RGB(0x12, 0x34, 0x56);
  // The corners outside the fill show the frame. A sunken frame is dark at the top left and light
  // at the bottom right, a raised one the reverse, and without a frame the sunken argument changes
  // nothing.
  struct {
    int framed, sunken;
    COLORREF topLeft, bottomRight;
  } cases[] = {
      {0, 0, marker, marker},
      {0, 1, marker, marker},
      {1, 1, wgGetSysColor(COLOR_3DDKSHADOW), wgGetSysColor(COLOR_BTNHIGHLIGHT)},
      {1, 0, wgGetSysColor(COLOR_BTNHIGHLIGHT), wgGetSysColor(COLOR_3DDKSHADOW)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.framed * 2 + c.sunken);
    Dib dib;
    ASSERT_NE(dib.pixels, nullptr);
    EXPECT_EQ(colorSwatchDraw(dib.dc, rgb, 10, 12, 20, 16, c.framed, c.sunken), 1u);
    // GDI may hold drawing back in a batch, so it is flushed before the pixels are read straight
    // from memory.
    GdiFlush();
    // The swatch at (10, 12), 20 wide and 16 high, covers x 10 to 29 and y 12 to 27. The frame
    // lies one pixel outside it, through (9, 11) and (30, 28), and the next pixels out must still
    // hold the marker.
    EXPECT_EQ(dib.at(20, 20), colour);
    EXPECT_EQ(dib.at(10, 12), colour);
    EXPECT_EQ(dib.at(29, 27), colour);
    EXPECT_EQ(dib.at(9, 11), c.topLeft);
    EXPECT_EQ(dib.at(30, 28), c.bottomRight);
    EXPECT_EQ(dib.at(8, 10), marker);
    EXPECT_EQ(dib.at(31, 29), marker);
  }
  Dib dib;
  EXPECT_EQ(colorSwatchDraw(nullptr, rgb, 0, 0, 4, 4, 1, 1), 0u);
  EXPECT_EQ(colorSwatchDraw(dib.dc, nullptr, 0, 0, 4, 4, 1, 1), 0u);
}

}  // namespace
