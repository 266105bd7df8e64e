// The Objects palette and the Object Shelf's item events in project windows: the blend menu, the
// opacity slider, the shelf following the active project, the boxes and clicks of the items and the
// right-click menu's states, with the steps each adds.
#include <string>

#include "commands/objectHistory.h"
#include "image/blend.h"
#include "menuLayout.h"
#include "palettes/objectsPalette.h"
#include "shell/blendMenu.h"
#include "shell/commandHandlers.h"
#include "shell/frame/paletteContainer.h"
#include "shell/startup.h"
#include "tests/commands/canvas/canvasFixture.h"
#include "wg/button.h"
#include "wg/edit.h"
#include "wg/popupMenu.h"
#include "wg/slider.h"

using namespace canvasTest;

namespace {

// In memory a dialog template is followed by its menu, its window class and its title. One zero
// word for each means no menu, the standard dialog class and an empty title.
struct Template {
  DLGTEMPLATE t;
  WORD menu, cls, title;
};

// The palette's dialog from an empty template, made as the palette container makes it.
HWND openPalette() {
  // The template and the descriptor are static so that their addresses stay valid after this
  // function returns, while the dialog is still open. Both are reset at each opening, so nothing
  // carries over from an earlier palette. The template lists no controls, so those that the tests
  // look up by id must be made while the dialog is being set up.
  static Template tpl;
  tpl = Template();
  tpl.t.style = WS_CHILD | DS_CONTROL;
  static WGPaletteDescriptor descriptor;
  descriptor = WGPaletteDescriptor();
  descriptor.size = WG_PALETTE_DESCRIPTOR_SIZE;
  descriptor.x = 600;
  descriptor.y = 40;
  descriptor.width = 208;
  descriptor.dockOrOwner = frameWindow();
  descriptor.undockOwner = frameWindow();
  descriptor.expanded = 1;
  return CreateDialogIndirectParamA(GetModuleHandleA(nullptr), &tpl.t, frameWindow(), objectsPaletteProc,
                                    reinterpret_cast<LPARAM>(&descriptor));
}

std::string textOf(HWND window) {
  char text[256] = "";
  GetWindowTextA(window, text, sizeof text);
  return text;
}

class ObjectsPalette : public CanvasTest {
 protected:
  static void SetUpTestSuite() {
    // This function hides the base class's static one of the same name, so the canvas set-up has
    // to be called explicitly.
    CanvasTest::SetUpTestSuite();
    messagesRegister();
  }
  void TearDown() override {
    // The palette closes before the projects do, because the shelf it shows is its child window at
    // that moment. Tests that never open a palette, or have closed it already, skip this.
    if (HWND d = objectsPaletteGetWindow()) SendMessageA(d, WM_CLOSE, 0, 0);
    pump();
    CanvasTest::TearDown();
  }
};

// The pointers are borrowed from the project and must not be used after closeAll. A null p means
// that the project could not be opened, which each test checks before going on.
struct Stack {
  Project* p;
  Object *a, *b, *c;
};

// Bottom to top a, b, c, each item put in as its object is; c is active.
Stack threeObjects(const char* name = "Canvas") {
  Stack s = {openProject(64, 48, colorModeRgb, name), nullptr, nullptr, nullptr};
  if (!s.p) return s;
  // The tests expect the history to grow by one for each step, so this limit has to stay above the
  // number of steps that a single test makes.
  s.p->undoLevels = 50;
  Object** slots[3] = {&s.a, &s.b, &s.c};
  for (int i = 0; i < 3; ++i) {
    *slots[i] = addObject(s.p, rasterObject(i * 4, i * 3, 20, 10, colorModeRgb, i + 1));
    // An item can only be inserted for an object that is already in the project's list, so
    // addObject comes first. The three objects lie at (0, 0), (4, 3) and (8, 6).
    objectListItemInsert(s.p, *slots[i]);
  }
  return s;
}

// The palette is looked up at each call, so this still finds the right control after the palette
// has been closed and opened again.
HWND item(int id) { return GetDlgItem(objectsPaletteGetWindow(), id); }

// A synthesised shelf event on the object's item, the point given from the item's corner.
uint32_t itemEvent(Project* p, Object* o, uint32_t event, int x = 100, int y = 20) {
  // The default point (100, 20) lies clear of the two boxes at the item's left edge, which the
  // tests hit at (8, 8) and (8, 30).
  HWND shelf = p->objectsWidget;
  int32_t at = objectListItemShelfIndex(p, o);
  WGShelfItem* it = wgShelfGetItem(shelf, at);
  // The tests expect 0 or 1 as the answer to a press, so 99 makes a missing item fail the check
  // instead of passing for a refusal.
  if (!it) return 99;
  WGShelfEvent e = {};
  e.event = event;
  e.shelf = shelf;
  e.userData = it->userData;
  e.rect = it->rect;
  e.index = at;
  e.cursorInArea.x = it->rect.left + x;
  e.cursorInArea.y = it->rect.top + y;
  // The item procedure is called directly and not through the shelf's window procedure, so
  // whatever the shelf would record about the event has to be done by hand below.
  uint32_t result = objectListItemProc(&e);
  // The shelf keeps what a press answered for the release that follows.
  if (event == WG_SHELF_LBUTTONDOWN) wgShelfGetRecord(shelf)->pressAccepted = result;
  return result;
}

}  // namespace

