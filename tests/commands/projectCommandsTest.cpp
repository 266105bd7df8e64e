// The Project menu's file commands under Wine, the requesters answered by their seam.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "commands/projectCommands.h"
#include "host/fileRequester.h"
#include "host/hostBlock.h"
#include "host/serverInstance.h"
#include "host/serverRegistry.h"
#include "image/blend.h"
#include "image/object.h"
#include "image/objectList.h"
#include "shell/fileSizeFormat.h"
#include "shell/prefs/prefs.h"
#include "shell/project/project.h"
#include "tests/host/files/projectFixtures.h"
#include "wg/testing/modalSeam.h"
#include "wg/toolkit.h"
#include "menuLayout.h"
#include "tests/shell/mdiFixture.h"

namespace {
// Created once in SetUpTestSuite and shared by the tests of this suite. The commands take frame as
// their owner window.
HWND frame, client;

// The answers of the requesters: the file buffer they would fill, or a cancel.
struct SeamScript {
  // Consumed from the front, one per requester call. When the list runs out, further requesters
  // are cancelled, so a test that queues too few answers sees a cancel instead of hanging on a
  // real dialog.
  std::vector<std::string> answers;  // "" cancels; "\0"-joined strings answer several files
  // Filled before the answer is looked at, so cancelled requesters are recorded too. Its size
  // therefore tells how often a requester was asked for.
  std::vector<int> dialogs;
};
SeamScript script;

// Stands in for the file requester: returns 1 with the file buffer filled, or 0 for a cancel.
int seam(FileRequesterCall* call, void*) {
  script.dialogs.push_back(call->dialog);
  if (script.answers.empty()) return 0;
  std::string answer = script.answers.front();
  script.answers.erase(script.answers.begin());
  // Room is needed for the answer plus two terminators, because a list of several files ends with
  // a double NUL. An answer that does not fit counts as a cancel and has already been taken off
  // the script.
  if (answer.empty() || answer.size() + 2 > call->fileSize) return 0;
  // Copied by length, since an answer naming several files holds NULs inside it and a string copy
  // would stop after the folder.
  memcpy(call->file, answer.data(), answer.size());
  call->file[answer.size()] = 0;
  call->file[answer.size() + 1] = 0;
  call->filterIndex = 1;
  return 1;
}

std::string tempFolder() {
  char folder[MAX_PATH];
  GetTempPathA(sizeof folder, folder);
  std::string f(folder);
  // GetTempPathA ends its result with a backslash. It is dropped here so that callers can append
  // "\\name", and so that the folder has no trailing separator when it heads an answer with
  // several files.
  if (!f.empty() && f.back() == '\\') f.pop_back();
  return f;
}

class ProjectCommands : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    HINSTANCE instance = GetModuleHandleA(nullptr);
    wgInit(instance);
    blendTablesInit();
    prefsInit();
    ASSERT_EQ(projectWindowRegisterClass(instance), 1);
    ASSERT_EQ(mdiFixtureCreate(&frame, &client), 1);
  }
  // Clears queued dialog answers and the requester script, so that leftovers of one test cannot
  // answer the dialogs of the next. The stored settings and the recent list are not reset here;
  // tests set the parts they rely on.
  void SetUp() override {
    wgSeamInstall();
    wgSeamClear();
    fileRequesterSetSeam(seam, nullptr);
    script = SeamScript();
  }
  // The windows are closed while both seams are still in place, so code running during the close
  // does not reach real dialogs.
  void TearDown() override {
    mdiCloseAll();
    fileRequesterSetSeam(nullptr, nullptr);
    wgSeamRemove();
  }
};

// Writes a pattern that differs between neighbours, rows and channels, wrapping at 256: in channel
// 0, pixel (39, 29) gives 117 + 145 = 262, stored as 6. Shifted or swapped rows would then fail
// the comparison after reopening. Stride and pixelStep are used so that the layout of the samples
// does not matter.
void paint(Object* o) {
  Image* image = o->image;
  for (int c = 0; c < image->channelCount; ++c)
    for (int y = 0; y < image->height; ++y)
      for (int x = 0; x < image->width; ++x)
        image->channels[c].firstSample[y * imageChannelStride(image, c) + x * image->channels[c].pixelStep] =
            uint8_t(x * 3 + y * 5 + c * 40);
}

}  // namespace

