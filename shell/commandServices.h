// The server menus (Import, Export, F/X) and the other menus start-up fills.
#pragma once
#include <windows.h>

#include <cstddef>

#include "menuLayout.h"

enum {
  filterMenuFirstId = commandFilterMenuFirst,
  importMenuFirstId = commandImportMenuFirst,
  exportMenuFirstId = commandExportMenuFirst,
  exportMenuEndId = commandExportMenuEnd,
  recentMenuFirstId = commandRecentMenuFirst,
  recentMenuEmptyId = commandHistoryEmpty
};

struct ServerRecord;

// A server menu: one item per server of the class in name order, the k-th server with id
// firstId + k; '/' in a name nests popups ("//" is a literal '/'), labels show every '&'. Popups are
// looked for from item firstIndex of the menu (0 inside popups). Ids stop before endId, with a log
// line. The number of items added.
int serverMenuBuild(HMENU menu, const char* className, int firstId, int endId, int firstIndex);
// Inserts one server name by the rule above; 1 when its item was added.
int serverMenuInsert(HMENU menu, int firstIndex, const char* name, int id);
// Copies text with every '&' doubled, cut to fit size.
int serverMenuLabel(const char* text, char* out, size_t size);
// The server an item of a server menu stands for; null past the class's end or before firstId.
ServerRecord* serverMenuFindServer(const char* className, int firstId, int id);

// The server menus of "ImageImporter" / "ImageExporter" / "ImageFilter"; the number of items added.
int importMenuBuild(HMENU menu);
int exportMenuBuild(HMENU menu);
int filterMenuBuild(HMENU menu);
// Rebuilds the History submenu from the recent-projects list: "(empty)" greyed while it is empty.
int recentMenuBuild(HMENU menu);

int importMenuHasId(int id);
int exportMenuHasId(int id);
int filterMenuHasId(int id);
int recentMenuHasId(int id);
