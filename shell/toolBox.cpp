// The tool box: a row of eighteen buttons, one per tool family, each showing the variant its family
// remembers, the current tool's sunken; drawers above the multi-tool buttons offer every variant.
#include <cstdlib>

#include "shell/frame/paletteContainer.h"
#include "shell/helpers.h"
#include "shell/startup.h"
#include "shell/toolHandlers.h"
#include "shell/toolServices.h"
#include "wg/draw.h"
#include "wg/scheme.h"
#include "wg/toolkit.h"

namespace {

// The strips are 18 * 36 = 648 pixels wide, and the window adds an end piece of 12 on each side.
// Slot n belongs to family n + 1 and starts at client x 12 + 36 * n, so slot 2 starts at 84.
enum {
  slotCount = 18,
  cell = 36,
  stripWidth = slotCount * cell,
  endPiece = 12,
  hoverTimer = 1,
};

// The picture names of every tool, between "bmpTB" and "Raised" or "Sunken".
const struct {
  int32_t tool;
  const char* word;
} toolWords[] = {
    {toolMagnifier, "SelectMagnifier"},
    {toolPan, "SelectMove"},
    {toolCrop, "SelectCrop"},
    {toolRectangle, "SelectRect"},
    {toolEllipse, "SelectEllipse"},
    {toolSingleColumn, "SelectColumn"},
    {toolSingleRow, "SelectRow"},
    {toolFreeSelection, "SelectFreeHand"},
    {toolMagicWand, "SelectMagicWand"},
    {toolMoveSelection, "SelectMoveSel"},
    {toolObjectMove, "SelectMoveSelFrame"},
    {toolPen, "PaintPencil"},
    {toolPaintbrush, "PaintBrush"},
    {toolAirbrush, "PaintAirBrush"},
    {toolPaintCan, "PaintFill"},
    {toolEraser, "PaintEraser"},
    {toolMagicEraser, "PaintMagicEraser"},
    {toolLine, "PaintLine"},
    {toolGradient, "PaintGradient"},
    {toolClone, "PaintClone"},
    {toolFingerPaint, "PaintFingerPaint"},
    {toolDodge, "PaintDodge"},
    {toolBurn, "PaintBurn"},
    {toolSpongeSaturate, "PaintSpongeSaturate"},
    {toolSpongeDesaturate, "PaintSpongeDesaturate"},
    {toolFocusBlur, "PaintBlur"},
    {toolFocusSharpen, "PaintSharpen"},
    {toolText, "SelectText"},
    {toolColorPicker, "SelectColorPicker"},
};

// Set by toolBoxCreate and cleared on WM_DESTROY, so one box exists at a time and it can be
// created again.
HWND toolBoxWindow;
// Stays set after the window is destroyed: a box created again reuses the DCs and strips below.
bool initialised;
// The drawer record between its allocation and its window's first message.
void* drawerBeingMade;
// The base strip holds the slots' raised pictures, the current strip is the base with the current
// tool sunken, and the display strip is the current one plus the hover picture. pictureDc holds a
// button's bitmap just while it is copied.
HDC displayDc, displayStripDc, currentStripDc, baseStripDc, pictureDc;
HBITMAP displayStrip, currentStrip, baseStrip;
// hotSlot is -1 until the pointer is first over a button. hotRect keeps the last such slot, in
// client coordinates, so that it can be repainted after the pointer has gone.
int hotSlot = -1;
RECT hotRect;
// hover is true just during the timer's own repaint, so a paint from any other cause shows no
// hover picture. timerRunning keeps mouse moves from setting the timer again.
bool hover, timerRunning;
// The row's pictures of the families of one tool (the others keep theirs in their records).
ToolButton singleButtons[slotCount + 1];

// The drawer that is open, between the press that opens it and the release that closes it.
struct ToolBoxDrawer {
  // Shared with toolFamilyGet's callers, not owned: the drawer changes its index and pressed flags
  // in place.
  ToolFamily* family;
  // Made in WM_CREATE and deleted together with the record.
  HDC memoryDc;
  HWND owner;
  // In the owner's client coordinates; the part repainted when the drawer closes.
  RECT ownerRect;
};

HINSTANCE instance() { return programGetInstance() ? programGetInstance() : GetModuleHandleA(nullptr); }

// toolPen gives "bmpTBPaintPencilRaised" and "bmpTBPaintPencilSunken". The longest word has 21
// characters, so a name takes at most 32 plus the terminator. A tool not in the table leaves both
// handles as they were.
void picturesLoad(int32_t tool, HBITMAP* raised, HBITMAP* sunken) {
  for (const auto& w : toolWords) {
    if (w.tool != tool) continue;
    char name[64];
    wsprintfA(name, "bmpTB%sRaised", w.word);
    *raised = bitmapLoadNamed(name);
    wsprintfA(name, "bmpTB%sSunken", w.word);
    *sunken = bitmapLoadNamed(name);
    return;
  }
}

// Runs its body once. Families with a record get pictures for each variant, in separate handles
// for the drawer and the box.
void buttonsLoad() {
  static bool loaded = false;
  if (loaded) return;
  loaded = true;
  for (int32_t family = 1; family <= slotCount; ++family) {
    if (ToolFamily* f = toolFamilyGet(family)) {
      for (int b = 0; b < f->count; ++b) {
        ToolButton& button = f->buttons[b];
        picturesLoad(button.tool, &button.drawerRaised, &button.drawerSunken);
        picturesLoad(button.tool, &button.boxRaised, &button.boxSunken);
      }
    } else {
      // A family without a record has one tool, whose id is the family number itself: family 1 is
      // toolMagnifier.
      singleButtons[family].tool = family;
      picturesLoad(family, &singleButtons[family].boxRaised, &singleButtons[family].boxSunken);
    }
  }
}

// The button a slot shows: its family's remembered tool.
const ToolButton* slotButton(int slot) {
  int32_t family = slot + 1;
  if (ToolFamily* f = toolFamilyGet(family)) return &f->buttons[f->currentIndex];
  return &singleButtons[family];
}

// A picture into a strip at a slot; a missing picture leaves the slot as it was.
void slotDraw(HDC strip, int slot, HBITMAP picture) {
  if (!picture) return;
  // A bitmap can be selected into only one DC at a time, so the old one is put back after the
  // copy.
  HGDIOBJ old = SelectObject(pictureDc, picture);
  BitBlt(strip, slot * cell, 0, cell, cell, pictureDc, 0, 0, SRCCOPY);
  SelectObject(pictureDc, old);
}

// The pictures must be loaded first, since the strips are drawn from them.
void toolBoxInitialise() {
  buttonsLoad();
  if (initialised) return;
  initialised = true;
  displayDc = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  displayStripDc = CreateCompatibleDC(displayDc);
  currentStripDc = CreateCompatibleDC(displayDc);
  baseStripDc = CreateCompatibleDC(displayDc);
  pictureDc = CreateCompatibleDC(displayDc);
  // Made from the display DC: a fresh memory DC holds a monochrome bitmap, and strips compatible
  // with it would have no colours.
  displayStrip = CreateCompatibleBitmap(displayDc, stripWidth, cell);
  currentStrip = CreateCompatibleBitmap(displayDc, stripWidth, cell);
  baseStrip = CreateCompatibleBitmap(displayDc, stripWidth, cell);
  SelectObject(displayStripDc, displayStrip);
  SelectObject(currentStripDc, currentStrip);
  SelectObject(baseStripDc, baseStrip);
  RECT all = {0, 0, stripWidth, cell};
  // slotDraw skips a missing picture, so without this fill such a slot would show whatever the new
  // bitmap held.
  FillRect(displayStripDc, &all, wgGetSysColorBrush(15));
  for (int slot = 0; slot < slotCount; ++slot) slotDraw(displayStripDc, slot, slotButton(slot)->boxRaised);
  // The three strips start alike with no button sunken; toolBoxShowTool sinks one later.
  BitBlt(currentStripDc, 0, 0, stripWidth, cell, displayStripDc, 0, 0, SRCCOPY);
  BitBlt(baseStripDc, 0, 0, stripWidth, cell, displayStripDc, 0, 0, SRCCOPY);
}

// Reads the pointer's present position, not the one in the message, and leaves it in screen
// coordinates as toolBoxHitTest expects.
bool cursorInWindow(HWND window, POINT* at) {
  RECT r;
  GetCursorPos(at);
  GetWindowRect(window, &r);
  return PtInRect(&r, *at) != 0;
}

// UpdateWindow paints before it returns, which toolBoxTimer needs because it clears the hover flag
// right after. A null rectangle repaints the whole client area.
void repaintNow(HWND window, const RECT* r) {
  InvalidateRect(window, r, FALSE);
  UpdateWindow(window);
}

// A click: the slot's remembered tool, never another variant.
void toolBoxClick(int slot) {
  int32_t tool = toolFamilyRemembered(slot + 1);
  // Set here, not through toolSelect: the view's cursor follows when the pointer comes back to it.
  toolSetCurrent(tool);
  // This changes the strips alone; the WM_LBUTTONUP handler repaints the window afterwards.
  toolBoxShowTool(tool);
  paletteNotifyAll(nullptr, 0, 0, 0);
}

// Opens the drawer for a family of several variants; for a family of one tool it makes that tool
// current at once.
void toolBoxOpenDrawer(HWND window, int slot, const RECT& slotRect) {
  ToolFamily* f = toolFamilyGet(slot + 1);
  if (f && f->count > 1) {
    POINT left = {slotRect.left, slotRect.top};
    ClientToScreen(window, &left);
    RECT box, client;
    GetWindowRect(window, &box);
    GetClientRect(window, &client);
    // The drawer's bottom edge meets the top of the box: four rows of 36 put its top at box.top -
    // 146, and its height is 4 * 36 + 2 = 146.
    toolBoxDrawerOpen(f, left.x, box.top - f->count * f->cellHeight - 2, window, &client);
  } else {
    toolSetCurrent(toolFamilyRemembered(slot + 1));
  }
  // The drawer is still open here, so this shows the tool that was current before; drawerClose
  // selects the new variant later.
  toolBoxShowTool(toolGetCurrent());
  paletteNotifyAll(nullptr, 0, 0, 0);
}

void toolBoxPaint(HWND window) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  RECT client;
  GetClientRect(window, &client);
  HBRUSH face = wgGetSysColorBrush(15);
  if (initialised) {
    // Starting from the current strip each time removes the hover picture of the previous paint.
    BitBlt(displayStripDc, 0, 0, stripWidth, cell, currentStripDc, 0, 0, SRCCOPY);
    if (hover && hotSlot >= 0) slotDraw(displayStripDc, hotSlot, slotButton(hotSlot)->boxSunken);
    // The strip is only so wide; a wider box is filled with the face beyond it.
    int shown = client.right - 2 * endPiece;
    if (shown > stripWidth) shown = stripWidth;
    // A client width of 672 shows the whole strip; a narrower box cuts off slots at the right, and
    // one of 24 or less shows none.
    if (shown > 0) BitBlt(dc, endPiece, 0, shown, cell, displayStripDc, 0, 0, SRCCOPY);
  }
  RECT leftEnd = {1, 1, 1 + endPiece, client.bottom - 1};
  RECT rightEnd = {client.right - endPiece - 1, 1, client.right - 1, client.bottom - 1};
  FillRect(dc, &leftEnd, face);
  FillRect(dc, &rightEnd, face);
  if (client.right > stripWidth + 2 * endPiece) {
    RECT rest = {endPiece + stripWidth, 1, client.right - endPiece - 1, client.bottom - 1};
    FillRect(dc, &rest, face);
  }
  if (client.bottom > cell) {
    RECT below = {endPiece, cell, client.right - endPiece - 1, client.bottom - 1};
    FillRect(dc, &below, face);
  }
  // Drawn last, so that neither the strip's top row nor the fills cover the edge.
  wgBevelDrawRect(dc, &client, 0);
  EndPaint(window, &ps);
}

