// Brush and colour shelf items written to and read from shelf files, byte for byte, and the items a
// reader must skip.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "image/colorModel.h"
#include "palettes/brushShelfItems.h"
#include "palettes/colorShelfItems.h"
#include "tests/host/files/fileFixture.h"

namespace {

// Runs the shelf item writers and readers against plain vectors instead of live shelf palettes. A
// set is passed as the untyped owner inside an io struct: its get callback feeds shelfFileWrite,
// and its append callback collects what shelfFileRead delivers. Files the writer would not produce
// are assembled by shelfOf from item bodies, and u32At and u16At pick stored fields out of the raw
// bytes. Brush items are copied by value, while a ColorSet owns its swatches and frees them when
// it goes out of scope.
struct BrushSet {
  std::vector<BrushShelfParams> items;
};

// An index past the end answers 0 and leaves params untouched.
int brushGet(void* owner, uint32_t index, BrushShelfParams* params) {
  BrushSet* set = static_cast<BrushSet*>(owner);
  if (index >= set->items.size()) return 0;
  *params = set->items[index];
  return 1;
}

// Adds to whatever the set already holds and never clears it, which is why reading one file twice
// doubles the items.
int brushAppend(void* owner, const BrushShelfParams* params) {
  static_cast<BrushSet*>(owner)->items.push_back(*params);
  return 1;
}

// The preview size is set in the initialiser, before brushShelfDefaultParams fills in the item for
// index i and the chosen pen setting.
BrushSet brushDefaults(int pen) {
  BrushSet set;
  for (uint32_t i = 0; i < brushShelfDefaultCount; ++i) {
    BrushShelfParams p = {0, 0, 0, 0, 0, 0, brushShelfPreviewSize};
    brushShelfDefaultParams(&p, i, pen);
    set.items.push_back(p);
  }
  return set;
}

// Little-endian. The top byte is widened to uint32_t before its shift, because a value of 0x80 or
// more shifted by 24 would not fit a signed int. Nothing checks the range, so callers must first
// assert the file size.
uint32_t u32At(const std::vector<unsigned char>& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (uint32_t(b[at + 3]) << 24);
}

uint32_t u16At(const std::vector<unsigned char>& b, size_t at) { return b[at] | (b[at + 1] << 8); }

// A shelf file of items given as kind, length and body (the body padded or cut to the length).
std::vector<unsigned char> shelfOf(const std::vector<std::pair<uint32_t, std::vector<unsigned char>>>& items) {
  // The magic is 13 characters and its NUL, 14 bytes in all.
  std::vector<unsigned char> b(14);
  memcpy(b.data(), "TAVREN::SHELF", 14);
  // Zeros fill the header up to offset 32. Three 32-bit words follow, with the item count at 36,
  // so the first item starts at 44.
  b.resize(32, 0);
  fixturePutU32(b, 1);
  fixturePutU32(b, uint32_t(items.size()));
  fixturePutU32(b, 0);
  for (auto& item : items) {
    fixturePutU32(b, item.first);
    fixturePutU32(b, 1);
    // The length comes from the body's own size, so a test makes a short or overlong item by
    // passing a body of that size.
    fixturePutU32(b, uint32_t(item.second.size()));
    b.insert(b.end(), item.second.begin(), item.second.end());
  }
  return b;
}

std::vector<unsigned char> brushBody(uint32_t flags, uint32_t diameter, uint32_t hardness, uint32_t spacing,
                                     uint32_t angle, uint32_t aspect) {
  // The last value, 32, is the preview size. The six fields before it fill the 16 bytes (two of 4
  // bytes, four of 2), so it is not stored.
  BrushShelfParams p = {flags, diameter, hardness, spacing, angle, aspect, 32};
  std::vector<unsigned char> body(16);
  brushShelfBodyWrite(&p, body.data());
  return body;
}

TEST(BrushShelfItems, DefaultSetsFollowTheirTable) {
  struct Case {
    int pen;
    uint32_t spacing, hardness;
  } cases[] = {{0, 20, 10000}, {1, 30, 65535}};
  for (const Case& c : cases) {
    BrushSet set = brushDefaults(c.pen);
    ASSERT_EQ(set.items.size(), 24u);
    for (uint32_t i = 0; i < 24; ++i) {
      const BrushShelfParams& p = set.items[i];
      // Integer arithmetic gives steps of 5 from 8: item 1 is 120 / 24 + 8 = 13 and item 23 is
      // 2760 / 24 + 8 = 123.
      EXPECT_EQ(p.diameter, i * 120 / 24 + 8) << i;
      EXPECT_EQ(p.spacing, c.spacing);
      EXPECT_EQ(p.hardness, c.hardness);
      EXPECT_EQ(p.aspect, 65535u);
      EXPECT_EQ(p.angle, 0u);
    }
    EXPECT_EQ(set.items[23].diameter, 123u);
  }
  BrushShelfParams p = {};
  // Valid indices end at 23; the first one past the table must be refused.
  EXPECT_EQ(brushShelfDefaultParams(&p, 24, 0), 0);
}

TEST(BrushShelfItems, DefaultsSavedByteForByteAndReadBack) {
  BrushSet set = brushDefaults(0);
  // The defaults all have angle 0 and aspect 65535, so one item gets values of its own to show up
  // a field that is dropped or stored in the wrong place.
  set.items[3].angle = 45;
  set.items[3].flags = 0x12;
  set.items[3].aspect = 30000;
  BrushShelfIo io = {brushGet, brushAppend, &set};
  std::string path = fixturePath("brushDefaults");
  int error = 0;
  ASSERT_EQ(shelfFileWrite(path.c_str(), brushShelfItemWrite, &io, &error, 24), 1);
  std::vector<unsigned char> b = fixtureRead(path);
  // A 44-byte header, then 24 items of a 12-byte item header and a 16-byte body: 716 bytes.
  ASSERT_EQ(b.size(), 44u + 24 * (12 + 16));
  EXPECT_EQ(memcmp(b.data(), "TAVREN::SHELF", 14), 0);
  EXPECT_EQ(u32At(b, 36), 24u);
  for (uint32_t i = 0; i < 24; ++i) {
    // Item 3, the altered one, starts at 44 + 3 * 28 = 128 and its body at 140.
    size_t at = 44 + i * 28;
    const BrushShelfParams& p = set.items[i];
    EXPECT_EQ(u32At(b, at), 1u);
    EXPECT_EQ(u32At(b, at + 4), 1u);
    EXPECT_EQ(u32At(b, at + 8), 16u);
    EXPECT_EQ(u32At(b, at + 12), p.flags);
    EXPECT_EQ(u32At(b, at + 16), p.diameter);
    EXPECT_EQ(u16At(b, at + 20), p.hardness);
    EXPECT_EQ(u16At(b, at + 22), p.spacing);
    EXPECT_EQ(u16At(b, at + 24), p.angle);
    EXPECT_EQ(u16At(b, at + 26), p.aspect);
  }
  // A separate set receives the items, so the comparison cannot pass on data left over from the
  // writing side.
  BrushSet back;
  BrushShelfIo in = {brushGet, brushAppend, &back};
  ASSERT_EQ(shelfFileRead(path.c_str(), brushShelfItemRead, &in, &error), 1);
  ASSERT_EQ(back.items.size(), 24u);
  for (uint32_t i = 0; i < 24; ++i) {
    const BrushShelfParams& a = set.items[i];
    const BrushShelfParams& r = back.items[i];
    EXPECT_EQ(r.flags, a.flags);
    EXPECT_EQ(r.diameter, a.diameter);
    EXPECT_EQ(r.hardness, a.hardness);
    EXPECT_EQ(r.spacing, a.spacing);
    EXPECT_EQ(r.angle, a.angle);
    EXPECT_EQ(r.aspect, a.aspect);
    // The preview size is not in the file, so the 32 has to come from the reader.
    EXPECT_EQ(r.previewSize, 32u);
  }
  // Loading the same file again appends: the items double.
  ASSERT_EQ(shelfFileRead(path.c_str(), brushShelfItemRead, &in, &error), 1);
  EXPECT_EQ(back.items.size(), 48u);
  remove(path.c_str());
}

TEST(BrushShelfItems, ReaderSkipsItemsItCannotUse) {
  std::vector<unsigned char> good = brushBody(0, 40, 100, 20, 0, 65535);
  std::vector<unsigned char> longer = brushBody(16, 256, 1, 2, 3, 4);
  // Eight filler bytes make this body longer than the 16 the reader knows; the item must still
  // load from its leading 16.
  longer.resize(24, 0xEE);
  std::string path = fixturePath("brushSkips");
  // The first six are to be skipped: a foreign kind, a body of 8 bytes, and diameters 0, 300,
  // 65536 and 1. The diameter 65536 would turn into 0 if cut to 16 bits. Diameters 40 and 256 are
  // kept.
  fixtureWrite(path, shelfOf({{2, good},
                              {1, std::vector<unsigned char>(good.begin(), good.begin() + 8)},
                              {1, brushBody(0, 0, 1, 1, 0, 65535)},
                              {1, brushBody(0, 300, 1, 1, 0, 65535)},
                              {1, brushBody(0, 0x10000, 1, 1, 0, 65535)},
                              {1, brushBody(0, 1, 1, 1, 0, 65535)},
                              {1, good},
                              {1, longer}}));
  BrushSet set;
  BrushShelfIo io = {brushGet, brushAppend, &set};
  int error = 0;
  EXPECT_EQ(shelfFileRead(path.c_str(), brushShelfItemRead, &io, &error), 1);
  ASSERT_EQ(set.items.size(), 2u);
  EXPECT_EQ(set.items[0].diameter, 40u);
  EXPECT_EQ(set.items[1].diameter, 256u);
  EXPECT_EQ(set.items[1].flags, 16u);
  EXPECT_EQ(set.items[1].aspect, 4u);

  // A file cut inside its third item keeps the two before it.
  std::vector<unsigned char> whole = shelfOf({{1, good}, {1, good}, {1, good}});
  // Each item takes 28 bytes, so dropping 5 leaves the third with its header and 11 of its 16 body
  // bytes.
  whole.resize(whole.size() - 5);
  fixtureWrite(path, whole);
  BrushSet cut;
  BrushShelfIo cutIo = {brushGet, brushAppend, &cut};
  // The read fails as a whole, yet items already handed to the append callback stay; a caller must
  // expect a partly filled set after a 0.
  EXPECT_EQ(shelfFileRead(path.c_str(), brushShelfItemRead, &cutIo, &error), 0);
  EXPECT_EQ(error, shelfErrorItem);
  EXPECT_EQ(cut.items.size(), 2u);
  remove(path.c_str());
}

// Owns the swatches by raw pointer and frees each one in its destructor. It must not be copied,
// since both copies would free the same swatches.
struct ColorSet {
  std::vector<ColorSwatch*> items;
  ~ColorSet() {
    for (ColorSwatch* s : items) colorSwatchFree(s);
  }
};

// The pointer is only lent: the swatch still belongs to the set. Past the end the answer is null.
const ColorSwatch* colorGet(void* owner, uint32_t index) {
  ColorSet* set = static_cast<ColorSet*>(owner);
  return index < set->items.size() ? set->items[index] : nullptr;
}

// Takes over the swatch from the reader; it lives until the set is destroyed.
int colorAppend(void* owner, ColorSwatch* swatch) {
  static_cast<ColorSet*>(owner)->items.push_back(swatch);
  return 1;
}

TEST(ColorShelfItems, DefaultsRunThroughHuesAndFallInBrightness) {
  // Sixteen steps of 22.5 degrees, cut to whole numbers: step 1 is 22 and step 15 is 337.
  const uint32_t hues[16] = {0, 22, 45, 67, 90, 112, 135, 157, 180, 202, 225, 247, 270, 292, 315, 337};
  for (uint32_t i = 0; i < 128; ++i) {
    uint32_t h, s, b;
    ASSERT_EQ(colorShelfDefaultHsv(i, &h, &s, &b), 1);
    EXPECT_EQ(h, hues[i % 16]);
    EXPECT_EQ(s, 50u);
    // Brightness falls from 128 * 80 / 128 + 10 = 90 at item 0 to 80 / 128 + 10 = 10 at item 127,
    // where the division gives 0.
    EXPECT_EQ(b, (128 - i) * 80 / 128 + 10);
  }
  uint32_t h, s, b;
  EXPECT_EQ(colorShelfDefaultHsv(128, &h, &s, &b), 0);
  // These are the values of default items 0 and 127.
  ColorSwatch* first = colorSwatchFromHsv(0, 50, 90);
  ColorSwatch* last = colorSwatchFromHsv(337, 50, 10);
  ASSERT_TRUE(first && last);
  // \xB0 is the degree sign in the Windows Latin code page; the space after it ends the hex
  // escape.
  EXPECT_STREQ(first->name, "H:0\xB0 S:50% L:90%");
  EXPECT_STREQ(last->name, "H:337\xB0 S:50% L:10%");
  HsbColor hsb = {0, 50, 90};
  uint8_t rgb[3];
  hsbToRgbBytes(&hsb, rgb);
  EXPECT_EQ(first->red, rgb[0]);
  EXPECT_EQ(first->green, rgb[1]);
  EXPECT_EQ(first->blue, rgb[2]);
  colorSwatchFree(first);
  colorSwatchFree(last);
  const uint8_t orange[3] = {255, 128, 7};
  ColorSwatch* unnamed = colorSwatchCreate(orange, nullptr);
  ASSERT_TRUE(unnamed);
  // With a null name the swatch is named after its RGB values, in the same pattern of degree and
  // percent signs.
  EXPECT_STREQ(unnamed->name, "R:255\xB0 G:128% B:7%");
  colorSwatchFree(unnamed);
  std::string ninety(90, 'n');
  ColorSwatch* cut = colorSwatchCreate(orange, ninety.c_str());
  ASSERT_TRUE(cut);
  // A name in memory holds at most 79 characters, more than the 63 the writer puts in a file.
  EXPECT_EQ(std::string(cut->name), std::string(79, 'n'));
  colorSwatchFree(cut);
}

TEST(ColorShelfItems, ColoursAndNamesSurviveAFile) {
  ColorSet set;
  const uint8_t colours[][3] = {{0, 0, 0}, {255, 255, 255}, {1, 128, 254}, {200, 3, 77}};
  set.items.push_back(colorSwatchCreate(colours[0], "Black"));
  set.items.push_back(colorSwatchCreate(colours[1], ""));
  set.items.push_back(colorSwatchCreate(colours[2], nullptr));
  set.items.push_back(colorSwatchCreate(colours[3], std::string(70, 'x').c_str()));
  ColorShelfIo io = {colorGet, colorAppend, &set};
  std::string path = fixturePath("colors");
  int error = 0;
  ASSERT_EQ(shelfFileWrite(path.c_str(), colorShelfItemWrite, &io, &error, 4), 1);
  std::vector<unsigned char> b = fixtureRead(path);
  // A body is a 4-byte mode, four 2-byte components and a 64-byte name, 76 bytes; with its 12-byte
  // header an item takes 88.
  ASSERT_EQ(b.size(), 44u + 4 * (12 + 76));
  for (uint32_t i = 0; i < 4; ++i) {
    size_t at = 44 + i * 88;
    EXPECT_EQ(u32At(b, at), 2u);
    EXPECT_EQ(u32At(b, at + 4), 1u);
    EXPECT_EQ(u32At(b, at + 8), 76u);
    EXPECT_EQ(u32At(b, at + 12), 8u);
    // The 8-bit value goes in the high byte of a 16-bit component: 128 is stored as 32768, and 255
    // as 65280 rather than 65535.
    EXPECT_EQ(u16At(b, at + 16), colours[i][0] * 256u);
    EXPECT_EQ(u16At(b, at + 18), colours[i][1] * 256u);
    EXPECT_EQ(u16At(b, at + 20), colours[i][2] * 256u);
    EXPECT_EQ(u16At(b, at + 22), 0u);
  }
  // The 70-character name keeps its NUL inside the 64-byte field.
  EXPECT_EQ(b[44 + 3 * 88 + 24 + 63], 0);

  ColorSet back;
  ColorShelfIo in = {colorGet, colorAppend, &back};
  ASSERT_EQ(shelfFileRead(path.c_str(), colorShelfItemRead, &in, &error), 1);
  ASSERT_EQ(back.items.size(), 4u);
  for (uint32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(back.items[i]->red, colours[i][0]);
    EXPECT_EQ(back.items[i]->green, colours[i][1]);
    EXPECT_EQ(back.items[i]->blue, colours[i][2]);
    // The fourth name is left out because the file shortens it from 70 to 63 characters; it has
    // its own check below.
    if (i < 3) {
      EXPECT_STREQ(back.items[i]->name, set.items[i]->name);
    }
  }
  EXPECT_EQ(std::string(back.items[3]->name), std::string(63, 'x'));
  remove(path.c_str());
}

TEST(ColorShelfItems, ReaderSkipsOtherModesAndShortItemsAndBoundsNames) {
  // Builds a colour body by hand. Components start at offset 4 in little-endian order, so bytes 5,
  // 7 and 9 are the high bytes of red, green and blue, and 10 there means 10 * 256. The name
  // starts at 12, and nameBytes may be at most 64.
  auto body = [](uint32_t mode, const char* name, size_t nameBytes) {
    std::vector<unsigned char> b(76, 0);
    b[0] = uint8_t(mode);
    b[5] = 10;
    b[7] = 20;
    b[9] = 30;
    memcpy(b.data() + 12, name, nameBytes);
    return b;
  };
  std::string full(64, 'q');
  std::vector<unsigned char> good = body(8, "Sea", 4);
  std::string path = fixturePath("colorSkips");
  // Skipped are a colour in mode 16, a body cut to 20 bytes and an item of the brush kind; the
  // last two remain.
  fixtureWrite(path, shelfOf({{2, body(16, "Ink", 4)},
                              {2, std::vector<unsigned char>(good.begin(), good.begin() + 20)},
                              {1, good},
                              {2, good},
                              {2, body(8, full.c_str(), 64)}}));
  ColorSet set;
  ColorShelfIo io = {colorGet, colorAppend, &set};
  int error = 0;
  EXPECT_EQ(shelfFileRead(path.c_str(), colorShelfItemRead, &io, &error), 1);
  ASSERT_EQ(set.items.size(), 2u);
  EXPECT_STREQ(set.items[0]->name, "Sea");
  EXPECT_EQ(set.items[0]->red, 10);
  EXPECT_EQ(set.items[0]->green, 20);
  EXPECT_EQ(set.items[0]->blue, 30);
  // This name fills all 64 bytes with no NUL in the file, so the reader has to end the string
  // itself.
  EXPECT_EQ(std::string(set.items[1]->name), full);
  remove(path.c_str());
}

}  // namespace
