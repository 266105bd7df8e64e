/*
 * Draws the grid and the rulers, places the ruler windows and runs the progress strip of a project
 * window. A window handle is turned into its Project by gridProjectOf, and cell sizes, origin,
 * placement and child window handles live in that Project; the snap switch, the cross point and
 * the previous tool are file-wide and shared by all projects. The ruler class must be registered
 * before rulersCreate, and rulersLayout then gives the windows their real sizes. Painting reads
 * the origin and the view's geometry afresh, so a changed setting shows only after a repaint.
 */
#include "shell/prefs/rulers.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "shell/prefs/prefs.h"
#include "shell/project/project.h"
#include "shell/prefs/rulerMath.h"
#include "shell/toolServices.h"
#include "shell/units.h"
#include "wg/draw.h"
#include "wg/edit.h"
#include "wg/scheme.h"
#include "wg/toolkit.h"

namespace {

// One switch for all projects, off until gridSetSnap turns it on.
int snapEnabled;
// Where the inverted cross now stands in the view. It must match what is on screen, because the
// cross is removed by drawing it again at this point.
POINT crossPoint;
int32_t prevTool;

const char rulerClassName[] = "RulerClass";
const char stripClassName[] = "ProgressStripClass";
enum { rulerControlId = 2 };
const COLORREF rulerTextColor = 0x64C8C8;
const COLORREF rulerMarkColor = 0x0000FF;

Project* stateOf(HWND window) { return gridProjectOf(window); }

// Each part that is not above 0 counts as 1 by itself, so the division cannot be by zero.
double zoomOf(const Project* s) {
  double num = s->zoomNum > 0 ? s->zoomNum : 1.0, den = s->zoomDen > 0 ? s->zoomDen : 1.0;
  return num / den;
}

// View and image coordinates through the view's own geometry.
void toImage(const Project* s, POINT view, POINT* image, double* rx, double* ry) {
  int32_t x = 0, y = 0, remX = 0, remY = 0;
  viewPointToImage(s->view, view.x, view.y, &x, &y, &remX, &remY);
  image->x = x;
  image->y = y;
  *rx = remX;
  *ry = remY;
}
void fromImage(const Project* s, POINT image, POINT* view) {
  int32_t x = 0, y = 0;
  viewPointFromImage(s->view, &x, &y, image.x, image.y);
  view->x = x;
  view->y = y;
}
// The parent of the canvas view, which is also the parent given to the strip; null without a
// project or a view.
HWND windowOf(const Project* s) { return s && s->view ? GetParent(s->view) : nullptr; }

void fillBox(HDC dc, int x, int y, int w, int h, HBRUSH brush) {
  RECT r = {x, y, x + w, y + h};
  FillRect(dc, &r, brush);
}

// Answers -1 for a style that has no pen. gridDrawProject deals with styles 1 and 4 before it
// asks.
int penStyleOf(uint32_t style) {
  switch (style) {
    case 2: return PS_SOLID;
    case 8: return PS_DOT;
    case 16: return PS_DASH;
    case 32: return PS_DASHDOT;
    case 64: return PS_DASHDOTDOT;
  }
  return -1;
}

// Remainder following the sign of the origin, so a negative origin starts before the edge.
int32_t firstLine(int32_t origin, int32_t cell) { return origin % cell; }

// Paints the frame first, then the marks. The image coordinates at both ends of the view give the
// scale, the scale gives the label step, and each mark's image coordinate is sent back through the
// view's geometry to find its pixel, so marks line up with the picture at the current zoom and
// scroll position.
void rulerPaint(HWND window, HDC dc, Project* s, bool horizontal) {
  RECT client;
  GetClientRect(window, &client);
  int w = client.right, h = client.bottom;
  HBRUSH face = wgGetSysColorBrush(15), shadow = wgGetSysColorBrush(16);
  // The frame: two outer rows or columns at the top and left, three at the bottom and right.
  fillBox(dc, 0, 0, w, 2, face);
  fillBox(dc, 0, 0, 2, h, face);
  fillBox(dc, 0, h - 3, w, 3, face);
  fillBox(dc, w - 3, 0, 3, h, face);
  wgBevelDraw(dc, 2, 2, w - 5, h - 5, WG_BEVEL_SUNKEN);
  fillBox(dc, 3, 3, w - 7, h - 7, shadow);
  // rulerMarks also returns marks just outside the visible range; clipping the two ends keeps them
  // and their labels from painting over the frame.
  if (horizontal) {
    ExcludeClipRect(dc, 0, 0, 3, h);
    ExcludeClipRect(dc, w - 4, 0, w, h);
  } else {
    ExcludeClipRect(dc, 0, 0, w, 3);
    ExcludeClipRect(dc, 0, h - 4, w, h);
  }
  // Without a view there is no geometry to measure, so the ruler stays an empty frame.
  if (!s || !s->view) return;

  SetTextColor(dc, rulerTextColor);
  SetBkMode(dc, TRANSPARENT);
  HFONT font = CreateFontA(12, 6, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, nullptr);
  HGDIOBJ oldFont = SelectObject(dc, font);
  HBRUSH black = (HBRUSH)GetStockObject(BLACK_BRUSH);

  RECT viewRect;
  GetClientRect(s->view, &viewRect);
  // The last column or row of the view, not its size: a view 800 pixels wide gives 799, and
  // rulerPixelsPerUnit adds the 1 back.
  int32_t extent = horizontal ? viewRect.right - 1 : viewRect.bottom - 1;
  POINT v0 = {0, 0}, v1 = {horizontal ? extent : 0, horizontal ? 0 : extent}, i0, i1;
  double r0x, r0y, r1x, r1y;
  toImage(s, v0, &i0, &r0x, &r0y);
  toImage(s, v1, &i1, &r1x, &r1y);
  uint32_t unit = prefsGet(horizontal ? prefsKeyRulerHorizontalUnit : prefsKeyRulerVerticalUnit, nullptr);
  double scale = rulerUnitScale(unit, s->resolution, horizontal ? s->width : s->height);
  int32_t start = horizontal ? i0.x : i0.y, end = horizontal ? i1.x : i1.y;
  double ppu = rulerPixelsPerUnit(extent, start, end, horizontal ? r0x : r0y, horizontal ? r1x : r1y,
                                  s->zoomNum > 0 ? s->zoomNum : 1.0, scale);
  // A scale of 0 means the values gave none, and the ruler is left without marks.
  if (ppu > 0) {
    double step = rulerLabelStep(ppu);
    int32_t origin = s->gridOrigin[horizontal ? 0 : 1];
    // The offsets depend on the step and the scale alone, so one list serves every labelled mark.
    std::vector<RulerMinorMark> minor = rulerMinorMarks(step, ppu);
    for (const RulerMark& m : rulerMarks(start, end, origin, step, scale)) {
      // The coordinate across the ruler is of no interest and is passed as 0; only the one along
      // it is read back.
      POINT image = {horizontal ? m.imageCoord : 0, horizontal ? 0 : m.imageCoord}, view;
      fromImage(s, image, &view);
      int p = horizontal ? view.x : view.y;
      char label[16];
      int n = std::snprintf(label, sizeof label, "%d", m.label);
      if (horizontal) {
        fillBox(dc, p, 4, 1, s->rulerHeight - 8, black);
        TextOutA(dc, p + 2, 4, label, n);
        for (const RulerMinorMark& k : minor) fillBox(dc, p + k.offset, h - 4 - k.length, 1, k.length, black);
      } else {
        fillBox(dc, 4, p, s->rulerWidth - 8, 1, black);
        // Text on the vertical ruler runs downwards, one character at a time and 9 pixels apart:
        // for a mark at 100 the label 250 is written at 102, 111 and 120.
        for (int c = 0; c < n; ++c) TextOutA(dc, 5, p + 2 + 9 * c, label + c, 1);
        for (const RulerMinorMark& k : minor) fillBox(dc, w - 4 - k.length, p + k.offset, k.length, 1, black);
      }
    }
  }
  SelectObject(dc, GetStockObject(NULL_BRUSH));
  // GDI does not delete a font properly while it is selected into a context, so another one goes
  // in first.
  SelectObject(dc, oldFont ? oldFont : GetStockObject(DEFAULT_GUI_FONT));
  DeleteObject(font);
}

// Draws a raised cross in the middle of the corner window. With a ruler height of 26 the arm a is
// 26 / 2 - 6 = 7, so each bar is 16 pixels long and 2 thick.
void cornerPaint(HWND window, HDC dc, const Project* s) {
  RECT client;
  GetClientRect(window, &client);
  FillRect(dc, &client, wgGetSysColorBrush(15));
  int a = (s ? s->rulerHeight : int32_t(rulerDefaultHeight)) / 2 - 6;
  int cx = client.right / 2, cy = client.bottom / 2;
  wgBevelDraw(dc, cx - a - 1, cy - 1, 2 * a + 2, 2, WG_BEVEL_RAISED);
  wgBevelDraw(dc, cx - 1, cy - a - 1, 2, 2 * a + 2, WG_BEVEL_RAISED);
}

// UpdateWindow has the window painted before this returns instead of when the message queue runs
// empty. The background is not erased first, so the paint code has to cover the area itself.
void repaint(HWND window) {
  if (!window) return;
  InvalidateRect(window, nullptr, FALSE);
  UpdateWindow(window);
}

// Window procedure of the strip: a raised panel around one edit field. The field is disabled, so
// it only displays what projectSetStripText puts there.
LRESULT CALLBACK stripProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE: {
      wgWindowSetFont(window, 0, (HFONT)wgGetMetric(2), 0);
      // The size given here is a placeholder; the WM_SIZE branch fits the field to the strip.
      wgEditCreate(window, "", 4, 4, 10, 10, stripEditId);
      HWND field = GetDlgItem(window, stripEditId);
      if (field) {
        wgEditSetFlag(field, 1);
        EnableWindow(field, FALSE);
      }
      return 0;
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window, &ps);
      RECT r;
      GetClientRect(window, &r);
      FillRect(dc, &r, wgGetSysColorBrush(15));
      wgBevelDrawRect(dc, &r, WG_BEVEL_RAISED);
      EndPaint(window, &ps);
      return 0;
    }
    case WM_SIZE:
    case WM_MOVE: {
      RECT r;
      GetClientRect(window, &r);
      HWND field = GetDlgItem(window, stripEditId);
      // Leaves 4 pixels free on each side, which keeps the raised edge drawn in WM_PAINT visible.
      if (field) MoveWindow(field, 4, 4, r.right - 8, r.bottom - 8, TRUE);
      return 0;
    }
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

