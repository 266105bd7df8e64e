// Object > Properties...: changes reach the object while the dialog is open so the canvas previews
// them; Cancel puts the state from before back, OK turns the whole change into one step.
#include "commands/objectProperties.h"

#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "commands/objectHistory.h"
#include "commands/typeObjects.h"
#include "host/hostBlock.h"
#include "host/serverInstance.h"
#include "image/blend.h"
#include "image/object.h"
#include "image/objectList.h"
#include "palettes/objectListItem.h"
#include "shell/blendMenu.h"
#include "shell/commandHandlers.h"
#include "shell/project/display.h"
#include "shell/project/project.h"
#include "shell/startup.h"
#include "wg/button.h"
#include "wg/draw.h"
#include "wg/edit.h"
#include "wg/popupMenu.h"
#include "wg/scheme.h"
#include "wg/slider.h"
#include "wg/toolkit.h"
#include "wg/window.h"

namespace {

// Editor that Options opens for a type object. objectPropertiesSetTypeEdit replaces it, and null
// leaves Options disabled for type objects.
ObjectTypeEdit typeEdit = typeObjectEdit;

// Sits on the stack of cmdObjectProperties for as long as the dialog runs; the window's user data
// points to it.
struct PropertiesDialog {
  ProjectObjectRecord record;  // handed to a pixel filter's server as its context
  // Last position shown or typed. Editing one field moves the object with the remembered value of
  // the other.
  int32_t x, y;
  // Owned by the dialog: loaded in initDialog, destroyed in end.
  HMENU blendMenu;
};

// Null before initDialog has run and also while the user data is cleared to mute notices from the
// fields.
PropertiesDialog* dialogOf(HWND window) {
  return reinterpret_cast<PropertiesDialog*>(GetWindowLongPtrA(window, GWLP_USERDATA));
}

bool previewing(HWND window) { return wgCheckBoxGetCheck(GetDlgItem(window, objectPropertiesPreviewId)) != 0; }

void rerender(PropertiesDialog* d) { projectRedrawObject(d->record.project, d->record.object); }

std::string fieldText(HWND window, int id) {
  char text[256] = "";
  wgEditGetText(GetDlgItem(window, id), text, sizeof text);
  return text;
}

// Unsigned, at most 255; a text that does not parse reads 0, a negative one 255.
uint32_t opacityOf(HWND window) {
  // Worked cases: "128abc" gives 128 because parsing stops at the first other character, "300" and
  // "-5" give 255, and "abc" gives 0.
  std::string text = fieldText(window, objectPropertiesOpacityId);
  char* end = nullptr;
  long long v = std::strtoll(text.c_str(), &end, 10);
  if (end == text.c_str()) return 0;
  if (v < 0 || v > 255) return 255;
  return uint32_t(v);
}

// Reads a position as a signed number, so "-20" is valid. Text without leading digits gives 0, and
// "3000000000" is held at 2147483647 rather than wrapping to a negative position.
int32_t integerOf(HWND window, int id) {
  std::string text = fieldText(window, id);
  char* end = nullptr;
  long long v = std::strtoll(text.c_str(), &end, 10);
  if (end == text.c_str()) return 0;
  if (v < INT32_MIN) return INT32_MIN;
  if (v > INT32_MAX) return INT32_MAX;
  return int32_t(v);
}

void setNumber(HWND window, int id, long long value) {
  // The longest 64-bit value takes 20 characters with its sign, so 32 bytes hold it with the
  // ending zero.
  char text[32];
  snprintf(text, sizeof text, "%lld", value);
  wgEditSetText(GetDlgItem(window, id), text);
}

// Handed to the filter's server together with the record, so that the server can have the object
// drawn again while its own dialog is open.
uint32_t PLUGIN_CALL redrawRecord(void* context) {
  if (!context) return 0;
  projectRedrawObjectRec(static_cast<ProjectObjectRecord*>(context));
  return 1;
}

void options(HWND window, PropertiesDialog* d) {
  uint32_t kind = objectKindRaster;
  objectGetType(d->record.object, &kind);
  if (kind == objectKindPixelFilter) {
    ServerInstance* instance = nullptr;
    if (!objectGetFilterInstance(d->record.object, &instance) || !instance) return;
    // The server's dialog runs with the project held: no undo, close or second run meanwhile.
    if (!projectTryLock(d->record.project)) return;
    HostBlock block;
    hostBlockInit(&block);
    block.module = serverInstanceGetModule(instance);
    block.parentWindow = window;
    // The record is passed as context and comes back as the argument of redrawRecord; it has to
    // stay valid until hostSendMessage returns.
    PixelFilterEditParams edit = {&block, &d->record, redrawRecord};
    hostSendMessage(instance, pixelFilterMessageEdit, &edit);
    // Released before the final redraw, which shows the settings the server's dialog left behind.
    projectUnlock(d->record.project);
    rerender(d);
  } else if (kind == objectKindType && typeEdit) {
    typeEdit(d->record.project, d->record.object);
  }
}

void createControls(HWND window, PropertiesDialog* d) {
  Object* o = d->record.object;
  wgStaticCreate(window, "Name", 8, 28, 48, 20, -1);
  char name[256] = "";
  objectGetName(o, name, sizeof name);
  wgEditCreate(window, name, 56, 28, 164, 20, objectPropertiesNameId);
  // Room for a six-digit position with its sign.
  wgStaticCreate(window, "X", 228, 28, 20, 20, -1);
  wgEditCreate(window, "", 248, 28, 48, 20, objectPropertiesXId);
  wgStaticCreate(window, "Y", 300, 28, 16, 20, -1);
  wgEditCreate(window, "", 316, 28, 48, 20, objectPropertiesYId);
  wgStaticCreate(window, "Blend", 8, 68, 48, 20, -1);
  // The caption starts with the name of the current mode; choosing from the menu replaces it in
  // command.
  wgButtonCreate(window, blendModeGetName(int32_t(objectGetBlendMode(o))), 56, 68, 100, 20, objectPropertiesBlendId);
  wgStaticCreate(window, "Opacity", 164, 68, 48, 20, -1);
  wgStaticCreate(window, "0", 216, 68, 20, 12, -1);
  wgStaticCreate(window, "255", 300, 68, 20, 12, -1);
  wgSliderCreate(window, "", 216, 84, 100, 20, objectPropertiesSliderId);
  // Wide enough to show three digits whole.
  wgEditCreate(window, "", 332, 68, 36, 20, objectPropertiesOpacityId);
  wgButtonCreate(window, "Options", 8, 112, 100, 20, objectPropertiesOptionsId);
  wgCheckBoxCreate(window, "Visible", 116, 112, 64, 20, objectPropertiesVisibleId);
  wgCheckBoxCreate(window, "Protected", 188, 112, 64, 20, objectPropertiesProtectedId);
  wgCheckBoxCreate(window, "Preview", 300, 112, 64, 20, objectPropertiesPreviewId);
}

// Builds the controls, then fills them from the object. The user data is set, cleared and set
// again so that filling the fields does not count as editing them.
void initDialog(HWND window, PropertiesDialog* d) {
  SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(d));
  Object* o = d->record.object;
  createControls(window, d);
  wgWindowSetFont(window, 1, wgGetFont(WG_FONT_DEFAULT), 0);
  uint32_t kind = objectKindRaster;
  objectGetType(o, &kind);
  ServerInstance* instance = nullptr;
  // The same conditions options tests before it acts, so the button is enabled just when it has
  // something to open.
  const bool canEdit = (kind == objectKindPixelFilter && objectGetFilterInstance(o, &instance) && instance) ||
                       (kind == objectKindType && typeEdit);
  EnableWindow(GetDlgItem(window, objectPropertiesOptionsId), canEdit ? TRUE : FALSE);
  HMENU blend = LoadMenuA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(blendMenuResource));
  d->blendMenu = blend;
  // Both coordinates must be known before the first edit, because a change in one field also uses
  // the other.
  objectGetPosition(o, &d->x, &d->y);
  // The fields are filled while the record is not yet theirs: no change notice moves the object.
  SetWindowLongPtrA(window, GWLP_USERDATA, 0);
  setNumber(window, objectPropertiesXId, d->x);
  setNumber(window, objectPropertiesYId, d->y);
  HWND slider = GetDlgItem(window, objectPropertiesSliderId);
  wgSliderSetRange(slider, 0, 255, 0);
  wgSliderSetPos(slider, int32_t(objectGetOpacity(o)), 0);
  setNumber(window, objectPropertiesOpacityId, objectGetOpacity(o));
  // From here the fields are live: a change notice finds the record again and reaches the object.
  SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(d));
  wgCheckBoxSetCheck(GetDlgItem(window, objectPropertiesVisibleId), objectHasFlags(o, objectFlagVisible) ? 1 : 0);
  wgCheckBoxSetCheck(GetDlgItem(window, objectPropertiesProtectedId), objectHasFlags(o, objectFlagProtected) ? 1 : 0);
  // Preview starts checked, so the first edits show on the canvas without another click.
  wgCheckBoxSetCheck(GetDlgItem(window, objectPropertiesPreviewId), 1);
  ShowWindow(window, SW_SHOW);
}

