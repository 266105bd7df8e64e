// The program started twice in a copy of its folder: the first start counts itself and leaves its
// configuration when it closes, the second start comes up with what the first left.
#include <windows.h>

#include <gtest/gtest.h>

#include "tests/shell/programFolderFixture.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string fixtureRoot() { return programFolder() + "\\..\\tests\\profileStartFixtures"; }

std::vector<uint8_t> readFile(const std::string& path) {
  std::vector<uint8_t> out;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return out;
  int c;
  while ((c = std::fgetc(f)) != EOF) out.push_back((uint8_t)c);
  std::fclose(f);
  return out;
}

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  return true;
}

uint32_t wordAt(const std::vector<uint8_t>& b, size_t at) {
  uint32_t v = 0;
  if (at + 4 <= b.size()) std::memcpy(&v, &b[at], 4);
  return v;
}

// The one user folder the program made.
std::string userFolder(const std::string& folder) {
  WIN32_FIND_DATAA f;
  HANDLE h = FindFirstFileA((folder + "\\users\\*").c_str(), &f);
  std::string found;
  if (h == INVALID_HANDLE_VALUE) return found;
  do {
    std::string name = f.cFileName;
    if (name != "." && name != ".." && (f.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) found = folder + "\\users\\" + name;
  } while (FindNextFileA(h, &f));
  FindClose(h);
  return found;
}

struct Found {
  DWORD pid;
  const char* className;
  HWND window;
};

BOOL CALLBACK findWindowOf(HWND window, LPARAM param) {
  Found* f = reinterpret_cast<Found*>(param);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (pid != f->pid || !IsWindowVisible(window)) return TRUE;
  char cls[256] = {};
  GetClassNameA(window, cls, sizeof cls);
  if (std::strcmp(cls, f->className) != 0) return TRUE;
  f->window = window;
  return FALSE;
}

// Starts the program in the folder, waits for its screen window, closes it and waits for its end;
// its exit code, or 999 when it did not come up or did not end.
DWORD runOnce(const std::string& folder) {
  std::string exe = folder + "\\Ardentia.exe", commandLine = "\"" + exe + "\"";
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  if (!CreateProcessA(exe.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &si, &pi))
    return 999;
  HWND screen = nullptr;
  for (int i = 0; i < 300 && !screen; ++i) {
    Found f = {pi.dwProcessId, "MainScreenClass", nullptr};
    EnumWindows(findWindowOf, reinterpret_cast<LPARAM>(&f));
    screen = f.window;
    if (!screen) {
      if (WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0) break;
      Sleep(100);
    }
  }
  DWORD code = 999;
  if (screen) {
    // Let start-up finish its layout before the close.
    Sleep(1500);
    PostMessageA(screen, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(pi.hProcess, 20000) == WAIT_OBJECT_0) GetExitCodeProcess(pi.hProcess, &code);
  }
  if (WaitForSingleObject(pi.hProcess, 0) != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 99);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
  return code;
}

}  // namespace

TEST(ProfileStart, SecondStartShowsWhatTheFirstLeft) {
  std::string folder = fixtureRoot() + "\\twice";
  CreateDirectoryA(fixtureRoot().c_str(), nullptr);
  removeTree(folder);
  copyTree(programFolder(), folder, "users");

  ASSERT_EQ(runOnce(folder), 0u);
  std::string user = userFolder(folder);
  ASSERT_FALSE(user.empty());
  EXPECT_EQ(wordAt(readFile(user + "\\login.dat"), 0), 1u);
  std::vector<uint8_t> pointer = readFile(user + "\\config.dat");
  ASSERT_EQ(pointer.size(), 256u);
  EXPECT_STREQ(reinterpret_cast<const char*>(pointer.data()), "pcnf");
  std::vector<uint8_t> pcnf = readFile(user + "\\pcnf");
  ASSERT_EQ(pcnf.size(), 13860u);
  EXPECT_EQ(wordAt(pcnf, 0), 1u);        // the frame's options word
  EXPECT_EQ(wordAt(pcnf, 4368), 0u);     // not full screen
  EXPECT_EQ(wordAt(pcnf, 11252), 2u);    // the preferences section
  const size_t infoBox = 4388 + 312 * 6;
  EXPECT_EQ(wordAt(pcnf, infoBox), 312u);
  EXPECT_EQ(wordAt(pcnf, infoBox + 304), 318u);

  // Between the runs the user's layout changes: full screen, the Info Box floating at (123, 45),
  // a recent project and a checkerboard preference.
  auto setWord = [&pcnf](size_t at, uint32_t v) { std::memcpy(&pcnf[at], &v, 4); };
  setWord(4368, 1);
  setWord(infoBox + 8, 123);
  setWord(infoBox + 12, 45);
  setWord(infoBox + 28, 0);
  setWord(4, 1);
  std::strcpy(reinterpret_cast<char*>(&pcnf[8]), "1 kept.kvr");
  std::strcpy(reinterpret_cast<char*>(&pcnf[8 + 256]), "C:\\kept.kvr");
  const size_t display = 11252 + 4 + 2604 - 8 - 16 + 12;  // the checker cell of the display chunk
  ASSERT_EQ(wordAt(pcnf, display), 8u);
  setWord(display, 12);
  ASSERT_TRUE(writeFile(user + "\\pcnf", pcnf));

  ASSERT_EQ(runOnce(folder), 0u);
  EXPECT_EQ(wordAt(readFile(user + "\\login.dat"), 0), 2u);
  std::vector<uint8_t> again = readFile(user + "\\pcnf");
  ASSERT_EQ(again.size(), 13860u);
  EXPECT_EQ(wordAt(again, 4368), 1u);  // the second run came up in full screen
  EXPECT_EQ(wordAt(again, 4), 1u);
  EXPECT_STREQ(reinterpret_cast<const char*>(&again[8 + 256]), "C:\\kept.kvr");
  EXPECT_EQ(wordAt(again, display), 12u);
  EXPECT_EQ((int32_t)wordAt(again, infoBox + 8), 123);
  EXPECT_EQ((int32_t)wordAt(again, infoBox + 12), 45);
  EXPECT_EQ(wordAt(again, infoBox + 28), 0u);
  EXPECT_EQ(readFile(user + "\\config.dat"), pointer);
}
