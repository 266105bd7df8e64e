// The preferences store: every default by key, the stored chunk sequence byte for byte, and reads
// of damaged and hostile sequences.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "image/lookup.h"
#include "shell/prefs/prefs.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Builds preference sequences by hand, feeds them to the store and checks the result by key or by
// encoding the store again. A sequence is a run of chunks, each with a 4-byte tag, a 4-byte length
// and its payload, low byte first, opened by tag 0 and closed by tag 1. The default sequence is
// the base: a changed variant is patched from it, and damaged ones are cut from either or put
// together from single chunks. The store is global, so prefsInit must run before a case that
// expects defaults.
void put32(Bytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back((uint8_t)(v >> (8 * i)));
}
void put16(Bytes& b, uint16_t v) {
  b.push_back((uint8_t)v);
  b.push_back((uint8_t)(v >> 8));
}
// Stores the float's bit pattern, not its converted value: 32.0f is 0x42000000 and goes out as 00
// 00 00 42.
void putF(Bytes& b, float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, 4);
  put32(b, bits);
}
// Pads with zeros to the fixed field size, so "New" in 256 bytes is followed by 253 zeros. The
// text must be shorter than size: at equal length no terminator is left, and beyond that size - n
// wraps around.
void putText(Bytes& b, const char* text, size_t size) {
  size_t n = std::strlen(text);
  b.insert(b.end(), text, text + n);
  b.insert(b.end(), size - n, 0);
}
// The length counts the payload alone, without the 8 header bytes, so an empty chunk is 8 bytes
// long.
void chunk(Bytes& out, uint32_t tag, const Bytes& payload) {
  put32(out, tag);
  put32(out, (uint32_t)payload.size());
  out.insert(out.end(), payload.begin(), payload.end());
}

// The default sequence written out field by field, independently of the store.
Bytes defaultSequence() {
  // The order of chunks and fields is part of what is checked. With their headers the chunks add
  // up to 2604 bytes, and the offsets patched in changedSequence rely on this layout.
  Bytes out, b;
  chunk(out, 0, {});
  b.clear();
  put16(b, 0);
  chunk(out, 0xFFFFFFFF, b);
  b.clear();
  for (int i = 0; i < 6; ++i) put32(b, 4);
  chunk(out, 2, b);
  b.clear();
  putText(b, "Plugins\\Image", 512);
  putText(b, "Plugins\\Filters", 512);
  chunk(out, 3, b);
  b.clear();
  for (uint32_t v : {2u, 2u, 1u, 0xA4A4A4u, 0u, 0u, 0xC0C0C0u}) put32(b, v);
  putF(b, 32.0f);
  putF(b, 32.0f);
  for (uint32_t v : {4u, 4u, 0u, 0u, 0u}) put32(b, v);
  chunk(out, 51, b);
  b.clear();
  for (int i = 0; i < 4; ++i) put32(b, 0);
  putText(b, "New", 256);
  putText(b, "Ardentia", 256);
  chunk(out, 53, b);
  b.clear();
  put32(b, 1);
  put16(b, 16);
  put16(b, 16);
  for (uint32_t v : {1u, 1u, 1u, 0xA4A4A4u}) put32(b, v);
  chunk(out, 6, b);
  b.clear();
  for (uint32_t v : {1u, 1u, 0u, 0u}) put32(b, v);
  put16(b, 15);
  // Two gap bytes at offset 18 of the block; changedSequence sets them to see that they survive.
  put16(b, 0);
  put32(b, 1);
  chunk(out, 52, b);
  b.clear();
  for (uint32_t v : {1u, 0u, 1u}) put32(b, v);
  chunk(out, 54, b);
  b.clear();
  put16(b, 0);
  chunk(out, 55, b);
  b.clear();
  uint8_t table[256];
  EXPECT_EQ(gammaTableBuild(1.0f / 1.8f, table, 256, 255), 1);
  for (int c = 0; c < 3; ++c) b.insert(b.end(), table, table + 256);
  // The bits of the float 1 / 1.8, the exponent the tables above were built with, once per
  // channel. They lie at offset 768, after three tables of 256 bytes.
  for (int c = 0; c < 3; ++c) put32(b, 0x3F0E38E4);
  // Gap bytes at offsets 780 to 787, which the store keeps although no key reads them.
  b.insert(b.end(), 8, 0);
  chunk(out, 8, b);
  b.clear();
  put16(b, 128);
  put16(b, 0);
  for (uint32_t v : {0xC0C0C0u, 0xFFFFFFu, 8u}) put32(b, v);
  chunk(out, 9, b);
  chunk(out, 1, {});
  return out;
}

