// The registry of plug-in server classes and servers, filled once from the plug-in folders.
#pragma once
#include <cstddef>
#include <cstdint>

struct ServerRecord {
  ServerRecord* next;
  ServerRecord* previous;
  char dllPath[256];     // the library that offers the server
  uint32_t build;        // GetTVSPVersion of the library, 0 without that export
  uint32_t serverId;     // index of the server inside its library
  char name[256];
  char className[256];
  void* classData;       // filled by the server on validation; owned by the record
};

struct ServerClass {
  ServerClass* next;
  ServerClass* previous;
  char name[256];
  ServerRecord* firstServer;  // in name order
};

struct ServerRegInfo {
  const char* dllPath;
  uint32_t build;
  uint32_t serverId;
};

// Called after each registration; the result is ignored.
typedef int (*HostRegisterCallback)(ServerRecord* record, void* userData);

enum {
  hostMaxServersPerLibrary = 4096,  // a library that never ends its server list is cut here
  hostMaxScanDepth = 16             // sub-folder nesting followed by a scan
};

int hostSetModule(void* module);
void* hostGetModule();
int hostStart();
int hostShutdown();
int hostReset();
int hostSetRegisterCallback(HostRegisterCallback callback, void* userData);

int hostScanPluginDir(const char* folder, int recurse);
int hostLoadPlugin(const char* path);
int hostRegisterServer(const char* className, const char* serverName, const ServerRegInfo* regInfo,
                       int pluginFlag);
int hostRegisterPluginServer(const char* className, const char* serverName, const ServerRegInfo* regInfo);

// Libraries are loaded only from the program folder and the folders below it: an absolute path
// inside the program folder, without "." or ".." steps, shorter than 256 characters.
int hostLibraryPathIsAllowed(const char* path);

ServerClass* serverClassFind(const char* className);
ServerRecord* serverClassFindServer(ServerClass* serverClass, const char* serverName);
ServerRecord* serverFind(const char* className, const char* serverName);

ServerClass* hostGetFirstClass();
ServerClass* serverClassGetNext(ServerClass* serverClass);
ServerRecord* serverClassGetFirstServer(ServerClass* serverClass);
ServerRecord* serverGetNext(ServerRecord* record);

int serverGetName(const ServerRecord* record, char* buffer, size_t size);
int serverGetClassName(const ServerRecord* record, char* buffer, size_t size);
int serverClassGetName(const ServerClass* serverClass, char* buffer, size_t size);
int serverGetClassData(const ServerRecord* record, void** out);
int serverGetBuild(const ServerRecord* record, uint32_t* out);
int serverGetId(const ServerRecord* record, uint32_t* out);
