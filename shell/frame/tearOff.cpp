/*
 * Shows the main frame's menus as small palettes that stay open, and manages the dock they can be
 * attached to. tearOffCreate builds a palette with a child window whose record holds the menu and
 * an off-screen bitmap. tearOffRender draws the items into that bitmap; WM_PAINT copies it and
 * adds the highlight while the button is down. Releasing over an active item sends its command to
 * the frame or opens its submenu. Palette handles are kept by slot and cleared when the child is
 * destroyed. The window class must be registered before the first tear-off is created.
 */
#include "shell/frame/frameWindows.h"
#include "shell/frame/tearOff.h"

#include <cstdlib>
#include <cstring>

#include "shell/frame/mainFrame.h"
#include "shell/frame/paletteContainer.h"
#include "shell/startup.h"
#include "shell/frame/statusBar.h"
#include "wg/dock.h"
#include "wg/draw.h"
#include "wg/popupMenu.h"
#include "wg/scheme.h"
#include "wg/toolkit.h"
#include "menuLayout.h"

namespace {

const char className[] = "TearOffMenuClass";
HFONT tearOffFont;
// One for all tear-offs: only one can hold the capture.
int pressed;
HWND commandsDock;
// Holds the palettes, not their child menu windows. WM_DESTROY of the child clears an entry
// through the address kept in the record.
HWND tearOffWindows[tearOffSlotCount];
// The record handed to a tear-off window being made, until its WM_CREATE takes it.
TearOffRecord* recordPending;

struct SlotInfo {
  int command;  // the "<WGTOM>" item; 0 for the whole bar
  // Index for frameDescriptorGet, which yields the palette's place and state.
  int descriptor;
  const char* title;
};
// Indexed by slot, so the rows must keep the order of the slot values that slotMenu switches on.
const SlotInfo slotInfo[tearOffSlotCount] = {
    {0, 11, "Ardentia"},
    {commandTearOffProject, 12, "Project"},
    {commandTearOffEdit, 13, "Edit"},
    {commandTearOffView, 14, "View"},
    {commandTearOffPalettes, 15, "Palettes"},
    {commandTearOffCanvas, 16, "Canvas"},
    {0, 17, "Color Mode"},
    {commandTearOffFx, 20, "F/X"},
    {commandTearOffObject, 21, "Object"}};

// A null result, as when the menus do not exist yet, makes tearOffCreate refuse.
HMENU slotMenu(int slot) {
  const MainMenus* m = frameMenus();
  if (!m) return nullptr;
  switch (slot) {
    case tearOffMenuBar: return m->menu;
    case tearOffProject: return m->project;
    case tearOffEdit: return m->edit;
    case tearOffView: return m->view;
    case tearOffPalettes: return m->palettes;
    case tearOffCanvas: return m->canvas;
    case tearOffColorMode: return m->colorMode;
    case tearOffFx: return m->fx;
    case tearOffObject: return m->object;
  }
  return nullptr;
}

void tearOffCreateFont() {
  if (tearOffFont) return;
  tearOffFont = CreateFontA(14, 6, 0, 0, FW_NORMAL, TRUE, FALSE, FALSE, ANSI_CHARSET, OUT_TT_PRECIS,
                            CLIP_DEFAULT_PRECIS, PROOF_QUALITY, DEFAULT_PITCH, "Arial");
}

// Narrower cuts of the tear-off font (widths 5 and 4) for the few item texts too long for a row.
HFONT narrowFonts[2];

HFONT narrowFont(int index) {
  if (!narrowFonts[index])
    narrowFonts[index] = CreateFontA(14, 5 - index, 0, 0, FW_NORMAL, TRUE, FALSE, FALSE, ANSI_CHARSET, OUT_TT_PRECIS,
                                     CLIP_DEFAULT_PRECIS, PROOF_QUALITY, DEFAULT_PITCH, "Arial");
  return narrowFonts[index];
}

// Null before WM_CREATE has stored the record and again after WM_DESTROY, so callers must check
// the result.
TearOffRecord* recordOf(HWND window) {
  return window ? reinterpret_cast<TearOffRecord*>(GetWindowLongPtrA(window, 0)) : nullptr;
}

struct MenuRow {
  UINT type, state, id;
  HMENU submenu;
  char text[257];
};

// Reads an item by position, not by id. It returns 0 for a position past the end, which is how
// painting and clicking ignore space below the last item.
int rowRead(HMENU menu, int position, MenuRow* row) {
  std::memset(row, 0, sizeof *row);
  MENUITEMINFOA info = {};
  info.cbSize = sizeof info;
  info.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU | MIIM_STRING;
  info.dwTypeData = row->text;
  info.cch = sizeof row->text - 1;
  if (!GetMenuItemInfoA(menu, position, TRUE, &info)) return 0;
  row->text[sizeof row->text - 1] = 0;
  row->type = info.fType;
  row->state = info.fState;
  row->id = info.wID;
  row->submenu = info.hSubMenu;
  // The shortcut text after a TAB is not shown.
  if (char* tab = std::strchr(row->text, '\t')) *tab = 0;
  return 1;
}

// Rows that get neither a highlight nor a command.
bool rowInactive(const MenuRow& row) {
  return (row.type & MFT_SEPARATOR) || (row.state & (MFS_GRAYED | MFS_DISABLED));
}

// Draws straight to the window and never into the bitmap, so the next copy in WM_PAINT erases the
// old highlight. The row comes from the cursor position at paint time, not from a mouse message.
void paintHighlight(HWND window, HDC dc, TearOffRecord* r) {
  POINT pt;
  GetCursorPos(&pt);
  ScreenToClient(window, &pt);
  RECT c;
  GetClientRect(window, &c);
  if (!PtInRect(&c, pt)) return;
  int row = pt.y / tearOffRowHeight;
  MenuRow item;
  // Window rows start after the skipped title: with skip 1, row 2 is menu position 3.
  if (!rowRead(r->menu, row + r->skip, &item) || rowInactive(item)) return;
  int top = row * tearOffRowHeight;
  int width = c.right - c.left;
  wgBevelDraw(dc, 1, top, width - 2, tearOffRowHeight, 1);
  RECT inside = {2, top + 1, width - 2, top + 17};
  FillRect(dc, &inside, wgGetSysColorBrush(16));
  RECT text = {7, top + 2, width - 2, top + 17};
  // The highlighted text starts at 7 instead of 4, so it has less room and may need a narrower
  // font than tearOffRender chose.
  HGDIOBJ oldFont = SelectObject(dc, tearOffFontFor(dc, item.text, int(text.right - text.left)));
  int oldMode = SetBkMode(dc, TRANSPARENT);
  COLORREF oldColor = SetTextColor(dc, RGB(200, 200, 128));
  DrawTextA(dc, item.text, -1, &text, DT_VCENTER | DT_EXPANDTABS);
  SetTextColor(dc, oldColor);
  SetBkMode(dc, oldMode);
  SelectObject(dc, oldFont);
}

void clickRelease(HWND window, TearOffRecord* r, int x, int y) {
  RECT c;
  GetClientRect(window, &c);
  POINT pt = {x, y};
  // Capture also delivers releases made outside the window; those cancel the press without a
  // command.
  if (!PtInRect(&c, pt)) return;
  int row = y / tearOffRowHeight;
  MenuRow item;
  if (!rowRead(r->menu, row + r->skip, &item) || rowInactive(item)) return;
  if (item.submenu) {
    // Opens the submenu at the right edge of the window, level with its row.
    POINT at = {c.right - 1, row * tearOffRowHeight + 1};
    ClientToScreen(window, &at);
    wgTrackPopupMenu(item.submenu, 0, at.x, at.y, 0, r->frame, 0);
    return;
  }
  // Sent last, since a command handler may close this tear-off and free r.
  SendMessageA(r->frame, WM_COMMAND, MAKEWPARAM(item.id & 0xFFFF, 0), 0);
}

// The window under the cursor is the dock or one of its children.
bool overDock(HWND dock, int x, int y) {
  if (!dock) return false;
  POINT pt = {x, y};
  HWND under = WindowFromPoint(pt);
  return under && (under == dock || IsChild(dock, under));
}

LRESULT CALLBACK tearOffWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  TearOffRecord* r = recordOf(window);
  switch (message) {
    case WM_CREATE: {
      r = static_cast<TearOffRecord*>(reinterpret_cast<CREATESTRUCTA*>(lParam)->lpCreateParams);
      // From here the window owns the record and WM_DESTROY frees it. Clearing recordPending tells
      // tearOffCreate not to free it a second time.
      if (r == recordPending) recordPending = nullptr;
      // Stored before the drawing objects are made, so that when -1 is returned below WM_DESTROY
      // still finds the record and frees what was built.
      SetWindowLongPtrA(window, 0, reinterpret_cast<LONG_PTR>(r));
      RECT c;
      GetClientRect(window, &c);
      r->screenDc = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
      r->memoryDc = r->screenDc ? CreateCompatibleDC(r->screenDc) : nullptr;
      // A menu with no rows gives a client height of 0; the bitmap is kept at 1 x 1 or more.
      r->bitmap = r->screenDc ? CreateCompatibleBitmap(r->screenDc, c.right > 0 ? c.right : 1, c.bottom > 0 ? c.bottom : 1)
                              : nullptr;
      if (!r->memoryDc || !r->bitmap) return -1;
      r->oldBitmap = static_cast<HBITMAP>(SelectObject(r->memoryDc, r->bitmap));
      ShowWindow(window, SW_SHOW);
      return 0;
    }
    case WM_DESTROY:
      if (GetCapture() == window) ReleaseCapture();
      if (r) {
        // Clears the caller's handle only while it still names this palette, so a newer palette
        // stored in the same place is not lost.
        if (r->handle && (!*r->handle || *r->handle == GetParent(window))) *r->handle = nullptr;
        tearOffRecordFree(r);
        // Messages that arrive after WM_DESTROY then find no record instead of freed memory.
        SetWindowLongPtrA(window, 0, 0);
      }
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window, &ps);
      if (r && r->memoryDc) {
        RECT c;
        GetClientRect(window, &c);
        // The copy must come before the highlight, both to remove the previous one and to keep the
        // new one visible.
        BitBlt(dc, 0, 0, c.right, c.bottom, r->memoryDc, 0, 0, SRCCOPY);
        if (pressed) paintHighlight(window, dc, r);
      }
      EndPaint(window, &ps);
      return 0;
    }
    case WM_SETCURSOR:
      SetCursor(cursorTable[cursorSlotArrow]);
      return 1;
    case WM_LBUTTONDOWN:
      // Capture keeps moves and the release coming to this window when the cursor leaves it.
      SetCapture(window);
      pressed = 1;
      RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
      return 0;
    case WM_MOUSEMOVE:
      // Repaints at once, so the highlight follows the cursor from row to row and disappears
      // outside the window.
      if (pressed && (wParam & MK_LBUTTON)) RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
      return 0;
    case WM_CAPTURECHANGED:
      // A lost capture ends the press without a command.
      if (pressed && (HWND)lParam != window) {
        pressed = 0;
        InvalidateRect(window, nullptr, FALSE);
      }
      return 0;
    case WM_LBUTTONUP: {
      // pressed is saved and cleared first because ReleaseCapture sends WM_CAPTURECHANGED before
      // it returns; that handler then has nothing left to cancel.
      bool wasPressed = pressed != 0;
      pressed = 0;
      if (GetCapture() == window) ReleaseCapture();
      // Removes the highlight before the command runs, which may take long or open a menu.
      RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
      // The casts to short keep the sign: with capture, a release left of or above the window has
      // negative coordinates.
      if (wasPressed && r) clickRelease(window, r, (short)LOWORD(lParam), (short)HIWORD(lParam));
      return 0;
    }
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

