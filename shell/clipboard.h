// The program's own clipboard: the pixels last copied and their transparency mask.
#pragma once
#include "image/image.h"

Image* clipboardGetImage();
Image* clipboardGetMask();
// The clipboard owns what it holds: storing a new image frees the one it replaces.
int clipboardSetImage(Image* image);
int clipboardSetMask(Image* mask);
// Frees both slots (at shutdown).
int clipboardClear();
