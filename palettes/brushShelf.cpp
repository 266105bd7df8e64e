/*
 * Keeps two shelves of ready-made tips, one for the paintbrush and one for the pen, and the dialog
 * that shows one of them at a time. The shelf windows are created under the main frame; opening
 * the dialog moves them in, and its destruction hands them back with their items. A shelf stores
 * BrushShelfItem pointers as user data, and commonEvent frees an item when the shelf reports its
 * removal. Clicking a brush sets the current brush from its tip, while brushShelfAddCurrent makes
 * an item from the current brush. Default fills and new brushes share one parameter record.
 */
#include "palettes/brushShelf.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "host/fileRequester.h"
#include "image/brushTip.h"
#include "image/image.h"
#include "palettes/brushEditor.h"
#include "palettes/currentBrush.h"
#include "palettes/paletteDialog.h"
#include "palettes/shelfPalette.h"
#include "shell/frame/frameWindows.h"
#include "shell/frame/paletteContainer.h"
#include "shell/helpers.h"
#include "shell/startup.h"
#include "wg/button.h"
#include "wg/messageBox.h"
#include "wg/palette.h"
#include "wg/popupMenu.h"
#include "wg/scheme.h"
#include "wg/toolkit.h"

namespace {

enum { toolPen = 108, toolPaintbrush = 208 };
enum { brushItemMenu = 366, brushShelfMenu = 368, penItemMenu = 377 };
enum {
  commandBrushDelete = 40352,
  commandNewBrush = 40362,
  commandDeleteBrush = 40363,
  commandResetBrushes = 40359,
  commandLoadBrushes = 40360,
  commandSaveBrushes = 40361,
  commandReplaceBrushes = 40366,
  commandPenDelete = 40375
};

// The shelves and current items outlive the dialog; dialog and palette are null while it is
// closed. shown is the shelf the dialog displays or will display when opened. currentBrush and
// currentPen point to items the shelves hold, so they must be cleared or replaced whenever such an
// item is freed.
struct {
  HWND brushes, pens, shown;
  BrushShelfItem* currentBrush;
  BrushShelfItem* currentPen;
  HWND dialog, palette;
  ShelfPaletteSizing sizing;
  HMENU brushMenu;  // 366, kept once loaded
} shelves;

// Flags 0 and preview 32 at first; the default fills and "New Brush..." write the rest.
BrushShelfParams shared = {0, 48, 32768, 20, 0, 65535, brushShelfPreviewSize};

// Reads back the pointer that append stored. The item still belongs to the shelf, so callers must
// not free it.
BrushShelfItem* itemAt(HWND shelf, uint32_t index) {
  if (!shelf) return nullptr;
  return reinterpret_cast<BrushShelfItem*>(uintptr_t(wgShelfControl(shelf, WG_SHELF_GET_DATA, index, 0)));
}

uint32_t itemCount(HWND shelf) { return shelf ? wgShelfControl(shelf, WG_SHELF_COUNT, 0, 0) : 0; }

// From here on the shelf holds the item. A null item, as from a failed brushShelfItemCreate, is
// refused, so fill leaves out that cell instead of storing an empty one.
int append(HWND shelf, BrushShelfItem* item) {
  if (!shelf || !item) return 0;
  wgShelfControl(shelf, WG_SHELF_APPEND, 0, LPARAM(uintptr_t(item)));
  return 1;
}

// The parent is the main frame, not the dialog, so a shelf can exist and be filled before the
// palette is ever opened. Cells are 32 x 32, six to a row, and the window text later serves as the
// palette's title.
HWND makeShelf(const char* title, WGShelfItemProc callback) {
  RECT placement = {0, 0, 64, 64};
  HWND shelf = wgShelfCreate(frameMain(), title, &placement, 0, 0);
  if (!shelf) return nullptr;
  wgShelfControl(shelf, WG_SHELF_SET_CALLBACK, WPARAM(callback), 0);
  wgShelfControl(shelf, WG_SHELF_SET_COLUMNS, 6, 1);
  wgShelfControl(shelf, WG_SHELF_SET_CELL, MAKEWPARAM(32, 32), 1);
  return shelf;
}

// Replaces the shelf's contents with the default set; pen selects which defaults. The old items
// leave the shelf, so callers store the returned first item as the current one in place of the old
// pointer. The result is null without a shelf.
BrushShelfItem* fill(HWND shelf, int pen) {
  if (!shelf) return nullptr;
  HCURSOR old = SetCursor(LoadCursorA(nullptr, IDC_WAIT));
  wgShelfControl(shelf, WG_SHELF_CLEAR, 0, 0);
  for (uint32_t i = 0; i < brushShelfDefaultCount; ++i) {
    brushShelfDefaultParams(&shared, i, pen);
    append(shelf, brushShelfItemCreate(&shared));
  }
  wgShelfControl(shelf, WG_SHELF_SELECT, 0, 0);
  SetCursor(old);
  return itemAt(shelf, 0);
}

// Supplies one item's parameters for saving; owner has to be the shelf window, as in the save
// command. The angle comes from the item, where brushShelfItemCreate keeps it, and the rest from
// the tip.
int ioGet(void* owner, uint32_t index, BrushShelfParams* params) {
  BrushShelfItem* item = itemAt(static_cast<HWND>(owner), index);
  if (!item || !item->tip) return 0;
  params->flags = item->tip->flags;
  params->diameter = item->tip->size;
  params->hardness = item->tip->hardness;
  params->spacing = item->tip->spacing;
  params->angle = item->angle;
  params->aspect = item->tip->aspect;
  return 1;
}

// Takes one record while a file is read. The items wait in the vector, so the shelf is not touched
// until readFile knows whether the whole file was good.
int collect(void* owner, const BrushShelfParams* params) {
  BrushShelfItem* item = brushShelfItemCreate(params);
  if (!item) return 0;
  static_cast<std::vector<BrushShelfItem*>*>(owner)->push_back(item);
  return 1;
}

// Load appends what the file holds, also when it breaks off; Replace swaps its items in only when
// the whole file read, so a damaged file keeps the shelf.
void readFile(const char* path, int replace) {
  HWND shelf = shelves.brushes;
  if (!shelf) return;
  std::vector<BrushShelfItem*> read;
  BrushShelfIo io = {ioGet, collect, &read};
  int error = 0;
  int whole = shelfFileRead(path, brushShelfItemRead, &io, &error);
  if (replace && !whole) {
    // Not yet in a shelf, these items have no other owner, so no removal event would free them.
    for (BrushShelfItem* item : read) brushShelfItemFree(item);
    return;
  }
  if (replace) wgShelfControl(shelf, WG_SHELF_CLEAR, 0, 0);
  // Ownership passes to the shelf here; the vector afterwards drops only its pointers.
  for (BrushShelfItem* item : read) append(shelf, item);
  if (replace) {
    wgShelfControl(shelf, WG_SHELF_SELECT, 0, 0);
    // The old current brush left with the cleared items, so the first new one takes its place. A
    // plain load keeps both the old items and the current brush.
    shelves.currentBrush = itemAt(shelf, 0);
  }
  wgShelfRelayout(shelf);
}

// A negative index means nothing is selected. The item itself is freed in commonEvent when the
// shelf reports the removal, not here.
void deleteSelected(HWND shelf) {
  int32_t selected = wgShelfGetSelected(shelf);
  if (selected < 0) return;
  wgShelfControl(shelf, WG_SHELF_DELETE, WPARAM(selected), 0);
  wgShelfRelayout(shelf);
}

void paintItem(WGShelfEvent* event, BrushShelfItem* item) {
  if (!item || !event->dc) return;
  HDC dc = event->dc;
  const RECT& r = event->rect;
  if (item->preview) greyBufferDraw(dc, item->preview, r.left, r.top);
  // Tips smaller than the cell show their real size in the preview; from 32 up the size is written
  // as a number over the bottom 12 pixels. A tip of exactly 32 fills the cell and lies under its
  // number.
  if (item->tip && item->tip->size >= brushShelfPreviewSize) {
    char text[16];
    snprintf(text, sizeof text, "%u", unsigned(item->tip->size));
    RECT t = {r.left, r.bottom - 12, r.right, r.bottom};
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(0, 0, 0));
    HGDIOBJ font = SelectObject(dc, wgGetFont(WG_FONT_DEFAULT));
    DrawTextA(dc, text, -1, &t, DT_CENTER | DT_SINGLELINE | DT_VCENTER);
    // The earlier font goes back into the device context, which belongs to the shelf.
    SelectObject(dc, font);
  }
  // Two nested one-pixel frames make a border two pixels wide. They end one pixel short at the
  // right and bottom, where the grid lines are drawn next.
  if (event->flags & WG_SHELF_SELECTED) {
    HBRUSH highlight = wgGetSysColorBrush(COLOR_HIGHLIGHT);
    RECT outer = {r.left, r.top, r.right - 1, r.bottom - 1};
    FrameRect(dc, &outer, highlight);
    RECT inner = {r.left + 1, r.top + 1, r.right - 2, r.bottom - 2};
    FrameRect(dc, &inner, highlight);
  }
  // Drawing only the right and bottom edges gives neighbouring cells a single line between them.
  HGDIOBJ brush = GetStockObject(DKGRAY_BRUSH);
  RECT right = {r.right - 1, r.top, r.right, r.bottom};
  RECT bottom = {r.left, r.bottom - 1, r.right, r.bottom};
  FillRect(dc, &right, HBRUSH(brush));
  FillRect(dc, &bottom, HBRUSH(brush));
}

