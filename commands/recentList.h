// The recent-projects list: eight entries, newest first, each a label (file name and extension)
// and the full path. Plain list work, built everywhere.
#pragma once
#include <cstdint>

#include "shell/prefs/userConfig.h"

enum { recentListMax = 8, recentMenuFirstIdValue = 65500 };

struct RecentProjectList {
  uint32_t count;
  RecentProjectEntry entries[recentListMax];
};

int recentEntrySet(RecentProjectList* list, const char* path, uint32_t i);
int recentEntryGetPath(const RecentProjectList* list, uint32_t i, char* out, uint32_t size);
int recentEntryGetLabel(const RecentProjectList* list, uint32_t i, char* out, uint32_t size);
int recentFind(const RecentProjectList* list, const char* path, uint32_t* i);
int recentRemoveAt(RecentProjectList* list, uint32_t i);
int recentInsertAt(RecentProjectList* list, uint32_t position, const char* path);
// Moves the path to the top (removing an older entry of it).
int recentListAdd(RecentProjectList* list, const char* path);
