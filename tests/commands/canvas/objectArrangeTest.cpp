// Object > Arrange on each place of a three-object stack (list, shelf, step, undo and redo, links),
// Disable/Enable Mask, and the layer mask written from the pixels and inverted.
#include <string>
#include <vector>

#include "commands/objectHistory.h"
#include "image/blit.h"
#include "shell/commandHandlers.h"
#include "canvasFixture.h"

using namespace canvasTest;

namespace {

// Runs the arrange commands and the layer mask commands on small projects and checks list, shelf,
// flags, samples and history afterwards. For arranging, threeObjects builds the stack, the
// expected order is worked out on a plain vector, and the state after the command, its undo and
// its redo is compared with it; the shelf must show the list reversed. The mask tests compare with
// a separate conversion of the same pixels.
class ObjectArrange : public CanvasTest {};

struct Stack {
  Project* p;
  Object *a, *b, *c;
};

// Bottom to top a, b, c; a linked to c, b unlinked.
Stack threeObjects() {
  Stack s;
  s.p = openProject(64, 48, colorModeRgb);
  // Each item goes in as its object does, so the shelf is in the list's order from the start.
  s.a = addObject(s.p, rasterObject(0, 0, 64, 48, colorModeRgb, 1));
  objectListItemInsert(s.p, s.a);
  s.b = addObject(s.p, rasterObject(5, 6, 10, 12, colorModeRgb, 2));
  objectListItemInsert(s.p, s.b);
  s.c = addObject(s.p, rasterObject(20, 3, 8, 9, colorModeRgb, 3));
  objectListItemInsert(s.p, s.c);
  // The link spans b, so moves that change the indices of a and c show whether a link follows the
  // objects or their places in the list.
  objectLink(s.a, s.c);
  return s;
}

std::vector<Object*> listObjects(Project* p) {
  std::vector<Object*> out;
  for (Object* o = objectListGetFirst(projectGetObjectList(p)); o; o = objectGetNext(o)) out.push_back(o);
  return out;
}

std::vector<Object*> reversed(std::vector<Object*> v) { return std::vector<Object*>(v.rbegin(), v.rend()); }

// Asks for each pair in both directions, so a link kept on one side only is caught.
void expectOnlyTheACLink(const Stack& s) {
  EXPECT_TRUE(objectIsLinked(s.a, s.c));
  EXPECT_TRUE(objectIsLinked(s.c, s.a));
  EXPECT_FALSE(objectIsLinked(s.a, s.b));
  EXPECT_FALSE(objectIsLinked(s.b, s.a));
  EXPECT_FALSE(objectIsLinked(s.b, s.c));
  EXPECT_FALSE(objectIsLinked(s.c, s.b));
}

typedef LRESULT (*Handler)(HWND, WPARAM, LPARAM);

struct Arrange {
  const char* name;
  Handler handler;
  int to[3];  // the moved object's new list index from index 0, 1 and 2
};

// At the ends there is nowhere to go: forwards from 2 stays at 2 and backwards from 0 stays at 0.
const Arrange arranges[] = {{"to front", cmdObjectToFront, {2, 2, 2}},
                            {"to back", cmdObjectToBack, {0, 0, 0}},
                            {"forwards", cmdObjectForward, {1, 2, 2}},
                            {"backwards", cmdObjectBackward, {0, 0, 1}}};

}  // namespace

