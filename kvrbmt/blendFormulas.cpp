/*
 * Computes 256 by 256 lookup tables for blend modes from small integer formulas. blendFormulaFill
 * looks the formula up by table name and evaluates it for every pair of top and bottom values from
 * 0 to 255. The name list and the formula list run in parallel, so an entry added, removed or
 * moved in one has to change the same way in the other.
 */
#include "kvrbmt/blendFormulas.h"

#include <cstring>

const char* const blendLibraryTableNames[blendLibraryTableCount] = {
    "BMT_MULTIPLY", "BMT_LIGHTER", "BMT_DARKER",    "BMT_SCREEN",     "BMT_HARDLIGHT", "BMT_SOFTLIGHT", "BMT_OVERLAY",
    "BMT_DODGE",    "BMT_BURN",    "BMT_EXCLUSION", "BMT_DIFFERENCE", "BMT_ADD",       "BMT_SUBSTRACT"};

namespace {

// a and b are top and bottom, 0 to 255. Products are scaled by 255 and rounded down, so that
// multiply(a, 255) = a and multiply(a, 0) = 0.
int multiply(int a, int b) { return a * b / 255; }
int screen(int a, int b) { return 255 - (255 - a) * (255 - b) / 255; }
// The top value picks the branch, and the doubled factor lets each half cover the full range. With
// b = 200, a = 64 gives 25600 / 255 = 100 and a = 192 gives 255 - 6930 / 255 = 228.
int hardLight(int a, int b) { return a < 128 ? 2 * a * b / 255 : 255 - 2 * (255 - a) * (255 - b) / 255; }
int overlay(int a, int b) { return hardLight(b, a); }
// The smooth soft light: a multiply in the shadows of the bottom, a screen in its lights.
int softLight(int a, int b) { return ((255 - b) * multiply(a, b) + b * screen(a, b)) / 255; }
// The order of the two tests decides dodge(255, 0), which is 0; the second one also keeps the
// divisor from being zero.
int dodge(int a, int b) {
  if (b == 0) return 0;
  if (a == 255) return 255;
  int v = b * 255 / (255 - a);
  return v > 255 ? 255 : v;
}
// Mirrors dodge: burn(0, 255) is 255 because the bottom is tested first, and a = 0 never reaches
// the division.
int burn(int a, int b) {
  if (b == 255) return 255;
  if (a == 0) return 0;
  int v = (255 - b) * 255 / a;
  return 255 - (v > 255 ? 255 : v);
}
int exclusion(int a, int b) { return a + b - 2 * a * b / 255; }
int difference(int a, int b) { return a > b ? a - b : b - a; }
int add(int a, int b) { return a + b > 255 ? 255 : a + b; }
int subtract(int a, int b) { return b > a ? b - a : 0; }
int lighter(int a, int b) { return a > b ? a : b; }
int darker(int a, int b) { return a < b ? a : b; }

typedef int (*Formula)(int, int);

const Formula formulas[blendLibraryTableCount] = {multiply, lighter, darker,    screen,     hardLight, softLight, overlay,
                                                  dodge,    burn,    exclusion, difference, add,       subtract};

Formula formulaOf(const char* name) {
  if (!name) return nullptr;
  for (int i = 0; i < blendLibraryTableCount; ++i)
    if (std::strcmp(name, blendLibraryTableNames[i]) == 0) return formulas[i];
  return nullptr;
}

}  // namespace

int blendFormulaFill(const char* name, uint8_t* table) {
  Formula f = formulaOf(name);
  if (!f || !table) return 0;
  for (int top = 0; top < 256; ++top)
    for (int bottom = 0; bottom < 256; ++bottom) table[top * 256 + bottom] = uint8_t(f(top, bottom));
  return 1;
}