// Follows the pointer by polling, so the box notices when the pointer leaves without needing a
// message for it.
void toolBoxTimer(HWND window) {
  POINT at;
  // The second test ends the hover when another window, such as an open drawer, covers the box
  // under the pointer.
  if (cursorInWindow(window, &at) && WindowFromPoint(at) == window) {
    // Adds the previous slot to the area to paint, so it loses its hover picture in the same
    // repaint that gives the new slot its own.
    InvalidateRect(window, &hotRect, FALSE);
    RECT r;
    int slot = toolBoxHitTest(at, &r);
    if (slot >= 0) {
      hotSlot = slot;
      hotRect = r;
      hover = true;
      repaintNow(window, &hotRect);
      hover = false;
    }
    return;
  }
  // With hover false this repaint restores the last slot. The next WM_MOUSEMOVE starts the timer
  // again.
  KillTimer(window, hoverTimer);
  repaintNow(window, &hotRect);
  timerRunning = false;
}

LRESULT CALLBACK toolBoxProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      toolBoxInitialise();
      return 0;
    case WM_PAINT:
      toolBoxPaint(window);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_SETCURSOR:
      SetCursor(cursorTable[cursorSlotArrow] ? cursorTable[cursorSlotArrow] : LoadCursor(nullptr, IDC_ARROW));
      return 1;
    case WM_CLOSE:
      // Swallowed, because DefWindowProcA would destroy the window.
      return 0;
    case WM_MOUSEMOVE:
      if (!timerRunning && IsWindowEnabled(window)) {
        SetTimer(window, hoverTimer, 10, nullptr);
        timerRunning = true;
      }
      return 0;
    case WM_TIMER:
      if (wParam == hoverTimer) toolBoxTimer(window);
      return 0;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN: {
      // A disabled box (a transform frame is open) takes no clicks, however they reach it.
      if (!IsWindowEnabled(window)) return 0;
      // A left press opens the drawer only with Alt held; a plain one waits for the release. A
      // right press needs no key.
      if (message == WM_LBUTTONDOWN && GetKeyState(VK_MENU) >= 0) return 0;
      POINT at;
      RECT r;
      if (!cursorInWindow(window, &at)) return 0;
      int slot = toolBoxHitTest(at, &r);
      if (slot < 0) return 0;
      toolBoxOpenDrawer(window, slot, r);
      repaintNow(window, nullptr);
      return 0;
    }
    // Only the pointer's place at the release counts, not the slot that was pressed. After a press
    // that opened a drawer the release goes to the drawer, which holds the capture.
    case WM_LBUTTONUP: {
      if (!IsWindowEnabled(window)) return 0;
      POINT at;
      RECT r;
      if (!cursorInWindow(window, &at)) return 0;
      InvalidateRect(window, &hotRect, FALSE);
      int slot = toolBoxHitTest(at, &r);
      if (slot < 0) return 0;
      toolBoxClick(slot);
      repaintNow(window, nullptr);
      return 0;
    }
    case WM_DESTROY:
      if (timerRunning) KillTimer(window, hoverTimer);
      timerRunning = false;
      if (toolBoxWindow == window) toolBoxWindow = nullptr;
      return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// Closes the drawer once: the record is taken off the window first, so the later close paths
