// RAXO.DLL, the image-file library: its session for now (the loaders and savers come later).
#include <windows.h>

#include <cstdint>
#include <cstdlib>

namespace {

struct RaxoSession {
  uint32_t signature;
  uint32_t loaderCount;
  uint32_t saverCount;
};

const uint32_t sessionSignature = 0x4F584152;  // "RAXO"

}  // namespace

extern "C" {

// A new session, or 0 when it cannot be started.
__declspec(dllexport) void* __cdecl raxoStartup(void) {
#ifdef RAXO_REFUSE_START
  return nullptr;
#else
  RaxoSession* session = static_cast<RaxoSession*>(std::calloc(1, sizeof(RaxoSession)));
  if (!session) return nullptr;
  session->signature = sessionSignature;
  return session;
#endif
}

// Ends a session from raxoStartup; 0 for anything else.
__declspec(dllexport) uint32_t __cdecl raxoShutdown(void* context) {
  RaxoSession* session = static_cast<RaxoSession*>(context);
  if (!session || session->signature != sessionSignature) return 0;
  session->signature = 0;
  std::free(session);
  return 1;
}
}