// Handles what both shelves share and returns 1 when the event is done with; otherwise the shelf's
// own callback goes on.
uint32_t commonEvent(WGShelfEvent* event, BrushShelfItem* item) {
  switch (event->event) {
    case WG_SHELF_ITEM_REMOVED:
      // Both pointers are compared before the item is freed, so neither is left pointing to
      // released memory.
      if (item == shelves.currentBrush) shelves.currentBrush = nullptr;
      if (item == shelves.currentPen) shelves.currentPen = nullptr;
      brushShelfItemFree(item);
      return 1;
    case WG_SHELF_PAINT:
      paintItem(event, item);
      return 1;
    case WG_SHELF_SETCURSOR:
      SetCursor(LoadCursorA(nullptr, IDC_ARROW));
      return 1;
  }
  return 0;
}

// The shelves leave 18 pixels at the bottom for the "Options" button: a client height of 192 gives
// a shelf 174 high and the button at 175. The hidden shelf is sized too, so it fits as soon as it
// is shown.
void layout(HWND dialog) {
  RECT c;
  GetClientRect(dialog, &c);
  for (HWND shelf : {shelves.brushes, shelves.pens})
    if (shelf) SetWindowPos(shelf, nullptr, 0, 0, 206, c.bottom - 18, SWP_NOZORDER | SWP_NOACTIVATE);
  SetWindowPos(GetDlgItem(dialog, brushShelfOptionsId), nullptr, 1, c.bottom - 17, 64, 17, SWP_NOZORDER | SWP_NOACTIVATE);
}

