// The history of projects in MDI windows under Wine: entries as the items of the project's list
// widget, clicks and drags on the items walking the history, the History palette following the
// active project window, and every record freed when the project goes.
#include <windows.h>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "shell/commandHandlers.h"
#include "shell/history/history.h"
#include "wg/testing/modalSeam.h"
#include "shell/frame/menuState.h"
#include "shell/frame/paletteContainer.h"
#include "shell/project/project.h"
#include "shell/project/projectTable.h"
#include "shell/startup.h"
#include "wg/palette.h"
#include "wg/shelf.h"
#include "wg/toolkit.h"
#include "menuLayout.h"
#include "tests/shell/mdiFixture.h"

namespace {
HWND frame, client;
int liveRecords = 0;
int swaps = 0;
std::map<Project*, std::vector<int>> liveState;

struct Record {
  std::vector<int> saved;
};

uint32_t stepProc(Project* p, uint32_t action, HistoryEntry*, void** record) {
  Record* r = static_cast<Record*>(*record);
  if (action == historyActionSwap) {
    ++swaps;
    std::swap(r->saved, liveState[p]);
  } else if (action == historyActionFree) {
    --liveRecords;
    delete r;
    *record = nullptr;
  }
  return 1;
}

int change(Project* p, int id, const char* title = "Step") {
  ++liveRecords;
  Record* r = new Record{liveState[p]};
  liveState[p].push_back(id);
  HistoryStepDesc desc = {title, r, stepProc, historyIconCanvas};
  return historyAdd(p, &desc);
}

// The project's list widget, made with the frame as its parent when the project had none.
void giveList(Project* p) {
  if (p->historyWidget) return;
  RECT r = {0, 0, 190, 200};
  p->historyWidget = wgShelfCreate(frame, "History Shelf", &r, 0, 0);
  wgShelfControl(p->historyWidget, WG_SHELF_SET_COLUMNS, 1, 0);
  wgShelfControl(p->historyWidget, WG_SHELF_SET_CELL, MAKELONG(190, historyGetItemHeight()), 0);
  p->undoLevels = 10;
  p->allUndone = 1;
}

class HistoryWin : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    HINSTANCE instance = GetModuleHandleA(nullptr);
    wgInit(instance);
    messagesRegister();
    ASSERT_EQ(projectWindowRegisterClass(instance), 1);
    ASSERT_EQ(mdiFixtureCreate(&frame, &client), 1);
    // The MDI client takes the left half of the frame.
    RECT r;
    GetClientRect(frame, &r);
    MoveWindow(client, 0, 0, r.right / 2, r.bottom, TRUE);
  }
  void SetUp() override {
    swaps = 0;
    liveRecords = 0;
  }
  void TearDown() override {
    ASSERT_EQ(mdiCloseAll(), 1);
    EXPECT_EQ(liveRecords, 0);
  }
};

