/*
 * Holds small Win32 helpers for windows, bevels, grey images, menu texts and the loading of
 * libraries and bitmaps. The window, drawing and menu helpers work from their arguments alone,
 * while the others share two module handles. The program module decides which folder
 * programGetFolder answers, programLoadLibrary builds its path from that folder, and
 * agrLibraryLoad keeps the library found there. Bitmaps can be fetched by name only after
 * agrLibraryLoad has succeeded.
 */
#include "shell/helpers.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "image/image.h"

namespace {
HMODULE didiziModule;
// Null stands for the program's own executable, as GetModuleFileNameA takes it.
HMODULE programModule;
}  // namespace

BOOL windowCentre(HWND window) {
  if (!window) return FALSE;
  RECT r;
  GetWindowRect(window, &r);
  int w = r.right - r.left, h = r.bottom - r.top;
  int x = (GetSystemMetrics(SM_CXMAXIMIZED) - w) / 2, y = (GetSystemMetrics(SM_CYMAXIMIZED) - h) / 2;
  SetWindowPos(window, HWND_TOPMOST, x, y, w, h, SWP_SHOWWINDOW);
  return SetForegroundWindow(window);
}

// The right and bottom lines lie at x + width and y + height, so the frame covers one pixel more
// each way: a 10 by 6 bevel at (0, 0) also paints column 10 and row 6.
void bevelDraw(HDC dc, int x, int y, int width, int height, int style) {
  if (!dc || (style != 0 && style != 1)) return;
  HBRUSH dark = GetSysColorBrush(COLOR_3DDKSHADOW), light = GetSysColorBrush(COLOR_3DHILIGHT);
  HBRUSH first = style == 0 ? dark : light, second = style == 0 ? light : dark;
  SelectObject(dc, first);
  PatBlt(dc, x, y, width, 1, PATCOPY);
  PatBlt(dc, x, y, 1, height, PATCOPY);
  SelectObject(dc, second);
  PatBlt(dc, x + width, y, 1, height, PATCOPY);
  PatBlt(dc, x, y + height, width, 1, PATCOPY);
  PatBlt(dc, x + width, y + height, 1, 1, PATCOPY);
  // The DC is left with the stock hollow brush selected, not with the brush it held on entry.
  SelectObject(dc, GetStockObject(HOLLOW_BRUSH));
}

void greyPaletteFill(RGBQUAD* entries) {
  if (!entries) return;
  for (int i = 0; i < 256; ++i) {
    entries[i].rgbBlue = entries[i].rgbGreen = entries[i].rgbRed = (BYTE)i;
    entries[i].rgbReserved = 0;
  }
}

void greyBufferDraw(HDC dc, const Image* image, int x, int y) {
  if (!dc || !image || image->width <= 0 || image->height <= 0) return;
  if (image->channelCount != 1 && image->channelCount != 3) return;
  const uint8_t* data = imageGetData(image);
  if (!data) return;
  struct {
    BITMAPINFOHEADER header;
    RGBQUAD palette[256];
  } info;
  std::memset(&info, 0, sizeof info);
  info.header.biSize = 40;
  info.header.biWidth = image->width;
  // A negative height makes the DIB top-down, so the first row in memory is the top one.
  info.header.biHeight = -image->height;
  info.header.biPlanes = 1;
  // Every sample is stored in a byte, also in images that record fewer bits per sample.
  info.header.biBitCount = (WORD)(image->channelCount * 8);
  info.header.biCompression = BI_RGB;
  greyPaletteFill(info.palette);
  // A view's rows are spaced as in the image it shows; the DIB needs its own spacing.
  int32_t stride = imageChannelStride(image, 0);
  // DIB rows end on a 4-byte boundary: five pixels of three channels take 15 bytes and are rounded
  // up to 16. An image already spaced like this is drawn without a copy.
  int32_t dibStride = (image->width * image->channelCount + 3) & ~3;
  std::vector<uint8_t> rows;
  if (stride != dibStride) {
    rows.assign((size_t)dibStride * image->height, 0);
    for (int32_t row = 0; row < image->height; ++row)
      std::memcpy(&rows[(size_t)row * dibStride], data + (ptrdiff_t)row * stride, (size_t)image->width * image->channelCount);
    data = rows.data();
  }
  SetDIBitsToDevice(dc, x, y, image->width, image->height, 0, 0, 0, image->height, data,
                    reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS);
}

BOOL menuItemSetText(HMENU menu, UINT item, UINT byPosition, const char* text) {
  if (!menu || !text) return FALSE;
  MENUITEMINFOA info;
  std::memset(&info, 0, sizeof info);
  info.cbSize = sizeof info;
  // Only type and text are replaced; the item's id, state and submenu stay.
  info.fMask = MIIM_TYPE;
  info.fType = MFT_STRING;
  info.dwTypeData = const_cast<char*>(text);
  return SetMenuItemInfoA(menu, item, byPosition ? TRUE : FALSE, &info);
}

void programSetModule(HMODULE module) { programModule = module; }

int programGetFolder(char* buffer, size_t size) {
  if (!buffer || size == 0) return 0;
  buffer[0] = 0;
  char path[programFolderMax];
  DWORD n = GetModuleFileNameA(programModule, path, sizeof path);
  // A length that fills the buffer means the path was cut short.
  if (n == 0 || n >= sizeof path) return 0;
  char drive[_MAX_DRIVE], folder[programFolderMax];
  if (_splitpath_s(path, drive, sizeof drive, folder, sizeof folder, nullptr, 0, nullptr, 0) != 0) return 0;
  if (std::strlen(drive) + std::strlen(folder) + 1 > size) return 0;
  std::snprintf(buffer, size, "%s%s", drive, folder);
  return 1;
}

HMODULE programLoadLibrary(const char* fileName) {
  if (!fileName) return nullptr;
  char folder[programFolderMax], path[programFolderMax + MAX_PATH];
  if (!programGetFolder(folder, sizeof folder)) return nullptr;
  std::snprintf(path, sizeof path, "%s%s", folder, fileName);
  // With a full path and the altered search order the library's own imports come from its folder.
  return LoadLibraryExA(path, nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

int agrLibraryLoad() {
  // A failed load leaves the handle null, so the next call tries again.
  if (!didiziModule) didiziModule = programLoadLibrary("DIDIZI.dll");
  return didiziModule ? 1 : 0;
}

HMODULE agrLibraryGetModule() { return didiziModule; }

HBITMAP bitmapLoadNamed(const char* name) {
  if (!didiziModule || !name) return nullptr;
  typedef HBITMAP(__stdcall * LoadProc)(HMODULE, const char*);
  LoadProc load = reinterpret_cast<LoadProc>(reinterpret_cast<void*>(GetProcAddress(didiziModule, "agrLoadBitmap")));
  if (!load) return nullptr;
  return load(didiziModule, name);
}

BOOL windowMoveTo(HWND window, int x, int y) {
  if (!window) return FALSE;
  RECT client;
  GetClientRect(window, &client);
  return MoveWindow(window, x, y, client.right - client.left, client.bottom - client.top, TRUE);
}