// (the release's WM_CLOSE after losing the capture, the capture released by DestroyWindow) find
// nothing left to do.
void drawerClose(HWND window) {
  ToolBoxDrawer* drawer = reinterpret_cast<ToolBoxDrawer*>(SetWindowLongPtrA(window, GWLP_USERDATA, 0));
  if (!drawer) return;
  ToolFamily* f = drawer->family;
  // The variant's full id, such as 208, makes toolSelect take exactly that one; the bare family
  // number could step on to the next.
  f->currentId = f->buttons[f->currentIndex].tool;
  toolSelect(f->currentId);
  toolOptionsSelectRefresh();
  if (drawer->memoryDc) DeleteDC(drawer->memoryDc);
  if (drawer->owner) repaintNow(drawer->owner, &drawer->ownerRect);
  toolTrace("drawerFree", f->currentId);
  std::free(drawer);
  // Comes after the record is detached and freed, so WM_NCDESTROY finds none and does not free it
  // again.
  DestroyWindow(window);
}

void drawerPaint(HWND window, ToolBoxDrawer* drawer) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  RECT client;
  GetClientRect(window, &client);
  if (drawer) {
    ToolFamily* f = drawer->family;
    // Style 1 is the raised edge (light top and left), 0 the sunken one.
    bevelDraw(dc, 0, 0, client.right - 1, client.bottom - 1, 1);
    for (int b = 0; b < f->count; ++b) {
      const ToolButton& button = f->buttons[b];
      // The one-pixel edge comes first: with cells of 36, row 2 starts at 1 + 72 = 73.
      int y = 1 + b * f->cellHeight;
      HBITMAP picture = button.pressed ? button.drawerSunken : button.drawerRaised;
      if (picture) {
        HGDIOBJ old = SelectObject(drawer->memoryDc, picture);
        BitBlt(dc, 1, y, f->cellWidth, f->cellHeight, drawer->memoryDc, 0, 0, SRCCOPY);
        SelectObject(drawer->memoryDc, old);
      } else {
        // WM_ERASEBKGND paints nothing, so a row without a picture has to be filled here.
        RECT blank = {1, y, 1 + f->cellWidth, y + f->cellHeight};
        FillRect(dc, &blank, wgGetSysColorBrush(15));
      }
      if (button.pressed) bevelDraw(dc, 1, y, f->cellWidth - 1, f->cellHeight - 1, 0);
    }
  }
  EndPaint(window, &ps);
}

