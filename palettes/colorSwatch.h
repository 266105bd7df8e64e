// The framed colour box the colour palettes paint for a colour.
#pragma once
#include <windows.h>

#include <cstdint>

// Fills the rectangle with the colour (red, green, blue); when framed, a one-pixel bevel around it,
// sunken or raised. 0 for a missing device context or colour.
uint32_t colorSwatchDraw(HDC dc, const uint8_t* rgb, int x, int y, int width, int height, int framed, int sunken);
