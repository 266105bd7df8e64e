// A test image module: three loaders named out of order ("zebra", "Alpha", "beta") for the sort,
// with empty, missing and two-entry extension lists. "Alpha" reads the tiny test format "RAXOTEST"
// (mode, width and height as little-endian words, then the samples in plane order), which can hold
// CMYK and CIE Lab pictures; the others recognise nothing.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "raxo/raxoModule.h"
#include "raxo/raxoPlanes.h"

namespace {

struct TestPicture {
  FILE* file;
  uint32_t width, height, channels;
};

uint32_t RAXO_CALL recogniseNothing(const uint8_t*, uint32_t) { return 0; }
uint32_t RAXO_CALL recogniseTest(const uint8_t* head, uint32_t count) {
  return count >= 8 && std::memcmp(head, "RAXOTEST", 8) == 0 ? 1 : 0;
}

void* RAXO_CALL openTest(const char* path, RaxoPictureInfo* info, RaxoPalette* palette) {
  FILE* file = std::fopen(path, "rb");
  if (!file) return nullptr;
  uint8_t h[20];
  if (std::fread(h, 1, 20, file) != 20) {
    std::fclose(file);
    return nullptr;
  }
  uint32_t v[3];
  std::memcpy(v, h + 8, 12);
  if (!raxoPictureSizeOk(v[1], v[2], v[0])) {
    std::fclose(file);
    return nullptr;
  }
  TestPicture* p = static_cast<TestPicture*>(std::calloc(1, sizeof(TestPicture)));
  if (!p) {
    std::fclose(file);
    return nullptr;
  }
  p->file = file;
  p->width = v[1];
  p->height = v[2];
  p->channels = raxoModeChannels(v[0]);
  info->width = int32_t(v[1]);
  info->height = int32_t(v[2]);
  info->colorMode = v[0];
  info->compression = 7;
  if (v[0] == 4) {
    palette->count = 256;
    for (int i = 0; i < 256; ++i) palette->red[i] = uint8_t(i), palette->green[i] = uint8_t(255 - i), palette->blue[i] = 7;
  }
  return p;
}

uint32_t RAXO_CALL readTest(void* picture, RaxoRowSink sink, void* data) {
  TestPicture* p = static_cast<TestPicture*>(picture);
  std::fseek(p->file, 20, SEEK_SET);
  size_t bytes = size_t(p->width) * p->channels;
  uint8_t* row = static_cast<uint8_t*>(std::malloc(bytes));
  if (!row) return 0;
  uint32_t ok = 1;
  for (uint32_t y = 0; ok && y < p->height; ++y)
    ok = std::fread(row, 1, bytes, p->file) == bytes && sink(data, y, row);
  std::free(row);
  return ok;
}

void RAXO_CALL closeTest(void* picture) {
  TestPicture* p = static_cast<TestPicture*>(picture);
  std::fclose(p->file);
  std::free(p);
}

const RaxoLoaderEntry loaders[] = {
    {"zebra", "", recogniseNothing, openTest, readTest, closeTest},
    {"Alpha", nullptr, recogniseTest, openTest, readTest, closeTest},
    {"beta", "b1;b2", recogniseNothing, openTest, readTest, closeTest},
    {nullptr, "broken", recogniseNothing, openTest, readTest, closeTest},
};

const RaxoModuleTable table = {raxoModuleVersion, 4, loaders, 0, nullptr};

}  // namespace

extern "C" __declspec(dllexport) const RaxoModuleTable* __cdecl raxoModuleQuery(uint32_t version) {
  return version == raxoModuleVersion ? &table : nullptr;
}
