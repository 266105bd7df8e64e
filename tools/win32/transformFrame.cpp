// The transform frame's record, message handling, drawing, hit testing and cursors.
#include "tools/transformFrame.h"

#include <windowsx.h>

#include <cmath>
#include <cstdlib>

#include "math/mathSuite.h"
#include "shell/commandHandlers.h"
#include "shell/startup.h"
#include "shell/project/project.h"
#include "shell/toolHandlers.h"
#include "shell/toolServices.h"
#include "wg/messageBox.h"

namespace {

// The drag memory is one for the program: the corners at the press (during a rotation the rotated
// preview) and the press point's angle about the centroid.
FramePoint startCorners[4];
double startAngle;
// One-shot switch: while it is set, the next transformFrameBegin that gets past its guards takes
// the out-of-memory path and clears it.
int failNextAllocation;
// Set around our own ReleaseCapture calls. Windows sends WM_CAPTURECHANGED from inside that call,
// and without the flag the handler could take it for a lost capture and run release() again.
int releasingCapture;

// Distance in view pixels, so handles are equally easy to hit at each zoom. It is twice the 4
// pixels by which the drawn boxes extend from their centre.
const double handleReach = 8.0;

// Snapshot of size, zoom and scroll for the coordinate conversions. It is taken afresh by each
// operation because zoom, scroll or window size can change between messages. Without a view window
// the client size is 0 by 0.
ViewGeometry geometryOf(const Project* p) {
  ViewGeometry g = {};
  g.width = p->width;
  g.height = p->height;
  g.zoomNum = p->zoomNum;
  g.zoomDen = p->zoomDen;
  g.scrollX = p->scrollX;
  g.scrollY = p->scrollY;
  RECT r = {0, 0, 0, 0};
  if (p->view) GetClientRect(p->view, &r);
  g.clientWidth = r.right - r.left;
  g.clientHeight = r.bottom - r.top;
  return g;
}

POINT toView(const ViewGeometry& g, FramePoint c) {
  int32_t x = 0, y = 0;
  transformFrameCanvasToView(&g, c.x, c.y, &x, &y);
  return POINT{x, y};
}

FramePoint toCanvas(const ViewGeometry& g, int32_t x, int32_t y) {
  FramePoint c = {0, 0};
  transformFrameViewToCanvas(&g, x, y, &c.x, &c.y);
  return c;
}

uint32_t keysHeld() {
  uint32_t keys = 0;
  if (GetKeyState(VK_SHIFT) < 0) keys |= transformKeyShift;
  if (GetKeyState(VK_CONTROL) < 0) keys |= transformKeyCtrl;
  if (GetKeyState(VK_MENU) < 0) keys |= transformKeyAlt;
  return keys;
}

POINT cursorInView(const Project* p) {
  POINT pt = {0, 0};
  GetCursorPos(&pt);
  if (p->view) ScreenToClient(p->view, &pt);
  return pt;
}

// The comparison is strict: an offset of (5, 6) gives about 7.81 and hits, while (8, 0) gives
// exactly 8 and misses.
bool handleHit(const ViewGeometry& g, FramePoint handle, int32_t x, int32_t y) {
  POINT v = toView(g, handle);
  const double dx = double(v.x - x), dy = double(v.y - y);
  return std::sqrt(dx * dx + dy * dy) < handleReach;
}

// Edge e runs from corner e to cornerNext(e), so an edge index stored as the drag handle also
// names its first corner.
FramePoint edgeMid(const FramePoint* c, int e) {
  const FramePoint a = c[e], b = c[cornerNext(e)];
  return FramePoint{(a.x + b.x) / 2.0, (a.y + b.y) / 2.0};
}

// The lowest index wins when handles overlap, as they do on a very small frame.
int cornerHitAt(const ViewGeometry& g, const FramePoint* c, int32_t x, int32_t y) {
  for (int k = 0; k < 4; ++k)
    if (handleHit(g, c[k], x, y)) return k;
  return -1;
}

int edgeHitAt(const ViewGeometry& g, const FramePoint* c, int32_t x, int32_t y) {
  for (int e = 0; e < 4; ++e)
    if (handleHit(g, edgeMid(c, e), x, y)) return e;
  return -1;
}

// Tests in canvas space. The corners are passed as a flat run of doubles x0, y0, x1, y1 and so on,
// so FramePoint has to stay two adjacent doubles, x first. Without the math suite nothing counts
// as inside, and a press there is treated like one outside the frame.
bool contains(const ViewGeometry& g, const FramePoint* c, int32_t x, int32_t y) {
  if (!mathSuite || !mathSuite->mathPointInPolygon) return false;
  const FramePoint p = toCanvas(g, x, y);
  const double point[2] = {p.x, p.y};
  return mathSuite->mathPointInPolygon(&c[0].x, 4, point) != 0;
}

// Turns a cursor constant into the index that transformFrameGetCursor takes; the two orders must
// agree. Anything not listed, the arrow included, becomes 7.
int cursorIndex(int resource) {
  switch (resource) {
    case transformCursorCorner: return 0;
    case transformCursorHorizontal: return 1;
    case transformCursorVertical: return 2;
    case transformCursorDiagonalDown: return 3;
    case transformCursorDiagonalUp: return 4;
    case transformCursorMove: return 5;
    case transformCursorRotate: return 6;
  }
  return 7;
}

// Codes sent to the owner: 0 begun, 1 accepted, 2 button pressed, 3 button released or corners
// set, 4 drag step, 5 cancelled. Corners are null for 0 and 5. The owner may end the frame inside
// the callback, which frees f, so callers must compare p->transformFrame with f before touching it
// again.
void report(TransformFrame* f, uint32_t code, FramePoint* corners) {
  if (f->callback) f->callback(code, corners, f->userData);
}

void setCursorNow(Project* p) {
  POINT v = cursorInView(p);
  SetCursor(transformFrameGetCursor(cursorIndex(transformFrameCursorAt(p, v.x, v.y, keysHeld()))));
}

// Fixes what the whole drag is measured from: kind, handle, press point, corners and angle. Later
// steps work from these values, so they must be complete before the first move. Code 2 is reported
// even when the press started no drag.
void press(Project* p, TransformFrame* f, int32_t x, int32_t y) {
  const ViewGeometry g = geometryOf(p);
  int32_t handle = 0;
  f->dragState = transformFramePress(p, x, y, &handle);
  f->handle = handle;
  f->startPoint = toCanvas(g, x, y);
  for (int k = 0; k < 4; ++k) startCorners[k] = f->corners[k];
  startAngle = transformFramePointAngle(f->corners, f->startPoint);
  // A drag keeps the pointer until its release; a lost capture ends it as a release does.
  if (f->dragState != frameDragNone && p->view) SetCapture(p->view);
  report(f, 2, f->corners);
}

// One drag step. Drawing inverts pixels, so each case draws the old outline again to erase it,
// changes the corners, then draws the new one. Changing the corners before the erase would leave
// the old outline on the screen.
void move(Project* p, TransformFrame* f, int32_t x, int32_t y) {
  if (f->dragState == frameDragNone) return;
  const ViewGeometry g = geometryOf(p);
  const FramePoint at = toCanvas(g, x, y);
  const uint32_t keys = keysHeld();
  switch (f->dragState) {
    case frameDragMove:
      transformFrameDraw(p, nullptr, nullptr);
      transformFrameMoveStep(f->corners, &f->startPoint, at);
      transformFrameDraw(p, nullptr, nullptr);
      report(f, 4, f->corners);
      break;
    case frameDragRotate: {
      // The outline on screen is the preview in startCorners, not f->corners, so the preview is
      // what gets erased.
      transformFrameDraw(p, startCorners, nullptr);
      // Each step restarts from the unrotated corners and applies the whole angle since the press.
      // Rounding therefore does not build up over many mouse moves, and f->corners stays unchanged
      // until release() copies the preview into it.
      for (int k = 0; k < 4; ++k) startCorners[k] = f->corners[k];
      const double a = transformFrameRotationAngle(startAngle, transformFramePointAngle(f->corners, at),
                                                   (keys & transformKeyShift) != 0);
      transformFrameRotate(startCorners, a);
      transformFrameDraw(p, startCorners, nullptr);
      report(f, 4, startCorners);
      break;
    }
    case frameDragCorner:
    case frameDragEdge: {
      const bool edge = f->dragState == frameDragEdge;
      transformFrameDraw(p, nullptr, nullptr);
      // The rule is worked out again at each step from the mode and the keys held now, so pressing
      // or letting go of a modifier changes the behaviour in the middle of a drag.
      const int rule = transformFrameEffectiveRule(f->mode, edge ? 1 : 0, keys);
      // Both steps get the corners from startCorners as well as the current ones, so the shape can
      // be derived from the press rather than from the previous step.
      if (edge) transformFrameEdgeStep(f->corners, startCorners, f->handle, at, rule, keys);
      else transformFrameCornerStep(f->corners, startCorners, f->handle, at, rule, keys);
      report(f, 4, f->corners);
      // The callback may have ended the frame.
      if (p->transformFrame == f) transformFrameDraw(p, nullptr, nullptr);
      break;
    }
  }
}

// Ends a drag, by button or by lost capture. A rotation is committed here, because until now it
// existed only as the preview.
void release(Project* p, TransformFrame* f) {
  if (f->dragState == frameDragRotate)
    for (int k = 0; k < 4; ++k) f->corners[k] = startCorners[k];
  const int dragged = f->dragState != frameDragNone;
  // Cleared before the capture is released and the cursor is set, so that the cursor is chosen by
  // hovering rather than by the finished drag.
  f->dragState = frameDragNone;
  if (dragged && p->view && GetCapture() == p->view) {
    releasingCapture = 1;
    ReleaseCapture();
    releasingCapture = 0;
  }
  setCursorNow(p);
  // Reported last, since the callback may free f.
  report(f, 3, f->corners);
}

// Repeats the drag step at the present pointer position, so that a changed key or zoom shows
// without waiting for the mouse to move. Does nothing when no drag is on.
void rerunMove(Project* p, TransformFrame* f) {
  POINT v = cursorInView(p);
  move(p, f, v.x, v.y);
}

// One zoom step about the pointer: in up to 16:1, out (CTRL) down to 1:16.
void zoomStep(Project* p, TransformFrame* f, int32_t x, int32_t y) {
  // One side of the ratio stays at 1 while the other moves by one. Zooming in goes 1:3, 1:2, 1:1,
  // 2:1, and zooming out takes the same path back.
  int32_t n = int32_t(p->zoomNum), d = int32_t(p->zoomDen);
  bool allowed;
  if (GetKeyState(VK_CONTROL) >= 0) {
    allowed = n < 16;
    if (n == 1 && d > 1) --d;
    else if (d == 1 && n < 16) ++n;
  } else {
    allowed = d < 16;
    if (d == 1 && n > 1) --n;
    else if (n == 1 && d < 16) ++d;
  }
  if (!allowed) return;
  viewSetZoom(float(n), float(d), 1, x, y);
  // The same view point now lies over another canvas point, so the drag step is run again. A
  // rotation is left out and keeps its preview until the next mouse move. The frame is compared
  // first because the zoom call runs code outside this function.
  if (p->transformFrame == f && f->dragState != frameDragRotate) rerunMove(p, f);
}

}  // namespace