TEST_F(ObjectsPalette, EachBlendItemSetsItsModeAndTextWithOneStepThatUndoes) {
  Stack s = threeObjects();
  ASSERT_NE(s.p, nullptr);
  ASSERT_NE(openPalette(), nullptr);
  for (const BlendMenuEntry* e = blendMenuEntries(); e < blendMenuEntries() + blendMenuItemCount; ++e) {
    SCOPED_TRACE(e->text);
    // The object starts in a mode other than the one under test, 5 for the entry of mode 0 and 0
    // for the rest, so each command makes a real change. The setter itself adds no step.
    objectSetBlendMode(s.c, e->mode == 0 ? 5 : 0);
    const uint32_t before = objectGetBlendMode(s.c), steps = historyCount(s.p);
    SendMessageA(objectsPaletteGetWindow(), WM_COMMAND, e->command, 0);
    EXPECT_EQ(objectGetBlendMode(s.c), e->mode);
    EXPECT_EQ(textOf(item(objectsBlendButtonId)), e->text);
    // This has to be an ASSERT, because the next line reads the step at index steps, which exists
    // only if the history grew.
    ASSERT_EQ(historyCount(s.p), steps + 1);
    EXPECT_EQ(historyName(s.p, steps), "Object Blend mode");
    ASSERT_EQ(historyUndo(s.p), 1);
    EXPECT_EQ(objectGetBlendMode(s.c), before);
    // Redoing leaves the step applied, so the next round adds its own step after this one and not
    // in place of an undone one.
    ASSERT_EQ(historyRedo(s.p), 1);
  }
}

TEST_F(ObjectsPalette, OpacityChangesOnlyAtTheSlidersRelease) {
  Stack s = threeObjects();
  ASSERT_NE(s.p, nullptr);
  ASSERT_NE(openPalette(), nullptr);
  HWND slider = item(objectsOpacitySliderId);
  wgSliderSetPos(slider, 128, 0);
  // A thumb track message is what a drag sends over and over. It must leave both the object and
  // the history alone, or one drag would fill the history with steps.
  SendMessageA(objectsPaletteGetWindow(), WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 128), LPARAM(slider));
  EXPECT_EQ(objectGetOpacity(s.c), 255u);
  EXPECT_EQ(historyCount(s.p), 0u);
  // The end of the scroll commits the value: the opacity goes from 255 to 128 in a single step.
  SendMessageA(objectsPaletteGetWindow(), WM_HSCROLL, MAKEWPARAM(SB_ENDSCROLL, 128), LPARAM(slider));
  EXPECT_EQ(objectGetOpacity(s.c), 128u);
  ASSERT_EQ(historyCount(s.p), 1u);
  EXPECT_EQ(historyName(s.p, 0), "Object Opacity");
  EXPECT_EQ(textOf(item(objectsOpacityValueId)), "128");
}

