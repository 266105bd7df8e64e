// The shell's Windows pieces in the test process: the resources as loaded, the start-up message
// seam, the palette messages, the helpers and the services start-up calls.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "host/pluginStartup.h"
#include "host/serverRegistry.h"
#include "image/image.h"
#include "menuLayout.h"
#include "shell/aboutBox.h"
#include "shell/commandServices.h"
#include "shell/displayCheck.h"
#include "shell/helpers.h"
#include "shell/startup.h"
#include "shell/toolServices.h"
#include "wg/testing/modalSeam.h"
#include "wg/toolkit.h"

namespace {
// The resources and window classes used below belong to the test executable, so its own module
// handle is passed for them.
HINSTANCE self() { return GetModuleHandleA(nullptr); }

// Compares one loaded menu level with the table's items of that level, recursively.
void expectMenuMatches(HMENU menu, int menuId, int parent, const std::string& path) {
  std::vector<int> items;
  // The table is flat: parent holds the index of the popup's own row, or -1 at the top level. Rows
  // are gathered in table order, which must also be the order in the menu.
  for (int i = 0; i < menuLayoutItemCount; ++i)
    if (menuLayoutItems[i].menu == menuId && menuLayoutItems[i].parent == parent) items.push_back(i);
  // A failed ASSERT leaves only this level of the recursion; the caller goes on with its next
  // item.
  ASSERT_EQ(GetMenuItemCount(menu), (int)items.size()) << path;
  for (size_t p = 0; p < items.size(); ++p) {
    const MenuLayoutItem& item = menuLayoutItems[items[p]];
    MENUITEMINFOA info = {};
    char text[300] = {};
    info.cbSize = sizeof info;
    info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_SUBMENU | MIIM_STRING;
    info.dwTypeData = text;
    info.cch = sizeof text;
    ASSERT_TRUE(GetMenuItemInfoA(menu, (UINT)p, TRUE, &info)) << path << " " << p;
    std::string where = path + "/" + std::to_string(p);
    EXPECT_EQ(item.position, (int)p) << where;
    if (item.kind == menuItemSeparator) {
      EXPECT_TRUE(info.fType & MFT_SEPARATOR) << where;
      // A separator has no text, id or submenu to compare.
      continue;
    }
    EXPECT_STREQ(text, item.text) << where;
    if (item.kind == menuItemPopup) {
      ASSERT_NE(info.hSubMenu, nullptr) << where;
      // The row index of this popup, not its position in the menu, is what its children name as
      // their parent.
      expectMenuMatches(info.hSubMenu, menuId, items[p], where + " " + item.name);
    } else {
      EXPECT_EQ(info.hSubMenu, nullptr) << where;
      EXPECT_EQ((int)info.wID, item.id) << where;
    }
  }
}

// One recorded message box. The texts are copied into strings, so they can be compared after the
// call that passed them has returned.
struct BoxCall {
  HWND owner;
  std::string text, caption;
  UINT type;
};
std::vector<BoxCall> boxCalls;
int recordBox(HWND owner, const char* text, const char* caption, UINT type) {
  boxCalls.push_back({owner, text, caption, type});
  // Answers as if OK had been pressed, so no real box opens and blocks the test run.
  return IDOK;
}
}  // namespace

TEST(ShellResources, MenusMatchTheTable) {
  // Many rows share a menu, and the set reduces them to one id for each, so every menu is loaded
  // and compared once.
  std::set<int> menus;
  for (int i = 0; i < menuLayoutItemCount; ++i) menus.insert(menuLayoutItems[i].menu);
  // 101, 397, the Info Box's 398, the checker sizes 405, the blend menu 346, the Tool Options panels'
  // twelve, the Brush Editor's 439 and 440, the shelves' five, the nine context menus, the Colour
  // Picker's 488, the Stroke locations 432, and the Objects palette's item menu 364 and Options 384.
  EXPECT_EQ(menus.size(), 37u);
  for (int menuId : menus) {
    HMENU menu = LoadMenuA(self(), MAKEINTRESOURCEA(menuId));
    ASSERT_NE(menu, nullptr) << menuId;
    expectMenuMatches(menu, menuId, -1, std::to_string(menuId));
    // A loaded menu that is not attached to a window is not released by the system until the
    // process ends.
    DestroyMenu(menu);
  }
}

