/*
 * Resizes a shelf palette by its corner grip, paints it, and runs its menus and file requesters. A
 * press in the grip captures the mouse and records an offset in the caller's ShelfPaletteSizing,
 * later moves turn the cursor position into a height, and the release ends the drag. The same
 * struct must therefore be passed for every message of one drag.
 */
#include "palettes/shelfPalette.h"

#include <commdlg.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "host/fileRequester.h"
#include "palettes/objectListItem.h"
#include "shell/helpers.h"
#include "wg/dock.h"
#include "wg/draw.h"
#include "wg/palette.h"
#include "wg/popupMenu.h"
#include "wg/scheme.h"

namespace {

// The grip is the 16 by 16 pixel corner of the window rectangle, in screen coordinates; the right
// and bottom edges themselves lie outside it.
bool inGrip(HWND dialog, POINT screen) {
  RECT w;
  GetWindowRect(dialog, &w);
  return screen.x >= w.right - 16 && screen.x < w.right && screen.y >= w.bottom - 16 && screen.y < w.bottom;
}

}  // namespace

int shelfPaletteSizeGrip(HWND dialog, HWND palette, HWND shelf, ShelfPaletteSizing* sizing, UINT message,
                         LPARAM lParam) {
  if (!sizing) return 0;
  POINT p;
  GetCursorPos(&p);
  switch (message) {
    case WM_SETCURSOR:
      if (!sizing->active && !inGrip(dialog, p)) return 0;
      SetCursor(LoadCursorA(nullptr, IDC_SIZENWSE));
      return 1;
    case WM_LBUTTONDOWN: {
      POINT c = {(short)LOWORD(lParam), (short)HIWORD(lParam)};
      ClientToScreen(dialog, &c);
      if (!inGrip(dialog, c)) return 0;
      RECT w;
      GetWindowRect(dialog, &w);
      sizing->active = 1;
      // Keeps the bottom edge at its distance from the cursor: pressed 5 pixels above the bottom,
      // the offset is 5 and the first move does not jump.
      sizing->offsetY = w.bottom - c.y;
      SetCapture(dialog);
      return 1;
    }
    case WM_MOUSEMOVE: {
      if (!sizing->active) return 0;
      // If the capture was lost, the button may come up without a WM_LBUTTONUP here, so the next
      // move ends the drag.
      if (!(GetKeyState(VK_LBUTTON) & 0x8000) && GetCapture() != dialog) {
        sizing->active = 0;
        return 1;
      }
      RECT w;
      GetWindowRect(dialog, &w);
      int height = std::max<int>(int(p.y - w.top) + sizing->offsetY, objectListItemGetHeight() + 24);
      SetWindowPos(dialog, nullptr, 2, 20, 204, height, SWP_NOZORDER | SWP_NOACTIVATE);
      RECT c;
      GetClientRect(dialog, &c);
      if (shelf) SetWindowPos(shelf, nullptr, 0, 0, c.right, c.bottom - 18, SWP_NOZORDER | SWP_NOACTIVATE);
      if (palette) {
        // The dialog sits at (2, 20), so 204 + 4 and height + 22 leave 2 pixels at the right and
        // below.
        wgPaletteSetSize(palette, 208, height + 22, 1);
        if (wgPaletteIsDocked(palette))
          wgDockRelayout(GetParent(palette));
        else
          wgPaletteSetExpanded(palette, 1, 1);
      }
      return 1;
    }
    case WM_LBUTTONUP:
      if (!sizing->active) return 0;
      sizing->active = 0;
      if (GetCapture() == dialog) ReleaseCapture();
      return 1;
  }
  return 0;
}

void shelfPalettePaint(HWND dialog) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(dialog, &ps);
  RECT r;
  GetClientRect(dialog, &r);
  FillRect(dc, &r, wgGetSysColorBrush(COLOR_3DFACE));
  wgStackGlyphDraw(dc, r.right - 15, r.bottom - 15);
  EndPaint(dialog, &ps);
}

void shelfPaletteMenuUnder(HWND dialog, int buttonId, int menuId) {
  HMENU menu = LoadMenuA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(menuId));
  if (!menu) return;
  RECT r;
  GetWindowRect(GetDlgItem(dialog, buttonId), &r);
  uint32_t chosen = wgTrackPopupMenu(GetSubMenu(menu, 0), TPM_RETURNCMD, r.left, r.bottom, 0, dialog, nullptr);
  DestroyMenu(menu);
  if (chosen && chosen != 65535) SendMessageA(dialog, WM_COMMAND, chosen, 0);
}

int shelfPaletteRequest(HWND owner, const char* title, const char* kind, const char* subfolder,
                        const char* startName, int save, int help, int mustExist, char* path) {
  if (!path) return 0;
  char folder[programFolderMax] = "";
  programGetFolder(folder, sizeof folder);
  std::string start = std::string(folder) + subfolder;
  // The filter is a list of null-separated strings closed by an empty one; the nulls are appended
  // as characters because a C string would stop at the first.
  std::string filter = std::string(kind) + '\0' + "*.shl" + '\0' + '\0';
  memset(path, 0, fileRequesterBufferSize);
  strncpy(path, startName, fileRequesterBufferSize - 1);
  uint32_t flags = OFN_HIDEREADONLY | (mustExist ? OFN_FILEMUSTEXIST : OFN_PATHMUSTEXIST);
  if (help) flags |= OFN_SHOWHELP;
  return fileRequesterRunShelf(owner, title, filter.c_str(), start.c_str(), flags, save, path,
                               fileRequesterBufferSize);
}
