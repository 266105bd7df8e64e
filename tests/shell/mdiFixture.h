// A test's own frame with its MDI client, as the main frame holds the project windows: made once
// per test program, handed to the projects, and the project windows closed unasked.
#pragma once
#include <windows.h>

#include "shell/project/project.h"
#include "shell/project/projectTable.h"

struct MdiFixture {
  HWND frame;
  HWND client;
};

inline MdiFixture& mdiFixture() {
  static MdiFixture fixture = {nullptr, nullptr};
  return fixture;
}

inline LRESULT CALLBACK mdiFixtureFrameProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
  HWND client = mdiFixture().client;
  return client ? DefFrameProcA(w, client, m, wp, lp) : DefWindowProcA(w, m, wp, lp);
}

inline void mdiPump() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

// Shows a frame of the size titled "Ardentia" with an MDI client at its top left, of the given
// size or over the whole client area (0), and hands the client to the projects. 1 when both
// windows were made; the project-window class must be registered before.
inline int mdiFixtureCreate(HWND* frame, HWND* client, int frameWidth = 1000, int frameHeight = 740,
                            int clientWidth = 0, int clientHeight = 0) {
  HINSTANCE instance = GetModuleHandleA(nullptr);
  WNDCLASSA c = {};
  c.lpfnWndProc = mdiFixtureFrameProc;
  c.hInstance = instance;
  c.lpszClassName = "MdiFixtureFrame";
  RegisterClassA(&c);
  MdiFixture& f = mdiFixture();
  f.frame = CreateWindowExA(0, "MdiFixtureFrame", "Ardentia", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, frameWidth,
                            frameHeight, nullptr, nullptr, instance, nullptr);
  if (!f.frame) return 0;
  RECT r;
  GetClientRect(f.frame, &r);
  CLIENTCREATESTRUCT ccs = {};
  ccs.idFirstChild = 1;
  f.client = CreateWindowExA(0, "MDICLIENT", nullptr, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0,
                             clientWidth ? clientWidth : r.right, clientHeight ? clientHeight : r.bottom, f.frame,
                             nullptr, instance, &ccs);
  if (!f.client) return 0;
  ShowWindow(f.frame, SW_SHOW);
  UpdateWindow(f.frame);
  projectSetMdiClient(f.client);
  if (frame) *frame = f.frame;
  if (client) *client = f.client;
  return 1;
}

// Closes a project window without the save question and waits until it is gone.
inline void mdiCloseWindow(HWND w) {
  if (Project* p = projectFromWindow(w)) projectClearFlags(p, projectFlagModified);
  SendMessageA(w, WM_CLOSE, 0, 0);
  for (int i = 0; i < 5000 && IsWindow(w); ++i) {
    mdiPump();
    Sleep(1);
  }
}

// Closes every project window the same way; 0 when one of them stayed open.
inline int mdiCloseAll() {
  for (HWND w; (w = projectTableGetActiveWindow()) != nullptr;) {
    mdiCloseWindow(w);
    if (IsWindow(w)) return 0;
  }
  return 1;
}
