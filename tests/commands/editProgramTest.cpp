// The program started from a copy of its folder: the user makes a new project, adds a white object
// through Object > Create > New Object..., drags a marquee over part of it, cuts, pastes, pastes
// into the selection, clears and undoes the clear, copies and pastes again, crops to the selection
// and saves; and, in a second run, duplicates an object, moves the copy by the arrow keys, deletes,
// undoes and redoes, sets the undo levels, merges and flushes the history. The projects read back
// hold what each command made.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "host/files/projectFormat.h"
#include "image/image.h"
#include "image/object.h"
#include "image/objectList.h"
#include "tests/shell/programDriver.h"

namespace {

std::string fixtureRoot() { return programFolder() + "\\..\\tests\\editProgramFixtures"; }

uint8_t sampleOf(const Image* image, int k, int32_t x, int32_t y) {
  return image->channels[k].firstSample[y * imageChannelStride(image, k) + x * image->channels[k].pixelStep];
}

int countValue(const Image* image, uint8_t value) {
  int n = 0;
  for (int32_t y = 0; y < image->height; ++y)
    for (int32_t x = 0; x < image->width; ++x) n += sampleOf(image, 0, x, y) == value;
  return n;
}

std::string nameOf(const Object* o) { return o ? o->name : ""; }

// Keys pressed together, as the keyboard sends them: down in order, up in reverse. Each moves the
// object, so they are handled once the view shows it moved (the commands posted after them would
// come before the keyboard's input otherwise).
void keys(HWND view, std::initializer_list<BYTE> list) {
  const std::vector<uint32_t> before = viewShot(view);
  for (BYTE k : list) keybd_event(k, 0, 0, 0);
  for (auto it = list.end(); it != list.begin();) keybd_event(*--it, 0, KEYEVENTF_KEYUP, 0);
  EXPECT_TRUE(viewWaitChange(view, before));
}

// Waits for the dialog or message box whose caption holds the text and presses the button.
bool answer(ProgramRun* run, const char* caption, int button) {
  HWND dialog = programWaitFor(run, "#32770", caption);
  if (!dialog) return false;
  PostMessageA(dialog, WM_COMMAND, button, 0);
  programWaitUntil([&] { return !IsWindow(dialog); });
  programWaitIdle(run->frame);
  return !IsWindow(dialog);
}

// Object > Create > New Object... with the name and size typed in, then OK.
bool newObject(ProgramRun* run, const char* name, const char* width, const char* height) {
  PostMessageA(run->frame, WM_COMMAND, commandNewObject, 0);
  HWND dialog = programWaitFor(run, nullptr, "New Object...");
  if (!dialog) return false;
  HWND fields[3] = {programWaitForControl(run, 2048), programWaitForControl(run, 2049),
                    programWaitForControl(run, 2050)};
  if (!fields[0] || !fields[1] || !fields[2]) return false;
  programType(fields[0], name);
  programType(fields[1], width);
  programType(fields[2], height);
  // The keys are posted before OK: handled before it.
  programWaitIdle(dialog);
  PostMessageA(dialog, WM_COMMAND, IDOK, 0);
  programWaitUntil([&] { return !IsWindow(dialog); });
  programWaitIdle(run->frame);
  return !IsWindow(dialog);
}

}  // namespace

TEST(EditProgram, NewObjectCutPastePasteIntoClearCopyAndCropAreSaved) {
  ProgramRun run;
  ASSERT_TRUE(programStart(&run, fixtureRoot(), "edit"));
  const std::string saved = run.folder + "\\edited.kvr";
  HWND view = programNewProject(&run);
  ASSERT_NE(view, nullptr);

  // Object > Create > New Object...: "Patch", 400 x 400, the first colour (white), centred.
  ASSERT_TRUE(newObject(&run, "Patch", "400", "400"));

  // The marquee over the upper left of the view: part of the object, part of the black canvas.
  programCommand(&run, commandToolMarquee);
  RECT r;
  GetClientRect(view, &r);
  viewDrag(view, {r.right / 8, r.bottom / 8}, {r.right / 2, r.bottom / 2});

  programCommand(&run, commandCut);        // the object's part goes to the clipboard and is cleared
  programCommand(&run, commandPaste);      // "Object #3" where it was
  programCommand(&run, commandPasteInto);  // "Object #4", the selection as its layer mask
  programCommand(&run, commandClear);      // clears "Object #4" inside the selection...
  programCommand(&run, commandUndo);       // ...and gives it back
  programCommand(&run, commandCopy);       // "Object #4" times the selection
  programCommand(&run, commandPaste);      // "Object #5"
  programCommand(&run, commandCrop);       // the canvas cut to the selection
  ASSERT_TRUE(programSaveThrough(&run, commandSaveProject, saved));
  EXPECT_EQ(programClose(&run), 0u);

  ProjectFileContent content = {};
  uint32_t error = 0;
  ASSERT_EQ(1, projectFormatRead(saved.c_str(), nullptr, &content, &error)) << error;
  const int32_t w = content.width, h = content.height;
  EXPECT_GT(w, 10);
  EXPECT_GT(h, 10);
  EXPECT_LT(w, 800);
  EXPECT_LT(h, 800);
  ASSERT_EQ(objectListCount(content.objects), 5u);
  Object* background = objectListGetAt(content.objects, 0);
  Object* patch = objectListGetAt(content.objects, 1);
  EXPECT_EQ(nameOf(background), "Background");
  EXPECT_EQ(nameOf(patch), "Patch");
  // The background cut to the canvas.
  EXPECT_EQ(background->x, 0);
  EXPECT_EQ(background->y, 0);
  EXPECT_EQ(background->image->width, w);
  EXPECT_EQ(background->image->height, h);
  // What is left of the patch on the canvas was all cut away.
  const int32_t pw = patch->image->width, ph = patch->image->height;
  EXPECT_GT(pw * ph, 0);
  EXPECT_LT(pw * ph, w * h) << "the selection met the patch only in part";
  EXPECT_EQ(countValue(patch->mask, 0), pw * ph);
  const char* names[] = {"Object #3", "Object #4", "Object #5"};
  for (uint32_t i = 0; i < 3; ++i) {
    Object* o = objectListGetAt(content.objects, 2 + i);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(nameOf(o), names[i]);
    EXPECT_EQ(o->x, 0) << names[i];
    EXPECT_EQ(o->y, 0) << names[i];
    ASSERT_EQ(o->image->width, w) << names[i];
    ASSERT_EQ(o->image->height, h) << names[i];
    // Opaque and white exactly where the patch was, transparent over the black canvas.
    EXPECT_EQ(countValue(o->mask, 255), pw * ph) << names[i];
    EXPECT_EQ(countValue(o->mask, 0), w * h - pw * ph) << names[i];
    EXPECT_EQ(sampleOf(o->mask, 0, patch->x, patch->y), 255) << names[i];
    EXPECT_EQ(sampleOf(o->mask, 0, patch->x + pw - 1, patch->y + ph - 1), 255) << names[i];
    EXPECT_EQ(sampleOf(o->image, 0, patch->x, patch->y), 255) << names[i];
  }
  // Paste Into's object carries the selection as its layer mask, in use.
  Object* into = objectListGetAt(content.objects, 3);
  ASSERT_NE(into->layerMask, nullptr);
  EXPECT_TRUE(objectHasFlags(into, objectFlagLayerMask));
  EXPECT_EQ(countValue(into->layerMask, 255), w * h);
  EXPECT_EQ(objectListGetAt(content.objects, 2)->layerMask, nullptr);
  projectFormatFreeObjects(content.objects, nullptr);
}

