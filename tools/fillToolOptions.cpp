// The options of the Paint Can, Magic Eraser, Gradient and Line tools.
#include "tools/fillTools.h"

#include "host/colorConvert.h"

namespace {

// The member initialisers of these four structs are the single place for the start values;
// fillToolsResetOptions restores them by assigning fresh objects.
struct PaintCanOptions {
  int32_t tolerance = 32, blendMode = 0, opacity = 32, contiguous = 1, antiAlias = 1, contents = 1;
};

struct MagicEraserOptions {
  int32_t tolerance = 32, opacity = 32, contiguous = 1, antiAlias = 1;
};

// Both colours are held as RGB bytes whatever mode they were set in, so readers need no mode.
struct GradientOptions {
  int32_t style = 1, spectrum = 0, clockwise = 1, transparentEnds = 0;
  uint8_t startColor[3] = {255, 255, 255}, endColor[3] = {255, 255, 255};
  uint8_t startAlpha = 255, endAlpha = 255;
  int32_t blendMode = 0, shape = 0, midpoint = 128, radialOffset = 0;
};

struct LineOptions {
  int32_t blendMode = 0, opacity = 255, width = 8, arrowWidth = 300, arrowLength = 500, concavity = 100;
  int32_t head = 0, tail = 1;
};

PaintCanOptions paintCan;
MagicEraserOptions magicEraser;
GradientOptions gradient;
LineOptions line;

// A colour's bytes in its mode to RGB; 0 for a null colour or a mode the setters do not take.
int colorBytesToRgb(const uint8_t* bytes, int32_t mode, uint8_t* rgb) {
  // The caller must supply as many bytes as the mode reads: one for mode 2, three for 8, four for
  // 16 and 32.
  if (!bytes) return 0;
  ColorRecord record = {};
  record.sourceMode = uint32_t(mode);
  record.targetMode = 8;
  switch (mode) {
    case 2: record.source[0] = bytes[0]; break;
    case 8:
      for (int i = 0; i < 3; ++i) record.source[i] = bytes[i];
      break;
    case 16:
      for (int i = 0; i < 4; ++i) record.source[i] = bytes[i];
      break;
    case 32:
      // The first component is 16 bits wide, low byte first: bytes 44 and 1 make 300. The other
      // two take one byte each.
      record.source[0] = uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8;
      record.source[1] = bytes[2];
      record.source[2] = bytes[3];
      break;
    default: return 0;
  }
  // The output is written after the conversion has succeeded, so a refused colour leaves the
  // stored one unchanged.
  if (!colorConvert(&record)) return 0;
  for (int i = 0; i < 3; ++i) rgb[i] = uint8_t(record.result[i] & 0xFF);
  return 1;
}

// Needs low <= high; values already inside the range pass through.
int32_t clampTo(int32_t v, int32_t low, int32_t high) { return v < low ? low : v > high ? high : v; }

}  // namespace

// Like most setters here this stores the value unchecked and uses the comma operator to return 1,
// so any range limit is up to the caller.
int paintCanSetTolerance(int32_t tolerance) { return paintCan.tolerance = tolerance, 1; }
int paintCanSetBlendMode(int32_t mode) { return paintCan.blendMode = mode, 1; }
int paintCanSetOpacity(int32_t opacity) { return paintCan.opacity = opacity, 1; }
int paintCanSetContiguous(int32_t contiguous) { return paintCan.contiguous = contiguous, 1; }
int paintCanSetAntiAlias(int32_t antiAlias) { return paintCan.antiAlias = antiAlias, 1; }
int paintCanSetContents(int32_t contents) { return paintCan.contents = contents, 1; }
int32_t paintCanGetTolerance() { return paintCan.tolerance; }
int32_t paintCanGetBlendMode() { return paintCan.blendMode; }
int32_t paintCanGetOpacity() { return paintCan.opacity; }
int32_t paintCanGetContiguous() { return paintCan.contiguous; }
int32_t paintCanGetAntiAlias() { return paintCan.antiAlias; }
int32_t paintCanGetContents() { return paintCan.contents; }

int magicEraserSetTolerance(int32_t tolerance) { return magicEraser.tolerance = tolerance, 1; }
int magicEraserSetOpacity(int32_t opacity) { return magicEraser.opacity = opacity, 1; }
int magicEraserSetContiguous(int32_t contiguous) { return magicEraser.contiguous = contiguous, 1; }
int magicEraserSetAntiAlias(int32_t antiAlias) { return magicEraser.antiAlias = antiAlias, 1; }
int32_t magicEraserGetTolerance() { return magicEraser.tolerance; }
int32_t magicEraserGetOpacity() { return magicEraser.opacity; }
int32_t magicEraserGetContiguous() { return magicEraser.contiguous; }
int32_t magicEraserGetAntiAlias() { return magicEraser.antiAlias; }

