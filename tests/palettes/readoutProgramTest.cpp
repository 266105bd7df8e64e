// The program started from a copy of its folder, with the tests' scripted colour picker in place of
// the shipped one: the user sets large red-and-white checkers in Project > Preferences >
// Transparency..., sees them behind a new transparent project, reads the pointer's position and
// colour in the Info Box, turns Quick Mask on and changes its overlay in the Selection Mask palette;
// started again, the program shows the checkers it stored.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "menuLayout.h"
#include "tests/shell/programDriver.h"

namespace {

std::string fixtureRoot() { return programFolder() + "\\..\\tests\\readoutProgramFixtures"; }

void addPicker(const std::string& folder) {
  const std::string picker = folder + "\\plugins\\tools\\ColorPicker.dll";
  CopyFileA((programFolder() + "\\..\\tests\\fixtures\\scriptedPicker\\ColorPicker.dll").c_str(), picker.c_str(),
            FALSE);
  // Red for the first checker colour, then green for the Quick Mask overlay.
  std::ofstream(picker + ".script", std::ios::binary) << "rgb 255 0 0\nrgb 0 255 0\n";
}

// Project > New at 200 x 150 with transparent contents: the new project's view.
HWND newTransparentProject(ProgramRun* run) {
  PostMessageA(run->frame, WM_COMMAND, commandNewProject, 0);
  HWND box = programWaitFor(run, nullptr, "New Project");
  if (!box) return nullptr;
  SendMessageA(programInnerEdit(GetDlgItem(box, 16386)), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("200"));
  SendMessageA(programInnerEdit(GetDlgItem(box, 16387)), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("150"));
  PostMessageA(box, WM_COMMAND, 49996, 0);  // Contents: Transparent
  programWaitIdle(box);
  PostMessageA(box, WM_COMMAND, IDOK, 0);
  HWND view = programWaitFor(run, "ProjectChildClass", nullptr);
  if (!view || !programWaitGone(box)) return nullptr;
  return view;
}

// The display's monitor correction may move a channel by a step or two.
bool closeTo(COLORREF a, COLORREF b) {
  return abs(GetRValue(a) - GetRValue(b)) <= 2 && abs(GetGValue(a) - GetGValue(b)) <= 2 &&
         abs(GetBValue(a) - GetBValue(b)) <= 2;
}

// The canvas's top-left corner in the view: the first pixel near the colour, row by row.
bool findColor(HWND view, COLORREF color, POINT* at) {
  RECT r;
  GetClientRect(view, &r);
  const std::vector<uint32_t> shot = viewShot(view);
  for (int y = 0; y < r.bottom; ++y)
    for (int x = 0; x < r.right; ++x) {
      const uint32_t v = shot[size_t(y) * r.right + x];
      if (closeTo(RGB((v >> 16) & 255, (v >> 8) & 255, v & 255), color)) {
        *at = {x, y};
        return true;
      }
    }
  return false;
}

// Waits for the view's point to show nearly the colour.
bool waitClose(HWND view, POINT at, COLORREF color) {
  return viewWaitPixel(view, at, [&](COLORREF c) { return closeTo(c, color); });
}

}  // namespace