uint32_t commandsDockNotify(WGNotify* n) {
  if (!n) return 1;
  // An opened or closed dock changes the room it takes, so the screen is laid out again.
  if (n->code == WG_DOCK_OPENED || n->code == WG_DOCK_CLOSED) screenRelayout();
  else if (n->code == WG_DOCK_SETCURSOR) SetCursor(cursorTable[cursorSlotArrow]);
  return 1;
}

}  // namespace

// Zeroed memory lets tearOffRecordFree handle a record whose drawing objects were made only in
// part, or not at all.
TearOffRecord* tearOffRecordCreate() { return static_cast<TearOffRecord*>(calloc(1, sizeof(TearOffRecord))); }

void tearOffRecordFree(TearOffRecord* r) {
  if (!r) return;
  // The bitmap must be out of the device context before it is deleted, so the old one goes back
  // first.
  if (r->memoryDc && r->oldBitmap) SelectObject(r->memoryDc, r->oldBitmap);
  if (r->bitmap) DeleteObject(r->bitmap);
  if (r->memoryDc) DeleteDC(r->memoryDc);
  if (r->screenDc) DeleteDC(r->screenDc);
  free(r);
}

int tearOffRegisterClass(HINSTANCE instance) {
  tearOffCreateFont();
  WNDCLASSA c = {};
  c.lpfnWndProc = tearOffWndProc;
  c.cbWndExtra = 4;
  c.hInstance = instance;
  c.hCursor = LoadCursor(nullptr, IDC_ARROW);
  c.lpszClassName = className;
  if (RegisterClassA(&c)) return 1;
  // Already registered (a second start in the same process) will do as well.
  return GetLastError() == ERROR_CLASS_ALREADY_EXISTS ? 1 : 0;
}

