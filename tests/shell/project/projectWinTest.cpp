// Project windows in an MDI client under Wine: the display after its passes against the compositor,
// a storm of render requests while layers are replaced and windows closed, the save question, the
// activation order, the first placement and the painting of the view.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <vector>

#include "image/blend.h"
#include "image/blit.h"
#include "image/compositor.h"
#include "image/fill.h"
#include "image/lookup.h"
#include "image/object.h"
#include "shell/project/display.h"
#include "shell/prefs/prefs.h"
#include "shell/project/project.h"
#include "shell/project/projectDemo.h"
#include "shell/project/projectServices.h"
#include "host/fileRequester.h"
#include "wg/testing/modalSeam.h"
#include "wg/toolkit.h"
#include "tests/shell/mdiFixture.h"

namespace {
// Tests here usually make a project, open its window, let waitIdle see the render pass out and
// then compare stripsContent, the pixels held in the display's bitmaps, with reference, the same
// layers composited in one go on this thread. Closing the window also ends its project, so
// projectDestroy is called only for projects that never got a window.
HWND frame, client;

// Pumps until the project's pass has ended (and the posted messages are handled).
void waitIdle(Project* p) {
  // The messages are pumped before each look, so that whatever a pass posts to this thread is
  // handled. The pump after the loop takes those posted between the last pump and the check. After
  // 20000 rounds the wait gives up, so a stuck pass shows as a failed comparison and not as a
  // hang.
  for (int i = 0; i < 20000; ++i) {
    mdiPump();
    if (!p->renderThread && !renderHandoverIsRunning(&p->handover)) break;
    Sleep(1);
  }
  mdiPump();
}

class ProjectWindows : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    HINSTANCE instance = GetModuleHandleA(nullptr);
    wgInit(instance);
    // The blend tables and preferences are set up before the first window opens, since both its
    // render pass and reference() composite layers.
    blendTablesInit();
    prefsInit();
    ASSERT_EQ(projectWindowRegisterClass(instance), 1);
    ASSERT_EQ(mdiFixtureCreate(&frame, &client), 1);
  }
  void SetUp() override {
    // The cascade position carries over from window to window, so without this the placement test
    // would depend on the tests run before it.
    projectWindowResetCascade();
  }
  void TearDown() override {
    // Every window this test left open goes, unasked.
    ASSERT_EQ(mdiCloseAll(), 1);
  }
};

// Despite its name it fills a pattern: value + (x * step + y * 3 + k * 40) % 97, cut to 8 bits.
// With value 40 and step 5, the sample at x 10, y 2 in channel 1 is 40 + 96 = 136. Neighbours
// differ, so a tile drawn at the wrong place shows up in a comparison. Samples are reached through
// the channel's stride and pixel step, so their layout in memory does not matter.
Image* solidImage(int32_t w, int32_t h, int32_t mode, uint8_t value, int32_t step) {
  Image* image = imageCreate(w, h, mode);
  if (!image) return nullptr;
  for (int32_t k = 0; k < image->channelCount; ++k)
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x)
        image->channels[k].firstSample[ptrdiff_t(y) * imageChannelStride(image, k) +
                                       ptrdiff_t(x) * image->channels[k].pixelStep] =
            uint8_t(value + (x * step + y * 3 + k * 40) % 97);
  return image;
}

// A raster object of its own pixels and a graded mask.
Object* layer(int32_t x, int32_t y, int32_t w, int32_t h, int32_t mode, uint8_t value, uint32_t blend,
              uint32_t opacity) {
  Object* o = objectCreateImage();
  Image* pixels = solidImage(w, h, mode, value, 5);
  Image* mask = imageCreate(w, h, colorModeGray);
  // The mask falls from 255 at the left edge to about half at the right: with w 100, column 99
  // gets 255 - 252 / 2 = 129. Nearly all columns are therefore partly transparent and take part in
  // the blending.
  for (int32_t j = 0; j < h; ++j)
    for (int32_t i = 0; i < w; ++i)
      mask->channels[0].firstSample[ptrdiff_t(j) * imageChannelStride(mask, 0) + i] = uint8_t(255 - (i * 255) / w / 2);
  objectSetImage(o, pixels);
  objectSetMask(o, mask);
  objectSetPosition(o, x, y, 0);
  // Needed, because reference() renders only objects with this flag.
  objectSetFlags(o, objectFlagVisible);
  objectSetBlendMode(o, blend);
  objectSetOpacity(o, opacity);
  return o;
}

// Three overlapping layers with different blend modes and opacities, so a wrong order or a skipped
// layer changes the picture. The first starts at -20, -10 and the third runs from w / 2 for a full
// w, so clipping is exercised on the left, top and right edges.
Project* makeProject(const char* name, int32_t w, int32_t h, uint32_t mode) {
  Project* p = projectCreate(name, w, h, mode);
  if (!p) return nullptr;
  objectListInsert(p->objectList, layer(-20, -10, w / 2 + 30, h / 2 + 20, int32_t(mode), 40, 0, 255), 0);
  objectListInsert(p->objectList, layer(w / 3, h / 4, w / 2, h / 2, int32_t(mode), 90, 5, 200), 1);
  objectListInsert(p->objectList, layer(w / 2, h / 3, w, h / 3, int32_t(mode), 150, 1, 160), 2);
  return p;
}

