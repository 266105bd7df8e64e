// The colour pickers: the shipped "Default" through its dialog, and the tests' scripted picker as
// the program runs it (colorPick through the registry).
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "host/colorConvert.h"
#include "host/hostBlock.h"
#include "host/pluginApi.h"
#include "host/serverRegistry.h"
#include "tests/plugins/pluginTestSupport.h"

namespace {

// Exercises colour picking at two levels. shippedPick talks to a picker DLL directly, sending
// open, pick and close to its entry point while a second thread presses a button in the dialog.
// The scripted test goes through the started host instead: colorPick finds the registered picker,
// which takes its answers from a script file and writes a log. Both compare converted colours with
// what colorConvert gives for the same input.
std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Binary mode keeps the line ends exactly as given, so the mix of \r\n and \n in the script
// reaches the picker. The file is closed on return, before a pick reads it.
void writeFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

// Waits for a top-level window titled title, then presses the button; 1 when it was found.
int pressWhenShown(const char* title, int button) {
  // 500 tries 20 ms apart give the dialog about ten seconds to appear.
  for (int i = 0; i < 500; i++) {
    HWND dialog = FindWindowA(nullptr, title);
    if (dialog && IsWindowVisible(dialog)) {
      // Posted, not sent, so this thread does not wait for the dialog to handle the click.
      PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), (LPARAM)GetDlgItem(dialog, button));
      return 1;
    }
    Sleep(20);
  }
  return 0;
}

// The record is the state after the pick; found tells a real answer from a dialog that never
// appeared.
struct ShippedPick {
  uint32_t accepted;
  ColorRecord record;
  int found;
};

// The record comes in by value, so the picker changes only this copy and the caller's original
// stays as it was.
ShippedPick shippedPick(ServerMessageEntry entry, ColorRecord record, const char* prompt, int button) {
  HostBlock block;
  hostBlockInit(&block);
  ServerOpenParams open = {&block};
  // One data word is passed to open, pick and close alike, so whatever the picker stores there on
  // opening is available to the later calls.
  uint32_t data = 0;
  entry(nullptr, serverMessageOpen, &open, &data);
  const char* options[1] = {prompt};
  ColorPickRequest request = {&block, &record, options, 0};
  int found = 0;
  // The pick call does not return while its dialog is open, so the thread that presses the button
  // must be started first. The prompt doubles as the window title to look for.
  std::thread presser([&] { found = pressWhenShown(prompt, button); });
  entry(nullptr, colorPickerMessagePick, &request, &data);
  // found is written by the other thread and may be read only after this join.
  presser.join();
  entry(nullptr, serverMessageClose, &open, &data);
  return {request.accepted, record, found};
}

}  // namespace

TEST(ColorPicker, ShippedDefaultShowsTheDialogTitledWithThePrompt) {
  HMODULE module = programLoad("plugins\\tools\\ColorPicker.dll");
  ASSERT_NE(module, nullptr);
  auto className = libraryEntry<GetServerClassProc>(module, "GetServerClass");
  auto serverName = libraryEntry<GetServerNameProc>(module, "GetServerName");
  auto access = libraryEntry<GetServerAccessProc>(module, "GetServerAccess");
  ASSERT_TRUE(className && serverName && access);
  EXPECT_STREQ(className(0), "ColorPicker");
  EXPECT_STREQ(serverName(0), "Default");
  EXPECT_EQ(className(1), nullptr);
  ServerMessageEntry entry = access(0);
  ASSERT_NE(entry, nullptr);

  // Grey 100 is shown as RGB (100, 100, 100); OK hands it back in the target mode, CMYK.
  ColorRecord grey = {2, 16, 0, 0, {100, 0, 0, 0}, {9, 9, 9, 9}};
  ShippedPick ok = shippedPick(entry, grey, "Pick new QuickMask color", IDOK);
  EXPECT_EQ(ok.found, 1);
  EXPECT_EQ(ok.accepted, 1u);
  // The same grey written out as RGB is converted by the host, so the CMYK numbers are not fixed
  // in the test. The 9s in the input record show that the picker really wrote a result.
  ColorRecord expected = {8, 16, 0, 0, {100, 100, 100, 0}, {0, 0, 0, 0}};
  ASSERT_EQ(colorConvert(&expected), 1u);
  for (int i = 0; i < 4; i++) EXPECT_EQ(ok.record.result[i], expected.result[i]) << i;
  EXPECT_EQ(ok.record.resultMode, 16u);

  // Cancel leaves the record as it was.
  ColorRecord rgb = {8, 8, 0, 0, {10, 20, 30, 0}, {9, 9, 9, 9}};
  ShippedPick cancelled = shippedPick(entry, rgb, "Text color", IDCANCEL);
  EXPECT_EQ(cancelled.found, 1);
  EXPECT_EQ(cancelled.accepted, 0u);
  // The 9s put in beforehand must survive, so a cancelled pick writes no result at all.
  for (int i = 0; i < 4; i++) EXPECT_EQ(cancelled.record.result[i], 9u) << i;
  FreeLibrary(module);
}

