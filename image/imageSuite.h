/* The image suite handed to plug-in servers: word 0 points to the version record {2, 0}, the 34
   function slots follow (slot n at byte 4 + 4n on the 32-bit build). Plain C, C calling convention
   (the caller pops). Every slot checks its arguments before it calls the engine and answers 0 (or
   null) for a missing pointer or an argument that would reach outside an image.

   Where other declarations of these functions differ, this table holds for plug-ins:
   - slots 17 and 18 take the result rectangle first: (result, a, b);
   - slot 13 takes the colour as bytes (one per component of its colour mode: 2 grey 1 byte,
     8 RGB 3 bytes, 16 CMYK 4 bytes), not as 32-bit components;
   - slot 31 answers 0 also after it has done its work. */
#ifndef ARDENTIA_IMAGE_SUITE_H
#define ARDENTIA_IMAGE_SUITE_H

#include <stddef.h>
#include <stdint.h>

#if defined(_WIN32)
#define IMAGE_SUITE_CALL __cdecl
#else
#define IMAGE_SUITE_CALL
#endif

#ifdef __cplusplus
extern "C" {
#endif

struct Image; /* the engine's Image; its 32-bit layout is fixed in image/image.h */

/* A rectangle: right and bottom exclusive where it stands for pixels. Points are (x, y) pairs of
   int32_t, one after the other in an array. */
typedef struct ImageSuiteRect {
  int32_t left, top, right, bottom;
} ImageSuiteRect;

typedef struct ImageSuiteVersion {
  uint32_t version;  /* 2 */
  uint32_t reserved; /* 0 */
} ImageSuiteVersion;

enum { imageSuiteVersionNumber = 2, imageSuiteSlotCount = 34 };

typedef struct ImageSuite {
  const ImageSuiteVersion* versionRecord;
  /* 0 */ struct Image*(IMAGE_SUITE_CALL* imageCreate)(int32_t width, int32_t height, int32_t colorMode);
  /* 1 */ int32_t(IMAGE_SUITE_CALL* imageFree)(struct Image* image);
  /* 2: a new header sharing the samples; released through slot 1 without touching them */
  /* 2 */ struct Image*(IMAGE_SUITE_CALL* imageCloneHeader)(const struct Image* image);
  /* 3: operation 0 copy (bits 16-23 the palette method), 1 exchange, 2 clear, 3 set, 4 invert */
  /* 3 */ int32_t(IMAGE_SUITE_CALL* imageBlit)(struct Image* source, struct Image* destination, int32_t dx,
                                                int32_t dy, int32_t width, int32_t height, int32_t sx,
                                                int32_t sy, uint32_t operation);
  /* 4 */ struct Image*(IMAGE_SUITE_CALL* imageDuplicate)(const struct Image* image);
  /* 5: flags 0x100 bilinear, 0x200 smoothstep */
  /* 5 */ int32_t(IMAGE_SUITE_CALL* imageStretch)(const struct Image* source, struct Image* destination,
                                                   int32_t dx, int32_t dy, int32_t dw, int32_t dh, int32_t sx,
                                                   int32_t sy, int32_t sw, int32_t sh, uint32_t flags);
  /* 6 */ int32_t(IMAGE_SUITE_CALL* imageFlipHorizontal)(const struct Image* source, struct Image* destination);
  /* 7 */ int32_t(IMAGE_SUITE_CALL* imageFlipVertical)(const struct Image* source, struct Image* destination);
  /* 8 */ int32_t(IMAGE_SUITE_CALL* imageRotate180)(const struct Image* source, struct Image* destination);
  /* 9 */ int32_t(IMAGE_SUITE_CALL* imageSetView)(struct Image* view, const struct Image* source, int32_t x,
                                                   int32_t y, int32_t width, int32_t height);
  /* 10 */ int32_t(IMAGE_SUITE_CALL* imageSetPosition)(struct Image* image, int32_t x, int32_t y);
  /* 11 */ int32_t(IMAGE_SUITE_CALL* imageGetPosition)(const struct Image* image, int32_t* x, int32_t* y);
  /* 12 */ int32_t(IMAGE_SUITE_CALL* imageGetSize)(const struct Image* image, int32_t* width, int32_t* height);
  /* 13 */ int32_t(IMAGE_SUITE_CALL* imageFillColor)(struct Image* image, const uint8_t* color, int32_t colorMode);
  /* 14 */ int32_t(IMAGE_SUITE_CALL* rectSet)(ImageSuiteRect* rect, int32_t left, int32_t top, int32_t right,
                                              int32_t bottom);
  /* 15 */ int32_t(IMAGE_SUITE_CALL* rectWidth)(const ImageSuiteRect* rect);
  /* 16 */ int32_t(IMAGE_SUITE_CALL* rectHeight)(const ImageSuiteRect* rect);
  /* 17: result may be null; 0 when right < left or bottom < top (result then not written) */
  /* 17 */ int32_t(IMAGE_SUITE_CALL* rectIntersect)(ImageSuiteRect* result, const ImageSuiteRect* a,
                                                    const ImageSuiteRect* b);
  /* 18 */ int32_t(IMAGE_SUITE_CALL* rectUnion)(ImageSuiteRect* result, const ImageSuiteRect* a,
                                                const ImageSuiteRect* b);
  /* 19 */ int32_t(IMAGE_SUITE_CALL* rectCopy)(ImageSuiteRect* destination, const ImageSuiteRect* source);
  /* 20 */ int32_t(IMAGE_SUITE_CALL* rectIsEmpty)(const ImageSuiteRect* rect);
  /* 21 */ int32_t(IMAGE_SUITE_CALL* rectCenterOnOrigin)(ImageSuiteRect* rect);
  /* 22 */ int32_t(IMAGE_SUITE_CALL* rectOffset)(ImageSuiteRect* rect, int32_t dx, int32_t dy);
  /* 23 */ int32_t(IMAGE_SUITE_CALL* rectEqual)(const ImageSuiteRect* a, const ImageSuiteRect* b);
  /* 24 */ int32_t(IMAGE_SUITE_CALL* rectSameSize)(const ImageSuiteRect* a, const ImageSuiteRect* b);
  /* 25 */ int32_t(IMAGE_SUITE_CALL* rectInflate)(ImageSuiteRect* rect, int32_t dx, int32_t dy);
  /* 26: 1 when some sample of the channel differs from value; result bounds them (exclusive) */
  /* 26 */ int32_t(IMAGE_SUITE_CALL* imageContentBounds)(const struct Image* image, ImageSuiteRect* result,
                                                         int32_t channel, int32_t value);
  /* 27: inclusive bounds, from the first point; a count below 1 is refused */
  /* 27 */ int32_t(IMAGE_SUITE_CALL* pointsBounds)(ImageSuiteRect* result, const int32_t* points, int32_t count);
  /* 28 */ int32_t(IMAGE_SUITE_CALL* pointInRect)(const int32_t* point, const ImageSuiteRect* rect);
  /* 29 */ int32_t(IMAGE_SUITE_CALL* pointsOffset)(int32_t* points, int32_t count, int32_t dx, int32_t dy);
  /* 30 */ int32_t(IMAGE_SUITE_CALL* imageCompositeBlend)(const struct Image* source, struct Image* destination,
                                                          int32_t dx, int32_t dy, int32_t width, int32_t height,
                                                          int32_t sx, int32_t sy, int32_t blendId);
  /* 31: background: one 32-bit component per channel of the source */
  /* 31 */ int32_t(IMAGE_SUITE_CALL* imageMatte)(struct Image* destination, const struct Image* source,
                                                 const struct Image* alpha, const uint32_t* background);
  /* 32: the destination has the source's width and height exchanged */
  /* 32 */ int32_t(IMAGE_SUITE_CALL* imageRotate90Cw)(const struct Image* source, struct Image* destination);
  /* 33 */ int32_t(IMAGE_SUITE_CALL* imageRotate90Ccw)(const struct Image* source, struct Image* destination);
} ImageSuite;

/* The program's one table, constant for its whole run. */
const ImageSuite* imageSuiteGetTable(void);

#if defined(__i386__) || defined(_M_IX86)
#ifdef __cplusplus
#define IMAGE_SUITE_ASSERT(c, m) static_assert(c, m)
#else
#define IMAGE_SUITE_ASSERT(c, m) _Static_assert(c, m)
#endif
IMAGE_SUITE_ASSERT(sizeof(ImageSuiteVersion) == 8, "image suite version record");
IMAGE_SUITE_ASSERT(sizeof(ImageSuiteRect) == 16, "rectangle");
IMAGE_SUITE_ASSERT(sizeof(ImageSuite) == 4 + 34 * 4, "image suite size");
IMAGE_SUITE_ASSERT(offsetof(ImageSuite, imageCreate) == 4, "image suite slot 0");
IMAGE_SUITE_ASSERT(offsetof(ImageSuite, imageFillColor) == 4 + 13 * 4, "image suite slot 13");
IMAGE_SUITE_ASSERT(offsetof(ImageSuite, rectIntersect) == 4 + 17 * 4, "image suite slot 17");
IMAGE_SUITE_ASSERT(offsetof(ImageSuite, imageContentBounds) == 4 + 26 * 4, "image suite slot 26");
IMAGE_SUITE_ASSERT(offsetof(ImageSuite, imageMatte) == 4 + 31 * 4, "image suite slot 31");
IMAGE_SUITE_ASSERT(offsetof(ImageSuite, imageRotate90Ccw) == 4 + 33 * 4, "image suite slot 33");
#endif

#ifdef __cplusplus
}
#endif

#endif
