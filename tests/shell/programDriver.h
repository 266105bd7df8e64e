// Drives the real program, started from a copy of its folder, as a user would: finds its windows,
// makes a new project, drags over the view, clicks controls, chooses rows of the toolkit's popup
// menus, answers the file requester and closes the program.
#pragma once
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "menuLayout.h"
#include "tests/shell/programFolderFixture.h"

struct ProgramRun {
  PROCESS_INFORMATION pi = {};
  DWORD pid = 0;
  HWND screen = nullptr;
  HWND frame = nullptr;
  std::string folder;
  ~ProgramRun() {
    if (!pi.hProcess) return;
    if (WaitForSingleObject(pi.hProcess, 0) != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 99);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
  }
};

struct ProgramWindowSearch {
  DWORD pid;
  const char* className;
  const char* text;
  HWND found;
};

inline bool programWindowMatches(HWND window, const ProgramWindowSearch* s) {
  char cls[128] = {}, text[128] = {};
  GetClassNameA(window, cls, sizeof cls);
  GetWindowTextA(window, text, sizeof text);
  return (!s->className || std::strcmp(cls, s->className) == 0) && (!s->text || std::strstr(text, s->text));
}

inline BOOL CALLBACK programSearchChild(HWND window, LPARAM param) {
  ProgramWindowSearch* s = reinterpret_cast<ProgramWindowSearch*>(param);
  if (!programWindowMatches(window, s) || !IsWindowVisible(window)) return TRUE;
  s->found = window;
  return FALSE;
}

inline BOOL CALLBACK programSearchTop(HWND window, LPARAM param) {
  ProgramWindowSearch* s = reinterpret_cast<ProgramWindowSearch*>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (pid != s->pid || !IsWindowVisible(window)) return TRUE;
  if (programWindowMatches(window, s)) {
    s->found = window;
    return FALSE;
  }
  EnumChildWindows(window, programSearchChild, param);
  return s->found ? FALSE : TRUE;
}

// A visible window of the program (top-level or child) of the class and holding the text, either
// of which may be null.
inline HWND programFindWindow(DWORD pid, const char* className, const char* text) {
  ProgramWindowSearch s = {pid, className, text, nullptr};
  EnumWindows(programSearchTop, reinterpret_cast<LPARAM>(&s));
  return s.found;
}

// How long a wait for the program gives up after: long, so that a loaded machine only makes the
// tests slower. Every wait ends as soon as what it waits for is there.
const DWORD programWaitMs = 30000;

// Asks done() every 20 ms until it holds (true) or ms have passed (false).
template <typename Done>
inline bool programWaitUntil(Done done, DWORD ms = programWaitMs) {
  const DWORD start = GetTickCount();
  for (;;) {
    if (done()) return true;
    if (GetTickCount() - start >= ms) return false;
    Sleep(20);
  }
}

// Waits until the thread of the window has finished what it was doing and come back to its message
// loop: a message sent to it is answered only then. A thread handles sent messages before posted
// ones, so the first answer may come before a message just posted to it was taken; the second
// comes after that one was handled. What later posted messages do, a test waits for by its own
// condition (a window, a pixel, a text, a file).
inline bool programWaitIdle(HWND window, DWORD ms = programWaitMs) {
  DWORD_PTR result = 0;
  for (int i = 0; i < 2; ++i) {
    SetLastError(0);
    // (Under Wine the return is the message's result, 0 for WM_NULL: a timeout sets the error.)
    SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, ms, &result);
    if (GetLastError() == ERROR_TIMEOUT || !IsWindow(window)) return false;
  }
  return true;
}

// Waits until the window has gone (closed, or hidden).
inline bool programWaitGone(HWND window, DWORD ms = programWaitMs) {
  return programWaitUntil([&] { return !IsWindow(window) || !IsWindowVisible(window); }, ms);
}

// Waits for such a window; null when the time runs out or the program has ended.
inline HWND programWaitFor(const ProgramRun* run, const char* className, const char* text, DWORD ms = programWaitMs) {
  HWND found = nullptr;
  programWaitUntil(
      [&] {
        found = programFindWindow(run->pid, className, text);
        return found || WaitForSingleObject(run->pi.hProcess, 0) == WAIT_OBJECT_0;
      },
      ms);
  // Shown once its thread is done setting it up.
  if (found) programWaitIdle(found);
  return found;
}

// The common file requester: a top-level dialog of the program holding the file name box.
inline BOOL CALLBACK programSearchRequester(HWND window, LPARAM param) {
  ProgramWindowSearch* s = reinterpret_cast<ProgramWindowSearch*>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  char cls[64] = {};
  GetClassNameA(window, cls, sizeof cls);
  if (pid != s->pid || !IsWindowVisible(window) || std::strcmp(cls, "#32770") != 0) return TRUE;
  if (!GetDlgItem(window, 1148) && !GetDlgItem(window, 1152)) return TRUE;
  s->found = window;
  return FALSE;
}

