// A configurable probe server library for the host's tests. What it offers is chosen per build:
//   PROBE_SERVERS   "Class:Name:validateAnswer:openAnswer,..." (an empty entry ends the class list
//                   there for GetServerClass while later entries stay readable by index)
//   PROBE_BUILD     the protocol build it reports; PROBE_NO_VERSION leaves GetTVSPVersion out
//   PROBE_PARAMS    typed parameters, one of each tag and one of an unknown tag
//   PROBE_SUITE     APISuite answer: 0 no table, 1 a 16-byte table, 2 a huge size, 3 a 0xF0 table
//   PROBE_PICKER    answers the colour-picker message by accepting (1, 2, 3, 4)
//   PROBE_HOSTBLOCK reads the HostBlock of message 1 through its suites and logs what it saw
//   PROBE_NO_ACCESS GetServerAccess gives no message entry
//   PROBE_FILTER    ImageFilter runs by server name: "Invert" inverts the whole picture in two bands
//                   with progress and updates, "Cancel" inverts and answers 0, "Tools/One Tile" inverts
//                   one pixel at (1, 1); each logs its messages and what it was handed
//   PROBE_ENDLESS   a server list that never ends: every index names server "S<index>"
// Every call is written as one line to "<library path>.log".
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/pluginApi.h"

#ifndef PROBE_SERVERS
// Used when the build names no servers: one ImageFilter server called "Probe" that answers 0 to
// both validate and open.
#define PROBE_SERVERS "ImageFilter:Probe:0:0"
#endif
#ifndef PROBE_BUILD
#define PROBE_BUILD 1600
#endif

namespace {

// Bounds both the servers array and the entries table. The table lists its functions one by one,
// so a higher limit needs more of them there, or the new indexes would get null entries.
enum { maxServers = 8 };

struct ProbeServer {
  char className[64];
  char name[400];
  uint32_t validateAnswer;
  uint32_t openAnswer;
  // 0 for an empty list entry. Only GetServerClass looks at it, which is how the class list can
  // end early while names and message entries go on.
  int present;
};

ProbeServer servers[maxServers];
// -1 means that PROBE_SERVERS has not been parsed yet; parseServers leaves 0 or more here and then
// does nothing on later calls.
int serverCount = -1;
// Empty until probeLog first needs it, then kept for the life of the library. The 8 spare bytes
// hold ".log" and the terminator even when the module path fills MAX_PATH.
char logPath[MAX_PATH + 8];

// Takes a printf format and its arguments and adds the newline itself. The file is reopened for
// every line, so each line is complete on disk before the next call.
void probeLog(const char* format, ...) {
#ifdef PROBE_ENDLESS
  return;  // thousands of servers: nothing worth a line each
#endif
  if (!logPath[0]) {
    HMODULE self = nullptr;
    // The address of this function identifies the library itself, so the log lands beside it and
    // not beside the program. The reference count stays as it was.
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&probeLog), &self);
    DWORD n = GetModuleFileNameA(self, logPath, MAX_PATH);
    logPath[n] = 0;
    std::strcat(logPath, ".log");
  }
  FILE* file = std::fopen(logPath, "a");
  if (!file) return;
  va_list args;
  va_start(args, format);
  std::vfprintf(file, format, args);
  va_end(args);
  std::fputc('\n', file);
  std::fclose(file);
}

