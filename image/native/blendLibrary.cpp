// Native builds have no KVRBMT.dll: the library's formulas are linked in and answer under its name.
#include <strings.h>

#include <cstring>

#include "image/blend.h"
#include "kvrbmt/blendFormulas.h"

namespace {
// Serves blend tables from memory: a load call compares the library name without regard to case,
// fills the tables the first time it matches, and opens the lookup by name.
bool blendLibraryLoaded;
bool blendLibraryFilled;
uint8_t blendLibraryTables[blendLibraryTableCount][blendTableBytes];
}  // namespace

int blendLibraryLoad(const char* libraryFileName) {
  // A load under another name closes the lookup again; the filled tables stay for a later matching
  // load.
  blendLibraryLoaded = libraryFileName && strcasecmp(libraryFileName, "KVRBMT.dll") == 0;
  if (blendLibraryLoaded && !blendLibraryFilled) {
    for (int i = 0; i < blendLibraryTableCount; ++i)
      blendFormulaFill(blendLibraryTableNames[i], blendLibraryTables[i]);
    blendLibraryFilled = true;
  }
  return blendLibraryLoaded ? 1 : 0;
}

const BlendTable* blendLibraryGetTable(const char* name) {
  if (!blendLibraryLoaded || !name) return nullptr;
  for (int i = 0; i < blendLibraryTableCount; ++i)
    if (std::strcmp(name, blendLibraryTableNames[i]) == 0) return blendLibraryTables[i];
  return nullptr;
}
