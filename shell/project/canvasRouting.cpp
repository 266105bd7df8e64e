// The canvas view's window procedure: who handles each mouse message (a transform frame in progress,
// else the current tool), the view's own tools (magnifier, pan, the selection drags, move selection,
// the ruler-origin drag, the right-button zoom step), painting, sizing and the palette notification.
#include <windowsx.h>

#include <cmath>
#include <cstdlib>

#include "shell/project/canvasRouting.h"
#include "shell/commandHandlers.h"
#include "shell/frame/menuState.h"
#include "shell/frame/paletteContainer.h"
#include "shell/project/project.h"
#include "shell/project/projectServices.h"
#include "shell/project/projectTable.h"
#include "shell/prefs/rulers.h"
#include "shell/startup.h"
#include "shell/toolHandlers.h"
#include "shell/toolServices.h"
#include "tools/colorPicker.h"
#include "tools/dragTools.h"
#include "tools/paintTool.h"
#include "tools/selection.h"

namespace {

// Empty until canvasRoutingSetTrace installs a callback; while it is empty canvasRouteNote does
// nothing, so routing works the same with or without a trace.
CanvasRouteTrace routeTrace;

}  // namespace

void canvasRouteNote(const char* handler, UINT message) {
  if (routeTrace) routeTrace(handler, message);
}

