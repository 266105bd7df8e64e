/*
 * Encodes a seeded pattern into a picture file through WIC, then opens the file again and hands
 * back the samples WIC decodes. The two halves share one factory and one success flag, so a failed
 * write skips the reading, and the interfaces are released on both paths. COM must already be
 * initialised on the calling thread.
 */
#include "tests/raxo/wicPictureWriter.h"

#include <wincodec.h>

bool wicPictureWrite(const GUID& container, const GUID& format, int width, int height, int channels, int seed,
                     const std::string& path, Bytes* decoded) {
  IWICImagingFactory* factory = nullptr;
  if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                              reinterpret_cast<void**>(&factory))))
    return false;
  // Widens byte by byte, so the path has to be plain ASCII.
  std::wstring wide(path.begin(), path.end());
  IWICStream* stream = nullptr;
  IWICBitmapEncoder* encoder = nullptr;
  IWICBitmapFrameEncode* frame = nullptr;
  IPropertyBag2* options = nullptr;
  WICPixelFormatGUID pf = format;
  Bytes pixels = pattern(size_t(width) * height * channels, seed);
  // The chain stops at the first failure and leaves later pointers null for the checks below.
  // SetPixelFormat may replace pf with the nearest format it supports, hence the comparison.
  bool ok = SUCCEEDED(factory->CreateStream(&stream)) &&
            SUCCEEDED(stream->InitializeFromFilename(wide.c_str(), GENERIC_WRITE)) &&
            SUCCEEDED(factory->CreateEncoder(container, nullptr, &encoder)) &&
            SUCCEEDED(encoder->Initialize(stream, WICBitmapEncoderNoCache)) &&
            SUCCEEDED(encoder->CreateNewFrame(&frame, &options)) && SUCCEEDED(frame->Initialize(options)) &&
            SUCCEEDED(frame->SetSize(width, height)) && SUCCEEDED(frame->SetPixelFormat(&pf)) &&
            IsEqualGUID(pf, format) &&
            SUCCEEDED(frame->WritePixels(height, width * channels, UINT(pixels.size()), pixels.data())) &&
            SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit());
  // The encoder and stream must go before the decoder opens the same path, since the stream holds
  // the file open for writing.
  if (frame) frame->Release();
  if (options) options->Release();
  if (encoder) encoder->Release();
  if (stream) stream->Release();
  IWICBitmapDecoder* decoder = nullptr;
  IWICBitmapFrameDecode* source = nullptr;
  WICPixelFormatGUID got;
  UINT stride = UINT(width * channels);
  Bytes raw(size_t(stride) * height);
  ok = ok &&
       SUCCEEDED(factory->CreateDecoderFromFilename(wide.c_str(), nullptr, GENERIC_READ,
                                                    WICDecodeMetadataCacheOnDemand, &decoder)) &&
       SUCCEEDED(decoder->GetFrame(0, &source)) && SUCCEEDED(source->GetPixelFormat(&got)) &&
       IsEqualGUID(got, format) && SUCCEEDED(source->CopyPixels(nullptr, stride, UINT(raw.size()), raw.data()));
  if (source) source->Release();
  if (decoder) decoder->Release();
  factory->Release();
  // On failure decoded keeps its former content.
  if (!ok) return false;
  decoded->clear();
  for (size_t i = 0; i < size_t(width) * height; ++i) {
    const uint8_t* s = raw.data() + i * channels;
    if (channels == 3) decoded->insert(decoded->end(), {s[2], s[1], s[0]});  // BGR to red, green, blue
    else decoded->insert(decoded->end(), s, s + channels);
  }
  return true;
}
