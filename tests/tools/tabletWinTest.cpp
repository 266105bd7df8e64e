// Tablet input with the test double of a Wintab driver (tests/tools/wintabDouble): binding and the
// start-up message, the point mapping, packet batches and cursors, and strokes driven by packets.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "image/blend.h"
#include "image/blit.h"
#include "image/object.h"
#include "image/objectList.h"
#include "palettes/currentBrush.h"
#include "palettes/currentColors.h"
#include "shell/history/history.h"
#include "shell/project/canvasRouting.h"
#include "shell/project/project.h"
#include "shell/startup.h"
#include "shell/toolHandlers.h"
#include "shell/toolServices.h"
#include "tests/shell/mdiFixture.h"
#include "tests/tools/toolWindowFixture.h"
#include "tools/brushTools.h"
#include "tools/paintTool.h"
#include "tools/tablet.h"
#include "wg/shelf.h"
#include "wg/testing/modalSeam.h"
#include "wg/toolkit.h"

namespace {

// The result keeps its trailing separator, so names can be appended directly. The folder comes
// from the running program and not from the working directory, which may differ between runs.
std::string testDir() {
  char path[MAX_PATH];
  DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string s(path, n);
  return s.substr(0, s.find_last_of("\\/") + 1);
}
// A full path makes sure that the double is loaded and not a tablet driver installed on the
// machine.
std::string doublePath() { return testDir() + "wintab\\Wintab32.dll"; }

void writeFile(const std::string& name, const std::string& text) {
  FILE* f = std::fopen((testDir() + "wintab\\" + name).c_str(), "w");
  ASSERT_NE(nullptr, f);
  std::fputs(text.c_str(), f);
  std::fclose(f);
}

// The script is written before the library path is set, so it is in place whenever the tablet is
// next opened.
void script(const std::string& text) {
  writeFile("Wintab32.script", text);
  tabletSetLibraryPath(doublePath().c_str());
}

// Asks the copy of the double that is already in the process, without loading it or adding a
// reference. The result is -1 when it isn't loaded or lacks the export, so that can't be mistaken
// for a count of 0. Counter 2 is the number of closes.
int doubleCalls(int which) {
  typedef int(WINAPI * Fn)(int);
  HMODULE m = GetModuleHandleA(doublePath().c_str());
  Fn f = m ? reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(m, "wintabDoubleCalls"))) : nullptr;
  return f ? f(which) : -1;
}

int32_t screenW() { return GetSystemMetrics(SM_CXSCREEN); }
int32_t screenH() { return GetSystemMetrics(SM_CYSCREEN); }

