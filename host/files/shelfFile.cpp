/*
 * Saves and loads a shelf as a 44-byte header followed by items, each a 12-byte record of kind,
 * version and length and then its data. Both directions go through a callback, one item at a time
 * and in file order. Numbers are stored low byte first whatever the machine.
 */
#include "host/files/shelfFile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/files/fileReplace.h"

namespace {

const char shelfSignature[14] = "TAVREN::SHELF";

void putU32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
  p[2] = uint8_t(v >> 16);
  p[3] = uint8_t(v >> 24);
}

uint32_t getU32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

void setError(int* error, int code) {
  if (error) *error = code;
}

}  // namespace

int shelfFileWrite(const char* path, ShelfWriteProc callback, void* user, int* error, uint32_t count) {
  if (!path || !callback) return 0;
  // Written beside the target and put in its place only when whole: a failed save keeps the old file.
  std::string temporary = std::string(path) + ".tmp";
  FILE* f = fopen(temporary.c_str(), "wb");
  if (!f) {
    setError(error, shelfErrorCreate);
    return 0;
  }
  uint8_t head[44] = {0};
  memcpy(head, shelfSignature, 14);
  // The version sits at 32, after signature (14), unused (2) and reserved (16); the count follows
  // at 36.
  putU32(head + 32, 1);
  putU32(head + 36, count);
  int ok = fwrite(head, 1, 44, f) == 44;
  for (uint32_t i = 0; ok && i < count; i++) {
    ShelfItemHeader item = {0, 0, 0};
    const void* data = 0;
    callback(&item, &data, i, user);
    uint8_t b[12];
    putU32(b, item.kind);
    putU32(b + 4, item.version);
    putU32(b + 8, data ? item.length : 0);
    ok = fwrite(b, 1, 12, f) == 12;
    if (ok && data && item.length) ok = fwrite(data, 1, item.length, f) == item.length;
  }
  // A failed write is a failure, not a damaged file reported as saved.
  if (fclose(f) != 0) ok = 0;
  // Must come after fclose: buffered bytes are written out only then, and Windows refuses to move
  // a file that fopen still holds open.
  if (ok && !fileReplace(temporary.c_str(), path)) ok = 0;
  if (!ok) {
    remove(temporary.c_str());
    setError(error, shelfErrorCreate);
  }
  return ok;
}

int shelfFileRead(const char* path, ShelfReadProc callback, void* user, int* error) {
  if (!path || !callback) return 0;
  FILE* f = fopen(path, "rb");
  if (!f) return 0;
  long size = 0;
  if (fseek(f, 0, SEEK_END) == 0) size = ftell(f);
  fseek(f, 0, SEEK_SET);
  uint8_t head[44];
  // A file too short for these 36 bytes counts as a wrong signature; one that ends inside the
  // count is an item error.
  if (fread(head, 1, 36, f) != 36 || memcmp(head, shelfSignature, 14) != 0) {
    setError(error, shelfErrorSignature);
    fclose(f);
    return 0;
  }
  if (fread(head + 36, 1, 8, f) != 8) {
    setError(error, shelfErrorItem);
    fclose(f);
    return 0;
  }
  uint32_t count = getU32(head + 36);
  // Follows the bytes used so far: in a 100-byte file the first item may hold at most 100 - 56 =
  // 44 bytes.
  long position = 44;
  for (uint32_t i = 0; i < count; i++) {
    uint8_t b[12];
    if (fread(b, 1, 12, f) != 12) {
      setError(error, shelfErrorItem);
      fclose(f);
      return 0;
    }
    position += 12;
    ShelfItemHeader item = {getU32(b), getU32(b + 4), getU32(b + 8)};
    // The length comes from the file: it must fit in what is left of it.
    if (item.length == 0 || item.length > uint32_t(size - position)) {
      setError(error, shelfErrorItem);
      fclose(f);
      return 0;
    }
    void* data = malloc(item.length);
    if (!data || fread(data, 1, item.length, f) != item.length) {
      free(data);
      setError(error, shelfErrorItem);
      fclose(f);
      return 0;
    }
    position += long(item.length);
    // The result is not looked at, and a later bad item does not take back earlier ones: a caller
    // may have received items when 0 is returned.
    callback(&item, data, i, user);
    free(data);
  }
  fclose(f);
  return 1;
}
