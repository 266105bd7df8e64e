// Until the colour palettes are built: the two current colours, white and black at start.
#include "shell/commandStandIns.h"

namespace {
uint8_t currentColors[2][3] = {{255, 255, 255}, {0, 0, 0}};
}

int colorSwap() {
  for (int i = 0; i < 3; ++i) {
    uint8_t t = currentColors[0][i];
    currentColors[0][i] = currentColors[1][i];
    currentColors[1][i] = t;
  }
  return 1;
}

int colorGetCurrent(uint8_t* first, uint8_t* second) {
  if (!first || !second) return 0;
  for (int i = 0; i < 3; ++i) {
    first[i] = currentColors[0][i];
    second[i] = currentColors[1][i];
  }
  return 1;
}
