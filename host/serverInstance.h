// Instances of plug-in servers and the message protocol between the host and a server.
#pragma once
#include <cstdint>

#include "host/pluginApi.h"
#include "host/serverRegistry.h"

struct ServerInstance {
  void* module;               // this instance's own load of the server's library (HMODULE)
  ServerRecord* server;
  ServerMessageEntry entry;   // null when the library offers none
  uint32_t instanceData;      // the server's word for this instance
  int open;                   // set by message 1, cleared by message 2
  void* ownerData;            // the owner's block for the server's callbacks; std::free'd with the instance
};

ServerInstance* serverInstanceCreate(ServerRecord* record);
int serverInstanceDestroy(ServerInstance* instance);
void* serverInstanceGetModule(ServerInstance* instance);
ServerRecord* serverInstanceGetServer(ServerInstance* instance);
uint32_t hostSendMessage(ServerInstance* instance, uint32_t message, void* param);
ServerInstance* serverInstanceClone(ServerInstance* source, int copyParameters);
// Ends a kept instance: message 2 with a fresh HostBlock (module set), then destroys it.
int serverInstanceClose(ServerInstance* instance);
// Gives the image engine's pixel-filter objects the message call, the copy and the close above.
int hostInstallObjectHooks();

// The copy of an APISuite table, kept with the server and its open instance.
struct APISuiteBlock {
  ServerRecord* server;
  ServerInstance* instance;
  unsigned char table[4];     // the copy, as long as the server reported
};

enum { apiSuiteMaximumSize = 65536 };

// Obtains the APISuite table of the named server; 1 with suite pointing to the copy.
int apiSuiteAcquire(const char* serverName, uint32_t version, void** suite);
// The same, refusing a table shorter than minimumSize bytes as if none came back.
int apiSuiteAcquireSized(const char* serverName, uint32_t version, uint32_t minimumSize, void** suite);
// Closes and destroys the instance behind an acquired table and frees the copy.
int apiSuiteRelease(void* suite);
