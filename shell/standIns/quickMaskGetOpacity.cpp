// Until the Selection Mask palette is built: the Quick Mask opacity of new projects.
#include "shell/project/projectServices.h"

int quickMaskGetOpacity(uint8_t* opacityAndInverted) {
  if (!opacityAndInverted) return 0;
  opacityAndInverted[0] = 128;
  opacityAndInverted[1] = 0;
  return 1;
}
