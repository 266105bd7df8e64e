// The program started from a copy of its folder: the user makes a new project, chooses the paint
// tool, drags a stroke over the canvas and sees it in the view, saves the project through the Save
// As requester and closes the program; the project file read back holds the stroke's pixels.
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

std::string fixtureRoot() { return programFolder() + "\\..\\tests\\paintProgramFixtures"; }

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

}  // namespace

TEST(PaintProgram, AStrokeIsSavedInTheProject) {
  std::string folder = fixtureRoot() + "\\stroke";
  CreateDirectoryA(fixtureRoot().c_str(), nullptr);
  removeTree(folder);
  copyTree(programFolder(), folder, "users");
  const std::string saved = folder + "\\painted.kvr";
  std::string exe = folder + "\\Ardentia.exe", commandLine = "\"" + exe + "\"";
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  Running run;
  PROCESS_INFORMATION& pi = run.pi;
  ASSERT_TRUE(CreateProcessA(exe.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &si, &pi));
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

  // The paint tool (the D key's command); a drag across the view paints with the first colour, white.
  PostMessageA(frame, WM_COMMAND, commandToolPaint, 0);
  settle();
  RECT r;
  GetClientRect(view, &r);
  const int y = r.bottom / 2, x0 = r.right / 4, x1 = r.right * 3 / 4;
  PostMessageA(view, WM_MOUSEMOVE, 0, MAKELPARAM(x0, y));
  PostMessageA(view, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x0, y));
  for (int x = x0; x <= x1; x += 10) PostMessageA(view, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x, y));
  PostMessageA(view, WM_LBUTTONUP, 0, MAKELPARAM(x1, y));
  settle();

  // The stroke shows in the view: white along the drag, the black canvas above it.
  POINT middle = {(x0 + x1) / 2, y}, above = {(x0 + x1) / 2, y - 40};
  ClientToScreen(view, &middle);
  ClientToScreen(view, &above);
  HDC screenDC = GetDC(nullptr);
  const COLORREF shown = GetPixel(screenDC, middle.x, middle.y), blank = GetPixel(screenDC, above.x, above.y);
  ReleaseDC(nullptr, screenDC);
  EXPECT_GT(GetRValue(shown) + GetGValue(shown) + GetBValue(shown), 600);
  EXPECT_LT(GetRValue(blank) + GetGValue(blank) + GetBValue(blank), 60);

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

  // The stroke in the file: white pixels in one band of the brush's height along a row, none
  // elsewhere, over the black background.
  ProjectFileContent content = {};
  uint32_t error = 0;
  ASSERT_EQ(1, projectFormatRead(saved.c_str(), nullptr, &content, &error)) << error;
  EXPECT_EQ(800, content.width);
  Object* o = objectListGetFirst(content.objects);
  ASSERT_NE(o, nullptr);
  const Image* image = objectGetImage(o);
  ASSERT_NE(image, nullptr);
  int32_t left = image->width, right = -1, top = image->height, bottom = -1, white = 0;
  for (int32_t yy = 0; yy < image->height; ++yy)
    for (int32_t xx = 0; xx < image->width; ++xx) {
      const uint8_t v = image->channels[0].firstSample[yy * imageChannelStride(image, 0) + xx * 3];
      if (v == 0) continue;
      left = xx < left ? xx : left;
      right = xx > right ? xx : right;
      top = yy < top ? yy : top;
      bottom = yy > bottom ? yy : bottom;
      if (v == 255) ++white;
    }
  EXPECT_GT(white, 500);
  EXPECT_GE(right - left, 100);
  EXPECT_LE(bottom - top, 26);
  projectFormatFreeObjects(content.objects, nullptr);
}
