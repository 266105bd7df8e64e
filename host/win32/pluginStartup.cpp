/*
 * Registers the plug-in folders and image formats at start-up and then acquires the Math suite.
 * pluginFoldersRegister finds the program folder and pluginFoldersRegisterIn does the work,
 * returning nonzero when Math is missing. That result is also kept in mathMissing for later
 * queries.
 */
#include "host/pluginStartup.h"

#include <cstdio>
#include <cstring>

#include "host/hostBlock.h"
#include "host/hostLog.h"
#include "host/raxoLibrary.h"
#include "host/serverInstance.h"
#include "host/serverRegistry.h"
#include "image/colorModel.h"
#include "math/mathSuite.h"

namespace {

int mathMissing = 0;

// Start-up's fatal messages all use the system box.
int defaultMessageBox(void* owner, const char* text, const char* caption, uint32_t type) {
  return MessageBoxA(static_cast<HWND>(owner), text, caption, type);
}

PluginMessageBoxProc messageBox = defaultMessageBox;

typedef uint32_t(__cdecl* RaxoRegisterProc)(void* context, const char* path, uint32_t zero);
typedef uint32_t(__cdecl* RaxoSortProc)(void* context);

const char* const pluginFolders[] = {"pixflt", "tools", "filters", "import", "export", "savers", "select"};

}  // namespace

int pluginStartupSetMessageBox(PluginMessageBoxProc proc) {
  messageBox = proc ? proc : defaultMessageBox;
  return 1;
}

// Offers each entry of the folder, whatever its extension, to the library's loader and saver
// registration, and sorts both lists once at the end. If the library is not loaded, raxoGetEntry
// gives null, the calls are skipped and the result is still 1.
int imageFormatsRegisterFolder(void* context, const char* folder) {
  if (!folder) return 0;
  char pattern[MAX_PATH + 8];
  if (std::snprintf(pattern, sizeof pattern, "%s\\*.*", folder) >= (int)sizeof pattern) return 0;
  WIN32_FIND_DATAA entry;
  HANDLE listing = FindFirstFileA(pattern, &entry);
  if (listing == INVALID_HANDLE_VALUE) return 0;
  do {
    if (!entry.cFileName[0]) break;
    char path[MAX_PATH + 8];
    // In a do-while loop, continue goes to the condition, so FindNextFileA still moves on to the
    // next entry.
    if (std::snprintf(path, sizeof path, "%s\\%s", folder, entry.cFileName) >= (int)sizeof path) continue;
    auto loaders = reinterpret_cast<RaxoRegisterProc>(raxoGetEntry("raxoRegisterAllLoaders"));
    if (loaders) loaders(context, path, 0);
    auto savers = reinterpret_cast<RaxoRegisterProc>(raxoGetEntry("raxoRegisterAllSavers"));
    if (savers) savers(context, path, 0);
  } while (FindNextFileA(listing, &entry));
  FindClose(listing);
  auto sortLoaders = reinterpret_cast<RaxoSortProc>(raxoGetEntry("raxoSortLoadersByName"));
  if (sortLoaders) sortLoaders(context);
  auto sortSavers = reinterpret_cast<RaxoSortProc>(raxoGetEntry("raxoSortSaversByName"));
  if (sortSavers) sortSavers(context);
  return 1;
}

int pluginFoldersRegisterIn(const char* programFolder) {
  if (!programFolder) return 0;
  char base[MAX_PATH];
  hostCopyText(base, sizeof base, programFolder);
  size_t length = std::strlen(base);
  // The folder ends in a backslash; the names below add their own.
  if (length && (base[length - 1] == '\\' || base[length - 1] == '/')) base[length - 1] = 0;
  char folder[MAX_PATH + 32];
  for (const char* name : pluginFolders) {
    std::snprintf(folder, sizeof folder, "%s\\plugins\\%s", base, name);
    hostScanPluginDir(folder, 1);
  }
  std::snprintf(folder, sizeof folder, "%s\\plugins\\image", base);
  // Image formats go to the image library and not to hostScanPluginDir, so raxoStartup must have
  // run before this.
  imageFormatsRegisterFolder(raxoGetSession(), folder);

  void* table = nullptr;
  if (apiSuiteAcquireSized("Math", mathSuiteVersion, mathSuiteMinimumSize, &table)) {
    mathSuite = static_cast<const MathSuite*>(table);
  } else {
    messageBox(nullptr, "FATAL ERROR: unable to start 'Math'", "Ardentia error...", MB_OK);
    mathMissing = 1;
  }
  // The tables are set up only after mathSuite has been assigned.
  if (!mathMissing) labTablesInit();
  return mathMissing;
}

int pluginFoldersRegister() {
  char folder[MAX_PATH];
  if (!hostGetProgramDir(folder, sizeof folder)) folder[0] = 0;
  return pluginFoldersRegisterIn(folder);
}

int mathSuiteIsMissing() { return mathMissing; }
