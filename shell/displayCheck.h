// The display the program needs: at least 1024 by 768 pixels and 15 bits per pixel.
#pragma once

enum {
  displayTooSmall = 1,    // narrower than 1024 or lower than 768 pixels
  displayTooShallow = 2,  // fewer than 15 bits per pixel
};

enum { displayMinWidth = 1024, displayMinHeight = 768, displayMinBitsPerPixel = 15 };

// The failures of a display of that size and depth as the bits above; 0 when it will do.
int displayCheck(int width, int height, int bitsPerPixel);

extern const char* const displayTooSmallText;
extern const char* const displayTooShallowText;
extern const char* const startupFatalCaption;