// Splits PROBE_SERVERS at commas into servers and each entry at colons into four fields.
// "A:x:0:5,,B:y:1:0" gives three servers: index 0 opens with answer 5, index 1 is not present, and
// index 2 is still reachable by name. Whatever needs the list calls this first, because the host
// may start with any export.
void parseServers() {
  if (serverCount >= 0) return;
  serverCount = 0;
  const char* p = PROBE_SERVERS;
  while (serverCount < maxServers) {
    const char* end = std::strchr(p, ',');
    size_t length = end ? (size_t)(end - p) : std::strlen(p);
    char entry[512];
    // An overlong entry is cut to 511 characters. The next entry is found from the comma and not
    // from this length, so the cut does not disturb it.
    if (length >= sizeof entry) length = sizeof entry - 1;
    std::memcpy(entry, p, length);
    entry[length] = 0;
    ProbeServer& s = servers[serverCount];
    char* fields[4] = {entry, nullptr, nullptr, nullptr};
    // Each colon becomes a terminator and the next field starts right after it. Once a colon is
    // missing the remaining fields stay null, and they become an empty name or the answer 0 below.
    for (int f = 1; f < 4; f++) {
      char* colon = fields[f - 1] ? std::strchr(fields[f - 1], ':') : nullptr;
      if (colon) {
        *colon = 0;
        fields[f] = colon + 1;
      }
    }
    s.present = entry[0] != 0;
    std::snprintf(s.className, sizeof s.className, "%s", fields[0]);
    std::snprintf(s.name, sizeof s.name, "%s", fields[1] ? fields[1] : "");
    // Base 0 lets the build write answers in decimal or in hex: "16" and "0x10" both give 16.
    s.validateAnswer = fields[2] ? (uint32_t)std::strtoul(fields[2], nullptr, 0) : 0;
    s.openAnswer = fields[3] ? (uint32_t)std::strtoul(fields[3], nullptr, 0) : 0;
    serverCount++;
    // The last entry has no comma after it. Entries beyond maxServers are ignored, since the loop
    // condition ends the parse first.
    if (!end) break;
    p = end + 1;
  }
}

#ifdef PROBE_PARAMS
struct ProbeParam {
  uint32_t id;
  uint32_t tag;
  // Number of bytes that get and set copy; it must not exceed the 8 bytes that ProbeValues keeps
  // for each parameter.
  uint32_t size;
};
const ProbeParam probeParams[] = {
    {100, paramTypeUByte, 1}, {101, paramTypeSByte, 1}, {102, paramTypeUWord, 2},
    {103, paramTypeSWord, 2}, {104, paramTypeULong, 4}, {105, paramTypeSLong, 4},
    {106, paramTypeFloat, 4}, {107, paramTypeDouble, 8}, {108, 0x78787878, 4}};
enum { probeParamCount = sizeof probeParams / sizeof probeParams[0] };

// Per-instance values: byte i of parameter k starts as 0x10 * (k + 1) + i.
struct ProbeValues {
  unsigned char bytes[probeParamCount][8];
};

// Allocates the values on the first get or set and keeps their address in the instance word, where
// 0 means none yet. Parameter 102 is at index 2, so its bytes start at 0x30, 0x31 and read as the
// word 0x3130. The close message frees the block.
ProbeValues* instanceValues(uint32_t* instanceData) {
  if (!*instanceData) {
    ProbeValues* values = static_cast<ProbeValues*>(std::calloc(1, sizeof(ProbeValues)));
    for (int k = 0; k < probeParamCount; k++)
      for (int i = 0; i < 8; i++) values->bytes[k][i] = (unsigned char)(0x10 * (k + 1) + i);
    *instanceData = (uint32_t)(uintptr_t)values;
  }
  return reinterpret_cast<ProbeValues*>((uintptr_t)*instanceData);
}

// Turns a parameter id into its row in probeParams, which is also its row in ProbeValues; -1 for
// an unknown id, which get and set answer with serverResultBadParameters.
int paramIndex(uint32_t id) {
  for (int k = 0; k < probeParamCount; k++)
    if (probeParams[k].id == id) return k;
  return -1;
}
#endif

#if defined(PROBE_SUITE)
// 256 bytes, enough for the 0xF0 bytes that the suite message can report. Only the first word is
// ever filled, so the other slots stay null.
uint32_t suiteTable[256 / 4];
const uint32_t suiteHeader[2] = {4, 0};
#endif

