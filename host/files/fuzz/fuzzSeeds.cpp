// Writes the seed corpus of the file fuzz target: the golden project file, one written by the
// writer with every object kind, and a shelf file of both item kinds.
#include <cstdio>
#include <cstring>
#include <string>

#include "host/files/projectFormat.h"
#include "host/files/shelfFile.h"
#include "image/image.h"
#include "image/object.h"
#include "image/objectList.h"
#include "image/win32/typeObject.h"
#include "tests/host/files/projectFixtures.h"

namespace {
// Item 0 is a brush of 16 bytes and the next a colour that uses only the first 4. The array is
// static because the pointer handed out is used after the function has returned.
int shelfItem(ShelfItemHeader* header, const void** data, uint32_t index, void*) {
  static const uint8_t bytes[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
  header->kind = index == 0 ? shelfItemBrush : shelfItemColor;
  header->version = 1;
  header->length = index == 0 ? 16 : 4;
  *data = bytes;
  return 1;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 1;
  std::string folder = argv[1];
  fixtureWrite(folder + "/golden.kvr", goldenFile());
  ObjectList* list = objectListCreate();
  Object* raster = objectCreateImage();
  objectSetImage(raster, imageCreate(5, 3, colorModeRgb));
  objectSetMask(raster, imageCreate(5, 3, colorModeGray));
  // With both masks the 5 x 3 image is stored as five planes, three of colour and two of masks, so
  // the seed covers both mask flags.
  objectSetLayerMask(raster, imageCreate(5, 3, colorModeGray));
  objectListInsert(list, raster, 0);
  Object* filter = objectCreatePixelFilter();
  objectSetImage(filter, imageCreate(128, 128, colorModeRgb));
  objectSetMask(filter, imageCreate(128, 128, colorModeGray));
  objectListInsert(list, filter, 1);
  Object* type = objectCreateType();
  typeObjectSetText(type, "Seed text");
  objectListInsert(list, type, 2);
  ProjectFileContent content = {16, 16, colorModeRgb, list};
  uint32_t error = 0;
  // Without services the pixel filter is written with empty names and no parameters.
  int ok = projectFormatWrite(&content, (folder + "/kinds.kvr").c_str(), nullptr, &error);
  // The content only points to the list, so it is freed here, after the write.
  objectListFree(list);
  int shelfError = 0;
  ok &= shelfFileWrite((folder + "/two.shl").c_str(), shelfItem, nullptr, &shelfError, 2);
  return ok ? 0 : 1;
}
