// The toolkit's look in one dialog: labels, edit fields, push, popup and drop buttons, check boxes in
// both looks, a slider, a multi-line field, a bitmap view and a colour swatch.
#include <windows.h>

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "image/image.h"
#include "wg/bitmapView.h"
#include "wg/button.h"
#include "wg/edit.h"
#include "wg/messageBox.h"
#include "wg/slider.h"
#include "wg/wgBase.h"
#include "wg/window.h"

namespace {

enum {
  ID_WIDTH = 10,
  ID_ANGLE,
  ID_NOTES,
  ID_GREYED,
  ID_APPLY = 20,
  ID_MODE,
  ID_UNITS,
  ID_OFF,
  ID_PRESERVE = 30,
  ID_DISABLED,
  ID_LOCK,
  ID_SLIDER = 40,
  ID_VIEW,
  ID_SWATCH,
  WM_DEMO_SHOT = WM_APP + 1
};

// Lives on WinMain's stack for the whole run of the dialog, which reaches it through its user
// data. A null path means that picture is not wanted; ok stays 0 until the dialog's picture has
// been written and checked.
struct Demo {
  const char* shotPath;
  const char* boxPath;
  Image* ramp;
  int ok;
};

// Pixels of a window as 24-bit rows, top row first, blue-green-red.
struct Capture {
  int width = 0, height = 0;
  std::vector<uint8_t> rows;  // stride width * 3
};

// Copies the whole window, caption included, through a 24-bit section. The negative height makes
// that section top-down, so its first row is the top one, as in Capture. An empty window gives an
// empty rows vector.
Capture captureWindow(HWND window) {
  Capture c;
  RECT r;
  GetWindowRect(window, &r);
  c.width = r.right - r.left;
  c.height = r.bottom - r.top;
  if (c.width <= 0 || c.height <= 0) return c;
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = c.width;
  info.bmiHeader.biHeight = -c.height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = 0;
  HDC source = GetWindowDC(window);
  HBITMAP dib = CreateDIBSection(source, &info, DIB_RGB_COLORS, &bits, 0, 0);
  HDC memory = CreateCompatibleDC(source);
  HGDIOBJ old = SelectObject(memory, dib);
  BitBlt(memory, 0, 0, c.width, c.height, source, 0, 0, SRCCOPY);
  GdiFlush();
  const int stride = (c.width * 3 + 3) & ~3;
  c.rows.resize((size_t)c.width * 3 * c.height);
  // Drops the padding: section rows end on a four-byte boundary, so at width 5 each 16-byte row
  // hands 15 bytes to the result.
  for (int y = 0; y < c.height; y++)
    memcpy(&c.rows[(size_t)y * c.width * 3], (uint8_t*)bits + (size_t)y * stride, (size_t)c.width * 3);
  SelectObject(memory, old);
  DeleteDC(memory);
  DeleteObject(dib);
  ReleaseDC(window, source);
  return c;
}

void put32be(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back((uint8_t)(v >> 24));
  out.push_back((uint8_t)(v >> 16));
  out.push_back((uint8_t)(v >> 8));
  out.push_back((uint8_t)v);
}

// Because the value is inverted on entry and exit, passing an earlier result as crc continues that
// checksum over more data.
uint32_t crc32(const uint8_t* data, size_t n, uint32_t crc = 0) {
  static uint32_t table[256];
  // The first call builds the table; entry 1 is nonzero from then on and serves as the flag. Entry
  // 0 could not, as it works out to 0.
  if (!table[1])
    for (uint32_t i = 0; i < 256; i++) {
      uint32_t c = i;
      for (int k = 0; k < 8; k++) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      table[i] = c;
    }
  crc = ~crc;
  for (size_t i = 0; i < n; i++) crc = table[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

// Layout is length, type, body, checksum, the numbers big-endian. The length counts the body
// alone, while the checksum also covers the four type characters, which is why start is taken
// after the length.
void chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& body) {
  put32be(out, (uint32_t)body.size());
  size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), body.begin(), body.end());
  put32be(out, crc32(&out[start], out.size() - start));
}

