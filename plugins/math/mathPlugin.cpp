// The 'Math' server: one APISuite server whose suite of version 4 is the 3x3 matrix table.
#include "host/pluginApi.h"
#include "math/mathSuite.h"

namespace {

// Open, close and validate need no work, as this server keeps no instance data; a message it
// doesn't know is answered with bad parameters.
uint32_t PLUGIN_CALL mathServerEntry(ServerInstance*, uint32_t message, void* param, uint32_t*) {
  switch (message) {
    case serverMessageOpen:
    case serverMessageClose:
    case serverMessageValidate:
      return serverResultOk;
    case serverClassMessage(2): {
      APISuiteRequest* request = static_cast<APISuiteRequest*>(param);
      if (!request) return serverResultBadParameters;
      // On a version mismatch the request is cleared as well as refused, so a caller that
      // overlooks the result finds a null table and size 0 instead of an older pointer.
      if (request->version != mathSuiteVersion) {
        request->table = nullptr;
        request->size = 0;
        return serverResultBadParameters;
      }
      // The cast only fits the request's non-const pointer; the table is still not for writing.
      request->table = const_cast<MathSuite*>(mathSuiteGetTable());
      request->size = mathSuiteGetTableSize();
      return serverResultOk;
    }
    default:
      return serverResultBadParameters;
  }
}

}  // namespace

extern "C" {

__declspec(dllexport) uint32_t PLUGIN_CALL GetTVSPVersion(void) { return hostProtocolBuild; }

__declspec(dllexport) const char* PLUGIN_CALL GetServerClass(uint32_t index) {
  return index == 0 ? "APISuite" : nullptr;
}

__declspec(dllexport) const char* PLUGIN_CALL GetServerName(uint32_t index) {
  return index == 0 ? "Math" : nullptr;
}

__declspec(dllexport) ServerMessageEntry PLUGIN_CALL GetServerAccess(uint32_t index) {
  return index == 0 ? mathServerEntry : nullptr;
}
}