// Builds the palette, then the child that shows the menu, and returns the palette or null. The
// descriptor is input and output: title, size, position and owners are written back to it. handle
// may be null; otherwise it is set on success and must stay valid as long as the child lives,
// because WM_DESTROY writes to it.
HWND tearOffCreate(HWND frame, HMENU menu, const char* title, HWND* handle, uint32_t flags,
                   WGPaletteDescriptor* d) {
  // A descriptor of size 0 counts as unused and opens nothing; tearOffToggle sets the size first
  // to get past this.
  if (!d || d->size == 0 || !menu) return nullptr;
  TearOffRecord* r = tearOffRecordCreate();
  if (!r) return nullptr;
  // The first item is the menu's "<WGTOM>" title; a menu without one (Color Mode) shows all its items.
  r->skip = 0;
  if (!(flags & tearOffFlagShowFirst)) {
    char first[64] = "";
    GetMenuStringA(menu, 0, first, sizeof first, MF_BYPOSITION);
    r->skip = wgIsTearOffItem(first) ? 1 : 0;
  }
  int x = d->x, y = d->y;
  // A palette stored as closed opens near the cursor rather than at its old place, never left of
  // or above 0: a cursor at 10, 50 gives 0, 42.
  if (d->closed) {
    POINT pt;
    GetCursorPos(&pt);
    x = pt.x - 16 > 0 ? pt.x - 16 : 0;
    y = pt.y - 8 > 0 ? pt.y - 8 : 0;
  }
  int n = GetMenuItemCount(menu);
  int rows = n - r->skip > 0 ? n - r->skip : 0;
  int height = rows * tearOffRowHeight;
  r->flags = flags;
  r->menu = menu;
  r->handle = handle;
  r->frame = frame;
  std::strncpy(d->title, title ? title : "", sizeof d->title - 1);
  d->title[sizeof d->title - 1] = 0;
  d->width = tearOffWidth;
  d->x = x;
  d->y = y;
  d->reserved1[0] = tearOffWidth;
  // The child starts at y 20 and leaves 1 pixel below it, hence 21 more than the rows: 10 rows
  // need 10 * tearOffRowHeight + 21.
  d->reserved1[1] = height + 21;
  d->size = WG_PALETTE_DESCRIPTOR_SIZE;
  d->dockOrOwner = d->docked && commandsDock ? commandsDock : frameScreen();
  // Without a dock, a palette stored as docked opens floating on the screen window.
  if (d->docked && !commandsDock) d->docked = 0;
  d->undockOwner = frameScreen();
  HWND palette = wgPaletteCreate(d);
  if (!palette) {
    tearOffRecordFree(r);
    return nullptr;
  }
  SetWindowLongA(palette, GWL_EXSTYLE, GetWindowLongA(palette, GWL_EXSTYLE) | WS_EX_TOPMOST);
  if (flags & tearOffFlagNoClose) wgPaletteSetFlags(palette, WG_PALETTE_NOCLOSE);
  wgPaletteSetSize(palette, tearOffWidth, height + 21, 1);
  wgPaletteSetNotify(palette, tearOffPaletteNotify);
  wgPaletteSetExpanded(palette, d->expanded, 1);
  // Marks the record as not yet taken, so the failure branch below can tell who has to free it.
  recordPending = r;
  HWND window = CreateWindowExA(WS_EX_TOOLWINDOW, className, title ? title : "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS,
                                1, 20, 90, height, palette, nullptr, frameInstance(), r);
  if (!window) {
    // A window that failed in WM_CREATE freed the record on its WM_DESTROY; one never made did not.
    if (recordPending == r) tearOffRecordFree(r);
    recordPending = nullptr;
    DestroyWindow(palette);
    return nullptr;
  }
  if (handle) *handle = palette;
  ShowWindow(palette, SW_SHOW);
  // The bitmap has no rows until this call, which finds the child through the palette and so must
  // follow its creation.
  tearOffRender(palette);
  return palette;
}