// The display as the compositor would make it: checkerboard, the visible objects, the correction.
std::vector<uint8_t> reference(Project* p) {
  const int32_t w = p->width, h = p->height;
  Image* rgb = imageCreate(w, h, colorModeRgb);
  // An RGB project is composited directly. The other modes are composited in their own colours,
  // over their own checkerboard, and converted once at the end; blending values that were already
  // converted would give other colours.
  if (p->colorMode == 8) {
    const uint8_t a[3] = {0xC0, 0xC0, 0xC0}, b[3] = {0xFF, 0xFF, 0xFF};
    imageDrawCheckerboardRgb(rgb, a, b, 8, 0, 0);
    objectListRender(rgb, 0, 0, p->objectList, objectFlagVisible);
  } else {
    Image* mode = imageCreate(w, h, int32_t(p->colorMode));
    if (p->colorMode == 2) {
      imageDrawCheckerboardGray(mode, 128, 192, 8, 0, 0);
    } else {
      const uint8_t a[4] = {0, 0, 0, 128}, b[4] = {0, 0, 0, 63};
      imageDrawCheckerboardCmyk(mode, a, b, 8, 0, 0);
    }
    objectListRender(mode, 0, 0, p->objectList, objectFlagVisible);
    imageBlitConvert(mode, rgb, 0, 0, w, h, 0, 0, 0);
    imageFree(mode);
  }
  if ((p->flags & projectFlagQuickMask) && p->selectionMask)
    imageTintThroughMask(rgb, 0, 0, p->selectionMask, p->maskColor, p->maskOpacity, p->maskInverted);
  // The correction comes last, so that it covers the Quick Mask tint as well.
  imageApplyChannelTables(rgb, displayGammaTable(0), displayGammaTable(1), displayGammaTable(2));
  // Rows are packed without padding, width * 3 bytes each, the same layout that stripsContent
  // returns.
  std::vector<uint8_t> out(size_t(w) * h * 3);
  for (int32_t y = 0; y < h; ++y)
    memcpy(&out[size_t(y) * w * 3], imageGetData(rgb) + ptrdiff_t(y) * imageChannelStride(rgb, 0), size_t(w) * 3);
  imageFree(rgb);
  return out;
}

// The strips read back as blue, green, red rows.
std::vector<uint8_t> stripsContent(Project* p) {
  const int32_t w = p->width;
  std::vector<uint8_t> out;
  std::vector<uint8_t> row(((size_t(w) * 3 + 3) & ~size_t(3)) * 4096);
  for (DisplayStrip* s = p->displayStrips; s; s = s->next) {
    BITMAPINFOHEADER h = {};
    h.biSize = sizeof h;
    h.biWidth = w;
    // A negative height asks for rows from the top down, the order reference() uses.
    h.biHeight = -s->height;
    h.biPlanes = 1;
    h.biBitCount = 24;
    // Bitmap rows are padded to a multiple of four bytes: 301 pixels take 903 bytes and a stride
    // of 904. The padding is left out again when the rows are appended to out.
    const size_t stride = (size_t(w) * 3 + 3) & ~size_t(3);
    std::vector<uint8_t> bits(stride * s->height);
    // GetDIBits requires that the bitmap is not selected into a device context, so the old one
    // takes its place during the read. The strip's bitmap must go back afterwards, since the view
    // is painted from this context.
    SelectObject(s->dc, s->oldBitmap);
    int got = GetDIBits(s->dc, s->bitmap, 0, s->height, bits.data(), reinterpret_cast<BITMAPINFO*>(&h), DIB_RGB_COLORS);
    SelectObject(s->dc, s->bitmap);
    EXPECT_EQ(got, s->height);
    for (int32_t y = 0; y < s->height; ++y) out.insert(out.end(), &bits[y * stride], &bits[y * stride] + size_t(w) * 3);
  }
  return out;
}

// Returns size_t(-1) for equal contents. Different sizes give 0, just as a difference in the first
// byte does; any other result divided by 3 is the pixel's number.
size_t firstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  if (a.size() != b.size()) return 0;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) return i;
  return size_t(-1);
}

// The Save As requester answers Cancel.
int cancelRequester(FileRequesterCall*, void*) { return 0; }
}  // namespace

// The sides of 301 and 203 are not multiples of the tile size and 301 pixels need row padding, so
// partial tiles and padded rows are covered in each mode.
TEST_F(ProjectWindows, DisplayAfterThePassIsTheCompositeInEveryMode) {
  const uint32_t modes[] = {8, 2, 16};
  for (uint32_t mode : modes) {
    Project* p = makeProject("Layers", 301, 203, mode);
    ASSERT_NE(p, nullptr);
    HWND w = projectOpenWindow(p);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(projectFromWindow(w), p);
    EXPECT_EQ(GetParent(p->view), w);
    waitIdle(p);
    ASSERT_NE(p->displayStrips, nullptr);
    EXPECT_EQ(p->displayReady, 1);
    EXPECT_EQ(firstDifference(stripsContent(p), reference(p)), size_t(-1)) << "mode " << mode;

    // Quick Mask tints the unselected part, and one redraw of the whole canvas shows it.
    for (int32_t y = 0; y < 100; ++y) memset(p->selectionMask->channels[0].firstSample + y * imageChannelStride(p->selectionMask, 0), 255, 150);
    // reference() reads the same flag and mask, so it tints as well. The selected part is 150 by
    // 100 pixels, which puts its edge in the middle of the picture.
    projectSetFlags(p, projectFlagQuickMask);
    projectRedraw(p);
    waitIdle(p);
    EXPECT_EQ(firstDifference(stripsContent(p), reference(p)), size_t(-1)) << "quick mask, mode " << mode;
    SendMessageA(w, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindow(w));
  }
}

TEST_F(ProjectWindows, DisplayMadeOfSeveralStripsHoldsTilesAcrossTheirBoundaries) {
  // 203 rows in strips of at most 30 need 7 strips, and 203 / 7 gives 29 rows each.
  displaySetStripRowLimit(30);  // 203 rows: 7 strips of 29 rows
  Project* p = makeProject("Strips", 250, 203, 8);
  HWND w = projectOpenWindow(p);
  // The limit is shared by all projects, so it is put back as soon as the window is open and
  // before an assertion can leave the test. The strips must have been laid out by then.
  displaySetStripRowLimit(0);
  ASSERT_NE(w, nullptr);
  waitIdle(p);
  int count = 0;
  for (DisplayStrip* s = p->displayStrips; s; s = s->next) {
    EXPECT_EQ(s->y0, count * 29);
    ++count;
  }
  EXPECT_EQ(count, 7);
  EXPECT_EQ(firstDifference(stripsContent(p), reference(p)), size_t(-1));
}