// The proc passes lParam on as the paint structure, so drawing uses its device context without a
// BeginPaint here.
void paint(HWND window, const PAINTSTRUCT* ps) {
  if (!ps) return;
  RECT r;
  GetClientRect(window, &r);
  wgBevelDraw(ps->hdc, 216, 82, 100, 2, 1);
  wgBevelDraw(ps->hdc, 1, 19, r.right - 2, 40, 2);
  wgBevelDraw(ps->hdc, 1, 58, r.right - 2, 40, 2);
  wgBevelDraw(ps->hdc, 1, 97, r.right - 2, 268, 2);
}

// Common way out for OK, Cancel and closing the window. The menu pointer is cleared after the menu
// is destroyed, so the check in cmdObjectProperties does not destroy it twice.
void end(HWND window, PropertiesDialog* d, INT_PTR result) {
  if (d && d->blendMenu) {
    DestroyMenu(d->blendMenu);
    d->blendMenu = nullptr;
  }
  wgWindowClose(window, result);
}

// Applies a control's change to the object. Ids that match no case are tried as blend menu
// commands after the switch.
void command(HWND window, PropertiesDialog* d, WPARAM wParam) {
  const uint32_t id = LOWORD(wParam), code = HIWORD(wParam);
  Object* o = d->record.object;
  switch (id) {
    case IDOK: {
      // Opacity, name and protection are read from the controls here. Position, blend mode and
      // visibility reached the object as they were changed, so they need no reading.
      objectSetOpacity(o, opacityOf(window));
      objectSetName(o, fieldText(window, objectPropertiesNameId).c_str());
      if (wgCheckBoxGetCheck(GetDlgItem(window, objectPropertiesProtectedId))) objectAddFlags(o, objectFlagProtected);
      else objectClearFlags(o, objectFlagProtected);
      objectsPaletteRefresh();
      end(window, d, 1);
      return;
    }
    case IDCANCEL:
      // The object still carries the previewed changes at this point; the result 0 makes
      // cmdObjectProperties put the earlier state back.
      end(window, d, 0);
      return;
    case objectPropertiesOpacityId:
      if (code & 0x200) {
        // The object takes the value with Preview off too; the check box decides just whether it
        // is drawn now.
        objectSetOpacity(o, opacityOf(window));
        if (previewing(window)) rerender(d);
      }
      return;
    case objectPropertiesXId:
    case objectPropertiesYId:
      if (code & 0x200) {
        (id == objectPropertiesXId ? d->x : d->y) = integerOf(window, int(id));
        objectMoveTo(o, d->x, d->y);
        // Everything is rendered, since the object's own area would cover its new place and leave
        // the old one showing stale pixels.
        if (previewing(window))
          displayRenderRect(d->record.project, 0, 0, projectGetWidth(d->record.project),
                            projectGetHeight(d->record.project));
      }
      return;
    case objectPropertiesBlendId: {
      // A loaded menu resource is a menu bar, and the popup to track is its first entry.
      HMENU menu = d->blendMenu ? GetSubMenu(d->blendMenu, 0) : nullptr;
      RECT r;
      GetWindowRect(GetDlgItem(window, objectPropertiesBlendId), &r);
      // The choice comes back to this window as a WM_COMMAND with the item's id, which the code
      // after the switch handles.
      if (menu) wgTrackPopupMenu(menu, 0, r.left, r.bottom, 0, window, nullptr);
      return;
    }
    case objectPropertiesVisibleId:
      // Flips the flag on the object itself and does not read the check box.
      if (objectHasFlags(o, objectFlagVisible)) objectClearFlags(o, objectFlagVisible);
      else objectAddFlags(o, objectFlagVisible);
      if (previewing(window)) rerender(d);
      return;
    case objectPropertiesPreviewId:
      // Switching Preview on draws the changes made while it was off; switching it off draws
      // nothing.
      if (previewing(window)) rerender(d);
      return;
    case objectPropertiesOptionsId:
      options(window, d);
      return;
  }
  uint32_t mode = 0;
  // An id that is no blend command ends here, so unrelated notices do not change the mode.
  if (!blendMenuModeForCommand(id, &mode)) return;
  // Looks up the menu entry with this id so that the button shows the same text as the menu.
  for (const BlendMenuEntry* e = blendMenuEntries(); e < blendMenuEntries() + blendMenuItemCount; ++e)
    if (e->command == id) SetDlgItemTextA(window, objectPropertiesBlendId, e->text);
  objectSetBlendMode(o, mode);
  rerender(d);
}