void transformFrameFailNextAllocation() { failNextAllocation = 1; }

// Starts a frame with corners in canvas coordinates, given in order around the outline. A project
// holds one frame at a time: if it already has one, the call returns without telling the new
// callback.
void transformFrameBegin(Project* p, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                         int32_t x3, int32_t y3, int32_t mode, TransformFrameProc callback, void* userData,
                         int draw) {
  if (!p || p->transformFrame) return;
  TransformFrame* f = nullptr;
  if (!failNextAllocation) f = static_cast<TransformFrame*>(calloc(1, sizeof(TransformFrame)));
  failNextAllocation = 0;
  if (!f) {
    // The owner waits for an end: it is told at once that the frame was cancelled.
    wgMessageBox(frameGetWindow(), "Not enough memory!", "Ardentia Error", MB_OK);
    if (callback) callback(5, nullptr, userData);
    return;
  }
  f->corners[0] = FramePoint{double(x0), double(y0)};
  f->corners[1] = FramePoint{double(x1), double(y1)};
  f->corners[2] = FramePoint{double(x2), double(y2)};
  f->corners[3] = FramePoint{double(x3), double(y3)};
  f->mode = mode;
  f->dragState = frameDragNone;
  f->callback = callback;
  f->userData = userData;
  // Attached before code 0 is reported, so the callback can already query, change or end the
  // frame. That is why the drawing below checks that it is still there.
  p->transformFrame = f;
  report(f, 0, nullptr);
  if (draw && p->transformFrame == f) transformFrameDraw(p, nullptr, nullptr);
}

