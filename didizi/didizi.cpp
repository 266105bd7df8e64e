// DIDIZI.dll: the program's named bitmaps (tool box buttons, ruler corners, Objects palette
// buttons), drawn on request from the small drawing descriptions below.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// A glyph is a list of drawing steps in a 36 by 36 button cell, separated by ';':
//   K c              colour: 0 black, 1 white, 2 grey, 3 red, 4 blue, 5 yellow, 6 green
//   L x0 y0 x1 y1 w  line of width w        D                dotted outline pen from here on
//   R x0 y0 x1 y1    rectangle outline      F x0 y0 x1 y1    filled rectangle
//   E x0 y0 x1 y1    ellipse outline        G x0 y0 x1 y1    filled ellipse
//   P x0 y0 x1 y1 x2 y2   filled triangle   T x y c          one letter
struct ToolGlyph {
  const char* word;  // the name between "bmpTB" and "Raised" / "Sunken"
  const char* steps;
};

// paintTool hands one entry's steps to drawSteps. Lookup compares whole words, so the order of
// entries does not affect which one is found.
const ToolGlyph toolGlyphs[] = {
    {"SelectMagnifier", "K 0;E 8 8 22 22;L 20 20 28 28 4;K 1;G 10 10 20 20;K 0;E 8 8 22 22"},
    {"SelectMove", "K 0;L 18 7 18 29 2;L 7 18 29 18 2;P 18 5 14 10 22 10;P 18 31 14 26 22 26;"
                   "P 5 18 10 14 10 22;P 31 18 26 14 26 22"},
    {"SelectCrop", "K 0;L 11 6 11 25 3;L 11 25 30 25 3;L 6 11 25 11 3;L 25 11 25 30 3"},
    {"SelectRect", "K 0;D;R 8 10 28 26"},
    {"SelectEllipse", "K 0;D;E 7 9 29 27"},
    {"SelectColumn", "K 0;D;R 16 5 20 31"},
    {"SelectRow", "K 0;D;R 5 16 31 20"},
    {"SelectFreeHand", "K 0;L 8 22 12 10 2;L 12 10 22 8 2;L 22 8 28 16 2;L 28 16 20 27 2;L 20 27 8 22 2"},
    {"SelectMagicWand", "K 0;L 8 28 22 14 3;K 5;P 26 4 24 12 30 10;P 26 4 22 8 30 8;K 0;L 28 14 31 15 1;"
                        "L 20 6 19 3 1"},
    {"SelectMoveSel", "K 0;D;R 6 6 22 22;K 0;P 18 18 31 24 24 31"},
    {"SelectMoveSelFrame", "K 0;R 6 6 22 22;K 0;P 18 18 31 24 24 31"},
    {"PaintPencil", "K 5;L 10 26 26 10 5;K 0;P 7 29 9 22 14 27;L 24 8 28 12 2"},
    {"PaintBrush", "K 3;L 8 28 16 20 4;K 0;L 16 20 28 8 3;K 2;G 6 26 12 31"},
    {"PaintAirBrush", "K 2;F 18 12 26 28;K 0;R 18 12 26 28;L 22 12 22 6 2;K 4;G 6 6 8 8;G 10 9 12 11;"
                      "G 6 12 8 14;G 12 4 14 6"},
    {"PaintFill", "K 0;P 8 16 18 6 28 16;P 8 16 18 26 28 16;K 4;G 26 20 31 28"},
    {"PaintEraser", "K 1;P 8 24 20 12 28 20;K 0;L 8 24 20 12 2;L 20 12 28 20 2;L 28 20 16 30 2;"
                    "L 16 30 8 24 2"},
    {"PaintMagicEraser", "K 1;P 8 24 20 12 28 20;K 0;L 8 24 20 12 2;L 20 12 28 20 2;L 28 20 16 30 2;"
                         "L 16 30 8 24 2;K 5;P 26 3 24 9 30 8"},
    {"PaintLine", "K 0;L 7 29 29 7 3"},
    {"PaintGradient", "K 0;F 6 8 12 28;K 2;F 12 8 18 28;K 1;F 18 8 30 28;K 0;R 6 8 30 28"},
    {"PaintClone", "K 0;G 6 8 16 18;L 11 18 11 28 3;F 6 27 17 31;K 2;G 20 8 30 18;L 25 18 25 28 3"},
    {"PaintFingerPaint", "K 0;L 14 30 14 10 5;G 11 6 17 12;L 18 30 18 16 3;L 22 30 22 18 3"},
    {"PaintDodge", "K 0;L 18 30 18 18 2;E 10 4 26 18"},
    {"PaintBurn", "K 0;L 18 30 18 18 2;G 10 4 26 18"},
    {"PaintSpongeSaturate", "K 5;G 7 10 29 26;K 0;E 7 10 29 26;G 12 14 15 17;G 20 18 23 21;L 26 4 26 10 2;"
                            "L 23 7 29 7 2"},
    {"PaintSpongeDesaturate", "K 5;G 7 10 29 26;K 0;E 7 10 29 26;G 12 14 15 17;G 20 18 23 21;L 23 7 29 7 2"},
    {"PaintBlur", "K 4;P 18 4 10 20 26 20;G 10 14 26 30"},
    {"PaintSharpen", "K 0;P 18 4 10 30 26 30"},
    {"SelectText", "K 0;T 10 4 T"},
    {"SelectColorPicker", "K 0;L 10 26 22 14 3;G 20 6 30 16;K 2;P 7 29 9 24 12 27"},
};

