// The filter lists and result parsing of the file requesters: plain text work kept apart from the
// dialogs so that it builds and is tested everywhere. A filter list is pairs of NUL-terminated
// strings (description, pattern) ending with an extra NUL, the form the common dialogs take.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct RequesterFilterEntry {
  std::string name;
  std::string patterns;
};

// "bmp;dib" becomes "*.bmp;*.dib"; an empty or missing list "*.*".
std::string requesterPatternFromExtensions(const char* extensions);
// A saver's list, given with its first "*.": every ';' becomes ";*." ("*.png;apng" -> "*.png;*.apng").
// At most limit bytes of the list are read (the list lives in a fixed class-data block).
std::string requesterSaverPattern(const char* extensions, size_t limit);
// "Universal" / "*.*" first, then one pair per loader; empty when there are no loaders.
std::string requesterLoaderFilter(const std::vector<RequesterFilterEntry>& loaders);
// One pair per saver; empty when there are none.
std::string requesterSaverFilter(const std::vector<RequesterFilterEntry>& savers);
// The pattern of the filter at a 1-based index of a filter list (empty when out of range).
std::string requesterFilterPattern(const char* filter, size_t filterSize, uint32_t index);
// The first entry of a pattern list: the text before the first ';'.
std::string requesterFirstPattern(const std::string& patterns);
// The name a type change writes into the file-name box: the current name with its extension
// replaced by the pattern's ("C:\a\pic.bmp" with "*.png" -> "C:\a\pic.png"); empty when the name is
// empty or holds a wildcard, or the pattern names no single extension.
std::string requesterRenameForPattern(const std::string& current, const std::string& pattern);
// The non-empty strings at the start of a buffer of NUL-separated strings ending with an empty one,
// never reading past size bytes.
uint32_t requesterCountStrings(const char* buffer, size_t size);
// Copies text into a buffer of size bytes, always terminated; 0 when it does not fit whole.
int requesterCopyText(char* buffer, size_t size, const char* text);
// Folder + "\" + name into a buffer of size bytes; 0 (and an empty buffer) when it does not fit.
int requesterJoinPath(char* buffer, size_t size, const char* folder, const char* name);
// The files of a multiple choice as the requester leaves them in a buffer of size bytes: one full
// path (given back as it is), or a folder followed by names, NUL-separated with an empty string at
// the end. A name that does not fit a path of pathSize bytes (terminator included) with its folder
// is left out, never cut.
std::vector<std::string> requesterChosenPaths(const char* buffer, size_t size, size_t pathSize);
