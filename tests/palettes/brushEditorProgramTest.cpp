// The program started from a copy of its folder: the user shapes the brush in the docked Brush
// Editor (typed hardness, a slider drag, the type menu) and the preview on the screen follows; the
// brush shaped there paints a new project, and after X the paintbrush paints in the swapped colour.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tests/shell/programDriver.h"

namespace {

std::string fixtureRoot() { return programFolder() + "\\..\\tests\\brushEditorProgramFixtures"; }

struct Search {
  DWORD pid;
  const char* className;
  const char* text;
  HWND found;
};

bool matches(HWND window, const Search* s) {
  char cls[128] = {}, text[128] = {};
  GetClassNameA(window, cls, sizeof cls);
  GetWindowTextA(window, text, sizeof text);
  return (!s->className || std::strcmp(cls, s->className) == 0) && (!s->text || std::strcmp(text, s->text) == 0);
}

BOOL CALLBACK searchChild(HWND window, LPARAM param) {
  Search* s = reinterpret_cast<Search*>(param);
  if (!matches(window, s) || !IsWindowVisible(window)) return TRUE;
  s->found = window;
  return FALSE;
}

BOOL CALLBACK searchTop(HWND window, LPARAM param) {
  Search* s = reinterpret_cast<Search*>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (pid != s->pid || !IsWindowVisible(window)) return TRUE;
  if (matches(window, s)) {
    s->found = window;
    return FALSE;
  }
  EnumChildWindows(window, searchChild, param);
  return s->found ? FALSE : TRUE;
}

// A visible window of the process, top-level or child, by class and text.
HWND findWindow(DWORD pid, const char* className, const char* text) {
  Search s = {pid, className, text, nullptr};
  EnumWindows(searchTop, reinterpret_cast<LPARAM>(&s));
  return s.found;
}

HWND waitFor(HANDLE process, DWORD pid, const char* className, const char* text, DWORD ms = 30000) {
  for (DWORD waited = 0; waited < ms; waited += 100) {
    if (HWND w = findWindow(pid, className, text)) return w;
    if (WaitForSingleObject(process, 0) == WAIT_OBJECT_0) return nullptr;
    Sleep(100);
  }
  return nullptr;
}

// The screen's pixels of a window's client area, as COLORREFs row by row.
struct Shot {
  int width = 0, height = 0;
  std::vector<COLORREF> pixels;
  COLORREF at(int x, int y) const { return pixels[size_t(y) * width + x]; }
};

Shot shoot(HWND window) {
  Shot shot;
  RECT r;
  GetClientRect(window, &r);
  POINT origin = {0, 0};
  ClientToScreen(window, &origin);
  shot.width = r.right;
  shot.height = r.bottom;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = shot.width;
  info.bmiHeader.biHeight = -shot.height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (dib) {
    HGDIOBJ old = SelectObject(memory, dib);
    BitBlt(memory, 0, 0, shot.width, shot.height, screen, origin.x, origin.y, SRCCOPY);
    GdiFlush();
    const uint32_t* px = static_cast<const uint32_t*>(bits);
    for (int i = 0; i < shot.width * shot.height; ++i)
      shot.pixels.push_back(RGB(px[i] >> 16 & 0xFF, px[i] >> 8 & 0xFF, px[i] & 0xFF));
    SelectObject(memory, old);
    DeleteObject(dib);
  }
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return shot;
}

// A 24-bit BMP of the shot, for a person to look at.
void shotWrite(const Shot& shot, const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return;
  int rowBytes = (shot.width * 3 + 3) & ~3;
  uint32_t size = 54 + uint32_t(rowBytes * shot.height);
  uint8_t header[54] = {'B', 'M'};
  auto put = [&header](int at, uint32_t v) { std::memcpy(header + at, &v, 4); };
  put(2, size);
  put(10, 54);
  put(14, 40);
  put(18, uint32_t(shot.width));
  put(22, uint32_t(shot.height));
  header[26] = 1;
  header[28] = 24;
  std::fwrite(header, 1, 54, f);
  std::vector<uint8_t> row(rowBytes);
  for (int y = shot.height - 1; y >= 0; --y) {
    for (int x = 0; x < shot.width; ++x) {
      COLORREF c = shot.at(x, y);
      row[x * 3] = GetBValue(c);
      row[x * 3 + 1] = GetGValue(c);
      row[x * 3 + 2] = GetRValue(c);
    }
    std::fwrite(row.data(), 1, row.size(), f);
  }
  std::fclose(f);
}

int greyOf(COLORREF c) { return (GetRValue(c) + GetGValue(c) + GetBValue(c)) / 3; }

std::string textOf(HWND window) {
  char text[128] = {};
  SendMessageA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
  return text;
}

// The system EDIT inside a toolkit field.
HWND innerEdit(HWND field) { return FindWindowExA(field, nullptr, "Edit", nullptr); }

// Typing into a field: select what is there, then one character message per key.
void typeInto(HWND field, const char* text) {
  HWND edit = innerEdit(field);
  PostMessageA(edit, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
  PostMessageA(edit, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
  PostMessageA(edit, EM_SETSEL, 0, -1);
  for (const char* c = text; *c; ++c) PostMessageA(edit, WM_CHAR, WPARAM(*c), 1);
}

void click(HWND window, int x, int y) {
  PostMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
  PostMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

// The program works through posted input at its own pace, slowly on a busy machine: the test waits
// for what the user would see (a field's text, the picture on the screen), never for a fixed time.
template <typename Condition>
bool waitUntil(Condition done, DWORD ms = 20000) {
  for (DWORD waited = 0;; waited += 50) {
    if (done()) return true;
    if (waited >= ms) return false;
    Sleep(50);
  }
}

// The first shot of the window that shows what is expected, else the last one when the time is up.
template <typename Expected>
Shot waitForShot(HWND window, Expected shows, DWORD ms = 20000) {
  Shot shot;
  waitUntil([&] {
    shot = shoot(window);
    return shot.width > 0 && shows(shot);
  }, ms);
  return shot;
}

// The window is the one the user sees at its centre and its four corners: on the screen, uncovered.
bool inSight(HWND window) {
  RECT r;
  if (!IsWindowVisible(window) || !GetWindowRect(window, &r)) return false;
  const POINT points[] = {{(r.left + r.right) / 2, (r.top + r.bottom) / 2}, {r.left, r.top}, {r.right - 1, r.top},
                          {r.left, r.bottom - 1}, {r.right - 1, r.bottom - 1}};
  for (POINT p : points)
    if (p.x < 0 || p.y < 0 || p.x >= GetSystemMetrics(SM_CXSCREEN) || p.y >= GetSystemMetrics(SM_CYSCREEN) ||
        WindowFromPoint(p) != window)
      return false;
  return true;
}

struct IdSearch {
  int id;
  HWND found;
};

BOOL CALLBACK searchId(HWND window, LPARAM param) {
  IdSearch* s = reinterpret_cast<IdSearch*>(param);
  if (GetDlgCtrlID(window) != s->id || !IsWindowVisible(window)) return TRUE;
  s->found = window;
  return FALSE;
}

// A visible control of the id anywhere under the window (the tuner's fields sit in its panels).
HWND descendantWithId(HWND window, int id) {
  IdSearch s = {id, nullptr};
  EnumChildWindows(window, searchId, reinterpret_cast<LPARAM>(&s));
  return s.found;
}

BOOL CALLBACK searchPopup(HWND window, LPARAM param) {
  Search* s = reinterpret_cast<Search*>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (pid != s->pid || !IsWindowVisible(window) || !(GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST)) return TRUE;
  char cls[64] = {};
  GetClassNameA(window, cls, sizeof cls);
  if (std::strcmp(cls, "#32770") != 0) return TRUE;
  s->found = window;
  return FALSE;
}

// The toolkit's popup menu: a topmost dialog of the program.
HWND waitForPopup(DWORD pid) {
  for (int i = 0; i < 200; ++i) {
    Search s = {pid, nullptr, nullptr, nullptr};
    EnumWindows(searchPopup, reinterpret_cast<LPARAM>(&s));
    if (s.found) return s.found;
    Sleep(100);
  }
  return nullptr;
}

}  // namespace

TEST(BrushEditorProgram, ShapingTheBrushShowsInThePreview) {
  ProgramRun run;
  ASSERT_TRUE(programStart(&run, fixtureRoot(), "shape"));
  DWORD pid = run.pid;

  // The Brush Editor sits at the foot of the Palettes column: the user closes History, Objects,
  // the two shelves and the Color Tuner through View > Palettes to see all of it. Each item only
  // toggles its palette, so start-up must have made them all first.
  const char* above[] = {"History", "Objects", "Brush Shelf", "Color Shelf", "Color Tuner"};
  HWND type = waitFor(run.pi.hProcess, pid, nullptr, "Ellipse", 20000);
  ASSERT_NE(type, nullptr);
  for (const char* title : above) ASSERT_NE(waitFor(run.pi.hProcess, pid, "#32770", title, 20000), nullptr) << title;
  for (WPARAM palette : {commandPaletteUndoRedoHistory, commandPaletteObjects, commandPaletteBrushShelf,
                         commandPaletteColorShelf, commandPaletteColorTuner}) PostMessageA(run.frame, WM_COMMAND, palette, 0);
  for (const char* title : above)
    ASSERT_TRUE(waitUntil([&] { return !findWindow(pid, "#32770", title); })) << title << " still open";
  HWND dialog = GetParent(type);
  HWND preview = GetDlgItem(dialog, 2049), hardness = GetDlgItem(dialog, 2056), diameter = GetDlgItem(dialog, 2052);
  HWND diameterSlider = GetDlgItem(dialog, 2053);
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(textOf(innerEdit(diameter)), "25");
  EXPECT_EQ(textOf(innerEdit(hardness)), "0");

  // The soft round tip: dark in the middle, fading out well before the edge at 40 pixels off centre.
  // The column moves up once the palettes are gone: the shot waits for the preview to be painted
  // where the user sees it.
  ASSERT_TRUE(waitUntil([&] { return inSight(preview); })) << "the preview never came into sight";
  Shot soft = waitForShot(preview, [](const Shot& s) { return greyOf(s.at(0, 0)) > 150 && greyOf(s.at(48, 48)) < 10; });
  ASSERT_EQ(soft.width, 96);
  const int light = greyOf(soft.at(0, 0));
  EXPECT_GT(light, 150);
  EXPECT_LT(greyOf(soft.at(48, 48)), 10);
  EXPECT_GT(greyOf(soft.at(88, 48)), light - 40);

  // Hardness 100 %: solid out to 40 pixels.
  typeInto(hardness, "100");
  EXPECT_TRUE(waitUntil([&] { return textOf(innerEdit(hardness)) == "100"; })) << textOf(innerEdit(hardness));
  Shot hard = waitForShot(preview, [](const Shot& s) { return greyOf(s.at(88, 48)) < 10; });
  EXPECT_LT(greyOf(hard.at(88, 48)), 10);

  // A drag of the diameter slider to its right end shows 256 in the field.
  RECT sr;
  GetClientRect(diameterSlider, &sr);
  PostMessageA(diameterSlider, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 2));
  PostMessageA(diameterSlider, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(sr.right / 2, 2));
  PostMessageA(diameterSlider, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(sr.right + 20, 2));
  PostMessageA(diameterSlider, WM_LBUTTONUP, 0, MAKELPARAM(sr.right + 20, 2));
  EXPECT_TRUE(waitUntil([&] { return textOf(innerEdit(diameter)) == "256"; })) << textOf(innerEdit(diameter));

  // The type button's menu: "Rectangular" is its first row.
  click(type, 10, 10);
  HWND popup = waitForPopup(pid);
  ASSERT_NE(popup, nullptr);
  RECT pr;
  GetClientRect(popup, &pr);
  PostMessageA(popup, WM_MOUSEMOVE, 0, MAKELPARAM(pr.right / 2, 8));
  click(popup, pr.right / 2, 8);
  EXPECT_TRUE(waitUntil([&] { return textOf(type) == "Rectangle"; })) << textOf(type);
  // The hard square reaches 33 pixels from the centre along the axes: 40 pixels off is empty again,
  // a corner point at (30, 30) off is solid.
  Shot square = waitForShot(preview, [light](const Shot& s) {
    return greyOf(s.at(88, 48)) > light - 10 && greyOf(s.at(78, 78)) < 10;
  });
  EXPECT_GT(greyOf(square.at(88, 48)), light - 10);
  EXPECT_LT(greyOf(square.at(78, 78)), 10);
  shotWrite(shoot(dialog), programFolder() + "\\..\\brushEditorScreenshot.bmp");

  // X swaps the colours through the frame's accelerator. The Color Tuner opened after it (the same
  // queue) shows the first colour, white before, black now; the editor stays.
  PostMessageA(run.frame, WM_KEYDOWN, 'X', 0x002D0001);
  PostMessageA(run.frame, WM_KEYUP, 'X', 0xC02D0001);
  PostMessageA(run.frame, WM_COMMAND, commandPaletteColorTuner, 0);
  HWND tuner = waitFor(run.pi.hProcess, pid, "#32770", "Color Tuner", 20000);
  ASSERT_NE(tuner, nullptr);
  HWND red = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (red = descendantWithId(tuner, 1490)) != nullptr; }));
  EXPECT_TRUE(waitUntil([&] { return textOf(innerEdit(red)) == "0"; })) << textOf(innerEdit(red));
  EXPECT_TRUE(IsWindow(dialog));
  EXPECT_EQ(WaitForSingleObject(run.pi.hProcess, 0), DWORD(WAIT_TIMEOUT));

  EXPECT_EQ(programClose(&run), 0u);
}

