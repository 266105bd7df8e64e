#include "shell/project/display.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "image/blend.h"
#include "image/blit.h"
#include "image/compositor.h"
#include "image/fill.h"
#include "image/lookup.h"
#include "image/object.h"
#include "image/objectList.h"
#include "shell/prefs/prefs.h"
#include "shell/project/project.h"
#include "shell/project/viewGeometry.h"

volatile int32_t renderTileWidth = renderTileSizeDefault, renderTileHeight = renderTileSizeDefault;

namespace {
int32_t stripRowLimit;

struct GammaTables {
  uint8_t tables[3][256];
  GammaTables() {
    for (int k = 0; k < 3; ++k)
      if (!gammaTableBuild(1.0f / 1.8f, tables[k], 256, 255))
        for (int i = 0; i < 256; ++i) tables[k][i] = uint8_t(i);
  }
};

BITMAPINFOHEADER topDownHeader(int32_t width, int32_t rows) {
  BITMAPINFOHEADER h = {};
  h.biSize = sizeof h;
  h.biWidth = width;
  h.biHeight = -rows;
  h.biPlanes = 1;
  h.biBitCount = 24;
  h.biCompression = BI_RGB;
  return h;
}

HBITMAP stripBitmapCreate(HDC displayDC, int32_t width, int32_t rows) {
  if (width <= 0 || rows <= 0) return nullptr;
  if (stripRowLimit > 0 && rows > stripRowLimit) return nullptr;
  BITMAPINFOHEADER h = topDownHeader(width, rows);
  return CreateDIBitmap(displayDC, &h, 0, nullptr, nullptr, DIB_RGB_COLORS);
}

DisplayStrip* stripCreate(HDC displayDC, HBITMAP bitmap, int32_t y0, int32_t rows) {
  DisplayStrip* s = static_cast<DisplayStrip*>(calloc(1, sizeof(DisplayStrip)));
  HDC dc = CreateCompatibleDC(displayDC);
  if (!s || !dc) {
    free(s);
    if (dc) DeleteDC(dc);
    return nullptr;
  }
  s->y0 = y0;
  s->height = rows;
  s->dc = dc;
  s->bitmap = bitmap;
  s->oldBitmap = static_cast<HBITMAP>(SelectObject(dc, bitmap));
  return s;
}

// The tile images of the given size; remade when missing, of another size or (the mode tile) of
// another colour mode. Called with the render lock held.
int tilesEnsure(Project* p, int32_t tw, int32_t th) {
  if (p->displayTile && (p->displayTile->width != tw || p->displayTile->height != th)) {
    imageFree(p->displayTile);
    p->displayTile = nullptr;
  }
  if (p->modeTile && (p->modeTile->width != tw || p->modeTile->height != th ||
                      uint32_t(p->modeTile->colorMode) != p->colorMode)) {
    imageFree(p->modeTile);
    p->modeTile = nullptr;
  }
  if (!p->displayTile) p->displayTile = imageCreate(tw, th, colorModeRgb);
  if (!p->modeTile && (p->colorMode == 2 || p->colorMode == 8 || p->colorMode == 16))
    p->modeTile = imageCreate(tw, th, int32_t(p->colorMode));
  return p->displayTile && p->modeTile ? 1 : 0;
}

// Copies the top-left w by h pixels of the 24-bit tile to canvas (x, y) of the strips.
void stripsCopyTile(Project* p, const Image* tile, int32_t x, int32_t y, int32_t w, int32_t h) {
  DisplayStrip* s = p->displayStrips;
  while (s && s->next && y >= s->y0 + s->height) s = s->next;
  const uint8_t* bits = imageGetData(tile);
  const int32_t stride = imageChannelStride(tile, 0);
  int32_t done = 0;
  while (s && done < h) {
    int32_t row = y + done - s->y0;
    if (row < 0 || row >= s->height) break;
    int32_t rows = s->height - row;
    if (rows > h - done) rows = h - done;
    BITMAPINFOHEADER header = topDownHeader(tile->width, rows);
    StretchDIBits(s->dc, x, row, w, rows, 0, 0, w, rows, bits + ptrdiff_t(done) * stride,
                  reinterpret_cast<BITMAPINFO*>(&header), DIB_RGB_COLORS, SRCCOPY);
    done += rows;
    s = s->next;
  }
}

// The view rectangle of a canvas rectangle (right and bottom exclusive).
void viewRectOf(Project* p, int32_t x, int32_t y, int32_t w, int32_t h, RECT* r) {
  int32_t vx0, vy0, vx1, vy1;
  viewPointFromImage(p->view, &vx0, &vy0, x, y);
  viewPointFromImage(p->view, &vx1, &vy1, x + w, y + h);
  r->left = vx0;
  r->top = vy0;
  r->right = vx1 > vx0 ? vx1 : vx0 + 1;
  r->bottom = vy1 > vy0 ? vy1 : vy0 + 1;
}
}  // namespace

