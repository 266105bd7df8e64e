// Objects: creation with defaults, freeing, accessors, range tables, bounds, live rendering,
// snapshots, duplication and property copies.
#include "image/object.h"

#include <atomic>
#include <initializer_list>
#include <cstdlib>
#include <cstring>

#include "image/blit.h"
#include "image/geometry.h"
#include "image/objectList.h"
#include "image/win32/typeObject.h"

namespace {

// Creates, edits, copies and frees objects that carry an image, masks and thumbnails and may stand
// in an ObjectList. Records come zeroed from one allocation helper, so unset pointers are null and
// objectFree can take a half-built object. Two process-wide hook tables supply the filter-instance
// and type-object work, and each hook is tested for null before its call. Moves that follow links
// go through objectMoveTo, which shifts linked objects by way of the owner's link table. A null
// object is answered with 0 or a null pointer.
ObjectServerHooks serverHooks = {};

#ifdef _WIN32
const ObjectTypeHooks* defaultTypeHooks() { return &typeObjectGdiHooks; }
#else
const ObjectTypeHooks* defaultTypeHooks() {
  static const ObjectTypeHooks none = {};
  return &none;
}
#endif

ObjectTypeHooks typeHooks = *defaultTypeHooks();

// Counts records only (objects and type parts); images use up the allowance below but are not
// counted here.
std::atomic<int64_t> liveAllocations{0};
// Allocations still permitted: -1 means no limit, and 0 refuses each one until
// objectFailAllocationsAfter sets a new value.
std::atomic<int64_t> allocationsLeft{-1};

bool allocationAllowed() {
  int64_t left = allocationsLeft.load();
  if (left < 0) return true;
  if (left == 0) return false;
  allocationsLeft.store(left - 1);
  return true;
}

void* recordAllocate(size_t size) {
  if (!allocationAllowed()) return nullptr;
  void* p = calloc(1, size);
  if (p) ++liveAllocations;
  return p;
}

void recordFree(void* p) {
  if (!p) return;
  free(p);
  --liveAllocations;
}

Image* imageMake(int32_t width, int32_t height, int32_t mode) {
  if (!allocationAllowed()) return nullptr;
  return imageCreate(width, height, mode);
}

Image* imageCopyOf(const Image* image) {
  if (!allocationAllowed()) return nullptr;
  return imageDuplicate(image);
}

Object* objectCreateKind(uint32_t kind) {
  Object* object = static_cast<Object*>(recordAllocate(sizeof(Object)));
  if (!object) return nullptr;
  object->kind = kind;
  object->flags = objectFlagVisible;
  objectSetName(object, "Object name");
  object->opacity = 255;
  object->blendMode = 0;
  objectInitRangeTables(object);
  return object;
}

void imageFreeField(Image** image) {
  if (*image) imageFree(*image);
  *image = nullptr;
}

// liveTile only borrows the liveImages pointers, so they are cleared along with them and not freed
// a second time.
void liveImagesFree(Object* object) {
  for (Image*& image : object->liveImages) imageFreeField(&image);
  object->liveTile.pixels = object->liveTile.mask = object->liveTile.layerMask = nullptr;
}

// The object's own index among the first 256 of its list, or -1 when it takes no part in links.
int linkIndex(const Object* object) {
  if (!object->owner) return -1;
  int i = 0;
  // The link table has 256 entries to a row, so an object at index 256 or later gets -1 and moves
  // alone.
  for (const Object* o = object->owner->first; o && i < 256; o = o->next, ++i)
    if (o == object) return i;
  return -1;
}

}  // namespace

int objectSetServerHooks(const ObjectServerHooks* hooks) {
  // The table is copied, so the caller's need not outlive the call. Null empties every slot here,
  // whereas objectSetTypeHooks goes back to the platform's defaults.
  serverHooks = hooks ? *hooks : ObjectServerHooks{};
  return 1;
}

const ObjectServerHooks* objectGetServerHooks() { return &serverHooks; }