TEST_F(HistoryWin, EntriesAreTheItemsOfTheList) {
  Project* p = projectCreate("A", 64, 48, 8);
  ASSERT_NE(p, nullptr);
  giveList(p);
  for (int i = 1; i <= 3; ++i) ASSERT_EQ(change(p, i, ("Step " + std::to_string(i)).c_str()), 1);
  EXPECT_EQ(wgShelfControl(p->historyWidget, WG_SHELF_COUNT, 0, 0), 3u);
  EXPECT_EQ(wgShelfGetSelected(p->historyWidget), 2);
  EXPECT_TRUE(projectTestFlags(p, projectFlagModified));
  HistoryEntry* e = historyGetEntry(p, 1);
  ASSERT_NE(e, nullptr);
  EXPECT_STREQ(e->name, "Step 2");
  EXPECT_EQ(e->project, p);
  EXPECT_EQ(e->icon, uint32_t(historyIconCanvas));

  char title[300];
  EXPECT_EQ(historyGetUndoTitle(p, title, sizeof title), 1);
  EXPECT_STREQ(title, "Undo Step 3\tCtrl+Z");
  EXPECT_EQ(historyGetRedoTitle(p, title, sizeof title), 0);
  EXPECT_STREQ(title, "Redo\tCtrl+Y");
  // The menu state reads the same counts and names.
  MenuStateFacts facts;
  ASSERT_EQ(menuStateFactsFromProject(p, &facts), 1);
  EXPECT_EQ(facts.stepCount, 3u);
  EXPECT_EQ(facts.undoCount, 3u);
  EXPECT_EQ(facts.redoCount, 0u);
  EXPECT_STREQ(facts.undoName, "Step 3");
  ASSERT_EQ(historyUndo(p), 1);
  ASSERT_EQ(menuStateFactsFromProject(p, &facts), 1);
  EXPECT_STREQ(facts.undoName, "Step 2");
  EXPECT_STREQ(facts.redoName, "Step 3");
  EXPECT_EQ(wgShelfGetSelected(p->historyWidget), 1);
  EXPECT_EQ(liveState[p], (std::vector<int>{1, 2}));
  EXPECT_EQ(historyGetRedoTitle(p, title, sizeof title), 1);
  EXPECT_STREQ(title, "Redo Step 3\tCtrl+Y");
  unsigned n = 0;
  EXPECT_EQ(historyGetUndoCount(p, &n), 1);
  EXPECT_EQ(n, 2u);
  EXPECT_EQ(historyGetRedoCount(p, &n), 1);
  EXPECT_EQ(n, 1u);
  char name[historyNameSize] = "kept";
  EXPECT_EQ(historyGetEntryName(p, 7, name), 1);
  EXPECT_STREQ(name, "kept");

  // A busy project is not undone under the operation that holds it.
  projectSetFlags(p, projectFlagBusy);
  EXPECT_EQ(historyUndo(p), 1);
  EXPECT_EQ(historyGoTo(p, 0), 1);
  EXPECT_EQ(swaps, 1);
  projectClearFlags(p, projectFlagBusy);

  // A new step drops the redo tail; fewer levels drop the oldest.
  change(p, 4);
  EXPECT_EQ(liveRecords, 3);
  EXPECT_EQ(historySetLevels(p, 2), 1);
  EXPECT_EQ(liveRecords, 2);
  EXPECT_EQ(wgShelfGetSelected(p->historyWidget), 1);
  EXPECT_EQ(historySetLevels(p, 0), 0);
  EXPECT_EQ(historyAdd(nullptr, nullptr), 0);
  // A trim that removes entries repaints the list.
  ShowWindow(p->historyWidget, SW_SHOWNA);
  UpdateWindow(p->historyWidget);
  RECT dirty;
  ASSERT_EQ(GetUpdateRect(p->historyWidget, &dirty, FALSE), FALSE);
  p->undoLevels = 1;
  EXPECT_EQ(historyTrim(p), 1);
  EXPECT_EQ(wgShelfControl(p->historyWidget, WG_SHELF_COUNT, 0, 0), 1u);
  EXPECT_EQ(liveRecords, 1);
  EXPECT_NE(GetUpdateRect(p->historyWidget, &dirty, FALSE), FALSE);

  // The project goes: every record is freed with its entry.
  projectDestroy(p);
  liveState.erase(p);
  EXPECT_EQ(liveRecords, 0);
}