TEST_F(ObjectsPalette, TheShelfFollowsTheActiveProjectAndSurvivesThePalette) {
  Stack a = threeObjects("A");
  Stack b = threeObjects("B");
  ASSERT_NE(a.p, nullptr);
  ASSERT_NE(b.p, nullptr);
  // The top object of B gets an opacity and a protected flag that A's objects lack, so the
  // controls can show these values only if they were loaded from B.
  objectSetOpacity(b.c, 77);
  objectAddFlags(b.c, objectFlagProtected);
  SendMessageA(clientWindow(), WM_MDIACTIVATE, WPARAM(projectGetWindow(a.p)), 0);
  pump();
  HWND dialog = openPalette();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(*paletteGetHandle(paletteObjects), dialog);
  EXPECT_EQ(paletteGetDialog(paletteObjects), dialog);
  EXPECT_EQ(projectGetFromView(b.p->view), b.p);
  EXPECT_EQ(objectsPaletteGetShownShelf(), a.p->objectsWidget);

  SendMessageA(clientWindow(), WM_MDIACTIVATE, WPARAM(projectGetWindow(b.p)), 0);
  pump();
  // The palette learns of the switch from this notice, which the test broadcasts itself with the
  // newly active project's view.
  paletteNotifyBroadcast(b.p->view, WM_MDIACTIVATE, 0, 0);
  EXPECT_EQ(objectsPaletteGetShownShelf(), b.p->objectsWidget);
  // The shown shelf becomes a child of the palette, while the one it replaces goes back to the
  // frame and is hidden.
  EXPECT_EQ(GetParent(b.p->objectsWidget), dialog);
  EXPECT_TRUE(IsWindowVisible(b.p->objectsWidget));
  EXPECT_EQ(GetParent(a.p->objectsWidget), frameWindow());
  EXPECT_FALSE(IsWindowVisible(a.p->objectsWidget));
  EXPECT_EQ(textOf(item(objectsOpacityValueId)), "77");
  EXPECT_EQ(wgCheckBoxGetCheck(item(objectsProtectedId)), 1u);
  EXPECT_TRUE(IsWindowEnabled(item(objectsBlendButtonId)));

  // Windows destroys child windows together with their parent, so the palette has to hand its
  // shelf back before it goes. The checks below prove that both shelves outlive it.
  SendMessageA(dialog, WM_CLOSE, 0, 0);
  pump();
  EXPECT_EQ(objectsPaletteGetWindow(), nullptr);
  ASSERT_TRUE(IsWindow(a.p->objectsWidget));
  ASSERT_TRUE(IsWindow(b.p->objectsWidget));
  dialog = openPalette();
  ASSERT_NE(dialog, nullptr);
  // A reopened palette takes the active project's shelf at once, without waiting for a notice.
  EXPECT_EQ(objectsPaletteGetShownShelf(), b.p->objectsWidget);
  SendMessageA(clientWindow(), WM_MDIACTIVATE, WPARAM(projectGetWindow(a.p)), 0);
  pump();
  paletteNotifyBroadcast(a.p->view, WM_MDIACTIVATE, 0, 0);
  EXPECT_EQ(objectsPaletteGetShownShelf(), a.p->objectsWidget);
  for (Project* p : {a.p, b.p}) {
    ASSERT_TRUE(IsWindow(p->objectsWidget));
    EXPECT_EQ(shelfObjects(p).size(), 3u);
  }
  // Closing the project whose shelf is not shown leaves the shown one.
  paletteNotifyBroadcast(b.p->view, WM_CLOSE, 0, 0);
  EXPECT_EQ(objectsPaletteGetShownShelf(), a.p->objectsWidget);
}

