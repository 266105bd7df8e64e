// The marquee tools (Rectangle, Ellipse, Single Column, Single Row) and the free selection: the XOR
// outline during the drag, and at the release the shape rasterised at eight times the resolution per
// 128-pixel tile, feathered and combined into the selection mask as one step.
#include <algorithm>
#include <cstring>
#include <vector>

#include "image/blit.h"
#include "image/fill.h"
#include "image/geometry.h"
#include "image/masked.h"
#include "shell/commandHandlers.h"
#include "shell/frame/menuState.h"
#include "shell/prefs/rulers.h"
#include "shell/project/display.h"
#include "shell/project/project.h"
#include "shell/project/projectServices.h"
#include "shell/startup.h"
#include "shell/toolHandlers.h"
#include "shell/toolServices.h"
#include "tools/selection.h"
#include "tools/selectionCore.h"
#include "wg/messageBox.h"

namespace {

// The tracked bounds, the outline and the final shape all pass these three values to
// marqueeDragCorners, so what is drawn during the drag and what is selected follow the same style.
int32_t style = marqueeStyleNormal, styleWidth = 10, styleHeight = 10;
// Read from the keys when a drag begins and used by selectionBuild at the release, so keys pressed
// or let go during the drag change nothing.
int32_t combineMode = selectionCombineReplace;
// Whether the project had a selection when the drag began (the marquee sets the flag at its start).
bool selectionAtBegin = true;
int outlineShown;               // the marquee's XOR outline is on the screen
std::vector<POINT> freePoints;  // the free outline in canvas pixels, in drawing order
HWND freeView;                  // the view of the free drag in progress

// maxBitmapBytes is 64 MiB and limits the feather that rasterCreate accepts.
enum { tileSize = 128, maxBitmapBytes = 64 << 20 };

int32_t keysCombination() {
  return selectionCombineFromKeys(GetKeyState(VK_SHIFT) < 0 ? 1 : 0, GetKeyState(VK_MENU) < 0 ? 1 : 0);
}

// Drag rectangle of the style at the current drag end, normalised.
Rect dragRect(const Project* p) {
  int32_t k[4];
  marqueeDragCorners(style, styleWidth, styleHeight, p->dragStart[0], p->dragStart[1], p->dragEnd[0], p->dragEnd[1], k);
  return Rect{std::min(k[0], k[2]), std::min(k[1], k[3]), std::max(k[0], k[2]), std::max(k[1], k[3])};
}

// One XOR drawing of the outline for the drag ending at (ex, ey).
void outlineDraw(HWND view, HDC dc, Project* p, int32_t ex, int32_t ey) {
  const int32_t tool = toolGetCurrent();
  // R2_NOT inverts what is on the screen whatever the pen colour, so drawing the same outline a
  // second time takes it away again.
  HPEN pen = CreatePen(PS_DOT, 0, RGB(255, 255, 255));
  HGDIOBJ oldPen = SelectObject(dc, pen);
  const int oldRop = SetROP2(dc, R2_NOT);
  int32_t k[4];
  marqueeDragCorners(style, styleWidth, styleHeight, p->dragStart[0], p->dragStart[1], ex, ey, k);
  int32_t v[4] = {};
  // Column and row follow the drag end, not its start, and span the whole canvas in the other
  // direction.
  if (tool == toolSingleColumn || tool == toolSingleRow) {
    const bool column = tool == toolSingleColumn;
    const int32_t x0 = column ? ex : 0, y0 = column ? 0 : ey;
    const int32_t x1 = column ? ex + 1 : p->width, y1 = column ? p->height : ey + 1;
    viewPointFromImage(view, &v[0], &v[1], x0, y0);
    viewPointFromImage(view, &v[2], &v[3], x1, y1);
    // Zoomed out, one canvas pixel may map to no width at all. The two long sides would then fall
    // on the same view pixels and cancel each other under R2_NOT, so the outline keeps at least
    // one pixel each way.
    if (v[2] - v[0] < 1) v[2] = v[0] + 1;
    if (v[3] - v[1] < 1) v[3] = v[1] + 1;
    rectOutlineDraw(dc, v[0], v[1], v[2], v[3]);
  } else {
    viewPointFromImage(view, &v[0], &v[1], k[0], k[1]);
    viewPointFromImage(view, &v[2], &v[3], k[2], k[3]);
    // Arc with equal start and end points draws the whole ellipse as a line only; Ellipse would
    // also apply the brush to the inside.
    if (tool == toolEllipse) Arc(dc, v[0], v[1], v[2], v[3], v[2], v[3], v[2], v[3]);
    else rectOutlineDraw(dc, v[0], v[1], v[2], v[3]);
  }
  SetROP2(dc, oldRop);
  // A pen still selected into a DC must not be deleted, so the dotted pen is swapped out before
  // DeleteObject.
  SelectObject(dc, GetStockObject(NULL_PEN));
  SelectObject(dc, oldPen);
  DeleteObject(pen);
}

// Inverts the whole recorded path at once, which removes it when it is on the screen and puts it
// back when it is not. A single point makes no line and is skipped.
void freeOutlineDraw(HWND view, HDC dc) {
  if (freePoints.size() < 2) return;
  std::vector<POINT> v(freePoints.size());
  for (size_t i = 0; i < freePoints.size(); ++i) {
    int32_t x = 0, y = 0;
    viewPointFromImage(view, &x, &y, freePoints[i].x, freePoints[i].y);
    v[i] = {x, y};
  }
  const int oldRop = SetROP2(dc, R2_NOT);
  Polyline(dc, v.data(), int(v.size()));
  SetROP2(dc, oldRop);
}

// The one-bit bitmap and the coverage tile of one selection change.
struct Raster {
  HDC dc;
  HBITMAP bitmap;
  HGDIOBJ oldBitmap;
  // Points into the memory of the DIB section: it lives and dies with the bitmap and is not freed
  // on its own.
  uint8_t* bits;
  int32_t side, pitch;  // S; bytes per bit row
  Image* tile;
};

// The old bitmap goes back into the DC first, because a selected bitmap cannot be deleted. Each
// handle is tested and the struct ends up zeroed, so a half-built or never created Raster, as for
// a column or row, may be passed too.
void rasterFree(Raster& r) {
  if (r.dc) {
    if (r.oldBitmap) SelectObject(r.dc, r.oldBitmap);
    DeleteDC(r.dc);
  }
  if (r.bitmap) DeleteObject(r.bitmap);
  if (r.tile) imageFree(r.tile);
  r = Raster{};
}

// The side is a tile plus the feather on both edges, and each sample gets 8 x 8 bits. Feather 5
// gives side 138, 1104 bits a row and a pitch of 140 bytes, since DIB rows are padded to 4 bytes.
// The bitmap then takes 140 * 1104 = 154560 bytes. The largest feather within the limit is 1384
// (side 2896); above that, or below 0, the result is 0.
int rasterCreate(Raster& r, int32_t feather) {
  r = Raster{};
  const int64_t side = 128 + 2 * int64_t(feather), bitSide = side * 8;
  const int64_t pitch = (bitSide / 8 + 3) / 4 * 4;
  if (feather < 0 || pitch * bitSide > maxBitmapBytes) return 0;
  r.side = int32_t(side);
  r.pitch = int32_t(pitch);
  struct {
    BITMAPINFOHEADER h;
    RGBQUAD colors[2];
  } info = {};
  info.h.biSize = sizeof info.h;
  info.h.biWidth = LONG(bitSide);
  // A negative height makes the bitmap top-down, so its first row is the top of the tile.
  info.h.biHeight = -LONG(bitSide);
  info.h.biPlanes = 1;
  info.h.biBitCount = 1;
  // Entry 0 stays black and entry 1 is white, so painting in white sets bits to 1.
  info.colors[1] = {255, 255, 255, 0};
  r.dc = CreateCompatibleDC(nullptr);
  void* bits = nullptr;
  if (r.dc) r.bitmap = CreateDIBSection(r.dc, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0);
  r.bits = static_cast<uint8_t*>(bits);
  if (r.bitmap) r.oldBitmap = SelectObject(r.dc, r.bitmap);
  r.tile = imageCreate(r.side, r.side, colorModeGray);
  if (!r.dc || !r.bitmap || !r.bits || !r.tile) {
    rasterFree(r);
    return 0;
  }
  // Stock objects are not owned by the caller, so rasterFree has no brush or pen to delete.
  SelectObject(r.dc, GetStockObject(WHITE_BRUSH));
  SelectObject(r.dc, GetStockObject(WHITE_PEN));
  return 1;
}

// Empty rectangles are not skipped: {0, 0, 0, 0} and {50, 60, 90, 80} give {0, 0, 90, 80}. The
// result may be larger than needed but covers both.
Rect rectUnion(const Rect& a, const Rect& b) {
  return Rect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
              std::max(a.bottom, b.bottom)};
}

