// ImageSource: the image handle a run hands to a server, reached by servers through the
// image-source suite.
#pragma once
#include <cstdint>

#include "host/pluginApi.h"

struct Image;

typedef uint32_t(PLUGIN_CALL* ImageSourceReadProc)(void* user1, void* user2, int32_t x, int32_t y, int32_t width,
                                                  int32_t height, int32_t sourceX, int32_t sourceY, uint32_t zero);
typedef uint32_t(PLUGIN_CALL* ImageSourceModeProc)(void* user, uint32_t* mode);
typedef uint32_t(PLUGIN_CALL* ImageSourceSizeProc)(void* user, int32_t* width, int32_t* height);
typedef uint32_t(PLUGIN_CALL* ImageSourceBoundsProc)(void* user, int32_t* left, int32_t* top, int32_t* right,
                                                    int32_t* bottom);

struct ImageSource {
  uint32_t kind;          // imageSourceReadable, imageSourceWritable or imageSourceOwnsRgb
  uint32_t flags;         // bit 0: writes ignore the mask
  int32_t originX, originY;
  Image* image;
  Image* mask;
  Image** tiles;          // row-major backup tiles, owned by the creator
  int32_t tileWidth, tileHeight;
  char name[256];
  ImageSourceReadProc read;
  void* readUser1;
  void* readUser2;
  ImageSourceModeProc mode;
  void* modeUser;
  ImageSourceSizeProc size;
  void* sizeUser;
  ImageSourceBoundsProc bounds;
  void* boundsUser;
};

ImageSource* imageSourceCreate();
int imageSourceSetType(ImageSource* source, uint32_t kind);
int imageSourceSetImage(ImageSource* source, Image* image);
int imageSourceSetMask(ImageSource* source, Image* mask);
int imageSourceOffset(ImageSource* source, int32_t dx, int32_t dy);
int imageSourceSetTiles(ImageSource* source, Image** tiles, int32_t tileWidth, int32_t tileHeight);
int imageSourceAddFlags(ImageSource* source, uint32_t bits);
int imageSourceClearFlags(ImageSource* source, uint32_t bits);
int imageSourceSetName(ImageSource* source, const char* text);
int imageSourceSetReadCallback(ImageSource* source, ImageSourceReadProc callback, void* user1, void* user2);
int imageSourceSetModeCallback(ImageSource* source, ImageSourceModeProc callback, void* user);
int imageSourceSetSizeCallback(ImageSource* source, ImageSourceSizeProc callback, void* user);
int imageSourceSetBoundsCallback(ImageSource* source, ImageSourceBoundsProc callback, void* user);

extern "C" {
uint32_t PLUGIN_CALL imageSourceGetType(ImageSource* source, uint32_t* kind);
uint32_t PLUGIN_CALL imageSourceGetBounds(ImageSource* source, int32_t* left, int32_t* top, int32_t* right,
                                          int32_t* bottom);
uint32_t PLUGIN_CALL imageSourceGetSize(ImageSource* source, int32_t* width, int32_t* height);
uint32_t PLUGIN_CALL imageSourceGetMode(ImageSource* source, uint32_t* mode);
ImageSource* PLUGIN_CALL imageSourceCreateRgb(int32_t width, int32_t height);
uint32_t PLUGIN_CALL imageSourceFree(ImageSource* source);
uint32_t PLUGIN_CALL imageSourceGetName(ImageSource* source, char* buffer, uint32_t size);
// Kind 3 only: draws the source's image at (x, y) into the device context that is the first word
// of target (0 without a window system).
uint32_t PLUGIN_CALL imageSourceDraw(ImageSource* source, void* target, int32_t x, int32_t y);
}

// The suite table handed out in every HostBlock.
const ImageSourceSuite* imageSourceSuiteGet();
// The display colour-correction tables applied after every write into a source of kind 3 (channels
// 0 to 2, 256 entries each, or null for none); set by whoever owns the preferences.
int imageSourceSetDisplayTables(const uint8_t* table0, const uint8_t* table1, const uint8_t* table2);
