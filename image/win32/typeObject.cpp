// Type objects through GDI: the font, the text outline as a polygon region at eight times the pixel
// resolution, and its per-tile fill into a 1-bit bitmap reduced to a coverage mask.
#include "image/win32/typeObject.h"

#include <windows.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "image/blit.h"
#include "image/fill.h"
#include "image/geometry.h"

namespace {

TypeObjectPart* typePart(const Object* object) {
  return object && object->kind == objectKindType ? object->typePart : nullptr;
}

// Rejects NaN, infinities and entries beyond a million either way, before the matrix is applied to
// any point.
bool matrixIsUsable(const double* m) {
  for (int k = 0; k < 9; ++k)
    if (!std::isfinite(m[k]) || std::fabs(m[k]) > 1e6) return false;
  return true;
}

// Flushed at once so that the line is not held back in the stdout buffer.
void logLine(const char* text) {
  fputs(text, stdout);
  fputs("\n", stdout);
  fflush(stdout);
}

// Keeps a font from being deleted while either device context still has it selected.
void fontRelease(TypeObjectPart* part) {
  // A stock font belongs to the system: it can stay selected and needs no deletion.
  HGDIOBJ system = GetStockObject(SYSTEM_FONT);
  if (part->memoryDc) SelectObject(HDC(part->memoryDc), system);
  if (part->screenDc) SelectObject(HDC(part->screenDc), system);
  if (part->font) DeleteObject(HGDIOBJ(part->font));
  part->font = nullptr;
}

// Selects the new font into the memory context only; typeObjectBuildOutline selects it into the
// screen context when it needs it. If creation fails, part->font stays null and the next outline
// build tries again.
int typeRebuildFont(Object* object) {
  TypeObjectPart* part = typePart(object);
  if (!part) return 0;
  fontRelease(part);
  part->font = typeFontCreate(&part->attributes);
  if (part->memoryDc && part->font) SelectObject(HDC(part->memoryDc), HGDIOBJ(part->font));
  return part->font != nullptr;
}

// The box is in eighths of a pixel relative to the object's position, like the region. On failure
// the four outputs are not written.
int typeRegionBox(const Object* object, int32_t* left, int32_t* top, int32_t* right, int32_t* bottom) {
  const TypeObjectPart* part = typePart(object);
  if (!part || !part->region) return 0;
  RECT box;
  if (GetRgnBox(HRGN(part->region), &box) == ERROR) return 0;
  *left = box.left;
  *top = box.top;
  *right = box.right;
  *bottom = box.bottom;
  return 1;
}

// The point must be in the region's own units: 10 pixels right of the object's position is x = 80.
int typeRegionContains(const Object* object, int32_t x, int32_t y) {
  const TypeObjectPart* part = typePart(object);
  if (!part || !part->region) return 0;
  return PtInRegion(HRGN(part->region), x, y) ? 1 : 0;
}

// Limits to half the int32_t range, so that a clamped value can be negated, or added to another
// clamped one, without overflow.
int32_t clampToInt(int64_t v) {
  return v < INT32_MIN / 2 ? INT32_MIN / 2 : v > INT32_MAX / 2 ? INT32_MAX / 2 : int32_t(v);
}

}  // namespace

// Filled by position, so the order must match the members of ObjectTypeHooks.
const ObjectTypeHooks typeObjectGdiHooks = {typeObjectFreeGdi, typeRebuildFont,  typeObjectBuildOutline,
                                            typeRegionBox,     typeRegionContains, typeObjectRenderMask};

// The caller owns the returned font. The largest height is 65536 * 8 = 524288. Only TrueType fonts
// are requested, because the outline is taken from a GDI path and raster fonts leave none. GDI
// limits the face name to LF_FACESIZE characters including the terminator, so longer names are
// cut.
void* typeFontCreate(const TypeAttributes* attributes) {
  if (!attributes) return nullptr;
  // Sizes come from files and dialogs: keep eight times the size a positive height.
  uint32_t size = attributes->size > typeMaximumSize ? uint32_t(typeMaximumSize) : attributes->size;
  char face[LF_FACESIZE];
  memcpy(face, attributes->faceName, LF_FACESIZE - 1);
  face[LF_FACESIZE - 1] = 0;
  uint32_t style = attributes->style;
  HFONT font = CreateFontA(int(size * 8), 0, 0, 0, (style & typeStyleBold) ? FW_BOLD : FW_NORMAL,
                           (style & typeStyleItalic) ? 1 : 0, (style & typeStyleUnderline) ? 1 : 0,
                           (style & typeStyleStrikeOut) ? 1 : 0, DEFAULT_CHARSET, OUT_TT_ONLY_PRECIS, 0,
                           PROOF_QUALITY, 0, face);
  return font;
}