// The window owns its record from WM_NCCREATE on. WM_CREATE takes the capture, moves choose the
// row, and a release or a lost capture closes the drawer.
LRESULT CALLBACK toolBoxDrawerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  ToolBoxDrawer* drawer = reinterpret_cast<ToolBoxDrawer*>(GetWindowLongPtrA(window, GWLP_USERDATA));
  switch (message) {
    case WM_NCCREATE:
      drawer = static_cast<ToolBoxDrawer*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
      SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(drawer));
      // Tells toolBoxDrawerOpen that the window has taken the record and that it must not free it.
      if (drawer == drawerBeingMade) drawerBeingMade = nullptr;
      break;
    case WM_CREATE: {
      if (!drawer) return -1;
      HDC screen = GetDC(window);
      drawer->memoryDc = CreateCompatibleDC(screen);
      ReleaseDC(window, screen);
      ToolFamily* f = drawer->family;
      // Flags left from the last opening are cleared, so that exactly one row starts pressed.
      for (int b = 0; b < f->count; ++b) f->buttons[b].pressed = 0;
      f->buttons[f->currentIndex].pressed = 1;
      f->currentId = f->buttons[f->currentIndex].tool;
      ShowWindow(window, SW_SHOW);
      // With the capture the release reaches the drawer wherever the pointer is, also over the box
      // the press came from.
      SetCapture(window);
      if (drawer->owner) repaintNow(drawer->owner, nullptr);
      return 0;
    }
    case WM_PAINT:
      drawerPaint(window, drawer);
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_MOUSEMOVE: {
      if (!drawer) return 0;
      ToolFamily* f = drawer->family;
      // Above the drawer the captured pointer's y reads as a large unsigned value: no row.
      int row = ((int)(uint16_t)HIWORD(lParam) - 2) / f->cellHeight;
      // y 74 gives (74 - 2) / 36 = 2, and y 0 or 1 still gives row 0 because the division
      // truncates. Outside the rows the last variant stays pressed, so a release there selects it;
      // x is not looked at.
      if (row == f->currentIndex || row < 0 || row >= f->count) return 0;
      for (int b = 0; b < f->count; ++b) f->buttons[b].pressed = b == row;
      f->currentIndex = row;
      f->currentId = f->buttons[row].tool;
      repaintNow(window, nullptr);
      return 0;
    }
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
      // This sends WM_CAPTURECHANGED before it returns, and that already closes the drawer; the
      // call after it then gets no record and does nothing.
      ReleaseCapture();
      drawerClose(window);
      return 0;
    case WM_CAPTURECHANGED:
    case WM_CLOSE:
      drawerClose(window);
      return 0;
    case WM_SETCURSOR:
      SetCursor(cursorTable[cursorSlotArrow] ? cursorTable[cursorSlotArrow] : LoadCursor(nullptr, IDC_ARROW));
      return 1;
    case WM_NCDESTROY:
      // Destroyed from outside while open: the record goes with it, nothing is chosen.
      if (drawer) {
        SetWindowLongPtrA(window, GWLP_USERDATA, 0);
        if (drawer->memoryDc) DeleteDC(drawer->memoryDc);
        toolTrace("drawerFree", 0);
        std::free(drawer);
      }
      break;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

