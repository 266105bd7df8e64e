// The layer compositor against a plain per-pixel reference, plus its special paths: clipping, wanted
// flags, range routing, live tiles, pixel filters and type objects.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <vector>

#include "engineTestUtil.h"
#include "image/blend.h"
#include "image/compositor.h"
#include "image/object.h"
#include "image/objectList.h"
#include "image/win32/typeObject.h"

using namespace engineTest;

namespace {

// Lets a unique_ptr release the list through objectListFree, so a failed ASSERT that leaves a test
// early still frees it.
struct ListDeleter {
  void operator()(ObjectList* list) const { objectListFree(list); }
};
using ListPtr = std::unique_ptr<ObjectList, ListDeleter>;

// Builds the blend tables before each test, because referencePixel reads them directly. The hooks
// are cleared afterwards since the tests install hook structs that are their own locals, and a
// later test must not call into them.
class CompositorTest : public ::testing::Test {
 protected:
  void SetUp() override { blendTablesInit(); }
  void TearDown() override {
    objectSetTypeHooks(nullptr);
    objectSetServerHooks(nullptr);
  }
};

// Any mode other than gray and RGB counts as four channels, so pass only gray, RGB or CMYK here.
int channelsOf(int32_t mode) { return mode == colorModeGray ? 1 : mode == colorModeRgb ? 3 : 4; }

// The mask gets the same size as the image, which referenceRender relies on when it reads both at
// one position. The image samples are not set here; callers whose result depends on them fill them
// afterwards.
Object* rasterObject(int32_t w, int32_t h, int32_t mode, uint8_t maskValue = 255) {
  Object* o = objectCreateImage();
  objectSetImage(o, imageCreate(w, h, mode));
  Image* mask = imageCreate(w, h, colorModeGray);
  fillValue(mask, 0, maskValue);
  objectSetMask(o, mask);
  return o;
}

// One object's effect on one destination pixel, straight from the kernel formulas.
void referencePixel(uint8_t* d, const uint8_t* s, int n, int m, int layer, bool useLayer, const Object* o) {
  const uint8_t* M = blendMultiplyTable();
  // Products go through the blend module's own table instead of a * b / 255, so that rounding
  // agrees with the renderer to the last bit.
  auto mul = [&](int a, int b) { return int(M[a * 256 + b]); };
  const BlendTable* T = blendModeGetTable(int32_t(o->blendMode));
  // Coverage is the mask, multiplied by the layer mask only when that is in use. It stays apart
  // from the weight x below and is applied last.
  int a = useLayer ? mul(m, layer) : m;
  // The index into range tables 0 and 5 is the whole-number mean of the first three channels; the
  // fourth CMYK channel takes no part. Values 10, 100 and 200 give 310 / 3 = 103.
  int sc = n == 1 ? s[0] : (s[0] + s[1] + s[2]) / 3;
  int dc = n == 1 ? d[0] : (d[0] + d[1] + d[2]) / 3;
  // Opacity is a 32-bit field, so it is capped at 255 before it indexes the table. Each product is
  // cut to a byte, so changing the order of the factors could change the result.
  int x = int(std::min<uint32_t>(o->opacity, 255));
  x = mul(x, o->ranges[0].table[sc]);
  x = mul(x, o->ranges[5].table[dc]);
  // Tables 1 to 4 are indexed by the object's channels and 6 to 9 by the destination's. A gray
  // pixel skips them, as tables 0 and 5 already saw its only channel.
  if (n > 1)
    for (int k = 0; k < n; ++k) {
      x = mul(x, o->ranges[1 + k].table[s[k]]);
      x = mul(x, o->ranges[6 + k].table[d[k]]);
    }
  // This must follow the loop above, since x depends on the old value of every destination
  // channel. The blend is first mixed in by x, then the mix by coverage a: with x = 0 or a = 0 the
  // channel keeps its value.
  for (int k = 0; k < n; ++k) {
    int blend = T[s[k] * 256 + d[k]];
    int mix = mul(255 - x, d[k]) + mul(x, blend);
    d[k] = uint8_t(mul(a, mix) + mul(255 - a, d[k]));
  }
}

// The whole stack over a destination whose top-left is canvas (cx, cy): raster objects only.
void referenceRender(Image* dest, int32_t cx, int32_t cy, const ObjectList* list, uint32_t wanted) {
  int n = channelsOf(dest->colorMode);
  for (const Object* o = list->first; o; o = o->next) {
    // The all-ones word draws every object whatever its flags; otherwise all wanted bits must be
    // set. Without the special case, all ones would demand an object with all 32 flags.
    if (!(wanted == 0xFFFFFFFFu || (o->flags & wanted) == wanted)) continue;
    bool useLayer = (o->flags & objectFlagLayerMask) && o->layerMask;
    for (int32_t j = 0; j < dest->height; ++j)
      for (int32_t i = 0; i < dest->width; ++i) {
        // Converts destination to canvas to object coordinates, in 64 bits so that extreme
        // positions cannot overflow. With cx = -5, i = 0 and an object at x = -15, the object's
        // column is 10.
        int64_t sx = int64_t(cx) + i - o->x, sy = int64_t(cy) + j - o->y;
        if (sx < 0 || sy < 0 || sx >= o->image->width || sy >= o->image->height) continue;
        uint8_t d[4], s[4];
        for (int k = 0; k < n; ++k) {
          d[k] = sampleAt(dest, k, i, j);
          s[k] = sampleAt(o->image, k, int32_t(sx), int32_t(sy));
        }
        int m = sampleAt(o->mask, 0, int32_t(sx), int32_t(sy));
        int l = useLayer ? sampleAt(o->layerMask, 0, int32_t(sx), int32_t(sy)) : 255;
        referencePixel(d, s, n, m, l, useLayer, o);
        // Written back at once, because the next object in the list takes this pixel as its
        // destination.
        for (int k = 0; k < n; ++k) sampleAt(dest, k, i, j) = d[k];
      }
  }
}

// Leaves out 12 and 13 and adds 99, far from the others. The reference gets its table from the
// same blendModeGetTable call, so an odd id needs no separate expectation.
const int32_t blendIds[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 14, 15, 16, 17, 99};

}  // namespace

