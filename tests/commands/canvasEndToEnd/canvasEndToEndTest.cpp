// The canvas and object commands in the real program, started from a copy of its program folder and
// driven through its menus, keys and dialogs; the projects are saved through the Save As requester
// and read back from their files.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string>

#include "../../shell/programFolderFixture.h"
#include "host/files/projectFormat.h"
#include "image/object.h"
#include "image/objectList.h"

namespace {

std::string fixtureRoot() { return programFolder() + "\\..\\tests\\commandFixtures"; }

std::string fixtureMake(const char* name) {
  std::string folder = fixtureRoot() + "\\" + name;
  CreateDirectoryA(fixtureRoot().c_str(), nullptr);
  removeTree(folder);
  copyTree(programFolder(), folder);
  return folder;
}

struct Found {
  DWORD pid;
  const char* className;
  const char* caption;
  HWND window;
};

BOOL CALLBACK findWindowOf(HWND window, LPARAM param) {
  Found* f = reinterpret_cast<Found*>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (pid != f->pid || !IsWindowVisible(window)) return TRUE;
  char cls[256] = {}, text[256] = {};
  GetClassNameA(window, cls, sizeof cls);
  GetWindowTextA(window, text, sizeof text);
  if ((f->className && strcmp(cls, f->className) != 0) || (f->caption && strcmp(text, f->caption) != 0)) return TRUE;
  f->window = window;
  return FALSE;
}

struct Program {
  PROCESS_INFORMATION process = {};
  HWND screen = nullptr, frame = nullptr, client = nullptr;