TEST_F(ProjectCommands, NewSaveCloseOpenGivesEverythingBack) {
  // New: the dialog answered OK with its stored values changed to 40 x 30 grey, white.
  NewProjectSettings* s = newProjectGetSettings();
  s->width = 40;
  s->height = 30;
  s->colorMode = 2;
  s->contents = newProjectContentsWhite;
  // The dialog is modal, so its answer has to be queued before the command runs. 1 is IDOK; the
  // field texts that follow belong to this answer.
  wgSeamAnswer(1);
  wgSeamAnswerField(16386, "40");
  wgSeamAnswerField(16387, "30");
  wgSeamAnswerField(16385, "Sketch");
  cmdNewProject(frame, commandNewProject, 0);
  Project* p = projectGetActive();
  ASSERT_NE(p, nullptr);
  EXPECT_STREQ(p->name, "Sketch");
  EXPECT_EQ(p->width, 40);
  EXPECT_EQ(p->height, 30);
  EXPECT_EQ(p->colorMode, 2u);
  // A new project counts as modified and has no path. Those two states are what send the first
  // Save below to Save As.
  EXPECT_TRUE(projectIsModified(p));
  EXPECT_FALSE(projectHasFilePath(p));
  ASSERT_EQ(objectListCount(p->objectList), 1u);
  Object* background = objectListGetAt(p->objectList, 0);
  EXPECT_STREQ(background->name, "Background");
  EXPECT_EQ(background->image->channels[0].firstSample[0], 255);
  // The pattern and the uneven attribute values below are compared again after reopening, so a
  // property lost on the way through the file shows up.
  paint(background);
  background->opacity = 123;
  background->blendMode = 8;
  background->x = 2;

  // Save on a project without a file opens Save As; the chosen path is kept.
  std::string path = tempFolder() + "\\filesCommandsTest.kvr";
  // A file left by an earlier run would let the pathIsProjectFile check pass without anything
  // having been saved.
  remove(path.c_str());
  script.answers = {path};
  cmdSaveProject(frame, commandSaveProject, 0);
  ASSERT_EQ(script.dialogs, std::vector<int>({fileDialogSaveProject}));
  EXPECT_FALSE(projectIsModified(p));
  EXPECT_TRUE(projectHasFilePath(p));
  EXPECT_STREQ(p->path, path.c_str());
  EXPECT_EQ(pathIsProjectFile(path.c_str()), 1);
  // Not modified: Save writes nothing and asks nothing.
  cmdSaveProject(frame, commandSaveProject, 0);
  // Still the one requester from the first Save.
  EXPECT_EQ(script.dialogs.size(), 1u);
  EXPECT_STREQ(recentListGet()->entries[0].path, path.c_str());

  // Copied before closing, because the image goes away with its project. Whole rows are taken,
  // stride times 30, so the comparison below relies on the reopened image having the same stride.
  std::vector<uint8_t> pixels(background->image->channels[0].firstSample,
                              background->image->channels[0].firstSample + imageChannelStride(background->image, 0) * 30);
  cmdCloseProject(frame, commandCloseProject, 0);
  // The close completes through window messages, so they are pumped until no project is active.
  // The limit of 2000 rounds, with a sleep of at least 1 ms, makes a close that fails end in the
  // assertion below instead of a hang.
  for (int i = 0; i < 2000 && projectGetActive(); ++i) {
    mdiPump();
    Sleep(1);
  }
  ASSERT_EQ(projectGetActive(), nullptr);

  // Open through the requester (several files allowed; one chosen).
  script.answers = {path};
  cmdOpenProject(frame, commandOpenProject, 0);
  EXPECT_EQ(script.dialogs.back(), int(fileDialogOpenPictures));
  Project* q = projectGetActive();
  ASSERT_NE(q, nullptr);
  // The name now comes from the file, not from the "Sketch" typed into the dialog.
  EXPECT_STREQ(q->name, "filesCommandsTest");
  EXPECT_EQ(q->width, 40);
  EXPECT_EQ(q->colorMode, 2u);
  ASSERT_EQ(objectListCount(q->objectList), 1u);
  Object* back = objectListGetAt(q->objectList, 0);
  EXPECT_STREQ(back->name, "Background");
  EXPECT_EQ(back->opacity, 123u);
  EXPECT_EQ(back->blendMode, 8u);
  EXPECT_EQ(back->x, 2);
  EXPECT_EQ(std::vector<uint8_t>(back->image->channels[0].firstSample,
                                 back->image->channels[0].firstSample + imageChannelStride(back->image, 0) * 30),
            pixels);

  // Save All writes every project that has a file, modified or not.
  remove(path.c_str());
  // The project has not changed since it was opened, so the deleted file can come back only if
  // Save All ignores the modified state.
  cmdSaveAll(frame, commandSaveAll, 0);
  EXPECT_EQ(pathIsProjectFile(path.c_str()), 1);
  remove(path.c_str());
}

