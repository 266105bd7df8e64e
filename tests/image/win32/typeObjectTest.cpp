// Type objects through GDI: the font from the attributes, the outline region, per-tile masks, the
// compositor with real type objects, and the demo picture of a flattened stack.
#include <windows.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "image/blend.h"
#include "image/compositor.h"
#include "image/geometry.h"
#include "image/object.h"
#include "image/objectList.h"
#include "image/win32/typeObject.h"
#include "tests/image/engineTestUtil.h"

using namespace engineTest;

namespace {

// For objects that stay outside a list. Those inserted into one are held by plain pointers,
// because the list frees them.
struct ObjectDeleter {
  void operator()(Object* o) const { objectFree(o); }
};
using ObjectPtr = std::unique_ptr<Object, ObjectDeleter>;

struct ListDeleter {
  void operator()(ObjectList* list) const { objectListFree(list); }
};
using ListPtr = std::unique_ptr<ObjectList, ListDeleter>;

class TypeObjectTest : public ::testing::Test {
 protected:
  // Rendering reads the blend tables, so they are filled first. Setting the type hooks here gives
  // each test the same starting point, whatever ran before it.
  void SetUp() override {
    blendTablesInit();
    objectSetTypeHooks(nullptr);
  }
};

// A type object with a one-tile pixel image and mask, its text set and its outline built.
Object* typeObject(const char* text, int32_t mode = colorModeGray, uint32_t size = 40, uint32_t style = 0,
                   const double* matrix = nullptr) {
  // The caller owns the result, or hands it to a list.
  Object* o = objectCreateType();
  objectSetImage(o, imageCreate(128, 128, mode));
  objectSetMask(o, imageCreate(128, 128, colorModeGray));
  TypeAttributes a;
  // Reads the current attributes first, so that whatever is not replaced below, such as the face
  // name, keeps the value it was created with.
  typeObjectGetAttributes(o, &a);
  a.size = size;
  a.style = style;
  // The matrix is nine doubles, as rotation() writes them. Without one, the object's initial
  // matrix stays.
  if (matrix) memcpy(a.matrix, matrix, sizeof a.matrix);
  typeObjectSetAttributes(o, &a);
  typeObjectSetText(o, text);
  // Comes last because the outline is made from the text and attributes set above; changing them
  // later needs another build.
  typeObjectBuildOutline(o);
  return o;
}

// The mask of the tile at canvas (x, y), rendered alone.
std::vector<uint8_t> tileMask(Object* o, int32_t x, int32_t y, int32_t size = 128) {
  // The views cover the top left part of the object's own image and mask, so size may be at most
  // 128 for objects from typeObject(). Each call overwrites the mask, which is why the values are
  // copied out: two tiles can then be compared. Pixel (i, j) lands at j * size + i.
  ImagePtr colorView = makeView(o->image, 0, 0, size, size);
  ImagePtr maskView = makeView(o->mask, 0, 0, size, size);
  typeObjectRenderMask(o, colorView.get(), maskView.get(), x, y);
  std::vector<uint8_t> values;
  for (int32_t j = 0; j < size; ++j)
    for (int32_t i = 0; i < size; ++i) values.push_back(sampleAt(o->mask, 0, i, j));
  return values;
}

// A full tile sums to 128 * 128 * 255 = 4177920, well within an int.
int coverageSum(const std::vector<uint8_t>& v) {
  int sum = 0;
  for (uint8_t b : v) sum += b;
  return sum;
}

// Writes a 3 x 3 matrix row by row, so m needs room for nine doubles. For 90 degrees the first row
// is about 0, -1, 0 and the second 1, 0, 0.
void rotation(double degrees, double* m) {
  double a = degrees * 3.14159265358979323846 / 180;
  const double r[9] = {std::cos(a), -std::sin(a), 0, std::sin(a), std::cos(a), 0, 0, 0, 1};
  memcpy(m, r, sizeof r);
}

}  // namespace