TEST(ShellResources, MainMenusTakenByPosition) {
  HMENU menu = LoadMenuA(self(), MAKEINTRESOURCEA(101));
  MainMenus m = {};
  ASSERT_EQ(mainMenusTake(menu, &m), 1);
  struct Case {
    HMENU menu;
    UINT firstId;
  } cases[] = {
      {m.project, commandTearOffProject},   {m.edit, commandTearOffEdit},     {m.view, commandTearOffView},
      {m.palettes, commandTearOffPalettes}, {m.canvas, commandTearOffCanvas}, {m.colorMode, commandColorModeGrayscale},
      {m.object, commandTearOffObject},     {m.fx, commandTearOffFx},         {m.mask, commandTearOffMask},
      {m.window, commandCascade},           {m.help, commandHelpContents},    {m.import, commandTearOffImport},
      {m.exportMenu, commandTearOffExport}, {m.history, commandHistoryEmpty}};
  // The id of the first item tells which popup was taken. GetMenuItemID gives -1 for a null menu,
  // so a popup that was not filled in fails as well.
  for (const Case& c : cases) EXPECT_EQ(GetMenuItemID(c.menu, 0), c.firstId);
  EXPECT_EQ(mainMenusTake(nullptr, &m), 0);
  // A menu without the expected submenus is refused.
  HMENU flat = CreateMenu();
  AppendMenuA(flat, MF_STRING, 1, "x");
  EXPECT_EQ(mainMenusTake(flat, &m), 0);
  DestroyMenu(flat);
  DestroyMenu(menu);
}

TEST(ShellResources, AcceleratorTable) {
  HACCEL table = LoadAcceleratorsA(self(), MAKEINTRESOURCEA(108));
  ASSERT_NE(table, nullptr);
  // With a null buffer the call only returns the number of entries, which sizes the vector for the
  // second call.
  int n = CopyAcceleratorTableA(table, nullptr, 0);
  std::vector<ACCEL> entries(n);
  CopyAcceleratorTableA(table, entries.data(), n);
  std::set<std::tuple<int, int, int>> loaded, expected;
  // The mask drops other flag bits, such as FNOINVERT, that play no part in matching a key. Sets
  // make the comparison independent of the order of the entries.
  for (const ACCEL& a : entries) loaded.insert({a.cmd, a.fVirt & (FVIRTKEY | FSHIFT | FCONTROL | FALT), a.key});
  for (int i = 0; i < acceleratorItemCount; ++i)
    expected.insert({acceleratorItems[i].id, acceleratorItems[i].flags, acceleratorItems[i].key});
  EXPECT_EQ(loaded, expected);
  DestroyAcceleratorTable(table);
}

TEST(ShellResources, HintStringsCursorsIconAndSplash) {
  for (int i = 0; i < hintItemCount; ++i) {
    char text[257] = {};
    EXPECT_GT(LoadStringA(self(), hintItems[i].id, text, sizeof text), 0) << hintItems[i].id;
    EXPECT_STREQ(text, hintItems[i].text);
  }
  char none[8] = "x";
  // This command has no hint string, and LoadStringA reports a missing string by returning 0.
  EXPECT_EQ(LoadStringA(self(), commandZoomIn, none, sizeof none), 0);
  for (int i = 0; i < cursorTableSize; ++i) {
    // A zero marks a table slot without a cursor resource of its own.
    if (!cursorTableResources[i]) continue;
    EXPECT_NE(LoadCursorA(self(), MAKEINTRESOURCEA(cursorTableResources[i])), nullptr) << i;
  }
  for (int id : {490, 409, 410, 411, 412, 413, 414, 415}) EXPECT_NE(LoadCursorA(self(), MAKEINTRESOURCEA(id)), nullptr) << id;
  EXPECT_NE(LoadIconA(self(), MAKEINTRESOURCEA(150)), nullptr);
  HBITMAP splash = LoadBitmapA(self(), MAKEINTRESOURCEA(183));
  ASSERT_NE(splash, nullptr);
  BITMAP info = {};
  GetObjectA(splash, sizeof info, &info);
  EXPECT_EQ(info.bmWidth, 640);
  EXPECT_EQ(info.bmHeight, 360);
  // The bitmap belongs to the caller and must be deleted. Cursors and icons loaded with
  // LoadCursorA and LoadIconA are shared and are left alone.
  DeleteObject(splash);
}

