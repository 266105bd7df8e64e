// The options of the Paint Can, the Magic Eraser, the Gradient and the Line tools, program-wide and
// kept until the program ends (not in the configuration). The option panels write them through the
// setters; each setter stores its value and returns 1 unless said otherwise.
#pragma once
#include <cstdint>

// Paint Can: tolerance 32, blend mode 0 (Normal), opacity 32, Contiguous 1, Anti-Alias 1 (stored
// only), contents 1 (1 Foreground Color, 2 Background Color, 3 Pattern, 4 White, 5 Black, 6 50% Gray;
// stored only: the fill always uses the first current colour).
int paintCanSetTolerance(int32_t tolerance);
int paintCanSetBlendMode(int32_t mode);
int paintCanSetOpacity(int32_t opacity);
int paintCanSetContiguous(int32_t contiguous);
int paintCanSetAntiAlias(int32_t antiAlias);
int paintCanSetContents(int32_t contents);
int32_t paintCanGetTolerance();
int32_t paintCanGetBlendMode();
int32_t paintCanGetOpacity();
int32_t paintCanGetContiguous();
int32_t paintCanGetAntiAlias();
int32_t paintCanGetContents();

// Magic Eraser: tolerance 32, opacity 32, Contiguous 1, Anti-Alias 1 (stored only).
int magicEraserSetTolerance(int32_t tolerance);
int magicEraserSetOpacity(int32_t opacity);
int magicEraserSetContiguous(int32_t contiguous);
int magicEraserSetAntiAlias(int32_t antiAlias);
int32_t magicEraserGetTolerance();
int32_t magicEraserGetOpacity();
int32_t magicEraserGetContiguous();
int32_t magicEraserGetAntiAlias();

// Gradient: style 1 (presets 1 to 10, applied before every ramp build; another id applies none),
// spectrum 0, clockwise 1, transparent ends 0, start and end colour white with alpha 255, blend
// mode 0, shape 0 (0 linear, 1 radial), midpoint 128, radial offset 0.
int gradientSetStyle(int32_t style);
int gradientSetSpectrum(int32_t spectrum, int32_t clockwise);
int gradientSetTransparentEnds(int32_t transparentEnds);
// The colour's bytes in its mode: 2 grey (1 byte), 8 RGB, 16 CMYK, 32 HSV (hue 0-359 as a
// little-endian u16, saturation and value 0-100); kept as RGB. 0 for a null colour or another mode
// (nothing changes).
int gradientSetStartColor(const uint8_t* color, int32_t mode);
int gradientSetEndColor(const uint8_t* color, int32_t mode);
// 0 for a null pointer.
int gradientSetStartAlpha(const uint8_t* alpha);
int gradientSetEndAlpha(const uint8_t* alpha);
int gradientSetBlendMode(int32_t mode);
int gradientSetShape(int32_t shape);
// Kept within 33 to 255: 33 and below all give one ramp, and 256 or more has no ramp.
int gradientSetMidpoint(int32_t midpoint);
// Kept within 0 to 99 percent of the radius: at 100 the radial ramp has no length.
int gradientSetRadialOffset(int32_t percent);
int32_t gradientGetStyle();
int32_t gradientGetSpectrum();
int32_t gradientGetClockwise();
int32_t gradientGetTransparentEnds();
// Three bytes R, G, B; 0 for a null buffer.
int gradientGetStartColor(uint8_t* rgb);
int gradientGetEndColor(uint8_t* rgb);
uint8_t gradientGetStartAlpha();
uint8_t gradientGetEndAlpha();
int32_t gradientGetBlendMode();
int32_t gradientGetShape();
int32_t gradientGetMidpoint();
int32_t gradientGetRadialOffset();

// Line: blend mode 0, opacity 255, width 8 pixels, arrow width 300 (percent of half the width),
// arrow length 500 (percent of the width), concavity 100 (percent of the width, negative allowed),
// head 0, tail 1.
int lineSetBlendMode(int32_t mode);
int lineSetOpacity(int32_t opacity);
int lineSetWidth(int32_t width);
int lineSetArrowWidth(int32_t percent);
int lineSetArrowLength(int32_t percent);
int lineSetConcavity(int32_t percent);
int lineSetArrows(int32_t head, int32_t tail);
int32_t lineGetBlendMode();
int32_t lineGetOpacity();
int32_t lineGetWidth();
int32_t lineGetArrowWidth();
int32_t lineGetArrowLength();
int32_t lineGetConcavity();
int32_t lineGetHead();
int32_t lineGetTail();

// Start-up: the Gradient's start and end colours white (grey 255) and both alphas 255.
int toolsInitDefaults();
// Back to the values the program starts with, for all four tools (tests).
int fillToolsResetOptions();
