/*
 * Prints log lines, copies text into bounded buffers, and orders and splits server names.
 * serverNameSplit calls serverNameSplitSegment until the last segment, which becomes the leaf.
 */
#include "host/hostLog.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

int hostLog(const char* text) {
  if (!text) return 0;
  std::printf("%s\n", text);
  std::fflush(stdout);
  return 1;
}

int hostLogFormat(const char* format, ...) {
  if (!format) return 0;
  char line[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  return hostLog(line);
}

int hostCopyText(char* buffer, size_t size, const char* text) {
  if (!buffer || size == 0) return 0;
  // strnlen looks at no more than size - 1 characters, so the text needs no NUL within that range.
  size_t n = text ? strnlen(text, size - 1) : 0;
  if (n) std::memcpy(buffer, text, n);
  buffer[n] = 0;
  return 1;
}

int hostCompareNames(const char* a, const char* b) {
  if (!a || !b) return 128;
  size_t la = std::strlen(a), lb = std::strlen(b);
  size_t common = la < lb ? la : lb;
  for (size_t i = 0; i < common; i++) {
    signed char ca = (signed char)a[i], cb = (signed char)b[i];
    // As signed bytes, 0xE9 is -23 and sorts before 'A' (65).
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (la == lb) return 0;
  return la < lb ? -1 : 1;
}

int serverNameSplitSegment(const char* text, char* segment, size_t segmentSize, const char** rest) {
  if (!text || !segment || segmentSize == 0) return 0;
  size_t n = 0;
  const char* p = text;
  int more = 0;
  while (*p) {
    if (p[0] == '/') {
      if (p[1] == '/') {
        // A full segment takes no more characters, but the scan goes on so that rest is still
        // found.
        if (n + 1 < segmentSize) segment[n++] = '/';
        p += 2;
        continue;
      }
      more = 1;
      p++;
      break;
    }
    if (n + 1 < segmentSize) segment[n++] = *p;
    p++;
  }
  segment[n] = 0;
  if (rest) *rest = more ? p : nullptr;
  return more;
}

int serverNameSplit(const char* name, char* path, size_t pathSize, char* leaf, size_t leafSize) {
  if (!name || !path || !leaf || pathSize == 0 || leafSize == 0) return 0;
  path[0] = 0;
  char segment[1024];
  const char* text = name;
  const char* rest = nullptr;
  while (serverNameSplitSegment(text, segment, sizeof segment, &rest)) {
    size_t used = std::strlen(path);
    // "a/b/c" gives path "ab" and leaf "c"; "x//y/z" gives "x/y" and "z". A full path still has
    // its one byte for the NUL.
    hostCopyText(path + used, pathSize - used, segment);
    text = rest;
  }
  hostCopyText(leaf, leafSize, segment);
  return 1;
}