// The cases fix the meaning of the style bits: 16 raises the weight from 400 to 700, 1 is italic,
// and 7 turns on italic, underline and strikeout while the weight stays at 400. Each font is
// created for the caller, who deletes it.
TEST_F(TypeObjectTest, FontFollowsTheAttributes) {
  TypeAttributes a;
  typeAttributesSetDefaults(&a);
  struct Case { uint32_t style; LONG weight; BYTE italic, underline, strike; };
  const Case cases[] = {{0, 400, 0, 0, 0}, {16, 700, 0, 0, 0}, {7, 400, 1, 1, 1}, {1 | 16, 700, 1, 0, 0}};
  for (const Case& c : cases) {
    a.style = c.style;
    HFONT font = HFONT(typeFontCreate(&a));
    ASSERT_NE(font, nullptr);
    LOGFONTA lf;
    ASSERT_EQ(GetObjectA(font, sizeof lf, &lf), int(sizeof lf));
    // The sign counts as well as the number: GDI takes a positive height as that of the character
    // cell and a negative one as that of the characters alone.
    EXPECT_EQ(lf.lfHeight, 576);
    EXPECT_EQ(lf.lfWeight, c.weight);
    EXPECT_EQ(lf.lfItalic != 0, c.italic != 0);
    EXPECT_EQ(lf.lfUnderline != 0, c.underline != 0);
    EXPECT_EQ(lf.lfStrikeOut != 0, c.strike != 0);
    EXPECT_EQ(lf.lfOutPrecision, OUT_TT_ONLY_PRECIS);
    EXPECT_EQ(lf.lfQuality, PROOF_QUALITY);
    EXPECT_STREQ(lf.lfFaceName, "Arial");
    DeleteObject(font);
  }
  // A face name longer than the font's limit is cut; a size from outside stays a positive height.
  memset(a.faceName, 'A', 255);
  // The memset fills indexes 0 to 254, so the terminator goes to 255.
  a.faceName[255] = 0;
  // Read as a signed number this size would be -1, and a height derived from it could turn
  // negative and change its meaning for GDI.
  a.size = 0xFFFFFFFFu;
  HFONT font = HFONT(typeFontCreate(&a));
  ASSERT_NE(font, nullptr);
  LOGFONTA lf;
  GetObjectA(font, sizeof lf, &lf);
  // LOGFONTA holds 32 bytes for the face name including the terminator, which leaves 31
  // characters.
  EXPECT_EQ(strlen(lf.lfFaceName), 31u);
  EXPECT_GT(lf.lfHeight, 0);
  DeleteObject(font);
}

