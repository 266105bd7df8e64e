// Object > Add Mask and Remove Mask in project windows: the mask contents each way makes, the
// flags, what undo and redo give back (the old mask's contents too), and that trimming and dropping
// steps frees every mask once (the fixture counts live images).
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "commands/layerMaskCommands.h"
#include "shell/commandHandlers.h"
#include "tests/commands/canvas/canvasFixture.h"

using namespace canvasTest;

namespace {

class LayerMaskCommands : public CanvasTest {};

// A 100 x 80 raster object at (10, 20), the active one, and a selection of canvas x 30-60 over all
// rows.
struct Scene {
  Project* p;
  Object* o;
};

Scene scene() {
  Scene s = {openProject(200, 150, colorModeRgb), nullptr};
  if (!s.p) return s;
  s.o = addObject(s.p, rasterObject(10, 20, 100, 80, colorModeRgb, 3));
  objectListSetActiveIndex(projectGetObjectList(s.p), 0);
  Image* mask = projectGetSelectionMask(s.p);
  fillValue(mask, 0);
  for (int32_t y = 0; y < 150; ++y)
    for (int32_t x = 30; x < 60; ++x) sampleAt(mask, 0, x, y) = 255;
  projectSetFlags(s.p, projectFlagQuickMask);
  projectUpdateSelectionBounds(s.p);
  return s;
}

typedef LRESULT (*Handler)(HWND, WPARAM, LPARAM);

// What each way leaves at object x 5 (outside the selection) and x 25 (canvas 35, inside).
struct Way {
  const char* name;
  Handler handler;
  uint8_t outside, inside;
};

const Way ways[] = {{"Reveal All", cmdRevealAll, 255, 255},
                    {"Hide All", cmdHideAll, 0, 0},
                    {"Reveal Selection", cmdRevealSelection, 0, 255},
                    {"Hide Selection", cmdHideSelection, 255, 0}};

}  // namespace

TEST_F(LayerMaskCommands, EachWayFillsANewMaskAndUndoGivesBackTheOldOneWithItsContents) {
  for (const Way& way : ways)
    for (bool hadMask : {false, true}) {
      SCOPED_TRACE(std::string(way.name) + (hadMask ? " over a mask" : " without a mask"));
      Scene s = scene();
      ASSERT_NE(s.o, nullptr);
      Image* old = nullptr;
      if (hadMask) {
        old = imageCreate(100, 80, colorModeGray);
        fillValue(old, 77);
        objectSetLayerMask(s.o, old);
        objectAddFlags(s.o, objectFlagLayerMask | objectFlagEditLayerMask);
      }
      const uint32_t flagsBefore = objectGetFlags(s.o);
      EXPECT_EQ(way.handler(frameWindow(), 0, 0), 1);
      ASSERT_EQ(historyCount(s.p), 1u);
      EXPECT_EQ(historyName(s.p, 0), "Add Mask");
      Image* made = objectGetLayerMask(s.o);
      ASSERT_NE(made, nullptr);
      EXPECT_NE(made, old);
      EXPECT_EQ(made->width, 100);
      EXPECT_EQ(sampleAt(made, 0, 5, 40), way.outside);
      EXPECT_EQ(sampleAt(made, 0, 25, 40), way.inside);
      EXPECT_NE(objectGetFlags(s.o) & objectFlagLayerMask, 0u);
      EXPECT_EQ(objectGetFlags(s.o) & objectFlagEditLayerMask, flagsBefore & objectFlagEditLayerMask);

      EXPECT_EQ(historyUndo(s.p), 1);
      EXPECT_EQ(objectGetLayerMask(s.o), old);
      EXPECT_EQ(objectGetFlags(s.o), flagsBefore);
      if (old) {
        EXPECT_EQ(sampleAt(old, 0, 25, 40), 77) << "the old contents are back";
      }
      EXPECT_EQ(historyRedo(s.p), 1);
      EXPECT_EQ(objectGetLayerMask(s.o), made);
      EXPECT_EQ(sampleAt(made, 0, 25, 40), way.inside);
      // Undone again and the step dropped by a new one: the made mask is freed once (the fixture
      // counts it), the old one stays attached.
      EXPECT_EQ(historyUndo(s.p), 1);
      EXPECT_EQ(cmdRevealAll(frameWindow(), 0, 0), 1);
      EXPECT_EQ(historyCount(s.p), 1u);
      closeAll();
    }
}

