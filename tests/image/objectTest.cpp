// Objects and the object list: defaults, flags, names, range tables, bounds, live rendering,
// duplication, snapshots, the link matrix against a model, and the hit test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engineTestUtil.h"
#include "image/blend.h"
#include "image/geometry.h"
#include "image/object.h"
#include "image/objectList.h"
#include "image/win32/typeObject.h"

using namespace engineTest;

namespace {

// Every test ends with no object record left behind.
class ObjectTest : public ::testing::Test {
 protected:
  // Image conversion in the tests reads the blend tables, so they are built before any object is
  // made. The count taken here is the baseline that TearDown compares with.
  void SetUp() override {
    blendTablesInit();
    start = objectLiveAllocationCount();
  }
  // The failure counter and both hook tables belong to no single object and would carry over into
  // the next test, so they are reset here. A test's hook table is also a local variable that is
  // gone by now. List pointers local to a test have already run their deleter, so the count covers
  // the objects they held too.
  void TearDown() override {
    objectFailAllocationsAfter(-1);
    objectSetTypeHooks(nullptr);
    objectSetServerHooks(nullptr);
    EXPECT_EQ(objectLiveAllocationCount(), start);
  }
  // Live object records at the start of the test. The check is for an equal count, not for zero.
  int64_t start = 0;
};

// Builds an object with an image and a grey mask of the same size. Both images pass to the object,
// so callers free only the object or the list that holds it. The image samples are not filled
// here, so a test that looks at pixels fills them itself.
Object* rasterObject(int32_t w, int32_t h, int32_t mode = colorModeRgb, uint8_t maskValue = 255) {
  Object* o = objectCreateImage();
  objectSetImage(o, imageCreate(w, h, mode));
  Image* mask = imageCreate(w, h, colorModeGray);
  fillValue(mask, 0, maskValue);
  objectSetMask(o, mask);
  return o;
}

// Freeing the list also frees the objects still chained in it. Tests therefore call objectFree
// only for objects that were removed or never inserted, and freeing a chained one as well would
// free it twice.
struct ListDeleter {
  void operator()(ObjectList* list) const { objectListFree(list); }
};
using ListPtr = std::unique_ptr<ObjectList, ListDeleter>;

}  // namespace

