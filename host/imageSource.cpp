#include "host/imageSource.h"

#include <cstdlib>

#include "host/hostLog.h"
#include "image/image.h"

// Reading, writing, stretching, single pixels and drawing come with the runs that hand sources to
// servers; until then those slots refuse (0) and change nothing.

namespace {

const SuiteHeader imageSourceSuiteHeader = {imageSourceSuiteVersion, 0};

uint32_t PLUGIN_CALL readRectRefused(Image*, int32_t, int32_t, int32_t, int32_t, ImageSource*, int32_t, int32_t) {
  return 0;
}
uint32_t PLUGIN_CALL writeRefused(ImageSource*, int32_t, int32_t, int32_t, int32_t, Image*, int32_t, int32_t) {
  return 0;
}
uint32_t PLUGIN_CALL drawRefused(ImageSource*, void*, int32_t, int32_t) { return 0; }
uint32_t PLUGIN_CALL readStretchedRefused(Image*, int32_t, int32_t, int32_t, int32_t, ImageSource*, int32_t,
                                          int32_t, int32_t, int32_t) {
  return 0;
}
uint32_t PLUGIN_CALL getPixelRefused(ImageSource*, int32_t, int32_t, uint8_t*, uint32_t) { return 0; }

const ImageSourceSuite imageSourceSuite = {
    &imageSourceSuiteHeader, imageSourceGetType, readRectRefused,      writeRefused,   imageSourceGetBounds,
    imageSourceGetSize,      imageSourceGetMode, imageSourceCreateRgb, drawRefused,    readStretchedRefused,
    imageSourceFree,         imageSourceGetName, getPixelRefused};

}  // namespace

ImageSource* imageSourceCreate() { return static_cast<ImageSource*>(std::calloc(1, sizeof(ImageSource))); }

int imageSourceSetType(ImageSource* source, uint32_t kind) {
  if (!source) return 0;
  source->kind = kind;
  return 1;
}

int imageSourceSetImage(ImageSource* source, Image* image) {
  if (!source) return 0;
  source->image = image;
  return 1;
}

int imageSourceSetMask(ImageSource* source, Image* mask) {
  if (!source) return 0;
  source->mask = mask;
  return 1;
}

int imageSourceOffset(ImageSource* source, int32_t dx, int32_t dy) {
  if (!source) return 0;
  source->originX += dx;
  source->originY += dy;
  return 1;
}

int imageSourceSetTiles(ImageSource* source, Image** tiles, int32_t tileWidth, int32_t tileHeight) {
  if (!source) return 0;
  source->tiles = tiles;
  source->tileWidth = tileWidth;
  source->tileHeight = tileHeight;
  return 1;
}

int imageSourceAddFlags(ImageSource* source, uint32_t bits) {
  if (!source) return 0;
  source->flags |= bits;
  return 1;
}

int imageSourceClearFlags(ImageSource* source, uint32_t bits) {
  if (!source) return 0;
  source->flags &= ~bits;
  return 1;
}

int imageSourceSetName(ImageSource* source, const char* text) {
  if (!source) return 0;
  return hostCopyText(source->name, sizeof source->name, text);
}

int imageSourceSetReadCallback(ImageSource* source, ImageSourceReadProc callback, void* user1, void* user2) {
  if (!source || !callback) return 0;
  source->read = callback;
  source->readUser1 = user1;
  source->readUser2 = user2;
  return 1;
}

int imageSourceSetModeCallback(ImageSource* source, ImageSourceModeProc callback, void* user) {
  if (!source || !callback) return 0;
  source->mode = callback;
  source->modeUser = user;
  return 1;
}

int imageSourceSetSizeCallback(ImageSource* source, ImageSourceSizeProc callback, void* user) {
  if (!source || !callback) return 0;
  source->size = callback;
  source->sizeUser = user;
  return 1;
}

int imageSourceSetBoundsCallback(ImageSource* source, ImageSourceBoundsProc callback, void* user) {
  if (!source || !callback) return 0;
  source->bounds = callback;
  source->boundsUser = user;
  return 1;
}

extern "C" uint32_t PLUGIN_CALL imageSourceGetType(ImageSource* source, uint32_t* kind) {
  if (!source) return 0;
  if (kind) *kind = source->kind;
  return 1;
}

extern "C" uint32_t PLUGIN_CALL imageSourceGetBounds(ImageSource* source, int32_t* left, int32_t* top,
                                                     int32_t* right, int32_t* bottom) {
  if (!source) return 0;
  if (source->bounds) return source->bounds(source->boundsUser, left, top, right, bottom);
  int32_t width = source->image ? source->image->width : 0;
  int32_t height = source->image ? source->image->height : 0;
  if (left) *left = source->originX;
  if (top) *top = source->originY;
  if (right) *right = source->originX + width;
  if (bottom) *bottom = source->originY + height;
  return 1;
}

extern "C" uint32_t PLUGIN_CALL imageSourceGetSize(ImageSource* source, int32_t* width, int32_t* height) {
  if (!source) return 0;
  if (source->size) return source->size(source->sizeUser, width, height);
  if (!source->image) return 0;
  if (width) *width = source->image->width;
  if (height) *height = source->image->height;
  return 1;
}

extern "C" uint32_t PLUGIN_CALL imageSourceGetMode(ImageSource* source, uint32_t* mode) {
  if (!source) return 0;
  if (source->mode) return source->mode(source->modeUser, mode);
  if (!source->image) return 0;
  if (mode) *mode = (uint32_t)source->image->colorMode;
  return 1;
}

extern "C" ImageSource* PLUGIN_CALL imageSourceCreateRgb(int32_t width, int32_t height) {
  ImageSource* source = imageSourceCreate();
  if (!source) return nullptr;
  source->image = imageCreate(width, height, colorModeRgb);
  if (!source->image) {
    std::free(source);
    return nullptr;
  }
  source->kind = imageSourceOwnsRgb;
  return source;
}

extern "C" uint32_t PLUGIN_CALL imageSourceFree(ImageSource* source) {
  if (!source) return 0;
  if (source->kind == imageSourceOwnsRgb) imageFree(source->image);
  std::free(source);
  return 1;
}

extern "C" uint32_t PLUGIN_CALL imageSourceGetName(ImageSource* source, char* buffer, uint32_t size) {
  if (!source || !buffer) return 0;
  return hostCopyText(buffer, size < 256 ? size : 256, source->name);
}

const ImageSourceSuite* imageSourceSuiteGet() { return &imageSourceSuite; }
