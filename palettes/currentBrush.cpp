/*
 * Keeps one brush's parameters in a static struct and renders them with brushTipRender into two
 * grey images, the stamp and the preview. The stamp is a view into the centre of the mask, so the
 * mask must exist before the stamp can be placed or rendered. Both render functions read the whole
 * set of parameters, so several changes can share one render.
 */
#include "palettes/currentBrush.h"

#include "image/brushTip.h"
#include "image/image.h"

namespace {

enum { brushMaskSize = 256, brushPreviewSize = 96 };

struct {
  uint16_t diameter = 32;
  uint16_t spacing = 30;
  uint16_t aspect = 65535;
  uint16_t hardness = 0;
  uint16_t angle = 0;
  uint32_t shapeFlags = 0;
  uint32_t useHardness = 1;
  Image* mask = nullptr;
  Image* stamp = nullptr;
  Image* preview = nullptr;
  uint32_t initialised = 0;
  uint8_t previewGrey = 192;
  BrushPreviewListener previewListener = nullptr;
} currentBrush;

// The stored hardness survives while the switch is off: renders get 65535 instead, and the old
// value counts again once the switch is back on.
uint16_t brushRenderHardness() { return currentBrush.useHardness ? currentBrush.hardness : 65535; }

void brushPlaceStamp() {
  if (!currentBrush.stamp || !currentBrush.mask) return;
  // Half of what the diameter leaves over, rounded down: 25 gives (256 - 25) / 2 = 115, so the
  // view covers samples 115 to 139. A diameter of at most 256 keeps the corner from going
  // negative.
  int32_t corner = (brushMaskSize - currentBrush.diameter) / 2;
  imageSetView(currentBrush.stamp, currentBrush.mask, corner, corner, currentBrush.diameter, currentBrush.diameter);
}

}  // namespace

uint32_t brushGetDiameter() { return currentBrush.diameter; }

uint32_t brushSetDiameter(uint32_t diameter) {
  // Tested before the narrowing to 16 bits, which would turn 65561 into an acceptable 25.
  if (diameter < 2 || diameter > brushMaskSize) return 0;
  currentBrush.diameter = uint16_t(diameter);
  brushPlaceStamp();
  return 1;
}

uint32_t brushGetSpacing() { return currentBrush.spacing; }
uint32_t brushSetSpacing(uint32_t spacing) {
  currentBrush.spacing = uint16_t(spacing);
  return 1;
}
uint32_t brushGetAspect() { return currentBrush.aspect; }
uint32_t brushSetAspect(uint32_t aspect) {
  currentBrush.aspect = uint16_t(aspect);
  return 1;
}
uint32_t brushGetHardness() { return currentBrush.hardness; }
uint32_t brushSetHardness(uint32_t hardness) {
  currentBrush.hardness = uint16_t(hardness);
  return 1;
}
uint32_t brushGetAngle() { return currentBrush.angle; }
uint32_t brushSetAngle(uint32_t angle) {
  currentBrush.angle = uint16_t(angle);
  return 1;
}

uint32_t brushSetType(uint32_t type) {
  // Replaces bits 4-7 and keeps the softness below them: flags 0x02 with type 16 become 0x12.
  currentBrush.shapeFlags = (currentBrush.shapeFlags & ~0xF0u) | (type & 0xF0u);
  return 1;
}

uint32_t brushSetSoftness(uint32_t softness) {
  currentBrush.shapeFlags = (currentBrush.shapeFlags & ~0x0Fu) | (softness & 0x0Fu);
  return 1;
}

uint32_t brushGetShapeFlags() { return currentBrush.shapeFlags; }
uint32_t brushSetShapeFlags(uint32_t flags) {
  currentBrush.shapeFlags = flags;
  return 1;
}

uint32_t brushGetUseHardness() { return currentBrush.useHardness; }

uint32_t brushSetUseHardness(uint32_t useHardness) {
  currentBrush.useHardness = useHardness;
  // Both images depend on brushRenderHardness, so both are stale now. The listener comes last so
  // that it finds the new preview.
  brushUpdatePreview();
  brushUpdateStamp();
  if (currentBrush.previewListener) currentBrush.previewListener();
  return 1;
}

Image* brushGetStamp() { return currentBrush.stamp; }
Image* brushGetMask() { return currentBrush.mask; }
uint32_t brushSetMask(Image* mask) {
  currentBrush.mask = mask;
  return 1;
}
Image* brushGetPreview() { return currentBrush.preview; }

uint32_t brushMaskEnsure() {
  if (currentBrush.mask) return 1;
  Image* mask = imageCreate(brushMaskSize, brushMaskSize, colorModeGray);
  if (!mask) return 0;
  Image* stamp = imageCloneHeader(mask);
  // Nothing has been stored yet, so after this failure a later call starts again from the
  // beginning.
  if (!stamp) {
    imageFree(mask);
    return 0;
  }
  brushSetMask(mask);
  currentBrush.stamp = stamp;
  // The stamp is the centred square of the diameter from the start.
  brushPlaceStamp();
  return 1;
}

uint32_t brushUpdateStamp() {
  if (!currentBrush.stamp && !brushMaskEnsure()) return 0;
  return brushTipRender(currentBrush.stamp, currentBrush.shapeFlags, currentBrush.diameter, brushRenderHardness(),
                        currentBrush.spacing, currentBrush.angle, currentBrush.aspect) != 0;
}

uint32_t brushUpdatePreview() {
  if (!currentBrush.preview) currentBrush.preview = imageCreate(brushPreviewSize, brushPreviewSize, colorModeGray);
  Image* preview = currentBrush.preview;
  if (!preview) return 0;
  // The preview's own size goes in as the diameter, so the preview does not grow or shrink with
  // the brush.
  if (!brushTipRender(preview, currentBrush.shapeFlags, brushPreviewSize, brushRenderHardness(), currentBrush.spacing,
                      currentBrush.angle, currentBrush.aspect))
    return 0;
  // Full coverage shows black, none the palette's light grey.
  const ImageChannel& ch = preview->channels[0];
  const uint32_t grey = currentBrush.previewGrey;
  uint8_t* row = ch.firstSample;
  for (int32_t y = 0; y < preview->height; ++y, row += imageChannelStride(preview, 0)) {
    // Inverts the coverage and scales it to the grey, in place: with grey 192, coverage 0 becomes
    // 192, 128 becomes 127 * 192 / 255 = 95 and 255 becomes 0. It relies on the fresh render
    // above, as a second pass would invert the result again.
    uint8_t* p = row;
    for (int32_t x = 0; x < preview->width; ++x, p += ch.pixelStep) *p = uint8_t((255u - *p) * grey / 255u);
  }
  return 1;
}

uint32_t brushSetPreviewGrey(uint32_t grey) {
  currentBrush.previewGrey = uint8_t(grey > 255 ? 255 : grey);
  return 1;
}
uint32_t brushGetPreviewGrey() { return currentBrush.previewGrey; }

void brushSetPreviewListener(BrushPreviewListener listener) { currentBrush.previewListener = listener; }

int brushInit() {
  if (currentBrush.initialised) return 1;
  // The mask comes first so that brushSetDiameter has a stamp to place; the renders come last so
  // that they see the values set here.
  brushMaskEnsure();
  brushSetDiameter(25);
  brushSetSpacing(25);
  brushSetType(brushTypeElliptical);
  brushSetSoftness(brushSoftnessGaussian);
  brushUpdatePreview();
  brushUpdateStamp();
  currentBrush.initialised = 1;
  return 1;
}
