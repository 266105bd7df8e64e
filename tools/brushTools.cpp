/*
 * Turns a brush stroke's dabs into pixels for the painting, erasing and cloning tools. A tool's
 * kernel picks colour, blend mode, target and backup, then hands strokeRunKernel a compose
 * callback, which is given one dab square and its tile at a time. The callbacks blend from the
 * tile's backup through its coverage, not from the already painted target. Options and the clone
 * source are file-wide state shared by all strokes, so the clone images must be set before a clone
 * stroke can paint.
 */
#include "tools/brushTools.h"

#include "image/blend.h"
#include "image/fill.h"
#include "image/object.h"
#include "image/placedClip.h"

using namespace enginePlaced;

namespace {

struct BrushOptions {
  int32_t paintbrushMode = blendNormal, penMode = blendNormal, airbrushMode = blendNormal;
  int32_t airbrushOpacity = 255, eraserFadeSteps = 50, eraserOpacity = 255;
  int32_t cloneMode = blendNormal, cloneAligned = 1;
};
BrushOptions options;

// The images are borrowed pointers; nothing here frees them. The anchor is the corner of the dab
// that was matched to the source point, in the painted object's coordinates, and a set reanchor
// makes the next painting call of cloneStroke take a new one.
struct CloneSource {
  Image* pixels = nullptr;
  Image* mask = nullptr;
  int32_t x = 0, y = 0;            // the source point on the canvas
  int32_t anchorX = 0, anchorY = 0;
  int32_t reanchor = 1;
};
CloneSource clone;

// Lives on the calling kernel's stack and points at the caller's colour bytes, so both must last
// until strokeRunKernel returns.
struct PaintContext {
  const uint8_t* color;
  int32_t colorMode;
  int32_t blendMode;
  int backup;
};

// Starting from the backup keeps overlapping dabs of one stroke from blending onto each other's
// result. Subtracting the tile's corner turns target coordinates into tile coordinates: a dab at
// left 130 in a tile at 128 starts at column 2.
void paintCompose(const StrokeComposeArgs* a, void* context) {
  const PaintContext* p = static_cast<const PaintContext*>(context);
  const Image* base = p->backup == strokeBackupMask ? a->tile->maskBackup : a->tile->pixelBackup;
  imageFillColorTwoMasks(a->target, base, p->color, p->colorMode, p->blendMode, 255, a->tile->coverage, a->left,
                         a->top, a->size, a->size, a->left - a->tile->x, a->top - a->tile->y);
}


// The context is the two-element shift from cloneStroke, added to the target position to find
// where the source is read.
void cloneCompose(const StrokeComposeArgs* a, void* context) {
  const int32_t* shift = static_cast<const int32_t*>(context);
  cloneDab(a->target, clone.pixels, clone.mask, a->tile->pixelBackup, a->tile->coverage, a->left, a->top, a->size,
           a->size, a->left + shift[0], a->top + shift[1], a->left - a->tile->x, a->top - a->tile->y,
           options.cloneMode);
}

int paintKernel(PaintStroke* stroke, const StrokeInput* input, const uint8_t* color, int32_t colorMode,
                int32_t blendMode) {
  return strokePaintKernel(stroke, input, color, colorMode, blendMode);
}

}  // namespace

int strokePaintKernel(PaintStroke* stroke, const StrokeInput* input, const uint8_t* color, int32_t colorMode,
                      int32_t blendMode) {
  // The backup named in the context must match the one passed to strokeRunKernel, because
  // paintCompose chooses its base image from it.
  PaintContext context = {color, colorMode, blendMode, strokeBackupPixels};
  return strokeRunKernel(stroke, input, strokeTarget(stroke), strokeBackupPixels, 0, paintCompose, &context);
}

