// What start-up calls of the palettes and dialogs until they are built: the shelves and the
// current brush's first values.
#pragma once
#include <windows.h>
#include <cstdint>

struct Image;

HWND brushShelfCreate(int unused);
HWND penShelfCreate(int unused);
int brushShelfDestroy(int unused);
int penShelfDestroy(int unused);

int brushInit();
uint16_t brushGetDiameter();
uint16_t brushGetAspect();
uint16_t brushGetSpacing();
int brushGetUseHardness();
// The stamp image; none until the brush tip is rendered.
Image* brushGetStamp();
