// Toolkit start-up and the shared drawing resources: fonts, the fourteen cursor slots that controls
// consult instead of class cursors, the one-pixel pens of the 3-D drawing, and class tests.
// wgInit runs once, before any toolkit window exists; the resources live until the program ends.
#pragma once

#include <windows.h>

enum WGFont {
  WG_FONT_DEFAULT = 0,  // Arial 14: buttons, check boxes, edit fields, the message box, sliders
  WG_FONT_MENU,         // Arial 14 x 6 italic: menu bars and popup-menu rows
  WG_FONT_SHELF,        // Arial 13 x 5 italic: item areas of shelf grids ("small item font")
  WG_FONT_PALETTE,      // Arial 15 x 6 italic: palette captions, tear-off bars ("bar font")
  WG_FONT_CAPTION,      // Arial 15 x 6 italic: captions of dialogs and framed windows, dock columns
  WG_FONT_COUNT
};

enum { WG_CURSOR_SLOTS = 14 };

// Keeps the instance, fills the cursor slots, creates brushes, pens and fonts (once), registers every
// toolkit class; 1 only when every registration succeeded (each one runs even after a failure).
int wgInit(HINSTANCE instance);
// The instance given to wgInit, used by every toolkit window and dialog creation.
HINSTANCE wgGetInstance();

HFONT wgGetFont(int font);
// The shared one-pixel solid pen of a scheme entry (16, 20 and 21 at least); never delete it.
// The stock null pen for an index not in the scheme.
HPEN wgGetPen(int schemeIndex);

// Cursor slots 0 to 13; null for any other slot.
HCURSOR wgGetCursor(int slot);
// Stores a cursor in slot 0 to 13 (other slots: nothing stored); applyNow also makes it current.
int wgSetCursor(int slot, HCURSOR cursor, int applyNow);

// Sends WM_SETFONT(font, redraw) to the window and, with withChildren, to every descendant.
int wgWindowSetFont(HWND window, int withChildren, HFONT font, int redraw);
// 1 when the window's class name equals the name exactly (case-sensitive); 0 for null arguments.
int wgIsClass(HWND window, const char* className);

// Toolkit metrics: 1 tool bar height 36; 2 the default font; 3 caption height 18; 4 and 5: 15;
// 6 button height 20; 7 button width 64; 8 and 9 frame width 4; 10 menu-bar height 18;
// any other index is answered unchanged.
INT_PTR wgGetMetric(int index);
enum {
  WG_METRIC_TOOLBAR_HEIGHT = 1,
  WG_METRIC_FONT = 2,
  WG_METRIC_CAPTION_HEIGHT = 3,
  WG_METRIC_BOX = 5,
  WG_METRIC_BUTTON_HEIGHT = 6,
  WG_METRIC_BUTTON_WIDTH = 7,
  WG_METRIC_FRAME_WIDTH = 8,
  WG_METRIC_MENUBAR_HEIGHT = 10
};
enum { WG_CAPTION_HEIGHT = 18, WG_BUTTON_WIDTH = 64, WG_BUTTON_HEIGHT = 20, WG_FRAME_WIDTH = 4 };