TEST_F(ProjectCommands, SaveAsNamesTheProjectAfterItsFile) {
  // Two new projects of the same name saved under two names: each takes its file's base name, and
  // its window title follows.
  const char* names[] = {"firstSaved", "second.saved"};
  std::vector<Project*> projects;
  for (const char* name : names) {
    Project* p = projectCreate("New", 20, 10, 8);
    ASSERT_NE(p, nullptr);
    ASSERT_NE(projectOpenWindow(p), nullptr);
    projects.push_back(p);
    std::string path = tempFolder() + "\\" + name + ".kvr";
    remove(path.c_str());
    script.answers = {path};
    ASSERT_EQ(cmdSaveProjectAs(frame, commandSaveProjectAs, 0), 1);
    // The file itself is not needed further: the checks concern the path, name and title held by
    // the project.
    remove(path.c_str());
    EXPECT_STREQ(p->path, path.c_str());
  }
  const char* expected[] = {"firstSaved", "second.saved"};
  // Checked after both saves, so that a second save disturbing the first project's name would be
  // noticed. "second.saved.kvr" must lose just its last extension and keep the inner dot.
  for (size_t i = 0; i < projects.size(); ++i) {
    Project* p = projects[i];
    EXPECT_STREQ(p->name, expected[i]);
    EXPECT_STREQ(p->title, expected[i]);
    char caption[512] = {};
    GetWindowTextA(projectGetWindow(p), caption, sizeof caption);
    // rfind with position 0 tests for a prefix, since the caption may carry more text after the
    // name.
    EXPECT_EQ(std::string(caption).rfind(expected[i], 0), 0u) << caption;
    EXPECT_EQ(std::string(caption).find("New"), std::string::npos) << caption;
  }
}

namespace {
// The labels of a dialog whose text does not fit its window in its font, on one line.
BOOL CALLBACK collectClipped(HWND child, LPARAM param) {
  // Called for the child windows of the dialog; returning TRUE keeps the enumeration going.
  // Anything but a static control with text is passed over.
  char cls[32] = {}, text[128] = {};
  GetClassNameA(child, cls, sizeof cls);
  GetWindowTextA(child, text, sizeof text);
  if (_stricmp(cls, "Static") != 0 || !text[0]) return TRUE;
  HDC dc = GetDC(child);
  // A fresh DC holds the system font, so the control's own font is selected for a true width. The
  // old font goes back before the DC is released, as the font belongs to the control.
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageA(child, WM_GETFONT, 0, 0)));
  SIZE extent = {};
  GetTextExtentPoint32A(dc, text, int(strlen(text)), &extent);
  SelectObject(dc, old);
  ReleaseDC(child, dc);
  RECT r;
  GetClientRect(child, &r);
  // A client rectangle starts at 0, so r.right is the available width.
  if (extent.cx > r.right) reinterpret_cast<std::vector<std::string>*>(param)->push_back(text);
  return TRUE;
}
// Runs while the dialog is on screen, which is the one moment its labels can be measured. The data
// pointer travels on to the enumeration as its LPARAM.
void lookForClippedLabels(HWND dialog, void* data) {
  EnumChildWindows(dialog, collectClipped, reinterpret_cast<LPARAM>(data));
}
}  // namespace

