// The colour of each picture of the test build's DIDIZI.dll: every name its own solid colour, so a
// test reads from the pixels which picture was drawn where.
#pragma once
#include <windows.h>

#include <cstdint>

inline COLORREF didiziFixtureColour(const char* name) {
  uint32_t h = 2166136261u;
  for (const char* c = name; *c; ++c) h = (h ^ (uint8_t)*c) * 16777619u;
  h ^= h >> 24;
  return RGB(h & 0xFF, (h >> 8) & 0xFF, (h >> 16) & 0xFF);
}
