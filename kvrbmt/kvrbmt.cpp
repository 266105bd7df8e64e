// KVRBMT.dll: the thirteen blend tables, computed once when the library is loaded.
#include <windows.h>

#include <cstring>

#include "kvrbmt/blendFormulas.h"

namespace {
uint8_t tables[blendLibraryTableCount][blendTableBytes];
}

// The pointer leads into the library's own storage: the caller must not free it, and it is good
// only while the DLL stays loaded.
extern "C" __declspec(dllexport) const uint8_t* bmtGetTable(const char* name) {
  if (!name) return nullptr;
  for (int i = 0; i < blendLibraryTableCount; ++i)
    if (std::strcmp(name, blendLibraryTableNames[i]) == 0) return tables[i];
  return nullptr;
}

// The fill is plain arithmetic and string comparison, so it loads nothing and waits for nothing
// under the loader lock.
extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH)
    for (int i = 0; i < blendLibraryTableCount; ++i) blendFormulaFill(blendLibraryTableNames[i], tables[i]);
  return TRUE;
}