// The first half renders masks of single tiles and compares them with the object's rectangle; the
// second half asks the list which object lies at a point. Both use the same text, size and
// position, so the rectangle r serves for both.
TEST_F(TypeObjectTest, MaskIsInsideTheTextBoxAndEmptyBesideIt) {
  ObjectPtr o(typeObject("Hi", colorModeGray, 40));
  objectSetPosition(o.get(), 10, 20, 0);
  Rect r;
  ASSERT_EQ(objectGetRect(o.get(), &r), 1);
  ASSERT_GT(r.right - r.left, 5);
  ASSERT_GT(r.bottom - r.top, 5);
  // A width under 128 from position 10 keeps the text well short of the tile at x = 256 rendered
  // below.
  EXPECT_LT(r.right - r.left, 128);
  std::vector<uint8_t> m = tileMask(o.get(), 0, 0);
  int inside = 0;
  for (int32_t j = 0; j < 128; ++j)
    for (int32_t i = 0; i < 128; ++i) {
      uint8_t v = m[j * 128 + i];
      // Allows one pixel of slack on each side. The right and bottom edges are exclusive, so <= on
      // them reaches one pixel beyond, just as left - 1 and top - 1 do.
      bool inBox = i >= r.left - 1 && i <= r.right && j >= r.top - 1 && j <= r.bottom;
      if (!inBox) ASSERT_EQ(v, 0) << i << "," << j;
      else if (v) ++inside;
    }
  EXPECT_GT(inside, 20);
  // The tile beside the object is empty.
  std::vector<uint8_t> beside = tileMask(o.get(), 256, 0);
  EXPECT_EQ(coverageSum(beside), 0);
  // A tile that starts inside the text shows its lower right part only.
  std::vector<uint8_t> shifted = tileMask(o.get(), 10 + (r.right - r.left) / 2, 20);
  // The tile begins halfway across the text, so some coverage has to remain and some has to be
  // lost. An origin that was ignored would give the same sum as m.
  EXPECT_GT(coverageSum(shifted), 0);
  EXPECT_LT(coverageSum(shifted), coverageSum(m));

  // The hit test goes through the region.
  ListPtr list(objectListCreate());
  // Its mask is left as created, yet the last check of this test expects a hit on it, so the hit
  // test must not ask for a filled mask.
  Object* bottom = objectCreateImage();
  objectSetImage(bottom, imageCreate(300, 300, colorModeGray));
  objectSetMask(bottom, imageCreate(300, 300, colorModeGray));
  objectListInsert(list.get(), bottom, 0);
  // A second object with the same settings, because the list frees what it holds while o is
  // already owned by its ObjectPtr.
  Object* inList = typeObject("Hi", colorModeGray, 40);
  objectSetPosition(inList, 10, 20, 0);
  objectListInsert(list.get(), inList, 1);
  int hits = 0;
  for (int32_t j = r.top; j < r.bottom; ++j)
    for (int32_t i = r.left; i < r.right; ++i) hits += objectListHitTest(list.get(), i, j, 1) == inList;
  EXPECT_GT(hits, 10);
  // A hit test on the bounding rectangle alone would count each pixel in it. The gaps between and
  // inside the letters have to fall through to the object below.
  EXPECT_LT(hits, (r.right - r.left) * (r.bottom - r.top));
  EXPECT_EQ(objectListHitTest(list.get(), r.right + 3, r.top, 1), bottom);
}

TEST_F(TypeObjectTest, StyleAndMatrixChangeTheOutline) {
  ObjectPtr plain(typeObject("Wide", colorModeGray, 30));
  ObjectPtr bold(typeObject("Wide", colorModeGray, 30, typeStyleBold));
  ObjectPtr italic(typeObject("Wide", colorModeGray, 30, typeStyleItalic));
  int plainSum = coverageSum(tileMask(plain.get(), 0, 0));
  EXPECT_GT(plainSum, 0);
  // Heavier strokes cover more pixels, so for bold the sums can be compared. Slanted letters may
  // cover much the same area, so italic is compared pixel by pixel instead.
  EXPECT_GT(coverageSum(tileMask(bold.get(), 0, 0)), plainSum);
  EXPECT_NE(tileMask(italic.get(), 0, 0), tileMask(plain.get(), 0, 0));

  double m[9];
  rotation(90, m);
  ObjectPtr turned(typeObject("Wide", colorModeGray, 30, 0, m));
  Rect a, b;
  objectGetRect(plain.get(), &a);
  objectGetRect(turned.get(), &b);
  // A quarter turn swaps width and height; two pixels of tolerance absorb the rounding of outline
  // points.
  EXPECT_NEAR(b.right - b.left, a.bottom - a.top, 2);
  EXPECT_NEAR(b.bottom - b.top, a.right - a.left, 2);
  EXPECT_NE(tileMask(turned.get(), 0, 0), tileMask(plain.get(), 0, 0));

  // An empty text keeps the outline that was built.
  typeObjectSetText(plain.get(), "");
  // Nothing new is built for an empty text, yet the result is 1: it doesn't count as a failure.
  EXPECT_EQ(typeObjectBuildOutline(plain.get()), 1);
  Rect kept;
  objectGetRect(plain.get(), &kept);
  EXPECT_EQ(kept.right, a.right);
  // A matrix that is not finite is refused and the old outline stays.
  typeObjectSetText(plain.get(), "Wide");
  TypeAttributes attributes;
  typeObjectGetAttributes(plain.get(), &attributes);
  // The text is back to a drawable one, so the matrix is the only reason for a refusal. Setting
  // the attributes is not where it shows: the build returns 0, and the rectangle still comes from
  // the earlier outline.
  attributes.matrix[0] = NAN;
  typeObjectSetAttributes(plain.get(), &attributes);
  EXPECT_EQ(typeObjectBuildOutline(plain.get()), 0);
  objectGetRect(plain.get(), &kept);
  EXPECT_EQ(kept.right, a.right);
}