// A rectangle wholly outside becomes empty, not inverted: left 150, right 180 at width 100 first
// gives right 100, which is then raised to 150.
Rect rectClip(Rect r, int32_t w, int32_t h) {
  r.left = std::max(r.left, 0);
  r.top = std::max(r.top, 0);
  r.right = std::min(r.right, w);
  r.bottom = std::min(r.bottom, h);
  if (r.right < r.left) r.right = r.left;
  if (r.bottom < r.top) r.bottom = r.top;
  return r;
}

void renderRect(Project* p, const Rect& r) {
  if (r.right > r.left && r.bottom > r.top) displayRenderRect(p, r.left, r.top, r.right - r.left, r.bottom - r.top);
}

void invalidateCanvasRect(HWND view, const Rect& r) {
  int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  viewPointFromImage(view, &x0, &y0, r.left, r.top);
  viewPointFromImage(view, &x1, &y1, r.right, r.bottom);
  // InvalidateRect leaves out the right and bottom edges of its rectangle; the added pixel keeps
  // x1 and y1 inside the repainted area.
  RECT vr = {x0, y0, x1 + 1, y1 + 1};
  InvalidateRect(view, &vr, FALSE);
}

// Column and row are written straight into the mask; the other kinds go through the Raster, and
// shapeFree takes its outline from a region instead of the rectangle.
enum ShapeKind { shapeRectangle, shapeEllipse, shapeColumn, shapeRow, shapeFree };

