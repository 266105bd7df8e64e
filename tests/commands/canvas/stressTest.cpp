// Canvas size, quarter turns, flattening, undo and redo one after the other while the display
// thread renders; afterwards the strips hold what a fresh composite of the final state gives.
#include <random>

#include "commands/canvasCommands.h"
#include "commands/flatten.h"
#include "shell/commandHandlers.h"
#include "shell/project/display.h"
#include "canvasFixture.h"

using namespace canvasTest;

namespace {

class CanvasStress : public CanvasTest {};

// The strips' pixels, copied through a DIB section of the canvas size.
std::vector<uint8_t> stripPixels(Project* p) {
  std::vector<uint8_t> out;
  const int32_t W = projectGetWidth(p), H = projectGetHeight(p);
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = W;
  info.bmiHeader.biHeight = -H;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  void* bits = nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap) {
    DeleteDC(dc);
    return out;
  }
  HGDIOBJ old = SelectObject(dc, bitmap);
  projectRenderLock(p);
  for (DisplayStrip* s = projectGetDisplayStrips(p); s; s = s->next)
    BitBlt(dc, 0, s->y0, W, s->height, s->dc, 0, 0, SRCCOPY);
  projectRenderUnlock(p);
  GdiFlush();
  out.assign(static_cast<uint8_t*>(bits), static_cast<uint8_t*>(bits) + size_t(W) * H * 4);
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  return out;
}

}  // namespace

TEST_F(CanvasStress, CommandsUndoAndRedoWhileTheDisplayRenders) {
  Project* p = openProject(260, 190, colorModeRgb);
  ASSERT_NE(p, nullptr);
  addObject(p, rasterObject(0, 0, 260, 190, colorModeRgb, 1));
  addObject(p, rasterObject(30, 20, 120, 90, colorModeRgb, 2, 180));
  addObject(p, rasterObject(140, 60, 100, 100, colorModeRgb, 3, 90));
  objectShelfRebuild(p);
  historySetLevels(p, 6);
  std::mt19937 rng(22);
  for (int round = 0; round < 40; ++round) {
    switch (rng() % 6) {
      case 0: {
        uint32_t w = 120 + rng() % 240, h = 100 + rng() % 200;
        canvasSizeApply(p, w, h, rng() % 9);
        break;
      }
      case 1: cmdRotateCanvas90CW(frameWindow(), 0, 0); break;
      case 2: cmdFlipCanvasVertical(frameWindow(), 0, 0); break;
      case 3: projectFlatten(p, colorModeRgb); break;
      case 4: historyUndo(p); break;
      case 5: historyRedo(p); break;
    }
    projectRedraw(p);
    // Let a few tiles through between the changes.
    for (int k = 0; k < 3; ++k) {
      pump();
      Sleep(1);
    }
  }
  settle(p);
  ASSERT_EQ(wgSeamShownCount(), 0);
  std::vector<uint8_t> shown = stripPixels(p);
  ASSERT_FALSE(shown.empty());
  // A fresh composite of the final state, tile by tile on this thread.
  for (int32_t y = 0; y < projectGetHeight(p); y += 128)
    for (int32_t x = 0; x < projectGetWidth(p); x += 128) ASSERT_EQ(renderTile(p, x, y, 128, 128), 1);
  EXPECT_TRUE(shown == stripPixels(p));
  // The first object covers the canvas wherever it lies: the shown pixels are not the view's blank.
  size_t nonZero = 0;
  for (uint8_t b : shown) nonZero += b != 0;
  EXPECT_GT(nonZero, shown.size() / 8);
}
