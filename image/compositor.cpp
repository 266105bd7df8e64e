// The layer compositor: walks the stack from the bottom, points four reused view headers at the
// overlap of each object with the destination and hands them to the layer kernel of the mode.
#include "image/compositor.h"

#include <algorithm>
#include <initializer_list>

#include "image/blend.h"
#include "image/object.h"

namespace {

typedef int (*PlainKernel)(Image*, const Image*, const Image*, int, const uint8_t* const*, const uint8_t* const*,
                           const BlendTable*);
typedef int (*MaskedKernel)(Image*, const Image*, const Image*, const Image*, int, const uint8_t* const*,
                            const uint8_t* const*, const BlendTable*);

struct ModeKernels {
  PlainKernel plain;
  MaskedKernel masked;
};

bool kernelsFor(int32_t mode, ModeKernels* k) {
  switch (mode) {
    case colorModeGray: *k = {layerKernelGray, layerKernelGrayMasked}; return true;
    case colorModeRgb: *k = {layerKernelRgb, layerKernelRgbMasked}; return true;
    case colorModeCmyk: *k = {layerKernelCmyk, layerKernelCmykMasked}; return true;
    default: return false;
  }
}

// The kernels read as many entries as the mode needs; the arrays always hold all five.
struct RangeArrays {
  const uint8_t* object[5];
  const uint8_t* underlying[5];
};

RangeArrays rangesOf(const Object* o) {
  RangeArrays r;
  for (int k = 0; k < 5; ++k) {
    r.object[k] = o->ranges[k].table;
    r.underlying[k] = o->ranges[5 + k].table;
  }
  return r;
}

bool sameLayout(const Image* a, const Image* b) {
  return a && b && a->colorMode == b->colorMode && a->channelCount == b->channelCount;
}

int composite(const ModeKernels& kernels, Image* destination, const Image* mask, const Image* layerMask,
              const Image* source, const Object* o) {
  RangeArrays r = rangesOf(o);
  const BlendTable* table = blendModeGetTable(int32_t(o->blendMode));
  int opacity = int(std::min<uint32_t>(o->opacity, 255));
  if ((o->flags & objectFlagLayerMask) && layerMask)
    return kernels.masked(destination, mask, layerMask, source, opacity, r.object, r.underlying, table);
  return kernels.plain(destination, mask, source, opacity, r.object, r.underlying, table);
}

// The object's images as they stand for one render, the views pointing at their overlap.
struct Views {
  Image* destination = nullptr;
  Image* object = nullptr;
  Image* mask = nullptr;
  Image* layerMask = nullptr;
  ~Views() {
    for (Image* v : {destination, object, mask, layerMask})
      if (v) imageFree(v);
  }
};

// Live path: the client fills the three tile images for this tile's origin; they are laid over the
// destination's corner, no further than the tile reaches.
void renderLive(Object* o, Image* destination, int32_t x, int32_t y, const ModeKernels& kernels, Views& views) {
  o->liveTile.x = x;
  o->liveTile.y = y;
  LiveRenderClient* client = o->liveClient;
  if (client && client->callback)
    client->callback(o, liveRenderCodeTile, &o->liveState, client->userData, &o->liveTile);
  Image* pixels = o->liveTile.pixels;
  Image* mask = o->liveTile.mask;
  Image* layerMask = o->liveTile.layerMask;
  if (!sameLayout(pixels, destination) || !mask || mask->colorMode != colorModeGray) return;
  int32_t w = std::min({destination->width, pixels->width, mask->width});
  int32_t h = std::min({destination->height, pixels->height, mask->height});
  bool useLayerMask = (o->flags & objectFlagLayerMask) && layerMask && layerMask->colorMode == colorModeGray;
  if (useLayerMask) {
    w = std::min(w, layerMask->width);
    h = std::min(h, layerMask->height);
  }
  if (w <= 0 || h <= 0) return;
  if (!views.mask) views.mask = imageCloneHeader(mask);
  if (useLayerMask && !views.layerMask) views.layerMask = imageCloneHeader(layerMask);
  if (!views.mask || (useLayerMask && !views.layerMask)) return;
  if (!imageSetView(views.destination, destination, 0, 0, w, h) || !imageSetView(views.object, pixels, 0, 0, w, h) ||
      !imageSetView(views.mask, mask, 0, 0, w, h) ||
      (useLayerMask && !imageSetView(views.layerMask, layerMask, 0, 0, w, h)))
    return;
  composite(kernels, views.destination, views.mask, useLayerMask ? views.layerMask : nullptr, views.object, o);
}

}  // namespace