LRESULT CALLBACK propertiesProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Handled before the lookup, because the record is not in the user data yet and arrives in
  // lParam.
  if (message == WM_INITDIALOG) {
    initDialog(window, reinterpret_cast<PropertiesDialog*>(lParam));
    return 1;
  }
  PropertiesDialog* d = dialogOf(window);
  // Besides early messages this stops the change notices sent while the user data is cleared,
  // which keeps a field from writing back what was just put into it.
  if (!d) return 0;
  switch (message) {
    case WM_ACTIVATE:
      messageLoopSetDialog(window);
      return 0;
    case WM_PAINT:
      paint(window, reinterpret_cast<const PAINTSTRUCT*>(lParam));
      return 0;
    case WM_CLOSE:
      // Closing the window counts as Cancel.
      end(window, d, 0);
      return 1;
    case WM_DRAWITEM: {
      const DRAWITEMSTRUCT* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (!item) return 0;
      // The blend button opens a menu, so it gets the popup look; other owner-drawn controls here
      // are drawn as push buttons.
      if (item->CtlID == objectPropertiesBlendId) wgPopupButtonDraw(item);
      else wgPushButtonDraw(item);
      return 1;
    }
    case WM_CTLCOLORSTATIC: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      // Transparent text lets the returned button-face brush show behind the labels instead of a
      // box in another colour.
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, RGB(0, 0, 0));
      return reinterpret_cast<LRESULT>(wgGetSysColorBrush(COLOR_BTNFACE));
    }
    case WM_HSCROLL:
      // The lParam of a scroll message names the control it came from, so other scroll sources are
      // ignored.
      if (reinterpret_cast<HWND>(lParam) == GetDlgItem(window, objectPropertiesSliderId)) {
        int32_t position = 0;
        wgSliderGetPos(reinterpret_cast<HWND>(lParam), &position);
        // The slider's range was set to 0 to 255, so its position needs no clamping as typed text
        // does.
        objectSetOpacity(d->record.object, uint32_t(position));
        SetWindowLongPtrA(window, GWLP_USERDATA, 0);  // the field follows without reading itself back
        setNumber(window, objectPropertiesOpacityId, position);
        SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(d));
        if (previewing(window)) rerender(d);
      }
      return 0;
    case WM_COMMAND:
      command(window, d, wParam);
      return 0;
  }
  return 0;
}

}  // namespace

