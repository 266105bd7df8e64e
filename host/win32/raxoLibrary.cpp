/*
 * Loads RAXO.DLL from the program folder and wraps its exports, so that the rest of the host can
 * read picture files. Each wrapper looks its export up by name and returns null or 0 if the
 * library, the export or a required argument is missing. raxoStartup must succeed first; it keeps
 * the module and session that the other functions share. raxoImageLoad joins the wrappers into one
 * path: find the type, open, read the information, create an image, read the pixels and the
 * palette, then close.
 */
#include "host/raxoLibrary.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/fileRequester.h"
#include "host/hostBlock.h"
#include "host/pictureInfoPanel.h"
#include "image/image.h"

namespace {

HMODULE raxoModule = nullptr;
void* raxoSession = nullptr;

typedef void*(__cdecl* RaxoStartupProc)(void);
typedef uint32_t(__cdecl* RaxoShutdownProc)(void* session);
typedef void*(__cdecl* RaxoContextProc)(void* context);
typedef const char*(__cdecl* RaxoTextProc)(void* loader);
typedef uint32_t(__cdecl* RaxoFileTypeProc)(void* context, const char* path, uint32_t zero);
typedef void*(__cdecl* RaxoOpenProc)(const char* path, uint32_t typeId, uint32_t one);
typedef uint32_t(__cdecl* RaxoFileProc)(void* file);
typedef const RaxoPictureInfo*(__cdecl* RaxoInfoProc)(void* file);
typedef const RaxoPalette*(__cdecl* RaxoPaletteProc)(void* file, uint32_t zero);
typedef uint32_t(__cdecl* RaxoBufferProc)(void* file, const RaxoBufferInfo* buffer);
typedef uint32_t(__cdecl* RaxoReadProc)(void* file, uint8_t* p0, uint8_t* p1, uint8_t* p2, uint8_t* p3);

template <typename T>
T entry(const char* name) {
  return reinterpret_cast<T>(raxoGetEntry(name));
}

const RaxoProgress noProgress = {readProgressBeginNone, readProgressStepNone, readProgressEndNone};

}  // namespace

void* raxoGetEntry(const char* name) {
  if (!raxoModule || !name) return nullptr;
  return reinterpret_cast<void*>(GetProcAddress(raxoModule, name));
}

