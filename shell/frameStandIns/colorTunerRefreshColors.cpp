// Until the Colour Tuner is built: there are no colour boxes to repaint.
#include "palettes/currentColors.h"

int colorTunerRefreshColors() { return 1; }