int objectSetTypeHooks(const ObjectTypeHooks* hooks) {
  typeHooks = hooks ? *hooks : *defaultTypeHooks();
  return 1;
}

const ObjectTypeHooks* objectGetTypeHooks() { return &typeHooks; }

int64_t objectLiveAllocationCount() { return liveAllocations.load(); }

// With n = 2, objectCreateType still succeeds, taking one for the object and one for its type
// part, and the next allocation fails.
void objectFailAllocationsAfter(int64_t n) { allocationsLeft.store(n < 0 ? -1 : n); }

Object* objectCreateImage() { return objectCreateKind(objectKindRaster); }

Object* objectCreatePixelFilter() { return objectCreateKind(objectKindPixelFilter); }

Object* objectCreateType() {
  Object* object = objectCreateKind(objectKindType);
  if (!object) return nullptr;
  object->typePart = static_cast<TypeObjectPart*>(recordAllocate(sizeof(TypeObjectPart)));
  if (!object->typePart) {
    recordFree(object);
    return nullptr;
  }
  typeObjectResetAttributes(object);
  return object;
}

// Frees the images, the live tiles and the type part with the object. The filter instance and the
// neighbours' list links are not touched: closing and unlinking are separate steps that must come
// first.
int objectFree(Object* object) {
  if (!object) return 0;
  imageFreeField(&object->image);
  imageFreeField(&object->thumbnail);
  imageFreeField(&object->mask);
  imageFreeField(&object->layerMask);
  imageFreeField(&object->maskThumbnail);
  liveImagesFree(object);
  // Runs while typePart still exists, since the hook is handed the whole object.
  if (object->kind == objectKindType && typeHooks.freeGdi) typeHooks.freeGdi(object);
  recordFree(object->typePart);
  recordFree(object);
  return 1;
}

int objectCloseFilterInstance(Object* object) {
  if (!object) return 0;
  ServerInstance* instance = object->filterInstance;
  // Cleared before the hook runs, so the object does not point at an instance that is being
  // closed.
  object->filterInstance = nullptr;
  if (!instance) return 1;
  if (serverHooks.closeInstance) serverHooks.closeInstance(instance);
  return 1;
}

int objectInitRangeTables(Object* object) {
  if (!object) return 0;
  for (ObjectRangeEntry& entry : object->ranges) {
    entry.word = 0;
    memset(entry.table, 255, sizeof entry.table);
  }
  return 1;
}

int objectGetType(const Object* object, uint32_t* kind) {
  if (!object) return 0;
  if (kind) *kind = object->kind;
  return 1;
}

int objectSetType(Object* object, uint32_t kind) {
  if (!object) return 0;
  object->kind = kind;
  return 1;
}

int objectGetFilterInstance(const Object* object, ServerInstance** instance) {
  if (!object) return 0;
  if (instance) *instance = object->filterInstance;
  return 1;
}

int objectSetFilterInstance(Object* object, ServerInstance* instance) {
  if (!object) return 0;
  object->filterInstance = instance;
  return 1;
}

Image* objectGetImage(const Object* object) { return object ? object->image : nullptr; }
Image* objectGetMask(const Object* object) { return object ? object->mask : nullptr; }
Image* objectGetLayerMask(const Object* object) { return object ? object->layerMask : nullptr; }
Image* objectGetThumbnail(const Object* object) { return object ? object->thumbnail : nullptr; }
Image* objectGetMaskThumbnail(const Object* object) { return object ? object->maskThumbnail : nullptr; }

// The object takes over the image, and objectFree will free it. The image it replaces is not
// freed, so a caller that swaps images must keep hold of the old one; the other image setters work
// alike.
int objectSetImage(Object* object, Image* image) {
  if (!object) return 0;
  object->image = image;
  return 1;
}

int objectSetMask(Object* object, Image* image) {
  if (!object) return 0;
  object->mask = image;
  return 1;
}

int objectSetLayerMask(Object* object, Image* image) {
  if (!object) return 0;
  object->layerMask = image;
  // Only removal touches the flag: storing a mask does not turn objectFlagLayerMask on.
  if (!image) object->flags &= ~uint32_t(objectFlagLayerMask);
  return 1;
}

