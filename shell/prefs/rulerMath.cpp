/*
 * Does the number work behind the grid and the rulers on plain values, with no window calls and no
 * state kept between calls. For a ruler the results feed one another: rulerUnitScale gives image
 * pixels per unit, rulerPixelsPerUnit turns that into view pixels per unit, rulerLabelStep picks
 * the label spacing from it, and rulerMarks and rulerMinorMarks place the marks. Unusable input is
 * met with a fallback value, a zero or an empty list.
 */
#include "shell/prefs/rulerMath.h"

#include <cmath>
#include <limits>

namespace {
// Casting a double outside the int32_t range is undefined, so both ends are clamped first; NaN,
// which differs from itself, becomes 0.
int32_t clampToInt(double v) {
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return (int32_t)v;
}

// C++ division truncates toward zero, so a quotient with a remainder and unlike signs is lowered
// by one: -5 / 32 gives 0, then -1.
int64_t floorDiv(int64_t a, int64_t b) {
  int64_t q = a / b;
  if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
  return q;
}
}  // namespace

int32_t gridSnapValue(int32_t v, int32_t origin, int32_t cell) {
  if (cell <= 0) cell = gridDefaultCell;
  int64_t d = (int64_t)v - origin;
  int64_t snapped = floorDiv(d, cell) * cell + origin;
  // Rounding down can pass the lowest int32_t by less than one cell, so adding a single cell
  // brings the value back in range.
  if (snapped < std::numeric_limits<int32_t>::min()) snapped += cell;
  return (int32_t)snapped;
}

int32_t gridDisplayCell(int32_t cell, double zoomNum, double zoomDen) {
  if (cell <= 0) cell = gridDefaultCell;
  if (!(zoomNum > 0) || !(zoomDen > 0) || !std::isfinite(zoomNum) || !std::isfinite(zoomDen)) return cell;
  // Bounded: doubling past a fraction of the range says nothing more.
  for (int i = 0; i < 30 && (double)cell * zoomNum / zoomDen < gridMinimumViewCell; ++i) {
    if (cell > (1 << 29)) break;
    cell *= 2;
  }
  return cell;
}

double rulerUnitScale(uint32_t unit, double resolution, int32_t canvasExtent) {
  if (!(resolution >= 1.0) || !std::isfinite(resolution)) resolution = 1.0;
  switch (unit) {
    case 0: return resolution / 2.54;
    case 1: return resolution;
    case 2: return (canvasExtent < 1 ? 1 : canvasExtent) / 100.0;
    case 3: return resolution / 6.0;
    case 5: return resolution / 72.0;
    default: return 1.0;
  }
}

double rulerPixelsPerUnit(int32_t viewExtent, int32_t start, int32_t end, double r0, double r1, double zoomNum,
                          double unitScale) {
  if (!(zoomNum > 0) || !(unitScale > 0)) return 0.0;
  double span = (double)end - (double)start + 1.0;
  // With 800 view pixels showing image columns 0 to 799 at zoomNum 1 and 100 image pixels per
  // unit, units is 8 and the answer 100.
  double units = ((span * zoomNum - r0 + r1) / zoomNum) / unitScale;
  if (!(units > 0) || !std::isfinite(units)) return 0.0;
  double ppu = ((double)viewExtent + 1.0) / units;
  return std::isfinite(ppu) && ppu > 0 ? ppu : 0.0;
}

double rulerLabelStep(double pixelsPerUnit) {
  if (!(pixelsPerUnit > 0) || !std::isfinite(pixelsPerUnit)) return 1.0;
  if (std::trunc(pixelsPerUnit) > 100) return 1.0;
  double q = std::trunc(100.0 / pixelsPerUnit) + 1.0;
  // A scale this small labels nothing useful; keep the arithmetic in range.
  if (q > 1e15) q = 1e15;
  int64_t n = (int64_t)q;
  double p = 1.0;
  // Splits q into its leading digit n and a power of ten p. At 30 pixels per unit q is 4 and the
  // step 5; at 2 pixels per unit q is 51, so the step is 5 times 10.
  while (n / 10 != 0) {
    p *= 10.0;
    n /= 10;
  }
  if (n <= 2) return p * (double)n;
  if (n <= 5) return p * 5.0;
  return p * 10.0;
}

std::vector<RulerMark> rulerMarks(int32_t start, int32_t end, int32_t origin, double step, double unitScale) {
  std::vector<RulerMark> marks;
  double spacing = step * unitScale;
  if (!(spacing > 0) || !std::isfinite(spacing)) return marks;
  // The range is widened by a mark at each end, so that a label or minor marks hanging from a mark
  // just outside still reach into view.
  double first = std::trunc(((double)start - origin) / spacing - 1.0);
  double last = std::trunc(((double)end - origin) / spacing + 1.0);
  if (!std::isfinite(first) || !std::isfinite(last)) return marks;
  // The size limit also ends the loop where i is so large that adding 1.0 no longer changes it.
  for (double i = first; i <= last && marks.size() < rulerMarksMax; i += 1.0) {
    RulerMark m;
    m.index = clampToInt(i);
    m.imageCoord = clampToInt(std::trunc(i * spacing) + origin);
    m.label = clampToInt(std::trunc(i * step));
    marks.push_back(m);
  }
  return marks;
}

std::vector<RulerMinorMark> rulerMinorMarks(double step, double pixelsPerUnit) {
  std::vector<RulerMinorMark> marks;
  int divisions = step == 5.0 ? 5 : 10;
  for (int k = 1; k < divisions; ++k) {
    RulerMinorMark m;
    m.offset = clampToInt(std::trunc(k * step * pixelsPerUnit / divisions));
    m.length = divisions == 5 || k % 2 == 0 ? 8 : 4;
    marks.push_back(m);
  }
  return marks;
}

int rulerLayoutCompute(uint32_t placement, int32_t w, int32_t h, RulerLayout* out) {
  if (!out) return 0;
  const int32_t rh = rulerDefaultHeight, rw = rulerDefaultWidth;
  switch (placement) {
    case rulerTopLeft:
      *out = {{rw, 0, w - rw, rh}, {0, rh, rw, h - rh}, {0, 0, rw, rh}};
      return 1;
    case rulerBottomLeft:
      *out = {{rw, h - rh - 1, w - rw, rh + 1}, {0, 0, rw, h - rh}, {0, h - rh - 1, rw, rh + 1}};
      return 1;
    case rulerTopRight:
      *out = {{0, 0, w - rw, rh + 1}, {w - rw - 1, rh, rw + 1, h - rh}, {w - rw - 1, 0, rw + 1, rh + 1}};
      return 1;
    case rulerBottomRight:
      *out = {{0, h - rh - 1, w - rw, rh + 1}, {w - rw - 1, 0, rw + 1, h - rh}, {w - rw - 1, h - rh - 1, rw + 1, rh + 1}};
      return 1;
  }
  return 0;
}