int stripClassRegister() {
  WNDCLASSA c = {};
  HINSTANCE instance = GetModuleHandleA(nullptr);
  // A second registration of the same name would fail, so a class that is already there counts as
  // success.
  if (GetClassInfoA(instance, stripClassName, &c)) return 1;
  c.lpfnWndProc = stripProc;
  c.hInstance = instance;
  c.hCursor = LoadCursor(nullptr, IDC_ARROW);
  c.lpszClassName = stripClassName;
  return RegisterClassA(&c) ? 1 : 0;
}

}  // namespace

// Tries the window itself and then its parent. The second try is what lets a view or a ruler, both
// children of the project window, lead to the same Project.
Project* gridProjectOf(HWND window) {
  if (!window) return nullptr;
  if (Project* p = projectFromWindow(window)) return p;
  return projectFromWindow(GetParent(window));
}

// Draws nothing and answers 0 when the grid is hidden, when its style is 1 or when the style has
// no pen. Otherwise the spacing is first widened for the zoom, then plus marks or full lines are
// drawn from the origin's remainder up to the image size.
int gridDrawProject(Project* s, HDC dc) {
  if (!s || !dc || !s->view) return 0;
  COLORREF line = prefsGet(prefsKeyGridLineColor, nullptr), back = prefsGet(prefsKeyGridBackgroundColor, nullptr);
  if (!s->gridShown) return 0;
  int32_t cw = s->gridCellWidth > 0 ? s->gridCellWidth : int32_t(gridDefaultCell);
  int32_t ch = s->gridCellHeight > 0 ? s->gridCellHeight : int32_t(gridDefaultCell);
  // Cells closer than 8 view pixels are drawn doubled; the project keeps its own values.
  for (int i = 0; i < 30; ++i) {
    // Measures one cell in view pixels by converting both of its corners. A cell of 16 at a
    // quarter of full size comes out 4 pixels wide, is doubled to 32, measures 8 and ends the
    // loop. Each axis is doubled by itself.
    POINT o = {0, 0}, c = {cw, ch}, vo, vc;
    fromImage(s, o, &vo);
    fromImage(s, c, &vc);
    bool narrow = vc.x - vo.x < gridMinimumViewCell, low = vc.y - vo.y < gridMinimumViewCell;
    if (!narrow && !low) break;
    // The bound keeps the doubling inside int32_t; a cell that reaches it stays there while the
    // loop runs out.
    if (narrow && cw < (1 << 29)) cw *= 2;
    if (low && ch < (1 << 29)) ch *= 2;
  }
  double z = zoomOf(s);
  // Length of the lines in view pixels, since LineTo works in the view's coordinates and not in
  // the image's.
  int32_t zoomedWidth = (int32_t)std::trunc(s->width * z), zoomedHeight = (int32_t)std::trunc(s->height * z);
  if (s->gridStyle == 1) return 0;
  int count = 0;
  if (s->gridStyle == 4) {
    // Only the remainder of the origin matters, as the pattern repeats: origin 40 with a cell of
    // 32 starts at 8, and origin -5 starts at -5.
    for (int32_t y = firstLine(s->gridOrigin[1], ch); y < s->height; y += ch) {
      for (int32_t x = firstLine(s->gridOrigin[0], cw); x < s->width; x += cw) {
        POINT image = {x, y}, v;
        fromImage(s, image, &v);
        for (int d = -2; d <= 2; ++d) SetPixel(dc, v.x + d, v.y, line);
        // Leaves out 0 because the horizontal stroke has already set the centre pixel.
        for (int d : {-2, -1, 1, 2}) SetPixel(dc, v.x, v.y + d, line);
        ++count;
      }
    }
    return count;
  }
  int penStyle = penStyleOf(s->gridStyle);
  if (penStyle < 0) return 0;
  // Width 0 gives a line one pixel wide at any scale, and the dotted and dashed styles work only
  // at such a width.
  HPEN pen = CreatePen(penStyle, 0, line);
  // The mode decides what fills the gaps of a broken line: OPAQUE paints them in the background
  // colour set below, TRANSPARENT leaves the picture showing. Any other value keeps the mode the
  // context came with.
  uint32_t backgroundMode = prefsGet(prefsKeyGridBackgroundMode, nullptr);
  if (backgroundMode == 1) SetBkMode(dc, OPAQUE);
  else if (backgroundMode == 2) SetBkMode(dc, TRANSPARENT);
  switch (prefsGet(prefsKeyGridMixMode, nullptr)) {
    case 1: SetROP2(dc, R2_COPYPEN); break;
    // With the XOR and NOT modes, drawing the same line a second time restores what was beneath
    // it.
    case 2: SetROP2(dc, R2_XORPEN); break;
    case 4: SetROP2(dc, R2_NOT); break;
  }
  SetBkColor(dc, back);
  HGDIOBJ old = SelectObject(dc, pen);
  // Lines begin at image coordinate 0, wherever that lies in the view, and run for the zoomed
  // width or height of the image.
  for (int32_t y = firstLine(s->gridOrigin[1], ch); y < s->height; y += ch) {
    POINT image = {0, y}, v;
    fromImage(s, image, &v);
    MoveToEx(dc, v.x, v.y, nullptr);
    LineTo(dc, v.x + zoomedWidth, v.y);
    ++count;
  }
  for (int32_t x = firstLine(s->gridOrigin[0], cw); x < s->width; x += cw) {
    POINT image = {x, 0}, v;
    fromImage(s, image, &v);
    MoveToEx(dc, v.x, v.y, nullptr);
    LineTo(dc, v.x, v.y + zoomedHeight);
    ++count;
  }
  // The pen has to leave the context before DeleteObject can free it.
  SelectObject(dc, old ? old : GetStockObject(NULL_PEN));
  SelectObject(dc, GetStockObject(NULL_PEN));
  DeleteObject(pen);
  return count;
}

