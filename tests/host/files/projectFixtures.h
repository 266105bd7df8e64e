// Project files built from the byte layout alone (never by the writer under test): the golden
// fixture of the tests and the seed of the fuzz target.
#pragma once
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "host/pluginApi.h"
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

// An RGB project from the layout: a pixel filter with one 'ulng' parameter under a 4 x 3 raster
// with both masks; the offsets of the words the damage table changes.
struct DamageableFile {
  std::vector<unsigned char> bytes;
  size_t mode, olstLength, count, paramTag, maskFlags;
};

inline DamageableFile damageableFile() {
  DamageableFile f;
  std::vector<unsigned char>& b = f.bytes;
  b = {'T', 'A', 'V', 'R', 'E', 'N', 0x4C, 0x48, 'P', 'R', 'V', 'K'};
  append(b, u32({1, 0}));
  tag(b, "head");
  append(b, u32({24, 0, 0, 20, 10, 0}));
  f.mode = b.size();
  append(b, u32({8}));
  tag(b, "olst");
  f.olstLength = b.size();
  append(b, u32({8, 8}));
  f.count = b.size();
  append(b, u32({2}));
  append(b, u32({292, 1}));
  text(b, "filter", 256);
  append(b, u32({0, 0, 128, 128, 255, 0, 1}));
  append(b, u32({520}));
  text(b, "PixelFilter", 256);
  text(b, "Params", 256);
  append(b, u32({1, 528}));
  text(b, "ul", 256);
  text(b, "label", 256);
  append(b, u32({5}));
  f.paramTag = b.size();
  append(b, u32({paramTypeULong, 4, 0x04030201}));
  append(b, u32({292, 0}));
  text(b, "raster", 256);
  append(b, u32({2, 3, 4, 3, 255, 0, 1}));
  f.maskFlags = b.size() + 4;
  append(b, u32({8, 3}));
  for (int plane = 0; plane < 5; ++plane) {
    append(b, u32({40, 0, 0, 0, 4, 3, 8, 0, 0, 12}));
    for (int i = 0; i < 12; ++i) b.push_back((unsigned char)(plane * 40 + i));
  }
  tag(b, "TERM");
  append(b, u32({0}));
  return f;
}

inline void fixturePutWordAt(std::vector<unsigned char>& b, size_t offset, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[offset + i] = (unsigned char)(v >> (8 * i));
}

// The damage table: the file above with one word changed, each refused as a damaged file.
struct DamagedFile {
  const char* name;
  std::vector<unsigned char> bytes;
};

inline std::vector<DamagedFile> damagedFiles() {
  const DamageableFile f = damageableFile();
  struct Damage {
    const char* name;
    size_t offset;
    uint32_t value;
  };
  const uint32_t size = uint32_t(f.bytes.size());
  const Damage table[] = {
      {"grey mode: fewer planes", f.mode, 2},
      {"layer-mask plane dropped", f.maskFlags, 1},
      {"transparency-mask plane dropped", f.maskFlags, 2},
      {"both mask planes dropped", f.maskFlags, 0},
      {"count one low", f.count, 1},
      {"count zero", f.count, 0},
      {"list length 0x7FFFFFFF", f.olstLength, 0x7FFFFFFFu},
      {"list length 0xFFFFFFFF", f.olstLength, 0xFFFFFFFFu},
      {"list length file size + 1", f.olstLength, size + 1},
      {"'ulng' labelled 'doub'", f.paramTag, paramTypeDouble},
      {"'ulng' labelled 'ubyt'", f.paramTag, paramTypeUByte},
      {"'ulng' labelled 'swrd'", f.paramTag, paramTypeSWord},
  };
  std::vector<DamagedFile> files;
  for (const Damage& d : table) {
    DamagedFile damaged = {d.name, f.bytes};
    fixturePutWordAt(damaged.bytes, d.offset, d.value);
    files.push_back(damaged);
  }
  return files;
}
