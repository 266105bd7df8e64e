/*
 * Lets one render pass at a time run for a project and folds the requests that arrive meanwhile
 * into a single rectangle. A request that finds the state idle makes its caller the starter; later
 * ones grow the pending rectangle and raise the restart flag. The pass polls that flag, merges the
 * pending rectangle into its own and begins again, and it goes idle through a last check made
 * under the same mutex. The remaining functions are plain arithmetic without shared state: they
 * limit a rectangle to the canvas and cut it into tiles.
 */
#include "shell/project/renderHandover.h"

#include <mutex>
#include <new>

namespace {
std::mutex* lockOf(RenderHandover* h) { return static_cast<std::mutex*>(h->lock); }

// The two rectangles differ in form: current is x, y, width, height, while p holds edges. Current
// {10, 10, 20, 20} has the edges 30 and 30; with p {0, 15, 40, 25} the union is edges 0, 10, 40,
// 30, stored as {0, 10, 40, 20}.
void unionInto(int32_t* current, const RenderRect& p) {
  int64_t left = current[0] < p.left ? current[0] : p.left;
  int64_t top = current[1] < p.top ? current[1] : p.top;
  int64_t right = int64_t(current[0]) + current[2], bottom = int64_t(current[1]) + current[3];
  if (p.right > right) right = p.right;
  if (p.bottom > bottom) bottom = p.bottom;
  int64_t w = right - left, h = bottom - top;
  current[0] = int32_t(left);
  current[1] = int32_t(top);
  // Edges far apart can span more than an int32_t holds, so the 64-bit width is limited before it
  // is narrowed.
  current[2] = int32_t(w > INT32_MAX ? INT32_MAX : w);
  current[3] = int32_t(h > INT32_MAX ? INT32_MAX : h);
}

// Saturates, so that x + width near the top of the range stays a large edge and does not wrap to a
// negative one.
int32_t edge(int64_t v) { return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : int32_t(v); }
}  // namespace

int renderHandoverInit(RenderHandover* h) {
  if (!h) return 0;
  *h = RenderHandover{};
  // The nothrow form gives null on failure, which becomes the return value 0; the other functions
  // then turn away because they test lock.
  h->lock = new (std::nothrow) std::mutex;
  return h->lock ? 1 : 0;
}

int renderHandoverFree(RenderHandover* h) {
  if (!h) return 0;
  // Deleting null does nothing, so a second call is harmless. No thread may hold or wait for the
  // mutex at this point.
  delete lockOf(h);
  h->lock = nullptr;
  return 1;
}

int renderHandoverRequest(RenderHandover* h, int32_t x, int32_t y, int32_t width, int32_t height) {
  if (!h || !h->lock) return 0;
  std::lock_guard<std::mutex> guard(*lockOf(h));
  if (!h->running) {
    // Test and set happen under one lock, so two threads asking at once cannot both become the
    // starter. The rectangle is not stored here; the starter renders the one it asked for.
    h->running = 1;
    h->restart = 0;
    return 1;
  }
  RenderRect r{x, y, edge(int64_t(x) + width), edge(int64_t(y) + height)};
  if (h->restart) {
    if (r.left < h->pending.left) h->pending.left = r.left;
    if (r.top < h->pending.top) h->pending.top = r.top;
    if (r.right > h->pending.right) h->pending.right = r.right;
    if (r.bottom > h->pending.bottom) h->pending.bottom = r.bottom;
  } else {
    // With restart lowered, pending holds nothing still needed, so it is replaced and not merged.
    h->pending = r;
  }
  h->restart = 1;
  return 0;
}

// Undoes the claim made by a request that returned 1. Without it running would stay 1, and later
// requests would wait for a pass that does not exist.
void renderHandoverStartFailed(RenderHandover* h) {
  if (!h || !h->lock) return;
  std::lock_guard<std::mutex> guard(*lockOf(h));
  h->running = 0;
  h->restart = 0;
}

int renderHandoverRestartRaised(RenderHandover* h) {
  if (!h || !h->lock) return 0;
  std::lock_guard<std::mutex> guard(*lockOf(h));
  // This is a peek: the flag stays up until renderHandoverTakeRestart or renderHandoverFinish
  // lowers it and collects the rectangle.
  return h->restart;
}

