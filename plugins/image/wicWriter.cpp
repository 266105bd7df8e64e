/*
 * Writes a picture to a file through a WIC encoder, pulling its rows one by one from the caller.
 * The encoder has the last word on the pixel format, so rows are converted to the format it
 * returns and not simply to the one the colour mode suggests. The factory and path helpers also
 * serve the loaders, and COM must be started before the factory is asked for.
 */
#include "plugins/image/wicWriter.h"

#include <cstring>
#include <memory>
#include <new>

#include "raxo/raxoPlanes.h"

// Null on failure; otherwise the caller owns the reference and has to release it before its COM
// scope ends.
IWICImagingFactory* wicFactoryCreate() {
  IWICImagingFactory* factory = nullptr;
  if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                              reinterpret_cast<void**>(&factory))))
    return nullptr;
  return factory;
}

// The size counts wide characters. The length -1 includes the terminator, and a path too long for
// the buffer fails instead of being cut short.
bool wicWidePath(const char* path, wchar_t* out, int size) {
  if (!path) return false;
  int n = MultiByteToWideChar(CP_ACP, 0, path, -1, out, size);
  return n > 0;
}

namespace {

// Converts one row of 8-bit samples into the encoder's format. False means that the colour mode
// cannot be written in that format, which makes the save fail.
bool pixelProduce(const GUID& format, uint32_t colorMode, const RaxoPalette* palette, const uint8_t* s,
                  uint8_t* d, uint32_t width) {
  if (IsEqualGUID(format, GUID_WICPixelFormatBlackWhite)) {
    if (colorMode != 1 && colorMode != 2) return false;
    // The bits are only ever set below, so the row has to start at zero. Pixel 10 sets 0x20 in
    // byte 1, and a gray sample becomes white from 128 up.
    std::memset(d, 0, (width + 7) / 8);
    for (uint32_t x = 0; x < width; ++x)
      if (colorMode == 1 ? s[x] != 0 : s[x] >= 128) d[x >> 3] |= uint8_t(0x80 >> (x & 7));
    return true;
  }
  if (IsEqualGUID(format, GUID_WICPixelFormat8bppGray)) {
    if (colorMode != 1 && colorMode != 2) return false;
    for (uint32_t x = 0; x < width; ++x) d[x] = colorMode == 1 ? (s[x] ? 255 : 0) : s[x];
    return true;
  }
  if (IsEqualGUID(format, GUID_WICPixelFormat8bppIndexed)) {
    if (colorMode != 4) return false;
    std::memcpy(d, s, width);
    return true;
  }
  bool bgr24 = IsEqualGUID(format, GUID_WICPixelFormat24bppBGR);
  bool bgr32 = IsEqualGUID(format, GUID_WICPixelFormat32bppBGR) || IsEqualGUID(format, GUID_WICPixelFormat32bppBGRA);
  if (bgr24 || bgr32) {
    uint32_t step = bgr24 ? 3 : 4;
    for (uint32_t x = 0; x < width; ++x, d += step) {
      uint8_t r, g, b;
      switch (colorMode) {
        case 1: r = g = b = s[x] ? 255 : 0; break;
        case 2: r = g = b = s[x]; break;
        // Relies on wicPictureSave having refused mode 4 without a palette.
        case 4: r = palette->red[s[x]], g = palette->green[s[x]], b = palette->blue[s[x]]; break;
        case 8: r = s[3 * x], g = s[3 * x + 1], b = s[3 * x + 2]; break;
        default: return false;
      }
      d[0] = b, d[1] = g, d[2] = r;
      // The source rows have no alpha, so the fourth byte is written as opaque.
      if (bgr32) d[3] = 255;
    }
    return true;
  }
  if (IsEqualGUID(format, GUID_WICPixelFormat32bppCMYK)) {
    if (colorMode != 16) return false;
    std::memcpy(d, s, size_t(width) * 4);
    return true;
  }
  return false;
}

// Sizes the output row. A format pixelProduce does not know also gets 32 here, but is refused
// there before anything is written.
uint32_t formatBits(const GUID& format) {
  if (IsEqualGUID(format, GUID_WICPixelFormatBlackWhite)) return 1;
  if (IsEqualGUID(format, GUID_WICPixelFormat8bppGray) || IsEqualGUID(format, GUID_WICPixelFormat8bppIndexed)) return 8;
  if (IsEqualGUID(format, GUID_WICPixelFormat24bppBGR)) return 24;
  return 32;
}

}  // namespace

