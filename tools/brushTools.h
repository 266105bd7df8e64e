// The brush tools' kernels and options: Paintbrush, Pen, Airbrush, Eraser (ALT paints the second
// colour) and Clone with its source, plus Finger Paint, the focus tools and the toning tools.
#pragma once
#include <cstdint>

#include "tools/paintStroke.h"

// Option setters of the tool panels; each stores its value and returns 1.
int paintbrushSetBlendMode(int32_t mode);
int penSetBlendMode(int32_t mode);
int airbrushSetBlendMode(int32_t mode);
int airbrushSetOpacity(int32_t opacity);
int eraserSetFadeSteps(int32_t steps);
int eraserSetOpacity(int32_t opacity);
int cloneSetBlendMode(int32_t mode);
int cloneSetAligned(int32_t aligned);
int cloneGetAligned();
// The Paintbrush and Pen panels' fade and wet-paint controls: accepted, nothing stored.
int brushSetFade(int32_t value);
int brushSetFadeSteps(int32_t value);
int brushSetFadeTo(int32_t value);
int brushSetWetPaint(int32_t value);
int fingerPaintSetBlendMode(int32_t mode);
int fingerPaintSetOpacity(int32_t opacity);
int focusBlurSetBlendMode(int32_t mode);
int focusSharpenSetBlendMode(int32_t mode);
// 0 "Highlights", 1 "Midtones", 2 "Shadows"; 3 or more stores 0.
int dodgeSetRange(int32_t range);
int burnSetRange(int32_t range);
// Back to the values the program starts with (tests): every brush-type tool's options and the
// clone source.
int brushToolsResetOptions();
int toningResetOptions();
int focusResetOptions();

// The clone source's images and point (canvas coordinates). The shell keeps which project and
// object they belong to and hands the images over again at every stroke start.
int cloneCoreSetSource(Image* pixels, Image* mask, int32_t x, int32_t y);
int cloneCoreSetImages(Image* pixels, Image* mask);
int cloneCoreClearSource();
int cloneCoreHasSource();
// A clone stroke opens: without Aligned it starts again at the source point.
int cloneCoreStrokeBegins();

// The paint kernel: the colour (in its mode) through the blend mode and the coverage, from the
// tile's pixel backup.
int strokePaintKernel(PaintStroke* stroke, const StrokeInput* input, const uint8_t* color, int32_t colorMode,
                      int32_t blendMode);

// The kernels (the StrokeKernel contract).
int paintbrushStroke(PaintStroke* stroke, const StrokeInput* input);
int penStroke(PaintStroke* stroke, const StrokeInput* input);
int airbrushStroke(PaintStroke* stroke, const StrokeInput* input);
int eraserStroke(PaintStroke* stroke, const StrokeInput* input);
int eraserBackgroundStroke(PaintStroke* stroke, const StrokeInput* input);
int cloneStroke(PaintStroke* stroke, const StrokeInput* input);
int fingerPaintStrokeSegment(PaintStroke* stroke, const StrokeInput* input);
int focusBlurStrokeSegment(PaintStroke* stroke, const StrokeInput* input);
int focusSharpenStrokeSegment(PaintStroke* stroke, const StrokeInput* input);
int dodgeStrokeSegment(PaintStroke* stroke, const StrokeInput* input);
int burnStrokeSegment(PaintStroke* stroke, const StrokeInput* input);
int spongeSaturateStrokeSegment(PaintStroke* stroke, const StrokeInput* input);
int spongeDesaturateStrokeSegment(PaintStroke* stroke, const StrokeInput* input);

// The per-dab pixel kernels on one dab square, clipped to the target and to the tile's buffers.
// A zero weight (coverage, or coverage times source mask for the clone) leaves the pixel as it is.
// Focus: the square is (x, y, w, h) in the target and (sx, sy) in the bordered source copy and
// coverage; the square's outer ring is not changed.
int focusBlurDab(Image* target, const Image* source, const Image* coverage, int32_t x, int32_t y, int32_t w,
                 int32_t h, int32_t sx, int32_t sy, int32_t blendMode);
int focusSharpenDab(Image* target, const Image* source, const Image* coverage, int32_t x, int32_t y, int32_t w,
                    int32_t h, int32_t sx, int32_t sy, int32_t blendMode);
// Toning: the square at (bx, by) in the tile's backup and coverage.
int dodgeDab(Image* target, const Image* backup, const Image* coverage, int32_t x, int32_t y, int32_t w, int32_t h,
             int32_t bx, int32_t by, int32_t range);
int burnDab(Image* target, const Image* backup, const Image* coverage, int32_t x, int32_t y, int32_t w, int32_t h,
            int32_t bx, int32_t by, int32_t range);
int spongeSaturateDab(Image* target, const Image* backup, const Image* coverage, int32_t x, int32_t y, int32_t w,
                      int32_t h, int32_t bx, int32_t by);
int spongeDesaturateDab(Image* target, const Image* backup, const Image* coverage, int32_t x, int32_t y, int32_t w,
                        int32_t h, int32_t bx, int32_t by);
// Clone: source and source mask read at (sx, sy); backup and coverage at (bx, by).
int cloneDab(Image* target, const Image* source, const Image* sourceMask, const Image* backup,
             const Image* coverage, int32_t x, int32_t y, int32_t w, int32_t h, int32_t sx, int32_t sy, int32_t bx,
             int32_t by, int32_t blendMode);