TEST_F(ObjectTest, NewObjectsOfEveryKindHaveTheDefaults) {
  typedef Object* (*Create)();
  const struct { Create create; uint32_t kind; } kinds[] = {
      {objectCreateImage, 0}, {objectCreatePixelFilter, 1}, {objectCreateType, 2}};
  for (const auto& k : kinds) {
    Object* o = k.create();
    ASSERT_NE(o, nullptr);
    // 99 is no valid kind, so a getter that wrote nothing would fail the comparison. The 7s and
    // the 9 below serve the same purpose.
    uint32_t kind = 99;
    objectGetType(o, &kind);
    EXPECT_EQ(kind, k.kind);
    EXPECT_EQ(objectGetFlags(o), 1u);
    EXPECT_EQ(objectGetOpacity(o), 255u);
    EXPECT_EQ(objectGetBlendMode(o), 0u);
    char name[256];
    objectGetName(o, name, 255);
    EXPECT_STREQ(name, "Object name");
    int32_t x = 7, y = 7;
    objectGetPosition(o, &x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    // A selector is a bank in the low bits joined with an entry code. Two banks of five entries
    // give the ten range tables of an object.
    for (uint32_t bank : {0u, 1u})
      for (uint32_t entry : {0x100u, 0x10000u, 0x20000u, 0x30000u, 0x40000u}) {
        uint8_t table[256];
        uint32_t word = 9;
        ASSERT_EQ(objectGetRangeTable(o, bank | entry, &word, table), 1);
        EXPECT_EQ(word, 0u);
        EXPECT_TRUE(std::all_of(table, table + 256, [](uint8_t v) { return v == 255; }));
      }
    // With no flags set, the all-ones mask still answers 1 while the plain mask 1 answers 0, so
    // all-ones is a special case and not an ordinary bit test.
    objectSetFlags(o, 0);
    EXPECT_EQ(objectHasFlags(o, 0xFFFFFFFFu), 1);
    EXPECT_EQ(objectHasFlags(o, 1), 0);
    objectFree(o);
  }
  EXPECT_EQ(objectFree(nullptr), 0);
  EXPECT_EQ(objectGetImage(nullptr), nullptr);
}

TEST_F(ObjectTest, TypeObjectDefaultsAndText) {
  Object* o = objectCreateType();
  TypeAttributes a;
  ASSERT_EQ(typeObjectGetAttributes(o, &a), 1);
  EXPECT_STREQ(a.faceName, "Arial");
  EXPECT_EQ(a.size, 72u);
  EXPECT_EQ(a.spacing, 0);
  EXPECT_EQ(a.style, 0u);
  for (uint32_t c : a.color) EXPECT_EQ(c, 255u);
  // Indexes 0, 4 and 8 are the diagonal of a 3 by 3 matrix, so the default is the identity.
  for (int k = 0; k < 9; ++k) EXPECT_EQ(a.matrix[k], k % 4 == 0 ? 1.0 : 0.0);

  // Text is cut at 65535 characters: 70000 go in and 65535 are reported.
  std::string big(70000, 'x');
  ASSERT_EQ(typeObjectSetText(o, big.c_str()), 1);
  // The length is both input and output. Passing 0 only asks for the stored length, which is why
  // an 8 byte buffer is enough even for the long text. Passing 3 copies three characters plus a
  // terminator and reports 3.
  uint32_t length = 0;
  char buffer[8];
  typeObjectGetText(o, buffer, &length);
  EXPECT_EQ(length, 65535u);
  typeObjectSetText(o, "Type");
  length = 0;
  typeObjectGetText(o, buffer, &length);
  EXPECT_EQ(length, 4u);
  length = 3;
  ASSERT_EQ(typeObjectGetText(o, buffer, &length), 1);
  EXPECT_STREQ(buffer, "Typ");
  EXPECT_EQ(length, 3u);
  // A null text and a null buffer are both refused with 0.
  EXPECT_EQ(typeObjectSetText(o, nullptr), 0);
  EXPECT_EQ(typeObjectGetText(o, nullptr, &length), 0);

  // A face name from outside that fills its buffer is cut and terminated.
  memset(a.faceName, 'F', sizeof a.faceName);
  // The array passed in holds no zero byte at all, so strlen on the copy read back is bounded only
  // if the terminator was added on the way.
  typeObjectSetAttributes(o, &a);
  TypeAttributes b;
  typeObjectGetAttributes(o, &b);
  EXPECT_EQ(strlen(b.faceName), 255u);
  objectFree(o);
}

// The size given to objectGetName counts characters without the terminator, so the buffer needs
// one byte more: 255 for char[256], 3 for char[4].
TEST_F(ObjectTest, NamesAreCutAndTerminated) {
  Object* o = objectCreateImage();
  std::string longName(300, 'n');
  objectSetName(o, longName.c_str());
  char buffer[256];
  // Filling the buffer with a nonzero byte makes sure that the terminator found by strlen was
  // written by objectGetName. The 300 character name comes back as 255.
  memset(buffer, 'z', sizeof buffer);
  objectGetName(o, buffer, 255);
  EXPECT_EQ(strlen(buffer), 255u);
  char small[4];
  objectGetName(o, small, 3);
  EXPECT_STREQ(small, "nnn");
  objectSetName(o, "ab");
  objectGetName(o, buffer, 255);
  EXPECT_STREQ(buffer, "ab");
  objectFree(o);
}

// The expected literals use 1 for the default flag, 4 for the layer mask flag and 32 for the
// protected flag.
TEST_F(ObjectTest, FlagsAndLayerMask) {
  Object* o = rasterObject(4, 4);
  objectSetLayerMask(o, imageCreate(4, 4, colorModeGray));
  objectAddFlags(o, objectFlagLayerMask | objectFlagProtected);
  EXPECT_EQ(objectHasFlags(o, 1 | 4 | 32), 1);
  // Fetch the pointer before replacing it. The setter does not free the old layer mask, so this is
  // the last chance to get hold of it. Setting null also clears flag 4, which leaves 1 | 32.
  Image* layerMask = objectGetLayerMask(o);
  objectSetLayerMask(o, nullptr);  // the caller keeps the old image
  EXPECT_EQ(objectGetFlags(o), uint32_t(1 | 32));
  imageFree(layerMask);
  // Busy flags are kept apart from the ordinary flags, and clearing one bit leaves the others set.
  objectAddBusyFlags(o, 1 | 4);
  EXPECT_EQ(objectHasBusyFlags(o, 1), 1);
  objectClearBusyFlags(o, 1);
  EXPECT_EQ(objectHasBusyFlags(o, 1), 0);
  EXPECT_EQ(objectHasBusyFlags(o, 4), 1);
  objectFree(o);
}

TEST_F(ObjectTest, RangeSelectorsReachTheirEntries) {
  Object* o = objectCreateImage();
  // Give each of the ten entries its own table and word.
  const uint32_t entries[] = {0x100, 0x10000, 0x20000, 0x30000, 0x40000};
  // Bank 7 comes last and writes the values of bank 0. If it were taken for bank 1, it would
  // overwrite the 200s and 100s stored just before and the check below would fail.
  for (uint32_t bank : {0u, 1u, 7u})
    for (int e = 0; e < 5; ++e) {
      uint8_t table[256];
      memset(table, (bank == 1 ? 100 : 10) + e, sizeof table);
      ASSERT_EQ(objectSetRangeTable(o, bank | entries[e], (bank == 1 ? 200 : 20) + e, table), 1);
    }
  // The array holds bank 0 in slots 0 to 4 and bank 1 in slots 5 to 9. Slot 7, for example, is
  // bank 1, entry 0x20000, with word 200 + 2 = 202 and table value 102.
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(o->ranges[i].word, uint32_t(i < 5 ? 20 + i : 200 + i - 5)) << i;
    EXPECT_EQ(o->ranges[i].table[17], uint8_t(i < 5 ? 10 + i : 100 + i - 5)) << i;
  }
  // Word 0 keeps the stored word; a NULL table keeps the table.
  objectSetRangeTable(o, 0x100, 0, nullptr);
  EXPECT_EQ(o->ranges[0].word, 20u);
  EXPECT_EQ(o->ranges[0].table[0], 10);
  uint8_t table[256] = {};
  // An unknown entry code such as 0x200 is refused with 0, while 0x50000 is accepted. Neither call
  // may disturb bank 1, so 0x40001, which is slot 9, still reads word 204 and table value 104.
  EXPECT_EQ(objectSetRangeTable(o, 0x200, 5, table), 0);
  EXPECT_EQ(objectSetRangeTable(o, 0x50000, 5, table), 1);
  EXPECT_EQ(objectGetRangeTable(o, 0x201, nullptr, nullptr), 0);
  uint32_t word = 0;
  objectGetRangeTable(o, 0x40001, &word, table);
  EXPECT_EQ(word, 204u);
  EXPECT_EQ(table[3], 104);

  // Property copies keep the banks apart.
  Object* copy = objectCreateImage();
  objectCopyProperties(o, copy);
  EXPECT_EQ(memcmp(copy->ranges, o->ranges, sizeof o->ranges), 0);
  objectFree(copy);
  objectFree(o);
}