TEST(ShellStartup, DisplayReportShowsEachFailureSizeFirst) {
  // The recorder replaces the real box for this test only; the previous procedure is put back at
  // the end.
  StartupMessageBoxProc old = startupSetMessageBox(recordBox);
  // The accepted case sits on the limits, 1024 wide and 15 bits deep, and the next two miss one
  // limit by one: 1023 and 14. When both fail, two boxes come, the size first.
  struct Case {
    int width, height, bits, result;
    std::vector<const char*> texts;
  } cases[] = {
      {1024, 768, 15, 1, {}},
      {1023, 768, 32, 0, {displayTooSmallText}},
      {1024, 768, 14, 0, {displayTooShallowText}},
      {800, 600, 8, 0, {displayTooSmallText, displayTooShallowText}},
  };
  for (const Case& c : cases) {
    boxCalls.clear();
    EXPECT_EQ(displayReport(c.width, c.height, c.bits), c.result);
    // Must stop the test on a mismatch, because the loop below indexes boxCalls by the expected
    // count.
    ASSERT_EQ(boxCalls.size(), c.texts.size()) << c.width;
    for (size_t i = 0; i < c.texts.size(); ++i) {
      EXPECT_EQ(boxCalls[i].text, c.texts[i]);
      EXPECT_EQ(boxCalls[i].caption, "Ardentia Fatal Error");
      EXPECT_EQ(boxCalls[i].owner, nullptr);
      EXPECT_EQ(boxCalls[i].type, (UINT)(MB_OK | MB_ICONSTOP));
    }
  }
  startupSetMessageBox(old);
}

TEST(ShellStartup, PaletteMessagesAndStoredDialog) {
  ASSERT_EQ(messagesRegister(), 1);
  // RegisterWindowMessageA gives the same number for the same string throughout the session, so
  // registering the name again here yields the value to compare with.
  EXPECT_EQ(messagePaletteNotify(), RegisterWindowMessageA("ARDENTIA_MESSAGE->WM_PALETTE_NOTIFY"));
  EXPECT_EQ(messageObjectsUpdate(), RegisterWindowMessageA("ARDENTIA_MESSAGE->WM_PALETTE_OBJECTS_UPDATEOBJECTLIST"));
  EXPECT_EQ(messageHistoryUpdate(), RegisterWindowMessageA("ARDENTIA_MESSAGE->WM_PALETTE_HISTORY_UPDATEHISTORYLIST"));
  EXPECT_NE(messagePaletteNotify(), messageObjectsUpdate());

  // A stored dialog that is destroyed is dropped by the loop, which then ends on WM_QUIT's code.
  HWND dialog = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, self(), nullptr);
  messageLoopSetDialog(dialog, 1234);
  EXPECT_EQ(messageLoopGetDialog(), dialog);
  DestroyWindow(dialog);
  // An ordinary message ahead of the quit gives the loop a turn in which it can find the stored
  // window gone.
  PostMessageA(nullptr, WM_NULL, 0, 0);
  PostQuitMessage(7);
  // The loop's result is the code given to PostQuitMessage, here 7.
  EXPECT_EQ(messageLoopRun(), 7);
  EXPECT_EQ(messageLoopGetDialog(), nullptr);
}