namespace {
// Every handler the view hands a message to passes the trace seam first.
#define ROUTED(handler) (canvasRouteNote(#handler, message), handler)

// The note is made only when a frame exists, which is why this does not use ROUTED, but the
// message is forwarded either way. A nonzero result means the frame took the message, and
// routeMouse then keeps it from the tool.
LRESULT routedTransformFrame(Project* p, UINT message, WPARAM wParam, LPARAM lParam) {
  if (p && p->transformFrame) canvasRouteNote("transformFrameHandleMessage", message);
  return transformFrameHandleMessage(p, message, wParam, lParam);
}

// Set at button-down when the press lies inside the image; it gates the band and the zoom-to-band
// in magnifierUp.
int32_t magnifierDragActive;
// Shared by the pan, free selection and marquee drags. Each sets it from the press point's inside
// test, so a press off the image holds the capture but starts no drag.
int32_t viewDragActive;
// Nonzero while WM_SIZE is being handled, so that a size message raised by viewSetScroll does not
// start the same work again.
int32_t viewSizing;
int32_t releasingCapture;  // the view's own release: not a lost capture

// These ids belong to timers on the frame window, not the view, so KillTimer must be given
// frameWindow() too.
enum { timerMarqueeScroll = 3, timerFreeSelectionScroll = 6 };

struct ImagePoint {
  int32_t x, y;
  int inside;
};

ImagePoint toImage(HWND view, int32_t x, int32_t y) {
  ImagePoint p = {0, 0, 0};
  int32_t rx, ry;
  p.inside = viewPointToImage(view, x, y, &p.x, &p.y, &rx, &ry);
  return p;
}

// The result is in client coordinates of the view at its present zoom and scroll, so a point
// converted before a zoom or scroll must be converted again after it.
POINT fromImage(HWND view, int32_t x, int32_t y) {
  int32_t vx = 0, vy = 0;
  viewPointFromImage(view, &vx, &vy, x, y);
  return POINT{vx, vy};
}

Project* activeProject() { return projectFromWindow(projectTableGetActiveWindow()); }

// Keeps the drag's messages coming to this view and confines the pointer to it. Each call needs a
// matching releaseAndUnclip, or the pointer stays confined after the drag.
void captureAndClip(HWND view) {
  SetCapture(view);
  RECT r;
  GetClientRect(view, &r);
  POINT tl = {r.left, r.top}, br = {r.right, r.bottom};
  ClientToScreen(view, &tl);
  ClientToScreen(view, &br);
  // ClipCursor takes screen coordinates and leaves out the right and bottom edge. The extra 1 lets
  // the pointer reach client x = r.right: in a view 800 wide it can get to 800, which is the value
  // onViewEdge needs to start scrolling to the right.
  RECT clip = {tl.x, tl.y, br.x + 1, br.y + 1};
  ClipCursor(&clip);
}

void releaseAndUnclip() {
  ClipCursor(nullptr);
  // ReleaseCapture sends WM_CAPTURECHANGED before it returns. Without this flag canvasWndProc
  // would treat that as a lost drag and clear viewDragActive, and the marquee's button-up, which
  // releases first and tests viewDragActive afterwards, would never reach marqueeEnd.
  releasingCapture = 1;
  ReleaseCapture();
  releasingCapture = 0;
}

HWND frameWindow() { return frameGetWindow(); }

// The palette container's broadcast (what paletteNotifyAll sends), called directly so that no least
// form of paletteNotifyAll stands in for the container.
void notifyPalettes(HWND view, UINT message, WPARAM wParam, LPARAM lParam) {
  paletteNotifyBroadcast(view, message, wParam, lParam);
}

// projectFlagAutoScroll records that a scroll timer is running, so calls made on every ordinary
// move cost nothing. The caller names the timer, because the flag does not tell which of the two
// it is.
void stopAutoScroll(Project* p, UINT timer) {
  if (p && (p->flags & projectFlagAutoScroll)) {
    KillTimer(frameWindow(), timer);
    p->flags &= ~uint32_t(projectFlagAutoScroll);
  }
}

// The horizontal ruler's visibility stands for both rulers.
bool rulersShown(Project* p) {
  return p && p->horizontalRuler && p->verticalRuler && IsWindowVisible(p->horizontalRuler);
}

// UpdateWindow paints at once instead of waiting for the queue, so the rulers keep step with the
// canvas during a drag.
void repaintRulers(Project* p) {
  if (!rulersShown(p)) return;
  InvalidateRect(p->horizontalRuler, nullptr, FALSE);
  UpdateWindow(p->horizontalRuler);
  InvalidateRect(p->verticalRuler, nullptr, FALSE);
  UpdateWindow(p->verticalRuler);
}

// The dotted rubber band of the magnifier, drawn and erased with R2_NOT.
void bandDraw(HWND view, POINT a, POINT b) {
  // R2_NOT inverts the pixels under the outline, so drawing the same rectangle twice restores
  // them. The null brush keeps the inside untouched.
  HDC dc = GetDC(view);
  if (!dc) return;
  HPEN pen = CreatePen(PS_DOT, 0, RGB(255, 255, 255));
  HGDIOBJ oldPen = SelectObject(dc, pen);
  HGDIOBJ oldBrush = SelectObject(dc, GetStockObject(NULL_BRUSH));
  int rop = SetROP2(dc, R2_NOT);
  // The corners are sorted so the drag may go in any direction, and the 1 added below makes up for
  // Rectangle leaving out its right and bottom edge.
  int32_t l = a.x < b.x ? a.x : b.x, r = a.x < b.x ? b.x : a.x;
  int32_t t = a.y < b.y ? a.y : b.y, btm = a.y < b.y ? b.y : a.y;
  Rectangle(dc, l, t, r + 1, btm + 1);
  SetROP2(dc, rop);
  // The old objects go back before DeleteObject, because a pen must not be deleted while it is
  // selected into a device context.
  SelectObject(dc, oldBrush);
  SelectObject(dc, oldPen);
  DeleteObject(pen);
  ReleaseDC(view, dc);
}

void crossDraw(HWND view, POINT p) {
  rulerDrawCross(view, p);
}

POINT crossPoint() { return rulerGetCrossPoint(); }
void crossPointSet(POINT p) {
  rulerSetCrossPoint(p);
}

// These tools share paintToolHandleMouse, and routeMouse sends no palette notification for the
// messages it gives them.
bool isBrushTool(int32_t tool) {
  switch (tool) {
    case toolClone:
    case toolFingerPaint:
    case toolPen:
    case toolPaintbrush:
    case toolAirbrush:
    case toolEraser:
    case toolDodge:
    case toolBurn:
    case toolSpongeSaturate:
    case toolSpongeDesaturate:
    case toolFocusBlur:
    case toolFocusSharpen:
      return true;
  }
  return false;
}

bool isMarquee(int32_t tool) {
  return tool == toolRectangle || tool == toolEllipse || tool == toolSingleColumn || tool == toolSingleRow;
}

// Magnifier.
void magnifierDown(HWND view, Project* p, int32_t x, int32_t y) {
  captureAndClip(view);
  ImagePoint ip = toImage(view, x, y);
  // A press outside the image leaves this 0: no band follows, and the button-up falls through to
  // the single zoom step.
  magnifierDragActive = ip.inside;
  p->dragStart[0] = p->dragLast[0] = ip.x;
  p->dragStart[1] = p->dragLast[1] = ip.y;
}

void magnifierMove(HWND view, Project* p, int32_t x, int32_t y) {
  if (!magnifierDragActive) return;
  ImagePoint ip = toImage(view, x, y);
  p->dragEnd[0] = ip.x;
  p->dragEnd[1] = ip.y;
  // Positions are compared in image pixels. When zoomed in, several mouse moves fall on one image
  // pixel, and redrawing the same band for them would only flicker.
  if (ip.x == p->dragLast[0] && ip.y == p->dragLast[1]) return;
  POINT a = fromImage(view, p->dragStart[0], p->dragStart[1]);
  bandDraw(view, a, fromImage(view, p->dragLast[0], p->dragLast[1]));
  bandDraw(view, a, fromImage(view, ip.x, ip.y));
  // dragLast must name the band now on the screen, since the next move inverts exactly that
  // rectangle to remove it.
  p->dragLast[0] = ip.x;
  p->dragLast[1] = ip.y;
}

// A band with both width and height zooms to fit it; a plain click, or a band without area, moves
// one zoom step in.
void magnifierUp(HWND view, Project* p, int32_t x, int32_t y) {
  ImagePoint ip = toImage(view, x, y);
  p->dragEnd[0] = ip.x;
  p->dragEnd[1] = ip.y;
  int32_t dx = p->dragEnd[0] - p->dragStart[0], dy = p->dragEnd[1] - p->dragStart[1];
  // The middle of the band, found in image pixels and turned back into view coordinates; for a
  // click it is the press point itself.
  POINT anchor = fromImage(view, p->dragStart[0] + dx / 2, p->dragStart[1] + dy / 2);
  float num = p->zoomNum, den = p->zoomDen;
  if (dx != 0 && dy != 0 && magnifierDragActive) {
    RECT r;
    GetClientRect(view, &r);
    auto ratio = [](int32_t client, int32_t extent, float* n, float* d) {
      // One of the two parts is always 1. A client of 800 over a band of 200 gives 4:1; a client
      // of 400 over 1000 gives q = 0.4 and so 1:3.5, where the added 1 leaves a margin. abs allows
      // drags to the left or up, and the nonzero test above rules out division by zero.
      float q = float(client) / float(std::abs(extent));
      if (q < 1) {
        *n = 1;
        *d = 1 / q + 1;
      } else {
        *n = q;
        *d = 1;
      }
    };
    float xn, xd, yn, yd;
    ratio(r.right - r.left, dx, &xn, &xd);
    ratio(r.bottom - r.top, dy, &yn, &yd);
    // The smaller ratio wins so the whole band fits. With a client of 800 by 600 and a band of 200
    // by 100 the ratios are 4 and 6, and 4:1 is taken.
    if (yn / yd < xn / xd) {
      num = yn;
      den = yd;
    } else {
      num = xn;
      den = xd;
    }
    // As the other part is 1, the two caps hold a band's zoom between 1:16 and 16:1.
    if (num > 16) num = 16;
    if (den > 16) den = 16;
  } else if (num == 1 && den > 1) {
    // Clicks first undo the reduction and then enlarge: 1:3, 1:2, 1:1, 2:1, and so on up to 16:1.
    den -= 1;
  } else if (den == 1 && num < 16) {
    num += 1;
  }
  viewSetZoom(num, den, 1, anchor.x, anchor.y);
  magnifierDragActive = 0;
  releaseAndUnclip();
}

// Pan.
void panMove(HWND view, Project* p, WPARAM keys, int32_t x, int32_t y) {
  if (!(keys & MK_LBUTTON) || !viewDragActive) return;
  // The grabbed image point in zoomed pixels. Scrolling by this value less the pointer position
  // keeps that point under the pointer.
  int32_t ax = int32_t(float(p->dragStart[0]) * p->zoomNum / p->zoomDen);
  int32_t ay = int32_t(float(p->dragStart[1]) * p->zoomNum / p->zoomDen);
  float W = float(p->width) * p->zoomNum / p->zoomDen;
  float H = float(p->height) * p->zoomNum / p->zoomDen;
  RECT r;
  GetClientRect(view, &r);
  float cw = float(r.right), ch = float(r.bottom);
  bool changed = false;
  if (ax >= x && p->scrollMaxX > 0) {
    p->scrollX = float(ax - x);
    // Stops at the image's far edge. With ax = 600 and x = 150 the scroll would be 450, but a
    // zoomed width of 1200 in a client of 800 limits it to 400.
    if (cw + p->scrollX > W) p->scrollX = W - cw;
    changed = true;
  } else {
    p->scrollX = 0;
  }
  if (ay >= y && p->scrollMaxY > 0) {
    p->scrollY = float(ay - y);
    if (ch + p->scrollY > H) p->scrollY = H - ch;
    changed = true;
  } else {
    p->scrollY = 0;
  }
  if (changed) {
    InvalidateRect(view, nullptr, FALSE);
    UpdateWindow(view);
  }
}

// True on the outermost client pixels and beyond. The selection drags use it to switch from
// tracking the pointer to scrolling by timer.
bool onViewEdge(HWND view, int32_t x, int32_t y) {
  RECT r;
  GetClientRect(view, &r);
  return x <= 0 || y <= 0 || x >= r.right || y >= r.bottom;
}

}  // namespace

