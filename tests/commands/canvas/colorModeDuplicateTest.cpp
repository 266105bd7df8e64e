// Canvas > Color Mode and Canvas > Duplicate...
#include <string>

#include "commands/canvasCommands.h"
#include "host/hostBlock.h"
#include "host/serverInstance.h"
#include "host/serverRegistry.h"
#include "shell/commandHandlers.h"
#include "wg/button.h"
#include "wg/edit.h"
#include "canvasFixture.h"

using namespace canvasTest;

namespace {

// These tests run the colour mode and duplicate commands on small projects, with the dialog
// answers queued beforehand. Most of them take a snapshot, run the command and compare, so a
// cancelled or failed command must leave the source exactly as it was. The fixtures add nothing to
// the base and serve to group the tests.
class ColorModeCommand : public CanvasTest {};
class Duplicate : public CanvasTest {};

// Gives a project with something to lose in each place: two objects, of which the upper is
// smaller, offset and has a patterned layer mask, and a selection with a single sample set. Both
// objects are handed back through the pointers and belong to the project.
Project* twoObjects(Object** a, Object** b) {
  Project* p = openProject(30, 20, colorModeRgb, "Poster");
  *a = addObject(p, rasterObject(0, 0, 30, 20, colorModeRgb, 1));
  *b = addObject(p, rasterObject(4, 5, 10, 8, colorModeRgb, 2, 128));
  objectSetLayerMask(*b, imageCreate(10, 8, colorModeGray));
  fillPattern(objectGetLayerMask(*b), 7);
  sampleAt(projectGetSelectionMask(p), 0, 2, 2) = 200;
  // The sample above was written straight into the mask, so the bounds have to be brought up to
  // date.
  projectUpdateSelectionBounds(p);
  return p;
}

}  // namespace

TEST_F(ColorModeCommand, TheSameModeDoesNothing) {
  Object *a, *b;
  Project* p = twoObjects(&a, &b);
  ASSERT_NE(p, nullptr);
  ProjectSnapshot before = snapshotOf(p);
  // The project is already RGB, so the command returns 0 before it asks about flattening, although
  // there are two objects.
  EXPECT_EQ(cmdColorModeRGB(frameWindow(), 40034, 0), 0);
  EXPECT_EQ(wgSeamShownCount(), 0);
  EXPECT_EQ(historyCount(p), 0u);
  expectSame(before, snapshotOf(p));
}

TEST_F(ColorModeCommand, OneObjectConvertsWithoutAQuestionAndUndoGivesItBack) {
  Project* p = openProject(30, 20, colorModeRgb);
  ASSERT_NE(p, nullptr);
  Object* a = addObject(p, rasterObject(2, 3, 12, 9, colorModeRgb, 1, 77));
  ProjectSnapshot before = snapshotOf(p);
  cmdColorModeGrayscale(frameWindow(), 40032, 0);
  EXPECT_EQ(wgSeamShownCount(), 0);
  EXPECT_EQ(projectGetColorMode(p), uint32_t(colorModeGray));
  EXPECT_EQ(historyName(p, 0), "Color Mode");
  Object* g = objectListGetFirst(p->objectList);
  // Conversion puts a new object in the list and leaves the old one intact, which is why its mask
  // can still be compared here and why undo can return exact pixels. Converting back from grey
  // could not restore the colours.
  ASSERT_NE(g, a);
  EXPECT_EQ(g->image->colorMode, int32_t(colorModeGray));
  EXPECT_EQ(samplesOf(g->mask), samplesOf(a->mask));
  EXPECT_EQ(g->x, 2);
  EXPECT_EQ(samplesOf(projectGetSelectionMask(p)), before.selectionSamples);
  EXPECT_TRUE(projectIsModified(p));
  // Undo: the RGB object itself, its pixels as they were.
  historyUndo(p);
  expectSame(before, snapshotOf(p));
  EXPECT_EQ(projectGetColorMode(p), uint32_t(colorModeRgb));
  historyRedo(p);
  // Redo returns the object made by the first conversion; it does not convert again.
  EXPECT_EQ(objectListGetFirst(p->objectList), g);
}

