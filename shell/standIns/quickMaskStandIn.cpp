// Until the Selection Mask palette is built: its Quick Mask defaults.
#include "shell/projectServices.h"

int quickMaskGetColor(uint8_t* rgb) {
  if (!rgb) return 0;
  rgb[0] = 0;
  rgb[1] = 0;
  rgb[2] = 255;
  return 1;
}

int quickMaskGetOpacity(uint8_t* opacityAndInverted) {
  if (!opacityAndInverted) return 0;
  opacityAndInverted[0] = 128;
  opacityAndInverted[1] = 0;
  return 1;
}
