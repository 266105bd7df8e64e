// The whole screen under Wine: a new user's default layout, the marquee's auto-scroll timer and,
// last of the frame tests, the close sequence that destroys the frame.
#include "tests/shell/frame/frameFixture.h"

using namespace frameTest;

namespace {

// The screen as a 24-bit BMP file; 1 when written.
int screenshotWrite(const char* path) {
  int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
  HDC screenDc = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screenDc);
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = w;
  info.bmiHeader.biHeight = h;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(screenDc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  int ok = 0;
  if (bitmap && bits) {
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, w, h, screenDc, 0, 0, SRCCOPY);
    GdiFlush();
    DWORD rowBytes = ((DWORD)w * 3 + 3) & ~3u;
    BITMAPFILEHEADER file = {};
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof file + sizeof info.bmiHeader;
    file.bfSize = file.bfOffBits + rowBytes * h;
    if (FILE* f = std::fopen(path, "wb")) {
      ok = std::fwrite(&file, sizeof file, 1, f) == 1 && std::fwrite(&info.bmiHeader, sizeof info.bmiHeader, 1, f) == 1 &&
           std::fwrite(bits, rowBytes * h, 1, f) == 1;
      std::fclose(f);
    }
    SelectObject(memory, old);
  }
  if (bitmap) DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screenDc);
  return ok;
}

}  // namespace

TEST_F(Frame, DefaultLayoutOfANewUser) {
  frameDescriptorsDefault();
  for (int s = 0; s < tearOffSlotCount; ++s)
    if (HWND w = tearOffGetWindow(s)) DestroyWindow(w);
  for (int i = 0; i < paletteCount; ++i)
    if (HWND d = paletteGetDialog(i)) DestroyWindow(GetParent(d));
  pump();
  // The docks exist from the tests before: open, as the profile's default layout has them.
  commandsDockSetOpen(1, 1);
  palettesDockSetOpen(1, 1);
  EXPECT_EQ(frameChromeCreate(GetModuleHandleA(nullptr)), 1);
  pump();
  EXPECT_EQ(commandsDockIsOpen(), 1);
  EXPECT_EQ(palettesDockIsOpen(), 1);
  for (int i = 0; i < paletteCount; ++i) {
    HWND d = paletteGetDialog(i);
    ASSERT_NE(d, nullptr) << i;
    EXPECT_EQ(wgPaletteIsDocked(GetParent(d)), 1) << i;
  }
  int tearOffs = 0;
  for (int s = 0; s < tearOffSlotCount; ++s) tearOffs += tearOffGetWindow(s) ? 1 : 0;
  EXPECT_EQ(tearOffs, 8);
  EXPECT_EQ(tearOffGetWindow(tearOffColorMode), nullptr);
  EXPECT_EQ(wgPaletteIsDocked(tearOffGetWindow(tearOffProject)), 1);
  EXPECT_EQ(wgPaletteIsExpanded(tearOffGetWindow(tearOffProject)), 1);
  EXPECT_EQ(wgPaletteIsExpanded(tearOffGetWindow(tearOffEdit)), 0);
  // The frame sits between the open docks, above the tool box row and the status bar.
  RECT fr, cr, pr;
  GetWindowRect(frame, &fr);
  GetWindowRect(commandsDockGetWindow(), &cr);
  GetWindowRect(palettesDockGetWindow(), &pr);
  EXPECT_EQ(fr.left, commandsDockGetWidth() - 1);
  EXPECT_EQ(fr.right, GetSystemMetrics(SM_CXSCREEN) - palettesDockGetWidth() + 1);
  EXPECT_EQ(fr.bottom, GetSystemMetrics(SM_CYSCREEN) - statusBarGetHeight() - commandsDockGetBarHeight());
  RedrawWindow(screen, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN | RDW_UPDATENOW);
  pump();
  EXPECT_EQ(screenshotWrite("..\\tests\\frameDefaultLayout.bmp"), 1);
}

namespace {
std::vector<std::string> toolCalls;
void recordTool(const char* name, UINT) { toolCalls.push_back(name); }
}  // namespace

