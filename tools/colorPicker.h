// The Colour Picker tool: takes the colour under the pointer into the first colour (ALT: the
// second), as one pixel or the average of a 3 x 3 or 5 x 5 box of what the canvas shows.
#pragma once
#include <windows.h>

#include <cstdint>

#include "image/object.h"

struct Project;

enum { colorPickerSampleButtonId = 2048, colorPickerSampleMenu = 488 };

// The box size: 1, 3 or 5 (1 at start).
int32_t colorPickerGetSampleType();
// The choice 40615, 40616 or 40617 from menu 488 (the panel's button or the canvas popup): stores
// the box size and writes the item's text on the panel's button when the panel exists. 0 for any
// other id.
int colorPickerChooseSample(uint32_t commandId);
// The colour at the canvas point (x, y) for the active object: over white, in the object's mode, into
// the first or second colour. A type object gives its text colour, a pixel filter nothing. 0 without
// object.
int colorPickerToFirst(Project* project, Object* object, const int32_t* point);
int colorPickerToSecond(Project* project, Object* object, const int32_t* point);
// One 0-255 value per channel in the mode (2 grey, 8 RGB, 16 CMYK; other modes set nothing).
// 0 for a null array.
int colorSetFirstFromSamples(const uint32_t* samples, uint32_t colorMode);
int colorSetSecondFromSamples(const uint32_t* samples, uint32_t colorMode);

// The "Color Picker Options" panel (label and the sample-size popup button).
INT_PTR CALLBACK colorPickerPanelProc(HWND panel, UINT message, WPARAM wParam, LPARAM lParam);
