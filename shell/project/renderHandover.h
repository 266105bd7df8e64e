// The hand-over between re-render requests and a project's running render pass: the running state,
// the restart flag and the pending rectangle, changed only inside one lock, so a request is either
// merged into the running pass or starts a new one and is never lost. Also the clamping of a pass
// rectangle, its tile grid and the range of the render tile size. Portable: no window code.
#pragma once
#include <cstdint>

struct RenderRect {
  int32_t left, top, right, bottom;  // right and bottom exclusive
};

struct RenderHandover {
  void* lock;  // made by renderHandoverInit
  int running;
  int restart;
  RenderRect pending;
};

int renderHandoverInit(RenderHandover* handover);
int renderHandoverFree(RenderHandover* handover);

// A request for x, y, width, height. 1 when no pass runs: the caller is now the starter and must start
// a pass over that rectangle (or call renderHandoverStartFailed); 0 when the rectangle was merged into
// the running pass.
int renderHandoverRequest(RenderHandover* handover, int32_t x, int32_t y, int32_t width, int32_t height);
// The pass could not be started: the project is idle again.
void renderHandoverStartFailed(RenderHandover* handover);
// 1 when a request arrived since the pass (re)started; the pass leaves its loops.
int renderHandoverRestartRaised(RenderHandover* handover);
// 1 when a restart is pending: *current (x, y, width, height) becomes the union of itself and the
// pending rectangle and the flag is lowered; 0 when none is pending (the pass goes on or ends).
int renderHandoverTakeRestart(RenderHandover* handover, int32_t* current);
// The end of a pass: as renderHandoverTakeRestart, and when no restart is pending the project is
// marked idle inside the same lock (0), where *clearWhenIdle (when given) is set to null too. After 0
// the pass must touch nothing of its project.
int renderHandoverFinish(RenderHandover* handover, int32_t* current, void* volatile* clearWhenIdle);
int renderHandoverIsRunning(RenderHandover* handover);

// Step 2 of a pass: negative x or y becomes 0, width and height are limited to the canvas (a
// negative one counts as too large). rect is x, y, width, height.
void renderClampRect(int32_t* rect, int32_t canvasWidth, int32_t canvasHeight);
// Columns and rows of the tile grid anchored at the rectangle's corner, counting only tiles that
// start inside the canvas.
void renderTileGrid(const int32_t* rect, int32_t tileWidth, int32_t tileHeight, int32_t canvasWidth,
                    int32_t canvasHeight, int32_t* columns, int32_t* rows);
// The tile (column, row) of the grid cut at the canvas edges: x, y, width, height; 0 when it lies
// wholly outside.
int renderTileAt(const int32_t* rect, int32_t tileWidth, int32_t tileHeight, int32_t canvasWidth,
                 int32_t canvasHeight, int32_t column, int32_t row, int32_t* tile);

enum { renderTileSizeMin = 16, renderTileSizeMax = 1024, renderTileSizeDefault = 128 };
int32_t renderTileSizeClamp(int64_t size);