TEST(EditProgram, DuplicateArrowKeysDeleteUndoRedoLevelsMergeAndFlushAreSaved) {
  ProgramRun run;
  ASSERT_TRUE(programStart(&run, fixtureRoot(), "history"));
  const std::string saved = run.folder + "\\history.kvr";
  HWND view = programNewProject(&run);
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(newObject(&run, "Box", "100", "100"));

  // Duplicate... proposes "Box copy"; OK puts the copy on top.
  programCommand(&run, commandDuplicateObject);
  ASSERT_TRUE(answer(&run, "Duplicate Object", IDOK));
  // Shift+Right twice and Down move the copy by (20, 1), one step a key.
  SetForegroundWindow(run.screen);
  ASSERT_TRUE(programWaitUntil([&] { return GetForegroundWindow() == run.screen; }));
  programWaitIdle(run.screen);
  keys(view, {VK_SHIFT, VK_RIGHT});
  keys(view, {VK_SHIFT, VK_RIGHT});
  keys(view, {VK_DOWN});
  // Delete, Undo, Redo, Undo: the copy is back.
  programCommand(&run, commandDeleteObject);
  programCommand(&run, commandUndo);
  programCommand(&run, commandRedo);
  programCommand(&run, commandUndo);
  // Levels: 5 steps kept; Merge Visible names itself.
  programCommand(&run, commandUndoLevels);
  HWND levels = programWaitFor(&run, nullptr, "Undo/Redo Levels");
  ASSERT_NE(levels, nullptr);
  HWND field = programWaitForControl(&run, 1365);
  ASSERT_NE(field, nullptr);
  programType(field, "5");
  programWaitIdle(levels);
  PostMessageA(levels, WM_COMMAND, IDOK, 0);
  programWaitUntil([&] { return !IsWindow(levels); });
  ASSERT_FALSE(IsWindow(levels));
  programCommand(&run, commandMergeVisible);
  ASSERT_TRUE(answer(&run, "Ardentia", IDOK));
  // Flush asks; Yes empties the history, so the last Undo finds nothing to take back.
  programCommand(&run, commandFlushUndoRedoHistory);
  ASSERT_TRUE(answer(&run, "Ardentia", IDYES));
  programCommand(&run, commandUndo);
  ASSERT_TRUE(programSaveThrough(&run, commandSaveProject, saved));
  EXPECT_EQ(programClose(&run), 0u);

  ProjectFileContent content = {};
  uint32_t error = 0;
  ASSERT_EQ(1, projectFormatRead(saved.c_str(), nullptr, &content, &error)) << error;
  ASSERT_EQ(objectListCount(content.objects), 3u);
  Object* box = objectListGetAt(content.objects, 1);
  Object* copy = objectListGetAt(content.objects, 2);
  EXPECT_EQ(nameOf(box), "Box");
  EXPECT_EQ(nameOf(copy), "Box copy");
  EXPECT_EQ(box->x, 350);
  EXPECT_EQ(box->y, 350);
  EXPECT_EQ(copy->x, 370);
  EXPECT_EQ(copy->y, 351);
  ASSERT_EQ(copy->image->width, 100);
  EXPECT_EQ(countValue(copy->mask, 255), 100 * 100);
  EXPECT_EQ(sampleOf(copy->image, 0, 50, 50), 255);
  projectFormatFreeObjects(content.objects, nullptr);
}