TEST(ReadoutProgram, CheckersInfoBoxAndQuickMaskOverlay) {
  ProgramRun run;
  ASSERT_EQ(programStart(&run, fixtureRoot(), "readout", addPicker), 1);

  // Transparency...: "Large" from the size button's menu, the first swatch red, OK.
  PostMessageA(run.frame, WM_COMMAND, commandTransparencyPrefs, 0);
  HWND dialog = programWaitFor(&run, nullptr, "Transparency...");
  ASSERT_NE(dialog, nullptr);
  HWND size = GetDlgItem(dialog, 2051);
  ASSERT_NE(size, nullptr);
  EXPECT_EQ(programTextOf(size), "Medium");
  programClick(size, 10, 10);
  HWND popup = programWaitForPopup(&run);
  ASSERT_NE(popup, nullptr);
  programPopupChoose(popup, 2);
  programWaitText(size, "Large");
  EXPECT_EQ(programTextOf(size), "Large");
  // The swatch asks the scripted picker, which answers at once.
  programClick(GetDlgItem(dialog, 2049), 10, 10);
  programWaitIdle(dialog);
  PostMessageA(dialog, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(programWaitGone(dialog));
  programWaitIdle(run.frame);

  // A transparent project shows the checkers: red squares of 16 pixels from the corner.
  HWND view = newTransparentProject(&run);
  ASSERT_NE(view, nullptr);
  POINT corner;
  RECT vr;
  GetClientRect(view, &vr);
  programWaitUntil([&] { return findColor(view, RGB(255, 0, 0), &corner); });
  ASSERT_TRUE(findColor(view, RGB(255, 0, 0), &corner))
      << std::hex << viewPixel(view, vr.right / 2, vr.bottom / 2) << " " << std::dec << vr.right << "x" << vr.bottom;
  waitClose(view, {corner.x + 16, corner.y + 16}, RGB(255, 0, 0));
  EXPECT_TRUE(closeTo(viewPixel(view, corner.x + 15, corner.y), RGB(255, 0, 0)));
  EXPECT_TRUE(closeTo(viewPixel(view, corner.x + 16, corner.y), RGB(255, 255, 255)));
  EXPECT_TRUE(closeTo(viewPixel(view, corner.x + 16, corner.y + 16), RGB(255, 0, 0)));

  // The Info Box: the pointer over pixel (30, 40) reads 30.00 and 40.00; the colour there is the
  // white ground of the empty canvas.
  HWND x = programWaitForControl(&run, 0x5C2);
  ASSERT_NE(x, nullptr);
  HWND infoBox = GetParent(x);
  POINT over = {corner.x + 30, corner.y + 40};
  POINT screenOver = over;
  ClientToScreen(view, &screenOver);
  SetCursorPos(screenOver.x, screenOver.y);
  PostMessageA(view, WM_MOUSEMOVE, 0, MAKELPARAM(over.x, over.y));
  programWaitUntil([&] {
    return programTextOf(x) == "30.00" && programTextOf(GetDlgItem(infoBox, 0x5C3)) == "40.00" &&
           programTextOf(GetDlgItem(infoBox, 0x9000)) == "R" && programTextOf(GetDlgItem(infoBox, 0x9010)) == "255";
  });
  EXPECT_EQ(programTextOf(x), "30.00");
  EXPECT_EQ(programTextOf(GetDlgItem(infoBox, 0x5C3)), "40.00");
  EXPECT_EQ(programTextOf(GetDlgItem(infoBox, 0x9000)), "R");
  EXPECT_EQ(programTextOf(GetDlgItem(infoBox, 0x9010)), "255");
  EXPECT_EQ(programTextOf(GetDlgItem(infoBox, 0x5CA)), "");

  // Quick Mask on; the Selection Mask palette: the overlay green through the colour box, at full
  // opacity (slider dragged to its end). One of the two areas shows pure green, and the other box
  // brings the checkers back.
  programCommand(&run, commandQuickMask);
  HWND slider = programWaitForControl(&run, 1593);
  ASSERT_NE(slider, nullptr);
  HWND mask = GetParent(slider);
  programClick(mask, 15, 15);
  programWaitIdle(mask);
  RECT sr;
  GetClientRect(slider, &sr);
  PostMessageA(slider, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, sr.bottom / 2));
  PostMessageA(slider, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(sr.right / 2, sr.bottom / 2));
  PostMessageA(slider, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(sr.right + 30, sr.bottom / 2));
  PostMessageA(slider, WM_LBUTTONUP, 0, MAKELPARAM(sr.right + 30, sr.bottom / 2));
  programWaitText(GetDlgItem(mask, 1594), "255");
  EXPECT_EQ(programTextOf(GetDlgItem(mask, 1594)), "255");
  // Shown at full opacity: pure green where the overlay is, the checkers' red elsewhere.
  const POINT inside = {corner.x + 5, corner.y + 5};
  viewWaitPixel(view, inside, [](COLORREF c) { return closeTo(c, RGB(0, 255, 0)) || closeTo(c, RGB(255, 0, 0)); });
  const COLORREF masked = viewPixel(view, inside.x, inside.y);
  programClick(GetDlgItem(mask, 1600), 5, 5);
  viewWaitPixel(view, inside, [&](COLORREF c) { return c != masked; });
  const COLORREF unmasked = viewPixel(view, corner.x + 5, corner.y + 5);
  EXPECT_NE(masked, unmasked);
  EXPECT_TRUE(closeTo(masked, RGB(0, 255, 0)) || closeTo(unmasked, RGB(0, 255, 0))) << std::hex << masked << " " << unmasked;
  EXPECT_TRUE(closeTo(masked, RGB(255, 0, 0)) || closeTo(unmasked, RGB(255, 0, 0))) << std::hex << masked << " " << unmasked;
  EXPECT_EQ(programClose(&run, IDNO), 0u);

  // Started again in the same folder: a new transparent project shows the stored checkers, and the
  // dialog shows "Large".
  ProgramRun again;
  again.folder = run.folder;
  std::string exe = again.folder + "\\Ardentia.exe", commandLine = "\"" + exe + "\"";
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  ASSERT_TRUE(CreateProcessA(exe.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, again.folder.c_str(),
                             &si, &again.pi));
  again.pid = again.pi.dwProcessId;
  again.screen = programWaitFor(&again, "MainScreenClass", nullptr);
  again.frame = programWaitFor(&again, "MainWindowClass", nullptr);
  ASSERT_TRUE(again.screen && again.frame);
  ASSERT_TRUE(programWaitIdle(again.frame));
  view = newTransparentProject(&again);
  ASSERT_NE(view, nullptr);
  programWaitUntil([&] { return findColor(view, RGB(255, 0, 0), &corner); });
  ASSERT_TRUE(findColor(view, RGB(255, 0, 0), &corner));
  waitClose(view, {corner.x + 16, corner.y}, RGB(255, 255, 255));
  EXPECT_TRUE(closeTo(viewPixel(view, corner.x + 15, corner.y), RGB(255, 0, 0)));
  EXPECT_TRUE(closeTo(viewPixel(view, corner.x + 16, corner.y), RGB(255, 255, 255)));
  PostMessageA(again.frame, WM_COMMAND, commandTransparencyPrefs, 0);
  dialog = programWaitFor(&again, nullptr, "Transparency...");
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(programTextOf(GetDlgItem(dialog, 2051)), "Large");
  PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
  ASSERT_TRUE(programWaitGone(dialog));
  EXPECT_EQ(programClose(&again, IDNO), 0u);
}
