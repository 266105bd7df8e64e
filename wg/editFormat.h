// Number text of the edit fields: formatting and parsing with no window system.
// Parsing reads a leading number as "%d" / "%u" / "%f" would ("12abc" gives 12) but never overflows:
// integers are clamped to their range, and floats that are not finite are refused.
#pragma once

#include <stddef.h>
#include <stdint.h>

// "%u" of the value's 32 bits when isUnsigned, else "%d". Answers 1, 0 for a null or tiny buffer.
int wgFormatInt(char* out, size_t size, int32_t value, int isUnsigned);
// A whole value (its truncation equals it, within the int range) as wgFormatInt, any other with
// "%.3f".
int wgFormatFloat(char* out, size_t size, double value, int isUnsigned);
// 1 and the number when the text begins (after blanks) with a decimal integer, else 0 and 0.
// Unsigned text is read into the 32 bits of the int as "%u" does.
int wgParseInt(const char* text, int32_t* out, int isUnsigned);
// 0 for an empty text or one that is not a finite number (out untouched); otherwise 1, and out
// (when given) receives the value, 0 for a negative one unless negatives are allowed.
int wgParseFloat(const char* text, float* out, int allowNegative);