TEST(ShellHelpers, ProgramFolder) {
  char folder[programFolderMax];
  ASSERT_EQ(programGetFolder(folder, sizeof folder), 1);
  size_t n = strlen(folder);
  // More than a bare drive root such as "C:\", which is three characters long.
  ASSERT_GT(n, 3u);
  EXPECT_EQ(folder[1], ':');
  EXPECT_EQ(folder[n - 1], '\\');
  char exe[MAX_PATH];
  GetModuleFileNameA(nullptr, exe, sizeof exe);
  // The folder, with its closing backslash, must be the beginning of the executable's own path.
  EXPECT_EQ(std::string(exe).compare(0, n, folder), 0);
  EXPECT_EQ(programGetFolder(nullptr, 10), 0);
  char small[3];
  EXPECT_EQ(programGetFolder(small, sizeof small), 0);
  // A buffer that is too small is refused and left as an empty string, not with part of a path.
  EXPECT_STREQ(small, "");
}

TEST(ShellHelpers, GreyBufferDrawRespectsRowsAndViews) {
  // A 3 by 2 grey image (rows padded to 4 bytes) and a 2 by 2 view of a wider image.
  Image* image = imageCreate(3, 2, colorModeGray);
  Image* wide = imageCreate(7, 3, colorModeGray);
  ASSERT_TRUE(image && wide);
  // Each sample gets its own value, 5 to 55 in steps of 10, so a swapped row or a wrong stride
  // shows up in the comparison.
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) image->channels[0].firstSample[y * imageChannelStride(image, 0) + x] = (uint8_t)(10 * (y * 3 + x) + 5);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 7; ++x) wide->channels[0].firstSample[y * imageChannelStride(wide, 0) + x] = (uint8_t)(100 + 10 * y + x);
  Image* view = imageCloneHeader(wide);
  ASSERT_TRUE(view);
  // The view starts at column 4, row 1 of the wide image, so its first sample is 100 + 10 + 4 =
  // 114. Its rows are still as far apart as those of the 7-pixel image, not of a 2-pixel one.
  ASSERT_EQ(imageSetView(view, wide, 4, 1, 2, 2), 1);

  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = 8;
  info.bmiHeader.biHeight = -4;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HBITMAP dib = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_NE(dib, nullptr);
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, dib);
  // Eight pixels by four rows by four bytes.
  std::memset(bits, 0, 8 * 4 * 4);
  greyBufferDraw(dc, image, 0, 0);
  // The 2 by 2 view covers columns 5 and 6 and rows 2 and 3, clear of the first image and inside
  // the 8 by 4 bitmap.
  greyBufferDraw(dc, view, 5, 2);
  // A null image or a null context must simply draw nothing.
  greyBufferDraw(dc, nullptr, 0, 0);
  greyBufferDraw(nullptr, image, 0, 0);
  // The pixels are read straight from memory below, so drawing that GDI has batched must be
  // finished first.
  GdiFlush();
  const uint32_t* px = static_cast<const uint32_t*>(bits);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) {
      uint32_t v = (uint32_t)(10 * (y * 3 + x) + 5);
      // A grey sample must appear alike in red, green and blue; the unused top byte is masked off.
      EXPECT_EQ(px[y * 8 + x] & 0xFFFFFF, v | v << 8 | v << 16) << x << "," << y;
    }
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x) {
      // The offsets of the view are added back: its last pixel, x = 1 and y = 1, is 100 + 20 + 1 +
      // 4 = 125.
      uint32_t v = (uint32_t)(100 + 10 * (y + 1) + x + 4);
      EXPECT_EQ(px[(y + 2) * 8 + x + 5] & 0xFFFFFF, v | v << 8 | v << 16) << x << "," << y;
    }
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(dib);
  // The view was set on the wide image, so it is released before that image.
  imageFree(view);
  imageFree(wide);
  imageFree(image);
}