TEST_F(ColorModeCommand, TwoObjectsAskWhetherToFlatten) {
  // A row without a step name stands for the cancelled command, which must leave both objects and
  // no history.
  const struct {
    int answer;
    uint32_t objects;
    const char* step;
  } cases[] = {{IDYES, 1, "Color Mode & Flatten"}, {IDNO, 2, "Color Mode"}, {IDCANCEL, 2, nullptr}};
  for (const auto& c : cases) {
    wgSeamClear();
    Object *a, *b;
    Project* p = twoObjects(&a, &b);
    ASSERT_NE(p, nullptr);
    // Cleared after the setup, so a cancelled command can be shown not to set it.
    projectClearFlags(p, projectFlagModified);
    ProjectSnapshot before = snapshotOf(p);
    wgSeamAnswer(c.answer);
    cmdColorModeCMYK(frameWindow(), 40035, 0);
    ASSERT_EQ(wgSeamShownCount(), 1);
    EXPECT_STREQ(wgSeamShownAt(0).text, "Canvas is not flat!\nFlatten image before color mode conversion ?");
    EXPECT_EQ(objectListCount(p->objectList), c.objects);
    if (!c.step) {
      expectSame(before, snapshotOf(p));
      EXPECT_EQ(historyCount(p), 0u);
      EXPECT_FALSE(projectIsModified(p));
      closeAll();
      continue;
    }
    EXPECT_EQ(projectGetColorMode(p), uint32_t(colorModeCmyk));
    ASSERT_EQ(historyCount(p), 1u);
    EXPECT_EQ(historyName(p, 0), c.step);
    for (Object* o = objectListGetFirst(p->objectList); o; o = objectGetNext(o))
      EXPECT_EQ(o->image->colorMode, int32_t(colorModeCmyk));
    if (c.objects == 1) {
      // Flattening leaves one new object with a name of its own, not that of either source object.
      EXPECT_STREQ(objectListGetFirst(p->objectList)->name, "Background");
    } else {
      Object* b2 = objectListGetAt(p->objectList, 1);
      // Conversion applies to the colour image alone; the mask and layer mask must come through
      // sample for sample.
      EXPECT_EQ(samplesOf(b2->mask), samplesOf(b->mask));
      EXPECT_EQ(samplesOf(b2->layerMask), samplesOf(b->layerMask));
    }
    EXPECT_EQ(samplesOf(projectGetSelectionMask(p)), before.selectionSamples);
    historyUndo(p);
    expectSame(before, snapshotOf(p));
    closeAll();
  }
}

TEST_F(ColorModeCommand, AnEmptyProjectChangesOnlyItsMode) {
  // With no objects to convert, the mode itself is all there is to change, and it still has to be
  // a step that can be undone.
  Project* p = openProject(10, 10, colorModeGray);
  ASSERT_NE(p, nullptr);
  cmdColorModeRGB(frameWindow(), 40034, 0);
  EXPECT_EQ(projectGetColorMode(p), uint32_t(colorModeRgb));
  EXPECT_EQ(historyName(p, 0), "Color Mode");
  historyUndo(p);
  EXPECT_EQ(projectGetColorMode(p), uint32_t(colorModeGray));
}

TEST_F(ColorModeCommand, NoMemoryLeavesTheProjectAndItsFlag) {
  Object *a, *b;
  Project* p = twoObjects(&a, &b);
  ASSERT_NE(p, nullptr);
  settle(p);
  projectClearFlags(p, projectFlagModified);
  ProjectSnapshot before = snapshotOf(p);
  // The failure falls on a later image buffer on each turn. With two objects to convert, all four
  // turns are expected to fail, some of them after part of the work is done.
  for (int n = 0; n < 4; ++n) {
    wgSeamClear();
    wgSeamAnswer(IDNO);
    // Two answers are queued because two boxes appear: the question about flattening, then the
    // memory message.
    wgSeamAnswer(IDOK);
    imageFailAllocationsAfter(n);
    cmdColorModeGrayscale(frameWindow(), 40032, 0);
    imageFailAllocationsAfter(-1);
    expectSame(before, snapshotOf(p));
    EXPECT_EQ(historyCount(p), 0u);
    // The flag was clear before the command, so a conversion that was abandoned must not leave the
    // project marked as modified.
    EXPECT_FALSE(projectIsModified(p));
    ASSERT_EQ(wgSeamShownCount(), 2) << n;
    EXPECT_STREQ(wgSeamShownAt(1).text, "Not enough memory!");
    settle(p);
  }
}