int gridDraw(HWND view, HDC dc) { return gridDrawProject(stateOf(view), dc); }

// Moves the point in place and answers 0 only for a null pointer. With snapping off, or a window
// without a project, the point stays as it was and the answer is still 1. With origin 10 and cell
// 32, a coordinate of 70 becomes 42.
int gridSnapPoint(HWND view, int* x, int* y) {
  if (!x || !y) return 0;
  Project* s = stateOf(view);
  if (!s || !snapEnabled) return 1;
  // A cell of 0 snaps by 32, as the grid is drawn.
  *x = gridSnapValue(*x, s->gridOrigin[0], s->gridCellWidth);
  *y = gridSnapValue(*y, s->gridOrigin[1], s->gridCellHeight);
  return 1;
}

int gridIsShown(HWND view) {
  Project* s = stateOf(view);
  return s ? (s->gridShown ? 1 : 0) : 0;
}

// Stores the origin and repaints nothing; the caller must refresh the view and the rulers for the
// change to show.
int gridSetOrigin(HWND view, int x, int y) {
  Project* s = stateOf(view);
  if (!s) return 0;
  s->gridOrigin[0] = x;
  s->gridOrigin[1] = y;
  return 1;
}

void gridSetSnap(int flag) { snapEnabled = flag ? 1 : 0; }
int gridGetSnap() { return snapEnabled; }