TEST_F(TypeObjectTest, ColourAttributesAndDuplicates) {
  ObjectPtr o(typeObject("Copy", colorModeRgb, 36));
  uint32_t color[4] = {10, 20, 30, 0};
  // Setting the colour fills the object's pixel image, checked at two distant pixels, and also
  // records it in the attributes. The image must therefore exist beforehand.
  ASSERT_EQ(typeObjectSetColor(o.get(), color), 1);
  EXPECT_EQ(sampleAt(o->image, 0, 127, 127), 10);
  EXPECT_EQ(sampleAt(o->image, 2, 5, 9), 30);
  TypeAttributes a;
  typeObjectGetAttributes(o.get(), &a);
  EXPECT_EQ(a.color[1], 20u);
  objectSetPosition(o.get(), 4, 5, 0);
  ObjectPtr copy(objectDuplicate(o.get(), colorModeRgb));
  ASSERT_NE(copy, nullptr);
  uint32_t length = 0;
  // typeObjectGetText isn't told how large the buffer is, so the caller has to provide enough room
  // for the text.
  char text[8];
  typeObjectGetText(copy.get(), text, &length);
  EXPECT_EQ(length, 4u);
  Rect r1, r2;
  objectGetRect(o.get(), &r1);
  objectGetRect(copy.get(), &r2);
  EXPECT_EQ(r1.right, r2.right);
  EXPECT_EQ(r1.bottom, r2.bottom);
  // Each object must have a region handle of its own. With a shared one, freeing either object
  // would take the outline from the other.
  EXPECT_NE(copy->typePart->region, o->typePart->region);
  EXPECT_EQ(tileMask(copy.get(), 0, 0), tileMask(o.get(), 0, 0));
  // Frees the GDI part but not the object: copy is still released by its ObjectPtr afterwards, so
  // freeing has to cope with handles that are already gone. An object that isn't a type object
  // answers 0.
  EXPECT_EQ(typeObjectFreeGdi(copy.get()), 1);
  EXPECT_EQ(copy->typePart->region, nullptr);
  Object* raster = objectCreateImage();
  EXPECT_EQ(typeObjectFreeGdi(raster), 0);
  objectFree(raster);
}

// Follows the GDI handles through create, render, rebuild and free, in plain and bold by turns.
// GetObjectType returns 0 for a handle that no longer names an object, which is how deletion is
// detected.
TEST_F(TypeObjectTest, FreeingDeletesEveryGdiObject) {
  for (int k = 0; k < 50; ++k) {
    Object* o = typeObject("Leak", colorModeGray, 20, k % 2 ? typeStyleBold : 0);
    // Rendering once makes sure that the bitmap and device contexts are in use, not just the font
    // and outline.
    tileMask(o, 0, 0);
    TypeObjectPart* part = o->typePart;
    HGDIOBJ handles[] = {HGDIOBJ(part->font), HGDIOBJ(part->region), HGDIOBJ(part->bitmap),
                         HGDIOBJ(part->memoryDc), HGDIOBJ(part->screenDc)};
    for (HGDIOBJ h : handles) ASSERT_NE(GetObjectType(h), 0u);
    // A rebuilt outline and font replace the old ones rather than adding to them.
    HGDIOBJ oldRegion = HGDIOBJ(part->region), oldFont = HGDIOBJ(part->font);
    typeObjectSetText(o, "Leaks");
    TypeAttributes a;
    typeObjectGetAttributes(o, &a);
    typeObjectSetAttributes(o, &a);
    typeObjectBuildOutline(o);
    // An unchanged value proves nothing: the handle may have been kept, or GDI may have given the
    // same value to the new object. In both cases it is rightly alive, so only a changed handle is
    // tested for deletion.
    if (part->region != oldRegion) {
      EXPECT_EQ(GetObjectType(oldRegion), 0u);
    }
    if (part->font != oldFont) {
      EXPECT_EQ(GetObjectType(oldFont), 0u);
    }
    // Copied before objectFree, because part belongs to the object and can't be read after it.
    HGDIOBJ last[] = {HGDIOBJ(part->font), HGDIOBJ(part->region), HGDIOBJ(part->bitmap),
                      HGDIOBJ(part->memoryDc), HGDIOBJ(part->screenDc)};
    objectFree(o);
    for (HGDIOBJ h : last) EXPECT_EQ(GetObjectType(h), 0u);
  }
}

