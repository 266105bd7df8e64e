/*
 * Keeps a fixed array of recent paths and their labels in plain memory that may come from a stored
 * profile. recentListAdd does the usual work: it looks for an older entry of the path, removes it
 * and inserts the path at the front. The functions answer 1 for done and 0 for refused or not
 * found. Reading an entry bounds each text by its field size, so a stored text without an ending
 * zero is not overrun.
 */
#include "commands/recentList.h"

#include <cstring>

namespace {
const char* leafOf(const char* path) {
  const char* leaf = path;
  for (const char* p = path; *p; ++p)
    if (*p == '\\' || *p == '/' || *p == ':') leaf = p + 1;
  return leaf;
}
}  // namespace

int recentEntrySet(RecentProjectList* list, const char* path, uint32_t i) {
  if (!list || !path || i >= recentListMax) return 0;
  RecentProjectEntry& e = list->entries[i];
  // Cleared before the length test, so a refused path leaves an empty entry. The path must
  // therefore not point into this same entry.
  memset(&e, 0, sizeof e);
  // A path that does not fit is not kept cut: it would name another file.
  size_t length = strlen(path);
  if (length >= sizeof e.path) return 0;
  memcpy(e.path, path, length + 1);
  const char* leaf = leafOf(path);
  // The last byte of the label stays zero from the clearing, so a long name is cut but still
  // ended.
  memcpy(e.label, leaf, strnlen(leaf, sizeof e.label - 1));
  return 1;
}

int recentEntryGetPath(const RecentProjectList* list, uint32_t i, char* out, uint32_t size) {
  if (!list || !out || size == 0 || i >= recentListMax) return 0;
  size_t n = strnlen(list->entries[i].path, sizeof list->entries[i].path - 1);
  // A small buffer gets a shortened text that still ends with zero.
  if (n >= size) n = size - 1;
  memcpy(out, list->entries[i].path, n);
  out[n] = 0;
  return 1;
}

int recentEntryGetLabel(const RecentProjectList* list, uint32_t i, char* out, uint32_t size) {
  if (!list || !out || size == 0 || i >= recentListMax) return 0;
  size_t n = strnlen(list->entries[i].label, sizeof list->entries[i].label - 1);
  if (n >= size) n = size - 1;
  memcpy(out, list->entries[i].label, n);
  out[n] = 0;
  return 1;
}

// Compares byte by byte, so paths that differ only in case are separate entries. The index is
// written on a match only.
int recentFind(const RecentProjectList* list, const char* path, uint32_t* i) {
  if (!list || !path) return 0;
  uint32_t count = list->count > recentListMax ? uint32_t(recentListMax) : list->count;
  for (uint32_t j = 0; j < count; ++j)
    if (strncmp(list->entries[j].path, path, sizeof list->entries[j].path) == 0) {
      if (i) *i = j;
      return 1;
    }
  return 0;
}

int recentRemoveAt(RecentProjectList* list, uint32_t i) {
  if (!list || i >= list->count || i >= recentListMax) return 0;
  for (uint32_t j = i; j + 1 < list->count && j + 1 < recentListMax; ++j) {
    RecentProjectEntry next = list->entries[j + 1];
    // recentEntrySet measures the path with strlen, so the copy is given an ending zero first.
    next.path[sizeof next.path - 1] = 0;
    recentEntrySet(list, next.path, j);
  }
  --list->count;
  memset(&list->entries[list->count], 0, sizeof list->entries[0]);
  return 1;
}

int recentInsertAt(RecentProjectList* list, uint32_t position, const char* path) {
  if (!list || !path || position >= recentListMax) return 0;
  if (list->count > recentListMax) list->count = recentListMax;
  RecentProjectEntry entry;
  {
    RecentProjectList scratch = {};
    // Built aside, so a path that is too long is refused before any entry moves.
    if (!recentEntrySet(&scratch, path, 0)) return 0;
    entry = scratch.entries[0];
  }
  // Inserting at 0 into three entries moves 0 to 2 up to 1 to 3. With eight entries the last one
  // is overwritten and the count stays at eight.
  uint32_t last = list->count < recentListMax ? list->count : recentListMax - 1;
  for (uint32_t j = last; j > position; --j) list->entries[j] = list->entries[j - 1];
  list->entries[position] = entry;
  if (list->count < recentListMax) ++list->count;
  return 1;
}

int recentListAdd(RecentProjectList* list, const char* path) {
  if (!list || !path || !*path) return 0;
  uint32_t i;
  // The path must not point into the list, because the removal shifts the entries under it.
  if (recentFind(list, path, &i)) recentRemoveAt(list, i);
  return recentInsertAt(list, 0, path);
}