// A code outside 0 to 6 falls back to black, so a bad K step cannot read past the table.
COLORREF stepColour(int code) {
  static const COLORREF colours[] = {RGB(0, 0, 0),     RGB(255, 255, 255), RGB(128, 128, 128), RGB(200, 0, 0),
                                     RGB(0, 64, 200),  RGB(240, 200, 0),   RGB(0, 150, 0)};
  return code >= 0 && code < 7 ? colours[code] : colours[0];
}

// Draws the steps with the cell's origin at (dx, dy).
void drawSteps(HDC dc, const char* steps, int dx, int dy) {
  // Colour and dotted carry over from step to step and start afresh with each call. K replaces the
  // colour. Nothing switches dotted off again, so a glyph that needs a solid outline must draw it
  // before its D.
  COLORREF colour = stepColour(0);
  int dotted = 0;
  const char* p = steps;
  while (*p) {
    char op = *p;
    // Numbers missing from a step stay 0. The count limit of six in the loop below matches this
    // array and must change with it.
    int v[6] = {0, 0, 0, 0, 0, 0};
    char letter = 0;
    int count = 0;
    const char* q = p + 1;
    while (*q && *q != ';' && count < 6) {
      while (*q == ' ') q++;
      // The third item of a T step is taken as a raw character, because strtol would reject it. "T
      // 10 4 T" gives v[0] = 10, v[1] = 4 and the letter T.
      if (op == 'T' && count == 2) {
        letter = *q++;
        count++;
        continue;
      }
      char* end = nullptr;
      long n = std::strtol(q, &end, 10);
      // strtol leaves end at q when no number follows. Without this break the loop would stay on
      // the same character for good.
      if (end == q) break;
      v[count++] = (int)n;
      q = end;
    }
    HPEN pen = nullptr;
    HBRUSH brush = nullptr;
    switch (op) {
      case 'K': colour = stepColour(v[0]); break;
      case 'D': dotted = 1; break;
      case 'L':
        // A line without a width, or with width 0, is drawn 1 wide. L steps stay solid even after
        // a D.
        pen = CreatePen(PS_SOLID, v[4] > 0 ? v[4] : 1, colour);
        SelectObject(dc, pen);
        MoveToEx(dc, dx + v[0], dy + v[1], nullptr);
        LineTo(dc, dx + v[2], dy + v[3]);
        break;
      case 'R':
      case 'E':
        // The width stays at 1 because GDI draws the dotted style only with pens that thin. The
        // new DC's background mode is opaque, so the gaps between dots come out in its background
        // colour, white by default.
        pen = CreatePen(dotted ? PS_DOT : PS_SOLID, 1, colour);
        SelectObject(dc, pen);
        // The hollow brush keeps what earlier steps drew inside the outline. SelectMagnifier
        // relies on this when it redraws its black ring around the white disc.
        SelectObject(dc, GetStockObject(NULL_BRUSH));
        if (op == 'R') Rectangle(dc, dx + v[0], dy + v[1], dx + v[2], dy + v[3]);
        else Ellipse(dc, dx + v[0], dy + v[1], dx + v[2], dy + v[3]);
        break;
      case 'F':
      case 'G':
      case 'P':
        // Pen and brush share the colour, so the shape has no visible edge. GDI leaves out the
        // right and bottom edges of F and G boxes: in PaintGradient, "F 6 8 12 28" ends at column
        // 11 and "F 12 8 18 28" goes on at column 12 with no overlap.
        pen = CreatePen(PS_SOLID, 1, colour);
        brush = CreateSolidBrush(colour);
        SelectObject(dc, pen);
        SelectObject(dc, brush);
        if (op == 'F') {
          Rectangle(dc, dx + v[0], dy + v[1], dx + v[2], dy + v[3]);
        } else if (op == 'G') {
          Ellipse(dc, dx + v[0], dy + v[1], dx + v[2], dy + v[3]);
        } else {
          POINT corners[3] = {{dx + v[0], dy + v[1]}, {dx + v[2], dy + v[3]}, {dx + v[4], dy + v[5]}};
          Polygon(dc, corners, 3);
        }
        break;
      case 'T': {
        // A positive height asks for a character cell of 30 pixels, not for letters 30 pixels
        // tall. With SelectText's y of 4 the cell ends near 34, inside the 36 pixel button.
        HFONT font = CreateFontA(30, 0, 0, 0, FW_BOLD, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Times New Roman");
        HGDIOBJ old = SelectObject(dc, font);
        SetBkMode(dc, TRANSPARENT);
        SetTextColor(dc, colour);
        char text[2] = {letter, 0};
        TextOutA(dc, dx + v[0], dy + v[1], text, 1);
        SelectObject(dc, old);
        DeleteObject(font);
        break;
      }
      default: break;
    }
    // GDI does not delete a pen or brush that is still selected into a DC, so stock objects take
    // their place first. Steps that created neither pass through here harmlessly.
    SelectObject(dc, GetStockObject(BLACK_PEN));
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    if (pen) DeleteObject(pen);
    if (brush) DeleteObject(brush);
    // Anything left over in the step, such as a seventh number, is skipped up to the next ';', so
    // parsing picks up again at a step boundary.
    p = q;
    while (*p && *p != ';') p++;
    if (*p == ';') p++;
  }
}

// A 3-D frame: raised lights the top-left and shades the bottom-right; sunken the other way round.
void drawBevel(HDC dc, int width, int height, int raised) {
  HPEN light = CreatePen(PS_SOLID, 1, RGB(255, 255, 255));
  HPEN shade = CreatePen(PS_SOLID, 1, RGB(128, 128, 128));
  HPEN dark = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  // Two nested rings are drawn, each as a top-left pair and then a bottom-right pair. LineTo
  // leaves out its end point, so the second pair starts in the corner the first one missed and
  // runs one pixel beyond the edge, to x = -1, to cover column 0.
  SelectObject(dc, raised ? light : dark);
  MoveToEx(dc, 0, height - 1, nullptr);
  LineTo(dc, 0, 0);
  LineTo(dc, width - 1, 0);
  SelectObject(dc, raised ? dark : light);
  MoveToEx(dc, width - 1, 0, nullptr);
  LineTo(dc, width - 1, height - 1);
  LineTo(dc, -1, height - 1);
  // The inner ring lies one pixel further in. Raised uses white and grey here inside white and
  // black; sunken uses grey and white inside black and white.
  SelectObject(dc, raised ? light : shade);
  MoveToEx(dc, 1, height - 2, nullptr);
  LineTo(dc, 1, 1);
  LineTo(dc, width - 2, 1);
  SelectObject(dc, raised ? shade : light);
  MoveToEx(dc, width - 2, 1, nullptr);
  LineTo(dc, width - 2, height - 2);
  LineTo(dc, 0, height - 2);
  SelectObject(dc, GetStockObject(BLACK_PEN));
  DeleteObject(light);
  DeleteObject(shade);
  DeleteObject(dark);
}

// The data pointer has no type, so each painter must be paired with what it casts to: paintTool
// with a ToolGlyph, paintCorner with a Corner, paintSmall with a plain step string.
typedef void (*Painter)(HDC dc, int width, int height, const void* data, int raised);

// Creates a 24-bit DIB section, fills it with the face colour, lets the painter draw on that and
// adds the bevel. Returns null if the bitmap or the DC cannot be created; otherwise the caller
// must delete the bitmap.
HBITMAP paintBitmap(int width, int height, Painter paint, const void* data, int raised) {
  BITMAPINFO info;
  std::memset(&info, 0, sizeof info);
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (!bitmap) return nullptr;
  HDC dc = CreateCompatibleDC(nullptr);
  if (!dc) {
    DeleteObject(bitmap);
    return nullptr;
  }
  HGDIOBJ old = SelectObject(dc, bitmap);
  RECT all = {0, 0, width, height};
  HBRUSH face = CreateSolidBrush(raised ? RGB(192, 192, 192) : RGB(170, 170, 170));
  FillRect(dc, &all, face);
  DeleteObject(face);
  paint(dc, width, height, data, raised);
  // The bevel goes on last, so the frame stays whole even where a picture reaches into the outer
  // two pixels.
  drawBevel(dc, width, height, raised);
  // The bitmap has to leave the DC before it is returned, since a bitmap can be selected into only
  // one DC at a time.
  SelectObject(dc, old);
  DeleteDC(dc);
  // GDI may batch drawing calls. Flushing completes them before anyone reads the section's pixels
  // directly.
  GdiFlush();
  return bitmap;
}

void paintTool(HDC dc, int, int, const void* data, int raised) {
  // A pressed button shows its picture one pixel down and right.
  drawSteps(dc, static_cast<const ToolGlyph*>(data)->steps, raised ? 0 : 1, raised ? 0 : 1);
}

// Ruler corners: a right angle pointing into the named corner of a 30 by 26 cell.
struct Corner {
  int right, bottom;
};

// The corner point lies 6 pixels in from its two edges, and sx and sy turn the arms back into the
// cell. For right and bottom in a raised 30 by 26 cell, x = 23 and y = 19, so the arms run from
// (23, 7) to (23, 19) and on towards (9, 19).
void paintCorner(HDC dc, int width, int height, const void* data, int raised) {
  const Corner* c = static_cast<const Corner*>(data);
  int x = c->right ? width - 7 : 6, y = c->bottom ? height - 7 : 6;
  int sx = c->right ? -1 : 1, sy = c->bottom ? -1 : 1;
  int o = raised ? 0 : 1;
  HPEN pen = CreatePen(PS_SOLID, 2, RGB(0, 0, 0));
  SelectObject(dc, pen);
  MoveToEx(dc, x + o, y + o + sy * 12, nullptr);
  LineTo(dc, x + o, y + o);
  LineTo(dc, x + o + sx * 14, y + o);
  SelectObject(dc, GetStockObject(BLACK_PEN));
  DeleteObject(pen);
  HBRUSH brush = CreateSolidBrush(RGB(0, 64, 200));
  // The square is set by its top-left, so where an arm runs left or up its own 4 pixels are taken
  // off as well. In the same example it starts at (16, 12); for left and top it starts at (9, 9).
  RECT dot = {x + o + sx * 3 - (sx < 0 ? 4 : 0), y + o + sy * 3 - (sy < 0 ? 4 : 0), 0, 0};
  dot.right = dot.left + 4;
  dot.bottom = dot.top + 4;
  FillRect(dc, &dot, brush);
  DeleteObject(brush);
}

// Takes the step string itself as data and ignores raised, so the picture does not shift.
void paintSmall(HDC dc, int, int, const void* data, int) { drawSteps(dc, static_cast<const char*>(data), 0, 0); }

// These two strings use coordinates of the 16 by 16 small button, not of the 36 by 36 tool cell.
const char* const newObjectSteps = "K 1;F 4 2 12 14;K 0;R 4 2 12 14;L 9 2 12 5 1";
const char* const recycleSteps = "K 0;R 4 4 12 15;L 3 4 13 4 1;L 6 2 10 2 1;L 6 6 6 13 1;L 8 6 8 13 1;L 10 6 10 13 1";

// On a match, stem receives the length of the text before the tail; otherwise it is left alone.
// "bmpTBPaintLineRaised" has 20 characters, so with "Raised" the stem is 14.
int endsWith(const char* text, const char* tail, size_t* stem) {
  size_t n = std::strlen(text), m = std::strlen(tail);
  if (n < m || std::strcmp(text + n - m, tail)) return 0;
  *stem = n - m;
  return 1;
}

}  // namespace

