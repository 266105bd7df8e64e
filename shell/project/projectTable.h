// The program-wide table of open project windows in opening order, indexes 1 to 255, with the
// entry activated last. Portable: a window is an opaque handle here.
#pragma once
#include <cstdint>

enum { projectTableCapacity = 255 };

struct ProjectWindowTable {
  void* slots[projectTableCapacity + 1];  // slot 0 is never used
  uint32_t count;
  uint32_t active;  // 0 when no window is open
};

// Appends the window and makes it active; 0 (nothing changed) for a null window or a full table.
int projectWindowTableAdd(ProjectWindowTable* table, void* window);
// Makes the first entry that holds the window active; 0 when it is not in the table.
int projectWindowTableActivate(ProjectWindowTable* table, void* window);
// Removes the window; the active index keeps naming its window, or the entry before a removed active
// one (the first when the first was removed). 0 when the window is not in the table.
int projectWindowTableRemove(ProjectWindowTable* table, void* window);
// The window of the active entry; null when none.
void* projectWindowTableGetActive(const ProjectWindowTable* table);
int projectWindowTableIsFull(const ProjectWindowTable* table);