void displaySetStripRowLimit(int32_t rows) { stripRowLimit = rows > 0 ? rows : 0; }

namespace {
// Before start-up has set the preference defaults (a test of these pieces alone), the defaults.
uint32_t defaultPref(uint32_t key) {
  switch (key) {
    case prefsKeyCanvasBackground: return 0xA4A4A4;
    case prefsKeyTitleUnit: return 4;
    case prefsKeyTileSize: return 128;
    case prefsKeyCheckerColor1: return 0xC0C0C0;
    case prefsKeyCheckerColor2: return 0xFFFFFF;
    case prefsKeyCheckerCellSize: return 8;
  }
  return 0;
}
int prefsAreSet() { return prefsGet(prefsKeyTileSize) != 0; }
}  // namespace

uint32_t displayPrefGet(uint32_t key) { return prefsAreSet() ? prefsGet(key) : defaultPref(key); }

const uint8_t* displayGammaTable(int channel) {
  static const GammaTables tables;
  if (channel < 0 || channel > 2) return nullptr;
  if (prefsAreSet())
    if (const uint8_t* table = prefsGetGammaTable(channel)) return table;
  return tables.tables[channel];
}

namespace {

// Tiles of objects that lie partly off the canvas arrive here too: only the canvas part is drawn.
// 0 when nothing of the tile is on the canvas.
int tileClip(const Project* p, const Image* tile24, int32_t* x, int32_t* y, int32_t* w, int32_t* h) {
  if (*x < 0) {
    *w += *x;
    *x = 0;
  }
  if (*y < 0) {
    *h += *y;
    *y = 0;
  }
  if (int64_t(*x) + *w > p->width) *w = p->width - *x;
  if (int64_t(*y) + *h > p->height) *h = p->height - *y;
  if (*w > tile24->width) *w = tile24->width;
  if (*h > tile24->height) *h = tile24->height;
  return *w > 0 && *h > 0;
}

// The tile at canvas (x, y) composited into the buffers: checkerboard, objects, Quick Mask tint
// and the display correction. Called with the render lock held; touches no window or DC, so the
// workers of a pass run it side by side.
void tileCompose(Project* p, int32_t x, int32_t y, int32_t w, int32_t h, Image* tile24, Image* tileInMode) {
  int32_t cell = int32_t(displayPrefGet(prefsKeyCheckerCellSize));
  if (cell < 1) cell = 8;
  const uint32_t px = uint32_t(x), py = uint32_t(y);
  int converted = 0;
  if ((p->colorMode == 2 || p->colorMode == 16) && tileInMode && uint32_t(tileInMode->colorMode) == p->colorMode &&
      tileInMode->width >= w && tileInMode->height >= h) {
    if (p->colorMode == 2) {
      imageDrawCheckerboardGray(tileInMode, 128, 192, cell, px, py);
    } else {
      const uint8_t a[4] = {0, 0, 0, 128}, b[4] = {0, 0, 0, 63};
      imageDrawCheckerboardCmyk(tileInMode, a, b, cell, px, py);
    }
    if (p->objectList) objectListRender(tileInMode, x, y, p->objectList, objectFlagVisible);
    imageBlitConvert(tileInMode, tile24, 0, 0, tileInMode->width < tile24->width ? tileInMode->width : tile24->width,
                     tileInMode->height < tile24->height ? tileInMode->height : tile24->height, 0, 0, 0);
    converted = 1;
  }
  if (!converted) {
    uint32_t c1 = displayPrefGet(prefsKeyCheckerColor1), c2 = displayPrefGet(prefsKeyCheckerColor2);
    const uint8_t a[3] = {uint8_t(c1), uint8_t(c1 >> 8), uint8_t(c1 >> 16)};
    const uint8_t b[3] = {uint8_t(c2), uint8_t(c2 >> 8), uint8_t(c2 >> 16)};
    imageDrawCheckerboardRgb(tile24, a, b, cell, px, py);
    if (p->colorMode == 8 && p->objectList) objectListRender(tile24, x, y, p->objectList, objectFlagVisible);
  }
  if ((p->flags & projectFlagQuickMask) && p->selectionMask)
    imageTintThroughMask(tile24, x - p->selectionOffset[0], y - p->selectionOffset[1], p->selectionMask,
                         p->maskColor, p->maskOpacity, p->maskInverted);
  imageApplyChannelTables(tile24, displayGammaTable(0), displayGammaTable(1), displayGammaTable(2));
}

}  // namespace

