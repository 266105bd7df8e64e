// The Objects palette and the item events of the Object Shelves. Each project owns its shelf; the
// palette borrows the active project's and hands it back to the main frame, hidden, at every swap
// and when it closes, so no project's shelf goes down with the dialog.
#include "palettes/objectsPalette.h"

#include <windowsx.h>

#include <cstdio>

#include "commands/objectHistory.h"
#include "image/blend.h"
#include "image/object.h"
#include "image/objectList.h"
#include "menuLayout.h"
#include "palettes/objectListItem.h"
#include "shell/blendMenu.h"
#include "shell/commandHandlers.h"
#include "shell/frame/menuState.h"
#include "shell/frame/paletteContainer.h"
#include "shell/helpers.h"
#include "shell/project/project.h"
#include "shell/startup.h"
#include "tools/selection.h"
#include "wg/button.h"
#include "wg/draw.h"
#include "wg/edit.h"
#include "wg/palette.h"
#include "wg/popupMenu.h"
#include "wg/scheme.h"
#include "wg/sizeGrip.h"
#include "wg/slider.h"
#include "wg/toolkit.h"

namespace {

// State of the one Objects palette. A null dialog means closed, and the procedure compares it with
// its own window before acting. The menus and the cursor are loaded once and outlive the dialog:
// forget drops only the window handles and the grip's resizing state.
struct {
  HWND dialog;
  HWND palette;
  HWND shownShelf;
  HWND shelfHome;  // the window the shown shelf came from (the main frame)
  HMENU contextMenu, optionsMenu, blendMenu;
  HCURSOR cursor;
  WGSizeGrip grip;
} objects;

const int dialogWidth = 204;

// Null while the palette is closed, so callers that test the result simply do nothing then.
HWND control(int id) { return objects.dialog ? GetDlgItem(objects.dialog, id) : nullptr; }

// Counts on the ids running without a gap from 0xA00 to 0xA06; a control given an id outside that
// range would not be switched with the others.
void enableObjectControls(int enable) {
  for (int id = objectsShowBorderId; id <= objectsProtectedId; ++id)
    if (HWND c = control(id)) EnableWindow(c, enable ? TRUE : FALSE);
}

void showOpacity(uint32_t opacity) {
  if (HWND slider = control(objectsOpacitySliderId)) wgSliderSetPos(slider, int32_t(opacity), 1);
  char text[16];
  snprintf(text, sizeof text, "%u", unsigned(opacity));
  if (HWND value = control(objectsOpacityValueId)) SetWindowTextA(value, text);
}

// Takes the shelf out of the dialog before the dialog can be destroyed, because Windows destroys
// child windows together with their parent. The main frame stands in when the recorded home is no
// longer a window. The caller clears shownShelf itself.
void shelfGiveBack(HWND shelf) {
  if (!shelf || !IsWindow(shelf)) return;
  ShowWindow(shelf, SW_HIDE);
  HWND home = objects.shelfHome && IsWindow(objects.shelfHome) ? objects.shelfHome : frameGetWindow();
  SetParent(shelf, home);
}

// Hangs the controls on the bottom edge and leaves the rest to the shelf. With a client height of
// 154 the shelf gets 82 pixels, the blend button and opacity labels sit at y 85, the slider at
// 101, the check boxes at 113 and the Options button at 137.
void layout(HWND dialog) {
  RECT r;
  GetClientRect(dialog, &r);
  const int W = r.right, H = r.bottom;
  auto place = [dialog](int id, int x, int y) {
    if (HWND c = GetDlgItem(dialog, id)) SetWindowPos(c, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  };
  // The height stops at 0, since a client area lower than 72 would otherwise give a negative one.
  if (objects.shownShelf) MoveWindow(objects.shownShelf, 0, 0, W, H - 72 > 0 ? H - 72 : 0, TRUE);
  if (HWND c = GetDlgItem(dialog, objectsOptionsButtonId))
    SetWindowPos(c, nullptr, 1, H - 17, 64, 17, SWP_NOZORDER | SWP_NOACTIVATE);
  place(objectsProtectedId, 4, H - 41);
  place(objectsShowBorderId, 89, H - 41);
  place(objectsBlendButtonId, 4, H - 69);
  place(objectsOpacityLabelId, 97, H - 69);
  place(objectsOpacityValueId, 177, H - 69);
  place(objectsOpacitySliderId, 97, H - 53);
}

// Puts the shelf into the dialog and shows it; the one shown before goes back to the main frame.
void showShelf(HWND dialog, HWND shelf) {
  if (shelf == objects.shownShelf) return;
  HWND former = objects.shownShelf;
  // Cleared before the old shelf leaves, so a layout run in the meantime does not move it.
  objects.shownShelf = nullptr;
  if (former) shelfGiveBack(former);
  if (shelf && IsWindow(shelf)) {
    HWND home = GetParent(shelf);
    // The old parent has to be read before SetParent replaces it. The dialog itself is not
    // recorded as a home, or the shelf would be given back to the window it must leave.
    if (home && home != dialog) objects.shelfHome = home;
    SetParent(shelf, dialog);
    objects.shownShelf = shelf;
    ShowWindow(shelf, SW_SHOW);
  }
  // The zero size does no harm: layout measures the client area itself and ignores the message's
  // parameters.
  SendMessageA(dialog, WM_SIZE, 0, 0);
}

// Brings the shelf's selection and the controls into line with the active object;
// messageObjectsUpdate leads here.
void update(HWND dialog) {
  Project* p = projectGetActive();
  Object* o = projectGetActiveObject(p);
  if (!p || !o) {
    // An empty list has no object for the controls to show.
    enableObjectControls(0);
    return;
  }
  // Shelf order is the reverse of list order: of three objects, the one at list index 0 is at
  // shelf index 2. An index of -1 skips the selection.
  int32_t at = objectListItemShelfIndex(p, o);
  if (p->objectsWidget && at >= 0) wgShelfControl(p->objectsWidget, WG_SHELF_SELECT, WPARAM(at), 0);
  enableObjectControls(1);
  objectsPaletteShowObject(o);
  (void)dialog;
}

// The positions are placeholders, as layout moves the controls later. The sizes do count: layout
// keeps them, except for the Options button.
void createControls(HWND dialog) {
  wgCheckBoxCreate(dialog, "Show border", 1, 1, 100, 17, objectsShowBorderId);
  wgButtonCreate(dialog, "Normal", 1, 1, 90, 20, objectsBlendButtonId);
  wgSliderCreate(dialog, "", 1, 1, 100, 20, objectsOpacitySliderId);
  wgStaticCreate(dialog, "Opacity", 1, 1, 40, 12, objectsOpacityLabelId);
  wgStaticCreate(dialog, "255", 1, 1, 20, 12, objectsOpacityValueId);
  wgCheckBoxCreate(dialog, "Protected", 1, 1, 100, 17, objectsProtectedId);
  wgButtonCreate(dialog, "Options", 1, 1, 90, 20, objectsOptionsButtonId);
  if (HWND slider = GetDlgItem(dialog, objectsOpacitySliderId)) {
    wgSliderSetRange(slider, 0, 255, 0);
    wgSliderSetPos(slider, 255, 0);
  }
}

// The raised strip runs from H - 72, where the shelf ends, to H - 18, just above the Options
// button. The whole client area is filled here because WM_ERASEBKGND paints nothing.
void paint(HWND dialog) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(dialog, &ps);
  RECT r;
  GetClientRect(dialog, &r);
  const int W = r.right, H = r.bottom;
  FillRect(dc, &r, wgGetSysColorBrush(COLOR_BTNFACE));
  wgBevelDraw(dc, 0, H - 72, W, 54, 2);
  wgBevelDraw(dc, 97, H - 55, 100, 2, 1);
  wgStackGlyphDraw(dc, W - 15, H - 15);
  EndPaint(dialog, &ps);
}

// Opens the menu at the button's lower left corner, in screen coordinates. The owner decides who
// gets the chosen command: the dialog for blend modes, the main frame for the options menu.
void menuUnder(HWND dialog, int buttonId, HMENU menu, HWND owner) {
  if (!menu) return;
  RECT r;
  GetWindowRect(GetDlgItem(dialog, buttonId), &r);
  wgTrackPopupMenu(menu, 0, r.left, r.bottom, 0, owner, nullptr);
}

// Gets every command id that the table and the switch in command did not take; an id without a
// blend mode leaves at the first test.
void blendCommand(HWND dialog, uint32_t id) {
  uint32_t mode = 0;
  if (!blendMenuModeForCommand(id, &mode)) return;
  Project* p = projectGetActive();
  Object* o = projectGetActiveObject(p);
  if (!p || !o) return;
  // The history entry is made while the object still has its old mode, so it must stay ahead of
  // objectSetBlendMode.
  historyAddObjectAttributes(p, o, "Object Blend mode");
  for (const BlendMenuEntry* e = blendMenuEntries(); e < blendMenuEntries() + blendMenuItemCount; ++e)
    if (e->command == id) SetDlgItemTextA(dialog, objectsBlendButtonId, e->text);
  objectSetBlendMode(o, mode);
  projectRedrawObject(p, o);
  objectListItemRefresh(p);
}

// Runs once when the slider is let go, so a whole drag makes one history entry, and that entry is
// made before the opacity changes.
void opacityRelease(HWND dialog) {
  Project* p = projectGetActive();
  Object* o = projectGetActiveObject(p);
  if (!p || !o) return;
  historyAddObjectAttributes(p, o, "Object Opacity");
  int32_t position = 0;
  wgSliderGetPos(GetDlgItem(dialog, objectsOpacitySliderId), &position);
  objectSetOpacity(o, uint32_t(position));
  projectRedrawObject(p, o);
  // Read back from the object, so the controls show the value it really holds.
  showOpacity(objectGetOpacity(o));
}

typedef LRESULT (*Handler)(HWND, WPARAM, LPARAM);

// Looks an id up in three stages: the table of shared command handlers, then the palette's own
// buttons, and last the blend modes.
void command(HWND dialog, WPARAM wParam, LPARAM lParam) {
  const uint32_t id = LOWORD(wParam);
  struct Entry {
    uint32_t id;
    Handler handler;
    // Nonzero when the menu state has to be worked out again after the handler has run.
    int refresh;
  };
  static const Entry entries[] = {
      {40339, cmdObjectProperties, 0}, {40472, cmdObjectOptions, 0},   {40340, cmdDeleteObject, 1},
      {40341, cmdDuplicateObject, 1},  {40343, cmdRevealAll, 1},       {40344, cmdHideAll, 1},
      {40345, cmdRemoveMask, 1},       {40346, cmdToggleLayerMask, 0}, {40347, cmdObjectToFront, 0},
      {40348, cmdObjectToBack, 0},     {40349, cmdObjectForward, 0},   {40350, cmdObjectBackward, 0},
      {40382, cmdLayerMaskFromImage, 0}, {40384, cmdInvertLayerMask, 0}, {40459, cmdRevealSelection, 1},
      {40471, cmdHideSelection, 1}};
  for (const Entry& e : entries)
    if (e.id == id) {
      e.handler(dialog, wParam, lParam);
      // The active project is asked for after the handler, not before it, so the menus follow the
      // state the command left behind.
      if (e.refresh) menuUpdateState(projectGetActive());
      return;
    }
  switch (id) {
    case objectsShowBorderId:
      if (wgCheckBoxGetCheck(GetDlgItem(dialog, objectsShowBorderId))) marchingAntsStart();
      else marchingAntsStop();
      return;
    case objectsBlendButtonId:
      menuUnder(dialog, objectsBlendButtonId, objects.blendMenu, dialog);
      return;
    case objectsProtectedId: {
      cmdToggleObjectProtection(dialog, wParam, lParam);
      // The flag ends equal to the check box, whatever it was.
      Object* o = projectGetActiveObject(projectGetActive());
      if (!o) return;
      if (wgCheckBoxGetCheck(GetDlgItem(dialog, objectsProtectedId))) objectAddFlags(o, objectFlagProtected);
      else objectClearFlags(o, objectFlagProtected);
      return;
    }
    case objectsOptionsButtonId:
      // These commands go to the main frame and do not pass through this function.
      if (objects.optionsMenu) menuUnder(dialog, objectsOptionsButtonId, GetSubMenu(objects.optionsMenu, 0), frameGetWindow());
      return;
  }
  blendCommand(dialog, id);
}

// Called back by the size grip. Only the height can change; position and width are fixed, and the
// palette window is then fitted around the dialog.
void resizeTo(HWND dialog, int height) {
  // The minimum of 116 leaves the shelf at most 116 - 72 = 44 pixels.
  if (height < objectsMinimumHeight) height = objectsMinimumHeight;
  InvalidateRect(dialog, nullptr, TRUE);
  SetWindowPos(dialog, nullptr, 2, 20, dialogWidth, height, SWP_NOZORDER | SWP_NOACTIVATE);
  if (!objects.palette) return;
  InvalidateRect(objects.palette, nullptr, TRUE);
  wgSizeGripFitPalette(objects.palette, dialogWidth, height);
}

// Acts only for the window on record. After WM_CLOSE has called it, the call from WM_DESTROY finds
// a null dialog and changes nothing. The shelf must have been given back first, since its handle
// is dropped here.
void forget(HWND dialog) {
  if (objects.dialog != dialog) return;
  objects.dialog = nullptr;
  objects.palette = nullptr;
  objects.shownShelf = nullptr;
  objects.grip.resizing = 0;
}

// The notice names a view window; one that belongs to no project is ignored.
void notify(HWND dialog, const PaletteNotify* n) {
  Project* p = projectGetFromView(n->window);
  if (!p) return;
  switch (n->message) {
    case WM_CREATE:
    case WM_ACTIVATE:
    case WM_MDICREATE:
    case WM_MDIACTIVATE:
      // Nothing happens when the project's shelf is already shown. Otherwise the swap comes first,
      // and the update message then fills the controls or disables them again if there is no
      // active object.
      if (p->objectsWidget != objects.shownShelf) {
        showShelf(dialog, p->objectsWidget);
        enableObjectControls(p->objectsWidget ? 1 : 0);
        SendMessageA(dialog, messageObjectsUpdate(), 0, 0);
      }
      break;
    case WM_CLOSE:
      // Only the closing project's own shelf is taken away.
      if (p->objectsWidget && p->objectsWidget == objects.shownShelf) {
        // From here the shelf is the project's alone again. The handle is cleared so that a later
        // swap does not touch it, and the resize lays the dialog out without it.
        shelfGiveBack(objects.shownShelf);
        objects.shownShelf = nullptr;
        SendMessageA(dialog, WM_SIZE, 0, 0);
      }
      enableObjectControls(0);
      break;
  }
}

// Second box of an item: the active object's edit target, or a link to the active object.
uint32_t secondBox(ObjectListItem* item) {
  // The result becomes the result of the press. It is 0 for another object, so that changing its
  // link does not also make it active on release, and 1 for the object that is active already.
  Object* o = item->object;
  ObjectList* list = objectGetList(o);
  Object* active = objectListGetActive(list);
  if (o == active) {
    if (objectGetLayerMask(o)) {
      // The flag switches between editing the mask and editing the pixels; without a layer mask
      // there is nothing to switch.
      if (objectHasFlags(o, objectFlagEditLayerMask)) objectClearFlags(o, objectFlagEditLayerMask);
      else objectAddFlags(o, objectFlagEditLayerMask);
      objectListItemRefresh(item->project);
    }
    return 1;
  }
  if (active) {
    if (objectIsLinked(o, active)) objectUnlink(o);
    else objectLink(o, active);
    objectListItemRefresh(item->project);
  }
  return 0;
}

// Makes the item's object active and updates the menus, the controls and the view. The shelf's
// selection is not touched here, so a caller that needs it moved does that itself.
void makeActive(ObjectListItem* item) {
  uint32_t index = 0;
  // The list is activated by index, so an object whose index cannot be found leaves everything as
  // it was.
  if (!objectGetIndex(item->object, &index)) return;
  objectListSetActiveIndex(objectGetList(item->object), index);
  Project* active = projectGetActive();
  menuUpdateState(active);
  objectsPaletteShowObject(item->object);
  if (HWND view = projectGetView(active)) {
    InvalidateRect(view, nullptr, FALSE);
    // Paints the view at once instead of waiting for the message queue to run empty.
    UpdateWindow(view);
  }
}

}  // namespace