#ifdef PROBE_HOSTBLOCK
// Calls the host's suites and logs what came back. A missing host suite is logged as zeros and
// empty text, while a missing memory or colour suite leaves its line out.
void logHostBlock(const HostBlock* block) {
  if (!block) {
    probeLog("hostblock null");
    return;
  }
  const HostSuite* host = block->hostSuite;
  uint32_t info[8] = {1, 0, 0, 0, 0, 0, 0, 0};
  uint32_t got = host ? host->getInfo(info) : 0;
  probeLog("hostinfo %u: %u %u %u %d %d %u %u", got, info[1], info[2], info[3], (int)info[4], (int)info[5],
           info[6], info[7]);
  // The 7s are filler: if getInfo leaves the second word alone, the log shows 7.
  uint32_t other[8] = {2, 7, 7, 7, 7, 7, 7, 7};
  got = host ? host->getInfo(other) : 0;
  probeLog("hostinfo2 %u: %u", got, other[1]);
  char folder[300] = "";
  got = host ? host->getProgramDir(folder, sizeof folder) : 0;
  probeLog("programdir %u: %s", got, folder);
  // A buffer of five bytes shows how the host handles one too small for the path; "xxxx" in the
  // log means that nothing was written.
  char small[5] = "xxxx";
  got = host ? host->getProgramDir2(small, sizeof small) : 0;
  probeLog("programdir2 %u: %s", got, small);
  probeLog("versions %u %u %u %u %u", host ? host->header->version : 0,
           block->imageSuite ? block->imageSuite->versionRecord->version : 0,
           block->colorSuite ? block->colorSuite->header->version : 0,
           block->memorySuite ? block->memorySuite->header->version : 0,
           block->imageSourceSuite ? block->imageSourceSuite->header->version : 0);
  if (block->memorySuite) {
    void* memory = nullptr;
    uint32_t a = block->memorySuite->memAlloc(64, &memory);
    // Writing all 64 bytes shows that the block is really usable. Both frees come before the log
    // call, so the free amount it prints is measured after them.
    if (memory) std::memset(memory, 0x5A, 64);
    uint32_t f = block->memorySuite->memFree(memory);
    uint32_t fn = block->memorySuite->memFree(nullptr);
    probeLog("memory %d %u %u %u", (int)block->memorySuite->memGetFree(), a, f, fn);
  }
  if (block->colorSuite) {
    // The source components 10, 20, 31 go in with an empty result, so nonzero values in the log
    // come from the conversion.
    ColorRecord record = {8, 2, 0, 0, {10, 20, 31, 0}, {0, 0, 0, 0}};
    uint32_t c = block->colorSuite->colorConvert(&record);
    probeLog("convert %u %u %u", c, record.result[0], record.resultMode);
  }
}
#endif

#ifdef PROBE_FILTER
// Inverts rows [top, bottom) of the source into the destination, in two bands, with progress.
void filterInvert(FilterParams* p, int32_t left, int32_t top, int32_t width, int32_t height) {
  HostBlock* block = p->hostBlock;
  const ImageSourceSuite* sources = block->imageSourceSuite;
  const ImageSuite* images = block->imageSuite;
  uint32_t mode = 0;
  // The work image takes the source's mode, so the rows are read and written back without a change
  // of mode.
  sources->getMode(p->sourceImage, &mode);
  struct Image* band = images->imageCreate(width, height, (int32_t)mode);
  // Leaving before progressBegin keeps the begin and end calls paired.
  if (!band) return;
  if (block->progressBegin) block->progressBegin(p->context, 2);
  // A height of 1 would give a half of 0 and the loop would never advance, so the whole height is
  // used then. Height 10 gives bands of 5 rows at 0 and 5.
  int32_t half = height / 2 > 0 ? height / 2 : height;
  for (int32_t y = 0, step = 1; y < height; y += half, step++) {
    // Keeps the last band inside the area: height 5 is done as 2, 2 and 1 rows.
    int32_t rows = height - y < half ? height - y : half;
    sources->readRect(band, 0, 0, width, rows, p->sourceImage, left, top + y);
    // The band is blitted onto itself, so the samples change in the work image and the source
    // picture stays as it was.
    images->imageBlit(band, band, 0, 0, width, rows, 0, 0, 4);
    sources->write(p->destinationImage, left, top + y, width, rows, band, 0, 0);
    // Called after the write, so the host is told only about rows that are already in the
    // destination.
    if (p->update) p->update(p->context, p->destinationImage, left, top + y, width, rows);
    if (block->progressStep) block->progressStep(p->context, (uint32_t)step);
  }
  if (block->progressEnd) block->progressEnd(p->context);
  images->imageFree(band);
}

void filterLog(const char* name, FilterParams* p) {
  char source[256] = "", selection[256] = "";
  const ImageSourceSuite* sources = p->hostBlock->imageSourceSuite;
  sources->getName(p->sourceImage, source, sizeof source);
  // The selection is optional; without one the log shows an empty name.
  if (p->selection) sources->getName(p->selection, selection, sizeof selection);
  probeLog("filter %s source \"%s\" transparency %d %d selection \"%s\" %d %d %d %d colours %u %u res %08x", name,
           source, p->sourceTransparency ? 1 : 0, p->destinationTransparency ? 1 : 0, selection,
           (int)p->selectionBounds[0], (int)p->selectionBounds[1], (int)p->selectionBounds[2],
           (int)p->selectionBounds[3], p->firstColor[0], p->secondColor[0], (unsigned)p->resolutionX);
}
#endif