TEST_F(ObjectArrange, EachCommandOnEachPlaceMovesListAndShelfWithOneStepKeepingTheLinks) {
  for (const Arrange& arrange : arranges)
    for (int from = 0; from < 3; ++from) {
      SCOPED_TRACE(std::string(arrange.name) + " from " + std::to_string(from));
      Stack s = threeObjects();
      ASSERT_NE(s.p, nullptr);
      objectListSetActiveIndex(projectGetObjectList(s.p), uint32_t(from));
      Object* moved = objectListGetAt(projectGetObjectList(s.p), uint32_t(from));
      const std::vector<Object*> before = listObjects(s.p);
      ASSERT_EQ(shelfObjects(s.p), reversed(before));
      std::vector<Object*> after = before;
      // The target index counts in the list without the moved object. Moving a from 0 to 2 in a,
      // b, c leaves b, c first and then gives b, c, a.
      after.erase(after.begin() + from);
      after.insert(after.begin() + arrange.to[from], moved);

      EXPECT_EQ(arrange.handler(frameWindow(), 0, 0), 1);
      EXPECT_EQ(listObjects(s.p), after);
      EXPECT_EQ(shelfObjects(s.p), reversed(after));
      EXPECT_EQ(projectGetActiveObject(s.p), moved);
      // One step is expected even where the order did not change, such as to front from index 2.
      ASSERT_EQ(historyCount(s.p), 1u);
      EXPECT_EQ(historyName(s.p, 0), "Object Position");
      expectOnlyTheACLink(s);

      ASSERT_EQ(historyUndo(s.p), 1);
      EXPECT_EQ(listObjects(s.p), before);
      EXPECT_EQ(shelfObjects(s.p), reversed(before));
      expectOnlyTheACLink(s);
      ASSERT_EQ(historyRedo(s.p), 1);
      EXPECT_EQ(listObjects(s.p), after);
      EXPECT_EQ(shelfObjects(s.p), reversed(after));
      expectOnlyTheACLink(s);
      // The next round expects a history of one step and a fresh stack, so this project has to go.
      closeAll();
    }
}

TEST_F(ObjectArrange, WithoutAnActiveObjectNothingHappens) {
  Project* p = openProject(32, 32, colorModeRgb);
  ASSERT_NE(p, nullptr);
  // The project is open but holds no object, so the handlers must return 0 and leave the history
  // empty.
  for (const Arrange& arrange : arranges) EXPECT_EQ(arrange.handler(frameWindow(), 0, 0), 0);
  EXPECT_EQ(cmdToggleLayerMask(frameWindow(), 0, 0), 0);
  EXPECT_EQ(cmdLayerMaskFromImage(frameWindow(), 0, 0), 0);
  EXPECT_EQ(cmdInvertLayerMask(frameWindow(), 0, 0), 0);
  EXPECT_EQ(historyCount(p), 0u);
}

TEST_F(ObjectArrange, ToggleMaskWithoutAMaskChangesNothingWithOneFlipsFlag4WithAStepThatUndoes) {
  Project* p = openProject(32, 32, colorModeRgb);
  ASSERT_NE(p, nullptr);
  Object* o = addObject(p, rasterObject(0, 0, 20, 10, colorModeRgb, 1));
  objectListItemInsert(p, o);
  const uint32_t flags = objectGetFlags(o);
  EXPECT_EQ(cmdToggleLayerMask(frameWindow(), 0, 0), 0);
  EXPECT_EQ(objectGetFlags(o), flags);
  EXPECT_EQ(historyCount(p), 0u);

  objectSetLayerMask(o, imageCreate(20, 10, colorModeGray));
  // The flag is set by hand, so the first toggle clears it and the second sets it again; the two
  // undos go back through the same states in reverse.
  objectAddFlags(o, objectFlagLayerMask);
  EXPECT_EQ(cmdToggleLayerMask(frameWindow(), 0, 0), 1);
  EXPECT_EQ(objectGetFlags(o) & objectFlagLayerMask, 0u);
  ASSERT_EQ(historyCount(p), 1u);
  EXPECT_EQ(historyName(p, 0), "Toggle Mask visibility");
  EXPECT_EQ(cmdToggleLayerMask(frameWindow(), 0, 0), 1);
  EXPECT_NE(objectGetFlags(o) & objectFlagLayerMask, 0u);
  ASSERT_EQ(historyUndo(p), 1);
  EXPECT_EQ(objectGetFlags(o) & objectFlagLayerMask, 0u);
  ASSERT_EQ(historyUndo(p), 1);
  EXPECT_NE(objectGetFlags(o) & objectFlagLayerMask, 0u);
}

