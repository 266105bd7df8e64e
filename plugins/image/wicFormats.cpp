// The image-file module of the common picture formats: PNG, JPEG, TIFF, GIF and BMP loaders and
// PNG, JPEG, TIFF and BMP savers through the Windows Imaging Component. Each file's header is read
// and its sizes checked before the decoder sees it.
#include <windows.h>
#include <wincodec.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <memory>

#include "plugins/image/wicWriter.h"
#include "raxo/pictureHeader.h"
#include "raxo/raxoModule.h"
#include "raxo/raxoPlanes.h"

namespace {

// How the rows of a WIC pixel format become plane-order samples.
enum SampleKind {
  // The Index kinds give palette indices, and the Pre kinds hold colour already multiplied by
  // alpha, which has to be divided out again.
  kindBlackWhite, kindGray2, kindGray4, kindGray8, kindGray16,
  kindIndex1, kindIndex2, kindIndex4, kindIndex8,
  kindBgr24, kindRgb24, kindBgr32, kindBgra32Pre, kindRgba32, kindRgba32Pre, kindRgb48, kindBgr48,
  kindRgba64, kindBgra64, kindBgr555, kindBgr565, kindCmyk32, kindCmyk64
};

// One row of the table that ties a WIC pixel format to its conversion and to the values reported
// to the host.
struct FormatMap {
  const GUID* format;
  SampleKind kind;
  // 1 is black and white, 2 gray, 4 indexed, 8 RGB and 16 CMYK.
  uint32_t colorMode;
  uint32_t bits;   // per pixel
  // For 5-6-5 pixels this is 6, the widest of the three samples.
  uint32_t depth;  // per sample, as stored
  // Only reported in the picture's info: rowConvert gives no alpha samples.
  bool alpha;
};

// The bits column sizes the read buffer in pictureRead and the kind decides how many bytes
// rowConvert takes per pixel, so the two must agree in each row. BGR and BGRA share kindBgr32
// because the fourth byte is skipped either way.
const FormatMap formatMaps[] = {
    {&GUID_WICPixelFormatBlackWhite, kindBlackWhite, 1, 1, 1, false},
    {&GUID_WICPixelFormat2bppGray, kindGray2, 2, 2, 2, false},
    {&GUID_WICPixelFormat4bppGray, kindGray4, 2, 4, 4, false},
    {&GUID_WICPixelFormat8bppGray, kindGray8, 2, 8, 8, false},
    {&GUID_WICPixelFormat16bppGray, kindGray16, 2, 16, 16, false},
    {&GUID_WICPixelFormat1bppIndexed, kindIndex1, 4, 1, 1, false},
    {&GUID_WICPixelFormat2bppIndexed, kindIndex2, 4, 2, 2, false},
    {&GUID_WICPixelFormat4bppIndexed, kindIndex4, 4, 4, 4, false},
    {&GUID_WICPixelFormat8bppIndexed, kindIndex8, 4, 8, 8, false},
    {&GUID_WICPixelFormat24bppBGR, kindBgr24, 8, 24, 8, false},
    {&GUID_WICPixelFormat24bppRGB, kindRgb24, 8, 24, 8, false},
    {&GUID_WICPixelFormat32bppBGR, kindBgr32, 8, 32, 8, false},
    {&GUID_WICPixelFormat32bppBGRA, kindBgr32, 8, 32, 8, true},
    {&GUID_WICPixelFormat32bppPBGRA, kindBgra32Pre, 8, 32, 8, true},
    {&GUID_WICPixelFormat32bppRGBA, kindRgba32, 8, 32, 8, true},
    {&GUID_WICPixelFormat32bppPRGBA, kindRgba32Pre, 8, 32, 8, true},
    {&GUID_WICPixelFormat48bppRGB, kindRgb48, 8, 48, 16, false},
    {&GUID_WICPixelFormat48bppBGR, kindBgr48, 8, 48, 16, false},
    {&GUID_WICPixelFormat64bppRGBA, kindRgba64, 8, 64, 16, true},
    {&GUID_WICPixelFormat64bppBGRA, kindBgra64, 8, 64, 16, true},
    {&GUID_WICPixelFormat16bppBGR555, kindBgr555, 8, 16, 5, false},
    {&GUID_WICPixelFormat16bppBGR565, kindBgr565, 8, 16, 6, false},
    {&GUID_WICPixelFormat32bppCMYK, kindCmyk32, 16, 32, 8, false},
    {&GUID_WICPixelFormat64bppCMYK, kindCmyk64, 16, 64, 16, false},
};

// Null for a format outside the table; pictureOpen then has WIC convert the frame to 32-bit BGRA.
const FormatMap* formatFind(const GUID& format) {
  for (const FormatMap& m : formatMaps)
    if (IsEqualGUID(*m.format, format)) return &m;
  return nullptr;
}

// Scales a little-endian 16-bit sample to 8 bits with rounding: 65535 gives 255, 32768 gives 128,
// and 128 still gives 0 while 129 gives 1.
uint8_t wide8(const uint8_t* p) {
  uint32_t v = p[0] | (uint32_t(p[1]) << 8);
  return uint8_t((v * 255 + 32767) / 65535);
}

// Divides alpha out with rounding: 64 at alpha 128 becomes (16320 + 64) / 128 = 128. Alpha 0
// returns early, which also avoids dividing by zero. A colour larger than its alpha would pass
// 255, so the result is clamped.
uint8_t unpremultiply(uint8_t c, uint8_t a) {
  if (a == 0 || a == 255) return c;
  uint32_t v = (uint32_t(c) * 255 + a / 2) / a;
  return uint8_t(v > 255 ? 255 : v);
}

// Turns one stored row into 8-bit samples, interleaved by pixel: one byte per pixel for black and
// white, gray and indexed, three for RGB in red, green, blue order, and four for CMYK. The
// destination must hold width times that many bytes; pictureRead sizes it by the colour mode.
void rowConvert(SampleKind kind, const uint8_t* s, uint8_t* d, uint32_t width) {
  switch (kind) {
    case kindBlackWhite:
      // The leftmost pixel is the highest bit: pixel 10 is in byte 1, shifted down by 5.
      for (uint32_t x = 0; x < width; ++x) d[x] = (s[x >> 3] >> (7 - (x & 7))) & 1 ? 255 : 0;
      break;
    case kindGray2:
      // Multiplying by 85 spreads the values 0 to 3 over 0, 85, 170 and 255.
      for (uint32_t x = 0; x < width; ++x) d[x] = uint8_t(((s[x >> 2] >> (6 - 2 * (x & 3))) & 3) * 85);
      break;
    case kindGray4:
      // Even pixels are in the high four bits, and 17 takes the largest value, 15, to 255.
      for (uint32_t x = 0; x < width; ++x) d[x] = uint8_t(((s[x >> 1] >> (x & 1 ? 0 : 4)) & 15) * 17);
      break;
    case kindGray8: std::memcpy(d, s, width); break;
    case kindGray16:
      for (uint32_t x = 0; x < width; ++x) d[x] = wide8(s + 2 * x);
      break;
    case kindIndex1:
      // Indices are not scaled as the gray values are, since they select palette entries.
      for (uint32_t x = 0; x < width; ++x) d[x] = (s[x >> 3] >> (7 - (x & 7))) & 1;
      break;
    case kindIndex2:
      for (uint32_t x = 0; x < width; ++x) d[x] = (s[x >> 2] >> (6 - 2 * (x & 3))) & 3;
      break;
    case kindIndex4:
      for (uint32_t x = 0; x < width; ++x) d[x] = (s[x >> 1] >> (x & 1 ? 0 : 4)) & 15;
      break;
    case kindIndex8: std::memcpy(d, s, width); break;
    case kindBgr24:
      for (uint32_t x = 0; x < width; ++x, s += 3, d += 3) d[0] = s[2], d[1] = s[1], d[2] = s[0];
      break;
    case kindRgb24: std::memcpy(d, s, size_t(width) * 3); break;
    case kindBgr32:
      for (uint32_t x = 0; x < width; ++x, s += 4, d += 3) d[0] = s[2], d[1] = s[1], d[2] = s[0];
      break;
    case kindBgra32Pre:
      for (uint32_t x = 0; x < width; ++x, s += 4, d += 3)
        d[0] = unpremultiply(s[2], s[3]), d[1] = unpremultiply(s[1], s[3]), d[2] = unpremultiply(s[0], s[3]);
      break;
    case kindRgba32:
      for (uint32_t x = 0; x < width; ++x, s += 4, d += 3) d[0] = s[0], d[1] = s[1], d[2] = s[2];
      break;
    case kindRgba32Pre:
      for (uint32_t x = 0; x < width; ++x, s += 4, d += 3)
        d[0] = unpremultiply(s[0], s[3]), d[1] = unpremultiply(s[1], s[3]), d[2] = unpremultiply(s[2], s[3]);
      break;
    case kindRgb48:
    case kindRgba64: {
      // The 64-bit pixels carry a fourth 16-bit sample, alpha, which the larger step passes over.
      uint32_t step = kind == kindRgb48 ? 6 : 8;
      for (uint32_t x = 0; x < width; ++x, s += step, d += 3) d[0] = wide8(s), d[1] = wide8(s + 2), d[2] = wide8(s + 4);
      break;
    }
    case kindBgr48:
    case kindBgra64: {
      uint32_t step = kind == kindBgr48 ? 6 : 8;
      for (uint32_t x = 0; x < width; ++x, s += step, d += 3) d[0] = wide8(s + 4), d[1] = wide8(s + 2), d[2] = wide8(s);
      break;
    }
    case kindBgr555:
      for (uint32_t x = 0; x < width; ++x, s += 2, d += 3) {
        uint32_t v = s[0] | (uint32_t(s[1]) << 8);
        // Five bits are scaled by 255 / 31, rounded down: 31 gives 255 and 16 gives 131.
        d[0] = uint8_t(((v >> 10) & 31) * 255 / 31), d[1] = uint8_t(((v >> 5) & 31) * 255 / 31),
        d[2] = uint8_t((v & 31) * 255 / 31);
      }
      break;
    case kindBgr565:
      for (uint32_t x = 0; x < width; ++x, s += 2, d += 3) {
        uint32_t v = s[0] | (uint32_t(s[1]) << 8);
        // Green has six bits here, so its divisor is 63 and red starts at bit 11 instead of 10.
        d[0] = uint8_t(((v >> 11) & 31) * 255 / 31), d[1] = uint8_t(((v >> 5) & 63) * 255 / 63),
        d[2] = uint8_t((v & 31) * 255 / 31);
      }
      break;
    case kindCmyk32: std::memcpy(d, s, size_t(width) * 4); break;
    case kindCmyk64:
      // x counts samples, four to a pixel, not pixels.
      for (uint32_t x = 0; x < size_t(width) * 4; ++x) d[x] = wide8(s + 2 * x);
      break;
  }
}

struct FileSource {
  HANDLE handle;
};

// The read callback for pictureHeaderRead. A failed seek or read counts as 0 bytes, and a read
// that meets the end of the file returns fewer than asked, so the caller has to compare counts.
size_t fileReadAt(void* source, uint64_t offset, void* buffer, size_t count) {
  HANDLE handle = static_cast<FileSource*>(source)->handle;
  LARGE_INTEGER at;
  at.QuadPart = LONGLONG(offset);
  if (!SetFilePointerEx(handle, at, nullptr, FILE_BEGIN)) return 0;
  DWORD got = 0;
  if (!ReadFile(handle, buffer, DWORD(count), &got, nullptr)) return 0;
  return got;
}

// The header of the file, with its sizes checked; 0 when it is not whole or not of the format.
bool headerCheck(const char* path, int32_t format, PictureHeader* header) {
  HANDLE handle = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER size;
  bool ok = GetFileSizeEx(handle, &size) != 0;
  FileSource source{handle};
  uint8_t head[64];
  size_t got = ok ? fileReadAt(&source, 0, head, sizeof head) : 0;
  // The content must be of the loader's own format, whatever the file's extension says. Only the
  // bytes really read are sniffed, so a file shorter than 64 bytes is judged by what it has.
  ok = ok && pictureFormatSniff(head, got) == format &&
       pictureHeaderRead(format, fileReadAt, &source, uint64_t(size.QuadPart), header);
  CloseHandle(handle);
  return ok;
}

// An open picture, handed to the host as an opaque pointer between open, read and close. It owns
// its interface pointers except source, which only repeats frame or converter and is not released
// separately.
struct WicPicture {
  WicComScope com;
  IWICImagingFactory* factory;
  IWICStream* stream;
  IWICBitmapDecoder* decoder;
  IWICBitmapFrameDecode* frame;
  IWICFormatConverter* converter;
  IWICBitmapSource* source;  // the frame or the converter
  SampleKind kind;
  uint32_t width, height, colorMode, bits;
};

// The interfaces are released while the COM scope is still open, and the scope ends before the
// delete because it is a member of the picture.
void pictureFree(WicPicture* p) {
  if (!p) return;
  release(p->converter);
  release(p->frame);
  release(p->decoder);
  release(p->stream);
  release(p->factory);
  p->com.end();
  delete p;
}

// The callers dereference the result without a test, so each format used in the loader and saver
// tables needs a case here.
const GUID* containerOf(int32_t format) {
  switch (format) {
    case pictureFormatBmp: return &GUID_ContainerFormatBmp;
    case pictureFormatGif: return &GUID_ContainerFormatGif;
    case pictureFormatJpeg: return &GUID_ContainerFormatJpeg;
    case pictureFormatPng: return &GUID_ContainerFormatPng;
    case pictureFormatTiff: return &GUID_ContainerFormatTiff;
    default: return nullptr;
  }
}

// Checks the header, opens the first frame through WIC, chooses the row conversion and fills in
// the info. A failure after the allocation frees whatever was built and returns null; info and
// palette are written only once nothing more can fail.
void* pictureOpen(int32_t format, const char* path, RaxoPictureInfo* info, RaxoPalette* palette) {
  if (!path || !info || !palette) return nullptr;
  PictureHeader header;
  if (!headerCheck(path, format, &header)) return nullptr;
  wchar_t wide[MAX_PATH * 2];
  if (!wicWidePath(path, wide, MAX_PATH * 2)) return nullptr;
  // The parentheses zero the interface pointers, which pictureFree passes to release whether or
  // not the steps below got as far as filling them.
  WicPicture* p = new (std::nothrow) WicPicture();
  if (!p) return nullptr;
  p->com.begin();
  UINT width = 0, height = 0, frames = 0;
  WICPixelFormatGUID pixelFormat;
  const FormatMap* map = nullptr;
  // Each step uses what the one before it produced, so the chain stops at the first failure. Only
  // frame 0 is opened, even when an animated GIF or a multi-page TIFF has more; their number is
  // just reported.
  bool ok = (p->factory = wicFactoryCreate()) != nullptr &&
            SUCCEEDED(p->factory->CreateStream(&p->stream)) &&
            SUCCEEDED(p->stream->InitializeFromFilename(wide, GENERIC_READ)) &&
            SUCCEEDED(p->factory->CreateDecoder(*containerOf(format), nullptr, &p->decoder)) &&
            SUCCEEDED(p->decoder->Initialize(p->stream, WICDecodeMetadataCacheOnDemand)) &&
            SUCCEEDED(p->decoder->GetFrameCount(&frames)) && frames > 0 &&
            SUCCEEDED(p->decoder->GetFrame(0, &p->frame)) && SUCCEEDED(p->frame->GetSize(&width, &height)) &&
            SUCCEEDED(p->frame->GetPixelFormat(&pixelFormat));
  if (ok) {
    p->source = p->frame;
    map = formatFind(pixelFormat);
    if (!map) {
      // Any other format is read as 32-bit BGRA.
      static const FormatMap fallback = {&GUID_WICPixelFormat32bppBGRA, kindBgr32, 8, 32, 8, true};
      // The map now describes the converter's output rather than the file, so the bits, depth and
      // alpha used below match the rows that will be read.
      map = &fallback;
      ok = SUCCEEDED(p->factory->CreateFormatConverter(&p->converter)) &&
           SUCCEEDED(p->converter->Initialize(p->frame, GUID_WICPixelFormat32bppBGRA, WICBitmapDitherTypeNone,
                                              nullptr, 0.0, WICBitmapPaletteTypeCustom));
      p->source = p->converter;
    }
  }
  // ok is tested first because map is still null when the chain above failed.
  ok = ok && raxoPictureSizeOk(width, height, map->colorMode);
  if (ok && map->colorMode == 4) {
    IWICPalette* colours = nullptr;
    WICColor entries[256];
    UINT count = 0;
    // The frame's own palette is preferred; the decoder's, shared by the whole file, is tried when
    // the frame has none.
    ok = SUCCEEDED(p->factory->CreatePalette(&colours)) &&
         (SUCCEEDED(p->frame->CopyPalette(colours)) || SUCCEEDED(p->decoder->CopyPalette(colours))) &&
         SUCCEEDED(colours->GetColors(256, entries, &count));
    release(colours);
    if (ok) {
      palette->count = count;
      // A WICColor is packed as 0xAARRGGBB: 0xFF336699 gives red 0x33, green 0x66 and blue 0x99.
      for (UINT i = 0; i < count && i < 256; ++i) {
        palette->red[i] = uint8_t(entries[i] >> 16);
        palette->green[i] = uint8_t(entries[i] >> 8);
        palette->blue[i] = uint8_t(entries[i]);
      }
      info->paletteCount = count;
    }
  }
  if (!ok) {
    pictureFree(p);
    return nullptr;
  }
  p->kind = map->kind;
  p->width = width;
  p->height = height;
  p->colorMode = map->colorMode;
  p->bits = map->bits;
  info->width = int32_t(width);
  info->height = int32_t(height);
  info->colorMode = map->colorMode;
  info->compression = uint16_t(header.compression);
  info->bitsPerSample = map->depth;
  info->hasAlpha = map->alpha ? 1 : 0;
  info->frameCount = frames;
  double dpiX = 0, dpiY = 0;
  // A failed query does not fail the open; the resolution fields then keep what the caller had in
  // them.
  if (SUCCEEDED(p->frame->GetResolution(&dpiX, &dpiY))) {
    info->resolutionX = float(dpiX);
    info->resolutionY = float(dpiY);
  }
  return p;
}

// Reads the picture in strips, converts each row and passes it to the sink from top to bottom. A
// refusal by the sink or a failed read ends it with 0, after earlier rows have already been
// delivered.
uint32_t pictureRead(void* picture, RaxoRowSink sink, void* data) {
  WicPicture* p = static_cast<WicPicture*>(picture);
  if (!p || !sink) return 0;
  // Rows are rounded up to whole 32-bit words: 10 pixels of 24 bits are 240 bits, which take 8
  // words or 32 bytes. The 64-bit arithmetic lets the limit below be tested before anything is
  // narrowed.
  uint64_t stride64 = (uint64_t(p->width) * p->bits + 31) / 32 * 4;
  uint64_t samples64 = uint64_t(p->width) * raxoModeChannels(p->colorMode);
  if (stride64 > 0x7FFFFFFF || samples64 > 0x7FFFFFFF) return 0;
  UINT stride = UINT(stride64);
  // A strip holds about 1 MiB, so a stride of 3000 bytes gives 349 rows. Rows longer than that are
  // read one at a time, and stride * rows stays within a UINT.
  UINT strip = UINT(std::max<uint64_t>(1, std::min<uint64_t>(p->height, (1u << 20) / stride64)));
  std::unique_ptr<uint8_t[]> raw(new (std::nothrow) uint8_t[size_t(stride) * strip]);
  std::unique_ptr<uint8_t[]> row(new (std::nothrow) uint8_t[size_t(samples64)]);
  if (!raw || !row) return 0;
  for (UINT y = 0; y < p->height; y += strip) {
    // The last strip may be shorter: 800 rows in strips of 349 are read as 349, 349 and 102.
    UINT rows = std::min<UINT>(strip, p->height - y);
    WICRect rect = {0, INT(y), INT(p->width), INT(rows)};
    if (FAILED(p->source->CopyPixels(&rect, stride, stride * rows, raw.get()))) return 0;
    for (UINT r = 0; r < rows; ++r) {
      rowConvert(p->kind, raw.get() + size_t(r) * stride, row.get(), p->width);
      if (!sink(data, y + r, row.get())) return 0;
    }
  }
  return 1;
}

void pictureClose(void* picture) { pictureFree(static_cast<WicPicture*>(picture)); }

// The module's function pointers have no format argument, so the format is bound as a template
// parameter and every table entry gets its own function.
template <int32_t Format>
uint32_t RAXO_CALL recogniseFormat(const uint8_t* head, uint32_t count) {
  return pictureFormatSniff(head, count) == Format ? 1 : 0;
}

template <int32_t Format>
void* RAXO_CALL openFormat(const char* path, RaxoPictureInfo* info, RaxoPalette* palette) {
  return pictureOpen(Format, path, info, palette);
}

// Reading and closing need no format: the open picture already carries its kind and sizes.
uint32_t RAXO_CALL readFormat(void* picture, RaxoRowSink sink, void* data) { return pictureRead(picture, sink, data); }
void RAXO_CALL closeFormat(void* picture) { pictureClose(picture); }

template <int32_t Format>
uint32_t RAXO_CALL saveFormat(const char* path, const RaxoPictureInfo* info, const RaxoPalette* palette,
                              RaxoRowSource source, void* data) {
  return wicPictureSave(*containerOf(Format), path, info, palette, source, data);
}

const RaxoLoaderEntry loaders[] = {
    {"PNG", "png", recogniseFormat<pictureFormatPng>, openFormat<pictureFormatPng>, readFormat, closeFormat},
    {"JPEG", "jpg;jpeg;jpe", recogniseFormat<pictureFormatJpeg>, openFormat<pictureFormatJpeg>, readFormat,
     closeFormat},
    {"TIFF", "tif;tiff", recogniseFormat<pictureFormatTiff>, openFormat<pictureFormatTiff>, readFormat, closeFormat},
    {"GIF", "gif", recogniseFormat<pictureFormatGif>, openFormat<pictureFormatGif>, readFormat, closeFormat},
    {"BMP", "bmp;dib", recogniseFormat<pictureFormatBmp>, openFormat<pictureFormatBmp>, readFormat, closeFormat},
};

// The third column is a mask of the colour modes a saver takes, using the mode values as bits:
// JPEG's 2 | 8 | 16 is gray, RGB and CMYK, without black and white or indexed.
const RaxoSaverEntry savers[] = {
    {"PNG", "png", 1 | 2 | 4 | 8, saveFormat<pictureFormatPng>},
    {"JPEG", "jpg;jpeg;jpe", 2 | 8 | 16, saveFormat<pictureFormatJpeg>},
    {"TIFF", "tif;tiff", 1 | 2 | 4 | 8, saveFormat<pictureFormatTiff>},
    {"BMP", "bmp;dib", 1 | 2 | 4 | 8, saveFormat<pictureFormatBmp>},
};

// The counts 5 and 4 are written by hand and must follow the lengths of the two arrays.
const RaxoModuleTable moduleTable = {raxoModuleVersion, 5, loaders, 4, savers};

}  // namespace

// The version must match exactly. The table is static, so the caller may keep the pointer while
// the module stays loaded but must not free it.
extern "C" __declspec(dllexport) const RaxoModuleTable* __cdecl raxoModuleQuery(uint32_t version) {
  return version == raxoModuleVersion ? &moduleTable : nullptr;
}