// All entry functions end up here. The index picks the server's row in servers, and the result
// goes back to the host as the answer to the message.
uint32_t serverMessage(int index, ServerInstance* instance, uint32_t message, void* param, uint32_t* instanceData) {
  (void)instance;
  (void)instanceData;  // read by the parameter variants only
  probeLog("message %d 0x%x", index, message);
  parseServers();
  const ProbeServer& s = servers[index];
  switch (message) {
    case serverMessageValidate: {
      ServerValidateParams* v = static_cast<ServerValidateParams*>(param);
      // Only for ImageSaver is classData taken as a block with an extension list at this offset;
      // for other classes it is left untouched.
      if (v && v->classData && !std::strcmp(s.className, "ImageSaver"))
        std::strcpy(static_cast<char*>(v->classData) + imageSaverExtensionsOffset, "*.prb;prob");
      return s.validateAnswer;
    }
    case serverMessageOpen: {
#ifdef PROBE_HOSTBLOCK
      ServerOpenParams* open = static_cast<ServerOpenParams*>(param);
      logHostBlock(open ? open->hostBlock : nullptr);
#endif
      return s.openAnswer;
    }
    case serverMessageClose:
#ifdef PROBE_PARAMS
      // Without a get or set the word is still 0, and freeing null does nothing. Clearing it
      // afterwards keeps a later message from using the freed block.
      std::free(reinterpret_cast<void*>((uintptr_t)*instanceData));
      *instanceData = 0;
#endif
      return 0;
#ifdef PROBE_PARAMS
    case serverMessageParamCount:
      static_cast<ParamCountRequest*>(param)->count = probeParamCount;
      return 0;
    case serverMessageParamInfo: {
      ParamInfoRequest* r = static_cast<ParamInfoRequest*>(param);
      if (r->index >= (uint32_t)probeParamCount) return serverResultBadParameters;
      r->parameterId = probeParams[r->index].id;
      r->typeTag = probeParams[r->index].tag;
      return 0;
    }
    case serverMessageParamGet: {
      ParamGetRequest* r = static_cast<ParamGetRequest*>(param);
      int k = paramIndex(r->parameterId);
      if (k < 0) return serverResultBadParameters;
      // Copies just the bytes of the parameter's type, so the host's buffer must have room for up
      // to 8.
      std::memcpy(r->value, instanceValues(instanceData)->bytes[k], probeParams[k].size);
      std::snprintf(r->name, 256, "param%u", r->parameterId);
      std::snprintf(r->label, 256, "label%u", r->parameterId);
      return 0;
    }
    case serverMessageParamSet: {
      ParamSetRequest* r = static_cast<ParamSetRequest*>(param);
      int k = paramIndex(r->parameterId);
      if (k < 0) return serverResultBadParameters;
      const unsigned char* v = static_cast<const unsigned char*>(r->value);
      std::memcpy(instanceValues(instanceData)->bytes[k], v, probeParams[k].size);
      char hex[32] = "";
      // Bytes are logged in memory order, so the word 0x1234 appears as 3412. The longest value, 8
      // bytes, takes 16 digits and a terminator.
      for (uint32_t i = 0; i < probeParams[k].size; i++) std::sprintf(hex + 2 * i, "%02x", v[i]);
      probeLog("set %u %s", r->parameterId, hex);
      return 0;
    }
#endif
#ifdef PROBE_SUITE
    case serverClassMessage(2): {
      APISuiteRequest* r = static_cast<APISuiteRequest*>(param);
      probeLog("suite version %u", r->version);
      suiteTable[0] = (uint32_t)(uintptr_t)suiteHeader;
      switch (PROBE_SUITE) {
        // A null table with a plausible size: the host has to look at the pointer and not only at
        // the size.
        case 0: r->table = nullptr; r->size = 0xF0; break;
        case 1: r->table = suiteTable; r->size = 0x10; break;
        // The size claimed is far beyond the 256 bytes that suiteTable really has.
        case 2: r->table = suiteTable; r->size = 0xFFFFFFF0u; break;
        default: r->table = suiteTable; r->size = 0xF0; break;
      }
      return 0;
    }
#endif
#ifdef PROBE_PICKER
    case serverClassMessage(1): {
      ColorPickRequest* r = static_cast<ColorPickRequest*>(param);
      // The options block starts with a pointer to the prompt text, hence the double indirection.
      const char* prompt = r->options ? *static_cast<const char* const*>(r->options) : nullptr;
      probeLog("pick parent %p prompt %s", r->hostBlock ? r->hostBlock->parentWindow : nullptr,
               prompt ? prompt : "(none)");
      for (int i = 0; i < 4; i++) r->record->result[i] = (uint32_t)(i + 1);
      r->accepted = 1;
      return 0;
    }
#endif
#ifdef PROBE_FILTER
    // This case shares its number with the picker's, and the next one with the suite's, so
    // PROBE_FILTER cannot be combined with either in one build.
    case serverClassMessage(1):
      filterLog(s.name, static_cast<FilterParams*>(param));
      return 0;
    case serverClassMessage(2): {
      FilterParams* p = static_cast<FilterParams*>(param);
      int32_t width = 0, height = 0;
      p->hostBlock->imageSourceSuite->getSize(p->sourceImage, &width, &height);
      if (!std::strcmp(s.name, "Tools/One Tile")) {
        filterInvert(p, 1, 1, 1, 1);
      } else {
        filterInvert(p, 0, 0, width, height);
      }
      // strcmp gives 0 only for "Cancel", so that server reports 0 although its pixels are already
      // written, and the others report 1.
      p->result = std::strcmp(s.name, "Cancel") ? 1 : 0;
      return 0;
    }
    case serverClassMessage(3):
      probeLog("finish %s", s.name);
      return 0;
#endif
    default:
      return 0;
  }
}