TEST_F(ObjectsPalette, TheGripResizesTheHeightOnlyAndNeverBelow116) {
  Stack s = threeObjects();
  ASSERT_NE(s.p, nullptr);
  HWND dialog = openPalette();
  ASSERT_NE(dialog, nullptr);
  RECT r;
  GetClientRect(dialog, &r);
  // The descriptor's width of 208 leaves a client area 204 wide, and dragging the grip must never
  // change that.
  EXPECT_EQ(r.right, 204);
  // The press is 2 pixels inside the bottom right corner, on the grip. The drag keeps that
  // distance, so a pointer at y = 298 makes the palette 300 high, while y = 10 would make it 12
  // and is held at 116.
  SendMessageA(dialog, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(r.right - 2, r.bottom - 2));
  SendMessageA(dialog, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(r.right - 2, 10));
  GetClientRect(dialog, &r);
  EXPECT_EQ(r.bottom, 116);
  EXPECT_EQ(r.right, 204);
  SendMessageA(dialog, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(r.right - 2, 298));
  GetClientRect(dialog, &r);
  EXPECT_EQ(r.bottom, 300);
  RECT shelf;
  GetClientRect(s.p->objectsWidget, &shelf);
  EXPECT_EQ(shelf.bottom, 300 - 72);  // the controls keep their band below the shelf
  SendMessageA(dialog, WM_LBUTTONUP, 0, MAKELPARAM(r.right - 2, 298));
  // This move still carries the left button flag, so what stops the resizing is the release before
  // it and not the state of the button.
  SendMessageA(dialog, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(r.right - 2, 150));
  GetClientRect(dialog, &r);
  EXPECT_EQ(r.bottom, 300);
}

TEST_F(ObjectsPalette, TheBoxesOfAnItemShowLinkAndSwitchTheEditTarget) {
  Stack s = threeObjects();
  ASSERT_NE(s.p, nullptr);
  ASSERT_NE(openPalette(), nullptr);
  // Eye box of a: one step, press refused, c stays active.
  EXPECT_EQ(itemEvent(s.p, s.a, WG_SHELF_LBUTTONDOWN, 8, 8), 0u);
  EXPECT_FALSE(objectHasFlags(s.a, objectFlagVisible));
  ASSERT_EQ(historyCount(s.p), 1u);
  EXPECT_EQ(historyName(s.p, 0), "Toggle Object visibility");
  // The press was refused, so the release that follows must not make a the active object.
  itemEvent(s.p, s.a, WG_SHELF_LBUTTONUP, 8, 8);
  EXPECT_EQ(projectGetActiveObject(s.p), s.c);

  // Second box of the active object: the edit target only with a layer mask, never a step.
  EXPECT_EQ(itemEvent(s.p, s.c, WG_SHELF_LBUTTONDOWN, 8, 30), 1u);
  // Without a layer mask the press is still accepted, but there is nothing to switch to and the
  // flag stays off.
  EXPECT_FALSE(objectHasFlags(s.c, objectFlagEditLayerMask));
  objectSetLayerMask(s.c, imageCreate(20, 10, colorModeGray));
  // With a mask in place, each press flips the edit target: on at the first, off at the second.
  EXPECT_EQ(itemEvent(s.p, s.c, WG_SHELF_LBUTTONDOWN, 8, 30), 1u);
  EXPECT_TRUE(objectHasFlags(s.c, objectFlagEditLayerMask));
  EXPECT_EQ(itemEvent(s.p, s.c, WG_SHELF_LBUTTONDOWN, 8, 30), 1u);
  EXPECT_FALSE(objectHasFlags(s.c, objectFlagEditLayerMask));

  // Second box of another object: link, then unlink, to the active one.
  EXPECT_EQ(itemEvent(s.p, s.b, WG_SHELF_LBUTTONDOWN, 8, 30), 0u);
  EXPECT_TRUE(objectIsLinked(s.b, s.c));
  EXPECT_EQ(itemEvent(s.p, s.b, WG_SHELF_LBUTTONDOWN, 8, 30), 0u);
  EXPECT_FALSE(objectIsLinked(s.b, s.c));
  // The only step is still the one from the eye box, as neither switching the edit target nor
  // linking and unlinking adds any.
  EXPECT_EQ(historyCount(s.p), 1u);
  EXPECT_EQ(projectGetActiveObject(s.p), s.c);

  // A click elsewhere on an item makes its object active and the controls follow it.
  objectSetOpacity(s.a, 40);
  objectSetBlendMode(s.a, 5);
  objectAddFlags(s.a, objectFlagProtected);
  EXPECT_EQ(itemEvent(s.p, s.a, WG_SHELF_LBUTTONDOWN), 1u);
  itemEvent(s.p, s.a, WG_SHELF_LBUTTONUP);
  EXPECT_EQ(projectGetActiveObject(s.p), s.a);
  EXPECT_EQ(textOf(item(objectsOpacityValueId)), "40");
  EXPECT_EQ(textOf(item(objectsBlendButtonId)), blendModeGetName(5));
  EXPECT_EQ(wgCheckBoxGetCheck(item(objectsProtectedId)), 1u);
}

