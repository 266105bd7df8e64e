// A project's off-screen display: horizontal strips of display-compatible bitmaps filled tile by
// tile by the project's render thread, and the requests that re-render a canvas rectangle.
//
// The render lock (projectRenderLock / projectRenderUnlock, Project::renderLock, recursive):
// - The render thread holds it around each tile, or each batch of tiles that its workers composite
//   side by side while it waits: making the tile images, compositing the object list into them and
//   copying the result into the strips (the workers take no lock of their own and touch no window
//   or DC). The view's paint holds it while it reads the strips. The user-interface thread holds
//   it around every replacement or freeing of what a tile reads: the object list, the objects with
//   their images and masks, the selection mask, the colour mode and the tile images, the size and
//   the strip list (history swaps run inside it).
// - Without the lock the render thread reads only what it re-reads or what does not change under a
//   pass: the pass rectangle and the tile grid from the project's size (each tile is clipped again
//   under the lock), the program's tile size (one size per pass), the view handle (cleared only
//   after the pass has ended), the hand-over record and the volatile flags renderThread, closing,
//   displayReady and tilePainting, and the display preferences (set at start-up).
// - No window call and no SendMessage while the lock is held. The render thread lets it go before
//   it validates, invalidates and paints the view, because the view's paint runs on the
//   user-interface thread and takes the lock; and the user-interface thread never waits for a pass
//   (displayWaitIdle, closing a project window) with it held, because that pass may be waiting for
//   the lock. Asking for a pass (displayRenderRect) is allowed with the lock held: it sends nothing
//   and waits for nothing.
// - Server callbacks made on the render thread (a pixel-filter object's render message, a type
//   object's mask) run inside the lock, one tile at a time on the pass's own thread (such stacks are
//   never shared out to the workers): they work on the tile images they are handed and touch no
//   window, show no dialog and wait for nothing of the user-interface thread.
#pragma once
#include <windows.h>

#include <cstdint>

struct Project;
struct Image;

struct DisplayStrip {
  int32_t y0;
  int32_t height;
  HDC dc;
  HBITMAP bitmap;
  HBITMAP oldBitmap;
  DisplayStrip* next;
};

struct RenderRequest {
  Project* project;
  int32_t x, y, width, height;
};

// The render tile size of the program (both 128 at start; reset from the tile-size preference).
extern volatile int32_t renderTileWidth, renderTileHeight;

int displayCreate(Project* project);
// Test seam: told every rectangle displayRenderRect is asked for, before anything else (null in the
// program).
typedef void (*DisplayRenderHook)(Project* project, int32_t x, int32_t y, int32_t width, int32_t height);
void displaySetRenderHook(DisplayRenderHook hook);
void displayRenderRect(Project* project, int32_t x, int32_t y, int32_t width, int32_t height);
int renderTile(Project* project, int32_t x, int32_t y, int32_t width, int32_t height);
int renderTileWithBuffers(Project* project, int32_t x, int32_t y, int32_t width, int32_t height, Image* tile24,
                          Image* tileInMode);
DWORD WINAPI renderThreadProc(LPVOID request);
void displayFree(Project* project);
int displayStripListFree(DisplayStrip* strips);
// Waits (handling the messages sent to this thread) until the project's pass has ended.
void displayWaitIdle(Project* project);

// A pass composites its dirty tiles on up to this many threads, one per core.
enum { displayWorkersMax = 8 };
// Test seam: the threads a pass composites on (0: one per core, at most displayWorkersMax).
void displaySetWorkerCount(int count);
// Test seam: the largest strip bitmap, in rows, that may be made (0: no limit).
void displaySetStripRowLimit(int32_t rows);
// The preferences the display reads (their defaults until start-up has set the preferences).
uint32_t displayPrefGet(uint32_t key);
const uint8_t* displayGammaTable(int channel);
