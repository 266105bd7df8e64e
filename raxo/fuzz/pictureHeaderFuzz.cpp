// libFuzzer target: bytes as a picture file through the first look RAXO takes before a decoder
// runs: the signature sniff, then every format's walk over the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "raxo/pictureHeader.h"
#include "raxo/raxoPlanes.h"

namespace {
struct Memory {
  const uint8_t* data;
  size_t size;
};

size_t memoryReadAt(void* source, uint64_t offset, void* buffer, size_t count) {
  const Memory* m = static_cast<const Memory*>(source);
  if (offset >= m->size) return 0;
  size_t n = m->size - size_t(offset) < count ? m->size - size_t(offset) : count;
  memcpy(buffer, m->data + offset, n);
  return n;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Memory memory = {data, size};
  pictureFormatSniff(data, size);
  static const int32_t formats[] = {pictureFormatBmp, pictureFormatGif, pictureFormatJpeg, pictureFormatPng,
                                    pictureFormatTiff, pictureFormatNone};
  for (int32_t format : formats) {
    PictureHeader header;
    if (!pictureHeaderRead(format, memoryReadAt, &memory, size, &header)) continue;
    // A header taken is one a loader may allocate for.
    if (header.format != format || format == pictureFormatNone || !raxoPictureSizeOk(header.width, header.height, 16) ||
        header.frames < 1)
      __builtin_trap();
  }
  return 0;
}
