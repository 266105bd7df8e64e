// Object: one layer of a project (raster, pixel filter or type), its state snapshot and the
// live-render hook used while an interactive transform supplies its pixels.
#pragma once
#include <cstdint>

#include "image/image.h"

struct Object;
struct ObjectList;
struct ServerInstance;   // a plug-in server instance (host); opaque here
struct TypeObjectPart;   // the text side of a type object (image/win32/typeObject.h)
struct Rect;             // image/geometry.h

enum ObjectKind { objectKindRaster = 0, objectKindPixelFilter = 1, objectKindType = 2 };

enum ObjectFlag {
  objectFlagVisible = 1,
  objectFlagLayerMask = 4,      // the compositor multiplies by the layer mask
  objectFlagEditLayerMask = 8,  // painting and filters go to the layer mask
  objectFlagLinked = 16,
  objectFlagProtected = 32,     // fills and filters keep the transparency mask
  objectFlagLive = 64           // pixels supplied by the live-render client
};

enum ObjectBusyFlag { objectBusyPixels = 1, objectBusyLayerMask = 2, objectBusyLayerMaskToo = 4 };

enum {
  objectNameSize = 256,        // 255 characters and the terminator
  objectRangeEntryCount = 10,  // entries 0-4 the Object bank, 5-9 the Underlying bank
  objectLiveTileSize = 128     // the default render tile
};

// Channel-range selectors: the low byte picks the bank, the rest the entry.
enum ObjectRangeSelector {
  objectRangeBankObject = 0,
  objectRangeBankUnderlying = 1,
  objectRangeComposite = 0x100,
  objectRangeRefused = 0x200,
  objectRangeChannel1 = 0x10000,
  objectRangeChannel2 = 0x20000,
  objectRangeChannel3 = 0x30000,
  objectRangeChannel4 = 0x40000
};

struct ObjectRangeEntry {
  uint32_t word;  // stored and copied, never read by the rendering
  uint8_t table[256];
};

struct ObjectState {
  uint32_t flags;
  char name[objectNameSize];
  uint32_t blendMode;
  uint32_t opacity;
  int32_t x, y;
  uint32_t listIndex;  // 0 = bottom
};
static_assert(sizeof(ObjectState) == 280, "ObjectState is a 280-byte snapshot");

struct LiveRenderTile {
  Image* pixels;
  Image* mask;
  Image* layerMask;
  int32_t x, y;  // canvas origin of the tile being rendered
};

enum LiveRenderCode { liveRenderCodeBegin = 1, liveRenderCodeEnd = 2, liveRenderCodeTile = 4 };

typedef uint32_t (*LiveRenderCallback)(Object* object, uint32_t code, uint32_t* liveState, void* userData,
                                       LiveRenderTile* tile);

// The caller's record; the object points to it and never frees it.
struct LiveRenderClient {
  void* userData;
  LiveRenderCallback callback;
};

struct Object {
  Object* next;      // towards the top; NULL for the top object
  Object* previous;  // towards the bottom
  ServerInstance* filterInstance;  // pixel filter only; not owned (see objectCloseFilterInstance)
  uint32_t kind;
  ObjectList* owner;  // set on insertion, left as it was on removal
  uint32_t flags;
  uint32_t busyFlags;
  int32_t x, y;
  Image* image;          // owned
  Image* thumbnail;      // owned, may be NULL
  Image* mask;           // owned, grey, the image's size
  Image* layerMask;      // owned, may be NULL
  Image* maskThumbnail;  // owned, may be NULL
  char name[objectNameSize];
  uint32_t opacity;
  uint32_t blendMode;
  ObjectRangeEntry ranges[objectRangeEntryCount];
  LiveRenderClient* liveClient;  // not owned
  uint32_t liveState;
  LiveRenderTile liveTile;
  Image* liveImages[3];          // owned: pixels, mask, layer mask of one tile
  TypeObjectPart* typePart;      // kind 2 only; owned
};

// Pixel-filter objects reach their server through these; the program sets them at start-up
// (hostSendMessage, serverInstanceClone, and a close that sends message 2 with its HostBlock and then
// destroys the instance). Unset entries do nothing.
struct ObjectServerHooks {
  uint32_t (*sendMessage)(ServerInstance* instance, uint32_t message, void* param);
  ServerInstance* (*cloneInstance)(ServerInstance* instance, int copyParameters);
  int (*closeInstance)(ServerInstance* instance);
};
int objectSetServerHooks(const ObjectServerHooks* hooks);  // copied; NULL clears them
const ObjectServerHooks* objectGetServerHooks();

