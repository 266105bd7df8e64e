/*
 * Paints the toolkit's bevels, button faces, arrows and small glyphs with GDI, and copies images
 * to a device context. Straight edges are mostly brush fills through patFill, while slanted
 * strokes use scheme pens held by a PenScope. Both put back what they replaced in the context, but
 * wgBevelDraw ends with the null brush selected. Images whose samples already have the layout of a
 * Windows bitmap are handed over directly; others are first converted pixel by pixel into a
 * temporary 24-bit copy. Drawing calls answer 0 for a null context.
 */
#include "wg/draw.h"

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

#include "image/image.h"
#include "wg/scheme.h"
#include "wg/toolkit.h"

namespace {

// One-pixel stroke or area in a scheme brush.
void patFill(HDC dc, int x, int y, int w, int h, HBRUSH brush) {
  // Callers pass sizes such as w - 2 unchecked, and PatBlt would extend a negative size to the
  // other side of the origin.
  if (w <= 0 || h <= 0) return;
  HGDIOBJ old = SelectObject(dc, brush);
  PatBlt(dc, x, y, w, h, PATCOPY);
  SelectObject(dc, old);
}

// LineTo leaves out the end pixel, so the end coordinates in this code lie one step past the last
// pixel painted.
void line(HDC dc, int x0, int y0, int x1, int y1) {
  MoveToEx(dc, x0, y0, 0);
  LineTo(dc, x1, y1);
}

// Selects a scheme pen and gives the previous one back at the end of the scope.
struct PenScope {
  HDC dc;
  HGDIOBJ old;
  PenScope(HDC d, int index) : dc(d), old(SelectObject(d, wgGetPen(index))) {}
  // Leaves old alone, so the destructor restores the pen from before the scope however many pens
  // were used.
  void use(int index) { SelectObject(dc, wgGetPen(index)); }
  ~PenScope() { SelectObject(dc, old); }
};

// Two strokes side by side thicken each diagonal. With the end pixels left out, the cross fills
// columns and rows 2 to 8 from (x, y).
void crossLines(HDC dc, int x, int y) {
  line(dc, x + 2, y + 2, x + 9, y + 9);
  line(dc, x + 3, y + 2, x + 9, y + 8);
  line(dc, x + 8, y + 2, x + 1, y + 9);
  line(dc, x + 7, y + 2, x + 1, y + 8);
}

// The shadow line runs inside the dark edges of the bevel: top and left when pressed, right and
// bottom otherwise. The cross moves one pixel down and right when pressed.
int closeGlyph(HDC dc, int x, int y, int pressed) {
  if (!dc) return 0;
  wgBevelDraw(dc, x, y, 12, 12, pressed ? WG_BEVEL_SUNKEN : WG_BEVEL_RAISED);
  PenScope pen(dc, COLOR_BTNSHADOW);
  if (pressed) {
    MoveToEx(dc, x + 10, y + 1, 0);
    LineTo(dc, x + 1, y + 1);
    LineTo(dc, x + 1, y + 10);
  } else {
    MoveToEx(dc, x + 10, y + 1, 0);
    LineTo(dc, x + 10, y + 10);
    LineTo(dc, x, y + 10);
  }
  pen.use(COLOR_3DDKSHADOW);
  crossLines(dc, x + (pressed ? 1 : 0), y + (pressed ? 1 : 0));
  return 1;
}

int minimizeGlyph(HDC dc, int x, int y, int pressed) {
  if (!dc) return 0;
  wgBevelDraw(dc, x, y, 12, 12, pressed ? WG_BEVEL_SUNKEN : WG_BEVEL_RAISED);
  PenScope pen(dc, COLOR_3DDKSHADOW);
  line(dc, x + 2, y + 9, x + 10, y + 9);
  line(dc, x + 2, y + 8, x + 10, y + 8);
  return 1;
}

// Only the bevel shows the pressed state; the symbol stays in place. The box spans columns and
// rows 2 to 9, with a top edge two pixels thick.
int maximizeGlyph(HDC dc, int x, int y, int pressed) {
  if (!dc) return 0;
  wgBevelDraw(dc, x, y, 12, 12, pressed ? WG_BEVEL_SUNKEN : WG_BEVEL_RAISED);
  PenScope pen(dc, COLOR_3DDKSHADOW);
  line(dc, x + 2, y + 2, x + 10, y + 2);
  line(dc, x + 2, y + 3, x + 10, y + 3);
  MoveToEx(dc, x + 2, y + 2, 0);
  LineTo(dc, x + 2, y + 9);
  LineTo(dc, x + 9, y + 9);
  LineTo(dc, x + 9, y + 2);
  return 1;
}

}  // namespace

