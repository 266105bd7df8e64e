// Until the project file commands are linked: the History submenu shows its empty entry.
#include "shell/commandServices.h"

int recentMenuBuild(HMENU menu) {
  if (!menu) return 0;
  while (GetMenuItemCount(menu) > 0) DeleteMenu(menu, 0, MF_BYPOSITION);
  AppendMenuA(menu, MF_STRING | MF_GRAYED, recentMenuEmptyId, "(empty)");
  return 1;
}