TEST(ShellHelpers, WindowsAndMenus) {
  // A window with a 2-pixel border (WS_BORDER and WS_EX_STATICEDGE... here a dialog frame) loses it.
  HWND window = CreateWindowExA(WS_EX_DLGMODALFRAME, "STATIC", "", WS_POPUP | WS_DLGFRAME, 10, 10, 100, 80, nullptr,
                                nullptr, self(), nullptr);
  ASSERT_NE(window, nullptr);
  RECT client, outer;
  // Taken before the move, while the frame is still there, because the moved window's outer size
  // is compared with it.
  GetClientRect(window, &client);
  ASSERT_TRUE(windowMoveTo(window, 20, 30));
  GetWindowRect(window, &outer);
  EXPECT_EQ(outer.left, 20);
  EXPECT_EQ(outer.top, 30);
  EXPECT_EQ(outer.right - outer.left, client.right);
  EXPECT_EQ(outer.bottom - outer.top, client.bottom);
  // Proves that the window had a frame to lose; otherwise the two size checks above would mean
  // nothing.
  EXPECT_LT(client.right, 100);
  DestroyWindow(window);
  EXPECT_FALSE(windowMoveTo(nullptr, 0, 0));

  HMENU menu = LoadMenuA(self(), MAKEINTRESOURCEA(101));
  HMENU view = GetSubMenu(menu, 2);
  char text[64];
  // The third argument chooses how the item is found: 0 by command id, 1 by position, as in the
  // "Bigger" call below.
  ASSERT_TRUE(menuItemSetText(view, commandRulersToggle, 0, "Hide Rulers\tCtrl+R"));
  GetMenuStringA(view, commandRulersToggle, text, sizeof text, MF_BYCOMMAND);
  EXPECT_STREQ(text, "Hide Rulers\tCtrl+R");
  ASSERT_TRUE(menuItemSetText(view, 1, 1, "Bigger"));
  GetMenuStringA(view, 1, text, sizeof text, MF_BYPOSITION);
  EXPECT_STREQ(text, "Bigger");
  // Changing the text must leave the item's command id as it was.
  EXPECT_EQ(GetMenuItemID(view, 1), (UINT)commandZoomIn);
  EXPECT_FALSE(menuItemSetText(nullptr, 1, 1, "x"));
  DestroyMenu(menu);
}

TEST(ShellServices, MenusAndTools) {
  HMENU history = CreatePopupMenu();
  // Entries left from an earlier build; the rebuild must remove both and put a single greyed entry
  // in their place.
  AppendMenuA(history, MF_STRING, 65500, "old");
  AppendMenuA(history, MF_STRING, 65501, "older");
  ASSERT_EQ(recentMenuBuild(history), 1);
  ASSERT_EQ(GetMenuItemCount(history), 1);
  EXPECT_EQ(GetMenuItemID(history, 0), 0u);  // the empty entry has no command
  EXPECT_TRUE(GetMenuState(history, 0, MF_BYPOSITION) & MF_GRAYED);
  DestroyMenu(history);

  struct Range {
    // The cases stand on both sides of each border: filters have 50000 to 52047, importers 52048
    // to 54095 and exporters 54096 to 58191. The ranges touch without overlapping, so no id here
    // belongs to two menus.
    int id, import, exportId, filter, recent;
  } ranges[] = {{49999, 0, 0, 0, 0}, {50000, 0, 0, 1, 0}, {52047, 0, 0, 1, 0}, {52048, 1, 0, 0, 0},
                {54095, 1, 0, 0, 0}, {54096, 0, 1, 0, 0}, {58191, 0, 1, 0, 0}, {58192, 0, 0, 0, 0},
                {65499, 0, 0, 0, 0}, {65500, 0, 0, 0, 1}};
  for (const Range& r : ranges) {
    EXPECT_EQ(importMenuHasId(r.id), r.import) << r.id;
    EXPECT_EQ(exportMenuHasId(r.id), r.exportId) << r.id;
    EXPECT_EQ(filterMenuHasId(r.id), r.filter) << r.id;
    EXPECT_EQ(recentMenuHasId(r.id), r.recent) << r.id;
  }

  // The rows depend on each other and must run in this order. Asking for 8 first gives 108, but
  // once 208 has been chosen, going to 2 and back to 8 gives 208: the last choice is remembered.
  // In the same way 15 gives 115 until 415 has been chosen.
  struct Select {
    int32_t asked, current;
  } selects[] = {{2, 2},     {8, 108},   {208, 208}, {2, 2}, {8, 208},
                 {4, 104},   {15, 115},  {415, 415}, {2, 2}, {15, 415}, {1000, 1000}};
  for (const Select& s : selects) {
    EXPECT_EQ(toolSelect(s.asked), 1) << s.asked;
    EXPECT_EQ(toolGetCurrent(), s.current) << s.asked;
  }
  // Ids the program does not know change nothing.
  for (int32_t unknown : {-1, 19, 99, 504})
    EXPECT_EQ(toolSelect(unknown), 0) << unknown;
  // Still the tool from the last row of the table above.
  EXPECT_EQ(toolGetCurrent(), 1000);
  EXPECT_EQ(toolBoxGetHeight(), 36);
}

