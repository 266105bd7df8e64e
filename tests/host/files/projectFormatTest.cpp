/*
 * Checks the reader and writer of project files against bytes built by hand, round trips, damaged
 * input and failed saves. FakeHost stands in for the filter server: servicesFor hands its address
 * to the reader and writer as the user pointer, and the fake callbacks cast it back to read
 * parameters and record what happens. Tests build an object list or a byte vector, write a file,
 * read it through projectFormatRead and compare. Lists that were read are released with
 * projectFormatFreeObjects, using the services they were read with, so that the instance count can
 * return to zero.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "host/files/chunkFile.h"
#include "host/files/projectFormat.h"
#include "image/image.h"
#include "image/object.h"
#include "image/objectList.h"
#include "image/win32/typeObject.h"
#include "tests/host/files/fileFixture.h"
#include "tests/host/files/projectFixtures.h"

namespace {

// A pixel-filter server kept in memory: parameters by id, a log of the messages.
struct FakeParam {
  uint32_t id, tag;
  // Eight bytes fit the widest type, the double. A shorter type uses the leading
  // projectParamValueSize(tag) bytes, in the byte order in which they are listed.
  uint8_t value[8];
  std::string name;
};
// One FakeHost serves as the user pointer of the callbacks, so it must outlive the
// ProjectFileServices made from it. Clearing installed makes fakeFind fail as if the server were
// absent. The instances counter goes up in fakeCreate and down in fakeClose, so a value other than
// zero at the end means an unbalanced pair.
struct FakeHost {
  bool installed = true;
  std::vector<FakeParam> params;
  std::vector<uint32_t> log;
  std::vector<std::string> messages;
  std::map<uint32_t, std::vector<uint8_t>> received;  // message 13 values by id
  int instances = 0;
};
// An arbitrary address with no object behind it: the fakes and tests pass it around and compare
// it, and must not dereference it.
ServerInstance* const fakeInstance = reinterpret_cast<ServerInstance*>(0x1234);

void* fakeFind(void* user, const char* className, const char* serverName) {
  FakeHost* h = static_cast<FakeHost*>(user);
  // The two names must match what fakeNames reports, because a filter saved under those names is
  // looked up again here on reading.
  if (!h->installed || strcmp(className, "PixelFilter") != 0 || strcmp(serverName, "Params") != 0) return nullptr;
  return h;
}
ServerInstance* fakeCreate(void* user, void*) {
  static_cast<FakeHost*>(user)->instances++;
  return fakeInstance;
}
int fakeClose(void* user, ServerInstance*) {
  static_cast<FakeHost*>(user)->instances--;
  return 1;
}
// Plays the server's side of the parameter protocol: the count message gives the number of
// parameters, the info message turns an index into an id and a type tag, and the get and set
// messages then work by id. The same function serves saving (get) and loading (set).
uint32_t fakeSend(void* user, ServerInstance*, uint32_t message, void* param) {
  FakeHost* h = static_cast<FakeHost*>(user);
  h->log.push_back(message);
  switch (message) {
    case serverMessageParamCount: static_cast<ParamCountRequest*>(param)->count = uint32_t(h->params.size()); break;
    case serverMessageParamInfo: {
      ParamInfoRequest* r = static_cast<ParamInfoRequest*>(param);
      // The index is used unchecked, so it has to lie below the count reported by the count
      // message.
      r->parameterId = h->params[r->index].id;
      r->typeTag = h->params[r->index].tag;
      break;
    }
    case serverMessageParamGet: {
      ParamGetRequest* r = static_cast<ParamGetRequest*>(param);
      for (const FakeParam& p : h->params)
        if (p.id == r->parameterId) {
          strcpy(r->name, p.name.c_str());
          strcpy(r->label, "label");
          // The number of bytes copied follows from the tag, so a 'ulng' fills four bytes of the
          // request and a double eight. An id that is not in the list leaves the request as it
          // came.
          memcpy(r->value, p.value, projectParamValueSize(p.tag));
        }
      break;
    }
    case serverMessageParamSet: {
      ParamSetRequest* r = static_cast<ParamSetRequest*>(param);
      // The set request is read through a bare value pointer here, so the length is looked up from
      // the parameter with the same id. With an unknown id the size stays 0 and an empty vector is
      // recorded, which the comparisons in the tests would show as a difference.
      uint32_t size = 0;
      for (const FakeParam& p : h->params)
        if (p.id == r->parameterId) size = projectParamValueSize(p.tag);
      const uint8_t* v = static_cast<const uint8_t*>(r->value);
      h->received[r->parameterId] = std::vector<uint8_t>(v, v + size);
      break;
    }
  }
  return 0;
}
int fakeNames(void*, ServerInstance*, char* className, char* serverName) {
  strcpy(className, "PixelFilter");
  strcpy(serverName, "Params");
  return 1;
}
int fakeBlock(void*, ServerInstance*, HostBlock* block) {
  // Gives the caller a zeroed block, so no field of it holds leftover memory.
  memset(block, 0, sizeof *block);
  return 1;
}
void fakeMessage(void* user, const char* text, const char*) { static_cast<FakeHost*>(user)->messages.push_back(text); }

// The initialisers are positional: the user pointer first, then the callbacks in the order in
// which ProjectFileServices declares them.
ProjectFileServices servicesFor(FakeHost* h) {
  return {h, fakeFind, fakeCreate, fakeClose, fakeSend, fakeNames, fakeBlock, fakeMessage};
}

// Gives neighbouring samples, rows and channels different values, so swapped planes or shifted
// rows show up in samePixels. Sums wrap at 256: with seed 1, channel 3, x 16 and y 4 the sum is 1
// + 93 + 112 + 52 = 258, stored as 2. Samples are reached through the channel's stride and
// pixelStep, so row padding is left alone.
void fillPattern(Image* image, int seed) {
  for (int c = 0; c < image->channelCount; ++c)
    for (int y = 0; y < image->height; ++y)
      for (int x = 0; x < image->width; ++x)
        image->channels[c].firstSample[y * imageChannelStride(image, c) + x * image->channels[c].pixelStep] =
            uint8_t(seed + 31 * c + 7 * x + 13 * y);
}

// Builds a raster object whose position, opacity and blend mode all derive from the seed, so two
// objects in a list differ. Seed 1 gives x -2, y 8, opacity 101 and blend mode 1; the negative x
// checks that the sign survives the file. The transparency mask is made in every case, while bit 2
// of masks adds the layer mask and its flag together. The images are handed to the object and not
// freed here.
Object* rasterObject(uint32_t mode, int w, int h, int masks, const char* name, int seed) {
  Object* o = objectCreateImage();
  Image* image = imageCreate(w, h, int32_t(mode));
  fillPattern(image, seed);
  objectSetImage(o, image);
  Image* mask = imageCreate(w, h, colorModeGray);
  fillPattern(mask, seed + 1);
  objectSetMask(o, mask);
  if (masks & 2) {
    Image* layer = imageCreate(w, h, colorModeGray);
    fillPattern(layer, seed + 2);
    objectSetLayerMask(o, layer);
  }
  objectSetName(o, name);
  o->x = -3 + seed;
  o->y = 9 - seed;
  o->opacity = uint32_t(100 + seed);
  o->blendMode = uint32_t(seed % 18);
  o->flags = objectFlagVisible | ((masks & 2) ? objectFlagLayerMask : 0) | objectFlagProtected;
  return o;
}

bool samePixels(const Image* a, const Image* b) {
  // Two absent images count as equal, and an absent one never equals a present one. This lets the
  // caller compare layerMask without knowing whether the object has one.
  if (!a || !b) return a == b;
  if (a->width != b->width || a->height != b->height || a->channelCount != b->channelCount) return false;
  for (int c = 0; c < a->channelCount; ++c)
    for (int y = 0; y < a->height; ++y)
      for (int x = 0; x < a->width; ++x)
        if (a->channels[c].firstSample[y * imageChannelStride(a, c) + x * a->channels[c].pixelStep] !=
            b->channels[c].firstSample[y * imageChannelStride(b, c) + x * b->channels[c].pixelStep])
          return false;
  return true;
}

// The layout is tested without outlines: building one for a 65,535-character text through GDI
// would only take time.
struct NoOutlines : ::testing::Environment {
  // GoogleTest runs this once before the tests start, so the empty hooks are in place for each
  // test of the program. The registered environment belongs to GoogleTest and must not be deleted
  // here.
  void SetUp() override {
    ObjectTypeHooks none = {};
    objectSetTypeHooks(&none);
  }
};
::testing::Environment* const noOutlines = ::testing::AddGlobalTestEnvironment(new NoOutlines);

ObjectList* oneObjectList(Object* o) {
  ObjectList* list = objectListCreate();
  objectListInsert(list, o, 0);
  return list;
}

}  // namespace

// Ties the reader and the writer to a layout that neither of them produced: a mistake made the
// same way in both would pass a plain round trip but fails here. No services are needed, as the
// one object is a raster.
TEST(ProjectFormat, GoldenFileReadsAndWritesBackByteForByte) {
  std::string path = fixturePath("golden"), again = fixturePath("goldenAgain");
  fixtureWrite(path, goldenFile());
  ProjectFileContent content = {};
  uint32_t error = 99;
  ASSERT_EQ(projectFormatRead(path.c_str(), nullptr, &content, &error), 1) << error;
  EXPECT_EQ(content.width, 100);
  EXPECT_EQ(content.height, 100);
  EXPECT_EQ(content.colorMode, 2u);
  ASSERT_EQ(objectListCount(content.objects), 1u);
  Object* o = objectListGetAt(content.objects, 0);
  EXPECT_STREQ(o->name, "Layer");
  EXPECT_EQ(o->x, 5);
  EXPECT_EQ(o->y, 7);
  EXPECT_EQ(o->opacity, 200u);
  EXPECT_EQ(o->blendMode, 5u);
  EXPECT_EQ(o->flags, 5u);
  ASSERT_NE(o->layerMask, nullptr);
  EXPECT_EQ(o->image->width, 40);
  EXPECT_EQ(o->image->height, 30);
  // Row 2, column 3 of plane 0 is byte 2 * 40 + 3 = 83 of the file's plane, and 83 % 40 gives 3.
  // The row is reached through the image's stride, which need not be 40.
  EXPECT_EQ(o->image->channels[0].firstSample[imageChannelStride(o->image, 0) * 2 + 3], 3);
  // The planes follow each other as image, transparency mask and layer mask. Plane 1 starts at 50
  // and plane 2 at 100, so these two values tell the masks apart.
  EXPECT_EQ(o->mask->channels[0].firstSample[39], 50 + 39);
  EXPECT_EQ(o->layerMask->channels[0].firstSample[1], 101);
  ASSERT_EQ(projectFormatWrite(&content, again.c_str(), nullptr, &error), 1);
  EXPECT_EQ(fixtureRead(again), goldenFile());
  projectFormatFreeObjects(content.objects, nullptr);
  remove(path.c_str());
  remove(again.c_str());
}

TEST(ProjectFormat, EveryKindModeAndMaskRoundTripsAndSavesTheSameBytes) {
  FakeHost host;
  // One parameter of each of eight types. Several signed values have their top bit set, so a sign
  // lost or extended on the way would change the recorded bytes.
  host.params = {{1, paramTypeUByte, {0xA1}, "ub"},        {2, paramTypeSByte, {0xF0}, "sb"},
                 {3, paramTypeUWord, {1, 2}, "uw"},        {4, paramTypeSWord, {3, 0x84}, "sw"},
                 {5, paramTypeULong, {1, 2, 3, 4}, "ul"},  {6, paramTypeSLong, {9, 8, 7, 0xF6}, "sl"},
                 {7, paramTypeFloat, {0, 0, 0xC0, 0x3F}, "fl"}, {8, paramTypeDouble, {1, 2, 3, 4, 5, 6, 7, 0x40}, "db"}};
  ProjectFileServices services = servicesFor(&host);
  for (uint32_t mode : {2u, 8u, 16u}) {
    ObjectList* list = objectListCreate();
    // Widths 17 and 3 are no multiples of four, so a mix-up between image width and row stride
    // would disturb the pixels.
    objectListInsert(list, rasterObject(mode, 17, 5, 0, "plain", 1), 0);
    objectListInsert(list, rasterObject(mode, 3, 11, 2, "both masks", 2), 1);
    Object* filter = objectCreatePixelFilter();
    objectSetName(filter, "filter");
    // The handle is set by hand without going through fakeCreate, so it does not count in
    // host.instances. It has to be taken off again before the list is freed.
    filter->filterInstance = fakeInstance;
    filter->opacity = 77;
    // The live flag is set on purpose: the object read back is expected to carry the visible flag
    // alone.
    filter->flags = objectFlagVisible | objectFlagLive;
    objectSetImage(filter, imageCreate(128, 128, int32_t(mode)));
    objectSetMask(filter, imageCreate(128, 128, colorModeGray));
    objectListInsert(list, filter, 2);
    Object* type = objectCreateType();
    TypeAttributes a;
    typeAttributesSetDefaults(&a);
    strcpy(a.faceName, "Face");
    a.size = 33;
    a.spacing = -2;
    a.stored1 = 0xAABBCCDD;
    a.style = typeStyleBold | typeStyleItalic;
    a.stored2 = 7;
    a.color[0] = 200;
    a.matrix[0] = -1.25;
    a.matrix[1] = 0.5;
    // One third has no exact form in the file's fixed-point numbers, unlike -1.25 and 0.5, so this
    // entry is compared with a tolerance of one step, 1/65536.
    a.matrix[4] = 1.0 / 3.0;
    typeObjectSetAttributes(type, &a);
    // The text has the greatest length allowed. Its first and last characters differ from the
    // filling, so losing either end is noticed.
    std::string longText(projectTextMaximum, 'x');
    longText[0] = 'A';
    longText.back() = 'Z';
    typeObjectSetText(type, longText.c_str());
    objectSetName(type, "type");
    objectListInsert(list, type, 3);

    ProjectFileContent content = {64, 48, mode, list};
    std::string first = fixturePath("roundFirst"), second = fixturePath("roundSecond");
    uint32_t error = 0;
    ASSERT_EQ(projectFormatWrite(&content, first.c_str(), &services, &error), 1);
    ProjectFileContent back = {};
    // Saving and loading share one FakeHost. Clearing the map here makes sure the values checked
    // below were sent by the read that follows.
    host.received.clear();
    ASSERT_EQ(projectFormatRead(first.c_str(), &services, &back, &error), 1) << error;
    EXPECT_EQ(back.colorMode, mode);
    ASSERT_EQ(objectListCount(back.objects), 4u);
    for (uint32_t i = 0; i < 2; ++i) {
      Object* a0 = objectListGetAt(list, i);
      Object* b0 = objectListGetAt(back.objects, i);
      EXPECT_STREQ(a0->name, b0->name);
      EXPECT_EQ(a0->x, b0->x);
      EXPECT_EQ(a0->y, b0->y);
      EXPECT_EQ(a0->opacity, b0->opacity);
      EXPECT_EQ(a0->blendMode, b0->blendMode);
      EXPECT_EQ(a0->flags, b0->flags);
      EXPECT_TRUE(samePixels(a0->image, b0->image)) << mode << " " << i;
      EXPECT_TRUE(samePixels(a0->mask, b0->mask));
      EXPECT_TRUE(samePixels(a0->layerMask, b0->layerMask));
    }
    Object* f = objectListGetAt(back.objects, 2);
    EXPECT_EQ(f->kind, uint32_t(objectKindPixelFilter));
    EXPECT_EQ(f->filterInstance, fakeInstance);
    EXPECT_EQ(f->flags, uint32_t(objectFlagVisible));  // live pixels are not stored
    EXPECT_EQ(f->image->width, 128);
    ASSERT_EQ(host.received.size(), 8u);
    for (const FakeParam& p : host.params)
      EXPECT_EQ(host.received[p.id], std::vector<uint8_t>(p.value, p.value + projectParamValueSize(p.tag))) << p.name;
    Object* t = objectListGetAt(back.objects, 3);
    TypeAttributes b;
    ASSERT_EQ(typeObjectGetAttributes(t, &b), 1);
    EXPECT_STREQ(b.faceName, "Face");
    EXPECT_EQ(b.size, 33u);
    EXPECT_EQ(b.spacing, -2);
    EXPECT_EQ(b.stored1, 0xAABBCCDDu);
    EXPECT_EQ(b.style, a.style);
    EXPECT_EQ(b.stored2, 7u);
    EXPECT_EQ(b.color[0], 200u);
    EXPECT_EQ(b.matrix[0], -1.25);
    EXPECT_EQ(b.matrix[1], 0.5);
    EXPECT_NEAR(b.matrix[4], 1.0 / 3.0, 1.0 / 65536);
    // The buffer has one character more than the longest text, leaving room for a terminator.
    std::vector<char> got(projectTextMaximum + 1);
    uint32_t length = projectTextMaximum;
    typeObjectGetText(t, got.data(), &length);
    EXPECT_EQ(std::string(got.data(), length), longText);

    ASSERT_EQ(projectFormatWrite(&back, second.c_str(), &services, &error), 1);
    // Comparing whole files also covers stored fields that have no check of their own above. The
    // rounded matrix entry does not spoil it: once read back, it is already a multiple of 1/65536
    // and is stored as the same number.
    EXPECT_EQ(fixtureRead(first), fixtureRead(second)) << mode;
    projectFormatFreeObjects(back.objects, &services);
    filter->filterInstance = nullptr;
    objectListFree(list);
    remove(first.c_str());
    remove(second.c_str());
  }
  // The instance opened by the read in each of the three modes must have been closed by
  // projectFormatFreeObjects.
  EXPECT_EQ(host.instances, 0);
}

TEST(ProjectFormat, FixedPointAndLayoutRules) {
  // Fixed-point numbers count steps of 1/65536: -1.25 * 65536 = -81920 and 0.5 * 65536 = 32768. A
  // value beyond the 32-bit range, such as 1e12, is held at INT32_MAX rather than wrapping.
  EXPECT_EQ(projectFixedFromDouble(-1.25), -81920);
  EXPECT_EQ(projectFixedFromDouble(0.5), 32768);
  EXPECT_EQ(projectDoubleFromFixed(-81920), -1.25);
  EXPECT_EQ(projectFixedFromDouble(1e12), INT32_MAX);
  EXPECT_EQ(projectPlaneCount(2), 1u);
  EXPECT_EQ(projectPlaneCount(64), 3u);
  EXPECT_EQ(projectPlaneCount(16), 4u);
  // A mode without a plane layout gives zero planes.
  EXPECT_EQ(projectPlaneCount(4), 0u);
}

// The reader has to step over the stored parameters of a filter that it cannot create, or it would
// lose its place and miss the raster that follows. The second parameter carries a tag outside the
// eight known types, and the save must still succeed with it.
TEST(ProjectFormat, MissingServerKeepsTheObjectsAboveIt) {
  FakeHost host;
  host.params = {{5, paramTypeULong, {1, 2, 3, 4}, "ul"}, {9, 0x12345678, {0}, "odd"}};
  ProjectFileServices services = servicesFor(&host);
  ObjectList* list = objectListCreate();
  Object* filter = objectCreatePixelFilter();
  filter->filterInstance = fakeInstance;
  objectSetImage(filter, imageCreate(128, 128, 8));
  objectSetMask(filter, imageCreate(128, 128, 2));
  objectListInsert(list, filter, 0);
  objectListInsert(list, rasterObject(8, 6, 4, 0, "above", 3), 1);
  ProjectFileContent content = {10, 10, 8, list};
  std::string path = fixturePath("missing");
  ASSERT_EQ(projectFormatWrite(&content, path.c_str(), &services, nullptr), 1);
  // The server goes away after the save, so the file names a server that the read then fails to
  // find.
  host.installed = false;
  ProjectFileContent back = {};
  uint32_t error = 0;
  ASSERT_EQ(projectFormatRead(path.c_str(), &services, &back, &error), 1);
  ASSERT_EQ(host.messages.size(), 1u);
  EXPECT_EQ(host.messages[0], "Error in project file!\nCannot find server.");
  ASSERT_EQ(objectListCount(back.objects), 2u);
  // The filter object stays in the list without an instance, so the raster above keeps index 1.
  EXPECT_EQ(objectListGetAt(back.objects, 0)->filterInstance, nullptr);
  EXPECT_TRUE(samePixels(objectListGetAt(back.objects, 1)->image, objectListGetAt(list, 1)->image));
  projectFormatFreeObjects(back.objects, &services);
  filter->filterInstance = nullptr;
  objectListFree(list);
  remove(path.c_str());
}

TEST(ProjectFormat, EmptyListAndForeignFiles) {
  std::vector<unsigned char> b = goldenFile();
  // The first 68 bytes end just after the count word at offset 64. That word is little-endian and
  // holds 1, so clearing its low byte makes it 0.
  b.resize(68);
  b[64] = 0;  // count 0
  tag(b, "TERM");
  append(b, u32({0}));
  std::string path = fixturePath("empty");
  fixtureWrite(path, b);
  ProjectFileContent content = {};
  uint32_t error = 0;
  ASSERT_EQ(projectFormatRead(path.c_str(), nullptr, &content, &error), 1);
  EXPECT_EQ(objectListCount(content.objects), 0u);
  EXPECT_EQ(content.width, 100);
  projectFormatFreeObjects(content.objects, nullptr);
  // Byte 8 lies in the 12-byte signature, so the file is refused as not being a project, a
  // different error from the damaged one.
  b[8] = 'X';  // another file type
  fixtureWrite(path, b);
  EXPECT_EQ(projectFormatRead(path.c_str(), nullptr, &content, &error), 0);
  EXPECT_EQ(error, uint32_t(projectFileNotProject));
  EXPECT_EQ(projectFormatIsProjectFile(path.c_str()), 0);
  remove(path.c_str());
}

TEST(ProjectFormat, HostileFilesAreRefusedWithoutACrash) {
  const std::vector<unsigned char> golden = goldenFile();
  std::string path = fixturePath("hostile");
  // Truncated at every length (past the 'head' chunk the refusal is a damaged or head error).
  for (size_t n = 0; n + 8 < golden.size(); ++n) {
    // The loop ends before the 8-byte closing 'TERM' chunk, so the longest piece tried also lacks
    // the last plane byte.
    fixtureWrite(path, std::vector<unsigned char>(golden.begin(), golden.begin() + n));
    ProjectFileContent content = {};
    uint32_t error = 0;
    ASSERT_EQ(projectFormatRead(path.c_str(), nullptr, &content, &error), 0) << n;
    EXPECT_NE(error, uint32_t(projectFileOk));
  }
  // Each length or count field at 0, at its maximum and just past the end.
  struct Field {
    size_t offset;
    const char* name;
  };
  const Field fields[] = {{24, "head length"}, {36, "width"},     {40, "height"},   {48, "mode"},
                          {56, "olst length"}, {64, "count"},     {68, "record size"}, {72, "kind"},
                          {336, "obj width"},  {340, "obj height"}, {356, "body word"}, {364, "plane size"},
                          {380, "plane width"}, {384, "plane height"}, {400, "plane area"}};
  for (const Field& f : fields) {
    // The golden file is 4096 bytes long, so these values cover zero, the unsigned and signed
    // maxima, a length equal to the whole file and a small odd number. A changed word may still
    // form a valid file, so the loop accepts either outcome but demands an error code with a
    // refusal.
    for (uint32_t v : {0u, 0xFFFFFFFFu, 0x7FFFFFFFu, uint32_t(golden.size()), 3u}) {
      std::vector<unsigned char> b = golden;
      for (int i = 0; i < 4; ++i) b[f.offset + i] = (unsigned char)(v >> (8 * i));
      fixtureWrite(path, b);
      ProjectFileContent content = {};
      uint32_t error = 0;
      if (projectFormatRead(path.c_str(), nullptr, &content, &error)) {
        projectFormatFreeObjects(content.objects, nullptr);  // a value the layout allows
      } else {
        EXPECT_NE(error, uint32_t(projectFileOk)) << f.name;
      }
    }
  }
  // A type text longer than the limit, and a huge parameter count.
  std::vector<unsigned char> t = goldenFile();
  t.resize(68);
  append(t, u32({292, 2}));
  text(t, "type", 256);
  append(t, u32({0, 0, 1, 1, 255, 0, 1}));
  // The body size counts its own word: 4 + 256 for the face name + 32 for the eight words + 52 =
  // 344. The text length, 70000, is the last of those eight words.
  append(t, u32({344}));
  text(t, "Face", 256);
  append(t, u32({4, 10, 0, 0, 0, 0, 0, 70000}));
  t.resize(t.size() + 52, 0);
  // The 70000 characters are really present, so the text itself does not run out of data.
  t.resize(t.size() + 70000, 'a');
  fixtureWrite(path, t);
  ProjectFileContent content = {};
  uint32_t error = 0;
  EXPECT_EQ(projectFormatRead(path.c_str(), nullptr, &content, &error), 0);
  EXPECT_EQ(error, uint32_t(projectFileDamaged));
  std::vector<unsigned char> p = goldenFile();
  p.resize(68);
  append(p, u32({292, 1}));
  text(p, "filter", 256);
  append(p, u32({0, 0, 1, 1, 255, 0, 1}));
  append(p, u32({520}));
  text(p, "PixelFilter", 256);
  text(p, "Params", 256);
  // The file ends right after the parameter count, so a billion parameters are announced and none
  // follows.
  append(p, u32({1000000000}));
  fixtureWrite(path, p);
  EXPECT_EQ(projectFormatRead(path.c_str(), nullptr, &content, &error), 0);
  EXPECT_EQ(error, uint32_t(projectFileDamaged));
  // Refused reads must release whatever they had built before the fault was found.
  EXPECT_EQ(objectLiveAllocationCount(), 0);
  remove(path.c_str());
}

TEST(ProjectFormat, DamagedFilesAreRefusedAndOpenNothing) {
  const DamageableFile f = damageableFile();
  std::string path = fixturePath("damaged");
  FakeHost host;
  host.params = {{5, paramTypeULong, {0}, "ul"}};
  ProjectFileServices services = servicesFor(&host);
  // The file as built reads whole.
  fixtureWrite(path, f.bytes);
  ProjectFileContent content = {};
  uint32_t error = 0;
  ASSERT_EQ(projectFormatRead(path.c_str(), &services, &content, &error), 1) << error;
  ASSERT_EQ(objectListCount(content.objects), 2u);
  EXPECT_EQ(host.received[5], std::vector<uint8_t>({1, 2, 3, 4}));
  EXPECT_NE(objectListGetAt(content.objects, 1)->layerMask, nullptr);
  projectFormatFreeObjects(content.objects, &services);
  // Starts the damage cases from a zero count, so an instance left open by one of them is not
  // blamed on this first read.
  ASSERT_EQ(host.instances, 0);

  for (const DamagedFile& d : damagedFiles()) {
    fixtureWrite(path, d.bytes);
    // Each damaged file is read without services and then with a working server. In the second
    // case the filter comes before the raster, so a fault found late must not leave its instance
    // open.
    for (const ProjectFileServices* s : {(const ProjectFileServices*)nullptr, (const ProjectFileServices*)&services}) {
      ProjectFileContent c = {};
      uint32_t e = 0;
      EXPECT_EQ(projectFormatRead(path.c_str(), s, &c, &e), 0) << d.name;
      EXPECT_EQ(e, uint32_t(projectFileDamaged)) << d.name;
      EXPECT_EQ(c.objects, nullptr) << d.name;
      EXPECT_EQ(host.instances, 0) << d.name;
      EXPECT_EQ(objectLiveAllocationCount(), 0) << d.name;
    }
  }
  // Bytes between the last object and 'TERM', and a list without 'TERM' behind it.
  std::vector<unsigned char> extra = f.bytes;
  // The last 8 bytes are the 'TERM' tag and its zero length, so the four zeros land between the
  // last plane and the tag.
  extra.insert(extra.end() - 8, {0, 0, 0, 0});
  std::vector<unsigned char> early = f.bytes;
  // Keeps the file up to and including the count, which still says 2, and puts 'TERM' where the
  // first record belongs. The records then follow behind it.
  early.resize(f.count + 4);
  tag(early, "TERM");
  append(early, u32({0}));
  early.insert(early.end(), f.bytes.begin() + f.count + 4, f.bytes.end());
  for (const std::vector<unsigned char>* b : {&extra, &early}) {
    fixtureWrite(path, *b);
    ProjectFileContent c = {};
    uint32_t e = 0;
    EXPECT_EQ(projectFormatRead(path.c_str(), nullptr, &c, &e), 0);
    EXPECT_EQ(e, uint32_t(projectFileDamaged));
  }
  // A head with 'TERM' right behind it is a project without objects; a head whose length swallows
  // the closing 'TERM' is not.
  std::vector<unsigned char> headOnly(f.bytes.begin(), f.bytes.begin() + f.mode + 4);
  tag(headOnly, "TERM");
  append(headOnly, u32({0}));
  fixtureWrite(path, headOnly);
  ProjectFileContent c = {};
  uint32_t e = 0;
  ASSERT_EQ(projectFormatRead(path.c_str(), nullptr, &c, &e), 1) << e;
  EXPECT_EQ(objectListCount(c.objects), 0u);
  EXPECT_EQ(c.colorMode, uint32_t(colorModeRgb));
  projectFormatFreeObjects(c.objects, nullptr);
  // The head length stands at offset 24. Raising it from 24 to 32 takes in the 8 bytes of 'TERM',
  // after which the file has nothing left to close it.
  fixturePutWordAt(headOnly, 24, 32);
  fixtureWrite(path, headOnly);
  EXPECT_EQ(projectFormatRead(path.c_str(), nullptr, &c, &e), 0);
  EXPECT_EQ(e, uint32_t(projectFileDamaged));
  remove(path.c_str());
}

// A save that fails must leave the old bytes untouched and no temporary file beside them; a save
// that succeeds replaces them.
TEST(ProjectFormat, FailedSaveLeavesThePreviousFile) {
  std::string path = fixturePath("keep");
  fixtureWrite(path, {1, 2, 3});
  ObjectList* list = oneObjectList(rasterObject(8, 4, 4, 0, "x", 1));
  // Gray planes asked of an object whose image has fewer channels than the mode needs.
  Object* o = objectListGetAt(list, 0);
  // The old image is freed before its pointer is overwritten, as the object holds the only
  // reference to it here. The object stays in the list, so content sees the exchanged image.
  imageFree(o->image);
  o->image = imageCreate(4, 4, colorModeGray);
  ProjectFileContent content = {4, 4, 8, list};
  uint32_t error = 0;
  EXPECT_EQ(projectFormatWrite(&content, path.c_str(), nullptr, &error), 0);
  EXPECT_EQ(error, uint32_t(projectFileWriteFailed));
  EXPECT_EQ(fixtureRead(path), std::vector<unsigned char>({1, 2, 3}));
  EXPECT_TRUE(fixtureRead(path + ".tmp").empty());
  // A sound object saves over the file that was there.
  imageFree(o->image);
  o->image = imageCreate(4, 4, colorModeRgb);
  EXPECT_EQ(projectFormatWrite(&content, path.c_str(), nullptr, &error), 1);
  EXPECT_EQ(projectFormatIsProjectFile(path.c_str()), 1);
  EXPECT_EQ(projectFormatWrite(&content, "noSuchFolder/x.kvr", nullptr, &error), 0);
  EXPECT_EQ(error, uint32_t(projectFileCannotCreate));
  objectListFree(list);
  remove(path.c_str());
}
