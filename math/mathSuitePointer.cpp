// The program-wide 'Math' table pointer, apart from the table itself so that the Windows program
// links only the pointer and calls the plug-in's table through it.
#include "math/mathSuite.h"

extern "C" {
const MathSuite* mathSuite = 0;
}
