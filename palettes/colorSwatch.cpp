/*
 * Paints a colour box with a brush made and deleted within the call; if the brush cannot be made,
 * it returns 0 before anything is drawn.
 */
#include "palettes/colorSwatch.h"

#include "wg/draw.h"

uint32_t colorSwatchDraw(HDC dc, const uint8_t* rgb, int x, int y, int width, int height, int framed, int sunken) {
  if (!dc || !rgb) return 0;
  HBRUSH brush = CreateSolidBrush(RGB(rgb[0], rgb[1], rgb[2]));
  if (!brush) return 0;
  RECT box = {x, y, x + width, y + height};
  FillRect(dc, &box, brush);
  DeleteObject(brush);
  if (framed) {
    RECT frame = {x - 1, y - 1, x + width + 1, y + height + 1};
    wgBevelDrawRect(dc, &frame, sunken ? WG_BEVEL_SUNKEN : WG_BEVEL_RAISED);
  }
  return 1;
}
