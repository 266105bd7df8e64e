/*
 * Locates fixtures beside the test program, reads back the logs that probe libraries leave next to
 * themselves, and resets the host between tests.
 */
#include "tests/host/hostTestSupport.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>

#include "host/hostBlock.h"
#include "host/serverRegistry.h"

std::string fixturePath(const std::string& relative) {
  char folder[MAX_PATH];
  hostSetModule(GetModuleHandleA(nullptr));
  // The folder has to end with a backslash, because the fixture path is appended directly; the
  // module is set first so that the folder is looked up for the running test program.
  hostGetProgramDir(folder, sizeof folder);
  std::string path = std::string(folder) + "fixtures\\host";
  if (!relative.empty()) path += "\\" + relative;
  return path;
}

std::vector<std::string> probeLogLines(const std::string& libraryPath) {
  std::vector<std::string> lines;
  std::ifstream file(libraryPath + ".log");
  std::string line;
  while (std::getline(file, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

void probeLogClear(const std::string& libraryPath) { DeleteFileA((libraryPath + ".log").c_str()); }

std::vector<std::string> outputLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // A last line without a newline still counts, whereas a final newline adds no empty line.
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

void hostFreshStart() {
  testing::internal::CaptureStdout();
  hostReset();
  hostSetModule(GetModuleHandleA(nullptr));
  hostStart();
  testing::internal::GetCapturedStdout();
}