namespace {

// The result is zero for an enabled item. GetMenuState returns all bits set for an item that does
// not exist, so a missing item reads as grayed. Submenus carry no command id and are asked for by
// position. Their high byte holds an item count, which the mask removes.
UINT stateOf(HMENU menu, UINT id, UINT by = MF_BYCOMMAND) { return GetMenuState(menu, id, by) & MF_GRAYED; }

std::string textAt(HMENU menu, UINT id) {
  char text[64] = "";
  GetMenuStringA(menu, id, text, sizeof text, MF_BYCOMMAND);
  return text;
}

}  // namespace

TEST_F(ObjectsPalette, TheRightClickMenuStatesFollowTheObjectsMaskAndTheStack) {
  // The first four flags describe the set-up and the next five say which items must be enabled. A
  // null toggleText leaves the text of the toggle item unchecked.
  struct Case {
    const char* name;
    bool mask, inUse, quick, single;
    bool addMask, bySelection, removeMask, toggle, arrange;
    const char* toggleText;
  };
  const Case cases[] = {
      {"no mask", false, false, false, false, true, false, false, false, true, nullptr},
      {"no mask, Quick Mask", false, false, true, false, true, true, false, false, true, nullptr},
      {"mask in use", true, true, false, false, false, false, true, true, true, "Disable Mask"},
      {"mask not in use", true, false, false, false, false, false, true, true, true, "Enable Mask"},
      {"single object", false, false, false, true, true, false, false, false, false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Project* p = openProject(64, 48, colorModeRgb);
    ASSERT_NE(p, nullptr);
    // The menu is opened for the lower of two objects, or for the only one. Arranging needs a
    // second object to move past, so the single case expects it grayed.
    Object* o = addObject(p, rasterObject(0, 0, 20, 10, colorModeRgb, 1));
    if (!c.single) addObject(p, rasterObject(0, 0, 20, 10, colorModeRgb, 2));
    if (c.mask) objectSetLayerMask(o, imageCreate(20, 10, colorModeGray));
    // Having a mask and using it are separate: the image is the mask, and this flag says whether
    // it is in effect, which decides between "Disable Mask" and "Enable Mask".
    if (c.inUse) objectAddFlags(o, objectFlagLayerMask);
    if (c.quick) projectSetFlags(p, projectFlagQuickMask);
    HMENU menu = objectsPaletteContextMenu(p, o);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(stateOf(menu, menuPosObjectItemAddMask, MF_BYPOSITION) == 0, c.addMask);
    // With a mask present the whole submenu for adding one must be grayed, so its entries are
    // looked at only when there is none.
    if (!c.mask) {
      EXPECT_EQ(stateOf(menu, commandObjectItemRevealSelection) == 0, c.bySelection);
      EXPECT_EQ(stateOf(menu, commandObjectItemHideSelection) == 0, c.bySelection);
    }
    EXPECT_EQ(stateOf(menu, commandObjectItemRemoveMask) == 0, c.removeMask);
    EXPECT_EQ(stateOf(menu, commandObjectItemToggleMask) == 0, c.toggle);
    EXPECT_EQ(stateOf(menu, menuPosObjectItemArrange, MF_BYPOSITION) == 0, c.arrange);
    if (c.toggleText) {
      EXPECT_EQ(textAt(menu, commandObjectItemToggleMask), c.toggleText);
    }
    closeAll();
  }
}

TEST_F(ObjectsPalette, ARightClickMakesTheObjectActiveSoDeleteRemovesThatOne) {
  Stack s = threeObjects();
  ASSERT_NE(s.p, nullptr);
  ASSERT_NE(openPalette(), nullptr);
  // c is active at this point, so deleting a below works only if the right click has made a active
  // first.
  itemEvent(s.p, s.a, WG_SHELF_RBUTTONUP);
  // A menu left open by the click is dismissed with Escape, and the delete command is then sent
  // directly.
  if (HWND popup = wgPopupMenuGetLast()) SendMessageA(popup, WM_KEYUP, VK_ESCAPE, 0);
  pump();
  EXPECT_EQ(projectGetActiveObject(s.p), s.a);
  EXPECT_EQ(wgShelfGetSelected(s.p->objectsWidget), objectListItemShelfIndex(s.p, s.a));
  SendMessageA(objectsPaletteGetWindow(), WM_COMMAND, commandObjectItemDelete, 0);
  // The shelf lists the top object first, so what remains of a, b, c without a reads c, b.
  const std::vector<Object*> left = {s.c, s.b};
  EXPECT_EQ(shelfObjects(s.p), left);
  ASSERT_EQ(historyCount(s.p), 1u);
  EXPECT_EQ(historyName(s.p, 0), "Delete Object");
}

TEST_F(ObjectsPalette, ArrangeFromThePaletteSelectsTheMovedItem) {
  Stack s = threeObjects();
  ASSERT_NE(s.p, nullptr);
  ASSERT_NE(openPalette(), nullptr);
  // Index 0 is the bottom object, a. Bringing it to the front moves it from the last shelf row to
  // row 0, and the selection has to move with it.
  objectListSetActiveIndex(projectGetObjectList(s.p), 0);
  SendMessageA(objectsPaletteGetWindow(), WM_COMMAND, commandObjectItemToFront, 0);
  const std::vector<Object*> shelf = {s.a, s.c, s.b};
  EXPECT_EQ(shelfObjects(s.p), shelf);
  EXPECT_EQ(wgShelfGetSelected(s.p->objectsWidget), 0);
  ASSERT_EQ(historyUndo(s.p), 1);
  const std::vector<Object*> back = {s.c, s.b, s.a};
  EXPECT_EQ(shelfObjects(s.p), back);
}

#include "commands/objectProperties.h"

namespace {

// This sends what a control would: the id in the low word, the notice code in the high word and
// the control's handle. If no control has the id, as with a menu command, the handle is null.
void sendCommand(HWND dialog, int id, int code = 0) {
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, code), LPARAM(GetDlgItem(dialog, id)));
}