// Strokes edges only and never fills the inside. A raised 12 by 12 bevel has light pixels 0 to 10
// along the top and left, then dark column 11 and row 11. An unknown style draws nothing but still
// answers 1.
int wgBevelDraw(HDC dc, int x, int y, int w, int h, int style) {
  if (!dc) return 0;
  HBRUSH light = wgGetSysColorBrush(COLOR_BTNHIGHLIGHT);
  HBRUSH dark = wgGetSysColorBrush(COLOR_3DDKSHADOW);
  switch (style) {
    // Sunken is the raised drawing with the two brushes exchanged, hence the fall through.
    case WG_BEVEL_SUNKEN: {
      HBRUSH t = light;
      light = dark;
      dark = t;
    }
      // fall through
    case WG_BEVEL_RAISED:
      patFill(dc, x, y, w - 1, 1, light);
      patFill(dc, x, y, 1, h - 1, light);
      patFill(dc, x + w - 1, y, 1, h - 1, dark);
      patFill(dc, x, y + h - 1, w - 1, 1, dark);
      if (w > 0 && h > 0) patFill(dc, x + w - 1, y + h - 1, 1, 1, dark);
      break;
    case WG_BEVEL_DOUBLE:
      // The outer ring is one pixel smaller than the given size: for 10 by 10 the sunken ring
      // spans 0 to 8 and the raised one 1 to 7, leaving row and column 9 untouched.
      wgBevelDraw(dc, x, y, w - 1, h - 1, WG_BEVEL_SUNKEN);
      wgBevelDraw(dc, x + 1, y + 1, w - 3, h - 3, WG_BEVEL_RAISED);
      break;
    default: break;
  }
  // The caller's brush is not restored, so a caller that needs it must select it again.
  SelectObject(dc, GetStockObject(NULL_BRUSH));
  return 1;
}

int wgBevelDrawRect(HDC dc, const RECT* r, int style) {
  if (!dc || !r) return 0;
  return wgBevelDraw(dc, r->left, r->top, r->right - r->left, r->bottom - r->top, style);
}

// The order of the strokes decides the corners: right and bottom come after top and left and take
// the shared pixels. WG_FRAME_CHECKED changes the face only together with WG_FRAME_PUSHED.
int wgDrawFrameControl(HDC dc, const RECT* r, int /*kind*/, int state) {
  if (!dc || !r) return 0;
  int l = r->left, t = r->top, w = r->right - r->left, h = r->bottom - r->top;
  HBRUSH highlight = wgGetSysColorBrush(COLOR_BTNHIGHLIGHT);
  HBRUSH dark = wgGetSysColorBrush(COLOR_3DDKSHADOW);
  HBRUSH shadow = wgGetSysColorBrush(COLOR_BTNSHADOW);
  if (!(state & WG_FRAME_PUSHED)) {
    patFill(dc, l + 1, t + 1, w - 2, h - 2, wgGetSysColorBrush(COLOR_3DLIGHT));
    patFill(dc, l, t, w, 1, highlight);
    patFill(dc, l, t, 1, h, highlight);
    patFill(dc, r->right - 1, t, 1, h, dark);
    patFill(dc, l, r->bottom - 1, w, 1, dark);
    patFill(dc, r->right - 2, t + 1, 1, h - 2, shadow);
    patFill(dc, l + 1, r->bottom - 2, w - 2, 1, shadow);
  } else {
    HBRUSH face = (state & WG_FRAME_CHECKED) ? wgGetCheckedBrush() : wgGetSysColorBrush(COLOR_3DLIGHT);
    patFill(dc, l + 1, t + 1, w - 2, h - 2, face);
    patFill(dc, l, t, w, 1, dark);
    patFill(dc, l, t, 1, h, dark);
    patFill(dc, l + 1, t + 1, w - 2, 1, shadow);
    patFill(dc, l + 1, t + 1, 1, h - 2, shadow);
    patFill(dc, r->right - 1, t, 1, h, highlight);
    patFill(dc, l, r->bottom - 1, w, 1, highlight);
  }
  return 1;
}