// A pass spread over 1, 2, 3 and 8 threads leaves the same display as the one-thread render, for
// tiles at the canvas's edges too (301 x 203 in tiles of 128, so partial tiles on both sides).
TEST_F(ProjectWindows, TilesOnSeveralThreadsEqualTheOneThreadRender) {
  for (uint32_t mode : {8u, 2u, 16u})
    for (int workers : {1, 2, 3, 8}) {
      // Set before the project is made, so its first pass already runs with this number of
      // threads.
      displaySetWorkerCount(workers);
      // 557 by 331 pixels make 5 by 3 tiles of 128, fifteen in all, enough to give each of 8
      // threads some work.
      Project* p = makeProject("Workers", 301 + 128 * 2, 203 + 128, mode);
      ASSERT_NE(p, nullptr);
      // Five more layers, shifted so that they overlap: k 3 lies at 51, 39 and k 4 at 88, 62.
      // Blend modes alternate between 1 and 5, so the result depends on the order in which a
      // tile's layers are drawn.
      for (uint32_t k = 3; k < 8; ++k)
        objectListInsert(p->objectList, layer(int32_t(k * 37) - 60, int32_t(k * 23) - 30, 200, 150, int32_t(mode),
                                              uint8_t(20 * k), k % 2 ? 1 : 5, 90 + 20 * k),
                         k);
      HWND w = projectOpenWindow(p);
      ASSERT_NE(w, nullptr);
      waitIdle(p);
      EXPECT_EQ(firstDifference(stripsContent(p), reference(p)), size_t(-1)) << "mode " << mode << " workers " << workers;
      SendMessageA(w, WM_CLOSE, 0, 0);
    }
  displaySetWorkerCount(0);
}

// Hundreds of overlapping requests while layers are replaced, then the window is closed at once;
// repeated. The last display before each close equals the composite of the layers it ended with.
TEST_F(ProjectWindows, RequestStormWhileLayersChangeAndTheWindowCloses) {
  // The fixed seed gives the same requests and layers in each run; only the timing between the
  // threads varies.
  std::mt19937 random(1234);
  for (int round = 0; round < 12; ++round) {
    Project* p = makeProject("Storm", 260, 190, round % 3 == 1 ? 2 : 8);
    HWND w = projectOpenWindow(p);
    ASSERT_NE(w, nullptr);
    for (int i = 0; i < 300; ++i) {
      int32_t x = int32_t(random() % 300) - 20, y = int32_t(random() % 220) - 20;
      // x runs from -20 to 279 and y from -20 to 199 on a canvas of 260 by 190, and the sizes may
      // be 0. Requests that hang over an edge, miss the canvas or are empty are therefore part of
      // the storm.
      displayRenderRect(p, x, y, int32_t(random() % 200), int32_t(random() % 150));
      if (i % 25 == 0) {
        // Replace the middle layer, as a command would: never under a tile in progress.
        projectRenderLock(p);
        // Taking the object out, freeing it and putting in its successor all happen under one
        // lock, so a render thread cannot meet a freed object or a list that is one layer short.
        Object* old = objectListGetAt(p->objectList, 1);
        objectListRemove(p->objectList, 1);
        objectFree(old);
        objectListInsert(p->objectList,
                         layer(int32_t(random() % 200), int32_t(random() % 150), 80, 60, int32_t(p->colorMode),
                               uint8_t(random() % 100), uint32_t(random() % 18), 100 + random() % 155),
                         1);
        projectRenderUnlock(p);
        // The whole canvas is asked for, because the random rectangles might not cover the place
        // where the old layer was or the new one is.
        projectRedraw(p);
      }
      // Pumping only after every seventh request lets requests pile up while a pass is running.
      if (i % 7 == 0) mdiPump();
    }
    if (round % 2 == 0) {
      waitIdle(p);
      EXPECT_EQ(firstDifference(stripsContent(p), reference(p)), size_t(-1)) << "round " << round;
    } else {
      // Closed in the middle of a pass: the window goes once the pass has ended.
      displayRenderRect(p, 0, 0, 260, 190);
      // A quick pass may have ended already, and then there is nothing to put off. While the
      // thread exists, the close must return with the window still there.
      if (p->renderThread) {
        SendMessageA(w, WM_CLOSE, 0, 0);
        EXPECT_TRUE(IsWindow(w));
      }
    }
    // On an odd round this can be the second close for the same window, so asking twice is covered
    // too.
    PostMessageA(w, WM_CLOSE, 0, 0);
    for (int i = 0; i < 20000 && IsWindow(w); ++i) {
      mdiPump();
      Sleep(0);
    }
    EXPECT_FALSE(IsWindow(w)) << "round " << round;
  }
  // Each of the twelve windows must have taken its entry out of the table.
  EXPECT_EQ(projectTableGetCount(), 0u);
}

// WM_MDIDESTROY destroys the child without sending it WM_CLOSE, so the close cannot be put off as
// in the storm test. The window must be gone when the call returns, and nothing is pumped
// meanwhile, so the wait has to take place inside the destruction itself.
TEST_F(ProjectWindows, DestroyingAWindowDuringAPassWaitsForIt) {
  Project* p = makeProject("Destroyed", 400, 300, 8);
  HWND w = projectOpenWindow(p);
  ASSERT_NE(w, nullptr);
  for (int i = 0; i < 50; ++i) displayRenderRect(p, i, i, 300, 200);
  SendMessageA(client, WM_MDIDESTROY, reinterpret_cast<WPARAM>(w), 0);
  EXPECT_FALSE(IsWindow(w));
}

