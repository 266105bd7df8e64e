/*
 * Reads and writes a file made of a 20-byte header and a chain of chunks, each with an 8-byte tag
 * and length before its data, closed by a chunkTagTerm chunk. Opening for reading (mode 0) parses
 * the header, and each search then walks the chain from the first chunk. Opening for writing (mode
 * 1) writes nothing yet: the caller must write the signature, the header and the chunks in that
 * order, then finish. The ChunkFile owns its stream, and finishing or closing frees both.
 */
#include "host/files/chunkFile.h"

#include <cstdlib>
#include <cstring>

namespace {

const char signatureText[6] = {'T', 'A', 'V', 'R', 'E', 'N'};

// Stores the low byte first whatever the machine's own order: 0x01020304 becomes 04 03 02 01.
void putU32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
  p[2] = uint8_t(v >> 16);
  p[3] = uint8_t(v >> 24);
}

uint32_t getU32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

uint32_t swapU32(uint32_t v) {
  return (v >> 24) | ((v >> 8) & 0xFF00) | ((v << 8) & 0xFF0000) | (v << 24);
}

// Leaves the stream at the chunk's data. The byte-order mark affects only the length; the tag is
// read low byte first in either case.
int readChunkHeader(ChunkFile* file, ChunkHeader* header) {
  uint8_t b[8];
  if (fread(b, 1, 8, file->stream) != 8) return 0;
  header->tag = getU32(b);
  header->length = getU32(b + 4);
  if (file->byteOrder != chunkByteOrderLittle) header->length = swapU32(header->length);
  return 1;
}

// The failure flag is not cleared again, so chunkFileFinish can report an early failed write even
// if the caller ignored it.
int writeAll(ChunkFile* file, const void* bytes, size_t count) {
  if (fwrite(bytes, 1, count, file->stream) == count) return 1;
  file->writeFailed = 1;
  return 0;
}

}  // namespace

// Returns null if the file cannot be opened or, for reading, is shorter than 20 bytes or has
// another signature. Mode 1 empties an existing file.
ChunkFile* chunkFileOpen(const char* path, int mode) {
  if (!path) return 0;
  ChunkFile* file = static_cast<ChunkFile*>(calloc(1, sizeof(ChunkFile)));
  if (!file) return 0;
  file->mode = mode;
  if (mode == 0) {
    file->stream = fopen(path, "rb");
    uint8_t b[20];
    if (!file->stream || fread(b, 1, 20, file->stream) != 20 || memcmp(b, signatureText, 6) != 0) {
      if (file->stream) fclose(file->stream);
      free(file);
      return 0;
    }
    memcpy(file->signature, b, 6);
    file->byteOrder = uint16_t(b[6] | (b[7] << 8));
    file->type = getU32(b + 8);
    file->version = getU32(b + 12);
    file->reserved = getU32(b + 16);
    if (fseek(file->stream, 0, SEEK_END) == 0) file->size = ftell(file->stream);
    // Measuring the size moved the stream to the end; raw reads are to start at the first chunk.
    fseek(file->stream, 20, SEEK_SET);
    file->firstChunk = 20;
    file->currentChunk = 20;
  } else if (mode == 1) {
    file->stream = fopen(path, "wb");
    if (!file->stream) {
      free(file);
      return 0;
    }
    memcpy(file->signature, signatureText, 6);
    file->byteOrder = chunkByteOrderLittle;
    file->firstChunk = 20;
    file->currentChunk = 20;
  }
  return file;
}

// Drops the outcome; a writer that must know whether the data was stored calls chunkFileFinish
// instead.
void chunkFileClose(ChunkFile* file) { chunkFileFinish(file); }

int chunkFileFinish(ChunkFile* file) {
  if (!file) return 0;
  int ok = 1;
  if (file->mode == 1 && file->stream && !file->terminated) {
    ChunkHeader term = {chunkTagTerm, 0};
    chunkFileWriteChunk(file, &term, 0);
  }
  if (file->mode == 1 && file->writeFailed) ok = 0;
  // Buffered bytes may reach the disk only here, so a failed close counts as a failed write.
  if (file->stream && fclose(file->stream) != 0 && file->mode == 1) ok = 0;
  free(file);
  return ok;
}

long chunkFileBytesLeft(ChunkFile* file) {
  if (!file || !file->stream || file->mode != 0) return 0;
  long at = ftell(file->stream);
  return at < 0 || at > file->size ? 0 : file->size - at;
}

// Must come before chunkFileWriteSignature, which puts the mark into the file.
int chunkFileSetByteOrder(ChunkFile* file, uint16_t mark) {
  if (!file || file->mode != 1) return 0;
  file->byteOrder = mark;
  return 1;
}

int chunkFileWriteSignature(ChunkFile* file) {
  if (!file || file->mode != 1 || !file->stream) return 0;
  uint8_t b[8];
  memcpy(b, file->signature, 6);
  b[6] = uint8_t(file->byteOrder);
  b[7] = uint8_t(file->byteOrder >> 8);
  return writeAll(file, b, 8);
}