// Each round draws one random stack twice, through objectListRender and through referenceRender,
// onto identical copies of an image, and compares them whole. The seed is fixed, so a failing mode
// and round can be repeated.
TEST_F(CompositorTest, RandomStacksMatchTheReference) {
  std::mt19937 rng(77);
  int changed = 0;
  for (int32_t mode : {colorModeGray, colorModeRgb, colorModeCmyk}) {
    for (int round = 0; round < 150; ++round) {
      ListPtr list(objectListCreate());
      int count = 1 + rng() % 4;
      for (int k = 0; k < count; ++k) {
        int32_t w = 1 + rng() % 24, h = 1 + rng() % 24;
        Object* o = rasterObject(w, h, mode);
        fillRandom(o->image, rng);
        if (rng() % 3) fillRandom(o->mask, rng);
        // Half the objects get a layer mask, and a third of those lack the flag: the mask must
        // then be ignored.
        if (rng() % 2) {
          objectSetLayerMask(o, imageCreate(w, h, colorModeGray));
          fillRandom(o->layerMask, rng);
          if (rng() % 3) objectAddFlags(o, objectFlagLayerMask);
        } else if (rng() % 4 == 0) {
          objectAddFlags(o, objectFlagLayerMask);  // flag without a layer mask: plain kernel
        }
        if (rng() % 5 == 0) objectClearFlags(o, objectFlagVisible);
        o->opacity = rng() % 3 ? rng() % 256 : 255;
        o->blendMode = uint32_t(blendIds[rng() % (sizeof blendIds / sizeof blendIds[0])]);
        // Some range tables random, the rest full weight; both banks.
        for (int e = 0; e < 10; ++e)
          if (rng() % 4 == 0)
            for (uint8_t& v : o->ranges[e].table) v = uint8_t(rng() % 3 ? 255 : rng() & 255);
        // Positions run from -15 to 24 and the canvas origin from -5 to 14, with sizes up to 24,
        // so objects land inside, across the edges and wholly outside.
        o->x = int32_t(rng() % 40) - 15;
        o->y = int32_t(rng() % 40) - 15;
        // Index 99 is beyond the at most four objects. The reference walks the finished list, so
        // both renderings see the same order.
        objectListInsert(list.get(), o, 99);
      }
      // The destination is a view into a larger image: the border around it must stay as it was.
      int32_t dw = 1 + rng() % 20, dh = 1 + rng() % 20;
      ImagePtr outer = makeImage(dw + 6, dh + 6, mode);
      fillRandom(outer.get(), rng);
      ImagePtr before(imageDuplicate(outer.get()));
      ImagePtr expected(imageDuplicate(outer.get()));
      // At (3, 2) in an image 6 larger each way, the view leaves 3 columns on either side, 2 rows
      // above and 4 below as the border.
      ImagePtr view = makeView(outer.get(), 3, 2, dw, dh);
      ImagePtr expectedView = makeView(expected.get(), 3, 2, dw, dh);
      int32_t cx = int32_t(rng() % 20) - 5, cy = int32_t(rng() % 20) - 5;
      uint32_t wanted = rng() % 2 ? 1u : 0xFFFFFFFFu;
      ASSERT_EQ(objectListRender(view.get(), cx, cy, list.get(), wanted), 1);
      referenceRender(expectedView.get(), cx, cy, list.get(), wanted);
      ASSERT_TRUE(samePixels(outer.get(), expected.get())) << "mode " << mode << " round " << round;
      // Counts rounds that drew something. Without the check at the end, a renderer and a
      // reference that both did nothing would pass all 450 rounds.
      if (!samePixels(outer.get(), before.get())) ++changed;
    }
  }
  EXPECT_GT(changed, 150);  // most stacks do reach their destination
}

