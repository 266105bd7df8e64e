// The undo/redo history of one project, without windows: the step record a change hands over, the
// entry made from it, and the walk along the entries. Where the entries are kept (the project's
// history list widget, or an array in tests) is a HistoryStore: the algorithms here only ask it.
#pragma once
#include <cstddef>
#include <cstdint>

struct Project;
struct HistoryEntry;

// Action 1 exchanges the record's saved state with the project's live state (undo and redo alike;
// the record may be replaced through the pointer); action 2 frees the record. Callbacks return 1.
typedef uint32_t (*HistoryCallback)(Project* project, uint32_t action, HistoryEntry* entry, void** record);

enum { historyActionSwap = 1, historyActionFree = 2 };

// Step icons (icon resources).
enum {
  historyIconObjectMove = 424,
  historyIconCanvas = 427,  // canvas, edit and selection steps
  historyIconFilter = 428,
  historyIconObject = 429,  // object and mask steps
  historyIconGradient = 459,
  historyIconMagicWand = 461
};

enum { historyNameSize = 256, historyDefaultLevels = 10 };

// What a change hands to historyAdd. The history owns the record from then on, also when adding fails.
struct HistoryStepDesc {
  const char* title;  // at most 255 characters are kept
  void* record;
  HistoryCallback callback;
  uint32_t icon;
};

struct HistoryEntry {
  char name[historyNameSize];
  Project* project;
  HistoryCallback callback;
  void* record;
  uint32_t icon;
};

// One project's entries (oldest first) and its position: the current index (-1 for none), the
// everything-undone flag, the undo levels and the project's flag word (bit 4: modified).
struct HistoryStore {
  void* context;
  uint32_t (*count)(void* context);
  HistoryEntry* (*get)(void* context, uint32_t index);  // none when the entry is missing
  int (*append)(void* context, HistoryEntry* entry);    // 0 when it cannot be kept
  void (*remove)(void* context, uint32_t index);        // removes the entry and frees it
  int32_t (*getCurrent)(void* context);
  void (*setCurrent)(void* context, int32_t index);
  uint32_t* levels;
  int32_t* allUndone;
  uint32_t* flags;
  Project* project;
};

HistoryEntry* historyEntryCreate(Project* project, const HistoryStepDesc* desc);
// Frees the record through its callback (action 2), then the entry.
void historyEntryFree(HistoryEntry* entry);

// Appends the step and makes it current, drops the redo tail, trims to the levels, clears the
// everything-undone flag and marks the project modified. 0 when the step cannot be kept; the record
// has then been freed and the history is as before, redo tail included.
int historyStoreAdd(HistoryStore* store, const HistoryStepDesc* desc);
// Keeps at most the levels' count of entries and never removes the current one: done entries go
// oldest first, then undone ones from the newest end, so every state that undo and redo can reach
// is one that a sequence of the steps produced.
int historyStoreTrim(HistoryStore* store);
int historyStoreUndo(HistoryStore* store);
int historyStoreRedo(HistoryStore* store);
// 0 when index is not an entry; undoes or redoes until entry index is current.
int historyStoreGoTo(HistoryStore* store, int32_t index);
// The current entry's callback with the action: its result, 1 without callback, 0 without entry
// (also with everything undone, when no entry is applied).
uint32_t historyStoreApplyCurrent(HistoryStore* store, uint32_t action);
uint32_t historyStoreCount(HistoryStore* store);
uint32_t historyStoreUndoCount(HistoryStore* store);
uint32_t historyStoreRedoCount(HistoryStore* store);
// 0 for levels 0.
int historyStoreSetLevels(HistoryStore* store, uint32_t levels);
// Removes and frees every entry; the everything-undone flag is left alone.
int historyStoreClear(HistoryStore* store);
// Copies the entry's name (cut to size); 0 and the buffer untouched when there is no such entry.
int historyStoreEntryName(HistoryStore* store, uint32_t index, char* out, size_t size);

// The Edit menu's titles: "Undo <name>\tCtrl+Z" / "Redo <name>\tCtrl+Y" when there is something to
// undo / redo (answer 1), else "Undo\tCtrl+Z" / "Redo\tCtrl+Y" (answer 0). Cut to the buffer.
int historyStoreUndoTitle(HistoryStore* store, char* out, size_t size);
int historyStoreRedoTitle(HistoryStore* store, char* out, size_t size);