TEST_F(ProjectWindows, SaveQuestionPaths) {
  wgSeamInstall();
  Project* p = makeProject("Work", 120, 80, 8);
  HWND w = projectOpenWindow(p);
  ASSERT_NE(w, nullptr);
  waitIdle(p);
  projectSetFlags(p, projectFlagModified);

  wgSeamClear();
  // The answer is given before the close is sent, since SendMessageA returns only after the
  // question has been dealt with.
  wgSeamAnswer(IDCANCEL);
  SendMessageA(w, WM_CLOSE, 0, 0);
  EXPECT_TRUE(IsWindow(w));
  ASSERT_EQ(wgSeamShownCount(), 1);
  EXPECT_STREQ(wgSeamShownAt(0).text, "Project 'Work' has been modified.\nSave changes before closing project ?");
  EXPECT_STREQ(wgSeamShownAt(0).title, " Ardentia request ");
  // 0x23 is MB_YESNOCANCEL with MB_ICONQUESTION.
  EXPECT_EQ(wgSeamShownAt(0).type, 0x23u);

  // A file in a folder that does not exist cannot be written.
  projectSetPath(p, "C:\\no such folder\\Work.kvr");
  // With this flag cleared, Yes writes to the project's path and does not go through Save As.
  projectClearFlags(p, projectFlagNoFile);
  wgSeamAnswer(IDYES);
  SendMessageA(w, WM_CLOSE, 0, 0);
  EXPECT_TRUE(IsWindow(w));  // the save failed: the work stays
  EXPECT_EQ(projectIsModified(p), 1);
  // The layers made by makeProject are still there, so the failed save did not begin to take the
  // project apart.
  EXPECT_EQ(objectListCount(p->objectList), 3u);

  // A project with no file yet goes through Save As.
  projectSetFlags(p, projectFlagNoFile);
  // This requester stays installed until the end of the second project's part. That project has a
  // path and must close without asking it: a Cancel from here would keep its window open.
  fileRequesterSetSeam(cancelRequester, nullptr);
  wgSeamAnswer(IDYES);
  SendMessageA(w, WM_CLOSE, 0, 0);
  EXPECT_TRUE(IsWindow(w));

  wgSeamAnswer(IDNO);
  SendMessageA(w, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(w));

  Project* q = makeProject("Saved", 60, 40, 8);
  HWND v = projectOpenWindow(q);
  waitIdle(q);
  projectSetFlags(q, projectFlagModified);
  char saved[MAX_PATH];
  GetTempPathA(sizeof saved, saved);
  // GetTempPathA ends the folder with a backslash, so the name can follow directly.
  strcat(saved, "ardSavedProject.kvr");
  // Removed first, so that the file found after the close can only come from this save.
  DeleteFileA(saved);
  projectSetPath(q, saved);
  projectClearFlags(q, projectFlagNoFile);
  wgSeamAnswer(IDYES);
  SendMessageA(v, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(v));
  EXPECT_NE(GetFileAttributesA(saved), INVALID_FILE_ATTRIBUTES);  // the save wrote the file
  DeleteFileA(saved);
  fileRequesterSetSeam(nullptr, nullptr);

  // Unmodified: no question at all.
  Project* r = makeProject("Clean", 60, 40, 8);
  HWND u = projectOpenWindow(r);
  waitIdle(r);
  // The count runs on from the questions above, so it is compared with its value before the close.
  int shown = wgSeamShownCount();
  SendMessageA(u, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindow(u));
  EXPECT_EQ(wgSeamShownCount(), shown);
  // No answer may be left over; one would mean that an expected question was never asked.
  EXPECT_EQ(wgSeamPending(), 0);
  wgSeamRemove();
}

TEST_F(ProjectWindows, ActivationKeepsTableAndClientInAgreement) {
  Project* a = makeProject("A", 100, 80, 8);
  Project* b = makeProject("B", 100, 80, 8);
  Project* c = makeProject("C", 100, 80, 8);
  HWND wa = projectOpenWindow(a), wb = projectOpenWindow(b), wc = projectOpenWindow(c);
  ASSERT_TRUE(wa && wb && wc);
  waitIdle(a);
  waitIdle(b);
  waitIdle(c);
  EXPECT_EQ(projectTableGetCount(), 3u);
  // The window opened last is the active one.
  EXPECT_EQ(projectGetActive(), c);
  EXPECT_EQ(projectTableGetActiveWindow(), wc);
  // Ends on wa, so that the close further down hits the active window and the client and the table
  // both have to settle on another.
  HWND order[] = {wb, wa, wc, wa};
  for (HWND w : order) {
    SendMessageA(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(w), 0);
    mdiPump();
    EXPECT_EQ(projectGetActiveWindow(), w);
    EXPECT_EQ(projectTableGetActiveWindow(), w);
    EXPECT_EQ(projectGetActive(), projectFromWindow(w));
  }
  EXPECT_EQ(projectCount(), 3u);
  // Closing the active window leaves the client and the table on the same window.
  SendMessageA(wa, WM_CLOSE, 0, 0);
  mdiPump();
  EXPECT_FALSE(IsWindow(wa));
  EXPECT_EQ(projectTableGetCount(), 2u);
  EXPECT_EQ(projectTableGetActiveWindow(), projectGetActiveWindow());
  EXPECT_EQ(projectTableGetAt(projectTableGetActiveIndex()), projectGetActiveWindow());
  char title[64];
  GetWindowTextA(frame, title, sizeof title);
  EXPECT_STREQ(title, "Ardentia ");
  SendMessageA(wb, WM_CLOSE, 0, 0);
  SendMessageA(wc, WM_CLOSE, 0, 0);
  mdiPump();
  EXPECT_EQ(projectTableGetCount(), 0u);
  EXPECT_EQ(projectTableGetActiveIndex(), 0u);
  EXPECT_EQ(projectGetActive(), nullptr);
}

