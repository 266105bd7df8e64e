// Test servers of the export, print, import and Save Image runs, chosen by name:
//   ImageExporter "Reader" and "Printer": read the whole canvas in one request and the opacity
//     source, write both to "<library>.dump", report progress; "Decline" answers 0 to the set-up;
//     "Hostile Reader" reads with rectangles reaching outside its image and the canvas (dumped too);
//     "Progress Zero" begins with a total of 0 and steps to 7, "Progress Past" begins with 4 and
//     steps to 9, a step before either; neither ends its progress.
//   ImageImporter "Three": three 5 x 3 RGB pictures, never the no-more bit; "Until Done": count 0,
//     two grey pictures, then the bit; "Skip": count 2, the first answered 5; "Cancel": set-up 0;
//     "Hostile": bad modes and sizes, then a bitmap, a palette and a CIE Lab picture, with class-data
//     flag 0x80 (disable the program's windows).
//   ImageSaver "Broken": agrees, then writes nothing and never reports a complete file.
// Every message is written as one line to "<library path>.log".
#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "host/pluginApi.h"

namespace {

// Both strings steer serverMessage: the class picks the group of messages, the name the behaviour
// within it.
struct Server {
  const char* className;
  const char* name;
};

const Server servers[] = {
    {"ImageExporter", "Reader"},   {"ImageExporter", "Printer"}, {"ImageExporter", "Decline"},
    {"ImageExporter", "Hostile Reader"}, {"ImageExporter", "Progress Zero"}, {"ImageExporter", "Progress Past"},
    {"ImageImporter", "Three"},    {"ImageImporter", "Until Done"}, {"ImageImporter", "Skip"},
    {"ImageImporter", "Cancel"},   {"ImageImporter", "Hostile"}, {"ImageSaver", "Broken"},
};
// Also sizes entries below; a server added here without its own entry<N> there would get a null
// entry point.
enum { serverCount = sizeof servers / sizeof servers[0] };

// An empty string means the path has not been looked up yet.
char libraryPath[MAX_PATH + 8];

const char* library() {
  if (!libraryPath[0]) {
    HMODULE self = nullptr;
    // The address of a function in this library identifies the library itself, not the host
    // program. The reference count is left alone, so there is no handle to free.
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&library), &self);
    DWORD n = GetModuleFileNameA(self, libraryPath, MAX_PATH);
    libraryPath[n] = 0;
  }
  return libraryPath;
}

// Opens and closes the file for each line, so lines already logged survive a crash of the host. If
// the file can't be opened the line is dropped and the run goes on.
void logLine(const char* format, ...) {
  char path[MAX_PATH + 16];
  std::snprintf(path, sizeof path, "%s.log", library());
  FILE* file = std::fopen(path, "a");
  if (!file) return;
  va_list args;
  va_start(args, format);
  std::vfprintf(file, format, args);
  va_end(args);
  std::fputc('\n', file);
  std::fclose(file);
}

// Writes a text line of width, height and mode, then the samples channel by channel, not
// interleaved: a 5 x 3 RGB picture gives 15 bytes of the first channel, then 15 of each other one.
// Bytes skipped at row ends are left out, so the dump doesn't depend on the image's padding.
void dumpImage(FILE* file, const struct Image* image) {
  std::fprintf(file, "%d %d %d\n", (int)image->width, (int)image->height, (int)image->colorMode);
  for (int k = 0; k < image->channelCount; ++k)
    for (int32_t y = 0; y < image->height; ++y)
      for (int32_t x = 0; x < image->width; ++x) {
        const ImageChannel& c = image->channels[k];
        const int32_t stride = image->width * c.pixelStep + c.rowSkip;
        std::fputc(c.firstSample[y * stride + x * c.pixelStep], file);
      }
}

