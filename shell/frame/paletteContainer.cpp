/*
 * Opens, closes, docks and notifies the palettes, which are modeless dialogs inside toolkit
 * palette windows. A descriptor, taken by slot from a set source or the built-in defaults, goes to
 * paletteCreate, which finds the palette by template id and hands the descriptor on to the dialog
 * procedure. The callers store the returned dialog in paletteDialogs, where lookups, the broadcast
 * and the dock-all calls find it. Handles of dead windows are dropped when asked for, so other
 * code reads them through paletteGetDialog and palettesDockGetWindow. The dock must exist before a
 * docked palette is created, or the palette floats.
 */
#include "shell/frame/frameWindows.h"
#include "shell/frame/paletteContainer.h"

#include <cstring>

#include "shell/commandHandlers.h"
#include "shell/frame/mainFrame.h"
#include "shell/project/project.h"
#include "shell/startup.h"
#include "shell/frame/statusBar.h"
#include "wg/dock.h"
#include "wg/toolkit.h"
#include "menuLayout.h"

namespace {

// Fixed data of one palette. The table's index is the PaletteId, so its rows must stay in the
// enum's order.
struct PaletteInfo {
  int command, slot, templateId;
  const char* title;
  DLGPROC proc;
};
// A slot is not a PaletteId, because slots 4 and 5 belong to no palette here: Info Box is palette
// 4 but has slot 6.
const PaletteInfo paletteInfo[paletteCount] = {
    {commandPaletteToolOptions, 0, 319, "Tool Options", toolOptionsPaletteProc},
    {commandPaletteBrushShelf, 1, 222, "Brush Shelf", brushShelfProc},
    {commandPaletteColorShelf, 2, 317, "Color Shelf", colorShelfProc},
    {commandPaletteColorTuner, 3, 316, "Color Tuner", colorTunerProc},
    {commandPaletteInfoBox, 6, 318, "Info Box", infoBoxProc},
    {commandPaletteObjects, 7, 327, "Objects", objectsPaletteProc},
    {commandPaletteSelectionMask, 8, 385, "Selection Mask", selectionMaskProc},
    {commandPaletteUndoRedoHistory, 9, 420, "Undo/Redo History", historyPaletteProc},
    {commandPaletteBrushEditor, 10, 437, "Brush Editor", brushEditorProc},
};

// Null while closed. An entry may name a window that is already destroyed until paletteGetDialog
// looks at it.
HWND paletteDialogs[paletteCount];
HWND palettesDock;
DescriptorSource descriptorSource;
WGPaletteDescriptor ownDescriptors[22];
bool ownDescriptorsReady;
// Points to a record on the stack of paletteNotifyBroadcast, so it must not be kept after that
// call.
const PaletteNotify* inFlight;

int paletteForTemplate(uint32_t templateId) {
  for (int i = 0; i < paletteCount; ++i)
    if ((uint32_t)paletteInfo[i].templateId == templateId) return i;
  return -1;
}

// Closed palettes hold null, so a null dialog is refused rather than matched to the first closed
// one.
int paletteForDialog(HWND dialog) {
  for (int i = 0; i < paletteCount; ++i)
    if (dialog && paletteDialogs[i] == dialog) return i;
  return -1;
}

// The empty dialog of a palette whose contents are not built: a child dialog without controls.
const DLGTEMPLATE* emptyTemplate() {
  static WORD words[32];
  static bool made;
  if (!made) {
    DLGTEMPLATE* t = reinterpret_cast<DLGTEMPLATE*>(words);
    t->style = WS_CHILD | DS_CONTROL;
    t->cdit = 0;
    t->cx = 132;
    t->cy = 40;
    // Menu, class and title: none (three zero words follow the header).
    made = true;
  }
  return reinterpret_cast<const DLGTEMPLATE*>(words);
}

// Takes screen coordinates, as WindowFromPoint does. A window inside the dock counts as the dock,
// so a drop onto a docked palette docks too.
bool overDock(HWND dock, int x, int y) {
  if (!dock) return false;
  POINT pt = {x, y};
  HWND under = WindowFromPoint(pt);
  return under && (under == dock || IsChild(dock, under));
}

uint32_t palettesDockNotify(WGNotify* n) {
  if (!n) return 1;
  // Opening or closing the dock changes the room left for the main frame, so the screen is laid
  // out again.
  if (n->code == WG_DOCK_OPENED || n->code == WG_DOCK_CLOSED) screenRelayout();
  else if (n->code == WG_DOCK_SETCURSOR) SetCursor(cursorTable[cursorSlotArrow]);
  return 1;
}

// The parent is the palette window once the dialog procedure has moved the dialog into it, as
// paletteLeastProc does during WM_INITDIALOG.
HWND paletteWindowOf(HWND dialog) { return dialog && IsWindow(dialog) ? GetParent(dialog) : nullptr; }

}  // namespace