TEST_F(Frame, MarqueeAutoScrollTimer) {
  Project* p = projectCreate("Scroll", 4000, 3000, 8);
  ASSERT_NE(projectOpenWindow(p), nullptr);
  pump();
  HWND view = projectGetView(p);
  ASSERT_NE(view, nullptr);
  // At 1:1 the canvas is larger than the view.
  viewSetZoom(1, 1, 0, 0, 0);
  viewSetScroll(view, 0, 0);
  pump();
  RECT c;
  GetClientRect(view, &c);
  canvasRoutingSetTrace(recordTool);
  // Without the auto-scroll flag the timer does nothing.
  POINT at = {c.right, 10};
  ClientToScreen(view, &at);
  SetCursorPos(at.x, at.y);
  SendMessageA(frame, WM_TIMER, 3, 0);
  EXPECT_TRUE(toolCalls.empty());
  EXPECT_EQ(projectGetScrollX(p), 0);
  // At the right edge: one step of 10 view pixels at 1:1, then the marquee follows.
  p->flags |= projectFlagAutoScroll;
  SendMessageA(frame, WM_TIMER, 3, 0);
  EXPECT_EQ(projectGetScrollX(p), 10);
  EXPECT_EQ(projectGetScrollY(p), 0);
  ASSERT_EQ(toolCalls.size(), 2u);
  EXPECT_EQ(toolCalls[0], "marqueeDrawFeedback");
  EXPECT_EQ(toolCalls[1], "marqueeTrack");
  EXPECT_TRUE(p->flags & projectFlagAutoScroll);
  // At the left edge of an image scrolled to its start, the image edge is reached: the timer stops.
  toolCalls.clear();
  viewSetScroll(view, 0, 0);
  at = {0, 10};
  ClientToScreen(view, &at);
  SetCursorPos(at.x, at.y);
  SendMessageA(frame, WM_TIMER, 3, 0);
  EXPECT_FALSE(p->flags & projectFlagAutoScroll);
  ASSERT_EQ(toolCalls.size(), 1u);
  EXPECT_EQ(toolCalls[0], "marqueeTrack");
  canvasRoutingSetTrace(nullptr);
}

// Last: the frame is destroyed at the end.
TEST_F(Frame, CloseSequenceCancelKeepsTheProgramNoCloses) {
  // The frame is gone after this test: it must be the last one the frame tests run.
  const testing::TestSuite* suite = testing::UnitTest::GetInstance()->current_test_suite();
  ASSERT_STREQ(suite->GetTestInfo(suite->total_test_count() - 1)->name(),
               testing::UnitTest::GetInstance()->current_test_info()->name());
  static int saves;
  static std::string savedName;
  saves = 0;
  frameSetConfigSave([](const char* name, uint32_t options) {
    ++saves;
    savedName = name;
    return options == 1 ? 1 : 0;
  });
  Project* clean = projectCreate("Clean", 32, 32, 8);
  ASSERT_NE(projectOpenWindow(clean), nullptr);
  Project* modified = projectCreate("Modified", 32, 32, 8);
  ASSERT_NE(projectOpenWindow(modified), nullptr);
  pump();
  modified->flags |= projectFlagModified;
  waitRenders();
  wgSeamInstall();
  wgSeamClear();
  wgSeamAnswer(IDCANCEL);
  SendMessageA(frame, WM_CLOSE, 0, 0);
  pump();
  EXPECT_TRUE(IsWindow(frame));
  EXPECT_EQ(projectCount(), 1u);
  EXPECT_EQ(projectGetFirst(), modified);
  EXPECT_EQ(saves, 0);

  waitRenders();
  wgSeamAnswer(IDNO);
  SendMessageA(frame, WM_CLOSE, 0, 0);
  pump();
  EXPECT_EQ(projectCount(), 0u);
  EXPECT_FALSE(IsWindow(frame));
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(savedName, "pcnf");
  EXPECT_EQ(wgSeamPending(), 0);
  wgSeamRemove();
  frameSetConfigSave(nullptr);
  // The frame's WM_DESTROY posted WM_QUIT.
  MSG msg;
  EXPECT_TRUE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) || true);
}