int typeObjectFreeGdi(Object* object) {
  TypeObjectPart* part = typePart(object);
  if (!part) return 0;
  fontRelease(part);
  if (part->region) DeleteObject(HGDIOBJ(part->region));
  // Contexts go before the bitmap, because GDI does not delete a bitmap that is still selected
  // into one. With every handle null afterwards, typeObjectBuildOutline can create them afresh.
  if (part->memoryDc) DeleteDC(HDC(part->memoryDc));
  if (part->screenDc) DeleteDC(HDC(part->screenDc));
  if (part->bitmap) DeleteObject(HGDIOBJ(part->bitmap));
  part->region = part->bitmap = part->memoryDc = part->screenDc = nullptr;
  part->bits = nullptr;
  part->bitmapWidth = part->bitmapHeight = part->bitmapStride = 0;
  return 1;
}

// Creates the contexts and the bitmap on first use, then records the text as a path, flattens it,
// transforms its points about their centre and turns them into one region.
int typeObjectBuildOutline(Object* object) {
  TypeObjectPart* part = typePart(object);
  if (!part || !object->image || !object->mask) return 0;
  if (!part->screenDc) part->screenDc = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  if (!part->screenDc) return 0;
  if (!part->memoryDc) {
    part->memoryDc = CreateCompatibleDC(HDC(part->screenDc));
    if (part->memoryDc && part->font) SelectObject(HDC(part->memoryDc), HGDIOBJ(part->font));
  }
  if (!part->memoryDc) return 0;
  if (!part->bitmap) {
    // The bitmap takes the image's size at the first build and is kept until typeObjectFreeGdi
    // drops it.
    int32_t w = object->image->width * 8, h = object->image->height * 8;
    struct {
      BITMAPINFOHEADER header;
      RGBQUAD colors[2];
    } info = {};
    info.header.biSize = sizeof info.header;
    info.header.biWidth = w;
    info.header.biHeight = -h;  // top-down
    info.header.biPlanes = 1;
    info.header.biBitCount = 1;
    info.header.biCompression = BI_RGB;
    // Colour 1 is white and colour 0 stays black, so filling in white sets bits to 1.
    info.colors[1].rgbRed = info.colors[1].rgbGreen = info.colors[1].rgbBlue = 255;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(HDC(part->screenDc), reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS,
                                      &bits, nullptr, 0);
    if (!bitmap || !bits) {
      if (bitmap) DeleteObject(bitmap);
      return 0;
    }
    part->bitmap = bitmap;
    part->bits = static_cast<uint8_t*>(bits);
    part->bitmapWidth = w;
    part->bitmapHeight = h;
    // DIB rows are padded to whole 32-bit words: 65 pixels are 520 bits, and (520 + 31) / 32 = 17
    // words make 68 bytes.
    part->bitmapStride = ((w + 31) / 32) * 4;
  }
  if (!part->text[0]) return 1;
  // Outside attributes could carry a matrix that turns every point into garbage.
  if (!matrixIsUsable(part->attributes.matrix)) return 0;
  if (!part->font) typeRebuildFont(object);

  HDC dc = HDC(part->screenDc);
  if (part->font) SelectObject(dc, HGDIOBJ(part->font));
  SetBkMode(dc, TRANSPARENT);
  SetROP2(dc, R2_WHITE);
  SetMapMode(dc, MM_TEXT);
  SetPolyFillMode(dc, WINDING);
  // Spacing is scaled like the font, in 64 bits so the product cannot overflow, then held within
  // 0x100000 eighths, which is 131072 pixels.
  int64_t extra = int64_t(part->attributes.spacing) * 8;
  SetTextCharacterExtra(dc, int(extra < -0x100000 ? -0x100000 : extra > 0x100000 ? 0x100000 : extra));
  SetTextColor(dc, RGB(255, 255, 255));
  SetTextAlign(dc, TA_LEFT | TA_TOP);
  ModifyWorldTransform(dc, nullptr, MWT_IDENTITY);  // fails harmlessly outside GM_ADVANCED

  size_t length = strnlen(part->text, typeTextSize - 1);
  // Between BeginPath and EndPath the text is recorded, not drawn on the display. FlattenPath then
  // replaces curves by line segments, since a polygon region has straight edges only.
  BeginPath(dc);
  TextOutA(dc, 0, 0, part->text, int(length));
  CloseFigure(dc);
  EndPath(dc);
  FlattenPath(dc);
  // A size of 0 asks only for the number of points; the arrays are filled by the second call.
  int count = GetPath(dc, nullptr, nullptr, 0);
  if (count <= 0) {
    AbortPath(dc);
    return 1;
  }
  std::vector<POINT> points;
  std::vector<BYTE> types;
  std::vector<INT> counts;
  try {
    points.resize(count);
    types.resize(count);
    counts.reserve(64);
  } catch (...) {
    // Discards the recorded path so that the long-lived screen context does not keep it.
    AbortPath(dc);
    return 0;
  }
  count = GetPath(dc, points.data(), types.data(), count);
  if (count <= 0) return 1;

  int32_t minX = 65536, minY = 65536, maxX = -65536, maxY = -65536;
  for (int k = 0; k < count; ++k) {
    minX = points[k].x < minX ? points[k].x : minX;
    minY = points[k].y < minY ? points[k].y : minY;
    maxX = points[k].x > maxX ? points[k].x : maxX;
    maxY = points[k].y > maxY ? points[k].y : maxY;
  }
  // Points are taken relative to the centre of the text before the transform, then moved by half
  // the transformed size so the outline starts near 0,0. If the matrix leaves a box of 16..816 by
  // 40..200 unchanged, the centre is 416,120 and the halves are 400 and 80, so corner 16,40 goes
  // to -400,-80 and then to 0,0.
  int32_t cx = (maxX + minX) / 2, cy = (maxY + minY) / 2;
  Rect box = {minX, minY, maxX, maxY}, turned;
  rectTransformBounds(&turned, &box, part->attributes.matrix);
  int32_t hw = (turned.right - turned.left) / 2, hh = (turned.bottom - turned.top) / 2;
  for (int k = 0; k < count; ++k) {
    Point p = {points[k].x - cx, points[k].y - cy};
    pointTransform(&p, part->attributes.matrix);
    points[k].x = clampToInt(int64_t(p.x) + hw);
    points[k].y = clampToInt(int64_t(p.y) + hh);
  }
  for (int k = 0; k < count; ++k) {
    // Each move starts a new polygon; the close flag is masked off because it can be combined with
    // the point type. Move, line, line, move, line, line gives counts 3 and 3.
    if ((types[k] & ~PT_CLOSEFIGURE) == PT_MOVETO || counts.empty()) counts.push_back(0);
    ++counts.back();
  }
  // The new region replaces the old one only once it exists.
  HRGN region = CreatePolyPolygonRgn(points.data(), counts.data(), int(counts.size()), WINDING);
  if (region) {
    if (part->region) DeleteObject(HGDIOBJ(part->region));
    part->region = region;
  } else {
    char line[96];
    snprintf(line, sizeof line, "WARNING: NO REGION TO RENDER! GDI Error: %lu", GetLastError());
    logLine(line);
  }
  GdiFlush();
  return 1;
}

