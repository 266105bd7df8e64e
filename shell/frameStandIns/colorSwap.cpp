// Until the current colours are built: the swap has nothing to swap.
#include "shell/commandStandIns.h"

int colorSwap() { return 1; }