void exportCanvas(ExportParams* p) {
  HostBlock* block = p->hostBlock;
  const ImageSourceSuite* sources = block->imageSourceSuite;
  const ImageSuite* images = block->imageSuite;
  // The bounds start at -1 so that a getBounds call that fills nothing in shows in the log.
  int32_t width = 0, height = 0, left = -1, top = -1, right = -1, bottom = -1;
  uint32_t mode = 0;
  char name[256] = "";
  sources->getSize(p->color, &width, &height);
  sources->getMode(p->color, &mode);
  sources->getBounds(p->color, &left, &top, &right, &bottom);
  sources->getName(p->color, name, sizeof name);
  logLine("canvas \"%s\" %d x %d mode %u bounds %d %d %d %d res %08x %08x", name, (int)width, (int)height, mode,
          (int)left, (int)top, (int)right, (int)bottom, (unsigned)p->resolutionX, (unsigned)p->resolutionY);
  struct Image* color = images->imageCreate(width, height, (int32_t)mode);
  struct Image* opacity = images->imageCreate(width, height, 2);
  if (color && opacity) {
    // The total of 2 matches the two reads, each followed by its step.
    if (block->progressBegin) block->progressBegin(p->context, 2);
    sources->readRect(color, 0, 0, width, height, p->color, 0, 0);
    if (block->progressStep) block->progressStep(p->context, 1);
    sources->readRect(opacity, 0, 0, width, height, p->opacity, 0, 0);
    if (block->progressStep) block->progressStep(p->context, 2);
    if (block->progressEnd) block->progressEnd(p->context);
    char path[MAX_PATH + 16];
    std::snprintf(path, sizeof path, "%s.dump", library());
    // Binary mode keeps samples of value 10 from being widened to two bytes. The colour image
    // comes first, the opacity image follows in the same file.
    if (FILE* file = std::fopen(path, "wb")) {
      dumpImage(file, color);
      dumpImage(file, opacity);
      std::fclose(file);
    }
  }
  images->imageFree(color);
  images->imageFree(opacity);
}

// An 8 x 2 image of 7s read into with rectangles past its edges and far outside the canvas.
void exportHostile(ExportParams* p) {
  HostBlock* block = p->hostBlock;
  const ImageSourceSuite* sources = block->imageSourceSuite;
  uint32_t mode = 0;
  sources->getMode(p->color, &mode);
  struct Image* image = block->imageSuite->imageCreate(8, 2, (int32_t)mode);
  if (!image) return;
  // A known background: samples still 7 in the dump were not reached by a read, or were read as 7.
  const uint8_t seven[4] = {7, 7, 7, 7};
  for (int k = 0; k < image->channelCount; ++k)
    for (int32_t y = 0; y < 2; ++y)
      for (int32_t x = 0; x < 8; ++x) {
        const ImageChannel& c = image->channels[k];
        c.firstSample[y * (image->width * c.pixelStep + c.rowSkip) + x * c.pixelStep] = seven[k];
      }
  // Starts 5 columns left of the image, so column 0 pairs with canvas column 3 + 5 = 8, and
  // columns 0 to 4 of row 0 lie inside the rectangle.
  sources->readRect(image, -5, 0, 10, 1, p->color, 3, 2);
  // Just columns 6 and 7 of row 1 lie inside the image; 6 + 0x7FFFFFFF doesn't fit 32 signed bits,
  // which tests clipping that adds first.
  sources->readRect(image, 6, 1, 0x7FFFFFFF, 0x7FFFFFFF, p->color, 0, 0);
  // The target is inside the image, but the source corner is at the lowest x and highest y that 32
  // bits hold.
  sources->readRect(image, 0, 1, 2, 1, p->color, (int32_t)0x80000000, 0x7FFFFFFF);
  // A negative width, with a height reaching past the last row.
  sources->readRect(image, 2, 1, -3, 5, p->color, 0, 0);
  // Wholly outside the image, with right and bottom edges that overflow when summed.
  sources->readRect(image, 0x7FFFFFF0, 0x7FFFFFF0, 0x7FFFFFFF, 0x7FFFFFFF, p->color, 0, 0);
  // A plain read of two pixels from the opacity source into an image of the canvas's mode.
  sources->readRect(image, 3, 1, 2, 1, p->opacity, 0, 0);
  // The right and bottom edges come to exactly 0, so the rectangle ends where the image begins and
  // covers none of it.
  sources->readRect(image, -0x7FFFFFFF, -0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF, p->opacity, 0, 0);
  char path[MAX_PATH + 16];
  std::snprintf(path, sizeof path, "%s.dump", library());
  if (FILE* file = std::fopen(path, "wb")) {
    dumpImage(file, image);
    std::fclose(file);
  }
  block->imageSuite->imageFree(image);
}

// The pictures of the importers: a mode and size per call, 0 mode for no more.
struct Picture {
  uint32_t mode, width, height;
};

// Among the bad sizes are a width of 0, a height that is -1 when taken as signed, and 0x40000
// squared, which is 2 to the 36th and so wraps to 0 in 32 bits. The last row, of mode 0, ends the
// list.
const Picture hostilePictures[] = {{3, 4, 4},          {8, 0, 4},          {8, 4, 0xFFFFFFFFu},
                                   {16, 0x40000, 0x40000}, {1, 2, 2},      {4, 2, 2},
                                   {64, 2, 2},         {0, 0, 0}};

struct ImporterState {
  // Counts the information calls, not the reads. A read that follows the first information call
  // therefore sees 1.
  uint32_t asked;
};