TEST_F(ProjectCommands, NewProjectDialogCutsNoLabel) {
  std::vector<std::string> clipped;
  wgSeamAnswerWith(2, lookForClippedLabels, &clipped);
  cmdNewProject(frame, commandNewProject, 0);
  // Guards against an empty pass: had no dialog appeared, the list of clipped labels would be
  // empty as well.
  EXPECT_EQ(wgSeamShownCount(), 1);
  // The streamed part is evaluated only on failure, so front() is not called on an empty vector.
  EXPECT_TRUE(clipped.empty()) << clipped.front();
}

TEST_F(ProjectCommands, SeveralFilesOpenInOrderAndRecentItemsReopen) {
  // An empty list: one greyed "(empty)" item of id 0, and Ctrl+L does nothing.
  *recentListGet() = RecentProjectList();
  HMENU empty = CreatePopupMenu();
  recentProjectsMenuBuild(empty);
  ASSERT_EQ(GetMenuItemCount(empty), 1);
  char emptyLabel[32] = "";
  GetMenuStringA(empty, 0, emptyLabel, sizeof emptyLabel, MF_BYPOSITION);
  EXPECT_STREQ(emptyLabel, "(empty)");
  EXPECT_EQ(GetMenuItemID(empty, 0), 0u);
  EXPECT_TRUE(GetMenuState(empty, 0, MF_BYPOSITION) & MF_GRAYED);
  EXPECT_EQ(cmdOpenLast(frame, commandOpenLast, 0), 0);
  EXPECT_EQ(projectGetActive(), nullptr);
  DestroyMenu(empty);
  std::string folder = tempFolder();
  const char* names[] = {"filesA.kvr", "filesB.kvr"};
  for (const char* n : names) {
    NewProjectSettings* s = newProjectGetSettings();
    s->width = 8;
    s->height = 8;
    s->colorMode = 8;
    // The units are set explicitly because the settings outlive a test, and another test leaves
    // widthUnit at 1, where a width of 2 at resolution 100 means 200 pixels.
    s->resolutionUnit = 0;
    s->widthUnit = s->heightUnit = 4;
    s->contents = newProjectContentsTransparent;
    strcpy(s->name, n);
    Project* p = newProjectCreate(frame, s);
    ASSERT_NE(p, nullptr);
    // Transparent contents create no object, unlike the white ones, which give a "Background".
    EXPECT_EQ(objectListCount(p->objectList), 0u);
    ASSERT_EQ(projectSaveToPath(p, (folder + "\\" + n).c_str()), 1);
  }
  mdiCloseAll();
  // The form of a multiple selection: folder, NUL, first name, NUL, second name. The NULs are made
  // as one-character strings because appending the literal "\0" would add nothing. The seam
  // supplies the closing double NUL.
  script.answers = {folder + std::string(1, '\0') + names[0] + std::string(1, '\0') + names[1]};
  cmdOpenProject(frame, commandOpenProject, 0);
  EXPECT_EQ(projectCount(), 2u);
  // Files open in the order given, so the last one is active and also heads the recent list.
  EXPECT_STREQ(projectGetActive()->name, "filesB");
  EXPECT_STREQ(recentListGet()->entries[0].label, "filesB.kvr");
  EXPECT_STREQ(recentListGet()->entries[1].label, "filesA.kvr");
  mdiCloseAll();
  HMENU menu = CreatePopupMenu();
  recentProjectsMenuBuild(menu);
  char label[300] = "";
  GetMenuStringA(menu, 0, label, sizeof label, MF_BYPOSITION);
  EXPECT_STREQ(label, "filesB.kvr\tCtrl+L");
  // Item 1 carries id 65501, and that same id is handed to the command below to pick the second
  // entry, filesA.
  EXPECT_EQ(GetMenuItemID(menu, 1), 65501u);
  cmdOpenRecent(frame, 65501, 0);
  ASSERT_NE(projectGetActive(), nullptr);
  EXPECT_STREQ(projectGetActive()->name, "filesA");
  // Reopening moves the entry to the front, which is why Open Last reopens filesA further down and
  // not filesB.
  EXPECT_STREQ(recentListGet()->entries[0].label, "filesA.kvr");
  mdiCloseAll();
  EXPECT_EQ(cmdOpenLast(frame, commandOpenLast, 0), 1);
  ASSERT_NE(projectGetActive(), nullptr);
  EXPECT_STREQ(projectGetActive()->name, "filesA");
  // A file that is not a project: no project, the picture path's message.
  std::string junk = folder + "\\filesJunk.txt";
  FILE* f = fopen(junk.c_str(), "wb");
  fputs("junk", f);
  fclose(f);
  uint32_t before = projectCount();
  EXPECT_EQ(projectOpenPath(frame, junk.c_str()), 0);
  EXPECT_EQ(projectCount(), before);
  remove(junk.c_str());
  for (const char* n : names) remove((folder + "\\" + n).c_str());
  DestroyMenu(menu);
}

