/*
 * Keeps the rules of a linear undo history, apart from how the entries are stored: a HistoryStore
 * supplies the functions that reach them. The position is the current index together with
 * allUndone. Entries up to the current one are applied and later ones form the redo tail, but when
 * allUndone is set, entry 0 is current and not applied either. Undo and redo send the same swap
 * action to an entry's callback, so every entry must be swapped in strict order. Adding a step
 * drops the redo tail and then trims the list to its level limit.
 */
#include "shell/history/historyCore.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

const uint32_t modifiedFlag = 0x4;

// The flags pointer is not required; historyStoreAdd tests it before use.
bool storeUsable(const HistoryStore* s) {
  return s && s->count && s->get && s->append && s->remove && s->getCurrent && s->setCurrent && s->levels &&
         s->allUndone;
}

void swapEntry(HistoryStore* s, uint32_t index) {
  HistoryEntry* e = s->get(s->context, index);
  if (e && e->callback) e->callback(e->project, historyActionSwap, e, &e->record);
}

void copyBounded(char* out, size_t size, const char* text) {
  if (!out || !size) return;
  size_t n = text ? strnlen(text, size - 1) : 0;
  if (n) memcpy(out, text, n);
  out[n] = 0;
}

}  // namespace

// When this returns null the record still belongs to the caller. After success it is released
// through historyEntryFree.
HistoryEntry* historyEntryCreate(Project* project, const HistoryStepDesc* desc) {
  if (!desc) return nullptr;
  HistoryEntry* e = static_cast<HistoryEntry*>(calloc(1, sizeof(HistoryEntry)));
  if (!e) return nullptr;
  copyBounded(e->name, sizeof e->name, desc->title);
  e->project = project;
  e->callback = desc->callback;
  e->record = desc->record;
  e->icon = desc->icon;
  return e;
}

void historyEntryFree(HistoryEntry* e) {
  if (!e) return;
  // The callback runs before free because it is given the entry and the address of its record
  // field.
  if (e->callback) e->callback(e->project, historyActionFree, e, &e->record);
  free(e);
}

uint32_t historyStoreCount(HistoryStore* s) { return storeUsable(s) ? s->count(s->context) : 0; }

// With a limit of 3, five entries and entry 4 current, entry 0 is removed twice and the current
// index becomes 2. With entry 0 current, entries 4 and 3 go instead. A limit of 0 counts as 1.
int historyStoreTrim(HistoryStore* s) {
  if (!storeUsable(s)) return 0;
  uint32_t levels = *s->levels ? *s->levels : 1;
  uint32_t n = s->count(s->context);
  int32_t c = s->getCurrent(s->context);
  while (n > levels) {
    if (!*s->allUndone && c > 0) {
      // The oldest done entry: its change stays applied, only its undo is given up.
      s->remove(s->context, 0);
      --c;
    } else if (*s->allUndone || int32_t(n) - 1 > c) {
      // Only undone entries besides the current one: the newest of the redo tail goes.
      s->remove(s->context, n - 1);
    } else {
      break;
    }
    n = s->count(s->context);
  }
  if (n) s->setCurrent(s->context, c > 0 ? c : 0);
  return 1;
}

// Takes over the record of any non-null desc: on failure it is freed through the callback, which
// then may get a null entry and a null project.
int historyStoreAdd(HistoryStore* s, const HistoryStepDesc* desc) {
  if (!desc) return 0;
  if (!storeUsable(s)) {
    if (desc->callback) {
      void* record = desc->record;
      desc->callback(s ? s->project : nullptr, historyActionFree, nullptr, &record);
    }
    return 0;
  }
  // The entry first: when it cannot be made the history stays exactly as it was.
  HistoryEntry* e = historyEntryCreate(s->project, desc);
  if (!e) {
    if (desc->callback) {
      void* record = desc->record;
      desc->callback(s->project, historyActionFree, nullptr, &record);
    }
    return 0;
  }
  int32_t c = s->getCurrent(s->context);
  uint32_t n = s->count(s->context);
  // With everything undone, entry 0 belongs to the redo tail as well; -1 makes the loop below
  // remove it too.
  if (c == 0 && *s->allUndone) c = -1;
  // Appended before the redo tail goes: a list that refuses the entry keeps its tail and position.
  if (!s->append(s->context, e)) {
    // This also frees the record, so the callback is not called separately here.
    historyEntryFree(e);
    return 0;
  }
  // Removing closes the gap, so the same index is used each time. With five entries and entry 2
  // current, index 3 is removed twice and the new entry moves to 3. The count was taken before the
  // append, so the new entry is spared.
  for (uint32_t tail = n > uint32_t(c + 1) ? n - uint32_t(c + 1) : 0; tail > 0; --tail)
    s->remove(s->context, uint32_t(c + 1));
  n = s->count(s->context);
  s->setCurrent(s->context, int32_t(n) - 1);
  *s->allUndone = 0;
  // Trimming must follow the clearing of allUndone; with it still set, the newest entry would be
  // removed first.
  historyStoreTrim(s);
  if (s->flags) *s->flags |= modifiedFlag;
  return 1;
}

int historyStoreUndo(HistoryStore* s) {
  if (!storeUsable(s)) return 0;
  uint32_t n = s->count(s->context);
  int32_t c = s->getCurrent(s->context);
  if (!n || *s->allUndone || c < 0 || uint32_t(c) >= n) return 1;
  // The entry is swapped before the position moves, since the current entry is the one being
  // undone. Redo moves first and then swaps.
  swapEntry(s, uint32_t(c));
  if (c > 0)
    s->setCurrent(s->context, c - 1);
  else
    *s->allUndone = 1;
  return 1;
}