// The host passes no server index, so each instantiation carries its own as N.
template <int N>
uint32_t PLUGIN_CALL entry(ServerInstance* instance, uint32_t message, void* param, uint32_t* instanceData) {
  return serverMessage(N, instance, message, param, instanceData);
}

const ServerMessageEntry entries[maxServers] = {entry<0>, entry<1>, entry<2>, entry<3>,
                                                entry<4>, entry<5>, entry<6>, entry<7>};

}  // namespace

extern "C" {

#ifndef PROBE_NO_VERSION
__declspec(dllexport) uint32_t PLUGIN_CALL GetTVSPVersion(void) {
  probeLog("GetTVSPVersion");
  return PROBE_BUILD;
}
#endif

#ifdef PROBE_ENDLESS
__declspec(dllexport) const char* PLUGIN_CALL GetServerClass(uint32_t) { return "ImageFilter"; }
__declspec(dllexport) const char* PLUGIN_CALL GetServerName(uint32_t index) {
  // One buffer serves every call, so a name must be copied before the next is asked for. Index 42
  // gives "S00042".
  static char name[32];
  std::snprintf(name, sizeof name, "S%05u", index);
  return name;
}
// All of the endless servers share entry 0, and with it the first server's parsed answers.
__declspec(dllexport) ServerMessageEntry PLUGIN_CALL GetServerAccess(uint32_t) { return entries[0]; }
#else
__declspec(dllexport) const char* PLUGIN_CALL GetServerClass(uint32_t index) {
  probeLog("GetServerClass %u", index);
  parseServers();
  // An empty list entry gives null here, just as an index past the end does.
  if (index >= (uint32_t)serverCount || !servers[index].present) return nullptr;
  return servers[index].className;
}

__declspec(dllexport) const char* PLUGIN_CALL GetServerName(uint32_t index) {
  probeLog("GetServerName %u", index);
  parseServers();
  if (index >= (uint32_t)serverCount) return nullptr;
  return servers[index].name;
}

__declspec(dllexport) ServerMessageEntry PLUGIN_CALL GetServerAccess(uint32_t index) {
  probeLog("GetServerAccess %u", index);
  parseServers();
  // The check also keeps the index inside entries, since serverCount never exceeds maxServers.
  if (index >= (uint32_t)serverCount) return nullptr;
#ifdef PROBE_NO_ACCESS
  return nullptr;
#else
  return entries[index];
#endif
}
#endif
}