// Hides one shelf before raising the other, then copies the shown shelf's window text to the
// palette title. While the dialog is closed nothing is shown, but shelves.shown keeps the choice
// and WM_INITDIALOG calls this again.
void showShelf() {
  HWND other = shelves.shown == shelves.pens ? shelves.brushes : shelves.pens;
  if (!shelves.dialog) return;
  if (other) ShowWindow(other, SW_HIDE);
  if (shelves.shown) {
    SetWindowPos(shelves.shown, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    ShowWindow(shelves.shown, SW_SHOW);
    char title[32] = "";
    GetWindowTextA(shelves.shown, title, sizeof title);
    if (shelves.palette) wgPaletteSetTitle(shelves.palette, title, 1);
  }
}

// Receives both the "Options" button and the menu choices. Apart from commandPenDelete, the
// commands that change or save a shelf work on the brush shelf, whichever one is shown.
void command(HWND dialog, int id) {
  char path[fileRequesterBufferSize];
  HWND shelf = shelves.brushes;
  switch (id) {
    case brushShelfOptionsId:
      shelfPaletteMenuUnder(dialog, brushShelfOptionsId, brushShelfMenu);
      break;
    case commandNewBrush:
      brushShelfAddCurrent(shelf);
      break;
    case commandDeleteBrush:
    case commandBrushDelete:
      deleteSelected(shelf);
      break;
    case commandPenDelete:
      deleteSelected(shelves.pens);
      break;
    case commandResetBrushes:
      brushShelfFillDefaults();
      SetCursor(LoadCursorA(nullptr, IDC_ARROW));
      wgShelfRelayout(shelf);
      break;
    case commandLoadBrushes:
      if (shelfPaletteRequest(dialog, "Load Brush Shelf", "Tavren Brush Shelf", "shelves", "*.shl", 0, 0, 1, path))
        readFile(path, 0);
      break;
    case commandReplaceBrushes:
      if (shelfPaletteRequest(dialog, "Replace Brush Shelf", "Tavren Brush Shelf", "shelves\\brushes", "*.shl", 0, 1, 0,
                              path))
        readFile(path, 1);
      break;
    case commandSaveBrushes:
      if (shelfPaletteRequest(dialog, "Save Brush Shelf", "Tavren Brush Shelf", "shelves\\brushes", "default.shl", 1, 1,
                              0, path)) {
        // Saving only reads items, through ioGet with the shelf as owner, so there is no function
        // for taking them in.
        BrushShelfIo io = {ioGet, nullptr, shelf};
        int error = 0;
        if (!shelfFileWrite(path, brushShelfItemWrite, &io, &error, itemCount(shelf)))
          wgMessageBox(dialog, "The brush shelf could not be saved.", "Error", MB_OK);
      }
      break;
  }
}

// Before the dialog goes the shelves go back to the main frame, hidden, with their items.
void handBack() {
  // Windows destroys child windows together with their parent, but sends WM_DESTROY to the parent
  // first. Moving the shelves out at that point keeps them and their items for the next opening.
  for (HWND shelf : {shelves.brushes, shelves.pens}) {
    if (!shelf) continue;
    ShowWindow(shelf, SW_HIDE);
    SetParent(shelf, frameMain());
  }
}

}  // namespace

