/*
 * Connects a project's list widget to the undo rules of the historyStore functions. Each public
 * call builds a HistoryStore with storeOf, whose functions read and change the widget and whose
 * pointers lead into the project's own fields. Undo, redo and jumps refuse to run while the
 * project is busy, swap under the render lock and then repaint the list and the palette. The
 * widget reports back through historyItemProc, which paints the rows, turns clicks and drags into
 * jumps and frees an entry when its item is removed. That callback must therefore be in place
 * before items are added or removed.
 */
#include "shell/history/history.h"

#include <cstring>

#include "image/object.h"
#include "image/objectList.h"
#include "shell/frame/menuState.h"
#include "shell/project/project.h"
#include "wg/draw.h"
#include "wg/scheme.h"
#include "wg/toolkit.h"

namespace {

// The shelf of a project keeps one HistoryEntry per item, in its user data.
HWND listOf(Project* p) { return p && p->historyWidget && IsWindow(p->historyWidget) ? p->historyWidget : nullptr; }

// Entries are freed by the removal event alone, so a list with another callback would not free
// them. The callback is set only when it differs.
void ensureItemProc(HWND list) {
  WGShelfRecord* r = wgShelfGetRecord(list);
  if (r && r->callback != historyItemProc) wgShelfControl(list, WG_SHELF_SET_CALLBACK, (WPARAM)historyItemProc, 0);
}

uint32_t storeCount(void* c) { return wgShelfControl(listOf(static_cast<Project*>(c)), WG_SHELF_COUNT, 0, 0); }

HistoryEntry* storeGet(void* c, uint32_t index) {
  HWND list = listOf(static_cast<Project*>(c));
  WGShelfItem* item = list ? wgShelfGetItem(list, int32_t(index)) : nullptr;
  return item ? reinterpret_cast<HistoryEntry*>(uintptr_t(item->userData)) : nullptr;
}

int storeAppend(void* c, HistoryEntry* entry) {
  HWND list = listOf(static_cast<Project*>(c));
  if (!list) return 0;
  ensureItemProc(list);
  uint32_t before = wgShelfControl(list, WG_SHELF_COUNT, 0, 0);
  wgShelfControl(list, WG_SHELF_APPEND, 0, LPARAM(uintptr_t(entry)));
  uint32_t after = wgShelfControl(list, WG_SHELF_COUNT, 0, 0);
  // Success needs both one more item and our entry in the last one. On 0 the caller still owns the
  // entry.
  if (after == before + 1 && storeGet(c, after - 1) == entry) return 1;
  if (after == before + 1) {
    // An item without the entry: take it away again (its removal frees nothing).
    WGShelfItem* item = wgShelfGetItem(list, int32_t(after - 1));
    // With the user data zeroed, the removal event hands null to historyEntryFree. Otherwise the
    // entry would be freed here and again by historyStoreAdd after the refusal.
    if (item) item->userData = 0;
    wgShelfControl(list, WG_SHELF_DELETE, after - 1, 0);
  }
  return 0;
}

void storeRemove(void* c, uint32_t index) {
  HWND list = listOf(static_cast<Project*>(c));
  if (!list) return;
  ensureItemProc(list);
  // The removal event of the item frees its entry.
  wgShelfControl(list, WG_SHELF_DELETE, index, 0);
}

int32_t storeGetCurrent(void* c) {
  HWND list = listOf(static_cast<Project*>(c));
  return list ? wgShelfGetSelected(list) : -1;
}

void storeSetCurrent(void* c, int32_t index) {
  HWND list = listOf(static_cast<Project*>(c));
  if (!list) return;
  if (index < 0)
    wgShelfClearSelection(list);
  else
    wgShelfControl(list, WG_SHELF_SELECT, WPARAM(index), 0);
}

// The store is built anew for each call because the list window may have gone in between. It
// points into the project, so it must not outlive it, and writes to levels, allUndone and flags
// land there directly.
HistoryStore storeOf(Project* p) {
  HistoryStore s = {};
  if (!listOf(p)) return s;  // an unusable store: every operation answers 0
  s.context = p;
  s.count = storeCount;
  s.get = storeGet;
  s.append = storeAppend;
  s.remove = storeRemove;
  s.getCurrent = storeGetCurrent;
  s.setCurrent = storeSetCurrent;
  s.levels = &p->undoLevels;
  s.allUndone = &p->allUndone;
  s.flags = &p->flags;
  s.project = p;
  return s;
}

void repaintList(HWND list) {
  if (list) RedrawWindow(list, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
}

// The whole list is repainted because one step can change the look of several rows. Undoing entry
// 0 does not even move the selection, only the allUndone flag.
void changed(Project* p) {
  repaintList(listOf(p));
  historyRefreshPalette();
}

// Swaps change what the render thread reads: no tile is rendered meanwhile.
struct SwapGuard {
  Project* p;
  explicit SwapGuard(Project* project) : p(project) { projectRenderLock(p); }
  ~SwapGuard() { projectRenderUnlock(p); }
};

// A plug-in run or a stroke holds the project, or a filter works on one of its objects: a step swapped
// now would change what they are writing.
bool busy(Project* p) { return historyIsLocked(p) != 0; }

// A failed load is remembered too, so its id is not tried again while it has a slot. Once all 32
// slots are taken, further ids are loaded on each call.
HICON iconLoad(uint32_t id) {
  // Icons loaded from the program's resources are shared: they are never destroyed.
  static struct {
    uint32_t id;
    HICON icon;
    int tried;
  } cache[32];
  for (auto& c : cache)
    if (c.tried && c.id == id) return c.icon;
  for (auto& c : cache)
    if (!c.tried) {
      c.id = id;
      c.tried = 1;
      c.icon = LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id));
      return c.icon;
    }
  return LoadIconA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(id));
}

