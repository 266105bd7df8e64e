// Project > Preferences > Transparency... under Wine: the dialog answered through the modal seam, its
// swatches through the scripted colour picker, the redraws counted by the render hook; General... and
// its key change nothing.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "commands/transparencyPrefs.h"
#include "host/hostBlock.h"
#include "host/serverRegistry.h"
#include "image/image.h"
#include "menuLayout.h"
#include "shell/frame/commandTable.h"
#include "shell/frame/frameWindows.h"
#include "shell/prefs/prefs.h"
#include "shell/project/display.h"
#include "shell/project/project.h"
#include "shell/startup.h"
#include "tests/shell/mdiFixture.h"
#include "wg/bitmapView.h"
#include "wg/testing/modalSeam.h"
#include "wg/toolkit.h"

namespace {

// Runs the transparency preferences command on a live dialog. A test queues an answer and a
// callback with the modal seam, run() dispatches the command, and the callback works on the open
// dialog before the answer closes it, 1 as OK and 2 as Cancel. Callbacks report through a Seen on
// the test's stack, while stored results are read from the prefs afterwards. The render hook
// appends to this shared list, so tests that open projects clear it between opening and running,
// to count the command's redraws alone.
std::vector<Project*> renders;
void renderSeen(Project* p, int32_t, int32_t, int32_t, int32_t) { renders.push_back(p); }

// The relative path is appended directly, so the program folder has to end in a backslash.
std::string pickerLibrary() {
  char folder[MAX_PATH];
  hostGetProgramDir(folder, sizeof folder);
  return std::string(folder) + "fixtures\\scriptedPicker\\ColorPicker.dll";
}

// Replaces the whole script. The stream closes on return, so the file is complete on disk before a
// following click starts the picker.
void pickerScript(const std::string& lines) {
  std::ofstream out(pickerLibrary() + ".script", std::ios::binary | std::ios::trunc);
  out << lines;
}

// What the inspector saw in the open dialog.
struct Seen {
  std::string size;
  // Samples of row 0 at x = 0, 8 and 4. With 8-pixel cells, 0 and 4 share the first square and 8
  // starts the second; with 4-pixel cells, 4 is already in the second colour.
  uint32_t pixel00 = 0, pixel80 = 0, pixel40 = 0;
  COLORREF first = 0, second = 0;
};

uint32_t previewPixel(HWND dialog, int x, int y) {
  Image* preview = wgBitmapViewGetImage(GetDlgItem(dialog, transparencyPreviewId));
  // Real samples fill only the low 24 bits, so this value cannot be mistaken for a colour.
  if (!preview) return 0xDEADBEEF;
  const uint8_t* p = preview->channels[0].firstSample + ptrdiff_t(y) * imageChannelStride(preview, 0) +
                     ptrdiff_t(x) * preview->channels[0].pixelStep;
  // Red ends up in the high byte, the reverse of a COLORREF: pure red is 0xFF0000 here and
  // 0x0000FF in the prefs.
  return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}

void look(HWND dialog, Seen* seen) {
  char text[32] = "";
  GetDlgItemTextA(dialog, transparencySizeButtonId, text, sizeof text);
  seen->size = text;
  seen->pixel00 = previewPixel(dialog, 0, 0);
  seen->pixel80 = previewPixel(dialog, 8, 0);
  seen->pixel40 = previewPixel(dialog, 4, 0);
  wgSwatchGetColor(GetDlgItem(dialog, transparencyFirstSwatchId), &seen->first, 0);
  wgSwatchGetColor(GetDlgItem(dialog, transparencySecondSwatchId), &seen->second, 0);
}

void inspect(HWND dialog, void* data) { look(dialog, static_cast<Seen*>(data)); }

void clickSwatch(HWND dialog, int id) {
  HWND swatch = GetDlgItem(dialog, id);
  SendMessageA(swatch, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
  SendMessageA(swatch, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
}

// The user picks "Small" and a red first colour, then the inspector looks.
void changeAll(HWND dialog, void* data) {
  SendMessageA(dialog, WM_COMMAND, transparencySmall, 0);
  // The script has to be in place before the click, because SendMessage returns only once the
  // swatch has handled it.
  pickerScript("rgb 255 0 0\n");
  clickSwatch(dialog, transparencyFirstSwatchId);
  look(dialog, static_cast<Seen*>(data));
}

void cancelledPick(HWND dialog, void* data) {
  pickerScript("cancel\n");
  clickSwatch(dialog, transparencySecondSwatchId);
  look(dialog, static_cast<Seen*>(data));
}

class Transparency : public ::testing::Test {
 protected:
  static HWND frame, client;
  static void SetUpTestSuite() {
    HINSTANCE instance = GetModuleHandleA(nullptr);
    wgInit(instance);
    messagesRegister();
    ASSERT_EQ(projectWindowRegisterClass(instance), 1);
    ASSERT_EQ(mdiFixtureCreate(&frame, &client), 1);
    FrameWindows windows = {frame, frame, client, nullptr};
    frameWindowsSet(&windows);
    hostSetModule(instance);
    hostStart();
    std::string library = pickerLibrary();
    // The scan takes a folder, so the library's file name is cut off at the last backslash.
    hostScanPluginDir(library.substr(0, library.rfind('\\')).c_str(), 0);
    ASSERT_NE(serverFind("ColorPicker", "Default"), nullptr);
    displaySetRenderHook(renderSeen);
    wgSeamInstall();
  }
  static void TearDownTestSuite() {
    wgSeamRemove();
    displaySetRenderHook(nullptr);
    hostShutdown();
    frameWindowsSet(nullptr);
  }
  void SetUp() override {
    // Earlier tests store other sizes and colours; the expected defaults, 8 and 0xC0C0C0, depend
    // on this reset.
    prefsInit();
    wgSeamClear();
    pickerScript("");
    renders.clear();
  }
  void TearDown() override {
    EXPECT_EQ(mdiCloseAll(), 1);
    // An answer still queued means that an expected dialog never opened.
    EXPECT_EQ(wgSeamPending(), 0);
  }
  void run() {
    EXPECT_EQ(commandDispatch(frame, commandTransparencyPrefs, 0), 1);
    mdiPump();
  }
  Project* open(const char* name) {
    Project* p = projectCreate(name, 32, 32, 8);
    if (p && !projectOpenWindow(p)) return nullptr;
    mdiPump();
    return p;
  }
};
HWND Transparency::frame, Transparency::client;

TEST_F(Transparency, DefaultsShowMediumLightGreyAndWhite) {
  Seen seen;
  wgSeamAnswerWith(2, inspect, &seen);
  run();
  ASSERT_EQ(wgSeamShownCount(), 1);
  EXPECT_STREQ(wgSeamShownAt(0).title, "Transparency...");
  EXPECT_EQ(seen.size, "Medium");
  EXPECT_EQ(seen.pixel00, 0xC0C0C0u);
  EXPECT_EQ(seen.pixel40, 0xC0C0C0u);
  EXPECT_EQ(seen.pixel80, 0xFFFFFFu);
  EXPECT_EQ(seen.first, RGB(0xC0, 0xC0, 0xC0));
  EXPECT_EQ(seen.second, RGB(255, 255, 255));
}

// Neither stored size has a name of its own. A cell of 12 is previewed as 12, so x = 8 is still
// grey; 0 is previewed as 8, so x = 8 is white. OK writes back 12 and 0, not the size behind
// "Medium".
TEST_F(Transparency, AnOddSizeShowsMediumAndIsWrittenBackUnchanged) {
  struct Case {
    uint32_t stored, written;
    int32_t previewCell;
  } cases[] = {{12, 12, 12}, {0, 0, 8}};
  for (const Case& c : cases) {
    ASSERT_EQ(prefsSet(prefsKeyCheckerCellSize, c.stored), 1);
    Seen seen;
    wgSeamAnswerWith(1, inspect, &seen);
    run();
    EXPECT_EQ(seen.size, "Medium") << c.stored;
    EXPECT_EQ(seen.pixel00, 0xC0C0C0u) << c.stored;
    // The first white square starts at the previewed cell size.
    EXPECT_EQ(seen.pixel80, c.previewCell == 8 ? 0xFFFFFFu : 0xC0C0C0u) << c.stored;
    EXPECT_EQ(prefsGet(prefsKeyCheckerCellSize), c.written) << c.stored;
    EXPECT_EQ(prefsGet(prefsKeyCheckerColor1), 0xC0C0C0u);
  }
}

TEST_F(Transparency, OkStoresTheChoicesAndRedrawsEveryProject) {
  Project* a = open("A");
  Project* b = open("B");
  ASSERT_TRUE(a && b);
  renders.clear();
  Seen seen;
  wgSeamAnswerWith(1, changeAll, &seen);
  run();
  EXPECT_EQ(seen.size, "Small");
  EXPECT_EQ(seen.first, RGB(255, 0, 0));
  EXPECT_EQ(seen.pixel00, 0xFF0000u);   // the preview follows at once
  EXPECT_EQ(seen.pixel40, 0xFFFFFFu);   // in 4-pixel squares
  EXPECT_EQ(prefsGet(prefsKeyCheckerCellSize), 4u);
  EXPECT_EQ(prefsGet(prefsKeyCheckerColor1), 0x0000FFu);  // red in the low byte
  EXPECT_EQ(prefsGet(prefsKeyCheckerColor2), 0xFFFFFFu);
  ASSERT_EQ(renders.size(), 2u);
  // One redraw for each project is required, but the order between them is left open.
  EXPECT_TRUE((renders[0] == a && renders[1] == b) || (renders[0] == b && renders[1] == a));
}

TEST_F(Transparency, CancelAfterChangesStoresAndRedrawsNothing) {
  Project* a = open("A");
  ASSERT_NE(a, nullptr);
  renders.clear();
  Seen seen;
  wgSeamAnswerWith(2, changeAll, &seen);
  run();
  // Shows that the edits did reach the dialog, so the unchanged prefs below are the work of
  // Cancel.
  EXPECT_EQ(seen.size, "Small");
  EXPECT_EQ(prefsGet(prefsKeyCheckerCellSize), 8u);
  EXPECT_EQ(prefsGet(prefsKeyCheckerColor1), 0xC0C0C0u);
  EXPECT_TRUE(renders.empty());
}

TEST_F(Transparency, ACancelledPickKeepsTheSwatch) {
  Seen seen;
  wgSeamAnswerWith(1, cancelledPick, &seen);
  run();
  EXPECT_EQ(seen.second, RGB(255, 255, 255));
  EXPECT_EQ(seen.pixel80, 0xFFFFFFu);
  EXPECT_EQ(prefsGet(prefsKeyCheckerColor2), 0xFFFFFFu);
}

TEST_F(Transparency, GeneralAndItsKeyChangeNothing) {
  Project* a = open("A");
  ASSERT_NE(a, nullptr);
  renders.clear();
  for (int id : {int(commandGeneralPrefs), int(commandGeneralPrefsKey)}) {
    EXPECT_EQ(commandDispatch(frame, id, 0), 1) << id;
    mdiPump();
  }
  // No answer is queued here, so neither id may bring up a dialog.
  EXPECT_EQ(wgSeamShownCount(), 0);
  EXPECT_TRUE(renders.empty());
  EXPECT_EQ(prefsGet(prefsKeyCheckerCellSize), 8u);
  EXPECT_EQ(prefsGet(prefsKeyCheckerColor1), 0xC0C0C0u);
  EXPECT_EQ(prefsGet(prefsKeyCheckerColor2), 0xFFFFFFu);
}

}  // namespace
