// The shipped "ImageSaver" servers: PNG, JPEG, TIFF and BMP over the Windows Imaging Component,
// through the picture writer of the image-file module. Save Image hands them the canvas composited
// over white; each writes a temporary file beside the target and renames it once it is complete, so
// that a failed save leaves no file and an older file of that name untouched.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "host/pluginApi.h"
#include "plugins/image/wicWriter.h"
#include "raxo/raxoApi.h"

namespace {

struct SaverFormat {
  const char* name;
  const char* extensions;  // for the requester, at class-data byte 536
  const GUID* container;
};

// A CMYK canvas is written as RGB by every format: the imaging component's CMYK JPEG does not read
// back as written, and the others take no CMYK.
const SaverFormat formats[] = {
    {"PNG", "*.png", &GUID_ContainerFormatPng},
    {"JPEG", "*.jpg;jpeg;jpe", &GUID_ContainerFormatJpeg},
    {"TIFF", "*.tif;tiff", &GUID_ContainerFormatTiff},
    {"BMP", "*.bmp;dib", &GUID_ContainerFormatBmp},
};
enum { formatCount = sizeof formats / sizeof formats[0], progressRows = 16 };

// One row of the canvas at a time: read into a one-row image of the canvas's mode, converted to RGB
// from CMYK, and handed to the writer as interleaved samples.
struct RowReader {
  ExportParams* params;
  struct Image* row;
  struct Image* rgb;  // null when no conversion is made
  int32_t width;
  uint32_t height;
};

uint32_t RAXO_CALL rowRead(void* data, uint32_t y, uint8_t* samples) {
  RowReader* r = static_cast<RowReader*>(data);
  HostBlock* block = r->params->hostBlock;
  if (!block->imageSourceSuite->readRect(r->row, 0, 0, r->width, 1, r->params->color, 0, (int32_t)y)) return 0;
  struct Image* from = r->row;
  if (r->rgb) {
    if (!block->imageSuite->imageBlit(r->row, r->rgb, 0, 0, r->width, 1, 0, 0, 0)) return 0;
    from = r->rgb;
  }
  const int32_t channels = from->channelCount;
  for (int32_t k = 0; k < channels; ++k) {
    const ImageChannel& c = from->channels[k];
    for (int32_t x = 0; x < r->width; ++x) samples[x * channels + k] = c.firstSample[x * c.pixelStep];
  }
  if (block->progressStep && (y + 1) % progressRows == 0) block->progressStep(r->params->context, y + 1);
  return 1;
}

uint32_t saveCanvas(const SaverFormat& format, ExportParams* p) {
  HostBlock* block = p->hostBlock;
  const char* path = reinterpret_cast<const char*>((uintptr_t)p->reserved[0]);
  if (!block || !block->imageSourceSuite || !block->imageSuite || !p->color || !path || !*path) return 0;
  int32_t width = 0, height = 0;
  uint32_t mode = 0;
  block->imageSourceSuite->getSize(p->color, &width, &height);
  block->imageSourceSuite->getMode(p->color, &mode);
  if (width <= 0 || height <= 0 || (mode != 2 && mode != 8 && mode != 16)) return 0;
  char temporary[MAX_PATH + 16];
  if (std::snprintf(temporary, sizeof temporary, "%s.~tmp", path) >= (int)sizeof temporary) return 0;

  RowReader reader = {p, block->imageSuite->imageCreate(width, 1, (int32_t)mode), nullptr, width, (uint32_t)height};
  const bool convert = mode == 16;
  if (convert) reader.rgb = block->imageSuite->imageCreate(width, 1, 8);
  uint32_t done = 0;
  if (reader.row && (!convert || reader.rgb)) {
    RaxoPictureInfo info;
    std::memset(&info, 0, sizeof info);
    info.structSize = sizeof info;
    info.width = width;
    info.height = height;
    info.colorMode = convert ? 8 : mode;
    if (block->progressBegin) block->progressBegin(p->context, (uint32_t)height);
    done = wicPictureSave(*format.container, temporary, &info, nullptr, rowRead, &reader);
    if (block->progressEnd) block->progressEnd(p->context);
    if (done && !MoveFileExA(temporary, path, MOVEFILE_REPLACE_EXISTING)) {
      DeleteFileA(temporary);
      done = 0;
    }
  }
  block->imageSuite->imageFree(reader.row);
  block->imageSuite->imageFree(reader.rgb);
  return done;
}

uint32_t saverMessage(int index, uint32_t message, void* param) {
  const SaverFormat& format = formats[index];
  switch (message) {
    case serverMessageValidate: {
      ServerValidateParams* v = static_cast<ServerValidateParams*>(param);
      if (v && v->classData)
        std::snprintf(static_cast<char*>(v->classData) + imageSaverExtensionsOffset,
                      imageSaverClassDataSize - imageSaverExtensionsOffset, "%s", format.extensions);
      return serverResultOk;
    }
    case serverClassMessage(1):
      if (param) static_cast<ExportParams*>(param)->answer = 1;  // no dialog: go on
      return serverResultOk;
    case serverClassMessage(2):
      if (param) {
        ExportParams* p = static_cast<ExportParams*>(param);
        p->answer = saveCanvas(format, p);
      }
      return serverResultOk;
    default:
      return serverResultOk;
  }
}

template <int N>
uint32_t PLUGIN_CALL entry(ServerInstance*, uint32_t message, void* param, uint32_t*) {
  return saverMessage(N, message, param);
}

const ServerMessageEntry entries[formatCount] = {entry<0>, entry<1>, entry<2>, entry<3>};

}  // namespace

extern "C" {

__declspec(dllexport) uint32_t PLUGIN_CALL GetTVSPVersion(void) { return 1600; }

__declspec(dllexport) const char* PLUGIN_CALL GetServerClass(uint32_t index) {
  return index < (uint32_t)formatCount ? "ImageSaver" : nullptr;
}

__declspec(dllexport) const char* PLUGIN_CALL GetServerName(uint32_t index) {
  return index < (uint32_t)formatCount ? formats[index].name : nullptr;
}

__declspec(dllexport) ServerMessageEntry PLUGIN_CALL GetServerAccess(uint32_t index) {
  return index < (uint32_t)formatCount ? entries[index] : nullptr;
}
}