namespace {

// The bounds of the black pixels in a shot.
RECT blackBounds(const Shot& shot) {
  RECT r = {shot.width, shot.height, -1, -1};
  for (int y = 0; y < shot.height; ++y)
    for (int x = 0; x < shot.width; ++x)
      if (shot.at(x, y) == RGB(0, 0, 0)) {
        if (x < r.left) r.left = x;
        if (y < r.top) r.top = y;
        if (x > r.right) r.right = x;
        if (y > r.bottom) r.bottom = y;
      }
  return r;
}

// The run of light pixels down the column through (x, y): the painted stroke's width there.
int lightRunAt(const Shot& shot, int x, int y) {
  int top = y, bottom = y;
  while (top > 0 && greyOf(shot.at(x, top - 1)) > 128) --top;
  while (bottom + 1 < shot.height && greyOf(shot.at(x, bottom + 1)) > 128) ++bottom;
  return greyOf(shot.at(x, y)) > 128 ? bottom - top + 1 : 0;
}

void drag(HWND view, int x0, int y, int x1) {  // left to right
  PostMessageA(view, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x0, y));
  for (int x = x0; x <= x1; x += 10) PostMessageA(view, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, y));
  PostMessageA(view, WM_LBUTTONUP, 0, MAKELPARAM(x1, y));
}