TEST_F(CompositorTest, ClippingEmptyListsAndWantedFlags) {
  ListPtr list(objectListCreate());
  ImagePtr dest = makeImage(16, 16, colorModeRgb);
  fillValue(dest.get(), 0, 1);
  fillValue(dest.get(), 1, 2);
  fillValue(dest.get(), 2, 3);
  ImagePtr before(imageDuplicate(dest.get()));
  // An empty list is a success that draws nothing, unlike a null destination or list, which
  // returns 0.
  EXPECT_EQ(objectListRender(dest.get(), 0, 0, list.get(), 1), 1);
  EXPECT_TRUE(samePixels(dest.get(), before.get()));
  EXPECT_EQ(objectListRender(nullptr, 0, 0, list.get(), 1), 0);
  EXPECT_EQ(objectListRender(dest.get(), 0, 0, nullptr, 1), 0);

  // A 20 x 20 object at (-10, -10): only destination pixels 0..9 change, from its pixels 10..19.
  Object* o = rasterObject(20, 20, colorModeRgb);
  // The value depends on x, y and channel, so a shifted or swapped read shows up. It can exceed
  // 255, as 19 * 12 + 19 + 100 = 347 does, and wraps to a byte just as the expected value does.
  for (int32_t y = 0; y < 20; ++y)
    for (int32_t x = 0; x < 20; ++x)
      for (int k = 0; k < 3; ++k) sampleAt(o->image, k, x, y) = uint8_t(x * 12 + y + k * 50);
  objectSetPosition(o, -10, -10, 0);
  objectListInsert(list.get(), o, 0);
  objectListRender(dest.get(), 0, 0, list.get(), 1);
  for (int32_t y = 0; y < 16; ++y)
    for (int32_t x = 0; x < 16; ++x)
      for (int k = 0; k < 3; ++k) {
        // Destination (0, 0) shows object pixel (10, 10), which is 10 * 12 + 10 = 130 in channel
        // 0. Outside the overlap the fills 1, 2 and 3 remain.
        uint8_t want = x < 10 && y < 10 ? uint8_t((x + 10) * 12 + y + 10 + k * 50) : uint8_t(k + 1);
        ASSERT_EQ(sampleAt(dest.get(), k, x, y), want) << x << "," << y;
      }

  // Wholly outside; hidden with wanted flags 1; drawn with the all-ones word.
  ImagePtr reset(imageDuplicate(before.get()));
  // At x = 16 the object starts exactly one column past the last destination column, the nearest
  // position without any overlap.
  objectSetPosition(o, 16, 0, 0);
  objectListRender(reset.get(), 0, 0, list.get(), 1);
  EXPECT_TRUE(samePixels(reset.get(), before.get()));
  objectSetPosition(o, 0, 0, 0);
  objectSetFlags(o, 0);
  objectListRender(reset.get(), 0, 0, list.get(), 1);
  EXPECT_TRUE(samePixels(reset.get(), before.get()));
  objectListRender(reset.get(), 0, 0, list.get(), 0xFFFFFFFFu);
  EXPECT_EQ(sampleAt(reset.get(), 0, 3, 4), uint8_t(3 * 12 + 4));

  // An object in another colour mode, or without a mask, is left out.
  objectSetFlags(o, 1);
  ListPtr odd(objectListCreate());
  objectListInsert(odd.get(), rasterObject(16, 16, colorModeGray), 0);
  Object* bare = objectCreateImage();
  objectSetImage(bare, imageCreate(16, 16, colorModeRgb));
  objectListInsert(odd.get(), bare, 1);
  ImagePtr untouched(imageDuplicate(before.get()));
  // Objects that cannot be drawn are skipped, yet the call still reports success.
  EXPECT_EQ(objectListRender(untouched.get(), 0, 0, odd.get(), 1), 1);
  EXPECT_TRUE(samePixels(untouched.get(), before.get()));
  // A destination in a mode without a kernel is left alone.
  ImagePtr lab = makeImage(4, 4, colorModeLab);
  EXPECT_EQ(objectListRender(lab.get(), 0, 0, list.get(), 1), 1);
}