// The change at the release: the step, then the shape laid into the mask and shown.
int selectionBuild(Project* p, HWND view, ShapeKind kind, Rect shape, HRGN region, int32_t feather, const char* title,
                   uint32_t icon) {
  const int32_t cw = p->width, ch = p->height, mode = combineMode;
  const int64_t f = feather < 0 ? 0 : feather;
  const bool line = kind == shapeColumn || kind == shapeRow;
  Raster raster = {};
  // The bitmap is obtained before the step is saved, so when memory runs out no step is added and
  // the mask is untouched. A column or row needs no bitmap.
  if (!line && !rasterCreate(raster, int32_t(f))) {
    wgMessageBox(frameGetWindow(), "Not enough memory!", "Ardentia Error", MB_OK);
    return 0;
  }
  // The stored bounds are x, y, width and height; they become corners here.
  const int32_t* sb = p->selectionBoundsShown;
  Rect shown = {sb[0], sb[1], sb[0] + sb[2], sb[1] + sb[3]};
  // Without a selection the mask may still hold the samples Deselect left while the Quick Mask was
  // off: they are no selection, so every mode starts from an empty mask.
  const bool stale = !selectionAtBegin && p->selectionMask && imageContentBounds(p->selectionMask, &shown, 0, 0) &&
                     !rectIsEmpty(&shown);
  if (!selectionAtBegin && !stale) shown = {0, 0, 0, 0};
  // In these two modes the work and repaint areas take in the old selection as well, since an
  // intersection must also empty the parts of it that the new shape does not reach.
  const bool keepsOld = mode == selectionCombineSubtract || mode == selectionCombineIntersect;
  const int32_t fi = int32_t(f);
  // The blur spreads the edge outwards by the feather: a shape from 100 to 200 with feather 5
  // reaches from 95 to 205.
  const Rect reach = {int32_t(shape.left - f), int32_t(shape.top - f), int32_t(shape.right + f),
                      int32_t(shape.bottom + f)};
  // The line lies at the drag end, just where outlineDraw showed it.
  const int32_t lineAt = kind == shapeColumn ? p->dragEnd[0] : p->dragEnd[1];
  Rect lineRect = kind == shapeColumn ? Rect{lineAt, 0, lineAt + 1, ch} : Rect{0, lineAt, cw, lineAt + 1};
  // What the display must show again.
  Rect changed = line ? (kind == shapeColumn ? Rect{lineAt - fi, 0, lineAt + 1 + fi, ch}
                                             : Rect{0, lineAt - fi, cw, lineAt + 1 + fi})
                      : reach;
  changed = rectClip(changed, cw, ch);
  // The backup covers everything the change can touch, the old selection included.
  Rect backup = line ? lineRect : rectUnion(reach, shown);
  if (line && mode == selectionCombineIntersect) backup = rectUnion(lineRect, shown);
  // The step is saved while the mask still holds its old samples. If that fails, only the raster
  // has to be released.
  if (!selectionSaveStep(p, backup.left, backup.top, backup.right - backup.left, backup.bottom - backup.top, title,
                         icon)) {
    rasterFree(raster);
    return 0;
  }
  Image* mask = p->selectionMask;
  projectRenderLock(p);
  if (mode == selectionCombineReplace || stale) {
    imageBlit(mask, mask, shown.left, shown.top, shown.right - shown.left, shown.bottom - shown.top, shown.left,
              shown.top, blitClear);
    // In replace mode the repaint at the end covers only the new shape, so the cleared old area is
    // rendered here. With the Quick Mask off the whole canvas is rendered later anyway.
    if (p->flags & projectFlagQuickMask) {
      renderRect(p, rectClip(shown, cw, ch));
      if (kind == shapeFree) invalidateCanvasRect(view, shown);
    }
  }
  if (line) {
    // A drag may end outside the canvas. Such a line selects nothing, yet an intersection with it
    // still clears the old selection.
    const bool inside = kind == shapeColumn ? lineAt >= 0 && lineAt < cw : lineAt >= 0 && lineAt < ch;
    if (mode == selectionCombineIntersect) {
      // Only the overlap stays: the old selection's bounds are cleared around the line.
      Rect keep = rectClip(lineRect, cw, ch);
      // The samples under the line are copied out, the old bounds cleared and the copy put back,
      // so partly selected pixels on the line keep their values.
      Image* saved = inside ? imageCreate(keep.right - keep.left, keep.bottom - keep.top, colorModeGray) : nullptr;
      if (saved) imageBlit(mask, saved, 0, 0, saved->width, saved->height, keep.left, keep.top, blitCopy);
      imageBlit(mask, mask, shown.left, shown.top, shown.right - shown.left, shown.bottom - shown.top, shown.left,
                shown.top, blitClear);
      if (saved) {
        imageBlit(saved, mask, keep.left, keep.top, saved->width, saved->height, 0, 0, blitCopy);
        imageFree(saved);
      }
    } else if (inside) {
      const Rect r = rectClip(lineRect, cw, ch);
      // A column or row is written at full strength or cleared, with no feathered edge.
      imageBlit(mask, mask, r.left, r.top, r.right - r.left, r.bottom - r.top, r.left, r.top,
                mode == selectionCombineSubtract ? blitClear : blitSetFull);
    }
  } else {
    Rect work = keepsOld ? rectUnion(reach, shown) : reach;
    // Tiles start at multiples of 128 from the canvas origin. With a width of 300 the last one
    // starts at 299 / 128 * 128 = 256; a work area from 95 to 205 needs the tiles at 0 and 128.
    const int32_t lastX = (cw - 1) / tileSize * tileSize, lastY = (ch - 1) / tileSize * tileSize;
    const int32_t x0 = std::max(0, work.left < 0 ? 0 : work.left / tileSize * tileSize);
    const int32_t y0 = std::max(0, work.top < 0 ? 0 : work.top / tileSize * tileSize);
    const int32_t x1 = std::min(lastX, work.right < 0 ? 0 : work.right / tileSize * tileSize);
    const int32_t y1 = std::min(lastY, work.bottom < 0 ? 0 : work.bottom / tileSize * tileSize);
    const int32_t bitSide = raster.side * 8;
    const int32_t blendId = selectionCombineBlendId(mode);
    const Rect whole = {0, 0, raster.side, raster.side};
    for (int32_t tx = x0; tx <= x1; tx += tileSize)
      for (int32_t ty = y0; ty <= y1; ty += tileSize) {
        // One bitmap serves all tiles, so the bits of the previous tile must be wiped first.
        // R2_WHITE then sets each painted pixel whatever the colour of brush or pen.
        std::memset(raster.bits, 0, size_t(raster.pitch) * size_t(bitSide));
        const int oldRop = SetROP2(raster.dc, R2_WHITE);
        if (kind == shapeFree) {
          // Without a region the tile stays at zero coverage, but it is still combined with the
          // mask below.
          if (region) {
            // OffsetRgn moves a region in place. The original is needed for the next tile and
            // belongs to the project, so a copy is moved.
            HRGN moved = CreateRectRgn(0, 0, 0, 0);
            if (moved && CombineRgn(moved, region, nullptr, RGN_COPY) != ERROR) {
              // The region is already in eighths of a pixel. For the tile at 128 with feather 5
              // the shift is (5 - 128) * 8 = -984, so canvas column 130 goes from 1040 to 56,
              // which is sample 7: 2 into the tile plus the margin of 5.
              OffsetRgn(moved, (fi - tx) * 8, (fi - ty) * 8);
              PaintRgn(raster.dc, moved);
            }
            if (moved) DeleteObject(moved);
          }
        } else {
          // The same mapping for a rectangle: a left edge of 100 with feather 5 lands at 840 in
          // tile 0 and at -184 in tile 128, where GDI clips it.
          const int64_t l = (int64_t(shape.left) - tx + f) * 8, t = (int64_t(shape.top) - ty + f) * 8;
          const int64_t r = (int64_t(shape.right) - tx + f) * 8, b = (int64_t(shape.bottom) - ty + f) * 8;
          // Far coordinates are held within 2^26 so that they fit an int. That is still far beyond
          // the edge of the largest bitmap, so no visible edge moves.
          auto c = [](int64_t v) { return int(std::max<int64_t>(-(1 << 26), std::min<int64_t>(v, 1 << 26))); };
          // RoundRect with zero corner size gives a plain rectangle.
          if (kind == shapeEllipse) Ellipse(raster.dc, c(l), c(t), c(r), c(b));
          else RoundRect(raster.dc, c(l), c(t), c(r), c(b), 0, 0);
        }
        SetROP2(raster.dc, oldRop);
        // GDI may batch its drawing; the bits must not be read directly before the batch is
        // flushed.
        GdiFlush();
        imageMergeBitmapCoverage(raster.tile, 0, 0, raster.bits, 0, 0, raster.side, raster.side, raster.side, 0);
        // The tile is blurred with its margin, so samples near the tile border see the shape
        // beyond it and neighbouring tiles join without a seam.
        if (f > 0) imageGaussianBlur(raster.tile, fi, &whole);
        // Only the middle of the tile, from (fi, fi), goes into the mask, cut at the canvas edge:
        // at width 300 the tile at 256 supplies 44 columns.
        imageCompositeBlend(raster.tile, mask, tx, ty, std::min<int32_t>(tileSize, cw - tx),
                            std::min<int32_t>(tileSize, ch - ty), fi, fi, blendId);
      }
  }
  projectRenderUnlock(p);
  rasterFree(raster);
  // When the Quick Mask was off, turning it on changes the display of the whole canvas, not just
  // the changed rectangle.
  if (!(p->flags & projectFlagQuickMask)) {
    p->flags |= projectFlagQuickMask;
    displayRenderRect(p, 0, 0, cw, ch);
    InvalidateRect(view, nullptr, FALSE);
  } else {
    const Rect shownAgain = rectClip(keepsOld ? rectUnion(changed, shown) : changed, cw, ch);
    renderRect(p, shownAgain);
    invalidateCanvasRect(view, shownAgain);
  }
  UpdateWindow(view);
  projectUpdateSelectionBounds(p);
  return 1;
}

