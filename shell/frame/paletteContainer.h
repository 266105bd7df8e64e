// The nine palettes (modeless dialogs inside toolkit palette windows), the Palettes dock at the right
// edge of the screen window, the descriptors of the palettes and tear-offs, and the broadcast that
// tells the palettes what happens in the project views.
#pragma once
#include <windows.h>

#include <cstdint>

#include "wg/notify.h"
#include "wg/palette.h"

// The record sent with WM_PALETTE_NOTIFY; all zero when the current tool changed.
struct PaletteNotify {
  HWND window;
  uint32_t message;
  uint32_t wParam;
  uint32_t lParam;
};

// The palettes, in start-up order.
enum PaletteId {
  paletteToolOptions,
  paletteBrushShelf,
  paletteColorShelf,
  paletteColorTuner,
  paletteInfoBox,
  paletteObjects,
  paletteSelectionMask,
  paletteHistory,
  paletteBrushEditor,
  paletteCount
};

// The descriptors of the palettes and tear-offs by configuration slot (0 to 21). The profile keeps
// them once it is loaded; until a source is set the program's own default layout is used.
typedef WGPaletteDescriptor* (*DescriptorSource)(int slot);
void frameDescriptorsSetSource(DescriptorSource source);
WGPaletteDescriptor* frameDescriptorGet(int slot);
// Lays the program's own descriptors out as for a new user.
void frameDescriptorsDefault();

int paletteDescriptorSlot(int palette);
int paletteTemplate(int palette);
// The palette a View > Palettes item toggles; -1 for other ids.
int paletteForCommand(int id);
// The variable holding a palette's dialog (null while closed).
HWND* paletteGetHandle(int palette);
HWND paletteGetDialog(int palette);
// A palette dialog's WM_DESTROY: the palette's handle and the message loop let go of the dialog.
void paletteDialogForget(HWND dialog, int palette);

HWND paletteCreate(WGPaletteDescriptor* descriptor);
void paletteClose(HWND dialog);
int paletteEnable(WGPaletteDescriptor* descriptor, int enable);
// Opens a closed palette from its descriptor or closes an open one; 1 when it is open afterwards.
int paletteToggle(int palette);
// Start-up: each palette from its descriptor, in the order of PaletteId.
void paletteCreateAll();

// The broadcast, sent to the palettes in order; the result of the last send.
LRESULT paletteNotifyBroadcast(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void paletteNotifyAll(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The record being sent now (null between broadcasts): a receiver takes WM_PALETTE_NOTIFY only
// when its wParam is this record, so no other sender can hand it an address.
const PaletteNotify* paletteNotifyCurrent();

uint32_t paletteDockNotify(WGNotify* notify);

int palettesDockCreate(HWND parent, int atRight);
void palettesDockClose();
HWND palettesDockGetWindow();
int palettesDockIsOpen();
int palettesDockIsVisible();
int palettesDockGetWidth();
int palettesDockSetOpen(int open, int repaint);
int palettesDockShow(int show);
int paletteDockInto(HWND dialog);
int paletteUndockFrom(HWND dialog);
int palettesDockAll();
int palettesUndockAll();

// The palettes' own dialog procedures; those whose palette is not built make an empty palette
// window with the right title and template.
INT_PTR CALLBACK brushShelfProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK colorTunerProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK colorShelfProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK infoBoxProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK toolOptionsPaletteProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK objectsPaletteProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK selectionMaskProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK historyPaletteProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR CALLBACK brushEditorProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// What an empty palette does: makes its palette window from the descriptor (WM_INITDIALOG), becomes
// the loop's dialog when it gets the focus, and clears its handle when destroyed.
INT_PTR paletteLeastProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// The open palette dialog that holds the window (or is it); null for any other window. The message
// loop makes it the loop's dialog while the focus is inside it, so keys typed into a palette's field
// reach that field rather than the accelerators.
HWND paletteDialogFromWindow(HWND window);