// Copies the grid preferences into the project. When the grid is switched off only the shown flag
// changes, so the cell sizes and the style survive. The view is not repainted here.
int projectUpdateGridSpacing(Project* s) {
  if (!s) return 0;
  if (!prefsGet(prefsKeyGridOn, nullptr)) {
    s->gridShown = 0;
    return 1;
  }
  double resolution = s->resolution;
  // Pointers to both fields let one loop body serve width and height.
  uint16_t* cells[2] = {&s->gridCellWidth, &s->gridCellHeight};
  for (int axis = 0; axis < 2; ++axis) {
    // The preference holds thousandths of a unit: 32500 in pixels becomes 32.5 and is then cut to
    // 32.
    double spacing = prefsGet(axis ? prefsKeyGridCellHeight : prefsKeyGridCellWidth, nullptr) / 1000.0;
    double pixels;
    switch (prefsGet(axis ? prefsKeyGridCellHeightUnit : prefsKeyGridCellWidthUnit, nullptr)) {
      case unitCentimeters: pixels = unitCmToPixels(spacing, resolution / 2.54); break;
      case unitInches: pixels = unitInchesToPixels(spacing, resolution); break;
      case unitPicas: pixels = unitPicasToPixels(spacing, resolution); break;
      case unitPoints: pixels = unitPointsToPixels(spacing, resolution); break;
      case unitPixels: pixels = std::trunc(spacing); break;
      default: continue;  // percent of nothing: the cell stays
    }
    // The record keeps 16-bit cells; a cell that does not fit stays as it was.
    if (pixels >= 1 && pixels <= 65535) *cells[axis] = (uint16_t)pixels;
  }
  s->gridStyle = (uint16_t)prefsGet(prefsKeyGridStyle, nullptr);
  s->gridShown = 1;
  return 1;
}

