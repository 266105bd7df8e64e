/*
 * Draws the common face of the option panels, answers the messages they share, and makes and reads
 * their controls. A panel procedure handles its own messages first and passes the rest to
 * panelCommon, whose return value says whether the message was known and whose result parameter
 * then carries the answer. Controls are found by id inside the given panel, so an id must be
 * unique there. Loaded menus are the only state kept here, shared by all callers.
 */
#include "tools/win32/toolOptionsKit.h"

#include <cstdio>
#include <map>

#include "shell/blendMenu.h"
#include "shell/startup.h"
#include "wg/button.h"
#include "wg/draw.h"
#include "wg/edit.h"
#include "wg/popupMenu.h"
#include "wg/scheme.h"
#include "wg/slider.h"
#include "wg/toolkit.h"

void panelPaint(HWND panel, const int* bandHeights, int bandCount, const PanelGroove* grooves, int grooveCount) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(panel, &ps);
  RECT client;
  GetClientRect(panel, &client);
  // The whole client area is filled here because panelCommon claims WM_ERASEBKGND without drawing.
  FillRect(dc, &client, wgGetSysColorBrush(COLOR_BTNFACE));
  int top = 0;
  for (int i = 0; i <= bandCount; ++i) {
    RECT band = {0, top, client.right, i < bandCount ? top + bandHeights[i] : client.bottom};
    wgBevelDrawRect(dc, &band, WG_BEVEL_DOUBLE);
    // Each band starts one pixel above the end of the one before.
    top = band.bottom - 1;
  }
  for (int i = 0; i < grooveCount; ++i)
    wgBevelDraw(dc, grooves[i].x, grooves[i].y, grooves[i].width ? grooves[i].width : 100, 2, WG_BEVEL_SUNKEN);
  EndPaint(panel, &ps);
}

// result is written only when the return value is 1, so a caller must not use it after a 0 unless
// it set a value itself.
int panelCommon(HWND panel, UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result, const int* pushIds,
                int pushCount) {
  switch (message) {
    case WM_ERASEBKGND:
      *result = TRUE;
      return 1;
    // The brush handle itself is the answer: Windows paints the label's background with it, and
    // the transparent mode keeps the text from adding a box of its own.
    case WM_CTLCOLORSTATIC: {
      HDC dc = reinterpret_cast<HDC>(wParam);
      SetBkMode(dc, TRANSPARENT);
      SetTextColor(dc, wgGetSysColor(COLOR_BTNTEXT));
      *result = reinterpret_cast<INT_PTR>(wgGetSysColorBrush(COLOR_BTNFACE));
      return 1;
    }
    case WM_SETCURSOR:
      SetCursor(LoadCursor(nullptr, IDC_ARROW));
      // For this message a dialog procedure's return value only says that it was handled. The real
      // answer has to go into DWLP_MSGRESULT, where TRUE stops further cursor handling.
      SetWindowLongPtrA(panel, DWLP_MSGRESULT, TRUE);
      *result = TRUE;
      return 1;
    case WM_ACTIVATE:
    case WM_PARENTNOTIFY:
    case WM_MOUSEACTIVATE:
      // A click into a panel makes the palette's dialog the loop's dialog, so its fields get the keys.
      messageLoopSetDialog(GetParent(panel));
      *result = FALSE;
      return 1;
    case WM_DRAWITEM: {
      const DRAWITEMSTRUCT* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      bool push = false;
      for (int i = 0; i < pushCount; ++i)
        if (item && (int)item->CtlID == pushIds[i]) push = true;
      if (push)
        wgPushButtonDraw(item);
      else
        wgPopupButtonDraw(item);
      *result = TRUE;
      return 1;
    }
  }
  return 0;
}

// Callers share the stored handle and must not destroy it. A failed load leaves a null entry, so
// the next call tries again.
HMENU panelMenu(int resource) {
  static std::map<int, HMENU> menus;
  HMENU& menu = menus[resource];
  if (!menu) menu = LoadMenuA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(resource));
  return menu;
}

void panelTrackMenu(HWND panel, int buttonId, int resource) {
  HMENU menu = panelMenu(resource);
  HWND button = GetDlgItem(panel, buttonId);
  if (!menu || !button) return;
  // GetWindowRect gives screen coordinates, which a popup menu needs, whatever the panel's
  // position.
  RECT r;
  GetWindowRect(button, &r);
  wgTrackPopupMenu(GetSubMenu(menu, 0), 0, r.left, r.bottom, 0, panel, nullptr);
}

void panelSetText(HWND panel, int id, const char* text) {
  HWND control = GetDlgItem(panel, id);
  if (!control) return;
  SetWindowTextA(control, text);
  // Asks for a repaint so that the new text shows on owner-drawn buttons too.
  InvalidateRect(control, nullptr, FALSE);
}

void panelPopupButton(HWND panel, const char* text, int x, int y, int width, int height, int id) {
  wgButtonCreate(panel, text, x, y, width, height, id);
}

void panelBlendButton(HWND panel, int id) {
  panelPopupButton(panel, "Normal", panelBlendButtonX, panelBlendButtonY, 88, 20, id);
}

// mode is written only for a command of the blend menu; for any other it keeps the caller's value.
int panelBlendChoice(HWND panel, int buttonId, UINT command, int32_t* mode) {
  uint32_t chosen = 0;
  if (!blendMenuModeForCommand(command, &chosen)) return 0;
  for (int i = 0; i < blendMenuItemCount; ++i)
    if (blendMenuEntries()[i].command == command) panelSetText(panel, buttonId, blendMenuEntries()[i].text);
  *mode = (int32_t)chosen;
  return 1;
}

// The label shows the raw slider position, not a percentage: full is 255.
void panelOpacityRow(HWND panel, const char* label, int valueId, int sliderId, int32_t start) {
  wgStaticCreate(panel, label, 96, 4, 64, 15, panelLabelId);
  char text[16];
  std::snprintf(text, sizeof text, "%u", (unsigned)start);
  wgStaticCreate(panel, text, 176, 4, 20, 15, valueId);
  wgSliderCreate(panel, label, 96, 24, 100, 12, sliderId);
  HWND slider = GetDlgItem(panel, sliderId);
  wgSliderSetRange(slider, 0, 255, 0);
  wgSliderSetPos(slider, start, 0);
}

// format must take exactly one unsigned number. The text is cut off after 15 characters.
int32_t panelSliderToLabel(HWND panel, int sliderId, int valueId, const char* format) {
  int32_t position = 0;
  wgSliderGetPos(GetDlgItem(panel, sliderId), &position);
  char text[16];
  std::snprintf(text, sizeof text, format, (unsigned)position);
  panelSetText(panel, valueId, text);
  return position;
}

// Made empty first and filled quietly, so that building a panel does not run its change handler
// and call a setter.
void panelEdit(HWND panel, int x, int y, int width, int height, int id, int32_t start) {
  wgEditCreate(panel, "", x, y, width, height, id);
  wgEditSetIntQuiet(GetDlgItem(panel, id), start, 0, 0);
}

int panelEditInt(HWND panel, int id, int32_t* value) {
  *value = 0;
  HWND field = GetDlgItem(panel, id);
  if (!field) return 0;
  return wgEditGetInt(field, value, 0) ? 1 : 0;
}

// Looks at the notification code only; the caller still has to compare the control id in the low
// word.
int panelFieldChanged(WPARAM wParam) { return HIWORD(wParam) == EN_CHANGE; }

void panelEnable(HWND panel, int id, int enable) {
  if (HWND control = GetDlgItem(panel, id)) EnableWindow(control, enable ? TRUE : FALSE);
}