inline HWND programWaitForRequester(const ProgramRun* run, DWORD ms = programWaitMs) {
  HWND found = nullptr;
  programWaitUntil(
      [&] {
        ProgramWindowSearch s = {run->pid, nullptr, nullptr, nullptr};
        EnumWindows(programSearchRequester, reinterpret_cast<LPARAM>(&s));
        found = s.found;
        return found || WaitForSingleObject(run->pi.hProcess, 0) == WAIT_OBJECT_0;
      },
      ms);
  if (found) programWaitIdle(found);
  return found;
}

inline bool programFileThere(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  return GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data) && data.nFileSizeLow > 0;
}

// Waits until the file is there and not empty.
inline bool programWaitFile(const std::string& path, DWORD ms = programWaitMs) {
  return programWaitUntil([&] { return programFileThere(path); }, ms);
}

// Copies the program folder (without its user settings) to fixtureRoot\name, lets prepare add to
// the copy (plug-ins of the tests), and starts the copy there; 1 once its screen window and main
// frame are up.
inline int programStart(ProgramRun* run, const std::string& fixtureRoot, const char* name,
                        void (*prepare)(const std::string& folder) = nullptr) {
  run->folder = fixtureRoot + "\\" + name;
  CreateDirectoryA(fixtureRoot.c_str(), nullptr);
  removeTree(run->folder);
  copyTree(programFolder(), run->folder, "users");
  if (prepare) prepare(run->folder);
  std::string exe = run->folder + "\\Ardentia.exe", commandLine = "\"" + exe + "\"";
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  if (!CreateProcessA(exe.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, run->folder.c_str(), &si,
                      &run->pi))
    return 0;
  run->pid = run->pi.dwProcessId;
  run->screen = programWaitFor(run, "MainScreenClass", nullptr);
  run->frame = programWaitFor(run, "MainWindowClass", nullptr);
  if (!run->screen || !run->frame) return 0;
  // Started once the frame's thread runs its message loop.
  return programWaitIdle(run->frame) ? 1 : 0;
}

inline COLORREF viewPixel(HWND view, int x, int y);

// Project > New with the offered size (800 x 800, RGB, black), then OK: the new project's view.
inline HWND programNewProject(ProgramRun* run) {
  PostMessageA(run->frame, WM_COMMAND, commandNewProject, 0);
  HWND dialog = programWaitFor(run, nullptr, "New Project");
  if (!dialog) return nullptr;
  PostMessageA(dialog, WM_COMMAND, IDOK, 0);
  HWND view = programWaitFor(run, "ProjectChildClass", nullptr);
  if (!view || !programWaitGone(dialog)) return nullptr;
  // The new canvas (black) drawn in the view.
  if (!programWaitUntil([&] { return viewPixel(view, 8, 8) == RGB(0, 0, 0); })) return nullptr;
  return view;
}

// A menu command; returns once the program has handled it (or opened the dialog it shows).
inline void programCommand(ProgramRun* run, int command) {
  PostMessageA(run->frame, WM_COMMAND, command, 0);
  programWaitIdle(run->frame);
}

