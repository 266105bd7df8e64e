// Without a window system there is no device context to draw into.
#include "host/imageSource.h"

extern "C" uint32_t PLUGIN_CALL imageSourceDraw(ImageSource*, void*, int32_t, int32_t) { return 0; }