int wgFillRect(HDC dc, const RECT* r, HBRUSH brush) {
  if (!dc || !r || !brush) return 0;
  patFill(dc, r->left, r->top, r->right - r->left, r->bottom - r->top, brush);
  return 1;
}

// (x, y) is the tip, and the base lies five rows below. The second LineTo goes on from the current
// position, so changing the pen between them does not break the outline.
int wgArrowUpDraw(HDC dc, int x, int y) {
  if (!dc) return 0;
  PenScope pen(dc, COLOR_BTNHIGHLIGHT);
  MoveToEx(dc, x, y, 0);
  LineTo(dc, x - 5, y + 5);
  pen.use(COLOR_3DDKSHADOW);
  LineTo(dc, x + 5, y + 5);
  LineTo(dc, x, y);
  pen.use(COLOR_BTNSHADOW);
  MoveToEx(dc, x + 1, y + 1, 0);
  LineTo(dc, x + 4, y + 4);
  LineTo(dc, x - 4, y + 4);
  return 1;
}

// Here (x, y) is the middle of the top edge, not the tip, which lies at y + 5.
int wgArrowDownDraw(HDC dc, int x, int y) {
  if (!dc) return 0;
  PenScope pen(dc, COLOR_BTNHIGHLIGHT);
  MoveToEx(dc, x - 5, y, 0);
  LineTo(dc, x + 5, y);
  pen.use(COLOR_3DDKSHADOW);
  LineTo(dc, x, y + 5);
  LineTo(dc, x - 5, y);
  pen.use(COLOR_BTNSHADOW);
  line(dc, x, y + 4, x + 4, y);
  line(dc, x - 1, y + 4, x - 5, y);
  return 1;
}

// (x, y) is the tip. The closing highlight stroke stops one pixel short of it, so the tip keeps
// the dark colour of the first stroke.
int wgArrowLeftDraw(HDC dc, int x, int y) {
  if (!dc) return 0;
  PenScope pen(dc, COLOR_3DDKSHADOW);
  MoveToEx(dc, x, y, 0);
  LineTo(dc, x + 5, y + 5);
  LineTo(dc, x + 5, y - 5);
  pen.use(COLOR_BTNHIGHLIGHT);
  LineTo(dc, x, y);
  pen.use(COLOR_BTNSHADOW);
  MoveToEx(dc, x + 1, y, 0);
  LineTo(dc, x + 4, y + 3);
  LineTo(dc, x + 4, y - 3);
  return 1;
}

// (x, y) is the middle of the vertical base, and the tip lies at x + 5.
int wgArrowRightDraw(HDC dc, int x, int y) {
  if (!dc) return 0;
  PenScope pen(dc, COLOR_BTNHIGHLIGHT);
  line(dc, x, y - 5, x, y + 5);
  pen.use(COLOR_3DDKSHADOW);
  MoveToEx(dc, x, y + 5, 0);
  LineTo(dc, x + 5, y);
  LineTo(dc, x, y - 5);
  pen.use(COLOR_BTNSHADOW);
  line(dc, x, y + 3, x + 4, y);
  return 1;
}

