// Object > Open and pictures opened as projects under Wine: fixtures written byte by byte and
// through WIC, read through the program's RAXO.DLL and its image modules, the requester answered by
// its seam.
#include <windows.h>
#include <wincodec.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "commands/openObject.h"
#include "commands/projectCommands.h"
#include "host/fileRequester.h"
#include "host/pluginStartup.h"
#include "host/raxoLibrary.h"
#include "host/serverRegistry.h"
#include "image/blend.h"
#include "image/blit.h"
#include "image/image.h"
#include "image/object.h"
#include "image/objectList.h"
#include "shell/history/history.h"
#include "shell/prefs/prefs.h"
#include "shell/project/display.h"
#include "shell/project/project.h"
#include "shell/project/renderHandover.h"
#include "tests/raxo/pictureWriters.h"
#include "tests/raxo/wicPictureWriter.h"
#include "wg/testing/modalSeam.h"
#include "wg/shelf.h"
#include "wg/toolkit.h"
#include "tests/shell/mdiFixture.h"

namespace {
// Created once for the suite and shared by its tests; the projects opened in them are closed after
// each test.
HWND frame, client;
HMODULE raxoNeighbour;

// The requester's answers: a file buffer as the dialog fills it, "" for Cancel.
std::vector<std::string> answers;
// Titles of the requesters shown, in order, so a test can check which command asked and how often.
std::vector<std::string> titles;

// Stands in for the dialog: each call takes the oldest queued answer. With none queued it returns
// 0 like Cancel, so an unexpected requester can't hang the test.
int seam(FileRequesterCall* call, void*) {
  titles.push_back(call->title ? call->title : "");
  if (answers.empty()) return 0;
  std::string answer = answers.front();
  answers.erase(answers.begin());
  // Room is needed for two terminators: an answer of 10 characters takes 12 bytes. One that
  // doesn't fit counts as Cancel and isn't cut short.
  if (answer.empty() || answer.size() + 2 > call->fileSize) return 0;
  memcpy(call->file, answer.data(), answer.size());
  call->file[answer.size()] = 0;
  // The second zero ends the list of names, as the multi-select dialog does: folder, zero, name,
  // zero, name, zero, zero.
  call->file[answer.size() + 1] = 0;
  call->filterIndex = 1;
  return 1;
}

// Uses the current directory, so the tests must be started from the folder that holds RAXO.DLL and
// plugins.
std::string programFolder() {
  char folder[MAX_PATH];
  GetCurrentDirectoryA(sizeof folder, folder);
  return std::string(folder) + "\\";
}

std::string fixtureFolder() {
  char temp[MAX_PATH];
  GetTempPathA(sizeof temp, temp);
  std::string folder = std::string(temp) + "ardOpenPicture";
  // The call simply fails when the folder is left from an earlier run; fileWrite then replaces the
  // files in it.
  CreateDirectoryA(folder.c_str(), nullptr);
  return folder;
}

// The stream is closed when the function returns, so the whole file is on disk before the caller
// hands its path to a loader.
std::string fileWrite(const std::string& name, const Bytes& bytes) {
  std::string path = fixtureFolder() + "\\" + name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return path;
}

Bytes fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A row is width times pixelStep plus rowSkip samples long. With width 5, step 3 and skip 1 that
// is 16, so pixel (2, 1) lies at 16 + 6 = 22.
uint8_t sampleAt(const Image* image, int k, int x, int y) {
  const ImageChannel& c = image->channels[k];
  int32_t stride = image->width * c.pixelStep + c.rowSkip;
  return c.firstSample[ptrdiff_t(y) * stride + ptrdiff_t(x) * c.pixelStep];
}

// Samples pixel by pixel, top row first, the channels of each pixel in order.
Bytes imageSamples(const Image* image) {
  Bytes out;
  for (int y = 0; y < image->height; ++y)
    for (int x = 0; x < image->width; ++x)
      for (int k = 0; k < image->channelCount; ++k) out.push_back(sampleAt(image, k, x, y));
  return out;
}

// A project whose window can't be opened is destroyed here, so a caller gets either a usable
// project or null.
Project* openProject(const char* name, int32_t width, int32_t height, uint32_t mode) {
  Project* project = projectCreate(name, width, height, mode);
  if (!project) return nullptr;
  if (!projectOpenWindow(project)) {
    projectDestroy(project);
    return nullptr;
  }
  // Without the program's frame the project has no lists of its own: the test frame holds them.
  RECT r = {0, 0, 190, 200};
  if (!project->historyWidget) {
    project->historyWidget = wgShelfCreate(frame, "History Shelf", &r, 0, 0);
    wgShelfControl(project->historyWidget, WG_SHELF_SET_COLUMNS, 1, 0);
    // The cell size is packed into one value, width in the low word and height in the high word.
    wgShelfControl(project->historyWidget, WG_SHELF_SET_CELL, MAKELONG(190, historyGetItemHeight()), 0);
    project->undoLevels = 10;
    project->allUndone = 1;
  }
  if (!project->objectsWidget) {
    project->objectsWidget = wgShelfCreate(frame, "Object Shelf", &r, 0, 0);
    wgShelfControl(project->objectsWidget, WG_SHELF_SET_COLUMNS, 1, 0);
    wgShelfControl(project->objectsWidget, WG_SHELF_SET_CELL, MAKELONG(190, 42), 0);
  }
  return project;
}

std::string nameOf(const Object* object) {
  char name[objectNameSize] = {};
  objectGetName(object, name, sizeof name);
  return name;
}

// The message boxes shown since the last wgSeamClear, oldest first.
std::vector<std::string> messages() {
  std::vector<std::string> texts;
  for (int i = 0; i < wgSeamShownCount(); ++i) texts.push_back(wgSeamShownAt(i).text);
  return texts;
}

std::vector<std::string> historyNames(Project* project) {
  std::vector<std::string> names;
  for (uint32_t i = 0; i < historyMenuStepCount(project); ++i) {
    char name[historyNameSize] = {};
    historyMenuStepName(project, i, name, sizeof name);
    names.push_back(name);
  }
  return names;
}

// The toolkit, preferences, window class and test frame are set up once, then the image library
// with its formats. Each test gets empty queues and both seams, so neither requesters nor message
// boxes wait for a user.
class OpenPicture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The WIC picture writer works through COM, which has to be started on this thread first.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    HINSTANCE instance = GetModuleHandleA(nullptr);
    wgInit(instance);
    blendTablesInit();
    prefsInit();
    ASSERT_EQ(projectWindowRegisterClass(instance), 1);
    ASSERT_EQ(mdiFixtureCreate(&frame, &client), 1);
    // The program folder's RAXO.DLL with its image modules, as the program starts them.
    std::string folder = programFolder();
    // The altered search path makes Windows look for the DLL's own dependencies in its folder; it
    // needs the full path that programFolder gives.
    raxoNeighbour = LoadLibraryExA((folder + "RAXO.DLL").c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    hostSetModule(raxoNeighbour);
    void* session = raxoStartup();
    ASSERT_NE(session, nullptr);
    imageFormatsRegisterFolder(session, (folder + "plugins\\image").c_str());
  }
  static void TearDownTestSuite() {
    // The session is shut down while the DLL is still loaded; freeing the library first would
    // unload code the shutdown may run.
    raxoShutdown(raxoGetSession());
    hostSetModule(nullptr);
    if (raxoNeighbour) FreeLibrary(raxoNeighbour);
  }
  void SetUp() override {
    wgSeamInstall();
    wgSeamClear();
    fileRequesterSetSeam(seam, nullptr);
    answers.clear();
    titles.clear();
  }
  void TearDown() override {
    // The projects are closed while the seams are still in place, so a message box raised by
    // closing would not wait for a user.
    mdiCloseAll();
    fileRequesterSetSeam(nullptr, nullptr);
    wgSeamRemove();
  }
};

