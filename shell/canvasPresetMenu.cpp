/*
 * Builds a popup menu by walking the preset chain with presetMenuAddItem as callback; each item
 * carries its preset's address, which menuItemGetData reads back.
 */
#include "shell/canvasPresetMenu.h"

void presetMenuAddItem(void* context, const CanvasPreset* preset, uint32_t index) {
  (void)index;
  PresetMenuContext* c = static_cast<PresetMenuContext*>(context);
  if (!c || !c->menu || !preset) return;
  MENUITEMINFOA info = {};
  info.cbSize = sizeof info;
  info.fMask = MIIM_ID | MIIM_STRING | MIIM_DATA | MIIM_FTYPE;
  info.fType = MFT_STRING;
  info.wID = c->nextId;
  info.dwTypeData = const_cast<char*>(preset->name);
  info.dwItemData = reinterpret_cast<ULONG_PTR>(preset);
  // The id advances only on success, so ids stay consecutive: 3 items from 100 leave nextId at
  // 103.
  if (InsertMenuItemA(c->menu, GetMenuItemCount(c->menu), TRUE, &info)) c->nextId++;
}

HMENU presetMenuCreate(uint32_t firstId, uint32_t* nextId) {
  PresetMenuContext context = {CreatePopupMenu(), firstId};
  if (!context.menu) return 0;
  presetForEach(presetMenuAddItem, &context);
  if (nextId) *nextId = context.nextId;
  return context.menu;
}

// A result of 0 means either a failed lookup or an item whose data is 0.
ULONG_PTR menuItemGetData(HMENU menu, UINT item, int byCommand) {
  if (!menu) return 0;
  MENUITEMINFOA info = {};
  info.cbSize = sizeof info;
  info.fMask = MIIM_DATA;
  if (!GetMenuItemInfoA(menu, item, byCommand ? FALSE : TRUE, &info)) return 0;
  return info.dwItemData;
}
