// The Line tool's outline and its anti-aliased fill.
#include "tools/lineShape.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Holds a 64-bit result at the int32_t limits, so huge widths or percentages saturate instead of
// wrapping.
int32_t toInt(int64_t v) { return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

}  // namespace

int lineMeasuresFrom(int32_t width, int32_t arrowWidth, int32_t arrowLength, int32_t concavity, LineMeasures* out) {
  if (!out) return 0;
  // Width 8 with 300, 500 and 100 percent gives half width 4, arrow width 12, arrow length 40 and
  // concavity 8.
  out->halfWidth = width / 2;
  out->arrowWidth = toInt(int64_t(out->halfWidth) * arrowWidth / 100);
  out->arrowLength = toInt(int64_t(width) * arrowLength / 100);
  out->concavity = toInt(int64_t(width) * concavity / 100);
  return 1;
}

double lineAngle(double dx, double dy) { return (dx == 0 && dy == 0) ? 0.0 : std::atan2(dy, dx); }

// The points run along one side of the line and back along the other; lineFillPolygon joins them
// in that order. The output needs room for lineOutlineMaxPoints, which the line with both
// arrowheads fills.
int32_t lineOutline(Point s, Point e, double theta, const LineMeasures* m, int head, int tail, Point* out) {
  if (!m || !out) return 0;
  const double c = std::cos(theta), sn = std::sin(theta);
  // The offset a x n - b x d, rounded as points are everywhere (halves up, negatives towards 0).
  const double matrix[9] = {-sn, -c, 0, c, -sn, 0, 0, 0, 1};
  // Steps a pixels across the line and b pixels back against its direction; a negative b goes
  // forward. At angle 0, at(e, 12, 40) is 40 left of e and 12 below it.
  auto at = [&](Point base, int32_t a, int32_t b) {
    Point offset = {a, b};
    pointTransform(&offset, matrix);
    return Point{toInt(int64_t(base.x) + offset.x), toInt(int64_t(base.y) + offset.y)};
  };
  const int32_t hw = m->halfWidth, aw = m->arrowWidth, al = m->arrowLength, cv = m->concavity;
  std::vector<Point> p;
  if (!head && !tail) {
    p = {at(s, -hw, 0), at(s, hw, 0), at(e, hw, 0), at(e, -hw, 0)};
  } else if (tail && !head) {
    // The tail flag puts the arrowhead at e. Its barbs lie al behind the tip and the shaft joins
    // at al - cv, so 40 and 8 join at 32; a negative concavity joins behind the barbs.
    p = {at(s, -hw, 0), at(e, -hw, al - cv), at(e, -aw, al), e, at(e, aw, al), at(e, hw, al - cv), at(s, hw, 0)};
  } else if (head && !tail) {
    // At s the arrowhead points the other way, so the distances along the line are negated.
    p = {s, at(s, -aw, -al), at(s, -hw, cv - al), at(e, -hw, 0), at(e, hw, 0), at(s, hw, cv - al), at(s, aw, -al)};
  } else {
    p = {s,          at(s, -aw, -al),     at(s, -hw, cv - al), at(e, -hw, al - cv), at(e, -aw, al),
         e,          at(e, aw, al),       at(e, hw, al - cv),  at(s, hw, cv - al),  at(s, aw, -al)};
  }
  std::copy(p.begin(), p.end(), out);
  return int32_t(p.size());
}

int lineFillPolygon(Image* coverage, int32_t originX, int32_t originY, const Point* points, int32_t count) {
  if (!coverage || coverage->channelCount != 1 || !points || count < 3) return 0;
  const int32_t w = coverage->width, h = coverage->height;
  const ImageChannel& ch = coverage->channels[0];
  const int32_t stride = imageChannelStride(coverage, 0);
  // Covered sample points of each pixel in the current row, at most 64.
  std::vector<int32_t> counts(size_t(w), 0);
  std::vector<std::pair<double, int>> crossings;
  for (int32_t row = 0; row < h; ++row) {
    std::fill(counts.begin(), counts.end(), 0);
    for (int sub = 0; sub < 8; ++sub) {
      // Samples sit at sub-row centres, such as 0.0625, so a scan line never meets a vertex, whose
      // y is whole.
      const double ys = double(originY) + row + (sub + 0.5) / 8;
      crossings.clear();
      for (int32_t i = 0; i < count; ++i) {
        const Point a = points[i], b = points[(i + 1) % count];
        // Level edges cross no scan line and would divide by zero below.
        if (a.y == b.y) continue;
        const double ya = a.y, yb = b.y;
        if (ys < std::min(ya, yb) || ys >= std::max(ya, yb)) continue;
        const double x = a.x + (ys - ya) * (double(b.x) - a.x) / (yb - ya);
        crossings.push_back({x, yb > ya ? 1 : -1});
      }
      std::sort(crossings.begin(), crossings.end());
      int winding = 0;
      for (size_t i = 0; i < crossings.size(); ++i) {
        winding += crossings[i].second;
        // A winding of 0 means the gap up to the next crossing lies outside. Overlapping parts of
        // the outline stay filled without being counted twice.
        if (winding == 0 || i + 1 >= crossings.size()) continue;
        // Sub-columns whose centres (k + 0.5) / 8 lie in [xa, xb), relative to the image.
        const double xa = (crossings[i].first - originX) * 8 - 0.5, xb = (crossings[i + 1].first - originX) * 8 - 0.5;
        // The limits keep k / 8 inside the counts when the polygon reaches past the image.
        const int64_t k0 = std::max<int64_t>(int64_t(std::ceil(xa)), 0);
        const int64_t k1 = std::min<int64_t>(int64_t(std::ceil(xb)), int64_t(w) * 8);
        for (int64_t k = k0; k < k1; ++k) ++counts[size_t(k / 8)];
      }
    }
    uint8_t* out = ch.firstSample + int64_t(row) * stride;
    // Every pixel is written, zeros included, so earlier coverage is replaced. 32 points give 128;
    // 64 would give 256 and are held at 255.
    for (int32_t x = 0; x < w; ++x) out[int64_t(x) * ch.pixelStep] = uint8_t(std::min(255, counts[size_t(x)] * 4));
  }
  return 1;
}