TEST_F(ObjectArrange, MaskFromPixelsIsTheGreyConversionAndInvertTwiceIsTheIdentityWithoutSteps) {
  for (uint32_t mode : {uint32_t(colorModeRgb), uint32_t(colorModeCmyk)})
    for (bool hadMask : {false, true}) {
      SCOPED_TRACE(std::to_string(mode) + (hadMask ? " over a mask" : " without a mask"));
      Project* p = openProject(64, 48, mode);
      ASSERT_NE(p, nullptr);
      Object* o = addObject(p, rasterObject(3, 4, 40, 30, mode, 5));
      objectListItemInsert(p, o);
      // The object's thumbnail has to exist before the command, as the mask thumbnail's size is
      // compared with it below.
      ASSERT_EQ(objectUpdatePreview(o), 1);
      if (hadMask) {
        Image* old = imageCreate(40, 30, colorModeGray);
        // A uniform 9 differs from the patterned pixels, so an old mask left in place or mixed
        // into the result would show.
        fillValue(old, 9);
        objectSetLayerMask(o, old);
        ASSERT_EQ(objectUpdatePreview(o), 1);
      }
      Image* grey = imageCreate(40, 30, colorModeGray);
      // The expected samples are taken before the command runs and come from the pixels alone, so
      // the cases with and without an old mask are held to the same result.
      ASSERT_EQ(imageBlitConvert(objectGetImage(o), grey, 0, 0, 40, 30, 0, 0, blitCopy), 1);
      const std::vector<uint8_t> expected = samplesOf(grey);
      imageFree(grey);

      EXPECT_EQ(cmdLayerMaskFromImage(frameWindow(), 0, 0), 1);
      Image* mask = objectGetLayerMask(o);
      ASSERT_NE(mask, nullptr);
      EXPECT_EQ(samplesOf(mask), expected);
      // A new mask is put in use; one already there keeps its state.
      if (!hadMask) {
        EXPECT_NE(objectGetFlags(o) & objectFlagLayerMask, 0u);
      }
      Image* thumbnail = objectGetMaskThumbnail(o);
      ASSERT_NE(thumbnail, nullptr);
      EXPECT_EQ(thumbnail->width, objectGetThumbnail(o)->width);
      EXPECT_EQ(thumbnail->height, objectGetThumbnail(o)->height);
      // The thumbnail's corner is the mask's corner (nearest sample).
      EXPECT_EQ(sampleAt(thumbnail, 0, 0, 0), sampleAt(mask, 0, 0, 0));
      const std::vector<uint8_t> thumbnailSamples = samplesOf(thumbnail);

      EXPECT_EQ(cmdInvertLayerMask(frameWindow(), 0, 0), 1);
      // Samples lie row by row: (7, 8) in a mask 40 wide is index 8 * 40 + 7 = 327. One inversion
      // turns v into 255 - v.
      EXPECT_EQ(sampleAt(mask, 0, 7, 8), uint8_t(255 - expected[8 * 40 + 7]));
      EXPECT_EQ(sampleAt(thumbnail, 0, 0, 0), uint8_t(255 - thumbnailSamples[0]));
      EXPECT_EQ(cmdInvertLayerMask(frameWindow(), 0, 0), 1);
      // mask and thumbnail are still the pointers read before the two inversions, so the command
      // has to change the samples in place.
      EXPECT_EQ(samplesOf(mask), expected);
      EXPECT_EQ(samplesOf(thumbnail), thumbnailSamples);
      EXPECT_EQ(historyCount(p), 0u);
      closeAll();
    }
}

TEST_F(ObjectArrange, MaskFromPixelsWithoutMemorySaysSoAndChangesNothing) {
  Project* p = openProject(32, 32, colorModeRgb);
  ASSERT_NE(p, nullptr);
  Object* o = addObject(p, rasterObject(0, 0, 20, 10, colorModeRgb, 1));
  objectListItemInsert(p, o);
  ASSERT_EQ(objectUpdatePreview(o), 1);
  const uint32_t flags = objectGetFlags(o);
  // 0 makes the first allocation fail and 1 the second. Either way no mask, thumbnail or flag may
  // be left behind.
  for (int made : {0, 1}) {
    SCOPED_TRACE(made);
    wgSeamClear();
    wgSeamAnswer(IDOK);
    imageFailAllocationsAfter(made);
    EXPECT_EQ(cmdLayerMaskFromImage(frameWindow(), 0, 0), 0);
    // -1 switches the failure off again before the checks and the next round.
    imageFailAllocationsAfter(-1);
    EXPECT_EQ(objectGetLayerMask(o), nullptr);
    EXPECT_EQ(objectGetMaskThumbnail(o), nullptr);
    EXPECT_EQ(objectGetFlags(o), flags);
    ASSERT_EQ(wgSeamShownCount(), 1);
    EXPECT_STREQ(wgSeamShownAt(0).text, "Not enough memory!");
  }
}