TEST_F(HistoryWin, ClicksAndDragsOnTheItemsWalkTheHistory) {
  Project* p = projectCreate("B", 64, 48, 8);
  giveList(p);
  for (int i = 1; i <= 5; ++i) change(p, i);
  HWND list = p->historyWidget;
  SetWindowPos(list, HWND_TOP, 0, 0, 190, 5 * 32 + 4, SWP_SHOWWINDOW);
  WGShelfRecord* r = wgShelfGetRecord(list);
  ASSERT_NE(r, nullptr);
  // The item area's own mouse messages: press and release on item 0 from item 4 undo four steps.
  int before = swaps;
  SendMessageA(r->itemArea, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 0 * 32 + 10));
  SendMessageA(r->itemArea, WM_LBUTTONUP, 0, MAKELPARAM(20, 0 * 32 + 10));
  EXPECT_EQ(swaps - before, 4);
  EXPECT_EQ(wgShelfGetSelected(list), 0);
  EXPECT_EQ(liveState[p], (std::vector<int>{1}));

  // Events as the list hands them to the item callback.
  struct Case {
    uint32_t event;
    uint32_t keys;
    int32_t index;
    int swaps;
    uint32_t result;
  } cases[] = {
      {WG_SHELF_LBUTTONUP, 0, 2, 2, 0},           // two places above: two redos
      {WG_SHELF_LBUTTONUP, 0, 2, 0, 0},           // the current entry: nothing
      {WG_SHELF_MOUSEMOVE, MK_LBUTTON, 3, 1, 0},  // dragging along the list
      {WG_SHELF_MOUSEMOVE, MK_LBUTTON, 4, 1, 0},
      {WG_SHELF_MOUSEMOVE, 0, 0, 0, 1},           // no button: nothing
      {WG_SHELF_LBUTTONUP, 0, 0, 4, 0},           // the first entry from the last
  };
  for (const Case& c : cases) {
    WGShelfEvent e = {};
    e.event = c.event;
    e.shelf = list;
    e.keyState = c.keys;
    e.index = c.index;
    e.userData = uint32_t(uintptr_t(historyGetEntry(p, uint32_t(c.index))));
    before = swaps;
    EXPECT_EQ(historyItemProc(&e), c.result);
    EXPECT_EQ(swaps - before, c.swaps) << c.event << " " << c.index;
  }
  EXPECT_EQ(liveState[p], (std::vector<int>{1}));
  UpdateWindow(r->itemArea);  // paints every kind of item once

  WGShelfEvent cursor = {};
  cursor.event = WG_SHELF_SETCURSOR;
  EXPECT_EQ(historyItemProc(&cursor), 1u);
  projectDestroy(p);
  liveState.erase(p);
}

