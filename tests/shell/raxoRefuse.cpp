// An image-file library whose start fails: the program must end when it meets it.
#include <cstdint>

extern "C" __declspec(dllexport) void* __cdecl raxoStartup(void) { return nullptr; }
extern "C" __declspec(dllexport) uint32_t __cdecl raxoShutdown(void*) { return 0; }