HWND objectsPaletteGetWindow() { return objects.dialog; }
HWND objectsPaletteGetShownShelf() { return objects.shownShelf; }

// Fills the controls without enabling them; that is left to enableObjectControls. With the palette
// closed it touches no control and still returns 1 for an object.
int objectsPaletteShowObject(Object* o) {
  if (!o) return 0;
  if (objects.dialog) SetDlgItemTextA(objects.dialog, objectsBlendButtonId, blendModeGetName(int32_t(objectGetBlendMode(o))));
  showOpacity(objectGetOpacity(o));
  if (HWND c = control(objectsProtectedId)) wgCheckBoxSetCheck(c, objectHasFlags(o, objectFlagProtected) ? 1 : 0);
  return 1;
}

// The same loaded menu is reused for every object, so each branch below must set the states the
// other one changes, or the entries would keep those of the object clicked before.
HMENU objectsPaletteContextMenu(Project* project, Object* object) {
  if (!objects.contextMenu) objects.contextMenu = LoadMenuA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(objectsContextMenu));
  HMENU menu = objects.contextMenu ? GetSubMenu(objects.contextMenu, 0) : nullptr;
  // Without an object the menu is returned with whatever states it had last.
  if (!menu || !object) return menu;
  const UINT on = MF_BYCOMMAND | MF_ENABLED, off = MF_BYCOMMAND | MF_GRAYED;
  // Add Mask and Arrange are addressed by position, the other entries by command id. The flag has
  // to match the kind of number passed, or another entry or none would change.
  const UINT onAt = MF_BYPOSITION | MF_ENABLED, offAt = MF_BYPOSITION | MF_GRAYED;
  if (!objectGetLayerMask(object)) {
    EnableMenuItem(menu, menuPosObjectItemAddMask, onAt);
    const bool quick = projectIsQuickMask(project) != 0;
    if (quick) MessageBeep(UINT(-1));
    EnableMenuItem(menu, commandObjectItemRevealSelection, quick ? on : off);
    EnableMenuItem(menu, commandObjectItemHideSelection, quick ? on : off);
    EnableMenuItem(menu, commandObjectItemRemoveMask, off);
    EnableMenuItem(menu, commandObjectItemToggleMask, off);
  } else {
    // The text names what the command will do, so a mask that is on offers "Disable Mask".
    menuItemSetText(menu, commandObjectItemToggleMask, 0,
                    objectHasFlags(object, objectFlagLayerMask) ? "Disable Mask" : "Enable Mask");
    EnableMenuItem(menu, menuPosObjectItemAddMask, offAt);
    EnableMenuItem(menu, commandObjectItemRemoveMask, on);
    EnableMenuItem(menu, commandObjectItemToggleMask, on);
  }
  // A single object has nothing to be moved in front of or behind.
  EnableMenuItem(menu, menuPosObjectItemArrange, objectListCount(projectGetObjectList(project)) > 1 ? onAt : offAt);
  return menu;
}