// Builds the tip and a 32 x 32 grey preview of it. When a step fails, what was made before is
// freed and null is returned, so a caller never gets an item without tip or preview.
BrushShelfItem* brushShelfItemCreate(const BrushShelfParams* params) {
  if (!params) return nullptr;
  BrushShelfItem* item = static_cast<BrushShelfItem*>(calloc(1, sizeof(BrushShelfItem)));
  if (!item) return nullptr;
  item->tip = brushTipCreate(params->flags, params->diameter, uint16_t(params->hardness), uint16_t(params->spacing),
                             double(uint16_t(params->angle)), uint16_t(params->aspect));
  // Kept beside the tip because ioGet takes the angle from the item when the shelf is saved.
  item->angle = uint16_t(params->angle);
  if (!item->tip) {
    free(item);
    return nullptr;
  }
  const int32_t s = brushShelfPreviewSize;
  item->preview = imageCreate(s, s, colorModeGray);
  if (!item->preview) {
    brushTipFree(item->tip);
    free(item);
    return nullptr;
  }
  Image* p = item->preview;
  const ImageChannel& pc = p->channels[0];
  int32_t pStride = imageChannelStride(p, 0);
  // Zero means no paint. The mask covers only part of the cell, and without a mask the whole
  // preview stays empty.
  for (int32_t y = 0; y < s; ++y)
    for (int32_t x = 0; x < s; ++x) pc.firstSample[y * pStride + x * pc.pixelStep] = 0;
  const Image* m = item->tip->mask;
  int32_t d = int32_t(item->tip->size);
  if (m) {
    const ImageChannel& mc = m->channels[0];
    int32_t mStride = imageChannelStride(m, 0);
    if (d <= s) {
      // Centres the tip: a size of 10 starts at (32 - 10) / 2 = 11.
      int32_t at = (s - d) / 2;
      for (int32_t y = 0; y < d; ++y)
        for (int32_t x = 0; x < d; ++x)
          pc.firstSample[(at + y) * pStride + (at + x) * pc.pixelStep] = mc.firstSample[y * mStride + x * mc.pixelStep];
    } else {
      // Scaled by nearest sample into 21 x 21 at the top, leaving the cell's bottom to the size text.
      const int32_t side = 2 * s / 3, left = (s - side) / 2;
      // For a size of 64, row 20 reads mask row 20 * 64 / 21 = 60. As y and x stay below side, the
      // index stays below d.
      for (int32_t y = 0; y < side; ++y)
        for (int32_t x = 0; x < side; ++x)
          pc.firstSample[y * pStride + (left + x) * pc.pixelStep] =
              mc.firstSample[(y * d / side) * mStride + (x * d / side) * mc.pixelStep];
    }
  }
  COLORREF window = wgGetSysColor(COLOR_WINDOW);
  // The mean of the window colour's three parts, since the preview has a single grey channel. It
  // is worked into the samples here, so an existing item keeps the colour it was made with.
  uint32_t g = (GetRValue(window) + GetGValue(window) + GetBValue(window)) / 3;
  for (int32_t y = 0; y < s; ++y)
    for (int32_t x = 0; x < s; ++x) {
      uint8_t& v = pc.firstSample[y * pStride + x * pc.pixelStep];
      // Turns coverage into dark on the window's grey: 0 becomes g and 255 becomes black. With g =
      // 255 a coverage of 100 gives 155.
      v = uint8_t((255 - v) * g / 255);
    }
  return item;
}

