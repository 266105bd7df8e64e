// The Selection Mask palette under Wine with project windows: the defaults of new projects, the
// palette following the project notices, the slider and the two boxes re-rendering the image, the
// colour box through the scripted picker, and projects closed under the palette.
#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "host/hostBlock.h"
#include "host/serverRegistry.h"
#include "palettes/selectionMask.h"
#include "shell/frame/frameWindows.h"
#include "shell/frame/paletteContainer.h"
#include "shell/project/display.h"
#include "shell/project/project.h"
#include "shell/startup.h"
#include "tests/shell/mdiFixture.h"
#include "wg/button.h"
#include "wg/palette.h"
#include "wg/slider.h"
#include "wg/toolkit.h"

namespace {

// One call of the display's render hook. The project pointer is kept only to be compared, so an
// entry may outlive its project.
struct Render {
  Project* project;
  int32_t x, y, width, height;
};
// Shared by the whole suite and not emptied by SetUp, so a test clears it just before the action
// whose renders it counts.
std::vector<Render> renders;
void renderSeen(Project* p, int32_t x, int32_t y, int32_t w, int32_t h) { renders.push_back({p, x, y, w, h}); }

// The folder is joined without a separator, so it has to end in a backslash. The picker's script
// and log are named by adding to this full name, as in ColorPicker.dll.script.
std::string pickerLibrary() {
  char folder[MAX_PATH];
  hostGetProgramDir(folder, sizeof folder);
  return std::string(folder) + "fixtures\\scriptedPicker\\ColorPicker.dll";
}

// The scripted picker's answers for the next picks.
void pickerScript(const std::string& lines) {
  // Truncating drops answers left from an earlier call. The stream closes on return, so the lines
  // are on disk before the next click starts the picker.
  std::ofstream out(pickerLibrary() + ".script", std::ios::binary | std::ios::trunc);
  out << lines;
}

// A log that does not exist reads as an empty string, so a search in it fails as an expectation
// instead of stopping the test.
std::string pickerLog() {
  std::ifstream in(pickerLibrary() + ".log", std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string textOf(HWND window) {
  char text[64] = "";
  GetWindowTextA(window, text, sizeof text);
  return text;
}

// The frame, the MDI client and the host with its scanned picker live for the whole suite, while
// the palette is opened and closed around each test. The tests drive the palette by broadcast
// notices and by messages sent to its dialog, then compare the project's mask fields with the
// renders recorded by the hook.
class SelectionMask : public ::testing::Test {
 protected:
  static HWND frame, client;
  static void SetUpTestSuite() {
    HINSTANCE instance = GetModuleHandleA(nullptr);
    wgInit(instance);
    messagesRegister();
    ASSERT_EQ(projectWindowRegisterClass(instance), 1);
    ASSERT_EQ(mdiFixtureCreate(&frame, &client), 1);
    // The fixture's one frame window serves as both screen and frame.
    FrameWindows windows = {frame, frame, client, nullptr};
    frameWindowsSet(&windows);
    frameDescriptorsDefault();
    hostSetModule(instance);
    hostStart();
    std::string library = pickerLibrary();
    // The scan takes a folder, so the file name is cut off at the last backslash. Looking the
    // picker up straight afterwards shows a failed scan here and not as an unchanged colour in a
    // later test.
    hostScanPluginDir(library.substr(0, library.rfind('\\')).c_str(), 0);
    ASSERT_NE(serverFind("ColorPicker", "Default"), nullptr);
    displaySetRenderHook(renderSeen);
  }
  static void TearDownTestSuite() {
    displaySetRenderHook(nullptr);
    hostShutdown();
    frameWindowsSet(nullptr);
  }
  void SetUp() override {
    // The descriptors are set to their defaults once for the suite and keep their state between
    // tests, so this one is put back to floating, open and expanded before each toggle.
    WGPaletteDescriptor* d = frameDescriptorGet(paletteDescriptorSlot(paletteSelectionMask));
    ASSERT_NE(d, nullptr);
    d->docked = 0;
    d->closed = 0;
    d->expanded = 1;
    ASSERT_EQ(paletteToggle(paletteSelectionMask), 1);
    dialog = paletteGetDialog(paletteSelectionMask);
    ASSERT_NE(dialog, nullptr);
    mdiPump();
    // Both files stay on disk between tests; without this a test could use another's answers or
    // find its prompt in an old log.
    pickerScript("");
    DeleteFileA((pickerLibrary() + ".log").c_str());
  }
  void TearDown() override {
    // Projects close while the palette is still up, so it is present for their closing. The toggle
    // is guarded because it would open a palette that is already gone.
    EXPECT_EQ(mdiCloseAll(), 1);
    if (paletteGetDialog(paletteSelectionMask)) paletteToggle(paletteSelectionMask);
    mdiPump();
  }
  // Null when either the project or its window could not be made.
  Project* open(const char* name) {
    Project* p = projectCreate(name, 64, 48, 8);
    if (p && !projectOpenWindow(p)) return nullptr;
    mdiPump();
    return p;
  }
  HWND item(int id) { return GetDlgItem(dialog, id); }
  int32_t slider() {
    // Stays -1 when the slider gives no position, which matches none of the positions the tests
    // expect.
    int32_t position = -1;
    wgSliderGetPos(item(selectionMaskSliderId), &position);
    return position;
  }
  // Sets the thumb, then sends the dialog the scroll notice of a drag, with the position in the
  // high word. The message is sent, not posted, so its effects are in place on return.
  void moveSlider(int32_t position) {
    wgSliderSetPos(item(selectionMaskSliderId), position, 0);
    SendMessageA(dialog, WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, position), LPARAM(item(selectionMaskSliderId)));
  }
  void clickBox(int id) {
    HWND box = item(id);
    SendMessageA(box, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
    SendMessageA(box, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
    mdiPump();
  }
  // The colour box is an area of the dialog itself and not a control, so the click goes to the
  // dialog in its client coordinates.
  void clickColorBox() {
    SendMessageA(dialog, WM_LBUTTONUP, 0, MAKELPARAM(15, 15));
    mdiPump();
  }
  HWND dialog = nullptr;
};
HWND SelectionMask::frame, SelectionMask::client;

TEST_F(SelectionMask, ANewProjectIsBlueAtHalfOpacityOverTheMaskedArea) {
  uint8_t color[3] = {9, 9, 9}, opacity[2] = {9, 9};
  EXPECT_EQ(quickMaskGetColor(color), 1);
  EXPECT_EQ(quickMaskGetOpacity(opacity), 1);
  EXPECT_EQ(quickMaskGetColor(nullptr), 0);
  EXPECT_EQ(quickMaskGetOpacity(nullptr), 0);
  // No project: the boxes are off, the label empty.
  EXPECT_FALSE(IsWindowEnabled(item(selectionMaskShowMaskedId)));
  EXPECT_EQ(textOf(item(selectionMaskValueId)), "");
  EXPECT_EQ(slider(), 128);

  Project* p = open("A");
  ASSERT_NE(p, nullptr);
  uint8_t mask[3] = {};
  projectGetMaskColor(p, mask);
  EXPECT_EQ(mask[0], 0);
  EXPECT_EQ(mask[1], 0);
  EXPECT_EQ(mask[2], 255);
  EXPECT_EQ(p->maskOpacity, 128);
  EXPECT_EQ(p->maskInverted, 0);
  EXPECT_EQ(selectionMaskGetProject(), p);
  EXPECT_TRUE(IsWindowEnabled(item(selectionMaskShowMaskedId)));
  EXPECT_EQ(wgCheckBoxGetCheck(item(selectionMaskShowMaskedId)), 1u);
  EXPECT_EQ(wgCheckBoxGetCheck(item(selectionMaskShowUnmaskedId)), 0u);
  // Opening a project leaves the label empty although the slider stands at 128; the tests see a
  // number there only after a slider notice.
  EXPECT_EQ(textOf(item(selectionMaskValueId)), "");
}

TEST_F(SelectionMask, FollowsTheActivatedProjectAndForgetsAClosedOne) {
  Project* a = open("A");
  Project* b = open("B");
  ASSERT_TRUE(a && b);
  // Values unlike the defaults of 128 and 0, written behind the palette's back. As b was opened
  // last, the broadcast has to bring them in.
  a->maskOpacity = 50;
  a->maskInverted = 1;
  paletteNotifyBroadcast(a->view, WM_MDIACTIVATE, 0, 0);
  EXPECT_EQ(selectionMaskGetProject(), a);
  EXPECT_EQ(slider(), 50);
  EXPECT_EQ(wgCheckBoxGetCheck(item(selectionMaskShowUnmaskedId)), 1u);
  EXPECT_EQ(wgCheckBoxGetCheck(item(selectionMaskShowMaskedId)), 0u);
  // A notice sent outside a broadcast is not read.
  PaletteNotify forged = {b->view, WM_MDIACTIVATE, 0, 0};
  SendMessageA(dialog, messagePaletteNotify(), WPARAM(&forged), 0);
  EXPECT_EQ(selectionMaskGetProject(), a);

  // The close notice disables the boxes and forgets the project.
  paletteNotifyBroadcast(a->view, WM_CLOSE, 0, 0);
  EXPECT_FALSE(IsWindowEnabled(item(selectionMaskShowMaskedId)));
  EXPECT_FALSE(IsWindowEnabled(item(selectionMaskShowUnmaskedId)));
  EXPECT_EQ(selectionMaskGetProject(), nullptr);
}

TEST_F(SelectionMask, WithNoProjectTheSliderOnlyWritesItsValue) {
  Project* p = open("A");
  ASSERT_NE(p, nullptr);
  // The project may be gone after this, so p is not used again.
  mdiCloseWindow(projectGetWindow(p));
  EXPECT_FALSE(IsWindowEnabled(item(selectionMaskShowMaskedId)));
  renders.clear();
  moveSlider(77);
  EXPECT_EQ(textOf(item(selectionMaskValueId)), "77");
  EXPECT_TRUE(renders.empty());
  EXPECT_EQ(selectionMaskGetProject(), nullptr);
}

TEST_F(SelectionMask, SliderAndBoxesSetTheProjectAndRenderTheWholeImage) {
  Project* p = open("A");
  ASSERT_NE(p, nullptr);
  renders.clear();
  moveSlider(200);
  EXPECT_EQ(p->maskOpacity, 200);
  EXPECT_EQ(p->maskInverted, 0);
  EXPECT_EQ(textOf(item(selectionMaskValueId)), "200");
  // Quick Mask was not turned on here, yet one slider step renders once; the colour box renders
  // only with it on.
  ASSERT_EQ(renders.size(), 1u);
  EXPECT_EQ(renders[0].project, p);
  EXPECT_EQ(renders[0].width, 64);
  EXPECT_EQ(renders[0].height, 48);

  // "Show unmasked": inverted, one whole-image render, "Show masked" cleared.
  renders.clear();
  clickBox(selectionMaskShowUnmaskedId);
  EXPECT_EQ(p->maskInverted, 1);
  ASSERT_EQ(renders.size(), 1u);
  EXPECT_EQ(renders[0].x, 0);
  EXPECT_EQ(renders[0].y, 0);
  EXPECT_EQ(renders[0].width, 64);
  EXPECT_EQ(renders[0].height, 48);
  EXPECT_EQ(wgCheckBoxGetCheck(item(selectionMaskShowUnmaskedId)), 1u);
  EXPECT_EQ(wgCheckBoxGetCheck(item(selectionMaskShowMaskedId)), 0u);
  // A second click on the checked box keeps it checked (the pair acts as radio buttons).
  clickBox(selectionMaskShowUnmaskedId);
  EXPECT_EQ(wgCheckBoxGetCheck(item(selectionMaskShowUnmaskedId)), 1u);
  EXPECT_EQ(p->maskInverted, 1);
  // The slider keeps what the boxes show.
  moveSlider(10);
  EXPECT_EQ(p->maskInverted, 1);
  clickBox(selectionMaskShowMaskedId);
  EXPECT_EQ(p->maskInverted, 0);
  EXPECT_EQ(wgCheckBoxGetCheck(item(selectionMaskShowUnmaskedId)), 0u);
}

TEST_F(SelectionMask, TheColourBoxPicksThroughTheColourPicker) {
  Project* p = open("A");
  ASSERT_NE(p, nullptr);
  // Quick Mask off: the colour changes, nothing is rendered.
  pickerScript("rgb 10 200 30\n");
  renders.clear();
  clickColorBox();
  uint8_t c[3] = {};
  projectGetMaskColor(p, c);
  EXPECT_EQ(c[0], 10);
  EXPECT_EQ(c[1], 200);
  EXPECT_EQ(c[2], 30);
  EXPECT_TRUE(renders.empty());
  EXPECT_NE(pickerLog().find("prompt \"Pick new QuickMask color\""), std::string::npos);
  // The source colour holds 0 0 255, the new project's blue: the picker is started from the
  // current mask colour.
  EXPECT_NE(pickerLog().find("source 8 0 0 255 0 target 8"), std::string::npos);
  // Quick Mask on: the whole image is rendered again.
  projectSetFlags(p, projectFlagQuickMask);
  pickerScript("rgb 255 0 0\n");
  clickColorBox();
  projectGetMaskColor(p, c);
  EXPECT_EQ(c[0], 255);
  EXPECT_EQ(c[2], 0);
  // The list was checked to be empty after the first pick, so this single entry belongs to the
  // second.
  ASSERT_EQ(renders.size(), 1u);
  EXPECT_EQ(renders[0].width, 64);
  // Cancelled: nothing changes, nothing is rendered.
  renders.clear();
  pickerScript("cancel\n");
  clickColorBox();
  projectGetMaskColor(p, c);
  EXPECT_EQ(c[0], 255);
  EXPECT_TRUE(renders.empty());
  // Outside the box no picker runs.
  pickerScript("rgb 1 2 3\n");
  // At x = 40 the click misses the box that x = 15 hits. Had the picker run, red would now be 1
  // and not 255.
  SendMessageA(dialog, WM_LBUTTONUP, 0, MAKELPARAM(40, 15));
  projectGetMaskColor(p, c);
  EXPECT_EQ(c[0], 255);
  projectClearFlags(p, projectFlagQuickMask);
}

TEST_F(SelectionMask, AProjectClosedUnderThePaletteIsNotTouched) {
  Project* a = open("A");
  Project* b = open("B");
  ASSERT_TRUE(a && b);
  paletteNotifyBroadcast(a->view, WM_MDIACTIVATE, 0, 0);
  ASSERT_EQ(selectionMaskGetProject(), a);
  // The window destroyed without its close notice: the palette still held the project.
  projectClearFlags(a, projectFlagModified);
  // DestroyWindow sends no WM_CLOSE, so the palette is not told through that notice and must find
  // out by itself that its project has gone.
  DestroyWindow(projectGetWindow(a));
  mdiPump();
  renders.clear();
  moveSlider(99);
  EXPECT_EQ(textOf(item(selectionMaskValueId)), "99");
  // Compares addresses only; a must not be dereferenced from here on.
  for (const Render& r : renders) EXPECT_NE(r.project, a);
  clickBox(selectionMaskShowUnmaskedId);
  clickColorBox();
  // The palette now works on the project that is open, if any.
  if (selectionMaskGetProject()) {
    EXPECT_EQ(selectionMaskGetProject(), b);
  }

  // Close All (each project asked to close in turn), then the slider and the boxes.
  Project* c = open("C");
  ASSERT_NE(c, nullptr);
  paletteNotifyBroadcast(c->view, WM_MDIACTIVATE, 0, 0);
  for (Project* p = projectGetFirst(); p;) {
    // Read before the close, since p cannot be relied on afterwards.
    Project* next = projectGetNext(p);
    projectClearFlags(p, projectFlagModified);
    projectClose(p);
    p = next;
  }
  mdiPump();
  EXPECT_EQ(projectGetFirst(), nullptr);
  renders.clear();
  moveSlider(5);
  clickBox(selectionMaskShowMaskedId);
  clickColorBox();
  EXPECT_EQ(selectionMaskGetProject(), nullptr);
  EXPECT_TRUE(renders.empty());
}

}  // namespace
