/*
 * Keeps the current tool and the variant each tool family remembers, and finds the cursors for
 * them. An id modulo 100 is its family: 208 belongs to family 8, and ids 1 to 18 are the bare
 * family numbers. toolSelect is the full path: it updates the family's record and the current
 * tool, then the tool box, the Brush Shelf, the view's cursor and the palettes, while
 * toolSetCurrent changes the id alone. The records are shared: toolFamilyGet hands out pointers
 * into them, and an open drawer changes them directly.
 */
#include "shell/toolServices.h"

#include "palettes/brushShelf.h"
#include "shell/frame/paletteContainer.h"
#include "shell/prefs/prefs.h"
#include "shell/project/project.h"
#include "shell/startup.h"
#include "shell/toolHandlers.h"

namespace {
int32_t currentTool;
// Seven cursors from resources and the arrow at index 7; null until transformFrameLoadCursors has
// run.
HCURSOR frameCursors[8];
ToolTrace traceProc;

// The families of several tools (and family 5, whose one tool is 105) with the tools they
// remember at start.
ToolFamily families[] = {
    {4, 36, 36, {{}, {}, {}, {}}, 0, 0},
    {1, 36, 36, {{}, {}, {}, {}}, 0, 0},
    {2, 36, 36, {{}, {}, {}, {}}, 1, 0},
    {3, 36, 36, {{}, {}, {}, {}}, 0, 0},
    {2, 36, 36, {{}, {}, {}, {}}, 0, 0},
    {4, 36, 36, {{}, {}, {}, {}}, 0, 0},
    {2, 36, 36, {{}, {}, {}, {}}, 0, 0},
};
// Runs parallel to families and familyTools: index 2 is family 7, which starts at button 1,
// toolObjectMove. A new family needs an entry in all three and a higher 7 in the loops.
const int32_t familyNumbers[] = {4, 5, 7, 8, 10, 15, 16};
const int32_t familyTools[][toolFamilyMaxButtons] = {
    {toolRectangle, toolEllipse, toolSingleColumn, toolSingleRow},
    {toolFreeSelection},
    {toolMoveSelection, toolObjectMove},
    {toolPen, toolPaintbrush, toolAirbrush},
    {toolEraser, toolMagicEraser},
    {toolDodge, toolBurn, toolSpongeSaturate, toolSpongeDesaturate},
    {toolFocusBlur, toolFocusSharpen},
};

// Fills in the tool ids on first use, so code should reach the records through here or
// toolFamilyGet.
ToolFamily* familiesReady() {
  static bool filled = false;
  if (!filled) {
    filled = true;
    for (int f = 0; f < 7; ++f) {
      for (int b = 0; b < families[f].count; ++b) families[f].buttons[b].tool = familyTools[f][b];
      families[f].currentId = families[f].buttons[families[f].currentIndex].tool;
    }
  }
  return families;
}

int buttonIndexOf(const ToolFamily* family, int32_t tool) {
  for (int b = 0; b < family->count; ++b)
    if (family->buttons[b].tool == tool) return b;
  return -1;
}

HCURSOR cursorOf(int resource) {
  if (resource == 0) return cursorTable[cursorSlotArrow] ? cursorTable[cursorSlotArrow] : LoadCursor(nullptr, IDC_ARROW);
  // Prefers the cursor already in the program's table; one that is not there is loaded from the
  // resources.
  for (int slot = 0; slot < cursorTableSize; ++slot)
    if (cursorTableResources[slot] == resource && cursorTable[slot]) return cursorTable[slot];
  return LoadCursorA(programGetInstance(), MAKEINTRESOURCEA(resource));
}

// The cursor resource of a tool (0 for the standard arrow); alt swaps the toning and focus pairs.
int cursorResourceOf(int32_t tool, bool alt) {
  switch (tool) {
    case toolMagnifier: return 130;
    case toolPan: return 186;
    case toolCrop:
    case toolRectangle:
    case toolEllipse:
    case toolSingleColumn:
    case toolSingleRow:
    case toolFreeSelection: return 249;
    case toolMagicWand: return 178;
    case toolMoveSelection: return 300;
    case toolObjectMove: return 489;
    case toolPen: return 436;
    case toolPaintbrush: return 435;
    case toolAirbrush: return 499;
    case toolPaintCan: return 365;
    case toolEraser: return 492;
    case toolMagicEraser: return 494;
    case toolLine: return 496;
    case toolGradient: return 495;
    case toolClone: return 445;
    case toolFingerPaint: return 450;
    case toolDodge: return alt ? 448 : 449;
    case toolBurn: return alt ? 449 : 448;
    case toolSpongeSaturate:
    case toolSpongeDesaturate: return 447;
    case toolFocusBlur: return alt ? 451 : 452;
    case toolFocusSharpen: return alt ? 452 : 451;
    case toolText: return 177;
    case toolColorPicker: return 131;
    default: return 0;
  }
}
}  // namespace

