/*
 * Keeps the host's list of server classes and, inside each class, a name-ordered list of server
 * records. A folder scan offers files to hostLoadPlugin, which registers the servers a library
 * lists; registration loads the server through serverInstanceCreate, sends it a validate message
 * and links the record. Lookups and getters read the same lists and hand out the records
 * themselves, which stay valid until hostReset frees them. The lists have no locks, so threads
 * must not change and read them at once. hostStart belongs before any scan or callback setup,
 * since it clears both.
 */
#include "host/serverRegistry.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/hostBlock.h"
#include "host/hostLog.h"
#include "host/pluginApi.h"
#include "host/serverInstance.h"

namespace {

// Head of the list that owns the classes and, through them, their records.
ServerClass* firstClass = nullptr;
HostRegisterCallback registerCallback = nullptr;
void* registerUserData = nullptr;
// Left alone by hostStart, so it may be set earlier.
void* programModule = nullptr;

// Null is the normal result for a class other than these three, and also what a failed allocation
// gives.
void* classDataCreate(const char* className) {
  size_t size = 0;
  if (!std::strcmp(className, "ImageSaver")) size = imageSaverClassDataSize;
  else if (!std::strcmp(className, "ImageImporter")) size = imageImporterClassDataSize;
  else if (!std::strcmp(className, "ImageExporter")) size = imageExporterClassDataSize;
  return size ? std::calloc(1, size) : nullptr;
}

// Does not unlink, so the record must be outside the list or the whole list must be going away.
void serverRecordFree(ServerRecord* record) {
  if (!record) return;
  std::free(record->classData);
  std::free(record);
}

// Links the record before the first server whose name sorts after it. Adding B to A, C stops at C:
// B goes between them, A's next and C's previous become B. The test needs hostCompareNames to
// return exactly -1 for "sorts before".
void serverClassInsertServer(ServerClass* serverClass, ServerRecord* record) {
  ServerRecord* last = nullptr;
  for (ServerRecord* s = serverClass->firstServer; s; s = s->next) {
    if (hostCompareNames(record->name, s->name) == -1) {
      record->next = s;
      record->previous = s->previous;
      if (s->previous) s->previous->next = record;
      else serverClass->firstServer = record;
      // Comes last because the lines above still need the old predecessor.
      s->previous = record;
      return;
    }
    last = s;
  }
  // Reached when no name sorts after the new one; a null last means the list was empty.
  record->previous = last;
  record->next = nullptr;
  if (last) last->next = record;
  else serverClass->firstServer = record;
}

template <typename Proc>
Proc libraryEntry(HMODULE module, const char* name) {
  return reinterpret_cast<Proc>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// Returns 0 only when this folder's own listing cannot be started; failures in subfolders or
// single plug-ins do not change the result.
int scanFolder(const char* folder, int recurse, int depth) {
  char pattern[MAX_PATH + 8];
  size_t length = std::strlen(folder);
  // The 5 covers the four characters of the search pattern and the terminator.
  if (length + 5 > sizeof pattern) return 0;
  std::memcpy(pattern, folder, length);
  std::memcpy(pattern + length, "\\*.*", 5);
  WIN32_FIND_DATAA entry;
  HANDLE listing = FindFirstFileA(pattern, &entry);
  if (listing == INVALID_HANDLE_VALUE) return 0;
  // A continue in this loop jumps to the FindNextFileA condition, so skipped entries still advance
  // the listing.
  do {
    char path[512];
    int n = std::snprintf(path, sizeof path, "%s\\%s", folder, entry.cFileName);
    // A path that does not fit the record's 256 characters would name another file once cut.
    if (n < 0 || n > 255) continue;
    if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      // Following these two entries would scan the same folder again or climb to its parent.
      if (!std::strcmp(entry.cFileName, ".") || !std::strcmp(entry.cFileName, "..")) continue;
      // The start folder has depth 0, so a limit of 3 would reach subfolders at depths 1 to 3. The
      // limit also ends a loop made by folder links.
      if (recurse && depth < hostMaxScanDepth) scanFolder(path, recurse, depth + 1);
    } else {
      // Files are offered whatever their extension; hostLoadPlugin turns away those that are not
      // loadable libraries.
      hostLoadPlugin(path);
    }
  } while (FindNextFileA(listing, &entry));
  FindClose(listing);
  return 1;
}

}  // namespace