// With freeView null, freeSelectionTrack and freeSelectionEnd refuse to work until the next
// freeSelectionBegin.
void freeSelectionReset() {
  freePoints.clear();
  freeView = nullptr;
}

}  // namespace

// LineTo leaves out its end point, so the four joined sides touch each pixel once, corners
// included. Under R2_NOT a pixel drawn twice would disappear.
void rectOutlineDraw(HDC dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const int32_t l = std::min(x1, x2), t = std::min(y1, y2), r = std::max(x1, x2), b = std::max(y1, y2);
  MoveToEx(dc, l, t, nullptr);
  LineTo(dc, l, b);
  LineTo(dc, r, b);
  LineTo(dc, r, t);
  LineTo(dc, l, t);
}

// Call this between drags: the outline is erased by computing it again from these values, so a
// change while it is on the screen would leave the old one behind.
int marqueeSetStyle(int32_t newStyle, int32_t width, int32_t height) {
  style = newStyle;
  styleWidth = width;
  styleHeight = height;
  return 1;
}

// The caller must have set dragStart already; the drag begins as an empty one at that point.
int marqueeBegin(HWND view) {
  Project* p = projectGetFromView(view);
  if (!p) return 0;
  p->dragLast[0] = p->dragEnd[0] = p->dragStart[0];
  p->dragLast[1] = p->dragEnd[1] = p->dragStart[1];
  // This must be read before the next line sets the same flag, or selectionBuild could not tell
  // leftover samples from a real selection.
  selectionAtBegin = (p->flags & projectFlagSelection) != 0;
  p->flags |= projectFlagSelection | projectFlagMarqueeDrag;
  outlineShown = 0;
  combineMode = keysCombination();
  return 1;
}