TEST_F(ObjectTest, BoundsOfRasterAndTypeObjects) {
  Object* o = rasterObject(20, 10);
  objectSetPosition(o, -5, 3, 0);
  Rect r;
  // The right and bottom edges are exclusive: -5 + 20 = 15 and 3 + 10 = 13. The point (-5, 3) is
  // therefore inside, while x = 15 or y = 13 is outside.
  ASSERT_EQ(objectGetRect(o, &r), 1);
  EXPECT_EQ(r.left, -5);
  EXPECT_EQ(r.top, 3);
  EXPECT_EQ(r.right, 15);
  EXPECT_EQ(r.bottom, 13);
  EXPECT_EQ(objectContainsPoint(o, -5, 3), 1);
  EXPECT_EQ(objectContainsPoint(o, 15, 3), 0);
  EXPECT_EQ(objectContainsPoint(o, 0, 13), 0);
  objectFree(o);
  // Without an image a raster object has no size, so there are no bounds to report.
  Object* bare = objectCreateImage();
  EXPECT_EQ(objectGetRect(bare, &r), 0);
  objectFree(bare);

  // The region box of a type object, in eighths of a pixel.
  ObjectTypeHooks hooks = {};
  hooks.getRegionBox = [](const Object*, int32_t* l, int32_t* t, int32_t* r, int32_t* b) {
    *l = 16, *t = 24, *r = 800, *b = 400;
    return 1;
  };
  objectSetTypeHooks(&hooks);
  Object* type = objectCreateType();
  objectSetPosition(type, 10, 20, 0);
  // Only the far edges of the region box count: right is 10 + 800 / 8 = 110 and bottom is 20 + 400
  // / 8 = 70. The near edges 16 and 24 do not shift left and top, which stay at the position.
  ASSERT_EQ(objectGetRect(type, &r), 1);
  EXPECT_EQ(r.left, 10);
  EXPECT_EQ(r.top, 20);
  EXPECT_EQ(r.right, 110);
  EXPECT_EQ(r.bottom, 70);
  hooks.getRegionBox = nullptr;  // no region: the bounds shrink to the position
  objectSetTypeHooks(&hooks);
  objectGetRect(type, &r);
  EXPECT_EQ(r.right, 10);
  EXPECT_EQ(r.bottom, 20);
  objectFree(type);
}

namespace {
// Collects what the callback received, so that the test can check the order of the codes and the
// state pointer after the calls.
struct LiveLog {
  std::vector<uint32_t> codes;
  std::vector<std::pair<int32_t, int32_t>> origins;
  uint32_t* statePointer = nullptr;
};
// Returns 10 + code so that the result can be recognised when begin and end hand it on to their
// caller. The tile is read only for code 4, so other codes may come without one.
uint32_t liveCallback(Object*, uint32_t code, uint32_t* state, void* user, LiveRenderTile* tile) {
  LiveLog* log = static_cast<LiveLog*>(user);
  log->codes.push_back(code);
  log->statePointer = state;
  if (code == 4) log->origins.push_back({tile->x, tile->y});
  return 10 + code;
}
}  // namespace

TEST_F(ObjectTest, LiveRenderBeginAndEnd) {
  Object* o = rasterObject(8, 8, colorModeCmyk);
  EXPECT_EQ(objectLiveRenderBegin(o), 1u);  // no client: nothing to call
  // Live images measure 128 a side whatever the size of the object, here 8 by 8, and the first
  // takes the object's colour mode. The first starts at 0, the other two at 255, and sample (127,
  // 127) checks that the fill reaches the last pixel.
  ASSERT_NE(o->liveImages[0], nullptr);
  EXPECT_EQ(o->liveImages[0]->colorMode, colorModeCmyk);
  EXPECT_EQ(o->liveImages[0]->width, 128);
  EXPECT_EQ(sampleAt(o->liveImages[0], 3, 5, 5), 0);
  EXPECT_EQ(sampleAt(o->liveImages[1], 0, 5, 5), 255);
  EXPECT_EQ(sampleAt(o->liveImages[2], 0, 127, 127), 255);
  EXPECT_EQ(o->liveTile.pixels, o->liveImages[0]);
  EXPECT_TRUE(objectHasFlags(o, objectFlagLive));
  // Ending clears the live flag but keeps the live images, which is why one of them can be written
  // to below.
  EXPECT_EQ(objectLiveRenderEnd(o), 0u);
  EXPECT_FALSE(objectHasFlags(o, objectFlagLive));

  LiveLog log;
  LiveRenderClient client = {&log, liveCallback};
  objectSetLiveRenderer(o, &client);
  // Dirty one sample between two renders, so that the next begin has to clear the image it reuses.
  sampleAt(o->liveImages[0], 0, 1, 1) = 77;
  // Begin calls the client with code 1 and returns its answer, 10 + 1 = 11. End does the same with
  // code 2 and returns 12.
  EXPECT_EQ(objectLiveRenderBegin(o), 11u);
  EXPECT_EQ(sampleAt(o->liveImages[0], 0, 1, 1), 0);  // cleared again
  EXPECT_EQ(objectLiveRenderEnd(o), 12u);
  EXPECT_EQ(log.codes, (std::vector<uint32_t>{1, 2}));
  EXPECT_EQ(log.statePointer, &o->liveState);

  // A live image that cannot be made leaves none behind.
  Object* other = rasterObject(8, 8);
  // One allocation succeeds and the next fails, so begin has already made one live image when it
  // has to give up. It must free that image and reset the pointer, or a later call would take the
  // set for complete.
  objectFailAllocationsAfter(1);
  EXPECT_EQ(objectLiveRenderBegin(other), 0u);
  objectFailAllocationsAfter(-1);
  for (Image* i : other->liveImages) EXPECT_EQ(i, nullptr);
  // An object without an image has no colour mode to take over, so begin answers 0.
  Object* bare = objectCreateImage();
  EXPECT_EQ(objectLiveRenderBegin(bare), 0u);
  objectFree(bare);
  objectFree(other);
  objectFree(o);
}