enum { toolCellSize = 36, rulerCornerWidth = 30, rulerCornerHeight = 26, smallButtonSize = 16 };

// The named bitmap as a new device-independent bitmap the caller owns, or 0 for an unknown name.
extern "C" HBITMAP __stdcall agrLoadBitmap(HMODULE module, const char* name) {
  (void)module;
  if (!name) return nullptr;
  // The length check reads at most 128 characters and turns away longer names before the unbounded
  // string calls below.
  size_t length = strnlen(name, 128);
  if (length >= 128) return nullptr;
  // The small buttons have no Raised or Sunken ending, so they must be matched before the suffix
  // test, which returns null for such names.
  if (!std::strcmp(name, "bmpSmallNewObject"))
    return paintBitmap(smallButtonSize, smallButtonSize, paintSmall, newObjectSteps, 1);
  if (!std::strcmp(name, "bmpSmallRecycle"))
    return paintBitmap(smallButtonSize, smallButtonSize, paintSmall, recycleSteps, 1);
  size_t stem = 0;
  int raised;
  if (endsWith(name, "Raised", &stem)) raised = 1;
  else if (endsWith(name, "Sunken", &stem)) raised = 0;
  else return nullptr;
  if (!std::strncmp(name, "bmpTB", 5)) {
    for (const ToolGlyph& glyph : toolGlyphs) {
      size_t n = std::strlen(glyph.word);
      // The length must agree as well as the characters. SelectMove comes before SelectMoveSel in
      // the table and is a prefix of it, so comparing characters alone would give the wrong
      // picture.
      if (stem == 5 + n && !std::strncmp(name + 5, glyph.word, n))
        return paintBitmap(toolCellSize, toolCellSize, paintTool, &glyph, raised);
    }
    return nullptr;
  }
  static const struct {
    const char* word;
    Corner corner;
  } corners[] = {{"LeftTop", {0, 0}}, {"RightTop", {1, 0}}, {"LeftBottom", {0, 1}}, {"RightBottom", {1, 1}}};
  // The prefix is 11 characters long, the offset used below. "bmpRulerPosLeftTopSunken" has a stem
  // of 18, which is 11 plus the 7 of LeftTop.
  if (!std::strncmp(name, "bmpRulerPos", 11)) {
    for (const auto& c : corners) {
      size_t n = std::strlen(c.word);
      if (stem == 11 + n && !std::strncmp(name + 11, c.word, n))
        return paintBitmap(rulerCornerWidth, rulerCornerHeight, paintCorner, &c.corner, raised);
    }
  }
  return nullptr;
}
