// The layer stack: order, active object, the link matrix following index shifts, and the hit test.
#include "image/objectList.h"

#include <cstdlib>
#include <cstring>

#include "image/geometry.h"

namespace {

// The matrix is one flat byte array stored row by row, so the cell for row r and column c is
// links[r * objectLinkCount + c]. Rows and columns are numbered by stack position, so inserting or
// removing an object must shift both.
uint8_t* linkRow(ObjectList* list, uint32_t r) { return list->links + r * objectLinkCount; }

// Index of the object in its own list, or -1 when it is not chained into it.
int64_t indexInOwner(const Object* object) {
  // A removed object keeps its owner pointer, so a set owner does not prove membership. Only
  // finding the object while walking the chain does.
  if (!object || !object->owner) return -1;
  int64_t i = 0;
  for (const Object* o = object->owner->first; o; o = o->next, ++i)
    if (o == object) return i;
  return -1;
}

// The object's link slot, or -1 when it takes no part in links.
int linkSlot(const Object* object) {
  int64_t i = indexInOwner(object);
  // Objects stacked at or beyond objectLinkCount are ordinary list members but have no row or
  // column. Callers must treat -1 as "no links", not as "not in the list".
  return i >= 0 && i < objectLinkCount ? int(i) : -1;
}

// A mask sample at image coordinates, or -1 outside the image.
int maskSample(const Image* image, int32_t x, int32_t y) {
  if (!image || x < 0 || y < 0 || x >= image->width || y >= image->height || image->channelCount < 1) return -1;
  const ImageChannel& c = image->channels[0];
  // The offset is computed in 64 bits so that row times stride cannot overflow on a large image.
  return c.firstSample[int64_t(y) * imageChannelStride(image, 0) + int64_t(x) * c.pixelStep];
}

}  // namespace

// Zeroed memory is already a valid empty list: no first or active object and no links. Returns
// NULL when the allocation fails.
ObjectList* objectListCreate() { return static_cast<ObjectList*>(calloc(1, sizeof(ObjectList))); }

int objectListClear(ObjectList* list) {
  if (!list) return 0;
  Object* o = list->first;
  // The list is emptied before any object is freed, so it never points at a freed one.
  list->first = nullptr;
  list->active = nullptr;
  while (o) {
    // Read before the free, because the link lives inside the object.
    Object* next = o->next;
    objectFree(o);
    o = next;
  }
  return 1;
}

int objectListFree(ObjectList* list) {
  if (!list) return 0;
  objectListClear(list);
  free(list);
  return 1;
}

uint32_t objectListCount(const ObjectList* list) {
  if (!list) return 0;
  uint32_t n = 0;
  for (const Object* o = list->first; o; o = o->next) ++n;
  return n;
}

Object* objectListGetFirst(const ObjectList* list) { return list ? list->first : nullptr; }
Object* objectListGetActive(const ObjectList* list) { return list ? list->active : nullptr; }

// Walks up from the bottom object, index 0. An index at or past the count gives NULL, which the
// setter below and objectListRemove use as their range check.
Object* objectListGetAt(const ObjectList* list, uint32_t index) {
  if (!list) return nullptr;
  Object* o = list->first;
  for (uint32_t i = 0; o && i < index; ++i) o = o->next;
  return o;
}

int objectListSetActiveIndex(ObjectList* list, uint32_t index) {
  Object* o = objectListGetAt(list, index);
  if (!o) return 0;
  list->active = o;
  return 1;
}

// Makes room for a slot at index by shifting later rows and columns up one; whatever was in the
// last slot drops out. The given row and column use the numbering after the shift, and NULL fills
// with zeros.
int objectListOpenLinks(ObjectList* list, uint32_t index, const uint8_t* row, const uint8_t* column) {
  if (!list) return 0;
  if (index >= objectLinkCount) return 1;
  // Runs from the last row downwards so each row is copied before it is overwritten. With index 1,
  // row 2 goes to 3 before row 1 goes to 2.
  for (uint32_t r = objectLinkCount - 1; r > index; --r) memcpy(linkRow(list, r), linkRow(list, r - 1), objectLinkCount);
  for (uint32_t r = 0; r < objectLinkCount; ++r) {
    uint8_t* p = linkRow(list, r);
    memmove(p + index + 1, p + index, objectLinkCount - 1 - index);
  }
  for (uint32_t k = 0; k < objectLinkCount; ++k) linkRow(list, index)[k] = row ? row[k] : 0;
  // Written after the row, so the column's value wins in the cell where the two cross.
  for (uint32_t k = 0; k < objectLinkCount; ++k) linkRow(list, k)[index] = column ? column[k] : 0;
  return 1;
}