namespace {

// Carries data both ways between a test and the dialog callback. The test sets name and flatten,
// and the callback fills in the rest. The -1 values show that the callback has not run.
struct DuplicateLook {
  std::string proposed;
  int flattenEnabled = -1;
  int okEnabledWhenEmpty = -1;
  const char* name = nullptr;
  int flatten = 0;
};

// Runs while the dialog is open. The order matters: the proposed name is read before the field is
// emptied, and the field is filled again after the OK button has been looked at, because an empty
// name disables OK.
void duplicateInspect(HWND dialog, void* data) {
  DuplicateLook* look = static_cast<DuplicateLook*>(data);
  char text[300] = "";
  wgEditGetText(GetDlgItem(dialog, 2048), text, sizeof text);
  look->proposed = text;
  look->flattenEnabled = IsWindowEnabled(GetDlgItem(dialog, 2049)) ? 1 : 0;
  wgEditSetText(GetDlgItem(dialog, 2048), "");
  look->okEnabledWhenEmpty = IsWindowEnabled(GetDlgItem(dialog, 1)) ? 1 : 0;
  // A null name means the test accepts the proposal, so the text read at the start is put back.
  wgEditSetText(GetDlgItem(dialog, 2048), look->name ? look->name : look->proposed.c_str());
  if (look->flatten) wgCheckBoxSetCheck(GetDlgItem(dialog, 2049), 1);
}

}  // namespace

TEST_F(Duplicate, ADeepCopyKeepsEveryObjectAndLeavesTheSource) {
  Object *a, *b;
  Project* p = twoObjects(&a, &b);
  ASSERT_NE(p, nullptr);
  // The source is given an unusual resolution so that the check on the copy can tell whether it
  // was carried over. The copy is expected at 72.2.
  projectSetResolution(p, 300);
  objectSetName(b, "Top");
  // Opacity, blend mode, visibility and the link are all moved away from their initial state, so a
  // copy that left one of them out would show.
  b->opacity = 90;
  b->blendMode = 8;
  objectClearFlags(b, objectFlagVisible);
  objectLink(a, b);
  projectClearFlags(p, projectFlagModified);
  ProjectSnapshot before = snapshotOf(p);
  DuplicateLook look;
  wgSeamAnswerWith(1, duplicateInspect, &look);
  cmdDuplicateCanvas(frameWindow(), 40424, 0);
  EXPECT_EQ(look.proposed, "Copy of Poster");
  EXPECT_EQ(look.flattenEnabled, 1);
  EXPECT_EQ(look.okEnabledWhenEmpty, 0);
  Project* q = projectGetActive();
  ASSERT_NE(q, p);
  ASSERT_NE(q, nullptr);
  EXPECT_STREQ(q->name, "Copy of Poster");
  EXPECT_FLOAT_EQ(projectGetResolution(q), 72.2f);
  ProjectSnapshot copy = snapshotOf(q);
  ASSERT_EQ(copy.objects.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    EXPECT_NE(copy.objects[i].object, before.objects[i].object);
    // The states are compared byte for byte, so a field added to ObjectState later is covered
    // without a change here.
    EXPECT_EQ(memcmp(&copy.objects[i].state, &before.objects[i].state, sizeof(ObjectState)), 0);
    EXPECT_EQ(copy.objects[i].image, before.objects[i].image);
    EXPECT_EQ(copy.objects[i].mask, before.objects[i].mask);
    EXPECT_EQ(copy.objects[i].layerMask, before.objects[i].layerMask);
  }
  // The link must join the two copies to each other, since their originals belong to another
  // project.
  EXPECT_TRUE(objectIsLinked(copy.objects[0].object, copy.objects[1].object));
  EXPECT_EQ(objectListGetActive(q->objectList), copy.objects[1].object);
  expectSame(before, snapshotOf(p));
  EXPECT_EQ(historyCount(p), 0u);
  EXPECT_FALSE(projectIsModified(p));
}

