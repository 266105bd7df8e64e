// Pixel-filter objects through a real PixelFilter server: the compositor sends each tile to the
// server instance through the host, duplication clones the instance, and its owner closes it once.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "host/hostBlock.h"
#include "host/serverInstance.h"
#include "host/serverRegistry.h"
#include "image/blend.h"
#include "image/compositor.h"
#include "image/object.h"
#include "image/objectList.h"
#include "tests/image/engineTestUtil.h"

using namespace engineTest;

namespace {

// The relative part is appended without a separator, so the program folder must come back with its
// trailing backslash.
std::string serverPath() {
  char folder[MAX_PATH];
  hostGetProgramDir(folder, sizeof folder);
  return std::string(folder) + "fixtures\\pixelFilter\\testPixelFilter.dll";
}

// Objects put into a list are not freed by the test itself; freeing the list takes care of them.
struct ListDeleter {
  void operator()(ObjectList* list) const { objectListFree(list); }
};
using ListPtr = std::unique_ptr<ObjectList, ListDeleter>;

// Its address goes to the server in the close message, so it lives outside closeInstance. Each
// close initialises it anew.
HostBlock closeBlock;

// Serves as the close hook. The close message has to go out while the instance and its module
// still exist; destroying comes last and supplies the result.
int closeInstance(ServerInstance* instance) {
  hostBlockInit(&closeBlock);
  closeBlock.module = serverInstanceGetModule(instance);
  ServerOpenParams params = {&closeBlock};
  hostSendMessage(instance, serverMessageClose, &params);
  return serverInstanceDestroy(instance);
}

// The count is kept by the server instance and fetched by a class message. It starts at 0 here, so
// an unanswered message reads as no tiles.
uint32_t tilesRendered(ServerInstance* instance) {
  uint32_t count = 0;
  hostSendMessage(instance, serverClassMessage(1), &count);
  return count;
}

}  // namespace

// The blend tables and the host must be ready before the plugin loads, and the server record can
// be found only after that. Standard output is captured meanwhile, and the capture ends before the
// first assertion.
TEST(PixelFilterObject, TilesAreRenderedByTheServer) {
  blendTablesInit();
  testing::internal::CaptureStdout();
  hostReset();
  hostSetModule(GetModuleHandleA(nullptr));
  hostStart();
  int loaded = hostLoadPlugin(serverPath().c_str());
  testing::internal::GetCapturedStdout();
  ASSERT_EQ(loaded, 1) << serverPath();
  ServerRecord* server = serverFind("PixelFilter", "Invert");
  ASSERT_NE(server, nullptr);
  // Object code reaches the host through these three functions: send for rendering a tile, clone
  // for duplicating an object, close for objectCloseFilterInstance.
  const ObjectServerHooks hooks = {hostSendMessage, serverInstanceClone, closeInstance};
  objectSetServerHooks(&hooks);

  // The instance is created and opened here, before the filter object receives it;
  // objectSetFilterInstance is given one that is ready to render.
  ServerInstance* instance = serverInstanceCreate(server);
  ASSERT_NE(instance, nullptr);
  HostBlock block;
  hostBlockInit(&block);
  block.module = serverInstanceGetModule(instance);
  ServerOpenParams open = {&block};
  ASSERT_EQ(hostSendMessage(instance, serverMessageOpen, &open), uint32_t(serverResultOk));

  ListPtr list(objectListCreate());
  Object* base = objectCreateImage();
  objectSetImage(base, imageCreate(256, 256, colorModeRgb));
  objectSetMask(base, imageCreate(256, 256, colorModeGray));
  // A mask of 255 makes the base fully opaque, so its red ramp reaches the filter unchanged.
  fillValue(base->mask, 0, 255);
  for (int32_t y = 0; y < 256; ++y)
    for (int32_t x = 0; x < 256; ++x) sampleAt(base->image, 0, x, y) = uint8_t(x);
  objectListInsert(list.get(), base, 0);
  Object* filter = objectCreatePixelFilter();
  // The filter's own image and mask are one tile in size, not canvas size, and serve each tile in
  // turn.
  objectSetImage(filter, imageCreate(128, 128, colorModeRgb));
  objectSetMask(filter, imageCreate(128, 128, colorModeGray));
  fillValue(filter->mask, 0, 255);
  objectSetOpacity(filter, 255);
  objectSetFilterInstance(filter, instance);
  objectListInsert(list.get(), filter, 1);

  ImagePtr canvas = makeImage(256, 256, colorModeRgb);
  for (int32_t ty = 0; ty < 256; ty += 128)
    for (int32_t tx = 0; tx < 256; tx += 128) {
      ImagePtr tile = makeView(canvas.get(), tx, ty, 128, 128);
      objectListRender(tile.get(), tx, ty, list.get(), 1);
    }
  // A 256 x 256 canvas in 128-pixel tiles means two by two, with one message to the server for
  // each.
  EXPECT_EQ(tilesRendered(instance), 4u);
  // Red held x, so the inverse is 255 - x: 77 gives 178 and 128 gives 127. The columns lie in both
  // halves of the canvas, and row 200 lies in the lower tiles.
  for (int32_t x : {0, 77, 128, 255}) EXPECT_EQ(sampleAt(canvas.get(), 0, x, 200), uint8_t(255 - x)) << x;
  EXPECT_EQ(sampleAt(canvas.get(), 1, 10, 10), 255);

  // A duplicate gets an opened instance of its own; freeing objects never closes instances.
  Object* copy = objectDuplicate(filter, colorModeRgb);
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy->filterInstance, nullptr);
  EXPECT_NE(copy->filterInstance, instance);
  ImagePtr small = makeImage(16, 16, colorModeRgb);
  ListPtr second(objectListCreate());
  objectListInsert(second.get(), copy, 0);
  objectListRender(small.get(), 0, 0, second.get(), 1);
  // The clone counts for itself: 1 here, not the 4 of the original plus one.
  EXPECT_EQ(tilesRendered(copy->filterInstance), 1u);
  EXPECT_EQ(sampleAt(small.get(), 2, 3, 3), 255);  // the inverse of an empty stack
  // Must come before second.reset(), since the object holds the test's only pointer to the cloned
  // instance.
  EXPECT_EQ(objectCloseFilterInstance(copy), 1);
  EXPECT_EQ(copy->filterInstance, nullptr);
  second.reset();

  // Without its instance the object adds nothing (the host answers 4) and the stack below stays.
  objectCloseFilterInstance(filter);
  EXPECT_EQ(filter->filterInstance, nullptr);
  ImagePtr after = makeImage(32, 32, colorModeRgb);
  objectListRender(after.get(), 0, 0, list.get(), 1);
  // Still the base's own red at x = 20; an inversion would give 235.
  EXPECT_EQ(sampleAt(after.get(), 0, 20, 0), 20);
  list.reset();
  // The hooks structure is a local of this test, so the pointer to it is withdrawn before the
  // function ends and before the host is reset.
  objectSetServerHooks(nullptr);
  testing::internal::CaptureStdout();
  hostReset();
  testing::internal::GetCapturedStdout();
}