int paintbrushSetBlendMode(int32_t mode) { return options.paintbrushMode = mode, 1; }
int penSetBlendMode(int32_t mode) { return options.penMode = mode, 1; }
int airbrushSetBlendMode(int32_t mode) { return options.airbrushMode = mode, 1; }
int airbrushSetOpacity(int32_t opacity) { return options.airbrushOpacity = opacity, 1; }
int eraserSetFadeSteps(int32_t steps) { return options.eraserFadeSteps = steps, 1; }
int eraserSetOpacity(int32_t opacity) { return options.eraserOpacity = opacity, 1; }
int cloneSetBlendMode(int32_t mode) { return options.cloneMode = mode, 1; }
// Any change of the flag drops the old anchor, so the next dab begins at the source point again.
int cloneSetAligned(int32_t aligned) {
  options.cloneAligned = aligned;
  clone.reanchor = 1;
  return 1;
}
int cloneGetAligned() { return options.cloneAligned; }
int brushSetFade(int32_t) { return 1; }
int brushSetFadeSteps(int32_t) { return 1; }
int brushSetFadeTo(int32_t) { return 1; }
int brushSetWetPaint(int32_t) { return 1; }

int cloneCoreSetSource(Image* pixels, Image* mask, int32_t x, int32_t y) {
  clone.pixels = pixels;
  clone.mask = mask;
  clone.x = x;
  clone.y = y;
  clone.reanchor = 1;
  return 1;
}

// Point, anchor and reanchor are left alone, so handing over the images again at a stroke start
// does not break an aligned clone's offset.
int cloneCoreSetImages(Image* pixels, Image* mask) {
  clone.pixels = pixels;
  clone.mask = mask;
  return 1;
}

int cloneCoreClearSource() {
  clone.pixels = clone.mask = nullptr;
  return 1;
}

// With Aligned on, the anchor survives from stroke to stroke and the copy continues at the same
// offset.
int cloneCoreStrokeBegins() {
  if (!options.cloneAligned) clone.reanchor = 1;
  return 1;
}

int cloneCoreHasSource() { return clone.pixels && clone.mask ? 1 : 0; }

int paintbrushStroke(PaintStroke* stroke, const StrokeInput* input) {
  return paintKernel(stroke, input, input->first, colorModeRgb, options.paintbrushMode);
}

int penStroke(PaintStroke* stroke, const StrokeInput* input) {
  return paintKernel(stroke, input, input->first, colorModeRgb, options.penMode);
}

int airbrushStroke(PaintStroke* stroke, const StrokeInput* input) {
  return paintKernel(stroke, input, input->first, colorModeRgb, options.airbrushMode);
}

// Uses the second colour but shares the Paintbrush's blend mode.
int eraserBackgroundStroke(PaintStroke* stroke, const StrokeInput* input) {
  return paintKernel(stroke, input, input->second, colorModeRgb, options.paintbrushMode);
}

// Erasing paints gray 0 into the object's transparency mask, leaving its pixels alone; ALT paints
// the second colour on the stroke's normal target instead.
int eraserStroke(PaintStroke* stroke, const StrokeInput* input) {
  if (input->alt) return eraserBackgroundStroke(stroke, input);
  static const uint8_t clear = 0;
  // On the layer mask both variants keep the one pixel backup, so ALT may change mid-stroke.
  if (stroke->layerMaskTarget) return paintKernel(stroke, input, &clear, colorModeGray, blendDarker);
  // Target and base both switch to the mask here, so the context has to say strokeBackupMask too.
  PaintContext context = {&clear, colorModeGray, blendDarker, strokeBackupMask};
  Image* mask = stroke->object ? objectGetMask(stroke->object) : nullptr;
  return strokeRunKernel(stroke, input, mask, strokeBackupMask, 0, paintCompose, &context);
}

int cloneStroke(PaintStroke* stroke, const StrokeInput* input) {
  if (stroke->pressure <= 0) {
    // The restart flag makes this run once per lift, however many pressureless inputs follow.
    // Without Aligned the next touch then begins at the source point again.
    if (!stroke->restart) {
      stroke->pressure = 0;
      stroke->restart = 1;
      if (!options.cloneAligned) clone.reanchor = 1;
    }
    return 1;
  }
  if (!cloneCoreHasSource()) return 1;
  int32_t ox = 0, oy = 0;
  if (stroke->object) objectGetPosition(stroke->object, &ox, &oy);
  int32_t r = input->diameter / 2;
  // A diameter of 1 halves to 0, so the radius is raised to 1.
  if (r < 1) r = 1;
  if (clone.reanchor) {
    clone.anchorX = stroke->x - ox - r;
    clone.anchorY = stroke->y - oy - r;
    clone.reanchor = 0;
  }
  // Both points are reduced to dab corners in object coordinates. With the source at x 300, the
  // object at 100, radius 10 and a first dab at 150, the anchor is 40 and the shift 300 - 100 - 10
  // - 40 = 150, so target column 40 reads source column 190.
  int32_t shift[2] = {clone.x - ox - r - clone.anchorX, clone.y - oy - r - clone.anchorY};
  return strokeRunKernel(stroke, input, strokeTarget(stroke), strokeBackupPixels, 0, cloneCompose, shift);
}

