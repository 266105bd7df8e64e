// Finger Paint and the focus tools. The focus filter reads a 3 x 3 neighbourhood, so each tile keeps
// a copy of the target and a coverage one pixel wider on every side, and the filter always sees the
// pixels as they were when the stroke first reached the tile.
#include <algorithm>

#include "image/blend.h"
#include "image/placedClip.h"
#include "tools/brushTools.h"

using namespace enginePlaced;

namespace {

// focusCompose reads these for each dab, so a mode set while a stroke runs takes effect from its
// next dab.
int32_t focusBlurMode = blendNormal, focusSharpenMode = blendNormal;
int32_t fingerPaintMode = blendNormal, fingerPaintOpacity = 255;

// Lays target, source and coverage over one another, clips them to the part they share and filters
// there. The result is computed from the source copy, not from the target, so dabs that overlap
// never filter a pixel twice; they only mix it again with the coverage reached so far.
template <bool sharpen>
int focusDab(Image* target, const Image* source, const Image* coverage, int32_t x, int32_t y, int32_t w, int32_t h,
             int32_t sx, int32_t sy, int32_t blendMode) {
  if (!target || !source || !coverage || w <= 0 || h <= 0) return 0;
  if (source->colorMode != target->colorMode || coverage->colorMode != colorModeGray) return 0;
  // The source and the coverage share one position because both carry the same one-pixel border.
  Placed r[3] = {placed(target, x, y), placed(source, sx, sy), placed(coverage, sx, sy)};
  int64_t cw = w, ch = h;
  if (!clipPlaced(r, 3, &cw, &ch)) return 0;
  Image tv, sv, cv;
  if (!stackView(&tv, target, r[0], cw, ch) || !stackView(&sv, source, r[1], cw, ch) ||
      !stackView(&cv, coverage, r[2], cw, ch))
    return 0;
  const BlendTable* t = blendModeGetTable(blendMode);
  if (!t) return 0;
  const ImageChannel& cc = cv.channels[0];
  const int64_t cStride = imageChannelStride(&cv, 0);
  for (int k = 0; k < tv.channelCount; ++k) {
    const ImageChannel &tc = tv.channels[k], &sc = sv.channels[k];
    const int64_t tStride = imageChannelStride(&tv, k), sStride = imageChannelStride(&sv, k);
    const int32_t step = sc.pixelStep;
    // The outer ring of the clipped area is only read as neighbours. With a bordered tile that
    // ring is the border, so a write never leaves the tile; an area under 3 pixels wide or high
    // changes nothing.
    for (int32_t row = 1; row + 1 < tv.height; ++row) {
      uint8_t* tp = tc.firstSample + row * tStride;
      const uint8_t* sp = sc.firstSample + row * sStride;
      const uint8_t* cp = cc.firstSample + row * cStride;
      for (int32_t col = 1; col + 1 < tv.width; ++col) {
        const int c = cp[col * cc.pixelStep];
        // Uncovered pixels must be skipped, not mixed with weight 0: the shift by 8 would turn a
        // source value of 100 into 25500 >> 8 = 99.
        if (!c) continue;
        const uint8_t* p = sp + col * step;
        int sum = 0;
        for (int dy = -1; dy <= 1; ++dy) {
          const uint8_t* q = p + dy * sStride;
          sum += q[-step] + q[0] + q[step];
        }
        const int s = p[0], avg = sum / 9;
        // Sharpening adds the distance from the average once more: s = 120 with average 100 gives
        // 140, while 250 with average 230 gives 270 and is held at 255.
        const int top = sharpen ? std::clamp(2 * s - avg, 0, 255) : avg;
        const int o = t[(top << 8) | s];
        tp[col * tc.pixelStep] = uint8_t((c * o + (255 - c) * s) >> 8);
      }
    }
  }
  return 1;
}

// The context is the address of focusSegment's own parameter. It stays valid because
// strokeRunKernel calls back before it returns.
void focusCompose(const StrokeComposeArgs* a, void* context) {
  const bool sharpen = *static_cast<const bool*>(context);
  // The square relative to the bordered origin, one pixel up and left of the tile's.
  const int32_t sx = a->left - (a->tile->x - 1), sy = a->top - (a->tile->y - 1);
  // The offsets may be negative: a tile at x = 64 and a square at 60 give sx = 60 - 63 = -3, and
  // the clip then starts both at canvas column 63, the border.
  if (sharpen)
    focusSharpenDab(a->target, a->tile->sourceCopy, a->tile->coverage, a->left, a->top, a->size, a->size, sx, sy,
                    focusSharpenMode);
  else
    focusBlurDab(a->target, a->tile->sourceCopy, a->tile->coverage, a->left, a->top, a->size, a->size, sx, sy,
                 focusBlurMode);
}

int focusSegment(PaintStroke* stroke, const StrokeInput* input, bool sharpen) {
  // The 1 asks for the bordered source copy and coverage, which focusCompose needs.
  return strokeRunKernel(stroke, input, strokeTarget(stroke), strokeBackupPixels, 1, focusCompose, &sharpen);
}

}  // namespace

int focusBlurSetBlendMode(int32_t mode) { return focusBlurMode = mode, 1; }
int focusSharpenSetBlendMode(int32_t mode) { return focusSharpenMode = mode, 1; }
int fingerPaintSetBlendMode(int32_t mode) { return fingerPaintMode = mode, 1; }
int fingerPaintSetOpacity(int32_t opacity) { return fingerPaintOpacity = opacity, 1; }

int focusResetOptions() {
  focusBlurMode = focusSharpenMode = fingerPaintMode = blendNormal;
  fingerPaintOpacity = 255;
  return 1;
}

int focusBlurDab(Image* target, const Image* source, const Image* coverage, int32_t x, int32_t y, int32_t w,
                 int32_t h, int32_t sx, int32_t sy, int32_t blendMode) {
  return focusDab<false>(target, source, coverage, x, y, w, h, sx, sy, blendMode);
}

int focusSharpenDab(Image* target, const Image* source, const Image* coverage, int32_t x, int32_t y, int32_t w,
                    int32_t h, int32_t sx, int32_t sy, int32_t blendMode) {
  return focusDab<true>(target, source, coverage, x, y, w, h, sx, sy, blendMode);
}

int focusBlurStrokeSegment(PaintStroke* stroke, const StrokeInput* input) { return focusSegment(stroke, input, false); }
// The input is passed on unchecked; strokeCoreRoute turns a null one away before it calls a
// kernel.
int focusSharpenStrokeSegment(PaintStroke* stroke, const StrokeInput* input) {
  return focusSegment(stroke, input, true);
}

// The Paintbrush's kernel with the Finger Paint blend mode.
int fingerPaintStrokeSegment(PaintStroke* stroke, const StrokeInput* input) {
  return strokePaintKernel(stroke, input, input->first, colorModeRgb, fingerPaintMode);
}
