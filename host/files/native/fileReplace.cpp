/*
 * Renames one path over another, turning away null paths first.
 */
#include "host/files/fileReplace.h"

#include <cstdio>

int fileReplace(const char* from, const char* to) {
  if (!from || !to) return 0;
  return std::rename(from, to) == 0;
}
