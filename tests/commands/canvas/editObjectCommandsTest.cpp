// The Edit menu's history commands (Undo, Redo, Levels..., Flush) and the Object menu's Delete,
// Duplicate..., Merge placeholders and arrow-key moves, dialogs answered by the modal seam.
#include "commands/editCommands.h"
#include "commands/objectHistory.h"
#include "shell/commandHandlers.h"
#include "canvasFixture.h"

using namespace canvasTest;

namespace {

class EditObjectCommands : public CanvasTest {};

struct Stack {
  Project* p;
  Object *a, *b, *c;
};

// Bottom to top a, b, c; c is linked to a and is the active object.
Stack threeObjects() {
  Stack s;
  s.p = openProject(64, 48, colorModeRgb);
  s.a = addObject(s.p, rasterObject(0, 0, 64, 48, colorModeRgb, 1));
  s.b = addObject(s.p, rasterObject(5, 6, 10, 12, colorModeRgb, 2));
  s.c = addObject(s.p, rasterObject(20, 3, 8, 9, colorModeRgb, 3));
  // The link carries a along when c moves; b stays unlinked so that it can show what must not
  // move.
  objectLink(s.a, s.c);
  for (Object* o : {s.a, s.b, s.c}) objectListItemInsert(s.p, o);
  // List indices count from the bottom: a is 0, b is 1 and c is 2, so 2 makes c active.
  objectListSetActiveIndex(s.p->objectList, 2);
  return s;
}

uint32_t indexOf(Object* o) {
  // 999 lies outside these short lists, so a lookup that writes nothing cannot pass for a real
  // index.
  uint32_t i = 999;
  objectGetIndex(o, &i);
  return i;
}

void position(Object* o, int32_t* x, int32_t* y) { objectGetPosition(o, x, y); }

// Spy steps: each free counted.
int freedSteps = 0;
// Answers 1 to any action and touches no project state, so undoing or redoing a spy step changes
// nothing. Only the free action with a non-null record counts; the slot is then nulled, so a
// second free through the same slot adds nothing.
uint32_t spyStep(Project*, uint32_t action, HistoryEntry*, void** record) {
  if (action == historyActionFree && record && *record) {
    ++freedSteps;
    *record = nullptr;
  }
  return 1;
}
// Only its address matters: it gives the spy steps a non-null record without any allocation to
// release.
int spyRecord = 0;
void addSpySteps(Project* p, int n) {
  for (int i = 0; i < n; ++i) {
    HistoryStepDesc desc = {"Spy", &spyRecord, spyStep, historyIconObject};
    historyAdd(p, &desc);
  }
}

int clonedInstances = 0, closedInstances = 0;
// The handles are made-up numbers that must never be dereferenced. Adding 0x100 makes the clone
// differ from its source, so 0x1000 becomes 0x1100 and a handle merely copied across would show.
ServerInstance* cloneInstance(ServerInstance* source, int) {
  ++clonedInstances;
  return reinterpret_cast<ServerInstance*>(uintptr_t(source) + 0x100);
}
int closeInstance(ServerInstance*) {
  ++closedInstances;
  return 1;
}

bool okEnabled = false;
// Runs while the dialog is open, because its controls are gone once the command returns; the
// result therefore goes out through okEnabled. Control 1 is IDOK.
void readOk(HWND dialog, void*) { okEnabled = IsWindowEnabled(GetDlgItem(dialog, 1)) != 0; }

}  // namespace

