// Until the Selection Mask palette is built: the Quick Mask colour of new projects.
#include "shell/project/projectServices.h"

int quickMaskGetColor(uint8_t* rgb) {
  if (!rgb) return 0;
  rgb[0] = 0;
  rgb[1] = 0;
  rgb[2] = 255;
  return 1;
}
