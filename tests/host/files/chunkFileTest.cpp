/*
 * Checks the chunk file reader and writer against byte vectors built by hand, so that an error
 * shared by both sides cannot cancel out. Writing tests close the file before reading it back,
 * since closing is what adds a missing 'TERM'. Reading tests put prepared bytes on disk, open them
 * and search by tag, looking at the returned data, the stream position and the damage flag. Each
 * test works on paths of its own and removes them at the end; where one path is reused, the file
 * is closed before it is overwritten.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "host/files/chunkFile.h"
#include "tests/host/files/fileFixture.h"

namespace {

// Builds the 20 bytes in front of the first chunk: six letters, two order bytes, four type bytes
// and two 32-bit values. The offsets expected further down, such as 28, count on this size.
std::vector<unsigned char> containerBytes(unsigned char order0 = 0x4C, unsigned char order1 = 0x48) {
  std::vector<unsigned char> b = {'T', 'A', 'V', 'R', 'E', 'N', order0, order1, 'P', 'R', 'V', 'K'};
  fixturePutU32(b, 1);
  fixturePutU32(b, 0);
  return b;
}

// Tags are stored last character first, so 'olst' lies in the file as "tslo". The tag must have at
// least four characters.
void putTag(std::vector<unsigned char>& b, const char* tag) {
  for (int i = 3; i >= 0; i--) b.push_back((unsigned char)tag[i]);
}

}  // namespace

TEST(ChunkFile, WritesTheLayoutByteForByte) {
  std::string path = fixturePath("layout");
  ChunkFile* file = chunkFileOpen(path.c_str(), 1);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(chunkFileWriteSignature(file), 1);
  EXPECT_EQ(chunkFileWriteHeader(file, chunkTypeProject, 1, 0), 1);
  // The array size must match the length in the chunk header below; the one nonzero byte shows
  // that the data lands at the right offset.
  unsigned char head[24] = {0};
  head[8] = 100;
  ChunkHeader h = {chunkTagHead, 24};
  EXPECT_EQ(chunkFileWriteChunk(file, &h, head), 1);
  unsigned char raw[3] = {7, 8, 9};
  // Raw bytes go out with neither tag nor length, directly behind the previous chunk.
  EXPECT_EQ(chunkFileWriteRaw(file, raw, 3), 1);
  chunkFileClose(file);

  std::vector<unsigned char> want = containerBytes();
  putTag(want, "head");
  fixturePutU32(want, 24);
  want.insert(want.end(), head, head + 24);
  want.insert(want.end(), raw, raw + 3);
  putTag(want, "TERM");
  fixturePutU32(want, 0);
  EXPECT_EQ(fixtureRead(path), want);
  remove(path.c_str());
}

// Writing a 'TERM' chunk returns 0 and ends the output: the later 'head' is refused and closing
// adds nothing. The length of 99 is not stored, so the whole file is 8 bytes.
TEST(ChunkFile, TermEndsWritingOnce) {
  std::string path = fixturePath("term");
  ChunkFile* file = chunkFileOpen(path.c_str(), 1);
  ASSERT_NE(file, nullptr);
  ChunkHeader term = {chunkTagTerm, 99};
  EXPECT_EQ(chunkFileWriteChunk(file, &term, 0), 0);
  ChunkHeader h = {chunkTagHead, 4};
  unsigned char data[4] = {1, 2, 3, 4};
  EXPECT_EQ(chunkFileWriteChunk(file, &h, data), 0);
  chunkFileClose(file);
  // Only {'TERM', 0}: no signature or header unless asked for, no second TERM.
  std::vector<unsigned char> want;
  putTag(want, "TERM");
  fixturePutU32(want, 0);
  EXPECT_EQ(fixtureRead(path), want);
  remove(path.c_str());
}

TEST(ChunkFile, OpenRefusesWrongSignatureAndShortHeader) {
  struct Case {
    const char* name;
    std::vector<unsigned char> bytes;
    bool opens;
  };
  std::vector<unsigned char> good = containerBytes();
  putTag(good, "TERM");
  fixturePutU32(good, 0);
  std::vector<unsigned char> badLetter = good;
  badLetter[5] = 'M';
  // Ten bytes keep the signature and order bytes whole but cut the type after two of its four
  // bytes.
  std::vector<unsigned char> shortHeader(good.begin(), good.begin() + 10);
  Case cases[] = {{"good", good, true}, {"letter", badLetter, false}, {"short", shortHeader, false},
                  {"empty", {}, false}};
  for (const Case& c : cases) {
    std::string path = fixturePath(c.name);
    fixtureWrite(path, c.bytes);
    ChunkFile* file = chunkFileOpen(path.c_str(), 0);
    EXPECT_EQ(file != nullptr, c.opens) << c.name;
    if (file) {
      EXPECT_EQ(chunkFileGetType(file), chunkTypeProject);
    }
    // Refused cases pass null here, so closing has to accept it.
    chunkFileClose(file);
    remove(path.c_str());
  }
  EXPECT_EQ(chunkFileOpen("noSuchFolder/none.kvr", 0), nullptr);
}

TEST(ChunkFile, FindsChunksAndStopsAtTerm) {
  std::vector<unsigned char> b = containerBytes();
  putTag(b, "head");
  fixturePutU32(b, 4);
  fixturePutU32(b, 0x11223344);
  putTag(b, "olst");
  fixturePutU32(b, 8);
  fixturePutU32(b, 8);
  fixturePutU32(b, 3);
  putTag(b, "TERM");
  fixturePutU32(b, 0);
  std::string path = fixturePath("find");
  fixtureWrite(path, b);
  ChunkFile* file = chunkFileOpen(path.c_str(), 0);
  ASSERT_NE(file, nullptr);

  unsigned char olst[8];
  void* p = olst;
  uint32_t length = 0;
  EXPECT_EQ(chunkFileFind(file, chunkTagObjectList, &p, sizeof olst, &length), 1);
  EXPECT_EQ(length, 8u);
  EXPECT_EQ(olst[4], 3);

  // 'head' lies before the 'olst' just found, so a search must start again from the first chunk.
  // With a null pointer and capacity 0 the function allocates the block itself, and the caller
  // releases it with free.
  void* block = 0;
  EXPECT_EQ(chunkFileFind(file, chunkTagHead, &block, 0, &length), 1);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(*static_cast<unsigned char*>(block), 0x44);
  free(block);

  // The stream stands behind the found chunk's data.
  unsigned char next[4];
  EXPECT_EQ(chunkFileReadRaw(file, next, 4), 1);
  EXPECT_EQ(memcmp(next, "tslo", 4), 0);

  void* none = 0;
  EXPECT_EQ(chunkFileFind(file, chunkTag('n', 'o', 'n', 'e'), &none, 0, 0), 0);
  // 'TERM' only ends a search and cannot be found as a chunk, although it is present in the file.
  EXPECT_EQ(chunkFileFind(file, chunkTagTerm, &none, 0, 0), 0);
  EXPECT_EQ(none, nullptr);
  chunkFileClose(file);
  remove(path.c_str());
}

TEST(ChunkFile, ReversedByteOrderReadsLengthsSwapped) {
  std::vector<unsigned char> b = containerBytes(0x48, 0x4C);
  putTag(b, "head");
  // The length 24 with its high byte first. Read in the default order it would be 0x18000000, far
  // past the end of the file. The tags keep their usual byte order; only the length is swapped.
  b.insert(b.end(), {0, 0, 0, 0x18});
  for (int i = 0; i < 24; i++) b.push_back((unsigned char)i);
  putTag(b, "TERM");
  fixturePutU32(b, 0);
  std::string path = fixturePath("order");
  fixtureWrite(path, b);
  ChunkFile* file = chunkFileOpen(path.c_str(), 0);
  ASSERT_NE(file, nullptr);
  void* block = 0;
  uint32_t length = 0;
  EXPECT_EQ(chunkFileFind(file, chunkTagHead, &block, 0, &length), 1);
  EXPECT_EQ(length, 24u);
  free(block);
  chunkFileClose(file);
  remove(path.c_str());
}

TEST(ChunkFile, HostileLengthsNeitherOverrunNorAllocateWildly) {
  // A 'head' that claims 4 GiB, and a fixed buffer smaller than a stored chunk.
  std::vector<unsigned char> huge = containerBytes();
  putTag(huge, "head");
  fixturePutU32(huge, 0xFFFFFFF0u);
  fixturePutU32(huge, 1);
  std::string path = fixturePath("huge");
  fixtureWrite(path, huge);
  ChunkFile* file = chunkFileOpen(path.c_str(), 0);
  // Opening succeeds because the 20 leading bytes are intact; the bad length only matters once a
  // search reaches the chunk.
  ASSERT_NE(file, nullptr);
  void* block = 0;
  EXPECT_EQ(chunkFileFind(file, chunkTagHead, &block, 0, 0), 0);
  EXPECT_EQ(block, nullptr);
  // Looking for another tag has to step over the oversized chunk, so the length is checked for
  // skipped chunks as well as for the one wanted.
  EXPECT_EQ(chunkFileFind(file, chunkTagObjectList, &block, 0, 0), 0);
  EXPECT_EQ(file->findDamaged, 1);
  chunkFileClose(file);

  // A chunk running past the end is told from a missing one, wherever the length would land.
  // The file is 36 bytes: 37 is its size + 1, 9 lands one byte past its end, and in 32 bits
  // 0xFFFFFFF8 and 0xFFFFFFEC would wrap back to the chunk itself and before it.
  for (uint32_t length : {0x7FFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFF8u, 0xFFFFFFECu, 37u, 9u}) {
    std::vector<unsigned char> b = containerBytes();
    putTag(b, "skip");
    fixturePutU32(b, length);
    putTag(b, "TERM");
    fixturePutU32(b, 0);
    fixtureWrite(path, b);
    file = chunkFileOpen(path.c_str(), 0);
    ASSERT_NE(file, nullptr);
    // The chunk's data starts at 28, so in 32 bits 28 + 0xFFFFFFF8 gives 20, the chunk itself,
    // which could loop forever, and 28 + 0xFFFFFFEC gives 8.
    EXPECT_EQ(chunkFileFind(file, chunkTagObjectList, &block, 0, 0), 0) << length;
    EXPECT_EQ(file->findDamaged, 1) << length;
    chunkFileClose(file);
  }
  // An empty 'head' is valid: the search steps from 20 to 28, meets 'TERM' and reports a plain
  // miss without the damage flag.
  std::vector<unsigned char> missing = containerBytes();
  putTag(missing, "head");
  fixturePutU32(missing, 0);
  putTag(missing, "TERM");
  fixturePutU32(missing, 0);
  fixtureWrite(path, missing);
  file = chunkFileOpen(path.c_str(), 0);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(chunkFileFind(file, chunkTagObjectList, &block, 0, 0), 0);
  EXPECT_EQ(file->findDamaged, 0);
  EXPECT_EQ(file->currentChunk, 28);  // at the 'TERM' that ended the search
  chunkFileClose(file);

  std::vector<unsigned char> longer = containerBytes();
  putTag(longer, "olst");
  fixturePutU32(longer, 12);
  fixturePutU32(longer, 8);
  fixturePutU32(longer, 5);
  fixturePutU32(longer, 0xDEADBEEF);
  longer.push_back(0xAB);
  fixtureWrite(path, longer);
  file = chunkFileOpen(path.c_str(), 0);
  ASSERT_NE(file, nullptr);
  // Two bytes more than the capacity passed below, so an overrun hits the marker: the ninth data
  // byte is 0xEF, not 0xEE. A chunk longer than the buffer still counts as found, cut to 8 bytes.
  unsigned char small[10];
  memset(small, 0xEE, sizeof small);
  void* p = small;
  EXPECT_EQ(chunkFileFind(file, chunkTagObjectList, &p, 8, 0), 1);
  EXPECT_EQ(small[4], 5);
  EXPECT_EQ(small[8], 0xEE);  // nothing written past the capacity
  unsigned char after = 0;
  EXPECT_EQ(chunkFileReadRaw(file, &after, 1), 1);
  EXPECT_EQ(after, 0xAB);  // the rest of the longer chunk was skipped
  chunkFileClose(file);
  remove(path.c_str());
}