HWND tearOffGetMenuWindow(HWND palette) {
  return palette ? FindWindowExA(palette, nullptr, className, nullptr) : nullptr;
}

// Tries character widths 6, 5 and 4 in turn and returns the first font in which the text fits into
// room pixels. If none fits, the narrowest is returned and the text may still be too wide. The
// font selected in dc is put back.
HFONT tearOffFontFor(HDC dc, const char* text, int room) {
  tearOffCreateFont();
  if (!dc || !text) return tearOffFont;
  // The shortcut after a TAB is not shown.
  int length = 0;
  while (text[length] && text[length] != '\t') ++length;
  HFONT fonts[] = {tearOffFont, narrowFont(0), narrowFont(1)};
  HGDIOBJ old = GetCurrentObject(dc, OBJ_FONT);
  HFONT chosen = fonts[2];
  for (HFONT font : fonts) {
    SIZE extent = {};
    SelectObject(dc, font);
    if (GetTextExtentPoint32A(dc, text, length, &extent) && extent.cx <= room) {
      chosen = font;
      break;
    }
  }
  SelectObject(dc, old);
  return chosen;
}

// Redraws all rows into the bitmap. They are a snapshot of the menu: WM_PAINT only copies them, so
// a changed text or state shows up in the rows after another call.
void tearOffRender(HWND palette) {
  HWND window = tearOffGetMenuWindow(palette);
  TearOffRecord* r = recordOf(window);
  if (!r || !r->memoryDc) return;
  RECT c;
  GetClientRect(window, &c);
  HDC dc = r->memoryDc;
  FillRect(dc, &c, wgGetSysColorBrush(15));
  HGDIOBJ oldFont = SelectObject(dc, tearOffFont);
  int oldMode = SetBkMode(dc, TRANSPARENT);
  COLORREF oldColor = GetTextColor(dc);
  int n = GetMenuItemCount(r->menu);
  int top = 0;
  for (int i = r->skip; i < n; ++i, top += tearOffRowHeight) {
    MenuRow item;
    // top still advances for an item that cannot be read. Each item keeps one full row, separators
    // too, so that dividing y by tearOffRowHeight finds the right position.
    if (!rowRead(r->menu, i, &item)) continue;
    RECT row = {4, top, c.right, top + tearOffRowHeight};
    SelectObject(dc, tearOffFontFor(dc, item.text, int(c.right - row.left)));
    if (item.type & MFT_SEPARATOR) {
      wgBevelDraw(dc, 0, top + 8, c.right, 2, 1);
    } else if (item.state & (MFS_GRAYED | MFS_DISABLED)) {
      // Inactive text is drawn twice, first one pixel right and down in another colour, which
      // gives it an engraved look.
      RECT shifted = {row.left + 1, row.top + 1, row.right + 1, row.bottom + 1};
      SetTextColor(dc, wgGetSysColor(20));
      DrawTextA(dc, item.text, -1, &shifted, DT_VCENTER | DT_EXPANDTABS);
      SetTextColor(dc, wgGetSysColor(17));
      DrawTextA(dc, item.text, -1, &row, DT_VCENTER | DT_EXPANDTABS);
    } else {
      SetTextColor(dc, wgGetSysColor(7));
      DrawTextA(dc, item.text, -1, &row, DT_VCENTER | DT_EXPANDTABS);
    }
  }
  SetTextColor(dc, oldColor);
  SetBkMode(dc, oldMode);
  SelectObject(dc, oldFont);
  InvalidateRect(window, nullptr, FALSE);
  UpdateWindow(window);
}

