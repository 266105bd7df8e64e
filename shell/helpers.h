// Small shared services of the shell: placing windows, 3-D edges, grey images, menu texts,
// the program folder and the bitmap library DIDIZI.dll.
#pragma once
#include <windows.h>
#include <cstddef>

struct Image;

// Centres the window in the maximised-window area, makes it topmost and shown, brings it to the
// foreground; the result of SetForegroundWindow.
BOOL windowCentre(HWND window);
// Style 0: top and left in the 3-D dark shadow, right, bottom and corner in the 3-D highlight;
// style 1: the colours exchanged; other styles draw nothing.
void bevelDraw(HDC dc, int x, int y, int width, int height, int style);
void greyPaletteFill(RGBQUAD* entries);
// Draws an image of one-byte samples at (x, y): grey images through the grey palette.
void greyBufferDraw(HDC dc, const Image* image, int x, int y);
// Sets the item's text; the item is a command id for byPosition 0 and a position for 1.
BOOL menuItemSetText(HMENU menu, UINT item, UINT byPosition, const char* text);

enum { programFolderMax = 520 };
// The drive and folder of the program file, ending with a backslash; 1, or 0 for a null buffer
// or one of fewer than size characters than the folder needs.
int programGetFolder(char* buffer, size_t size);
// The module whose folder is the program folder (the program itself unless a test says otherwise).
void programSetModule(HMODULE module);

int agrLibraryLoad();
HMODULE agrLibraryGetModule();
HBITMAP bitmapLoadNamed(const char* name);
BOOL windowMoveTo(HWND window, int x, int y);

// Loads a library from the program folder by file name, never from elsewhere on the search path.
HMODULE programLoadLibrary(const char* fileName);