TEST_F(ObjectTest, DuplicateConvertsPixelsAndKeepsMasksGrey) {
  std::mt19937 rng(5);
  Object* o = rasterObject(9, 7, colorModeRgb);
  fillRandom(o->image, rng);
  fillRandom(o->mask, rng);
  objectSetLayerMask(o, imageCreate(9, 7, colorModeGray));
  fillRandom(o->layerMask, rng);
  objectSetThumbnail(o, imageCreate(4, 3, colorModeRgb));
  objectSetMaskThumbnail(o, imageCreate(4, 3, colorModeGray));
  fillValue(o->thumbnail, 1, 42);
  objectSetName(o, "Backdrop");
  objectSetPosition(o, 3, -4, 0);
  objectSetBlendMode(o, 5);
  objectSetOpacity(o, 99);
  objectAddFlags(o, objectFlagLayerMask);

  // Only the image is converted to the requested mode. Masks are grey already, and the thumbnail
  // keeps its own RGB mode, so both must match sample for sample while being separate images.
  Object* g = objectDuplicate(o, colorModeGray);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->image->colorMode, colorModeGray);
  EXPECT_EQ(g->mask->colorMode, colorModeGray);
  EXPECT_TRUE(samePixels(g->mask, o->mask));
  EXPECT_TRUE(samePixels(g->layerMask, o->layerMask));
  EXPECT_TRUE(samePixels(g->thumbnail, o->thumbnail));
  EXPECT_NE(g->thumbnail, o->thumbnail);
  EXPECT_NE(g->maskThumbnail, nullptr);
  // A converted grey pixel lies within the range of the channels it came from.
  for (int32_t y = 0; y < 7; ++y)
    for (int32_t x = 0; x < 9; ++x) {
      int v = sampleAt(g->image, 0, x, y);
      int lo = 255, hi = 0;
      // Grey is a weighted mean of the three channels, so it cannot leave their minimum and
      // maximum. The margin of 1 below allows for rounding.
      for (int k = 0; k < 3; ++k) lo = std::min<int>(lo, sampleAt(o->image, k, x, y)), hi = std::max<int>(hi, sampleAt(o->image, k, x, y));
      EXPECT_GE(v, lo - 1);
      EXPECT_LE(v, hi + 1);
    }
  char name[256];
  objectGetName(g, name, 255);
  EXPECT_STREQ(name, "Backdrop");
  EXPECT_EQ(g->x, 3);
  EXPECT_EQ(g->y, -4);
  EXPECT_EQ(g->flags, o->flags);
  EXPECT_EQ(g->blendMode, 5u);
  EXPECT_EQ(g->opacity, 99u);
  EXPECT_EQ(g->owner, nullptr);
  objectFree(g);

  // With the same colour mode no conversion may take place, so the pixels must be identical and
  // not merely close.
  Object* same = objectDuplicate(o, colorModeRgb);
  ASSERT_NE(same, nullptr);
  EXPECT_TRUE(samePixels(same->image, o->image));
  objectFree(same);

  // Every allocation step failing in turn leaves nothing behind.
  for (int64_t n = 0; n < 8; ++n) {
    objectFailAllocationsAfter(n);
    Object* d = objectDuplicate(o, colorModeRgb);
    // Turn the failures off before looking at the result, so that nothing after the call runs with
    // the counter still armed.
    objectFailAllocationsAfter(-1);
    if (d) {
      EXPECT_GE(n, 6);
      objectFree(d);
    }
  }
  objectFree(o);
}

TEST_F(ObjectTest, DuplicatedPixelFilterGetsItsOwnInstance) {
  // The hooks are plain function pointers, so the lambdas cannot capture and the counters have to
  // be static. Statics outlive the test, hence the reset for a repeated run.
  static int clones = 0, destroyed = 0;
  clones = destroyed = 0;
  ObjectServerHooks hooks = {};
  // The instances are made-up addresses that are never dereferenced. Adding 1 marks the clone, so
  // 0x1000 becomes 0x1001 and the test can tell whose instance the duplicate holds.
  hooks.cloneInstance = [](ServerInstance* s, int copy) {
    ++clones;
    EXPECT_EQ(copy, 1);
    return reinterpret_cast<ServerInstance*>(reinterpret_cast<uintptr_t>(s) + 1);
  };
  hooks.closeInstance = [](ServerInstance*) { return ++destroyed, 1; };
  objectSetServerHooks(&hooks);
  Object* o = objectCreatePixelFilter();
  objectSetImage(o, imageCreate(128, 128, colorModeRgb));
  objectSetMask(o, imageCreate(128, 128, colorModeGray));
  ServerInstance* instance = reinterpret_cast<ServerInstance*>(uintptr_t(0x1000));
  objectSetFilterInstance(o, instance);
  Object* d = objectDuplicate(o, colorModeRgb);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(clones, 1);
  EXPECT_EQ(d->filterInstance, reinterpret_cast<ServerInstance*>(uintptr_t(0x1001)));
  // Freeing never touches the instance; its owner closes it once.
  objectFree(d);
  EXPECT_EQ(destroyed, 0);
  objectCloseFilterInstance(o);
  // The first close sets the field to null, so the second finds nothing to close and the counter
  // stays at 1.
  objectCloseFilterInstance(o);
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(o->filterInstance, nullptr);
  objectFree(o);
}