// The item must have left its shelf, or the shelf would keep a dangling pointer.
void brushShelfItemFree(BrushShelfItem* item) {
  if (!item) return;
  brushTipFree(item->tip);
  imageFree(item->preview);
  free(item);
}

// The shelf window is made once; a further call keeps it but fills it with the defaults again. The
// result is the new current brush, or null if the shelf could not be created.
BrushShelfItem* brushShelfCreate() {
  if (!shelves.brushes) shelves.brushes = makeShelf("Brush Shelf", brushShelfItemEvent);
  if (!shelves.shown) shelves.shown = shelves.brushes;
  return brushShelfFillDefaults();
}

BrushShelfItem* penShelfCreate() {
  if (!shelves.pens) shelves.pens = makeShelf("Pen Shelf", penShelfItemEvent);
  return penShelfFillDefaults();
}

HWND brushShelfGetShelf() { return shelves.brushes; }
HWND penShelfGetShelf() { return shelves.pens; }
HWND brushShelfGetShown() { return shelves.shown; }
BrushShelfItem* brushShelfGetCurrent() { return shelves.currentBrush; }
BrushShelfItem* penShelfGetCurrent() { return shelves.currentPen; }

// Tools other than these two, or one whose shelf does not exist, leave the displayed shelf as it
// is. The choice is recorded even while the dialog is closed.
void brushShelfToolChanged(int32_t tool) {
  if (tool == toolPen && shelves.pens)
    shelves.shown = shelves.pens;
  else if (tool == toolPaintbrush && shelves.brushes)
    shelves.shown = shelves.brushes;
  else
    return;
  showShelf();
}

BrushShelfItem* brushShelfFillDefaults() {
  // Reset takes shape flags 0 whatever "New Brush..." left in the shared record.
  shared.flags = 0;
  shelves.currentBrush = fill(shelves.brushes, 0);
  return shelves.currentBrush;
}

BrushShelfItem* penShelfFillDefaults() {
  shared.flags = 0;
  shelves.currentPen = fill(shelves.pens, 1);
  return shelves.currentPen;
}

// Snapshots the current brush into a new item at the end of the given shelf. The shared record
// keeps these values afterwards, which is why the default fills reset its flags.
int brushShelfAddCurrent(HWND shelf) {
  if (!shelf) return 0;
  shared.diameter = brushGetDiameter();
  shared.spacing = brushGetSpacing();
  shared.hardness = brushGetHardness();
  shared.aspect = brushGetAspect();
  shared.angle = brushGetAngle();
  shared.flags = brushGetShapeFlags();
  BrushShelfItem* item = brushShelfItemCreate(&shared);
  if (!item) {
    wgMessageBox(shelves.dialog ? shelves.dialog : frameMain(), "Sorry not enough memory", "Error", MB_OK);
    return 0;
  }
  append(shelf, item);
  wgShelfRelayout(shelf);
  // Paints the new cell at once instead of waiting for the next paint message.
  UpdateWindow(shelf);
  return 1;
}

uint32_t brushShelfItemEvent(WGShelfEvent* event) {
  if (!event) return 1;
  BrushShelfItem* item = reinterpret_cast<BrushShelfItem*>(uintptr_t(event->userData));
  if (commonEvent(event, item)) return 1;
  if (event->event == WG_SHELF_LBUTTONUP && item && item->tip) {
    shelves.currentBrush = item;
    brushSetDiameter(item->tip->size);
    brushSetAspect(item->tip->aspect);
    brushSetHardness(item->tip->hardness);
    brushSetShapeFlags(item->tip->flags);
    brushSetSpacing(item->tip->spacing);
    // Rendered after all the setters, so stamp and preview are each made once from the complete
    // set of values. The open editor is refreshed last and reads them back from the brush.
    brushUpdateStamp();
    brushUpdatePreview();
    brushEditorRefresh();
  } else if (event->event == WG_SHELF_RBUTTONUP && item) {
    // Loaded on the first right click and kept. The choice goes to the dialog as a command, so no
    // menu is opened without one.
    if (!shelves.brushMenu) shelves.brushMenu = LoadMenuA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(brushItemMenu));
    if (shelves.brushMenu && shelves.dialog)
      wgTrackPopupMenu(GetSubMenu(shelves.brushMenu, 0), 0, event->cursor.x, event->cursor.y, 0, shelves.dialog,
                       nullptr);
  }
  return 1;
}