const std::vector<Rgb> fourColours = {{250, 10, 20}, {30, 240, 40}, {50, 60, 230}, {200, 200, 9}};

TEST_F(OpenPicture, ObjectOpenAddsEachChosenFileOnTopInTheProjectsMode) {
  Project* project = openProject("Target", 40, 30, colorModeRgb);
  ASSERT_NE(project, nullptr);
  // 5 by 3 pixels of three samples, 45 bytes, matching the size given to pngBytes below.
  Bytes rgb = pattern(5 * 3 * 3, 1);
  Bytes indexes = {0, 1, 2, 3, 3, 2, 1, 0, 1, 3, 0, 2};  // 4 by 3
  // The third and fourth arguments are the PNG colour type and bit depth: type 2 is RGB, 3 a
  // palette and 0 greyscale.
  fileWrite("photo.png", pngBytes(5, 3, 2, 8, {}, rgb));
  fileWrite("indexed.png", pngBytes(4, 3, 3, 8, fourColours, indexes));
  // The name ends in .png but the content is plain text, so a loader has to judge by the bytes.
  fileWrite("notes.png", Bytes{'n', 'o', 't', ' ', 'a', ' ', 'p', 'i', 'c', 't', 'u', 'r', 'e'});
  std::string folder = fixtureFolder();
  // The zeros are added as one-character strings, because a zero inside a literal would end it
  // there. The seam appends the closing pair.
  answers.push_back(folder + std::string(1, '\0') + "photo.png" + std::string(1, '\0') + "notes.png" +
                    std::string(1, '\0') + "indexed.png");
  cmdOpenObject(frame, 0, 0);
  // One requester served all three files.
  ASSERT_EQ(titles, std::vector<std::string>{"Open Object"});
  // The file no loader knows is refused with its message; the others are still opened, in order.
  EXPECT_EQ(messages(), std::vector<std::string>{"Unknown file type!"});
  ObjectList* list = projectGetObjectList(project);
  ASSERT_EQ(objectListCount(list), 2u);
  Object* photo = objectListGetAt(list, 0);
  Object* indexed = objectListGetAt(list, 1);
  EXPECT_EQ(nameOf(photo), std::string("photo"));
  EXPECT_EQ(nameOf(indexed), std::string("indexed"));
  EXPECT_EQ(projectGetActiveObject(project), indexed);
  ASSERT_EQ(photo->image->colorMode, colorModeRgb);
  EXPECT_EQ(photo->image->width, 5);
  EXPECT_EQ(photo->image->height, 3);
  EXPECT_EQ(imageSamples(photo->image), rgb);
  // The palette picture keeps its colours through its palette.
  ASSERT_EQ(indexed->image->colorMode, colorModeRgb);
  Bytes expected;
  // Each index is looked up by hand: index 1 gives 30, 240, 40.
  for (uint8_t i : indexes) expected.insert(expected.end(), {fourColours[i].r, fourColours[i].g, fourColours[i].b});
  EXPECT_EQ(imageSamples(indexed->image), expected);
  for (Object* o : {photo, indexed}) {
    ASSERT_NE(o->mask, nullptr);
    // These files carry no transparency, so the mask must be 255 for every pixel.
    EXPECT_EQ(imageSamples(o->mask), Bytes(size_t(o->image->width) * o->image->height, 255));
  }
  // One step for each file that was opened; the refused one leaves none.
  EXPECT_EQ(historyNames(project), (std::vector<std::string>{"Open Object", "Open Object"}));
  EXPECT_EQ(wgShelfControl(project->objectsWidget, WG_SHELF_COUNT, 0, 0), 2u);
  // Undo takes the last one out, redo puts it back on top.
  ASSERT_TRUE(historyUndo(project));
  ASSERT_EQ(objectListCount(list), 1u);
  EXPECT_EQ(objectListGetAt(list, 0), photo);
  EXPECT_EQ(wgShelfControl(project->objectsWidget, WG_SHELF_COUNT, 0, 0), 1u);
  ASSERT_TRUE(historyRedo(project));
  ASSERT_EQ(objectListCount(list), 2u);
  EXPECT_EQ(objectListGetAt(list, 1), indexed);
  // Undone and then dropped by a new step: the object no list holds is freed with the step.
  ASSERT_TRUE(historyUndo(project));
  answers.push_back(fixtureFolder() + "\\photo.png");
  cmdOpenObject(frame, 0, 0);
  ASSERT_EQ(objectListCount(list), 2u);
  EXPECT_EQ(nameOf(objectListGetAt(list, 1)), std::string("photo"));
  // Still two steps, as the new one took the place of the undone one.
  EXPECT_EQ(historyNames(project), (std::vector<std::string>{"Open Object", "Open Object"}));
}