// The frame and client windows are made once for the suite, while each test opens its own project
// if it needs one. A stroke test calls openProject, opens the tablet, selects a tool and then
// feeds packets, in that order, because packet positions depend on the open view.
class Tablet : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    HINSTANCE instance = GetModuleHandleA(nullptr);
    wgInit(instance);
    messagesRegister();
    ASSERT_TRUE(toolTest::viewClassRegister());
    ASSERT_EQ(projectWindowRegisterClass(instance), 1);
    ASSERT_EQ(1, mdiFixtureCreate(&frame, &client));
    blendTablesInit();
    brushInit();
    wgSeamInstall();
  }
  static void TearDownTestSuite() {
    wgSeamRemove();
    tabletSetLibraryPath(nullptr);
  }
  void TearDown() override {
    tabletClose();
    tabletProximityLeave();
    // A leftover packet file would otherwise be read by the next test. Capture is released and the
    // tool set back to pan for the same reason: a failed test can stop in the middle of a stroke.
    DeleteFileA((testDir() + "wintab\\Wintab32.packets").c_str());
    if (window) mdiCloseWindow(window);
    ReleaseCapture();
    toolSelect(toolPan);
  }

  void openProject() {
    p = projectCreate("Tablet", 300, 200, colorModeRgb);
    ASSERT_NE(p, nullptr);
    toolTest::historyAttach(p, frame, 10);
    object = toolTest::rasterAdd(p, 300, 200, 0);
    window = projectOpenWindow(p);
    ASSERT_NE(window, nullptr);
    // The window has to be active and its pending messages handled before the view is taken from
    // the project.
    SendMessageA(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(window), 0);
    mdiPump();
    view = p->view;
    brushSetDiameter(25);
    // The stamp is made from the current brush settings, so it is updated after the diameter has
    // changed.
    brushUpdateStamp();
    const uint8_t red[3] = {255, 0, 0};
    colorSetFirst(red, colorModeRgb);
  }

  // A packet line at a canvas point, in tablet units of axes as large as the screen.
  std::string packet(uint32_t time, int cursor, int32_t x, int32_t y, int pressure) {
    int32_t vx = 0, vy = 0;
    // The point goes from image to view to screen. The vertical axis is then turned over, as
    // tablet y grows upwards and screen y downwards.
    viewPointFromImage(view, &vx, &vy, x, y);
    POINT pt = {vx, vy};
    ClientToScreen(view, &pt);
    char line[128];
    // The first field is the time in milliseconds since the packet before, not a clock reading;
    // the gap test depends on that.
    std::snprintf(line, sizeof line, "%u %d %ld %ld %d 10 450\n", time, cursor, long(pt.x), long(screenH() - pt.y),
                  pressure);
    return line;
  }
  void tabletOnScreenAxes(int32_t maxPressure = 1023) {
    char text[128];
    // With axes as long as the screen, one tablet unit is one pixel, so the mapping brings a
    // packet back to the very pixel it was made from.
    std::snprintf(text, sizeof text, "axes %d %d %d\n", int(screenW()), int(screenH()), int(maxPressure));
    script(text);
    ASSERT_EQ(1, tabletOpen());
    tabletProximityEnter();
  }
  void feed(const std::string& packets) {
    writeFile("Wintab32.packets", packets);
    // The view reads waiting packets when a mouse move arrives. The message is sent and not
    // posted, so the packets have been handled by the time this returns. No button is reported,
    // which leaves the pressure as the only thing that draws.
    SendMessageA(view, WM_MOUSEMOVE, 0, 0);
  }
  unsigned steps() {
    unsigned n = 0;
    historyGetCount(p, &n);
    return n;
  }
  std::string lastTitle() {
    char name[historyNameSize] = "";
    // With an empty history there is no last entry, and the empty name is returned instead of
    // asking for index -1.
    if (unsigned n = steps()) historyGetEntryName(p, n - 1, name);
    return name;
  }
  uint8_t sample(const Image* image, int k, int32_t x, int32_t y) {
    const ImageChannel& c = image->channels[k];
    return c.firstSample[y * imageChannelStride(image, k) + x * c.pixelStep];
  }

  static HWND frame, client;
  Project* p = nullptr;
  Object* object = nullptr;
  HWND window = nullptr, view = nullptr;
};
HWND Tablet::frame, Tablet::client;

}  // namespace

TEST_F(Tablet, WithoutALibraryThereIsNoTabletAndNoMessage) {
  wgSeamClear();
  tabletSetLibraryPath((testDir() + "wintab\\NoSuchWintab.dll").c_str());
  EXPECT_EQ(0, tabletPresent());
  EXPECT_EQ(0, tabletStartUp());
  EXPECT_EQ(0, tabletIsOpen());
  EXPECT_EQ(0, tabletReadPackets());
  EXPECT_EQ(0, tabletGetMaxPressure());
  EXPECT_EQ(0, wgSeamShownCount());
  // The driver that answers but has no tablet (Wine's own library) counts as none too.
  script("info 0\n");
  EXPECT_EQ(0, tabletStartUp());
  EXPECT_EQ(0, wgSeamShownCount());
}