// PNG with stored (uncompressed) deflate blocks: no compression library needed.
std::vector<uint8_t> encodePng(const Capture& c) {
  std::vector<uint8_t> raw;
  raw.reserve((size_t)(c.width * 3 + 1) * c.height);
  for (int y = 0; y < c.height; y++) {
    raw.push_back(0);  // no filter
    const uint8_t* row = &c.rows[(size_t)y * c.width * 3];
    for (int x = 0; x < c.width; x++) {
      raw.push_back(row[x * 3 + 2]);
      raw.push_back(row[x * 3 + 1]);
      raw.push_back(row[x * 3]);
    }
  }
  std::vector<uint8_t> z = {0x78, 0x01};
  // A stored block holds at most 65535 bytes. A 424 by 290 picture makes (424 * 3 + 1) * 290 =
  // 369170 raw bytes: five full blocks and a last one of 41495 with the final flag. The empty test
  // lets empty input still emit one final block, and the break then ends the loop.
  for (size_t at = 0; at < raw.size() || raw.empty();) {
    size_t n = raw.size() - at < 65535 ? raw.size() - at : 65535;
    z.push_back(at + n == raw.size() ? 1 : 0);
    z.push_back((uint8_t)n);
    z.push_back((uint8_t)(n >> 8));
    z.push_back((uint8_t)~n);
    z.push_back((uint8_t)(~n >> 8));
    z.insert(z.end(), raw.begin() + at, raw.begin() + at + n);
    at += n;
    if (raw.empty()) break;
  }
  // Adler-32 of the raw bytes, not of the blocks, as a zlib stream ends with it. Reducing at each
  // step keeps both sums far below overflow.
  uint32_t a = 1, b = 0;
  for (uint8_t v : raw) {
    a = (a + v) % 65521;
    b = (b + a) % 65521;
  }
  put32be(z, (b << 16) | a);

  std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  put32be(header, (uint32_t)c.width);
  put32be(header, (uint32_t)c.height);
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8-bit RGB
  chunk(out, "IHDR", header);
  chunk(out, "IDAT", z);
  chunk(out, "IEND", {});
  return out;
}

std::vector<uint8_t> encodeBmp(const Capture& c) {
  const int stride = (c.width * 3 + 3) & ~3;
  BITMAPFILEHEADER file = {};
  BITMAPINFOHEADER info = {};
  file.bfType = 0x4D42;
  file.bfOffBits = sizeof(file) + sizeof(info);
  file.bfSize = file.bfOffBits + (DWORD)stride * c.height;
  info.biSize = sizeof(info);
  info.biWidth = c.width;
  info.biHeight = c.height;  // bottom-up
  info.biPlanes = 1;
  info.biBitCount = 24;
  info.biCompression = BI_RGB;
  std::vector<uint8_t> out((uint8_t*)&file, (uint8_t*)&file + sizeof(file));
  out.insert(out.end(), (uint8_t*)&info, (uint8_t*)&info + sizeof(info));
  // Rows go out last one first to match the positive height, each padded with zeros to the stride.
  for (int y = c.height - 1; y >= 0; y--) {
    const uint8_t* row = &c.rows[(size_t)y * c.width * 3];
    out.insert(out.end(), row, row + c.width * 3);
    out.insert(out.end(), (size_t)(stride - c.width * 3), 0);
  }
  return out;
}

int endsWith(const char* s, const char* tail) {
  size_t a = strlen(s), b = strlen(tail);
  return a >= b && _stricmp(s + a - b, tail) == 0;
}