// Affects dialogs opened later; one already open keeps the enabled state its Options button got in
// initDialog.
void objectPropertiesSetTypeEdit(ObjectTypeEdit edit) { typeEdit = edit; }

LRESULT cmdObjectProperties(HWND, WPARAM, LPARAM) {
  Project* project = projectGetActive();
  Object* object = projectGetActiveObject(project);
  if (!project || !object) return 0;
  ObjectState before, after;
  // Taken before the dialog can touch the object, because edits go straight to it.
  objectGetState(object, &before);
  PropertiesDialog dialog = {{project, object}, 0, 0, nullptr};
  INT_PTR result = wgDialogBox(screenGetWindow(), "Object Properties...", 0, 0, 384, 192, propertiesProc,
                               reinterpret_cast<LPARAM>(&dialog));
  // Covers a dialog that ended without passing through end; after end the pointer is already null.
  if (dialog.blendMenu) DestroyMenu(dialog.blendMenu);
  projectRenderLock(project);
  if (result > 0) {
    // The history step stores the state the object has when it is added, so the old one must be
    // live for a moment. With opacity changed from 200 to 120, after keeps 120, the object goes
    // back to 200, the step records 200, and 120 is applied again.
    objectGetState(object, &after);
    objectSetState(object, &before);
    // The lock is let go while the step is added and taken again for the final state; the single
    // unlock below then serves both branches.
    projectRenderUnlock(project);
    historyAddObjectAttributes(project, object, "Object Properties");
    projectRenderLock(project);
    objectSetState(object, &after);
  } else {
    // Also reached when the dialog could not be shown or was closed; putting back an unchanged
    // state does no harm.
    objectSetState(object, &before);
  }
  projectRenderUnlock(project);
  objectUpdatePreview(object);
  // The whole project is redrawn, since the object may have moved and changes made with Preview
  // off have not been drawn yet.
  projectRedraw(project);
  objectListItemRefresh(project);
  objectsPaletteRefresh();
  return 1;
}
