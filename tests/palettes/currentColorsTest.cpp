// The current colours set and read in every colour mode, through buffers with guard bytes.
#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "palettes/currentColors.h"

int tunerNotices = 0;
// Takes the place of the tuner's function, so the colours can be tested without any window. It
// must stay outside the unnamed namespace for the colour code to link to it. Tests compare the
// counter with an earlier reading, because it is never reset.
int colorTunerRefreshColors() {
  ++tunerNotices;
  return 1;
}

namespace {

// A value that none of the expected colours contains, so an overwritten guard byte is noticed.
enum { guard = 0xA5 };

// Eight guard bytes, the colour's four, eight guard bytes.
struct Guarded {
  std::array<uint8_t, 20> bytes;
  Guarded() { bytes.fill(guard); }
  uint8_t* colour() { return bytes.data() + 8; }
  // Only the first used bytes of the colour may differ. With used 1 that is index 8 alone, so the
  // colour's other three bytes count as guards too; with 0 all twenty must be untouched.
  bool guardsIntact(int used) const {
    for (int i = 0; i < 20; ++i)
      if ((i < 8 || i >= 8 + used) && bytes[i] != guard) return false;
    return true;
  }
};

std::array<uint8_t, 3> firstRgb() {
  std::array<uint8_t, 3> rgb{};
  colorGetFirst(rgb.data(), 8);
  return rgb;
}

TEST(CurrentColors, StartAsWhiteAndBlack) {
  // Filled with other values, so that the expected colours can only come from the calls. No reset
  // comes first, as the starting state itself is tested.
  uint8_t first[3] = {1, 2, 3}, second[3] = {1, 2, 3};
  EXPECT_EQ(colorGetFirst(first, 8), 1u);
  EXPECT_EQ(colorGetSecond(second, 8), 1u);
  EXPECT_EQ(std::memcmp(first, "\xFF\xFF\xFF", 3), 0);
  EXPECT_EQ(std::memcmp(second, "\0\0\0", 3), 0);
}

TEST(CurrentColors, SetInEachModeStoresRgb) {
  struct Case {
    const char* what;
    uint32_t mode;
    // In mode 32 the hue takes two bytes, the low one first: 0x2C, 0x01 is 0x012C = 300.
    // Saturation and brightness follow as percents.
    std::array<uint8_t, 4> in;
    int used;
    std::array<uint8_t, 3> rgb;
  } cases[] = {
      {"grey 128", 2, {128}, 1, {128, 128, 128}},
      {"rgb", 8, {10, 20, 30}, 3, {10, 20, 30}},
      {"no ink is white", 16, {0, 0, 0, 0}, 4, {255, 255, 255}},
      {"full black ink", 16, {0, 0, 0, 255}, 4, {0, 0, 0}},
      {"hsv red", 32, {0, 0, 100, 100}, 4, {255, 0, 0}},
      {"hsv 300 magenta", 32, {0x2C, 0x01, 100, 100}, 4, {255, 0, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    colorReset();
    Guarded g;
    // Copies just the bytes the mode uses. Behind them the guard value stays, which would spoil
    // the result if more were read.
    std::memcpy(g.colour(), c.in.data(), c.used);
    // Taken after colorReset, which sends notices of its own.
    int before = tunerNotices;
    EXPECT_EQ(colorSetFirst(g.colour(), c.mode), 1u);
    EXPECT_EQ(tunerNotices, before + 1);
    EXPECT_EQ(firstRgb(), c.rgb);
    EXPECT_TRUE(g.guardsIntact(c.used));
  }
}

TEST(CurrentColors, GetInEachModeWritesOnlyItsBytes) {
  struct Case {
    const char* what;
    std::array<uint8_t, 3> rgb;
    uint32_t mode;
    int used;
    std::array<uint8_t, 4> out;
  } cases[] = {
      {"white as grey", {255, 255, 255}, 2, 1, {255}},
      {"rgb", {1, 2, 3}, 8, 3, {1, 2, 3}},
      {"white as cmyk", {255, 255, 255}, 16, 4, {0, 0, 0, 0}},
      {"white as hsv", {255, 255, 255}, 32, 4, {0, 0, 0, 100}},
      {"magenta as hsv: hue 300 little-endian", {255, 0, 255}, 32, 4, {0x2C, 0x01, 100, 100}},
      {"lab is not written", {255, 255, 255}, 64, 0, {}},
      {"palette is not written", {255, 255, 255}, 4, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    colorSetFirst(c.rgb.data(), 8);
    Guarded g;
    // Modes 64 and 4 also return 1, although they write nothing. For them the comparison covers
    // zero bytes, and the guard check does the work.
    EXPECT_EQ(colorGetFirst(g.colour(), c.mode), 1u);
    EXPECT_EQ(std::memcmp(g.colour(), c.out.data(), c.used), 0);
    EXPECT_TRUE(g.guardsIntact(c.used));
  }
}

TEST(CurrentColors, RefusedSetsChangeNothing) {
  const uint8_t blue[3] = {0, 0, 255};
  colorSetFirst(blue, 8);
  colorSetSecond(blue, 8);
  int before = tunerNotices;
  // Four bytes, enough for the longest colour, and unlike the stored blue, so a set that took
  // effect would be seen.
  const uint8_t grey[4] = {128, 128, 128, 128};
  EXPECT_EQ(colorSetFirst(nullptr, 8), 0u);
  EXPECT_EQ(colorSetSecond(nullptr, 2), 0u);
  for (uint32_t mode : {0u, 1u, 4u, 64u, 7u}) {
    EXPECT_EQ(colorSetFirst(grey, mode), 0u) << mode;
    EXPECT_EQ(colorSetSecond(grey, mode), 0u) << mode;
  }
  // A refused set must not send a notice either.
  EXPECT_EQ(tunerNotices, before);
  uint8_t second[3];
  colorGetSecond(second, 8);
  EXPECT_EQ(firstRgb(), (std::array<uint8_t, 3>{0, 0, 255}));
  EXPECT_EQ(std::memcmp(second, blue, 3), 0);
  EXPECT_EQ(colorGetFirst(nullptr, 8), 0u);
  EXPECT_EQ(colorGetSecond(nullptr, 8), 0u);
}

TEST(CurrentColors, SwapAndReset) {
  const uint8_t red[3] = {200, 0, 0}, green[3] = {0, 150, 0};
  colorSetFirst(red, 8);
  colorSetSecond(green, 8);
  uint8_t first[3], second[3];
  int before = tunerNotices;
  EXPECT_EQ(colorSwap(), 1);
  EXPECT_EQ(tunerNotices, before + 2);  // the tuner is told of both colours
  colorGetFirst(first, 8);
  colorGetSecond(second, 8);
  EXPECT_EQ(std::memcmp(first, green, 3), 0);
  EXPECT_EQ(std::memcmp(second, red, 3), 0);
  colorSwap();
  colorGetFirst(first, 8);
  colorGetSecond(second, 8);
  EXPECT_EQ(std::memcmp(first, red, 3), 0);
  EXPECT_EQ(std::memcmp(second, green, 3), 0);
  // Read again, because the second swap above has also sent notices.
  before = tunerNotices;
  EXPECT_EQ(colorReset(), 1);
  EXPECT_EQ(tunerNotices, before + 2);
  colorGetFirst(first, 8);
  colorGetSecond(second, 8);
  EXPECT_EQ(std::memcmp(first, "\xFF\xFF\xFF", 3), 0);
  EXPECT_EQ(std::memcmp(second, "\0\0\0", 3), 0);
}

}  // namespace