int hostSetModule(void* module) {
  programModule = module;
  return 1;
}

void* hostGetModule() { return programModule; }

int hostStart() {
  firstClass = nullptr;
  registerCallback = nullptr;
  registerUserData = nullptr;
  // Libraries are never looked for in the current directory.
  SetDllDirectoryA("");
  hostInstallObjectHooks();
  hostLog("host started");
  return 1;
}

// Each next pointer is read before its node is freed. Live instances still point to their records,
// so they have to be closed before this call. The register callback stays set.
int hostReset() {
  ServerClass* c = firstClass;
  while (c) {
    ServerClass* nextClass = c->next;
    ServerRecord* s = c->firstServer;
    while (s) {
      ServerRecord* nextServer = s->next;
      serverRecordFree(s);
      s = nextServer;
    }
    std::free(c);
    c = nextClass;
  }
  firstClass = nullptr;
  hostLog("host reseted");
  return 1;
}

int hostShutdown() {
  hostReset();
  hostLog("host shutdown");
  return 1;
}

// Reports later registrations only; servers already listed are not replayed.
int hostSetRegisterCallback(HostRegisterCallback callback, void* userData) {
  registerCallback = callback;
  registerUserData = callback ? userData : nullptr;
  return 1;
}

// Accepts a path only if it begins with the program folder and no later step is "." or ".." or
// holds a colon. A remainder of a\..\b.dll is walked as a, .. and b.dll and refused at the second
// step.
int hostLibraryPathIsAllowed(const char* path) {
  if (!path) return 0;
  // Reads at most 256 characters, so text without a terminator in that range counts as too long;
  // 255 is the longest length accepted.
  size_t length = strnlen(path, 256);
  if (length == 0 || length > 255) return 0;
  char folder[256];
  if (!hostGetProgramDir(folder, sizeof folder)) return 0;
  size_t folderLength = std::strlen(folder);
  if (folderLength < 3 || length <= folderLength) return 0;
  // Case is ignored, as Windows normally does for file names.
  if (_strnicmp(path, folder, folderLength) != 0) return 0;
  // No step may lead out of the folder again.
  const char* p = path + folderLength;
  while (*p) {
    const char* end = p;
    while (*end && *end != '\\' && *end != '/') end++;
    size_t step = (size_t)(end - p);
    if ((step == 1 && p[0] == '.') || (step == 2 && p[0] == '.' && p[1] == '.')) return 0;
    // In a Windows path, a colon after the drive part names an alternate data stream of a file.
    if (std::memchr(p, ':', step)) return 0;
    // Skips one separator, so doubled separators give an empty step, which passes both tests.
    p = *end ? end + 1 : end;
  }
  return 1;
}

int hostScanPluginDir(const char* folder, int recurse) {
  if (!folder) return 0;
  return scanFolder(folder, recurse, 0);
}

