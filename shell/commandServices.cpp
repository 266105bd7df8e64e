#include "shell/commandServices.h"

#include <string>

#include "host/hostLog.h"
#include "host/serverRegistry.h"

int serverMenuLabel(const char* text, char* out, size_t size) {
  if (!out || size == 0) return 0;
  size_t n = 0;
  for (const char* p = text ? text : ""; *p; ++p) {
    size_t need = *p == '&' ? 2 : 1;
    if (n + need >= size) break;  // an '&' is never cut in half
    out[n++] = *p;
    if (*p == '&') out[n++] = '&';
  }
  out[n] = 0;
  return 1;
}

int serverMenuInsert(HMENU menu, int firstIndex, const char* name, int id) {
  if (!menu || !name) return 0;
  char segment[257], label[520];
  const char* rest = nullptr;
  // Every segment but the last names a popup, found by its text as written or made at the end.
  while (serverNameSplitSegment(name, segment, sizeof segment, &rest)) {
    HMENU popup = nullptr;
    int count = GetMenuItemCount(menu);
    for (int i = firstIndex < 0 ? 0 : firstIndex; i < count && !popup; ++i) {
      char text[257];
      MENUITEMINFOA item = {};
      item.cbSize = sizeof item;
      item.fMask = MIIM_STRING | MIIM_SUBMENU;
      item.dwTypeData = text;
      item.cch = sizeof text;
      if (!GetMenuItemInfoA(menu, (UINT)i, TRUE, &item) || !item.hSubMenu) continue;
      // The item text is the doubled label: undouble it before comparing with the segment.
      std::string shown;
      for (const char* p = text; *p; ++p) {
        shown += *p;
        if (p[0] == '&' && p[1] == '&') ++p;
      }
      if (shown == segment) popup = item.hSubMenu;
    }
    if (!popup) {
      popup = CreatePopupMenu();
      if (!popup) return 0;
      serverMenuLabel(segment, label, sizeof label);
      if (!AppendMenuA(menu, MF_POPUP | MF_STRING, (UINT_PTR)popup, label)) {
        DestroyMenu(popup);
        return 0;
      }
    }
    menu = popup;
    firstIndex = 0;
    name = rest;
  }
  serverMenuLabel(segment, label, sizeof label);
  return AppendMenuA(menu, MF_STRING, (UINT_PTR)id, label) ? 1 : 0;
}

int serverMenuBuild(HMENU menu, const char* className, int firstId, int endId, int firstIndex) {
  if (!menu) return 0;
  ServerClass* serverClass = serverClassFind(className);
  int count = 0, id = firstId;
  // The item's id is firstId plus the server's place in the class, so the id finds the server back.
  for (ServerRecord* server = serverClass ? serverClassGetFirstServer(serverClass) : nullptr; server;
       server = serverGetNext(server), ++id) {
    if (id >= endId) {
      hostLogFormat("menu of %s full: %d servers listed, the rest left out", className, id - firstId);
      break;
    }
    char name[257];
    if (!serverGetName(server, name, sizeof name)) continue;
    count += serverMenuInsert(menu, firstIndex, name, id);
  }
  return count;
}

ServerRecord* serverMenuFindServer(const char* className, int firstId, int id) {
  if (id < firstId) return nullptr;
  ServerClass* serverClass = serverClassFind(className);
  ServerRecord* server = serverClass ? serverClassGetFirstServer(serverClass) : nullptr;
  for (int at = firstId; server && at < id; ++at) server = serverGetNext(server);
  return server;
}

int importMenuBuild(HMENU menu) { return serverMenuBuild(menu, "ImageImporter", importMenuFirstId, exportMenuFirstId, 0); }
int exportMenuBuild(HMENU menu) { return serverMenuBuild(menu, "ImageExporter", exportMenuFirstId, exportMenuEndId, 0); }
// The F/X menu's first three items (tear-off, Redo Last, separator) are never taken for popups.
int filterMenuBuild(HMENU menu) { return serverMenuBuild(menu, "ImageFilter", filterMenuFirstId, importMenuFirstId, 3); }

int importMenuHasId(int id) { return id >= importMenuFirstId && id < exportMenuFirstId; }
int exportMenuHasId(int id) { return id >= exportMenuFirstId && id < exportMenuEndId; }
int filterMenuHasId(int id) { return id >= filterMenuFirstId && id < importMenuFirstId; }
int recentMenuHasId(int id) { return id >= recentMenuFirstId; }