void importerInfo(const char* name, ImporterState* state, ImportPictureInfo* info) {
  // n is the zero-based number of this picture, while asked already counts it.
  const uint32_t n = state->asked++;
  if (!std::strcmp(name, "Three") || !std::strcmp(name, "Skip")) {
    info->colorMode = 8, info->width = 5, info->height = 3;
  } else if (!std::strcmp(name, "Until Done")) {
    // The third call sets the bit, yet mode and size are filled in as before. The bit is added
    // with "or" so that other flags in the record are kept.
    if (n >= 2) info->flags |= 1;
    info->colorMode = 2, info->width = 3, info->height = 2;
  } else if (!std::strcmp(name, "Hostile")) {
    // Calls past the end stay on the closing row, index 7, so the no-more bit is repeated however
    // often the host asks.
    const Picture& p = hostilePictures[n < 7 ? n : 7];
    if (!p.mode) info->flags |= 1;
    info->colorMode = p.mode, info->width = p.width, info->height = p.height;
  } else {
    // Any other name, such as "Cancel", has no pictures at all.
    info->flags |= 1;
  }
}

// Fills the picture with samples from their place and picture number, and clears the mask's top-left
// pixel so that the transparency source is seen to arrive.
uint32_t importerRead(const char* name, ImporterState* state, ImportReadParams* r) {
  HostBlock* block = r->hostBlock;
  const ImageSourceSuite* sources = block->imageSourceSuite;
  const ImageSuite* images = block->imageSuite;
  char pixelsName[256] = "", maskName[256] = "";
  sources->getName(r->pixels, pixelsName, sizeof pixelsName);
  sources->getName(r->transparency, maskName, sizeof maskName);
  // Not a result but a marker: a 9 in the log can mean that getType wrote nothing.
  uint32_t kind = 9;
  sources->getType(r->pixels, &kind);
  logLine("read %u \"%s\" \"%s\" kind %u", state->asked, pixelsName, maskName, kind);
  // Leaves before any image is made, so there is nothing to free. The next picture has asked at 2
  // and is read normally.
  if (!std::strcmp(name, "Skip") && state->asked == 1) return 5;
  int32_t width = 0, height = 0;
  uint32_t mode = 0;
  sources->getSize(r->pixels, &width, &height);
  sources->getMode(r->pixels, &mode);
  struct Image* picture = images->imageCreate(width, height, (int32_t)mode);
  struct Image* mask = images->imageCreate(1, 1, 2);
  if (picture && mask) {
    for (int k = 0; k < picture->channelCount; ++k)
      for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
          const ImageChannel& c = picture->channels[k];
          const int32_t stride = picture->width * c.pixelStep + c.rowSkip;
          // For picture 1, the sample at x 2, y 1 of channel 1 is 40 + 50 + 7 + 1 = 98, so a
          // swapped axis, channel or picture shows up as a different value. Sums above 255 wrap.
          uint8_t v = (uint8_t)(x * 20 + y * 50 + k * 7 + state->asked);
          // Modes 1 and 4 get a checkerboard instead: 0 where x + y is even, 200 where it is odd.
          if (mode == 1 || mode == 4) v = (uint8_t)((x + y) & 1 ? 200 : 0);
          c.firstSample[y * stride + x * c.pixelStep] = v;
        }
    sources->write(r->pixels, 0, 0, width, height, picture, 0, 0);
    mask->channels[0].firstSample[0] = 0;
    // One pixel is written; the rest of the mask is left as the host supplied it.
    sources->write(r->transparency, 0, 0, 1, 1, mask, 0, 0);
  }
  images->imageFree(picture);
  images->imageFree(mask);
  return 0;
}

