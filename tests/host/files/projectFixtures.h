// Project files built from the byte layout alone (never by the writer under test): the golden
// fixture of the tests and the seed of the fuzz target.
#pragma once
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "tests/host/files/fileFixture.h"

inline std::vector<unsigned char> u32(std::initializer_list<uint32_t> words) {
  std::vector<unsigned char> b;
  for (uint32_t w : words) fixturePutU32(b, w);
  return b;
}
inline void append(std::vector<unsigned char>& b, const std::vector<unsigned char>& more) { b.insert(b.end(), more.begin(), more.end()); }
inline void tag(std::vector<unsigned char>& b, const char* t) {
  for (int i = 3; i >= 0; i--) b.push_back((unsigned char)t[i]);
}
inline void text(std::vector<unsigned char>& b, const char* s, size_t size) {
  size_t n = strlen(s);
  for (size_t i = 0; i < size; ++i) b.push_back(i < n ? (unsigned char)s[i] : 0);
}

// The golden file: a 100 x 100 grey canvas with one 40 x 30 raster object at (5, 7) with both masks,
// built from the layout, not by the writer.
inline std::vector<unsigned char> goldenFile() {
  std::vector<unsigned char> b = {'T', 'A', 'V', 'R', 'E', 'N', 0x4C, 0x48, 'P', 'R', 'V', 'K'};
  append(b, u32({1, 0}));
  tag(b, "head");
  append(b, u32({24, 0, 0, 100, 100, 0, 2}));
  tag(b, "olst");
  append(b, u32({8, 8, 1}));
  append(b, u32({292, 0}));
  text(b, "Layer", 256);
  append(b, u32({5, 7, 40, 30, 200, 5, 1 | 4}));
  append(b, u32({8, 3}));
  for (int plane = 0; plane < 3; ++plane) {
    append(b, u32({40, 0, 0, 0, 40, 30, 8, 0, 0, 1200}));
    for (int i = 0; i < 1200; ++i) b.push_back((unsigned char)(plane * 50 + i % 40));
  }
  tag(b, "TERM");
  append(b, u32({0}));
  return b;
}