TEST_F(ObjectTest, StateSnapshotRoundTrip) {
  ListPtr list(objectListCreate());
  Object* a = rasterObject(4, 4);
  Object* b = rasterObject(4, 4);
  objectListInsert(list.get(), a, 0);
  objectListInsert(list.get(), b, 1);
  ObjectState s;
  objectSetName(b, "Top");
  objectSetPosition(b, 5, 6, 0);
  // Fill the snapshot from the object first and then change single fields, so that the untouched
  // ones, such as y, hold valid values when it is written back.
  objectGetState(b, &s);
  EXPECT_EQ(s.listIndex, 1u);
  EXPECT_STREQ(s.name, "Top");
  s.flags = 1 | 32;
  s.opacity = 12;
  s.blendMode = 16;
  s.x = 7;
  // The list position is part of the state, so writing the snapshot back also moves the object
  // from index 1 to index 0.
  s.listIndex = 0;
  memset(s.name, 'q', sizeof s.name);  // unterminated, as from outside
  ASSERT_EQ(objectSetState(b, &s), 1);
  EXPECT_EQ(objectListGetAt(list.get(), 0), b);
  EXPECT_EQ(b->flags, uint32_t(1 | 32));
  EXPECT_EQ(b->opacity, 12u);
  EXPECT_EQ(b->blendMode, 16u);
  EXPECT_EQ(b->x, 7);
  EXPECT_EQ(strlen(b->name), 255u);
}

// ---- Object list ----

TEST_F(ObjectTest, InsertRemoveAndActiveRules) {
  ListPtr list(objectListCreate());
  EXPECT_EQ(objectListCount(list.get()), 0u);
  Object* a = rasterObject(2, 2);
  ASSERT_EQ(objectListInsert(list.get(), a, 17), 1);  // any index of an empty list
  EXPECT_EQ(objectListGetFirst(list.get()), a);
  EXPECT_EQ(objectListGetActive(list.get()), a);
  EXPECT_EQ(objectGetList(a), list.get());
  EXPECT_EQ(objectListInsert(list.get(), a, 0), 0);  // already in the list
  Object* b = rasterObject(2, 2);
  Object* c = rasterObject(2, 2);
  // An index past the end appends. After these inserts the list reads a, b, c, and d at index 0
  // makes it d, a, b, c. Each inserted object becomes the active one.
  objectListInsert(list.get(), b, 5);
  objectListInsert(list.get(), c, 5);
  Object* d = rasterObject(2, 2);
  objectListInsert(list.get(), d, 0);
  EXPECT_EQ(objectListGetFirst(list.get()), d);
  EXPECT_EQ(objectListGetAt(list.get(), 1), a);
  EXPECT_EQ(objectListGetAt(list.get(), 4), nullptr);
  uint32_t i = 0;
  objectGetIndex(c, &i);
  EXPECT_EQ(i, 3u);
  EXPECT_EQ(objectListRemove(list.get(), 3), 1);  // the top: the one below becomes active
  EXPECT_EQ(objectListGetActive(list.get()), b);
  // A removed object has no index any more, and with three objects left index 3 is refused.
  EXPECT_EQ(objectGetIndex(c, &i), 0);
  EXPECT_EQ(objectListRemove(list.get(), 3), 0);
  // The list is d, c, a, b after this insert, so removing index 1 leaves a in that place and makes
  // it active.
  objectListInsert(list.get(), c, 1);
  objectListRemove(list.get(), 1);  // from the middle: the next one becomes active
  EXPECT_EQ(objectListGetActive(list.get()), a);
  objectFree(c);
  EXPECT_EQ(objectListSetActiveIndex(list.get(), 9), 0);
  EXPECT_EQ(objectListSetActiveIndex(list.get(), 2), 1);
  EXPECT_EQ(objectListGetActive(list.get()), b);
  objectListOffsetAll(list.get(), 3, -2);
  EXPECT_EQ(a->x, 3);
  EXPECT_EQ(d->y, -2);
  // A null list is answered with 1 here, as if there were simply nothing to move.
  EXPECT_EQ(objectListOffsetAll(nullptr, 1, 1), 1);

  ListPtr single(objectListCreate());
  Object* e = rasterObject(2, 2);
  objectListInsert(single.get(), e, 0);
  objectListRemove(single.get(), 0);
  EXPECT_EQ(objectListGetActive(single.get()), nullptr);
  EXPECT_EQ(objectListGetFirst(single.get()), nullptr);
  // The removed object still names its old list but may join another.
  EXPECT_EQ(objectListInsert(list.get(), e, 0), 1);
  ListPtr other(objectListCreate());
  EXPECT_EQ(objectListInsert(other.get(), e, 0), 0);  // still chained in list
}