namespace {
// Copies of what the dialog showed. The controls no longer exist once the command has returned, so
// their texts and state are taken while it is up.
struct DialogLook {
  char size[64];
  int okEnabled;
  char mode[32];
};
void lookAtDialog(HWND dialog, void* data) {
  DialogLook* look = static_cast<DialogLook*>(data);
  GetWindowTextA(GetDlgItem(dialog, 16393), look->size, sizeof look->size);
  GetWindowTextA(GetDlgItem(dialog, 16392), look->mode, sizeof look->mode);
  look->okEnabled = IsWindowEnabled(GetDlgItem(dialog, 1)) ? 1 : 0;
}
}  // namespace

TEST_F(ProjectCommands, NewProjectDialogOffersItsValuesAndRefusesEmptyCanvases) {
  NewProjectSettings* s = newProjectGetSettings();
  s->width = 800;
  s->height = 800;
  s->resolution = 72.2f;
  s->colorMode = 8;
  s->contents = newProjectContentsBlack;
  // Cancel: nothing is created, the size line counts three bytes per pixel.
  DialogLook first = {};
  // 2 is IDCANCEL. The probe looks at the dialog first, then the cancel is given.
  wgSeamAnswerWith(2, lookAtDialog, &first);
  EXPECT_EQ(cmdNewProject(frame, commandNewProject, 0), 0);
  EXPECT_EQ(projectGetActive(), nullptr);
  char want[64];
  // The expected text goes through the same formatter, here for 1,920,000 bytes, so the check is
  // about the byte count and not the wording.
  fileSizeFormat(800.0 * 800.0 * 3, want, sizeof want);
  EXPECT_STREQ(first.size, want);
  EXPECT_STREQ(first.mode, "RGB");
  EXPECT_EQ(first.okEnabled, 1);
  // A width that is no number, or that gives no pixel, shuts OK: the dialog stays open.
  for (const char* width : {"abc", "0", "-5"}) {
    DialogLook look = {};
    // The answer is OK although the button should be disabled; a result of 0 with no project shows
    // that the refusal holds. The probe sees the effect of the field text queued after it.
    wgSeamAnswerWith(1, lookAtDialog, &look);
    wgSeamAnswerField(16386, width);
    EXPECT_EQ(cmdNewProject(frame, commandNewProject, 0), 0) << width;
    EXPECT_STREQ(look.size, "--") << width;
    EXPECT_EQ(look.okEnabled, 0) << width;
    EXPECT_EQ(projectGetActive(), nullptr);
  }
  // Two inches at 100 dots per inch: 200 pixels, resolution 100; CMYK persists to the next showing.
  s->width = 800;
  s->widthUnit = 1;
  s->heightUnit = 1;
  s->width = 2;
  s->height = 2;
  s->resolution = 100;
  s->colorMode = 16;
  s->contents = newProjectContentsTransparent;
  // Creates the project straight from the settings without a dialog. The next showing reads the
  // same settings, which is how CMYK turns up there.
  Project* p = newProjectCreate(frame, s);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->width, 200);
  EXPECT_EQ(p->height, 200);
  EXPECT_FLOAT_EQ(projectGetResolution(p), 100.0f);
  EXPECT_EQ(objectListCount(p->objectList), 0u);
  EXPECT_TRUE(projectIsModified(p) && !projectHasFilePath(p));
  DialogLook next = {};
  wgSeamAnswerWith(2, lookAtDialog, &next);
  cmdNewProject(frame, commandNewProject, 0);
  EXPECT_STREQ(next.mode, "CMYK");
  EXPECT_EQ(newProjectPixels(1, 0, 100, 1), 100);  // 1 cm at 100 dots per centimetre
}