int historyStoreRedo(HistoryStore* s) {
  if (!storeUsable(s)) return 0;
  uint32_t n = s->count(s->context);
  int32_t c = s->getCurrent(s->context);
  if (!n) return 1;
  // Entry 0 is already selected here, so the first redo clears the flag and swaps without moving;
  // the next one goes on to entry 1.
  if (c == 0 && *s->allUndone) {
    *s->allUndone = 0;
    swapEntry(s, 0);
  } else if (c + 1 < int32_t(n)) {
    *s->allUndone = 0;
    s->setCurrent(s->context, c + 1);
    swapEntry(s, uint32_t(c + 1));
  }
  return 1;
}

// Walks one step at a time until entry index is applied and current. From entry 3 to entry 1,
// entries 3 and 2 are undone.
int historyStoreGoTo(HistoryStore* s, int32_t index) {
  if (!storeUsable(s)) return 0;
  uint32_t n = s->count(s->context);
  if (index < 0 || uint32_t(index) >= n) return 0;
  int32_t c = s->getCurrent(s->context);
  if (index < c) {
    while (c > index) {
      historyStoreUndo(s);
      int32_t now = s->getCurrent(s->context);
      // Stops when the position no longer changes, which would otherwise loop forever.
      if (now == c) break;
      c = now;
    }
  } else if (index == 0 && *s->allUndone) {
    historyStoreRedo(s);
  } else if (index > c) {
    // From everything undone the first redo re-applies entry 0 and stays there.
    while (c < index || *s->allUndone) {
      int32_t before = c;
      int32_t undoneBefore = *s->allUndone;
      historyStoreRedo(s);
      c = s->getCurrent(s->context);
      // Both values are compared because the first redo from everything undone changes only the
      // flag.
      if (c == before && *s->allUndone == undoneBefore) break;
    }
  }
  return 1;
}

uint32_t historyStoreApplyCurrent(HistoryStore* s, uint32_t action) {
  if (!storeUsable(s)) return 0;
  int32_t c = s->getCurrent(s->context);
  // With everything undone entry 0 is selected but not applied: there is no current entry.
  if (*s->allUndone || c < 0 || uint32_t(c) >= s->count(s->context)) return 0;
  HistoryEntry* e = s->get(s->context, uint32_t(c));
  if (!e) return 0;
  if (!e->callback) return 1;
  return e->callback(e->project, action, e, &e->record);
}

// With five entries and entry 2 current, three can be undone and two redone.
uint32_t historyStoreUndoCount(HistoryStore* s) {
  if (!storeUsable(s)) return 0;
  uint32_t n = s->count(s->context);
  int32_t c = s->getCurrent(s->context);
  if (!n || *s->allUndone || c < 0) return 0;
  return uint32_t(c) + 1 < n ? uint32_t(c) + 1 : n;
}

uint32_t historyStoreRedoCount(HistoryStore* s) {
  if (!storeUsable(s)) return 0;
  uint32_t n = s->count(s->context);
  if (*s->allUndone) return n;
  int32_t c = s->getCurrent(s->context);
  // Signed 64-bit arithmetic lets a current index of -1 count all n entries as redoable.
  int64_t r = int64_t(n) - int64_t(c) - 1;
  return r > 0 ? uint32_t(r) : 0;
}

int historyStoreSetLevels(HistoryStore* s, uint32_t levels) {
  if (!storeUsable(s) || !levels) return 0;
  *s->levels = levels;
  return historyStoreTrim(s);
}

int historyStoreClear(HistoryStore* s) {
  if (!storeUsable(s)) return 0;
  for (uint32_t n = s->count(s->context); n > 0; n = s->count(s->context)) s->remove(s->context, n - 1);
  // The allUndone flag is left alone; the next added step clears it.
  s->setCurrent(s->context, -1);
  return 1;
}

int historyStoreEntryName(HistoryStore* s, uint32_t index, char* out, size_t size) {
  if (!storeUsable(s) || !out || !size || index >= s->count(s->context)) return 0;
  HistoryEntry* e = s->get(s->context, index);
  if (!e) return 0;
  copyBounded(out, size, e->name);
  return 1;
}

int historyStoreUndoTitle(HistoryStore* s, char* out, size_t size) {
  if (!out || !size) return 0;
  char name[historyNameSize];
  uint32_t undo = historyStoreUndoCount(s);
  // The last of the applied entries, at index undo - 1, is the one the next undo reverts.
  if (undo && historyStoreEntryName(s, undo - 1, name, sizeof name)) {
    snprintf(out, size, "Undo %s\tCtrl+Z", name);
    return 1;
  }
  snprintf(out, size, "Undo\tCtrl+Z");
  return 0;
}

int historyStoreRedoTitle(HistoryStore* s, char* out, size_t size) {
  if (!out || !size) return 0;
  char name[historyNameSize];
  uint32_t redo = historyStoreRedoCount(s);
  uint32_t n = historyStoreCount(s);
  // The redo tail starts at n - redo: 5 - 2 gives entry 3. With everything undone it gives entry
  // 0.
  if (redo && historyStoreEntryName(s, n - redo, name, sizeof name)) {
    snprintf(out, size, "Redo %s\tCtrl+Y", name);
    return 1;
  }
  snprintf(out, size, "Redo\tCtrl+Y");
  return 0;
}
