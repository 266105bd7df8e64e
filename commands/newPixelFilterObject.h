// Object > Create > Pixel Filter Object...: a live object whose pixels a PixelFilter server makes
// from what lies beneath it, with its own open server instance for the object's whole life.
#pragma once
#include <windows.h>

struct Object;
struct Project;
struct ServerRecord;

enum {
  pixelFilterNameSize = 1024,    // what the Name field takes; object names keep 255 of it
  pixelFilterServerFirstId = 28672,
  pixelFilterServerMaxItems = 4096
};

// The "New Pixel Filter..." dialog: the chosen server (also remembered for the next time), or
// none when it was cancelled (which forgets the remembered one) or there is no PixelFilter server.
ServerRecord* pixelFilterChoose(Project* project);
ServerRecord* pixelFilterGetRemembered();
// The name typed the last time OK was pressed.
const char* pixelFilterGetName();

// Steps after the dialog: the object named name on top of the project's stack with the step
// "New Pixel Filter", its server opened and asked to edit its parameters, the canvas re-rendered.
// The new object, or none (with everything freed and "Not enough memory!" shown).
Object* pixelFilterObjectAdd(Project* project, ServerRecord* server, const char* name);

LRESULT cmdNewPixelFilterObject(HWND window, WPARAM wParam, LPARAM lParam);