namespace {
// Asks an instance for one parameter and returns the server's status, 0 on success. The value is
// written through out with no size passed, so the caller's buffer must hold the widest type it
// asks for.
uint32_t probeValue(ServerInstance* instance, uint32_t id, void* out) {
  HostBlock block;
  hostBlockInit(&block);
  char name[256], label[256];
  ParamGetRequest get = {&block, 0, id, name, label, out};
  return hostSendMessage(instance, serverMessageParamGet, &get);
}
}  // namespace

TEST_F(ProjectCommands, PixelFilterParametersComeBackThroughTheirServer) {
  // The order matters: the module is set before the program folder is asked for, and the host is
  // started before the scan that registers the fixture servers found by serverFind.
  hostSetModule(GetModuleHandleA(nullptr));
  char folder[MAX_PATH];
  hostGetProgramDir(folder, sizeof folder);
  ASSERT_EQ(hostStart(), 1);
  hostScanPluginDir((std::string(folder) + "fixtures\\host\\params").c_str(), 0);
  ServerRecord* record = serverFind("PixelFilter", "Params");
  ASSERT_NE(record, nullptr);

  NewProjectSettings* s = newProjectGetSettings();
  s->width = 16;
  s->height = 16;
  s->widthUnit = s->heightUnit = 4;
  s->resolutionUnit = 0;
  s->colorMode = 8;
  s->contents = newProjectContentsTransparent;
  strcpy(s->name, "filters");
  Project* p = newProjectCreate(frame, s);
  ASSERT_NE(p, nullptr);
  ServerInstance* instance = serverInstanceCreate(record);
  ASSERT_NE(instance, nullptr);
  HostBlock block;
  hostBlockInit(&block);
  block.module = serverInstanceGetModule(instance);
  ServerOpenParams open = {&block};
  hostSendMessage(instance, serverMessageOpen, &open);
  // One value with its top bit set, where a narrowed or sign-changed copy would differ, and one
  // that a double holds exactly, so that plain equality can be used after the round trip.
  uint32_t set = 0xDEADBEEF;
  double d = -2.5;
  ParamSetRequest r1 = {&block, 0, 104, &set};
  ParamSetRequest r2 = {&block, 0, 107, &d};
  // The two values are sent between a begin and an end message, as one group.
  hostSendMessage(instance, serverMessageBeginParams, nullptr);
  hostSendMessage(instance, serverMessageParamSet, &r1);
  hostSendMessage(instance, serverMessageParamSet, &r2);
  hostSendMessage(instance, serverMessageEndParams, nullptr);
  Object* filter = objectCreatePixelFilter();
  objectSetFilterInstance(filter, instance);
  objectSetName(filter, "live filter");
  objectSetImage(filter, imageCreate(128, 128, 8));
  objectSetMask(filter, imageCreate(128, 128, 2));
  objectListInsert(p->objectList, filter, 0);

  std::string path = tempFolder() + "\\filesFilter.kvr";
  ASSERT_EQ(projectSaveToPath(p, path.c_str()), 1);
  // Ends the instance that was set by hand, so the values probed later come from another instance,
  // made while the file is read.
  objectCloseFilterInstance(filter);
  mdiCloseAll();

  Project* q = projectFileRead(frame, path.c_str());
  ASSERT_NE(q, nullptr);
  ASSERT_EQ(objectListCount(q->objectList), 1u);
  Object* back = objectListGetAt(q->objectList, 0);
  EXPECT_STREQ(back->name, "live filter");
  ASSERT_NE(back->filterInstance, nullptr);
  uint8_t value[16] = {0};
  EXPECT_EQ(probeValue(back->filterInstance, 104, value), 0u);
  // Copied out of the byte buffer instead of cast, which avoids alignment and aliasing trouble.
  uint32_t got;
  memcpy(&got, value, 4);
  EXPECT_EQ(got, 0xDEADBEEFu);
  EXPECT_EQ(probeValue(back->filterInstance, 107, value), 0u);
  double gotDouble;
  memcpy(&gotDouble, value, 8);
  EXPECT_EQ(gotDouble, -2.5);
  // Closing the project closes the instance its pixel-filter object holds, exactly once.
  static ObjectServerHooks original;
  static int closes;
  original = *objectGetServerHooks();
  closes = 0;
  // Starts as a copy of the real hooks, so that just the close is counted and the rest keeps
  // working. The counting hook still passes the call on.
  ObjectServerHooks counting = original;
  counting.closeInstance = [](ServerInstance* instance) {
    ++closes;
    return original.closeInstance ? original.closeInstance(instance) : 1;
  };
  objectSetServerHooks(&counting);
  mdiCloseAll();
  // Put back before the rest of the test, which opens another project that TearDown closes.
  objectSetServerHooks(&original);
  EXPECT_EQ(closes, 1);

  // Without the server the object stays, with the message, and without an instance.
  hostShutdown();
  // Restarted without a scan, so "Params" is no longer registered when the file is read again.
  hostStart();
  wgSeamAnswer(1);
  Project* r = projectFileRead(frame, path.c_str());
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(objectListGetAt(r->objectList, 0)->filterInstance, nullptr);
  ASSERT_GE(wgSeamShownCount(), 1);
  // Looks at the last box shown, as the count covers the whole test.
  EXPECT_STREQ(wgSeamShownAt(wgSeamShownCount() - 1).text, "Error in project file!\nCannot find server.");
  remove(path.c_str());
}