// Writes the window's picture; 1 only when the file is written and shows the toolkit's caption strip.
int writeShot(HWND window, const char* path) {
  // Repaints the window and its children before returning, so the capture does not depend on paint
  // messages still waiting in the queue.
  RedrawWindow(window, 0, 0, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  GdiFlush();
  Capture c = captureWindow(window);
  if (c.width <= 0) return 0;
  // Any name not ending in .png, in whatever case, gets a BMP.
  std::vector<uint8_t> data = endsWith(path, ".png") ? encodePng(c) : encodeBmp(c);
  FILE* f = fopen(path, "wb");
  if (!f) return 0;
  int ok = fwrite(data.data(), 1, data.size(), f) == data.size();
  ok = fclose(f) == 0 && ok;
  // The caption strip's light grey near its right end tells that the toolkit painted what was captured.
  const uint8_t* p = &c.rows[((size_t)3 * c.width + (c.width - 5)) * 3];
  // Row 3, fifth pixel from the right, stored blue first. The file is already closed here, so a
  // mismatch reports failure but leaves the picture to look at.
  COLORREF strip = RGB(p[2], p[1], p[0]);
  if (strip != wgGetSysColor(COLOR_3DLIGHT)) {
    fprintf(stderr, "%s: caption strip reads %06lx\n", path, (unsigned long)strip);
    ok = 0;
  }
  return ok;
}

Image* makeRamp() {
  Image* image = imageCreate(96, 64, colorModeRgb);
  if (!image) return 0;
  for (int y = 0; y < 64; y++)
    for (int x = 0; x < 96; x++) {
      int stride = imageChannelStride(image, 0);
      // The divisors are the last column and the last row, so red and green reach exactly 255 at
      // the right and bottom edges while blue stays at 160.
      image->channels[0].firstSample[y * stride + x * 3] = (uint8_t)(x * 255 / 95);
      image->channels[1].firstSample[y * stride + x * 3] = (uint8_t)(y * 255 / 63);
      image->channels[2].firstSample[y * stride + x * 3] = 160;
    }
  return image;
}

LRESULT CALLBACK viewOverlay(HWND window, UINT message, WPARAM, LPARAM lParam) {
  if (message == WM_PAINT) {
    // Owners draw over the image in the view's own paint.
    const PAINTSTRUCT* ps = (const PAINTSTRUCT*)lParam;
    RECT r;
    GetClientRect(window, &r);
    wgBevelDrawRect(ps->hdc, &r, WG_BEVEL_SUNKEN);
  }
  return 0;
}

LRESULT CALLBACK demoProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // Null until WM_INITDIALOG stores the pointer, so code for earlier messages must not use it.
  Demo* demo = (Demo*)GetWindowLongPtrA(window, GWLP_USERDATA);
  switch (message) {
    case WM_INITDIALOG: {
      demo = (Demo*)lParam;
      SetWindowLongPtrA(window, GWLP_USERDATA, lParam);
      wgStaticCreate(window, "Width:", 16, 32, 56, 18, 0);
      wgEditCreate(window, "", 72, 30, 80, 20, ID_WIDTH);
      wgEditSetInt(GetDlgItem(window, ID_WIDTH), 640, 0);
      wgStaticCreate(window, "Angle:", 172, 32, 56, 18, 0);
      wgEditCreate(window, "", 228, 30, 80, 20, ID_ANGLE);
      wgEditSetFloat(GetDlgItem(window, ID_ANGLE), 12.5f, 0);
      wgEditCreate(window, "", 328, 30, 80, 20, ID_GREYED);
      HWND disabledField = GetDlgItem(window, ID_GREYED);
      if (disabledField) {
        wgEditSetText(disabledField, "disabled");
        EnableWindow(disabledField, FALSE);
      }

      wgButtonCreate(window, "Apply", 16, 64, 72, 22, ID_APPLY);
      wgButtonCreate(window, "Multiply", 100, 64, 110, 22, ID_MODE);
      wgButtonCreate(window, "Pixels", 222, 64, 90, 22, ID_UNITS);
      wgButtonCreate(window, "Off", 324, 64, 72, 22, ID_OFF);
      EnableWindow(GetDlgItem(window, ID_OFF), FALSE);

      wgCheckBoxCreate(window, "Preserve transparency", 16, 98, 170, 21, ID_PRESERVE);
      wgCheckBoxSetCheck(GetDlgItem(window, ID_PRESERVE), 1);
      wgCheckBoxCreate(window, "Disabled", 196, 98, 90, 21, ID_DISABLED);
      wgCheckBoxSetCheck(GetDlgItem(window, ID_DISABLED), 1);
      EnableWindow(GetDlgItem(window, ID_DISABLED), FALSE);
      wgCheckBoxCreate(window, "Lock", 300, 98, 72, 21, ID_LOCK);
      // No repaint is asked for, because the wgCheckBoxSetCheck below paints at once.
      wgCheckBoxSetFlag(GetDlgItem(window, ID_LOCK), 1, 0);
      wgCheckBoxSetCheck(GetDlgItem(window, ID_LOCK), 1);

      wgSliderCreate(window, "", 16, 130, 200, 20, ID_SLIDER);
      wgSliderSetRange(GetDlgItem(window, ID_SLIDER), 0, 100, 0);
      wgSliderSetPos(GetDlgItem(window, ID_SLIDER), 35, 1);

      wgMultiLineEditCreate(window, "", 16, 160, 200, 62, ID_NOTES);
      wgEditSetText(GetDlgItem(window, ID_NOTES), "Notes over\r\ntwo lines");

      wgBitmapViewCreate(window, 240, 130, 96, 64, ID_VIEW, demo->ramp, viewOverlay);
      wgSwatchCreate(window, 352, 130, 48, 48, ID_SWATCH, RGB(200, 60, 40), 0);
      // Posted, not sent: the picture is taken only once this setup has finished and the dialog's
      // message loop runs.
      if (demo->shotPath) PostMessageA(window, WM_DEMO_SHOT, 0, 0);
      return 0;
    }
    case WM_DRAWITEM: {
      const DRAWITEMSTRUCT* item = (const DRAWITEMSTRUCT*)lParam;
      if (item->CtlID == ID_MODE) return wgPopupButtonDraw(item);
      if (item->CtlID == ID_UNITS) return wgDropButtonDraw(item);
      return wgPushButtonDraw(item);
    }
    case WM_CTLCOLORSTATIC:
      SetBkMode((HDC)wParam, TRANSPARENT);
      SetTextColor((HDC)wParam, wgGetSysColor(COLOR_WINDOWTEXT));
      return (LRESULT)wgGetSysColorBrush(COLOR_BTNFACE);
    case WM_COMMAND:
      if (LOWORD(wParam) == ID_APPLY)
        wgMessageBox(window, "Apply the settings\rto the active object?", " Ardentia request ", 3);
      else if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) wgWindowClose(window, LOWORD(wParam));
      return 0;
    case WM_DEMO_SHOT:
      // The result must be in demo before the close ends wgDialogBox, as WinMain reads it right
      // after.
      demo->ok = writeShot(window, demo->shotPath);
      wgWindowClose(window, IDOK);
      return 0;
    default: return 0;
  }
}

