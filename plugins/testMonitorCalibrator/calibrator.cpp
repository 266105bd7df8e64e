// A MonitorCalibrator server "Default" that answers with a fixed gamma for all three channels.
#include <windows.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "host/pluginApi.h"
#include "shell/prefs/monitorSetup.h"

namespace {

// Appends one line to a log beside this library, at the library's own path plus ".log". The file
// is opened and closed on each call, so nothing stays open between messages; if it cannot be
// opened, the line is dropped.
void logLine(const char* format, double a, double b, double c) {
  char path[MAX_PATH + 8];
  HMODULE self = nullptr;
  // Looking up the address of this very function gives the handle of this library rather than the
  // program's. The second flag leaves the reference count alone, so there is nothing to release
  // afterwards.
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCSTR>(&logLine), &self);
  DWORD n = GetModuleFileNameA(self, path, MAX_PATH);
  path[n] = 0;
  std::strcat(path, ".log");
  FILE* f = std::fopen(path, "a");
  if (!f) return;
  std::fprintf(f, format, a, b, c);
  std::fputc('\n', f);
  std::fclose(f);
}

uint32_t PLUGIN_CALL entry(ServerInstance*, uint32_t message, void* param, uint32_t*) {
  if (message == serverMessageOpen || message == serverMessageClose) {
    ServerOpenParams* p = static_cast<ServerOpenParams*>(param);
    logLine(message == serverMessageOpen ? "open %g %g %g" : "close %g %g %g", p && p->hostBlock ? 1 : 0, 0, 0);
    return 0;
  }
  if (message == serverClassMessage(1)) {
    MonitorCalibratorParams* p = static_cast<MonitorCalibratorParams*>(param);
    // The gammas array carries both the offer and the answer, so the offer is logged before the
    // loop overwrites it.
    logLine("offered %.6f %.6f %.6f", p->gammas[0], p->gammas[1], p->gammas[2]);
    for (int c = 0; c < 3; ++c) p->gammas[c] = CALIBRATOR_GAMMA;
    p->result = CALIBRATOR_RESULT;
    return 0;
  }
  return 0;
}

}  // namespace

extern "C" {
__declspec(dllexport) uint32_t PLUGIN_CALL GetTVSPVersion(void) { return 1600; }
__declspec(dllexport) const char* PLUGIN_CALL GetServerClass(uint32_t index) {
  return index == 0 ? "MonitorCalibrator" : nullptr;
}
__declspec(dllexport) const char* PLUGIN_CALL GetServerName(uint32_t index) { return index == 0 ? "Default" : nullptr; }
__declspec(dllexport) ServerMessageEntry PLUGIN_CALL GetServerAccess(uint32_t index) { return index == 0 ? entry : nullptr; }
}
