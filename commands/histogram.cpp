// Canvas > Histogram...: the levels of the composited canvas (visible objects over white) counted tile
// by tile, shown per channel with the pixel count, a median and the average.
#include <cstdio>
#include <cstring>
#include <utility>

#include "commands/canvasCommands.h"
#include "host/helpPage.h"
#include "image/blit.h"
#include "image/compositor.h"
#include "image/image.h"
#include "image/objectList.h"
#include "palettes/colorRamps.h"
#include "shell/commandHandlers.h"
#include "shell/project/display.h"
#include "shell/project/project.h"
#include "wg/bitmapView.h"
#include "wg/button.h"
#include "wg/draw.h"
#include "wg/edit.h"
#include "wg/messageBox.h"
#include "wg/popupMenu.h"
#include "wg/window.h"

namespace {

// idLuminosity is the base of a run of command ids, one per channel: 2561 is channel 0 and 2565
// channel 4. The graph's bars stand on y = 192 and rise at most 128 pixels, so they end at y = 64.
enum {
  idChannel = 2048,
  idColorBar = 2049,
  idMedian = 2053,
  idAverage = 2054,
  idLuminosity = 2561,
  graphLeft = 16,
  graphBase = 192,
  graphHeight = 128
};

const char* const rgbNames[] = {"Luminosity", "Red", "Green", "Blue"};
const char* const cmykNames[] = {"Luminosity", "Cyan", "Magenta", "Yellow", "Black"};

// Counts the entries of the channel menu, Luminosity included. The result also bounds the command
// ids the dialog accepts, so the menu and the WM_COMMAND range have to keep using this same
// function.
uint32_t channelCount(uint32_t mode) { return mode == colorModeGray ? 1 : mode == colorModeCmyk ? 5 : 4; }

// An index beyond the mode's table falls back to entry 0, so the lookup cannot run past either
// array.
const char* channelName(uint32_t mode, uint32_t index) {
  if (index == 0) return "Luminosity";
  return mode == colorModeCmyk ? cmykNames[index < 5 ? index : 0] : rgbNames[index < 4 ? index : 0];
}

void setRamp(HistogramChannel& c, uint8_t r0, uint8_t g0, uint8_t b0, uint8_t r1, uint8_t g1, uint8_t b1) {
  c.rampStart[0] = r0, c.rampStart[1] = g0, c.rampStart[2] = b0;
  c.rampEnd[0] = r1, c.rampEnd[1] = g1, c.rampEnd[2] = b1;
}

// CMYK ramps run from full ink at level 0 to white at level 255, the reverse of the RGB ramps,
// which start at black. Slot 4 is filled in the other modes too, although their menus stop
// earlier.
void setRamps(HistogramData* d) {
  setRamp(d->channels[0], 0, 0, 0, 255, 255, 255);
  if (d->colorMode == colorModeCmyk) {
    setRamp(d->channels[1], 0, 255, 255, 255, 255, 255);
    setRamp(d->channels[2], 255, 0, 255, 255, 255, 255);
    setRamp(d->channels[3], 255, 255, 0, 255, 255, 255);
    setRamp(d->channels[4], 0, 0, 0, 255, 255, 255);
  } else {
    setRamp(d->channels[1], 0, 0, 0, 255, 0, 0);
    setRamp(d->channels[2], 0, 0, 0, 0, 255, 0);
    setRamp(d->channels[3], 0, 0, 0, 0, 0, 255);
    setRamp(d->channels[4], 0, 0, 0, 255, 255, 255);
  }
}

// Turns the chosen command id into a slot of channels: 2563 gives 2. Luminosity itself, and any id
// outside the run, gives 0, so the result can index the array without a further check.
uint32_t selectedIndex(const HistogramData* d) {
  return d->selected > idLuminosity && d->selected <= idLuminosity + 4 ? d->selected - idLuminosity : 0;
}

void showChannel(HWND dialog, HistogramData* d) {
  const HistogramChannel& c = d->channels[selectedIndex(d)];
  // The bitmap view shows this same image, so refilling it in place and invalidating the control
  // is enough. The bar is missing when its image could not be created.
  if (d->colorBar) colorRampFill(d->colorBar, c.rampStart, c.rampEnd, 0);
  InvalidateRect(GetDlgItem(dialog, idColorBar), nullptr, FALSE);
}

// Draws the selected channel and also writes its average and median into the labels, so a channel
// change only has to invalidate the graph to bring the numbers up to date.
void paintGraph(HWND dialog, HDC dc, HistogramData* d) {
  const HistogramChannel& c = d->channels[selectedIndex(d)];
  HGDIOBJ pen = SelectObject(dc, GetStockObject(BLACK_PEN));
  for (int v = 0; v < 256; ++v) {
    // An all-empty histogram (no pixels) draws no bars.
    int32_t h = c.maximum ? int32_t(double(c.counts[v]) * graphHeight / double(c.maximum)) : 0;
    // The tallest count fills the whole height: with a maximum of 1000, a count of 250 gives h =
    // 32 and top = 160. A count of 5 rounds down to 0 and draws nothing.
    int32_t top = graphBase - h < 64 ? 64 : graphBase - h;
    if (top >= graphBase) continue;
    MoveToEx(dc, graphLeft + v, graphBase, nullptr);
    LineTo(dc, graphLeft + v, top);
  }
  SelectObject(dc, pen);
  // One pixel larger on every side than the 256 x 16 colour bar at (16, 196), so the sunken edge
  // frames the control.
  RECT bevel = {15, 195, 15 + 258, 195 + 18};
  wgBevelDrawRect(dc, &bevel, WG_BEVEL_SUNKEN);
  char text[64];
  snprintf(text, sizeof text, "Average: %.3f", c.mean);
  SetWindowTextA(GetDlgItem(dialog, idAverage), text);
  snprintf(text, sizeof text, "Median: %u", c.median);
  SetWindowTextA(GetDlgItem(dialog, idMedian), text);
}

LRESULT CALLBACK histogramDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // Null until WM_INITDIALOG has stored the pointer; messages that arrive earlier are why the
  // other cases test d.
  HistogramData* d = reinterpret_cast<HistogramData*>(GetWindowLongPtrA(dialog, GWLP_USERDATA));
  switch (message) {
    case WM_INITDIALOG: {
      d = reinterpret_cast<HistogramData*>(lParam);
      SetWindowLongPtrA(dialog, GWLP_USERDATA, LONG_PTR(d));
      // Nothing here can be cancelled, so button 1 is hidden and button 2 becomes the OK button;
      // both ids close the dialog.
      ShowWindow(GetDlgItem(dialog, 1), SW_HIDE);
      SetWindowTextA(GetDlgItem(dialog, 2), "OK");
      d->channelMenu = CreatePopupMenu();
      for (uint32_t i = 0; i < channelCount(d->colorMode); ++i)
        AppendMenuA(d->channelMenu, MF_STRING, idLuminosity + i, channelName(d->colorMode, i));
      setRamps(d);
      d->selected = idLuminosity;
      d->colorBar = imageCreate(256, 16, colorModeRgb);
      wgStaticCreate(dialog, "Channel", 8, 28, 128, 20, -1);
      wgButtonCreate(dialog, "Luminosity", 72, 28, 128, 20, idChannel);
      wgBitmapViewCreate(dialog, 16, 196, 256, 16, idColorBar, d->colorBar, nullptr);
      char text[64];
      snprintf(text, sizeof text, "Pixels: %u", unsigned(uint64_t(d->width) * d->height));
      wgStaticCreate(dialog, text, 8, 220, 128, 20, -1);
      // These two texts are placeholders until the first paint replaces them with the numbers.
      wgStaticCreate(dialog, "Median:", 8, 240, 128, 20, idMedian);
      wgStaticCreate(dialog, "Average:", 8, 260, 128, 20, idAverage);
      showChannel(dialog, d);
      return 1;
    }
    case WM_PAINT: {
      const PAINTSTRUCT* ps = reinterpret_cast<const PAINTSTRUCT*>(lParam);
      if (d && ps && ps->hdc) paintGraph(dialog, ps->hdc, d);
      return 0;
    }
    case WM_DRAWITEM: {
      const DRAWITEMSTRUCT* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (item && item->CtlID == idChannel) return wgPopupButtonDraw(item);
      break;
    }
    case WM_DESTROY:
      if (d) {
        // Both pointers are cleared after freeing because cmdHistogram releases the same two
        // fields once the dialog has returned.
        if (d->channelMenu) DestroyMenu(d->channelMenu);
        d->channelMenu = nullptr;
        // The view goes with the dialog; its image is ours.
        DestroyWindow(GetDlgItem(dialog, idColorBar));
        imageFree(d->colorBar);
        d->colorBar = nullptr;
      }
      break;
    case WM_COMMAND: {
      if (!d) break;
      uint32_t id = LOWORD(wParam);
      if (id == 1 || id == 2) {
        wgWindowClose(dialog, 1);
        return 0;
      }
      if (id == 9) {
        helpOpen("Palettes/Histogram.htm");
        return 0;
      }
      if (id == idChannel) {
        RECT r;
        GetWindowRect(GetDlgItem(dialog, idChannel), &r);
        uint32_t chosen = wgTrackPopupMenu(d->channelMenu, TPM_RETURNCMD, r.left, r.bottom, 0, dialog, nullptr);
        // The choice is posted back as an ordinary command and handled by the range test below. A
        // menu closed without a choice returns 0 and changes nothing.
        if (chosen) PostMessageA(dialog, WM_COMMAND, chosen, 0);
        return 0;
      }
      if (id >= idLuminosity && id < idLuminosity + channelCount(d->colorMode)) {
        d->selected = id;
        SetWindowTextA(GetDlgItem(dialog, idChannel), channelName(d->colorMode, id - idLuminosity));
        InvalidateRect(GetDlgItem(dialog, idChannel), nullptr, FALSE);
        showChannel(dialog, d);
        // Covers the bars with a one-pixel margin. The background is erased, otherwise taller bars
        // of the previous channel would remain behind shorter new ones.
        RECT graph = {15, 63, 273, 193};
        InvalidateRect(dialog, &graph, TRUE);
      }
      return 0;
    }
  }
  return 0;
}

}  // namespace