TEST_F(CompositorTest, RangeTablesReachTheirChannels) {
  // Zeroing one table of one bank must stop exactly the pixels whose value selects weight 0.
  struct Case { int32_t mode; int entry; };
  // Entries below 5 are indexed by the object's value and the others by the destination's, in the
  // numbering referencePixel uses. All channels of a pixel are equal, so the mean used by entries
  // 0 and 5 is that same value.
  const Case cases[] = {{colorModeGray, 0}, {colorModeGray, 5}, {colorModeRgb, 2},
                        {colorModeRgb, 8},  {colorModeCmyk, 0}, {colorModeCmyk, 4}, {colorModeCmyk, 9}};
  for (const Case& c : cases) {
    int n = channelsOf(c.mode);
    ListPtr list(objectListCreate());
    Object* o = rasterObject(2, 1, c.mode);
    // Pixel 0 has value 10 in every channel, pixel 1 value 200; the destination is 60 everywhere.
    for (int k = 0; k < n; ++k) {
      sampleAt(o->image, k, 0, 0) = 10;
      sampleAt(o->image, k, 1, 0) = 200;
    }
    memset(o->ranges[c.entry].table, 255, 256);
    bool underlying = c.entry >= 5;
    // Object bank: zero at value 10; Underlying bank: zero at value 60 but only for the second pixel's
    // destination, so make pixel 1's destination 61 and zero 61.
    o->ranges[c.entry].table[underlying ? 61 : 10] = 0;
    objectListInsert(list.get(), o, 0);
    ImagePtr dest = makeImage(2, 1, c.mode);
    for (int k = 0; k < n; ++k) {
      sampleAt(dest.get(), k, 0, 0) = 60;
      sampleAt(dest.get(), k, 1, 0) = 61;
    }
    objectListRender(dest.get(), 0, 0, list.get(), 1);
    bool firstKept = !underlying, secondKept = underlying;
    for (int k = 0; k < n; ++k) {
      EXPECT_EQ(sampleAt(dest.get(), k, 0, 0), firstKept ? 60 : 10) << c.mode << " entry " << c.entry;
      EXPECT_EQ(sampleAt(dest.get(), k, 1, 0), secondKept ? 61 : 200) << c.mode << " entry " << c.entry;
    }
  }
}

