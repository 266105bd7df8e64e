// The menu builders that start-up calls, until the menu commands are built.
#pragma once
#include <windows.h>

#include "menuLayout.h"

enum {
  filterMenuFirstId = commandFilterMenuFirst,
  importMenuFirstId = commandImportMenuFirst,
  exportMenuFirstId = commandExportMenuFirst,
  exportMenuEndId = commandExportMenuEnd,
  recentMenuFirstId = commandRecentMenuFirst,
  recentMenuEmptyId = commandHistoryEmpty
};

// One item per server of the class "ImageImporter" / "ImageExporter" / "ImageFilter", in name
// order, with ids from the range's first id; the number of items added.
int importMenuBuild(HMENU menu);
int exportMenuBuild(HMENU menu);
int filterMenuBuild(HMENU menu);
// Rebuilds the History submenu from the recent-projects list: "(empty)" greyed while it is empty.
int recentMenuBuild(HMENU menu);

int importMenuHasId(int id);
int exportMenuHasId(int id);
int filterMenuHasId(int id);
int recentMenuHasId(int id);