// Adds to the counts without clearing them, so that histogramCount can call it once per tile.
// Image channel c is counted in slot c + 1, as slot 0 holds the luminosity; channels past the
// fourth are ignored.
int histogramAccumulate(const Image* image, HistogramData* data) {
  if (!image || !data) return 0;
  const int channels = image->channelCount < 4 ? image->channelCount : 4;
  if (channels < 1) return 0;
  for (int32_t y = 0; y < image->height; ++y)
    for (int32_t x = 0; x < image->width; ++x) {
      uint32_t sum = 0;
      for (int c = 0; c < channels; ++c) {
        const ImageChannel& ch = image->channels[c];
        uint8_t v = ch.firstSample[int64_t(y) * imageChannelStride(image, c) + int64_t(x) * ch.pixelStep];
        ++data->channels[c + 1].counts[v];
        sum += v;
      }
      // Luminosity is the plain average of the channels, rounded down, not a weighted one: 255,
      // 128 and 0 give 383 / 3 = 127.
      uint32_t level = sum / uint32_t(channels);
      ++data->channels[0].counts[level > 255 ? 255 : level];
    }
  return 1;
}

uint32_t histogramMedian(const uint32_t* counts) {
  if (!counts) return 0;
  // Kept as the program has always shown it: the level of the 129th smallest count, ties settled by
  // this exchange sort.
  uint32_t count[256], level[256];
  // Works on a copy, so the caller's counts keep their order, and each level travels with its
  // count. When all counts are equal nothing is exchanged and the answer is 128.
  for (uint32_t v = 0; v < 256; ++v) count[v] = counts[v], level[v] = v;
  for (int i = 0; i < 255; ++i)
    for (int j = i + 1; j < 256; ++j)
      if (count[i] > count[j]) {
        std::swap(count[i], count[j]);
        std::swap(level[i], level[j]);
      }
  return level[128];
}

