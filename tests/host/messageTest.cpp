// Instances and messages: gating, result codes, the run frame, copies, suites and colour picking.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "host/colorConvert.h"
#include "host/hostBlock.h"
#include "host/imageSource.h"
#include "host/pluginApi.h"
#include "host/serverInstance.h"
#include "host/serverRegistry.h"
#include "image/imageSuite.h"
#include "image/object.h"
#include "tests/host/hostTestSupport.h"

using Lines = std::vector<std::string>;

namespace {

// Loads a fixture library and looks up one of its servers with the output swallowed; the tests
// take a null result to mean that no such server was registered. Captures cannot nest, so do not
// call this while another one is active.
ServerRecord* registerQuietly(const std::string& relative, const char* className, const char* name) {
  testing::internal::CaptureStdout();
  hostLoadPlugin(fixturePath(relative).c_str());
  ServerRecord* record = serverFind(className, name);
  testing::internal::GetCapturedStdout();
  return record;
}

// Keeps only the message and set lines, so other entries in the probe log do not disturb the
// comparisons.
Lines messageLines(const std::string& path) {
  Lines out;
  for (const std::string& l : probeLogLines(path))
    if (l.find("message") == 0 || l.find("set ") == 0) out.push_back(l);
  return out;
}

}  // namespace

TEST(Messages, ClosedInstanceRefusesGatedMessagesWithoutCallingTheServer) {
  hostFreshStart();
  std::string path = fixturePath("params\\probeParams.dll");
  ServerRecord* record = registerQuietly("params\\probeParams.dll", "PixelFilter", "Params");
  ASSERT_NE(record, nullptr);
  ServerInstance* instance = serverInstanceCreate(record);
  ASSERT_NE(instance, nullptr);
  probeLogClear(path);
  HostBlock block;
  hostBlockInit(&block);
  ParamCountRequest count = {&block, 0};
  const uint32_t gated[] = {8, 9, 10, 11, 12, 13, serverClassMessage(1), serverClassMessage(2)};
  // Messages 8 to 13 and the class messages are answered by the host itself until the instance is
  // open; the empty log shows that none of them reached the server.
  for (uint32_t m : gated) EXPECT_EQ(hostSendMessage(instance, m, &count), (uint32_t)serverResultNotOpen) << m;
  EXPECT_TRUE(messageLines(path).empty());

  ServerOpenParams open = {&block};
  EXPECT_EQ(hostSendMessage(instance, serverMessageOpen, &open), 0u);
  EXPECT_EQ(hostSendMessage(instance, serverMessageParamCount, &count), 0u);
  EXPECT_EQ(count.count, 9u);
  EXPECT_EQ(hostSendMessage(instance, serverClassMessage(1), &open), 0u);
  EXPECT_EQ(hostSendMessage(instance, serverMessageClose, &open), 0u);
  EXPECT_EQ(hostSendMessage(instance, serverMessageParamCount, &count), (uint32_t)serverResultNotOpen);
  // Open, one parameter count, one class message and close were forwarded. The refused counts
  // before opening and after closing leave no line. Class message 1 appears as 0x80000001.
  EXPECT_EQ(messageLines(path), (Lines{"message 0 0x1", "message 0 0xa", "message 0 0x80000001", "message 0 0x2"}));
  EXPECT_EQ(serverInstanceGetServer(instance), record);
  EXPECT_NE(serverInstanceGetModule(instance), nullptr);
  EXPECT_EQ(serverInstanceDestroy(instance), 1);
}

TEST(Messages, OpenAnsweredWithAnErrorStillOpens) {
  hostFreshStart();
  ServerRecord* record = registerQuietly("answers\\probeAnswers.dll", "ImageFilter", "Seven");
  ServerInstance* instance = serverInstanceCreate(record);
  ASSERT_NE(instance, nullptr);
  HostBlock block;
  hostBlockInit(&block);
  ServerOpenParams open = {&block};
  // The server's 2 is passed back unchanged, yet the instance counts as open: the next message
  // gets 0 instead of serverResultNotOpen.
  EXPECT_EQ(hostSendMessage(instance, serverMessageOpen, &open), 2u);
  EXPECT_EQ(hostSendMessage(instance, serverMessageBeginParams, nullptr), 0u);
  serverInstanceDestroy(instance);
}