uint32_t wicPictureSave(const GUID& container, const char* path, const RaxoPictureInfo* info,
                     const RaxoPalette* palette, RaxoRowSource source, void* data) {
  if (!path || !info || !source) return 0;
  uint32_t mode = info->colorMode;
  if (!raxoPictureSizeOk(info->width, info->height, mode) || mode > 16) return 0;
  if (mode == 4 && !palette) return 0;
  wchar_t wide[MAX_PATH * 2];
  if (!wicWidePath(path, wide, MAX_PATH * 2)) return 0;
  WicComScope com;
  com.begin();
  IWICImagingFactory* factory = wicFactoryCreate();
  IWICStream* stream = nullptr;
  IWICBitmapEncoder* encoder = nullptr;
  IWICBitmapFrameEncode* frame = nullptr;
  IPropertyBag2* options = nullptr;
  IWICPalette* colours = nullptr;
  WICPixelFormatGUID format;
  switch (mode) {
    case 1: format = GUID_WICPixelFormatBlackWhite; break;
    case 2: format = GUID_WICPixelFormat8bppGray; break;
    case 4: format = GUID_WICPixelFormat8bppIndexed; break;
    case 16: format = GUID_WICPixelFormat32bppCMYK; break;
    default: format = GUID_WICPixelFormat24bppBGR; break;
  }
  uint32_t width = uint32_t(info->width), height = uint32_t(info->height);
  // SetPixelFormat may replace format with the nearest one the encoder supports, so from here on
  // the code tests format and not just the mode.
  bool ok = factory && SUCCEEDED(factory->CreateStream(&stream)) &&
            SUCCEEDED(stream->InitializeFromFilename(wide, GENERIC_WRITE)) &&
            SUCCEEDED(factory->CreateEncoder(container, nullptr, &encoder)) &&
            SUCCEEDED(encoder->Initialize(stream, WICBitmapEncoderNoCache)) &&
            SUCCEEDED(encoder->CreateNewFrame(&frame, &options)) && SUCCEEDED(frame->Initialize(options)) &&
            SUCCEEDED(frame->SetSize(width, height)) && SUCCEEDED(frame->SetPixelFormat(&format));
  // The encoder needs the palette before the first row of pixels.
  if (ok && IsEqualGUID(format, GUID_WICPixelFormat8bppIndexed)) {
    WICColor entries[256];
    for (int i = 0; i < 256; ++i)
      entries[i] = mode == 4 ? 0xFF000000u | (uint32_t(palette->red[i]) << 16) | (uint32_t(palette->green[i]) << 8) |
                                   palette->blue[i]
                             : 0xFF000000u | uint32_t(i) * 0x010101u;
    ok = SUCCEEDED(factory->CreatePalette(&colours)) && SUCCEEDED(colours->InitializeCustom(entries, 256)) &&
         SUCCEEDED(frame->SetPalette(colours));
  }
  if (ok) {
    // Computed from the format the encoder returned: 5 pixels of 24 bits are 15 bytes, padded to
    // 16.
    uint64_t stride64 = (uint64_t(width) * formatBits(format) + 31) / 32 * 4;
    std::unique_ptr<uint8_t[]> row(new (std::nothrow) uint8_t[size_t(width) * raxoModeChannels(mode)]);
    std::unique_ptr<uint8_t[]> out(new (std::nothrow) uint8_t[size_t(stride64)]);
    ok = row && out;
    // WritePixels continues from the row it wrote last, so rows must be asked for in order; the
    // first failure stops the loop.
    for (uint32_t y = 0; ok && y < height; ++y) {
      ok = source(data, y, row.get()) && pixelProduce(format, mode, palette, row.get(), out.get(), width) &&
           SUCCEEDED(frame->WritePixels(1, UINT(stride64), UINT(stride64), out.get()));
    }
    // The frame has to be committed before the encoder that contains it.
    ok = ok && SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit());
  }
  release(colours);
  release(options);
  release(frame);
  release(encoder);
  release(stream);
  release(factory);
  com.end();
  // This comes after the releases because the stream holds the file open until then.
  if (!ok) DeleteFileA(path);
  return ok ? 1 : 0;
}