uint32_t penShelfItemEvent(WGShelfEvent* event) {
  if (!event) return 1;
  BrushShelfItem* item = reinterpret_cast<BrushShelfItem*>(uintptr_t(event->userData));
  if (commonEvent(event, item)) return 1;
  if (event->event == WG_SHELF_LBUTTONUP && item) {
    // Only records the pen; unlike a click on a brush, it leaves the current brush alone.
    shelves.currentPen = item;
  } else if (event->event == WG_SHELF_RBUTTONUP && item && shelves.dialog) {
    HMENU menu = LoadMenuA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(penItemMenu));
    if (menu) {
      // TPM_RETURNCMD hands the choice back as the result, so the menu can be destroyed straight
      // after the call.
      uint32_t chosen = wgTrackPopupMenu(GetSubMenu(menu, 0), TPM_RETURNCMD, event->cursor.x, event->cursor.y, 0,
                                         shelves.dialog, nullptr);
      DestroyMenu(menu);
      // "Delete" removes the pen item; "Options..." has nothing to show.
      if (chosen == commandPenDelete) PostMessageA(shelves.dialog, WM_COMMAND, commandPenDelete, 0);
    }
  }
  return 1;
}

INT_PTR CALLBACK brushShelfProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message != 0 && message == messagePaletteNotify()) return TRUE;
  // False until WM_INITDIALOG has stored this dialog, so earlier messages, or those of a dialog
  // whose set-up failed, do not touch the shelves.
  bool ours = shelves.dialog == dialog;
  // The size grip sees messages first and may consume them. A mouse move it consumed may have
  // changed the size, so the controls are laid out again.
  if (ours && shelfPaletteSizeGrip(dialog, shelves.palette, shelves.shown, &shelves.sizing, message, lParam)) {
    if (message == WM_MOUSEMOVE) layout(dialog);
    return TRUE;
  }
  switch (message) {
    case WM_INITDIALOG: {
      HWND window = nullptr;
      if (!paletteDialogCreate(dialog, lParam, &window)) return FALSE;
      shelves.dialog = dialog;
      shelves.palette = window;
      shelves.sizing.active = 0;
      paletteDialogAdopt(window, dialog);
      wgButtonCreate(dialog, "Options", 1, 175, 64, 17, brushShelfOptionsId);
      wgWindowSetFont(dialog, 1, wgGetFont(WG_FONT_DEFAULT), 0);
      for (HWND shelf : {shelves.brushes, shelves.pens})
        if (shelf) {
          // Both shelves move in hidden; showShelf, called below once layout has sized them, makes
          // one visible.
          SetParent(shelf, dialog);
          ShowWindow(shelf, SW_HIDE);
        }
      if (!shelves.shown) shelves.shown = shelves.brushes;
      if (HWND* handle = paletteGetHandle(paletteBrushShelf)) *handle = dialog;
      SetWindowPos(dialog, nullptr, 1, 20, 206, 192, SWP_NOZORDER | SWP_NOACTIVATE);
      ShowWindow(dialog, SW_SHOW);
      layout(dialog);
      showShelf();
      paletteDialogShow(window, lParam, nullptr, 208, 214);
      return TRUE;
    }
    case WM_SIZE:
      if (ours) layout(dialog);
      return TRUE;
    case WM_SHOWWINDOW:
      if (ours && wParam) showShelf();
      return FALSE;
    case WM_COMMAND:
      if (!ours) return FALSE;
      // Controls report more than clicks, and only clicks count here. Menu choices have a zero
      // lParam and pass.
      if (lParam && HIWORD(wParam) != BN_CLICKED) return FALSE;
      command(dialog, LOWORD(wParam));
      return TRUE;
    case WM_ERASEBKGND:
      return TRUE;
    case WM_PAINT:
      shelfPalettePaint(dialog);
      return TRUE;
    case WM_DRAWITEM: {
      const DRAWITEMSTRUCT* d = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (d && d->CtlID == brushShelfOptionsId) return wgDropButtonDraw(d);
      return FALSE;
    }
    case WM_ACTIVATE:
    case WM_PARENTNOTIFY:
    case WM_MOUSEACTIVATE:
      messageLoopSetDialog(dialog);
      return FALSE;
    case WM_CLOSE:
      return TRUE;
    case WM_DESTROY: {
      if (ours) {
        // The shelves have to leave before the dialog's handle is forgotten and its children are
        // destroyed.
        handBack();
        shelves.dialog = nullptr;
        shelves.palette = nullptr;
      }
      paletteDialogForget(dialog, paletteBrushShelf);
      return FALSE;
    }
  }
  return FALSE;
}
