// The chunked container of project files: "TAVREN", a byte-order mark, a 12-byte header,
// tagged chunks and a closing 'TERM' chunk; raw bytes may stand between chunks.
#pragma once
#include <cstdint>
#include <cstdio>

// Four-character tags, first letter in the most significant byte.
constexpr uint32_t chunkTag(char a, char b, char c, char d) {
  return (uint32_t(uint8_t(a)) << 24) | (uint32_t(uint8_t(b)) << 16) | (uint32_t(uint8_t(c)) << 8) | uint8_t(d);
}
enum : uint32_t {
  chunkTagHead = chunkTag('h', 'e', 'a', 'd'),
  chunkTagObjectList = chunkTag('o', 'l', 's', 't'),
  chunkTagTerm = chunkTag('T', 'E', 'R', 'M'),
  chunkTypeProject = chunkTag('K', 'V', 'R', 'P'),
  chunkByteOrderLittle = 0x484C
};

struct ChunkHeader {
  uint32_t tag;
  uint32_t length;
};

struct ChunkFile {
  FILE* stream;
  int mode;  // 0 reading, 1 writing
  char signature[6];
  uint16_t byteOrder;
  uint32_t type;
  uint32_t version;
  uint32_t reserved;
  long firstChunk;
  long currentChunk;  // after a search that ended at 'TERM', the offset of that 'TERM'
  long size;  // bytes in the file when reading
  int terminated;
  int writeFailed;  // a write of this record did not go through
  int findDamaged;  // the last search stopped at a chunk or header running past the end of the file
};

ChunkFile* chunkFileOpen(const char* path, int mode);
void chunkFileClose(ChunkFile* file);
// The same, answering whether every byte of a written file went out (1) or a write or the close
// failed (0); for a reader 1.
int chunkFileFinish(ChunkFile* file);
// Bytes from the current position to the end of a file opened for reading.
long chunkFileBytesLeft(ChunkFile* file);
int chunkFileSetByteOrder(ChunkFile* file, uint16_t mark);
int chunkFileWriteSignature(ChunkFile* file);
int chunkFileWriteHeader(ChunkFile* file, uint32_t type, uint32_t version, uint32_t reserved);
int chunkFileWriteChunk(ChunkFile* file, const ChunkHeader* header, const void* data);
// Raw transfers at the current position: 0 for a null argument, a count of 0, or a transfer that
// did not move every byte (a short read leaves the missing bytes zero).
int chunkFileWriteRaw(ChunkFile* file, const void* bytes, uint32_t count);
int chunkFileReadRaw(ChunkFile* file, void* bytes, uint32_t count);
// Finds the first chunk with the tag and reads its data. With *buffer null the data goes into a new
// block of its length (the caller frees it with free()); otherwise into *buffer, of which only
// capacity bytes are written (the rest of a longer chunk is skipped, a shorter one is zero-padded).
// The stream then stands behind the chunk. *length (optional) receives the stored length.
// 0 when the chunk is missing (the search reached 'TERM' or the end) or damaged (findDamaged set:
// a length or header running past the end of the file).
int chunkFileFind(ChunkFile* file, uint32_t tag, void** buffer, uint32_t capacity, uint32_t* length);
uint32_t chunkFileGetType(const ChunkFile* file);
int chunkFileGetTypeOfPath(const char* path, uint32_t* type);
