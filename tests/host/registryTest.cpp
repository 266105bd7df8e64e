// The registry filled from probe libraries: log lines, order, gating by build, refusals.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "host/hostLog.h"
#include "host/pluginApi.h"
#include "host/serverInstance.h"
#include "host/serverRegistry.h"
#include "tests/host/hostTestSupport.h"

using Lines = std::vector<std::string>;

namespace {

// Loads small probe libraries into the host registry, compares the captured standard output with
// the expected log, then walks classes and servers to see what was filed. The registry and its
// registration callback are process-wide state, so tests call hostFreshStart before they load
// anything. Lookups write log lines too, which is why the helpers capture output around them. Only
// one capture can be open at a time, so a test closes its own before it calls a helper that opens
// another.
Lines loadCaptured(const std::string& path, int* result = nullptr) {
  testing::internal::CaptureStdout();
  int r = hostLoadPlugin(path.c_str());
  if (result) *result = r;
  return outputLines(testing::internal::GetCapturedStdout());
}

// Returns the names in the list order of the class, so a comparison checks the sorting as well as
// the content.
std::vector<std::string> serverNames(const char* className) {
  std::vector<std::string> names;
  testing::internal::CaptureStdout();
  ServerClass* c = serverClassFind(className);
  testing::internal::GetCapturedStdout();
  for (ServerRecord* s = serverClassGetFirstServer(c); s; s = serverGetNext(s)) names.push_back(s->name);
  return names;
}

}  // namespace

TEST(Registry, StartLogsAndEmpties) {
  testing::internal::CaptureStdout();
  hostSetModule(GetModuleHandleA(nullptr));
  hostStart();
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "host started\n");
  EXPECT_EQ(hostGetFirstClass(), nullptr);
}

TEST(Registry, LoadingOneLibraryLogsEveryStepAndSortsByName) {
  hostFreshStart();
  std::string path = fixturePath("scan\\probeA.dll");
  // The call sequence checked at the end is read from the start of the probe's log, so entries of
  // earlier loads must be gone.
  probeLogClear(path);
  int result = 0;
  Lines lines = loadCaptured(path, &result);
  EXPECT_EQ(result, 1);
  // Each registration looks for the class, then the server, then sends message 3. The class miss
  // appears only for the first server of a class, so blur and Saver take four lines, Blur and the
  // Sharpen entry three, which with the version line makes 15.
  Lines expected = {"plugin TVSP version: 1600 (current: 1600)",
                    "cannot find server class ImageFilter",
                    "cannot find server blur",
                    "sending host message: 3",
                    "server registered, ok",
                    "cannot find server Blur",
                    "sending host message: 3",
                    "server registered, ok",
                    "cannot find server Effects/Blur//Sharpen",
                    "sending host message: 3",
                    "server registered, ok",
                    "cannot find server class ImageSaver",
                    "cannot find server Saver",
                    "sending host message: 3",
                    "server registered, ok"};
  EXPECT_EQ(lines, expected);

  // Classes in order of first registration, servers by signed byte order (upper case first).
  ServerClass* first = hostGetFirstClass();
  ASSERT_NE(first, nullptr);
  EXPECT_STREQ(first->name, "ImageFilter");
  ASSERT_NE(serverClassGetNext(first), nullptr);
  EXPECT_STREQ(serverClassGetNext(first)->name, "ImageSaver");
  EXPECT_EQ(serverClassGetNext(serverClassGetNext(first)), nullptr);
  // The registration order was blur, Blur, Effects. By byte value B is 66, E is 69 and b is 98, so
  // both capitalised names move ahead of blur.
  EXPECT_EQ(serverNames("ImageFilter"), (std::vector<std::string>{"Blur", "Effects/Blur//Sharpen", "blur"}));

  testing::internal::CaptureStdout();
  ServerRecord* saver = serverFind("ImageSaver", "Saver");
  ServerRecord* blur = serverFind("ImageFilter", "blur");
  testing::internal::GetCapturedStdout();
  ASSERT_NE(saver, nullptr);
  void* data = nullptr;
  ASSERT_EQ(serverGetClassData(saver, &data), 1);
  ASSERT_NE(data, nullptr);
  // The class data is handled as an untyped block, and the extension list is read as a C string at
  // a fixed byte offset in it.
  EXPECT_STREQ(static_cast<char*>(data) + imageSaverExtensionsOffset, "*.prb;prob");
  // The id starts at 9 because 0 is the expected answer; a getter that returned 1 without writing
  // would otherwise go unnoticed.
  uint32_t build = 0, id = 9;
  EXPECT_EQ(serverGetBuild(blur, &build), 1);
  EXPECT_EQ(build, 1600u);
  EXPECT_EQ(serverGetId(blur, &id), 1);
  EXPECT_EQ(id, 0u);
  EXPECT_STREQ(blur->dllPath, path.c_str());
  // Absent class data counts as success with a null result, so the pointer starts out non-null to
  // show that it was written.
  void* none = &data;
  EXPECT_EQ(serverGetClassData(blur, &none), 1);
  EXPECT_EQ(none, nullptr);

  // The library was asked for its servers until the first missing class, then each validated once.
  Lines probe = probeLogLines(path);
  ASSERT_GE(probe.size(), 6u);
  // Indices 0 to 3 yield the four servers and index 4 ends the list. The version is asked for only
  // after the whole list has been read.
  EXPECT_EQ(Lines(probe.begin(), probe.begin() + 6),
            (Lines{"GetServerClass 0", "GetServerClass 1", "GetServerClass 2", "GetServerClass 3",
                   "GetServerClass 4", "GetTVSPVersion"}));
  int validations = 0;
  for (const std::string& l : probe)
    if (l.find("message") == 0) {
      // The last four characters hold the message number, the same 3 that the host prints in its
      // own log.
      EXPECT_EQ(l.substr(l.size() - 4), " 0x3");
      validations++;
    }
  EXPECT_EQ(validations, 4);
}