// Types into a field as a user would: the text, then its change notice.
void typeInto(HWND dialog, int id, const char* text) {
  wgEditSetText(GetDlgItem(dialog, id), text);
  sendCommand(dialog, id, EN_CHANGE);
}

// The fixture is reused under its own suite name. These tests open no palette, and the inherited
// TearDown allows for that.
class ObjectProperties : public ObjectsPalette {};

}  // namespace

TEST_F(ObjectProperties, CancelPutsEverythingBackWithoutAStep) {
  Stack s = threeObjects();
  ASSERT_NE(s.p, nullptr);
  // The answer has to be set up before the command runs, because the dialog is modal:
  // cmdObjectProperties returns only once it has closed, and the callback works on it in between.
  wgSeamAnswerWith(IDCANCEL, [](HWND dialog, void*) {
    sendCommand(dialog, commandBlendMultiply);
    typeInto(dialog, objectPropertiesOpacityId, "12");
    sendCommand(dialog, objectPropertiesVisibleId);
  }, nullptr);
  const ObjectSnapshot before = snapshotOf(s.c);
  // The command returns 1 for a cancelled dialog too. Only having no object to show gives 0.
  EXPECT_EQ(cmdObjectProperties(frameWindow(), 0, 0), 1);
  const ObjectSnapshot after = snapshotOf(s.c);
  // The whole state is compared byte by byte, so a change left behind in a field that this test
  // never touches is caught as well.
  EXPECT_EQ(memcmp(&before.state, &after.state, sizeof before.state), 0);
  EXPECT_EQ(historyCount(s.p), 0u);
}

