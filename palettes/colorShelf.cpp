/*
 * Runs the Color Shelf palette: a dialog around a shelf control whose swatches set the current
 * colours when clicked, and whose set can be loaded, replaced, saved or reset. The control keeps
 * each swatch as an item's data pointer and reports what happens to it through
 * colorShelfItemEvent, which frees a swatch once its item is removed. Appending therefore hands
 * the swatch over to the shelf. One static record links the dialog, its palette window and the
 * shelf; it is filled at WM_INITDIALOG and cleared at WM_DESTROY, so code called in between must
 * cope with null handles.
 */
#include "palettes/colorShelf.h"

#include <cstring>
#include <vector>

#include "host/fileRequester.h"
#include "image/colorModel.h"
#include "palettes/currentColors.h"
#include "palettes/paletteDialog.h"
#include "palettes/shelfPalette.h"
#include "shell/frame/paletteContainer.h"
#include "shell/startup.h"
#include "wg/button.h"
#include "wg/edit.h"
#include "wg/messageBox.h"
#include "wg/palette.h"
#include "wg/popupMenu.h"
#include "wg/scheme.h"
#include "wg/toolkit.h"
#include "wg/window.h"

namespace {

// Holds one open palette at a time. Handlers compare their dialog with the recorded one before
// they use the other handles.
struct {
  HWND dialog;
  HWND palette;
  HWND shelf;
  ShelfPaletteSizing sizing;
} colorShelf;

enum { colorShelfMenu = 367, swatchMenu = 369, commandSwatchOptions = 40364 };
enum {
  commandResetColors = 40355,
  commandLoadColors = 40356,
  commandSaveColors = 40357,
  commandReplaceColors = 40367
};

ColorSwatch* swatchAt(uint32_t index) {
  if (!colorShelf.shelf) return nullptr;
  return reinterpret_cast<ColorSwatch*>(uintptr_t(wgShelfControl(colorShelf.shelf, WG_SHELF_GET_DATA, index, 0)));
}

const ColorSwatch* ioGet(void*, uint32_t index) { return swatchAt(index); }

// Returns 0 without touching the swatch when there is no shelf, which leaves ownership with the
// caller.
int ioAppend(void*, ColorSwatch* swatch) {
  if (!colorShelf.shelf) return 0;
  wgShelfControl(colorShelf.shelf, WG_SHELF_APPEND, 0, LPARAM(uintptr_t(swatch)));
  return 1;
}

void relayout() {
  if (colorShelf.shelf) wgShelfRelayout(colorShelf.shelf);
}

void layout(HWND dialog) {
  RECT c;
  GetClientRect(dialog, &c);
  // The bottom 18 pixels are kept for the Options button and the name field: a client height of
  // 192 gives a shelf of 174 and puts both controls at 175.
  if (colorShelf.shelf) SetWindowPos(colorShelf.shelf, nullptr, 0, 0, 206, c.bottom - 18, SWP_NOZORDER | SWP_NOACTIVATE);
  SetWindowPos(GetDlgItem(dialog, colorShelfOptionsId), nullptr, 1, c.bottom - 17, 64, 17, SWP_NOZORDER | SWP_NOACTIVATE);
  SetWindowPos(GetDlgItem(dialog, colorShelfNameId), nullptr, 67, c.bottom - 17, 122, 17, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Stands in for ioAppend during a read, so the shelf stays unchanged until the outcome of the
// whole file is known.
int collect(void* owner, ColorSwatch* swatch) {
  static_cast<std::vector<ColorSwatch*>*>(owner)->push_back(swatch);
  return 1;
}

// Load appends what the file holds, also when it breaks off; Replace swaps its items in only when the
// whole file read, so a damaged file keeps the set.
void readFile(const char* path, int replace) {
  if (!colorShelf.shelf) return;
  std::vector<ColorSwatch*> read;
  ColorShelfIo io = {ioGet, collect, &read};
  int error = 0;
  int whole = shelfFileRead(path, colorShelfItemRead, &io, &error);
  if (replace && !whole) {
    // These swatches never reached the shelf, so no removal event will free them.
    for (ColorSwatch* swatch : read) colorSwatchFree(swatch);
    return;
  }
  // Clearing has to wait until here: the old set is gone afterwards, and the swatches read must be
  // appended to an empty shelf.
  if (replace) wgShelfControl(colorShelf.shelf, WG_SHELF_CLEAR, 0, 0);
  for (ColorSwatch* swatch : read) ioAppend(nullptr, swatch);
  if (replace) wgShelfControl(colorShelf.shelf, WG_SHELF_SELECT, 0, 0);
  relayout();
}

void command(HWND dialog, int id) {
  char path[fileRequesterBufferSize];
  switch (id) {
    case colorShelfOptionsId:
      shelfPaletteMenuUnder(dialog, colorShelfOptionsId, colorShelfMenu);
      break;
    case commandResetColors:
      colorShelfReset();
      break;
    case commandLoadColors:
      if (shelfPaletteRequest(dialog, "Load Color Shelf", "Tavren Color Shelf", "Shelfs\\Colors", "*.shl", 0, 1, 0, path))
        readFile(path, 0);
      break;
    case commandReplaceColors:
      if (shelfPaletteRequest(dialog, "Replace Color Shelf", "Tavren Color Shelf", "Shelfs\\Colors", "*.shl", 0, 1, 0,
                              path))
        readFile(path, 1);
      break;
    case commandSaveColors:
      if (shelfPaletteRequest(dialog, "Save Color Shelf", "Tavren Color Shelf", "Shelfs\\Colors", "default.shl", 1, 1, 0,
                              path)) {
        // Writing takes its swatches through ioGet, by index into the live shelf; the count is
        // fetched just before so that the indices match the items.
        ColorShelfIo io = {ioGet, ioAppend, nullptr};
        int error = 0;
        uint32_t count = wgShelfControl(colorShelf.shelf, WG_SHELF_COUNT, 0, 0);
        if (!shelfFileWrite(path, colorShelfItemWrite, &io, &error, count))
          wgMessageBox(dialog, "The color shelf could not be saved.", "Error", MB_OK);
      }
      break;
  }
}

void swatchMenuAt(WGShelfEvent* event, ColorSwatch* swatch) {
  HMENU menu = LoadMenuA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(swatchMenu));
  if (!menu) return;
  HWND owner = colorShelf.dialog ? colorShelf.dialog : event->shelf;
  // TPM_RETURNCMD delivers the choice as the return value instead of a WM_COMMAND, so the swatch
  // under the cursor is still at hand. Dismissing the menu gives 0, which matches no command.
  uint32_t chosen =
      wgTrackPopupMenu(GetSubMenu(menu, 0), TPM_RETURNCMD, event->cursor.x, event->cursor.y, 0, owner, nullptr);
  DestroyMenu(menu);
  if (chosen == commandSwatchOptions) colorSwatchOptionsRun(owner, swatch);
}

}  // namespace

HWND colorShelfGetShelf() { return colorShelf.shelf; }

// Replaces the whole set with the defaults. A swatch that cannot be made is left out, so the
// result can still be 1 with a shorter set; 0 means there is no shelf.
int colorShelfReset() {
  if (!colorShelf.shelf) return 0;
  wgShelfControl(colorShelf.shelf, WG_SHELF_CLEAR, 0, 0);
  for (uint32_t i = 0; i < colorShelfDefaultCount; ++i) {
    uint32_t hue, saturation, brightness;
    colorShelfDefaultHsv(i, &hue, &saturation, &brightness);
    ColorSwatch* swatch = colorSwatchFromHsv(hue, saturation, brightness);
    if (swatch) wgShelfControl(colorShelf.shelf, WG_SHELF_APPEND, 0, LPARAM(uintptr_t(swatch)));
  }
  relayout();
  return 1;
}

uint32_t colorShelfItemEvent(WGShelfEvent* event) {
  if (!event) return 1;
  // Null stands for a place without a swatch, and the cases below treat it as empty shelf area.
  ColorSwatch* swatch = reinterpret_cast<ColorSwatch*>(uintptr_t(event->userData));
  switch (event->event) {
    case WG_SHELF_ITEM_REMOVED:
      colorSwatchFree(swatch);
      break;
    case WG_SHELF_PAINT: {
      if (!swatch || !event->dc) break;
      HBRUSH brush = CreateSolidBrush(RGB(swatch->red, swatch->green, swatch->blue));
      FillRect(event->dc, &event->rect, brush);
      DeleteObject(brush);
      HGDIOBJ old = SelectObject(event->dc, GetStockObject(BLACK_PEN));
      // Draws the right and bottom edges only, so that adjoining cells share single lines. LineTo
      // leaves out its end point, hence the left - 1: in a cell from 0 to 12 the bottom line runs
      // from x 11 down to x 0.
      MoveToEx(event->dc, event->rect.right - 1, event->rect.top, nullptr);
      LineTo(event->dc, event->rect.right - 1, event->rect.bottom - 1);
      LineTo(event->dc, event->rect.left - 1, event->rect.bottom - 1);
      // The device context belongs to the event's sender, so its own pen goes back in; the stock
      // pen needs no deletion.
      SelectObject(event->dc, old);
      break;
    }
    case WG_SHELF_SETCURSOR: {
      HCURSOR cursor = cursorTable[swatch ? 1 : 13];
      SetCursor(cursor ? cursor : LoadCursorA(nullptr, IDC_ARROW));
      return 1;
    }
    case WG_SHELF_LBUTTONUP:
      if (swatch) {
        const uint8_t rgb[3] = {swatch->red, swatch->green, swatch->blue};
        // The high bit means Alt is held down: Alt with a click sets the second colour, a plain
        // click the first.
        if (GetKeyState(VK_MENU) & 0x8000)
          colorSetSecond(rgb, 8);
        else
          colorSetFirst(rgb, 8);
      } else {
        // A click on empty area adds the current first colour as a new swatch, converted to hue,
        // saturation and brightness because colorSwatchFromHsv builds from those.
        uint8_t rgb[3] = {0, 0, 0};
        colorGetFirst(rgb, 8);
        HsbColor hsb = {0, 0, 0};
        rgbBytesToHsb(rgb, &hsb);
        ColorSwatch* added = colorSwatchFromHsv(hsb.hue, hsb.saturation, hsb.brightness);
        if (added && event->shelf) {
          wgShelfControl(event->shelf, WG_SHELF_APPEND, 0, LPARAM(uintptr_t(added)));
          wgShelfRelayout(event->shelf);
        } else {
          // No shelf took the swatch over, so it is released here.
          colorSwatchFree(added);
        }
      }
      break;
    case WG_SHELF_RBUTTONUP:
      if (swatch) swatchMenuAt(event, swatch);
      break;
    case WG_SHELF_MOUSEMOVE:
      // Moving onto empty area blanks the name field again.
      if (colorShelf.dialog) SetDlgItemTextA(colorShelf.dialog, colorShelfNameId, swatch ? swatch->name : "");
      break;
  }
  return 1;
}

// The swatch arrives as the creation parameter and is kept in the window's user data. Messages
// sent before WM_INITDIALOG find null there, and the swatch must stay alive until the dialog
// closes.
LRESULT CALLBACK colorSwatchOptionsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  ColorSwatch* swatch = reinterpret_cast<ColorSwatch*>(GetWindowLongPtrA(dialog, GWLP_USERDATA));
  switch (message) {
    case WM_INITDIALOG:
      swatch = reinterpret_cast<ColorSwatch*>(lParam);
      SetWindowLongPtrA(dialog, GWLP_USERDATA, LONG_PTR(swatch));
      wgStaticCreate(dialog, "Swatch name", 8, 32, 80, 20, -1);
      wgEditCreate(dialog, swatch ? swatch->name : "", 92, 32, 164, 20, colorSwatchOptionsNameId);
      return 1;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK:
          if (swatch) {
            // The initializer zeroes the whole buffer and the last byte is forced to 0, so the
            // fixed-size copy into the swatch carries a terminated name. Copying only on OK leaves
            // the old name in place after Cancel.
            char name[colorSwatchNameSize] = "";
            wgEditGetText(GetDlgItem(dialog, colorSwatchOptionsNameId), name, sizeof name);
            name[colorSwatchNameSize - 1] = 0;
            memcpy(swatch->name, name, sizeof name);
          }
          wgWindowClose(dialog, 1);
          return 0;
        case IDCANCEL:
          wgWindowClose(dialog, 0);
          return 0;
        case 9:
          wgMessageBox(dialog, "Sorry, no help available", "HELP", MB_OK);
          return 0;
      }
      break;
    case WM_CTLCOLORSTATIC: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, RGB(0, 0, 0));
      return reinterpret_cast<LRESULT>(wgGetSysColorBrush(COLOR_3DFACE));
    }
  }
  return 0;
}

