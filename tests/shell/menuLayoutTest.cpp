// The menus, keys and hints as the code sees them, checked against the program's documented
// layout: positions the code reaches, accelerators and hint texts.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "menuLayout.h"
#include "shell/blendMenu.h"

namespace {
// Checks the flat menu, accelerator and hint tables, and the constants the code uses for them,
// against literal values. A popup is found by name, its array index is what its items hold as
// parent, and the items collected for that index come out in table order, so an index into that
// list is the item's menu position. The blend menu is compared with the table behind it and then
// run through both lookup directions. No windows are created; the tests read constant data and
// call lookup functions.
const MenuLayoutItem* findPopup(const char* name) {
  // The menu number is not compared, so a name used in more than one menu yields the first popup
  // in table order.
  for (int i = 0; i < menuLayoutItemCount; ++i)
    if (menuLayoutItems[i].kind == menuItemPopup && name == std::string(menuLayoutItems[i].name)) return &menuLayoutItems[i];
  return nullptr;
}
// The items directly inside a popup (or the bar of a menu when parent is -1).
std::vector<const MenuLayoutItem*> children(int menu, int parent) {
  // Table order is kept and separators are collected like other items, so the vector's index is
  // the zero-based menu position. Deeper items are left out: a submenu counts as one entry.
  std::vector<const MenuLayoutItem*> out;
  for (int i = 0; i < menuLayoutItemCount; ++i)
    if (menuLayoutItems[i].menu == menu && menuLayoutItems[i].parent == parent) out.push_back(&menuLayoutItems[i]);
  return out;
}
// The pointer must point into menuLayoutItems, because pointer subtraction has a meaning only
// within one array. The result is the value the popup's direct items carry as parent.
int indexOf(const MenuLayoutItem* item) { return (int)(item - menuLayoutItems); }
}  // namespace

// Positions are zero-based and count only within their own parent, which is why Edit, ColorMode
// and Create can all be 1.
TEST(MenuLayout, PositionsTheCodeReaches) {
  struct Case {
    int position, expected;
  } cases[] = {
      {menuPosProject, 0}, {menuPosEdit, 1},      {menuPosView, 2},     {menuPosPalettes, 11},
      {menuPosCanvas, 3},  {menuPosColorMode, 1}, {menuPosObject, 4},   {menuPosFx, 5},
      {menuPosMask, 6},    {menuPosWindow, 7},    {menuPosHelp, 8},     {menuPosImport, 10},
      {menuPosExport, 11}, {menuPosHistory, 15},  {menuPosFlush, 5},    {menuPosZoomAt, 3},
      {menuPosCreate, 1},  {menuPosAddMask, 10},  {menuPosMatting, 14}, {menuPosArrange, 16},
      {menuPosTransform, 18}, {menuPosCanvasRotate, 7}, {menuPosCanvasFlip, 8}, {menuPosWarp, 6},
  };
  for (const Case& c : cases) EXPECT_EQ(c.position, c.expected);
}

TEST(MenuLayout, MainMenuBarAndFirstItems) {
  std::vector<const MenuLayoutItem*> bar = children(101, -1);
  const char* titles[] = {"&Project", "&Edit", "&View", "&Canvas", "Object", "&F/X", "Mask", "&Window", "&Help"};
  // The size is asserted because the loop below indexes the bar up to 8.
  ASSERT_EQ(bar.size(), 9u);
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(bar[i]->kind, menuItemPopup);
    EXPECT_STREQ(bar[i]->text, titles[i]);
  }
  // Each submenu the program keeps, with the id of its first item and its item count.
  struct Case {
    // This is the table's name for the popup, not its caption: the popup named Fx shows "&F/X".
    const char* name;
    int firstId, count;
  } cases[] = {
      {"Project", 40001, 17}, {"Edit", 40080, 20},   {"View", 40047, 14},    {"Palettes", 40012, 15},
      {"Canvas", 40013, 11},  {"ColorMode", 40032, 3}, {"Object", 40503, 22}, {"Fx", 40014, 3},
      {"Mask", 40376, 14},    {"Window", 40021, 8},  {"Help", 40026, 7},     {"Import", 40505, 1},
      {"Export", 40504, 1},   {"History", 40137, 1}, {"Transform", 40480, 9}, {"Preferences", 40017, 4},
  };
  for (const Case& c : cases) {
    const MenuLayoutItem* popup = findPopup(c.name);
    ASSERT_NE(popup, nullptr) << c.name;
    // Menu 101 is given outright instead of popup->menu. Should findPopup return a popup of that
    // name from another menu, the list would not match and the count below would fail.
    std::vector<const MenuLayoutItem*> items = children(101, indexOf(popup));
    // Stops the test on a wrong count, so that items[0] below is never read from an empty list.
    ASSERT_EQ((int)items.size(), c.count) << c.name;
    EXPECT_EQ(items[0]->id, c.firstId) << c.name;
  }
}