int objectSetThumbnail(Object* object, Image* image) {
  if (!object) return 0;
  object->thumbnail = image;
  return 1;
}

int objectSetMaskThumbnail(Object* object, Image* image) {
  if (!object) return 0;
  object->maskThumbnail = image;
  return 1;
}

uint32_t objectGetFlags(const Object* object) { return object ? object->flags : 0; }

int objectSetFlags(Object* object, uint32_t flags) {
  if (!object) return 0;
  object->flags = flags;
  return 1;
}

int objectAddFlags(Object* object, uint32_t bits) {
  if (!object) return 0;
  object->flags |= bits;
  return 1;
}

int objectClearFlags(Object* object, uint32_t bits) {
  if (!object) return 0;
  object->flags &= ~bits;
  return 1;
}

int objectHasFlags(const Object* object, uint32_t bits) {
  if (!object) return 0;
  // The all-ones word stands for "every object", whatever its flags.
  if (bits == 0xFFFFFFFFu) return 1;
  // Every requested bit must be set, so a request for 0 always holds. objectHasBusyFlags tests the
  // same way but gives the all-ones word no special meaning.
  return (object->flags & bits) == bits;
}

int objectGetBusyFlags(const Object* object, uint32_t* flags) {
  if (!object) return 0;
  if (flags) *flags = object->busyFlags;
  return 1;
}

int objectAddBusyFlags(Object* object, uint32_t bits) {
  if (!object) return 0;
  object->busyFlags |= bits;
  return 1;
}

int objectClearBusyFlags(Object* object, uint32_t bits) {
  if (!object) return 0;
  object->busyFlags &= ~bits;
  return 1;
}

int objectHasBusyFlags(const Object* object, uint32_t bits) {
  if (!object) return 0;
  return (object->busyFlags & bits) == bits;
}

// maximum counts characters without the terminator, so the buffer needs maximum + 1 bytes: maximum
// 4 on "Object name" writes "Obje" and a zero, five bytes.
int objectGetName(const Object* object, char* buffer, uint32_t maximum) {
  if (!object || !buffer) return 0;
  if (maximum > objectNameSize - 1) maximum = objectNameSize - 1;
  size_t n = strnlen(object->name, objectNameSize - 1);
  if (n > maximum) n = maximum;
  memcpy(buffer, object->name, n);
  buffer[n] = 0;
  return 1;
}

int objectSetName(Object* object, const char* text) {
  if (!object || !text) return 0;
  size_t n = strnlen(text, objectNameSize - 1);
  memcpy(object->name, text, n);
  // Zeroing the whole tail ends the string and wipes what is left of a longer earlier name.
  memset(object->name + n, 0, objectNameSize - n);
  return 1;
}

uint32_t objectGetOpacity(const Object* object) { return object ? object->opacity : 0; }
uint32_t objectGetBlendMode(const Object* object) { return object ? object->blendMode : 0; }

int objectSetOpacity(Object* object, uint32_t opacity) {
  if (!object) return 0;
  object->opacity = opacity;
  return 1;
}

int objectSetBlendMode(Object* object, uint32_t blendMode) {
  if (!object) return 0;
  object->blendMode = blendMode;
  return 1;
}

ObjectList* objectGetList(const Object* object) { return object ? object->owner : nullptr; }
Object* objectGetNext(const Object* object) { return object ? object->next : nullptr; }
Object* objectGetPrev(const Object* object) { return object ? object->previous : nullptr; }

int objectGetPosition(const Object* object, int32_t* x, int32_t* y) {
  if (!object) return 0;
  if (x) *x = object->x;
  if (y) *y = object->y;
  return 1;
}

int objectSetPosition(Object* object, int32_t x, int32_t y, int followLinks) {
  if (!object) return 0;
  if (followLinks) return objectMoveTo(object, x, y);
  object->x = x;
  object->y = y;
  return 1;
}

