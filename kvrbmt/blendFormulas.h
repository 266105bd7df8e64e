// Formulas of the thirteen library blend tables, shared by KVRBMT.dll and the native engine.
#pragma once
#include <cstdint>

// Fills table (65,536 bytes, index top * 256 + bottom) for a library table name such as "BMT_MULTIPLY".
// Returns 1, or 0 for an unknown name or a null argument.
int blendFormulaFill(const char* name, uint8_t* table);