HCURSOR itemCursor() {
  static HCURSOR cursor = LoadCursorA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(421));
  return cursor ? cursor : LoadCursor(nullptr, IDC_ARROW);
}

// Highlighted rows are the applied steps. With three entries and entry 1 current, rows 0 and 1 are
// highlighted and row 2 is plain. With everything undone, entry 0 is still selected but drawn
// plain, with marker 423 instead of 422.
void itemPaint(WGShelfEvent* e, HistoryEntry* entry) {
  HDC dc = e->dc;
  if (!dc) return;
  RECT r = e->rect;
  Project* p = entry->project;
  int32_t c = p ? storeGetCurrent(p) : -1;
  int undone = p ? p->allUndone : 0;
  bool highlight;
  HICON marker = nullptr;
  if (e->flags & WG_SHELF_SELECTED) {
    highlight = !undone;
    marker = iconLoad(undone ? 423 : 422);
  } else {
    highlight = e->index < c;
  }
  FillRect(dc, &r, wgGetSysColorBrush(highlight ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
  if (marker) DrawIconEx(dc, r.left, r.top, marker, 0, 0, 0, nullptr, DI_NORMAL);
  wgBevelDrawRect(dc, &r, 0);
  int32_t h = r.bottom - r.top;
  // Brush steps use their own 16-pixel icon instead of the entry's; in a 32-pixel row it starts 8
  // pixels down. The text starts at the same place for both icon sizes.
  if (strcmp(entry->name, "Brush") == 0) {
    if (HICON brush = iconLoad(393)) DrawIconEx(dc, r.left + 8, r.top + (h - 16) / 2, brush, 16, 16, 0, nullptr, DI_NORMAL);
  } else if (HICON icon = iconLoad(entry->icon)) {
    DrawIconEx(dc, r.left + 8, r.top + (h - 32) / 2, icon, 32, 32, 0, nullptr, DI_NORMAL);
  }
  RECT text = {r.left + 8 + 32, r.top, r.right - 4, r.bottom};
  // Mode, font and text colour are put back below, since the DC belongs to the event's sender.
  int mode = SetBkMode(dc, TRANSPARENT);
  HGDIOBJ font = SelectObject(dc, wgGetFont(WG_FONT_SHELF));
  COLORREF colour = SetTextColor(dc, wgGetSysColor(highlight ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT));
  DrawTextA(dc, entry->name, -1, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  SetTextColor(dc, colour);
  SelectObject(dc, font);
  SetBkMode(dc, mode);
}

// The Edit menu's Undo and Redo titles come from the histories once the first step exists; until then
// no project has a step to name.
void menuSourceInstall() {
  static bool installed;
  if (installed) return;
  installed = true;
  const MenuHistorySource source = {historyMenuStepCount, historyMenuUndoCount, historyMenuRedoCount,
                                    historyMenuStepName};
  menuStateSetHistorySource(&source);
}

}  // namespace

// No render lock is taken, because adding a step swaps nothing: it can only free entries. The menu
// source is installed first, so the menu titles can name this step.
int historyAdd(Project* p, const HistoryStepDesc* desc) {
  menuSourceInstall();
  HistoryStore s = storeOf(p);
  int ok = historyStoreAdd(&s, desc);
  if (p) changed(p);
  return ok;
}

int historyUndo(Project* p) {
  if (!p) return 0;
  // A busy project answers 1 although nothing was undone, so the result does not tell whether a
  // step was taken.
  if (busy(p)) return 1;
  HistoryStore s = storeOf(p);
  int ok;
  {
    // The inner block releases the render lock before changed() repaints the list.
    SwapGuard guard(p);
    ok = historyStoreUndo(&s);
  }
  changed(p);
  return ok;
}

int historyRedo(Project* p) {
  if (!p) return 0;
  if (busy(p)) return 1;
  HistoryStore s = storeOf(p);
  int ok;
  {
    SwapGuard guard(p);
    ok = historyStoreRedo(&s);
  }
  changed(p);
  return ok;
}

int historyGoTo(Project* p, uint32_t index) {
  if (!p) return 0;
  HistoryStore s = storeOf(p);
  // The range is tested before the busy state, so an index past the end answers 0 even while the
  // project is held.
  if (index >= historyStoreCount(&s)) return 0;
  if (busy(p)) return 1;
  int ok;
  {
    SwapGuard guard(p);
    ok = historyStoreGoTo(&s, int32_t(index));
  }
  changed(p);
  return ok;
}

// Passes the caller's action to the current entry's callback under the render lock. The position
// does not move, so no repaint follows. The answer is 0 when there is no applied current entry.
uint32_t historyApplyCurrent(Project* p, uint32_t action) {
  if (!p) return 0;
  HistoryStore s = storeOf(p);
  SwapGuard guard(p);
  return historyStoreApplyCurrent(&s, action);
}

int historyGetCount(Project* p, unsigned* out) {
  if (!p || !out) return 0;
  HistoryStore s = storeOf(p);
  *out = historyStoreCount(&s);
  return 1;
}

int historyGetUndoCount(Project* p, unsigned* out) {
  if (!p || !out) return 0;
  HistoryStore s = storeOf(p);
  *out = historyStoreUndoCount(&s);
  return 1;
}

int historyGetRedoCount(Project* p, unsigned* out) {
  if (!p || !out) return 0;
  HistoryStore s = storeOf(p);
  *out = historyStoreRedoCount(&s);
  return 1;
}

int historyGetEntryName(Project* p, uint32_t index, char* out) {
  if (!p) return 0;
  HistoryStore s = storeOf(p);
  historyStoreEntryName(&s, index, out, historyNameSize);
  return 1;
}

// The entry stays owned by its list item, so the pointer is good only until that item is removed.
HistoryEntry* historyGetEntry(Project* p, uint32_t index) {
  HistoryStore s = storeOf(p);
  return index < historyStoreCount(&s) ? storeGet(p, index) : nullptr;
}

int historySetLevels(Project* p, unsigned levels) {
  if (!p || !levels) return 0;
  HistoryStore s = storeOf(p);
  // Without a list there is nothing to trim, so the number is only stored in the project for
  // later.
  if (!s.count) {
    p->undoLevels = levels;
    return 1;
  }
  int ok = historyStoreSetLevels(&s, levels);
  changed(p);
  return ok;
}

// The project's own flag is tested first, then its objects one by one until one has a busy bit
// set. An object whose flags cannot be read counts as not busy.
int historyIsLocked(Project* p) {
  if (!p) return 0;
  if (p->flags & projectFlagBusy) return 1;
  for (Object* o = objectListGetFirst(projectGetObjectList(p)); o; o = objectGetNext(o)) {
    uint32_t bits = 0;
    if (objectGetBusyFlags(o, &bits) && bits) return 1;
  }
  return 0;
}

int historyGetLevels(Project* p, unsigned* out) {
  if (!p || !out) return 0;
  *out = p->undoLevels;
  return 1;
}

// Records are freed, not swapped, so the project keeps its present content and only loses the way
// back and forward.
int historyClear(Project* p) {
  if (!p) return 0;
  HistoryStore s = storeOf(p);
  historyStoreClear(&s);
  changed(p);
  return 1;
}

int historyTrim(Project* p) {
  if (!p) return 0;
  HistoryStore s = storeOf(p);
  historyStoreTrim(&s);
  changed(p);
  return 1;
}

// A null project is accepted: its empty store yields the plain title and the answer 0.
int historyGetUndoTitle(Project* p, char* out, size_t size) {
  HistoryStore s = storeOf(p);
  return historyStoreUndoTitle(&s, out, size);
}

int historyGetRedoTitle(Project* p, char* out, size_t size) {
  HistoryStore s = storeOf(p);
  return historyStoreRedoTitle(&s, out, size);
}

uint16_t historyGetItemHeight() { return 32; }

// The entry comes from the item's user data and may be null, so each event that uses it tests it
// or passes it to a function that takes null.
uint32_t historyItemProc(WGShelfEvent* e) {
  if (!e) return 1;
  HistoryEntry* entry = reinterpret_cast<HistoryEntry*>(uintptr_t(e->userData));
  switch (e->event) {
    case WG_SHELF_ITEM_REMOVED:
      historyEntryFree(entry);
      return 1;
    case WG_SHELF_PAINT:
      if (entry) itemPaint(e, entry);
      return 1;
    case WG_SHELF_SETCURSOR:
      SetCursor(entry ? itemCursor() : wgGetCursor(0));
      return 1;
    case WG_SHELF_LBUTTONUP:
      // The clicked step ends up applied and current. Clicking row 0 therefore undoes the later
      // steps but not entry 0 itself; only historyUndo goes that far.
      if (entry && e->index >= 0) historyGoTo(entry->project, uint32_t(e->index));
      return 0;
    case WG_SHELF_MOUSEMOVE:
      if (entry && e->index >= 0 && (e->keyState & MK_LBUTTON)) {
        // Dragging along the list walks the history.
        historyGoTo(entry->project, uint32_t(e->index));
        return 0;
      }
      return 1;
  }
  return 1;
}

// These four functions also take a null project or one without a list, and then answer 0.
uint32_t historyMenuStepCount(Project* p) {
  HistoryStore s = storeOf(p);
  return historyStoreCount(&s);
}

uint32_t historyMenuUndoCount(Project* p) {
  HistoryStore s = storeOf(p);
  return historyStoreUndoCount(&s);
}

uint32_t historyMenuRedoCount(Project* p) {
  HistoryStore s = storeOf(p);
  return historyStoreRedoCount(&s);
}

int historyMenuStepName(Project* p, uint32_t index, char* out, size_t size) {
  HistoryStore s = storeOf(p);
  return historyStoreEntryName(&s, index, out, size);
}