namespace {
struct LiveProbe {
  std::vector<std::pair<int32_t, int32_t>> origins;
};
// Codes other than the tile request are answered with 1 before the tile is touched. Each pixel is
// set to its canvas column, so a destination value tells which part of the tile it came from.
uint32_t liveFill(Object*, uint32_t code, uint32_t*, void* user, LiveRenderTile* tile) {
  if (code != liveRenderCodeTile) return 1;
  static_cast<LiveProbe*>(user)->origins.push_back({tile->x, tile->y});
  for (int32_t y = 0; y < tile->pixels->height; ++y)
    for (int32_t x = 0; x < tile->pixels->width; ++x) {
      sampleAt(tile->pixels, 0, x, y) = uint8_t(tile->x + x);
      sampleAt(tile->mask, 0, x, y) = 255;
      sampleAt(tile->layerMask, 0, x, y) = x < 4 ? 0 : 255;
    }
  return 1;
}
}  // namespace

TEST_F(CompositorTest, LiveTilesComeFromTheClient) {
  ListPtr list(objectListCreate());
  Object* o = rasterObject(8, 8, colorModeGray);
  objectListInsert(list.get(), o, 0);
  LiveProbe probe;
  LiveRenderClient client = {&probe, liveFill};
  objectSetLiveRenderer(o, &client);
  ASSERT_EQ(objectLiveRenderBegin(o), 1u);
  // A destination larger than the live tile is covered only as far as the tile reaches.
  ImagePtr dest = makeImage(200, 130, colorModeGray);
  fillValue(dest.get(), 0, 9);
  // The object has no layer mask of its own; with this flag set, the one filled in by the client
  // takes effect.
  objectAddFlags(o, objectFlagLayerMask);
  objectListRender(dest.get(), 40, 7, list.get(), 1);
  ASSERT_EQ(probe.origins.size(), 1u);
  // The tile's origin is the canvas position given to the render call.
  EXPECT_EQ(probe.origins[0], std::make_pair(40, 7));
  EXPECT_EQ(sampleAt(dest.get(), 0, 2, 0), 9);  // the layer mask holds back the first columns
  EXPECT_EQ(sampleAt(dest.get(), 0, 5, 3), 45);
  // Column 127 is the last one covered, with value 167; column and row 128 keep the 9, so the tile
  // reaches 128 pixels each way.
  EXPECT_EQ(sampleAt(dest.get(), 0, 127, 127), uint8_t(40 + 127));
  EXPECT_EQ(sampleAt(dest.get(), 0, 128, 5), 9);
  EXPECT_EQ(sampleAt(dest.get(), 0, 5, 128), 9);
  objectLiveRenderEnd(o);
  // Once live rendering has ended, drawing must not call the client again, so the count stays at
  // 1.
  objectListRender(dest.get(), 0, 0, list.get(), 1);
  EXPECT_EQ(probe.origins.size(), 1u);
}

namespace {
struct FilterProbe {
  int calls = 0;
  uint32_t result = 0;
  uint8_t below = 0;
};
// The send hook receives no user pointer, so it finds its probe here. It must be set before any
// render that reaches fakeSend, which uses it without a null check.
FilterProbe* filterProbe = nullptr;
// Stands in for the filter server. The instance 0x40 is a made-up value that is only compared
// here, never dereferenced.
uint32_t fakeSend(ServerInstance* instance, uint32_t message, void* param) {
  EXPECT_EQ(message, 0x80000002u);
  EXPECT_EQ(instance, reinterpret_cast<ServerInstance*>(uintptr_t(0x40)));
  PixelFilterRenderBlock* block = static_cast<PixelFilterRenderBlock*>(param);
  ++filterProbe->calls;
  filterProbe->below = sampleAt(block->below, 0, 0, 0);
  EXPECT_EQ(block->below->width, block->object->width);
  // The filtered appearance: the inverse of what lies below.
  for (int k = 0; k < block->object->channelCount; ++k)
    for (int32_t y = 0; y < block->object->height; ++y)
      for (int32_t x = 0; x < block->object->width; ++x)
        sampleAt(block->object, k, x, y) = uint8_t(255 - sampleAt(block->below, k, x, y));
  return filterProbe->result;
}
}  // namespace

