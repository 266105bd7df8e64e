// The Color Shelf palette under Wine: its default swatches, clicks on swatches and on the empty grid
// (ALT held through the keyboard state), the name dialog, and Load, Save and Replace through the
// requester's seam.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/fileRequester.h"
#include "image/colorModel.h"
#include "palettes/colorShelf.h"
#include "palettes/currentColors.h"
#include "shell/frame/frameWindows.h"
#include "shell/frame/paletteContainer.h"
#include "shell/startup.h"
#include "wg/palette.h"
#include "wg/popupMenu.h"
#include "wg/shelf.h"
#include "wg/testing/modalSeam.h"
#include "wg/toolkit.h"
#include "tests/palettes/paletteFixture.h"

namespace {

using namespace paletteTest;

// Changes only the calling thread's key table, which GetKeyState reads; no key is really pressed.
// The table is read first so that the other 254 entries keep their values. Bit 0x80 marks a key as
// held, and both the general and the left ALT entries are set so that code asking for either one
// sees it.
void setAlt(bool down) {
  BYTE keys[256];
  GetKeyboardState(keys);
  keys[VK_MENU] = down ? 0x80 : 0;
  keys[VK_LMENU] = down ? 0x80 : 0;
  SetKeyboardState(keys);
}

// The toolkit, the host screen and the two seams are set up once for the suite, while the palette
// is opened and closed around every test, so each test starts with a newly made shelf. A test that
// closes and reopens the palette must refresh dialog and shelf, because the helpers and TearDown
// work through them.
class ColorShelf : public ::testing::Test {
 protected:
  static HWND screen;
  static void SetUpTestSuite() {
    HINSTANCE instance = GetModuleHandleA(nullptr);
    wgInit(instance);
    messagesRegister();
    screen = screenCreate("ColorShelfTestScreen");
    ASSERT_NE(screen, nullptr);
    // From here on the file requesters are answered by the fixture: a test puts the file in
    // requestedPath, empty meaning Cancel, and reads the requester's caption back from
    // requestedTitle.
    fileRequesterSetSeam(requesterAnswer, nullptr);
    wgSeamInstall();
  }
  static void TearDownTestSuite() {
    wgSeamRemove();
    fileRequesterSetSeam(nullptr, nullptr);
    screenFree(screen);
  }
  void SetUp() override {
    ASSERT_NE(descriptorFloating(paletteColorShelf), nullptr);
    // The toggle both opens and closes, so a result of 1 also proves that no earlier test left the
    // palette open.
    ASSERT_EQ(paletteToggle(paletteColorShelf), 1);
    dialog = paletteGetDialog(paletteColorShelf);
    ASSERT_NE(dialog, nullptr);
    shelf = colorShelfGetShelf();
    ASSERT_NE(shelf, nullptr);
    pump();
    // The current colours outlive the palette. Resetting them to white and black lets a test tell
    // a colour set by a click from one left behind by its predecessor.
    colorReset();
    requestedPath.clear();
  }
  // Runs even when an assertion ended the test early, so ALT is released here as well. The palette
  // is toggled only if it is still open, since toggling a closed one would open it. Afterwards the
  // window must be destroyed and the shelf's handle forgotten.
  void TearDown() override {
    setAlt(false);
    if (paletteGetDialog(paletteColorShelf)) paletteToggle(paletteColorShelf);
    pump();
    EXPECT_FALSE(IsWindow(dialog));
    EXPECT_EQ(colorShelfGetShelf(), nullptr);
  }
  uint32_t count() { return wgShelfControl(shelf, WG_SHELF_COUNT, 0, 0); }
  // The item's data is the swatch's address carried as an integer, so writing through the result
  // changes the swatch in the shelf itself. Fetch it again after a command that loads, replaces or
  // resets the set.
  ColorSwatch* at(uint32_t i) {
    return reinterpret_cast<ColorSwatch*>(uintptr_t(wgShelfControl(shelf, WG_SHELF_GET_DATA, i, 0)));
  }
  // A click of the left button in the grid, at the centre of cell index or at an empty point.
  void clickAt(int x, int y) {
    // The point is in the item area's client coordinates. The real cursor is moved to the same
    // spot in screen coordinates, so that code asking for the cursor position and code reading the
    // message's coordinates agree.
    HWND area = wgShelfGetRecord(shelf)->itemArea;
    POINT p = {x, y};
    ClientToScreen(area, &p);
    SetCursorPos(p.x, p.y);
    SendMessageA(area, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    SendMessageA(area, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    pump();
  }
  void clickCell(uint32_t index) {
    // Depends on the cell having been painted, because that is when its rectangle is filled in. A
    // failed assertion here leaves only this helper; the calling test goes on without the click.
    WGShelfItem* item = wgShelfGetItem(shelf, int32_t(index));
    ASSERT_NE(item, nullptr);
    clickAt((item->rect.left + item->rect.right) / 2, (item->rect.top + item->rect.bottom) / 2);
  }
  void command(int id) {
    // The notification code in the high word is zero, as for a menu choice. The message is handled
    // before SendMessage returns, and the pump then deals with whatever was posted meanwhile.
    SendMessageA(dialog, WM_COMMAND, id, 0);
    pump();
  }
  HWND dialog = nullptr, shelf = nullptr;
};
HWND ColorShelf::screen;

TEST_F(ColorShelf, OpensWithTheDefaultSwatches) {
  ASSERT_EQ(count(), 128u);
  // The space after \xB0 ends the hexadecimal escape; a hex digit directly behind it would be read
  // as part of the character. Item 127 is the last cell of the eighth row: 7 * 16 + 15.
  EXPECT_STREQ(at(0)->name, "H:0\xB0 S:50% L:90%");
  EXPECT_STREQ(at(127)->name, "H:337\xB0 S:50% L:10%");
  for (uint32_t i = 0; i < 16; ++i) {
    uint32_t h, s, b;
    // The first row is compared with the default HSB values sent through the colour model's own
    // conversion, so the expected bytes follow its rounding instead of being written out here.
    colorShelfDefaultHsv(i, &h, &s, &b);
    HsbColor hsb = {uint16_t(h), uint16_t(s), uint16_t(b)};
    uint8_t rgb[3];
    hsbToRgbBytes(&hsb, rgb);
    EXPECT_EQ(at(i)->red, rgb[0]) << i;
    EXPECT_EQ(at(i)->green, rgb[1]) << i;
    EXPECT_EQ(at(i)->blue, rgb[2]) << i;
  }
  char title[64] = "";
  EXPECT_EQ(wgShelfGetRecord(shelf)->columns, 16);
  GetWindowTextA(shelf, title, sizeof title);
  EXPECT_STREQ(title, "Color Shelf");
}

TEST_F(ColorShelf, ClickSetsFirstColourAndWithAltOnlyTheSecond) {
  clickCell(5);
  uint8_t first[3], second[3];
  colorGetFirst(first, 8);
  colorGetSecond(second, 8);
  EXPECT_EQ(first[0], at(5)->red);
  EXPECT_EQ(first[1], at(5)->green);
  EXPECT_EQ(first[2], at(5)->blue);
  // Black from the reset in SetUp: the plain click must not have touched the second colour.
  EXPECT_EQ(second[0], 0);
  setAlt(true);
  clickCell(20);
  setAlt(false);
  uint8_t first2[3];
  colorGetFirst(first2, 8);
  colorGetSecond(second, 8);
  // The first colour still comes from cell 5, although cell 20 was clicked with ALT held.
  EXPECT_EQ(memcmp(first, first2, 3), 0);
  EXPECT_EQ(second[0], at(20)->red);
  EXPECT_EQ(second[1], at(20)->green);
  EXPECT_EQ(second[2], at(20)->blue);
}

TEST_F(ColorShelf, ClickOnEmptyGridAddsTheFirstColour) {
  const uint8_t orange[3] = {255, 128, 0};
  colorSetFirst(orange, 8);
  WGShelfItem* last = wgShelfGetItem(shelf, 127);
  ASSERT_NE(last, nullptr);
  // The row after the last swatch is empty.
  clickAt(100, last->rect.bottom + 6);
  ASSERT_EQ(count(), 129u);
  HsbColor hsb;
  // The new swatch is expected to hold the colour after a trip through whole degrees and percents,
  // not the original bytes. Orange has hue 60 * 128 / 255 = 30.1, kept as 30, and green at 30
  // degrees is half of 255, so it need not come back as exactly 128. Name and bytes are therefore
  // both derived from hsb.
  rgbBytesToHsb(orange, &hsb);
  char name[80];
  snprintf(name, sizeof name, "H:%u\xB0 S:%u%% L:%u%%", hsb.hue, hsb.saturation, hsb.brightness);
  EXPECT_STREQ(at(128)->name, name);
  uint8_t rgb[3];
  hsbToRgbBytes(&hsb, rgb);
  EXPECT_EQ(at(128)->red, rgb[0]);
  EXPECT_EQ(at(128)->green, rgb[1]);
  EXPECT_EQ(at(128)->blue, rgb[2]);
}

TEST_F(ColorShelf, SwatchOptionsCancelKeepsAndOkCutsTheName) {
  ColorSwatch* swatch = at(3);
  // Copied, because the dialog edits the swatch's name in place and a pointer would compare the
  // name with itself.
  std::string before = swatch->name;
  // Answers are given before the dialog runs: 2 is Cancel and 1 is OK, the standard button ids.
  // The field's text is supplied for Cancel too, which proves that it is discarded.
  wgSeamAnswer(2);
  wgSeamAnswerField(colorSwatchOptionsNameId, "Changed");
  EXPECT_EQ(colorSwatchOptionsRun(dialog, swatch), 0);
  EXPECT_EQ(std::string(swatch->name), before);
  std::string longName(100, 'w');
  wgSeamAnswer(1);
  wgSeamAnswerField(colorSwatchOptionsNameId, longName.c_str());
  EXPECT_EQ(colorSwatchOptionsRun(dialog, swatch), 1);
  // Of the 100 characters 79 are kept, which with the terminating zero makes 80 bytes.
  EXPECT_EQ(std::string(swatch->name), std::string(79, 'w'));
  wgSeamAnswer(1);
  wgSeamAnswerField(colorSwatchOptionsNameId, "Sea");
  EXPECT_EQ(colorSwatchOptionsRun(dialog, swatch), 1);
  EXPECT_STREQ(swatch->name, "Sea");
}

TEST_F(ColorShelf, SaveLoadAndReplaceThroughTheRequesters) {
  char folder[MAX_PATH];
  GetCurrentDirectoryA(sizeof folder, folder);
  std::string path = std::string(folder) + "\\colorShelfTest.shl";
  // A file left by an aborted run would make the existence check after the save pass without any
  // save.
  DeleteFileA(path.c_str());
  snprintf(at(0)->name, sizeof at(0)->name, "First");
  requestedPath = path;
  command(40357);
  EXPECT_EQ(requestedTitle, "Save Color Shelf");
  ASSERT_NE(GetFileAttributesA(path.c_str()), INVALID_FILE_ATTRIBUTES);
  command(40356);
  EXPECT_EQ(requestedTitle, "Load Color Shelf");
  // Load appends to the set: 128 swatches plus the file's 128. Item 128 is thus the file's first
  // swatch, and item 200 is the file's number 72, equal to the one still at 72.
  ASSERT_EQ(count(), 256u);
  EXPECT_STREQ(at(128)->name, "First");
  EXPECT_EQ(at(200)->red, at(72)->red);
  EXPECT_STREQ(at(200)->name, at(72)->name);
  command(40367);
  EXPECT_EQ(requestedTitle, "Replace Color Shelf");
  // Replace drops all 256 and keeps only the file's 128, with the first one selected.
  ASSERT_EQ(count(), 128u);
  EXPECT_STREQ(at(0)->name, "First");
  EXPECT_EQ(wgShelfGetSelected(shelf), 0);
  // A file that is no shelf leaves the set as it is.
  std::string garbage = std::string(folder) + "\\colorShelfGarbage.shl";
  HANDLE f = CreateFileA(garbage.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written = 0;
  WriteFile(f, "not a shelf at all, not at all", 30, &written, nullptr);
  // The handle was opened with share mode 0, so the palette could not open the file while it is
  // still held here.
  CloseHandle(f);
  requestedPath = garbage;
  command(40367);
  EXPECT_EQ(count(), 128u);
  // The count alone would not do: a fall back to the defaults also gives 128. The changed name
  // shows that the old set itself survived the refused file.
  EXPECT_STREQ(at(0)->name, "First");
  // Cancel changes nothing.
  requestedPath.clear();
  command(40356);
  EXPECT_EQ(count(), 128u);
  command(40355);
  EXPECT_EQ(count(), 128u);
  // Command 40355 restores the defaults without needing a path, and the name "First" is gone.
  EXPECT_STREQ(at(0)->name, "H:0\xB0 S:50% L:90%");
  DeleteFileA(path.c_str());
  DeleteFileA(garbage.c_str());
}

TEST_F(ColorShelf, OpenedAgainStartsFromTheDefaults) {
  snprintf(at(0)->name, sizeof at(0)->name, "Renamed");
  paletteToggle(paletteColorShelf);
  pump();
  EXPECT_EQ(colorShelfGetShelf(), nullptr);
  ASSERT_EQ(paletteToggle(paletteColorShelf), 1);
  // The old handles belong to the destroyed palette. Both are taken again because count and at use
  // shelf, and TearDown checks that this dialog is destroyed.
  dialog = paletteGetDialog(paletteColorShelf);
  shelf = colorShelfGetShelf();
  ASSERT_NE(shelf, nullptr);
  EXPECT_EQ(count(), 128u);
  EXPECT_STREQ(at(0)->name, "H:0\xB0 S:50% L:90%");
}

TEST_F(ColorShelf, SizeGripResizesTheDialogTheShelfAndThePalette) {
  RECT before;
  GetWindowRect(dialog, &before);
  HWND palette = GetParent(dialog);
  RECT paletteBefore;
  GetWindowRect(palette, &paletteBefore);
  // Press in the lower-right corner, move 40 pixels down, release.
  RECT c;
  GetClientRect(dialog, &c);
  // Four pixels inside the lower-right corner of the client area, which is within the grip.
  POINT grip = {c.right - 4, c.bottom - 4};
  POINT screenGrip = grip;
  ClientToScreen(dialog, &screenGrip);
  SetCursorPos(screenGrip.x, screenGrip.y);
  SendMessageA(dialog, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(grip.x, grip.y));
  // The press must capture the mouse, so that the drag goes on when the pointer leaves the dialog.
  EXPECT_EQ(GetCapture(), dialog);
  SetCursorPos(screenGrip.x + 30, screenGrip.y + 40);
  SendMessageA(dialog, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(grip.x + 30, grip.y + 40));
  SendMessageA(dialog, WM_LBUTTONUP, 0, MAKELPARAM(grip.x + 30, grip.y + 40));
  pump();
  EXPECT_NE(GetCapture(), dialog);
  RECT after;
  GetWindowRect(dialog, &after);
  // The pointer also moved 30 pixels to the right, yet the width is a fixed 204: only the height
  // follows the drag.
  EXPECT_EQ(after.right - after.left, 204);
  EXPECT_EQ(after.bottom - after.top, before.bottom - before.top + 40);
  RECT shelfRect, client;
  GetWindowRect(shelf, &shelfRect);
  GetClientRect(dialog, &client);
  // The shelf takes the dialog's client height less 18 pixels, and the palette around the dialog
  // stays 22 pixels taller than it.
  EXPECT_EQ(shelfRect.bottom - shelfRect.top, client.bottom - 18);
  RECT paletteAfter;
  GetWindowRect(palette, &paletteAfter);
  EXPECT_EQ(paletteAfter.bottom - paletteAfter.top, after.bottom - after.top + 22);
  // A move without a press elsewhere changes nothing; a press outside the grip starts no sizing.
  SetCursorPos(screenGrip.x, screenGrip.y + 80);
  SendMessageA(dialog, WM_MOUSEMOVE, 0, MAKELPARAM(grip.x, grip.y + 80));
  SendMessageA(dialog, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
  EXPECT_NE(GetCapture(), dialog);
  SendMessageA(dialog, WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
  RECT still;
  GetWindowRect(dialog, &still);
  EXPECT_EQ(still.bottom - still.top, after.bottom - after.top);
}

TEST_F(ColorShelf, ASwatchIsPaintedInItsColourWithItsEdge) {
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = 16;
  // A negative height makes the bitmap top-down, so pixel (x, y) is at y * 16 + x.
  info.bmiHeader.biHeight = -16;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP dib = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(dib, nullptr);
  HGDIOBJ old = SelectObject(dc, dib);
  // Grey marks the pixels that nothing has drawn on.
  memset(bits, 0x80, 16 * 16 * 4);
  const uint8_t rgb[3] = {200, 100, 50};
  ColorSwatch* swatch = colorSwatchCreate(rgb, "Rust");
  WGShelfEvent event = {};
  event.event = WG_SHELF_PAINT;
  event.shelf = shelf;
  event.userData = uint32_t(uintptr_t(swatch));
  event.dc = dc;
  // The right and bottom edges of a RECT are exclusive: the cell covers 2 to 13, so its black edge
  // lies at 13 and pixel 14 is already outside.
  event.rect = {2, 2, 14, 14};
  colorShelfItemEvent(&event);
  // GDI may hold drawing back in a batch; without the flush the bits could be read before the
  // paint has reached them.
  GdiFlush();
  const uint32_t* px = static_cast<const uint32_t*>(bits);
  // A 32-bit pixel is stored as blue, green, red and an unused byte, which the mask removes. 200,
  // 100, 50 therefore reads as 0xC86432.
  auto pixel = [px](int x, int y) { return px[y * 16 + x] & 0xFFFFFF; };
  EXPECT_EQ(pixel(6, 6), 0xC86432u);  // the swatch's colour
  EXPECT_EQ(pixel(2, 2), 0xC86432u);
  EXPECT_EQ(pixel(13, 6), 0u);        // its right edge black
  EXPECT_EQ(pixel(6, 13), 0u);        // and its bottom edge
  EXPECT_EQ(pixel(1, 1), 0x808080u);  // nothing outside the cell
  EXPECT_EQ(pixel(14, 14), 0x808080u);
  // No swatch: nothing is drawn.
  event.userData = 0;
  event.rect = {0, 0, 2, 2};
  colorShelfItemEvent(&event);
  GdiFlush();
  EXPECT_EQ(pixel(0, 0), 0x808080u);
  // A bitmap cannot be deleted properly while it is selected, so the old one goes back into the
  // context first.
  SelectObject(dc, old);
  DeleteObject(dib);
  DeleteDC(dc);
  // This swatch was never put into the shelf, so the test has to free it.
  colorSwatchFree(swatch);
}

TEST_F(ColorShelf, OptionsMenuAndSwatchMenuChooseTheirCommands) {
  // The row below the defaults (the cells' rectangles are only set when they are painted).
  const int emptyRowY = 8 * wgShelfGetRecord(shelf)->itemHeight + 6;
  clickAt(100, emptyRowY);
  ASSERT_EQ(count(), 129u);
  // Options: the first row, "Reset Colors".
  whenPopupOpens([] { chooseRow(0); });
  command(colorShelfOptionsId);
  EXPECT_EQ(wgPopupMenuGetLast(), nullptr);
  EXPECT_EQ(count(), 128u);
  // Options dismissed with Escape: nothing happens.
  clickAt(100, emptyRowY);
  ASSERT_EQ(count(), 129u);
  whenPopupOpens([] { SendMessageA(wgPopupMenuGetLast(), WM_KEYUP, VK_ESCAPE, 0); });
  command(colorShelfOptionsId);
  EXPECT_EQ(count(), 129u);
  // A right click on swatch 3: its menu's "Options..." opens the name dialog.
  wgSeamClear();
  wgSeamAnswer(1);
  wgSeamAnswerField(colorSwatchOptionsNameId, "From the menu");
  const WGShelfRecord* record = wgShelfGetRecord(shelf);
  HWND area = record->itemArea;
  // Cell 3 lies in the first row, so its centre follows from the cell size alone: three and a half
  // widths across and half a height down.
  POINT p = {3 * record->itemWidth + record->itemWidth / 2, record->itemHeight / 2};
  POINT sp = p;
  ClientToScreen(area, &sp);
  SetCursorPos(sp.x, sp.y);
  whenPopupOpens([] { chooseRow(0); });
  SendMessageA(area, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(p.x, p.y));
  SendMessageA(area, WM_RBUTTONUP, 0, MAKELPARAM(p.x, p.y));
  pump();
  // The list was cleared above, so the single dialog counted is the one that the menu opened.
  ASSERT_EQ(wgSeamShownCount(), 1);
  EXPECT_STREQ(wgSeamShownAt(0).title, "Swatch Options...");
  EXPECT_STREQ(at(3)->name, "From the menu");
}

}  // namespace