int gradientSetStyle(int32_t style) { return gradient.style = style, 1; }
// Direction and spectrum are stored together, so a caller changing one must pass the current value
// of the other as well.
int gradientSetSpectrum(int32_t spectrum, int32_t clockwise) {
  gradient.spectrum = spectrum;
  gradient.clockwise = clockwise;
  return 1;
}
int gradientSetTransparentEnds(int32_t transparentEnds) { return gradient.transparentEnds = transparentEnds, 1; }
// Returns 0 and keeps the previous colour when the pointer is null, the mode is not handled or the
// conversion fails.
int gradientSetStartColor(const uint8_t* color, int32_t mode) {
  return colorBytesToRgb(color, mode, gradient.startColor);
}
int gradientSetEndColor(const uint8_t* color, int32_t mode) { return colorBytesToRgb(color, mode, gradient.endColor); }
// Takes a pointer to a single byte; null returns 0 and keeps the old alpha.
int gradientSetStartAlpha(const uint8_t* alpha) {
  if (!alpha) return 0;
  gradient.startAlpha = *alpha;
  return 1;
}
int gradientSetEndAlpha(const uint8_t* alpha) {
  if (!alpha) return 0;
  gradient.endAlpha = *alpha;
  return 1;
}
int gradientSetBlendMode(int32_t mode) { return gradient.blendMode = mode, 1; }
int gradientSetShape(int32_t shape) { return gradient.shape = shape, 1; }
// Out-of-range values are pulled in, not refused: 0 is stored as 33 and 300 as 255, and the getter
// returns the stored value.
int gradientSetMidpoint(int32_t midpoint) { return gradient.midpoint = clampTo(midpoint, 33, 255), 1; }
// Limited to 0 to 99, so 100 is stored as 99.
int gradientSetRadialOffset(int32_t percent) { return gradient.radialOffset = clampTo(percent, 0, 99), 1; }
int32_t gradientGetStyle() { return gradient.style; }
int32_t gradientGetSpectrum() { return gradient.spectrum; }
int32_t gradientGetClockwise() { return gradient.clockwise; }
int32_t gradientGetTransparentEnds() { return gradient.transparentEnds; }
// Copies three bytes in RGB order into the caller's array, even if the colour was set in another
// mode.
int gradientGetStartColor(uint8_t* rgb) {
  if (!rgb) return 0;
  for (int i = 0; i < 3; ++i) rgb[i] = gradient.startColor[i];
  return 1;
}
int gradientGetEndColor(uint8_t* rgb) {
  if (!rgb) return 0;
  for (int i = 0; i < 3; ++i) rgb[i] = gradient.endColor[i];
  return 1;
}
uint8_t gradientGetStartAlpha() { return gradient.startAlpha; }
uint8_t gradientGetEndAlpha() { return gradient.endAlpha; }
int32_t gradientGetBlendMode() { return gradient.blendMode; }
int32_t gradientGetShape() { return gradient.shape; }
int32_t gradientGetMidpoint() { return gradient.midpoint; }
int32_t gradientGetRadialOffset() { return gradient.radialOffset; }

int lineSetBlendMode(int32_t mode) { return line.blendMode = mode, 1; }
int lineSetOpacity(int32_t opacity) { return line.opacity = opacity, 1; }
int lineSetWidth(int32_t width) { return line.width = width, 1; }
// The arrow's percentages are stored as given, without the clamping that the gradient's midpoint
// and offset get.
int lineSetArrowWidth(int32_t percent) { return line.arrowWidth = percent, 1; }
int lineSetArrowLength(int32_t percent) { return line.arrowLength = percent, 1; }
int lineSetConcavity(int32_t percent) { return line.concavity = percent, 1; }
// Both ends are replaced in one call; to change one arrow, pass the other's current value too.
int lineSetArrows(int32_t head, int32_t tail) {
  line.head = head;
  line.tail = tail;
  return 1;
}
int32_t lineGetBlendMode() { return line.blendMode; }
int32_t lineGetOpacity() { return line.opacity; }
int32_t lineGetWidth() { return line.width; }
int32_t lineGetArrowWidth() { return line.arrowWidth; }
int32_t lineGetArrowLength() { return line.arrowLength; }
int32_t lineGetConcavity() { return line.concavity; }
int32_t lineGetHead() { return line.head; }
int32_t lineGetTail() { return line.tail; }

// Sets just the gradient's two colours and two alphas; the other options keep their values. One
// gray byte is enough for white because mode 2 reads a single byte, which colorBytesToRgb expands
// to RGB.
int toolsInitDefaults() {
  const uint8_t white = 255, opaque = 255;
  gradientSetStartColor(&white, 2);
  gradientSetEndColor(&white, 2);
  gradientSetStartAlpha(&opaque);
  gradientSetEndAlpha(&opaque);
  return 1;
}

// Replaces all four option sets with their initial values directly, without going through the
// setters or the colour conversion.
int fillToolsResetOptions() {
  paintCan = PaintCanOptions();
  magicEraser = MagicEraserOptions();
  gradient = GradientOptions();
  line = LineOptions();
  return 1;
}
