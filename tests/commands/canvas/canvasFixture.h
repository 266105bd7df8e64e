// Shared set-up of the canvas and object command tests: a frame with an MDI client, project windows
// made from code, objects with known pixels, and the checks that compare them.
#pragma once
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "image/blend.h"
#include "image/image.h"
#include "image/object.h"
#include "image/objectList.h"
#include "shell/history/history.h"
#include "shell/prefs/prefs.h"
#include "shell/project/project.h"
#include "wg/shelf.h"
#include "wg/testing/modalSeam.h"
#include "tests/shell/mdiFixture.h"
#include "wg/toolkit.h"

namespace canvasTest {

inline HWND& frameWindow() { return mdiFixture().frame; }
inline HWND& clientWindow() { return mdiFixture().client; }

inline void pump() { mdiPump(); }

// Waits until the project's display pass has ended.
inline void settle(Project* p) {
  for (int i = 0; i < 4000 && p && (p->renderThread || renderHandoverIsRunning(&p->handover)); ++i) {
    pump();
    Sleep(1);
  }
  pump();
}

inline void setUpFrame() {
  if (frameWindow()) return;
  HINSTANCE instance = GetModuleHandleA(nullptr);
  wgInit(instance);
  blendTablesInit();
  prefsInit();
  projectWindowRegisterClass(instance);
  mdiFixtureCreate(nullptr, nullptr);
}

inline void closeAll() {
  for (HWND w; (w = projectTableGetActiveWindow()) != nullptr;) {
    if (Project* p = projectFromWindow(w)) projectClearFlags(p, projectFlagBusy);
    mdiCloseWindow(w);
    if (IsWindow(w)) break;
  }
}

inline uint8_t& sampleAt(Image* image, int k, int32_t x, int32_t y) {
  ImageChannel& c = image->channels[k];
  return c.firstSample[int64_t(y) * imageChannelStride(image, k) + int64_t(x) * c.pixelStep];
}

// Every sample from its place, the seed telling objects apart.
inline void fillPattern(Image* image, int seed) {
  for (int k = 0; k < image->channelCount; ++k)
    for (int32_t y = 0; y < image->height; ++y)
      for (int32_t x = 0; x < image->width; ++x) sampleAt(image, k, x, y) = uint8_t(x * 7 + y * 31 + k * 61 + seed * 13);
}

inline void fillValue(Image* image, uint8_t value) {
  for (int k = 0; k < image->channelCount; ++k)
    for (int32_t y = 0; y < image->height; ++y)
      for (int32_t x = 0; x < image->width; ++x) sampleAt(image, k, x, y) = value;
}

// The samples of an image, channel by channel, row by row.
inline std::vector<uint8_t> samplesOf(Image* image) {
  std::vector<uint8_t> out;
  if (!image) return out;
  for (int k = 0; k < image->channelCount; ++k)
    for (int32_t y = 0; y < image->height; ++y)
      for (int32_t x = 0; x < image->width; ++x) out.push_back(sampleAt(image, k, x, y));
  return out;
}

// A raster object at (x, y) with a patterned image and an opaque (or given) mask.
inline Object* rasterObject(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t mode, int seed, uint8_t mask = 255) {
  Object* o = objectCreateImage();
  Image* image = imageCreate(w, h, int32_t(mode));
  Image* m = imageCreate(w, h, colorModeGray);
  fillPattern(image, seed);
  fillValue(m, mask);
  objectSetImage(o, image);
  objectSetMask(o, m);
  objectSetPosition(o, x, y, 0);
  return o;
}

inline Object* addObject(Project* p, Object* o) {
  ObjectList* list = projectGetObjectList(p);
  objectListInsert(list, o, objectListCount(list));
  return o;
}

// A project window of the size and mode; the Object Shelf lists what the list holds.
inline Project* openProject(int32_t w, int32_t h, uint32_t mode, const char* name = "Canvas") {
  Project* p = projectCreate(name, w, h, mode);
  if (!p) return nullptr;
  // Without the program's frame the project has no shelves: they are made here as it makes them.
  auto shelf = [](const char* title, int32_t itemHeight) {
    RECT r = {0, 0, 64, 64};
    HWND s = wgShelfCreate(frameWindow(), title, &r, 0, 0);
    wgShelfControl(s, WG_SHELF_SET_COLUMNS, 1, 0);
    wgShelfControl(s, WG_SHELF_SET_CELL, MAKELONG(190, itemHeight), 1);
    return s;
  };
  if (!p->objectsWidget) p->objectsWidget = shelf("Object Shelf", 42);
  if (!p->historyWidget) {
    p->historyWidget = shelf("History Shelf", 32);
    p->undoLevels = 10;
    p->allUndone = 1;
  }
  if (!projectOpenWindow(p)) {
    projectDestroy(p);
    return nullptr;
  }
  pump();
  return p;
}

// Everything one object shows, to compare states.
struct ObjectSnapshot {
  Object* object;
  ObjectState state;
  std::vector<uint8_t> image, mask, layerMask;
  int32_t width, height;
};

inline ObjectSnapshot snapshotOf(Object* o) {
  ObjectSnapshot s;
  s.object = o;
  objectGetState(o, &s.state);
  s.image = samplesOf(o->image);
  s.mask = samplesOf(o->mask);
  s.layerMask = samplesOf(o->layerMask);
  s.width = o->image ? o->image->width : 0;
  s.height = o->image ? o->image->height : 0;
  return s;
}

struct ProjectSnapshot {
  ObjectList* list;
  int32_t width, height;
  uint32_t mode;
  Image* selection;
  std::vector<uint8_t> selectionSamples;
  std::vector<ObjectSnapshot> objects;
};

inline ProjectSnapshot snapshotOf(Project* p) {
  ProjectSnapshot s;
  s.list = projectGetObjectList(p);
  s.width = projectGetWidth(p);
  s.height = projectGetHeight(p);
  s.mode = projectGetColorMode(p);
  s.selection = projectGetSelectionMask(p);
  s.selectionSamples = samplesOf(s.selection);
  for (Object* o = objectListGetFirst(s.list); o; o = objectGetNext(o)) s.objects.push_back(snapshotOf(o));
  return s;
}

// The same objects (the same records unless copies are allowed), states and pixels.
inline void expectSame(const ProjectSnapshot& a, const ProjectSnapshot& b, bool sameRecords = true) {
  if (sameRecords) {
    EXPECT_EQ(a.list, b.list);
    EXPECT_EQ(a.selection, b.selection);
  }
  EXPECT_EQ(a.width, b.width);
  EXPECT_EQ(a.height, b.height);
  EXPECT_EQ(a.mode, b.mode);
  EXPECT_EQ(a.selectionSamples, b.selectionSamples);
  ASSERT_EQ(a.objects.size(), b.objects.size());
  for (size_t i = 0; i < a.objects.size(); ++i) {
    const ObjectSnapshot &x = a.objects[i], &y = b.objects[i];
    if (sameRecords) {
      EXPECT_EQ(x.object, y.object) << i;
    }
    EXPECT_EQ(memcmp(&x.state, &y.state, sizeof x.state), 0) << i;
    EXPECT_EQ(x.width, y.width) << i;
    EXPECT_EQ(x.height, y.height) << i;
    EXPECT_EQ(x.image, y.image) << i;
    EXPECT_EQ(x.mask, y.mask) << i;
    EXPECT_EQ(x.layerMask, y.layerMask) << i;
  }
}

// The objects the Object Shelf lists, top of the stack first.
inline std::vector<Object*> shelfObjects(Project* p);

inline uint32_t historyCount(Project* p) {
  unsigned n = 0;
  historyGetCount(p, &n);
  return n;
}

inline std::string historyName(Project* p, uint32_t index) {
  char name[historyNameSize] = "";
  historyGetEntryName(p, index, name);
  return name;
}

// Each test starts with the seam installed and ends with every window closed and nothing leaked.
class CanvasTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { setUpFrame(); }
  void SetUp() override {
    wgSeamInstall();
    wgSeamClear();
    objectsAtStart = objectLiveAllocationCount();
    imagesAtStart = imageLiveAllocationCount();
  }
  void TearDown() override {
    objectFailAllocationsAfter(-1);
    imageFailAllocationsAfter(-1);
    closeAll();
    wgSeamRemove();
    EXPECT_EQ(objectLiveAllocationCount(), objectsAtStart);
    EXPECT_EQ(imageLiveAllocationCount(), imagesAtStart);
  }
  int64_t objectsAtStart = 0, imagesAtStart = 0;
};

}  // namespace canvasTest

#include "palettes/objectListItem.h"

inline std::vector<Object*> canvasTest::shelfObjects(Project* p) {
  std::vector<Object*> out;
  uint32_t n = wgShelfControl(p->objectsWidget, WG_SHELF_COUNT, 0, 0);
  for (uint32_t i = 0; i < n; ++i) {
    ObjectListItem* item = reinterpret_cast<ObjectListItem*>(wgShelfControl(p->objectsWidget, WG_SHELF_GET_DATA, i, 0));
    out.push_back(item ? item->object : nullptr);
  }
  return out;
}