// Each call toggles the outline and outlineShown with it, so a pair of calls leaves the screen as
// it was.
int marqueeDrawFeedback(HWND view) {
  Project* p = projectGetFromView(view);
  if (!p) return 0;
  HDC dc = GetDC(view);
  if (!dc) return 0;
  outlineDraw(view, dc, p, p->dragEnd[0], p->dragEnd[1]);
  ReleaseDC(view, dc);
  outlineShown = !outlineShown;
  return 1;
}

int marqueeTrack(HWND view, int32_t x, int32_t y, int first) {
  Project* p = projectGetFromView(view);
  if (!p) return 0;
  // The first call of a drag has no earlier outline to erase.
  if (first) outlineShown = 0;
  if (!first && x == p->dragEnd[0] && y == p->dragEnd[1]) return 1;
  gridSnapPoint(view, &x, &y);
  p->dragEnd[0] = x;
  p->dragEnd[1] = y;
  int32_t k[4];
  marqueeDragCorners(style, styleWidth, styleHeight, p->dragStart[0], p->dragStart[1], x, y, k);
  p->selectionBounds[0] = k[0];
  p->selectionBounds[1] = k[1];
  p->selectionBounds[2] = k[2] - k[0];
  p->selectionBounds[3] = k[3] - k[1];
  HDC dc = GetDC(view);
  if (!dc) return 0;
  // The old outline is erased at dragLast before the new one is drawn at dragEnd. dragLast moves
  // on only after the drawing, so it still names the outline on the screen if GetDC fails above.
  if (outlineShown) outlineDraw(view, dc, p, p->dragLast[0], p->dragLast[1]);
  outlineDraw(view, dc, p, p->dragEnd[0], p->dragEnd[1]);
  ReleaseDC(view, dc);
  p->dragLast[0] = p->dragEnd[0];
  p->dragLast[1] = p->dragEnd[1];
  outlineShown = 1;
  return 1;
}