int objectMoveTo(Object* object, int32_t x, int32_t y) {
  if (!object) return 0;
  // Wrapping arithmetic: positions are plain 32-bit words.
  int32_t dx = int32_t(uint32_t(x) - uint32_t(object->x));
  int32_t dy = int32_t(uint32_t(y) - uint32_t(object->y));
  object->x = x;
  object->y = y;
  int i = linkIndex(object);
  if (i < 0) return 1;
  const uint8_t* links = object->owner->links;
  int j = 0;
  for (Object* other = object->owner->first; other && j < 256; other = other->next, ++j) {
    // Row j, column i says that object j follows object i: when index 2 moves, index 5 goes along
    // if links[5 * 256 + 2], entry 1282, is 1. Followers are shifted directly, not through
    // objectMoveTo, so their own links are not followed and two objects linked both ways cannot
    // loop.
    if (other == object || links[j * 256 + i] != 1) continue;
    other->x = int32_t(uint32_t(other->x) + uint32_t(dx));
    other->y = int32_t(uint32_t(other->y) + uint32_t(dy));
  }
  return 1;
}

// Left and top are the position, right and bottom the first column and row beyond. A type object
// without a region box gets an empty rectangle and still gives 1; other kinds need an image.
int objectGetBounds(const Object* object, int32_t* left, int32_t* top, int32_t* right, int32_t* bottom) {
  if (!object) return 0;
  int32_t r, b;
  if (object->kind == objectKindType) {
    int32_t L = 0, T = 0, R = 0, B = 0;
    if (typeHooks.getRegionBox && typeHooks.getRegionBox(object, &L, &T, &R, &B)) {
      // The region box is in eighths of a pixel. L = 16 and R = 96 give 80 / 8 + 16 / 8 = 12, so
      // right = x + 12. Both divisions truncate on their own, and the 64-bit difference cannot
      // overflow.
      r = int32_t(int64_t(object->x) + (int64_t(R) - L) / 8 + L / 8);
      b = int32_t(int64_t(object->y) + (int64_t(B) - T) / 8 + T / 8);
    } else {
      r = object->x;
      b = object->y;
    }
  } else {
    if (!object->image) return 0;
    r = int32_t(int64_t(object->x) + object->image->width);
    b = int32_t(int64_t(object->y) + object->image->height);
  }
  if (left) *left = object->x;
  if (top) *top = object->y;
  if (right) *right = r;
  if (bottom) *bottom = b;
  return 1;
}

int objectGetRect(const Object* object, Rect* rect) {
  if (!object || !rect) return 0;
  int32_t l, t, r, b;
  if (!objectGetBounds(object, &l, &t, &r, &b)) return 0;
  rect->left = l;
  rect->top = t;
  rect->right = r;
  rect->bottom = b;
  return 1;
}

int objectGetSize(const Object* object, int32_t* width, int32_t* height) {
  if (!object) return 0;
  int32_t l, t, r, b;
  if (!objectGetBounds(object, &l, &t, &r, &b)) return 0;
  if (width) *width = int32_t(int64_t(r) - l);
  if (height) *height = int32_t(int64_t(b) - t);
  return 1;
}

// Tests the image rectangle whatever the kind: at x = 10 with width 5, columns 10 to 14 are inside
// and 15 is not. The 64-bit edges cannot wrap.
int objectContainsPoint(const Object* object, int32_t x, int32_t y) {
  if (!object || !object->image) return 0;
  int64_t l = object->x, t = object->y;
  return x >= l && x < l + object->image->width && y >= t && y < t + object->image->height;
}

// The low byte picks the bank, the other bits the channel: entries 0 to 4, or 5 to 9 for the
// underlying bank, so objectRangeChannel2 there gives 5 + 2 = 7. On -2 the table calls fail; on -1
// they give 1 without touching anything.
int objectRangeEntryIndex(uint32_t selector) {
  int bank = (selector & 0xFF) == objectRangeBankUnderlying ? 5 : 0;
  switch (selector & ~0xFFu) {
    case objectRangeComposite: return bank;
    case objectRangeChannel1: return bank + 1;
    case objectRangeChannel2: return bank + 2;
    case objectRangeChannel3: return bank + 3;
    case objectRangeChannel4: return bank + 4;
    case objectRangeRefused: return -2;
    default: return -1;
  }
}