void key(HWND window, char k) {
  PostMessageA(window, WM_KEYDOWN, WPARAM(k), 1);
  PostMessageA(window, WM_KEYUP, WPARAM(k), 0xC0000001);
}

}  // namespace

// The brush shaped in the editor paints on a new project; after X the first colour is the old
// background colour.
TEST(BrushEditorProgram, PaintsWithTheShapedBrushAndTheSwappedColours) {
  ProgramRun run;
  ASSERT_TRUE(programStart(&run, fixtureRoot(), "paint"));
  DWORD pid = run.pid;
  HWND frame = run.frame;

  // A hard brush of 30 pixels.
  HWND type = waitFor(run.pi.hProcess, pid, nullptr, "Ellipse", 20000);
  ASSERT_NE(type, nullptr);
  HWND dialog = GetParent(type);
  HWND diameter = GetDlgItem(dialog, 2052), hardness = GetDlgItem(dialog, 2056);
  typeInto(diameter, "30");
  typeInto(hardness, "100");
  ASSERT_TRUE(waitUntil([&] { return textOf(innerEdit(diameter)) == "30" && textOf(innerEdit(hardness)) == "100"; }))
      << textOf(innerEdit(diameter)) << " " << textOf(innerEdit(hardness));

  // Project > New (Ctrl+N) on a black canvas of 200 x 150 pixels.
  PostMessageA(frame, WM_COMMAND, commandNewProject, 0);
  HWND box = waitFor(run.pi.hProcess, pid, nullptr, "New Project...", 20000);
  ASSERT_NE(box, nullptr);
  SendMessageA(innerEdit(GetDlgItem(box, 16386)), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("200"));
  SendMessageA(innerEdit(GetDlgItem(box, 16387)), WM_SETTEXT, 0, reinterpret_cast<LPARAM>("150"));
  PostMessageA(box, WM_COMMAND, IDOK, 0);
  HWND view = waitFor(run.pi.hProcess, pid, "ProjectChildClass", nullptr, 20000);
  ASSERT_NE(view, nullptr);
  // The canvas, black, centred in the view (the view may keep a black pixel of margin round it),
  // once the display has drawn it.
  // The display thread draws it tile by tile.
  Shot before = waitForShot(view, [](const Shot& s) {
    RECT b = blackBounds(s);
    return b.right - b.left + 1 >= 200 && b.bottom - b.top + 1 >= 150;
  });
  RECT black = blackBounds(before);
  ASSERT_GE(black.right - black.left + 1, 200);
  ASSERT_LE(black.right - black.left + 1, 202);
  ASSERT_GE(black.bottom - black.top + 1, 150);
  ASSERT_LE(black.bottom - black.top + 1, 152);
  RECT image = {(black.left + black.right + 1) / 2 - 100, (black.top + black.bottom + 1) / 2 - 75, 0, 0};

  // The paintbrush (D) in the first colour, white, across the canvas.
  key(frame, 'D');
  const int y = image.top + 60, x0 = image.left + 30, x1 = image.left + 170, cutX = image.left + 100;
  drag(view, x0, y, x1);
  // The bar is on the screen before the colours change.
  waitForShot(view, [&](const Shot& s) { return greyOf(s.at(x1 - 20, y)) > 240 && greyOf(s.at(x0 + 20, y)) > 240; });
  // X: the first colour becomes black, and a stroke down through the white bar cuts it.
  key(frame, 'X');
  PostMessageA(view, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(cutX, y - 45));
  for (int at = y - 40; at <= y + 45; at += 10) PostMessageA(view, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(cutX, at));
  PostMessageA(view, WM_LBUTTONUP, 0, MAKELPARAM(cutX, y + 45));
  Shot after = waitForShot(view, [&](const Shot& s) { return s.at(cutX, y) == RGB(0, 0, 0); });
  shotWrite(after, programFolder() + "\\..\\brushPaintScreenshot.bmp");
  // The white bar is as thick as the brush, black above and below it.
  int width = lightRunAt(after, image.left + 60, y);
  EXPECT_GE(width, 26);
  EXPECT_LE(width, 32);
  EXPECT_EQ(after.at(image.left + 60, y - 20), RGB(0, 0, 0));
  EXPECT_EQ(after.at(image.left + 60, y + 20), RGB(0, 0, 0));
  // The black cut is as wide as the brush too.
  EXPECT_EQ(after.at(cutX, y), RGB(0, 0, 0));
  int cutLeft = cutX, cutRight = cutX;
  while (cutLeft > image.left && greyOf(after.at(cutLeft - 1, y)) <= 128) --cutLeft;
  while (cutRight < image.left + 199 && greyOf(after.at(cutRight + 1, y)) <= 128) ++cutRight;
  EXPECT_GE(cutRight - cutLeft + 1, 26);
  EXPECT_LE(cutRight - cutLeft + 1, 32);
  EXPECT_GT(greyOf(after.at(image.left + 130, y)), 240);

  // Closing asks about the unsaved project: the test ends the program instead.
}