Bytes encoded() {
  Bytes out;
  prefsEncode(out);
  return out;
}

// The payload of each chunk of a sequence, by tag.
std::map<uint32_t, Bytes> chunksOf(const Bytes& s) {
  std::map<uint32_t, Bytes> m;
  size_t p = 0;
  // The sequence must be whole: a payload length is not checked against the end. A tag that
  // occurred twice would keep its last payload.
  while (p + 8 <= s.size()) {
    uint32_t tag, length;
    std::memcpy(&tag, &s[p], 4);
    std::memcpy(&length, &s[p + 4], 4);
    p += 8;
    m[tag] = Bytes(s.begin() + p, s.begin() + p + length);
    p += length;
  }
  return m;
}

// The default sequence with a changed value in every block and every gap byte set.
Bytes changedSequence() {
  Bytes s = defaultSequence();
  auto set = [&s](size_t at, uint8_t v) { s[at] = v; };
  // Offsets in the sequence: header 8 + page chunk 10 = 18 for the units chunk's header, etc.
  size_t p = 0;
  std::map<uint32_t, size_t> payloadAt;
  // Walks the chunks to find where each payload starts, so the changes below can be given as
  // offsets within a block and not within the whole sequence.
  while (p + 8 <= s.size()) {
    uint32_t tag, length;
    std::memcpy(&tag, &s[p], 4);
    std::memcpy(&length, &s[p + 4], 4);
    payloadAt[tag] = p + 8;
    p += 8 + length;
  }
  set(payloadAt[0xFFFFFFFF], 7);            // page shown last
  set(payloadAt[2] + 0, 0);                  // horizontal ruler in centimetres
  set(payloadAt[2] + 12, 3);                 // the unkeyed unit word
  set(payloadAt[3] + 0, 'Q');                // folder text
  set(payloadAt[3] + 600, 'Z');              // a byte after the second text's terminator
  set(payloadAt[51] + 0, 16);                // dashed grid
  float cell = 0.0625f;
  // Seven 4-byte words come before the two cell sizes, so 28 is the first of them; the second
  // keeps 32.0.
  std::memcpy(&s[payloadAt[51] + 28], &cell, 4);
  set(payloadAt[51] + 48, 1);                // grid on
  set(payloadAt[53] + 5, 9);                 // the four leading words
  set(payloadAt[53] + 16, 'M');              // "Mew"
  set(payloadAt[53] + 200, 'x');             // after the terminator of "Mew"
  set(payloadAt[6] + 20, 0x11);              // background colour
  set(payloadAt[52] + 18, 0xAB);             // gap bytes
  set(payloadAt[52] + 19, 0xCD);
  set(payloadAt[54] + 4, 5);
  set(payloadAt[55], 1);                     // precise cross
  set(payloadAt[8] + 10, 0x99);              // a table entry
  float gamma = 1.0f / 2.2f;
  // 768 bytes of tables plus one float: this is the second channel's exponent, read through key
  // 0x80005. The tables stay as they are, so they no longer agree with it.
  std::memcpy(&s[payloadAt[8] + 772], &gamma, 4);
  for (int i = 0; i < 8; ++i) set(payloadAt[8] + 780 + i, (uint8_t)(0xF0 + i));
  set(payloadAt[9] + 0, 64);                 // 64-pixel tiles
  set(payloadAt[9] + 2, 0x12);               // gap bytes
  set(payloadAt[9] + 3, 0x34);
  set(payloadAt[9] + 12, 16);                // checker cell
  return s;
}

class Prefs : public testing::Test {
 protected:
  // The store outlives a single test, so what one test sets would leak into the next without this.
  void SetUp() override { prefsInit(); }
};

}  // namespace

TEST_F(Prefs, DefaultSequenceIsTheStoredLayoutByteForByte) {
  Bytes expected = defaultSequence();
  ASSERT_EQ(expected.size(), (size_t)prefsSequenceSize);
  Bytes got = encoded();
  ASSERT_EQ(got.size(), expected.size());
  for (size_t i = 0; i < got.size(); ++i) ASSERT_EQ(got[i], expected[i]) << "byte " << i;
}

