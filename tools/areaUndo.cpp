// Rectangle backups of an object for the Gradient and the Line.
#include "tools/areaUndo.h"

#include <new>

#include "image/blit.h"
#include "image/object.h"

// The rectangle is half-open: {10, 20, 30, 25} saves 20 x 5 pixels from (10, 20). The record keeps
// a plain pointer to the object, which must still exist when the record is swapped.
AreaUndo* areaUndoCreate(Object* object, const Rect* rect, int withMask) {
  Image* pixels = objectGetImage(object);
  Image* mask = objectGetMask(object);
  if (!pixels || !rect || rect->right <= rect->left || rect->bottom <= rect->top) return nullptr;
  if (withMask && !mask) return nullptr;
  const int32_t w = rect->right - rect->left, h = rect->bottom - rect->top;
  // The parentheses zero the record, so mask stays null when no mask is asked for, and a failed
  // allocation can go through areaUndoFree.
  AreaUndo* u = new (std::nothrow) AreaUndo();
  if (!u) return nullptr;
  u->object = object;
  u->x = rect->left;
  u->y = rect->top;
  u->pixels = imageCreate(w, h, int32_t(pixels->colorMode));
  if (withMask) u->mask = imageCreate(w, h, colorModeGray);
  if (!u->pixels || (withMask && !u->mask)) {
    areaUndoFree(u);
    return nullptr;
  }
  imageBlit(pixels, u->pixels, 0, 0, w, h, u->x, u->y, blitCopy);
  if (u->mask) imageBlit(mask, u->mask, 0, 0, w, h, u->x, u->y, blitCopy);
  return u;
}

// Exchanging leaves the replaced pixels in the record, so one call undoes and the next redoes.
int areaUndoSwap(AreaUndo* u, Rect* changed) {
  if (!u || !u->pixels) return 0;
  Image* pixels = objectGetImage(u->object);
  Image* mask = objectGetMask(u->object);
  const int32_t w = u->pixels->width, h = u->pixels->height;
  if (pixels) imageBlit(u->pixels, pixels, u->x, u->y, w, h, 0, 0, blitExchange);
  if (u->mask && mask) imageBlit(u->mask, mask, u->x, u->y, w, h, 0, 0, blitExchange);
  if (changed) {
    int32_t ox = 0, oy = 0;
    // The position is read now, not at creation: with the object at x 5, a saved x of 10 and width
    // 20 report 15 to 35.
    objectGetPosition(u->object, &ox, &oy);
    *changed = {ox + u->x, oy + u->y, ox + u->x + w, oy + u->y + h};
  }
  return 1;
}

int areaUndoFree(AreaUndo* u) {
  if (!u) return 0;
  imageFree(u->pixels);
  imageFree(u->mask);
  delete u;
  return 1;
}