int rulerClassRegister(HINSTANCE instance) {
  WNDCLASSA c = {};
  if (GetClassInfoA(instance, rulerClassName, &c)) return 1;
  // Without this style Windows sends no WM_LBUTTONDBLCLK, and the double click that resets the
  // origin would arrive as a plain press.
  c.style = CS_DBLCLKS;
  c.lpfnWndProc = rulerWndProc;
  c.hInstance = instance;
  c.hCursor = LoadCursor(nullptr, IDC_ARROW);
  c.lpszClassName = rulerClassName;
  return RegisterClassA(&c) ? 1 : 0;
}

// Creates only the windows that are missing, so it can be called again after a partial failure:
// those already made stay in their slots while the answer is 0. They start at 10 by 10 in the top
// left corner until rulersLayout moves them.
int rulersCreate(HWND projectWindow) {
  Project* s = stateOf(projectWindow);
  if (!s) return 0;
  s->rulerHeight = rulerDefaultHeight;
  s->rulerWidth = rulerDefaultWidth;
  HINSTANCE instance = (HINSTANCE)GetWindowLongPtrA(projectWindow, GWLP_HINSTANCE);
  HWND* slots[3] = {&s->horizontalRuler, &s->verticalRuler, &s->rulerCorner};
  for (HWND* slot : slots) {
    if (*slot) continue;
    *slot = CreateWindowExA(0, rulerClassName, "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, projectWindow,
                            (HMENU)(INT_PTR)rulerControlId, instance, nullptr);
  }
  return s->horizontalRuler && s->verticalRuler && s->rulerCorner ? 1 : 0;
}

// Emptying each slot lets rulersCreate make the windows again and keeps later calls from using a
// destroyed handle.
int rulersDestroy(HWND projectWindow) {
  Project* s = stateOf(projectWindow);
  if (!s) return 0;
  HWND* slots[3] = {&s->horizontalRuler, &s->verticalRuler, &s->rulerCorner};
  for (HWND* slot : slots) {
    if (*slot) DestroyWindow(*slot);
    *slot = nullptr;
  }
  return 1;
}

