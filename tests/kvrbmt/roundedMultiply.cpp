// A blend-table library like KVRBMT.dll whose Multiply table rounds to the nearest value instead
// of down: the engine must see that it differs from the formula and follow the table.
#include <windows.h>

#include <cstring>

#include "kvrbmt/blendFormulas.h"

namespace {
uint8_t tables[blendLibraryTableCount][blendTableBytes];
}

extern "C" __declspec(dllexport) const uint8_t* bmtGetTable(const char* name) {
  if (!name) return nullptr;
  for (int i = 0; i < blendLibraryTableCount; ++i)
    if (std::strcmp(name, blendLibraryTableNames[i]) == 0) return tables[i];
  return nullptr;
}

extern "C" BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    for (int i = 0; i < blendLibraryTableCount; ++i) blendFormulaFill(blendLibraryTableNames[i], tables[i]);
    for (int a = 0; a < 256; ++a)
      for (int b = 0; b < 256; ++b) tables[0][a * 256 + b] = uint8_t((a * b + 127) / 255);
  }
  return TRUE;
}