// The item pointer travels as an integer in userData. It can be null, and the "Background" cell
// has an item without an object, so the mouse button cases that use the object test both. For a
// press the result matters: 0 refuses it, and the release then sees pressAccepted unset.
uint32_t objectListItemProc(WGShelfEvent* e) {
  if (!e) return 1;
  ObjectListItem* item = reinterpret_cast<ObjectListItem*>(uintptr_t(e->userData));
  switch (e->event) {
    case WG_SHELF_ITEM_REMOVED:
      // The record lives as long as its shelf item; after this event nothing may use the pointer.
      objectListItemFree(item);
      return 1;
    case WG_SHELF_PAINT:
      if (!item) return 1;
      if (item->object) objectListItemDraw(e, (e->flags & WG_SHELF_SELECTED) != 0);
      else objectListItemDrawBackground(e, (e->flags & WG_SHELF_SELECTED) != 0);
      return 1;
    case WG_SHELF_SETCURSOR:
      if (!objects.cursor) objects.cursor = LoadCursorA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(421));
      // The arrow serves where there is no item and when the palette's own cursor could not be
      // loaded.
      SetCursor(item && objects.cursor ? objects.cursor : LoadCursor(nullptr, IDC_ARROW));
      return 1;
    case WG_SHELF_LBUTTONDOWN: {
      if (!item || !item->object) return 1;
      // Turns the cursor into item coordinates. The two boxes are 16 pixels square, at x 3 to 18
      // and at y 3 to 18 and 23 to 38. With the item's top at 100, a press at y 130 gives 30 and
      // hits the second box.
      const LONG x = e->cursorInArea.x - e->rect.left, y = e->cursorInArea.y - e->rect.top;
      if (x >= 3 && x < 19 && y >= 3 && y < 19) {
        objectToggleVisibility(item->project, item->object);
        // Refusing the press keeps the release from making the object active as well.
        return 0;
      }
      if (x >= 3 && x < 19 && y >= 23 && y < 39) return secondBox(item);
      return 1;
    }
    case WG_SHELF_LBUTTONUP:
      if (!item || !item->object) return 1;
      // A press on a box (result 0) does not make the object active.
      if (e->shelf && wgShelfGetRecord(e->shelf) && !wgShelfGetRecord(e->shelf)->pressAccepted) return 1;
      makeActive(item);
      return 1;
    case WG_SHELF_RBUTTONUP: {
      if (!item || !item->object) return 1;
      // The menu's commands act on the active object: the clicked one becomes it first.
      makeActive(item);
      // makeActive leaves the selection alone, so it is moved here before the menu opens.
      int32_t at = objectListItemShelfIndex(item->project, item->object);
      if (e->shelf && at >= 0) wgShelfControl(e->shelf, WG_SHELF_SELECT, WPARAM(at), 0);
      HMENU menu = objectsPaletteContextMenu(item->project, item->object);
      // With the dialog as the owner, the chosen command arrives in command and is found in its
      // table.
      if (menu) wgTrackPopupMenu(menu, 0, e->cursor.x, e->cursor.y, 0, objects.dialog, nullptr);
      return 1;
    }
    case WG_SHELF_LBUTTONDBLCLK:
      cmdObjectOptions(objects.dialog, 0, 0);
      return 1;
  }
  return 1;
}

