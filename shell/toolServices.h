// The current tool and the tool box: which tool is chosen, the variant each multi-tool family
// remembers, the tool box row along the bottom of the screen with its drawers, and the transform
// frame's cursors.
#pragma once
#include <windows.h>
#include <cstdint>

struct Project;

// One tool of a family: its pictures in a drawer and in the tool box row (the same names), whether
// an open drawer shows it pressed, and its id.
struct ToolButton {
  HBITMAP drawerRaised, drawerSunken;
  HBITMAP boxRaised, boxSunken;
  int32_t pressed;
  int32_t tool;
};

enum { toolFamilyMaxButtons = 4 };

// The tools of one family (4, 5, 7, 8, 10, 15 and 16) in drawer order and the one it remembers.
struct ToolFamily {
  int32_t count;
  int32_t cellWidth, cellHeight;
  ToolButton buttons[toolFamilyMaxButtons];
  int32_t currentIndex;
  int32_t currentId;  // always the id of the button at currentIndex
};

// The record of a family (null for families of one tool that have none).
ToolFamily* toolFamilyGet(int32_t family);
// The tool a family gives when it is chosen: its remembered variant, or the family number itself
// for a family of one tool; 0 for a number that is no family.
int32_t toolFamilyRemembered(int32_t family);
// 1 for every id the program knows: 0 (none), 1000 (ruler drag), 1 to 18 and each family's tools.
int toolIsKnown(int32_t tool);

int32_t toolGetCurrent();
// Stores the current tool and does nothing else (a click in the tool box).
void toolSetCurrent(int32_t tool);
// A family number chooses the family's remembered tool (the current family's number steps to its
// next variant, family 5 always gives 105), a full id that very tool and makes it remembered. The
// tool box shows it, the active view takes its cursor and the palettes are told. 0 for an id the
// program does not know, which changes nothing.
int toolSelect(int32_t tool);

// Reports toolSelect calls and drawer records made and freed (tests).
typedef void (*ToolTrace)(const char* event, int32_t value);
void toolSetTrace(ToolTrace trace);
void toolTrace(const char* event, int32_t value);

int toolBoxRegisterClasses(HINSTANCE instance);
HWND toolBoxCreate(int x, int y, int width);
HWND toolBoxGetWindow();
int toolBoxGetHeight();
int toolBoxEnable(int enable);
// Rebuilds the row for a new current tool: its slot sunken, the slot keeping the variant chosen.
void toolBoxShowTool(int32_t tool);
// The slot (0 to 17) under a screen point and its client rectangle; -1 off the slots.
int toolBoxHitTest(POINT screen, RECT* slotRect);
// Opens the drawer of a family above a slot; 1 when its window was made.
int toolBoxDrawerOpen(ToolFamily* family, int x, int y, HWND owner, const RECT* ownerRect);
// The Tool Options palette's Select panel writes the current marquee shape on its button.
int toolOptionsSelectRefresh();

int transformFrameLoadCursors();
// The transform frame's cursors in load order (409, 415, 412, 411, 413, 410, 414, arrow).
HCURSOR transformFrameGetCursor(int index);