TEST_F(ObjectProperties, OkMakesOneStepThatUndoesAndRedoesEveryChange) {
  Stack s = threeObjects();
  ASSERT_NE(s.p, nullptr);
  // The blend mode and the visibility are changed by commands sent from the callback, while the
  // name, the opacity and the protected box are filled in as field answers. Together they must
  // make one step.
  wgSeamAnswerWith(IDOK, [](HWND dialog, void*) {
    sendCommand(dialog, commandBlendMultiply);
    EXPECT_EQ(textOf(GetDlgItem(dialog, objectPropertiesBlendId)), "Multiply");
    sendCommand(dialog, objectPropertiesVisibleId);
  }, nullptr);
  wgSeamAnswerField(objectPropertiesNameId, "Renamed");
  wgSeamAnswerField(objectPropertiesOpacityId, "40");
  wgSeamAnswerField(objectPropertiesProtectedId, "1");
  const ObjectSnapshot before = snapshotOf(s.c);
  EXPECT_EQ(cmdObjectProperties(frameWindow(), 0, 0), 1);
  // The same checks run after OK and again after the redo, so the redo has to bring back all five
  // changes and not just some.
  auto expectChanged = [&] {
    char name[256] = "";
    objectGetName(s.c, name, sizeof name);
    EXPECT_STREQ(name, "Renamed");
    EXPECT_EQ(objectGetBlendMode(s.c), 5u);
    EXPECT_EQ(objectGetOpacity(s.c), 40u);
    // The object starts out visible, so a single press of the box hides it.
    EXPECT_FALSE(objectHasFlags(s.c, objectFlagVisible));
    EXPECT_TRUE(objectHasFlags(s.c, objectFlagProtected));
  };
  expectChanged();
  ASSERT_EQ(historyCount(s.p), 1u);
  EXPECT_EQ(historyName(s.p, 0), "Object Properties");
  ASSERT_EQ(historyUndo(s.p), 1);
  const ObjectSnapshot undone = snapshotOf(s.c);
  EXPECT_EQ(memcmp(&before.state, &undone.state, sizeof before.state), 0);
  ASSERT_EQ(historyRedo(s.p), 1);
  expectChanged();
}

TEST_F(ObjectProperties, ThePositionMovesTheObjectAndItsPartnerLiveAndCancelMovesThemBack) {
  Stack s = threeObjects();
  ASSERT_NE(s.p, nullptr);
  objectLink(s.c, s.a);
  int32_t ax = 0, ay = 0, cx = 0, cy = 0;
  objectGetPosition(s.a, &ax, &ay);
  objectGetPosition(s.c, &cx, &cy);
  // The callback captures nothing and reaches the objects through this static pointer. The stack
  // it points to lives until the command below has returned.
  static Stack* shared;
  shared = &s;
  wgSeamAnswerWith(IDCANCEL, [](HWND dialog, void*) {
    char shown[32] = "";
    wgEditGetText(GetDlgItem(dialog, objectPropertiesXId), shown, sizeof shown);
    // c is the third object, placed at x = 2 * 4 = 8.
    EXPECT_STREQ(shown, "8");
    int32_t x0 = 0, y = 0;
    objectGetPosition(shared->a, &x0, &y);
    // Each text is sent as its own change, as in typing, and "-" alone is not yet a number. The
    // shifts must not add up wrongly along the way: from 8 to -20 is 28 to the left in total, so
    // the partner goes from 0 to -28.
    for (const char* text : {"-", "-2", "-20"}) typeInto(dialog, objectPropertiesXId, text);
    int32_t x = 0;
    objectGetPosition(shared->c, &x, &y);
    EXPECT_EQ(x, -20);
    objectGetPosition(shared->a, &x, &y);
    EXPECT_EQ(x, x0 - 28);  // the partner moves by as much
  }, nullptr);
  EXPECT_EQ(cmdObjectProperties(frameWindow(), 0, 0), 1);
  int32_t x = 0, y = 0;
  objectGetPosition(s.c, &x, &y);
  EXPECT_EQ(x, cx);
  objectGetPosition(s.a, &x, &y);
  EXPECT_EQ(x, ax);
  EXPECT_EQ(historyCount(s.p), 0u);
}