// The two message ids are fetched at run time and cannot be case labels, so they are compared
// first. The test against 0 keeps an id of 0 from matching WM_NULL. The size grip comes next, and
// the switch sees only what it leaves.
INT_PTR CALLBACK objectsPaletteProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != 0 && message == messagePaletteNotify()) {
    // Only the record of a broadcast in progress is read: no other sender can hand over an address.
    const PaletteNotify* n = paletteNotifyCurrent();
    if (objects.dialog == dialog && n && reinterpret_cast<WPARAM>(n) == wParam && n->window) notify(dialog, n);
    return TRUE;
  }
  if (message != 0 && message == messageObjectsUpdate()) {
    if (objects.dialog == dialog) update(dialog);
    return TRUE;
  }
  INT_PTR gripResult;
  if (wgSizeGripMessage(&objects.grip, dialog, message, wParam, lParam, resizeTo, &gripResult)) return gripResult;
  switch (message) {
    case WM_INITDIALOG: {
      // The descriptor is optional; without one the dialog runs with no palette window around it.
      WGPaletteDescriptor* descriptor = reinterpret_cast<WGPaletteDescriptor*>(lParam);
      HINSTANCE instance = GetModuleHandleA(nullptr);
      if (!objects.cursor) objects.cursor = LoadCursorA(instance, MAKEINTRESOURCEA(421));
      objects.palette = descriptor ? wgPaletteCreate(descriptor) : nullptr;
      if (descriptor && !objects.palette) {
        // The dialog is not on record yet, so the WM_DESTROY caused here finds no state of its own
        // to clear.
        DestroyWindow(dialog);
        return FALSE;
      }
      // Recorded before the controls are made and the shelf is shown, because control and the
      // update message work only for the dialog on record.
      objects.dialog = dialog;
      if (objects.palette) {
        SetParent(dialog, objects.palette);
        wgPaletteSetUserData(objects.palette, dialog);
      }
      if (HWND* handle = paletteGetHandle(paletteObjects)) *handle = dialog;
      if (!objects.contextMenu) objects.contextMenu = LoadMenuA(instance, MAKEINTRESOURCEA(objectsContextMenu));
      if (!objects.optionsMenu) objects.optionsMenu = LoadMenuA(instance, MAKEINTRESOURCEA(objectsOptionsMenu));
      objectListItemLoadIcons();
      createControls(dialog);
      wgWindowSetFont(dialog, 1, wgGetFont(WG_FONT_DEFAULT), 0);
      if (!objects.blendMenu) {
        HMENU blend = LoadMenuA(instance, MAKEINTRESOURCEA(blendMenuResource));
        objects.blendMenu = blend ? GetSubMenu(blend, 0) : nullptr;
      }
      Project* p = projectGetActive();
      if (p && p->objectsWidget) showShelf(dialog, p->objectsWidget);
      enableObjectControls(p ? 1 : 0);
      // Has the last word on the controls: a project without an active object gets them disabled
      // again.
      SendMessageA(dialog, messageObjectsUpdate(), 0, 0);
      ShowWindow(dialog, SW_SHOW);
      // 204 by 154 at (2, 20) fits the 208 by 176 palette window set below, leaving 2 pixels at
      // the sides and bottom and 20 at the top.
      SetWindowPos(dialog, nullptr, 2, 20, dialogWidth, 154, SWP_NOZORDER | SWP_NOACTIVATE);
      layout(dialog);
      if (objects.palette) {
        wgPaletteSetTitle(objects.palette, "Objects", 0);
        wgPaletteSetSize(objects.palette, 208, 176, 0);
        // The descriptor cannot be null here, since a palette window is made only from one.
        wgPaletteSetExpanded(objects.palette, descriptor->expanded ? 1 : 0, 1);
        ShowWindow(objects.palette, SW_SHOW);
      }
      return TRUE;
    }
    case WM_SIZE:
      layout(dialog);
      return TRUE;
    // Claims the background as erased; paint fills it, which avoids a flash between the two.
    case WM_ERASEBKGND:
      return TRUE;
    case WM_PAINT:
      paint(dialog);
      return TRUE;
    case WM_CTLCOLORSTATIC: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, RGB(0, 0, 0));
      return reinterpret_cast<INT_PTR>(wgGetSysColorBrush(COLOR_BTNFACE));
    }
    case WM_DRAWITEM: {
      const DRAWITEMSTRUCT* d = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      // The two owner-drawn buttons have different looks; any other control is reported as not
      // handled.
      if (d && d->CtlID == objectsBlendButtonId) wgPopupButtonDraw(d);
      else if (d && d->CtlID == objectsOptionsButtonId) wgDropButtonDraw(d);
      else return FALSE;
      return TRUE;
    }
    case WM_COMMAND:
      if (objects.dialog != dialog) return FALSE;
      command(dialog, wParam, lParam);
      return TRUE;
    // A drag in progress changes nothing; only the end of the scroll, and only from the opacity
    // slider, writes to the object.
    case WM_HSCROLL:
      if (objects.dialog == dialog && LOWORD(wParam) == SB_ENDSCROLL &&
          reinterpret_cast<HWND>(lParam) == GetDlgItem(dialog, objectsOpacitySliderId))
        opacityRelease(dialog);
      return TRUE;
    case WM_ACTIVATE:
    case WM_PARENTNOTIFY:
    case WM_MOUSEACTIVATE:
      messageLoopSetDialog(dialog);
      // FALSE lets the default dialog handling of these messages go on too.
      return FALSE;
    case WM_CLOSE: {
      shelfGiveBack(objects.shownShelf);
      objects.shownShelf = nullptr;
      // Kept in a local because forget clears the field. The order matters: the shelf leaves
      // first, then the dialog leaves the palette window so that closing that window does not
      // destroy it, and the record is cleared before the window is told to close.
      HWND frame = objects.palette;
      if (frame) {
        wgPaletteSetUserData(frame, nullptr);
        SetParent(dialog, frameGetWindow());
      }
      forget(dialog);
      if (frame && IsWindow(frame)) SendMessageA(frame, WM_CLOSE, 0, 0);
      DestroyWindow(dialog);
      return TRUE;
    }
    // Also reached without a WM_CLOSE, as when the parent is destroyed. A window gets this message
    // before its children are destroyed, so the shelf can still be moved out.
    case WM_DESTROY: {
      // Whatever ends the dialog, no project's shelf goes down with it.
      if (objects.dialog == dialog) shelfGiveBack(objects.shownShelf);
      forget(dialog);
      paletteDialogForget(dialog, paletteObjects);
      return FALSE;
    }
  }
  return FALSE;
}
