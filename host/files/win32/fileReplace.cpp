/*
 * Moves a file over another, waiting until the disk has it.
 */
#include "host/files/fileReplace.h"

#include <windows.h>

int fileReplace(const char* from, const char* to) {
  if (!from || !to) return 0;
  return MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) ? 1 : 0;
}