int renderTileWithBuffers(Project* p, int32_t x, int32_t y, int32_t w, int32_t h, Image* tile24, Image* tileInMode) {
  if (!p || !tile24) return 0;
  if (!tileClip(p, tile24, &x, &y, &w, &h)) return 1;
  projectRenderLock(p);
  tileCompose(p, x, y, w, h, tile24, tileInMode);
  stripsCopyTile(p, tile24, x, y, w, h);
  projectRenderUnlock(p);
  return 1;
}

int renderTile(Project* p, int32_t x, int32_t y, int32_t w, int32_t h) {
  if (!p) return 0;
  projectRenderLock(p);
  int done = 0;
  if (p->displayTile && p->modeTile) done = renderTileWithBuffers(p, x, y, w, h, p->displayTile, p->modeTile);
  projectRenderUnlock(p);
  return done;
}

int displayStripListFree(DisplayStrip* strips) {
  while (strips) {
    DisplayStrip* next = strips->next;
    if (strips->dc) {
      SelectObject(strips->dc, strips->oldBitmap);
      DeleteDC(strips->dc);
    }
    if (strips->bitmap) DeleteObject(strips->bitmap);
    free(strips);
    strips = next;
  }
  return 1;
}

int displayCreate(Project* p) {
  if (!p) return 0;
  p->displayReady = 0;
  p->tilePainting = 0;
  const int32_t W = p->width, H = p->height;
  if (W <= 0 || H <= 0 || !p->displayDC) return 0;
  int32_t n = 1;
  HBITMAP first = nullptr;
  for (; n <= H; ++n) {
    first = stripBitmapCreate(p->displayDC, W, H / n);
    if (first) break;
  }
  if (!first) return 0;
  const int32_t rows = H / n;
  DisplayStrip* head = stripCreate(p->displayDC, first, 0, rows);
  if (!head) {
    DeleteObject(first);
    return 0;
  }
  DisplayStrip* last = head;
  for (int32_t i = 1; i < n; ++i) {
    int32_t r = i == n - 1 ? H - (n - 1) * rows : rows;
    HBITMAP b = stripBitmapCreate(p->displayDC, W, r);
    DisplayStrip* s = b ? stripCreate(p->displayDC, b, i * rows, r) : nullptr;
    if (!s) {
      if (b) DeleteObject(b);
      displayStripListFree(head);
      projectRenderLock(p);
      p->displayStrips = nullptr;
      projectRenderUnlock(p);
      return 0;
    }
    last->next = s;
    last = s;
  }
  // The new list goes in while no tile is being rendered; the caller frees a list it replaced.
  projectRenderLock(p);
  p->displayStrips = head;
  p->displayWidth = W;
  const int32_t tw = renderTileWidth, th = renderTileHeight;
  if (tilesEnsure(p, tw, th)) {
    for (int32_t ty = 0; ty < H; ty += th)
      for (int32_t tx = 0; tx < W; tx += tw) renderTile(p, tx, ty, tw, th);
  }
  projectRenderUnlock(p);
  displayRenderRect(p, 0, 0, W, H);
  return 1;
}