TEST(Messages, HostRefusalsAndTheirLines) {
  hostFreshStart();
  ServerRecord* old = registerQuietly("build1599\\probe1599.dll", "ImageFilter", "Almost");
  ServerRecord* mute = registerQuietly("noAccess\\probeNoAccess.dll", "ImageFilter", "Mute");
  ASSERT_NE(old, nullptr);
  ASSERT_NE(mute, nullptr);
  std::string oldPath = fixturePath("build1599\\probe1599.dll");
  ServerInstance* oldInstance = serverInstanceCreate(old);
  ServerInstance* muteInstance = serverInstanceCreate(mute);
  probeLogClear(oldPath);
  HostBlock block;
  hostBlockInit(&block);
  ServerOpenParams open = {&block};
  testing::internal::CaptureStdout();
  // Nothing is forwarded to the build 1599 server, open included; the host answers 4 and prints
  // one line per attempt. A null instance gets the same 4 but another line.
  for (uint32_t m : {1u, 2u, 3u, serverClassMessage(1)}) EXPECT_EQ(hostSendMessage(oldInstance, m, &open), 4u);
  EXPECT_EQ(hostSendMessage(muteInstance, serverMessageOpen, &open), 4u);
  EXPECT_EQ(hostSendMessage(nullptr, serverMessageOpen, &open), 4u);
  EXPECT_EQ(serverInstanceDestroy(nullptr), 0);
  EXPECT_EQ(serverInstanceGetModule(nullptr), nullptr);
  EXPECT_EQ(serverInstanceGetServer(nullptr), nullptr);
  EXPECT_EQ(outputLines(testing::internal::GetCapturedStdout()),
            (Lines{"server does not support messaging", "server does not support messaging",
                   "server does not support messaging", "server does not support messaging",
                   "server does not support messaging", "cannot send message: invalid server",
                   "cannot destroy server instance: invalid server", "cannot get server instance: invalid server",
                   "cannot get server instance: invalid server"}));
  EXPECT_TRUE(messageLines(oldPath).empty());
  serverInstanceDestroy(oldInstance);
  serverInstanceDestroy(muteInstance);
}

TEST(Messages, HostMessagesBelowEightAreLogged) {
  hostFreshStart();
  ServerRecord* record = registerQuietly("hole\\probeHole.dll", "ImageFilter", "First");
  ServerInstance* instance = serverInstanceCreate(record);
  testing::internal::CaptureStdout();
  hostSendMessage(instance, 0, nullptr);
  hostSendMessage(instance, 1, nullptr);
  hostSendMessage(instance, 7, nullptr);
  hostSendMessage(instance, 2, nullptr);
  // Of the four messages sent, open (1) and close (2) leave no line, while 0 and 7 do.
  EXPECT_EQ(outputLines(testing::internal::GetCapturedStdout()),
            (Lines{"sending host message: 0", "sending host message: 7"}));
  serverInstanceDestroy(instance);
}

TEST(Messages, PixelFilterObjectsReachTheirServerThroughTheHost) {
  hostFreshStart();
  // Objects call the host through this table of functions, so the hooks must be the host's own
  // functions, and closing through them must still send the server message 2.
  const ObjectServerHooks* hooks = objectGetServerHooks();
  ASSERT_NE(hooks, nullptr);
  EXPECT_EQ(hooks->sendMessage, &hostSendMessage);
  EXPECT_EQ(hooks->cloneInstance, &serverInstanceClone);
  std::string path = fixturePath("params\\probeParams.dll");
  ServerRecord* record = registerQuietly("params\\probeParams.dll", "PixelFilter", "Params");
  ServerInstance* instance = serverInstanceCreate(record);
  HostBlock block;
  hostBlockInit(&block);
  ServerOpenParams open = {&block};
  hostSendMessage(instance, serverMessageOpen, &open);
  probeLogClear(path);
  EXPECT_EQ(hooks->closeInstance(instance), 1);
  EXPECT_EQ(messageLines(path), (Lines{"message 0 0x2"}));
  EXPECT_EQ(serverInstanceClose(nullptr), 0);
}

