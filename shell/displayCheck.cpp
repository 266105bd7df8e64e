/*
 * Compares a display with three minimums and returns the failures as bits, beside the message
 * texts for them.
 */
#include "shell/displayCheck.h"

const char* const displayTooSmallText =
    "Too low resolution!\nPlease upgrade your display device to a resolution of at least 1024x768 pixels";
const char* const displayTooShallowText = "Too low diplay depth!\nPlease upgrade your display device to at least 32K color";
const char* const startupFatalCaption = "Ardentia Fatal Error";

int displayCheck(int width, int height, int bitsPerPixel) {
  int failures = 0;
  // Both bits can be set at once: 800 by 600 at 8 bits gives 3.
  if (width < displayMinWidth || height < displayMinHeight) failures |= displayTooSmall;
  if (bitsPerPixel < displayMinBitsPerPixel) failures |= displayTooShallow;
  return failures;
}
