// Tear-off menus under Wine: their rows and clicks, docking in the Commands dock and the GDI handles
// of opening and closing them.
#include "tests/shell/frame/frameFixture.h"

#include <cstring>
#include <string>
#include <vector>

using namespace frameTest;

namespace {

WGPaletteDescriptor floatingDescriptor(int x, int y) {
  WGPaletteDescriptor d = {};
  d.size = WG_PALETTE_DESCRIPTOR_SIZE;
  d.x = x;
  d.y = y;
  d.expanded = 1;
  return d;
}

void click(HWND window, int x, int y, int upX, int upY) {
  SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
  SendMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(upX, upY));
}

}  // namespace

TEST_F(Frame, TearOffRowsAndClicks) {
  menuStateRefresh(nullptr);
  commandSetRecorder(recordCall);
  HWND handle = nullptr;
  WGPaletteDescriptor d = floatingDescriptor(300, 100);
  HWND palette = tearOffCreate(frame, menus.project, "Project", &handle, 0, &d);
  ASSERT_NE(palette, nullptr);
  EXPECT_EQ(handle, palette);
  HWND rows = tearOffGetMenuWindow(palette);
  ASSERT_NE(rows, nullptr);
  RECT r;
  GetClientRect(rows, &r);
  EXPECT_EQ(r.bottom, 16 * tearOffRowHeight);  // the "<WGTOM>" item is not listed
  EXPECT_EQ(tearOffPositionAt(rows, 0), 1);
  EXPECT_EQ(tearOffPositionAt(rows, 16 * tearOffRowHeight), -1);
  char text[64];
  ASSERT_EQ(tearOffRowText(palette, 6, text, sizeof text), 1);
  EXPECT_STREQ(text, "Save &As...");

  // New (row 0) sends its command; Close (row 2) is greyed without a project; a separator (row 3)
  // and a release outside send nothing.
  click(rows, 10, 5, 10, 5);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].name, "cmdNewProject");
  EXPECT_EQ(LOWORD(calls[0].wParam), commandNewProject);
  EXPECT_EQ(calls[0].lParam, 0);
  calls.clear();
  click(rows, 10, 2 * 18 + 5, 10, 2 * 18 + 5);
  click(rows, 10, 3 * 18 + 5, 10, 3 * 18 + 5);
  click(rows, 10, 5, 10, r.bottom + 40);
  EXPECT_TRUE(calls.empty());
  // Exit, the last row.
  click(rows, 10, 15 * 18 + 9, 10, 15 * 18 + 9);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].name, "frameExit");
  calls.clear();
  // Import (row 9) opens its submenu as a popup to the right of the row, and sends nothing.
  click(rows, 10, 9 * 18 + 5, 10, 9 * 18 + 5);
  pump();
  EXPECT_TRUE(calls.empty());
  HWND popup = wgPopupMenuGetLast();
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(wgPopupMenuGetRecord(popup)->menu, menus.import);
  RECT pr, rr;
  GetWindowRect(popup, &pr);
  GetWindowRect(rows, &rr);
  EXPECT_GE(pr.left, rr.right - 2);
  SendMessageA(popup, WM_KEYDOWN, VK_ESCAPE, 0);
  DestroyWindow(popup);
  pump();

  // Closing the palette clears the owner's variable and marks the descriptor closed.
  SendMessageA(palette, WM_CLOSE, 0, 0);
  pump();
  EXPECT_FALSE(IsWindow(palette));
  EXPECT_EQ(handle, nullptr);
  EXPECT_EQ(d.closed, 1u);
  // Made again from that descriptor, it opens under the pointer.
  SetCursorPos(5, 3);
  d.size = WG_PALETTE_DESCRIPTOR_SIZE;
  palette = tearOffCreate(frame, menus.project, "Project", &handle, 0, &d);
  ASSERT_NE(palette, nullptr);
  GetWindowRect(palette, &pr);
  EXPECT_EQ(pr.left, 0);
  EXPECT_EQ(pr.top, 0);
  DestroyWindow(palette);
  EXPECT_EQ(handle, nullptr);

  // The whole bar lists its nine menus and has no close button.
  WGPaletteDescriptor bar = floatingDescriptor(400, 100);
  HWND whole = tearOffCreate(frame, menus.menu, "Ardentia", &handle, 0xC000, &bar);
  ASSERT_NE(whole, nullptr);
  GetClientRect(tearOffGetMenuWindow(whole), &r);
  EXPECT_EQ(r.bottom, 9 * tearOffRowHeight);
  EXPECT_TRUE(wgPaletteGetRecord(whole)->flags & WG_PALETTE_NOCLOSE);
  SendMessageA(whole, WM_CLOSE, 0, 0);
  EXPECT_TRUE(IsWindow(whole));
  DestroyWindow(whole);

  // The Color Mode menu has no "<WGTOM>" title: all three of its items are listed.
  WGPaletteDescriptor modes = floatingDescriptor(500, 100);
  HWND colorMode = tearOffCreate(frame, menus.colorMode, "Color Mode", &handle, 0, &modes);
  ASSERT_NE(colorMode, nullptr);
  GetClientRect(tearOffGetMenuWindow(colorMode), &r);
  EXPECT_EQ(r.bottom, 3 * tearOffRowHeight);
  EXPECT_EQ(tearOffPositionAt(tearOffGetMenuWindow(colorMode), 5), 0);
  DestroyWindow(colorMode);

  // An empty or missing descriptor makes nothing.
  WGPaletteDescriptor empty = {};
  EXPECT_EQ(tearOffCreate(frame, menus.edit, "Edit", &handle, 0, &empty), nullptr);
  EXPECT_EQ(tearOffCreate(frame, menus.edit, "Edit", &handle, 0, nullptr), nullptr);
}