namespace {
// Holds the project's render lock as a rendering tile does, and counts the objects at its start and
// end: an insertion outside the lock changes the count meanwhile.
struct LockHolder {
  Project* project;
  HANDLE held;
  // Written by the thread and read by the test only after waiting for the thread to end.
  uint32_t before, after;
};
DWORD WINAPI holdRenderLock(void* argument) {
  LockHolder* h = static_cast<LockHolder*>(argument);
  projectRenderLock(h->project);
  h->before = objectListCount(projectGetObjectList(h->project));
  // Signalled only once the lock is held and the first count taken, so the test can't start its
  // command too early.
  SetEvent(h->held);
  // The lock is held for 400 ms so the command reaches its insertion meanwhile. An insertion that
  // skipped the lock would show up in the second count.
  Sleep(400);
  h->after = objectListCount(projectGetObjectList(h->project));
  projectRenderUnlock(h->project);
  return 0;
}
}  // namespace

TEST_F(OpenPicture, ObjectOpenInsertsUnderTheRenderLockWhileTheDisplayRenders) {
  Project* project = openProject("Busy", 900, 700, colorModeRgb);
  ASSERT_NE(project, nullptr);
  std::string path = fileWrite("busy.png", pngBytes(300, 200, 2, 8, {}, pattern(300 * 200 * 3, 5)));
  ObjectList* list = projectGetObjectList(project);
  uint32_t count = objectListCount(list);
  // The command waits for a tile in progress before it inserts.
  LockHolder holder = {project, CreateEventA(nullptr, TRUE, FALSE, nullptr), 0, 0};
  HANDLE thread = CreateThread(nullptr, 0, holdRenderLock, &holder, 0, nullptr);
  ASSERT_NE(thread, nullptr);
  // Without this wait the command could insert before the thread has the lock, and the test would
  // prove nothing.
  ASSERT_EQ(WaitForSingleObject(holder.held, 5000), WAIT_OBJECT_0);
  answers.push_back(path);
  cmdOpenObject(frame, 0, 0);
  // The thread writes into a local of this test, so it should be finished before the handles are
  // closed and the counts read.
  WaitForSingleObject(thread, 5000);
  CloseHandle(thread);
  CloseHandle(holder.held);
  EXPECT_EQ(holder.before, count);
  EXPECT_EQ(holder.after, count);
  // The insertion was only delayed, not lost: it is there once the lock was released.
  ASSERT_EQ(objectListCount(list), count + 1);
  // Opened again and again while the display thread composites the whole canvas.
  for (int i = 0; i < 12; ++i) {
    // Asks for the whole 900 by 700 canvas again in each round, so that insertions fall into
    // running renders.
    displayRenderRect(project, 0, 0, 900, 700);
    answers.push_back(path);
    cmdOpenObject(frame, 0, 0);
    mdiPump();
  }
  // Rendering may go on after the last insertion. Messages are pumped while waiting, and the 20000
  // rounds of at least about 1 ms keep a stuck render from hanging the test.
  for (int i = 0; i < 20000 && (project->renderThread || renderHandoverIsRunning(&project->handover)); ++i) {
    mdiPump();
    Sleep(1);
  }
  // One object from the locked insertion and twelve from the loop.
  EXPECT_EQ(objectListCount(list), count + 13);
  EXPECT_TRUE(messages().empty());
}