namespace {
DisplayRenderHook renderHook;
}

void displaySetRenderHook(DisplayRenderHook hook) { renderHook = hook; }

void displayRenderRect(Project* p, int32_t x, int32_t y, int32_t w, int32_t h) {
  if (!p) return;
  if (renderHook) renderHook(p, x, y, w, h);
  projectRenderLock(p);
  if (p->modeTile && uint32_t(p->modeTile->colorMode) != p->colorMode) {
    imageFree(p->modeTile);
    p->modeTile = nullptr;
  }
  int32_t size = renderTileSizeClamp(int32_t(displayPrefGet(prefsKeyTileSize)));
  if (size != renderTileWidth || size != renderTileHeight) {
    renderTileWidth = size;
    renderTileHeight = size;
  }
  // Each project's tiles follow the program's size, also when another project changed it.
  tilesEnsure(p, renderTileWidth, renderTileHeight);
  projectRenderUnlock(p);
  if (p->closing) return;

  if (!renderHandoverRequest(&p->handover, x, y, w, h)) return;
  RenderRequest* request = static_cast<RenderRequest*>(calloc(1, sizeof(RenderRequest)));
  HANDLE thread = nullptr;
  if (request) {
    *request = RenderRequest{p, x, y, w, h};
    // Started suspended so that its handle is stored before the pass can end and clear it.
    thread = CreateThread(nullptr, 0, renderThreadProc, request, CREATE_SUSPENDED, nullptr);
  }
  if (!thread) {
    free(request);
    renderHandoverStartFailed(&p->handover);
    return;
  }
  p->renderThread = thread;
  ResumeThread(thread);
  // Detached: the handle's value stays in renderThread as the running mark until the pass clears it.
  CloseHandle(thread);
}

namespace {

int32_t workerCountWanted;  // 0: one per core

// The tiles of one batch and the buffers each is composited into.
struct TileSlot {
  int32_t x, y, w, h;
  Image* tile24;
  Image* tileInMode;
};

// The worker threads of one pass: each batch of tiles is shared out between them and the pass's
// own thread, which waits for the batch and alone copies the tiles into the strips and paints.
// Started with the first batch of more than one tile; a thread that cannot be made is done without.
struct TileWorkers {
  HANDLE threads[displayWorkersMax] = {};
  int threadCount = 0, wanted = 0;
  bool started = false;
  SRWLOCK lock = SRWLOCK_INIT;
  CONDITION_VARIABLE go = CONDITION_VARIABLE_INIT, done = CONDITION_VARIABLE_INIT;
  uint64_t batch = 0;
  bool stopping = false;
  Project* project = nullptr;
  TileSlot* slots = nullptr;
  int count = 0;
  std::atomic<int> next{0};
  int unfinished = 0;

