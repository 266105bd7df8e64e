// ImageSelector servers for tests: "Three Tiles" writes one pixel into each of the tiles (0, 0),
// (1, 0) and (1, 1) of the selection and keeps it; "Discard" fills a 200 x 200 square and discards
// it; "Empty" clears the whole selection and keeps it. Each writes what it was handed as one line to
// "<library path>.log".
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "host/pluginApi.h"

namespace {

// The position is the server number: the cases of run and the entries in GetServerAccess follow
// the same order, and the exports test against 3, so all of them change together.
const char* const names[] = {"Three Tiles", "Discard", "Empty"};

void logParams(int server, const ColorRangeParams* p) {
  char path[MAX_PATH + 8] = "";
  HMODULE self = nullptr;
  // The address of logParams finds the module that holds this code, and the reference count is
  // left alone, so no FreeLibrary is owed.
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCSTR>(&logParams), &self);
  // At most MAX_PATH is returned, so path[n] lies inside the buffer and the 8 spare bytes take
  // ".log" with its terminator.
  DWORD n = GetModuleFileNameA(self, path, MAX_PATH);
  path[n] = 0;
  std::strcat(path, ".log");
  const ImageSourceSuite* sources = p->hostBlock->imageSourceSuite;
  char source[256] = "", selection[256] = "", destination[256] = "";
  sources->getName(p->sourceImage, source, sizeof source);
  sources->getName(p->selectionSource, selection, sizeof selection);
  sources->getName(p->selectionDestination, destination, sizeof destination);
  // The log shows 9 when getType leaves kind unwritten.
  uint32_t kind = 9;
  sources->getType(p->selectionDestination, &kind);
  FILE* file = std::fopen(path, "a");
  if (!file) return;
  std::fprintf(file, "%s source \"%s\" transparency %d selection \"%s\" \"%s\" %u bounds %d %d %d %d first %u %u %u %u second %u %u %u %u res %08x %08x\n",
               names[server], source, p->sourceTransparency ? 1 : 0, selection, destination, kind,
               (int)p->selectionBounds[0], (int)p->selectionBounds[1], (int)p->selectionBounds[2],
               (int)p->selectionBounds[3], p->firstColor[0], p->firstColor[1], p->firstColor[2], p->firstColor[3],
               p->secondColor[0], p->secondColor[1], p->secondColor[2], p->secondColor[3],
               (unsigned)p->resolutionX, (unsigned)p->resolutionY);
  std::fclose(file);
}

void fill(ColorRangeParams* p, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t operation) {
  const ImageSuite* images = p->hostBlock->imageSuite;
  Image* patch = images->imageCreate(w, h, 2);
  if (!patch) return;
  // The patch is both source and target of the blit, so its pixels come from the operation and no
  // second image is needed.
  images->imageBlit(patch, patch, 0, 0, w, h, 0, 0, operation);
  p->hostBlock->imageSourceSuite->write(p->selectionDestination, x, y, w, h, patch, 0, 0);
  images->imageFree(patch);
}

uint32_t run(int server, ColorRangeParams* p) {
  // Logging comes before any fill, so the line shows the state as handed over; a log that cannot
  // be opened does not stop the run.
  logParams(server, p);
  switch (server) {
    case 0:
      // The coordinates 5 and 130 fall in tiles 0 and 1 for a tile side from 66 to 130; with a
      // side of 65, 130 would already be in tile 2.
      fill(p, 5, 5, 1, 1, 3);
      fill(p, 130, 5, 1, 1, 3);
      fill(p, 130, 130, 1, 1, 3);
      p->result = 1;
      break;
    case 1:
      fill(p, 0, 0, 200, 200, 3);
      p->result = 0;
      break;
    default: {
      int32_t w = 0, h = 0;
      p->hostBlock->imageSourceSuite->getSize(p->selectionDestination, &w, &h);
      fill(p, 0, 0, w, h, 2);
      p->result = 1;
    }
  }
  return serverResultOk;
}

// The server number is a template argument, which gives each server its own function of the one
// signature GetServerAccess returns.
template <int server>
uint32_t PLUGIN_CALL entry(ServerInstance*, uint32_t message, void* param, uint32_t*) {
  // Other messages, and a run without parameters, are answered with serverResultOk and change
  // nothing.
  if (message == selectorMessageRun && param) return run(server, static_cast<ColorRangeParams*>(param));
  return serverResultOk;
}

}  // namespace

extern "C" {

__declspec(dllexport) uint32_t PLUGIN_CALL GetTVSPVersion(void) { return hostProtocolBuild; }

__declspec(dllexport) const char* PLUGIN_CALL GetServerClass(uint32_t index) {
  return index < 3 ? "ImageSelector" : nullptr;
}

__declspec(dllexport) const char* PLUGIN_CALL GetServerName(uint32_t index) { return index < 3 ? names[index] : nullptr; }

__declspec(dllexport) ServerMessageEntry PLUGIN_CALL GetServerAccess(uint32_t index) {
  static const ServerMessageEntry entries[] = {entry<0>, entry<1>, entry<2>};
  return index < 3 ? entries[index] : nullptr;
}
}