TEST(ShellAboutBox, ProgressLineIsCutToItsBuffer) {
  ServerRecord server = {};
  // Fills all but the last byte, which stays zero from the initialisation and ends the string.
  std::memset(server.name, 'n', sizeof server.name - 1);
  ASSERT_EQ(splashShowProgress(&server, nullptr), 1);
  std::string text = aboutBoxGetProgress();
  EXPECT_EQ(text.compare(0, 18, "Loading plugin... "), 0);
  // The prefix has 18 characters and 255 of the name follow, 273 in all.
  EXPECT_EQ(text.size(), 18u + 255u);
  std::strcpy(server.name, "Math");
  splashShowProgress(&server, nullptr);
  // The shorter name replaces the whole line, so nothing of the long one may remain behind it.
  EXPECT_STREQ(aboutBoxGetProgress(), "Loading plugin... Math");
}

namespace {
// Counts only boxes whose text and caption both match exactly; others are answered with IDOK but
// not counted.
int mathBoxes;
int recordPluginBox(void*, const char* text, const char* caption, uint32_t) {
  if (!std::strcmp(text, "FATAL ERROR: unable to start 'Math'") && !std::strcmp(caption, "Ardentia error...")) ++mathBoxes;
  return IDOK;
}
void clickPicture(HWND box, void*) {
  HWND panel = GetDlgItem(box, 0x800);
  ASSERT_NE(panel, nullptr);
  EXPECT_STREQ(aboutBoxGetProgress(), "");
  // SendMessageA returns only after the panel has handled the click, so the box has had it by the
  // time this function ends.
  SendMessageA(panel, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
}
}  // namespace

TEST(ShellAboutBox, SplashScansOnceThenAboutClosesOnAClick) {
  // The test program's folder holds no plug-ins: the scan finds no 'Math' and says so once.
  wgInit(self());
  hostSetModule(self());
  hostStart();
  pluginStartupSetMessageBox(recordPluginBox);
  // Put in place before the first show, so that the boxes shown below are recorded from the start.
  wgSeamInstall();
  wgSeamClear();
  // Holds only if nothing earlier in this process has shown the box, since the first show does the
  // scan.
  EXPECT_EQ(aboutBoxScanDone(), 0);
  EXPECT_EQ(aboutBoxShow(0, 0, 0), 1);
  EXPECT_EQ(aboutBoxScanDone(), 1);
  EXPECT_EQ(mathBoxes, 1);
  EXPECT_STREQ(aboutBoxGetProgress(), "");
  ASSERT_GE(wgSeamShownCount(), 1);
  EXPECT_STREQ(wgSeamShownAt(0).title, "About Ardentia...");

  // The about box: no new scan; it stays until its picture is clicked.
  wgSeamClear();
  // The click is set up before the box is shown, because aboutBoxShow does not return until the
  // box has closed.
  wgSeamAnswerWith(0, clickPicture, nullptr);
  EXPECT_EQ(aboutBoxShow(0, 0, 0), 1);
  // The count from the first show has not moved, so the scan and its complaint did not run again.
  EXPECT_EQ(mathBoxes, 1);
  ASSERT_EQ(wgSeamShownCount(), 1);
  // The click alone closed the box, and no prepared answer was left unused.
  EXPECT_EQ(wgSeamShownAt(0).stuck, 0);
  EXPECT_EQ(wgSeamPending(), 0);
  wgSeamRemove();
  // The recorder is taken out again, so later plug-in messages no longer reach it.
  pluginStartupSetMessageBox(nullptr);
  hostShutdown();
}

namespace {
std::vector<int> frameCommands;
std::vector<WPARAM> keysSeen;
LRESULT CALLBACK recordFrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The low word holds the command id; the high word only tells whether a menu, an accelerator or
  // a control sent it.
  if (message == WM_COMMAND) frameCommands.push_back(LOWORD(wParam));
  return DefWindowProcA(window, message, wParam, lParam);
}
LRESULT CALLBACK recordKeysProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_KEYDOWN) keysSeen.push_back(wParam);
  return DefWindowProcA(window, message, wParam, lParam);
}
HWND makeWindow(const char* className, WNDPROC proc) {
  WNDCLASSA c = {};
  c.lpfnWndProc = proc;
  c.hInstance = self();
  c.lpszClassName = className;
  RegisterClassA(&c);
  // The window is never shown, but posted messages reach it all the same.
  return CreateWindowExA(0, className, "", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, self(), nullptr);
}
// Posts a key press and ends the loop after it.
int runKey(HWND target, WPARAM key, HWND frame, HACCEL table) {
  PostMessageA(target, WM_KEYDOWN, key, 1);
  // Posted behind the key in the same queue, so the loop handles the key press before it meets the
  // quit. With no target window, it goes to the thread itself.
  PostMessageA(nullptr, WM_QUIT, 0, 0);
  return messageLoopRunFor(frame, nullptr, table);
}
}  // namespace

