// The program started from a copy of its folder: the user makes a new project, adds an object, sets
// it to the background through Object > Arrange, renames it and lowers its opacity in Object >
// Properties..., and saves; the project read back holds the object at the bottom with its new name
// and opacity.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "host/files/projectFormat.h"
#include "image/object.h"
#include "image/objectList.h"
#include "tests/shell/programDriver.h"

namespace {

std::string fixtureRoot() { return programFolder() + "\\..\\tests\\objectsProgramFixtures"; }

bool waitClosed(ProgramRun* run, HWND dialog) {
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
  return waitClosed(run, dialog);
}

}  // namespace

TEST(ObjectsProgram, SetToBackgroundAndPropertiesAreSaved) {
  ProgramRun run;
  ASSERT_TRUE(programStart(&run, fixtureRoot(), "arrange"));
  const std::string saved = run.folder + "\\arrange.kvr";
  ASSERT_NE(programNewProject(&run), nullptr);
  ASSERT_TRUE(newObject(&run, "Box", "100", "100"));
  programCommand(&run, commandSetToBackground);

  PostMessageA(run.frame, WM_COMMAND, commandObjectProperties, 0);
  HWND dialog = programWaitFor(&run, nullptr, "Object Properties...");
  ASSERT_NE(dialog, nullptr);
  HWND name = programWaitForControl(&run, 0x5AA);
  HWND opacity = programWaitForControl(&run, 0x5A7);
  ASSERT_NE(name, nullptr);
  ASSERT_NE(opacity, nullptr);
  programType(name, "Moved");
  programType(opacity, "100");
  programWaitIdle(dialog);
  PostMessageA(dialog, WM_COMMAND, IDOK, 0);
  ASSERT_TRUE(waitClosed(&run, dialog));

  ASSERT_TRUE(programSaveThrough(&run, commandSaveProject, saved));
  EXPECT_EQ(programClose(&run), 0u);

  ProjectFileContent content = {};
  uint32_t error = 0;
  ASSERT_EQ(1, projectFormatRead(saved.c_str(), nullptr, &content, &error)) << error;
  ASSERT_EQ(objectListCount(content.objects), 2u);
  Object* bottom = objectListGetAt(content.objects, 0);
  ASSERT_NE(bottom, nullptr);
  EXPECT_STREQ(bottom->name, "Moved");
  EXPECT_EQ(bottom->opacity, 100u);
  EXPECT_EQ(bottom->image->width, 100);
  Object* top = objectListGetAt(content.objects, 1);
  ASSERT_NE(top, nullptr);
  EXPECT_STRNE(top->name, "Moved");
  projectFormatFreeObjects(content.objects, nullptr);
}