TEST(MenuLayout, ItemsAtTheirPositions) {
  struct Case {
    const char* popup;
    int position, id;
    const char* text;
  } cases[] = {
      {"Project", 8, 40410, "Save Image...\tCtrl+Shift+I"},
      {"Project", 16, 40102, "&Exit\tCtrl+Q"},
      {"Edit", 19, 40306, "Selection Mask\tS"},
      {"View", 13, 40199, "Full screen\tSpace"},
      {"Object", 12, 40272, "Disable Mask"},
      {"Object", 21, 40257, "Flatten Image"},
      {"CanvasRotate", 2, 40507, "90\260 CW\tAlt+Shift+Right"},
      {"TransformRotate", 4, 40304, "Rotate 180\260\tAlt+Ctrl+Shift+Up"},
      {"Fx", 1, 40484, "Redo Last \tCtrl+F"},
      {"Units", 4, 40401, "pixels"},
  };
  for (const Case& c : cases) {
    const MenuLayoutItem* popup = findPopup(c.popup);
    ASSERT_NE(popup, nullptr) << c.popup;
    // The popup's own menu is used here, so the cases may name popups outside the main menu as
    // well.
    std::vector<const MenuLayoutItem*> items = children(popup->menu, indexOf(popup));
    // The position must be strictly below the count. Project has 17 items, so its case at position
    // 16 looks at the last one.
    ASSERT_GT((int)items.size(), c.position) << c.popup;
    EXPECT_EQ(items[c.position]->id, c.id) << c.popup << " " << c.position;
    // The comparison is byte for byte, including the tab before the key text and the single byte
    // \260 (0xB0) for the degree sign.
    EXPECT_STREQ(items[c.position]->text, c.text);
  }
}

TEST(MenuLayout, AcceleratorsOfTheDocumentedKeys) {
  // One command may have several accelerators, so each id collects a list of flag and key pairs
  // instead of a single pair.
  std::map<int, std::vector<std::pair<int, int>>> byId;
  for (int i = 0; i < acceleratorItemCount; ++i) byId[acceleratorItems[i].id].push_back({acceleratorItems[i].flags, acceleratorItems[i].key});
  // These are the flag bits of a Windows accelerator entry. They are compared as a whole: Ctrl+Z
  // needs exactly 1 + 8 = 9, and an entry that also asked for Shift would carry 13 and not match.
  enum { virt = 1, shift = 4, ctrl = 8, alt = 16 };
  struct Case {
    int id, flags, key;
  } cases[] = {
      {40115, virt | ctrl, 'Z'},          {40113, virt | ctrl, 0x6B},          {40114, virt | ctrl, 0x6D},
      {40388, virt, ' '},                 {40307, virt, 'S'},                  {40534, virt, '0'},
      {40525, virt, '1'},                 {40568, virt | ctrl, 'E'},           {40575, virt | alt | shift, 'V'},
      {40552, virt | ctrl | alt | shift, 'P'}, {40577, virt | ctrl | alt | shift, 0x27}, {40626, virt, 0x25},
      {40123, virt, 0x1B},                {40060, virt | shift, 0x1B},         {40207, virt, 0x70},
      {40389, virt, 0x71},                {40390, virt, 0x73},                 {40293, virt, 0x09},
  };
  for (const Case& c : cases) {
    // The id is looked up with count first, because byId[c.id] would quietly add an empty list for
    // a missing one.
    ASSERT_TRUE(byId.count(c.id)) << c.id;
    bool found = false;
    // A match on any of the command's keys is enough; further keys of the same command do not fail
    // the case.
    for (auto& k : byId[c.id]) found |= k.first == c.flags && k.second == c.key;
    EXPECT_TRUE(found) << c.id;
  }
  // Clone has two keys; the pencil command none.
  EXPECT_EQ(byId[40224].size(), 2u);
  EXPECT_EQ(byId.count(40217), 0u);
  EXPECT_EQ(acceleratorTableId, 108);
}

TEST(MenuLayout, HintsKeyedByCommand) {
  std::map<int, std::string> hints;
  // An id that occurred twice would keep its last text here, while hintItemCount below still
  // counts table entries and not distinct ids.
  for (int i = 0; i < hintItemCount; ++i) hints[hintItems[i].id] = hintItems[i].text;
  EXPECT_EQ(hints[40292], "Ready");
  EXPECT_EQ(hints[40032], "Connvert to grayscale");
  EXPECT_EQ(hints[40302], "Rotate object by 90\260 clockwise");
  EXPECT_EQ(hints[40516], "Render the current object into a regular raster object");
  // Asked with count, since indexing the map would insert the id with an empty text and hide that
  // it has no hint.
  EXPECT_EQ(hints.count(40048), 0u);  // Zoom In has no hint: it shows "Ready"
  EXPECT_EQ(hintItemCount, 85);
}

