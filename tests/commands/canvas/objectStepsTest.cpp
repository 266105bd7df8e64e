// The object history steps (insertion, deletion, attributes) with the objects' lifetimes counted, and
// the commands built on them: the opacity digit keys, Alt+V and Alt+X.
#include "commands/objectHistory.h"
#include "shell/commandHandlers.h"
#include "canvasFixture.h"

using namespace canvasTest;

namespace {

int closedInstances = 0;
int closeInstance(ServerInstance*) {
  ++closedInstances;
  return 1;
}

class ObjectSteps : public CanvasTest {};

// Two linked objects among three; the project holds them bottom to top a, b, c.
struct Stack {
  Project* p;
  Object *a, *b, *c;
};

Stack threeObjects() {
  Stack s;
  s.p = openProject(64, 48, colorModeRgb);
  s.a = addObject(s.p, rasterObject(0, 0, 64, 48, colorModeRgb, 1));
  s.b = addObject(s.p, rasterObject(5, 6, 10, 12, colorModeRgb, 2));
  s.c = addObject(s.p, rasterObject(20, 3, 8, 9, colorModeRgb, 3));
  objectLink(s.a, s.c);
  for (Object* o : {s.a, s.b, s.c}) objectListItemInsert(s.p, o);
  return s;
}

uint32_t indexOf(Object* o) {
  uint32_t i = 999;
  objectGetIndex(o, &i);
  return i;
}

}  // namespace

TEST_F(ObjectSteps, DeleteUndoThenANewChangeKeepsTheObject) {
  Stack s = threeObjects();
  ASSERT_NE(s.p, nullptr);
  int64_t live = objectLiveAllocationCount();
  ASSERT_EQ(historyAddObjectDeletion(s.p, s.b, "Delete Object"), 1);
  EXPECT_EQ(objectListCount(s.p->objectList), 2u);
  EXPECT_EQ(shelfObjects(s.p), std::vector<Object*>({s.c, s.a}));
  EXPECT_EQ(historyName(s.p, 0), "Delete Object");
  ASSERT_EQ(historyUndo(s.p), 1);
  EXPECT_EQ(indexOf(s.b), 1u);
  EXPECT_EQ(shelfObjects(s.p), std::vector<Object*>({s.c, s.b, s.a}));
  // The redo tail (the deletion) goes with the next step: the object is in the list and stays.
  historyAddObjectAttributes(s.p, s.a, "Object Opacity");
  EXPECT_EQ(historyCount(s.p), 1u);
  EXPECT_EQ(objectLiveAllocationCount(), live);
  objectSetOpacity(s.b, 77);
  EXPECT_EQ(objectGetOpacity(s.b), 77u);
  // Delete again and let the step go with the history: the object goes with it.
  historyAddObjectDeletion(s.p, s.b, "Delete Object");
  historyClear(s.p);
  EXPECT_EQ(objectLiveAllocationCount(), live - 1);
}