// These 12 bytes follow the 8 of the signature and make up the 20 at which firstChunk stands.
int chunkFileWriteHeader(ChunkFile* file, uint32_t type, uint32_t version, uint32_t reserved) {
  if (!file || file->mode != 1 || !file->stream) return 0;
  file->type = type;
  file->version = version;
  file->reserved = reserved;
  uint8_t b[12];
  putU32(b, type);
  putU32(b + 4, version);
  putU32(b + 8, reserved);
  return writeAll(file, b, 12);
}

int chunkFileWriteChunk(ChunkFile* file, const ChunkHeader* header, const void* data) {
  if (!file || !header || file->mode != 1 || !file->stream || file->terminated) return 0;
  uint8_t b[8];
  if (header->tag == chunkTagTerm) {
    // Set before writing, so that finishing does not add a second end chunk and later chunks are
    // refused.
    file->terminated = 1;
    putU32(b, chunkTagTerm);
    putU32(b + 4, 0);
    writeAll(file, b, 8);
    return 0;
  }
  putU32(b, header->tag);
  putU32(b + 4, header->length);
  if (!writeAll(file, b, 8)) return 0;
  // With null data only the chunk header goes out and the result is 0. The caller then has to add
  // exactly header->length bytes with chunkFileWriteRaw, or the chain cannot be walked.
  if (!data) return 0;
  return writeAll(file, data, header->length);
}

int chunkFileWriteRaw(ChunkFile* file, const void* bytes, uint32_t count) {
  if (!file || !bytes || count == 0 || !file->stream) return 0;
  return writeAll(file, bytes, count);
}

int chunkFileReadRaw(ChunkFile* file, void* bytes, uint32_t count) {
  if (!file || !bytes || count == 0 || !file->stream) return 0;
  size_t got = fread(bytes, 1, count, file->stream);
  // Bytes past the end read as zero, never as what the buffer held before.
  if (got < count) memset(static_cast<uint8_t*>(bytes) + got, 0, count - got);
  return got == count;
}

// Finds the first chunk with the tag; later duplicates are not reached. If *buffer is null, it
// gets a malloc block that the caller frees, and capacity is ignored. Otherwise at most capacity
// bytes are copied, while length still tells the chunk's full size.
int chunkFileFind(ChunkFile* file, uint32_t tag, void** buffer, uint32_t capacity, uint32_t* length) {
  if (!file || !buffer || !file->stream || file->mode != 0) return 0;
  file->findDamaged = 0;
  if (fseek(file->stream, file->firstChunk, SEEK_SET) != 0) return 0;
  file->currentChunk = file->firstChunk;
  const int64_t size = file->size;
  ChunkHeader header;
  for (;;) {
    if (!readChunkHeader(file, &header)) {
      // A header cut short by the end of the file is damage; a clean end is only a missing chunk.
      if (file->currentChunk < size) file->findDamaged = 1;
      return 0;
    }
    if (header.tag == tag && tag != chunkTagTerm) break;
    if (header.tag == chunkTagTerm) return 0;
    // In 64 bits: a length near 4 GiB must not wrap a 32-bit long back into the file.
    int64_t next = int64_t(file->currentChunk) + 8 + int64_t(header.length);
    // A chunk at 20 with length 12 puts the next at 40. Ending exactly at the file's size is
    // allowed; the next header read then finds a clean end.
    if (next > size) {
      file->findDamaged = 1;
      return 0;
    }
    if (fseek(file->stream, long(next), SEEK_SET) != 0) return 0;
    file->currentChunk = long(next);
  }
  int64_t dataStart = int64_t(file->currentChunk) + 8;
  // The break skipped the check in the loop. Testing before malloc also keeps a false length from
  // asking for more memory than the file has data.
  if (dataStart + int64_t(header.length) > size) {
    file->findDamaged = 1;
    return 0;
  }
  if (length) *length = header.length;
  if (!*buffer) {
    // An empty chunk still gets one byte, so that a found chunk gives a non-null buffer.
    void* block = malloc(header.length ? header.length : 1);
    if (!block) return 0;
    if (header.length && fread(block, 1, header.length, file->stream) != header.length) {
      free(block);
      return 0;
    }
    *buffer = block;
    return 1;
  }
  uint32_t take = header.length < capacity ? header.length : capacity;
  if (take && fread(*buffer, 1, take, file->stream) != take) return 0;
  // A chunk of 10 bytes in a buffer of 64 leaves 54 to clear, so no old contents remain.
  if (take < capacity) memset(static_cast<uint8_t*>(*buffer) + take, 0, capacity - take);
  // Skips what did not fit, leaving the stream just after the chunk as the malloc branch does.
  fseek(file->stream, long(dataStart + header.length), SEEK_SET);
  return 1;
}

uint32_t chunkFileGetType(const ChunkFile* file) {
  return file ? file->type : 0;
}

int chunkFileGetTypeOfPath(const char* path, uint32_t* type) {
  ChunkFile* file = chunkFileOpen(path, 0);
  if (!file) return 0;
  if (type) *type = file->type;
  chunkFileClose(file);
  return 1;
}