// A null source brings the built-in descriptors back.
void frameDescriptorsSetSource(DescriptorSource source) { descriptorSource = source; }

void frameDescriptorsDefault() {
  // Slots that nothing below fills keep size 0, which paletteCreate takes as no descriptor. The
  // zeros also end the titles, since strncpy writes at most one byte less than the field holds.
  std::memset(ownDescriptors, 0, sizeof ownDescriptors);
  for (const PaletteInfo& p : paletteInfo) {
    WGPaletteDescriptor& d = ownDescriptors[p.slot];
    d.size = WG_PALETTE_DESCRIPTOR_SIZE;
    d.docked = 1;
    d.expanded = 1;
    d.width = 200;
    d.contentsTemplate = p.templateId;
    std::strncpy(d.title, p.title, sizeof d.title - 1);
  }
  // The whole bar and the Project menu rolled out, the other menus rolled up, no Color Mode.
  const int tearOffSlots[] = {11, 12, 13, 14, 15, 16, 20, 21};
  for (int slot : tearOffSlots) {
    WGPaletteDescriptor& d = ownDescriptors[slot];
    d.size = WG_PALETTE_DESCRIPTOR_SIZE;
    d.docked = 1;
    d.expanded = slot == 11 || slot == 12 ? 1 : 0;
    d.width = 92;
  }
  ownDescriptorsReady = true;
}

// The range is checked before the source is asked, so a source sees just slots 0 to 21. The
// defaults are laid out on first need.
WGPaletteDescriptor* frameDescriptorGet(int slot) {
  if (slot < 0 || slot >= 22) return nullptr;
  if (descriptorSource) return descriptorSource(slot);
  if (!ownDescriptorsReady) frameDescriptorsDefault();
  return &ownDescriptors[slot];
}

int paletteDescriptorSlot(int palette) { return palette >= 0 && palette < paletteCount ? paletteInfo[palette].slot : -1; }
int paletteTemplate(int palette) { return palette >= 0 && palette < paletteCount ? paletteInfo[palette].templateId : 0; }

int paletteForCommand(int id) {
  for (int i = 0; i < paletteCount; ++i)
    if (paletteInfo[i].command == id) return i;
  return -1;
}

HWND* paletteGetHandle(int palette) { return palette >= 0 && palette < paletteCount ? &paletteDialogs[palette] : nullptr; }

// The handle is cleared only if it still names this dialog, so the late end of an old dialog
// cannot wipe out a newer one.
void paletteDialogForget(HWND dialog, int palette) {
  HWND* handle = paletteGetHandle(palette);
  if (handle && *handle == dialog) *handle = nullptr;
  if (messageLoopGetDialog() == dialog) messageLoopSetDialog(nullptr);
}

HWND paletteGetDialog(int palette) {
  if (palette < 0 || palette >= paletteCount) return nullptr;
  if (paletteDialogs[palette] && !IsWindow(paletteDialogs[palette])) paletteDialogs[palette] = nullptr;
  return paletteDialogs[palette];
}