TEST_F(HistoryWin, ThePaletteFollowsTheActiveProject) {
  Project* a = projectCreate("A", 64, 48, 8);
  Project* b = projectCreate("B", 64, 48, 8);
  giveList(a);
  giveList(b);
  change(a, 1);
  change(b, 2);
  HWND wa = projectOpenWindow(a);
  HWND wb = projectOpenWindow(b);
  ASSERT_NE(wa, nullptr);
  ASSERT_NE(wb, nullptr);
  mdiPump();

  // The palette's dialog from an empty template, made as the palette container makes it.
  struct {
    DLGTEMPLATE t;
    WORD menu, cls, title;
  } tpl = {};
  tpl.t.style = WS_CHILD | DS_CONTROL;
  WGPaletteDescriptor descriptor = {};
  descriptor.size = WG_PALETTE_DESCRIPTOR_SIZE;
  descriptor.x = 600;
  descriptor.y = 40;
  descriptor.width = 208;
  descriptor.dockOrOwner = frame;
  descriptor.undockOwner = frame;
  descriptor.expanded = 1;
  SendMessageA(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(wa), 0);
  mdiPump();
  HWND dialog = CreateDialogIndirectParamA(GetModuleHandleA(nullptr), &tpl.t, frame, historyPaletteProc,
                                           reinterpret_cast<LPARAM>(&descriptor));
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(historyPaletteGetWindow(), dialog);
  EXPECT_EQ(historyPaletteGetShownList(), a->historyWidget);
  EXPECT_EQ(GetParent(a->historyWidget), dialog);

  *paletteGetHandle(paletteHistory) = dialog;
  // A record handed over outside a broadcast is not read.
  PaletteNotify notify = {b->view, WM_MDIACTIVATE, 0, 0};
  SendMessageA(dialog, messagePaletteNotify(), reinterpret_cast<WPARAM>(&notify), 0);
  EXPECT_EQ(historyPaletteGetShownList(), a->historyWidget);
  paletteNotifyBroadcast(b->view, WM_MDIACTIVATE, 0, 0);
  EXPECT_EQ(historyPaletteGetShownList(), b->historyWidget);
  EXPECT_EQ(GetParent(b->historyWidget), dialog);
  EXPECT_TRUE(IsWindowVisible(b->historyWidget));
  EXPECT_EQ(GetParent(a->historyWidget), frame);  // handed back, hidden
  EXPECT_FALSE(IsWindowVisible(a->historyWidget));
  RECT rc;
  GetClientRect(b->historyWidget, &rc);
  EXPECT_EQ(rc.bottom, 154 - 18);

  // The size grip: the height follows the pointer, never below the least height; the list follows.
  RECT dr;
  GetClientRect(dialog, &dr);
  SendMessageA(dialog, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(dr.right - 2, dr.bottom - 2));
  SendMessageA(dialog, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(dr.right - 2, 10));
  GetClientRect(dialog, &dr);
  EXPECT_EQ(dr.bottom, historyGetItemHeight() + 84);
  EXPECT_EQ(dr.right, 204);
  SendMessageA(dialog, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(dr.right - 2, 298));
  GetClientRect(dialog, &dr);
  EXPECT_EQ(dr.bottom, 300);
  GetClientRect(b->historyWidget, &rc);
  EXPECT_EQ(rc.bottom, 300 - 18);
  SendMessageA(dialog, WM_LBUTTONUP, 0, MAKELPARAM(dr.right - 2, 298));
  SendMessageA(dialog, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(dr.right - 2, 150));
  GetClientRect(dialog, &dr);
  EXPECT_EQ(dr.bottom, 300);  // released: no more resizing

  // Closing the project whose list is not shown leaves the shown one.
  paletteNotifyBroadcast(a->view, WM_CLOSE, 0, 0);
  EXPECT_EQ(historyPaletteGetShownList(), b->historyWidget);

  // Closing the palette gives the list back; both histories live on.
  SendMessageA(dialog, WM_CLOSE, 0, 0);
  mdiPump();
  EXPECT_FALSE(IsWindow(dialog));
  EXPECT_EQ(historyPaletteGetWindow(), nullptr);
  EXPECT_EQ(*paletteGetHandle(paletteHistory), nullptr);
  ASSERT_TRUE(IsWindow(b->historyWidget));
  EXPECT_EQ(GetParent(b->historyWidget), frame);
  unsigned n = 0;
  historyGetCount(b, &n);
  EXPECT_EQ(n, 1u);
  historyGetCount(a, &n);
  EXPECT_EQ(n, 1u);

  // Reopened while B is active, then B closes: no list is shown.
  SendMessageA(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(wb), 0);
  mdiPump();
  descriptor.size = WG_PALETTE_DESCRIPTOR_SIZE;  // the descriptor of a closed palette, made anew
  descriptor.closed = 0;
  dialog = CreateDialogIndirectParamA(GetModuleHandleA(nullptr), &tpl.t, frame, historyPaletteProc,
                                      reinterpret_cast<LPARAM>(&descriptor));
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(historyPaletteGetShownList(), b->historyWidget);
  *paletteGetHandle(paletteHistory) = dialog;
  paletteNotifyBroadcast(b->view, WM_CLOSE, 0, 0);
  EXPECT_EQ(historyPaletteGetShownList(), nullptr);
  SendMessageA(dialog, WM_CLOSE, 0, 0);
  mdiPump();
  liveState.clear();
}

}  // namespace

namespace {

TEST_F(HistoryWin, UndoRedoAndFlushCommandsWorkOnTheActiveProject) {
  Project* p = projectCreate("C", 64, 48, 8);
  giveList(p);
  HWND w = projectOpenWindow(p);
  ASSERT_NE(w, nullptr);
  SendMessageA(client, WM_MDIACTIVATE, reinterpret_cast<WPARAM>(w), 0);
  mdiPump();
  ASSERT_EQ(projectGetActive(), p);
  change(p, 1);
  change(p, 2);
  cmdUndo(frame, commandUndo, 0);
  EXPECT_EQ(liveState[p], (std::vector<int>{1}));
  cmdRedo(frame, commandRedo, 0);
  EXPECT_EQ(liveState[p], (std::vector<int>{1, 2}));
  // Flush asks first; Yes discards.
  wgSeamInstall();
  wgSeamClear();
  wgSeamAnswer(IDYES);
  cmdFlushHistory(frame, commandFlushUndoRedoHistory, 0);
  EXPECT_EQ(wgSeamShownCount(), 1);
  wgSeamRemove();
  unsigned n = 1;
  historyGetCount(p, &n);
  EXPECT_EQ(n, 0u);
  EXPECT_EQ(liveRecords, 0);
  liveState.erase(p);
}

}  // namespace