ToolFamily* toolFamilyGet(int32_t family) {
  ToolFamily* all = familiesReady();
  for (int f = 0; f < 7; ++f)
    if (familyNumbers[f] == family) return &all[f];
  return nullptr;
}

// A family without a record is its own only tool, so its number is returned; outside 1 to 18 the
// result is 0.
int32_t toolFamilyRemembered(int32_t family) {
  if (family < 1 || family > 18) return 0;
  ToolFamily* f = toolFamilyGet(family);
  return f ? f->currentId : family;
}

// 208 is known; 508 also falls in family 8, but no button has that id, so it is not.
int toolIsKnown(int32_t tool) {
  if (tool == 0 || tool == toolRulerOrigin || (tool >= 1 && tool <= 18)) return 1;
  if (tool < 100) return 0;
  ToolFamily* f = toolFamilyGet(tool % 100);
  return f && buttonIndexOf(f, tool) >= 0 ? 1 : 0;
}

void toolSetTrace(ToolTrace trace) { traceProc = trace; }
void toolTrace(const char* event, int32_t value) {
  if (traceProc) traceProc(event, value);
}

int32_t toolGetCurrent() { return currentTool; }

void toolSetCurrent(int32_t tool) {
  if (toolIsKnown(tool)) currentTool = tool;
}

// A variant's id picks that variant. A bare family number picks the remembered one, or the next
// when the family is already current.
int toolSelect(int32_t tool) {
  toolTrace("toolSelect", tool);
  // An id outside the table would pick no button of its family.
  if (!toolIsKnown(tool)) return 0;
  int32_t family = tool % 100;
  ToolFamily* f = toolFamilyGet(family);
  int32_t chosen = tool;
  if (f && f->count > 1) {
    if (tool != family) {
      f->currentIndex = buttonIndexOf(f, tool);
    } else if (currentTool % 100 == family && tool != toolRulerOrigin) {
      // With the Pen (108) current, 8 gives 208; from 308 it wraps round to 108.
      f->currentIndex = (f->currentIndex + 1) % f->count;
    }
    f->currentId = f->buttons[f->currentIndex].tool;
    chosen = f->currentId;
  } else if (f) {
    // The family of one tool: 5 becomes 105.
    chosen = f->currentId;
  }
  currentTool = chosen;
  // Needs the record updated above, since it draws the family's remembered button.
  toolBoxShowTool(chosen);
  // The Brush Shelf shows the pen shelf for the Pen and the brush shelf for the Paintbrush.
  brushShelfToolChanged(chosen);
  // toolBoxShowTool changed only the strips, so the window is repainted here.
  if (HWND box = toolBoxGetWindow()) {
    InvalidateRect(box, nullptr, FALSE);
    UpdateWindow(box);
  }
  if (Project* active = projectGetActive())
    if (HWND view = projectGetView(active)) SendMessageA(view, WM_SETCURSOR, 0, 0);
  paletteNotifyAll(nullptr, 0, 0, 0);
  return 1;
}

// Also makes the tool current, without notifying anyone.
void toolSetCursor(int32_t tool) {
  if (!toolIsKnown(tool)) {
    SetCursor(cursorOf(0));
    return;
  }
  // The low bit of GetKeyState is the Caps Lock toggle, the sign bit means a key is held down.
  bool precise = prefsGet(prefsKeyCursorStyle, nullptr) == 1 || (GetKeyState(VK_CAPITAL) & 1);
  bool alt = GetKeyState(VK_MENU) < 0;
  currentTool = tool;
  int32_t family = tool % 100;
  // The multi-tool families show the tool they remember.
  int32_t shown = tool;
  if (family == 7 || family == 8 || family == 10 || family == 15 || family == 16) shown = toolFamilyRemembered(family);
  int resource;
  // The text tool keeps its own cursor even in precise mode.
  if (shown == toolText) resource = 177;
  else if (precise) resource = 249;
  else resource = cursorResourceOf(shown, alt);
  SetCursor(cursorOf(resource));
}

// Stops at the first cursor that fails, keeping those already loaded; 1 only when all eight are
// there.
int transformFrameLoadCursors() {
  static const int ids[7] = {409, 415, 412, 411, 413, 410, 414};
  for (int i = 0; i < 7; ++i) {
    frameCursors[i] = LoadCursorA(programGetInstance(), MAKEINTRESOURCEA(ids[i]));
    if (!frameCursors[i]) return 0;
  }
  frameCursors[7] = LoadCursor(nullptr, IDC_ARROW);
  return frameCursors[7] ? 1 : 0;
}

HCURSOR transformFrameGetCursor(int index) { return index >= 0 && index < 8 ? frameCursors[index] : nullptr; }