void* raxoStartup() {
  // Repeated calls return the same session and are not counted, so a single raxoShutdown unloads
  // the library for all users.
  if (raxoModule) return raxoSession;
  char folder[MAX_PATH], path[MAX_PATH + 16];
  if (!hostGetProgramDir(folder, sizeof folder)) return nullptr;
  // Only the program's own copy, never one found through the search path.
  std::snprintf(path, sizeof path, "%sRAXO.DLL", folder);
  // Keeps Windows from showing its own error boxes while loading; the old mode is put back right
  // after.
  UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  // The altered search path makes Windows look for the library's own dependencies in the library's
  // folder.
  raxoModule = LoadLibraryExA(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  SetErrorMode(oldMode);
  if (!raxoModule) return nullptr;
  auto start = entry<RaxoStartupProc>("raxoStartup");
  void* session = start ? start() : nullptr;
  // A library without a session is unloaded again, so raxoModule is set only while a session
  // exists.
  if (!session) {
    FreeLibrary(raxoModule);
    raxoModule = nullptr;
    return nullptr;
  }
  raxoSession = session;
  // The picture-open requesters describe the selected file through this library.
  fileRequesterSetPanelProc(pictureInfoPanelFill);
  return session;
}

int raxoShutdown(void* session) {
  if (!raxoModule) return 0;
  auto stop = entry<RaxoShutdownProc>("raxoShutdown");
  // The requester's panel procedure calls into the library, so it is removed before the module is
  // unloaded.
  fileRequesterSetPanelProc(nullptr);
  if (stop) stop(session);
  FreeLibrary(raxoModule);
  raxoModule = nullptr;
  raxoSession = nullptr;
  return 1;
}

void* raxoGetSession() { return raxoSession; }

void* raxoGetFirstLoader(void* context) {
  auto call = entry<RaxoContextProc>("raxoGetFirstLoader");
  return call && context ? call(context) : nullptr;
}

void* raxoGetNextLoader(void* loader) {
  auto call = entry<RaxoContextProc>("raxoGetNextLoader");
  return call && loader ? call(loader) : nullptr;
}

const char* raxoGetLoaderName(void* loader) {
  auto call = entry<RaxoTextProc>("raxoGetLoaderName");
  return call && loader ? call(loader) : nullptr;
}

const char* raxoGetLoaderExtensions(void* loader) {
  auto call = entry<RaxoTextProc>("raxoGetLoaderExtensions");
  return call && loader ? call(loader) : nullptr;
}

uint32_t raxoGetFileType(void* context, const char* path) {
  auto call = entry<RaxoFileTypeProc>("raxoGetFileType");
  return call && context && path ? call(context, path, 0) : 0;
}

void* raxoOpenFile(const char* path, uint32_t typeId) {
  auto call = entry<RaxoOpenProc>("raxoOpenFile");
  return call && path && typeId ? call(path, typeId, 1) : nullptr;
}

int raxoCloseFile(void* file) {
  auto call = entry<RaxoFileProc>("raxoCloseFile");
  return call && file ? int(call(file)) : 0;
}

const RaxoPictureInfo* raxoGetPictureInfo(void* file) {
  auto call = entry<RaxoInfoProc>("raxoGetPictureInfo");
  return call && file ? call(file) : nullptr;
}

const RaxoPalette* raxoReadPalette(void* file) {
  auto call = entry<RaxoPaletteProc>("raxoReadPalette");
  return call && file ? call(file, 0) : nullptr;
}

int raxoSetBufferInfo(void* file, const RaxoBufferInfo* buffer) {
  auto call = entry<RaxoBufferProc>("raxoSetBufferInfo");
  return call && file && buffer ? int(call(file, buffer)) : 0;
}

int raxoRead(void* file, uint8_t* plane0, uint8_t* plane1, uint8_t* plane2, uint8_t* plane3) {
  auto call = entry<RaxoReadProc>("raxoRead");
  return call && file ? int(call(file, plane0, plane1, plane2, plane3)) : 0;
}

uint32_t RAXO_CALL readProgressBeginNone(void*, uint32_t) { return 1; }
uint32_t RAXO_CALL readProgressStepNone(void*, uint32_t, uint32_t) { return 1; }
void RAXO_CALL readProgressEndNone(void*) {}

int raxoFileSetNoProgress(void* file) {
  if (!file || !raxoModule) return 0;
  // The structure belongs to the library, so RaxoFile must match its layout. The table is static
  // and therefore outlives the file.
  static_cast<RaxoFile*>(file)->progress = &noProgress;
  return 1;
}

// Describes the image's memory layout to the library, one step and row skip per channel. Entries
// of unused channels stay zero from the memset.
int raxoBufferInfoFromImage(const Image* image, RaxoBufferInfo* buffer) {
  if (!image || !buffer || image->width <= 0 || image->channelCount < 1 || image->channelCount > 4) return 0;
  std::memset(buffer, 0, sizeof *buffer);
  buffer->width = uint32_t(image->width);
  for (int k = 0; k < image->channelCount; ++k) {
    buffer->pixelStep[k] = uint32_t(image->channels[k].pixelStep);
    buffer->rowSkip[k] = uint32_t(image->channels[k].rowSkip);
  }
  return 1;
}

int raxoReadIntoImage(void* file, Image* image) {
  const RaxoPictureInfo* info = raxoGetPictureInfo(file);
  // Size and colour mode must match the file exactly, because the library writes straight into the
  // image's planes.
  if (!info || !image || image->width != info->width || image->height != info->height ||
      uint32_t(image->colorMode) != info->colorMode)
    return 0;
  RaxoBufferInfo buffer;
  // The buffer layout must be set before raxoRead, which receives only the plane pointers.
  if (!raxoBufferInfoFromImage(image, &buffer) || !raxoSetBufferInfo(file, &buffer)) return 0;
  raxoFileSetNoProgress(file);
  uint8_t* planes[4] = {nullptr, nullptr, nullptr, nullptr};
  for (int k = 0; k < image->channelCount; ++k) planes[k] = image->channels[k].firstSample;
  return raxoRead(file, planes[0], planes[1], planes[2], planes[3]);
}

// Each step of the chain runs only if the one before it succeeded, so reason names the first
// failure. The caller owns the returned image and releases it with raxoImageFree. On failure the
// result is null, and the reason is stored if failure is not null.
Image* raxoImageLoad(void* context, const char* path, int* failure) {
  int reason = raxoLoadDone;
  Image* image = nullptr;
  void* file = nullptr;
  const RaxoPictureInfo* info = nullptr;
  uint32_t type = raxoGetFileType(context, path);
  if (!type) reason = raxoLoadUnknownType;
  else if (!(file = raxoOpenFile(path, type))) reason = raxoLoadCannotOpen;
  else if (!(info = raxoGetPictureInfo(file))) reason = raxoLoadNoInformation;
  else if (!(image = imageCreate(info->width, info->height, int32_t(info->colorMode)))) reason = raxoLoadNoMemory;
  else if (!raxoReadIntoImage(file, image)) reason = raxoLoadReadFailed;
  // The palette is read while the file is still open, since raxoReadPalette needs the handle.
  if (!reason && info->colorMode == 4) {
    const RaxoPalette* palette = raxoReadPalette(file);
    uint8_t* colours = static_cast<uint8_t*>(std::calloc(1, 3 * raxoPaletteEntries));
    if (!palette || !colours) {
      std::free(colours);
      reason = palette ? raxoLoadNoMemory : raxoLoadNoInformation;
    } else {
      for (int i = 0; i < raxoPaletteEntries; ++i) {
        // The library's three separate tables become interleaved triples: entry 2 goes to bytes 6,
        // 7 and 8.
        colours[3 * i] = palette->red[i];
        colours[3 * i + 1] = palette->green[i];
        colours[3 * i + 2] = palette->blue[i];
      }
      image->channels[0].palette = colours;
      image->channels[0].paletteSize = raxoPaletteEntries;
    }
  }
  if (file) raxoCloseFile(file);
  if (failure) *failure = reason;
  if (reason) {
    // Plain imageFree is enough here, because the palette is attached only when nothing has
    // failed.
    if (image) imageFree(image);
    return nullptr;
  }
  return image;
}

int raxoImageFree(Image* image) {
  if (!image) return 0;
  // The palette was allocated separately by raxoImageLoad, and its pointer must be read before
  // imageFree releases the image.
  if (image->colorMode == colorModePalette) std::free(image->channels[0].palette);
  return imageFree(image);
}

// An unlisted mode gives null, so callers must check before showing the text. raxoCompressionName
// differs and returns a text for each value.
const char* raxoColorModeName(uint32_t colorMode) {
  switch (colorMode) {
    case 1: return "Monochrome";
    case 2: return "Grayscale";
    case 4: return "Palette";
    case 8: return "RGB";
    case 16: return "CMYK";
    case 64: return "Lab";
    default: return nullptr;
  }
}

const char* raxoCompressionName(uint32_t compression) {
  static const char* const names[] = {"None", "Run Length Encoded", "Lempel-Ziv Welch",
                                      "Discrete Cosinus Transform", "Huffman Encoded", "JPEG", "CCITT",
                                      "Lossy", "Arithmetic"};
  // The code is the index into the table: 5 gives JPEG, 8 gives Arithmetic, and 9 or more gives
  // Unknown.
  return compression < 9 ? names[compression] : "Unknown";
}
