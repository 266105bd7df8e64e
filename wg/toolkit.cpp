/*
 * Builds the toolkit's fonts, pens and cursors in file-level tables and hands the same shared
 * handles to all callers. wgInit must run first: it fills the cursor slots and drawing resources
 * before it calls the class registrations, because a registration may already ask for a brush. The
 * getters then only read the tables, and wgSetCursor alone changes one afterwards.
 */
#include "wg/toolkit.h"

#include <string.h>

#include "wg/scheme.h"

// Class registrations of the toolkit's units; each unit adds its line in this order.
#include "wg/classes.h"

namespace {

HINSTANCE toolkitInstance;
HFONT fonts[WG_FONT_COUNT];
HCURSOR cursors[WG_CURSOR_SLOTS];

struct PenEntry {
  int index;
  HPEN pen;
};
// The search in wgGetPen is by index, not by position: COLOR_BTNSHADOW (16) finds the sixth entry.
// A pen keeps the colour the scheme had when createResources made it.
PenEntry pens[] = {{COLOR_WINDOW, 0},     {COLOR_WINDOWTEXT, 0}, {COLOR_HIGHLIGHT, 0}, {COLOR_HIGHLIGHTTEXT, 0},
                   {COLOR_BTNFACE, 0},    {COLOR_BTNSHADOW, 0},  {COLOR_GRAYTEXT, 0},  {COLOR_BTNHIGHLIGHT, 0},
                   {COLOR_3DDKSHADOW, 0}, {COLOR_3DLIGHT, 0}};

HFONT makeFont(int height, int width, int italic) {
  return CreateFontA(height, width, 0, 0, FW_NORMAL, italic, 0, 0, ANSI_CHARSET, OUT_TT_PRECIS, CLIP_DEFAULT_PRECIS,
                     PROOF_QUALITY, 0, "Arial");
}

void createResources() {
  wgSchemeCreateBrushes();
  for (PenEntry& p : pens)
    if (!p.pen) p.pen = CreatePen(PS_SOLID, 1, wgGetSysColor(p.index));
  // The default font stands for all five: once it exists, none is created again.
  if (!fonts[WG_FONT_DEFAULT]) {
    fonts[WG_FONT_DEFAULT] = makeFont(14, 0, 0);
    fonts[WG_FONT_MENU] = makeFont(14, 6, 1);
    fonts[WG_FONT_SHELF] = makeFont(13, 5, 1);
    fonts[WG_FONT_PALETTE] = makeFont(15, 6, 1);
    fonts[WG_FONT_CAPTION] = makeFont(15, 6, 1);
  }
}

void fillCursors() {
  HCURSOR arrow = LoadCursorA(0, (LPCSTR)IDC_ARROW);
  // Each slot starts as the arrow, so a slot without a shape of its own still gives a usable
  // cursor.
  for (int i = 0; i < WG_CURSOR_SLOTS; i++) cursors[i] = arrow;
  cursors[6] = LoadCursorA(0, (LPCSTR)IDC_WAIT);
  cursors[10] = LoadCursorA(0, (LPCSTR)IDC_SIZENESW);
  cursors[11] = LoadCursorA(0, (LPCSTR)IDC_SIZENWSE);
  cursors[12] = LoadCursorA(0, (LPCSTR)IDC_SIZEWE);
  cursors[13] = LoadCursorA(0, (LPCSTR)IDC_SIZENS);
}

struct FontParams {
  HFONT font;
  LPARAM redraw;
};

BOOL CALLBACK setFontProc(HWND child, LPARAM data) {
  FontParams* p = (FontParams*)data;
  SendMessageA(child, WM_SETFONT, (WPARAM)p->font, p->redraw);
  // TRUE keeps the enumeration going; FALSE would stop it at this child.
  return TRUE;
}

}  // namespace

int wgInit(HINSTANCE instance) {
  toolkitInstance = instance;
  fillCursors();
  createResources();
  int ok = 1;
  for (WGClassRegisterProc proc : wgClassRegistrations)
    if (proc && !proc(instance)) ok = 0;
  return ok;
}

HINSTANCE wgGetInstance() { return toolkitInstance; }

HFONT wgGetFont(int font) {
  if (font < 0 || font >= WG_FONT_COUNT) return 0;
  return fonts[font];
}

HPEN wgGetPen(int schemeIndex) {
  for (PenEntry& p : pens)
    if (p.index == schemeIndex && p.pen) return p.pen;
  return (HPEN)GetStockObject(NULL_PEN);
}

HCURSOR wgGetCursor(int slot) {
  if (slot < 0 || slot >= WG_CURSOR_SLOTS) return 0;
  return cursors[slot];
}

// The range check guards only the table. With slot 20 and applyNow set, nothing is stored, yet the
// cursor still becomes current and the answer is 1.
int wgSetCursor(int slot, HCURSOR cursor, int applyNow) {
  if (slot >= 0 && slot < WG_CURSOR_SLOTS) cursors[slot] = cursor;
  if (applyNow) SetCursor(cursor);
  return 1;
}

int wgWindowSetFont(HWND window, int withChildren, HFONT font, int redraw) {
  SendMessageA(window, WM_SETFONT, (WPARAM)font, redraw);
  if (!withChildren) return 1;
  // EnumChildWindows walks every descendant, grandchildren included.
  FontParams p = {font, redraw};
  return EnumChildWindows(window, setFontProc, (LPARAM)&p) ? 1 : 0;
}

int wgIsClass(HWND window, const char* className) {
  if (!window || !className) return 0;
  char name[1024];
  int n = GetClassNameA(window, name, sizeof(name));
  if (n <= 0) return 0;
  name[sizeof(name) - 1] = 0;
  return strcmp(name, className) == 0 ? 1 : 0;
}

// The result is INT_PTR because metric 2 is a font handle, which needs pointer width; it is null
// before wgInit.
INT_PTR wgGetMetric(int index) {
  switch (index) {
    case 1: return 36;
    case 2: return (INT_PTR)fonts[WG_FONT_DEFAULT];
    case 3: return WG_CAPTION_HEIGHT;
    case 4:
    case 5: return 15;
    case 6: return WG_BUTTON_HEIGHT;
    case 7: return WG_BUTTON_WIDTH;
    case 8:
    case 9: return WG_FRAME_WIDTH;
    case 10: return 18;
    default: return index;
  }
}