// The corner window alone does not count as rulers being shown.
int rulersShown(HWND projectWindow) {
  Project* s = stateOf(projectWindow);
  return s && (s->horizontalRuler || s->verticalRuler) ? 1 : 0;
}

// Any value is stored, even one that names no placement; rulersLayout is where such a value is
// refused. Call that afterwards to move the windows.
int rulerSetPlacement(HWND projectWindow, uint32_t placement) {
  Project* s = stateOf(projectWindow);
  if (!s) return 0;
  s->rulerPlacement = placement;
  return 1;
}

// The 0 given for a missing project is not one of the placement codes.
uint32_t rulerGetPlacement(HWND projectWindow) {
  Project* s = stateOf(projectWindow);
  return s ? s->rulerPlacement : 0;
}

// Fits the rulers to the current client area, so it is to be called again after a resize or a
// change of placement. An unknown placement leaves the windows where they are.
int rulersLayout(HWND projectWindow) {
  Project* s = stateOf(projectWindow);
  if (!s) return 0;
  RECT client;
  GetClientRect(projectWindow, &client);
  RulerLayout l;
  // The table's sizes are those rulersCreate sets.
  if (!rulerLayoutCompute(s->rulerPlacement, client.right, client.bottom, &l)) return 0;
  // Pairs each window with its box, so that moving and repainting are written once.
  struct {
    HWND window;
    const RulerBox* box;
  } parts[3] = {{s->horizontalRuler, &l.horizontal}, {s->verticalRuler, &l.vertical}, {s->rulerCorner, &l.corner}};
  for (auto& p : parts) {
    if (!p.window) continue;
    MoveWindow(p.window, p.box->x, p.box->y, p.box->width, p.box->height, TRUE);
    repaint(p.window);
  }
  return 1;
}

// Inverts one column and one row of the view. A second call with the same point brings the old
// pixels back, so calls come in pairs, with no repaint of the view between them. The pixel where
// the lines meet is inverted twice and keeps its colour.
int rulerDrawCross(HWND view, POINT point) {
  if (!view) return 0;
  RECT r;
  GetClientRect(view, &r);
  HDC dc = GetDC(view);
  if (!dc) return 0;
  PatBlt(dc, point.x, 0, 1, r.bottom, DSTINVERT);
  PatBlt(dc, 0, point.y, r.right, 1, DSTINVERT);
  ReleaseDC(view, dc);
  return 1;
}

POINT rulerGetCrossPoint() { return crossPoint; }
void rulerSetCrossPoint(POINT point) { crossPoint = point; }
int32_t rulerGetPrevTool() { return prevTool; }