int objectGetRangeTable(const Object* object, uint32_t selector, uint32_t* word, uint8_t* table) {
  if (!object) return 0;
  int i = objectRangeEntryIndex(selector);
  if (i == -2) return 0;
  if (i < 0) return 1;
  if (word) *word = object->ranges[i].word;
  if (table) memcpy(table, object->ranges[i].table, 256);
  return 1;
}

int objectSetRangeTable(Object* object, uint32_t selector, uint32_t word, const uint8_t* table) {
  if (!object) return 0;
  int i = objectRangeEntryIndex(selector);
  if (i == -2) return 0;
  if (i < 0) return 1;
  if (table) memcpy(object->ranges[i].table, table, 256);
  // A zero word counts as not given and leaves the stored one; objectInitRangeTables is what
  // resets it.
  if (word) object->ranges[i].word = word;
  return 1;
}

int objectSetLiveRenderer(Object* object, LiveRenderClient* client) {
  if (!object) return 0;
  object->liveClient = client;
  return 1;
}

// Readies one pixel tile in the image's colour mode and two grey mask tiles, then lets the
// client's callback decide the result. Without a callback it gives 1; without an image or memory,
// 0.
uint32_t objectLiveRenderBegin(Object* object) {
  if (!object || !object->image) return 0;
  const int32_t modes[3] = {object->image->colorMode, colorModeGray, colorModeGray};
  for (int k = 0; k < 3; ++k) {
    if (object->liveImages[k]) continue;
    object->liveImages[k] = imageMake(objectLiveTileSize, objectLiveTileSize, modes[k]);
    if (!object->liveImages[k]) {
      // Drops tiles kept from an earlier begin as well, so the set is either whole or absent.
      liveImagesFree(object);
      return 0;
    }
  }
  imageClear(object->liveImages[0]);
  imageSetFull(object->liveImages[1]);
  imageSetFull(object->liveImages[2]);
  object->liveTile.pixels = object->liveImages[0];
  object->liveTile.mask = object->liveImages[1];
  object->liveTile.layerMask = object->liveImages[2];
  object->flags |= objectFlagLive;
  // A missing client counts as one without a callback.
  LiveRenderClient* client = object->liveClient;
  if (client && client->callback)
    return client->callback(object, liveRenderCodeBegin, &object->liveState, client->userData, &object->liveTile);
  return 1;
}

uint32_t objectLiveRenderEnd(Object* object) {
  if (!object) return 0;
  // The tiles stay allocated, and the next begin refills them instead of making new ones.
  object->flags &= ~uint32_t(objectFlagLive);
  LiveRenderClient* client = object->liveClient;
  if (client && client->callback)
    return client->callback(object, liveRenderCodeEnd, &object->liveState, client->userData, &object->liveTile);
  return 0;
}

int objectGetState(const Object* object, ObjectState* state) {
  if (!object || !state) return 0;
  memset(state, 0, sizeof *state);
  state->flags = object->flags;
  objectGetName(object, state->name, objectNameSize - 1);
  state->blendMode = object->blendMode;
  state->opacity = object->opacity;
  state->x = object->x;
  state->y = object->y;
  // Stays 0 when objectGetIndex supplies no index.
  uint32_t index = 0;
  objectGetIndex(object, &index);
  state->listIndex = index;
  return 1;
}

int objectSetState(Object* object, const ObjectState* state) {
  if (!object || !state) return 0;
  object->flags = state->flags;
  char name[objectNameSize];
  memcpy(name, state->name, objectNameSize - 1);
  // Ends the copy even when the saved name fills its field.
  name[objectNameSize - 1] = 0;
  objectSetName(object, name);
  object->blendMode = state->blendMode;
  object->opacity = state->opacity;
  // The move comes before the reordering because links are looked up by the object's current list
  // index. Objects linked to this one shift along with it.
  objectMoveTo(object, state->x, state->y);
  if (object->owner) objectMoveToIndex(object, state->listIndex);
  return 1;
}

