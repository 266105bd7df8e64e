/*
 * Turns extension lists into wildcard patterns, packs them with their names into filter lists, and
 * takes apart what a dialog hands back: a filter index, a typed name or a buffer of chosen files.
 * No state is kept between calls. Results that are filter lists hold NULs inside the string, so
 * they must be passed on by data and size, since a C-string copy would stop after the first name.
 */
#include "host/files/requesterFilters.h"

#include <cstring>

std::string requesterPatternFromExtensions(const char* extensions) {
  if (!extensions || !*extensions) return "*.*";
  std::string out = "*.";
  for (const char* p = extensions; *p; ++p) {
    out += *p;
    // A trailing ';' leaves a bare pattern behind: "bmp;" gives "*.bmp;*.".
    if (*p == ';') out += "*.";
  }
  return out;
}

std::string requesterSaverPattern(const char* extensions, size_t limit) {
  std::string out;
  if (!extensions) return out;
  // The limit is tested before the byte is read, so a list that fills its block without a NUL ends
  // there.
  for (size_t i = 0; i < limit && extensions[i]; ++i) {
    if (extensions[i] == ';') out += ";*.";
    else out += extensions[i];
  }
  return out;
}

namespace {
void appendPair(std::string& out, const std::string& a, const std::string& b) {
  out.append(a);
  out.push_back('\0');
  out.append(b);
  out.push_back('\0');
}
}  // namespace

std::string requesterLoaderFilter(const std::vector<RequesterFilterEntry>& loaders) {
  std::string out;
  if (loaders.empty()) return out;
  appendPair(out, "Universal", "*.*");
  // An empty pattern would put two NULs in a row, which a dialog takes as the end of the list.
  for (const RequesterFilterEntry& e : loaders) appendPair(out, e.name, e.patterns.empty() ? "*.*" : e.patterns);
  out.push_back('\0');
  return out;
}

std::string requesterSaverFilter(const std::vector<RequesterFilterEntry>& savers) {
  std::string out;
  if (savers.empty()) return out;
  for (const RequesterFilterEntry& e : savers) appendPair(out, e.name, e.patterns);
  out.push_back('\0');
  return out;
}

std::string requesterFilterPattern(const char* filter, size_t filterSize, uint32_t index) {
  if (!filter || index == 0) return std::string();
  size_t at = 0;
  for (uint32_t pair = 1;; ++pair) {
    // Description, then pattern; an empty description ends the list.
    if (at >= filterSize || !filter[at]) return std::string();
    size_t nameEnd = strnlen(filter + at, filterSize - at) + at;
    // strnlen stops at filterSize when no NUL is found, so this refuses both a cut-off name and
    // one with no pattern after it.
    if (nameEnd + 1 >= filterSize) return std::string();
    size_t patternAt = nameEnd + 1;
    size_t patternEnd = strnlen(filter + patternAt, filterSize - patternAt) + patternAt;
    if (pair == index) return std::string(filter + patternAt, patternEnd - patternAt);
    at = patternEnd + 1;
  }
}

std::string requesterFirstPattern(const std::string& patterns) {
  size_t semi = patterns.find(';');
  return semi == std::string::npos ? patterns : patterns.substr(0, semi);
}

std::string requesterRenameForPattern(const std::string& current, const std::string& pattern) {
  if (current.empty() || current.find_first_of("*?") != std::string::npos) return std::string();
  std::string first = requesterFirstPattern(pattern);
  // "*.x" is the shortest usable pattern; "*.*" passes here and is refused by the wildcard test
  // below.
  if (first.size() < 3 || first.compare(0, 2, "*.") != 0) return std::string();
  std::string extension = first.substr(1);  // ".png"
  if (extension.find_first_of("*?") != std::string::npos) return std::string();
  size_t leaf = current.find_last_of("\\/:");
  size_t dot = current.find_last_of('.');
  // A dot counts only after the last separator: "C:\a.b\pic" with "*.png" becomes
  // "C:\a.b\pic.png".
  std::string stem = (dot != std::string::npos && (leaf == std::string::npos || dot > leaf)) ? current.substr(0, dot) : current;
  return stem + extension;
}

uint32_t requesterCountStrings(const char* buffer, size_t size) {
  if (!buffer) return 0;
  uint32_t count = 0;
  size_t at = 0;
  while (at < size && buffer[at]) {
    size_t length = strnlen(buffer + at, size - at);
    if (at + length >= size) break;  // unterminated at the end of the buffer
    ++count;
    at += length + 1;
  }
  return count;
}

int requesterCopyText(char* buffer, size_t size, const char* text) {
  if (!buffer || size == 0) return 0;
  buffer[0] = 0;
  if (!text) return 0;
  size_t length = strlen(text);
  if (length >= size) return 0;
  memcpy(buffer, text, length + 1);
  return 1;
}

std::vector<std::string> requesterChosenPaths(const char* buffer, size_t size, size_t pathSize) {
  std::vector<std::string> paths;
  // Each counted string has its NUL within size, which keeps the strlen steps over them inside the
  // buffer.
  uint32_t strings = requesterCountStrings(buffer, size);
  if (strings == 1) {
    paths.push_back(buffer);
    return paths;
  }
  std::vector<char> full(pathSize ? pathSize : 1);
  const char* folder = buffer;
  const char* at = folder + strlen(folder) + 1;
  for (uint32_t i = 1; i < strings; ++i) {
    if (requesterJoinPath(full.data(), full.size(), folder, at)) paths.push_back(full.data());
    at += strlen(at) + 1;
  }
  return paths;
}

int requesterJoinPath(char* buffer, size_t size, const char* folder, const char* name) {
  if (!buffer || size == 0) return 0;
  buffer[0] = 0;
  if (!folder || !name) return 0;
  size_t f = strlen(folder), n = strlen(name);
  int slash = f > 0 && folder[f - 1] != '\\' && folder[f - 1] != '/';
  // "C:\a" and "b.png" take 4 + 1 + 5 characters, so size must be at least 11 with the NUL.
  if (f + slash + n >= size) return 0;
  memcpy(buffer, folder, f);
  if (slash) buffer[f] = '\\';
  memcpy(buffer + f + slash, name, n + 1);
  return 1;
}