TEST_F(ProjectWindows, FirstPlacementZoomCascadeAndCaption) {
  Project* a = makeProject("New", 640, 480, 8);
  Project* b = makeProject("Second", 640, 480, 2);
  HWND wa = projectOpenWindow(a), wb = projectOpenWindow(b);
  ASSERT_TRUE(wa && wb);
  waitIdle(a);
  waitIdle(b);
  EXPECT_FLOAT_EQ(a->zoomNum, 1);
  EXPECT_FLOAT_EQ(a->zoomDen, 1);
  RECT ra, rb;
  GetWindowRect(wa, &ra);
  GetWindowRect(wb, &rb);
  // GetWindowRect gives screen coordinates, while an MDI child's place counts from the client
  // window. The RECT is passed as its two corner points, hence the count of 2.
  MapWindowPoints(nullptr, client, reinterpret_cast<POINT*>(&ra), 2);
  MapWindowPoints(nullptr, client, reinterpret_cast<POINT*>(&rb), 2);
  EXPECT_EQ(ra.left, 0);
  EXPECT_EQ(ra.top, 0);
  // Each new window opens 20 pixels further right and down than the one before.
  EXPECT_EQ(rb.left, 20);
  EXPECT_EQ(rb.top, 20);
  char caption[300];
  GetWindowTextA(wa, caption, sizeof caption);
  EXPECT_STREQ(caption, "New (RGB, 1:1) 640 x 480");
  // Zooming the active window (the second) retitles it and keeps it in the table.
  viewSetZoom(1, 2, 0, 0, 0);
  GetWindowTextA(wb, caption, sizeof caption);
  EXPECT_STREQ(caption, "Second (Grayscale, 1:2) 640 x 480");
  EXPECT_EQ(projectTableGetActiveWindow(), wb);
  // The view fills the client area less its border.
  RECT client, view;
  // From here on client means this rectangle and no longer the MDI client window. Its left and top
  // are 0, so right and bottom are the width and height.
  GetClientRect(wa, &client);
  GetWindowRect(a->view, &view);
  EXPECT_EQ(view.right - view.left, client.right);
  EXPECT_EQ(view.bottom - view.top, client.bottom);
}

TEST_F(ProjectWindows, RecordDefaultsAndAccessors) {
  // A width of 0 and a colour mode of 4 do not make the creation fail: the project starts with
  // mode 0 and no mode tile.
  Project* p = projectCreate("Defaults", 0, 50, 4);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->width, 0);
  EXPECT_EQ(p->colorMode, 0u);
  EXPECT_EQ(p->modeTile, nullptr);
  EXPECT_FLOAT_EQ(p->resolution, 72.2f);
  EXPECT_EQ(p->gridStyle, 8);
  EXPECT_EQ(p->gridCellWidth, 32);
  EXPECT_EQ(p->maskColor[2], 255);
  EXPECT_EQ(p->maskOpacity, 128);
  EXPECT_EQ(projectSelectionIsEmpty(p), 1);
  projectSetSize(p, 0, 70, 0);
  EXPECT_EQ(p->width, 0);
  EXPECT_EQ(p->height, 70);
  EXPECT_EQ(projectSetColorMode(p, 4), 0);
  EXPECT_EQ(projectSetColorMode(p, 8), 1);
  Image* tile = p->modeTile;
  ASSERT_NE(tile, nullptr);
  EXPECT_EQ(projectSetColorMode(p, 8), 1);
  // Setting the mode it already has keeps the tile, so pointers to it stay good.
  EXPECT_EQ(p->modeTile, tile);
  EXPECT_FLOAT_EQ(projectGetResolution(nullptr), 72.2f);
  projectDestroy(p);

  p = projectCreate("Selection", 20, 20, 8);
  // The sample is written directly into the mask at x 5, y 7, so the bounds and the selection flag
  // are stale until projectUpdateSelectionBounds scans it.
  p->selectionMask->channels[0].firstSample[7 * imageChannelStride(p->selectionMask, 0) + 5] = 255;
  projectUpdateSelectionBounds(p);
  EXPECT_EQ(projectTestFlags(p, projectFlagSelection), 1);
  EXPECT_EQ(p->selectionBounds[0], 5);
  EXPECT_EQ(p->selectionBounds[1], 7);
  // The third value is a width: one selected pixel gives 1, where a right edge would be 5 or 6.
  EXPECT_EQ(p->selectionBounds[2], 1);
  EXPECT_EQ(projectSelectionIsEmpty(p), 0);
  p->selectionMask->channels[0].firstSample[7 * imageChannelStride(p->selectionMask, 0) + 5] = 0;
  projectUpdateSelectionBounds(p);
  EXPECT_EQ(projectTestFlags(p, projectFlagSelection), 0);
  EXPECT_EQ(p->selectionBounds[0], 5);  // kept for the redraw of what was shown
  EXPECT_EQ(projectSelectionIsEmpty(p), 1);

  // Longer than MAX_PATH, so a buffer of that size inside the project would cut it.
  std::string longPath(600, 'p');
  projectSetPath(p, longPath.c_str());
  char path[1024];
  projectGetPath(p, path, sizeof path);
  EXPECT_EQ(strlen(path), 600u);
  std::string longName(300, 'n');
  projectSetNames(p, longName.c_str());
  char name[300];
  projectGetName(p, name, sizeof name);
  // The caller's buffer has room for 299 characters, so the cut at 256 comes from the project and
  // not from the buffer.
  EXPECT_EQ(strlen(name), 256u);

  float x = 0, y = 0;
  projectPixelsToUnits(p, 19, 10, 4, &x, &y, 2);
  // 19 of the 20 pixels of width are 95 percent.
  EXPECT_FLOAT_EQ(x, 95);
  uint32_t average[3] = {};
  // With a 0 where the next call passes a 3 there is nothing to average, and the call returns 0.
  EXPECT_EQ(projectSampleAverage(p, 5, 5, 0, 3, average), 0);
  EXPECT_EQ(projectSampleAverage(p, 5, 5, 3, 3, average), 1);
  EXPECT_EQ(average[0], 255u);  // nothing but the white ground
  projectDestroy(p);
}

