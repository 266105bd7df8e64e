/*
 * Greys, enables and renames the main menu's items to fit the active project, and picks the
 * context menu for the middle mouse button. menuStateRefresh collects a MenuStateFacts from the
 * project and menuStateApply works through the menus with it, so the menu parts depend on those
 * facts alone and not on the project. Many entries are addressed by position, and these numbers
 * must be kept in step with the menu resource. The context menus are separate: modifier keys and
 * the current tool choose them, and a refresh does not touch them.
 */
#include "shell/frame/frameWindows.h"
#include "shell/frame/menuState.h"

#include <cstdio>
#include <cstring>

#include "image/object.h"
#include "image/objectList.h"
#include "shell/clipboard.h"
#include "shell/project/project.h"
#include "shell/startup.h"
#include "shell/frame/tearOff.h"
#include "shell/toolServices.h"
#include "wg/popupMenu.h"
#include "menuLayout.h"

namespace {

MenuHistorySource history;
int refreshes;

// A search by command also goes down into submenus, so the top menu's handle is enough for a
// nested item.
void enableId(HMENU menu, UINT id, bool on) {
  if (menu) EnableMenuItem(menu, id, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
}
// Positions count from 0 within this menu alone, separators included: 11 is the twelfth entry.
// Inserting an entry in the resource shifts the numbers after it.
void enablePos(HMENU menu, UINT position, bool on) {
  if (menu) EnableMenuItem(menu, position, MF_BYPOSITION | (on ? MF_ENABLED : MF_GRAYED));
}
// Used by the parts when no project is open. It greys entries whatever they are, so each one needs
// a line in its part that enables it again, or it stays grey once a project opens. A null menu
// counts as empty.
void greyFrom(HMENU menu, int first) {
  int n = menu ? GetMenuItemCount(menu) : 0;
  for (int i = first; i < n; ++i) enablePos(menu, i, false);
}
// Changes the text alone and leaves the item's id and grey state as they are. Windows copies the
// string, so a caller's local buffer will do.
void setText(HMENU menu, UINT id, const char* text) {
  if (!menu) return;
  MENUITEMINFOA info = {};
  info.cbSize = sizeof info;
  info.fMask = MIIM_STRING;
  info.dwTypeData = const_cast<char*>(text);
  SetMenuItemInfoA(menu, id, FALSE, &info);
}
void render(int slot) { tearOffRender(tearOffGetWindow(slot)); }

void projectPart(HMENU m, const MenuStateFacts* f) {
  bool p = f->hasProject != 0;
  const UINT ids[] = {commandCloseProject, commandSaveProjectAs, commandSaveAll, commandSaveImage, commandPrint};
  for (UINT id : ids) enableId(m, id, p);
  enableId(m, commandSaveProject, p && f->modified);
  enablePos(m, 11, p);
}

void editPart(HMENU m, const MenuStateFacts* f) {
  bool p = f->hasProject != 0;
  char text[300];
  if (p) {
    if (f->undoCount) {
      // The new text replaces the whole item, so the shortcut after the tab has to be written
      // again each time. An undoName of "Fill" gives "Undo Fill" with Ctrl+Z in the shortcut
      // column. An overlong name is cut to fit the buffer.
      std::snprintf(text, sizeof text, "Undo %s\tCtrl+Z", f->undoName);
      setText(m, commandUndo, text);
    } else {
      setText(m, commandUndo, "Undo\tCtrl+Z");
    }
    if (f->redoCount) {
      std::snprintf(text, sizeof text, "Redo %s\tCtrl+Y", f->redoName);
      setText(m, commandRedo, text);
    } else {
      setText(m, commandRedo, "Redo\tCtrl+Y");
    }
  }
  enableId(m, commandUndo, p && f->undoCount);
  enableId(m, commandRedo, p && f->redoCount);
  enableId(m, commandUndoLevels, p);
  enablePos(m, 5, p);
  // Depends on the steps kept, not on what can be undone: with three steps that are all undone,
  // Undo is grey but the history can still be flushed.
  enableId(m, commandFlushUndoRedoHistory, p && f->stepCount);
  const UINT quickMaskIds[] = {commandCut, commandCopy, commandCrop, commandClear, commandStroke};
  for (UINT id : quickMaskIds) enableId(m, id, p && f->quickMask);
  enableId(m, commandPaste, p && f->clipboardHasImage);
  enableId(m, commandPasteInto, p && f->clipboardHasImage && f->quickMask);
  enableId(m, commandFill, p);
}

void viewPart(HMENU m, const MenuStateFacts* f) {
  bool p = f->hasProject != 0;
  const UINT ids[] = {commandZoomIn,       commandZoomOut,    commandFitOnScreen,     commandActualPixels,
                      commandRulersToggle, commandGridToggle, commandSnapToGridToggle};
  for (UINT id : ids) enableId(m, id, p);
  enablePos(m, 3, p);
}

void fxPart(HMENU m, const MenuStateFacts* f) {
  uint32_t mode = f->colorMode;
  // objectCount must be tested too, because activeKind is also 0 when the object list is empty. A
  // list without an active object fails on its kind, 0xFFFFFFFF.
  bool on = f->hasProject && f->objectCount && f->activeKind == 0 &&
            (mode == 2 || mode == 8 || mode == 16 || mode == 64);
  int n = m ? GetMenuItemCount(m) : 0;
  for (int i = 1; i < n; ++i) enablePos(m, i, on);
}

void canvasPart(HMENU m, HMENU colorMode, const MenuStateFacts* f) {
  if (!f->hasProject) {
    greyFrom(m, 1);
    return;
  }
  enablePos(m, 1, true);
  // The project's current mode is greyed and the other two can be chosen: mode 8 greys only RGB.
  // In a mode outside these three the items are left as they are.
  if (f->colorMode == 2 || f->colorMode == 8 || f->colorMode == 16) {
    enableId(colorMode, commandColorModeGrayscale, f->colorMode != 2);
    enableId(colorMode, commandColorModeRgb, f->colorMode != 8);
    enableId(colorMode, commandColorModeCmyk, f->colorMode != 16);
  }
  const UINT ids[] = {commandDuplicateCanvas, commandCanvasSize, commandResample, commandHistogram};
  for (UINT id : ids) enableId(m, id, true);
  enablePos(m, 7, true);
  enablePos(m, 8, true);
}

void objectPart(HMENU m, const MenuStateFacts* f) {
  if (!f->hasProject) {
    greyFrom(m, 1);
    return;
  }
  enablePos(m, 1, true);
  enableId(m, commandOpenObject, true);
  enableId(m, commandObjectViaCopy, f->quickMask != 0);
  enableId(m, commandObjectViaCut, f->quickMask != 0);
  if (!f->objectCount) {
    const UINT ids[] = {commandDuplicateObject, commandDeleteObject, commandObjectProperties, commandObjectOptions,
                        commandRemoveMask,      commandDisableMask,  commandFlattenImage,     commandRenderTypeObject};
    for (UINT id : ids) enableId(m, id, false);
    enablePos(m, 10, false);
    enablePos(m, 14, false);
    enablePos(m, 18, false);
  } else {
    uint32_t k = f->activeKind;
    // Mask commands need both a layer mask and an object of kind 0; the same mask on another kind
    // leaves them grey.
    bool mask = f->activeHasLayerMask && k == 0;
    enableId(m, commandRemoveMask, mask);
    enableId(m, commandDisableMask, mask);
    // The text names what the command will do, so a mask in use reads "Disable Mask".
    if (mask) setText(m, commandDisableMask, f->activeMaskInUse ? "Disable Mask" : "Enable Mask");
    enablePos(m, 10, k == 0);
    if (k == 0) {
      enableId(m, commandRevealSelection, f->quickMask != 0);
      enableId(m, commandHideSelection, f->quickMask != 0);
    }
    enablePos(m, 14, k == 0);
    // Kind 0 gets the four transforms, kind 2 only scale and skew. Any other kind, the 0xFFFFFFFF
    // of a list without an active object included, has the whole entry greyed.
    if (k == 0 || k == 2) {
      enablePos(m, 18, true);
      enableId(m, commandDistort, k == 0);
      enableId(m, commandPerspective, k == 0);
      enableId(m, commandScale, true);
      enableId(m, commandSkew, true);
    } else {
      enablePos(m, 18, false);
    }
    const UINT ids[] = {commandDuplicateObject, commandDeleteObject, commandObjectProperties, commandFlattenImage};
    for (UINT id : ids) enableId(m, id, true);
    enablePos(m, 5, true);
    enableId(m, commandRenderTypeObject, k == 2);
    enableId(m, commandObjectOptions, k == 2);
  }
  enablePos(m, 16, f->objectCount >= 2);
}

void maskPart(HMENU m, const MenuStateFacts* f) {
  if (!f->hasProject) {
    greyFrom(m, 1);
    return;
  }
  enableId(m, commandSelectAll, true);
  enableId(m, commandColorRange, true);
  const UINT quickMaskIds[] = {commandDeselect, commandInverseSelection, commandFeather};
  for (UINT id : quickMaskIds) enableId(m, id, f->quickMask != 0);
  enableId(m, commandLoadSelection, false);
  enableId(m, commandSaveSelection, false);
}

}  // namespace

void menuStateSetHistorySource(const MenuHistorySource* source) {
  // The source is copied, so the caller's struct need not outlive the call. Null empties the
  // callbacks; the counts then stay 0 and Undo and Redo are greyed.
  if (source) history = *source;
  else history = MenuHistorySource{};
}

// Zeroes the facts first, so what is not filled in reads as absent. The clipboard is looked at
// even without a project. Returns 1 only when a project was read; after a 0 with a valid f the
// facts can still be applied.
int menuStateFactsFromProject(Project* p, MenuStateFacts* f) {
  if (!f) return 0;
  std::memset(f, 0, sizeof *f);
  f->clipboardHasImage = clipboardGetImage() ? 1 : 0;
  if (!p) return 0;
  f->hasProject = 1;
  f->modified = (p->flags & projectFlagModified) ? 1 : 0;
  f->quickMask = (p->flags & projectFlagQuickMask) ? 1 : 0;
  f->colorMode = p->colorMode;
  if (history.stepCount) f->stepCount = history.stepCount(p);
  if (history.undoCount) f->undoCount = history.undoCount(p);
  if (history.redoCount) f->redoCount = history.redoCount(p);
  // The counts come from the history; never name a step outside it.
  if (f->undoCount > f->stepCount) f->undoCount = f->stepCount;
  // Undo and redo together may not exceed the steps. With 5 steps, 3 to undo and 4 to redo, redo
  // is cut to 2. undoCount was limited first, so the subtraction cannot go below zero.
  if (f->redoCount > f->stepCount - f->undoCount) f->redoCount = f->stepCount - f->undoCount;
  if (history.stepName) {
    // Steps are numbered from 0, oldest first, with the undone ones at the end. With 5 steps of
    // which 2 are undone, the next undo is step 5 - 2 - 1 = 2 and the next redo is step 5 - 2 = 3.
    if (f->undoCount) history.stepName(p, f->stepCount - f->redoCount - 1, f->undoName, sizeof f->undoName);
    if (f->redoCount) history.stepName(p, f->stepCount - f->redoCount, f->redoName, sizeof f->redoName);
  }
  // A callback that fills the whole buffer may leave it without an end, so the last byte is forced
  // to zero before the names are used as text.
  f->undoName[sizeof f->undoName - 1] = 0;
  f->redoName[sizeof f->redoName - 1] = 0;
  f->objectCount = p->objectList ? objectListCount(p->objectList) : 0;
  Object* active = p->objectList ? objectListGetActive(p->objectList) : nullptr;
  if (active) {
    f->activeKind = active->kind;
    f->activeHasLayerMask = active->layerMask ? 1 : 0;
    f->activeMaskInUse = (active->flags & 4) ? 1 : 0;
  } else if (f->objectCount) {
    // A list without an active object: nothing object-specific applies.
    f->activeKind = 0xFFFFFFFFu;
  }
  return 1;
}

// Within each pair the menu is changed before its tear-off is rendered; keep that order when
// adding a part. Does nothing and returns 0 when the menus or the facts are null.
int menuStateApply(const MainMenus* menus, const MenuStateFacts* f) {
  if (!menus || !f) return 0;
  projectPart(menus->project, f);
  render(tearOffProject);
  editPart(menus->edit, f);
  render(tearOffEdit);
  viewPart(menus->view, f);
  render(tearOffView);
  fxPart(menus->fx, f);
  render(tearOffFx);
  canvasPart(menus->canvas, menus->colorMode, f);
  render(tearOffCanvas);
  objectPart(menus->object, f);
  render(tearOffObject);
  maskPart(menus->mask, f);
  return 1;
}

void menuStateRefresh(Project* project) {
  ++refreshes;
  MenuStateFacts facts;
  // The result can be ignored: for a null project the facts say that there is none, and the parts
  // grey their items accordingly.
  menuStateFactsFromProject(project, &facts);
  menuStateApply(frameMenus(), &facts);
}

void menuUpdateState(Project* project) { menuStateRefresh(project); }

int menuStateRefreshCount() { return refreshes; }

// Ctrl or Alt alone decides, whatever the tool is. With both or neither held the tool does: tool
// 18 gives 507. 0 means that there is no menu.
int contextMenuFor(int ctrl, int alt, int32_t tool) {
  if (ctrl && !alt) return 501;
  if (!ctrl && alt) return 503;
  switch (tool) {
    case 1: return 505;
    case 2: return 506;
    case 6: case 104: case 204: case 304: case 404: case 105: return 504;
    case 18: return 507;
    case 108: case 208: case 308: return 510;
    case 115: case 215: return 508;
    case 116: case 216: return 509;
  }
  return 0;
}

// Each menu is loaded at its first use and kept in the static table, so callers must not destroy
// the handle. A failed load leaves 0 there and is tried again next time. An id returned by
// contextMenuFor must also be listed here, or no menu opens.
HMENU contextMenuGet(int id) {
  static struct {
    int id;
    HMENU menu;
  } loaded[] = {{501, 0}, {503, 0}, {504, 0}, {505, 0}, {506, 0}, {507, 0}, {508, 0}, {509, 0}, {510, 0}};
  for (auto& l : loaded) {
    if (l.id != id) continue;
    if (!l.menu) l.menu = LoadMenuA(frameInstance(), MAKEINTRESOURCEA(id));
    return l.menu;
  }
  return nullptr;
}

int contextMenuShow(HWND, UINT message, WPARAM keyState, LPARAM) {
  if (message != WM_MBUTTONUP) return 1;
  // Mouse messages carry Ctrl; Alt comes from the keyboard state.
  int id = contextMenuFor((keyState & MK_CONTROL) != 0, GetKeyState(VK_MENU) < 0, toolGetCurrent());
  HMENU menu = id ? contextMenuGet(id) : nullptr;
  // A menu resource loads as a menu bar, which cannot be shown as a popup; its first submenu is
  // the one to track.
  HMENU sub = menu ? GetSubMenu(menu, 0) : nullptr;
  if (!sub) return 1;
  POINT pt;
  GetCursorPos(&pt);
  wgTrackPopupMenu(sub, 0, pt.x, pt.y, 0, frameMain(), 0);
  return 1;
}