// Must succeed before toolBoxCreate or toolBoxDrawerOpen, which name these classes. When the
// second fails, the first stays registered.
int toolBoxRegisterClasses(HINSTANCE instance) {
  WNDCLASSA c = {};
  c.lpfnWndProc = toolBoxDrawerProc;
  c.hInstance = instance;
  c.hCursor = LoadCursor(nullptr, IDC_ARROW);
  c.lpszClassName = "ToolBoxDrawerClass";
  if (!RegisterClassA(&c)) return 0;
  c.lpfnWndProc = toolBoxProc;
  c.lpszClassName = "WGToolBarClass";
  if (!RegisterClassA(&c)) return 0;
  return 1;
}

// An existing box is returned as it is and the arguments are ignored. WM_CREATE runs inside the
// call, so the strips are ready on return. The window starts hidden, and a failure leaves null, so
// a later call tries again.
HWND toolBoxCreate(int x, int y, int width) {
  if (toolBoxWindow) return toolBoxWindow;
  toolBoxWindow = CreateWindowExA(WS_EX_TOOLWINDOW, "WGToolBarClass", "Ardentia Tool Box", WS_POPUP | WS_CLIPCHILDREN,
                                  x, y, width, (int)wgGetMetric(1) + 1, frameGetWindow(), nullptr,
                                  instance(), nullptr);
  return toolBoxWindow;
}

