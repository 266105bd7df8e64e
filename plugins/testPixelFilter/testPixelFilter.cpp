// A PixelFilter server for tests: class "PixelFilter", server "Invert". Opened with message 1,
// it answers the compositor's message 0x80000002 by writing into the object view the inverse of the
// composite below it, and counts the tiles it rendered in its instance word (read back through
// class message 0x80000001, whose block is one word).
#include <stdint.h>

#include "host/pluginApi.h"
#include "image/image.h"

namespace {

struct RenderBlock {
  uint32_t unused;
  Image* below;
  Image* object;
};

// Walks each channel by pointer, pixel step and row skip, as every engine kernel does.
void invertInto(const Image* below, Image* object) {
  int32_t w = below->width < object->width ? below->width : object->width;
  int32_t h = below->height < object->height ? below->height : object->height;
  int n = below->channelCount < object->channelCount ? below->channelCount : object->channelCount;
  for (int k = 0; k < n; ++k) {
    const ImageChannel& s = below->channels[k];
    const ImageChannel& d = object->channels[k];
    int32_t sStride = below->width * s.pixelStep + s.rowSkip;
    int32_t dStride = object->width * d.pixelStep + d.rowSkip;
    for (int32_t y = 0; y < h; ++y) {
      const uint8_t* sp = s.firstSample + y * sStride;
      uint8_t* dp = d.firstSample + y * dStride;
      for (int32_t x = 0; x < w; ++x, sp += s.pixelStep, dp += d.pixelStep) *dp = uint8_t(255 - *sp);
    }
  }
}

uint32_t PLUGIN_CALL serverEntry(ServerInstance*, uint32_t message, void* param, uint32_t* instanceData) {
  switch (message) {
    case serverMessageOpen:
    case serverMessageClose:
      if (!param || !static_cast<ServerOpenParams*>(param)->hostBlock) return serverResultBadParameters;
      if (instanceData) *instanceData = message == serverMessageOpen ? 1 : 0;
      return serverResultOk;
    case serverClassMessage(1):
      if (!param || !instanceData) return serverResultBadParameters;
      *static_cast<uint32_t*>(param) = *instanceData ? *instanceData - 1 : 0;
      return serverResultOk;
    case serverClassMessage(2): {
      RenderBlock* block = static_cast<RenderBlock*>(param);
      if (!block || !block->below || !block->object) return serverResultBadParameters;
      invertInto(block->below, block->object);
      if (instanceData && *instanceData) ++*instanceData;
      return serverResultOk;
    }
    default:
      return serverResultOk;
  }
}

}  // namespace

extern "C" {

__declspec(dllexport) uint32_t PLUGIN_CALL GetTVSPVersion(void) { return hostProtocolBuild; }

__declspec(dllexport) const char* PLUGIN_CALL GetServerClass(uint32_t index) {
  return index == 0 ? "PixelFilter" : nullptr;
}

__declspec(dllexport) const char* PLUGIN_CALL GetServerName(uint32_t index) {
  return index == 0 ? "Invert" : nullptr;
}

__declspec(dllexport) ServerMessageEntry PLUGIN_CALL GetServerAccess(uint32_t index) {
  return index == 0 ? serverEntry : nullptr;
}
}
