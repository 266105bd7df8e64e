// Export, print and Save Image runs: an "ImageExporter" or "ImageSaver" server handed the project's
// canvas composited over white, one strip at a time, without changing the project.
#pragma once
#include <windows.h>

#include "host/serverRegistry.h"

struct Project;

// One export run of the server on the project; 1 when it took place, 0 when it was refused with a
// message (or refused quietly while another run holds the project).
int exportRun(HWND parent, ServerRecord* server, Project* project);
// One Save Image run: the saver writes the canvas to path. 1 when the saver reported the file
// complete; 0 after "Cannot save image!" or when the run could not start.
int imageSaveRun(ServerRecord* saver, Project* project, const char* path);

LRESULT cmdExport(HWND window, WPARAM wParam, LPARAM lParam);
LRESULT cmdPrint(HWND window, WPARAM wParam, LPARAM lParam);
LRESULT cmdSaveImage(HWND window, WPARAM wParam, LPARAM lParam);
