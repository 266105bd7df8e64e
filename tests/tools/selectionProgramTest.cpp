// The program started from a copy of its folder: the user makes a new project, drags a rectangle
// with the marquee (M), clicks the canvas with the Magic Wand (W), undoes the wand with Ctrl+Z and
// saves the project. The selection shows as the Quick Mask overlay: the view's pixels inside and
// outside the rectangle tell it after each step; the project read back is the untouched canvas.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/files/projectFormat.h"
#include "image/image.h"
#include "image/object.h"
#include "image/objectList.h"
#include "menuLayout.h"
#include "tests/shell/programFolderFixture.h"

namespace {

std::string fixtureRoot() { return programFolder() + "\\..\\tests\\selectionProgramFixtures"; }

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
  return (!s->className || std::strcmp(cls, s->className) == 0) && (!s->text || std::strstr(text, s->text));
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

// The common file requester: a top-level dialog of the program holding the file name box.
BOOL CALLBACK searchRequester(HWND window, LPARAM param) {
  Search* s = reinterpret_cast<Search*>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  char cls[64] = {};
  GetClassNameA(window, cls, sizeof cls);
  if (pid != s->pid || !IsWindowVisible(window) || std::strcmp(cls, "#32770") != 0) return TRUE;
  if (!GetDlgItem(window, 1148) && !GetDlgItem(window, 1152)) return TRUE;
  s->found = window;
  return FALSE;
}

HWND waitForRequester(HANDLE process, DWORD pid) {
  for (int i = 0; i < 200; ++i) {
    Search s = {pid, nullptr, nullptr, nullptr};
    EnumWindows(searchRequester, reinterpret_cast<LPARAM>(&s));
    if (s.found) return s.found;
    if (WaitForSingleObject(process, 0) == WAIT_OBJECT_0) return nullptr;
    Sleep(100);
  }
  return nullptr;
}

bool fileThere(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  return GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data) && data.nFileSizeLow > 0;
}

struct Running {
  PROCESS_INFORMATION pi = {};
  ~Running() {
    if (!pi.hProcess) return;
    if (WaitForSingleObject(pi.hProcess, 0) != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 99);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
  }
};

void settle() { Sleep(400); }

// The colour on the screen at a point of the view's client area.
COLORREF viewPixel(HWND view, int x, int y) {
  POINT pt = {x, y};
  ClientToScreen(view, &pt);
  HDC screen = GetDC(nullptr);
  const COLORREF c = GetPixel(screen, pt.x, pt.y);
  ReleaseDC(nullptr, screen);
  return c;
}

// Waits until the two points show the same colour (same) or different colours (!same).
bool waitPixels(HWND view, POINT a, POINT b, bool same) {
  for (int i = 0; i < 100; ++i) {
    const bool eq = viewPixel(view, a.x, a.y) == viewPixel(view, b.x, b.y);
    if (eq == same) return true;
    Sleep(100);
  }
  return false;
}

}  // namespace