int renderHandoverTakeRestart(RenderHandover* h, int32_t* current) {
  if (!h || !h->lock || !current) return 0;
  std::lock_guard<std::mutex> guard(*lockOf(h));
  if (!h->restart) return 0;
  unionInto(current, h->pending);
  h->restart = 0;
  return 1;
}

int renderHandoverFinish(RenderHandover* h, int32_t* current, void* volatile* clearWhenIdle) {
  if (!h || !h->lock || !current) return 0;
  std::lock_guard<std::mutex> guard(*lockOf(h));
  if (h->restart) {
    unionInto(current, h->pending);
    h->restart = 0;
    return 1;
  }
  // Cleared before the lock is released, so a new starter, which can get its 1 only afterwards,
  // does not have its own value wiped by the old pass.
  if (clearWhenIdle) *clearWhenIdle = nullptr;
  h->running = 0;
  return 0;
}

int renderHandoverIsRunning(RenderHandover* h) {
  if (!h || !h->lock) return 0;
  std::lock_guard<std::mutex> guard(*lockOf(h));
  return h->running;
}

void renderClampRect(int32_t* rect, int32_t canvasWidth, int32_t canvasHeight) {
  if (!rect) return;
  if (rect[0] < 0) rect[0] = 0;
  if (rect[1] < 0) rect[1] = 0;
  if (rect[2] < 0 || rect[2] > canvasWidth) rect[2] = canvasWidth;
  if (rect[3] < 0 || rect[3] > canvasHeight) rect[3] = canvasHeight;
}

void renderTileGrid(const int32_t* rect, int32_t tileWidth, int32_t tileHeight, int32_t canvasWidth,
                    int32_t canvasHeight, int32_t* columns, int32_t* rows) {
  int32_t c = 0, r = 0;
  if (rect && tileWidth > 0 && tileHeight > 0 && rect[2] > 0 && rect[3] > 0) {
    // Rounds up so that a partly covered tile counts: a width of 300 with tiles of 128 gives (300
    // + 127) / 128 = 3 columns.
    c = int32_t((int64_t(rect[2]) + tileWidth - 1) / tileWidth);
    r = int32_t((int64_t(rect[3]) + tileHeight - 1) / tileHeight);
    // Tiles that start at or beyond the canvas edge are never rendered.
    int64_t roomX = int64_t(canvasWidth) - rect[0], roomY = int64_t(canvasHeight) - rect[1];
    // Example: a canvas 500 wide and a rectangle at x 400 leave room for 100 pixels, so one column
    // of 128 is enough whatever the rectangle's width.
    int64_t maxC = roomX > 0 ? (roomX + tileWidth - 1) / tileWidth : 0;
    int64_t maxR = roomY > 0 ? (roomY + tileHeight - 1) / tileHeight : 0;
    if (c > maxC) c = int32_t(maxC);
    if (r > maxR) r = int32_t(maxR);
  }
  if (columns) *columns = c;
  if (rows) *rows = r;
}

int renderTileAt(const int32_t* rect, int32_t tileWidth, int32_t tileHeight, int32_t canvasWidth,
                 int32_t canvasHeight, int32_t column, int32_t row, int32_t* tile) {
  if (!rect || !tile || tileWidth <= 0 || tileHeight <= 0) return 0;
  int64_t x = rect[0] + int64_t(column) * tileWidth, y = rect[1] + int64_t(row) * tileHeight;
  if (x < 0 || y < 0 || x >= canvasWidth || y >= canvasHeight) return 0;
  int64_t w = tileWidth, h = tileHeight;
  // Cuts the last tile: on a canvas 300 wide, column 2 of a grid from 0 starts at 256 and keeps 44
  // of its 128 pixels.
  if (x + w > canvasWidth) w = canvasWidth - x;
  if (y + h > canvasHeight) h = canvasHeight - y;
  tile[0] = int32_t(x);
  tile[1] = int32_t(y);
  tile[2] = int32_t(w);
  tile[3] = int32_t(h);
  return 1;
}

int32_t renderTileSizeClamp(int64_t size) {
  if (size < renderTileSizeMin) return renderTileSizeMin;
  if (size > renderTileSizeMax) return renderTileSizeMax;
  return int32_t(size);
}