int marqueeEnd(HWND view) {
  Project* p = projectGetFromView(view);
  if (!p || !p->selectionMask) return 0;
  HCURSOR before = SetCursor(LoadCursor(nullptr, IDC_WAIT));
  // The outline is inverted away before the mask is rendered; otherwise a later inversion would
  // leave traces of it.
  if (outlineShown) marqueeDrawFeedback(view);
  outlineShown = 0;
  // The drag is over: a right click now zooms without tracking a rectangle.
  p->flags &= ~uint32_t(projectFlagMarqueeDrag);
  const int32_t tool = toolGetCurrent();
  ShapeKind kind = shapeRectangle;
  const char* title = "Rectangular Selection";
  uint32_t icon = 485;
  if (tool == toolEllipse) kind = shapeEllipse, title = "Elliptic Selection", icon = 480;
  else if (tool == toolSingleColumn) kind = shapeColumn, title = "Single Column Selection", icon = 481;
  else if (tool == toolSingleRow) kind = shapeRow, title = "Single Row Selection", icon = 475;
  const int ok = selectionBuild(p, view, kind, dragRect(p), nullptr, marqueeGetFeather(), title, icon);
  // A change that did not happen leaves the selection as it was.
  if (!ok) projectUpdateSelectionBounds(p);
  menuUpdateState(p);
  SetCursor(before);
  statusBarUpdate();
  return ok;
}

// Takes view coordinates, unlike marqueeTrack, which works in canvas pixels. No project flag marks
// this drag; freeView does.
int freeSelectionBegin(HWND view, int32_t x, int32_t y) {
  Project* p = projectGetFromView(view);
  if (!p) return 0;
  int32_t ix = 0, iy = 0, rx = 0, ry = 0;
  viewPointToImage(view, x, y, &ix, &iy, &rx, &ry);
  gridSnapPoint(view, &ix, &iy);
  p->dragStart[0] = p->dragEnd[0] = ix;
  p->dragStart[1] = p->dragEnd[1] = iy;
  freePoints.assign(1, POINT{ix, iy});
  freeView = view;
  selectionAtBegin = (p->flags & projectFlagSelection) != 0;
  combineMode = keysCombination();
  return 1;
}

