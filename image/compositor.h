// The layer compositor: an object stack flattened onto a destination image.
#pragma once
#include <cstdint>

#include "image/image.h"
#include "image/objectList.h"

enum { compositorFilterMessage = 0x80000002u };  // sent to a pixel-filter object's server per tile

// Block of the filter message: the first word is unused (0), then the composite below the object
// and the view the server writes the object's pixels into.
struct PixelFilterRenderBlock {
  uint32_t unused;
  Image* below;
  Image* object;
};

// Composites the objects of the list that have every wanted flag (0xFFFFFFFF: all of them) onto the
// destination (grey, RGB or CMYK), whose top-left pixel is the canvas point (x, y). Pixel-filter and
// type objects are rendered into their one-tile images, so callers composite tile by tile whenever
// such objects can be present. 0 for a missing destination or list.
int objectListRender(Image* destination, int32_t x, int32_t y, ObjectList* list, uint32_t wantedFlags);
