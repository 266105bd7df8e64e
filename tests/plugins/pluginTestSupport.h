// Loads a library of the program folder (the tests' working directory) by its relative path.
#pragma once
#include <windows.h>

#include <string>

inline std::string programFolderPath(const char* relative) {
  char folder[MAX_PATH];
  GetCurrentDirectoryA(sizeof folder, folder);
  return std::string(folder) + "\\" + relative;
}

inline HMODULE programLoad(const char* relative) {
  return LoadLibraryExA(programFolderPath(relative).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

template <typename Proc>
Proc libraryEntry(HMODULE module, const char* name) {
  return reinterpret_cast<Proc>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}
