// The web page launcher. The address never passes through a command line it could change: the
// program is named to CreateProcess on its own, and the address follows as one quoted argument.
#include "host/helpPage.h"

#include <cstring>

#include "host/webCommand.h"

namespace {

bool fileExists(const std::string& path) {
  DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

std::string webBrowserProgram() {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CLASSES_ROOT, "http\\shell\\open\\command", 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
    return std::string();
  char value[1025];
  DWORD type = 0, size = 1024;
  LONG result = RegQueryValueExA(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(value), &size);
  RegCloseKey(key);
  if (result != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ) || size > 1024) return std::string();
  value[size] = 0;  // the value need not end in one
  std::string program = webCommandProgram(value);
  if (type == REG_EXPAND_SZ) {
    char expanded[MAX_PATH * 2];
    DWORD n = ExpandEnvironmentStringsA(program.c_str(), expanded, sizeof expanded);
    if (n == 0 || n > sizeof expanded) return std::string();
    program = expanded;
  }
  // An unquoted command with arguments: the program is the first part of it that names a file.
  if (!program.empty() && !fileExists(program)) {
    for (size_t space = program.find(' '); space != std::string::npos; space = program.find(' ', space + 1))
      if (fileExists(program.substr(0, space))) {
        program = program.substr(0, space);
        break;
      }
  }
  return program;
}

int webPageOpen(const char* url) {
  if (!url) return 0;
  std::string program = webBrowserProgram();
  if (program.empty()) return 0;
  std::string line = commandLineArgument(program) + " " + commandLineArgument(url);
  STARTUPINFOA startup;
  std::memset(&startup, 0, sizeof startup);
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_SHOWNORMAL;
  PROCESS_INFORMATION process;
  std::memset(&process, 0, sizeof process);
  if (!CreateProcessA(program.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
    return 0;
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return 1;
}
