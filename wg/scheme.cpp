/*
 * Holds a fixed palette keyed by COLOR_ index and one set of shared solid brushes made from it.
 * wgSchemeCreateBrushes reads the colours through wgGetSysColor and must run before the brush
 * getters are useful. Until then they answer the stock hollow brush, which paints nothing.
 */
#include "wg/scheme.h"

namespace {

struct SchemeEntry {
  int index;
  COLORREF color;
};

const SchemeEntry schemeTable[] = {
    {COLOR_WINDOW, RGB(132, 134, 132)},        {COLOR_HIGHLIGHT, RGB(173, 174, 156)},
    {COLOR_HIGHLIGHTTEXT, RGB(255, 255, 255)}, {COLOR_BTNFACE, RGB(148, 150, 148)},
    {COLOR_BTNSHADOW, RGB(99, 101, 99)},       {COLOR_GRAYTEXT, RGB(99, 101, 99)},
    {COLOR_BTNHIGHLIGHT, RGB(206, 203, 206)},  {COLOR_3DDKSHADOW, RGB(50, 50, 50)},
    {COLOR_3DLIGHT, RGB(192, 192, 192)},
};

// Kept apart from the table; wgGetSysColor tests for its index before searching.
COLORREF windowTextColor = RGB(0, 0, 0);

struct SchemeBrushes {
  HBRUSH highlight3d, light, face, shadow, darkShadow, highlight, highlightText, grayText, window, windowText;
  HBRUSH lightShared;  // the light brush handed out by wgGetSysColorBrush
  HBRUSH checked;
};

SchemeBrushes brushes;

}  // namespace

COLORREF wgGetSysColor(int index) {
  if (index == COLOR_WINDOWTEXT) return windowTextColor;
  for (const SchemeEntry& e : schemeTable)
    if (e.index == index) return e.color;
  // 0 is also black, so the result alone does not tell an unknown index from a black entry.
  return 0;
}

HBRUSH wgGetSysColorBrush(int index) {
  HBRUSH b = 0;
  switch (index) {
    case COLOR_WINDOW: b = brushes.window; break;
    case COLOR_WINDOWTEXT: b = brushes.windowText; break;
    case COLOR_HIGHLIGHT: b = brushes.highlight; break;
    case COLOR_HIGHLIGHTTEXT: b = brushes.highlightText; break;
    case COLOR_BTNFACE: b = brushes.face; break;
    case COLOR_BTNSHADOW: b = brushes.shadow; break;
    case COLOR_GRAYTEXT: b = brushes.grayText; break;
    case COLOR_BTNHIGHLIGHT: b = brushes.highlight3d; break;
    case COLOR_3DDKSHADOW: b = brushes.darkShadow; break;
    case COLOR_3DLIGHT: b = brushes.lightShared; break;
    default: break;
  }
  // Covers both an unknown index and a brush not yet created, so callers get a usable handle
  // either way.
  return b ? b : (HBRUSH)GetStockObject(NULL_BRUSH);
}

HBRUSH wgGetCheckedBrush() { return brushes.checked ? brushes.checked : (HBRUSH)GetStockObject(NULL_BRUSH); }

HBRUSH wgSchemeCreateBrushes() {
  // The checked brush is made last, so its presence shows that the set was built. Building again
  // would lose the handles already given out.
  if (brushes.checked) return brushes.checked;
  brushes.highlight3d = CreateSolidBrush(wgGetSysColor(COLOR_BTNHIGHLIGHT));
  brushes.light = CreateSolidBrush(wgGetSysColor(COLOR_3DLIGHT));
  brushes.face = CreateSolidBrush(wgGetSysColor(COLOR_BTNFACE));
  brushes.shadow = CreateSolidBrush(wgGetSysColor(COLOR_BTNSHADOW));
  brushes.darkShadow = CreateSolidBrush(wgGetSysColor(COLOR_3DDKSHADOW));
  brushes.highlight = CreateSolidBrush(wgGetSysColor(COLOR_HIGHLIGHT));
  brushes.highlightText = CreateSolidBrush(wgGetSysColor(COLOR_HIGHLIGHTTEXT));
  brushes.grayText = CreateSolidBrush(wgGetSysColor(COLOR_GRAYTEXT));
  brushes.window = CreateSolidBrush(wgGetSysColor(COLOR_WINDOW));
  brushes.windowText = CreateSolidBrush(wgGetSysColor(COLOR_WINDOWTEXT));
  brushes.lightShared = CreateSolidBrush(wgGetSysColor(COLOR_3DLIGHT));
  // A COLORREF holds red in its lowest byte, so 0x80C8C8 is red 200, green 200, blue 128.
  brushes.checked = CreateSolidBrush(WG_COLOR_CHECKED);
  return brushes.checked;
}