TEST_F(OpenPicture, GreyPictureIntoCmykProjectIsConverted) {
  Project* project = openProject("Press", 8, 8, colorModeCmyk);
  ASSERT_NE(project, nullptr);
  Bytes grey = pattern(7 * 2, 4);  // an odd width
  std::string path = fileWrite("grey.png", pngBytes(7, 2, 0, 8, {}, grey));
  ASSERT_EQ(objectOpenFile(project, path.c_str(), 0), 1);
  ObjectList* list = projectGetObjectList(project);
  ASSERT_EQ(objectListCount(list), 1u);
  Image* image = objectListGetAt(list, 0)->image;
  ASSERT_EQ(image->colorMode, colorModeCmyk);
  // The engine's own grey-to-CMYK conversion of the same samples.
  Image* source = imageCreate(7, 2, colorModeGray);
  Image* reference = imageCreate(7, 2, colorModeCmyk);
  // The source rows are filled with the image's own row length. With a rowSkip of 1 the second row
  // would start at sample 8, while in the packed array it starts at 7.
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 7; ++x)
      source->channels[0].firstSample[y * (7 + source->channels[0].rowSkip) + x] = grey[size_t(y) * 7 + x];
  ASSERT_TRUE(imageBlit(source, reference, 0, 0, 7, 2, 0, 0, blitCopy));
  EXPECT_EQ(imageSamples(image), imageSamples(reference));
  imageFree(source);
  imageFree(reference);
  EXPECT_EQ(historyMenuStepCount(project), 0u);  // opened without a step
}