TEST_F(ObjectProperties, TheOpacityFieldIsLimitedTo255AndReadsGarbageAs0) {
  const struct {
    // Text that is not a number gives 0 and 300 is cut to 255. A negative number also ends at 255
    // and not at 0, the result of reading it as unsigned and then limiting it.
    const char* text;
    uint32_t opacity;
  } cases[] = {{"300", 255}, {"abc", 0}, {"-5", 255}, {"128", 128}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // Each case gets a new project, so an opacity set by one text cannot carry over to the next.
    Stack s = threeObjects();
    ASSERT_NE(s.p, nullptr);
    wgSeamAnswer(IDOK);
    wgSeamAnswerField(objectPropertiesOpacityId, c.text);
    EXPECT_EQ(cmdObjectProperties(frameWindow(), 0, 0), 1);
    EXPECT_EQ(objectGetOpacity(s.c), c.opacity);
    closeAll();
  }
}

TEST_F(ObjectProperties, OptionsIsDisabledForARasterObjectAndNothingHappensWithoutAnObject) {
  Project* p = openProject(32, 32, colorModeRgb);
  ASSERT_NE(p, nullptr);
  // With no object in the project the command answers 0 before any dialog is shown, so the count
  // stays at 0.
  EXPECT_EQ(cmdObjectProperties(frameWindow(), 0, 0), 0);
  EXPECT_EQ(wgSeamShownCount(), 0);
  Object* o = addObject(p, rasterObject(0, 0, 8, 8, colorModeRgb, 1));
  objectListItemInsert(p, o);
  wgSeamAnswerWith(IDCANCEL, [](HWND dialog, void*) {
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, objectPropertiesOptionsId)));
  }, nullptr);
  EXPECT_EQ(cmdObjectProperties(frameWindow(), 0, 0), 1);
  EXPECT_EQ(wgSeamShownCount(), 1);
}

TEST_F(ObjectProperties, OptionsOnATypeObjectOpensTheTypeDialog) {
  Project* p = openProject(64, 64, colorModeRgb);
  ASSERT_NE(p, nullptr);
  Object* type = objectCreateType();
  objectSetImage(type, imageCreate(16, 16, colorModeRgb));
  addObject(p, type);
  objectListItemInsert(p, type);
  static bool enabled;
  // A static variable is used because the callback captures nothing. It is reset here so that a
  // repeated run starts from false.
  enabled = false;
  // The Properties dialog presses Options, whose type dialog is cancelled, then is cancelled itself.
  wgSeamAnswerWith(IDCANCEL, [](HWND dialog, void*) {
    HWND options = GetDlgItem(dialog, objectPropertiesOptionsId);
    enabled = IsWindowEnabled(options) != 0;
    if (enabled) {
      // The answer for the inner dialog is set just before the press, as that dialog opens and
      // closes within the SendMessage call. If the button is disabled, neither happens.
      wgSeamAnswer(IDCANCEL);
      SendMessageA(dialog, WM_COMMAND, objectPropertiesOptionsId, LPARAM(options));
    }
  }, nullptr);
  EXPECT_EQ(cmdObjectProperties(frameWindow(), 0, 0), 1);
  EXPECT_TRUE(enabled);
  // The Properties dialog is the first one shown and the type dialog the second, at index 1. The
  // ASSERT guards that index.
  ASSERT_EQ(wgSeamShownCount(), 2);
  EXPECT_STREQ(wgSeamShownAt(1).title, "Type Tool...");
  EXPECT_EQ(historyCount(p), 0u);
}
