// Drawing primitives of the toolkit: bevels, frame-control faces, arrow and caption-button glyphs,
// rectangle fills, image blits and a window move. All draw into the caller's device context in the
// scheme's colours and keep no state. Lines follow the Windows line primitive: the end point itself
// is not drawn.
#pragma once

#include <windows.h>

struct Image;

enum { WG_BEVEL_RAISED = 0, WG_BEVEL_SUNKEN = 1, WG_BEVEL_DOUBLE = 2 };
// States of wgDrawFrameControl: 0x200 pushed; 0x400 with 0x200: the RGB(200, 200, 128) face.
enum { WG_FRAME_PUSHED = 0x200, WG_FRAME_CHECKED = 0x400 };

// 3-D edge of one pixel; any other style draws nothing. The stock hollow brush is selected afterwards.
int wgBevelDraw(HDC dc, int x, int y, int width, int height, int style);
int wgBevelDrawRect(HDC dc, const RECT* rect, int style);
// Button face: raised, or pushed with state bit 0x200; kind is not read. 0 for a null dc or rect.
int wgDrawFrameControl(HDC dc, const RECT* rect, int kind, int state);
int wgFillRect(HDC dc, const RECT* rect, HBRUSH brush);

// 3-D triangles: up and left have their apex at (x, y), down at (x, y + 5), right at (x + 5, y).
int wgArrowUpDraw(HDC dc, int x, int y);
int wgArrowDownDraw(HDC dc, int x, int y);
int wgArrowLeftDraw(HDC dc, int x, int y);
int wgArrowRightDraw(HDC dc, int x, int y);

// 12 by 12 caption buttons at (x, y), raised or pressed.
int wgCloseGlyphDraw(HDC dc, int x, int y);
int wgCloseGlyphPressedDraw(HDC dc, int x, int y);
int wgMinimizeGlyphDraw(HDC dc, int x, int y);
int wgMinimizeGlyphPressedDraw(HDC dc, int x, int y);
int wgMaximizeGlyphDraw(HDC dc, int x, int y);
int wgMaximizeGlyphPressedDraw(HDC dc, int x, int y);
// The cross and the minimize bar alone, for buttons whose face wgDrawFrameControl drew.
int wgCrossGlyphDraw(HDC dc, int x, int y);
int wgBarGlyphDraw(HDC dc, int x, int y);
// Two overlapping double bevels (the size grip): 10 by 10 at (x, y) and 12 by 12 at (x + 3, y + 3).
int wgStackGlyphDraw(HDC dc, int x, int y);
// The cross of a checked box: four lines in the dark-shadow pen when enabled, else the shadow pen.
int wgCheckMarkDraw(HDC dc, int x, int y, int enabled);

// Shows the image with its top-left at (x, y). Grey images go through a grey colour table, RGB
// images as 24-bit pixels straight from the samples; views and other colour modes are converted
// through a temporary copy. 0 for null arguments or an image that cannot be shown.
int wgImageBlit(HDC dc, const Image* image, int x, int y);

// Moves the window to (x, y) keeping its size, and repaints it.
int wgWindowMoveTo(HWND window, int x, int y);