TEST_F(LayerMaskCommands, SelectionWaysNeedQuickMaskARasterObjectAndASelectionOverIt) {
  Scene s = scene();
  ASSERT_NE(s.o, nullptr);
  projectClearFlags(s.p, projectFlagQuickMask);
  EXPECT_EQ(cmdRevealSelection(frameWindow(), 0, 0), 0);
  EXPECT_EQ(wgSeamShownCount(), 0) << "refused quietly";
  projectSetFlags(s.p, projectFlagQuickMask);

  // A type object: refused, no step.
  Object* type = objectCreateType();
  objectSetImage(type, imageCreate(50, 40, colorModeRgb));
  addObject(s.p, type);
  objectListSetActiveIndex(projectGetObjectList(s.p), 1);
  ASSERT_EQ(projectGetActiveObject(s.p), type);
  wgSeamClear();
  wgSeamAnswer(1);
  EXPECT_EQ(cmdHideSelection(frameWindow(), 0, 0), 0);
  EXPECT_STREQ(wgSeamShownAt(0).text, "No pixels selected!");
  EXPECT_EQ(historyCount(s.p), 0u);
  // Reveal All and Hide All take any object.
  EXPECT_EQ(cmdHideAll(frameWindow(), 0, 0), 1);
  EXPECT_EQ(historyCount(s.p), 1u);

  // A selection beside the object: refused late, the step stays and undoes.
  objectListSetActiveIndex(projectGetObjectList(s.p), 0);
  Image* mask = projectGetSelectionMask(s.p);
  fillValue(mask, 0);
  for (int32_t y = 0; y < 10; ++y)
    for (int32_t x = 150; x < 190; ++x) sampleAt(mask, 0, x, y) = 255;
  projectUpdateSelectionBounds(s.p);
  wgSeamClear();
  wgSeamAnswer(1);
  EXPECT_EQ(cmdRevealSelection(frameWindow(), 0, 0), 0);
  EXPECT_STREQ(wgSeamShownAt(0).text, "No pixels selected");
  EXPECT_EQ(historyCount(s.p), 2u);
  EXPECT_EQ(historyUndo(s.p), 1);
  EXPECT_EQ(objectGetLayerMask(s.o), nullptr);
}

TEST_F(LayerMaskCommands, RemoveMaskAppliedMakesHiddenPixelsTransparentAndUndoesBoth) {
  Scene s = scene();
  ASSERT_NE(s.o, nullptr);
  EXPECT_EQ(cmdRemoveMask(frameWindow(), 0, 0), 1) << "no mask: nothing asked";
  EXPECT_EQ(wgSeamShownCount(), 0);
  // Half hidden: the right half of the layer mask is 0.
  Image* layer = imageCreate(100, 80, colorModeGray);
  fillValue(layer, 255);
  for (int32_t y = 0; y < 80; ++y)
    for (int32_t x = 50; x < 100; ++x) sampleAt(layer, 0, x, y) = 0;
  objectSetLayerMask(s.o, layer);
  objectAddFlags(s.o, objectFlagLayerMask | objectFlagEditLayerMask);
  const std::vector<uint8_t> transparency = samplesOf(objectGetMask(s.o));

  wgSeamAnswer(IDCANCEL);
  EXPECT_EQ(cmdRemoveMask(frameWindow(), 0, 0), 0);
  EXPECT_EQ(objectGetLayerMask(s.o), layer);
  EXPECT_EQ(historyCount(s.p), 0u);

  wgSeamAnswer(IDYES);
  EXPECT_EQ(cmdRemoveMask(frameWindow(), 0, 0), 1);
  EXPECT_STREQ(wgSeamShownAt(1).text, "Would you like to apply the mask before discarding it ? ");
  EXPECT_EQ(historyName(s.p, 0), "Remove Mask");
  EXPECT_EQ(objectGetLayerMask(s.o), nullptr);
  EXPECT_EQ(objectGetFlags(s.o) & (objectFlagLayerMask | objectFlagEditLayerMask), 0u);
  EXPECT_EQ(sampleAt(objectGetMask(s.o), 0, 75, 40), 0);
  EXPECT_EQ(sampleAt(objectGetMask(s.o), 0, 25, 40), 255);
  EXPECT_NE(projectTestFlags(s.p, projectFlagModified), 0);

  EXPECT_EQ(historyUndo(s.p), 1);
  EXPECT_EQ(objectGetLayerMask(s.o), layer);
  EXPECT_NE(objectGetFlags(s.o) & objectFlagLayerMask, 0u);
  EXPECT_EQ(samplesOf(objectGetMask(s.o)), transparency);
  EXPECT_EQ(historyRedo(s.p), 1);
  EXPECT_EQ(objectGetLayerMask(s.o), nullptr);
  EXPECT_EQ(sampleAt(objectGetMask(s.o), 0, 75, 40), 0);

  // Undone, then Remove Mask without applying: the transparency stays; the first step's redo tail
  // is dropped and frees what it held.
  EXPECT_EQ(historyUndo(s.p), 1);
  wgSeamAnswer(IDNO);
  EXPECT_EQ(cmdRemoveMask(frameWindow(), 0, 0), 1);
  EXPECT_EQ(samplesOf(objectGetMask(s.o)), transparency);
  EXPECT_EQ(historyCount(s.p), 1u);
  EXPECT_EQ(historyUndo(s.p), 1);
  EXPECT_EQ(objectGetLayerMask(s.o), layer);
}

TEST_F(LayerMaskCommands, TrimmedStepsFreeEachMaskOnce) {
  Scene s = scene();
  ASSERT_NE(s.o, nullptr);
  historySetLevels(s.p, 2);
  // Four masks one after another; only two steps are kept, the masks they replaced freed on the way.
  for (Handler h : {cmdRevealAll, cmdHideAll, cmdRevealSelection, cmdHideSelection}) EXPECT_EQ(h(frameWindow(), 0, 0), 1);
  EXPECT_EQ(historyCount(s.p), 2u);
  wgSeamAnswer(IDNO);
  EXPECT_EQ(cmdRemoveMask(frameWindow(), 0, 0), 1);
  EXPECT_EQ(historyCount(s.p), 2u);
  EXPECT_EQ(historyUndo(s.p), 1);
  EXPECT_EQ(historyUndo(s.p), 1);
  EXPECT_EQ(sampleAt(objectGetLayerMask(s.o), 0, 25, 40), 255) << "Reveal Selection's mask";
}