TEST_F(ObjectSteps, LinksSurviveDeleteStackMoveAndInsertionUndoAndRedo) {
  Stack s = threeObjects();
  ASSERT_NE(s.p, nullptr);
  ASSERT_TRUE(objectIsLinked(s.a, s.c));
  // Deleting the partner below and bringing it back.
  historyAddObjectDeletion(s.p, s.a, "Delete Object");
  EXPECT_FALSE(objectIsLinked(s.a, s.c));
  historyUndo(s.p);
  EXPECT_TRUE(objectIsLinked(s.a, s.c));
  historyRedo(s.p);
  historyUndo(s.p);
  EXPECT_TRUE(objectIsLinked(s.a, s.c));
  EXPECT_FALSE(objectIsLinked(s.a, s.b));
  // A stack move of the partner: c to the bottom, and back by undo.
  historyAddObjectAttributes(s.p, s.c, "Object To Back");
  objectMoveToIndex(s.c, 0);
  EXPECT_TRUE(objectIsLinked(s.a, s.c));
  historyUndo(s.p);
  EXPECT_EQ(indexOf(s.c), 2u);
  EXPECT_TRUE(objectIsLinked(s.a, s.c));
  historyRedo(s.p);
  EXPECT_EQ(indexOf(s.c), 0u);
  EXPECT_TRUE(objectIsLinked(s.a, s.c));
  EXPECT_FALSE(objectIsLinked(s.b, s.c));
  // An inserted object linked after its insertion keeps the link through undo and redo.
  Object* d = addObject(s.p, rasterObject(1, 1, 4, 4, colorModeRgb, 4));
  objectListItemInsert(s.p, d);
  historyAddObjectInsertion(s.p, d, "Paste");
  objectLink(d, s.b);
  historyUndo(s.p);
  EXPECT_EQ(objectListCount(s.p->objectList), 3u);
  historyRedo(s.p);
  EXPECT_EQ(indexOf(d), 3u);
  EXPECT_TRUE(objectIsLinked(d, s.b));
  EXPECT_TRUE(objectIsLinked(s.a, s.c));
  EXPECT_EQ(shelfObjects(s.p), std::vector<Object*>({d, s.b, s.a, s.c}));
}

TEST_F(ObjectSteps, InsertionUndoneThenANewChangeFreesTheObjectOnce) {
  ObjectServerHooks hooks = {};
  hooks.closeInstance = closeInstance;
  objectSetServerHooks(&hooks);
  closedInstances = 0;
  Stack s = threeObjects();
  ASSERT_NE(s.p, nullptr);
  int64_t live = objectLiveAllocationCount();
  // A pixel-filter object with a (stand-in) server instance.
  Object* f = objectCreatePixelFilter();
  objectSetImage(f, imageCreate(8, 8, colorModeRgb));
  objectSetMask(f, imageCreate(8, 8, colorModeGray));
  objectSetFilterInstance(f, reinterpret_cast<ServerInstance*>(uintptr_t(0x1234)));
  addObject(s.p, f);
  objectListItemInsert(s.p, f);
  ASSERT_EQ(historyAddObjectInsertion(s.p, f, "New Pixel Filter Object"), 1);
  historyUndo(s.p);
  EXPECT_EQ(objectListCount(s.p->objectList), 3u);
  EXPECT_EQ(closedInstances, 0);
  historyAddObjectAttributes(s.p, s.a, "Toggle Object visibility");
  EXPECT_EQ(closedInstances, 1);
  EXPECT_EQ(objectLiveAllocationCount(), live);
  historyClear(s.p);
  EXPECT_EQ(closedInstances, 1);
  objectSetServerHooks(nullptr);
}

TEST_F(ObjectSteps, TrimmingFreesOnlyObjectsNoListHolds) {
  Stack s = threeObjects();
  ASSERT_NE(s.p, nullptr);
  historySetLevels(s.p, 2);
  int64_t live = objectLiveAllocationCount();
  // Deleted objects go once their steps are trimmed; inserted ones stay in the list.
  historyAddObjectDeletion(s.p, s.b, "Delete Object");
  historyAddObjectDeletion(s.p, s.c, "Delete Object");
  EXPECT_EQ(objectLiveAllocationCount(), live);
  Object* d = addObject(s.p, rasterObject(0, 0, 3, 3, colorModeRgb, 5));
  historyAddObjectInsertion(s.p, d, "Paste");
  EXPECT_EQ(historyCount(s.p), 2u);
  EXPECT_EQ(objectLiveAllocationCount(), live);  // b went, d came
  Object* e = addObject(s.p, rasterObject(0, 0, 3, 3, colorModeRgb, 6));
  historyAddObjectInsertion(s.p, e, "Paste");
  EXPECT_EQ(objectLiveAllocationCount(), live);  // c went, e came
  EXPECT_EQ(objectListCount(s.p->objectList), 3u);
  historyUndo(s.p);
  historyUndo(s.p);
  EXPECT_EQ(objectListCount(s.p->objectList), 1u);
  historyClear(s.p);
  EXPECT_EQ(objectLiveAllocationCount(), live - 2);
}