TEST_F(ObjectTest, LinkedMovesFollowOneLevel) {
  ListPtr list(objectListCreate());
  Object* o[4];
  for (int k = 0; k < 4; ++k) objectListInsert(list.get(), o[k] = rasterObject(4, 4), k);
  Object *A = o[0], *B = o[1], *C = o[2], *D = o[3];
  // The order matters. B is linked to C first, so when A is linked to B it also takes over B's
  // partner C. Links are stored for each pair of a group, so a move needs only the object's own
  // row and no search along chains. Only the first argument receives the linked flag.
  ASSERT_EQ(objectLink(B, C), 1);
  ASSERT_EQ(objectLink(A, B), 1);
  EXPECT_EQ(objectIsLinked(A, C), 1);
  EXPECT_EQ(objectIsLinked(A, D), 0);
  EXPECT_TRUE(objectHasFlags(A, objectFlagLinked));
  EXPECT_TRUE(objectHasFlags(B, objectFlagLinked));
  EXPECT_FALSE(objectHasFlags(C, objectFlagLinked));  // the partner's flags are left alone
  objectMoveTo(A, 10, 5);
  EXPECT_EQ(B->x, 10);
  EXPECT_EQ(C->y, 5);
  EXPECT_EQ(D->x, 0);
  // C carries no linked flag, yet its partners follow. The move goes by the matrix, not by the
  // flag.
  objectMoveTo(C, 12, 5);
  EXPECT_EQ(A->x, 12);
  EXPECT_EQ(B->x, 12);
  objectSetPosition(C, 0, 0, 0);  // without links
  EXPECT_EQ(A->x, 12);
  Rect r;
  objectSetPosition(D, 100, 100, 0);
  objectSetPosition(C, -3, 40, 0);
  // The box joins A and B at (12, 5) with C at (-3, 40), each 4 by 4: right is 12 + 4 = 16 and
  // bottom is 40 + 4 = 44. D at (100, 100) is not linked and must not widen it.
  objectGetLinkedBounds(A, &r);
  EXPECT_EQ(r.left, -3);
  EXPECT_EQ(r.top, 5);
  EXPECT_EQ(r.right, 16);
  EXPECT_EQ(r.bottom, 44);

  // Linking to itself drops the earlier links.
  objectLink(A, A);
  EXPECT_EQ(objectIsLinked(A, B), 0);
  uint8_t row[256], column[256];
  objectGetLinks(A, row, column);
  EXPECT_EQ(std::count(row, row + 256, 1), 1);
  EXPECT_EQ(row[0], 1);
  EXPECT_EQ(std::count(column, column + 256, 1), 1);
  EXPECT_TRUE(objectHasFlags(A, objectFlagLinked));
  objectUnlink(A);
  EXPECT_FALSE(objectHasFlags(A, objectFlagLinked));

  // Moving in the stack keeps the links and makes the object active.
  EXPECT_EQ(objectIsLinked(B, C), 1);
  // Make A active first, otherwise the change of the active object to C could not be seen.
  objectListSetActiveIndex(list.get(), 0);
  objectMoveToIndex(C, 0);
  EXPECT_EQ(objectListGetActive(list.get()), C);
  EXPECT_EQ(objectIsLinked(B, C), 1);

  // Objects of two lists are never linked.
  ListPtr other(objectListCreate());
  Object* X = rasterObject(2, 2);
  objectListInsert(other.get(), X, 0);
  uint8_t before[256 * 256];
  // A refused link must leave the whole matrix alone. Indexes are valid only within one list, so
  // X's index 0 would otherwise hit the cell of an object in this list.
  memcpy(before, list->links, sizeof before);
  EXPECT_EQ(objectLink(A, X), 0);
  EXPECT_EQ(memcmp(before, list->links, sizeof before), 0);
  EXPECT_EQ(objectIsLinked(A, X), 0);
  Object* loose = rasterObject(2, 2);
  EXPECT_EQ(objectLink(loose, A), 0);
  objectFree(loose);
}

// A stack move carries the moved object's links to its new place and keeps every other link: up,
// down and to each end, for a linked pair among five and for a group of three.
TEST_F(ObjectTest, MovesInTheStackKeepEveryLink) {
  struct Case {
    int from, to;
  };
  // {3, 3} moves nothing, and {2, 9} aims past the end and lands on the last index, 4.
  const Case cases[] = {{1, 2}, {2, 1}, {1, 0}, {1, 4}, {0, 4}, {4, 0}, {3, 3}, {2, 9}};
  for (const Case& c : cases) {
    ListPtr list(objectListCreate());
    Object* o[5];
    for (int k = 0; k < 5; ++k) objectListInsert(list.get(), o[k] = rasterObject(1, 1), k);
    // Pairs: 1-3 and the group 0-2-4.
    ASSERT_EQ(objectLink(o[1], o[3]), 1);
    ASSERT_EQ(objectLink(o[2], o[0]), 1);
    // Object 4 is linked to 2 only, and reaches 0 because 2 is already linked to it.
    ASSERT_EQ(objectLink(o[4], o[2]), 1);
    // Pairs are kept by object pointer and not by index, so the sets before and after a move can
    // be compared although the indexes have changed. Both orders are stored: 2 for the pair and 6
    // for the group of three make 8.
    auto linkedPairs = [&]() {
      std::set<std::pair<Object*, Object*>> pairs;
      for (Object* a : o)
        for (Object* b : o)
          if (a != b && objectIsLinked(a, b)) pairs.insert({a, b});
      return pairs;
    };
    auto before = linkedPairs();
    ASSERT_EQ(before.size(), 8u);
    ASSERT_EQ(objectMoveToIndex(o[c.from], uint32_t(c.to)), 1);
    uint32_t at = 99;
    objectGetIndex(o[c.from], &at);
    EXPECT_EQ(at, uint32_t(std::min(c.to, 4))) << c.from << " to " << c.to;
    EXPECT_EQ(linkedPairs(), before) << c.from << " to " << c.to;
    for (size_t r = 0; r < 256; ++r)
      for (size_t k = 0; k < 256; ++k) ASSERT_EQ(list->links[r * 256 + k], list->links[k * 256 + r]);
    // Only five objects exist, so the rows from 5 on must be empty. A shift that leaves an old
    // cell behind there would link whatever object is inserted next at that index.
    for (size_t r = 5; r < 256; ++r) ASSERT_EQ(std::count(list->links + r * 256, list->links + r * 256 + 256, 0), 256);
  }
}

