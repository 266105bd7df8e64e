// A test server that calls every slot of the image suite it is handed in its HostBlock, as a plug-in
// compiled apart from the program sees it: through the table's words and the C calling convention.
// Class "ImageSuiteTest", server "Exercise"; class message 0x80000001 runs the exercise.
#include "host/pluginApi.h"
#include "tests/image/imageSuiteExercise.h"

#include "plugins/testImageSuite/testImageSuite.h"

namespace {

const char* const className = "ImageSuiteTest";
const char* const serverName = "Exercise";

uint32_t PLUGIN_CALL serverEntry(ServerInstance*, uint32_t message, void* param, uint32_t* instanceData) {
  switch (message) {
    case serverMessageOpen:
    case serverMessageClose: {
      ServerOpenParams* open = static_cast<ServerOpenParams*>(param);
      if (!open || !open->hostBlock) return serverResultBadParameters;
      if (instanceData) *instanceData = message == serverMessageOpen ? 1 : 0;
      return serverResultOk;
    }
    case serverMessageValidate:
      return serverResultOk;
    case serverClassMessage(1): {
      ImageSuiteTestRequest* request = static_cast<ImageSuiteTestRequest*>(param);
      if (!request || !request->hostBlock) return serverResultBadParameters;
      if (!instanceData || *instanceData != 1) return serverResultBadGlobalData;
      const ImageSuite* suite = request->hostBlock->imageSuite;
      request->failures = uint32_t(imageSuiteExercise::run(suite, request->report, request->reportSize));
      return serverResultOk;
    }
    default:
      return serverResultOk;
  }
}

}  // namespace

extern "C" {

__declspec(dllexport) uint32_t PLUGIN_CALL GetTVSPVersion(void) { return hostProtocolBuild; }

__declspec(dllexport) const char* PLUGIN_CALL GetServerClass(uint32_t index) {
  return index == 0 ? className : nullptr;
}

__declspec(dllexport) const char* PLUGIN_CALL GetServerName(uint32_t index) {
  return index == 0 ? serverName : nullptr;
}

__declspec(dllexport) ServerMessageEntry PLUGIN_CALL GetServerAccess(uint32_t index) {
  return index == 0 ? serverEntry : nullptr;
}
}