TEST(Registry, ScanRecursesOnlyWhenAskedAndPassesOverOtherFiles) {
  std::string folder = fixturePath("scan");
  for (int recurse = 0; recurse <= 1; recurse++) {
    // Each pass starts from an empty registry, so the refusal counted in the second pass comes
    // from a subfolder and not from servers left over by the first.
    hostFreshStart();
    testing::internal::CaptureStdout();
    EXPECT_EQ(hostScanPluginDir(folder.c_str(), recurse), 1);
    Lines lines = outputLines(testing::internal::GetCapturedStdout());
    int versions = 0, refused = 0;
    for (const std::string& l : lines) {
      if (l.find("plugin TVSP version:") == 0) versions++;
      if (l == "cannot register plug-in server: server already registered") refused++;
    }
    // The text file and the probe logs are tried and fail without a line.
    EXPECT_EQ(versions, recurse ? 2 : 1);
    // Recursion loads a second library in which one server repeats a name already filed. The
    // refusal leaves the ImageFilter list the same in both passes, while Printer appears only with
    // recursion.
    EXPECT_EQ(refused, recurse ? 1 : 0);
    EXPECT_EQ(serverNames("ImageFilter"), (std::vector<std::string>{"Blur", "Effects/Blur//Sharpen", "blur"}));
    testing::internal::CaptureStdout();
    ServerRecord* printer = serverFind("ImageExporter", "Printer");
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(printer != nullptr, recurse == 1);
  }
  testing::internal::CaptureStdout();
  EXPECT_EQ(hostScanPluginDir(fixturePath("no such folder").c_str(), 1), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}

TEST(Registry, DuplicateNameInOneClassIsRefused) {
  hostFreshStart();
  Lines lines = loadCaptured(fixturePath("duplicate\\probeDuplicate.dll"));
  // The refusal replaces both the lookup miss and the message line of the second server, so a
  // refused duplicate is not sent the validation message.
  EXPECT_EQ(lines, (Lines{"plugin TVSP version: 1600 (current: 1600)", "cannot find server class ImageFilter",
                          "cannot find server Same", "sending host message: 3", "server registered, ok",
                          "cannot register plug-in server: server already registered"}));
  EXPECT_EQ(serverNames("ImageFilter"), (std::vector<std::string>{"Same"}));
}

TEST(Registry, OldBuildIsListedButNeverMessaged) {
  hostFreshStart();
  std::string path = fixturePath("old\\probeOld.dll");
  probeLogClear(path);
  Lines lines = loadCaptured(path);
  // Build 1500 is below the current 1600, so validation fails without a call into the library. The
  // server was filed before that step and stays listed although it is reported as invalid.
  EXPECT_EQ(lines, (Lines{"plugin TVSP version: 1500 (current: 1600)", "cannot find server class ImageFilter",
                          "cannot find server Old", "server does not support messaging", "invalid server"}));
  EXPECT_EQ(serverNames("ImageFilter"), (std::vector<std::string>{"Old"}));
  // A find result of 0 would mean that the line begins with the word message, so any other
  // position, or no match, is accepted.
  for (const std::string& l : probeLogLines(path)) EXPECT_NE(l.find("message"), 0u) << l;
}

TEST(Registry, MissingVersionExportFilesWithBuildZero) {
  hostFreshStart();
  Lines lines = loadCaptured(fixturePath("noVersion\\probeNoVersion.dll"));
  // Without the version export the load still goes on, and the server takes the same path as one
  // of an old build: filed first, then refused for messaging.
  EXPECT_EQ(lines, (Lines{"cannot get TVSP version", "cannot find server class ImageFilter",
                          "cannot find server Unversioned", "server does not support messaging", "invalid server"}));
  testing::internal::CaptureStdout();
  ServerRecord* record = serverFind("ImageFilter", "Unversioned");
  testing::internal::GetCapturedStdout();
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->build, 0u);
}