// x and y are the view's position in the same pixel coordinates as the object's. The colour goes
// to colorView and the shape to maskView.
int typeObjectRenderMask(Object* object, Image* colorView, Image* maskView, int32_t x, int32_t y) {
  TypeObjectPart* part = typePart(object);
  if (!part || !colorView || !maskView || !object->image) return 0;
  Rect bounds = {object->x, object->y, object->x, object->y};
  objectGetRect(object, &bounds);
  // No copy is needed when the view already shares its first sample with the object's image.
  if (colorView != object->image && colorView->channels[0].firstSample != object->image->channels[0].firstSample)
    imageBlit(object->image, colorView, 0, 0, colorView->width, colorView->height, 0, 0, blitCopy);
  if (!part->bits) {
    imageClear(maskView);
    return 1;
  }
  // The bitmap covers one tile; a larger view gets coverage only as far as the bitmap reaches.
  int32_t w = maskView->width < part->bitmapWidth / 8 ? maskView->width : part->bitmapWidth / 8;
  // A view 300 high over a bitmap of 2048 rows gets h = 256; the line below clears the mask first
  // so the rest holds no old coverage.
  int32_t h = maskView->height < part->bitmapHeight / 8 ? maskView->height : part->bitmapHeight / 8;
  if (w < maskView->width || h < maskView->height) imageClear(maskView);
  // The bitmap is shared by successive tiles, so the last tile's bits must go. Only the h * 8 rows
  // used below are cleared.
  memset(part->bits, 0, size_t(part->bitmapStride) * size_t(h) * 8);
  if (part->region && int64_t(x) < bounds.right && int64_t(y) < bounds.bottom && int64_t(x) + w >= bounds.left &&
      int64_t(y) + h >= bounds.top) {
    HDC dc = HDC(part->memoryDc);
    HRGN region = HRGN(part->region);
    SelectObject(dc, HGDIOBJ(part->bitmap));
    SetROP2(dc, R2_WHITE);
    HGDIOBJ brush = GetStockObject(WHITE_BRUSH);
    SelectObject(dc, brush);
    SelectObject(dc, GetStockObject(WHITE_PEN));
    SetPolyFillMode(dc, WINDING);
    // Moves the region from object to view coordinates: an object at x 100 in a view at x 64 gives
    // (100 - 64) * 8 = 288.
    int32_t dx = clampToInt((int64_t(object->x) - x) * 8), dy = clampToInt((int64_t(object->y) - y) * 8);
    OffsetRgn(region, dx, dy);
    GdiFlush();
    FillRgn(dc, region, HBRUSH(brush));
    // GDI may batch drawing calls, so they must be finished before the bits are read directly
    // below.
    GdiFlush();
    // The region is kept between tiles, and the box and hit tests expect it relative to the
    // object. Without moving it back, the offsets would add up from tile to tile.
    OffsetRgn(region, -dx, -dy);
    GdiFlush();
  }
  if (w > 0 && h > 0)
    imageMergeBitmapCoverage(maskView, 0, 0, part->bits, 0, 0, w, h, part->bitmapStride, 5);
  return 1;
}
