// Small files written and read back by the container tests.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

inline std::string fixturePath(const char* name) {
  return std::string("fileFixture_") + name + ".bin";
}

// If the file cannot be opened this returns without a word, so the failure shows up in the later
// read. An empty vector still leaves an empty file.
inline void fixtureWrite(const std::string& path, const std::vector<unsigned char>& bytes) {
  FILE* f = fopen(path.c_str(), "wb");
  if (!f) return;
  if (!bytes.empty()) fwrite(bytes.data(), 1, bytes.size(), f);
  fclose(f);
}

inline std::vector<unsigned char> fixtureRead(const std::string& path) {
  std::vector<unsigned char> bytes;
  FILE* f = fopen(path.c_str(), "rb");
  // A missing file and an empty one both come back as an empty vector.
  if (!f) return bytes;
  int c;
  while ((c = fgetc(f)) != EOF) bytes.push_back((unsigned char)c);
  fclose(f);
  return bytes;
}

inline void fixturePutU32(std::vector<unsigned char>& b, unsigned v) {
  for (int i = 0; i < 4; i++) b.push_back((unsigned char)(v >> (8 * i)));
}
