// The Brush Shelf palette under Wine: the two default shelves, a click taking an item into the current
// brush with the Brush Editor following, the shelves surviving the palette's closing, New Brush and
// Reset, the pen shelf for the Pen, and Save, Load and Replace through the requester's seam.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "host/fileRequester.h"
#include "image/brushTip.h"
#include "palettes/brushEditor.h"
#include "palettes/brushShelf.h"
#include "palettes/currentBrush.h"
#include "shell/frame/frameWindows.h"
#include "shell/frame/paletteContainer.h"
#include "shell/startup.h"
#include "wg/edit.h"
#include "wg/palette.h"
#include "wg/popupMenu.h"
#include "wg/scheme.h"
#include "wg/shelf.h"
#include "wg/toolkit.h"
#include "tests/palettes/paletteFixture.h"

namespace {

using namespace paletteTest;

// The two shelves are created once for the suite and live longer than any palette dialog, while
// SetUp opens a new dialog for each test. TearDown refills the brush shelf but sets no value of
// the current brush, so tests that change the angle or the shape flags put them back themselves.
class BrushShelf : public ::testing::Test {
 protected:
  static HWND screen;
  static void SetUpTestSuite() {
    HINSTANCE instance = GetModuleHandleA(nullptr);
    wgInit(instance);
    messagesRegister();
    screen = screenCreate("BrushShelfTestScreen");
    ASSERT_NE(screen, nullptr);
    // File requests are answered by requesterAnswer, so Save, Load and Replace run without a user.
    // The tests choose the file through requestedPath and read back which requester was asked for
    // in requestedTitle.
    fileRequesterSetSeam(requesterAnswer, nullptr);
    // As start-up: the shelves, then the brush, then the palettes.
    ASSERT_NE(brushShelfCreate(), nullptr);
    ASSERT_NE(penShelfCreate(), nullptr);
    brushInit();
  }
  static void TearDownTestSuite() {
    fileRequesterSetSeam(nullptr, nullptr);
    screenFree(screen);
  }
  void SetUp() override {
    ASSERT_NE(descriptorFloating(paletteBrushShelf), nullptr);
    ASSERT_EQ(paletteToggle(paletteBrushShelf), 1);
    dialog = paletteGetDialog(paletteBrushShelf);
    ASSERT_NE(dialog, nullptr);
    pump();
    // Emptied so that a path set by one test is not offered to the next.
    requestedPath.clear();
  }
  void TearDown() override {
    // Both calls are toggles, so each is made only while its palette is open.
    if (paletteGetDialog(paletteBrushShelf)) paletteToggle(paletteBrushShelf);
    if (paletteGetDialog(paletteBrushEditor)) paletteToggle(paletteBrushEditor);
    pump();
    // Brings the brush shelf back into view after a test that switched to the pen shelf. The
    // refill then drops added items and restores deleted ones, giving the 24 items the tests count
    // from.
    brushShelfToolChanged(208);
    brushShelfFillDefaults();
  }
  static uint32_t count(HWND shelf) { return wgShelfControl(shelf, WG_SHELF_COUNT, 0, 0); }
  // The shelf hands its item data back as a 32-bit number, which is widened and turned into a
  // pointer again. This holds only where item addresses fit in 32 bits.
  static BrushShelfItem* at(HWND shelf, uint32_t i) {
    return reinterpret_cast<BrushShelfItem*>(uintptr_t(wgShelfControl(shelf, WG_SHELF_GET_DATA, i, 0)));
  }
  // Clicks the middle of a cell with a button press and release sent to the item area. A failed
  // ASSERT leaves only this helper, not the calling test.
  void clickCell(HWND shelf, uint32_t index) {
    WGShelfItem* item = wgShelfGetItem(shelf, int32_t(index));
    ASSERT_NE(item, nullptr);
    // Scrolled into view first: the cell must be in the item area to be hit.
    HWND area = wgShelfGetRecord(shelf)->itemArea;
    // The item's rectangle is taken in the client coordinates of the item area, the same ones the
    // mouse messages carry.
    int x = (item->rect.left + item->rect.right) / 2, y = (item->rect.top + item->rect.bottom) / 2;
    POINT p = {x, y};
    ClientToScreen(area, &p);
    // The real cursor is moved as well, so that code asking for the cursor position finds the same
    // point as the messages give.
    SetCursorPos(p.x, p.y);
    SendMessageA(area, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    SendMessageA(area, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    pump();
  }
  void command(int id) {
    SendMessageA(dialog, WM_COMMAND, id, 0);
    pump();
  }
  // Set anew by SetUp, and by the test that closes and reopens the palette.
  HWND dialog = nullptr;
};
HWND BrushShelf::screen;

// The diameter and spacing of 25 checked below come from brushInit. Since TearDown does not
// restore them, this test has to run before those that change the brush.
TEST_F(BrushShelf, DefaultShelvesAndTheBrushUntouched) {
  struct Case {
    HWND shelf;
    uint32_t spacing, hardness;
    const char* title;
  } cases[] = {{brushShelfGetShelf(), 20, 10000, "Brush Shelf"}, {penShelfGetShelf(), 30, 65535, "Pen Shelf"}};
  for (const Case& c : cases) {
    ASSERT_NE(c.shelf, nullptr);
    ASSERT_EQ(count(c.shelf), 24u);
    for (uint32_t i = 0; i < 24; ++i) {
      BrushShelfItem* item = at(c.shelf, i);
      ASSERT_TRUE(item && item->tip && item->preview);
      // The sizes rise in steps of 5: item 0 has 8, item 8 has 8 * 120 / 24 + 8 = 48 and item 23
      // has 123.
      EXPECT_EQ(item->tip->size, i * 120 / 24 + 8);
      EXPECT_EQ(item->tip->spacing, c.spacing);
      EXPECT_EQ(item->tip->hardness, c.hardness);
      EXPECT_EQ(item->tip->aspect, 65535);
      EXPECT_EQ(item->tip->flags, 0u);
      // The preview has the same width for every tip, from size 8 to 123.
      EXPECT_EQ(item->preview->width, 32);
    }
    EXPECT_EQ(wgShelfGetSelected(c.shelf), 0);
    char title[32];
    GetWindowTextA(c.shelf, title, sizeof title);
    EXPECT_STREQ(title, c.title);
  }
  EXPECT_EQ(brushShelfGetCurrent(), at(brushShelfGetShelf(), 0));
  EXPECT_EQ(penShelfGetCurrent(), at(penShelfGetShelf(), 0));
  // Start-up leaves the current brush as brushInit made it.
  EXPECT_EQ(brushGetDiameter(), 25u);
  EXPECT_EQ(brushGetSpacing(), 25u);
  // The palette shows the brush shelf inside its dialog.
  EXPECT_EQ(GetParent(brushShelfGetShelf()), dialog);
  EXPECT_TRUE(IsWindowVisible(brushShelfGetShelf()));
  EXPECT_FALSE(IsWindowVisible(penShelfGetShelf()));
}

TEST_F(BrushShelf, ClickTakesTheItemAndKeepsTheAngle) {
  ASSERT_NE(descriptorFloating(paletteBrushEditor), nullptr);
  ASSERT_EQ(paletteToggle(paletteBrushEditor), 1);
  // The angle is the one value the click must leave alone. The diameter is set away from 48 so
  // that a 48 afterwards can only come from the item.
  brushSetAngle(33);
  brushSetDiameter(25);
  HWND shelf = brushShelfGetShelf();
  // Item 8 is d = 48.
  ASSERT_EQ(at(shelf, 8)->tip->size, 48u);
  clickCell(shelf, 8);
  EXPECT_EQ(brushGetDiameter(), 48u);
  EXPECT_EQ(brushGetSpacing(), 20u);
  EXPECT_EQ(brushGetHardness(), 10000u);
  EXPECT_EQ(brushGetAspect(), 65535u);
  EXPECT_EQ(brushGetShapeFlags(), 0u);
  EXPECT_EQ(brushGetAngle(), 33u);
  EXPECT_EQ(brushShelfGetCurrent(), at(shelf, 8));
  HWND editor = brushEditorGetWindow();
  ASSERT_NE(editor, nullptr);
  // The editor's fields are read without a call to brushEditorRefresh, so the click itself must
  // have brought the editor up to date.
  int32_t shown = 0;
  ASSERT_TRUE(wgEditGetInt(GetDlgItem(editor, brushEditorDiameterId), &shown, 0));
  EXPECT_EQ(shown, 48);
  ASSERT_TRUE(wgEditGetInt(GetDlgItem(editor, brushEditorSpacingId), &shown, 0));
  EXPECT_EQ(shown, 20);
  brushSetAngle(0);
}

TEST_F(BrushShelf, ShelvesSurviveThePaletteClosing) {
  HWND shelf = brushShelfGetShelf();
  paletteToggle(paletteBrushShelf);
  pump();
  EXPECT_EQ(paletteGetDialog(paletteBrushShelf), nullptr);
  // Windows destroys child windows along with their parent, so the shelf must have left the dialog
  // before the dialog went. It stays alive but hidden, with its items.
  ASSERT_TRUE(IsWindow(shelf));
  EXPECT_FALSE(IsWindowVisible(shelf));
  EXPECT_EQ(count(shelf), 24u);
  ASSERT_EQ(paletteToggle(paletteBrushShelf), 1);
  dialog = paletteGetDialog(paletteBrushShelf);
  pump();
  EXPECT_EQ(GetParent(shelf), dialog);
  EXPECT_EQ(count(shelf), 24u);
  // Item 2 has the size 2 * 5 + 8 = 18, so the shelf still answers clicks inside its new parent.
  clickCell(shelf, 2);
  EXPECT_EQ(brushGetDiameter(), 18u);
}

TEST_F(BrushShelf, NewBrushThenResetGivesFlagsZero) {
  HWND shelf = brushShelfGetShelf();
  brushSetShapeFlags(brushTypeRectangular | brushSoftnessLinear);
  brushSetDiameter(77);
  brushSetAngle(12);
  // Adds the current brush at the end of the shelf, here at index 24 after the 24 defaults. The
  // item takes the angle too, and its flags are 16 + 1 = 17.
  command(40362);
  ASSERT_EQ(count(shelf), 25u);
  EXPECT_EQ(at(shelf, 24)->tip->flags, 17u);
  EXPECT_EQ(at(shelf, 24)->tip->size, 77u);
  EXPECT_EQ(at(shelf, 24)->angle, 12u);
  // Resetting drops the added item and fills the shelf with the defaults again, whose flags are 0
  // although the current brush still has 17.
  command(40359);
  ASSERT_EQ(count(shelf), 24u);
  for (uint32_t i = 0; i < 24; ++i) EXPECT_EQ(at(shelf, i)->tip->flags, 0u);
  brushSetShapeFlags(0);
  brushSetAngle(0);
}

TEST_F(BrushShelf, PenShelfShownWhileThePenIsTheTool) {
  brushShelfToolChanged(108);
  EXPECT_EQ(brushShelfGetShown(), penShelfGetShelf());
  EXPECT_TRUE(IsWindowVisible(penShelfGetShelf()));
  EXPECT_FALSE(IsWindowVisible(brushShelfGetShelf()));
  // New Brush still adds to the hidden brush shelf.
  command(40362);
  EXPECT_EQ(count(brushShelfGetShelf()), 25u);
  EXPECT_EQ(count(penShelfGetShelf()), 24u);
  // A tool that is neither of the other two leaves the shown shelf as it was, so the pen shelf
  // stays until 208 arrives.
  brushShelfToolChanged(3);
  EXPECT_EQ(brushShelfGetShown(), penShelfGetShelf());
  brushShelfToolChanged(208);
  EXPECT_EQ(brushShelfGetShown(), brushShelfGetShelf());
  EXPECT_TRUE(IsWindowVisible(brushShelfGetShelf()));
}

TEST_F(BrushShelf, SaveLoadAndReplaceThroughTheRequesters) {
  HWND shelf = brushShelfGetShelf();
  char folder[MAX_PATH];
  GetCurrentDirectoryA(sizeof folder, folder);
  std::string path = std::string(folder) + "\\brushShelfTest.shl";
  brushSetAngle(45);
  brushSetDiameter(200);
  command(40362);
  // Set back to 0 after the item was added, so the 45 found after loading must come from the file.
  brushSetAngle(0);
  ASSERT_EQ(count(shelf), 25u);
  requestedPath = path;
  command(40361);
  EXPECT_EQ(requestedTitle, "Save Brush Shelf");
  // Loading appends to what is there: 25 items plus the 25 saved make 50, and the added brush,
  // saved at index 24, turns up again at 25 + 24 = 49.
  command(40360);
  EXPECT_EQ(requestedTitle, "Load Brush Shelf");
  ASSERT_EQ(count(shelf), 50u);
  EXPECT_EQ(at(shelf, 49)->angle, 45u);
  EXPECT_EQ(at(shelf, 49)->tip->size, 200u);
  // Replacing discards the 50 items for the 25 in the file, then selects the first and makes it
  // the current item.
  command(40366);
  EXPECT_EQ(requestedTitle, "Replace Brush Shelf");
  ASSERT_EQ(count(shelf), 25u);
  EXPECT_EQ(wgShelfGetSelected(shelf), 0);
  EXPECT_EQ(brushShelfGetCurrent(), at(shelf, 0));
  std::string garbage = std::string(folder) + "\\brushShelfGarbage.shl";
  HANDLE f = CreateFileA(garbage.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  DWORD written = 0;
  WriteFile(f, "garbage garbage garbage garbage garbage garbage", 47, &written, nullptr);
  CloseHandle(f);
  // A file that is no shelf must not cost the user the existing one: the count stays at 25.
  requestedPath = garbage;
  command(40366);
  EXPECT_EQ(count(shelf), 25u);
  DeleteFileA(path.c_str());
  DeleteFileA(garbage.c_str());
}

TEST_F(BrushShelf, DeletingTheCurrentItemClearsIt) {
  HWND shelf = brushShelfGetShelf();
  clickCell(shelf, 3);
  ASSERT_EQ(brushShelfGetCurrent(), at(shelf, 3));
  ASSERT_EQ(wgShelfGetSelected(shelf), 3);
  // Deletes the selected item. No neighbour takes its place as the current item; the current item
  // becomes null.
  command(40363);
  EXPECT_EQ(count(shelf), 23u);
  EXPECT_EQ(brushShelfGetCurrent(), nullptr);
}

TEST_F(BrushShelf, ItemsArePaintedWithTheirPreviewFrameAndDiameter) {
  HWND shelf = brushShelfGetShelf();
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = 40;
  info.bmiHeader.biHeight = -40;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP dib = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(dib, nullptr);
  HGDIOBJ old = SelectObject(dc, dib);
  const uint32_t* px = static_cast<const uint32_t*>(bits);
  // The top byte of a 32-bit pixel carries no colour and is masked off, so an untouched pixel
  // reads 0x808080 after the memset below.
  auto pixel = [px](int x, int y) { return px[y * 40 + x] & 0xFFFFFF; };
  const COLORREF h = wgGetSysColor(COLOR_HIGHLIGHT);
  // A COLORREF has red in its low byte and the DIB has blue there, so the components are put in
  // the DIB's order before comparing.
  const uint32_t highlight = uint32_t(GetRValue(h)) << 16 | uint32_t(GetGValue(h)) << 8 | GetBValue(h);
  // The largest item (123 pixels), selected, in a 32-pixel cell at (4, 4); then item 0 (8 pixels).
  struct Case {
    uint32_t index, flags;
    bool framed, diameterShown;
  } cases[] = {{23, WG_SHELF_SELECTED, true, true}, {0, 0, false, false}};
  for (const Case& c : cases) {
    memset(bits, 0x80, 40 * 40 * 4);
    // The paint event is built by hand and passed straight to the handler, so the result does not
    // depend on the shelf window being drawn.
    WGShelfEvent event = {};
    event.event = WG_SHELF_PAINT;
    event.shelf = shelf;
    event.userData = uint32_t(uintptr_t(at(shelf, c.index)));
    event.dc = dc;
    // The right and bottom bounds are exclusive: the cell's last pixels are at 35, and 36 is
    // already outside.
    event.rect = {4, 4, 36, 36};
    event.flags = c.flags;
    EXPECT_EQ(brushShelfItemEvent(&event), 1u);
    GdiFlush();
    EXPECT_EQ(pixel(35, 20), 0x404040u) << c.index;  // the right and bottom edges dark grey
    EXPECT_EQ(pixel(20, 35), 0x404040u) << c.index;
    EXPECT_EQ(pixel(3, 3), 0x808080u) << c.index;    // nothing outside the cell
    EXPECT_EQ(pixel(36, 36), 0x808080u) << c.index;
    // The selection frame is two pixels thick, so both (4, 4) and (5, 5) must have the highlight
    // colour when it is drawn.
    EXPECT_EQ(pixel(4, 4) == highlight && pixel(5, 5) == highlight, c.framed) << c.index;
    EXPECT_NE(pixel(20, 10), 0x808080u) << c.index;  // the preview fills the cell
    // The diameter's digits: black text pixels in the cell's last 12 rows, over the preview's
    // light edge.
    bool black = false;
    // The area searched stays clear of the dark edges at 35 and of the two-pixel frame.
    for (int y = 24; y < 34; ++y)
      for (int x = 8; x < 32; ++x) black = black || pixel(x, y) == 0;
    EXPECT_EQ(black, c.diameterShown) << c.index;
  }
  SelectObject(dc, old);
  DeleteObject(dib);
  DeleteDC(dc);
}

TEST_F(BrushShelf, OptionsMenuAndItemMenuChooseTheirCommands) {
  HWND shelf = brushShelfGetShelf();
  // Options: the first row, "New Brush...".
  const uint32_t diameter = brushGetDiameter();
  brushSetDiameter(66);
  // The choice is arranged before the command is sent, because by the time command returns the
  // menu has closed again, as the null from wgPopupMenuGetLast shows.
  whenPopupOpens([] { chooseRow(0); });
  command(brushShelfOptionsId);
  EXPECT_EQ(wgPopupMenuGetLast(), nullptr);
  ASSERT_EQ(count(shelf), 25u);
  EXPECT_EQ(at(shelf, 24)->tip->size, 66u);
  // Options > "Reset Brushes", the fourth row after the separator.
  whenPopupOpens([] { chooseRow(3); });
  command(brushShelfOptionsId);
  EXPECT_EQ(count(shelf), 24u);
  // A right click on the selected item 5: its menu's "Delete" removes it.
  clickCell(shelf, 5);
  ASSERT_EQ(wgShelfGetSelected(shelf), 5);
  // Remembered because after the deletion the following item must move up from index 6 to 5.
  BrushShelfItem* sixth = at(shelf, 6);
  WGShelfItem* item = wgShelfGetItem(shelf, 5);
  ASSERT_NE(item, nullptr);
  HWND area = wgShelfGetRecord(shelf)->itemArea;
  POINT p = {(item->rect.left + item->rect.right) / 2, (item->rect.top + item->rect.bottom) / 2};
  POINT sp = p;
  ClientToScreen(area, &sp);
  SetCursorPos(sp.x, sp.y);
  SendMessageA(area, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(p.x, p.y));
  SendMessageA(area, WM_RBUTTONUP, 0, MAKELPARAM(p.x, p.y));
  pump();
  // Unlike the options menu, this one is still open when the click returns, so the row is chosen
  // directly.
  ASSERT_NE(wgPopupMenuGetLast(), nullptr);
  chooseRow(0);
  pump();
  EXPECT_EQ(count(shelf), 23u);
  EXPECT_EQ(at(shelf, 5), sixth);
  // The clicks and setters above changed the diameter, which TearDown does not restore.
  brushSetDiameter(diameter);
}

}  // namespace
