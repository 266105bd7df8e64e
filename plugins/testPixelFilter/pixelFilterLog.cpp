// PixelFilter servers for the New Pixel Filter Object tests: "Log Invert" and "Log Plain". Both
// render the inverse of what lies below the object; each open, edit and close is one line in
// "<library path>.log" ("open <name>", "edit <name> redraw <result>", "close <name>"). The edit
// message calls the host's redraw callback once, as a server does after its parameters changed.
#include <windows.h>

#include <cstdio>
#include <string>

#include "host/pluginApi.h"
#include "image/image.h"

namespace {

// The position in this array is the server index: entry0 and entry1 pass it on and the exports
// accept it. A third name also needs its own entry function, a branch in GetServerAccess and a
// higher limit in GetServerClass and GetServerName.
const char* const names[] = {"Log Invert", "Log Plain"};

void logLine(const std::string& line) {
  HMODULE self = nullptr;
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCSTR>(&logLine), &self);
  char path[MAX_PATH + 8];
  DWORD n = GetModuleFileNameA(self, path, MAX_PATH);
  path[n < MAX_PATH ? n : MAX_PATH] = 0;
  FILE* file = std::fopen((std::string(path) + ".log").c_str(), "ab");
  if (!file) return;
  std::fprintf(file, "%s\n", line.c_str());
  std::fclose(file);
}

// Works on the area and the channels that both images share, so a larger object keeps its
// remaining samples unchanged.
void invertInto(const Image* below, Image* object) {
  int32_t w = below->width < object->width ? below->width : object->width;
  int32_t h = below->height < object->height ? below->height : object->height;
  int n = below->channelCount < object->channelCount ? below->channelCount : object->channelCount;
  for (int k = 0; k < n; ++k) {
    const ImageChannel& s = below->channels[k];
    const ImageChannel& d = object->channels[k];
    // A stride is the distance between row starts, taken from each image's own full width and not
    // from the clipped w. With width 100, pixelStep 3 and rowSkip 4 it is 304; using w would
    // misplace every row after the first wherever w is smaller.
    int32_t sStride = below->width * s.pixelStep + s.rowSkip;
    int32_t dStride = object->width * d.pixelStep + d.rowSkip;
    for (int32_t y = 0; y < h; ++y) {
      const uint8_t* sp = s.firstSample + y * sStride;
      uint8_t* dp = d.firstSample + y * dStride;
      // Both pointers advance by their own step, so the two images may interleave their channels
      // differently. A sample of 200 becomes 55.
      for (int32_t x = 0; x < w; ++x, sp += s.pixelStep, dp += d.pixelStep) *dp = uint8_t(255 - *sp);
    }
  }
}

uint32_t serverMessage(int index, uint32_t message, void* param) {
  switch (message) {
    case serverMessageOpen: logLine(std::string("open ") + names[index]); return serverResultOk;
    case serverMessageClose: logLine(std::string("close ") + names[index]); return serverResultOk;
    case pixelFilterMessageEdit: {
      PixelFilterEditParams* edit = static_cast<PixelFilterEditParams*>(param);
      if (!edit || !edit->hostBlock || !edit->context || !edit->redraw) return serverResultBadParameters;
      // The redraw runs before the log call because its answer is part of the line.
      uint32_t redrawn = edit->redraw(edit->context);
      logLine(std::string("edit ") + names[index] + " redraw " + std::to_string(redrawn));
      return serverResultOk;
    }
    case pixelFilterMessageRender: {
      PixelFilterRenderParams* render = static_cast<PixelFilterRenderParams*>(param);
      if (!render || !render->destination || !render->object) return serverResultBadParameters;
      // The destination is only read here, as the picture below; the inverse goes into the object.
      invertInto(render->destination, render->object);
      return serverResultOk;
    }
    default: return serverResultOk;
  }
}

// None of the arguments is a server index, so each server has its own entry function that supplies
// one.
uint32_t PLUGIN_CALL entry0(ServerInstance*, uint32_t message, void* param, uint32_t*) {
  return serverMessage(0, message, param);
}
uint32_t PLUGIN_CALL entry1(ServerInstance*, uint32_t message, void* param, uint32_t*) {
  return serverMessage(1, message, param);
}

}  // namespace

extern "C" {

__declspec(dllexport) uint32_t PLUGIN_CALL GetTVSPVersion(void) { return hostProtocolBuild; }

__declspec(dllexport) const char* PLUGIN_CALL GetServerClass(uint32_t index) {
  return index < 2 ? "PixelFilter" : nullptr;
}

__declspec(dllexport) const char* PLUGIN_CALL GetServerName(uint32_t index) { return index < 2 ? names[index] : nullptr; }

__declspec(dllexport) ServerMessageEntry PLUGIN_CALL GetServerAccess(uint32_t index) {
  return index == 0 ? entry0 : index == 1 ? entry1 : nullptr;
}
}