TEST_F(Frame, TearOffDocksInTheCommandsDock) {
  ASSERT_EQ(commandsDockCreate(screen, 0), 1);
  commandsDockSetOpen(1, 1);
  pump();
  HWND handle = nullptr;
  WGPaletteDescriptor d = floatingDescriptor(300, 100);
  HWND palette = tearOffCreate(frame, menus.edit, "Edit", &handle, 0, &d);
  ASSERT_NE(palette, nullptr);
  EXPECT_EQ(wgPaletteIsDocked(palette), 0);
  WGNotify n = {WG_PALETTE_DOCK_CHOSEN, palette, 0, 0};
  tearOffPaletteNotify(&n);
  EXPECT_EQ(wgPaletteIsDocked(palette), 1);
  n.code = WG_PALETTE_UNDOCK_CHOSEN;
  tearOffPaletteNotify(&n);
  EXPECT_EQ(wgPaletteIsDocked(palette), 0);
  // A drag ending over the dock docks it.
  RECT dr;
  GetWindowRect(commandsDockGetWindow(), &dr);
  n = {WG_PALETTE_DRAG_END, palette, (dr.left + dr.right) / 2, dr.bottom - 5};
  tearOffPaletteNotify(&n);
  EXPECT_EQ(wgPaletteIsDocked(palette), 1);
  DestroyWindow(palette);
  EXPECT_EQ(handle, nullptr);
}

TEST_F(Frame, TearOffToggleKeepsGdiSteady) {
  ASSERT_EQ(commandsDockCreate(screen, 0), 1);
  WGPaletteDescriptor* d = frameDescriptorGet(13);
  ASSERT_NE(d, nullptr);
  d->docked = 0;
  d->closed = 0;
  d->x = 200;
  d->y = 200;
  SendMessageA(frame, WM_COMMAND, commandTearOffEdit, 0);
  ASSERT_NE(tearOffGetWindow(tearOffEdit), nullptr);
  SendMessageA(frame, WM_COMMAND, commandTearOffEdit, 0);
  pump();
  EXPECT_EQ(tearOffGetWindow(tearOffEdit), nullptr);
  DWORD gdi = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
  for (int i = 0; i < 40; ++i) {
    SendMessageA(frame, WM_COMMAND, commandTearOffEdit, 0);
    // The objects this tear-off made: each one is gone once it has closed. (Wine counts no GDI
    // objects in GetGuiResources, so the count below checks only on Windows.)
    HWND rows = tearOffGetMenuWindow(tearOffGetWindow(tearOffEdit));
    ASSERT_NE(rows, nullptr);
    const TearOffRecord* r = reinterpret_cast<const TearOffRecord*>(GetWindowLongPtrA(rows, 0));
    ASSERT_NE(r, nullptr);
    const HGDIOBJ made[] = {r->screenDc, r->memoryDc, r->bitmap};
    for (HGDIOBJ h : made) ASSERT_NE(GetObjectType(h), 0u);
    SendMessageA(frame, WM_COMMAND, commandTearOffEdit, 0);
    pump();
    for (HGDIOBJ h : made) EXPECT_EQ(GetObjectType(h), 0u) << "round " << i;
  }
  DWORD after = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
  if (gdi) {
    EXPECT_LE(after, gdi + 4);
  }
  EXPECT_EQ(tearOffGetWindow(tearOffEdit), nullptr);
}

namespace {
// Every item text of the menu and its submenus that its tear-off row font does not fit.
void collectCut(HDC dc, HMENU menu, int room, std::vector<std::string>& cut) {
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    char text[256] = {};
    MENUITEMINFOA info = {};
    info.cbSize = sizeof info;
    info.fMask = MIIM_STRING | MIIM_SUBMENU | MIIM_FTYPE;
    info.dwTypeData = text;
    info.cch = sizeof text;
    if (!GetMenuItemInfoA(menu, UINT(i), TRUE, &info)) continue;
    if (info.hSubMenu) collectCut(dc, info.hSubMenu, room, cut);
    if ((info.fType & MFT_SEPARATOR) || !text[0] || !std::strncmp(text, "<WGTOM>", 7)) continue;
    int length = 0;
    while (text[length] && text[length] != '\t') ++length;
    HGDIOBJ old = SelectObject(dc, tearOffFontFor(dc, text, room));
    SIZE extent = {};
    GetTextExtentPoint32A(dc, text, length, &extent);
    SelectObject(dc, old);
    if (extent.cx > room) cut.push_back(text);
  }
}
}  // namespace

TEST_F(Frame, TearOffRowsCutNoItemText) {
  // A row's text runs from 4 pixels in to the edge of the tear-off's rows window.
  HWND handle = nullptr;
  WGPaletteDescriptor d = floatingDescriptor(300, 100);
  HWND palette = tearOffCreate(frame, menus.palettes, "Palettes", &handle, 0, &d);
  ASSERT_NE(palette, nullptr);
  RECT r;
  GetClientRect(tearOffGetMenuWindow(palette), &r);
  int room = int(r.right) - 4;
  DestroyWindow(palette);
  HDC dc = CreateCompatibleDC(nullptr);
  std::vector<std::string> cut;
  collectCut(dc, menus.menu, room, cut);
  EXPECT_TRUE(cut.empty()) << cut.front();
  // The longest of the Palettes menu is drawn narrower; a short one in the tear-off font itself.
  EXPECT_NE(tearOffFontFor(dc, "Undo/Redo History", room), tearOffFontFor(dc, "Brush", room));
  DeleteDC(dc);
}
