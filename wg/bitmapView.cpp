/*
 * Creates small child windows from an empty dialog template held in memory: plain panels run by
 * the caller's dialog procedure, and two views that paint an image or a solid colour. Each view
 * has a heap record that is entered in a shared map before its dialog is created, attached to the
 * window in WM_INITDIALOG and freed in WM_DESTROY. Both views share one procedure, which does the
 * standard work and passes messages on to an optional callback. The accessors find the record
 * through the same map, so a call on a window of the wrong kind fails instead of misreading
 * memory.
 */
#include "wg/bitmapView.h"

#include <stdlib.h>

#include <map>

#include "wg/draw.h"
#include "wg/scheme.h"
#include "wg/toolkit.h"

namespace {

enum Kind { KIND_BITMAP = 1, KIND_SWATCH = 2 };
// Records of the views alive now, by kind: a DWL_USER word is trusted only when it names one.
std::map<void*, int> viewRecords;

// Returns 0 for messages that arrive before WM_INITDIALOG has stored the record, and after
// WM_DESTROY has cleared it.
void* viewRecord(HWND window, int kind) {
  if (!window) return 0;
  void* r = (void*)GetWindowLongPtrA(window, DWLP_USER);
  auto it = viewRecords.find(r);
  return it != viewRecords.end() && it->second == kind ? r : 0;
}

HGLOBAL panelTemplate() {
  // The zeroed bytes after the header serve as the empty menu, class and title that a dialog
  // template must have there, and the item count stays 0. The caller frees the block.
  HGLOBAL block = GlobalAlloc(GMEM_ZEROINIT, 1024);
  if (!block) return 0;
  DLGTEMPLATE* t = (DLGTEMPLATE*)GlobalLock(block);
  if (!t) {
    GlobalFree(block);
    return 0;
  }
  t->style = 0x46000000;  // WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN
  t->x = 10;
  t->y = 10;
  t->cx = 100;
  t->cy = 100;
  GlobalUnlock(block);
  return block;
}

// A dialog procedure's return value mostly just says whether the message was handled; the actual
// result goes through DWLP_MSGRESULT.
INT_PTR dialogResult(HWND dialog, LRESULT result) {
  SetWindowLongPtrA(dialog, DWLP_MSGRESULT, result);
  return TRUE;
}

// The shared procedure of the two views; they differ only in what WM_PAINT draws.
INT_PTR viewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, int kind) {
  if (message == WM_INITDIALOG) {
    // Stored first, because viewRecord reads it back on the next line.
    SetWindowLongPtrA(window, DWLP_USER, lParam);
    void* r = viewRecord(window, kind);
    if (!r) return FALSE;
    int32_t x, y, w, h, id;
    WGWindowProc callback;
    if (kind == KIND_BITMAP) {
      WGBitmapViewRecord* b = (WGBitmapViewRecord*)r;
      x = b->x, y = b->y, w = b->width, h = b->height, id = b->id, callback = b->callback;
    } else {
      WGSwatchRecord* s = (WGSwatchRecord*)r;
      x = s->x, y = s->y, w = s->width, h = s->height, id = s->id, callback = s->callback;
    }
    SetWindowLongPtrA(window, GWLP_ID, id);
    // The template's size is in dialog units and merely a placeholder; the record holds pixels. Id
    // and place are set before the callback sees WM_INITDIALOG.
    MoveWindow(window, x, y, w, h, TRUE);
    // The item-less template is not visible by itself.
    ShowWindow(window, SW_SHOW);
    return callback ? (INT_PTR)callback(window, message, wParam, lParam) : 0;
  }
  void* r = viewRecord(window, kind);
  if (!r) return FALSE;
  WGWindowProc callback = kind == KIND_BITMAP ? ((WGBitmapViewRecord*)r)->callback : ((WGSwatchRecord*)r)->callback;
  switch (message) {
    case WM_SETCURSOR:
      // Answered in both cases so that the system does not put its class cursor over the callback's.
      if (!callback || !callback(window, message, wParam, lParam)) SetCursor(wgGetCursor(2));
      return dialogResult(window, TRUE);
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window, &ps);
      if (kind == KIND_BITMAP) {
        WGBitmapViewRecord* b = (WGBitmapViewRecord*)r;
        if (b->image) wgImageBlit(dc, b->image, 0, 0);
      } else {
        RECT client;
        GetClientRect(window, &client);
        HBRUSH brush = CreateSolidBrush(((WGSwatchRecord*)r)->color);
        FillRect(dc, &client, brush);
        DeleteObject(brush);
      }
      // The callback paints over the finished content, inside BeginPaint and EndPaint, and gets
      // the PAINTSTRUCT through lParam instead of the original value.
      if (callback) callback(window, WM_PAINT, wParam, (LPARAM)&ps);
      EndPaint(window, &ps);
      return TRUE;
    }
    case WM_CTLCOLORDLG: {
      LRESULT brush = callback ? callback(window, message, wParam, lParam) : 0;
      // WM_CTLCOLORDLG is an exception among dialog messages: the brush is returned directly.
      return brush ? (INT_PTR)brush : (INT_PTR)wgGetSysColorBrush(COLOR_BTNFACE);
    }
    case WM_DESTROY:
      // The callback runs while the record is still valid. Afterwards the record leaves the map
      // before it is freed, so no lookup can find it. The image is not freed with it.
      if (callback) callback(window, message, wParam, lParam);
      viewRecords.erase(r);
      SetWindowLongPtrA(window, DWLP_USER, 0);
      free(r);
      return 0;
    default: return callback ? (INT_PTR)callback(window, message, wParam, lParam) : 0;
  }
}

