// The blend-table library KVRBMT.dll, loaded at run time and never unloaded.
#include <windows.h>

#include "image/blend.h"

namespace {
// Null until a load succeeds, and null again after a failed one; blendLibraryGetTable then returns
// null.
HMODULE blendLibraryModule;
typedef const uint8_t*(__cdecl* BmtGetTable)(const char*);
}  // namespace

int blendLibraryLoad(const char* libraryFileName) {
  if (!libraryFileName) return 0;
  blendLibraryModule = LoadLibraryA(libraryFileName);
  return blendLibraryModule ? 1 : 0;
}

const BlendTable* blendLibraryGetTable(const char* name) {
  if (!blendLibraryModule || !name) return nullptr;
  // The export is looked up on every call, so a library without it yields null instead of a table.
  BmtGetTable get = reinterpret_cast<BmtGetTable>(
      reinterpret_cast<void*>(GetProcAddress(blendLibraryModule, "bmtGetTable")));
  return get ? get(name) : nullptr;
}
