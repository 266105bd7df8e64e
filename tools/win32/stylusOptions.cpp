// The "Brush/Stylus Options..." dialog of the Brush Options panel: which stylus input each of four
// brush properties follows. OK keeps the choices, Cancel puts back those it opened with.
#include "tools/win32/toolOptionsKit.h"
#include "wg/button.h"
#include "wg/edit.h"
#include "wg/window.h"
#include "menuLayout.h"

namespace {

// Each choice is a single bit, as stylusInputName reads it: 1 is "None", 2 is "Pressure".
// stylusMappingReset repeats these start values, so both lists have to change together.
StylusMapping mapping = {2, 1, 1, 1, 2, 1, 1, 1, 0};

// Row i has the button id firstRowButton + i. The row loop, word and the range tests all count on
// that run of ids being unbroken.
enum { firstRowButton = 38912, rowCount = 4 };

// Finds the choice that belongs to a row's button. Any other id gives null, which covers a
// lastButton that does not name a row.
uint32_t* word(StylusMapping* m, uint32_t button) {
  switch (button) {
    case firstRowButton: return &m->opacity;
    case firstRowButton + 1: return &m->size;
    case firstRowButton + 2: return &m->color;
    case firstRowButton + 3: return &m->rotation;
  }
  return nullptr;
}

StylusMapping* of(HWND dialog) {
  WGWindowRecord* r = wgWindowGetRecord(dialog);
  return r ? reinterpret_cast<StylusMapping*>(r->userParam) : nullptr;
}

}  // namespace

StylusMapping* stylusMappingGet() { return &mapping; }

void stylusMappingReset() { mapping = {2, 1, 1, 1, 2, 1, 1, 1, 0}; }

// 1 and any value without a case of its own read as "None".
const char* stylusInputName(uint32_t input) {
  switch (input) {
    case 2: return "Pressure";
    case 4: return "Azimuth";
    case 8: return "Altitude";
    case 16: return "Twist";
  }
  return "None";
}

// The dialog edits the shared mapping in place, so whoever holds the pointer from stylusMappingGet
// sees a choice at once, before OK is pressed.
INT_PTR stylusOptionsShow(HWND owner) {
  return wgDialogBox(owner, "Brush/Stylus Options...", 0, 0, 224, 180, stylusOptionsProc,
                     reinterpret_cast<LPARAM>(&mapping));
}

LRESULT CALLBACK stylusOptionsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      StylusMapping* m = reinterpret_cast<StylusMapping*>(lParam);
      if (!m) return TRUE;
      // Taken before any button can be pressed, so Cancel can undo several changes to the same row
      // in one go.
      m->savedOpacity = m->opacity;
      m->savedSize = m->size;
      m->savedColor = m->color;
      m->savedRotation = m->rotation;
      static const char* const labels[rowCount] = {"Opacity", "Size", "Color", "Rotation"};
      for (int i = 0; i < rowCount; ++i) {
        const int y = 32 + 28 * i;
        wgStaticCreate(dialog, labels[i], 16, y, 64, 20, panelLabelId);
        panelPopupButton(dialog, stylusInputName(*word(m, firstRowButton + i)), 80, y, 104, 20, firstRowButton + i);
      }
      // Only fills panelMenu's store, so the first click on a button finds the menu already
      // loaded.
      panelMenu(417);
      return TRUE;
    }
    case WM_COMMAND: {
      StylusMapping* m = of(dialog);
      const uint32_t id = LOWORD(wParam);
      if (!m) {
        // Without a mapping the rows cannot work, but OK and Cancel must still be able to close
        // the dialog.
        if (id == 1 || id == 2) wgWindowClose(dialog, id == 1 ? 1 : 0);
        return 0;
      }
      if (id >= firstRowButton && id < firstRowButton + rowCount) {
        // The menu's command names an input but not a row, so the row has to be remembered until
        // that command arrives.
        m->lastButton = id;
        panelTrackMenu(dialog, (int)id, 417);
      } else if (id >= commandStylusNone && id <= commandStylusTwist) {
        // The item's distance from commandStylusNone becomes the bit to set: distance 0 gives 1,
        // "None", and distance 1 gives 2, "Pressure". The menu ids must therefore stay consecutive
        // and in the order of stylusInputName.
        uint32_t* w = word(m, m->lastButton);
        if (!w) return 0;
        *w = 1u << (id - commandStylusNone);
        panelSetText(dialog, (int)m->lastButton, stylusInputName(*w));
      } else if (id == 1) {
        // Nothing to store: the choices are already in the mapping.
        wgWindowClose(dialog, 1);
      } else if (id == 2) {
        m->opacity = m->savedOpacity;
        m->size = m->savedSize;
        m->color = m->savedColor;
        m->rotation = m->savedRotation;
        wgWindowClose(dialog, 0);
      }
      return 0;
    }
    case WM_DRAWITEM: {
      const DRAWITEMSTRUCT* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (!item || item->CtlID < firstRowButton || item->CtlID >= firstRowButton + rowCount) return 0;
      wgPopupButtonDraw(item);
      return TRUE;
    }
    case WM_CTLCOLORSTATIC: {
      INT_PTR result = 0;
      panelCommon(dialog, message, wParam, lParam, &result);
      return result;
    }
    case WM_SETCURSOR:
      SetCursor(LoadCursor(nullptr, IDC_ARROW));
      return 1;
  }
  return 0;
}