// Removes the frame without reporting anything; callers send code 1 or 5 first. Pass erase only
// while the outline is on the screen, since drawing it a second time is what removes it.
void transformFrameEnd(Project* p, int erase) {
  if (!p || !p->transformFrame) return;
  TransformFrame* f = p->transformFrame;
  // Must come before the pointer is cleared, because a null corners argument makes
  // transformFrameDraw read them from the project's frame. During a rotation the visible outline
  // is the preview.
  if (erase) transformFrameDraw(p, f->dragState == frameDragRotate ? startCorners : nullptr, nullptr);
  if (f->dragState != frameDragNone && p->view && GetCapture() == p->view) {
    releasingCapture = 1;
    ReleaseCapture();
    releasingCapture = 0;
  }
  p->transformFrame = nullptr;
  free(f);
}

// Cancels with code 5 as ESC does, but does not erase the outline.
void transformFrameProjectClosed(Project* p) {
  if (!p || !p->transformFrame) return;
  TransformFrame* f = p->transformFrame;
  report(f, 5, nullptr);
  // The owner may have ended the frame itself.
  if (p->transformFrame == f) transformFrameEnd(p, 0);
}

int transformFrameGetMode(Project* p) { return p && p->transformFrame ? p->transformFrame->mode : 0; }

// Does not redraw or restart a drag. The next step follows the new mode, while the drag kind and
// handle stay as the press chose them.
void transformFrameSetMode(Project* p, int32_t mode) {
  if (p && p->transformFrame) p->transformFrame->mode = mode;
}

