#include <cstdint>
extern "C" __declspec(dllexport) const uint8_t* bmtGetTable(const char* name) { (void)name; return 0; }