TEST(Registry, ServerListEndsAtTheFirstMissingClass) {
  hostFreshStart();
  loadCaptured(fixturePath("hole\\probeHole.dll"));
  // Only the servers ahead of the first missing class are expected. The shutdown test below looks
  // up Third in this same library and expects a miss.
  EXPECT_EQ(serverNames("ImageFilter"), (std::vector<std::string>{"First", "Second"}));
}

TEST(Registry, ValidationAnswersAreLoggedAndEveryServerFiled) {
  hostFreshStart();
  Lines lines = loadCaptured(fixturePath("answers\\probeAnswers.dll"));
  Lines results;
  // Dropping the lines that begin with cannot, sending or plugin leaves the validation outcomes.
  // Three remain for four servers, so one answer gives no line that passes this filter.
  for (const std::string& l : lines)
    if (l.find("cannot") != 0 && l.find("sending") != 0 && l.find("plugin") != 0) results.push_back(l);
  EXPECT_EQ(results, (Lines{"bad server parameters", "bad server global data", "invalid server"}));
  // A bad validation answer does not take a server out of the list, which is why all four names
  // are here, in name order.
  EXPECT_EQ(serverNames("ImageFilter"), (std::vector<std::string>{"Four", "Seven", "Three", "Two"}));
}

TEST(Registry, LongNamesAreCutToTheField) {
  hostFreshStart();
  loadCaptured(fixturePath("long\\probeLong.dll"));
  std::vector<std::string> names = serverNames("ImageFilter");
  ASSERT_EQ(names.size(), 1u);
  // The 255 characters kept and their terminator make 256 bytes.
  EXPECT_EQ(names[0], std::string(255, 'N'));
  char small[8];
  testing::internal::CaptureStdout();
  ServerClass* c = serverClassFind("ImageFilter");
  testing::internal::GetCapturedStdout();
  // The getters cut to the caller's size, terminator included, and still return 1: eight bytes
  // give seven letters, and a size of 4 gives Ima.
  EXPECT_EQ(serverGetName(serverClassGetFirstServer(c), small, sizeof small), 1);
  EXPECT_STREQ(small, "NNNNNNN");
  EXPECT_EQ(serverClassGetName(c, small, 4), 1);
  EXPECT_STREQ(small, "Ima");
}

TEST(Registry, ServerListThatNeverEndsIsCut) {
  hostFreshStart();
  loadCaptured(fixturePath("endless\\probeEndless.dll"));
  std::vector<std::string> names = serverNames("ImageFilter");
  // The limit alone ends this list. With names numbered from S00000, a last name of S04095 means
  // 4096 servers, and the zero padding keeps name order equal to number order.
  ASSERT_EQ(names.size(), (size_t)hostMaxServersPerLibrary);
  EXPECT_EQ(names.front(), "S00000");
  EXPECT_EQ(names.back(), "S04095");
}

TEST(Registry, ScanOfAFolderThatContainsItselfEnds) {
  hostFreshStart();
  testing::internal::CaptureStdout();
  EXPECT_EQ(hostScanPluginDir(fixturePath("loop").c_str(), 1), 1);
  std::vector<std::string> lines = outputLines(testing::internal::GetCapturedStdout());
  int refused = 0;
  for (const std::string& l : lines)
    if (l == "cannot register plug-in server: server already registered") refused++;
  EXPECT_EQ(serverNames("ImageFilter"), (std::vector<std::string>{"Looped"}));
  // The first visit files Looped and each further visit to the library is refused. At least one
  // refusal shows that the scan did follow the loop, and the upper bound shows that the depth
  // limit ended it.
  EXPECT_GE(refused, 1);
  EXPECT_LE(refused, (int)hostMaxScanDepth);
}