// Writes eight doubles, x then y for each corner. During a rotation these are still the corners
// from before it, as the preview is kept apart.
int transformFrameGetCorners(Project* p, double* out) {
  if (!p || !p->transformFrame || !out) return 0;
  for (int k = 0; k < 4; ++k) {
    out[2 * k] = p->transformFrame->corners[k].x;
    out[2 * k + 1] = p->transformFrame->corners[k].y;
  }
  return 1;
}

// Reports code 3, as a finished drag does, but draws nothing. A visible outline has to be erased
// before the call, while the old corners are still stored, and drawn again after it.
int transformFrameSetCorners(Project* p, const double* in) {
  if (!p || !p->transformFrame || !in) return 0;
  TransformFrame* f = p->transformFrame;
  for (int k = 0; k < 4; ++k) f->corners[k] = FramePoint{in[2 * k], in[2 * k + 1]};
  report(f, 3, f->corners);
  return 1;
}

// Inverts the outline, the eight handle boxes and the two lines joining opposite edge middles. A
// second call with the same corners and view restores the pixels. Null corners mean the frame's
// own; a null dc means the view's, which is fetched and released here, while a caller's dc is left
// to the caller.
void transformFrameDraw(Project* p, const FramePoint* corners, HDC dc) {
  if (!p) return;
  if (!corners) {
    if (!p->transformFrame) return;
    corners = p->transformFrame->corners;
  }
  HDC own = nullptr;
  if (!dc) {
    if (!p->view) return;
    dc = own = GetDC(p->view);
    if (!dc) return;
  }
  const ViewGeometry g = geometryOf(p);
  POINT v[4], m[4];
  for (int k = 0; k < 4; ++k) v[k] = toView(g, corners[k]);
  for (int e = 0; e < 4; ++e) {
    const POINT a = v[e], b = v[cornerNext(e)];
    m[e] = POINT{(a.x + b.x) / 2, (a.y + b.y) / 2};
  }
  const int rop = SetROP2(dc, R2_NOT);
  for (int k = 0; k < 4; ++k) {
    PatBlt(dc, v[k].x - 4, v[k].y - 4, 8, 8, DSTINVERT);
    PatBlt(dc, m[k].x - 4, m[k].y - 4, 8, 8, DSTINVERT);
  }
  MoveToEx(dc, v[0].x, v[0].y, nullptr);
  // LineTo leaves out its end pixel, so the closed outline inverts each corner once; k % 4 leads
  // the last line back to corner 0.
  for (int k = 1; k <= 4; ++k) LineTo(dc, v[k % 4].x, v[k % 4].y);
  MoveToEx(dc, m[0].x, m[0].y, nullptr);
  LineTo(dc, m[2].x, m[2].y);
  MoveToEx(dc, m[1].x, m[1].y, nullptr);
  LineTo(dc, m[3].x, m[3].y);
  SetROP2(dc, rop);
  if (own) ReleaseDC(p->view, own);
}