TEST_F(ProjectWindows, TheTableRefusesTheWindowAfterItsLast) {
  wgSeamInstall();
  wgSeamClear();
  std::vector<HWND> windows;
  // The canvases are only 8 by 8, to keep the cost of 255 open projects low. The windows stay open
  // until TearDown closes them.
  for (int i = 0; i < 255; ++i) {
    Project* p = projectCreate("Many", 8, 8, 8);
    HWND w = projectOpenWindow(p);
    ASSERT_NE(w, nullptr) << i;
    windows.push_back(w);
  }
  Project* extra = projectCreate("One too many", 8, 8, 8);
  wgSeamAnswer(IDOK);
  EXPECT_EQ(projectOpenWindow(extra), nullptr);
  ASSERT_EQ(wgSeamShownCount(), 1);
  // A full table is reported with the same text as a lack of memory.
  EXPECT_STREQ(wgSeamShownAt(0).text, "Not enough memory!");
  EXPECT_EQ(projectTableGetCount(), 255u);
  // No window took this project over, so it has to be freed here.
  projectDestroy(extra);
  wgSeamRemove();
}

TEST_F(ProjectWindows, RedrawRequestsClipToTheCanvas) {
  Project* p = makeProject("Redraw", 100, 100, 8);
  HWND w = projectOpenWindow(p);
  waitIdle(p);
  // Change a pixel under the request, then compare: (-10, -5)-(40, 35) redraws from the origin.
  Object* top = objectListGetAt(p->objectList, 0);
  // The rectangle is 50 by 40 and keeps that size when its corner moves to 0, 0. The check below
  // therefore covers columns 0 to 49 and rows 0 to 39, 150 bytes of each 300 byte row.
  Rect r = {-10, -5, 40, 35};
  projectRenderLock(p);
  // Freed and replaced under the lock, so no pass can read the old pixels. The new image has the
  // 80 by 70 size makeProject gives this layer on a 100 by 100 canvas, so the mask still fits.
  imageFree(objectGetImage(top));
  objectSetImage(top, solidImage(80, 70, 8, 200, 1));
  projectRenderUnlock(p);
  projectRedrawRect(p, &r);
  waitIdle(p);
  std::vector<uint8_t> now = stripsContent(p), want = reference(p);
  // Inside the redrawn 50 by 40 the display is new.
  for (int y = 0; y < 40; ++y)
    EXPECT_EQ(memcmp(&now[size_t(y) * 300], &want[size_t(y) * 300], 150), 0) << y;
  // The layer reaches to 60, 60 on the canvas, beyond the rectangle redrawn above. Only after this
  // request can the whole display equal the reference.
  projectRedrawObject(p, top);
  waitIdle(p);
  EXPECT_EQ(firstDifference(stripsContent(p), reference(p)), size_t(-1));
  (void)w;
}

// The longer side becomes 32 and the other follows in proportion, but never below 1: 200 by 100
// gives 32 by 16, while 1000 by 10 would give 0.32 and is raised to 1.
TEST_F(ProjectWindows, ObjectPreviewSizes) {
  struct Case {
    int32_t w, h, pw, ph;
  } cases[] = {{200, 100, 32, 16}, {100, 200, 16, 32}, {50, 50, 32, 32}, {1000, 10, 32, 1}};
  for (const Case& c : cases) {
    Object* o = layer(0, 0, c.w, c.h, 8, 10, 0, 255);
    ASSERT_EQ(objectUpdatePreview(o), 1);
    Image* t = objectGetThumbnail(o);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->width, c.pw);
    EXPECT_EQ(t->height, c.ph);
    EXPECT_EQ(objectUpdatePreview(o), 1);
    EXPECT_EQ(objectGetThumbnail(o), t);  // reused
    objectSetLayerMask(o, imageCreate(c.w, c.h, colorModeGray));
    ASSERT_EQ(objectUpdatePreview(o), 1);
    ASSERT_NE(objectGetMaskThumbnail(o), nullptr);
    // Fetched before the object lets go of it, because the test has to free the mask itself.
    Image* mask = objectGetLayerMask(o);
    objectSetLayerMask(o, nullptr);
    imageFree(mask);
    ASSERT_EQ(objectUpdatePreview(o), 1);
    // A mask thumbnail must not outlive the mask it shows.
    EXPECT_EQ(objectGetMaskThumbnail(o), nullptr);
    objectFree(o);
  }
}

