/*
 * Keeps two image pointers in file-level slots and routes the setters and the clear through one
 * helper that frees what a slot gives up.
 */
#include "shell/clipboard.h"

namespace {
Image* clipImage = 0;
Image* clipMask = 0;

void replace(Image** slot, Image* image) {
  // Storing the pointer already held must not free it, or the slot would dangle.
  if (*slot != image) imageFree(*slot);
  *slot = image;
}
}  // namespace

Image* clipboardGetImage() { return clipImage; }
Image* clipboardGetMask() { return clipMask; }

int clipboardSetImage(Image* image) {
  replace(&clipImage, image);
  return 1;
}

int clipboardSetMask(Image* mask) {
  replace(&clipMask, mask);
  return 1;
}

int clipboardClear() {
  replace(&clipImage, 0);
  replace(&clipMask, 0);
  return 1;
}
