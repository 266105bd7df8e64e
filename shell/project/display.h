// A project's off-screen display: horizontal strips of display-compatible bitmaps filled tile by
// tile by the project's render thread, and the requests that re-render a canvas rectangle.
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