TEST(ColorPicker, ScriptedPickerAnswersLineByLineAndLogsEachPick) {
  char folder[MAX_PATH];
  hostSetModule(GetModuleHandleA(nullptr));
  hostGetProgramDir(folder, sizeof folder);
  // The folder is joined without a separator, so hostGetProgramDir must return it with a trailing
  // backslash.
  std::string fixture = std::string(folder) + "fixtures\\scriptedPicker";
  std::string library = fixture + "\\ColorPicker.dll";
  hostStart();
  hostScanPluginDir(fixture.c_str(), 0);
  ASSERT_NE(serverFind("ColorPicker", "Default"), nullptr);
  // The whole log is compared at the end, so lines from an earlier run must go first.
  DeleteFileA((library + ".log").c_str());
  // Each pick uses up one line: four result values, an RGB colour to convert, and a cancel.
  writeFile(library + ".script", "accept 1 2 3 4\r\nrgb 255 0 0\ncancel\n");

  // The second word stands for the parent window and turns up in the log as 00001234.
  void* caller[2] = {nullptr, reinterpret_cast<void*>(0x1234)};
  const char* prompt = "Pick matte color to remove ";
  const char* options[1] = {prompt};
  ColorRecord record = {8, 8, 0, 0, {7, 8, 9, 0}, {0, 0, 0, 0}};
  EXPECT_EQ(colorPick(caller, &record, options), 1u);
  EXPECT_EQ(record.result[0], 1u);
  EXPECT_EQ(record.result[3], 4u);

  // The target mode is 16, so the script's red has to arrive converted; the record's own source
  // colour is black and cannot be mistaken for it.
  ColorRecord cmyk = {8, 16, 0, 0, {0, 0, 0, 0}, {0, 0, 0, 0}};
  EXPECT_EQ(colorPick(caller, &cmyk, nullptr), 1u);
  ColorRecord red = {8, 16, 0, 0, {255, 0, 0, 0}, {0, 0, 0, 0}};
  ASSERT_EQ(colorConvert(&red), 1u);
  for (int i = 0; i < 4; i++) EXPECT_EQ(cmyk.result[i], red.result[i]) << i;

  ColorRecord kept = {8, 8, 0, 0, {0, 0, 0, 0}, {5, 5, 5, 5}};
  EXPECT_EQ(colorPick(caller, &kept, nullptr), 0u);  // "cancel"
  EXPECT_EQ(colorPick(caller, &kept, nullptr), 0u);  // nothing left
  EXPECT_EQ(kept.result[0], 5u);
  // Used lines are removed from the script file, which is therefore empty by now.
  EXPECT_EQ(readFile(library + ".script"), "");

  char redLine[64];
  std::snprintf(redLine, sizeof redLine, "accept %u %u %u %u", red.result[0], red.result[1], red.result[2],
                red.result[3]);
  // A null options pointer is logged as an empty prompt, and a pick with no script line left is
  // logged as a cancel, like the scripted one.
  EXPECT_EQ(readFile(library + ".log"),
            "pick prompt \"Pick matte color to remove \" parent 00001234 source 8 7 8 9 0 target 8 -> accept 1 2 3 4\n"
            "pick prompt \"\" parent 00001234 source 8 0 0 0 0 target 16 -> " + std::string(redLine) + "\n"
            "pick prompt \"\" parent 00001234 source 8 0 0 0 0 target 8 -> cancel\n"
            "pick prompt \"\" parent 00001234 source 8 0 0 0 0 target 8 -> cancel\n");
  hostShutdown();
}