// A missing driver is passed over in silence, but one that is there and refuses is reported. The
// answer is queued beforehand so that the message box closes by itself. A later start that
// succeeds must not add a second message.
TEST_F(Tablet, ARefusingDriverIsToldOnce) {
  wgSeamClear();
  wgSeamAnswer(1);
  script("refuse 1\n");
  EXPECT_EQ(0, tabletStartUp());
  ASSERT_EQ(1, wgSeamShownCount());
  EXPECT_STREQ("Cannot initialize graphic tablet", wgSeamShownAt(0).text);
  EXPECT_STREQ("Ardentia", wgSeamShownAt(0).title);
  EXPECT_EQ(0, tabletIsOpen());
  script("refuse 0\n");
  EXPECT_EQ(1, tabletStartUp());
  EXPECT_EQ(1, wgSeamShownCount());
  EXPECT_EQ(1, doubleCalls(1) >= 1);
}

TEST_F(Tablet, PointMapping) {
  struct Case {
    const char* axes;
    int32_t x, y;
    int32_t wantX, wantY;
  };
  const int32_t W = screenW(), H = screenH();
  // Tablet y 0 is the bottom of the screen and so maps to H. For 250 of 1000 the quarter is cut
  // down first and then taken from H, hence H - H / 4. In the last case the axis length times a
  // screen width is far beyond 32 bits, so a 32-bit product would overflow.
  const Case cases[] = {
      {"axes 1000 1000 1023\n", 0, 0, 0, H},
      {"axes 1000 1000 1023\n", 1000, 1000, W, 0},
      {"axes 1000 1000 1023\n", 500, 250, W / 2, H - H / 4},
      {"axes 2000000000 2000000000 1023\n", 2000000000, 1000000000, W, H - H / 2},
  };
  for (const Case& c : cases) {
    script(c.axes);
    ASSERT_EQ(1, tabletOpen()) << c.axes;
    char line[96];
    std::snprintf(line, sizeof line, "5 1 %ld %ld 100 0 0\n", long(c.x), long(c.y));
    writeFile("Wintab32.packets", line);
    ASSERT_EQ(1, tabletReadPackets());
    int32_t x = -1, y = -1;
    EXPECT_EQ(1, tabletGetPoint(0, &x, &y));
    EXPECT_EQ(c.wantX, x) << c.axes << c.x;
    EXPECT_EQ(c.wantY, y) << c.axes << c.y;
  }
  // An axis without extent is no tablet.
  script("axes 0 1000 1023\n");
  EXPECT_EQ(0, tabletOpen());
  EXPECT_EQ(0, tabletIsOpen());
  int32_t x, y;
  EXPECT_EQ(0, tabletGetPoint(0, &x, &y));
}

TEST_F(Tablet, PacketsAreReadInBatchesOf128AndToldApartByCursor) {
  script("axes 1000 1000 1023\n");
  ASSERT_EQ(1, tabletOpen());
  std::string lines;
  // The time field serves as a serial number here, and the cursor runs 0, 1, 2 for puck, pen and
  // eraser. The 300 packets are then read as 128 + 128 + 44.
  for (int i = 0; i < 300; ++i) lines += std::to_string(i) + " " + std::to_string(i % 3) + " 1 1 7 0 0\n";
  writeFile("Wintab32.packets", lines);
  EXPECT_EQ(128, tabletReadPackets());
  EXPECT_EQ(0u, tabletGetTime(0));
  EXPECT_EQ(0, tabletIsPen(0));
  EXPECT_EQ(0, tabletIsEraser(0));
  EXPECT_EQ(1, tabletIsPen(1));
  EXPECT_EQ(0, tabletIsEraser(1));
  EXPECT_EQ(1, tabletIsEraser(2));
  EXPECT_EQ(0, tabletIsPen(2));
  EXPECT_EQ(128, tabletReadPackets());
  // An index counts from the start of the latest batch, so index 0 is now packet 128 and the
  // earlier batch is gone.
  EXPECT_EQ(128u, tabletGetTime(0));
  EXPECT_EQ(44, tabletReadPackets());
  EXPECT_EQ(0, tabletReadPackets());
  EXPECT_EQ(1023, tabletGetMaxPressure());
}

