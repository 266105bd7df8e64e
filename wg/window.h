// Toolkit dialogs and framed windows. Every modal dialog is a borderless popup built at run time
// from an item-less in-memory template and painted by the toolkit: wgDialogBox (caption strip, grey
// body, "OK" / "Cancel" bar; dragged anywhere on its surface), wgPlainDialogBox (no button bar,
// dragged by its caption strip), wgFrameDialogBox (optional toolkit caption with close, maximize and
// minimize buttons, optional sizing border). WGWindowClass gives a plain window the framed behaviour.
// Every message the toolkit does not consume goes to one callback; a dialog ends when its callback
// calls wgWindowClose (typically on WM_COMMAND 1 or 2).
#pragma once

#include <windows.h>
#include <stdint.h>

// Signature of a window procedure. It receives WM_INITDIALOG with the user parameter as lParam,
// WM_PAINT with the address of the PAINTSTRUCT as lParam (after the toolkit painted the frame, inside
// the same BeginPaint/EndPaint), WM_SETCURSOR on plain and standard dialogs (nonzero: the callback set
// the cursor) and every other message the toolkit does not consume.
typedef LRESULT(CALLBACK* WGWindowProc)(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

struct WGWindowRecord {
  uint32_t modal;  // 1 for the dialogs; wgWindowClose ends only modal ones with EndDialog
  char title[256];
  LPARAM userParam;
  WGWindowProc callback;
  RECT placement;  // x, y, x + width, y + height; only the size is used (dialogs are centred)
  uint32_t captionOn;
  uint32_t sizingBorderOn;
  uint32_t moving;
  uint32_t sizing;
  uint32_t closePressed, minimizePressed, maximizePressed;
  int32_t grabX, grabY;  // cursor minus the window's top-left corner (screen) at the start
  uint32_t sizingEdge;   // 0 none, 1 top-left, 2 top, 3 top-right, 4 left, 5 right, 6 bottom-right,
                         // 7 bottom-left, 8 bottom
  int32_t startCursorX, startCursorY;
  int32_t startWidth, startHeight, startLeft, startTop;
  int32_t minimumWidth, minimumHeight;
};

enum {
  WG_DIALOG_MIN_WIDTH = 176,  // 2 buttons of 64 and their gaps
  WG_FRAME_MIN_WIDTH = 136,   // 2 x frame 4 + 128
  WG_FRAME_MIN_HEIGHT = 26    // caption 18 + 2 x frame 4
};

// The modal forms; each returns what the callback passed to wgWindowClose, or -1 when the dialog
// could not be created (the callback then never runs).
INT_PTR wgDialogBox(HWND owner, const char* title, int x, int y, int width, int height, WGWindowProc callback,
                    LPARAM userParam);
INT_PTR wgPlainDialogBox(HWND owner, const char* title, int x, int y, int width, int height, WGWindowProc callback,
                         LPARAM userParam);
INT_PTR wgFrameDialogBox(HWND owner, const char* title, int x, int y, int width, int height, WGWindowProc callback,
                         LPARAM userParam);

// Ends a modal dialog with the result and answers it; a non-modal WGWindowClass window is
// destroyed instead (answer 1). 0 for a window without a toolkit record.
INT_PTR wgWindowClose(HWND window, INT_PTR result);
// Switch the framed caption and sizing border; relayout sends the window WM_SIZE(0, 0).
int wgWindowSetCaption(HWND window, int on, int relayout);
int wgWindowSetSizingBorder(HWND window, int on, int relayout);
// The record of a toolkit dialog or WGWindowClass window; null for any other window.
WGWindowRecord* wgWindowGetRecord(HWND window);

// A WGWindowClass window takes its record from the creation parameter; a record with modal 0 is
// freed with free() when the window is destroyed, so it must come from calloc or malloc.
int wgWindowClassRegister(HINSTANCE instance);
// A WGWindowClass window with a record of its own (modal 0, freed when the window is destroyed);
// the callback receives WM_CREATE with the user parameter as lParam. The window is centred at the
// given size like the dialogs. Null on failure.
HWND wgWindowCreate(HWND parent, const char* title, int x, int y, int width, int height, DWORD style,
                    WGWindowProc callback, LPARAM userParam);

extern const char wgWindowClassName[];  // "WGWindowClass"