int objectListCloseLinks(ObjectList* list, uint32_t index) {
  if (!list) return 0;
  if (index >= objectLinkCount) return 1;
  // Runs upwards, the reverse of opening a slot, so each row is read before its own place is
  // overwritten.
  for (uint32_t r = index; r < objectLinkCount - 1; ++r) memcpy(linkRow(list, r), linkRow(list, r + 1), objectLinkCount);
  for (uint32_t r = 0; r < objectLinkCount; ++r) {
    uint8_t* p = linkRow(list, r);
    memmove(p + index, p + index + 1, objectLinkCount - 1 - index);
  }
  // Slot 255 now belongs to the object that moved down from 256, which had no links.
  memset(linkRow(list, objectLinkCount - 1), 0, objectLinkCount);
  for (uint32_t r = 0; r < objectLinkCount; ++r) linkRow(list, r)[objectLinkCount - 1] = 0;
  return 1;
}

// Puts the object at index, or on top when index is past the end, makes it active and takes the
// list's ownership of it. It starts with no links.
int objectListInsert(ObjectList* list, Object* object, uint32_t index) {
  if (!list || !object) return 0;
  // An object still chained somewhere would tear that chain apart.
  if (object->next || object->previous || indexInOwner(object) >= 0) return 0;
  list->active = object;
  object->owner = list;
  uint32_t count = objectListCount(list);
  if (index < count) {
    Object* at = objectListGetAt(list, index);
    object->next = at;
    object->previous = at->previous;
    if (at->previous) at->previous->next = object;
    else list->first = object;
    at->previous = object;
  } else {
    // The clamped index is also the slot opened below, so the matrix stays in step with the real
    // position.
    index = count;
    Object* last = list->first;
    while (last && last->next) last = last->next;
    object->next = nullptr;
    object->previous = last;
    if (last) last->next = object;
    else list->first = object;
  }
  objectListOpenLinks(list, index, nullptr, nullptr);
  return 1;
}

// Unchains the object without freeing it, so the caller must free it or insert it again. Its links
// are lost, and the active object becomes the one above, else the one below, whichever was active
// before.
int objectListRemove(ObjectList* list, uint32_t index) {
  if (!list) return 0;
  Object* object = objectListGetAt(list, index);
  if (!object) return 0;
  objectListCloseLinks(list, index);
  if (object->previous) object->previous->next = object->next;
  else list->first = object->next;
  if (object->next) object->next->previous = object->previous;
  list->active = object->next ? object->next : object->previous;
  object->next = nullptr;
  object->previous = nullptr;
  return 1;
}

int objectGetIndex(const Object* object, uint32_t* index) {
  if (!object) return 0;
  int64_t i = indexInOwner(object);
  if (i < 0) return 0;
  if (index) *index = uint32_t(i);
  return 1;
}

int objectMoveToIndex(Object* object, uint32_t index) {
  if (!object) return 0;
  int64_t i = indexInOwner(object);
  if (i < 0) return 0;
  ObjectList* list = object->owner;
  uint32_t count = objectListCount(list);
  if (index >= count) index = count - 1;
  if (uint32_t(i) == index) return 1;
  // The object's links go with it: its row and column, re-indexed for the objects between the old
  // and the new place, which shift by one.
  uint8_t row[objectLinkCount] = {}, column[objectLinkCount] = {};
  uint8_t oldRow[objectLinkCount], oldColumn[objectLinkCount];
  // The links must be saved here, since the removal below closes the slot and erases them.
  int hadLinks = objectGetLinks(object, oldRow, oldColumn);
  if (!objectListRemove(list, uint32_t(i)) || !objectListInsert(list, object, index)) return 0;
  // Without an old slot there is nothing to restore, and without a new one there is nowhere to put
  // it. The insertion has already left the links empty.
  if (!hadLinks || index >= objectLinkCount) return 1;
  for (int64_t k = 0; k < objectLinkCount; ++k) {
    int64_t to;
    if (k == i) to = index;
    else {
      // First close the gap at the old place, then open one at the new. Moving from 1 to 3, old
      // slots 2, 3 and 4 become 1, 2 and 4.
      to = k < i ? k : k - 1;
      if (to >= index) ++to;
    }
    if (to < objectLinkCount) {
      row[to] = oldRow[k];
      column[to] = oldColumn[k];
    }
  }
  return objectSetLinks(object, row, column);
}

int objectListOffsetAll(ObjectList* list, int32_t dx, int32_t dy) {
  if (!list) return 1;
  for (Object* o = list->first; o; o = o->next) {
    // Adding as unsigned makes an overflowing position wrap, where signed overflow would be
    // undefined.
    o->x = int32_t(uint32_t(o->x) + uint32_t(dx));
    o->y = int32_t(uint32_t(o->y) + uint32_t(dy));
  }
  return 1;
}