TEST(Messages, CloneCopiesEveryTypedValueWithItsOwnSize) {
  hostFreshStart();
  std::string path = fixturePath("params\\probeParams.dll");
  ServerRecord* record = registerQuietly("params\\probeParams.dll", "PixelFilter", "Params");
  ServerInstance* source = serverInstanceCreate(record);
  HostBlock block;
  hostBlockInit(&block);
  ServerOpenParams open = {&block};

  // A closed source gives an unopened copy with the server's defaults.
  ServerInstance* closedCopy = serverInstanceClone(source, 1);
  ASSERT_NE(closedCopy, nullptr);
  EXPECT_EQ(hostSendMessage(closedCopy, serverMessageBeginParams, nullptr), (uint32_t)serverResultNotOpen);
  serverInstanceDestroy(closedCopy);

  hostSendMessage(source, serverMessageOpen, &open);
  double changed = 2.5;
  ParamSetRequest set = {&block, 0, 107, &changed};
  hostSendMessage(source, serverMessageBeginParams, nullptr);
  hostSendMessage(source, serverMessageParamSet, &set);
  hostSendMessage(source, serverMessageEndParams, nullptr);
  // Cleared here so that the set lines below come from the clone alone, not from the change made
  // to the source.
  probeLogClear(path);

  ServerInstance* copy = serverInstanceClone(source, 1);
  ASSERT_NE(copy, nullptr);
  Lines sets;
  for (const std::string& l : messageLines(path))
    if (l.find("set ") == 0) sets.push_back(l);
  // Two digits stand for one byte, so the lines show 1, 1, 2, 2, 4, 4, 4 and 8 bytes. The double
  // 2.5 is 0x4004000000000000, which little-endian memory order prints as 0000000000000440.
  EXPECT_EQ(sets, (Lines{"set 100 10", "set 101 20", "set 102 3031", "set 103 4041", "set 104 50515253",
                         "set 105 60616263", "set 106 70717273", "set 107 0000000000000440"}));
  // The copy is open and holds the changed double.
  double value = 0;
  char name[256], label[256];
  ParamGetRequest get = {&block, 0, 107, name, label, &value};
  // A result of 0 also proves that the clone opened the copy, since a closed one would answer
  // serverResultNotOpen.
  EXPECT_EQ(hostSendMessage(copy, serverMessageParamGet, &get), 0u);
  EXPECT_EQ(value, 2.5);
  EXPECT_STREQ(name, "param107");
  hostSendMessage(copy, serverMessageClose, &open);
  hostSendMessage(source, serverMessageClose, &open);
  serverInstanceDestroy(copy);
  serverInstanceDestroy(source);
  EXPECT_EQ(serverInstanceClone(nullptr, 1), nullptr);
}

TEST(Messages, SuiteTablesAreCopiedOnlyWhenTheirSizeIsSound) {
  for (int mode = 0; mode <= 3; mode++) {
    // Each round starts from an empty registry, because every fixture offers a server of the same
    // class and name.
    hostFreshStart();
    std::string relative = "suite" + std::to_string(mode) + "\\probeSuite.dll";
    ASSERT_NE(registerQuietly(relative, "APISuite", "Math"), nullptr);
    void* table = nullptr;
    testing::internal::CaptureStdout();
    int got = apiSuiteAcquireSized("Math", 4, 0xF0, &table);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(got, mode == 3 ? 1 : 0) << mode;
    if (got) {
      const uint32_t* words = static_cast<const uint32_t*>(table);
      // The first 32-bit word of the table is the address of its header, whose first word is the
      // version that was asked for.
      const uint32_t* header = reinterpret_cast<const uint32_t*>((uintptr_t)words[0]);
      EXPECT_EQ(header[0], 4u);
      EXPECT_EQ(apiSuiteRelease(table), 1);
    }
    Lines probe = probeLogLines(fixturePath(relative));
    // The server logs the request in every mode, so in modes 0 to 2 it was asked and its answer
    // then refused.
    EXPECT_NE(std::find(probe.begin(), probe.end(), "suite version 4"), probe.end());
  }
  testing::internal::CaptureStdout();
  void* table = nullptr;
  EXPECT_EQ(apiSuiteAcquire("Nothing", 4, &table), 0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "cannot find server Nothing\n");
}