uint32_t serverMessage(int index, uint32_t message, void* param, uint32_t* instanceData) {
  const Server& s = servers[index];
  // Logged before any dispatch, so messages that are otherwise ignored appear as well.
  logLine("%s message 0x%x", s.name, message);
  ImporterState* state = reinterpret_cast<ImporterState*>((uintptr_t)*instanceData);
  switch (message) {
    case serverMessageValidate: {
      ServerValidateParams* v = static_cast<ServerValidateParams*>(param);
      if (v && v->classData && !std::strcmp(s.className, "ImageSaver"))
        std::strcpy(static_cast<char*>(v->classData) + imageSaverExtensionsOffset, "*.brk");
      if (v && v->classData && !std::strcmp(s.name, "Hostile")) {
        uint32_t flags = 0x80;
        // Copied as bytes because the class data is addressed by offset, not through a record
        // type.
        std::memcpy(static_cast<char*>(v->classData) + imageImporterFlagsOffset, &flags, sizeof flags);
      }
      return 0;
    }
    case serverMessageOpen:
      // Only importers keep state, and a repeated open retains the first counter instead of
      // restarting it.
      if (!std::strcmp(s.className, "ImageImporter") && !state) {
        state = new ImporterState{0};
        *instanceData = (uint32_t)(uintptr_t)state;
      }
      return 0;
    case serverMessageClose:
      // For exporters and the saver this is null, which delete accepts. The slot is then cleared,
      // so a second close frees nothing.
      delete state;
      *instanceData = 0;
      return 0;
    default:
      break;
  }
  // Each path in this block returns, so the code after it sees only exporters and the saver, whose
  // parameters are ExportParams.
  if (!std::strcmp(s.className, "ImageImporter")) {
    switch (message) {
      case serverClassMessage(1): {
        ImportParams* p = static_cast<ImportParams*>(param);
        HWND parent = static_cast<HWND>(p->hostBlock->parentWindow);
        // Records whether the host's window is disabled at this moment, which makes the effect of
        // class-data flag 0x80 visible in the log.
        logLine("parent %s", parent ? (IsWindowEnabled(parent) ? "enabled" : "disabled") : "none");
        p->result = std::strcmp(s.name, "Cancel") ? 1 : 0;
        return 0;
      }
      case serverClassMessage(2): {
        ImportCountParams* p = static_cast<ImportCountParams*>(param);
        // "Until Done" and "Hostile" leave the count at 0 and end through the no-more bit.
        p->pictureCount = !std::strcmp(s.name, "Three") ? 3 : !std::strcmp(s.name, "Skip") ? 2 : 0;
        return 0;
      }
      case serverClassMessage(4):
        if (state) importerInfo(s.name, state, static_cast<ImportPictureInfo*>(param));
        return 0;
      case serverClassMessage(5):
        return state ? importerRead(s.name, state, static_cast<ImportReadParams*>(param)) : 0;
      default:
        return 0;
    }
  }
  ExportParams* p = static_cast<ExportParams*>(param);
  switch (message) {
    case serverClassMessage(1):
      // "Broken" agrees here as well, so its failure comes only at the next message.
      p->answer = std::strcmp(s.name, "Decline") ? 1 : 0;
      if (p->reserved[0]) logLine("path %s", reinterpret_cast<const char*>((uintptr_t)p->reserved[0]));
      return 0;
    // "Broken" matches none of the branches below, so answer stays as it was on arrival.
    case serverClassMessage(2):
      if (!std::strcmp(s.name, "Hostile Reader")) {
        exportHostile(p);
      } else if (!std::strncmp(s.name, "Progress", 8)) {
        // The shared prefix leaves two cases: a total of 0 with a step to 7, or a total of 4 with
        // a step to 9.
        const bool zero = !std::strcmp(s.name, "Progress Zero");
        p->hostBlock->progressStep(p->context, 3);
        p->hostBlock->progressBegin(p->context, zero ? 0 : 4);
        p->hostBlock->progressStep(p->context, zero ? 7 : 9);
      } else if (!std::strcmp(s.className, "ImageExporter")) {
        exportCanvas(p);
      }
      return 0;
    default:
      return 0;
  }
}

// The entry point's signature carries no server index, so each instantiation fixes its own and
// passes it on.
template <int N>
uint32_t PLUGIN_CALL entry(ServerInstance*, uint32_t message, void* param, uint32_t* instanceData) {
  return serverMessage(N, message, param, instanceData);
}

// Position N must hold entry<N>: the class, name and entry point asked for under one index all
// have to mean the same row of servers.
const ServerMessageEntry entries[serverCount] = {entry<0>, entry<1>, entry<2>, entry<3>, entry<4>,
                                                 entry<5>, entry<6>, entry<7>, entry<8>, entry<9>,
                                                 entry<10>, entry<11>};

}  // namespace

extern "C" {

__declspec(dllexport) uint32_t PLUGIN_CALL GetTVSPVersion(void) { return 1600; }

__declspec(dllexport) const char* PLUGIN_CALL GetServerClass(uint32_t index) {
  return index < (uint32_t)serverCount ? servers[index].className : nullptr;
}

__declspec(dllexport) const char* PLUGIN_CALL GetServerName(uint32_t index) {
  return index < (uint32_t)serverCount ? servers[index].name : nullptr;
}

__declspec(dllexport) ServerMessageEntry PLUGIN_CALL GetServerAccess(uint32_t index) {
  return index < (uint32_t)serverCount ? entries[index] : nullptr;
}
}
