#include "host/raxoLibrary.h"

#include <windows.h>

#include <cstdio>

#include "host/hostBlock.h"

namespace {

HMODULE raxoModule = nullptr;
void* raxoSession = nullptr;

typedef void*(__cdecl* RaxoStartupProc)(void);
typedef uint32_t(__cdecl* RaxoShutdownProc)(void* session);

}  // namespace

void* raxoGetEntry(const char* name) {
  if (!raxoModule || !name) return nullptr;
  return reinterpret_cast<void*>(GetProcAddress(raxoModule, name));
}

void* raxoStartup() {
  if (raxoModule) return raxoSession;
  char folder[MAX_PATH], path[MAX_PATH + 16];
  if (!hostGetProgramDir(folder, sizeof folder)) return nullptr;
  // Only the program's own copy, never one found through the search path.
  std::snprintf(path, sizeof path, "%sRAXO.DLL", folder);
  UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  raxoModule = LoadLibraryExA(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  SetErrorMode(oldMode);
  if (!raxoModule) return nullptr;
  auto start = reinterpret_cast<RaxoStartupProc>(raxoGetEntry("raxoStartup"));
  void* session = start ? start() : nullptr;
  if (!session) {
    FreeLibrary(raxoModule);
    raxoModule = nullptr;
    return nullptr;
  }
  raxoSession = session;
  return session;
}

int raxoShutdown(void* session) {
  if (!raxoModule) return 0;
  auto stop = reinterpret_cast<RaxoShutdownProc>(raxoGetEntry("raxoShutdown"));
  if (stop) stop(session);
  FreeLibrary(raxoModule);
  raxoModule = nullptr;
  raxoSession = nullptr;
  return 1;
}

void* raxoGetSession() { return raxoSession; }
