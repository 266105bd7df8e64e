// DIDIZI.dll of the tests: every name gives a bitmap of its cell size in the name's own colour.
#include <windows.h>

#include <cstring>

#include "tests/plugins/didiziFixtureColours.h"

extern "C" HBITMAP __stdcall agrLoadBitmap(HMODULE, const char* name) {
  if (!name) return nullptr;
  int width = 36, height = 36;
  if (std::strncmp(name, "bmpRulerPos", 11) == 0) width = 30, height = 26;
  else if (std::strncmp(name, "bmpSmall", 8) == 0) width = height = 16;
  HDC screen = GetDC(nullptr);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  HDC dc = CreateCompatibleDC(screen);
  HGDIOBJ old = SelectObject(dc, bitmap);
  HBRUSH brush = CreateSolidBrush(didiziFixtureColour(name));
  RECT all = {0, 0, width, height};
  FillRect(dc, &all, brush);
  DeleteObject(brush);
  SelectObject(dc, old);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  return bitmap;
}