HWND toolBoxGetWindow() { return toolBoxWindow; }

// One pixel less than the height toolBoxCreate gives the window.
int toolBoxGetHeight() { return (int)wgGetMetric(1); }

int toolBoxEnable(int enable) {
  if (toolBoxWindow) EnableWindow(toolBoxWindow, enable ? TRUE : FALSE);
  return 1;
}

// Changes the strips, not the window, so the caller repaints. The picture comes from the family's
// record, not from the id, so the record must be up to date first.
void toolBoxShowTool(int32_t tool) {
  if (!initialised) return;
  // Starting from the base raises the button that was sunken before.
  BitBlt(currentStripDc, 0, 0, stripWidth, cell, baseStripDc, 0, 0, SRCCOPY);
  // Ids 0 and 1000 have no slot: then none looks pressed.
  int32_t family = tool % 100;
  if (tool == toolRulerOrigin || family < 1 || family > slotCount || !toolIsKnown(tool)) return;
  // For tool 208 the family is 8 and the slot 7.
  int slot = family - 1;
  const ToolButton* button = slotButton(slot);
  slotDraw(currentStripDc, slot, button->boxSunken);
  // Keeps this variant in the base, so the slot still shows it, raised, once another tool is
  // chosen.
  slotDraw(baseStripDc, slot, button->boxRaised);
}

// Takes screen coordinates. Client x 100 gives (100 - 12) / 36 = slot 2, whose rectangle runs from
// 84 to 120. The end pieces and the space past the last slot give -1 and leave slotRect untouched.
int toolBoxHitTest(POINT screen, RECT* slotRect) {
  if (!toolBoxWindow) return -1;
  POINT at = screen;
  ScreenToClient(toolBoxWindow, &at);
  RECT client;
  GetClientRect(toolBoxWindow, &client);
  client.left += endPiece;
  client.right -= endPiece;
  if (!PtInRect(&client, at)) return -1;
  int slot = (at.x - endPiece) / cell;
  if (slot < 0 || slot >= slotCount) return -1;
  if (slotRect) {
    slotRect->left = endPiece + cell * slot;
    slotRect->right = slotRect->left + cell;
    slotRect->top = 0;
    slotRect->bottom = client.bottom;
  }
  return slot;
}

// Returns while the drawer is still open; 1 means only that its window was made.
int toolBoxDrawerOpen(ToolFamily* family, int x, int y, HWND owner, const RECT* ownerRect) {
  if (!family || family->count < 1) return 0;
  int width = family->cellWidth + 2, height = family->count * family->cellHeight + 2;
  if (x < 1) x = 0;
  if (y < 1) y = 0;
  int screenWidth = GetSystemMetrics(SM_CXSCREEN), screenHeight = GetSystemMetrics(SM_CYSCREEN);
  // Pulls the drawer back onto the screen: 38 wide at x 1000 on a screen of 1024 moves to 986.
  if (x + width >= screenWidth) x = screenWidth - width;
  if (y + height >= screenHeight) y = screenHeight - height;
  // Zeroed, so memoryDc is null until WM_CREATE and the freeing code can test it.
  ToolBoxDrawer* drawer = static_cast<ToolBoxDrawer*>(std::calloc(1, sizeof(ToolBoxDrawer)));
  if (!drawer) return 0;
  drawer->family = family;
  drawer->owner = owner;
  if (ownerRect) drawer->ownerRect = *ownerRect;
  toolTrace("drawerOpen", family->currentId);
  drawerBeingMade = drawer;
  HWND window = CreateWindowExA(0, "ToolBoxDrawerClass", "Tool Box Drawer", WS_POPUP | WS_SYSMENU, x, y, width,
                                height, owner, nullptr, instance(), drawer);
  // A window refused before its first message leaves the record here; once attached, the window's
  // destruction frees it.
  if (drawerBeingMade == drawer) {
    drawerBeingMade = nullptr;
    toolTrace("drawerFree", 0);
    std::free(drawer);
  }
  return window ? 1 : 0;
}