TEST_F(OpenPicture, PicturesOpenAsProjectsOfTheirSizeAndMode) {
  Bytes jpegSamples;
  std::string jpeg = fixtureFolder() + "\\camera.jpg";
  // JPEG doesn't keep samples exactly, so the expected values are those the writer hands back and
  // not the input pattern.
  ASSERT_TRUE(wicPictureWrite(GUID_ContainerFormatJpeg, GUID_WICPixelFormat24bppBGR, 9, 5, 3, 5, jpeg, &jpegSamples));
  Bytes grey = pattern(3 * 4, 2);
  std::string greyPath = fileWrite("scan.png", pngBytes(3, 4, 0, 8, {}, grey));
  Bytes indexes = {3, 2, 1, 0, 0, 1};
  std::string palettePath = fileWrite("icon.png", pngBytes(3, 2, 3, 8, fourColours, indexes));
  Bytes paletteRgb;
  for (uint8_t i : indexes) paletteRgb.insert(paletteRgb.end(), {fourColours[i].r, fourColours[i].g, fourColours[i].b});
  // One bit a pixel, an odd width: a greyscale project of 0 and 255.
  Bytes bits = {1, 0, 0, 1, 1, 0, 1, 0, 1};
  std::string bitsPath = fileWrite("line.png", pngBytes(9, 1, 0, 1, {}, bits));
  Bytes bitsGrey;
  for (uint8_t b : bits) bitsGrey.push_back(b ? 255 : 0);
  // CMYK stays CMYK, sample for sample as the library reads it.
  std::string cmykPath = fileWrite("press.tif", tiffBytes(3, 2, 5, 4, 8, {}, pattern(3 * 2 * 4, 6)));
  // Loaded once straight through the library to get the expected samples, which are copied before
  // the image is freed.
  Image* cmyk = raxoImageLoad(raxoGetSession(), cmykPath.c_str());
  ASSERT_NE(cmyk, nullptr);
  ASSERT_EQ(cmyk->colorMode, colorModeCmyk);
  Bytes cmykSamples = imageSamples(cmyk);
  raxoImageFree(cmyk);
  struct Case {
    std::string path, name;
    int32_t width, height;
    uint32_t mode;
    Bytes samples;
  };
  const Case cases[] = {
      {jpeg, "camera", 9, 5, colorModeRgb, jpegSamples},
      {greyPath, "scan", 3, 4, colorModeGray, grey},
      {palettePath, "icon", 3, 2, colorModeRgb, paletteRgb},
      {bitsPath, "line", 9, 1, colorModeGray, bitsGrey},
      {cmykPath, "press", 3, 2, colorModeCmyk, cmykSamples},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Projects from earlier cases stay open, so the count is compared with its value just before
    // this one.
    uint32_t before = projectCount();
    ASSERT_EQ(projectOpenPath(frame, c.path.c_str()), 1);
    mdiPump();
    ASSERT_EQ(projectCount(), before + 1);
    Project* project = projectGetActive();
    ASSERT_NE(project, nullptr);
    char name[256] = {};
    projectGetName(project, name, sizeof name);
    EXPECT_EQ(std::string(name), c.name);
    EXPECT_EQ(projectGetWidth(project), c.width);
    EXPECT_EQ(projectGetHeight(project), c.height);
    EXPECT_EQ(projectGetColorMode(project), c.mode);
    // The picture's path is not taken over as the project's file, though its name without the
    // extension becomes the project's name.
    EXPECT_FALSE(projectHasFilePath(project));
    ObjectList* list = projectGetObjectList(project);
    ASSERT_EQ(objectListCount(list), 1u);
    Object* object = objectListGetAt(list, 0);
    EXPECT_EQ(nameOf(object), c.name);
    EXPECT_EQ(object->image->colorMode, int32_t(c.mode));
    EXPECT_EQ(imageSamples(object->image), c.samples);
    // Opening is the starting state of the project, so there is nothing to undo.
    EXPECT_EQ(historyMenuStepCount(project), 0u);
  }
  EXPECT_TRUE(messages().empty());
  // Project > Open through the requester.
  answers.push_back(greyPath);
  uint32_t before = projectCount();
  // The same picture again, this time by the menu command, with its path coming from the requester
  // seam.
  cmdOpenProject(frame, 0, 0);
  mdiPump();
  EXPECT_EQ(projectCount(), before + 1);
}

