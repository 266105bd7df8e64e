// Drives the real program, started from a copy of its folder, as a user would: finds its windows,
// makes a new project, drags over the view, clicks controls, chooses rows of the toolkit's popup
// menus, answers the file requester and closes the program.
#pragma once
#include <windows.h>

#include <cstring>
#include <string>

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

// Waits for such a window; null when the time runs out or the program has ended.
inline HWND programWaitFor(const ProgramRun* run, const char* className, const char* text, DWORD ms = 30000) {
  for (DWORD waited = 0; waited < ms; waited += 100) {
    if (HWND w = programFindWindow(run->pid, className, text)) return w;
    if (WaitForSingleObject(run->pi.hProcess, 0) == WAIT_OBJECT_0) return nullptr;
    Sleep(100);
  }
  return nullptr;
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

inline HWND programWaitForRequester(const ProgramRun* run, DWORD ms = 20000) {
  for (DWORD waited = 0; waited < ms; waited += 100) {
    ProgramWindowSearch s = {run->pid, nullptr, nullptr, nullptr};
    EnumWindows(programSearchRequester, reinterpret_cast<LPARAM>(&s));
    if (s.found) return s.found;
    if (WaitForSingleObject(run->pi.hProcess, 0) == WAIT_OBJECT_0) return nullptr;
    Sleep(100);
  }
  return nullptr;
}

inline bool programFileThere(const std::string& path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  return GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data) && data.nFileSizeLow > 0;
}

// Gives queued input and the display thread time to be seen.
inline void programSettle() { Sleep(400); }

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
  Sleep(1000);
  return 1;
}

// Project > New with the offered size (800 x 800, RGB, black), then OK: the new project's view.
inline HWND programNewProject(ProgramRun* run) {
  PostMessageA(run->frame, WM_COMMAND, commandNewProject, 0);
  HWND dialog = programWaitFor(run, nullptr, "New Project", 10000);
  if (!dialog) return nullptr;
  programSettle();
  PostMessageA(dialog, WM_COMMAND, IDOK, 0);
  HWND view = programWaitFor(run, "ProjectChildClass", nullptr, 10000);
  programSettle();
  return view;
}

inline void programCommand(ProgramRun* run, int command) {
  PostMessageA(run->frame, WM_COMMAND, command, 0);
  programSettle();
}

// Types the path into the open (or opening) file requester and presses OK; with waitForFile (a
// save) waits for the file. 1 when the requester was answered (and the file is there).
inline int programAnswerRequester(ProgramRun* run, const std::string& path, bool waitForFile) {
  HWND requester = programWaitForRequester(run);
  if (!requester) return 0;
  programSettle();
  HWND name = GetDlgItem(requester, 1148) ? GetDlgItem(requester, 1148) : GetDlgItem(requester, 1152);
  SendMessageA(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
  PostMessageA(requester, WM_COMMAND, IDOK, 0);
  if (!waitForFile) return 1;
  for (int i = 0; i < 100 && !programFileThere(path); ++i) Sleep(100);
  programSettle();
  return programFileThere(path) ? 1 : 0;
}

// Runs a command that asks for a file name (Save of a project without a file, Save As...), types
// the path into the requester and waits for the file.
inline int programSaveThrough(ProgramRun* run, int command, const std::string& path) {
  PostMessageA(run->frame, WM_COMMAND, command, 0);
  return programAnswerRequester(run, path, true);
}

// Closes the screen window as the user would; the program's exit code (999 when it did not end).
inline DWORD programClose(ProgramRun* run) {
  PostMessageA(run->screen, WM_CLOSE, 0, 0);
  DWORD code = 999;
  if (WaitForSingleObject(run->pi.hProcess, 20000) == WAIT_OBJECT_0) GetExitCodeProcess(run->pi.hProcess, &code);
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
  programSettle();
}

inline void viewClick(HWND view, POINT at) {
  PostMessageA(view, WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
  PostMessageA(view, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
  PostMessageA(view, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
  programSettle();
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

// Waits until the two points show the same colour (same) or different colours (!same).
inline bool viewWaitPixels(HWND view, POINT a, POINT b, bool same) {
  for (int i = 0; i < 100; ++i) {
    const bool eq = viewPixel(view, a.x, a.y) == viewPixel(view, b.x, b.y);
    if (eq == same) return true;
    Sleep(100);
  }
  return false;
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
inline HWND programWaitForControl(const ProgramRun* run, int id, const char* text = nullptr, DWORD ms = 10000) {
  for (DWORD waited = 0; waited < ms; waited += 100) {
    ProgramControlSearch s = {run->pid, id, text, nullptr};
    EnumWindows(programSearchControlTop, reinterpret_cast<LPARAM>(&s));
    if (s.found) return s.found;
    if (WaitForSingleObject(run->pi.hProcess, 0) == WAIT_OBJECT_0) return nullptr;
    Sleep(100);
  }
  return nullptr;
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
inline HWND programWaitForPopup(const ProgramRun* run, DWORD ms = 5000) {
  for (DWORD waited = 0; waited < ms; waited += 100) {
    ProgramWindowSearch s = {run->pid, nullptr, nullptr, nullptr};
    EnumWindows(programSearchPopup, reinterpret_cast<LPARAM>(&s));
    if (s.found) return s.found;
    Sleep(100);
  }
  return nullptr;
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
  PostMessageA(popup, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
  Sleep(100);
  PostMessageA(popup, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
  PostMessageA(popup, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}
