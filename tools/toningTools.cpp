// Dodge, Burn and the two Sponges: each pixel is recomputed from the stroke-start value in the tile's
// backup and mixed in by the tile's coverage, so going over a place again only raises the coverage.
#include <algorithm>

#include "image/blend.h"
#include "image/placedClip.h"
#include "tools/brushTools.h"

using namespace enginePlaced;

namespace {

// Lightens, darkens, saturates or desaturates the pixels under a brush dab. A stroke segment hands
// its kind to the stroke kernel, which calls back toneCompose; that picks the dab function, and
// this ends in toneTable or sponge. Both read colours from the backup and write to the target
// through views clipped alike. These two ranges are the state kept between calls; toneCompose
// reads them at each dab, so a change takes effect from the next dab on.
int32_t dodgeRange, burnRange;

// The dab square clipped against the target, then the backup and its coverage; views on all three.
struct ToneViews {
  Image target, backup, coverage;
};

// The position (x, y) is on the target, while (bx, by) serves both backup and coverage, which
// share the tile's coordinates. One common clip keeps a row and column on the same pixel in the
// three views. Target and backup must have the same colour mode, as the callers step through their
// channels together. On 0 the callers leave the target untouched.
int toneViews(Image* target, const Image* backup, const Image* coverage, int32_t x, int32_t y, int32_t w, int32_t h,
              int32_t bx, int32_t by, ToneViews* v) {
  if (!target || !backup || !coverage || w <= 0 || h <= 0) return 0;
  if (backup->colorMode != target->colorMode || coverage->colorMode != colorModeGray) return 0;
  Placed r[3] = {placed(target, x, y), placed(backup, bx, by), placed(coverage, bx, by)};
  int64_t cw = w, ch = h;
  if (!clipPlaced(r, 3, &cw, &ch)) return 0;
  return stackView(&v->target, target, r[0], cw, ch) && stackView(&v->backup, backup, r[1], cw, ch) &&
         stackView(&v->coverage, coverage, r[2], cw, ch);
}

// Weights the new value o by coverage c and the start value s by the rest. The shift divides by
// 256, not 255: full coverage with o = 200 gives 51000 >> 8 = 199.
inline uint8_t mix(int c, int o, int s) { return uint8_t((c * o + (255 - c) * s) >> 8); }

// Per channel: o = table[s * 256 + (against < 0 ? s : against)].
int toneTable(Image* target, const Image* backup, const Image* coverage, int32_t x, int32_t y, int32_t w,
              int32_t h, int32_t bx, int32_t by, int32_t blendId, int against) {
  ToneViews v;
  if (!toneViews(target, backup, coverage, x, y, w, h, bx, by, &v)) return 0;
  const BlendTable* t = blendModeGetTable(blendId);
  if (!t) return 0;
  const ImageChannel& cc = v.coverage.channels[0];
  for (int k = 0; k < v.target.channelCount; ++k) {
    const ImageChannel &tc = v.target.channels[k], &bc = v.backup.channels[k];
    for (int32_t row = 0; row < v.target.height; ++row) {
      uint8_t* tp = tc.firstSample + int64_t(row) * imageChannelStride(&v.target, k);
      const uint8_t* bp = bc.firstSample + int64_t(row) * imageChannelStride(&v.backup, k);
      const uint8_t* cp = cc.firstSample + int64_t(row) * imageChannelStride(&v.coverage, 0);
      for (int32_t col = 0; col < v.target.width; ++col) {
        const int c = cp[col * cc.pixelStep];
        // Pixels without coverage must be skipped, not mixed: mix with c = 0 would turn a start
        // value of 200 into 199.
        if (!c) continue;
        const int s = bp[col * bc.pixelStep];
        // The start value picks the table row; the column is either the fixed value or the start
        // value again. With s = 100 and against = 128 the index is 25728. Channels are looked up
        // independently.
        tp[col * tc.pixelStep] = mix(c, t[(s << 8) | (against < 0 ? s : against)], s);
      }
    }
  }
  return 1;
}

int sponge(Image* target, const Image* backup, const Image* coverage, int32_t x, int32_t y, int32_t w, int32_t h,
           int32_t bx, int32_t by, bool saturate) {
  ToneViews v;
  if (!toneViews(target, backup, coverage, x, y, w, h, bx, by, &v)) return 0;
  const int n = v.target.channelCount;
  const ImageChannel& cc = v.coverage.channels[0];
  for (int32_t row = 0; row < v.target.height; ++row) {
    const uint8_t* cp = cc.firstSample + int64_t(row) * imageChannelStride(&v.coverage, 0);
    for (int32_t col = 0; col < v.target.width; ++col) {
      const int c = cp[col * cc.pixelStep];
      if (!c) continue;
      // The average needs every channel of the pixel, so this loop goes pixel by pixel and gathers
      // the start values before it writes, unlike toneTable, which finishes one channel at a time.
      int s[imageMaxChannels], sum = 0;
      for (int k = 0; k < n; ++k) {
        const ImageChannel& bc = v.backup.channels[k];
        s[k] = bc.firstSample[int64_t(row) * imageChannelStride(&v.backup, k) + col * bc.pixelStep];
        sum += s[k];
      }
      const int avg = sum / n;
      for (int k = 0; k < n; ++k) {
        const ImageChannel& tc = v.target.channels[k];
        // Moves each channel away from the average or halfway towards it. For 200, 100, 60 the
        // average is 120: saturating gives 227, 90, 30 and desaturating 160, 110, 90. The clamp
        // comes before the halving, so 2 * 200 - 120 = 280 counts as 255. With a single channel
        // the average equals the value and o stays s.
        const int o = saturate ? (std::clamp(2 * s[k] - avg, 0, 255) + s[k]) >> 1 : (s[k] + avg) >> 1;
        tc.firstSample[int64_t(row) * imageChannelStride(&v.target, k) + col * tc.pixelStep] = mix(c, o, s[k]);
      }
    }
  }
  return 1;
}

// The kind travels to toneCompose as a plain int behind the context pointer, so both ends must
// keep to int.
enum ToneKind { toneDodge, toneBurn, toneSaturate, toneDesaturate };

void toneCompose(const StrokeComposeArgs* a, void* context) {
  const int kind = *static_cast<const int*>(context);
  // Turns the dab's corner into the tile's own coordinates: left 300 on a tile at 256 gives 44.
  const int32_t bx = a->left - a->tile->x, by = a->top - a->tile->y;
  Image* backup = a->tile->pixelBackup;
  switch (kind) {
    case toneDodge:
      dodgeDab(a->target, backup, a->tile->coverage, a->left, a->top, a->size, a->size, bx, by, dodgeRange);
      break;
    case toneBurn:
      burnDab(a->target, backup, a->tile->coverage, a->left, a->top, a->size, a->size, bx, by, burnRange);
      break;
    case toneSaturate:
      spongeSaturateDab(a->target, backup, a->tile->coverage, a->left, a->top, a->size, a->size, bx, by);
      break;
    default:
      spongeDesaturateDab(a->target, backup, a->tile->coverage, a->left, a->top, a->size, a->size, bx, by);
  }
}

// The context points at this call's own parameter, so it is valid only until the kernel returns
// and must not be kept.
int toneSegment(PaintStroke* stroke, const StrokeInput* input, int kind) {
  return strokeRunKernel(stroke, input, strokeTarget(stroke), strokeBackupPixels, 0, toneCompose, &kind);
}

}  // namespace