// Returns the dialog without storing it; that is the caller's part. An empty descriptor, an
// unknown template or a failed creation gives null.
HWND paletteCreate(WGPaletteDescriptor* d) {
  if (!d || d->size == 0) return nullptr;
  int palette = paletteForTemplate(d->contentsTemplate);
  if (palette < 0) return nullptr;
  // palettesDockGetWindow is called before palettesDock is read, so a dead dock is never used.
  // Without a dock the screen window becomes the owner and the docked mark is cleared, which keeps
  // the descriptor true to the screen.
  d->dockOrOwner = d->docked && palettesDockGetWindow() ? palettesDock : frameScreen();
  if (d->docked && !palettesDockGetWindow()) d->docked = 0;
  d->undockOwner = frameScreen();
  // A stored descriptor without a title gets the palette's own.
  if (!d->title[0]) std::strncpy(d->title, paletteInfo[palette].title, sizeof d->title - 1);
  d->title[sizeof d->title - 1] = 0;
  // The palettes' dialog resources come with their own palettes; until then an empty dialog.
  HWND dialog = CreateDialogIndirectParamA(frameInstance(), emptyTemplate(), frameMain(),
                                           paletteInfo[palette].proc, reinterpret_cast<LPARAM>(d));
  if (!dialog) return nullptr;
  HWND window = paletteWindowOf(dialog);
  // A procedure that made no palette window leaves the dialog under another parent, so the record
  // is checked before the notification is set.
  if (window && wgPaletteGetRecord(window)) wgPaletteSetNotify(window, paletteDockNotify);
  return dialog;
}

// The message goes to the palette window, because paletteLeastProc swallows a WM_CLOSE sent to the
// dialog itself.
void paletteClose(HWND dialog) {
  HWND window = paletteWindowOf(dialog);
  if (window) SendMessageA(window, WM_CLOSE, 0, 0);
}

// Answers 1 for any descriptor, even when the palette is closed or its template is unknown: the -1
// of the lookup makes paletteGetDialog return null.
int paletteEnable(WGPaletteDescriptor* d, int enable) {
  if (!d) return 0;
  int palette = paletteForTemplate(d->contentsTemplate);
  HWND dialog = paletteGetDialog(palette);
  if (dialog) EnableWindow(dialog, enable ? TRUE : FALSE);
  return 1;
}

int paletteToggle(int palette) {
  if (palette < 0 || palette >= paletteCount) return 0;
  if (HWND dialog = paletteGetDialog(palette)) {
    paletteClose(dialog);
    paletteDialogs[palette] = nullptr;
    return 0;
  }
  WGPaletteDescriptor* d = frameDescriptorGet(paletteInfo[palette].slot);
  if (!d) return 0;
  // Size and template are filled in again, so a palette whose slot was empty can still be opened
  // here, while paletteCreateAll leaves it closed.
  d->size = WG_PALETTE_DESCRIPTOR_SIZE;
  d->contentsTemplate = paletteInfo[palette].templateId;
  paletteDialogs[palette] = paletteCreate(d);
  return paletteDialogs[palette] ? 1 : 0;
}

void paletteCreateAll() {
  for (int i = 0; i < paletteCount; ++i) {
    if (paletteGetDialog(i)) continue;
    WGPaletteDescriptor* d = frameDescriptorGet(paletteInfo[i].slot);
    if (d && d->size) paletteDialogs[i] = paletteCreate(d);
  }
}

LRESULT paletteNotifyBroadcast(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  PaletteNotify record = {window, (uint32_t)message, (uint32_t)wParam, (uint32_t)lParam};
  // A receiver may start another broadcast. The outer record is put back afterwards, so that the
  // receivers still to come find their own record in paletteNotifyCurrent.
  const PaletteNotify* outer = inFlight;
  inFlight = &record;
  UINT notify = messagePaletteNotify();
  LRESULT result = 0;
  // In transform mode the Selection Mask palette alone is told, if it is open.
  if (transformFrameGetMode(projectGetActive())) {
    if (HWND d = paletteGetDialog(paletteSelectionMask))
      result = SendMessageA(d, notify, reinterpret_cast<WPARAM>(&record), 0);
  } else {
    // The shelves and the tuner are never told.
    const int order[] = {paletteInfoBox, paletteToolOptions, paletteSelectionMask, paletteObjects,
                         paletteHistory, paletteBrushEditor};
    // Closed palettes leave the result as it was: with the Brush Editor closed, the answer of the
    // history palette is returned, and with none open, 0.
    for (int p : order)
      if (HWND d = paletteGetDialog(p)) result = SendMessageA(d, notify, reinterpret_cast<WPARAM>(&record), 0);
  }
  inFlight = outer;
  return result;
}