// Decides what a press would start, without changing the frame. Corners are tried before edges,
// and edges before the inside, so a handle wins where they overlap. The handle index is set just
// for corner and edge drags and is 0 otherwise.
int transformFramePress(Project* p, int32_t x, int32_t y, int32_t* handle) {
  if (handle) *handle = 0;
  if (!p || !p->transformFrame) return frameDragNone;
  const TransformFrame* f = p->transformFrame;
  const ViewGeometry g = geometryOf(p);
  const int corner = cornerHitAt(g, f->corners, x, y);
  if (corner >= 0) {
    if (f->mode == transformModeRotate) return frameDragRotate;
    if (handle) *handle = corner;
    return frameDragCorner;
  }
  const int edge = edgeHitAt(g, f->corners, x, y);
  if (edge >= 0) {
    if (f->mode == transformModeRotate) return frameDragRotate;
    if (handle) *handle = edge;
    return frameDragEdge;
  }
  if (contains(g, f->corners, x, y)) return frameDragMove;
  const int32_t m = f->mode;
  // Outside the frame, a press rotates in these three modes and starts nothing in the others.
  return m == transformModeRotate || m == transformModeFree || m == transformModeType ? frameDragRotate : frameDragNone;
}

int transformFrameCursorAt(Project* p, int32_t x, int32_t y, uint32_t keys) {
  if (!p || !p->transformFrame) return transformCursorArrow;
  const TransformFrame* f = p->transformFrame;
  const ViewGeometry g = geometryOf(p);
  const bool shift = keys & transformKeyShift, ctrl = keys & transformKeyCtrl, alt = keys & transformKeyAlt;
  const int radial = transformFrameRadialCursor(f->corners, toCanvas(g, x, y));
  // A running drag decides the cursor by its kind, even when the pointer has left the handle. The
  // hover tests below apply when no drag is on.
  switch (f->dragState) {
    case frameDragMove: return transformCursorMove;
    case frameDragRotate: return transformCursorRotate;
    case frameDragCorner:
      if (f->mode == transformModeScale || f->mode == transformModeType)
        return shift || alt ? radial : transformCursorCorner;
      if (f->mode == transformModeFree) return !ctrl && (shift || alt) ? radial : transformCursorCorner;
      return transformCursorCorner;
    case frameDragEdge: {
      const int along = transformFrameEdgeCursor(f->corners, f->handle);
      if (f->mode == transformModeScale || f->mode == transformModeType) return radial;
      if (f->mode == transformModeSkew || f->mode == transformModePerspective) return along;
      if (!ctrl) return radial;
      return shift ? along : transformCursorCorner;
    }
  }
  const int corner = cornerHitAt(g, f->corners, x, y);
  const int edge = edgeHitAt(g, f->corners, x, y);
  const bool inside = contains(g, f->corners, x, y);
  const int outsideRotates = transformCursorRotate;
  // Hovering is tested in the same order as transformFramePress: corner, edge, inside, outside.
  switch (f->mode) {
    case transformModeRotate:
      return inside ? transformCursorMove : transformCursorRotate;
    case transformModeScale:
      if (corner >= 0) return shift || alt ? radial : transformCursorCorner;
      if (edge >= 0) return radial;
      return inside ? transformCursorMove : transformCursorArrow;
    case transformModeSkew:
    case transformModePerspective:
      if (corner >= 0) return transformCursorCorner;
      if (edge >= 0) return transformFrameEdgeCursor(f->corners, edge);
      return inside ? transformCursorMove : transformCursorArrow;
    case transformModeDistort:
      if (corner >= 0 || edge >= 0) return transformCursorCorner;
      return inside ? transformCursorMove : transformCursorArrow;
    case transformModeFree:
      if (!ctrl) {
        if (corner >= 0) return shift || alt ? radial : transformCursorCorner;
        if (edge >= 0) return radial;
      } else {
        if (corner >= 0) return transformCursorCorner;
        if (edge >= 0) return shift || alt ? transformFrameEdgeCursor(f->corners, edge) : transformCursorCorner;
      }
      return inside ? transformCursorMove : outsideRotates;
    case transformModeType:
      if (corner >= 0) return transformCursorCorner;
      if (edge >= 0) return transformFrameEdgeCursor(f->corners, edge);
      return inside ? transformCursorMove : outsideRotates;
  }
  return transformCursorArrow;
}

