// The canvas view (ProjectChildClass): its window procedure, which routes every mouse message to a
// transform frame in progress or to the current tool and then tells the palettes.
#pragma once
#include <windows.h>

#include <cstdint>

LRESULT CALLBACK canvasWndProc(HWND view, UINT message, WPARAM wParam, LPARAM lParam);
// The right button's zoom step at a view point on the image: in (or out) 1:16 ... 1:1 ... 16:1 on the
// truncated zoom; 1 when the zoom changed.
int canvasZoomStep(HWND view, int zoomOut, int32_t x, int32_t y);
// Whether a magnifier / pan or selection drag that began on the image is running (tests).
int32_t canvasMagnifierDragActive();
int32_t canvasViewDragActive();
// Test seam: told the name of every tool handler the view hands a message to, before the call.
typedef void (*CanvasRouteTrace)(const char* handler, UINT message);
void canvasRoutingSetTrace(CanvasRouteTrace trace);
void canvasRouteNote(const char* handler, UINT message);
