// Filter runs: an "ImageFilter" server on the active object's pixels or layer mask, with 128-pixel
// tile backups that become the run's undo step or are put back when the server does not keep its result.
#pragma once
#include <windows.h>

#include "host/serverRegistry.h"
#include "image/object.h"

struct Project;

// One run; 1 after a run (kept or discarded), 0 when it could not start.
int filterApply(Project* project, Object* object, ServerRecord* server);
// Finds the id's server (from 50000, in the class's order) and runs it on the active object, refusing
// a second run while one is open.
int filterRunGuarded(int id);
// The server of the most recent run, or none since start-up.
ServerRecord* filterGetLast();
// Test seam: called inside every run right after the set-up message, with the run's project.
void filterSetSetUpHook(void (*hook)(Project* project));

LRESULT cmdFilter(HWND window, WPARAM wParam, LPARAM lParam);
LRESULT cmdRedoLastFilter(HWND window, WPARAM wParam, LPARAM lParam);