int colorSwatchOptionsRun(HWND owner, ColorSwatch* swatch) {
  if (!swatch) return 0;
  // Only the OK branch closes with 1, so a cancelled dialog reports 0.
  return wgDialogBox(owner, "Swatch Options...", 0, 0, 264, 100, colorSwatchOptionsProc, LPARAM(swatch)) == 1;
}

INT_PTR CALLBACK colorShelfProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // The zero test keeps WM_NULL, which is message 0, from matching when the notify message has no
  // number yet.
  if (message != 0 && message == messagePaletteNotify()) return TRUE;
  // Sizing sees each message before the switch does. A dialog that is not the recorded one passes
  // null handles, so it cannot resize another dialog's windows.
  if (shelfPaletteSizeGrip(dialog, colorShelf.dialog == dialog ? colorShelf.palette : nullptr,
                           colorShelf.dialog == dialog ? colorShelf.shelf : nullptr, &colorShelf.sizing, message,
                           lParam))
    return TRUE;
  switch (message) {
    case WM_INITDIALOG: {
      HWND window = nullptr;
      if (!paletteDialogCreate(dialog, lParam, &window)) return FALSE;
      // Recorded before the controls are made, because the WM_SIZE and WM_COMMAND handling ignores
      // a dialog that is not stored here.
      colorShelf.dialog = dialog;
      colorShelf.palette = window;
      colorShelf.sizing.active = 0;
      paletteDialogAdopt(window, dialog);
      RECT placement = {0, 0, 206, 174};
      colorShelf.shelf = wgShelfCreate(dialog, "Color Shelf", &placement, WS_VISIBLE, 0);
      if (colorShelf.shelf) {
        SetWindowLongPtrA(colorShelf.shelf, GWLP_ID, colorShelfShelfId);
        // The callback must be in place before colorShelfReset fills the shelf, since painting and
        // freeing the swatches both depend on it.
        wgShelfControl(colorShelf.shelf, WG_SHELF_SET_CALLBACK, WPARAM(colorShelfItemEvent), 0);
        // 16 columns of 12 pixels take 192 of the shelf's 206.
        wgShelfControl(colorShelf.shelf, WG_SHELF_SET_COLUMNS, 16, 1);
        wgShelfControl(colorShelf.shelf, WG_SHELF_SET_CELL, MAKEWPARAM(12, 12), 1);
      }
      wgButtonCreate(dialog, "Options", 1, 175, 64, 17, colorShelfOptionsId);
      wgEditCreate(dialog, "", 67, 175, 122, 17, colorShelfNameId);
      wgWindowSetFont(dialog, 1, wgGetFont(WG_FONT_DEFAULT), 0);
      colorShelfReset();
      HWND name = GetDlgItem(dialog, colorShelfNameId);
      wgEditSetFlag(name, 1);
      // Disabled because the field only displays the name of the swatch under the cursor; its text
      // comes from the shelf's mouse-move event.
      EnableWindow(name, FALSE);
      if (HWND* handle = paletteGetHandle(paletteColorShelf)) *handle = dialog;
      SetWindowPos(dialog, nullptr, 1, 20, 206, 192, SWP_NOZORDER | SWP_NOACTIVATE);
      ShowWindow(dialog, SW_SHOW);
      // Called directly because SetWindowPos sends no WM_SIZE when the size does not change.
      layout(dialog);
      paletteDialogShow(window, lParam, "Color Shelf", 208, 214);
      return TRUE;
    }
    case WM_SIZE:
      if (colorShelf.dialog == dialog) layout(dialog);
      return TRUE;
    case WM_COMMAND:
      if (colorShelf.dialog != dialog) return FALSE;
      // A non-zero lParam marks a message from a control, of which only clicks count; this drops
      // the name field's edit notifications. Menu commands come with lParam 0 and pass.
      if (lParam && HIWORD(wParam) != BN_CLICKED) return FALSE;
      command(dialog, LOWORD(wParam));
      return TRUE;
    case WM_ERASEBKGND:
      // Claims the erase as done and leaves the drawing to WM_PAINT.
      return TRUE;
    case WM_PAINT:
      shelfPalettePaint(dialog);
      return TRUE;
    case WM_CTLCOLORSTATIC: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, RGB(0, 0, 0));
      // For this message a dialog procedure returns the brush itself; with the transparent text
      // mode it shows behind the label's letters.
      return reinterpret_cast<INT_PTR>(wgGetSysColorBrush(COLOR_3DFACE));
    }
    case WM_DRAWITEM: {
      const DRAWITEMSTRUCT* d = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (d && d->CtlID == colorShelfOptionsId) return wgDropButtonDraw(d);
      return FALSE;
    }
    case WM_ACTIVATE:
    case WM_PARENTNOTIFY:
    case WM_MOUSEACTIVATE:
      messageLoopSetDialog(dialog);
      // FALSE lets the default handling of activation and mouse messages go on.
      return FALSE;
    case WM_CLOSE:
      // The palette window closes the palette; its destruction takes the dialog with it.
      return TRUE;
    case WM_DESTROY: {
      // Windows sends WM_DESTROY to a parent before its children, so the shelf outlives these
      // handles for a moment. Removal events arriving then must find their swatch in the event
      // itself, as colorShelfItemEvent does, and not through this record.
      if (colorShelf.dialog == dialog) {
        colorShelf.dialog = nullptr;
        colorShelf.palette = nullptr;
        colorShelf.shelf = nullptr;
      }
      paletteDialogForget(dialog, paletteColorShelf);
      return FALSE;
    }
  }
  return FALSE;
}