void paletteNotifyAll(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  paletteNotifyBroadcast(window, message, wParam, lParam);
}

const PaletteNotify* paletteNotifyCurrent() { return inFlight; }

uint32_t paletteDockNotify(WGNotify* n) {
  if (!n) return 1;
  switch (n->code) {
    case WG_PALETTE_DOCK_CHOSEN:
      if (palettesDockGetWindow()) wgPaletteDock(n->source, palettesDock);
      break;
    case WG_PALETTE_UNDOCK_CHOSEN:
      wgPaletteUndock(n->source);
      break;
    case WG_PALETTE_DRAG:
      // The mark follows the pointer during the drag. WM_SETCURSOR is sent by hand so that the
      // cursor can follow the new mark at once.
      wgPaletteSetCanDock(n->source, overDock(palettesDockGetWindow(), n->cursorX, n->cursorY) ? 1 : 0);
      SendMessageA(n->source, WM_SETCURSOR, (WPARAM)n->source, HTCLIENT);
      break;
    case WG_PALETTE_DRAG_END:
      if (overDock(palettesDockGetWindow(), n->cursorX, n->cursorY)) wgPaletteDock(n->source, palettesDock);
      // The mark belongs to the drag, so it is cleared whether or not the palette was docked.
      wgPaletteSetCanDock(n->source, 0);
      SendMessageA(n->source, WM_SETCURSOR, (WPARAM)n->source, HTCLIENT);
      break;
    case WG_PALETTE_SETCURSOR:
      SetCursor(cursorTable[cursorSlotArrow]);
      break;
  }
  return 1;
}