// Asks the palette to close with WM_CLOSE, while tearOffDestroyAll destroys the windows directly.
void tearOffClose(HWND window) {
  if (window) SendMessageA(window, WM_CLOSE, 0, 0);
}

uint32_t tearOffPaletteNotify(WGNotify* n) {
  if (!n) return 1;
  switch (n->code) {
    case WG_PALETTE_DOCK_CHOSEN:
      // Without a dock the choice is ignored.
      if (commandsDock) wgPaletteDock(n->source, commandsDock);
      break;
    case WG_PALETTE_UNDOCK_CHOSEN:
      wgPaletteUndock(n->source);
      break;
    case WG_PALETTE_DRAG:
      // Tells the palette during the drag whether a drop here would dock it; the message after it
      // refreshes the cursor at once.
      wgPaletteSetCanDock(n->source, overDock(commandsDock, n->cursorX, n->cursorY) ? 1 : 0);
      SendMessageA(n->source, WM_SETCURSOR, (WPARAM)n->source, HTCLIENT);
      break;
    case WG_PALETTE_DRAG_END:
      // The drop tests the position afresh instead of relying on the last drag notification, then
      // the docking mark is taken back.
      if (overDock(commandsDock, n->cursorX, n->cursorY)) wgPaletteDock(n->source, commandsDock);
      wgPaletteSetCanDock(n->source, 0);
      SendMessageA(n->source, WM_SETCURSOR, (WPARAM)n->source, HTCLIENT);
      break;
    case WG_PALETTE_SETCURSOR:
      SetCursor(cursorTable[cursorSlotArrow]);
      break;
  }
  return 1;
}

