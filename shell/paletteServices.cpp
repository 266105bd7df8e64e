#include "shell/paletteServices.h"

namespace {
struct {
  uint16_t diameter = 32, spacing = 30, aspect = 65535;
  int useHardness = 1;
  int initialised = 0;
} currentBrush;
}  // namespace

// The shelves are windows of the shelf grid; they are not made until the shelves exist.
HWND brushShelfCreate(int) { return nullptr; }
HWND penShelfCreate(int) { return nullptr; }
int brushShelfDestroy(int) { return 1; }
int penShelfDestroy(int) { return 1; }

int brushInit() {
  if (currentBrush.initialised) return 1;
  currentBrush.diameter = 25;
  currentBrush.spacing = 25;
  currentBrush.initialised = 1;
  return 1;
}

uint16_t brushGetDiameter() { return currentBrush.diameter; }
uint16_t brushGetAspect() { return currentBrush.aspect; }
uint16_t brushGetSpacing() { return currentBrush.spacing; }
int brushGetUseHardness() { return currentBrush.useHardness; }
Image* brushGetStamp() { return nullptr; }