// When the dock exists already, this answers 1 and atRight has no effect.
int palettesDockCreate(HWND parent, int atRight) {
  if (palettesDockGetWindow()) return 1;
  int height = GetSystemMetrics(SM_CYSCREEN) - 1 - statusBarGetHeight();
  palettesDock = wgDockCreate(parent, "Palettes", 212, height);
  if (!palettesDock) return 0;
  SetForegroundWindow(palettesDock);
  BringWindowToTop(palettesDock);
  RECT c, w;
  GetClientRect(parent, &c);
  GetWindowRect(palettesDock, &w);
  int x = atRight ? c.right - (w.right - w.left) : 0;
  // Leaves one toolbar height of the dock above the status bar. With a client bottom of 768 and a
  // toolbar height of 20, y is 768 - 20 - 30 - 1 = 717.
  int y = c.bottom - (int)wgGetMetric(WG_METRIC_TOOLBAR_HEIGHT) - statusBarGetHeight() - 1;
  SetWindowPos(palettesDock, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  // Set last, so that placing the dock cannot call palettesDockNotify.
  wgDockSetNotify(palettesDock, palettesDockNotify);
  return 1;
}

void palettesDockClose() {
  if (palettesDockGetWindow()) SendMessageA(palettesDock, WM_CLOSE, 0, 0);
}

// The other dock functions call this before they use palettesDock, which may name a window that
// has since been closed.
HWND palettesDockGetWindow() {
  if (palettesDock && !IsWindow(palettesDock)) palettesDock = nullptr;
  return palettesDock;
}
int palettesDockIsOpen() { return palettesDockGetWindow() ? wgDockIsOpen(palettesDock) : 0; }
int palettesDockIsVisible() { return palettesDockGetWindow() && IsWindowVisible(palettesDock) ? 1 : 0; }
int palettesDockGetWidth() {
  if (!palettesDockGetWindow()) return 0;
  RECT r;
  GetWindowRect(palettesDock, &r);
  // One more than the true width, as ScreenLayoutInput wants it: 212 pixels give 213. A hidden
  // dock still reports its width.
  return r.right - r.left + 1;
}
int palettesDockSetOpen(int open, int repaint) {
  return palettesDockGetWindow() ? wgDockSetOpen(palettesDock, open, repaint) : 0;
}
int palettesDockShow(int show) {
  if (!palettesDockGetWindow()) return 0;
  ShowWindow(palettesDock, show ? SW_SHOW : SW_HIDE);
  return 1;
}

int paletteDockInto(HWND dialog) {
  HWND window = paletteWindowOf(dialog);
  if (!window || !palettesDockGetWindow()) return 0;
  wgPaletteDock(window, palettesDock);
  return 1;
}

int paletteUndockFrom(HWND dialog) {
  HWND window = paletteWindowOf(dialog);
  if (!window) return 0;
  wgPaletteUndock(window);
  return 1;
}

namespace {
const int dockOrder[] = {paletteBrushEditor,   paletteBrushShelf, paletteToolOptions, paletteColorShelf,
                         paletteColorTuner,    paletteInfoBox,    paletteObjects,     paletteSelectionMask,
                         paletteHistory,       paletteBrushEditor};
}

int palettesDockAll() {
  for (int p : dockOrder)
    if (HWND d = paletteGetDialog(p)) paletteDockInto(d);
  return 1;
}

int palettesUndockAll() {
  for (int p : dockOrder)
    if (HWND d = paletteGetDialog(p)) paletteUndockFrom(d);
  return 1;
}

INT_PTR paletteLeastProc(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      WGPaletteDescriptor* d = reinterpret_cast<WGPaletteDescriptor*>(lParam);
      // The palette window comes first, as the dialog moves into it. If it fails, the dialog has
      // no place to live and is destroyed.
      HWND window = wgPaletteCreate(d);
      if (!window) {
        DestroyWindow(dialog);
        return FALSE;
      }
      RECT r;
      GetWindowRect(dialog, &r);
      int width = r.right - r.left, height = r.bottom - r.top;
      SetParent(dialog, window);
      SetWindowPos(dialog, nullptr, 1, WG_PALETTE_CAPTION_HEIGHT + 1, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
      wgPaletteSetUserData(window, dialog);
      // One pixel of border on each side plus the caption, matching the offset above: a dialog of
      // 198 by 65 needs a window 200 wide and 67 plus the caption high.
      wgPaletteSetSize(window, width + 2, height + WG_PALETTE_CAPTION_HEIGHT + 2, 1);
      wgPaletteSetExpanded(window, d->expanded, 1);
      // The empty template has no WS_VISIBLE, so the dialog stays hidden until it is shown here.
      ShowWindow(dialog, SW_SHOW);
      ShowWindow(window, SW_SHOW);
      return FALSE;
    }
    case WM_CLOSE:
      // The palette window closes the palette; its destruction takes the dialog with it.
      return TRUE;
    case WM_PARENTNOTIFY:
    case WM_MOUSEACTIVATE:
      messageLoopSetDialog(dialog);
      return FALSE;
    case WM_DESTROY: {
      // The procedure is not told which palette it serves, so it looks the dialog up. One
      // destroyed while being created was not stored yet and gives -1.
      int p = paletteForDialog(dialog);
      if (p >= 0) paletteDialogs[p] = nullptr;
      if (messageLoopGetDialog() == dialog) messageLoopSetDialog(nullptr);
      return FALSE;
    }
  }
  return FALSE;
}

HWND paletteDialogFromWindow(HWND window) {
  if (!window) return nullptr;
  for (int i = 0; i < paletteCount; ++i) {
    HWND d = paletteGetDialog(i);
    if (d && (d == window || IsChild(d, window))) return d;
  }
  return nullptr;
}