TEST_F(OpenPicture, DamagedPicturesAreRefusedAndNothingIsMade) {
  // Stays open through all cases, to show that a refused file neither changes it nor takes its
  // place as the active project.
  Project* project = openProject("Kept", 16, 16, colorModeRgb);
  ASSERT_NE(project, nullptr);
  Bytes png = pngBytes(16, 12, 2, 8, {}, pattern(16 * 12 * 3, 7));
  Bytes jpeg;
  Bytes unused;
  std::string whole = fixtureFolder() + "\\whole.jpg";
  ASSERT_TRUE(wicPictureWrite(GUID_ContainerFormatJpeg, GUID_WICPixelFormat24bppBGR, 16, 12, 3, 5, whole, &unused));
  // A valid JPEG is written first and read back, so that the cut copy below starts as a real
  // picture.
  jpeg = fileBytes(whole);
  ASSERT_GT(jpeg.size(), 200u);
  Bytes lie = pngBytes(2, 2, 0, 8, {}, Bytes(4, 0));
  // Bytes 16 to 23 of a PNG hold the width and height, high byte first. Each changes from 2 to
  // 0x000186A0, which is 100000; bytes 16 and 20 are zero already.
  lie[17] = 0x01, lie[18] = 0x86, lie[19] = 0xA0, lie[21] = 0x01, lie[22] = 0x86, lie[23] = 0xA0;
  // The loaders refuse each of these when the file is opened: a cut file, or one that states a size
  // no image can hold.
  struct Case {
    std::string file;
    Bytes bytes;
  };
  const Case cases[] = {
      {"cutData.png", Bytes(png.begin(), png.begin() + long(png.size() / 2))},
      {"cutHeader.png", Bytes(png.begin(), png.begin() + 20)},
      {"cut.jpg", Bytes(jpeg.begin(), jpeg.begin() + long(jpeg.size() / 2))},
      {"huge.png", lie},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::string path = fileWrite(c.file, c.bytes);
    // Cleared before each attempt, since exactly one message is expected from each.
    wgSeamClear();
    answers.push_back(path);
    cmdOpenObject(frame, 0, 0);
    std::vector<std::string> shown = messages();
    ASSERT_EQ(shown.size(), 1u);
    // Not the "Unknown file type!" of the text file above: these files begin as real pictures and
    // fail later.
    EXPECT_EQ(shown[0], "Unable to open file!");
    EXPECT_EQ(objectListCount(projectGetObjectList(project)), 0u);
    EXPECT_EQ(historyMenuStepCount(project), 0u);

    wgSeamClear();
    uint32_t before = projectCount();
    // The same file opened as a project is refused with a text of its own, and no half-made
    // project may remain.
    EXPECT_EQ(projectOpenPath(frame, path.c_str()), 0);
    mdiPump();
    shown = messages();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "Cannot open file!");
    EXPECT_EQ(projectCount(), before);
    EXPECT_EQ(projectGetActive(), project);
  }
}

}  // namespace
