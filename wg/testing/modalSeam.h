// Test programs only (library wgTesting): answers for the modal toolkit dialogs, so that a test
// reaches a message box or a dialog without a person and without timers racing it.
//
// Once installed, every wgMessageBox / wgDialogBox / wgPlainDialogBox / wgFrameDialogBox call takes
// the next queued answer: the dialog initialises as usual, the answer's field values are written
// into its controls, the optional inspector runs, and the answer's id reaches the dialog as the
// WM_COMMAND of that button, so the dialog's own code decides and ends it. A dialog opened with no
// answer queued ends at once with -1 and is logged as unanswered; one that stays open after its
// answer takes the next one, or ends with -1 when none is left.
#pragma once

#include <windows.h>
#include <stdint.h>

void wgSeamInstall();
void wgSeamRemove();

typedef void (*WGSeamInspect)(HWND dialog, void* data);

// Queues the answer of the next modal dialog: the id of the button (1 OK, 2 Cancel, 6 Yes, ...);
// id 0 sends no command (for an inspector that works the dialog itself).
void wgSeamAnswer(int id);
// The same, with a function that looks at the open dialog just before the answer is given.
void wgSeamAnswerWith(int id, WGSeamInspect inspect, void* data);
// Adds a field value to the answer queued last: the control with this id (anywhere inside the
// dialog) receives the text (edit fields and labels), or the number (check boxes: "0" or "1").
void wgSeamAnswerField(int controlId, const char* text);

int wgSeamPending();  // answers not yet taken
void wgSeamClear();   // forgets the queue and the log

// What the seam saw: one entry per modal dialog, in opening order.
struct WGSeamShown {
  char title[256];
  char text[1024];  // the text of a message box
  int messageBox;   // 1 for a message box
  uint32_t type;    // the message box type
  int answered;     // 0 when no answer was queued
  int stuck;        // 1 when the dialog ended with -1 because it stayed open after its answers
};
int wgSeamShownCount();
WGSeamShown wgSeamShownAt(int index);
