/*
 * Fills the HostBlock through which plug-ins reach the host's function tables, and implements the
 * host and memory functions in them. hostBlockInit clears the block and stores pointers to tables,
 * so a block can be built on the stack for one job. colorPick does this to drive the default
 * colour picker server through open, pick and close.
 */
#include "host/hostBlock.h"

#include <windows.h>

#include <cstdlib>
#include <cstring>

#include "host/colorConvert.h"
#include "host/hostLog.h"
#include "host/imageSource.h"
#include "host/serverInstance.h"
#include "host/serverRegistry.h"
#include "image/imageSuite.h"

namespace {

const SuiteHeader hostSuiteHeader = {hostSuiteVersion, 0};
const SuiteHeader colorSuiteHeader = {colorSuiteVersion, 0};
const SuiteHeader memorySuiteHeader = {memorySuiteVersion, 0};

uint32_t PLUGIN_CALL memReserved() { return 1; }

const HostSuite hostSuite = {&hostSuiteHeader, hostGetProgramDir, hostGetProgramDir2, hostGetInfo};
const ColorSuite colorSuite = {&colorSuiteHeader, colorPick, colorConvert};
const MemorySuite memorySuite = {&memorySuiteHeader, memGetFree, memAlloc, memFree, memReserved, memReserved};

}  // namespace

extern "C" int hostBlockInit(HostBlock* block) {
  if (!block) return 0;
  std::memset(block, 0, sizeof *block);
  block->hostSuite = &hostSuite;
  block->imageSuite = imageSuiteGetTable();
  block->colorSuite = &colorSuite;
  block->memorySuite = &memorySuite;
  block->imageSourceSuite = imageSourceSuiteGet();
  return 1;
}

extern "C" uint32_t PLUGIN_CALL hostGetProgramDir(char* buffer, uint32_t size) {
  if (!buffer || size == 0) return 0;
  char path[MAX_PATH + 1];
  DWORD length = GetModuleFileNameA(static_cast<HMODULE>(hostGetModule()), path, MAX_PATH);
  // A returned length of MAX_PATH means the path was cut off, so it counts as a failure.
  if (length == 0 || length >= MAX_PATH) {
    buffer[0] = 0;
    return 0;
  }
  path[length] = 0;
  char* slash = std::strrchr(path, '\\');
  char* other = std::strrchr(path, '/');
  if (other > slash) slash = other;
  // The separator is kept: C:\App\host.exe becomes C:\App\, so callers append names directly.
  if (slash) slash[1] = 0;
  else path[0] = 0;
  return hostCopyText(buffer, size, path);
}

extern "C" uint32_t PLUGIN_CALL hostGetProgramDir2(char* buffer, uint32_t size) {
  return hostGetProgramDir(buffer, size);
}

// The caller sets info[0] to 1 and must provide eight values, because info[1] to info[7] are
// written.
extern "C" uint32_t PLUGIN_CALL hostGetInfo(uint32_t* info) {
  if (!info || info[0] != 1) return 0;
  static const uint32_t values[7] = {15, 1, 1, 0xFFFFFFFFu, 0xFFFFFFFFu, 1, 0};
  for (int i = 0; i < 7; i++) info[1 + i] = values[i];
  return 1;
}

extern "C" int32_t PLUGIN_CALL memGetFree(void) { return -1; }

// A size of zero still asks for one byte, so a null result means failure. Blocks must be released
// through memFree, which uses the matching free.
extern "C" uint32_t PLUGIN_CALL memAlloc(uint32_t size, void** out) {
  if (!out) return 0;
  *out = std::malloc(size ? size : 1);
  return *out ? 1 : 0;
}

extern "C" uint32_t PLUGIN_CALL memFree(void* block) {
  if (!block) return 0;
  std::free(block);
  return 1;
}

extern "C" uint32_t PLUGIN_CALL colorPick(void* caller, ColorRecord* record, void* options) {
  if (!record) return 0;
  ServerRecord* server = serverFind("ColorPicker", "Default");
  if (!server) return 0;
  ServerInstance* instance = serverInstanceCreate(server);
  if (!instance) return 0;
  // This block is shared by all three messages and must live until the close message has returned.
  HostBlock block;
  hostBlockInit(&block);
  block.module = serverInstanceGetModule(instance);
  if (caller) block.parentWindow = static_cast<void**>(caller)[1];
  ServerOpenParams open = {&block};
  hostSendMessage(instance, serverMessageOpen, &open);
  // The accepted field starts at 0, so a picker that never sets it counts as cancelled.
  ColorPickRequest request = {&block, record, options, 0};
  hostSendMessage(instance, serverClassMessage(1), &request);
  hostSendMessage(instance, serverMessageClose, &open);
  serverInstanceDestroy(instance);
  return request.accepted == 1 ? 1 : 0;
}

const HostSuite* hostSuiteGet() { return &hostSuite; }
const ColorSuite* colorSuiteGet() { return &colorSuite; }
const MemorySuite* memorySuiteGet() { return &memorySuite; }
