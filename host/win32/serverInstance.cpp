/*
 * Loads the library behind a server record and carries messages between the host and that server's
 * entry point. serverInstanceCreate pairs the loaded module with the entry the library returns for
 * the record's id. hostSendMessage then stands in front of that entry and tracks the open state
 * that gated messages need. Cloning, closing and the suite functions are sequences of such
 * messages. An instance borrows its record but holds its own reference to the module, so the
 * record has to outlive the instance.
 */
#include "host/serverInstance.h"

#include <windows.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "host/hostBlock.h"
#include "host/hostLog.h"
#include "image/object.h"

namespace {

// An export the library lacks comes back as null, so callers test the pointer before using it.
template <typename Proc>
Proc libraryEntry(HMODULE module, const char* name) {
  return reinterpret_cast<Proc>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// Value sizes of the typed parameters; 0 for a tag the host does not know.
uint32_t paramTypeSize(uint32_t tag) {
  switch (tag) {
    case paramTypeUByte:
    case paramTypeSByte: return 1;
    case paramTypeUWord:
    case paramTypeSWord: return 2;
    case paramTypeULong:
    case paramTypeSLong:
    case paramTypeFloat: return 4;
    case paramTypeDouble: return 8;
    // serverInstanceClone tests this result only against 0, so a tag missing above means the
    // parameter is skipped.
    default: return 0;
  }
}

// Bounds the clone loop, whose count is reported by the plug-in.
enum { cloneMaxParameters = 4096 };

}  // namespace

// The zeroed block means an instance starts closed and without ownerData. The result is null when
// the record is null, memory runs out, or the library is refused or does not load.
ServerInstance* serverInstanceCreate(ServerRecord* record) {
  if (!record) return nullptr;
  ServerInstance* instance = static_cast<ServerInstance*>(std::calloc(1, sizeof(ServerInstance)));
  if (!instance) return nullptr;
  HMODULE module = nullptr;
  if (hostLibraryPathIsAllowed(record->dllPath)) {
    // Stops Windows from showing error boxes for a broken library. The mode belongs to the whole
    // process, so the old one is restored right after the load.
    UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
    module = LoadLibraryExA(record->dllPath, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    SetErrorMode(oldMode);
  }
  if (!module) {
    std::free(instance);
    hostLog("cannot create server instance: not enough memory");
    return nullptr;
  }
  instance->module = module;
  instance->server = record;
  auto getClass = libraryEntry<GetServerClassProc>(module, "GetServerClass");
  auto getName = libraryEntry<GetServerNameProc>(module, "GetServerName");
  auto getAccess = libraryEntry<GetServerAccessProc>(module, "GetServerAccess");
  if (getClass) getClass(record->serverId);
  if (getName) getName(record->serverId);
  // A library without GetServerAccess still yields an instance; its null entry is caught in
  // hostSendMessage.
  if (getAccess) instance->entry = getAccess(record->serverId);
  return instance;
}

// Sends no close message itself: serverInstanceClose does that first, while the entry still points
// into loaded code. ownerData is released with free, so it must be null or come from malloc or
// calloc.
int serverInstanceDestroy(ServerInstance* instance) {
  if (!instance) {
    hostLog("cannot destroy server instance: invalid server");
    return 0;
  }
  if (instance->module) FreeLibrary(static_cast<HMODULE>(instance->module));
  std::free(instance->ownerData);
  std::free(instance);
  return 1;
}

void* serverInstanceGetModule(ServerInstance* instance) {
  if (!instance) {
    hostLog("cannot get server instance: invalid server");
    return nullptr;
  }
  return instance->module;
}

ServerRecord* serverInstanceGetServer(ServerInstance* instance) {
  if (!instance) {
    hostLog("cannot get server instance: invalid server");
    return nullptr;
  }
  return instance->server;
}

uint32_t hostSendMessage(ServerInstance* instance, uint32_t message, void* param) {
  if (!instance) {
    hostLog("cannot send message: invalid server");
    return serverResultInvalidServer;
  }
  // A record with build 0, as hostLoadPlugin stores when the library exports no version, is
  // refused here for any protocol build above 0.
  if (!instance->server || instance->server->build < (uint32_t)hostProtocolBuild) {
    hostLog("server does not support messaging");
    return serverResultInvalidServer;
  }
  if (message == serverMessageOpen) {
    // Set before the entry runs, so the flag follows the message sent and not the server's answer.
    instance->open = 1;
  } else if (message == serverMessageClose) {
    instance->open = 0;
  } else if (message < (uint32_t)serverMessageFirstGated) {
    hostLogFormat("sending host message: %d", (int)message);
  } else if (!instance->open) {
    return serverResultNotOpen;
  }
  if (!instance->entry) {
    hostLog("server does not support messaging");
    return serverResultInvalidServer;
  }
  // The server gets the address of instanceData, so a value it stores there comes back with the
  // next message to this instance.
  return instance->entry(instance, message, param, &instance->instanceData);
}

// Returns null only when the source is null or no new instance can be made. If the parameters
// cannot be copied, the caller still gets the new instance, without their values.
ServerInstance* serverInstanceClone(ServerInstance* source, int copyParameters) {
  if (!source) return nullptr;
  ServerInstance* copy = serverInstanceCreate(source->server);
  if (!copy || !copyParameters || !source->open) return copy;
  HostBlock block;
  hostBlockInit(&block);
  ServerOpenParams open = {&block};
  if (hostSendMessage(copy, serverMessageOpen, &open) != serverResultOk) return copy;
  if (hostSendMessage(source, serverMessageBeginParams, nullptr) != serverResultOk) return copy;
  hostSendMessage(copy, serverMessageBeginParams, nullptr);
  ParamCountRequest countRequest = {&block, 0};
  hostSendMessage(source, serverMessageParamCount, &countRequest);
  // The request starts at 0, so a server that leaves the count alone copies nothing; a reported
  // 5000 is cut to 4096.
  uint32_t count = countRequest.count < cloneMaxParameters ? countRequest.count : uint32_t(cloneMaxParameters);
  for (uint32_t index = 0; index < count; index++) {
    ParamInfoRequest info = {&block, index, 0, 0, 0, 0};
    // Turns the position into a parameterId, by which the value is then read and written.
    hostSendMessage(source, serverMessageParamInfo, &info);
    // A tag without a known size has no value buffer: its value is not copied.
    if (!paramTypeSize(info.typeTag)) continue;
    // One roomy buffer for every tag, so a server writing more than the tag's size hits no neighbour.
    union {
      unsigned char bytes[16];
      double aligned;
    } value;
    // Cleared for each parameter, so bytes the source does not write reach the copy as zeros and
    // not as stack leftovers.
    std::memset(&value, 0, sizeof value);
    char name[256] = {0}, label[256] = {0};
    ParamGetRequest get = {&block, 0, info.parameterId, name, label, value.bytes};
    hostSendMessage(source, serverMessageParamGet, &get);
    // The source's id serves the copy unchanged, since both instances come from the same record.
    ParamSetRequest set = {&block, 0, info.parameterId, value.bytes};
    hostSendMessage(copy, serverMessageParamSet, &set);
  }
  hostSendMessage(source, serverMessageEndParams, nullptr);
  hostSendMessage(copy, serverMessageEndParams, nullptr);
  return copy;
}

int serverInstanceClose(ServerInstance* instance) {
  if (!instance) return 0;
  HostBlock block;
  hostBlockInit(&block);
  block.module = instance->module;
  ServerOpenParams close = {&block};
  hostSendMessage(instance, serverMessageClose, &close);
  return serverInstanceDestroy(instance);
}

int hostInstallObjectHooks() {
  ObjectServerHooks hooks = {hostSendMessage, serverInstanceClone, serverInstanceClose};
  return objectSetServerHooks(&hooks);
}

// Opens the server, asks for its table and hands out a private copy of it. On success the instance
// stays loaded, because the table can point into its library, until apiSuiteRelease gets the same
// pointer back.
int apiSuiteAcquireSized(const char* serverName, uint32_t version, uint32_t minimumSize, void** suite) {
  if (!serverName || !suite) return 0;
  ServerRecord* record = serverFind("APISuite", serverName);
  if (!record) return 0;
  ServerInstance* instance = serverInstanceCreate(record);
  if (!instance) return 0;
  HostBlock block;
  hostBlockInit(&block);
  ServerOpenParams open = {&block};
  hostSendMessage(instance, serverMessageOpen, &open);
  APISuiteRequest request = {version, nullptr, 0};
  hostSendMessage(instance, serverClassMessage(2), &request);
  // A table shorter than its users need, or of an unbelievable size, counts as none.
  if (minimumSize < 4) minimumSize = 4;
  if (!request.table || request.size < minimumSize || request.size > apiSuiteMaximumSize) {
    serverInstanceDestroy(instance);
    return 0;
  }
  // Header and table share one block: a 40-byte table takes the header's offset plus 40 bytes.
  APISuiteBlock* copy = static_cast<APISuiteBlock*>(std::calloc(1, offsetof(APISuiteBlock, table) + request.size));
  if (!copy) {
    hostSendMessage(instance, serverMessageClose, &open);
    serverInstanceDestroy(instance);
    return 0;
  }
  copy->server = record;
  copy->instance = instance;
  std::memcpy(copy->table, request.table, request.size);
  *suite = copy->table;
  return 1;
}

int apiSuiteAcquire(const char* serverName, uint32_t version, void** suite) {
  return apiSuiteAcquireSized(serverName, version, 4, suite);
}

// Steps back from the table to its header, so only a pointer from an acquire call will do. The
// table must not be used afterwards.
int apiSuiteRelease(void* suite) {
  if (!suite) return 0;
  APISuiteBlock* copy =
      reinterpret_cast<APISuiteBlock*>(static_cast<unsigned char*>(suite) - offsetof(APISuiteBlock, table));
  HostBlock block;
  hostBlockInit(&block);
  ServerOpenParams close = {&block};
  hostSendMessage(copy->instance, serverMessageClose, &close);
  serverInstanceDestroy(copy->instance);
  std::free(copy);
  return 1;
}