  bool start(const std::string& folder) {
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    std::string exe = folder + "\\Ardentia.exe";
    std::string line = "\"" + exe + "\"";
    if (!CreateProcessA(exe.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &si, &process))
      return false;
    screen = waitFor("MainScreenClass", nullptr, 60000);
    if (!screen) return false;
    // The screen comes first; the frame, its MDI client and the tool box follow during start-up.
    for (int i = 0; i < 600; ++i, Sleep(100)) {
      frame = FindWindowExA(screen, nullptr, "MainWindowClass", nullptr);
      client = frame ? FindWindowExA(frame, nullptr, "MDICLIENT", nullptr) : nullptr;
      if (client && FindWindowExA(screen, nullptr, "WGToolBarClass", nullptr)) break;
    }
    return client && idle();
  }
  HWND waitFor(const char* className, const char* caption, DWORD timeoutMs) {
    for (DWORD waited = 0; waited < timeoutMs; waited += 50) {
      Found f = {process.dwProcessId, className, caption, nullptr};
      EnumWindows(findWindowOf, reinterpret_cast<LPARAM>(&f));
      if (f.window) return f.window;
      if (WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0) return nullptr;
      Sleep(50);
    }
    return nullptr;
  }
  // The program has handled what was sent to it so far.
  bool idle() {
    DWORD_PTR answer = 0;
    return SendMessageTimeoutA(screen, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 30000, &answer) != 0;
  }
  void command(WPARAM id) { PostMessageA(frame, WM_COMMAND, id, 0); }
  // The project windows' count (the MDI children).
  int projects() {
    int n = 0;
    for (HWND w = GetWindow(client, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
      char cls[64] = {};
      GetClassNameA(w, cls, sizeof cls);
      if (!strcmp(cls, "ProjectWindowClass")) ++n;
    }
    return n;
  }
  bool waitProjects(int n) {
    for (int i = 0; i < 200; ++i) {
      if (projects() == n) return true;
      Sleep(50);
    }
    return false;
  }
  bool ended(DWORD ms) { return WaitForSingleObject(process.hProcess, ms) == WAIT_OBJECT_0; }
  // A failed case leaves no program behind.
  ~Program() {
    if (process.hProcess && !ended(0)) TerminateProcess(process.hProcess, 1);
    if (process.hProcess) CloseHandle(process.hProcess);
    if (process.hThread) CloseHandle(process.hThread);
  }
};

// Types into the toolkit edit field of the id (its inner system EDIT), as the user would.
void typeInto(HWND dialog, int id, const char* text) {
  HWND wrapper = GetDlgItem(dialog, id);
  HWND inner = wrapper ? FindWindowExA(wrapper, nullptr, "Edit", nullptr) : nullptr;
  SendMessageA(inner ? inner : wrapper, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text));
}

// Keys pressed together, as the keyboard sends them: down in order, up in reverse.
void keys(std::initializer_list<BYTE> list) {
  for (BYTE k : list) keybd_event(k, 0, 0, 0);
  for (auto it = list.end(); it != list.begin();) keybd_event(*--it, 0, KEYEVENTF_KEYUP, 0);
  Sleep(200);
}

void press(HWND dialog, int id) { PostMessageA(dialog, WM_COMMAND, id, 0); }

bool gone(HWND window) {
  for (int i = 0; i < 200 && IsWindow(window); ++i) Sleep(50);
  return !IsWindow(window);
}

// The Save As requester: the path typed into its name field, then Save.
bool saveAs(Program& run, const std::string& path) {
  run.command(40008);  // Project > Save As...
  HWND dialog = run.waitFor("#32770", "Save Project", 20000);
  if (!dialog) return false;
  HWND edit = GetDlgItem(dialog, 1152);
  if (!edit || !IsWindowVisible(edit)) {
    HWND combo = GetDlgItem(dialog, 1148);
    edit = combo ? FindWindowExA(combo, nullptr, "Edit", nullptr) : nullptr;
  }
  if (!edit) return false;
  SendMessageA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
  PostMessageA(dialog, WM_COMMAND, IDOK, 0);
  if (!gone(dialog)) return false;
  for (int i = 0; i < 200 && GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES; ++i) Sleep(50);
  return run.idle() && GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

struct FileContent {
  ProjectFileContent content = {};
  bool ok = false;
  explicit FileContent(const std::string& path) {
    uint32_t error = 0;
    ok = projectFormatRead(path.c_str(), nullptr, &content, &error) == 1;
  }
  ~FileContent() {
    if (ok) projectFormatFreeObjects(content.objects, nullptr);
  }
  Object* at(uint32_t i) { return ok ? objectListGetAt(content.objects, i) : nullptr; }
};

BOOL CALLBACK collectText(HWND window, LPARAM param) {
  char text[256] = {};
  GetWindowTextA(window, text, sizeof text);
  *reinterpret_cast<std::string*>(param) += std::string(text) + "\n";
  return TRUE;
}

}  // namespace

TEST(CanvasCommandsInTheProgram, SizeTurnsFlipResampleModeOpacityVisibilityDuplicateFlattenHistogram) {
  std::string folder = fixtureMake("canvas");
  Program run;
  ASSERT_TRUE(run.start(folder));

  // Project > New: 120 x 80, the dialog's other values as they come (RGB, black).
  run.command(40004);
  HWND dialog = run.waitFor("#32770", "New Project...", 20000);
  ASSERT_NE(dialog, nullptr);
  typeInto(dialog, 16385, "Trip");
  typeInto(dialog, 16386, "120");
  typeInto(dialog, 16387, "80");
  press(dialog, 1);
  ASSERT_TRUE(gone(dialog));
  ASSERT_TRUE(run.waitProjects(1));

  // Canvas Size: 160 x 100, the old canvas at the top left cell.
  run.command(40422);
  dialog = run.waitFor("#32770", "Canvas Size...", 20000);
  ASSERT_NE(dialog, nullptr);
  typeInto(dialog, 2050, "160");
  typeInto(dialog, 2051, "100");
  HWND grid = GetDlgItem(dialog, 2058);
  ASSERT_NE(grid, nullptr);
  SendMessageA(grid, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  press(dialog, 1);
  ASSERT_TRUE(gone(dialog));
  // Rotate 90 CW (the background goes to (20, 0) as 80 x 120), then Flip horizontally (to (0, 0)).
  run.command(40507);
  run.command(40510);
  ASSERT_TRUE(run.idle());
  // Resample to a width of 50, proportions kept: 50 x 80, the object 40 x 60.
  run.command(40566);
  dialog = run.waitFor("#32770", "Resample...", 20000);
  ASSERT_NE(dialog, nullptr);
  typeInto(dialog, 2050, "50");
  press(dialog, 1);
  ASSERT_TRUE(gone(dialog));
  // Color Mode > Grayscale asks nothing for one object.
  run.command(40032);
  // Key 5: opacity 125. Alt+V: hidden.
  SetForegroundWindow(run.screen);
  ASSERT_TRUE(run.idle());
  keys({'5'});
  keys({VK_MENU, 'V'});
  ASSERT_TRUE(run.idle());
  std::string first = folder + "\\trip.kvr";
  ASSERT_TRUE(saveAs(run, first));

  // Duplicate: a deep copy in a new window.
  run.command(40424);
  dialog = run.waitFor("#32770", "Duplicate Canvas...", 20000);
  ASSERT_NE(dialog, nullptr);
  press(dialog, 1);
  ASSERT_TRUE(gone(dialog));
  ASSERT_TRUE(run.waitProjects(2));
  // Flatten Image on the copy: its hidden object is asked about; No keeps it in.
  run.command(40257);
  HWND question = run.waitFor("#32770", "Ardentia", 20000);
  ASSERT_NE(question, nullptr);
  press(question, IDNO);
  ASSERT_TRUE(gone(question));
  // Histogram: the pixel count of the 50 x 80 canvas.
  run.command(40423);
  dialog = run.waitFor("#32770", "Histogram...", 20000);
  ASSERT_NE(dialog, nullptr);
  std::string texts;
  EnumChildWindows(dialog, collectText, reinterpret_cast<LPARAM>(&texts));
  EXPECT_NE(texts.find("Pixels: 4000"), std::string::npos) << texts;
  press(dialog, 2);
  ASSERT_TRUE(gone(dialog));
  std::string second = folder + "\\copy.kvr";
  ASSERT_TRUE(saveAs(run, second));

  PostMessageA(run.screen, WM_CLOSE, 0, 0);
  ASSERT_TRUE(run.ended(30000));

  FileContent a(first);
  ASSERT_TRUE(a.ok);
  EXPECT_EQ(a.content.width, 50);
  EXPECT_EQ(a.content.height, 80);
  EXPECT_EQ(a.content.colorMode, uint32_t(colorModeGray));
  ASSERT_EQ(objectListCount(a.content.objects), 1u);
  Object* o = a.at(0);
  EXPECT_EQ(o->x, 0);
  EXPECT_EQ(o->y, 0);
  EXPECT_EQ(o->image->width, 40);
  EXPECT_EQ(o->image->height, 60);
  EXPECT_EQ(o->opacity, 125u);
  EXPECT_FALSE(objectHasFlags(o, objectFlagVisible));
  EXPECT_STREQ(o->name, "Background");

  FileContent b(second);
  ASSERT_TRUE(b.ok);
  EXPECT_EQ(b.content.width, 50);
  EXPECT_EQ(b.content.height, 80);
  ASSERT_EQ(objectListCount(b.content.objects), 1u);
  Object* f = b.at(0);
  EXPECT_EQ(f->image->width, 50);
  EXPECT_EQ(f->opacity, 255u);
  EXPECT_TRUE(objectHasFlags(f, objectFlagVisible));
  // Black under the object at 125 over white: darker than white; white where nothing covers.
  const ImageChannel& c = f->image->channels[0];
  EXPECT_LT(c.firstSample[10 * imageChannelStride(f->image, 0) + 10], 255);
  EXPECT_EQ(c.firstSample[70 * imageChannelStride(f->image, 0) + 45], 255);
}

TEST(CanvasCommandsInTheProgram, TurnsAndFlipsByKeysFreeAngleProtectionCmykRgbUndoGridAndClose) {
  std::string folder = fixtureMake("turns");
  Program run;
  ASSERT_TRUE(run.start(folder));
  run.command(40004);
  HWND dialog = run.waitFor("#32770", "New Project...", 20000);
  ASSERT_NE(dialog, nullptr);
  typeInto(dialog, 16385, "Turns");
  typeInto(dialog, 16386, "60");
  typeInto(dialog, 16387, "40");
  press(dialog, 1);
  ASSERT_TRUE(gone(dialog));
  ASSERT_TRUE(run.waitProjects(1));
  SetForegroundWindow(run.screen);
  ASSERT_TRUE(run.idle());
  // Alt+Shift+Left: 40 x 60; Alt+Shift+Up: the half turn keeps it.
  keys({VK_MENU, VK_SHIFT, VK_LEFT});
  keys({VK_MENU, VK_SHIFT, VK_UP});
  ASSERT_TRUE(run.idle());
  // Canvas Size 50 x 70 at the bottom right cell: the object at (10, 10).
  run.command(40422);
  dialog = run.waitFor("#32770", "Canvas Size...", 20000);
  ASSERT_NE(dialog, nullptr);
  typeInto(dialog, 2050, "50");
  typeInto(dialog, 2051, "70");
  SendMessageA(GetDlgItem(dialog, 2058), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(80, 80));
  press(dialog, 1);
  ASSERT_TRUE(gone(dialog));
  // Alt+Shift+V: the object to (10, 0).
  keys({VK_MENU, VK_SHIFT, 'V'});
  // Alt+Shift+R: the free angle of 90 degrees clockwise: about 70 x 50.
  keys({VK_MENU, VK_SHIFT, 'R'});
  dialog = run.waitFor("#32770", "Rotate Canvas...", 20000);
  ASSERT_NE(dialog, nullptr);
  typeInto(dialog, 2049, "90");
  press(dialog, 1);
  ASSERT_TRUE(gone(dialog));
  SetForegroundWindow(run.screen);
  ASSERT_TRUE(run.idle());
  // Alt+X protects the object; CMYK through the menu; Ctrl+Z and Ctrl+Y undo and redo it.
  keys({VK_MENU, 'X'});
  run.command(40035);
  ASSERT_TRUE(run.idle());
  keys({VK_CONTROL, 'Z'});
  keys({VK_CONTROL, 'Y'});
  // RGB through the menu, taken back by Ctrl+Z: CMYK stays.
  run.command(40034);
  ASSERT_TRUE(run.idle());
  keys({VK_CONTROL, 'Z'});
  // Ctrl+G twice leaves the grid as it was.
  keys({VK_CONTROL, 'G'});
  keys({VK_CONTROL, 'G'});
  ASSERT_TRUE(run.idle());
  std::string path = folder + "\\turns.kvr";
  ASSERT_TRUE(saveAs(run, path));
  // Ctrl+W closes the saved project without a question.
  SetForegroundWindow(run.screen);
  ASSERT_TRUE(run.idle());
  keys({VK_CONTROL, 'W'});
  EXPECT_TRUE(run.waitProjects(0));
  PostMessageA(run.screen, WM_CLOSE, 0, 0);
  ASSERT_TRUE(run.ended(30000));

  FileContent file(path);
  ASSERT_TRUE(file.ok);
  EXPECT_NEAR(file.content.width, 70, 1);
  EXPECT_NEAR(file.content.height, 50, 1);
  EXPECT_EQ(file.content.colorMode, uint32_t(colorModeCmyk));
  ASSERT_EQ(objectListCount(file.content.objects), 1u);
  Object* o = file.at(0);
  EXPECT_NEAR(o->image->width, 60, 1);
  EXPECT_NEAR(o->image->height, 40, 1);
  EXPECT_EQ(o->image->colorMode, int32_t(colorModeCmyk));
  EXPECT_TRUE(objectHasFlags(o, objectFlagProtected));
  EXPECT_TRUE(objectHasFlags(o, objectFlagVisible));
  // (10, 0) in 50 x 70 turned about the centre: (10, 10) in 70 x 50.
  EXPECT_NEAR(o->x, 10, 1);
  EXPECT_NEAR(o->y, 10, 1);
}