int brushToolsResetOptions() {
  options = BrushOptions();
  clone = CloneSource();
  // The focus options are reset only if the toning reset returns nonzero.
  return toningResetOptions() && focusResetOptions();
}

// Returns 0 for missing images, an empty size, a mask or coverage that is not gray, or an unknown
// blend mode. Colour modes that differ or are not handled, and a dab clipped away entirely, count
// as nothing to do and return 1.
int cloneDab(Image* target, const Image* source, const Image* sourceMask, const Image* backup,
             const Image* coverage, int32_t x, int32_t y, int32_t w, int32_t h, int32_t sx, int32_t sy, int32_t bx,
             int32_t by, int32_t blendMode) {
  if (!target || !source || !sourceMask || !backup || !coverage || w <= 0 || h <= 0) return 0;
  const int32_t mode = source->colorMode;
  if (mode != target->colorMode || backup->colorMode != mode ||
      (mode != colorModeGray && mode != colorModeRgb && mode != colorModeCmyk))
    return 1;
  if (sourceMask->colorMode != colorModeGray || coverage->colorMode != colorModeGray) return 0;
  Placed r[5] = {placed(coverage, bx, by), placed(backup, bx, by), placed(target, x, y), placed(source, sx, sy),
                 placed(sourceMask, sx, sy)};
  int64_t cw = w, ch = h;
  // All five images are clipped together with one common size, so after an edge cuts one of them,
  // the same row and column still mean the same dab pixel in each.
  if (!clipPlaced(r, 5, &cw, &ch)) return 1;
  Image cv, bv, tv, sv, mv;
  if (!stackView(&cv, coverage, r[0], cw, ch) || !stackView(&bv, backup, r[1], cw, ch) ||
      !stackView(&tv, target, r[2], cw, ch) || !stackView(&sv, source, r[3], cw, ch) ||
      !stackView(&mv, sourceMask, r[4], cw, ch))
    return 0;
  const BlendTable* t = blendModeGetTable(blendMode);
  if (!t) return 0;
  for (int k = 0; k < tv.channelCount; ++k) {
    const ImageChannel &tc = tv.channels[k], &bc = bv.channels[k], &sc = sv.channels[k];
    // Coverage and source mask have a single weight channel, used for each colour channel of the
    // target.
    const ImageChannel &cc = cv.channels[0], &mc = mv.channels[0];
    for (int32_t row = 0; row < tv.height; ++row) {
      // The row is widened to 64 bits before the multiplication, so the offset cannot overflow 32
      // bits in a large image.
      uint8_t* tp = tc.firstSample + int64_t(row) * imageChannelStride(&tv, k);
      const uint8_t* bp = bc.firstSample + int64_t(row) * imageChannelStride(&bv, k);
      const uint8_t* sp = sc.firstSample + int64_t(row) * imageChannelStride(&sv, k);
      const uint8_t* cp = cc.firstSample + int64_t(row) * imageChannelStride(&cv, 0);
      const uint8_t* mp = mc.firstSample + int64_t(row) * imageChannelStride(&mv, 0);
      for (int32_t col = 0; col < tv.width; ++col) {
        // The two weights multiply and lose 8 bits: 255 and 255 give 254, 128 and 255 give 127.
        const int m = (int(cp[col * cc.pixelStep]) * mp[col * mc.pixelStep]) >> 8;
        if (!m) continue;
        const int b = bp[col * bc.pixelStep];
        // The table is indexed with the source in the high byte and the backup in the low one:
        // source 200 over backup 100 reads entry 51300.
        const int o = t[(int(sp[col * sc.pixelStep]) << 8) | b];
        // With a blend result of 200, a backup of 100 and weight 254 this gives (50800 + 100) >> 8
        // = 198.
        tp[col * tc.pixelStep] = uint8_t((o * m + (255 - m) * b) >> 8);
      }
    }
  }
  return 1;
}
