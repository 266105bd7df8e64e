// File list: a one-column shelf listing the entries of a folder matched by a pattern, each with its
// associated small icon and name; a click on a folder row opens it ("..": the parent folder).
#pragma once

#include <windows.h>
#include <stdint.h>

struct WGFileListItem {
  char path[520];         // drive, folder and name of the entry
  char name[520];         // the entry's name as the file system reports it
  char patternName[128];  // file-name part (no extension) of the pattern the list was filled from
  char iconPath[520];     // working copy of the path for the associated-icon lookup
  uint16_t iconIndex;
  HICON icon;           // looked up at the first paint
  uint32_t attributes;  // FILE_ATTRIBUTE_DIRECTORY (0x10) marks a folder
  uint32_t selected;    // the file list's own selection
};

// Creates the list as a shelf with one column and rows of the small-icon height + 2; null on failure.
HWND wgFileListCreate(HWND owner, const char* title, int x, int y, int width, int height, int id);
// Refills the list from the pattern (for example "C:\\*.*"); 1.
int wgFileListScan(HWND shelf, const char* pattern, int repaint);
// The row's item, null past the end.
WGFileListItem* wgFileListGetItem(HWND shelf, int32_t index);
