// What every option panel of the Tool Options palette shares: the banded face, the label colours,
// popup buttons and their menus, the Opacity row, the blend-mode button and reading fields.
// Panels answer WM_INITDIALOG with FALSE, so that making them never moves the keyboard into one.
// Labels are as wide as the room up to the next control, so their texts show whole.
#pragma once
#include <windows.h>

#include <cstdint>

#include "tools/toolOptions.h"

enum { panelLabelId = -1, panelBlendButtonX = 4, panelBlendButtonY = 8 };

// A groove under a slider's label: 100 x 2 unless said.
struct PanelGroove {
  int x, y, width;
};

// WM_PAINT: the face colour and the double-bevel bands of the given heights, the last band reaching
// the bottom (count 0: one band over the whole panel), then the grooves.
void panelPaint(HWND panel, const int* bandHeights, int bandCount, const PanelGroove* grooves, int grooveCount);
// The messages every panel answers alike (label colours, cursor, the loop's dialog, owner-drawn
// buttons: the ids in pushIds are push buttons, every other one a popup button). 0 when the
// message is not one of them.
int panelCommon(HWND panel, UINT message, WPARAM wParam, LPARAM lParam, INT_PTR* result, const int* pushIds = nullptr,
                int pushCount = 0);

// A menu resource, loaded the first time and kept.
HMENU panelMenu(int resource);
// Opens the menu's first submenu at the button's lower-left corner; the chosen item comes back to
// the panel as WM_COMMAND.
void panelTrackMenu(HWND panel, int buttonId, int resource);
void panelSetText(HWND panel, int id, const char* text);
// A popup button with its text.
void panelPopupButton(HWND panel, const char* text, int x, int y, int width, int height, int id);
// The blend button at 4, 8 showing "Normal".
void panelBlendButton(HWND panel, int id);
// An item of the blend menu: its mode, and the button takes its text; 0 for any other id.
int panelBlendChoice(HWND panel, int buttonId, UINT command, int32_t* mode);
// The Opacity (Pressure, Exposure) row with the start value shown in its slider and label.
void panelOpacityRow(HWND panel, const char* label, int valueId, int sliderId, int32_t start);
// A slider's position, also written into its value label ("%u", or with a format).
int32_t panelSliderToLabel(HWND panel, int sliderId, int valueId, const char* format = "%u");
// A field at (x, y) with a start value put in without telling the panel.
void panelEdit(HWND panel, int x, int y, int width, int height, int id, int32_t start);
// 1 and the number when the field's text is one; 0 and 0 otherwise.
int panelEditInt(HWND panel, int id, int32_t* value);
// 1 for a WM_COMMAND that says a field's text changed.
int panelFieldChanged(WPARAM wParam);
void panelEnable(HWND panel, int id, int enable);

// Each file's copies back to their start values.
void selectPanelsReset();
void paintPanelsReset();
void fillPanelsReset();
void stylusMappingReset();

// Calls a setter of the table unless the entry is null.
template <typename F, typename... A>
void panelCall(F f, A... args) {
  if (f) f(args...);
}