namespace {

// Writes an uncompressed 24-bit BMP: a 14-byte file header and a 40-byte info header, then the
// pixel rows. A failed ASSERT here leaves this function only, not the calling test.
void writeBmp(const Image* image, const char* path) {
  FILE* f = fopen(path, "wb");
  ASSERT_NE(f, nullptr) << path;
  int32_t w = image->width, h = image->height;
  // BMP rows are padded to a multiple of four bytes: a width of 5 needs 15 and takes 16.
  uint32_t rowBytes = (uint32_t(w) * 3 + 3) & ~3u;
  uint32_t dataSize = rowBytes * uint32_t(h);
  uint8_t header[54] = {'B', 'M'};
  // Stores the low byte first, as BMP requires, whatever the byte order of the machine.
  auto put32 = [&](int at, uint32_t v) {
    for (int k = 0; k < 4; ++k) header[at + k] = uint8_t(v >> (8 * k));
  };
  put32(2, 54 + dataSize);
  put32(10, 54);
  put32(14, 40);
  put32(18, uint32_t(w));
  put32(22, uint32_t(h));
  // One plane and 24 bits per pixel. Both are 16-bit fields whose high byte stays 0 from the
  // initialiser, as does the compression field.
  header[26] = 1;
  header[28] = 24;
  put32(34, dataSize);
  fwrite(header, 1, sizeof header, f);
  std::vector<uint8_t> row(rowBytes, 0);
  // A positive height in the header means that the bottom row comes first.
  for (int32_t y = h - 1; y >= 0; --y) {
    for (int32_t x = 0; x < w; ++x) {
      row[x * 3 + 0] = sampleAt(image, 2, x, y);  // blue
      row[x * 3 + 1] = sampleAt(image, 1, x, y);
      row[x * 3 + 2] = sampleAt(image, 0, x, y);  // red
    }
    fwrite(row.data(), 1, rowBytes, f);
  }
  fclose(f);
}

// The mask is left for the caller to fill, and the caller passes the object on to a list.
Object* layer(int32_t w, int32_t h, int32_t x, int32_t y) {
  Object* o = objectCreateImage();
  objectSetImage(o, imageCreate(w, h, colorModeRgb));
  objectSetMask(o, imageCreate(w, h, colorModeGray));
  objectSetPosition(o, x, y, 0);
  return o;
}

}  // namespace

