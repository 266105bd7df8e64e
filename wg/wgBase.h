// The toolkit's foundation in one include: scheme, drawing primitives, fonts, cursors and start-up.
#pragma once

#include "wg/scheme.h"
#include "wg/draw.h"
#include "wg/toolkit.h"