TEST_F(ProjectCommands, DamagedFilesShowTheMessageAndOpenNothing) {
  std::string path = tempFolder() + "\\filesDamaged.kvr";
  for (const DamagedFile& d : damagedFiles()) {
    fixtureWrite(path, d.bytes);
    // Resets the shown count for this file and drops an answer the previous one may have left,
    // since two are queued and one message may use just one.
    wgSeamClear();
    wgSeamAnswer(1);
    wgSeamAnswer(1);
    script.answers = {path};
    cmdOpenProject(frame, commandOpenProject, 0);
    EXPECT_EQ(projectGetActive(), nullptr) << d.name;
    // Without the 'Params' server registered its message comes first, while the object is read.
    int shown = wgSeamShownCount();
    ASSERT_GE(shown, 1) << d.name;
    ASSERT_LE(shown, 2) << d.name;
    if (shown == 2) {
      EXPECT_STREQ(wgSeamShownAt(0).text, "Error in project file!\nCannot find server.") << d.name;
    }
    // Whether one or two boxes came up, the last must be the general file error.
    EXPECT_STREQ(wgSeamShownAt(shown - 1).text, "Project file error!") << d.name;
    EXPECT_STREQ(wgSeamShownAt(shown - 1).title, "Ardentia") << d.name;
    mdiCloseAll();
  }
  remove(path.c_str());
}
