// Import runs: an "ImageImporter" server delivers pictures, each of which becomes a project "New"
// with one opaque object "Background".
#pragma once
#include <windows.h>

#include "host/serverRegistry.h"

// One run; 1 after a run (also when the server could not be started), 0 without a server.
int importRun(HWND parent, ServerRecord* server);

LRESULT cmdImport(HWND window, WPARAM wParam, LPARAM lParam);
