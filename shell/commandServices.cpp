#include "shell/commandServices.h"

#include "host/serverRegistry.h"

namespace {
// Appends one item per server of the class; the ids stay inside [firstId, endId).
int serverMenuBuild(HMENU menu, const char* className, int firstId, int endId) {
  if (!menu) return 0;
  ServerClass* serverClass = serverClassFind(className);
  int count = 0;
  for (ServerRecord* server = serverClass ? serverClassGetFirstServer(serverClass) : nullptr;
       server && firstId + count < endId; server = serverGetNext(server)) {
    char name[256];
    if (!serverGetName(server, name, sizeof name)) continue;
    if (AppendMenuA(menu, MF_STRING, (UINT_PTR)(firstId + count), name)) ++count;
  }
  return count;
}
}  // namespace

int importMenuBuild(HMENU menu) { return serverMenuBuild(menu, "ImageImporter", importMenuFirstId, exportMenuFirstId); }
int exportMenuBuild(HMENU menu) { return serverMenuBuild(menu, "ImageExporter", exportMenuFirstId, exportMenuEndId); }
int filterMenuBuild(HMENU menu) { return serverMenuBuild(menu, "ImageFilter", filterMenuFirstId, importMenuFirstId); }

int importMenuHasId(int id) { return id >= importMenuFirstId && id < exportMenuFirstId; }
int exportMenuHasId(int id) { return id >= exportMenuFirstId && id < exportMenuEndId; }
int filterMenuHasId(int id) { return id >= filterMenuFirstId && id < importMenuFirstId; }
int recentMenuHasId(int id) { return id >= recentMenuFirstId; }