int freeSelectionTrack(HWND view, int32_t x, int32_t y) {
  Project* p = projectGetFromView(view);
  if (!p || view != freeView || freePoints.empty()) return 0;
  int32_t ix = 0, iy = 0, rx = 0, ry = 0;
  viewPointToImage(view, x, y, &ix, &iy, &rx, &ry);
  gridSnapPoint(view, &ix, &iy);
  if (ix == p->dragEnd[0] && iy == p->dragEnd[1]) return 1;
  // Points outside the canvas are dropped, so the path runs straight from the last point inside to
  // the next one inside.
  if (ix < 0 || iy < 0 || ix >= p->width || iy >= p->height) return 1;
  // Only the new segment is inverted. Without a DC the point is still recorded, so the shape does
  // not depend on the drawing.
  HDC dc = GetDC(view);
  if (dc) {
    int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    viewPointFromImage(view, &x0, &y0, p->dragEnd[0], p->dragEnd[1]);
    viewPointFromImage(view, &x1, &y1, ix, iy);
    const int oldRop = SetROP2(dc, R2_NOT);
    MoveToEx(dc, x0, y0, nullptr);
    LineTo(dc, x1, y1);
    SetROP2(dc, oldRop);
    ReleaseDC(view, dc);
  }
  freePoints.push_back(POINT{ix, iy});
  p->dragEnd[0] = ix;
  p->dragEnd[1] = iy;
  return 1;
}

int freeSelectionRedraw(HWND view) {
  if (view != freeView) return 0;
  HDC dc = GetDC(view);
  if (!dc) return 0;
  freeOutlineDraw(view, dc);
  ReleaseDC(view, dc);
  return 1;
}

// The release position is ignored: the path ends at the last tracked point, and CreatePolygonRgn
// closes it back to the first.
int freeSelectionEnd(HWND view, int32_t, int32_t) {
  Project* p = projectGetFromView(view);
  if (!p || !p->selectionMask || view != freeView) {
    freeSelectionReset();
    return 0;
  }
  HCURSOR before = SetCursor(LoadCursor(nullptr, IDC_WAIT));
  // Erasing needs freePoints and freeView, so it comes before the reset.
  freeSelectionRedraw(view);
  // Fewer than three points enclose nothing: an empty shape at the start point.
  HRGN region = nullptr;
  Rect shape = {p->dragStart[0], p->dragStart[1], p->dragStart[0], p->dragStart[1]};
  if (freePoints.size() >= 3) {
    std::vector<POINT> scaled(freePoints.size());
    // Scaled to the bitmap's eighths: the point (10, 20) becomes (80, 160).
    for (size_t i = 0; i < freePoints.size(); ++i) scaled[i] = {freePoints[i].x * 8, freePoints[i].y * 8};
    // ALTERNATE counts crossings, so an area that the path encloses twice is left out of the
    // selection.
    region = CreatePolygonRgn(scaled.data(), int(scaled.size()), ALTERNATE);
    RECT box;
    if (region && GetRgnBox(region, &box) != NULLREGION)
      shape = {box.left / 8, box.top / 8, box.right / 8, box.bottom / 8};
  }
  freeSelectionReset();
  // The project owns the region until the next free selection replaces it; selectionBuild only
  // reads it and must not delete it.
  if (p->freeSelectionRegion) DeleteObject(p->freeSelectionRegion);
  p->freeSelectionRegion = region;
  const int ok = selectionBuild(p, view, shapeFree, shape, region, freeSelectionGetFeather(), "Free Selection", 482);
  menuUpdateState(p);
  SetCursor(before);
  statusBarUpdate();
  return ok;
}

void selectionDragCancel(HWND view) {
  Project* p = projectGetFromView(view);
  if (!p) return;
  // freeSelectionBegin left the flags and the mask alone, so removing the outline and the points
  // is enough.
  if (view == freeView) {
    freeSelectionRedraw(view);
    freeSelectionReset();
    return;
  }
  if (p->flags & projectFlagMarqueeDrag) {
    if (outlineShown) marqueeDrawFeedback(view);
    outlineShown = 0;
    p->flags &= ~uint32_t(projectFlagMarqueeDrag);
    // marqueeBegin set the selection flag and marqueeTrack overwrote selectionBounds, so the
    // bounds are worked out again after a cancelled drag.
    projectUpdateSelectionBounds(p);
  }
}
