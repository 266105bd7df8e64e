// Diagnostic lines of the plug-in host, server-name order and the menu-nesting convention of names.
#pragma once
#include <cstddef>
#include <cstdint>

// Writes text and a line end to standard output; 0 for a null text.
int hostLog(const char* text);
// hostLog of a printf-style line (cut at 1023 characters).
int hostLogFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Copies text from outside (a plug-in) into a fixed buffer: at most size - 1 characters, always
// terminated. A null text gives an empty string. 0 for a null buffer or size 0.
int hostCopyText(char* buffer, size_t size, const char* text);

// Signed byte order over the common length, then the shorter first; 128 when a name is missing.
int hostCompareNames(const char* a, const char* b);

// Copies text up to the next single '/' into segment ("//" gives one '/'); segmentSize bounds it.
// 1 with rest after the '/', 0 at the end of the text (the last segment).
int serverNameSplitSegment(const char* text, char* segment, size_t segmentSize, const char** rest);
// path: every segment followed by a '/' joined without separator; leaf: the last segment.
int serverNameSplit(const char* name, char* path, size_t pathSize, char* leaf, size_t leafSize);
