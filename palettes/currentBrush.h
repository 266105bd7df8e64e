// The program's one current brush: the shape every brush tool stamps at each dab, and its preview.
// Values are unsigned 16-bit quantities in a 32-bit word. The plain setters render nothing: callers
// call brushUpdatePreview and brushUpdateStamp once they have changed what they wanted.
#pragma once
#include <cstdint>

struct Image;

enum {
  brushTypeElliptical = 0,
  brushTypeRectangular = 16,
  brushSoftnessGaussian = 0,
  brushSoftnessLinear = 1,
  brushSoftnessSinusoidal = 2
};

// Diameter 25 and spacing 25, the 256 x 256 mask, the stamp and the preview; a second call does nothing.
int brushInit();

uint32_t brushGetDiameter();
// Only 2 to 256 (else 0 and nothing changes); moves the stamp to the centred square of the mask.
uint32_t brushSetDiameter(uint32_t diameter);
uint32_t brushGetSpacing();
uint32_t brushSetSpacing(uint32_t spacing);
uint32_t brushGetAspect();
uint32_t brushSetAspect(uint32_t aspect);
uint32_t brushGetHardness();
uint32_t brushSetHardness(uint32_t hardness);
uint32_t brushGetAngle();
uint32_t brushSetAngle(uint32_t angle);
// Bits 4-7 of the shape flags: brushTypeElliptical or brushTypeRectangular.
uint32_t brushSetType(uint32_t type);
// Bits 0-3 of the shape flags: one of the brushSoftness values.
uint32_t brushSetSoftness(uint32_t softness);
uint32_t brushGetShapeFlags();
uint32_t brushSetShapeFlags(uint32_t flags);
uint32_t brushGetUseHardness();
// 0 renders stamp and preview fully hard whatever the hardness; re-renders both and tells the
// preview listener.
uint32_t brushSetUseHardness(uint32_t useHardness);

// The diameter x diameter view of the mask the tools stamp; none before brushInit or when the mask
// could not be made.
Image* brushGetStamp();
Image* brushGetMask();
uint32_t brushSetMask(Image* mask);
// 96 x 96 grey, the tip dark on the palette's light grey.
Image* brushGetPreview();
// 1 when the mask exists or was made now, with the stamp a view of it; 0 when it cannot be made.
uint32_t brushMaskEnsure();
uint32_t brushUpdateStamp();
uint32_t brushUpdatePreview();

// The grey level (0 to 255) an empty preview sample shows: the window scheme's light 3-D colour,
// handed in by the window side. Takes effect at the next brushUpdatePreview.
uint32_t brushSetPreviewGrey(uint32_t grey);
uint32_t brushGetPreviewGrey();
// Called after brushSetUseHardness has re-rendered the preview (the Brush Editor shows it again); null
// for none.
typedef void (*BrushPreviewListener)();
void brushSetPreviewListener(BrushPreviewListener listener);