// The outline side of type objects (GDI on Windows, where these are set by default).
// Natively they are unset, so a type object has no outline: no bounds beyond its position, no hits
// and an empty mask, unless a test installs its own.
struct ObjectTypeHooks {
  int (*freeGdi)(Object* object);
  int (*rebuildFont)(Object* object);
  int (*buildOutline)(Object* object);
  int (*getRegionBox)(const Object* object, int32_t* left, int32_t* top, int32_t* right, int32_t* bottom);
  int (*regionContains)(const Object* object, int32_t x, int32_t y);  // eighths of a pixel
  int (*renderMask)(Object* object, Image* colorView, Image* maskView, int32_t x, int32_t y);
};
int objectSetTypeHooks(const ObjectTypeHooks* hooks);  // copied; NULL restores the default
const ObjectTypeHooks* objectGetTypeHooks();

// Creation and freeing.
Object* objectCreateImage();
Object* objectCreatePixelFilter();
Object* objectCreateType();
int objectFree(Object* object);
int objectInitRangeTables(Object* object);
// The owner of a pixel-filter object's server instance (never objectFree) calls this once: it closes
// and destroys the instance through the server hooks and clears the field.
int objectCloseFilterInstance(Object* object);

// Accessors.
int objectGetType(const Object* object, uint32_t* kind);
int objectSetType(Object* object, uint32_t kind);
int objectGetFilterInstance(const Object* object, ServerInstance** instance);
int objectSetFilterInstance(Object* object, ServerInstance* instance);
Image* objectGetImage(const Object* object);
Image* objectGetMask(const Object* object);
Image* objectGetLayerMask(const Object* object);
Image* objectGetThumbnail(const Object* object);
Image* objectGetMaskThumbnail(const Object* object);
int objectSetImage(Object* object, Image* image);
int objectSetMask(Object* object, Image* image);
int objectSetLayerMask(Object* object, Image* image);  // NULL also clears flag 4
int objectSetThumbnail(Object* object, Image* image);
int objectSetMaskThumbnail(Object* object, Image* image);
uint32_t objectGetFlags(const Object* object);
int objectSetFlags(Object* object, uint32_t flags);
int objectAddFlags(Object* object, uint32_t bits);
int objectClearFlags(Object* object, uint32_t bits);
int objectHasFlags(const Object* object, uint32_t bits);  // 1 for 0xFFFFFFFF whatever the flags
int objectGetBusyFlags(const Object* object, uint32_t* flags);
int objectAddBusyFlags(Object* object, uint32_t bits);
int objectClearBusyFlags(Object* object, uint32_t bits);
int objectHasBusyFlags(const Object* object, uint32_t bits);
// Copies at most maximum (0..255) characters and terminates them: the buffer holds maximum + 1.
int objectGetName(const Object* object, char* buffer, uint32_t maximum);
int objectSetName(Object* object, const char* text);  // cut to 255 characters
uint32_t objectGetOpacity(const Object* object);
uint32_t objectGetBlendMode(const Object* object);
int objectSetOpacity(Object* object, uint32_t opacity);
int objectSetBlendMode(Object* object, uint32_t blendMode);
ObjectList* objectGetList(const Object* object);
Object* objectGetNext(const Object* object);
Object* objectGetPrev(const Object* object);
int objectGetPosition(const Object* object, int32_t* x, int32_t* y);
int objectSetPosition(Object* object, int32_t x, int32_t y, int followLinks);
// Moves the object and, one level deep, the objects linked to it.
int objectMoveTo(Object* object, int32_t x, int32_t y);
int objectGetBounds(const Object* object, int32_t* left, int32_t* top, int32_t* right, int32_t* bottom);
int objectGetRect(const Object* object, Rect* rect);
int objectGetSize(const Object* object, int32_t* width, int32_t* height);
int objectContainsPoint(const Object* object, int32_t x, int32_t y);
int objectGetRangeTable(const Object* object, uint32_t selector, uint32_t* word, uint8_t* table);
int objectSetRangeTable(Object* object, uint32_t selector, uint32_t word, const uint8_t* table);
// The entry an object range selector names, 0 to 9; -1 for none, -2 for the refused selector.
int objectRangeEntryIndex(uint32_t selector);

// Live rendering.
int objectSetLiveRenderer(Object* object, LiveRenderClient* client);
uint32_t objectLiveRenderBegin(Object* object);
uint32_t objectLiveRenderEnd(Object* object);

// Snapshots, duplication and property copies.
int objectGetState(const Object* object, ObjectState* state);
int objectSetState(Object* object, const ObjectState* state);
Object* objectDuplicate(const Object* object, int32_t colorMode);
int objectCopyProperties(const Object* source, Object* destination);

// Object records and type parts made and not yet freed: a leak check for tests.
int64_t objectLiveAllocationCount();
// Test seam: the next n allocations of this module succeed and the following ones fail (-1: never).
void objectFailAllocationsAfter(int64_t n);