TEST_F(ObjectTest, ObjectsPastIndex255TakeNoPartInLinks) {
  ListPtr list(objectListCreate());
  for (int k = 0; k < 258; ++k) objectListInsert(list.get(), rasterObject(1, 1), k);
  // The matrix has 256 rows, so index 255 is the last that can hold links and 256 the first that
  // cannot. Using 256 as a row would run past the array.
  Object* last = objectListGetAt(list.get(), 256);
  Object* first = objectListGetAt(list.get(), 0);
  EXPECT_EQ(objectLink(last, first), 0);
  objectLink(first, objectListGetAt(list.get(), 255));
  uint8_t before[256 * 256];
  memcpy(before, list->links, sizeof before);
  objectMoveTo(last, 9, 9);
  EXPECT_EQ(first->x, 0);
  EXPECT_EQ(objectIsLinked(last, first), 0);
  Object* removed = objectListGetAt(list.get(), 257);
  ASSERT_EQ(objectListRemove(list.get(), 257), 1);
  objectFree(removed);
  // Index 300 is cut to the end, 257. Removing and inserting beyond the matrix shifts no row, so
  // the snapshot must still match.
  objectListInsert(list.get(), rasterObject(1, 1), 300);
  EXPECT_EQ(objectListCount(list.get()), 258u);
  EXPECT_EQ(memcmp(before, list->links, sizeof before), 0);
}

// Random insert/remove/move/link/unlink sequences against a plain model: a vector of ids and the
// set of linked pairs, carried along with their objects while indexes shift.
TEST_F(ObjectTest, LinkMatrixFollowsItsObjects) {
  // A fixed seed repeats the same sequences on each run, so a failing step number can be found
  // again.
  std::mt19937 rng(1234);
  for (int round = 0; round < 20; ++round) {
    ListPtr list(objectListCreate());
    std::vector<Object*> model;           // bottom to top
    std::set<std::pair<Object*, Object*>> links;  // both orders stored
    Object* active = nullptr;
    std::vector<Object*> loose;
    auto linked = [&](Object* a, Object* b) { return links.count({a, b}) > 0; };
    auto indexOf = [&](Object* o) { return int(std::find(model.begin(), model.end(), o) - model.begin()); };
    // Model of the fixed-size matrix: an object beyond slot 255 has no links, and a shift that pushes
    // one past it drops its row and column.
    auto dropBeyond = [&]() {
      for (auto it = links.begin(); it != links.end();) {
        if (indexOf(it->first) >= 256 || indexOf(it->second) >= 256) it = links.erase(it);
        else ++it;
      }
    };
    auto clearLinksOf = [&](Object* o) {
      for (auto it = links.begin(); it != links.end();) {
        if (it->first == o || it->second == o) it = links.erase(it);
        else ++it;
      }
    };
    // The last rounds start from a stack taller than the matrix.
    if (round >= 17) {
      for (int k = 0; k < 258; ++k) {
        Object* o = rasterObject(1, 1);
        objectListInsert(list.get(), o, k);
        model.push_back(o);
        active = o;
      }
    }
    for (int step = 0; step < 400; ++step) {
      int op = rng() % 6;
      int n = int(model.size());
      // With fewer than two objects the step is an insert whatever was drawn. This also keeps n
      // from being 0 in the rng() % n of the other branches.
      if (op == 0 || n < 2) {
        Object* o = loose.empty() ? rasterObject(1, 1) : loose.back();
        if (!loose.empty()) loose.pop_back();
        // Draws up to two places past the end, so that cutting the index to the end is exercised
        // too.
        uint32_t at = rng() % (n + 3);
        ASSERT_EQ(objectListInsert(list.get(), o, at), 1);
        model.insert(model.begin() + std::min<int>(at, n), o);
        active = o;
        // An insert below slot 255 pushes the object there to 256, where its links are lost for
        // good. Coming back down later does not restore them.
        dropBeyond();
      } else if (op == 1) {
        int at = rng() % n;
        Object* o = model[at];
        ASSERT_EQ(objectListRemove(list.get(), at), 1);
        clearLinksOf(o);
        model.erase(model.begin() + at);
        // After the erase, model[at] is the object that stood above the removed one. If the top
        // was removed, the one below becomes active.
        active = at < int(model.size()) ? model[at] : (at > 0 ? model[at - 1] : nullptr);
        loose.push_back(o);
      } else if (op == 2) {
        Object* o = model[rng() % n];
        int to = rng() % n;
        ASSERT_EQ(objectMoveToIndex(o, to), 1);
        // A move to the object's own place changes nothing, not even the active object. Otherwise
        // the target index counts after the removal: moving b from 1 to 3 in a, b, c, d gives a,
        // c, d, b.
        if (indexOf(o) != to) {
          model.erase(model.begin() + indexOf(o));
          model.insert(model.begin() + to, o);
          active = o;
          dropBeyond();
        }
      } else if (op == 3 || op == 4) {
        Object* a = model[rng() % n];
        Object* b = model[rng() % n];
        if (indexOf(a) >= 256 || indexOf(b) >= 256) {
          ASSERT_EQ(objectLink(a, b), 0);
          continue;
        }
        ASSERT_EQ(objectLink(a, b), 1);
        // Linking starts by dropping a's earlier links, so a changes groups instead of merging
        // two. If a and b are the same object, only its own cell remains.
        clearLinksOf(a);
        links.insert({a, b});
        links.insert({b, a});
        std::vector<Object*> group;
        // The group includes a, whose link to b has just been stored, so a also gets its own
        // diagonal cell. An object that was only ever a partner has none. The comparison below
        // covers the diagonal, so this difference has to be modelled.
        for (Object* k : model)
          if (linked(k, b)) group.push_back(k);
        for (Object* k : group) links.insert({k, a}), links.insert({a, k});
      } else {
        Object* a = model[rng() % n];
        objectUnlink(a);
        clearLinksOf(a);
      }
      // Compare the chain, the active object and every link among the first 256.
      ASSERT_EQ(objectListCount(list.get()), model.size());
      ASSERT_EQ(objectListGetActive(list.get()), active) << "step " << step;
      Object* walk = objectListGetFirst(list.get());
      Object* previous = nullptr;
      // Walks the chain forward and checks each back pointer on the way. The step saves walk in
      // previous before walk advances.
      for (size_t k = 0; k < model.size(); ++k, previous = walk, walk = walk->next) {
        ASSERT_EQ(walk, model[k]);
        ASSERT_EQ(walk->previous, previous);
      }
      size_t m = std::min<size_t>(model.size(), 256);
      for (size_t r = 0; r < m; ++r)
        for (size_t c = 0; c < m; ++c) {
          ASSERT_EQ(list->links[r * 256 + c], list->links[c * 256 + r]);
          ASSERT_EQ(list->links[r * 256 + c] != 0, linked(model[r], model[c]))
              << "step " << step << " at " << r << "," << c;
        }
    }
    // The list frees only what is still chained, so objects left over from removals are freed
    // here, round by round.
    for (Object* o : loose) objectFree(o);
  }
}

