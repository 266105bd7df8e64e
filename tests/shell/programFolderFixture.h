// Copies of the build's program folder for tests that start the program itself.
#pragma once
#include <windows.h>

#include <cstring>
#include <string>

// The test runs in the program folder.
inline std::string programFolder() {
  char cwd[MAX_PATH];
  GetCurrentDirectoryA(sizeof cwd, cwd);
  return cwd;
}

inline void removeTree(const std::string& path) {
  WIN32_FIND_DATAA f;
  HANDLE h = FindFirstFileA((path + "\\*").c_str(), &f);
  if (h != INVALID_HANDLE_VALUE) {
    do {
      std::string name = f.cFileName;
      if (name == "." || name == "..") continue;
      std::string p = path + "\\" + name;
      if (f.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) removeTree(p);
      else DeleteFileA(p.c_str());
    } while (FindNextFileA(h, &f));
    FindClose(h);
  }
  RemoveDirectoryA(path.c_str());
}

// Copies a folder tree, leaving out every entry named skip (when given).
inline void copyTree(const std::string& from, const std::string& to, const char* skip = nullptr) {
  CreateDirectoryA(to.c_str(), nullptr);
  WIN32_FIND_DATAA f;
  HANDLE h = FindFirstFileA((from + "\\*").c_str(), &f);
  if (h == INVALID_HANDLE_VALUE) return;
  do {
    std::string name = f.cFileName;
    if (name == "." || name == ".." || (skip && name == skip)) continue;
    if (f.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) copyTree(from + "\\" + name, to + "\\" + name, skip);
    else CopyFileA((from + "\\" + name).c_str(), (to + "\\" + name).c_str(), FALSE);
  } while (FindNextFileA(h, &f));
  FindClose(h);
}