TEST_F(Prefs, EveryKeyGivesItsDefault) {
  struct Case {
    uint32_t key, value;
  };
  // Cell sizes are read in thousandths (32.0 gives 32000) and gamma exponents in 65536ths (1 / 1.8
  // gives 36408). The last row and the entry 0x30003 before it include keys that name no value,
  // which read as 0.
  const Case cases[] = {
      {0x10002, 1},        {0x10004, 16},       {0x10008, 16},     {0x10010, 1},      {0x10020, 1},
      {0x10040, 0xA4A4A4}, {0x30001, 2},        {0x30002, 2},      {0x30004, 0xA4A4A4}, {0x30008, 0},
      {0x30010, 0xC0C0C0}, {0x30020, 0},        {0x30040, 1},      {0x30080, 32000},  {0x30100, 32000},
      {0x30200, 0},        {0x30400, 0},        {0x30800, 0},      {0x31000, 4},      {0x32000, 4},
      {0x40001, 1},        {0x40002, 0},        {0x40004, 1},      {0x50001, 0},      {0x60002, 4},
      {0x60004, 4},        {0x60008, 4},        {0x60010, 4},      {0x60020, 4},      {0x80004, 36408},
      {0x80005, 36408},    {0x80006, 36408},    {0x90001, 128},    {0x90002, 0xC0C0C0}, {0x90004, 0xFFFFFF},
      {0x90008, 8},        {0x30003, 0},        {0, 0},            {0x90010, 0},      {0xFFFFFFFF, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(prefsGet(c.key, nullptr), c.value) << std::hex << c.key;

  char text[256];
  // Filled with a letter, so the string comparison succeeds only if the store writes the
  // terminator itself.
  std::memset(text, 'x', sizeof text);
  EXPECT_EQ(prefsGet(0x20010, text), 1u);
  EXPECT_STREQ(text, "New");
  EXPECT_EQ(prefsGet(0x20020, text), 1u);
  EXPECT_STREQ(text, "Ardentia");
  // A text key may be asked without a buffer and still reports success.
  EXPECT_EQ(prefsGet(0x20020, nullptr), 1u);

  uint8_t table[256];
  gammaTableBuild(1.0f / 1.8f, table, 256, 255);
  for (int c = 0; c < 3; ++c) {
    ASSERT_NE(prefsGetGammaTable(c), nullptr);
    EXPECT_EQ(std::memcmp(prefsGetGammaTable(c), table, 256), 0) << c;
    // The table keys return an address in a 32-bit value, which holds a whole pointer only in a
    // 32-bit build.
    if (sizeof(void*) == 4) {
      EXPECT_EQ(prefsGet(0x80001 + c, nullptr), (uint32_t)(uintptr_t)prefsGetGammaTable(c));
    }
  }
  // Channels run from 0 to 2; an index on either side gives null instead of an address outside the
  // tables.
  EXPECT_EQ(prefsGetGammaTable(3), nullptr);
  EXPECT_EQ(prefsGetGammaTable(-1), nullptr);
}

TEST_F(Prefs, OnlyTheRunTimeKeysCanBeSet) {
  const uint32_t settable[] = {0x30200, 0x30400, 0x90002, 0x90004, 0x90008};
  for (uint32_t key : settable) {
    EXPECT_EQ(prefsSet(key, 0x123), 1) << std::hex << key;
    EXPECT_EQ(prefsGet(key, nullptr), 0x123u) << std::hex << key;
  }
  // Comparing the whole encoded store shows that a refused key changes nothing anywhere, not just
  // that its own value stayed. The list mixes keys that can be read but not set with one that is
  // unknown.
  Bytes before = encoded();
  const uint32_t refused[] = {0x90001, 0x30001, 0x50001, 0x30080, 0x80004, 0x80001, 0x20010, 0x60004, 0x12345};
  for (uint32_t key : refused) EXPECT_EQ(prefsSet(key, 7), 0) << std::hex << key;
  EXPECT_EQ(encoded(), before);
  EXPECT_EQ(prefsGet(0x90001, nullptr), 128u);
}

TEST_F(Prefs, ChangedSequenceComesBackByteForByteWithItsGapBytes) {
  Bytes changed = changedSequence();
  size_t used = 0;
  // The bytes after the text terminators and in the gaps must return as well, so the store has to
  // keep blocks as they came and replace only what fails a check.
  EXPECT_EQ(prefsDecode(changed.data(), changed.size(), &used), 1);
  EXPECT_EQ(used, changed.size());
  EXPECT_EQ(encoded(), changed);
  // The first cell times 1000 is 62.5, and the fraction is dropped.
  EXPECT_EQ(prefsGet(0x30080, nullptr), 62u);  // 0.0625 thousandths, truncated
  EXPECT_EQ(prefsGet(0x30200, nullptr), 1u);
  EXPECT_EQ(prefsGet(0x60004, nullptr), 0u);
  EXPECT_EQ(prefsGet(0x90001, nullptr), 64u);
  EXPECT_EQ(prefsGet(0x50001, nullptr), 1u);
  EXPECT_EQ(prefsGet(0x80005, nullptr), (uint32_t)((1.0f / 2.2f) * 65536.0));
  // The tables are taken as stored, not rebuilt from the exponents.
  EXPECT_EQ(prefsGetGammaTable(0)[10], 0x99);
  char text[256];
  prefsGet(0x20010, text);
  EXPECT_STREQ(text, "Mew");
}

TEST_F(Prefs, ThroughAFile) {
  Bytes changed = changedSequence();
  ASSERT_EQ(prefsDecode(changed.data(), changed.size()), 1);
  FILE* f = std::tmpfile();
  ASSERT_NE(f, nullptr);
  // The text before and after shows that writing starts at the current file position and adds
  // exactly the sequence: 4 + 2604 + 4 = 2612 bytes.
  std::fputs("lead", f);
  EXPECT_EQ(prefsWrite(f), 1);
  std::fputs("tail", f);
  EXPECT_EQ(std::ftell(f), (long)(4 + prefsSequenceSize + 4));
  // Back to defaults, so the changed values found afterwards can only have come from the file.
  prefsInit();
  // C requires a reposition between writing and reading the same stream; this one also skips the 4
  // bytes of lead.
  std::fseek(f, 4, SEEK_SET);
  EXPECT_EQ(prefsRead(f), 1);
  // The file is left just after the sequence.
  char tail[5] = {};
  EXPECT_EQ(std::fread(tail, 1, 4, f), 4u);
  EXPECT_STREQ(tail, "tail");
  std::fclose(f);
  EXPECT_EQ(encoded(), changed);

  EXPECT_EQ(prefsWriteChunk(nullptr, 0, 0, nullptr), 0);
  EXPECT_EQ(prefsWrite(nullptr), 0);
  EXPECT_EQ(prefsRead(nullptr), 0);
}

TEST_F(Prefs, AFileEndingInsideAChunkStillReads) {
  Bytes changed = changedSequence();
  // Cut inside the last block, inside a header, and inside the begin chunk's own header.
  for (size_t keep : {changed.size() - 10, changed.size() - 12, size_t(20), size_t(5)}) {
    prefsInit();
    // The result is not compared, because the two readers differ: decoding from memory returns 0
    // for a cut inside a chunk, while reading from a file returns nonzero once the begin chunk is
    // there. The values must still agree.
    prefsDecode(changed.data(), keep);
    Bytes expected = encoded();
    prefsInit();
    FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    std::fwrite(changed.data(), 1, keep, f);
    std::rewind(f);
    if (keep >= 8) {
      EXPECT_NE(prefsRead(f), 0) << keep;
    } else {
      EXPECT_EQ(prefsRead(f), 0) << keep;
    }
    std::fclose(f);
    // The values are those of the same bytes decoded in memory.
    EXPECT_EQ(encoded(), expected) << keep;
  }
}

TEST_F(Prefs, ReadRules) {
  Bytes defaults = encoded();
  auto payload = [](uint32_t n, uint8_t v) { return Bytes(n, v); };
  struct Case {
    const char* name;
    Bytes data;
    int result;
    std::map<uint32_t, uint32_t> expect;  // key -> value after the read
  };
  std::vector<Case> cases;
  {
    Bytes s;
    chunk(s, 0, {});
    Bytes display;
    put16(display, 256);
    put16(display, 0);
    for (uint32_t v : {0x010203u, 0x040506u, 4u}) put32(display, v);
    chunk(s, 7, payload(40, 0xEE));  // no block: passed over
    chunk(s, 9, display);
    chunk(s, 1, {});
    cases.push_back({"an unknown chunk before tag 9", s, 1, {{0x90001, 256}, {0x90002, 0x010203}, {0x90008, 4}}});
  }
  {
    Bytes s;
    chunk(s, 0, {});
    Bytes units;
    put32(units, 1);
    // The first stored word answers to key 0x60004 and the second to 0x60002. The four words that
    // the short payload does not reach keep their default of 4.
    put32(units, 5);
    chunk(s, 2, units);
    chunk(s, 1, {});
    cases.push_back({"a units chunk of 8 bytes", s, 1, {{0x60004, 1}, {0x60002, 5}, {0x60020, 4}, {0x60010, 4}, {0x90001, 128}}});
  }
  {
    Bytes s;
    chunk(s, 0, {});
    // The block has 56 bytes, so 44 are left over, and the cursor chunk behind them is found only
    // if the full length is skipped. The zero cell sizes fail their check and read as 32000,
    // whereas a zero at 0x31000 is accepted.
    Bytes grid(100, 0);
    grid[0] = 8;
    chunk(s, 51, grid);  // longer than its block: the rest is passed over
    Bytes cursor;
    put16(cursor, 1);
    chunk(s, 55, cursor);
    cases.push_back({"a long chunk, and no end chunk", s, 1, {{0x30001, 8}, {0x50001, 1}, {0x30080, 32000}, {0x31000, 0}}});
  }
  {
    Bytes s = defaults;
    s[0] = 5;  // not the begin chunk
    // Offset 16 is the payload of the second chunk, after two 8-byte headers. The change must not
    // arrive either, since the whole sequence is refused.
    s[8 + 8] = 9;
    cases.push_back({"no begin chunk", s, 0, {{0x10002, 1}}});
  }
  {
    Bytes s;
    chunk(s, 0, {});
    put32(s, 9);
    // Added to the position 16 in 32 bits, this length wraps around to 15 and would look as if it
    // fitted. The 16 bytes that follow are just enough for a display block, so a reader that took
    // them would show a changed tile size.
    put32(s, 0xFFFFFFFF);  // a length past the end of the data
    s.insert(s.end(), 16, 0x40);
    cases.push_back({"a huge length", s, 0, {{0x90001, 128}, {0x90002, 0xC0C0C0}}});
  }
  {
    Bytes s;
    chunk(s, 0, {});
    put32(s, 1);
    cases.push_back({"a header cut short", s, 0, {{0x90001, 128}}});
  }
  {
    Bytes s;
    chunk(s, 0, {});
    Bytes display;
    put16(display, 0);
    put16(display, 0);
    // The checks work per field: the first colour has its top byte set and the last word is 0, so
    // both get defaults, while the valid colour between them is kept.
    for (uint32_t v : {0xFF000000u, 0x123456u, 0u}) put32(display, v);
    chunk(s, 9, display);
    Bytes grid;
    for (uint32_t v : {2u, 2u, 1u, 0x01A4A4A4u, 0u, 0u, 0xC0C0C0u}) put32(grid, v);
    putF(grid, NAN);
    putF(grid, 1e30f);
    for (uint32_t v : {9u, 0xFFFFFFFFu, 0u, 0u, 0u}) put32(grid, v);
    chunk(s, 51, grid);
    Bytes units(24, 0xFF);
    chunk(s, 2, units);
    Bytes monitor(788, 0x10);
    // Infinity and a negative exponent fall back to 36408 one by one; the third is usable and
    // reads as 0.5 * 65536 = 32768.
    float values[3] = {INFINITY, -1.0f, 0.5f};
    std::memcpy(&monitor[768], values, 12);
    chunk(s, 8, monitor);
    chunk(s, 1, {});
    cases.push_back({"values that fail their checks get their defaults", s, 1,
                     {{0x90001, 128}, {0x90002, 0xC0C0C0}, {0x90004, 0x123456}, {0x90008, 8}, {0x30004, 0xA4A4A4},
                      {0x30080, 32000}, {0x30100, 32000}, {0x31000, 4}, {0x32000, 4}, {0x60004, 4}, {0x60008, 4},
                      {0x80004, 36408}, {0x80005, 36408}, {0x80006, 32768}}});
  }
  {
    Bytes s;
    chunk(s, 0, {});
    Bytes display;
    put16(display, 65535);
    chunk(s, 9, display);
    cases.push_back({"a tile size out of range", s, 1, {{0x90001, 128}}});
  }
  for (const Case& c : cases) {
    prefsInit();
    // Starts above the size of the shortest inputs, so there the comparison below fails unless the
    // decoder stores its own count, even on failure.
    size_t used = 99;
    EXPECT_EQ(prefsDecode(c.data.data(), c.data.size(), &used), c.result) << c.name;
    EXPECT_LE(used, c.data.size()) << c.name;
    for (const auto& kv : c.expect) EXPECT_EQ(prefsGet(kv.first, nullptr), kv.second) << c.name << " key " << std::hex << kv.first;
  }
  // The begin chunk refused changes nothing at all.
  prefsInit();
  // Index 3 is the case without a begin chunk, so the order in which the cases are added matters
  // here.
  EXPECT_EQ(prefsDecode(cases[3].data.data(), cases[3].data.size()), 0);
  EXPECT_EQ(encoded(), defaults);
  EXPECT_EQ(prefsDecode(nullptr, 100), 0);
}

TEST_F(Prefs, UnendedNamesAndFoldersGetTheirDefaults) {
  Bytes s;
  chunk(s, 0, {});
  // Both blocks have their full size but no terminator in any text field, so each text must be
  // replaced as a whole and not cut short.
  chunk(s, 53, Bytes(528, 'A'));
  chunk(s, 3, Bytes(1024, 'B'));
  chunk(s, 1, {});
  EXPECT_EQ(prefsDecode(s.data(), s.size()), 1);
  char text[256];
  prefsGet(0x20010, text);
  EXPECT_STREQ(text, "New");
  prefsGet(0x20020, text);
  EXPECT_STREQ(text, "Ardentia");
  // The folder texts are taken from the encoded chunk, the second one starting at byte 512 of the
  // payload.
  auto chunks = chunksOf(encoded());
  EXPECT_STREQ(reinterpret_cast<const char*>(chunks[3].data()), "Plugins\\Image");
  EXPECT_STREQ(reinterpret_cast<const char*>(chunks[3].data() + 512), "Plugins\\Filters");
  // The four leading words of the names block were read as they came.
  EXPECT_EQ(chunks[53][0], 'A');
}

TEST_F(Prefs, SequenceCutAtEveryLengthKeepsWholeChunksAndDefaultsForTheRest) {
  Bytes changed = changedSequence();
  auto wanted = chunksOf(changed);
  // Taken before the first decode, while the store still holds what SetUp gave it.
  auto defaults = chunksOf(encoded());
  // Where each chunk ends in the sequence.
  std::map<uint32_t, size_t> endOf;
  size_t p = 0;
  while (p + 8 <= changed.size()) {
    uint32_t tag, length;
    std::memcpy(&tag, &changed[p], 4);
    std::memcpy(&length, &changed[p + 4], 4);
    p += 8 + length;
    endOf[tag] = p;
  }
  for (size_t cut = 0; cut <= changed.size(); ++cut) {
    prefsInit();
    Bytes part(changed.begin(), changed.begin() + cut);
    int result = prefsDecode(part.data(), part.size());
    // The result is 1 only when the cut falls exactly on a chunk's end: 8, 18 and 50 succeed,
    // while 9 to 17 end inside the second chunk and fail.
    bool whole = cut >= 8 && endOf.count(0) && std::any_of(endOf.begin(), endOf.end(), [cut](const std::pair<const uint32_t, size_t>& e) { return e.second == cut; });
    EXPECT_EQ(result, whole ? 1 : 0) << "cut " << cut;
    auto got = chunksOf(encoded());
    for (const auto& kv : got) {
      // A chunk counts only once it has arrived completely. At cut 50 the page and units chunks
      // have their changed values and the rest are defaults; at 49 the units chunk is back to its
      // defaults too, with no partly copied block.
      const Bytes& expect = endOf[kv.first] <= cut ? wanted[kv.first] : defaults[kv.first];
      ASSERT_EQ(kv.second, expect) << "cut " << cut << " tag " << kv.first;
    }
  }
}