int wgCloseGlyphDraw(HDC dc, int x, int y) { return closeGlyph(dc, x, y, 0); }
int wgCloseGlyphPressedDraw(HDC dc, int x, int y) { return closeGlyph(dc, x, y, 1); }
int wgMinimizeGlyphDraw(HDC dc, int x, int y) { return minimizeGlyph(dc, x, y, 0); }
int wgMinimizeGlyphPressedDraw(HDC dc, int x, int y) { return minimizeGlyph(dc, x, y, 1); }
int wgMaximizeGlyphDraw(HDC dc, int x, int y) { return maximizeGlyph(dc, x, y, 0); }
int wgMaximizeGlyphPressedDraw(HDC dc, int x, int y) { return maximizeGlyph(dc, x, y, 1); }

// The same construction as crossLines but larger, covering columns and rows 2 to 11, and without a
// bevel.
int wgCrossGlyphDraw(HDC dc, int x, int y) {
  if (!dc) return 0;
  PenScope pen(dc, COLOR_3DDKSHADOW);
  line(dc, x + 2, y + 2, x + 12, y + 12);
  line(dc, x + 3, y + 2, x + 12, y + 11);
  line(dc, x + 11, y + 2, x + 1, y + 12);
  line(dc, x + 10, y + 2, x + 1, y + 11);
  return 1;
}

int wgBarGlyphDraw(HDC dc, int x, int y) {
  if (!dc) return 0;
  PenScope pen(dc, COLOR_3DDKSHADOW);
  line(dc, x + 2, y + 12, x + 13, y + 12);
  line(dc, x + 2, y + 11, x + 13, y + 11);
  return 1;
}

// The bevels have no fill, so the edges of the first square stay visible inside the second where
// they overlap.
int wgStackGlyphDraw(HDC dc, int x, int y) {
  if (!dc) return 0;
  wgBevelDraw(dc, x, y, 10, 10, WG_BEVEL_DOUBLE);
  wgBevelDraw(dc, x + 3, y + 3, 12, 12, WG_BEVEL_DOUBLE);
  return 1;
}

// Draws a cross over columns and rows 1 to 7; the disabled form differs only in its lighter pen.
int wgCheckMarkDraw(HDC dc, int x, int y, int enabled) {
  if (!dc) return 0;
  PenScope pen(dc, enabled ? COLOR_3DDKSHADOW : COLOR_BTNSHADOW);
  line(dc, x + 1, y + 1, x + 8, y + 8);
  line(dc, x + 2, y + 1, x + 8, y + 7);
  line(dc, x + 7, y + 1, x, y + 8);
  line(dc, x + 6, y + 1, x, y + 7);
  return 1;
}

namespace {

// BITMAPINFO declares room for one colour, while an 8-bit bitmap needs up to 256. The header
// followed by the table keeps the same layout, which makes the casts in wgImageBlit work.
struct GreyBitmapInfo {
  BITMAPINFOHEADER header;
  RGBQUAD colors[256];
};

// The table maps sample n to grey n, so 8-bit grey samples can be used as they are. The 24-bit
// form does not use it.
void fillHeader(GreyBitmapInfo* info, int width, int height, int bits) {
  memset(info, 0, sizeof(*info));
  info->header.biSize = sizeof(BITMAPINFOHEADER);
  info->header.biWidth = width;
  info->header.biHeight = -height;  // top-down rows
  info->header.biPlanes = 1;
  info->header.biBitCount = (WORD)bits;
  info->header.biCompression = BI_RGB;
  for (int i = 0; i < 256; i++) {
    info->colors[i].rgbBlue = (BYTE)i;
    info->colors[i].rgbGreen = (BYTE)i;
    info->colors[i].rgbRed = (BYTE)i;
  }
}

// 24-bit red, green, blue of one pixel in any colour mode.
void pixelColor(const Image* image, int x, int y, uint8_t* rgb) {
  rgb[0] = rgb[1] = rgb[2] = 0;
  if (imageGetPixelRgb(image, x, y, rgb)) return;
  const ImageChannel& c = image->channels[0];
  // Widened before multiplying so that the offset into a large image does not overflow 32 bits in
  // a 64-bit build.
  const uint8_t v = c.firstSample[(ptrdiff_t)y * imageChannelStride(image, 0) + (ptrdiff_t)x * c.pixelStep];
  if (image->colorMode == colorModePalette && c.palette) {
    // Entries are three bytes each, so index 5 reads bytes 15 to 17. An index at or above the
    // count is not looked up.
    uint32_t count = c.paletteSize & 0x1FF;
    if (v < count) {
      rgb[0] = c.palette[v * 3];
      rgb[1] = c.palette[v * 3 + 1];
      rgb[2] = c.palette[v * 3 + 2];
    }
  } else {
    // Lab and anything else: its first channel as grey.
    rgb[0] = rgb[1] = rgb[2] = v;
  }
}

}  // namespace