// Searches from the top object down and returns the first hit. Above the bottom, only raster and
// type objects can be hit; pixel filters are passed over.
Object* objectListHitTest(const ObjectList* list, int32_t x, int32_t y, uint32_t threshold) {
  if (!list || !list->first) return nullptr;
  Object* o = list->first;
  while (o->next) o = o->next;
  const ObjectTypeHooks* hooks = objectGetTypeHooks();
  Point point = {x, y};
  for (; o; o = o->previous) {
    // The bottom object (the background) is hit anywhere inside its image.
    if (!o->previous) return objectContainsPoint(o, x, y) ? o : nullptr;
    Rect bounds;
    if (!objectGetRect(o, &bounds) || !pointInRect(&point, &bounds)) continue;
    int32_t ix = int32_t(int64_t(x) - o->x), iy = int32_t(int64_t(y) - o->y);
    if (o->kind == objectKindRaster) {
      int m = maskSample(o->mask, ix, iy);
      int l = maskSample(o->layerMask, ix, iy);
      // Opacity scaled by the masks present, rounded down. Opacity 200 under a mask sample of 128
      // gives 200 * 128 / 255 = 100, a hit for thresholds up to 100. A threshold of 0 accepts any
      // point within the bounds.
      uint64_t strength = o->opacity;
      // A mask that does not reach the point counts as transparent there.
      if (o->mask && o->layerMask) strength = m < 0 || l < 0 ? 0 : uint64_t(o->opacity) * m * l / 65535;
      else if (o->mask) strength = m < 0 ? 0 : uint64_t(o->opacity) * m / 255;
      else if (o->layerMask) strength = l < 0 ? 0 : uint64_t(o->opacity) * l / 255;
      if (strength >= threshold) return o;
    } else if (o->kind == objectKindType) {
      // The region test takes eighths of a pixel, so 10 pixels in becomes 80. Without the hook, a
      // type object above the bottom is never hit.
      if (hooks->regionContains && o->opacity >= threshold &&
          hooks->regionContains(o, int32_t(int64_t(ix) * 8), int32_t(int64_t(iy) * 8)))
        return o;
    }
  }
  return nullptr;
}

int objectGetLinks(const Object* object, uint8_t* row, uint8_t* column) {
  int i = linkSlot(object);
  if (i < 0) return 0;
  const uint8_t* links = object->owner->links;
  if (row) memcpy(row, links + i * objectLinkCount, objectLinkCount);
  if (column)
    for (int k = 0; k < objectLinkCount; ++k) column[k] = links[k * objectLinkCount + i];
  return 1;
}

int objectSetLinks(Object* object, const uint8_t* row, const uint8_t* column) {
  int i = linkSlot(object);
  if (i < 0) return 0;
  uint8_t* links = object->owner->links;
  // A NULL row or column clears it. The linked flag is not touched here; callers manage it.
  for (int k = 0; k < objectLinkCount; ++k) links[i * objectLinkCount + k] = row ? row[k] : 0;
  for (int k = 0; k < objectLinkCount; ++k) links[k * objectLinkCount + i] = column ? column[k] : 0;
  return 1;
}

int objectUnlink(Object* object) {
  if (!object) return 0;
  if (indexInOwner(object) < 0) return 0;
  objectSetLinks(object, nullptr, nullptr);
  // Cleared even for an object beyond the matrix, where objectSetLinks does nothing. Only this
  // object's flag changes.
  object->flags &= ~uint32_t(objectFlagLinked);
  return 1;
}

int objectLink(Object* object, Object* partner) {
  if (!object || !partner) return 0;
  // Indexes from another list would address the wrong matrix.
  if (indexInOwner(object) < 0 || indexInOwner(partner) < 0 || object->owner != partner->owner) return 0;
  int i = linkSlot(object), j = linkSlot(partner);
  if (i < 0 || j < 0) return 0;
  // Leaves any earlier group first, so the object ends up only in the partner's.
  objectUnlink(object);
  uint8_t* links = object->owner->links;
  links[i * objectLinkCount + j] = 1;
  links[j * objectLinkCount + i] = 1;
  // Joins the object to everything already linked to the partner, keeping groups fully connected.
  // If 0 and 1 are linked and 2 is linked to 1, the loop finds 0 in column 1 and sets cells (0,2)
  // and (2,0).
  for (int k = 0; k < objectLinkCount; ++k)
    if (links[k * objectLinkCount + j] == 1) {
      links[k * objectLinkCount + i] = 1;
      links[i * objectLinkCount + k] = 1;
    }
  object->flags |= objectFlagLinked;
  return 1;
}

int objectIsLinked(const Object* object, const Object* other) {
  if (!object || !other) return 0;
  int64_t a = indexInOwner(object), b = indexInOwner(other);
  if (a < 0 || b < 0 || object->owner != other->owner) return 0;
  // An object counts as linked to itself, even beyond the matrix.
  if (a == b) return 1;
  if (a >= objectLinkCount || b >= objectLinkCount) return 0;
  return object->owner->links[a * objectLinkCount + b] != 0;
}

int objectGetLinkedBounds(const Object* object, Rect* rect) {
  if (!object || !rect) return 0;
  // Collected locally, so the caller's rectangle is untouched on failure.
  Rect bounds;
  if (!objectGetRect(object, &bounds)) return 0;
  int i = linkSlot(object);
  if (i >= 0) {
    const uint8_t* links = object->owner->links;
    int j = 0;
    for (const Object* o = object->owner->first; o && j < objectLinkCount; o = o->next, ++j) {
      Rect other;
      // Linked objects that yield no rectangle are skipped and do not fail the call.
      if (links[j * objectLinkCount + i] == 1 && objectGetRect(o, &other)) rectUnion(&bounds, &bounds, &other);
    }
  }
  *rect = bounds;
  return 1;
}
