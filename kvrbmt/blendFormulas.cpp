#include "kvrbmt/blendFormulas.h"

int blendFormulaFill(const char* name, uint8_t* table) {
  (void)name; (void)table;
  return 0;
}
