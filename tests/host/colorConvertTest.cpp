// colorConvert over every mode pair it knows, and the pairs it refuses.
#include <gtest/gtest.h>

#include <cstring>

#include "host/colorConvert.h"
#include "image/colorModel.h"

namespace {

// The fields after the two modes and the whole result start at marker values, so a field the
// conversion leaves alone can be told from one it writes.
ColorRecord makeRecord(uint32_t from, uint32_t to, uint32_t s0, uint32_t s1, uint32_t s2, uint32_t s3) {
  ColorRecord r = {from, to, 0xAA, 0xBB, {s0, s1, s2, s3}, {0xEE, 0xEE, 0xEE, 0xEE}};
  return r;
}

}  // namespace

// An expected 0xEE means the component must stay unwritten. Some rows pin the arithmetic: 16 to 2
// with {30, 60, 90, 20} gives 255 - ((30 + 60 + 90) / 3 + 20) = 175, while {255, 255, 255, 10}
// would fall to -10 and must stop at 0. Equal modes copy all four components, even for 5.
TEST(ColorConvert, PairsGiveTheirComponents) {
  struct Case {
    uint32_t from, to;
    uint32_t source[4];
    uint32_t result[4];
  } cases[] = {
      {2, 8, {128, 0, 0, 0}, {128, 128, 128, 0xEE}},
      {2, 16, {128, 0, 0, 0}, {0, 0, 0, 127}},
      {2, 32, {200, 0, 0, 0}, {0, 0, 200, 0xEE}},
      {8, 2, {10, 20, 31, 0}, {20, 0xEE, 0xEE, 0xEE}},
      {16, 2, {255, 255, 255, 10}, {0, 0xEE, 0xEE, 0xEE}},
      {16, 2, {0, 0, 0, 0}, {255, 0xEE, 0xEE, 0xEE}},
      {16, 2, {30, 60, 90, 20}, {175, 0xEE, 0xEE, 0xEE}},
      {32, 2, {120, 50, 77, 0}, {77, 0, 0, 0xEE}},
      {8, 32, {255, 0, 0, 0}, {0, 100, 100, 0xEE}},
      {8, 32, {0, 0, 255, 0}, {240, 100, 100, 0xEE}},
      {32, 8, {120, 100, 100, 0}, {0, 255, 0, 0xEE}},
      {8, 8, {1, 2, 3, 4}, {1, 2, 3, 4}},
      {5, 5, {9, 8, 7, 6}, {9, 8, 7, 6}},
  };
  for (const Case& c : cases) {
    ColorRecord r = makeRecord(c.from, c.to, c.source[0], c.source[1], c.source[2], c.source[3]);
    ASSERT_EQ(colorConvert(&r), 1u) << c.from << " -> " << c.to;
    for (int i = 0; i < 4; i++) EXPECT_EQ(r.result[i], c.result[i]) << c.from << " -> " << c.to << " #" << i;
    EXPECT_EQ(r.resultMode, c.to);
    EXPECT_EQ(r.resultMode2, c.to);
  }
}

// The expected inks and colours come from rgbToCmyk and cmykToRgb rather than from literals, so
// both routes must agree exactly, rounding included.
TEST(ColorConvert, CmykPairsFollowTheEngine) {
  uint8_t rgb[3] = {200, 100, 50}, cmyk[4], back[3];
  ASSERT_EQ(rgbToCmyk(rgb, cmyk), 1);
  ColorRecord r = makeRecord(8, 16, 200, 100, 50, 0);
  ASSERT_EQ(colorConvert(&r), 1u);
  for (int i = 0; i < 4; i++) EXPECT_EQ(r.result[i], cmyk[i]);
  ASSERT_EQ(cmykToRgb(cmyk, back), 1);
  ColorRecord c = makeRecord(16, 8, cmyk[0], cmyk[1], cmyk[2], cmyk[3]);
  ASSERT_EQ(colorConvert(&c), 1u);
  for (int i = 0; i < 3; i++) EXPECT_EQ(c.result[i], back[i]);
  EXPECT_EQ(c.result[3], 0xEEu);
  ColorRecord h = makeRecord(16, 32, 0, 255, 255, 0);  // full magenta and yellow: red
  ASSERT_EQ(colorConvert(&h), 1u);
  EXPECT_EQ(h.result[0], 0u);
  EXPECT_EQ(h.result[2], 100u);
  ColorRecord k = makeRecord(32, 16, 0, 0, 0, 0);  // black
  ASSERT_EQ(colorConvert(&k), 1u);
  uint8_t black[3] = {0, 0, 0}, inks[4];
  rgbToCmyk(black, inks);
  for (int i = 0; i < 4; i++) EXPECT_EQ(k.result[i], inks[i]);
}

// The snapshot is compared as raw bytes, so even a mode field written before the refusal would
// fail the test.
TEST(ColorConvert, RefusedPairsLeaveTheRecordUntouched) {
  // 64, 4 and 1 each stand both as source and as target, because either side alone must be enough
  // to refuse the pair.
  const uint32_t pairs[][2] = {{64, 8}, {4, 8}, {8, 4}, {2, 64}, {16, 64}, {32, 64}, {1, 2}, {8, 1}};
  for (const auto& p : pairs) {
    ColorRecord r = makeRecord(p[0], p[1], 1, 2, 3, 4);
    ColorRecord before = r;
    EXPECT_EQ(colorConvert(&r), 0u) << p[0] << " -> " << p[1];
    EXPECT_EQ(std::memcmp(&r, &before, sizeof r), 0);
  }
  EXPECT_EQ(colorConvert(nullptr), 0u);
}
