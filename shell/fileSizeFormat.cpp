/*
 * Writes a byte count in the largest unit whose value reaches 1.
 */
#include "shell/fileSizeFormat.h"

#include <cstdio>

int fileSizeFormat(double bytes, char* buffer, size_t size) {
  if (!buffer || size == 0) return 0;
  // Kilobytes of 1024 bytes, then thousands of those.
  double k = bytes / 1024, m = k / 1000, g = m / 1000;
  int n;
  // For 1024000 bytes k is 1000 and m is 1, giving "1.0 Mb".
  if (g >= 1) n = std::snprintf(buffer, size, "%.1f Gb", g);
  else if (m >= 1) n = std::snprintf(buffer, size, "%.1f Mb", m);
  else if (k >= 1) n = std::snprintf(buffer, size, "%.1f Kb", k);
  else n = std::snprintf(buffer, size, "%u bytes", bytes > 0 ? (unsigned)bytes : 0u);
  // snprintf returns the full length needed, so cut text is detected and blanked.
  if (n < 0 || (size_t)n >= size) {
    buffer[0] = 0;
    return 0;
  }
  return 1;
}