TEST(ShellStartup, LoopRunsAcceleratorsAndStillDeliversTheKey) {
  HWND frame = makeWindow("ShellTestFrame", recordFrameProc);
  HWND view = makeWindow("ShellTestView", recordKeysProc);
  ASSERT_TRUE(frame && view);
  HACCEL table = LoadAcceleratorsA(self(), MAKEINTRESOURCEA(108));
  ASSERT_NE(table, nullptr);
  // Drops any dialog an earlier test may have stored, which could otherwise take the key first.
  messageLoopSetDialog(nullptr);

  // 'S' is the Selection Mask key: the frame gets its command and the view the key as well.
  frameCommands.clear();
  keysSeen.clear();
  runKey(view, 'S', frame, table);
  // Exactly one command must arrive, so a key that ran its accelerator twice would fail here too.
  EXPECT_EQ(frameCommands, std::vector<int>{commandQuickMaskKey});
  EXPECT_EQ(keysSeen, std::vector<WPARAM>{'S'});

  // A key aimed at a control of the stored dialog is the dialog manager's: no accelerator runs.
  HWND dialog = CreateWindowExA(WS_EX_CONTROLPARENT, "#32770", "", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr,
                                nullptr, self(), nullptr);
  HWND edit = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 0, 80, 20, dialog, (HMENU)100,
                              self(), nullptr);
  ASSERT_TRUE(dialog && edit);
  messageLoopSetDialog(dialog);
  frameCommands.clear();
  // The target is the edit field, a child of the dialog, not the dialog itself.
  runKey(edit, 'S', frame, table);
  EXPECT_TRUE(frameCommands.empty());
  // Keys aimed at other windows still reach the accelerator table.
  keysSeen.clear();
  // The dialog is still stored here, so what decides is the window the key is aimed at, not
  // whether a dialog exists.
  runKey(view, 'S', frame, table);
  EXPECT_EQ(frameCommands, std::vector<int>{commandQuickMaskKey});
  EXPECT_EQ(keysSeen, std::vector<WPARAM>{'S'});

  // Forgotten before it is destroyed, so the loop is not left holding a dead handle.
  messageLoopSetDialog(nullptr);
  DestroyWindow(dialog);
  DestroyAcceleratorTable(table);
  DestroyWindow(view);
  DestroyWindow(frame);
}