// One step along 1:16 ... 1:2, 1:1, 2:1 ... 16:1 around a view point. Returns 1 only when the zoom
// was set; without an active project, at the end of the range or for a point off the image it
// returns 0 and changes nothing, so callers can skip their redraw.
int canvasZoomStep(HWND view, int zoomOut, int32_t x, int32_t y) {
  Project* p = activeProject();
  if (!p || !view) return 0;
  int32_t n = int32_t(p->zoomNum), d = int32_t(p->zoomDen);
  bool may;
  if (zoomOut) {
    // Read before the step: at 1:15 it still allows the move to 1:16, and at 1:16 it refuses.
    may = d < 16;
    if (d == 1 && n > 1)
      --n;
    else if (n == 1 && d < 16)
      ++d;
  } else {
    may = n < 16;
    if (n == 1 && d > 1)
      --d;
    else if (d == 1 && n < 16)
      ++n;
  }
  if (!may || !toImage(view, x, y).inside) return 0;
  viewSetZoom(float(n), float(d), 1, x, y);
  return 1;
}

int32_t canvasMagnifierDragActive() { return magnifierDragActive; }
int32_t canvasViewDragActive() { return viewDragActive; }

// Mouse routing: 1 when the view is to notify the palettes, 0 when the handler wants no notification.
static int routeMouse(HWND view, UINT message, WPARAM wParam, LPARAM lParam) {
  // The signed macros matter, because during a capture the pointer can lie left of or above the
  // view and give negative coordinates.
  const int32_t x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
  Project* own = projectGetFromView(view);
  // Moves and double-clicks belong to the project of the view that got them; button messages act
  // on the active project.
  Project* p = (message == WM_MOUSEMOVE || message == WM_LBUTTONDBLCLK) ? own : activeProject();
  // The rulers get each move before the frame or tool can take it, so they follow the pointer
  // whatever is being dragged.
  if (message == WM_MOUSEMOVE && rulersShown(own)) {
    SendMessageA(own->horizontalRuler, WM_MOUSEMOVE, wParam, lParam);
    SendMessageA(own->verticalRuler, WM_MOUSEMOVE, wParam, lParam);
  }
  if (!p) return 1;
  if (routedTransformFrame(p, message, wParam, lParam)) return 1;
  // Double-clicks are offered to the transform frame alone; no tool sees them.
  if (message == WM_LBUTTONDBLCLK) return 1;

  const int32_t tool = toolGetCurrent();
  if (isBrushTool(tool)) {
    if (message == WM_RBUTTONDOWN) return 1;
    ROUTED(paintToolHandleMouse)(view, message, wParam, lParam);
    return 0;
  }
  switch (tool) {
    case toolMagnifier:
      if (message == WM_LBUTTONDOWN) magnifierDown(view, p, x, y);
      else if (message == WM_MOUSEMOVE) magnifierMove(view, p, x, y);
      else if (message == WM_LBUTTONUP) magnifierUp(view, p, x, y);
      else if (message == WM_RBUTTONDOWN) ROUTED(cropHandleMouse)(view, message, wParam, lParam);
      return 1;
    case toolPan:
      if (message == WM_LBUTTONDOWN) {
        captureAndClip(view);
        ImagePoint ip = toImage(view, x, y);
        // The capture is taken even when this is 0, and the button-up releases it in either case.
        viewDragActive = ip.inside;
        p->dragStart[0] = ip.x;
        p->dragStart[1] = ip.y;
      } else if (message == WM_MOUSEMOVE) {
        panMove(view, p, wParam, x, y);
      } else if (message == WM_LBUTTONUP) {
        releaseAndUnclip();
        viewDragActive = 0;
      }
      return 1;
    case toolCrop:
      ROUTED(cropHandleMouse)(view, message, wParam, lParam);
      return 1;
    case toolMagicWand:
      if (message == WM_LBUTTONDOWN) {
        ImagePoint ip = toImage(view, x, y);
        // The wand takes image coordinates and its tolerance, not the raw message, so a press off
        // the image has to be stopped here.
        if (ip.inside) ROUTED(magicWandHandleMouse)(view, ip.x, ip.y, magicWandGetTolerance());
      }
      return 1;
    case toolPaintCan:
    case toolLine:
    case toolGradient:
    case toolMagicEraser:
      if (message == WM_RBUTTONDOWN) return 1;
      if (tool == toolPaintCan) ROUTED(paintCanHandleMouse)(view, message, wParam, lParam);
      else if (tool == toolLine) ROUTED(lineHandleMouse)(view, message, wParam, lParam);
      else if (tool == toolGradient) ROUTED(gradientHandleMouse)(view, message, wParam, lParam);
      else ROUTED(magicEraserHandleMouse)(view, message, wParam, lParam);
      return 0;
    case toolText:
      if (message == WM_LBUTTONUP) {
        cmdNewTypeObject(view, wParam, lParam);
        menuUpdateState(p);
      }
      return 1;
    case toolColorPicker:
      // Moves return 0 and so are not broadcast to the palettes, while a press returns 1 and is.
      if (message == WM_MOUSEMOVE) {
        ROUTED(colorPickerHandleMouse)(view, message, wParam, lParam);
        return 0;
      }
      if (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN) ROUTED(colorPickerHandleMouse)(view, message, wParam, lParam);
      return 1;
    case toolObjectMove:
      ROUTED(objectMoveHandleMouse)(view, message, wParam, lParam);
      return 1;
    case toolFreeSelection:
      if (message == WM_LBUTTONDOWN) {
        captureAndClip(view);
        ImagePoint ip = toImage(view, x, y);
        viewDragActive = ip.inside;
        p->dragStart[0] = ip.x;
        p->dragStart[1] = ip.y;
        // This handler takes view coordinates, although dragStart has just been stored in image
        // pixels.
        if (ip.inside) ROUTED(freeSelectionBegin)(view, x, y);
      } else if (message == WM_MOUSEMOVE) {
        if ((wParam & MK_LBUTTON) && viewDragActive) {
          if (onViewEdge(view, x, y)) {
            // Each further move on the edge sets the same id again, which restarts the one timer
            // instead of adding another. The flag has to go with it, or stopAutoScroll would leave
            // the timer running.
            SetTimer(frameWindow(), timerFreeSelectionScroll, 1, nullptr);
            p->flags |= projectFlagAutoScroll;
          } else {
            ROUTED(freeSelectionTrack)(view, x, y);
            stopAutoScroll(p, timerFreeSelectionScroll);
          }
        }
      } else if (message == WM_LBUTTONUP) {
        stopAutoScroll(p, timerFreeSelectionScroll);
        if (viewDragActive) ROUTED(freeSelectionEnd)(view, x, y);
        releaseAndUnclip();
        viewDragActive = 0;
      }
      return 1;
    case toolMoveSelection: {
      ImagePoint ip = toImage(view, x, y);
      bool usable = ip.inside && projectGetActiveObject(p);
      if (message == WM_LBUTTONDOWN && usable) {
        p->dragStart[0] = ip.x;
        p->dragStart[1] = ip.y;
        projectRedraw(p);
      } else if (message == WM_MOUSEMOVE && (wParam & MK_LBUTTON) && usable) {
        // The offset is counted from the press point in image pixels: pressed at 40 and now at 55
        // gives 15. The selection itself is moved only at button-up.
        p->selectionOffset[0] = ip.x - p->dragStart[0];
        p->selectionOffset[1] = ip.y - p->dragStart[1];
        projectRedraw(p);
      } else if (message == WM_LBUTTONUP && usable) {
        ROUTED(selectionMove)(p, p->selectionOffset[0], p->selectionOffset[1]);
        // Cleared before the redraw, since selectionMove has already been given this distance.
        p->selectionOffset[0] = p->selectionOffset[1] = 0;
        projectRedraw(p);
      }
      return 1;
    }
    case toolRulerOrigin:
      if (message == WM_MOUSEMOVE) {
        // The cross is drawn again at its old point, then at the new one, and only then is the new
        // point stored, so the stored point matches the cross on the screen.
        crossDraw(view, crossPoint());
        POINT now = {x, y};
        crossDraw(view, now);
        crossPointSet(now);
      } else if (message == WM_LBUTTONUP) {
        crossDraw(view, crossPoint());
        // Back to the tool of before the drag; never left in the temporary tool.
        if (!toolSelect(rulerGetPrevTool())) toolSelect(toolPan);
        ImagePoint ip = toImage(view, x, y);
        p->gridOrigin[0] = ip.x;
        p->gridOrigin[1] = ip.y;
        repaintRulers(p);
        if (p->gridShown) {
          InvalidateRect(view, nullptr, FALSE);
          UpdateWindow(view);
        }
      } else if (message == WM_RBUTTONDOWN) {
        if (canvasZoomStep(view, (wParam & MK_CONTROL) != 0, x, y)) {
          // The pending paint has to finish before the cross is put back, or it would paint over
          // it. Control with the right button zooms out, the button alone zooms in.
          UpdateWindow(view);
          crossDraw(view, crossPoint());
        }
      }
      return 1;
  }
  if (isMarquee(tool)) {
    if (message == WM_LBUTTONDOWN) {
      captureAndClip(view);
      ImagePoint ip = toImage(view, x, y);
      viewDragActive = ip.inside;
      int sx = ip.x, sy = ip.y;
      // Snaps the start in place. The inside test uses the point before snapping, so the grid
      // cannot turn a press on the image into one outside it.
      gridSnapPoint(view, &sx, &sy);
      p->dragStart[0] = sx;
      p->dragStart[1] = sy;
      if (ip.inside) {
        ROUTED(marqueeBegin)(view);
        ROUTED(marqueeDrawFeedback)(view);
      }
    } else if (message == WM_MOUSEMOVE) {
      if ((wParam & MK_LBUTTON) && viewDragActive) {
        if (onViewEdge(view, x, y)) {
          // While the pointer rests on the edge marqueeTrack is not called from here; the first
          // move back inside tracks again and stops the timer.
          SetTimer(frameWindow(), timerMarqueeScroll, 1, nullptr);
          p->flags |= projectFlagAutoScroll;
        } else {
          ImagePoint ip = toImage(view, x, y);
          ROUTED(marqueeTrack)(view, ip.x, ip.y, 0);
          stopAutoScroll(p, timerMarqueeScroll);
        }
      }
    } else if (message == WM_LBUTTONUP) {
      releaseAndUnclip();
      stopAutoScroll(p, timerMarqueeScroll);
      if (viewDragActive) ROUTED(marqueeEnd)(view);
      viewDragActive = 0;
    } else if (message == WM_RBUTTONDOWN && (p->flags & projectFlagMarqueeDrag)) {
      // The right button zooms in the middle of a marquee drag. The pointer's view position is
      // kept and turned into an image point only after the zoom, because the same view point then
      // lies over a different image pixel.
      POINT before;
      GetCursorPos(&before);
      ScreenToClient(view, &before);
      if (canvasZoomStep(view, (wParam & MK_CONTROL) != 0, x, y)) {
        UpdateWindow(view);
        ImagePoint ip = toImage(view, before.x, before.y);
        ROUTED(marqueeTrack)(view, ip.x, ip.y, 1);
      }
    }
    return 1;
  }
  return 1;
}