// Returns 0 when there is no frame and 1 otherwise, also for messages it does not act on.
LRESULT transformFrameHandleMessage(Project* p, UINT message, WPARAM wParam, LPARAM lParam) {
  if (!p || !p->transformFrame) return 0;
  TransformFrame* f = p->transformFrame;
  switch (message) {
    case WM_LBUTTONDOWN:
      // The signed macros matter: with the capture held, the pointer can be left of or above the
      // view, giving negative coordinates.
      press(p, f, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      break;
    case WM_MOUSEMOVE:
      move(p, f, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      break;
    case WM_LBUTTONUP:
      release(p, f);
      break;
    // lParam is the window gaining the capture; the view itself taking it again does not count as
    // a loss.
    case WM_CAPTURECHANGED:
      // Taken away mid-drag (not our own release): the drag ends as at the button-up.
      if (!releasingCapture && f->dragState != frameDragNone && reinterpret_cast<HWND>(lParam) != p->view)
        release(p, f);
      break;
    case WM_LBUTTONDBLCLK:
      report(f, 1, f->corners);
      transformFrameEnd(p, 1);
      break;
    case WM_RBUTTONDOWN:
      zoomStep(p, f, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
      break;
    case WM_SETCURSOR:
      setCursorNow(p);
      break;
    case WM_PAINT:
      // wParam is expected to carry the HDC being painted; without one nothing is drawn.
      if (wParam)
        transformFrameDraw(p, f->dragState == frameDragRotate ? startCorners : nullptr, reinterpret_cast<HDC>(wParam));
      break;
    case WM_KEYDOWN:
    // ALT arrives as a system key message, so both kinds are handled here and in the key-up case.
    case WM_SYSKEYDOWN:
      if (lParam & (1 << 30)) break;  // auto-repeat
      switch (wParam) {
        case VK_RETURN:
          // ENTER accepts exactly as a double click does; that case does not read the coordinates,
          // so zeros will do.
          return transformFrameHandleMessage(p, WM_LBUTTONDBLCLK, 0, 0);
        case VK_CONTROL:
          // Free transform: the corner drag goes on from the present shape under the new rule.
          if (f->mode == transformModeFree && f->dragState == frameDragCorner)
            for (int k = 0; k < 4; ++k) startCorners[k] = f->corners[k];
          rerunMove(p, f);
          setCursorNow(p);
          break;
        case VK_SHIFT:
        case VK_MENU:
          rerunMove(p, f);
          setCursorNow(p);
          break;
        case VK_ESCAPE:
          report(f, 5, nullptr);
          transformFrameEnd(p, 1);
          break;
      }
      break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
      if (wParam == VK_SHIFT || wParam == VK_CONTROL || wParam == VK_MENU) {
        rerunMove(p, f);
        if (p->transformFrame == f) setCursorNow(p);
      }
      break;
  }
  return 1;
}
