#include "shell/toolServices.h"

#include "shell/startup.h"
#include "wg/draw.h"
#include "wg/scheme.h"

namespace {
int32_t currentTool;
HWND toolBoxWindow;
HCURSOR frameCursors[8];

// The tool each multi-tool family names when it is selected by its family number.
int32_t familyTool(int32_t family) {
  switch (family) {
    case 4: return 104;
    case 5: return 105;
    case 7: return 107;
    case 8: return 108;
    case 10: return 110;
    case 15: return 115;
    case 16: return 116;
    default: return family;
  }
}
int32_t rememberedTool[20];

LRESULT CALLBACK toolBoxWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_SETCURSOR:
      SetCursor(cursorTable[cursorSlotArrow]);
      return 1;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      // The row the tool buttons go into: a raised grey strip.
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window, &ps);
      RECT r;
      GetClientRect(window, &r);
      FillRect(dc, &r, wgGetSysColorBrush(15));
      wgBevelDrawRect(dc, &r, 0);
      EndPaint(window, &ps);
      return 0;
    }
    case WM_DESTROY:
      if (toolBoxWindow == window) toolBoxWindow = nullptr;
      return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}
}  // namespace

int32_t toolGetCurrent() { return currentTool; }

int toolSelect(int32_t tool) {
  if (tool >= 1 && tool <= 19) {
    if (tool == 19) return 0;  // the grid button belongs to the tool box
    if (!rememberedTool[tool]) rememberedTool[tool] = familyTool(tool);
    tool = rememberedTool[tool];
  } else if (tool != 1000) {
    int32_t family = tool % 100;
    if (tool <= 0 || family < 1 || family > 18) return 0;
    rememberedTool[family] = tool;
  }
  currentTool = tool;
  return 1;
}

int toolBoxRegisterClasses(HINSTANCE instance) {
  WNDCLASSA c = {};
  c.lpfnWndProc = toolBoxWndProc;
  c.hInstance = instance;
  c.hCursor = LoadCursor(nullptr, IDC_ARROW);
  c.lpszClassName = "ToolBoxDrawerClass";
  if (!RegisterClassA(&c)) return 0;
  c.lpszClassName = "WGToolBarClass";
  if (!RegisterClassA(&c)) return 0;
  return 1;
}

HWND toolBoxCreate(int x, int y, int width) {
  if (toolBoxWindow) return toolBoxWindow;
  toolBoxWindow = CreateWindowExA(0, "WGToolBarClass", "", WS_CHILD | WS_CLIPSIBLINGS, x, y, width,
                                  toolBoxGetHeight(), frameGetWindow(), nullptr, programGetInstance(), nullptr);
  return toolBoxWindow;
}

HWND toolBoxGetWindow() { return toolBoxWindow; }

int toolBoxGetHeight() { return 36; }

int transformFrameLoadCursors() {
  static const int ids[7] = {409, 415, 412, 411, 413, 410, 414};
  for (int i = 0; i < 7; ++i) {
    frameCursors[i] = LoadCursorA(programGetInstance(), MAKEINTRESOURCEA(ids[i]));
    if (!frameCursors[i]) return 0;
  }
  frameCursors[7] = LoadCursor(nullptr, IDC_ARROW);
  return frameCursors[7] ? 1 : 0;
}

HCURSOR transformFrameGetCursor(int index) { return index >= 0 && index < 8 ? frameCursors[index] : nullptr; }