LRESULT CALLBACK canvasWndProc(HWND view, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_MOUSEMOVE:
    case WM_LBUTTONDBLCLK:
      // routeMouse runs first, so the palettes are told after the tool has acted on the message.
      if (routeMouse(view, message, wParam, lParam)) notifyPalettes(view, message, wParam, lParam);
      return 0;
    case WM_SETCURSOR: {
      POINT pt;
      GetCursorPos(&pt);
      RECT r;
      GetClientRect(view, &r);
      POINT tl = {r.left, r.top}, br = {r.right, r.bottom};
      ClientToScreen(view, &tl);
      ClientToScreen(view, &br);
      // Inside the client area the transform frame may choose the cursor before the tool does, and
      // TRUE keeps the class cursor from replacing it. Elsewhere, as over scroll bars,
      // DefWindowProc decides.
      if (pt.x >= tl.x && pt.x <= br.x && pt.y >= tl.y && pt.y <= br.y) {
        Project* p = activeProject();
        if (!p || !transformFrameHandleMessage(p, message, wParam, lParam)) toolSetCursor(toolGetCurrent());
        return TRUE;
      }
      break;
    }
    case WM_CANCELMODE:
      // Strokes and drags are ended first; the break then leads to DefWindowProc, which releases
      // the capture.
      paintToolCaptureLost(view);
      dragToolsCaptureLost(view);
      break;
    case WM_CAPTURECHANGED: {
      // A frame or crop drag whose capture was taken away ends as at the button-up.
      Project* own = projectGetFromView(view);
      if (own && own->transformFrame) transformFrameHandleMessage(own, message, wParam, lParam);
      else if (toolGetCurrent() == toolCrop) cropHandleMouse(view, message, wParam, lParam);
      // A stroke whose capture was taken away ends as if the button went up.
      if (reinterpret_cast<HWND>(lParam) != view) {
        // lParam is the window gaining the capture. The view's own release also comes through
        // here, since releasingCapture is tested only further down.
        paintToolCaptureLost(view);
        dragToolsCaptureLost(view);
      }
      // A drag whose capture was taken away ends here, so the pointer is not left confined.
      if (!releasingCapture && reinterpret_cast<HWND>(lParam) != view && (magnifierDragActive || viewDragActive)) {
        ClipCursor(nullptr);
        Project* p = projectGetFromView(view);
        if (p && (p->flags & projectFlagAutoScroll)) {
          // The flag does not say which selection drag set it, so both timers are stopped; killing
          // one that is not running does no harm.
          KillTimer(frameWindow(), timerMarqueeScroll);
          KillTimer(frameWindow(), timerFreeSelectionScroll);
          p->flags &= ~uint32_t(projectFlagAutoScroll);
        }
        // A selection drag ends with its outline erased and nothing changed.
        if (viewDragActive) selectionDragCancel(view);
        // Cleared last, as the cancel above depends on viewDragActive. A button-up that still
        // arrives then skips marqueeEnd and freeSelectionEnd.
        magnifierDragActive = 0;
        viewDragActive = 0;
      }
      return 0;
    }
    case WM_PAINT: {
      viewPaintOrBackground(view);
      Project* p = projectGetFromView(view);
      if (p && (p->displayReady || p->tilePainting)) repaintRulers(p);
      notifyPalettes(view, message, wParam, lParam);
      return 0;
    }
    case WM_ERASEBKGND:
      // Reports the background as erased, so it is not filled before each paint, which would
      // flicker.
      return 1;
    // lParam is 0 for a menu choice and a window handle for a control. Ids the picker does not
    // take go on to DefWindowProc.
    case WM_COMMAND:
      // The Colour Picker's sample-size popup over the canvas.
      if (!lParam && colorPickerChooseSample(LOWORD(wParam))) return 0;
      break;
    case WM_SIZE:
      if (!viewSizing) {
        viewSizing = 1;
        InvalidateRect(view, nullptr, FALSE);
        Project* p = projectGetFromView(view);
        // Applies the stored scroll again for the new client size. This is skipped while the
        // window is minimized, when the client size says nothing about the view the user will
        // return to.
        if (p && wParam != SIZE_MINIMIZED && !IsIconic(GetParent(view))) viewSetScroll(view, p->scrollX, p->scrollY);
        viewSizing = 0;
      }
      notifyPalettes(view, message, wParam, lParam);
      return 0;
    case WM_TIMER:
      // The auto-scroll timers are set on the frame window, so their ticks do not arrive here.
      notifyPalettes(view, message, wParam, lParam);
      return 0;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
      contextMenuShow(view, message, wParam, lParam);
      notifyPalettes(view, message, wParam, lParam);
      return 0;
  }
  return DefWindowProcA(view, message, wParam, lParam);
}

// Replaces the callback in use; a null one turns tracing off.
void canvasRoutingSetTrace(CanvasRouteTrace trace) { routeTrace = trace; }