// The demo: two raster layers with masks in Multiply and Screen over a backdrop, and "Hello" turned
// by 30 degrees, flattened tile by tile and written as objectsDemo.bmp into the build folder.
TEST_F(TypeObjectTest, DemoPictureOfAFlattenedStack) {
  const int32_t width = 384, height = 256;
  ListPtr list(objectListCreate());
  Object* backdrop = layer(width, height, 0, 0);
  fillValue(backdrop->mask, 0, 255);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) {
      // The ranges stay within a byte over the whole canvas: red falls from 255 to 128, green
      // rises from 200 to 247 and blue from 120 to 215.
      sampleAt(backdrop->image, 0, x, y) = uint8_t(255 - y / 2);
      sampleAt(backdrop->image, 1, x, y) = uint8_t(200 + x / 8);
      sampleAt(backdrop->image, 2, x, y) = uint8_t(120 + x / 4);
    }
  objectListInsert(list.get(), backdrop, 0);
  // A disc, soft at its edge, multiplied in orange.
  Object* disc = layer(200, 200, 20, 30);
  for (int32_t y = 0; y < 200; ++y)
    for (int32_t x = 0; x < 200; ++x) {
      double d = std::hypot(x - 100.0, y - 100.0);
      // Full inside a radius of 80, then falling in a straight line to 0 at 100: a distance of 90
      // gives 127.
      sampleAt(disc->mask, 0, x, y) = uint8_t(d < 80 ? 255 : d < 100 ? 255 * (100 - d) / 20 : 0);
      sampleAt(disc->image, 0, x, y) = 250;
      sampleAt(disc->image, 1, x, y) = 150;
      sampleAt(disc->image, 2, x, y) = 40;
    }
  objectSetBlendMode(disc, blendMultiply);
  objectListInsert(list.get(), disc, 1);
  // Stripes screened in blue through a mask that fades from left to right.
  Object* stripes = layer(220, 180, 150, 50);
  for (int32_t y = 0; y < 180; ++y)
    for (int32_t x = 0; x < 220; ++x) {
      // Runs from 255 in column 0 to 2 in column 219.
      sampleAt(stripes->mask, 0, x, y) = uint8_t(255 - x * 255 / 220);
      // Diagonal bands 16 pixels wide. The bands in between are black, which Screen leaves without
      // effect on what lies below.
      bool on = (x + y) / 16 % 2 == 0;
      sampleAt(stripes->image, 0, x, y) = on ? 30 : 0;
      sampleAt(stripes->image, 1, x, y) = on ? 90 : 0;
      sampleAt(stripes->image, 2, x, y) = on ? 220 : 0;
    }
  objectSetBlendMode(stripes, blendScreen);
  objectSetOpacity(stripes, 200);
  objectListInsert(list.get(), stripes, 2);
  double m[9];
  rotation(-30, m);
  // The object's image is just 128 x 128, though the text may cross several tiles: its mask is
  // rendered anew for each tile, and the image holds one even colour.
  Object* hello = typeObject("Hello", colorModeRgb, 72, typeStyleBold, m);
  uint32_t color[4] = {40, 20, 90, 0};
  typeObjectSetColor(hello, color);
  objectSetPosition(hello, 70, 40, 0);
  objectListInsert(list.get(), hello, 3);
  Rect textBounds;
  objectGetRect(hello, &textBounds);

  ImagePtr canvas = makeImage(width, height, colorModeRgb);
  for (int32_t ty = 0; ty < height; ty += 128)
    for (int32_t tx = 0; tx < width; tx += 128) {
      // The tile is a view into the canvas, so rendering writes straight into the final picture
      // and nothing has to be copied back. The canvas takes 3 x 2 tiles.
      ImagePtr tile = makeView(canvas.get(), tx, ty, 128, 128);
      ASSERT_EQ(objectListRender(tile.get(), tx, ty, list.get(), 1), 1);
    }
  // Relative to the working directory, so the file lands one folder above it.
  writeBmp(canvas.get(), "..\\objectsDemo.bmp");

  // The text's colour shows inside its bounds, the backdrop everywhere beyond them.
  int dark = 0;
  for (int32_t y = textBounds.top; y < textBounds.bottom && y < height; ++y)
    for (int32_t x = textBounds.left; x < textBounds.right && x < width; ++x)
      dark += sampleAt(canvas.get(), 0, x, y) == 40 && sampleAt(canvas.get(), 2, x, y) == 90;
  // Counts only pixels with the exact text colour, which leaves out partly covered edges.
  EXPECT_GT(dark, 200);
  // The point lies right of the disc, which ends before x = 220, and of the stripes, which end
  // before 370, so the backdrop shows unchanged: 255 - 250 / 2 = 130.
  EXPECT_EQ(sampleAt(canvas.get(), 0, 380, 250), uint8_t(255 - 125));
  FILE* f = fopen("..\\objectsDemo.bmp", "rb");
  ASSERT_NE(f, nullptr);
  fseek(f, 0, SEEK_END);
  // The sum has no padding term because 384 * 3 = 1152 is already a multiple of four. The size is
  // 54 + 1152 * 256 = 294966 bytes.
  EXPECT_EQ(ftell(f), long(54 + width * 3 * height));
  fclose(f);
}
