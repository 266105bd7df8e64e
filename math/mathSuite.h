/* The 'Math' suite's own table, served by the 'Math' plug-in and called by the engine. The table
 * (MathSuite, its slots, their order and what they compute) is part of the plug-in ABI in
 * host/pluginApi.h.
 */
#ifndef ARD_MATH_SUITE_H
#define ARD_MATH_SUITE_H

#include "host/pluginApi.h"

#ifdef __cplusplus
extern "C" {
#endif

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