TEST_F(Duplicate, AFlattenedCopyDropsHiddenObjectsAndIsWhiteWhereEmpty) {
  Object *a, *b;
  Project* p = openProject(30, 20, colorModeGray, "Sheet");
  a = addObject(p, rasterObject(0, 0, 10, 10, colorModeGray, 1));
  b = addObject(p, rasterObject(12, 0, 10, 10, colorModeGray, 2));
  // Hidden before the copy, so the flattened result must show nothing of this object.
  objectClearFlags(b, objectFlagVisible);
  DuplicateLook look;
  look.name = "Flat";
  look.flatten = 1;
  wgSeamAnswerWith(1, duplicateInspect, &look);
  cmdDuplicateCanvas(frameWindow(), 40424, 0);
  Project* q = projectGetActive();
  ASSERT_NE(q, p);
  EXPECT_STREQ(q->name, "Flat");
  ASSERT_EQ(objectListCount(q->objectList), 1u);
  Object* f = objectListGetFirst(q->objectList);
  for (uint8_t m : samplesOf(f->mask)) ASSERT_EQ(m, 255);
  // The point 15, 5 lies on the hidden object, which spans x 12 to 22, and 25, 15 lies on neither
  // object. Both must come out white, while 3, 4 keeps the visible object's sample.
  EXPECT_EQ(sampleAt(f->image, 0, 15, 5), 255);
  EXPECT_EQ(sampleAt(f->image, 0, 25, 15), 255);
  EXPECT_EQ(sampleAt(f->image, 0, 3, 4), sampleAt(a->image, 0, 3, 4));
  EXPECT_STREQ(f->name, "Object name");
}

TEST_F(Duplicate, OneObjectDisablesFlattenAndCancelOpensNothing) {
  // A name of 300 characters forces the proposal to be cut short.
  Project* p = openProject(10, 10, colorModeRgb, std::string(300, 'n').c_str());
  ASSERT_NE(p, nullptr);
  addObject(p, rasterObject(0, 0, 10, 10, colorModeRgb, 1));
  DuplicateLook look;
  wgSeamAnswerWith(2, duplicateInspect, &look);
  cmdDuplicateCanvas(frameWindow(), 40424, 0);
  EXPECT_EQ(look.flattenEnabled, 0);
  // The proposal is limited to 255 characters. The prefix takes 8 of them, so 247 are left for the
  // old name.
  EXPECT_EQ(look.proposed, "Copy of " + std::string(255 - 8, 'n'));
  EXPECT_EQ(projectGetActive(), p);
  EXPECT_EQ(projectTableGetCount(), 1u);
}

TEST_F(Duplicate, AFailedCopyOpensNoWindowAndLeavesNothing) {
  Object *a, *b;
  Project* p = twoObjects(&a, &b);
  ASSERT_NE(p, nullptr);
  settle(p);
  // The counts are taken after the project is built and settled, so what is left at the end can be
  // blamed on the command alone.
  int64_t objects = objectLiveAllocationCount(), images = imageLiveAllocationCount();
  DuplicateLook look;
  wgSeamAnswerWith(1, duplicateInspect, &look);
  wgSeamAnswer(IDOK);
  // One object allocation succeeds and the next fails, so the copy breaks off half built and what
  // it already holds has to be released.
  objectFailAllocationsAfter(1);
  cmdDuplicateCanvas(frameWindow(), 40424, 0);
  objectFailAllocationsAfter(-1);
  EXPECT_EQ(projectTableGetCount(), 1u);
  EXPECT_EQ(projectGetActive(), p);
  ASSERT_EQ(wgSeamShownCount(), 2);
  EXPECT_STREQ(wgSeamShownAt(1).text, "Not enough memory!");
  EXPECT_EQ(objectLiveAllocationCount(), objects);
  EXPECT_EQ(imageLiveAllocationCount(), images);
}

