// A byte count as the dialogs show it: "%u bytes", "%.1f Kb", "%.1f Mb" or "%.1f Gb".
#pragma once
#include <cstddef>

enum { fileSizeTextMax = 32 };

// Writes the text into buffer (at most size characters with the terminator); 1, or 0 for a
// null or too small buffer.
int fileSizeFormat(double bytes, char* buffer, size_t size = fileSizeTextMax);
