// Formulas of the thirteen library blend tables, shared by KVRBMT.dll and the native engine.
#pragma once
#include <cstdint>

enum { blendLibraryTableCount = 13, blendTableBytes = 65536 };

// The library's table names, in the order the engine fetches them.
extern const char* const blendLibraryTableNames[blendLibraryTableCount];

// Fills table (65,536 bytes, index top * 256 + bottom) for a library table name such as "BMT_MULTIPLY".
// Returns 1, or 0 for an unknown name or a null argument.
int blendFormulaFill(const char* name, uint8_t* table);
