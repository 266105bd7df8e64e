// Until the current colours are built: white and black.
#include "shell/commandStandIns.h"

int colorGetCurrent(uint8_t* first, uint8_t* second) {
  if (!first || !second) return 0;
  for (int i = 0; i < 3; ++i) {
    first[i] = 255;
    second[i] = 0;
  }
  return 1;
}