TEST_F(ObjectTest, HitTestThroughMasks) {
  ListPtr list(objectListCreate());
  Object* bottom = rasterObject(50, 50, colorModeRgb, 0);
  objectListInsert(list.get(), bottom, 0);
  Object* top = rasterObject(10, 10, colorModeRgb, 255);
  objectSetPosition(top, 20, 20, 0);
  objectListInsert(list.get(), top, 1);
  // Only the bottom object covers (5, 5), even where its mask is 0.
  EXPECT_EQ(objectListHitTest(list.get(), 5, 5, 255), bottom);
  EXPECT_EQ(objectListHitTest(list.get(), 60, 5, 0), nullptr);

  // A mask of -1 means none. A hit needs a strength of at least the threshold, where the strength
  // is the opacity scaled by the masks present: 200 with a layer mask of 100 gives about 78.4, so
  // 78 hits and 79 misses. Rounding is part of the expectation: 255 with both masks at 128 hits
  // only up to 63, although 128 * 128 / 255 is a little over 64.
  struct Case { uint32_t opacity; int mask; int layerMask; uint32_t threshold; bool hit; };
  const Case cases[] = {
      {128, 255, -1, 128, true},  {128, 255, -1, 129, false}, {255, 128, 128, 63, true},
      {255, 128, 128, 64, false}, {200, -1, 100, 78, true},   {200, -1, 100, 79, false},
      {77, -1, -1, 77, true},     {77, -1, -1, 78, false},
  };
  for (const Case& c : cases) {
    // The fields are replaced directly, so the old images have to be freed here and the pointers
    // reset before the next case.
    imageFree(top->mask);
    top->mask = nullptr;
    imageFree(top->layerMask);
    top->layerMask = nullptr;
    if (c.mask >= 0) {
      top->mask = imageCreate(10, 10, colorModeGray);
      fillValue(top->mask, 0, uint8_t(c.mask));
    }
    if (c.layerMask >= 0) {
      top->layerMask = imageCreate(10, 10, colorModeGray);
      fillValue(top->layerMask, 0, uint8_t(c.layerMask));  // counts without flag 4
    }
    top->opacity = c.opacity;
    // The top object stands at (20, 20), so the point (25, 25) is (5, 5) in its masks.
    EXPECT_EQ(objectListHitTest(list.get(), 25, 25, c.threshold), c.hit ? top : bottom)
        << c.opacity << " " << c.mask << " " << c.layerMask << " " << c.threshold;
  }
  // A hidden object is still hit; a pixel filter never.
  objectSetFlags(top, 0);
  EXPECT_EQ(objectListHitTest(list.get(), 25, 25, 0), top);
  top->kind = objectKindPixelFilter;
  EXPECT_EQ(objectListHitTest(list.get(), 25, 25, 0), bottom);
  // A layer mask smaller than the object does not reach the point: no hit, no stray read.
  top->kind = objectKindRaster;
  imageFree(top->layerMask);
  // The point is (5, 5) within the object and lies outside this 2 by 2 mask.
  top->layerMask = imageCreate(2, 2, colorModeGray);
  EXPECT_EQ(objectListHitTest(list.get(), 25, 25, 1), bottom);

  // A type object is hit through its region and opacity.
  ObjectTypeHooks hooks = {};
  hooks.getRegionBox = [](const Object*, int32_t* l, int32_t* t, int32_t* r, int32_t* b) {
    *l = 0, *t = 0, *r = 80, *b = 80;
    return 1;
  };
  // The region is asked in eighths of a pixel relative to the object. With the object at (30, 30),
  // x = 32 becomes 16 and is inside, while x = 37 becomes 56 and is outside, although the 10 pixel
  // wide box still covers it.
  hooks.regionContains = [](const Object*, int32_t x, int32_t y) { return int(x < 40 && y < 40); };
  objectSetTypeHooks(&hooks);
  Object* type = objectCreateType();
  objectSetImage(type, imageCreate(128, 128, colorModeRgb));
  objectSetMask(type, imageCreate(128, 128, colorModeGray));
  objectSetPosition(type, 30, 30, 0);
  objectListInsert(list.get(), type, 2);
  type->opacity = 100;
  EXPECT_EQ(objectListHitTest(list.get(), 32, 32, 100), type);
  EXPECT_EQ(objectListHitTest(list.get(), 32, 32, 101), bottom);
  EXPECT_EQ(objectListHitTest(list.get(), 37, 32, 0), bottom);  // outside the region
}
