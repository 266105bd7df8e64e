/*
 * Converts numbers to text and back for edit fields. Formatters refuse a null buffer or one
 * shorter than 2 bytes; parsers accept a leading number and ignore what follows it.
 */
#include "wg/editFormat.h"

#include <errno.h>
#include <float.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>

int wgFormatInt(char* out, size_t size, int32_t value, int isUnsigned) {
  if (!out || size < 2) return 0;
  if (isUnsigned) snprintf(out, size, "%u", (unsigned)(uint32_t)value);
  else snprintf(out, size, "%d", (int)value);
  return 1;
}

// 3.0 gives "3" and 2.5 gives "2.500".
int wgFormatFloat(char* out, size_t size, double value, int isUnsigned) {
  if (!out || size < 2) return 0;
  // Whole values within the int range go through the integer form; others (and huge wholes,
  // which the int form cannot hold) with three decimals.
  if (isfinite(value) && trunc(value) == value && value >= (double)INT32_MIN && value <= (double)INT32_MAX)
    return wgFormatInt(out, size, (int32_t)value, isUnsigned);
  snprintf(out, size, "%.3f", value);
  return 1;
}

// Unlike wgParseFloat, this writes 0 to out when no number is found. Values beyond the range are
// clamped.
int wgParseInt(const char* text, int32_t* out, int isUnsigned) {
  int32_t result = 0;
  int ok = 0;
  if (text) {
    char* end = 0;
    errno = 0;
    long long v = strtoll(text, &end, 10);
    if (end != text) {
      ok = 1;
      if (isUnsigned) {
        if (v > (long long)UINT32_MAX) v = UINT32_MAX;
        if (v < (long long)INT32_MIN) v = INT32_MIN;
        // Keeps the low 32 bits, so "-1" is stored as 0xFFFFFFFF and large unsigned values fit the
        // signed out.
        result = (int32_t)(uint32_t)(v & 0xFFFFFFFFll);
      } else {
        if (v > INT32_MAX) v = INT32_MAX;
        if (v < INT32_MIN) v = INT32_MIN;
        result = (int32_t)v;
      }
    }
  }
  if (out) *out = result;
  return ok;
}

// On failure out is left as it was; a null out only tests the text.
int wgParseFloat(const char* text, float* out, int allowNegative) {
  if (!text || !*text) return 0;
  char* end = 0;
  double v = strtod(text, &end);
  if (end == text) return 0;
  if (!isfinite(v) || fabs(v) > (double)FLT_MAX) return 0;
  if (!out) return 1;
  if (v < 0 && !allowNegative) v = 0;
  *out = (float)v;
  return 1;
}