namespace {
// Asks an instance for one parameter and returns the server's result. The value goes to the
// caller's buffer, while name and label are scratch space that the request must point to.
uint32_t probeValue(ServerInstance* instance, uint32_t id, void* out) {
  HostBlock block;
  hostBlockInit(&block);
  char name[256], label[256];
  ParamGetRequest get = {&block, 0, id, name, label, out};
  return hostSendMessage(instance, serverMessageParamGet, &get);
}
}  // namespace

// The parameter probe of the host tests stands for a pixel filter's server.
TEST_F(Duplicate, ADeepCopyGivesPixelFiltersTheirOwnInstanceWithTheSameParameters) {
  // The host is set up in order: module, start, object hooks, then the scan that fills the
  // registry. The lookup below finds its record only after that scan.
  hostSetModule(GetModuleHandleA(nullptr));
  char folder[MAX_PATH];
  hostGetProgramDir(folder, sizeof folder);
  ASSERT_EQ(hostStart(), 1);
  hostInstallObjectHooks();
  hostScanPluginDir((std::string(folder) + "fixtures\\host\\params").c_str(), 0);
  ServerRecord* record = serverFind("PixelFilter", "Params");
  ASSERT_NE(record, nullptr);
  Project* p = openProject(40, 30, colorModeRgb, "Live");
  ASSERT_NE(p, nullptr);
  addObject(p, rasterObject(0, 0, 40, 30, colorModeRgb, 1));
  ServerInstance* instance = serverInstanceCreate(record);
  ASSERT_NE(instance, nullptr);
  HostBlock block;
  hostBlockInit(&block);
  // The block names the module of the instance it is sent to, so it is filled in after the
  // instance exists and before any message carries it.
  block.module = serverInstanceGetModule(instance);
  ServerOpenParams open = {&block};
  hostSendMessage(instance, serverMessageOpen, &open);
  uint32_t set = 0xC0FFEE;
  ParamSetRequest request = {&block, 0, 104, &set};
  // The change of parameter is sent between a begin and an end message, and all three go to the
  // source instance before it is duplicated.
  hostSendMessage(instance, serverMessageBeginParams, nullptr);
  hostSendMessage(instance, serverMessageParamSet, &request);
  hostSendMessage(instance, serverMessageEndParams, nullptr);
  Object* filter = objectCreatePixelFilter();
  // From here the filter object carries the instance, and duplicating the object has to give the
  // copy another one.
  objectSetFilterInstance(filter, instance);
  objectSetImage(filter, imageCreate(128, 128, colorModeRgb));
  objectSetMask(filter, imageCreate(128, 128, colorModeGray));
  objectSetPosition(filter, 3, 4, 0);
  addObject(p, filter);
  DuplicateLook look;
  wgSeamAnswerWith(1, duplicateInspect, &look);
  cmdDuplicateCanvas(frameWindow(), 40424, 0);
  Project* q = projectGetActive();
  ASSERT_NE(q, p);
  Object* copy = objectListGetAt(q->objectList, 1);
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy->filterInstance, nullptr);
  // A different pointer shows that the instance is not shared; the value read below shows that its
  // parameters came along.
  EXPECT_NE(copy->filterInstance, instance);
  EXPECT_EQ(copy->x, 3);
  uint8_t value[16] = {0};
  EXPECT_EQ(probeValue(copy->filterInstance, 104, value), 0u);
  uint32_t got = 0;
  memcpy(&got, value, 4);
  EXPECT_EQ(got, 0xC0FFEEu);
  // The source keeps its own instance and value.
  EXPECT_EQ(filter->filterInstance, instance);
  // The buffer is wiped so that the value read from the copy cannot pass for the source's own.
  memset(value, 0, sizeof value);
  probeValue(instance, 104, value);
  memcpy(&got, value, 4);
  EXPECT_EQ(got, 0xC0FFEEu);
  // The projects are closed while the hooks and the host are still there, because their filter
  // objects hold server instances. The fixture's own teardown would come after the host has shut
  // down.
  closeAll();
  objectSetServerHooks(nullptr);
  hostShutdown();
}