// Holds the library just long enough to list and register its servers; instances made later load
// it again. The result is 1 once the library loads, even if it lists no servers or none could be
// registered.
int hostLoadPlugin(const char* path) {
  if (!hostLibraryPathIsAllowed(path)) return 0;
  UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  // With this flag the library's own dependencies are searched for starting in its folder and not
  // in the program's.
  HMODULE module = LoadLibraryExA(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  SetErrorMode(oldMode);
  if (!module) return 0;
  auto getClass = libraryEntry<GetServerClassProc>(module, "GetServerClass");
  auto getName = libraryEntry<GetServerNameProc>(module, "GetServerName");
  auto getAccess = libraryEntry<GetServerAccessProc>(module, "GetServerAccess");
  auto getVersion = libraryEntry<GetTVSPVersionProc>(module, "GetTVSPVersion");
  uint32_t count = 0;
  // Servers are numbered from 0 without gaps: the first null class name ends the count, and the
  // cap stops a library that never returns null.
  if (getClass) {
    while (count < hostMaxServersPerLibrary && getClass(count)) count++;
  }
  uint32_t build = 0;
  if (!getVersion) {
    hostLog("cannot get TVSP version");
  } else {
    build = getVersion();
    hostLogFormat("plugin TVSP version: %d (current: %d)", (int)build, (int)hostProtocolBuild);
  }
  char className[256], serverName[256];
  for (uint32_t index = 0; index < count; index++) {
    // Names from the library are cut to the record's fields and always terminated.
    hostCopyText(className, sizeof className, getClass(index));
    hostCopyText(serverName, sizeof serverName, getName ? getName(index) : nullptr);
    if (getAccess) getAccess(index);
    // Only borrows the path; registration copies it into the record.
    ServerRegInfo info = {path, build, index};
    hostRegisterServer(className, serverName, &info, 1);
  }
  // Has to follow the loop, since the export pointers and the names they return can live in the
  // library.
  FreeLibrary(module);
  return 1;
}

int hostRegisterServer(const char* className, const char* serverName, const ServerRegInfo* regInfo,
                       int pluginFlag) {
  (void)pluginFlag;
  if (!className || !serverName || !regInfo) {
    hostLog("cannot register server: invalid parameters");
    return 0;
  }
  return hostRegisterPluginServer(className, serverName, regInfo);
}

// Returns 0 for null arguments, a name already in the class, lack of memory or a library that does
// not load. A class created here stays listed when a later step fails, so a walk must expect
// classes without servers.
int hostRegisterPluginServer(const char* className, const char* serverName, const ServerRegInfo* regInfo) {
  if (!className || !serverName || !regInfo) {
    hostLog("cannot register server: invalid parameters");
    return 0;
  }
  ServerClass* serverClass = serverClassFind(className);
  if (!serverClass) {
    serverClass = static_cast<ServerClass*>(std::calloc(1, sizeof(ServerClass)));
    if (!serverClass) {
      hostLog("cannot create server class: not enough memory");
      return 0;
    }
    hostCopyText(serverClass->name, sizeof serverClass->name, className);
    // New classes go to the tail, which keeps them in order of registration.
    ServerClass* last = firstClass;
    while (last && last->next) last = last->next;
    serverClass->previous = last;
    if (last) last->next = serverClass;
    else firstClass = serverClass;
  }
  // Names need to be unique only within a class. For a new name the lookup logs that it cannot
  // find the server, which is the expected case here.
  if (serverClassFindServer(serverClass, serverName)) {
    hostLog("cannot register plug-in server: server already registered");
    return 0;
  }
  ServerRecord* record = static_cast<ServerRecord*>(std::calloc(1, sizeof(ServerRecord)));
  if (!record) {
    hostLog("cannot create server: not enough memory");
    return 0;
  }
  hostCopyText(record->name, sizeof record->name, serverName);
  hostCopyText(record->className, sizeof record->className, className);
  hostCopyText(record->dllPath, sizeof record->dllPath, regInfo->dllPath);
  record->serverId = regInfo->serverId;
  record->build = regInfo->build;
  // Must exist before the validate message, which passes it to the server.
  record->classData = classDataCreate(record->className);

  // A temporary instance, used for the validate message and destroyed before the record is linked.
  ServerInstance* instance = serverInstanceCreate(record);
  if (!instance) {
    hostLog("cannot create server instance");
    serverRecordFree(record);
    return 0;
  }
  ServerValidateParams validate = {0, record->classData};
  uint32_t result = hostSendMessage(instance, serverMessageValidate, &validate);
  // The answer only selects the log line; the record is linked whichever one comes back.
  switch (result) {
    case serverResultOk: hostLog("server registered, ok"); break;
    case serverResultBadParameters: hostLog("bad server parameters"); break;
    case serverResultBadGlobalData: hostLog("bad server global data"); break;
    case serverResultInvalidServer: hostLog("invalid server"); break;
    default: break;
  }
  serverInstanceDestroy(instance);
  if (record->classData && !std::strcmp(record->className, "ImageSaver")) {
    // The extension list is read as a string later: keep it inside its block.
    static_cast<char*>(record->classData)[imageSaverClassDataSize - 1] = 0;
  }
  // Linked after validation, so lookups and the callback meet a completed record.
  serverClassInsertServer(serverClass, record);
  // The callback receives the list's own record and must not free it.
  if (registerCallback) registerCallback(record, registerUserData);
  return 1;
}

ServerClass* serverClassFind(const char* className) {
  if (className) {
    for (ServerClass* c = firstClass; c; c = c->next)
      if (hostCompareNames(c->name, className) == 0) return c;
  }
  hostLogFormat("cannot find server class %s", className ? className : "");
  return nullptr;
}

ServerRecord* serverClassFindServer(ServerClass* serverClass, const char* serverName) {
  if (serverClass && serverName) {
    for (ServerRecord* s = serverClass->firstServer; s; s = s->next)
      if (hostCompareNames(s->name, serverName) == 0) return s;
  }
  hostLogFormat("cannot find server %s", serverName ? serverName : "");
  return nullptr;
}

ServerRecord* serverFind(const char* className, const char* serverName) {
  if (!className || !serverName) {
    hostLog("cannot find server: invalid parameters");
    return nullptr;
  }
  ServerClass* serverClass = serverClassFind(className);
  if (!serverClass) return nullptr;
  return serverClassFindServer(serverClass, serverName);
}

ServerClass* hostGetFirstClass() { return firstClass; }
// Null in gives null out, here and in the two functions below, so a walk can chain the calls and
// stop at null.
ServerClass* serverClassGetNext(ServerClass* serverClass) { return serverClass ? serverClass->next : nullptr; }
ServerRecord* serverClassGetFirstServer(ServerClass* serverClass) {
  return serverClass ? serverClass->firstServer : nullptr;
}
ServerRecord* serverGetNext(ServerRecord* record) { return record ? record->next : nullptr; }

// At most 256 bytes are used: a size of 1000 counts as 256, a size of 32 stays 32.
int serverGetName(const ServerRecord* record, char* buffer, size_t size) {
  if (!record || !buffer) return 0;
  return hostCopyText(buffer, size < 256 ? size : 256, record->name);
}

int serverGetClassName(const ServerRecord* record, char* buffer, size_t size) {
  if (!record || !buffer) return 0;
  return hostCopyText(buffer, size < 256 ? size : 256, record->className);
}

int serverClassGetName(const ServerClass* serverClass, char* buffer, size_t size) {
  if (!serverClass || !buffer) return 0;
  return hostCopyText(buffer, size < 256 ? size : 256, serverClass->name);
}

// Hands out the record's own block, not a copy. The result is 1 with a null pointer when the
// record has no class data.
int serverGetClassData(const ServerRecord* record, void** out) {
  if (!record || !out) return 0;
  *out = record->classData;
  return 1;
}

int serverGetBuild(const ServerRecord* record, uint32_t* out) {
  if (!record || !out) return 0;
  *out = record->build;
  return 1;
}

// The id is the server's index inside its library, so servers of two libraries can share one.
int serverGetId(const ServerRecord* record, uint32_t* out) {
  if (!record || !out) return 0;
  *out = record->serverId;
  return 1;
}