// The message box of the demo, photographed from inside its own loop.
const char* boxShotPath;
int boxShotOk;
HHOOK boxHook;
// Null until the box is first activated; boxCbt also relies on that to start one timer only.
HWND boxWindow;

// Runs inside the message box's own loop, which dispatches the timer. The timer has no window, so
// the id handed in is what stops it after one shot. The OK command is posted so that it is handled
// after this callback has returned.
VOID CALLBACK boxShotTimer(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(0, id);
  if (boxWindow) {
    boxShotOk = writeShot(boxWindow, boxShotPath);
    PostMessageA(boxWindow, WM_COMMAND, IDOK, 0);
  }
}

LRESULT CALLBACK boxCbt(int code, WPARAM wParam, LPARAM lParam) {
  // wParam is the window about to be activated, which may not be painted yet; the 50 milliseconds
  // give the box time to appear.
  if (code == HCBT_ACTIVATE && !boxWindow) {
    boxWindow = (HWND)wParam;
    SetTimer(0, 0, 50, boxShotTimer);
  }
  return CallNextHookEx(boxHook, code, wParam, lParam);
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  if (!wgInit(instance)) return 2;
  Demo demo = {};
  if (__argc > 1) demo.shotPath = __argv[1];
  if (__argc > 2) demo.boxPath = __argv[2];
  demo.ramp = makeRamp();
  INT_PTR result = wgDialogBox(0, "Toolkit demo", 0, 0, 424, 290, demoProc, (LPARAM)&demo);
  int exitCode = 0;
  if (demo.shotPath && !demo.ok) exitCode = 1;
  if (demo.boxPath) {
    boxShotPath = demo.boxPath;
    // Set after the dialog has closed, so that the first activation the hook sees is the box's.
    // The thread id limits it to this thread, which is why no module handle is needed.
    boxHook = SetWindowsHookExA(WH_CBT, boxCbt, 0, GetCurrentThreadId());
    wgMessageBox(0, "Not enough memory!\rThe operation was cancelled.", "Ardentia Error", 1);
    UnhookWindowsHookEx(boxHook);
    if (!boxShotOk) exitCode = 1;
  }
  // The bitmap view does not own the ramp, so it is freed only after the dialog is gone.
  imageFree(demo.ramp);
  // 3 for a dialog that failed, 1 for a wanted picture that is missing or failed its check, 0
  // otherwise; a failed wgInit has already left with 2.
  return result < 0 ? 3 : exitCode;
}