// The names the code uses stand for the program's documented ids: items, their second keys,
// keys without an item and the starts of the dynamic ranges.
TEST(MenuLayout, CommandNamesKeepTheirIds) {
  // The ids are repeated as literals so that renumbering a constant shows up here. For the dynamic
  // ranges this also pins the room between them: filters start at 50000, imports 2048 later at
  // 52048, exports another 2048 later at 54096, and the export end lies 4096 above that, at 58192.
  struct Case {
    int named, id;
  } cases[] = {
      {commandTearOffProject, 40001},  {commandUndo, 40071},           {commandUndoKey, 40115},
      {commandRedo, 40135},            {commandZoom16To1, 40050},      {commandZoom1To16, 40058},
      {commandRulersToggle, 40200},    {commandRulersToggleKey, 40197}, {commandPaletteObjects, 40278},
      {commandOpenObject, 40392},      {commandOpenObjectKey, 40485},  {commandCloseAll, 40025},
      {commandHistoryEmpty, 40137},    {commandOpenLast, 40540},       {commandEscape, 40123},
      {commandToolClone, 40224},       {commandToolPencil, 40217},     {commandObjectOpacityKey0, 40534},
      {commandObjectMoveLeft10, 40624}, {commandTab, 40293},           {commandReady, 40292},
      {commandBlendExclusion, 40318},  {commandUnitPoints, 40404},     {commandFilterMenuFirst, 50000},
      {commandImportMenuFirst, 52048}, {commandExportMenuFirst, 54096}, {commandExportMenuEnd, 58192},
      {commandRecentMenuFirst, 65500},
  };
  for (const Case& c : cases) EXPECT_EQ(c.named, c.id);
  // A context menu's item carries the main menu's id under the same name.
  std::vector<const MenuLayoutItem*> editContext = children(501, indexOf(findPopup("EditContext")));
  ASSERT_FALSE(editContext.empty());
  EXPECT_EQ(editContext[0]->id, commandUndo);
}

// Menu 346 holds the blend table's items in its order, with separators after Normal, Screen and
// Overlay; every mode is offered once and maps back to its item.
TEST(MenuLayout, BlendMenuMatchesTheBlendTable) {
  const MenuLayoutItem* popup = findPopup("BlendModes");
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->menu, blendMenuResource);
  std::vector<const MenuLayoutItem*> items = children(blendMenuResource, indexOf(popup));
  // The 3 stands for the separators, which are rows of the menu but have no entry in the blend
  // table.
  ASSERT_EQ(items.size(), size_t(blendMenuItemCount + 3));
  const BlendMenuEntry* table = blendMenuEntries();
  // Counts table entries while i counts menu rows, so k advances only past rows that are not
  // separators. Row 0 is entry 0, row 1 a separator, row 2 entry 1; after the separator at row 7,
  // row 8 is entry 6.
  int k = 0;
  std::vector<int> separators;
  for (size_t i = 0; i < items.size(); ++i) {
    if (items[i]->kind == menuItemSeparator) {
      separators.push_back(int(i));
      continue;
    }
    // Keeps table[k] in range: with fewer separators than expected, k would run past the end of
    // the table even though the total row count is right.
    ASSERT_LT(k, int(blendMenuItemCount));
    EXPECT_EQ(uint32_t(items[i]->id), table[k].command) << i;
    EXPECT_STREQ(items[i]->text, table[k].text) << i;
    ++k;
  }
  EXPECT_EQ(separators, std::vector<int>({1, 7, 13}));
  const struct {
    uint32_t command, mode;
  } cases[] = {{40309, 0}, {40316, 2}, {40317, 3}, {40319, 4},  {40310, 5},  {40311, 1},  {40314, 6},
               {40315, 7}, {40312, 10}, {40313, 9}, {40320, 8}, {40321, 16}, {40323, 17}, {40318, 15}};
  for (const auto& c : cases) {
    // Both start with values that no case expects, so a lookup that returned 1 without storing its
    // result would fail the comparison.
    uint32_t mode = 99, command = 0;
    EXPECT_EQ(blendMenuModeForCommand(c.command, &mode), 1) << c.command;
    EXPECT_EQ(mode, c.mode) << c.command;
    EXPECT_EQ(blendMenuCommandForMode(c.mode, &command), 1) << c.mode;
    EXPECT_EQ(command, c.command) << c.mode;
  }
  uint32_t mode = 99;
  // An id without a mode must return 0 and leave the caller's variable as it was, hence the check
  // that it is still 99.
  EXPECT_EQ(blendMenuModeForCommand(40322, &mode), 0);
  EXPECT_EQ(mode, 99u);
  // A mode the menu does not offer is refused even when the caller passes no place for the
  // command.
  EXPECT_EQ(blendMenuCommandForMode(11, nullptr), 0);
}