// Serves the two rulers and their corner, telling them apart by comparing the handle with the
// project's slots. Pressing the button on any of them starts an origin drag, and a double click
// puts the origin back to 0, 0. A branch that breaks out falls through to the default procedure.
LRESULT CALLBACK rulerWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  Project* s = stateOf(window);
  bool horizontal = s && window == s->horizontalRuler, vertical = s && window == s->verticalRuler;
  switch (message) {
    case WM_MOUSEMOVE: {
      if (!horizontal && !vertical) break;
      // The cast keeps the sign: a pointer left of the window arrives as a word such as 65535 and
      // must be read as -1.
      int x = (short)LOWORD(lParam), y = (short)HIWORD(lParam);
      HBRUSH red = CreateSolidBrush(rulerMarkColor);
      HDC dc;
      if (horizontal) {
        // The old mark is wiped by repainting the strip it stood on. UpdateWindow has to finish
        // that before the new mark is drawn straight onto the window, or the late repaint could
        // wipe the new one too.
        RECT old = {s->rulerMarkX, 0, s->rulerMarkX + 2, s->rulerHeight};
        InvalidateRect(window, &old, FALSE);
        UpdateWindow(window);
        dc = GetDC(window);
        fillBox(dc, x, 4, 1, s->rulerHeight - 7, red);
        s->rulerMarkX = x;
      } else {
        RECT old = {4, s->rulerMarkY, s->rulerWidth - 3, s->rulerMarkY + 2};
        InvalidateRect(window, &old, FALSE);
        UpdateWindow(window);
        dc = GetDC(window);
        fillBox(dc, 4, y, s->rulerWidth - 7, 1, red);
        s->rulerMarkY = y;
      }
      ReleaseDC(window, dc);
      DeleteObject(red);
      return 0;
    }
    case WM_LBUTTONDOWN:
      if (!s) break;
      crossPoint = POINT{0, 0};
      rulerDrawCross(s->view, crossPoint);
      // Must be read before toolSelect changes the current tool, since the button's release goes
      // back to this one.
      prevTool = toolGetCurrent();
      toolSelect(rulerDragTool);
      return 0;
    case WM_LBUTTONUP:
      if (!s) break;
      // Drawn again at the stored point, the inverted cross disappears. Code that moves the cross
      // during the drag must keep rulerSetCrossPoint in step with it.
      rulerDrawCross(s->view, crossPoint);
      toolSelect(prevTool);
      return 0;
    case WM_LBUTTONDBLCLK:
      if (!s) break;
      s->gridOrigin[0] = s->gridOrigin[1] = 0;
      if (s->horizontalRuler || s->verticalRuler) {
        repaint(s->horizontalRuler);
        repaint(s->verticalRuler);
      }
      if (s->gridShown) repaint(s->view);
      // Windows sends a double click as press, release, double click, release. The first release
      // has removed the cross, so one is drawn here for the last release to invert away. It comes
      // after the repaint of the view, which would otherwise wipe it.
      rulerDrawCross(s->view, crossPoint);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window, &ps);
      // A window is painted as vertical only when it is the project's vertical ruler; without a
      // project it gets the horizontal form.
      if (s && window == s->rulerCorner) cornerPaint(window, dc, s);
      else rulerPaint(window, dc, s, horizontal || !s || !vertical);
      EndPaint(window, &ps);
      return 0;
    }
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

// Opening a strip that is already open succeeds and changes nothing. The project owns a heap cell
// that holds the handle, and projectCloseStrip frees it.
int projectOpenStrip(Project* s) {
  if (!s || !windowOf(s)) return 0;
  if (s->stripWindow) return 1;
  if (!stripClassRegister()) return 0;
  HWND* cell = new HWND(nullptr);
  *cell = CreateWindowExA(0, stripClassName, "", WS_CHILD | WS_VISIBLE, 0, 0, 10, stripHeight, windowOf(s),
                          nullptr, GetModuleHandleA(nullptr), nullptr);
  if (!*cell) {
    delete cell;
    return 0;
  }
  // Has to be stored before projectPlaceStrip runs, as that call does nothing for a project
  // without a strip.
  s->stripWindow = cell;
  projectPlaceStrip(s);
  return 1;
}

int projectCloseStrip(Project* s) {
  if (!s || !s->stripWindow) return 0;
  // The handle is copied out and the field cleared before the window goes, so that anything run by
  // messages during DestroyWindow finds the project without a strip.
  HWND strip = *s->stripWindow;
  delete s->stripWindow;
  s->stripWindow = nullptr;
  if (strip) DestroyWindow(strip);
  // The view takes the room back.
  if (HWND window = windowOf(s)) {
    RECT r;
    GetClientRect(window, &r);
    // Closing a child does not change the parent's size, so the system sends no WM_SIZE for it;
    // this one makes the window lay out its contents again.
    SendMessageA(window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(r.right, r.bottom));
  }
  return 1;
}

int projectHasStrip(const Project* s) { return s && s->stripWindow && *s->stripWindow ? 1 : 0; }

int projectStripHeight() { return stripHeight; }

// Lays the strip over the full width at the bottom: in a client area 600 high it starts at 575. To
// be called again whenever the project window changes size.
int projectPlaceStrip(Project* s) {
  if (!projectHasStrip(s) || !windowOf(s)) return 0;
  RECT r;
  GetClientRect(windowOf(s), &r);
  MoveWindow(*s->stripWindow, 0, r.bottom - stripHeight, r.right, stripHeight, TRUE);
  repaint(*s->stripWindow);
  return 1;
}

// Answers 0 when there is no open strip, no field or no text. The repaint shows the text at once,
// even while a long job keeps the message queue waiting.
int projectSetStripText(Project* s, const char* text) {
  if (!projectHasStrip(s) || !text) return 0;
  HWND field = GetDlgItem(*s->stripWindow, stripEditId);
  if (!field) return 0;
  wgEditSetText(field, text);
  repaint(field);
  return 1;
}