namespace {
int callbackCount = 0;
void* callbackUser = nullptr;
std::string callbackLast;
int countRegistrations(ServerRecord* record, void* user) {
  callbackCount++;
  callbackUser = user;
  callbackLast = record->name;
  return 0;
}
}  // namespace

TEST(Registry, CallbackSeesEveryFiledServer) {
  hostFreshStart();
  int marker = 0;
  callbackCount = 0;
  hostSetRegisterCallback(countRegistrations, &marker);
  loadCaptured(fixturePath("duplicate\\probeDuplicate.dll"));
  loadCaptured(fixturePath("answers\\probeAnswers.dll"));
  // One server comes from the first library and four from the second, so servers with bad
  // validation answers are reported as well.
  EXPECT_EQ(callbackCount, 5);  // the refused duplicate is not reported
  EXPECT_EQ(callbackUser, &marker);
  // Calls follow the order of registration; by name, Two would have been last.
  EXPECT_EQ(callbackLast, "Seven");
  // The user pointer refers to a local variable of this test, so the callback has to be removed
  // before the test ends. The load that follows shows that the count then stands still.
  hostSetRegisterCallback(nullptr, nullptr);
  loadCaptured(fixturePath("hole\\probeHole.dll"));
  EXPECT_EQ(callbackCount, 5);
}

TEST(Registry, InvalidArgumentsAndLookupsAfterShutdown) {
  hostFreshStart();
  ServerRegInfo info = {"x", 1600, 0};
  testing::internal::CaptureStdout();
  EXPECT_EQ(hostRegisterServer(nullptr, "a", &info, 1), 0);
  EXPECT_EQ(hostRegisterServer("ImageFilter", nullptr, &info, 1), 0);
  EXPECT_EQ(serverFind(nullptr, "a"), nullptr);
  // Null arguments are turned down before any lookup, so each call leaves exactly one line.
  EXPECT_EQ(outputLines(testing::internal::GetCapturedStdout()),
            (Lines{"cannot register server: invalid parameters", "cannot register server: invalid parameters",
                   "cannot find server: invalid parameters"}));

  loadCaptured(fixturePath("hole\\probeHole.dll"));
  testing::internal::CaptureStdout();
  EXPECT_EQ(serverFind("ImageFilter", "Third"), nullptr);
  hostShutdown();
  EXPECT_EQ(serverFind("ImageFilter", "First"), nullptr);
  // Shutdown resets the registry first, which gives two lines. Afterwards the class itself is
  // gone, so the last miss names ImageFilter and not First.
  EXPECT_EQ(outputLines(testing::internal::GetCapturedStdout()),
            (Lines{"cannot find server Third", "host reseted", "host shutdown",
                   "cannot find server class ImageFilter"}));
  EXPECT_EQ(hostGetFirstClass(), nullptr);
}

TEST(Registry, LibrariesLoadOnlyFromTheProgramFolder) {
  hostFreshStart();
  char folder[MAX_PATH];
  GetCurrentDirectoryA(sizeof folder, folder);
  std::string inside = fixturePath("hole\\probeHole.dll");
  EXPECT_EQ(hostLibraryPathIsAllowed(inside.c_str()), 1);
  // The text begins in the fixture folder, but its parent steps lead out again. Expecting 0 means
  // that the path has to be judged after those steps are resolved.
  std::string sneaky = fixturePath("hole\\..\\..\\..\\..\\program\\KVRBMT.dll");
  EXPECT_EQ(hostLibraryPathIsAllowed(sneaky.c_str()), 0);
  EXPECT_EQ(hostLibraryPathIsAllowed("probeHole.dll"), 0);
  EXPECT_EQ(hostLibraryPathIsAllowed("C:\\windows\\system32\\kernel32.dll"), 0);
  EXPECT_EQ(hostLibraryPathIsAllowed((std::string(folder) + "\\KVRBMT.dll").c_str()), 0);
  EXPECT_EQ(hostLibraryPathIsAllowed(nullptr), 0);
  testing::internal::CaptureStdout();
  EXPECT_EQ(hostLoadPlugin("probeHole.dll"), 0);
  EXPECT_EQ(hostLoadPlugin(sneaky.c_str()), 0);
  // A refused path is turned down before loading begins, so not even the version line appears.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
}