TEST(SelectionProgram, MarqueeAndWandShowInTheViewAndTheProjectIsSaved) {
  std::string folder = fixtureRoot() + "\\select";
  CreateDirectoryA(fixtureRoot().c_str(), nullptr);
  removeTree(folder);
  copyTree(programFolder(), folder, "users");
  const std::string saved = folder + "\\selected.kvr";
  std::string exe = folder + "\\Ardentia.exe", commandLine = "\"" + exe + "\"";
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  Running run;
  PROCESS_INFORMATION& pi = run.pi;
  ASSERT_TRUE(
      CreateProcessA(exe.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &si, &pi));
  const DWORD pid = pi.dwProcessId;
  HWND screen = waitFor(pi.hProcess, pid, "MainScreenClass", nullptr);
  ASSERT_NE(screen, nullptr);
  HWND frame = waitFor(pi.hProcess, pid, "MainWindowClass", nullptr);
  ASSERT_NE(frame, nullptr);
  Sleep(1000);

  // Project > New with the offered size (800 x 800, RGB, black), then OK.
  PostMessageA(frame, WM_COMMAND, commandNewProject, 0);
  HWND dialog = waitFor(pi.hProcess, pid, nullptr, "New Project", 10000);
  ASSERT_NE(dialog, nullptr);
  settle();
  PostMessageA(dialog, WM_COMMAND, IDOK, 0);
  HWND view = waitFor(pi.hProcess, pid, "ProjectChildClass", nullptr, 10000);
  ASSERT_NE(view, nullptr);
  settle();

  RECT r;
  GetClientRect(view, &r);
  const POINT inside = {r.right * 3 / 8, r.bottom * 3 / 8}, outside = {r.right * 5 / 8, r.bottom * 5 / 8};
  ASSERT_TRUE(waitPixels(view, inside, outside, true)) << "the new canvas is one colour";

  // M and a drag over the upper left quarter of the view: the rectangle shows the Quick Mask.
  PostMessageA(frame, WM_COMMAND, commandToolMarquee, 0);
  settle();
  const int x0 = r.right / 4, y0 = r.bottom / 4, x1 = r.right / 2, y1 = r.bottom / 2;
  PostMessageA(view, WM_MOUSEMOVE, 0, MAKELPARAM(x0, y0));
  PostMessageA(view, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x0, y0));
  for (int i = 1; i <= 10; ++i)
    PostMessageA(view, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x0 + (x1 - x0) * i / 10, y0 + (y1 - y0) * i / 10));
  PostMessageA(view, WM_LBUTTONUP, 0, MAKELPARAM(x1, y1));
  settle();
  EXPECT_TRUE(waitPixels(view, inside, outside, false)) << "the rectangle is selected, the rest not";
  const COLORREF selected = viewPixel(view, inside.x, inside.y), plain = viewPixel(view, outside.x, outside.y);

  // W and a click outside the rectangle: the black canvas is one region, all of it selected.
  PostMessageA(frame, WM_COMMAND, commandToolMagicWand, 0);
  settle();
  PostMessageA(view, WM_MOUSEMOVE, 0, MAKELPARAM(outside.x, outside.y));
  PostMessageA(view, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(outside.x, outside.y));
  PostMessageA(view, WM_LBUTTONUP, 0, MAKELPARAM(outside.x, outside.y));
  settle();
  EXPECT_TRUE(waitPixels(view, inside, outside, true)) << "the wand selected the whole canvas";
  EXPECT_EQ(selected, viewPixel(view, outside.x, outside.y));

  // Ctrl+Z takes the wand's step back: the rectangle alone again.
  PostMessageA(frame, WM_COMMAND, commandUndo, 0);
  settle();
  EXPECT_TRUE(waitPixels(view, inside, outside, false)) << "undo gave back the rectangle";
  EXPECT_EQ(plain, viewPixel(view, outside.x, outside.y));

  // Project > Save of a project without a file asks for its name.
  PostMessageA(frame, WM_COMMAND, commandSaveProject, 0);
  HWND requester = waitForRequester(pi.hProcess, pid);
  ASSERT_NE(requester, nullptr);
  settle();
  HWND name = GetDlgItem(requester, 1148) ? GetDlgItem(requester, 1148) : GetDlgItem(requester, 1152);
  SendMessageA(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(saved.c_str()));
  PostMessageA(requester, WM_COMMAND, IDOK, 0);
  for (int i = 0; i < 100 && !fileThere(saved); ++i) Sleep(100);
  ASSERT_TRUE(fileThere(saved));
  settle();

  PostMessageA(screen, WM_CLOSE, 0, 0);
  DWORD code = 999;
  if (WaitForSingleObject(pi.hProcess, 20000) == WAIT_OBJECT_0) GetExitCodeProcess(pi.hProcess, &code);
  EXPECT_EQ(code, 0u);

  // Selecting changes no pixel: the saved canvas is all black.
  ProjectFileContent content = {};
  uint32_t error = 0;
  ASSERT_EQ(1, projectFormatRead(saved.c_str(), nullptr, &content, &error)) << error;
  EXPECT_EQ(800, content.width);
  Object* o = objectListGetFirst(content.objects);
  ASSERT_NE(o, nullptr);
  const Image* image = objectGetImage(o);
  ASSERT_NE(image, nullptr);
  int nonBlack = 0;
  for (int c = 0; c < image->channelCount; ++c)
    for (int32_t yy = 0; yy < image->height; ++yy)
      for (int32_t xx = 0; xx < image->width; ++xx)
        nonBlack +=
            image->channels[c].firstSample[yy * imageChannelStride(image, c) + xx * image->channels[c].pixelStep] != 0;
  EXPECT_EQ(0, nonBlack);
  projectFormatFreeObjects(content.objects, nullptr);
}
