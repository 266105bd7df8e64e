// The Info Box palette: follows the mouse over the active project's canvas and shows the pointer's
// position and the selection's size in a chosen unit, and the colour under the pointer in two
// chosen colour models. It only reads.
#pragma once
#include <windows.h>

#include <cstdint>

enum {
  infoBoxUnitsButtonId = 0x9080,
  infoBoxFirstModeButtonId = 0x9081,
  infoBoxSecondModeButtonId = 0x9082,
  infoBoxXId = 0x5C2,
  infoBoxYId = 0x5C3,
  infoBoxWidthId = 0x5CA,
  infoBoxHeightId = 0x5CB,
  infoBoxFirstNamesId = 0x9000,    // four names, then the second row's four at 0x9004
  infoBoxFirstValuesId = 0x9010,   // four values, then the second row's four at 0x9014
  infoBoxUnitsMenu = 397,
  infoBoxReadoutMenu = 398
};

enum {
  infoBoxActualColor = 40442,
  infoBoxGrayscale = 40444,
  infoBoxRgb = 40405,
  infoBoxHsl = 40406,
  infoBoxCmyk = 40441,
  infoBoxTotalInk = 40443
};

// The value with two decimals ("%.2f") as the control's text.
int infoBoxSetFloat(HWND dialog, int controlId, float value);
// The readout settings of the program's run: the unit code (0 cm, 1 inches, 2 percent, 3 picas,
// 4 pixels, 5 points) and the two rows' modes (command ids of menu 398).
uint32_t infoBoxGetUnit();
uint32_t infoBoxGetMode(int row);