INT_PTR CALLBACK bitmapViewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return viewProc(window, message, wParam, lParam, KIND_BITMAP);
}

INT_PTR CALLBACK swatchProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return viewProc(window, message, wParam, lParam, KIND_SWATCH);
}

void repaintNow(HWND window) {
  InvalidateRect(window, 0, FALSE);
  UpdateWindow(window);
}

// Takes over the record, freeing it on failure too, so callers must not touch it afterwards.
HWND createView(HWND parent, void* record, int kind, DLGPROC proc) {
  HGLOBAL block = panelTemplate();
  if (!block) {
    free(record);
    return 0;
  }
  // WM_INITDIALOG arrives during the creation call and looks the record up, so it has to be
  // registered by now.
  viewRecords[record] = kind;
  HWND window =
      CreateDialogIndirectParamA(wgGetInstance(), (LPCDLGTEMPLATEA)GlobalLock(block), parent, proc, (LPARAM)record);
  GlobalUnlock(block);
  GlobalFree(block);
  // If creation fails after the window existed, WM_DESTROY may have freed the record already; the
  // map tells, which prevents a second free.
  if (!window && viewRecords.count(record)) {
    viewRecords.erase(record);
    free(record);
  }
  return window;
}

}  // namespace

// Unlike the views, a panel gets its id, place and size after creation, so the procedure still
// sees the template's values in WM_INITDIALOG.
HWND wgPanelCreate(HWND parent, int x, int y, int width, int height, int id, DLGPROC procedure, LPARAM parameter) {
  HGLOBAL block = panelTemplate();
  if (!block) return 0;
  HWND window =
      CreateDialogIndirectParamA(wgGetInstance(), (LPCDLGTEMPLATEA)GlobalLock(block), parent, procedure, parameter);
  GlobalUnlock(block);
  GlobalFree(block);
  if (!window) return 0;
  SetWindowLongPtrA(window, GWLP_ID, id);
  MoveWindow(window, x, y, width, height, TRUE);
  ShowWindow(window, SW_SHOW);
  return window;
}

HWND wgBitmapViewCreate(HWND parent, int x, int y, int width, int height, int id, Image* image, WGWindowProc callback) {
  WGBitmapViewRecord* r = (WGBitmapViewRecord*)calloc(1, sizeof(WGBitmapViewRecord));
  if (!r) return 0;
  r->image = image;
  r->callback = callback;
  r->x = x;
  r->y = y;
  r->width = width;
  r->height = height;
  r->id = id;
  return createView(parent, r, KIND_BITMAP, bitmapViewProc);
}

// A null image is refused and the old one stays. The replaced image is not freed here.
int wgBitmapViewSetImage(HWND window, Image* image, int repaint) {
  WGBitmapViewRecord* r = (WGBitmapViewRecord*)viewRecord(window, KIND_BITMAP);
  if (!r || !image) return 0;
  r->image = image;
  if (repaint) repaintNow(window);
  return 1;
}

Image* wgBitmapViewGetImage(HWND window) {
  WGBitmapViewRecord* r = (WGBitmapViewRecord*)viewRecord(window, KIND_BITMAP);
  return r ? r->image : 0;
}

HWND wgSwatchCreate(HWND parent, int x, int y, int width, int height, int id, COLORREF color, WGWindowProc callback) {
  WGSwatchRecord* r = (WGSwatchRecord*)calloc(1, sizeof(WGSwatchRecord));
  if (!r) return 0;
  r->color = color;
  r->callback = callback;
  r->x = x;
  r->y = y;
  r->width = width;
  r->height = height;
  r->id = id;
  return createView(parent, r, KIND_SWATCH, swatchProc);
}

int wgSwatchSetColor(HWND window, COLORREF color, int repaint) {
  WGSwatchRecord* r = (WGSwatchRecord*)viewRecord(window, KIND_SWATCH);
  if (!r) return 0;
  r->color = color;
  if (repaint) repaintNow(window);
  return 1;
}

// A null color pointer is accepted; the result still tells whether the window is a live swatch.
int wgSwatchGetColor(HWND window, COLORREF* color, int repaint) {
  WGSwatchRecord* r = (WGSwatchRecord*)viewRecord(window, KIND_SWATCH);
  if (!r) return 0;
  if (color) *color = r->color;
  if (repaint) repaintNow(window);
  return 1;
}
