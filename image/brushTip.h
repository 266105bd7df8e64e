// Brush tips: the grey coverage mask a brush stamps at every dab.
#pragma once
#include <cstdint>
#include "image/image.h"

enum BrushTipFlags {
  brushTipProfileMask = 0x0F,  // bits 0 to 3: falloff profile
  brushTipGaussian = 0,
  brushTipLinear = 1,
  brushTipCosine = 2,
  brushTipShapeMask = 0xF0,    // bits 4 to 7: shape
  brushTipRound = 0x00,
  brushTipSquare = 0x10
};

struct BrushTip {
  Image* mask;        // grey, size by size, owned
  uint32_t flags;     // shape and profile, see BrushTipFlags
  uint32_t size;      // diameter in pixels, 2 to 256 for the current brush
  uint16_t hardness;  // 65535 is the hardest edge
  uint16_t spacing;   // kept for the owner; the renderer does not use it
  uint16_t aspect;    // short axis / long axis * 65535; 0 is taken as 1
};

// The angle is in degrees; the owner keeps it, the tip does not.
BrushTip* brushTipCreate(uint32_t flags, uint32_t size, uint16_t hardness, uint16_t spacing, double angle,
                         uint16_t aspect);
// Writes every sample of channel 0 of the image. Centre and radius come from the image's own size, so a
// view of a larger mask renders a tip of the view's size.
int brushTipRender(Image* image, uint32_t flags, uint32_t size, uint16_t hardness, uint16_t spacing, double angle,
                   uint16_t aspect);
void brushTipFree(BrushTip* tip);