TEST(Messages, HostBlockCarriesTheSuitesAServerCanUse) {
  hostFreshStart();
  HostBlock block;
  // Filled with a nonzero pattern first, so that the null pointers and zero words below must come
  // from hostBlockInit.
  std::memset(&block, 0x77, sizeof block);
  EXPECT_EQ(hostBlockInit(&block), 1);
  EXPECT_EQ(hostBlockInit(nullptr), 0);
  EXPECT_EQ(block.module, nullptr);
  EXPECT_EQ(block.parentWindow, nullptr);
  EXPECT_EQ(block.progressBegin, nullptr);
  // The bitwise or is 0 only if all three words are.
  EXPECT_EQ(block.reserved24 | block.reserved28 | block.reserved48, 0u);
  ASSERT_NE(block.hostSuite, nullptr);
  EXPECT_EQ(block.hostSuite->header->version, 1u);
  EXPECT_EQ(block.colorSuite->colorConvert, &colorConvert);
  EXPECT_EQ(block.memorySuite->header->version, 1u);
  EXPECT_EQ(block.imageSourceSuite->header->version, 1u);
  EXPECT_EQ(block.imageSourceSuite->free, &imageSourceFree);
  ASSERT_NE(block.imageSuite, nullptr);
  EXPECT_EQ(block.imageSuite, imageSuiteGetTable());
  EXPECT_EQ(block.imageSuite->versionRecord->version, 2u);

  // With 2 in the first word the call returns 0 and leaves the following word alone.
  uint32_t info[8] = {2, 9, 9, 9, 9, 9, 9, 9};
  EXPECT_EQ(hostGetInfo(info), 0u);
  EXPECT_EQ(info[1], 9u);
  char tiny[1] = {'x'};
  EXPECT_EQ(hostGetProgramDir(tiny, 0), 0u);
  EXPECT_EQ(hostGetProgramDir(nullptr, 10), 0u);
}

TEST(Messages, ColorPickRunsTheDefaultPicker) {
  hostFreshStart();
  // The result starts as 9s, so an unchanged 9 shows that a failed pick wrote nothing there.
  ColorRecord record = {8, 8, 0, 0, {1, 1, 1, 1}, {9, 9, 9, 9}};
  testing::internal::CaptureStdout();
  EXPECT_EQ(colorPick(nullptr, &record, nullptr), 0u);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "cannot find server class ColorPicker\n");
  EXPECT_EQ(record.result[0], 9u);

  std::string path = fixturePath("picker\\probePicker.dll");
  ASSERT_NE(registerQuietly("picker\\probePicker.dll", "ColorPicker", "Default"), nullptr);
  probeLogClear(path);
  // The second entry reaches the picker as the parent; its digits are searched for in the last log
  // line below.
  void* caller[2] = {nullptr, reinterpret_cast<void*>(0x1234)};
  const char* prompt = "Text color";
  // The options begin with the prompt, so the address of a single string pointer is passed.
  const char** options = &prompt;
  testing::internal::CaptureStdout();
  EXPECT_EQ(colorPick(caller, &record, options), 1u);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(record.result[0], 1u);
  EXPECT_EQ(record.result[3], 4u);

  char folder[MAX_PATH];
  hostGetProgramDir(folder, sizeof folder);
  Lines lines = probeLogLines(path);
  // Message and GetServer lines are set aside, leaving what the picker reported about its calls to
  // the host, in the order made.
  Lines wanted;
  for (const std::string& l : lines)
    if (l.find("message") != 0 && l.find("GetServer") != 0) wanted.push_back(l);
  // An assertion, because the indexing below would run past the end of a shorter list.
  ASSERT_EQ(wanted.size(), 8u);
  EXPECT_EQ(wanted[0], "hostinfo 1: 15 1 1 -1 -1 1 0");
  EXPECT_EQ(wanted[1], "hostinfo2 0: 7");
  EXPECT_EQ(wanted[2], std::string("programdir 1: ") + folder);
  // A short buffer cuts the folder, leaving its first four characters; the call still returns 1.
  EXPECT_EQ(wanted[3], std::string("programdir2 1: ") + std::string(folder).substr(0, 4));
  EXPECT_EQ(wanted[4], "versions 1 2 1 1 1");
  EXPECT_EQ(wanted[5], "memory -1 1 1 0");
  EXPECT_EQ(wanted[6], "convert 1 20 2");
  EXPECT_EQ(wanted[7].substr(0, 12), "pick parent ");
  EXPECT_NE(wanted[7].find("1234"), std::string::npos);
  EXPECT_NE(wanted[7].find("prompt Text color"), std::string::npos);
  Lines order;
  for (const std::string& l : lines)
    if (l.find("message") == 0) order.push_back(l);
  // One pick opens the picker, sends class message 1 and closes it again, so no instance stays
  // open between picks.
  EXPECT_EQ(order, (Lines{"message 0 0x1", "message 0 0x80000001", "message 0 0x2"}));
}
