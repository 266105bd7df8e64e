// Path handling of the file list: splitting a pattern and building the folder to open, every copy
// bounded by its buffer. Plain C++ with no window system.
#pragma once

#include <stddef.h>
#include <string.h>

// Copies n characters of src into dst of the given size; 0 when they do not fit (dst is then empty).
inline int wgPathCopy(char* dst, size_t size, const char* src, size_t n) {
  if (!dst || size == 0) return 0;
  if (!src || n >= size) {
    dst[0] = 0;
    return src && n < size;
  }
  memcpy(dst, src, n);
  dst[n] = 0;
  return 1;
}

// Appends src to dst (holding a terminated string) within its size; 0 when it does not fit.
inline int wgPathAppend(char* dst, size_t size, const char* src) {
  size_t have = strlen(dst), add = strlen(src);
  if (have + add >= size) return 0;
  memcpy(dst + have, src, add + 1);
  return 1;
}

// Splits like the C runtime's path splitter: drive "C:", folder up to and including the last
// separator, file name up to the last dot, extension from the last dot. 0 when a part does not fit.
inline int wgPathSplit(const char* path, char* drive, size_t driveSize, char* dir, size_t dirSize, char* fname,
                       size_t fnameSize, char* ext, size_t extSize) {
  if (!path) return 0;
  const char* p = path;
  size_t driveLength = 0;
  if (p[0] && p[1] == ':') driveLength = 2;
  if (!wgPathCopy(drive, driveSize, p, driveLength)) return 0;
  p += driveLength;
  const char* lastSep = 0;
  for (const char* q = p; *q; q++)
    if (*q == '\\' || *q == '/') lastSep = q;
  size_t dirLength = lastSep ? (size_t)(lastSep - p + 1) : 0;
  if (!wgPathCopy(dir, dirSize, p, dirLength)) return 0;
  p += dirLength;
  const char* lastDot = strrchr(p, '.');
  size_t nameLength = lastDot ? (size_t)(lastDot - p) : strlen(p);
  if (!wgPathCopy(fname, fnameSize, p, nameLength)) return 0;
  p += nameLength;
  return wgPathCopy(ext, extSize, p, strlen(p));
}

// The pattern that opens the parent of a ".." row: drive and folder of the row's folder less its
// trailing separator, then the pattern name. A drive root stays the root ("C:\").
inline int wgPathParentPattern(const char* dotDotPath, const char* patternName, char* out, size_t outSize) {
  char drive[8], dir[520], fname[520], ext[520];
  if (!wgPathSplit(dotDotPath, drive, sizeof drive, dir, sizeof dir, fname, sizeof fname, ext, sizeof ext)) return 0;
  char folder[528];
  folder[0] = 0;
  if (!wgPathAppend(folder, sizeof folder, drive) || !wgPathAppend(folder, sizeof folder, dir)) return 0;
  size_t n = strlen(folder);
  if (n > 0) folder[n - 1] = 0;
  if (n > 0 && strlen(folder) == strlen(drive)) {
    // The folder was the root itself.
    if (!wgPathCopy(out, outSize, drive, strlen(drive)) || !wgPathAppend(out, outSize, "\\")) return 0;
    return wgPathAppend(out, outSize, patternName);
  }
  if (!wgPathSplit(folder, drive, sizeof drive, dir, sizeof dir, fname, sizeof fname, ext, sizeof ext)) return 0;
  if (!wgPathCopy(out, outSize, drive, strlen(drive)) || !wgPathAppend(out, outSize, dir)) return 0;
  return wgPathAppend(out, outSize, patternName);
}

// The pattern that opens a folder row: its path, a separator and the pattern name.
inline int wgPathChildPattern(const char* folderPath, const char* patternName, char* out, size_t outSize) {
  if (!wgPathCopy(out, outSize, folderPath, strlen(folderPath))) return 0;
  return wgPathAppend(out, outSize, "\\") && wgPathAppend(out, outSize, patternName);
}
