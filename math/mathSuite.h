/* The 'Math' suite: 3 by 3 matrix operations handed out as a table of function pointers.
 *
 * Plain C declarations: plug-ins and the program index the table by byte offset, so the slot order
 * below is fixed (slot n at byte offset 4n on i686, word 0 pointing at the version record).
 *
 * A matrix is nine doubles stored row by row (m0 m1 m2 / m3 m4 m5 / m6 m7 m8), a vector three
 * doubles, a point two doubles (x, y). Matrices act on column vectors: x' = m0 x + m1 y + m2 ...
 *
 * Composition: an operation "composed into M" acts after what M already does, M <- Op * M, and
 * mathConcat (M, G) is M <- G * M. From the identity, mathRotate (M, a) gives the rows
 * (cos a, -sin a, 0), (sin a, cos a, 0), (0, 0, 1): a positive angle turns the x axis towards the
 * y axis, which is clockwise on the screen where y grows downwards.
 *
 * mathPerspectiveFromQuads is the one exception to the column form: its result is the matrix that
 * the perspective resampler reads, a point taken as the row (x, y, 1) times the matrix.
 *
 * Every slot checks its pointer arguments and returns 0 without writing for a null one; slots
 * nobody calls answer 0.
 */
#ifndef ARD_MATH_SUITE_H
#define ARD_MATH_SUITE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum { mathSuiteVersionNumber = 4 };

typedef struct MathSuiteVersion {
  uint32_t version; /* 4 */
  uint32_t reserved; /* 0 */
} MathSuiteVersion;

typedef int (*MathUnusedSlot)(void);

typedef struct MathSuite {
  const MathSuiteVersion* versionRecord;                                        /* 0x00 */
  int (*mathCopy)(double* destination, const double* source);                   /* 0x04 slot 1 */
  MathUnusedSlot unused2;                                                       /* 0x08 */
  int (*mathIdentity)(double* m);                                               /* 0x0C slot 3 */
  int (*mathMultiply)(double* out, const double* a, const double* b);           /* 0x10 out = a b */
  int (*mathRotate)(double* m, double radians);                                 /* 0x14 slot 5 */
  int (*mathScale)(double* m, double sx, double sy);                            /* 0x18 */
  /* Shear by two angles: x' = x + tan(ax) y, y' = tan(ay) x + y. */
  int (*mathShear)(double* m, double ax, double ay);                            /* 0x1C */
  MathUnusedSlot unused8;                                                       /* 0x20 */
  /* Inverse of m into out (out may be m); 0, with out untouched, when m has none. */
  int (*mathInvert)(double* out, const double* m);                              /* 0x24 slot 9 */
  MathUnusedSlot unused10;                                                      /* 0x28 */
  int (*mathConcat)(double* m, const double* given);                            /* 0x2C m <- given m */
  int (*mathFlipHorizontal)(double* m);                                         /* 0x30 x -> -x */
  int (*mathFlipVertical)(double* m);                                           /* 0x34 y -> -y */
  int (*mathRotate90Cw)(double* m);                                             /* 0x38 (x, y) -> (-y, x) */
  int (*mathRotate90Ccw)(double* m);                                            /* 0x3C (x, y) -> (y, -x) */
  int (*mathRotate180)(double* m);                                              /* 0x40 (x, y) -> (-x, -y) */
  /* Corners are four points of three doubles (x, y, 1) each. The result takes each destination
   * corner to its source corner, in the row form above; 0 when the corners are degenerate. */
  int (*mathPerspectiveFromQuads)(double* out, const double* sourceCorners,
                                  const double* destinationCorners);            /* 0x44 */
  /* points: count (x, y) pairs of doubles; point: one (x, y). Even-odd rule; nonzero inside. */
  int (*mathPointInPolygon)(const double* points, uint32_t count, const double* point); /* 0x48 */
  double (*mathDistance)(double x1, double y1, double x2, double y2);           /* 0x4C slot 19 */
  MathUnusedSlot unused20, unused21, unused22, unused23, unused24, unused25, unused26;
  /* Sets row 0, 1 or 2 of m to (a, b, c); 0 for another row. */
  int (*mathSetRow)(double* m, uint32_t row, double a, double b, double c);     /* 0x6C slot 27 */
  MathUnusedSlot unused28, unused29, unused30, unused31, unused32, unused33, unused34;
  /* out = m in, without division; out may be in. */
  int (*mathTransformVector)(const double* m, double* out, const double* in);   /* 0x8C slot 35 */
  MathUnusedSlot unused36, unused37, unused38, unused39, unused40;
  int (*mathSetVector)(double* v, double a, double b, double c);                /* 0xA4 slot 41 */
  MathUnusedSlot unused42, unused43;
  int (*mathCopyVector)(double* destination, const double* source);             /* 0xB0 slot 44 */
  /* corners: count (x, y) pairs of doubles; count must be 4. Nonzero for a convex quadrilateral
   * with four distinct corners, no three in a line and finite coordinates; 0 refuses it. */
  int (*mathQuadIsValid)(const double* corners, uint32_t count);                /* 0xB4 */
  MathUnusedSlot unused46, unused47, unused48, unused49, unused50, unused51, unused52, unused53,
      unused54, unused55, unused56, unused57, unused58;
  /* The rotation, uniform scale and translation taking s0 to d0 and s1 to d1 (points of two
   * doubles); 0 when s0 and s1 coincide. */
  int (*mathFromTwoPointPairs)(double* out, const double* s0, const double* s1, const double* d0,
                               const double* d1);                               /* 0xEC */
} MathSuite;

#if defined(__i386__) || defined(_M_IX86)
#ifdef __cplusplus
static_assert(sizeof(MathSuite) == 0xF0, "the 'Math' table is 60 words");
#else
_Static_assert(sizeof(MathSuite) == 0xF0, "the 'Math' table is 60 words");
#endif
#endif

/* Our own table (constant for the program's life). */
const MathSuite* mathSuiteGetTable(void);
/* Its size in bytes, as the server reports it. */
uint32_t mathSuiteGetTableSize(void);

/* The table the engine calls through: null until start-up obtains the suite (the native tests set
 * it to mathSuiteGetTable ()). */
extern const MathSuite* mathSuite;

#ifdef __cplusplus
}
#endif

#endif