namespace {
// The view's client area as the screen shows it, blue, green, red, unused per pixel.
std::vector<uint32_t> viewPixels(HWND view, int32_t* w, int32_t* h) {
  RECT r;
  GetClientRect(view, &r);
  *w = r.right;
  *h = r.bottom;
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = *w;
  // Negative for rows from the top down, so that y * w + x finds a pixel.
  info.bmiHeader.biHeight = -*h;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HDC screen = GetDC(view);
  HBITMAP dib = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC memory = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(memory, dib);
  // Copies what is on the screen, so the view must be visible and uncovered. That is why the paint
  // tests put their window at HWND_TOP.
  BitBlt(memory, 0, 0, *w, *h, screen, 0, 0, SRCCOPY);
  // GDI may hold drawing calls back in a batch; they must be finished before the bits are read
  // directly.
  GdiFlush();
  // Copied out now, since deleting the bitmap below frees the memory behind bits.
  std::vector<uint32_t> out(static_cast<uint32_t*>(bits), static_cast<uint32_t*>(bits) + size_t(*w) * *h);
  SelectObject(memory, old);
  DeleteDC(memory);
  DeleteObject(dib);
  ReleaseDC(view, screen);
  return out;
}

// Packs three bytes in the order of a 32-bit bitmap pixel: 0x10, 0x20, 0x30 become 0x302010. The
// fourth byte stays 0, so callers mask the screen's unused byte off before comparing.
uint32_t referenceAt(const std::vector<uint8_t>& ref, int32_t width, int32_t x, int32_t y) {
  const uint8_t* p = &ref[(size_t(y) * width + x) * 3];
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
}

void repaint(Project* p) {
  // RDW_UPDATENOW has the view painted before the call returns, so its pixels can be read right
  // away.
  RedrawWindow(p->view, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  mdiPump();
}
}  // namespace

TEST_F(ProjectWindows, ViewPaintsTheDisplayMagnifiedReducedAndCentred) {
  Project* p = makeProject("Paint", 90, 60, 8);
  HWND w = projectOpenWindow(p);
  ASSERT_NE(w, nullptr);
  // A view larger than the image at 1:1: centred, with the background and the black border around.
  SetWindowPos(w, HWND_TOP, 0, 0, 260, 200, 0);
  waitIdle(p);
  repaint(p);
  const std::vector<uint8_t> ref = reference(p);
  int32_t cw, ch;
  std::vector<uint32_t> shown = viewPixels(p->view, &cw, &ch);
  // 90 columns of image and one of border on each side must fit with some margin left over.
  ASSERT_GT(cw, 92);
  // mx and my are the whole margins; half of each lies before the image, so image pixel 0, 0 is at
  // mx / 2, my / 2.
  int32_t mx = cw - 90, my = ch - 60;
  EXPECT_EQ(shown[size_t(my / 2) * cw + mx / 2] & 0xFFFFFF, referenceAt(ref, 90, 0, 0));
  EXPECT_EQ(shown[size_t(my / 2 + 59) * cw + mx / 2 + 89] & 0xFFFFFF, referenceAt(ref, 90, 89, 59));
  EXPECT_EQ(shown[size_t(my / 2 + 10) * cw + mx / 2 - 1] & 0xFFFFFF, 0u);        // the border
  EXPECT_EQ(shown[size_t(my / 2 + 10) * cw + 0] & 0xFFFFFF, 0xA4A4A4u);           // the margin
  EXPECT_EQ(shown[size_t(my / 2 + 10) * cw + mx / 2 + 90] & 0xFFFFFF, 0u);        // the right border

  // 3:1, scrolled: every view pixel shows the image pixel the mapping names.
  viewSetZoom(3, 1, 0, 0, 0);
  viewSetScroll(p->view, 7, 5);
  repaint(p);
  shown = viewPixels(p->view, &cw, &ch);
  int mismatches = 0, checked = 0;
  // Steps of 2 across a magnification of 3 meet each column of an enlarged pixel in turn: 0, 2,
  // then 1.
  for (int32_t y = 0; y < ch; y += 3)
    for (int32_t x = 0; x < cw; x += 2) {
      int32_t ix, iy, rx, ry;
      if (!viewPointToImage(p->view, x, y, &ix, &iy, &rx, &ry) || ix >= 90 || iy >= 60) continue;
      ++checked;
      if ((shown[size_t(y) * cw + x] & 0xFFFFFF) != referenceAt(ref, 90, ix, iy)) ++mismatches;
    }
  // Guards against a pass by default, should the mapping reject nearly all points.
  EXPECT_GT(checked, 100);
  EXPECT_EQ(mismatches, 0);

  // 1:2: each view pixel is one of the two by two image pixels it stands for.
  Project* q = makeProject("Reduced", 600, 500, 8);
  HWND v = projectOpenWindow(q);
  ASSERT_NE(v, nullptr);
  SetWindowPos(v, HWND_TOP, 0, 0, 400, 300, 0);
  waitIdle(q);
  viewSetZoom(1, 2, 0, 0, 0);
  repaint(q);
  const std::vector<uint8_t> ref2 = reference(q);
  shown = viewPixels(q->view, &cw, &ch);
  mismatches = checked = 0;
  for (int32_t y = 0; y < ch; y += 3)
    for (int32_t x = 0; x < cw; x += 3) {
      int32_t ix, iy, rx, ry;
      // The block of two by two pixels is read below, so its right and bottom neighbours must lie
      // inside the image as well.
      if (!viewPointToImage(q->view, x, y, &ix, &iy, &rx, &ry) || ix + 1 >= 600 || iy + 1 >= 500) continue;
      ++checked;
      uint32_t s = shown[size_t(y) * cw + x] & 0xFFFFFF;
      // Which of the four pixels the reduction keeps is left open; a mixed colour that equals none
      // of them counts as a mismatch.
      bool any = false;
      for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx) any = any || s == referenceAt(ref2, 600, ix + dx, iy + dy);
      if (!any) ++mismatches;
    }
  EXPECT_GT(checked, 100);
  EXPECT_EQ(mismatches, 0);
}

TEST_F(ProjectWindows, ViewPaintsTheGridOverThePictureWhenShown) {
  Project* p = makeProject("Grid", 90, 60, 8);
  HWND w = projectOpenWindow(p);
  ASSERT_NE(w, nullptr);
  SetWindowPos(w, HWND_TOP, 0, 0, 260, 200, 0);
  waitIdle(p);
  const std::vector<uint8_t> ref = reference(p);
  // Counts the view pixels over the image that differ from the reference. It repaints first,
  // because the grid fields are set directly and that alone causes no painting. Points in the
  // margin are skipped.
  auto differing = [&]() {
    repaint(p);
    int32_t cw, ch;
    std::vector<uint32_t> shown = viewPixels(p->view, &cw, &ch);
    int n = 0;
    for (int32_t y = 0; y < ch; ++y)
      for (int32_t x = 0; x < cw; ++x) {
        int32_t ix, iy, rx, ry;
        if (!viewPointToImage(p->view, x, y, &ix, &iy, &rx, &ry) || ix < 0 || iy < 0 || ix >= 90 || iy >= 60) continue;
        if ((shown[size_t(y) * cw + x] & 0xFFFFFF) != referenceAt(ref, 90, ix, iy)) ++n;
      }
    return n;
  };
  EXPECT_EQ(differing(), 0);
  p->gridShown = 1;
  p->gridCellWidth = p->gridCellHeight = 10;
  EXPECT_GT(differing(), 0);
  p->gridShown = 0;
  // Back to no difference, so the grid is drawn over the view only and leaves no trace in the
  // display's strips.
  EXPECT_EQ(differing(), 0);
}