// Takes the child menu window and a client y, and returns the menu position or -1. The skipped
// title counts: with skip 1, the top row is position 1.
int tearOffPositionAt(HWND window, int y) {
  TearOffRecord* r = recordOf(window);
  if (!r || y < 0) return -1;
  int position = y / tearOffRowHeight + r->skip;
  return position < GetMenuItemCount(r->menu) ? position : -1;
}

// Unlike tearOffPositionAt this takes the palette. position counts from the start of the menu,
// skipped title included, and a long text is cut to size - 1 characters.
int tearOffRowText(HWND palette, int position, char* out, int size) {
  TearOffRecord* r = recordOf(tearOffGetMenuWindow(palette));
  if (!r || !out || size <= 0) return 0;
  MenuRow item;
  if (!rowRead(r->menu, position, &item)) return 0;
  std::strncpy(out, item.text, size - 1);
  out[size - 1] = 0;
  return 1;
}

HWND tearOffGetWindow(int slot) {
  if (slot < 0 || slot >= tearOffSlotCount) return nullptr;
  HWND& w = tearOffWindows[slot];
  // Forgets a handle whose window is gone, so callers get a live palette or null.
  if (w && !IsWindow(w)) w = nullptr;
  return w;
}

HWND* tearOffGetHandle(int slot) { return slot >= 0 && slot < tearOffSlotCount ? &tearOffWindows[slot] : nullptr; }

// Slots with command 0, the whole bar and Color Mode, are never found, not even for id 0.
int tearOffSlotForCommand(int id) {
  for (int s = 0; s < tearOffSlotCount; ++s)
    if (slotInfo[s].command && slotInfo[s].command == id) return s;
  return -1;
}

// Returns 1 only when the tear-off was opened by this call; both closing it and failing to open it
// give 0.
int tearOffToggle(HWND frame, int slot) {
  if (slot < 0 || slot >= tearOffSlotCount) return 0;
  if (HWND open = tearOffGetWindow(slot)) {
    tearOffClose(open);
    tearOffWindows[slot] = nullptr;
    return 0;
  }
  WGPaletteDescriptor* d = frameDescriptorGet(slotInfo[slot].descriptor);
  if (!d) return 0;
  // Makes a descriptor that was never used acceptable to tearOffCreate.
  d->size = WG_PALETTE_DESCRIPTOR_SIZE;
  // The whole bar shows its first item too and gets no close button.
  uint32_t flags = slot == tearOffMenuBar ? tearOffFlagShowFirst | tearOffFlagNoClose : 0;
  return tearOffCreate(frame, slotMenu(slot), slotInfo[slot].title, &tearOffWindows[slot], flags, d) ? 1 : 0;
}