TEST_F(ObjectSteps, StackMoveUndoPutsTheItemBackAtItsShelfPlace) {
  Stack s = threeObjects();
  ASSERT_NE(s.p, nullptr);
  historyAddObjectAttributes(s.p, s.a, "Object To Front");
  objectListItemRemove(s.p, s.a);
  objectMoveToIndex(s.a, 2);
  objectListItemInsert(s.p, s.a);
  EXPECT_EQ(shelfObjects(s.p), std::vector<Object*>({s.a, s.c, s.b}));
  historyUndo(s.p);
  EXPECT_EQ(indexOf(s.a), 0u);
  EXPECT_EQ(shelfObjects(s.p), std::vector<Object*>({s.c, s.b, s.a}));
  historyRedo(s.p);
  EXPECT_EQ(shelfObjects(s.p), std::vector<Object*>({s.a, s.c, s.b}));
}

TEST_F(ObjectSteps, DigitKeysSetOpacityUnlessAnEditFieldHasTheFocus) {
  Stack s = threeObjects();
  ASSERT_NE(s.p, nullptr);
  SetFocus(projectGetWindow(s.p));
  const struct {
    uint32_t id;
    uint32_t opacity;
  } keys[] = {{40525, 25}, {40526, 50}, {40527, 75}, {40528, 100}, {40529, 125},
              {40530, 150}, {40531, 175}, {40532, 200}, {40533, 225}, {40534, 255}};
  uint32_t steps = 0;
  for (const auto& k : keys) {
    objectSetOpacity(s.c, 1);
    EXPECT_EQ(cmdObjectOpacity(frameWindow(), k.id, 0), 1);
    EXPECT_EQ(objectGetOpacity(s.c), k.opacity) << k.id;
    EXPECT_EQ(historyCount(s.p), ++steps);
    EXPECT_EQ(historyName(s.p, steps - 1), "Object Opacity");
  }
  // Undo gives back the opacity the key found.
  historyUndo(s.p);
  EXPECT_EQ(objectGetOpacity(s.c), 1u);
  HWND edit = CreateWindowExA(0, "EDIT", "", WS_CHILD | WS_VISIBLE, 0, 0, 40, 20, frameWindow(), nullptr,
                              GetModuleHandleA(nullptr), nullptr);
  SetFocus(edit);
  ASSERT_EQ(GetFocus(), edit);
  EXPECT_EQ(cmdObjectOpacity(frameWindow(), 40529, 0), 0);
  EXPECT_EQ(objectGetOpacity(s.c), 1u);
  DestroyWindow(edit);
}

TEST_F(ObjectSteps, VisibilityAndProtectionTogglesAreStepsEach) {
  Stack s = threeObjects();
  ASSERT_NE(s.p, nullptr);
  uint32_t flags = objectGetFlags(s.c);
  cmdToggleObjectVisibility(frameWindow(), 40548, 0);
  EXPECT_FALSE(objectHasFlags(s.c, objectFlagVisible));
  cmdToggleObjectVisibility(frameWindow(), 40548, 0);
  EXPECT_TRUE(objectHasFlags(s.c, objectFlagVisible));
  cmdToggleObjectProtection(frameWindow(), 40549, 0);
  EXPECT_TRUE(objectHasFlags(s.c, objectFlagProtected));
  EXPECT_EQ(historyCount(s.p), 3u);
  EXPECT_EQ(historyName(s.p, 0), "Toggle Object visibility");
  EXPECT_EQ(historyName(s.p, 2), "Toggle Object protection");
  historyUndo(s.p);
  historyUndo(s.p);
  historyUndo(s.p);
  EXPECT_EQ(objectGetFlags(s.c), flags);
  // Without a project these do nothing.
  closeAll();
  EXPECT_EQ(cmdToggleObjectVisibility(frameWindow(), 40548, 0), 0);
  EXPECT_EQ(cmdObjectOpacity(frameWindow(), 40534, 0), 0);
}