namespace {
// Writes the window's area of the screen as a 24-bit BMP beside the test program.
int screenshotWrite(HWND window, const char* fileName) {
  RECT r;
  GetWindowRect(window, &r);
  const int32_t w = r.right - r.left, h = r.bottom - r.top;
  HDC screen = GetDC(nullptr);
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = w;
  // A positive height stores rows from the bottom up, the usual order in a BMP file, so the bits
  // can be written as they are.
  info.bmiHeader.biHeight = h;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC memory = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(memory, dib);
  BitBlt(memory, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
  GdiFlush();
  const uint32_t stride = (uint32_t(w) * 3 + 3) & ~3u, size = stride * uint32_t(h);
  char path[MAX_PATH];
  DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  while (n > 0 && path[n - 1] != '\\' && path[n - 1] != '/') --n;
  // Cuts the program's name off and keeps the final separator. If the path could not be had, n is
  // 0 and the file goes to the current folder.
  path[n] = 0;
  strncat(path, fileName, MAX_PATH - strlen(path) - 1);
  int ok = 0;
  if (FILE* f = fopen(path, "wb")) {
    BITMAPFILEHEADER fh = {};
    fh.bfType = 0x4D42;
    // The pixels follow both headers: 14 + 40 = 54 bytes. A 24-bit picture has no colour table
    // between them.
    fh.bfOffBits = sizeof fh + sizeof info.bmiHeader;
    fh.bfSize = fh.bfOffBits + size;
    ok = fwrite(&fh, sizeof fh, 1, f) == 1 && fwrite(&info.bmiHeader, sizeof info.bmiHeader, 1, f) == 1 &&
         fwrite(bits, 1, size, f) == size;
    fclose(f);
  }
  SelectObject(memory, old);
  DeleteDC(memory);
  DeleteObject(dib);
  ReleaseDC(nullptr, screen);
  return ok;
}
}  // namespace

// The debug command's project: composited on screen, written as a picture for a person to look at.
TEST_F(ProjectWindows, DemoProjectOpensComposited) {
  HWND w = projectDemoOpen();
  ASSERT_NE(w, nullptr);
  Project* p = projectFromWindow(w);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(projectCountObjects(p), 3u);
  waitIdle(p);
  EXPECT_EQ(firstDifference(stripsContent(p), reference(p)), size_t(-1));
  // The frame and all its children are painted first, since the picture is copied from the screen.
  RedrawWindow(frame, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  mdiPump();
  EXPECT_EQ(screenshotWrite(frame, "projectWindow.bmp"), 1);
}

namespace {
// Loads a preference sequence whose render tile size is the given value.
void tileSizeLoad(uint16_t size) {
  // Encodes the current preferences, changes two bytes and decodes the result, so all other
  // settings come back as they were.
  std::vector<uint8_t> bytes;
  prefsEncode(bytes);
  // The sequence is a chain of records: a 4-byte tag, a 4-byte length, then the data with no
  // padding. A record at 0 with length 20 is followed by one at 28. The tile size is the first two
  // bytes of the display record.
  for (size_t at = 0; at + 8 <= bytes.size();) {
    uint32_t tag, length;
    memcpy(&tag, &bytes[at], 4);
    memcpy(&length, &bytes[at + 4], 4);
    if (tag == prefsTagDisplay && length >= 2) memcpy(&bytes[at + 8], &size, 2);
    at += 8 + length;
  }
  prefsDecode(bytes.data(), bytes.size());
}
}  // namespace

// The tile size comes from a loaded configuration; two projects keep rendering correctly when it
// changes under them, and a size out of range never reaches the buffers.
TEST_F(ProjectWindows, TileSizeChangesReachEveryProjectsBuffers) {
  Project* a = makeProject("A", 700, 300, 8);
  Project* b = makeProject("B", 333, 517, 2);
  HWND wa = projectOpenWindow(a), wb = projectOpenWindow(b);
  ASSERT_TRUE(wa && wb);
  waitIdle(a);
  waitIdle(b);
  // Larger than before, very small, larger than both canvases so that a single tile covers each,
  // and back to the 128 that the worker test counts on.
  const uint16_t sizes[] = {256, 16, 1000, 128};
  for (uint16_t size : sizes) {
    tileSizeLoad(size);
    ASSERT_EQ(prefsGet(prefsKeyTileSize), size);
    projectRedraw(b);  // b takes the new size first; a's tiles must follow at its next request
    waitIdle(b);
    // renderTileWidth is shared by all projects, while displayTile and modeTile belong to one
    // project. Once b has taken the new size, a still holds tiles of the old one, so each project
    // has to check its own buffers.
    EXPECT_EQ(renderTileWidth, size);
    EXPECT_EQ(b->displayTile->width, size);
    projectRedraw(a);
    waitIdle(a);
    EXPECT_EQ(a->displayTile->width, size);
    EXPECT_EQ(a->modeTile->height, size);
    EXPECT_EQ(firstDifference(stripsContent(a), reference(a)), size_t(-1)) << size;
    EXPECT_EQ(firstDifference(stripsContent(b), reference(b)), size_t(-1)) << size;
  }
  EXPECT_EQ(renderTileSizeClamp(prefsGet(prefsKeyTileSize)), 128);
}

// A canvas size change rebuilds the strips for the new size while passes may run.
TEST_F(ProjectWindows, SizeChangeRebuildsTheDisplay) {
  Project* p = makeProject("Resized", 200, 150, 8);
  HWND w = projectOpenWindow(p);
  ASSERT_NE(w, nullptr);
  // Leaves a pass likely to be running when the size changes, so the old strips must not be freed
  // while a thread still draws into them.
  for (int i = 0; i < 20; ++i) displayRenderRect(p, i * 5, i * 3, 90, 70);
  ASSERT_EQ(projectSetSize(p, 333, 222, 1), 1);
  waitIdle(p);
  int32_t rows = 0;
  for (DisplayStrip* s = p->displayStrips; s; s = s->next) rows += s->height;
  // The heights are added up, so the check holds for any number of strips.
  EXPECT_EQ(rows, 222);
  EXPECT_EQ(p->displayWidth, 333);
  // The test asks for no redraw after the change: projectSetSize has to get the whole new canvas
  // rendered itself.
  EXPECT_EQ(firstDifference(stripsContent(p), reference(p)), size_t(-1));
}