  void composeShare() {
    for (int i; (i = next.fetch_add(1)) < count;) {
      TileSlot& t = slots[i];
      tileCompose(project, t.x, t.y, t.w, t.h, t.tile24, t.tileInMode);
    }
  }
  static DWORD WINAPI threadProc(LPVOID self) {
    static_cast<TileWorkers*>(self)->work();
    return 0;
  }
  void work() {
    uint64_t seen = 0;
    for (;;) {
      AcquireSRWLockExclusive(&lock);
      while (!stopping && batch == seen) SleepConditionVariableSRW(&go, &lock, INFINITE, 0);
      const bool stop = stopping;
      seen = batch;
      ReleaseSRWLockExclusive(&lock);
      if (stop) return;
      composeShare();
      AcquireSRWLockExclusive(&lock);
      if (--unfinished == 0) WakeConditionVariable(&done);
      ReleaseSRWLockExclusive(&lock);
    }
  }
  void compose(Project* p, TileSlot* s, int n) {
    if (!started) {
      started = true;
      for (int i = 0; i < wanted; ++i) {
        HANDLE t = CreateThread(nullptr, 0, threadProc, this, 0, nullptr);
        if (t) threads[threadCount++] = t;
      }
    }
    AcquireSRWLockExclusive(&lock);
    project = p;
    slots = s;
    count = n;
    next = 0;
    unfinished = threadCount;
    ++batch;
    ReleaseSRWLockExclusive(&lock);
    WakeAllConditionVariable(&go);
    composeShare();
    AcquireSRWLockExclusive(&lock);
    while (unfinished > 0) SleepConditionVariableSRW(&done, &lock, INFINITE, 0);
    ReleaseSRWLockExclusive(&lock);
  }
  ~TileWorkers() {
    AcquireSRWLockExclusive(&lock);
    stopping = true;
    ReleaseSRWLockExclusive(&lock);
    WakeAllConditionVariable(&go);
    for (int i = 0; i < threadCount; ++i) {
      WaitForSingleObject(threads[i], INFINITE);
      CloseHandle(threads[i]);
    }
  }
};

int workerCount() {
  SYSTEM_INFO info;
  GetSystemInfo(&info);
  int n = workerCountWanted > 0 ? workerCountWanted : int(info.dwNumberOfProcessors);
  return n < 1 ? 1 : n > displayWorkersMax ? displayWorkersMax : n;
}

// Only raster objects whose pixels are in memory are composited side by side: live objects,
// pixel filters and type objects call their clients, servers and renderers, which run one tile at
// a time.
int listIsPlainRaster(const Project* p) {
  if (!p->objectList) return 1;
  for (Object* o = objectListGetFirst(p->objectList); o; o = objectGetNext(o))
    if (o->kind != objectKindRaster || (o->flags & objectFlagLive)) return 0;
  return 1;
}

// The buffers of one worker slot, remade for another tile size or colour mode. Render lock held.
int slotBuffersEnsure(Project* p, TileSlot* s, int32_t tw, int32_t th) {
  if (s->tile24 && (s->tile24->width != tw || s->tile24->height != th)) {
    imageFree(s->tile24);
    s->tile24 = nullptr;
  }
  if (s->tileInMode && (s->tileInMode->width != tw || s->tileInMode->height != th ||
                        uint32_t(s->tileInMode->colorMode) != p->colorMode)) {
    imageFree(s->tileInMode);
    s->tileInMode = nullptr;
  }
  if (!s->tile24) s->tile24 = imageCreate(tw, th, colorModeRgb);
  if (!s->tileInMode && (p->colorMode == 2 || p->colorMode == 8 || p->colorMode == 16))
    s->tileInMode = imageCreate(tw, th, int32_t(p->colorMode));
  return s->tile24 && s->tileInMode;
}

void tilePaint(Project* p, const int32_t* tile) {
  if (!p->view) return;
  RECT vr;
  viewRectOf(p, tile[0], tile[1], tile[2], tile[3], &vr);
  ValidateRect(p->view, nullptr);
  InvalidateRect(p->view, &vr, FALSE);
  p->tilePainting = 1;
  SendMessageA(p->view, WM_PAINT, 0, 0);
  p->tilePainting = 0;
}

}  // namespace

void displaySetWorkerCount(int count) { workerCountWanted = count > 0 ? count : 0; }

