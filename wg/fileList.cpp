// File list on a shelf grid.
#include "wg/fileList.h"

#include <shellapi.h>
#include <stdlib.h>
#include <string.h>

#include "wg/fileListPath.h"
#include "wg/list.h"
#include "wg/shelf.h"
#include "wg/wgBase.h"

// With three rows, indexes 0 to 2 are valid, and -1 or 3 gives null. The item still belongs to the
// list and is freed when its row is removed, so the pointer must not be kept across a refill.
WGFileListItem* wgFileListGetItem(HWND shelf, int32_t index) {
  if (index < 0 || index >= (int32_t)wgShelfControl(shelf, WG_SHELF_COUNT, 0, 0)) return 0;
  return (WGFileListItem*)(uintptr_t)wgShelfControl(shelf, WG_SHELF_GET_DATA, (WPARAM)index, 0);
}

static int isFolder(const WGFileListItem* item) { return (item->attributes & FILE_ATTRIBUTE_DIRECTORY) ? 1 : 0; }

static void itemPaint(WGShelfEvent* e, WGFileListItem* item) {
  HDC dc = e->dc;
  HGDIOBJ oldFont = SelectObject(dc, wgGetFont(WG_FONT_DEFAULT));
  SetBkMode(dc, TRANSPARENT);
  HBRUSH brush = wgGetSysColorBrush(item->selected ? COLOR_HIGHLIGHT : COLOR_BTNFACE);
  // The whole row is filled first because the text is drawn with a transparent background and
  // would otherwise land on the old contents.
  wgFillRect(dc, &e->rect, brush);
  // The working copy is filled by the first lookup, so an entry without an icon is not asked again.
  if (!item->icon && !item->iconPath[0]) {
    // ExtractAssociatedIconA may overwrite the path it is given, so it gets a copy and item->path
    // stays usable for opening folders. Both buffers have the same size, so the copy fits.
    wgPathCopy(item->iconPath, sizeof item->iconPath, item->path, strlen(item->path));
    WORD index = 0;
    item->icon = ExtractAssociatedIconA(wgGetInstance(), item->iconPath, &index);
    item->iconIndex = index;
  }
  if (item->icon) {
    // DI_COMPAT alone draws nothing on some systems; the folder icon gets its image too.
    if (isFolder(item)) DrawIconEx(dc, e->rect.left, e->rect.top, item->icon, 16, 16, 0, brush, DI_COMPAT | DI_NORMAL);
    else
      DrawIconEx(dc, e->rect.left, e->rect.top, item->icon, GetSystemMetrics(SM_CXSMICON),
                 GetSystemMetrics(SM_CYSMICON), 0, brush, DI_NORMAL);
  }
  SetTextColor(dc, wgGetSysColor(COLOR_WINDOWTEXT));
  RECT tr = e->rect;
  // For a row from 0 to 200 the text runs from 18 to 198: two pixels off each side, then 16 for
  // the icon.
  InflateRect(&tr, -2, 0);
  tr.left += 16;
  DrawTextA(dc, item->name, -1, &tr, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  SelectObject(dc, oldFont);
}

// Updates the list's own selection flags, which are separate from the shelf's selected index. The
// walk reads each row's user data without a null test, so every row must carry an item, as those
// added by wgFileListScan do.
static void itemPress(WGShelfEvent* e, WGFileListItem* item) {
  WGShelfRecord* r = wgShelfGetRecord(e->shelf);
  if (!r) return;
  // Walk the rows once in order rather than looking each one up by index.
  if (!(e->keyState & MK_CONTROL))
    for (ListNode* n = r->items->head; n; n = n->next)
      ((WGFileListItem*)(uintptr_t)((WGShelfItem*)n->data)->userData)->selected = 0;
  // Without Ctrl the flag was just cleared, so a plain click always selects the row; with Ctrl it
  // toggles and the other rows keep their state.
  item->selected = item->selected ? 0 : 1;
  if (e->keyState & MK_SHIFT) {
    // Shift extends from the row the shelf reports as selected down to the clicked one: anchor 2
    // and a click on 5 mark rows 2 to 5. With no selected row only the clicked row is affected.
    int32_t anchor = wgShelfGetSelected(e->shelf);
    int32_t i = 0;
    if (anchor >= 0)
      for (ListNode* n = r->items->head; n && i <= e->index; n = n->next, i++)
        if (i >= anchor) ((WGFileListItem*)(uintptr_t)((WGShelfItem*)n->data)->userData)->selected = 1;
  }
}

// Returns 1 when the list was refilled.
static int itemRelease(WGShelfEvent* e, WGFileListItem* item) {
  // A click with Shift or Ctrl only changes the selection and never opens a folder.
  if (!isFolder(item) || (e->keyState & (MK_SHIFT | MK_CONTROL))) return 0;
  if (strcmp(item->name, ".") == 0) return 0;
  char pattern[MAX_PATH];
  int ok;
  // With the pattern name "*", the row "C:\a\b\.." gives "C:\a\*", while a folder row "C:\a\b"
  // gives "C:\a\b\*".
  if (strcmp(item->name, "..") == 0) ok = wgPathParentPattern(item->path, item->patternName, pattern, sizeof pattern);
  else ok = wgPathChildPattern(item->path, item->patternName, pattern, sizeof pattern);
  if (!ok) return 0;
  // The scan frees the item along with its row, which is why the pattern was built in a local
  // buffer. The item must not be touched after this call.
  wgFileListScan(e->shelf, pattern, 1);
  return 1;
}

static uint32_t fileListItemProc(WGShelfEvent* e) {
  WGFileListItem* item = (WGFileListItem*)(uintptr_t)e->userData;
  switch (e->event) {
    // The one place where a listed item is released; the icon from the associated-icon lookup
    // belongs to the item and goes with it.
    case WG_SHELF_ITEM_REMOVED:
      if (item) {
        if (item->icon) DestroyIcon(item->icon);
        free(item);
      }
      return 1;
    case WG_SHELF_PAINT:
      if (item) itemPaint(e, item);
      return 1;
    case WG_SHELF_LBUTTONDOWN:
      if (item) itemPress(e, item);
      return 1;
    case WG_SHELF_LBUTTONUP:
      // After a refill the row is gone: nothing left to select.
      if (item && itemRelease(e, item)) return 0;
      return 1;
  }
  return 1;
}

HWND wgFileListCreate(HWND owner, const char* title, int x, int y, int width, int height, int id) {
  RECT placement = {x, y, x + width, y + height};
  HWND shelf = wgShelfCreate(owner, title, &placement, 0, 0);
  if (!shelf) return 0;
  SetWindowLongPtrA(shelf, GWLP_ID, id);
  // Set before any row exists, so that painting, clicks and above all the freeing of items go
  // through fileListItemProc.
  wgShelfControl(shelf, WG_SHELF_SET_CALLBACK, (WPARAM)fileListItemProc, 0);
  wgShelfControl(shelf, WG_SHELF_SET_COLUMNS, 1, 0);
  // A width of 200 gives cells of 186; a very narrow list still gets a cell one pixel wide.
  int cellWidth = width - 14 > 1 ? width - 14 : 1;
  wgShelfControl(shelf, WG_SHELF_SET_CELL, MAKEWPARAM(cellWidth, GetSystemMetrics(SM_CYSMICON) + 2), 0);
  ShowWindow(shelf, SW_SHOW);
  return shelf;
}

// Answers 1 even when nothing could be listed. The old rows are cleared before the pattern is
// read, so the pattern must not point into an item of this list, and one that matches nothing
// leaves the list empty.
int wgFileListScan(HWND shelf, const char* pattern, int repaint) {
  if (!wgShelfGetRecord(shelf) || !pattern) return 1;
  HCURSOR previous = SetCursor(wgGetCursor(6));
  wgShelfControl(shelf, WG_SHELF_CLEAR, 0, 0);
  char drive[8], dir[520], fname[128], ext[520];
  if (wgPathSplit(pattern, drive, sizeof drive, dir, sizeof dir, fname, sizeof fname, ext, sizeof ext)) {
    WIN32_FIND_DATAA fd;
    HANDLE find = FindFirstFileA(pattern, &fd);
    if (find != INVALID_HANDLE_VALUE) {
      do {
        // In a do loop, continue goes on to FindNextFileA, so a skipped entry does not end the
        // scan. The break below still reaches FindClose.
        if (strcmp(fd.cFileName, ".") == 0) continue;
        WGFileListItem* item = (WGFileListItem*)calloc(1, sizeof(WGFileListItem));
        if (!item) break;
        // The pattern "C:\a\*.*" and the entry "b.txt" give the path "C:\a\b.txt" and the pattern
        // name "*". An entry with a part too long for its buffer is left out rather than cut.
        int fits = wgPathCopy(item->path, sizeof item->path, drive, strlen(drive)) &&
                   wgPathAppend(item->path, sizeof item->path, dir) &&
                   wgPathAppend(item->path, sizeof item->path, fd.cFileName) &&
                   wgPathCopy(item->name, sizeof item->name, fd.cFileName, strlen(fd.cFileName)) &&
                   wgPathCopy(item->patternName, sizeof item->patternName, fname, strlen(fname));
        if (!fits) {
          free(item);
          continue;
        }
        item->attributes = fd.dwFileAttributes;
        // The row count shows whether the shelf took the item. If it grew, the row owns the item;
        // if not, the item is freed here.
        uint32_t before = wgShelfControl(shelf, WG_SHELF_COUNT, 0, 0);
        wgShelfControl(shelf, WG_SHELF_APPEND, 0, (LPARAM)(uintptr_t)item);
        if (wgShelfControl(shelf, WG_SHELF_COUNT, 0, 0) == before) free(item);
      } while (FindNextFileA(find, &fd));
      FindClose(find);
    }
  }
  if (repaint) {
    InvalidateRect(shelf, 0, FALSE);
    UpdateWindow(shelf);
    WGShelfRecord* r = wgShelfGetRecord(shelf);
    if (r) {
      // The rows are shown in a window of their own, so it is invalidated separately from the
      // shelf.
      InvalidateRect(r->itemArea, 0, FALSE);
      UpdateWindow(r->itemArea);
    }
  }
  SetCursor(previous);
  return 1;
}