// A value outside 0..2 selects range 0 and is still answered with 1.
int dodgeSetRange(int32_t range) {
  dodgeRange = range >= 0 && range < 3 ? range : 0;
  return 1;
}

int burnSetRange(int32_t range) {
  burnRange = range >= 0 && range < 3 ? range : 0;
  return 1;
}

int toningResetOptions() {
  dodgeRange = burnRange = 0;
  return 1;
}

// Ranges 0 and 1 look the pixel up against itself, so the strength follows its brightness; range 2
// uses the fixed value 128. Any other number falls through to range 0, also for callers that
// bypass dodgeSetRange.
int dodgeDab(Image* target, const Image* backup, const Image* coverage, int32_t x, int32_t y, int32_t w, int32_t h,
             int32_t bx, int32_t by, int32_t range) {
  if (range == 1) return toneTable(target, backup, coverage, x, y, w, h, bx, by, blendScreen, -1);
  if (range == 2) return toneTable(target, backup, coverage, x, y, w, h, bx, by, blendScreen, 128);
  return toneTable(target, backup, coverage, x, y, w, h, bx, by, blendAdd, -1);
}

// Here range 1 is the one that looks the pixel up against itself, while 0 and 2 use 128 with
// different tables. Unknown numbers act as 0.
int burnDab(Image* target, const Image* backup, const Image* coverage, int32_t x, int32_t y, int32_t w, int32_t h,
            int32_t bx, int32_t by, int32_t range) {
  if (range == 1) return toneTable(target, backup, coverage, x, y, w, h, bx, by, blendMultiply, -1);
  if (range == 2) return toneTable(target, backup, coverage, x, y, w, h, bx, by, blendBurn, 128);
  return toneTable(target, backup, coverage, x, y, w, h, bx, by, blendMultiply, 128);
}

int spongeSaturateDab(Image* target, const Image* backup, const Image* coverage, int32_t x, int32_t y, int32_t w,
                      int32_t h, int32_t bx, int32_t by) {
  return sponge(target, backup, coverage, x, y, w, h, bx, by, true);
}

int spongeDesaturateDab(Image* target, const Image* backup, const Image* coverage, int32_t x, int32_t y, int32_t w,
                        int32_t h, int32_t bx, int32_t by) {
  return sponge(target, backup, coverage, x, y, w, h, bx, by, false);
}

int dodgeStrokeSegment(PaintStroke* stroke, const StrokeInput* input) { return toneSegment(stroke, input, toneDodge); }
int burnStrokeSegment(PaintStroke* stroke, const StrokeInput* input) { return toneSegment(stroke, input, toneBurn); }
int spongeSaturateStrokeSegment(PaintStroke* stroke, const StrokeInput* input) {
  return toneSegment(stroke, input, toneSaturate);
}
// This kind has no case of its own in toneCompose and is served by the default branch, so a new
// kind needs its own case there or it will desaturate.
int spongeDesaturateStrokeSegment(PaintStroke* stroke, const StrokeInput* input) {
  return toneSegment(stroke, input, toneDesaturate);
}