TEST_F(Tablet, ClosingTwiceClosesOnce) {
  script("axes 1000 1000 1023\n");
  ASSERT_EQ(1, tabletOpen());
  // The double may have counted closes before this point, so only the difference is checked.
  const int before = doubleCalls(2);
  EXPECT_EQ(1, tabletClose());
  EXPECT_EQ(0, tabletClose());
  EXPECT_EQ(before + 1, doubleCalls(2));
  EXPECT_EQ(0, tabletIsOpen());
}

// A packet more than 1000 ms after the one before ends the stroke; one 1000 ms after it does not.
TEST_F(Tablet, AGapOver1000MsEndsTheStroke) {
  openProject();
  tabletOnScreenAxes();
  toolSelect(toolPaintbrush);
  const unsigned before = steps();
  feed(packet(5, 1, 40, 40, 1023) + packet(5, 1, 80, 40, 1023) + packet(1000, 1, 120, 40, 1023) +
       packet(5, 1, 160, 40, 1023));
  EXPECT_TRUE(projectTestFlags(p, projectFlagBusy)) << "1000 ms: the stroke goes on";
  EXPECT_EQ(before, steps());
  // The brush is 25 wide, so without the packet that came after 1000 ms the paint would end near
  // 92. Red at 130 shows that it was accepted.
  EXPECT_EQ(255, sample(objectGetImage(object), 0, 130, 40));
  // The late packet closes the stroke as one history step, and the packet behind it doesn't start
  // another, so 220 stays unpainted.
  feed(packet(1001, 1, 200, 40, 1023) + packet(5, 1, 240, 40, 1023));
  EXPECT_FALSE(projectTestFlags(p, projectFlagBusy)) << "1001 ms: the stroke ended";
  EXPECT_EQ(before + 1, steps());
  EXPECT_EQ("Paintbrush", lastTitle());
  EXPECT_EQ(0, sample(objectGetImage(object), 0, 220, 40)) << "the rest of the batch is dropped";
}

TEST_F(Tablet, TheEraserEndErasesUnderTheCurrentToolsTitle) {
  openProject();
  tabletOnScreenAxes();
  toolSelect(toolFocusBlur);
  const unsigned before = steps();
  // Cursor 2 is the eraser end and overrides the selected tool's effect, though not its name in
  // the history. The last packet has pressure 0 and ends the stroke.
  feed(packet(5, 2, 40, 60, 1023) + packet(5, 2, 120, 60, 1023) + packet(5, 2, 120, 60, 0));
  EXPECT_EQ(before + 1, steps());
  EXPECT_EQ("Focus Blur", lastTitle());
  EXPECT_EQ(0, sample(objectGetMask(object), 0, 60, 60));
  EXPECT_EQ(255, sample(objectGetMask(object), 0, 60, 120));
  historyUndo(p);
  EXPECT_EQ(255, sample(objectGetMask(object), 0, 60, 60));
}

TEST_F(Tablet, PressureScalesByTheMaximumAndAMaximumOf0CountsAsFull) {
  openProject();
  tabletOnScreenAxes(0);
  toolSelect(toolPaintbrush);
  // A raw pressure of 3 has no scale when the maximum is 0, and the full 255 shows that it isn't
  // taken as a faint touch or divided by zero.
  feed(packet(5, 1, 40, 100, 3) + packet(5, 1, 120, 100, 3) + packet(5, 1, 120, 100, 0));
  EXPECT_EQ(255, sample(objectGetImage(object), 0, 60, 100));
  // Half the maximum paints at most half the colour; a puck's packets are skipped.
  tabletClose();
  tabletOnScreenAxes(1000);
  // 500 of 1000 is half of 255, or 127.5, so red can't pass 127; the lower bound shows that the
  // stroke did paint. The puck's packet carries the full 1000, so a stroke begun by it would start
  // stronger than half.
  feed(packet(5, 0, 40, 150, 1000) + packet(5, 1, 40, 150, 500) + packet(5, 1, 120, 150, 500) +
       packet(5, 1, 120, 150, 0));
  const int half = sample(objectGetImage(object), 0, 60, 150);
  EXPECT_GT(half, 90);
  EXPECT_LE(half, 127);
}
