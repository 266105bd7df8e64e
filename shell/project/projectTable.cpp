/*
 * Keeps the windows in slots 1 to count without gaps, which leaves index 0 free to mean "not
 * found" in a search and "none active" in the table. The public functions accept a null table and
 * answer 0 or null for it.
 */
#include "shell/project/projectTable.h"

namespace {
uint32_t indexOf(const ProjectWindowTable* table, void* window) {
  for (uint32_t i = 1; i <= table->count && i <= projectTableCapacity; ++i)
    if (table->slots[i] == window) return i;
  return 0;
}
}  // namespace

int projectWindowTableAdd(ProjectWindowTable* table, void* window) {
  // At 255 entries the next slot would be 256, past the end of the array.
  if (!table || !window || table->count >= projectTableCapacity) return 0;
  table->count += 1;
  table->slots[table->count] = window;
  table->active = table->count;
  return 1;
}

int projectWindowTableActivate(ProjectWindowTable* table, void* window) {
  if (!table || !window) return 0;
  uint32_t i = indexOf(table, window);
  if (!i) return 0;
  table->active = i;
  return 1;
}

int projectWindowTableRemove(ProjectWindowTable* table, void* window) {
  if (!table || !window) return 0;
  uint32_t r = indexOf(table, window);
  if (!r) return 0;
  for (uint32_t i = r; i < table->count; ++i) table->slots[i] = table->slots[i + 1];
  table->slots[table->count] = nullptr;
  table->count -= 1;
  // With entry 3 active, removing entry 2 moves that window to slot 2 and active follows it.
  // Removing an active entry 1 gives 0, raised to 1 while windows remain.
  if (table->active >= r) {
    table->active -= 1;
    if (table->active == 0 && table->count > 0) table->active = 1;
  }
  if (table->active > table->count) table->active = table->count;
  return 1;
}

void* projectWindowTableGetActive(const ProjectWindowTable* table) {
  if (!table || table->active == 0 || table->active > table->count) return nullptr;
  return table->slots[table->active];
}

int projectWindowTableIsFull(const ProjectWindowTable* table) {
  return table && table->count >= projectTableCapacity ? 1 : 0;
}