void tearOffCreateAll(HWND frame) {
  for (int s = 0; s < tearOffSlotCount; ++s) {
    if (tearOffGetWindow(s)) continue;
    WGPaletteDescriptor* d = frameDescriptorGet(slotInfo[s].descriptor);
    if (!d) continue;
    // Only the menu bar is forced open. The other slots keep their size, and tearOffCreate skips
    // those where it is 0.
    if (s == tearOffMenuBar) d->size = WG_PALETTE_DESCRIPTOR_SIZE;
    uint32_t flags = s == tearOffMenuBar ? tearOffFlagShowFirst | tearOffFlagNoClose : 0;
    tearOffCreate(frame, slotMenu(s), slotInfo[s].title, &tearOffWindows[s], flags, d);
  }
}

void tearOffCloseAll() {
  const int order[] = {tearOffProject, tearOffEdit, tearOffColorMode, tearOffView, tearOffCanvas,
                       tearOffFx,      tearOffObject, tearOffPalettes, tearOffMenuBar};
  // The handle is looked up again for each slot, as closing one palette may have ended another.
  // The menu bar goes last.
  for (int s : order)
    if (HWND w = tearOffGetWindow(s)) SendMessageA(w, WM_CLOSE, 0, 0);
}

void tearOffDestroyAll() {
  for (int s = 0; s < tearOffSlotCount; ++s)
    if (HWND w = tearOffGetWindow(s)) DestroyWindow(w);
}

// Returns 1 at once if the dock still exists; a handle to a destroyed dock is replaced by a new
// one.
int commandsDockCreate(HWND parent, int atRight) {
  if (commandsDock && IsWindow(commandsDock)) return 1;
  int height = GetSystemMetrics(SM_CYSCREEN) - 1 - statusBarGetHeight();
  commandsDock = wgDockCreate(parent, "Commands", 96, height);
  if (!commandsDock) return 0;
  RECT c;
  GetClientRect(parent, &c);
  RECT w;
  GetWindowRect(commandsDock, &w);
  int x = atRight ? c.right - 96 : 0;
  // Leaves just the toolbar strip and 1 pixel visible above the status bar: with a bottom of 768,
  // a toolbar of 20 and a status bar of 30, y is 717.
  int y = c.bottom - (int)wgGetMetric(WG_METRIC_TOOLBAR_HEIGHT) - statusBarGetHeight() - 1;
  SetWindowPos(commandsDock, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  wgDockSetNotify(commandsDock, commandsDockNotify);
  return 1;
}

// The other dock queries go through this check, so after the dock is destroyed they return 0
// rather than use an old handle.
HWND commandsDockGetWindow() { return commandsDock && IsWindow(commandsDock) ? commandsDock : nullptr; }
int commandsDockIsOpen() { return commandsDockGetWindow() ? wgDockIsOpen(commandsDock) : 0; }
int commandsDockIsVisible() { return commandsDockGetWindow() ? IsWindowVisible(commandsDock) ? 1 : 0 : 0; }
int commandsDockGetWidth() {
  if (!commandsDockGetWindow()) return 0;
  RECT r;
  GetWindowRect(commandsDock, &r);
  // One more than the window's width: a dock 96 wide gives 97.
  return r.right - r.left + 1;
}
// The same toolbar height plus 1 that commandsDockCreate keeps above the status bar; the two must
// change together.
int commandsDockGetBarHeight() { return (int)wgGetMetric(WG_METRIC_TOOLBAR_HEIGHT) + 1; }
int commandsDockSetOpen(int open, int repaint) {
  return commandsDockGetWindow() ? wgDockSetOpen(commandsDock, open, repaint) : 0;
}
// Returns whether there is a dock, not whether it was visible before.
int commandsDockShow(int show) {
  if (!commandsDockGetWindow()) return 0;
  ShowWindow(commandsDock, show ? SW_SHOW : SW_HIDE);
  return 1;
}