int objectListRender(Image* destination, int32_t x, int32_t y, ObjectList* list, uint32_t wantedFlags) {
  if (!destination || !list) return 0;
  ModeKernels kernels;
  if (!kernelsFor(destination->colorMode, &kernels)) return 1;
  Views views;
  views.destination = imageCloneHeader(destination);
  views.object = imageCloneHeader(destination);
  if (!views.destination || !views.object) return 0;
  const ObjectServerHooks* server = objectGetServerHooks();
  const ObjectTypeHooks* type = objectGetTypeHooks();

  for (Object* o = list->first; o; o = o->next) {
    if (!objectHasFlags(o, wantedFlags)) continue;
    if ((o->flags & objectFlagLive) && o->kind == objectKindRaster) {
      renderLive(o, destination, x, y, kernels, views);
      continue;
    }
    Image* image = o->image;
    Image* mask = o->mask;
    // Every object in a list has pixels and a mask in the stack's mode; anything else is left out
    // rather than composited through another object's mask or a foreign layout.
    if (!sameLayout(image, destination) || !mask || mask->colorMode != colorModeGray) continue;
    Image* layerMask = (o->flags & objectFlagLayerMask) && o->layerMask && o->layerMask->colorMode == colorModeGray
                           ? o->layerMask
                           : nullptr;

    int64_t dl = 0, dt = 0, dr = destination->width, db = destination->height;
    int64_t sl = 0, st = 0;
    if (o->kind == objectKindRaster) {
      sl = int64_t(x) - o->x;
      st = int64_t(y) - o->y;
    }
    int64_t sr = sl + (dr - dl), sb = st + (db - dt);
    // Source edges beyond the object's images (the mask and layer mask reach no further either).
    int64_t limitW = std::min(image->width, mask->width), limitH = std::min(image->height, mask->height);
    if (layerMask) {
      limitW = std::min<int64_t>(limitW, layerMask->width);
      limitH = std::min<int64_t>(limitH, layerMask->height);
    }
    if (sl < 0) { dl -= sl; sl = 0; }
    if (st < 0) { dt -= st; st = 0; }
    if (sr > limitW) { dr -= sr - limitW; sr = limitW; }
    if (sb > limitH) { db -= sb - limitH; sb = limitH; }
    int64_t w = dr - dl, h = db - dt;
    if (w <= 0 || h <= 0) continue;

    if (!views.mask) views.mask = imageCloneHeader(mask);
    if (layerMask && !views.layerMask) views.layerMask = imageCloneHeader(layerMask);
    if (!views.mask || (layerMask && !views.layerMask)) continue;
    if (!imageSetView(views.destination, destination, int32_t(dl), int32_t(dt), int32_t(w), int32_t(h)) ||
        !imageSetView(views.object, image, int32_t(sl), int32_t(st), int32_t(w), int32_t(h)) ||
        !imageSetView(views.mask, mask, int32_t(sl), int32_t(st), int32_t(w), int32_t(h)) ||
        (layerMask && !imageSetView(views.layerMask, layerMask, int32_t(sl), int32_t(st), int32_t(w), int32_t(h))))
      continue;

    if (o->kind == objectKindPixelFilter) {
      if (!server->sendMessage) continue;
      PixelFilterRenderBlock block = {0, views.destination, views.object};
      uint32_t result = server->sendMessage(o->filterInstance, compositorFilterMessage, &block);
      // 4 and 5: the server was never reached, so the tile image holds nothing of this render.
      if (result == 4 || result == 5) continue;
    } else if (o->kind == objectKindType) {
      if (!type->renderMask) continue;
      type->renderMask(o, views.object, views.mask, x, y);
    }
    composite(kernels, views.destination, views.mask, layerMask ? views.layerMask : nullptr, views.object, o);
  }
  return 1;
}
