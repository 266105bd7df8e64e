// The picture-information panel of the picture-open requesters: the selected file's dimensions,
// colour mode and compression, read through RAXO.DLL.
#pragma once
#include <windows.h>

#include <cstddef>

// The panel's texts for a file: "%d x %d pixels", the colour mode's name (null for a mode without
// one) and the compression's name; 0 when no loader knows the file or it cannot be opened or
// described.
int pictureInfoDescribe(void* context, const char* path, char* dimensions, size_t size, const char** mode,
                        const char** compression);
// Fills fields 1236, 1237 and 1238 of the panel for the path with the session of RAXO.DLL; a file
// that cannot be described, or a mode without a name, leaves the fields as they were.
void pictureInfoPanelFill(HWND panel, const char* path);