int wgImageBlit(HDC dc, const Image* image, int x, int y) {
  if (!dc || !image || image->width <= 0 || image->height <= 0 || image->channelCount <= 0) return 0;
  const int w = image->width, h = image->height;
  GreyBitmapInfo info;

  // The direct form: the samples already are a DIB (8-bit grey or blue-green-red rows padded to 4).
  if (image->colorMode == colorModeGray && image->bitsPerSample == 8) {
    const ImageChannel& c = image->channels[0];
    // Bitmap rows are padded to a multiple of 4 bytes: a width of 5 needs a stride of 8 here, and
    // 16 in the 24-bit form below. A view into a wider image fails this test and is converted.
    if (c.pixelStep == 1 && imageChannelStride(image, 0) == ((w + 3) & ~3)) {
      fillHeader(&info, w, h, 8);
      SetDIBitsToDevice(dc, x, y, w, h, 0, 0, 0, h, c.firstSample, (BITMAPINFO*)&info, DIB_RGB_COLORS);
      return 1;
    }
  }
  if (image->colorMode == colorModeRgb && image->bitsPerSample == 8 && image->channelCount == 3) {
    const ImageChannel& c = image->channels[2];
    // Red two bytes after blue shows the blue-green-red order, so the blue channel's first sample
    // is the start of the bitmap.
    if (c.pixelStep == 3 && image->channels[0].firstSample == c.firstSample + 2 &&
        imageChannelStride(image, 2) == ((w * 3 + 3) & ~3)) {
      fillHeader(&info, w, h, 24);
      SetDIBitsToDevice(dc, x, y, w, h, 0, 0, 0, h, c.firstSample, (BITMAPINFO*)&info, DIB_RGB_COLORS);
      return 1;
    }
  }

  // Views (whose rows do not match the DIB padding), bitmap, palette, CMYK and Lab images:
  // convert into a temporary 24-bit copy.
  const size_t stride = ((size_t)w * 3 + 3) & ~(size_t)3;
  std::vector<uint8_t> pixels;
  pixels.resize(stride * (size_t)h);
  for (int row = 0; row < h; row++) {
    uint8_t* out = &pixels[stride * row];
    for (int col = 0; col < w; col++) {
      uint8_t rgb[3];
      pixelColor(image, col, row, rgb);
      // Windows stores 24-bit pixels as blue, green, red, the reverse of rgb. The padding bytes at
      // the row end stay zero from the resize.
      out[col * 3] = rgb[2];
      out[col * 3 + 1] = rgb[1];
      out[col * 3 + 2] = rgb[0];
    }
  }
  fillHeader(&info, w, h, 24);
  SetDIBitsToDevice(dc, x, y, w, h, 0, 0, 0, h, pixels.data(), (BITMAPINFO*)&info, DIB_RGB_COLORS);
  return 1;
}

// Keeps the current size. MoveWindow takes x and y relative to the parent's client area for a
// child window, and to the screen for a top-level one.
int wgWindowMoveTo(HWND window, int x, int y) {
  if (!window) return 0;
  RECT r;
  GetWindowRect(window, &r);
  return MoveWindow(window, x, y, r.right - r.left, r.bottom - r.top, TRUE) ? 1 : 0;
}
