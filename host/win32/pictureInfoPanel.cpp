/*
 * Describes a picture file for the requester's panel by opening it through the image library and
 * reading its size, colour mode and compression.
 */
#include "host/pictureInfoPanel.h"

#include <cstdio>

#include "host/raxoLibrary.h"

int pictureInfoDescribe(void* context, const char* path, char* dimensions, size_t size, const char** mode,
                        const char** compression) {
  if (!path || !dimensions || !size || !mode || !compression) return 0;
  uint32_t type = raxoGetFileType(context, path);
  if (!type) return 0;
  void* file = raxoOpenFile(path, type);
  if (!file) return 0;
  const RaxoPictureInfo* info = raxoGetPictureInfo(file);
  if (info) {
    std::snprintf(dimensions, size, "%d x %d pixels", int(info->width), int(info->height));
    *mode = raxoColorModeName(info->colorMode);
    *compression = raxoCompressionName(info->compression);
  }
  // The information must be read before this call; the two names are static texts and outlive the
  // file.
  raxoCloseFile(file);
  return info ? 1 : 0;
}

void pictureInfoPanelFill(HWND panel, const char* path) {
  char dimensions[64];
  const char* mode = nullptr;
  const char* compression = nullptr;
  // On failure the panel keeps the text it had.
  if (!panel || !pictureInfoDescribe(raxoGetSession(), path, dimensions, sizeof dimensions, &mode, &compression))
    return;
  SetDlgItemTextA(panel, 1236, dimensions);
  if (mode) SetDlgItemTextA(panel, 1237, mode);
  SetDlgItemTextA(panel, 1238, compression);
}