// Types the path into the open (or opening) file requester and presses OK; with waitForFile (a
// save) waits for the file. 1 when the requester was answered (and the file is there).
inline int programAnswerRequester(ProgramRun* run, const std::string& path, bool waitForFile) {
  HWND requester = programWaitForRequester(run);
  if (!requester) return 0;
  HWND name = GetDlgItem(requester, 1148) ? GetDlgItem(requester, 1148) : GetDlgItem(requester, 1152);
  SendMessageA(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
  PostMessageA(requester, WM_COMMAND, IDOK, 0);
  if (!waitForFile) return 1;
  // The file is written on the frame's thread after the requester closed: complete once that
  // thread answers again.
  if (!programWaitFile(path) || !programWaitGone(requester)) return 0;
  programWaitIdle(run->frame);
  return programFileThere(path) ? 1 : 0;
}

// Runs a command that asks for a file name (Save of a project without a file, Save As...), types
// the path into the requester and waits for the file.
inline int programSaveThrough(ProgramRun* run, int command, const std::string& path) {
  PostMessageA(run->frame, WM_COMMAND, command, 0);
  return programAnswerRequester(run, path, true);
}

// Closes the screen window as the user would; the program's exit code (999 when it did not end).
// Each "save changes?" question is answered with the answer (0: none expected). A close that comes
// while a project's display is still drawing closes the project a moment later and leaves the
// program open; the user closes it again then.
inline DWORD programClose(ProgramRun* run, int answer = 0) {
  PostMessageA(run->screen, WM_CLOSE, 0, 0);
  bool again = false;
  programWaitUntil([&] {
    if (WaitForSingleObject(run->pi.hProcess, 0) == WAIT_OBJECT_0) return true;
    if (HWND ask = programFindWindow(run->pid, nullptr, "Ardentia request")) {
      if (answer) PostMessageA(ask, WM_COMMAND, answer, 0);
      return false;
    }
    if (!again && !programFindWindow(run->pid, "ProjectChildClass", nullptr) && programWaitIdle(run->screen) &&
        WaitForSingleObject(run->pi.hProcess, 0) != WAIT_OBJECT_0) {
      again = true;
      PostMessageA(run->screen, WM_CLOSE, 0, 0);
    }
    return false;
  });
  DWORD code = 999;
  if (WaitForSingleObject(run->pi.hProcess, 0) == WAIT_OBJECT_0) GetExitCodeProcess(run->pi.hProcess, &code);
  return code;
}

// A left-button drag in the view's client area in the given number of moves.
inline void viewDrag(HWND view, POINT from, POINT to, int moves = 10) {
  PostMessageA(view, WM_MOUSEMOVE, 0, MAKELPARAM(from.x, from.y));
  PostMessageA(view, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(from.x, from.y));
  for (int i = 1; i <= moves; ++i)
    PostMessageA(view, WM_MOUSEMOVE, MK_LBUTTON,
                 MAKELPARAM(from.x + (to.x - from.x) * i / moves, from.y + (to.y - from.y) * i / moves));
  PostMessageA(view, WM_LBUTTONUP, 0, MAKELPARAM(to.x, to.y));
  programWaitIdle(view);
}

inline void viewClick(HWND view, POINT at) {
  PostMessageA(view, WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
  PostMessageA(view, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
  PostMessageA(view, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
  programWaitIdle(view);
}

// The colour on the screen at a point of the view's client area.
inline COLORREF viewPixel(HWND view, int x, int y) {
  POINT pt = {x, y};
  ClientToScreen(view, &pt);
  HDC screen = GetDC(nullptr);
  const COLORREF c = GetPixel(screen, pt.x, pt.y);
  ReleaseDC(nullptr, screen);
  return c;
}

// What the view's client area shows, pixel by pixel.
inline std::vector<uint32_t> viewShot(HWND view) {
  RECT r;
  GetClientRect(view, &r);
  POINT origin = {0, 0};
  ClientToScreen(view, &origin);
  std::vector<uint32_t> pixels(size_t(r.right) * size_t(r.bottom > 0 ? r.bottom : 0));
  if (pixels.empty()) return pixels;
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, r.right, r.bottom);
  HGDIOBJ old = SelectObject(memory, bitmap);
  BitBlt(memory, 0, 0, r.right, r.bottom, screen, origin.x, origin.y, SRCCOPY);
  SelectObject(memory, old);
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = r.right;
  info.bmiHeader.biHeight = -r.bottom;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  GetDIBits(memory, bitmap, 0, r.bottom, pixels.data(), &info, DIB_RGB_COLORS);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return pixels;
}

// Waits until the view shows something other than the shot.
inline bool viewWaitChange(HWND view, const std::vector<uint32_t>& before) {
  return programWaitUntil([&] { return viewShot(view) != before; });
}

// Waits until the two points show the same colour (same) or different colours (!same), and go on
// showing those colours for five looks in a row: the display draws a new picture tile by tile, and
// a point may show a step on the way first.
inline bool viewWaitPixels(HWND view, POINT a, POINT b, bool same) {
  COLORREF lastA = CLR_INVALID, lastB = CLR_INVALID;
  int steady = 0;
  return programWaitUntil([&] {
    const COLORREF ca = viewPixel(view, a.x, a.y), cb = viewPixel(view, b.x, b.y);
    steady = (ca == cb) == same && ca == lastA && cb == lastB ? steady + 1 : 0;
    lastA = ca;
    lastB = cb;
    return steady >= 5;
  });
}

// Waits until the point of the view shows a colour for which close(colour) holds.
template <typename Close>
inline bool viewWaitPixel(HWND view, POINT at, Close close) {
  return programWaitUntil([&] { return close(viewPixel(view, at.x, at.y)); });
}

struct ProgramControlSearch {
  DWORD pid;
  int id;
  const char* text;
  HWND found;
};

inline BOOL CALLBACK programSearchControlChild(HWND window, LPARAM param) {
  ProgramControlSearch* s = reinterpret_cast<ProgramControlSearch*>(param);
  if (GetDlgCtrlID(window) != s->id || !IsWindowVisible(window)) return TRUE;
  char text[128] = {};
  GetWindowTextA(window, text, sizeof text);
  if (s->text && !std::strstr(text, s->text)) return TRUE;
  s->found = window;
  return FALSE;
}

inline BOOL CALLBACK programSearchControlTop(HWND window, LPARAM param) {
  ProgramControlSearch* s = reinterpret_cast<ProgramControlSearch*>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (pid != s->pid || !IsWindowVisible(window)) return TRUE;
  EnumChildWindows(window, programSearchControlChild, param);
  return s->found ? FALSE : TRUE;
}

// Waits for a visible child window of the program with the control id (and holding the text).
inline HWND programWaitForControl(const ProgramRun* run, int id, const char* text = nullptr, DWORD ms = programWaitMs) {
  HWND found = nullptr;
  programWaitUntil(
      [&] {
        ProgramControlSearch s = {run->pid, id, text, nullptr};
        EnumWindows(programSearchControlTop, reinterpret_cast<LPARAM>(&s));
        found = s.found;
        return found || WaitForSingleObject(run->pi.hProcess, 0) == WAIT_OBJECT_0;
      },
      ms);
  return found;
}

struct ProgramChildSearch {
  int id;
  HWND found;
};

inline BOOL CALLBACK programSearchChildId(HWND window, LPARAM param) {
  ProgramChildSearch* s = reinterpret_cast<ProgramChildSearch*>(param);
  if (GetDlgCtrlID(window) != s->id || !IsWindowVisible(window)) return TRUE;
  s->found = window;
  return FALSE;
}

// A visible control with the id anywhere inside the window (palettes share control ids).
inline HWND programControlIn(HWND window, int id) {
  ProgramChildSearch s = {id, nullptr};
  EnumChildWindows(window, programSearchChildId, reinterpret_cast<LPARAM>(&s));
  return s.found;
}

inline std::string programTextOf(HWND window) {
  char text[256] = {};
  SendMessageA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
  return text;
}

// Waits until the window's text is the text.
inline bool programWaitText(HWND window, const std::string& text, DWORD ms = programWaitMs) {
  return programWaitUntil([&] { return programTextOf(window) == text; }, ms);
}

// The system EDIT inside a toolkit field.
inline HWND programInnerEdit(HWND field) { return FindWindowExA(field, nullptr, "Edit", nullptr); }

// Typing into a toolkit field: select what is there, then one character message per key.
inline void programType(HWND field, const char* text) {
  HWND edit = programInnerEdit(field);
  PostMessageA(edit, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
  PostMessageA(edit, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
  PostMessageA(edit, EM_SETSEL, 0, -1);
  for (const char* c = text; *c; ++c) PostMessageA(edit, WM_CHAR, WPARAM(*c), 1);
}

// The pointer over a client point of any window, then a press and release of the left (or right)
// button there; controls that hit-test the pointer's screen position see the same point.
inline void programClick(HWND window, int x, int y, bool right = false) {
  POINT p = {x, y};
  ClientToScreen(window, &p);
  SetCursorPos(p.x, p.y);
  PostMessageA(window, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
  PostMessageA(window, right ? WM_RBUTTONDOWN : WM_LBUTTONDOWN, right ? MK_RBUTTON : MK_LBUTTON, MAKELPARAM(x, y));
  PostMessageA(window, right ? WM_RBUTTONUP : WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

inline BOOL CALLBACK programSearchPopup(HWND window, LPARAM param) {
  ProgramWindowSearch* s = reinterpret_cast<ProgramWindowSearch*>(param);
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
inline HWND programWaitForPopup(const ProgramRun* run, DWORD ms = programWaitMs) {
  HWND found = nullptr;
  programWaitUntil(
      [&] {
        ProgramWindowSearch s = {run->pid, nullptr, nullptr, nullptr};
        EnumWindows(programSearchPopup, reinterpret_cast<LPARAM>(&s));
        found = s.found;
        return found || WaitForSingleObject(run->pi.hProcess, 0) == WAIT_OBJECT_0;
      },
      ms);
  if (found) programWaitIdle(found);
  return found;
}

// Row k of a toolkit popup (separators count as rows of 18 pixels below a one-pixel frame): the
// pointer moved over it, then a click.
inline void programPopupChoose(HWND popup, int row) {
  RECT r;
  GetClientRect(popup, &r);
  const int x = r.right / 2, y = 1 + 18 * row + 9;
  POINT p = {x, y};
  ClientToScreen(popup, &p);
  SetCursorPos(p.x, p.y);
  // The popup takes the row under the pointer when it paints: the move handled and the paint done
  // (both sent, so both are over when they return) before the click.
  DWORD_PTR result = 0;
  SendMessageTimeoutA(popup, WM_MOUSEMOVE, 0, MAKELPARAM(x, y), SMTO_NORMAL, programWaitMs, &result);
  InvalidateRect(popup, nullptr, FALSE);
  SendMessageTimeoutA(popup, WM_PAINT, 0, 0, SMTO_NORMAL, programWaitMs, &result);
  PostMessageA(popup, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
  PostMessageA(popup, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}