// Expects width, height and counts to be complete. The mean divides by the canvas area, which
// works because every canvas pixel is counted once per channel: two pixels at 0 and two at 255
// give 127.5.
int histogramStatistics(HistogramData* data) {
  if (!data) return 0;
  const double pixels = double(data->width) * double(data->height);
  for (HistogramChannel& c : data->channels) {
    c.maximum = 0;
    c.mean = 0;
    for (uint32_t v = 0; v < 256; ++v) {
      if (c.counts[v] > c.maximum) c.maximum = c.counts[v];
      // An empty canvas keeps a mean of 0 instead of dividing by zero.
      if (pixels > 0) c.mean += double(v) * double(c.counts[v]) / pixels;
    }
    c.median = histogramMedian(c.counts);
  }
  return 1;
}

int histogramCount(Project* project, HistogramData* data) {
  if (!project || !data) return 0;
  memset(data->channels, 0, sizeof data->channels);
  data->width = uint32_t(projectGetWidth(project));
  data->height = uint32_t(projectGetHeight(project));
  data->colorMode = projectGetColorMode(project);
  const int32_t tw = renderTileWidth > 0 ? renderTileWidth : 128, th = renderTileHeight > 0 ? renderTileHeight : 128;
  Image* tile = imageCreate(tw, th, int32_t(data->colorMode));
  // The view is a second header over the tile's pixels, used to narrow the counted area without
  // another pixel buffer.
  Image* view = tile ? imageCloneHeader(tile) : nullptr;
  if (!view) {
    imageFree(tile);
    return 0;
  }
  HCURSOR cursor = SetCursor(LoadCursor(nullptr, IDC_WAIT));
  const int32_t W = int32_t(data->width), H = int32_t(data->height);
  for (int32_t y = 0; y < H; y += th)
    for (int32_t x = 0; x < W; x += tw) {
      // Refills the reused tile with white; otherwise the previous tile would show wherever the
      // objects are transparent.
      imageBlit(tile, tile, 0, 0, tw, th, 0, 0, blitSetFull);
      // The display thread renders the same objects' tiles: one at a time.
      projectRenderLock(project);
      objectListRender(tile, x, y, projectGetObjectList(project), objectFlagVisible);
      projectRenderUnlock(project);
      // Tiles at the right and bottom edges are cut to the canvas: at a width of 300 with
      // 128-pixel tiles, the last view is 44 wide. Pixels beyond the canvas would distort the
      // counts and the mean.
      imageSetView(view, tile, 0, 0, W - x < tw ? W - x : tw, H - y < th ? H - y : th);
      histogramAccumulate(view, data);
    }
  SetCursor(cursor);
  imageFree(view);
  imageFree(tile);
  histogramStatistics(data);
  return 1;
}

LRESULT cmdHistogram(HWND frame, WPARAM, LPARAM) {
  Project* project = projectGetActive();
  // The project stays held while the dialog shows its numbers.
  if (!project || !projectTryLock(project)) return 0;
  // Zeroed so that the menu and colour bar pointers are null if the dialog never gets as far as
  // creating them.
  HistogramData data = {};
  if (!histogramCount(project, &data)) {
    projectUnlock(project);
    wgMessageBox(frame, "Not enough memory!", "Ardentia Error", MB_OK);
    return 0;
  }
  wgDialogBox(frame, "Histogram...", 0, 0, 288, 320, histogramDialogProc, LPARAM(&data));
  imageFree(data.colorBar);
  if (data.channelMenu) DestroyMenu(data.channelMenu);
  projectUnlock(project);
  return 1;
}