TEST_F(CompositorTest, PixelFilterObjectsRenderThroughTheirServer) {
  FilterProbe probe;
  filterProbe = &probe;
  ObjectServerHooks hooks = {};
  hooks.sendMessage = fakeSend;
  objectSetServerHooks(&hooks);
  ListPtr list(objectListCreate());
  Object* base = rasterObject(64, 64, colorModeRgb);
  fillValue(base->image, 0, 100);
  fillValue(base->image, 1, 50);
  fillValue(base->image, 2, 0);
  objectListInsert(list.get(), base, 0);
  Object* filter = objectCreatePixelFilter();
  objectSetImage(filter, imageCreate(16, 16, colorModeRgb));
  Image* mask = imageCreate(16, 16, colorModeGray);
  fillValue(mask, 0, 255);
  // Zeroes the first mask column, so the filter's output must not show there although fakeSend
  // writes it.
  for (int32_t y = 0; y < 16; ++y) sampleAt(mask, 0, 0, y) = 0;
  objectSetMask(filter, mask);
  objectSetFilterInstance(filter, reinterpret_cast<ServerInstance*>(uintptr_t(0x40)));
  objectSetPosition(filter, 500, 500, 0);  // kinds 1 and 2 render into the tile's corner wherever they are
  objectListInsert(list.get(), filter, 1);
  ImagePtr dest = makeImage(24, 24, colorModeRgb);
  objectListRender(dest.get(), 0, 0, list.get(), 1);
  EXPECT_EQ(probe.calls, 1);
  EXPECT_EQ(probe.below, 100);  // the server saw the composite below it
  EXPECT_EQ(sampleAt(dest.get(), 0, 0, 0), 100);   // masked out
  // The inverse of the base colour: 255 - 100 = 155 in channel 0, and 255 - 0 = 255 in channel 2
  // below.
  EXPECT_EQ(sampleAt(dest.get(), 0, 1, 0), 155);
  EXPECT_EQ(sampleAt(dest.get(), 2, 15, 15), 255);
  EXPECT_EQ(sampleAt(dest.get(), 0, 16, 0), 100);  // no further than its tile image
  EXPECT_EQ(sampleAt(dest.get(), 0, 3, 20), 100);

  // A server that was never reached (no instance, not open) leaves the stack as it was below.
  probe.result = 4;
  ImagePtr again = makeImage(24, 24, colorModeRgb);
  objectListRender(again.get(), 0, 0, list.get(), 1);
  EXPECT_EQ(sampleAt(again.get(), 0, 1, 0), 100);
  filterProbe = nullptr;
}

TEST_F(CompositorTest, TypeObjectsCompositeTheirColourThroughTheRenderedMask) {
  ObjectTypeHooks hooks = {};
  // Static because the hook is a lambda without captures, which could not write to ordinary
  // locals.
  static int32_t seenX = 0, seenY = 0;
  hooks.renderMask = [](Object*, Image*, Image* mask, int32_t x, int32_t y) {
    seenX = x, seenY = y;
    for (int32_t j = 0; j < mask->height; ++j)
      for (int32_t i = 0; i < mask->width; ++i) sampleAt(mask, 0, i, j) = i < 3 ? 255 : 0;
    return 1;
  };
  objectSetTypeHooks(&hooks);
  ListPtr list(objectListCreate());
  Object* type = objectCreateType();
  objectSetImage(type, imageCreate(8, 8, colorModeGray));
  objectSetMask(type, imageCreate(8, 8, colorModeGray));
  uint32_t color[4] = {200, 0, 0, 0};
  ASSERT_EQ(typeObjectSetColor(type, color), 1);
  objectListInsert(list.get(), type, 0);
  ImagePtr dest = makeImage(10, 10, colorModeGray);
  objectListRender(dest.get(), 128, 256, list.get(), 1);
  EXPECT_EQ(seenX, 128);
  EXPECT_EQ(seenY, 256);
  // Column 2 is the last one the hook's mask covers and takes the type colour, column 3 is masked
  // out, and row 8 lies beyond the 8 x 8 image.
  EXPECT_EQ(sampleAt(dest.get(), 0, 2, 7), 200);
  EXPECT_EQ(sampleAt(dest.get(), 0, 3, 7), 0);
  EXPECT_EQ(sampleAt(dest.get(), 0, 2, 8), 0);
}