TEST_F(EditObjectCommands, ArrowKeysMoveTheActiveObjectAndItsLinkedPartnerOneStepEach) {
  Stack s = threeObjects();
  ASSERT_NE(s.p, nullptr);
  ASSERT_EQ(projectGetActive(), s.p);
  ASSERT_EQ(projectGetActiveObject(s.p), s.c);
  const struct {
    LRESULT (*handler)(HWND, WPARAM, LPARAM);
    int32_t dx, dy;
  } keys[] = {{cmdObjectMoveUp1, 0, -1},   {cmdObjectMoveRight1, 1, 0},  {cmdObjectMoveDown1, 0, 1},
              {cmdObjectMoveLeft1, -1, 0}, {cmdObjectMoveUp10, 0, -10},  {cmdObjectMoveRight10, 10, 0},
              {cmdObjectMoveDown10, 0, 10}, {cmdObjectMoveLeft10, -10, 0}};
  // Eight keys give eight steps, which stays under the ten undo levels a new project has here, so
  // the count can rise by one per key without old steps dropping off.
  uint32_t steps = 0;
  for (const auto& k : keys) {
    int32_t cx, cy, ax, ay, bx, by, cx2, cy2, ax2, ay2, bx2, by2;
    position(s.c, &cx, &cy);
    position(s.a, &ax, &ay);
    position(s.b, &bx, &by);
    EXPECT_EQ(k.handler(frameWindow(), 0, 0), 1);
    position(s.c, &cx2, &cy2);
    position(s.a, &ax2, &ay2);
    position(s.b, &bx2, &by2);
    EXPECT_EQ(cx2 - cx, k.dx);
    EXPECT_EQ(cy2 - cy, k.dy);
    EXPECT_EQ(ax2 - ax, k.dx);
    EXPECT_EQ(ay2 - ay, k.dy);
    // b is neither active nor linked, so it has to stay put.
    EXPECT_EQ(bx2, bx);
    EXPECT_EQ(by2, by);
    EXPECT_EQ(historyCount(s.p), ++steps);
    EXPECT_EQ(historyName(s.p, steps - 1), "Object Move");
  }
  // Shift+Right and its undo: both objects back where they were.
  EXPECT_EQ(cmdObjectMoveRight10(frameWindow(), 0, 0), 1);
  // The eight moves above cancel out, which puts c back at 20,3 and a at 0,0. The extra move takes
  // them to x 30 and 10, and one undo must bring both back, since the linked pair shares a single
  // step.
  historyUndo(s.p);
  int32_t x, y;
  position(s.c, &x, &y);
  EXPECT_EQ(x, 20);
  EXPECT_EQ(y, 3);
  position(s.a, &x, &y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  // Off the canvas is kept, signed.
  for (int i = 0; i < 10; ++i) cmdObjectMoveLeft10(frameWindow(), 0, 0);
  position(s.c, &x, &y);
  // Ten moves of -10 from x 20 give 20 - 100 = -80; a position clamped at 0 or held unsigned would
  // fail here.
  EXPECT_EQ(x, -80);
  EXPECT_EQ(objectMoveBy(nullptr, 1, 1), 0);
}

TEST_F(EditObjectCommands, ArrowKeysWithoutAnActiveObjectAddNoStep) {
  Project* p = openProject(32, 32, colorModeRgb);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(cmdObjectMoveRight1(frameWindow(), 0, 0), 0);
  EXPECT_EQ(historyCount(p), 0u);
}

TEST_F(EditObjectCommands, DeleteRoundTripsItsIndexAndShelfPlace) {
  Stack s = threeObjects();
  ASSERT_NE(s.p, nullptr);
  // The middle object is deleted so that undo must restore its index; putting it back on top would
  // give 2 instead of 1.
  objectListSetActiveIndex(s.p->objectList, 1);
  ASSERT_EQ(projectGetActiveObject(s.p), s.b);
  EXPECT_EQ(cmdDeleteObject(frameWindow(), 0, 0), 1);
  EXPECT_EQ(objectListCount(s.p->objectList), 2u);
  // The shelf lists objects from top to bottom, the reverse of list order.
  EXPECT_EQ(shelfObjects(s.p), std::vector<Object*>({s.c, s.a}));
  EXPECT_EQ(historyName(s.p, 0), "Delete Object");
  EXPECT_TRUE(projectIsModified(s.p));
  historyUndo(s.p);
  EXPECT_EQ(indexOf(s.b), 1u);
  EXPECT_EQ(shelfObjects(s.p), std::vector<Object*>({s.c, s.b, s.a}));
  historyRedo(s.p);
  EXPECT_EQ(shelfObjects(s.p), std::vector<Object*>({s.c, s.a}));
  historyUndo(s.p);
  // The redo tail goes with the next step; the object is in the list and stays alive.
  int64_t live = objectLiveAllocationCount();
  // Adding a step discards the undone delete. That step's record refers to b, which is back in the
  // list, so freeing the record must not free b: the live count would drop by one.
  objectMoveBy(s.p, 1, 0);
  EXPECT_EQ(objectLiveAllocationCount(), live);
  EXPECT_EQ(objectListCount(s.p->objectList), 3u);
}

TEST_F(EditObjectCommands, DeleteRefusesABusyObjectOrALockedProject) {
  Stack s = threeObjects();
  ASSERT_NE(s.p, nullptr);
  // Tries the busy bits one by one and 2 and 4 together; each set is cleared again so that the
  // next refusal rests on its own bits.
  for (uint32_t bits : {1u, 2u | 4u, 2u, 4u}) {
    objectAddBusyFlags(s.c, bits);
    EXPECT_EQ(cmdDeleteObject(frameWindow(), 0, 0), 0) << bits;
    objectClearBusyFlags(s.c, bits);
  }
  projectSetFlags(s.p, projectFlagBusy);
  EXPECT_EQ(cmdDeleteObject(frameWindow(), 0, 0), 0);
  projectClearFlags(s.p, projectFlagBusy);
  EXPECT_EQ(objectListCount(s.p->objectList), 3u);
  EXPECT_EQ(historyCount(s.p), 0u);
}

TEST_F(EditObjectCommands, DuplicateCopiesRasterAndPixelFilterObjectsOnTop) {
  ObjectServerHooks hooks = {};
  hooks.cloneInstance = cloneInstance;
  hooks.closeInstance = closeInstance;
  objectSetServerHooks(&hooks);
  // The counters are shared by the whole file, so they start from zero here.
  clonedInstances = closedInstances = 0;
  Stack s = threeObjects();
  ASSERT_NE(s.p, nullptr);
  objectSetName(s.c, "Leaf");
  objectSetOpacity(s.c, 130);
  objectSetBlendMode(s.c, 3);
  objectAddFlags(s.c, objectFlagProtected);
  // Answers have to be queued before the command runs, because the command does not return until
  // its dialog is closed. 1 is OK and accepts the proposed name.
  wgSeamAnswer(1);
  EXPECT_EQ(cmdDuplicateObject(frameWindow(), 0, 0), 1);
  ASSERT_EQ(objectListCount(s.p->objectList), 4u);
  Object* copy = objectListGetAt(s.p->objectList, 3);
  ASSERT_NE(copy, s.c);
  char name[256] = "";
  objectGetName(copy, name, 255);
  EXPECT_STREQ(name, "Leaf copy");
  EXPECT_EQ(samplesOf(copy->image), samplesOf(s.c->image));
  EXPECT_EQ(samplesOf(copy->mask), samplesOf(s.c->mask));
  EXPECT_EQ(objectGetOpacity(copy), 130u);
  EXPECT_EQ(objectGetBlendMode(copy), 3u);
  // The linked bit is left out of the comparison because c is linked to a; the other flags, the
  // protected one set above included, must match.
  EXPECT_EQ(objectGetFlags(copy) & ~uint32_t(objectFlagLinked), objectGetFlags(s.c) & ~uint32_t(objectFlagLinked));
  EXPECT_EQ(shelfObjects(s.p).front(), copy);
  EXPECT_EQ(historyName(s.p, 0), "Duplicate Object");
  historyUndo(s.p);
  EXPECT_EQ(objectListCount(s.p->objectList), 3u);
  historyRedo(s.p);
  EXPECT_EQ(objectListCount(s.p->objectList), 4u);
  // Cancel adds nothing.
  wgSeamAnswer(2);
  EXPECT_EQ(cmdDuplicateObject(frameWindow(), 0, 0), 0);
  EXPECT_EQ(objectListCount(s.p->objectList), 4u);
  // A pixel-filter object's copy has its own instance.
  Object* f = objectCreatePixelFilter();
  objectSetImage(f, imageCreate(8, 8, colorModeRgb));
  objectSetMask(f, imageCreate(8, 8, colorModeGray));
  objectSetFilterInstance(f, reinterpret_cast<ServerInstance*>(uintptr_t(0x1000)));
  addObject(s.p, f);
  objectListItemInsert(s.p, f);
  // Called directly with a name, so no dialog answer is needed.
  Object* fc = objectDuplicateUndoable(s.p, f, "F copy");
  ASSERT_NE(fc, nullptr);
  ServerInstance* instance = nullptr;
  objectGetFilterInstance(fc, &instance);
  EXPECT_EQ(instance, reinterpret_cast<ServerInstance*>(uintptr_t(0x1100)));
  // One clone since the reset: duplicating the raster object, with its undo and redo, asked for
  // none.
  EXPECT_EQ(clonedInstances, 1);
  // The project is closed while the fake hooks are still installed, so that closing a made-up
  // handle can only reach closeInstance.
  closeAll();
  objectSetServerHooks(nullptr);
}

TEST_F(EditObjectCommands, DuplicateProposesTheNameCutTo255BeforeCopy) {
  Object* o = objectCreateImage();
  std::string longName(300, 'n');
  objectSetName(o, longName.c_str());
  char proposed[300] = "";
  objectDuplicateProposedName(o, proposed, sizeof proposed);
  // 300 characters are cut to 255 and " copy" adds 5, so the result is 260 long and fits the
  // buffer with its terminator.
  EXPECT_EQ(std::string(proposed), std::string(255, 'n') + " copy");
  objectFree(o);
}

TEST_F(EditObjectCommands, MergePlaceholdersNameThemselvesAndAddNoStep) {
  Stack s = threeObjects();
  ASSERT_NE(s.p, nullptr);
  // One answer for each of the two messages, queued in the order the commands run.
  wgSeamAnswer(1);
  wgSeamAnswer(1);
  EXPECT_EQ(cmdMergeVisible(frameWindow(), 0, 0), 0);
  EXPECT_EQ(cmdMergeLinked(frameWindow(), 0, 0), 0);
  ASSERT_EQ(wgSeamShownCount(), 2);
  EXPECT_STREQ(wgSeamShownAt(0).text, "Merge Visible");
  EXPECT_STREQ(wgSeamShownAt(1).text, "Merge Linked");
  EXPECT_EQ(historyCount(s.p), 0u);
  EXPECT_EQ(objectListCount(s.p->objectList), 3u);
}

TEST_F(EditObjectCommands, FlushAsksFirstAndFreesEachStepOnce) {
  Project* p = openProject(32, 32, colorModeRgb);
  ASSERT_NE(p, nullptr);
  // An empty history asks nothing.
  EXPECT_EQ(cmdFlushHistory(frameWindow(), 0, 0), 1);
  EXPECT_EQ(wgSeamShownCount(), 0);
  // Reset because another test may have left a count behind.
  freedSteps = 0;
  addSpySteps(p, 3);
  wgSeamAnswer(IDNO);
  cmdFlushHistory(frameWindow(), 0, 0);
  EXPECT_EQ(historyCount(p), 3u);
  EXPECT_EQ(freedSteps, 0);
  ASSERT_EQ(wgSeamShownCount(), 1);
  EXPECT_STREQ(wgSeamShownAt(0).text,
               "The projects contains 3 level(s) of undo/redo data.\n Would you like to discard them ?");
  wgSeamAnswer(IDYES);
  cmdFlushHistory(frameWindow(), 0, 0);
  EXPECT_EQ(historyCount(p), 0u);
  EXPECT_EQ(freedSteps, 3);
  // Clearing an already empty history must not free the three steps again.
  historyClear(p);
  EXPECT_EQ(freedSteps, 3);
}

TEST_F(EditObjectCommands, LevelsDialogAcceptsOnlyPositiveNumbersAndLoweringTrims) {
  Project* p = openProject(32, 32, colorModeRgb);
  ASSERT_NE(p, nullptr);
  const struct {
    const char* text;
    bool ok;
  } cases[] = {{"0", false}, {"abc", false}, {"-3", false}, {"", false}, {"12x", false}, {"7", true}};
  for (const auto& c : cases) {
    // Answer 2 cancels, so the loop only looks at the OK button and leaves the levels alone. The
    // check relies on the field text being in place when readOk runs.
    wgSeamAnswerWith(2, readOk, nullptr);
    wgSeamAnswerField(1365, c.text);
    cmdUndoLevels(frameWindow(), 0, 0);
    EXPECT_EQ(okEnabled, c.ok) << c.text;
  }
  // OK on a refused number leaves the dialog open and the levels as they were.
  wgSeamAnswer(1);
  wgSeamAnswerField(1365, "0");
  cmdUndoLevels(frameWindow(), 0, 0);
  unsigned levels = 0;
  historyGetLevels(p, &levels);
  EXPECT_EQ(levels, 10u);
  addSpySteps(p, 6);
  // Reset after the steps are added, so only those freed by lowering the levels count: 6 steps cut
  // to 4 frees 2.
  freedSteps = 0;
  wgSeamAnswer(1);
  wgSeamAnswerField(1365, "4");
  cmdUndoLevels(frameWindow(), 0, 0);
  historyGetLevels(p, &levels);
  EXPECT_EQ(levels, 4u);
  EXPECT_EQ(historyCount(p), 4u);
  EXPECT_EQ(freedSteps, 2);
}

TEST_F(EditObjectCommands, UndoRedoLevelsAndFlushRefuseWhileLockedOrAnObjectIsBusy) {
  Stack s = threeObjects();
  ASSERT_NE(s.p, nullptr);
  objectMoveBy(s.p, 5, 0);
  objectMoveBy(s.p, 5, 0);
  // c goes from 20 to 25 to 30 and back to 25, leaving one step to undo and one to redo, so
  // neither command could refuse merely for lack of a step.
  historyUndo(s.p);
  int32_t x, y;
  for (int form = 0; form < 2; ++form) {
    // Form 0 locks the project. Form 1 marks only b busy, which none of the moves touched: one
    // busy object anywhere is enough to block the history.
    if (form == 0) projectSetFlags(s.p, projectFlagBusy);
    else objectAddBusyFlags(s.b, objectBusyLayerMaskToo);
    cmdUndo(frameWindow(), 0, 0);
    cmdRedo(frameWindow(), 0, 0);
    historyGoTo(s.p, 0);
    position(s.c, &x, &y);
    EXPECT_EQ(x, 25) << form;
    cmdUndoLevels(frameWindow(), 0, 0);
    cmdFlushHistory(frameWindow(), 0, 0);
    // No answer is queued: the refusal has to come before either dialog is shown.
    EXPECT_EQ(wgSeamShownCount(), 0) << form;
    EXPECT_EQ(historyCount(s.p), 2u);
    projectClearFlags(s.p, projectFlagBusy);
    objectClearBusyFlags(s.b, objectBusyLayerMaskToo);
  }
  // With both locks gone the same commands work again, so the refusals above came from the locks.
  cmdUndo(frameWindow(), 0, 0);
  position(s.c, &x, &y);
  EXPECT_EQ(x, 20);
  cmdRedo(frameWindow(), 0, 0);
  position(s.c, &x, &y);
  EXPECT_EQ(x, 25);
}
