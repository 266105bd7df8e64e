// A "ColorPicker" "Default" for tests: each pick takes the first line of "<library path>.script"
// (and writes the file back without it) and answers as the line says:
//   accept C0 C1 C2 C3   the four result components as given (already in the record's target mode)
//   rgb R G B            red, green, blue converted to the record's target mode
//   cancel               the user cancelled
// No file, or no line left, cancels. Every pick appends one line to "<library path>.log":
//   pick prompt "<prompt>" parent <hex> source <mode> <c0> <c1> <c2> <c3> target <mode> -> <answer>
// where the answer is "accept c0 c1 c2 c3" or "cancel".
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "host/pluginApi.h"

namespace {

std::string libraryPath() {
  HMODULE self = nullptr;
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCSTR>(&libraryPath), &self);
  char path[MAX_PATH + 1];
  DWORD n = GetModuleFileNameA(self, path, MAX_PATH);
  path[n < MAX_PATH ? n : MAX_PATH] = 0;
  return path;
}

// The first line of the script, removed from the file; empty when there is none.
std::string scriptTakeLine() {
  std::string path = libraryPath() + ".script";
  FILE* file = std::fopen(path.c_str(), "rb");
  if (!file) return "";
  std::string text;
  char buffer[512];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
  std::fclose(file);
  size_t end = text.find('\n');
  std::string line = text.substr(0, end);
  std::string rest = end == std::string::npos ? "" : text.substr(end + 1);
  file = std::fopen(path.c_str(), "wb");
  if (file) {
    std::fwrite(rest.data(), 1, rest.size(), file);
    std::fclose(file);
  }
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
  return line;
}

void logLine(const std::string& line) {
  FILE* file = std::fopen((libraryPath() + ".log").c_str(), "ab");
  if (!file) return;
  std::fprintf(file, "%s\n", line.c_str());
  std::fclose(file);
}

uint32_t pick(ColorPickRequest* request) {
  if (!request || !request->record) return serverResultBadParameters;
  ColorRecord* record = request->record;
  const HostBlock* block = request->hostBlock;
  const char* prompt = request->options ? *static_cast<const char* const*>(request->options) : nullptr;
  char head[512];
  std::snprintf(head, sizeof head, "pick prompt \"%.200s\" parent %08x source %u %u %u %u %u target %u -> ",
                prompt ? prompt : "", (unsigned)(uintptr_t)(block ? block->parentWindow : nullptr),
                record->sourceMode, record->source[0], record->source[1], record->source[2], record->source[3],
                record->targetMode);

  std::string line = scriptTakeLine();
  unsigned c[4] = {0, 0, 0, 0};
  int accepted = 0;
  if (std::sscanf(line.c_str(), "accept %u %u %u %u", &c[0], &c[1], &c[2], &c[3]) == 4) {
    for (int i = 0; i < 4; i++) record->result[i] = c[i];
    accepted = 1;
  } else if (std::sscanf(line.c_str(), "rgb %u %u %u", &c[0], &c[1], &c[2]) == 3) {
    ColorRecord rgb = {8, record->targetMode, 0, 0, {c[0], c[1], c[2], 0},
                       {record->result[0], record->result[1], record->result[2], record->result[3]}};
    if (block && block->colorSuite && block->colorSuite->colorConvert(&rgb)) {
      for (int i = 0; i < 4; i++) record->result[i] = rgb.result[i];
      accepted = 1;
    }
  }
  if (accepted) {
    record->resultMode = record->resultMode2 = record->targetMode;
    request->accepted = 1;
    char answer[96];
    std::snprintf(answer, sizeof answer, "accept %u %u %u %u", record->result[0], record->result[1],
                  record->result[2], record->result[3]);
    logLine(std::string(head) + answer);
  } else {
    logLine(std::string(head) + "cancel");
  }
  return serverResultOk;
}

uint32_t PLUGIN_CALL serverEntry(ServerInstance*, uint32_t message, void* param, uint32_t*) {
  if (message == colorPickerMessagePick) return pick(static_cast<ColorPickRequest*>(param));
  return serverResultOk;
}

}  // namespace

extern "C" {

__declspec(dllexport) uint32_t PLUGIN_CALL GetTVSPVersion(void) { return hostProtocolBuild; }

__declspec(dllexport) const char* PLUGIN_CALL GetServerClass(uint32_t index) {
  return index == 0 ? "ColorPicker" : nullptr;
}

__declspec(dllexport) const char* PLUGIN_CALL GetServerName(uint32_t index) { return index == 0 ? "Default" : nullptr; }

__declspec(dllexport) ServerMessageEntry PLUGIN_CALL GetServerAccess(uint32_t index) {
  return index == 0 ? serverEntry : nullptr;
}
}