DWORD WINAPI renderThreadProc(LPVOID argument) {
  RenderRequest* request = static_cast<RenderRequest*>(argument);
  if (!request) return 0;
  Project* p = request->project;
  int32_t rect[4] = {request->x, request->y, request->width, request->height};
  free(request);
  const int workers = workerCount();
  TileSlot slots[displayWorkersMax] = {};
  TileWorkers pool;
  pool.wanted = workers - 1;
  struct SlotsFree {
    TileSlot* s;
    ~SlotsFree() {
      for (int i = 0; i < displayWorkersMax; ++i) {
        imageFree(s[i].tile24);
        imageFree(s[i].tileInMode);
      }
    }
  } slotsFree{slots};
  for (;;) {
    // One tile size per pass.
    const int32_t tw = renderTileWidth, th = renderTileHeight;
    renderClampRect(rect, p->width, p->height);
    int32_t columns, rows;
    renderTileGrid(rect, tw, th, p->width, p->height, &columns, &rows);
    for (int32_t r = 0; r < rows && !renderHandoverRestartRaised(&p->handover); ++r) {
      for (int32_t c = 0; c < columns;) {
        if (renderHandoverRestartRaised(&p->handover)) break;
        // The next tiles of the row, as many as there are workers.
        int32_t tiles[displayWorkersMax][4];
        int n = 0;
        for (; c < columns && n < workers; ++c)
          if (renderTileAt(rect, tw, th, p->width, p->height, c, r, tiles[n])) ++n;
        if (n == 0) continue;
        int rendered[displayWorkersMax] = {};
        projectRenderLock(p);
        bool together = n > 1 && listIsPlainRaster(p);
        for (int i = 0; i < n && together; ++i) together = slotBuffersEnsure(p, &slots[i], tw, th) != 0;
        if (together) {
          int m = 0;
          TileSlot batch[displayWorkersMax];
          int index[displayWorkersMax];
          for (int i = 0; i < n; ++i) {
            TileSlot t = slots[i];
            t.x = tiles[i][0];
            t.y = tiles[i][1];
            t.w = tiles[i][2];
            t.h = tiles[i][3];
            if (!tileClip(p, t.tile24, &t.x, &t.y, &t.w, &t.h)) {
              rendered[i] = 1;  // nothing on the canvas, as a single tile answers
              continue;
            }
            index[m] = i;
            batch[m++] = t;
          }
          pool.compose(p, batch, m);
          for (int i = 0; i < m; ++i) {
            stripsCopyTile(p, batch[i].tile24, batch[i].x, batch[i].y, batch[i].w, batch[i].h);
            rendered[index[i]] = 1;
          }
        } else {
          for (int i = 0; i < n; ++i)
            rendered[i] = tilesEnsure(p, tw, th) && renderTile(p, tiles[i][0], tiles[i][1], tiles[i][2], tiles[i][3]);
        }
        projectRenderUnlock(p);
        for (int i = 0; i < n; ++i)
          if (rendered[i]) tilePaint(p, tiles[i]);
      }
    }
    if (renderHandoverTakeRestart(&p->handover, rect)) continue;
    p->displayReady = 1;
    if (p->view) {
      InvalidateRect(p->view, nullptr, FALSE);
      SendMessageA(p->view, WM_PAINT, 0, 0);
    }
    // Idle from here: the project may be freed at once, so nothing of it is touched afterwards.
    if (renderHandoverFinish(&p->handover, rect, reinterpret_cast<void* volatile*>(&p->renderThread))) continue;
    return 0;
  }
}

void displayWaitIdle(Project* p) {
  if (!p) return;
  while (renderHandoverIsRunning(&p->handover) || p->renderThread) {
    // The pass sends its paints to this thread: handle them while waiting.
    MSG msg;
    PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_SENDMESSAGE);
  }
}

void displayFree(Project* p) {
  if (!p) return;
  p->closing = 1;
  displayWaitIdle(p);
  projectRenderLock(p);
  DisplayStrip* strips = p->displayStrips;
  p->displayStrips = nullptr;
  projectRenderUnlock(p);
  displayStripListFree(strips);
}