// Copies settings but not the kind, the images or the live tiles. Objects linked to the
// destination move with it. The filter instance is copied as a pointer, so both objects refer to
// the same one unless the caller replaces it.
int objectCopyProperties(const Object* source, Object* destination) {
  if (!source || !destination) return 0;
  char name[objectNameSize];
  objectGetName(source, name, objectNameSize - 1);
  objectSetName(destination, name);
  objectMoveTo(destination, source->x, source->y);
  destination->flags = source->flags;
  destination->blendMode = source->blendMode;
  destination->opacity = source->opacity;
  memcpy(destination->ranges, source->ranges, sizeof destination->ranges);
  destination->filterInstance = source->filterInstance;
  return 1;
}

// Needs both an image and a mask, whatever the kind. The copy's image is made in colorMode while
// the masks and thumbnails keep their own modes, and the copy starts outside any list.
Object* objectDuplicate(const Object* object, int32_t colorMode) {
  if (!object || !object->image || !object->mask) return nullptr;
  Object* copy = nullptr;
  switch (object->kind) {
    case objectKindPixelFilter: copy = objectCreatePixelFilter(); break;
    case objectKindType: copy = objectCreateType(); break;
    default: copy = objectCreateImage(); break;
  }
  if (!copy) return nullptr;
  // Kinds without a case of their own come from objectCreateImage, so the original value is put
  // back.
  copy->kind = object->kind;
  Image* image = imageMake(object->image->width, object->image->height, colorMode);
  Image* mask = imageMake(object->mask->width, object->mask->height, object->mask->colorMode);
  Image* layerMask = nullptr;
  bool ok = image && mask;
  if (ok && object->layerMask) {
    layerMask = imageMake(object->layerMask->width, object->layerMask->height, object->layerMask->colorMode);
    ok = layerMask != nullptr;
  }
  Image* thumbnail = nullptr;
  Image* maskThumbnail = nullptr;
  // Once ok is false the later copies are skipped and their pointers stay null, which the cleanup
  // relies on.
  if (ok && object->thumbnail) ok = (thumbnail = imageCopyOf(object->thumbnail)) != nullptr;
  if (ok && object->maskThumbnail) ok = (maskThumbnail = imageCopyOf(object->maskThumbnail)) != nullptr;
  if (!ok) {
    for (Image* i : {image, mask, layerMask, thumbnail, maskThumbnail})
      if (i) imageFree(i);
    // No image is attached to the copy yet, so the loop above frees them and objectFree meets only
    // null fields; attaching earlier would free them twice.
    objectFree(copy);
    return nullptr;
  }
  Image* source = const_cast<Image*>(object->image);
  imageBlit(source, image, 0, 0, image->width, image->height, 0, 0, blitCopy);
  imageBlit(object->mask, mask, 0, 0, mask->width, mask->height, 0, 0, blitCopy);
  if (layerMask) imageBlit(object->layerMask, layerMask, 0, 0, layerMask->width, layerMask->height, 0, 0, blitCopy);
  copy->image = image;
  copy->mask = mask;
  copy->layerMask = layerMask;
  copy->thumbnail = thumbnail;
  copy->maskThumbnail = maskThumbnail;
  objectCopyProperties(object, copy);
  if (object->kind == objectKindPixelFilter) {
    // Replaces the pointer that objectCopyProperties shared, so closing one object's instance does
    // not pull it from under the other. Without a clone hook or a source instance the copy has
    // none.
    copy->filterInstance = serverHooks.cloneInstance && object->filterInstance
                               ? serverHooks.cloneInstance(object->filterInstance, 1)
                               : nullptr;
  } else if (object->kind == objectKindType) {
    typeObjectCopy(object, copy);
  }
  return copy;
}
