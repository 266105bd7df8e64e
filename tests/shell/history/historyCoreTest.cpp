/*
 * Checks the undo history core with a plain list of ids standing in for a project. A change
 * appends an id to the live list and hands the history a record of the list as it was; undo and
 * redo swap that record with the live list through a callback. An array-backed store supplies the
 * functions and fields the core works on, and a small model predicts the outcome of random
 * sequences. The other tests fix single rules by hand. Global counters of live and freed records
 * catch leaks and double frees.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "shell/history/historyCore.h"

namespace {

// The project's live state: the ids of the changes applied, in order.
struct Fixture {
  std::vector<int> live;
  // Counts swap callbacks, so a test can tell how many entries a call really walked, or that it
  // walked none.
  int swaps = 0;
  int frees = 0;
};

int liveRecords = 0;
std::set<int> freedIds;
// Not reset between tests or runs, so an id is never reused and freedIds can't mistake a new
// record for one freed before.
int nextRecordId = 1;

struct Record {
  int id;
  std::vector<int> saved;
  // When true, a swap frees this record and puts a new one in its place, so the history must keep
  // the pointer the callback writes back.
  bool replaceOnSwap;
};

Record* recordCreate(const std::vector<int>& saved, bool replaceOnSwap) {
  Record* r = new Record{nextRecordId++, saved, replaceOnSwap};
  ++liveRecords;
  return r;
}

void recordFree(Record* r) {
  EXPECT_TRUE(freedIds.insert(r->id).second) << "record " << r->id << " freed twice";
  --liveRecords;
  delete r;
}

// Serves undo and redo with the same swap, since each swap leaves the replaced state in the
// record. With live {1, 2} and saved {1}, undo gives live {1} and saved {1, 2}; the next swap
// reverses that. A swap without a project returns 0 and changes nothing, while a free without one
// still releases the record and only skips the fixture's count.
uint32_t stepCallback(Project* project, uint32_t action, HistoryEntry*, void** record) {
  Fixture* f = reinterpret_cast<Fixture*>(project);
  Record* r = static_cast<Record*>(*record);
  if (action == historyActionSwap) {
    if (!f) return 0;
    ++f->swaps;
    std::swap(r->saved, f->live);
    if (r->replaceOnSwap) {
      // The swap may hand back a different record.
      Record* other = recordCreate(r->saved, true);
      // The replacement has to be copied from r->saved before this free. By then the swap is done,
      // so it carries the state needed for the opposite direction.
      recordFree(r);
      *record = other;
    }
  } else if (action == historyActionFree) {
    if (f) ++f->frees;
    recordFree(r);
    *record = nullptr;
  }
  return 1;
}

// Entries in an array, as the project's list widget keeps them.
struct ArrayStore {
  std::vector<HistoryEntry*> entries;
  int32_t current = -1;
  uint32_t levels = historyDefaultLevels;
  int32_t allUndone = 1;
  uint32_t flags = 0;
  bool refuseAppend = false;
  HistoryStore store;

  // The lambdas capture nothing and find their array through context. The store also points at
  // levels, allUndone and flags inside this object, so an ArrayStore must not be copied or moved.
  explicit ArrayStore(Fixture* f) {
    store.context = this;
    store.count = [](void* c) { return uint32_t(static_cast<ArrayStore*>(c)->entries.size()); };
    store.get = [](void* c, uint32_t i) -> HistoryEntry* {
      ArrayStore* s = static_cast<ArrayStore*>(c);
      return i < s->entries.size() ? s->entries[i] : nullptr;
    };
    store.append = [](void* c, HistoryEntry* e) {
      ArrayStore* s = static_cast<ArrayStore*>(c);
      // A refusal leaves the array untouched, and the entry is not taken over.
      if (s->refuseAppend) return 0;
      s->entries.push_back(e);
      return 1;
    };
    // Takes the pointer out of the array before freeing the entry, so the array never holds a
    // freed one. It does not adjust current: after a removal below it, the position has to be set
    // anew through setCurrent.
    store.remove = [](void* c, uint32_t i) {
      ArrayStore* s = static_cast<ArrayStore*>(c);
      if (i >= s->entries.size()) return;
      HistoryEntry* e = s->entries[i];
      s->entries.erase(s->entries.begin() + i);
      historyEntryFree(e);
    };
    store.getCurrent = [](void* c) { return static_cast<ArrayStore*>(c)->current; };
    store.setCurrent = [](void* c, int32_t i) {
      ArrayStore* s = static_cast<ArrayStore*>(c);
      // An index past the end becomes -1 and is not clamped to the last entry.
      s->current = i < int32_t(s->entries.size()) ? i : -1;
    };
    store.levels = &levels;
    store.allUndone = &allUndone;
    store.flags = &flags;
    store.project = reinterpret_cast<Project*>(f);
  }
  // Clearing frees the records through stepCallback, so the Fixture must outlive this object.
  ~ArrayStore() { historyStoreClear(&store); }
};

// A change: applies id to the live state and hands the replaced state to the history.
int change(Fixture* f, ArrayStore* s, int id, const char* title = nullptr, bool replaceOnSwap = false) {
  std::vector<int> before = f->live;
  f->live.push_back(id);
  std::string name = title ? title : "Step " + std::to_string(id);
  HistoryStepDesc desc = {name.c_str(), recordCreate(before, replaceOnSwap), stepCallback, historyIconCanvas};
  return historyStoreAdd(&s->store, &desc);
}

// The reference: the state before the first entry, the state after each entry, and the position.
struct Model {
  std::vector<int> before;
  std::vector<std::vector<int>> after;
  int c = -1;
  // Tells apart two positions that share c == 0: entry 0 applied (false) and everything undone
  // (true).
  bool u = true;
  uint32_t levels = historyDefaultLevels;

  std::vector<int> expected() const { return u || after.empty() ? before : after[c]; }

  // Drops the oldest entry while a later one is applied, and its result becomes the new base
  // state. Otherwise it drops the newest undone entry. With 5 entries, c = 3 and 2 levels, three
  // go from the front and c ends at 0; with c = 0, three go from the back and c stays. The applied
  // entry is never dropped.
  void trim() {
    while (after.size() > levels) {
      if (!u && c > 0) {
        before = after[0];
        after.erase(after.begin());
        --c;
      } else if (u || int(after.size()) - 1 > c) {
        after.pop_back();
      } else {
        break;
      }
    }
    if (!after.empty() && c < 0) c = 0;
  }
  void add(const std::vector<int>& live, int id) {
    // With everything undone the whole list is redo tail, so it goes and the live state becomes
    // the base. Otherwise only the entries after c go.
    if (u || after.empty()) {
      after.clear();
      before = live;
    } else {
      after.resize(c + 1);
    }
    std::vector<int> next = live;
    next.push_back(id);
    after.push_back(next);
    c = int(after.size()) - 1;
    u = false;
    trim();
  }
  void undo() {
    if (after.empty() || u) return;
    if (c > 0)
      --c;
    else
      u = true;
  }
  void redo() {
    if (after.empty()) return;
    if (c == 0 && u)
      u = false;
    else if (c + 1 < int(after.size())) {
      ++c;
      u = false;
    }
  }
  // u keeps its value, and the random test compares it with allUndone, so clearing must not change
  // that flag. With c = -1 an empty list gives a redo count of 0 either way.
  void clear(const std::vector<int>& live) {
    after.clear();
    before = live;
    c = -1;
  }
  // With 5 entries and c = 1 there are 2 to undo and 3 to redo. With everything undone it is 0 and
  // 5, although c is 0.
  uint32_t undoCount() const { return after.empty() || u ? 0 : uint32_t(c + 1); }
  uint32_t redoCount() const { return u ? uint32_t(after.size()) : uint32_t(after.size() - c - 1); }
};

class HistoryCore : public ::testing::Test {
 protected:
  void SetUp() override {
    liveRecords = 0;
    freedIds.clear();
  }
  // Runs after the test body has destroyed its local ArrayStore, so a record still counted here
  // has leaked.
  void TearDown() override { EXPECT_EQ(liveRecords, 0); }
  Fixture f;
};

TEST_F(HistoryCore, ModelOfRandomSequences) {
  // The fixed seed repeats the same sequence, so the run and step printed on a failure can be
  // found again.
  std::mt19937 random(20261219);
  for (int run = 0; run < 60; ++run) {
    Fixture fx;
    {
      ArrayStore s(&fx);
      Model m;
      int id = 0;
      for (int step = 0; step < 400; ++step) {
        int op = std::uniform_int_distribution<int>(0, 99)(random);
        if (op < 40) {
          // The model must go first: it needs the live state from before the change, which
          // change() alters. Every third id gets a record that is replaced on each swap.
          m.add(fx.live, ++id);
          ASSERT_EQ(change(&fx, &s, id, nullptr, id % 3 == 0), 1);
          EXPECT_TRUE(s.flags & 0x4);
        } else if (op < 62) {
          m.undo();
          historyStoreUndo(&s.store);
        } else if (op < 82) {
          m.redo();
          historyStoreRedo(&s.store);
        } else if (op < 92) {
          // Skips the checks below as well; nothing has changed since the last step.
          if (m.after.empty()) continue;
          int target = std::uniform_int_distribution<int>(0, int(m.after.size()) - 1)(random);
          // Spells the jump out as single undos and redos. From everything undone, entry 0 takes
          // one redo and entry 2 takes three, as the first only clears u.
          if (target < m.c) {
            while (m.c > target) m.undo();
          } else if (target == 0 && m.u) {
            m.redo();
          } else {
            while (m.c < target || m.u) m.redo();
          }
          ASSERT_EQ(historyStoreGoTo(&s.store, target), 1);
        } else if (op < 98) {
          uint32_t levels = std::uniform_int_distribution<uint32_t>(1, 12)(random);
          m.levels = levels;
          m.trim();
          ASSERT_EQ(historyStoreSetLevels(&s.store, levels), 1);
        } else {
          m.clear(fx.live);
          historyStoreClear(&s.store);
        }
        ASSERT_EQ(fx.live, m.expected()) << "run " << run << " step " << step << " op " << op;
        ASSERT_EQ(historyStoreCount(&s.store), m.after.size());
        ASSERT_EQ(historyStoreUndoCount(&s.store), m.undoCount());
        ASSERT_EQ(historyStoreRedoCount(&s.store), m.redoCount());
        ASSERT_EQ(s.allUndone != 0, m.u);
        // One record per entry, even after swaps that replace records.
        ASSERT_EQ(liveRecords, int(m.after.size()));
        char undo[300], redo[300];
        int canUndo = historyStoreUndoTitle(&s.store, undo, sizeof undo);
        int canRedo = historyStoreRedoTitle(&s.store, redo, sizeof redo);
        ASSERT_EQ(canUndo, m.undoCount() ? 1 : 0);
        ASSERT_EQ(canRedo, m.redoCount() ? 1 : 0);
        if (canUndo) {
          // The last id in an entry's state is its own, so back() gives the number in its title.
          ASSERT_EQ(std::string(undo), "Undo Step " + std::to_string(m.after[m.undoCount() - 1].back()) + "\tCtrl+Z");
        } else {
          ASSERT_STREQ(undo, "Undo\tCtrl+Z");
        }
        if (canRedo) {
          // The first entry to redo: with 5 entries and 3 to redo it is index 2, and with
          // everything undone it is 0.
          size_t next = m.after.size() - m.redoCount();
          ASSERT_EQ(std::string(redo), "Redo Step " + std::to_string(m.after[next].back()) + "\tCtrl+Y");
        } else {
          ASSERT_STREQ(redo, "Redo\tCtrl+Y");
        }
      }
    }
    ASSERT_EQ(liveRecords, 0);
  }
}

TEST_F(HistoryCore, AddDropsTheRedoTail) {
  ArrayStore s(&f);
  for (int i = 1; i <= 4; ++i) change(&f, &s, i);
  historyStoreUndo(&s.store);
  historyStoreUndo(&s.store);
  // Undoing keeps the records, as redo needs them; they are freed only when the next add drops the
  // tail.
  EXPECT_EQ(f.frees, 0);
  change(&f, &s, 5);
  EXPECT_EQ(f.frees, 2);  // the two undone entries
  EXPECT_EQ(historyStoreCount(&s.store), 3u);
  EXPECT_EQ(f.live, (std::vector<int>{1, 2, 5}));

  // Everything undone: the new entry is the only one.
  for (int i = 0; i < 3; ++i) historyStoreUndo(&s.store);
  EXPECT_EQ(s.allUndone, 1);
  change(&f, &s, 6);
  EXPECT_EQ(historyStoreCount(&s.store), 1u);
  EXPECT_EQ(s.current, 0);
  EXPECT_EQ(s.allUndone, 0);
  EXPECT_EQ(f.live, (std::vector<int>{6}));
}

TEST_F(HistoryCore, EleventhStepDropsTheOldest) {
  ArrayStore s(&f);
  for (int i = 1; i <= 11; ++i) change(&f, &s, i);
  EXPECT_EQ(historyStoreCount(&s.store), 10u);
  EXPECT_EQ(s.current, 9);
  EXPECT_EQ(f.frees, 1);
  char name[historyNameSize];
  ASSERT_EQ(historyStoreEntryName(&s.store, 0, name, sizeof name), 1);
  EXPECT_STREQ(name, "Step 2");
  EXPECT_EQ(historyStoreEntryName(&s.store, 10, name, sizeof name), 0);
  EXPECT_STREQ(name, "Step 2");  // left alone
}

TEST_F(HistoryCore, UndoAtTheFirstEntryAndBack) {
  ArrayStore s(&f);
  change(&f, &s, 1);
  change(&f, &s, 2);
  historyStoreUndo(&s.store);
  historyStoreUndo(&s.store);
  EXPECT_EQ(s.allUndone, 1);
  EXPECT_EQ(s.current, 0);
  EXPECT_TRUE(f.live.empty());
  int swaps = f.swaps;
  EXPECT_EQ(historyStoreUndo(&s.store), 1);  // nothing left to undo
  EXPECT_EQ(f.swaps, swaps);
  EXPECT_EQ(historyStoreUndoCount(&s.store), 0u);
  EXPECT_EQ(historyStoreRedoCount(&s.store), 2u);
  historyStoreRedo(&s.store);
  EXPECT_EQ(s.allUndone, 0);
  EXPECT_EQ(s.current, 0);
  EXPECT_EQ(f.live, (std::vector<int>{1}));
  EXPECT_EQ(historyStoreUndoCount(&s.store), 1u);
  EXPECT_EQ(historyStoreRedoCount(&s.store), 1u);
  historyStoreRedo(&s.store);
  swaps = f.swaps;
  EXPECT_EQ(historyStoreRedo(&s.store), 1);  // nothing left to redo
  EXPECT_EQ(f.swaps, swaps);
}

TEST_F(HistoryCore, GoToCountsItsSwaps) {
  ArrayStore s(&f);
  for (int i = 1; i <= 5; ++i) change(&f, &s, i);
  // The rows form a chain: each starts where the one before ended, so their order matters. The
  // swaps equal the distance between the two entries.
  struct Case {
    int from, to, swaps;
  } cases[] = {{4, 4, 0}, {4, 0, 4}, {0, 2, 2}, {2, 1, 1}, {1, 4, 3}};
  for (const Case& c : cases) {
    ASSERT_EQ(s.current, c.from);
    int before = f.swaps;
    EXPECT_EQ(historyStoreGoTo(&s.store, c.to), 1);
    EXPECT_EQ(f.swaps - before, c.swaps) << c.from << " to " << c.to;
    EXPECT_EQ(s.current, c.to);
    EXPECT_EQ(f.live.size(), size_t(c.to + 1));
  }
  EXPECT_EQ(historyStoreGoTo(&s.store, 5), 0);
  EXPECT_EQ(historyStoreGoTo(&s.store, -1), 0);
  // From everything undone, a click on entry 0 re-applies it.
  historyStoreGoTo(&s.store, 0);
  historyStoreUndo(&s.store);
  ASSERT_EQ(s.allUndone, 1);
  historyStoreGoTo(&s.store, 0);
  EXPECT_EQ(s.allUndone, 0);
  EXPECT_EQ(f.live, (std::vector<int>{1}));
  historyStoreUndo(&s.store);
  // Three redos from everything undone, not two, because entry 0 has to be applied again first.
  historyStoreGoTo(&s.store, 2);
  EXPECT_EQ(f.live, (std::vector<int>{1, 2, 3}));
}

TEST_F(HistoryCore, LevelsBelowTheCurrentEntryKeepItApplied) {
  ArrayStore s(&f);
  for (int i = 1; i <= 5; ++i) change(&f, &s, i);
  historyStoreGoTo(&s.store, 0);  // entries 1..4 form the redo tail
  EXPECT_EQ(historyStoreSetLevels(&s.store, 0), 0);
  ASSERT_EQ(historyStoreSetLevels(&s.store, 2), 1);
  EXPECT_EQ(historyStoreCount(&s.store), 2u);
  EXPECT_EQ(s.current, 0);
  EXPECT_EQ(f.live, (std::vector<int>{1}));
  historyStoreRedo(&s.store);
  EXPECT_EQ(f.live, (std::vector<int>{1, 2}));
  historyStoreUndo(&s.store);
  historyStoreUndo(&s.store);
  EXPECT_TRUE(f.live.empty());
  // Everything undone and fewer levels: the newest undone entry goes, entry 0 still redoes.
  ASSERT_EQ(historyStoreSetLevels(&s.store, 1), 1);
  EXPECT_EQ(historyStoreCount(&s.store), 1u);
  EXPECT_EQ(s.allUndone, 1);
  historyStoreRedo(&s.store);
  EXPECT_EQ(f.live, (std::vector<int>{1}));
  EXPECT_EQ(s.levels, 1u);
}

TEST_F(HistoryCore, ModifiedOnlyByAdding) {
  ArrayStore s(&f);
  change(&f, &s, 1);
  EXPECT_EQ(s.flags, 0x4u);
  s.flags = 0;  // saved
  historyStoreUndo(&s.store);
  historyStoreRedo(&s.store);
  EXPECT_EQ(s.flags, 0u);
  change(&f, &s, 2);
  // The flag is set again by the second change, and undoing that change does not take it away.
  historyStoreUndo(&s.store);  // back to the saved state: still marked
  EXPECT_EQ(s.flags, 0x4u);
}

TEST_F(HistoryCore, TitlesAreCutToTheirBuffers) {
  ArrayStore s(&f);
  std::string longName(300, 'n');
  change(&f, &s, 1, longName.c_str());
  char name[historyNameSize];
  historyStoreEntryName(&s.store, 0, name, sizeof name);
  EXPECT_EQ(strlen(name), 255u);
  char title[historyNameSize];
  EXPECT_EQ(historyStoreUndoTitle(&s.store, title, sizeof title), 1);
  EXPECT_EQ(strlen(title), 255u);
  EXPECT_EQ(strncmp(title, "Undo nnn", 8), 0);
  char small[8];
  historyStoreUndoTitle(&s.store, small, sizeof small);
  // Seven characters and the terminator fill the 8 bytes, so the rest of the name and the shortcut
  // are lost.
  EXPECT_STREQ(small, "Undo nn");
  historyStoreUndo(&s.store);
  EXPECT_EQ(historyStoreUndoTitle(&s.store, title, sizeof title), 0);
  EXPECT_STREQ(title, "Undo\tCtrl+Z");
  EXPECT_EQ(historyStoreRedoTitle(&s.store, small, sizeof small), 1);
}

TEST_F(HistoryCore, AStepThatCannotBeKeptIsFreedAndNotAdded) {
  ArrayStore s(&f);
  change(&f, &s, 1);
  change(&f, &s, 2);
  historyStoreUndo(&s.store);
  s.refuseAppend = true;
  s.flags = 0;
  f.live = {1};
  EXPECT_EQ(change(&f, &s, 3), 0);
  // change() had already appended 3. Left in place, {1, 3} would be saved by the redo below as the
  // state to return to.
  f.live = {1};
  // The new record freed; the redo tail and the position as they were.
  EXPECT_EQ(liveRecords, 2);
  EXPECT_EQ(s.current, 0);
  EXPECT_EQ(s.flags, 0u);
  EXPECT_EQ(historyStoreRedoCount(&s.store), 1u);
  historyStoreRedo(&s.store);
  EXPECT_EQ(f.live, (std::vector<int>{1, 2}));
  // With everything undone the whole list is the tail, and it stays too.
  historyStoreUndo(&s.store);
  historyStoreUndo(&s.store);
  ASSERT_EQ(s.allUndone, 1);
  EXPECT_EQ(change(&f, &s, 4), 0);
  f.live = {};
  EXPECT_EQ(liveRecords, 2);
  EXPECT_EQ(s.allUndone, 1);
  EXPECT_EQ(historyStoreRedoCount(&s.store), 2u);
  s.refuseAppend = false;
  // Without a usable store the record is freed as well.
  HistoryStepDesc desc = {"Lost", recordCreate({}, false), stepCallback, historyIconFilter};
  // The return value alone would not show a leak; the record made above is caught by the count in
  // TearDown.
  EXPECT_EQ(historyStoreAdd(nullptr, &desc), 0);
  EXPECT_EQ(historyStoreAdd(&s.store, nullptr), 0);
}

TEST_F(HistoryCore, ApplyCurrentPassesTheResultOn) {
  ArrayStore s(&f);
  EXPECT_EQ(historyStoreApplyCurrent(&s.store, historyActionSwap), 0u);
  HistoryStepDesc plain = {"Plain", nullptr, nullptr, historyIconObject};
  ASSERT_EQ(historyStoreAdd(&s.store, &plain), 1);
  // An entry without a callback counts as success, unlike the empty history above, which gives 0.
  EXPECT_EQ(historyStoreApplyCurrent(&s.store, historyActionSwap), 1u);
  change(&f, &s, 7);
  EXPECT_EQ(historyStoreApplyCurrent(&s.store, historyActionSwap), 1u);
  // The swap puts back the state before 7 without moving the position, so two undos are still
  // needed to reach everything undone.
  EXPECT_TRUE(f.live.empty());
  // With every step undone no entry is applied: no callback is called.
  historyStoreUndo(&s.store);
  historyStoreUndo(&s.store);
  ASSERT_EQ(s.allUndone, 1);
  int swaps = f.swaps;
  EXPECT_EQ(historyStoreApplyCurrent(&s.store, historyActionSwap), 0u);
  EXPECT_EQ(f.swaps, swaps);
  EXPECT_EQ(historyStoreApplyCurrent(nullptr, 1), 0u);
  EXPECT_EQ(historyStoreUndo(nullptr), 0);
  EXPECT_EQ(historyStoreRedo(nullptr), 0);
  EXPECT_EQ(historyStoreGoTo(nullptr, 0), 0);
}

}  // namespace
