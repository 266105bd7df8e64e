// DIDIZI.dll: every bitmap name the program asks for gives a bitmap of its cell size.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "tests/plugins/pluginTestSupport.h"

namespace {

// Loads the bitmap DLL through its one exported function and checks names, sizes and pixels. The
// list of names is built once from its parts and walked twice: first to paint a contact sheet
// saved as a BMP file, then to assert that each bitmap exists and measures what the list says.
// Each load returns a bitmap that the test must delete. bitmapBits turns two bitmaps into
// comparable bytes for the checks that pictures differ.
typedef HBITMAP(__stdcall* AgrLoadBitmap)(HMODULE, const char*);

// Returns the pixels as 24-bit rows, each padded to a multiple of 4 bytes: 36 pixels take 108
// bytes, 30 take 90 padded to 92. The vector starts zeroed, so padding cannot make equal pictures
// differ. The bitmap must not be selected into a device context during the call.
std::vector<unsigned char> bitmapBits(HBITMAP bitmap, int width, int height) {
  std::vector<unsigned char> bits((size_t)((width * 3 + 3) & ~3) * height);
  BITMAPINFO info = {};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 24;
  HDC dc = GetDC(nullptr);
  GetDIBits(dc, bitmap, 0, height, bits.data(), &info, DIB_RGB_COLORS);
  ReleaseDC(nullptr, dc);
  return bits;
}

}  // namespace

TEST(Didizi, NamedBitmapsHaveTheirSizes) {
  HMODULE module = programLoad("DIDIZI.dll");
  ASSERT_NE(module, nullptr);
  AgrLoadBitmap load = libraryEntry<AgrLoadBitmap>(module, "agrLoadBitmap");
  ASSERT_NE(load, nullptr);
  const char* tools[] = {"SelectMagnifier", "SelectMove", "SelectCrop", "SelectRect", "SelectEllipse",
                         "SelectColumn", "SelectRow", "SelectFreeHand", "SelectMagicWand", "SelectMoveSel",
                         "SelectMoveSelFrame", "PaintPencil", "PaintBrush", "PaintAirBrush", "PaintFill",
                         "PaintEraser", "PaintMagicEraser", "PaintLine", "PaintGradient", "PaintClone",
                         "PaintFingerPaint", "PaintDodge", "PaintBurn", "PaintSpongeSaturate",
                         "PaintSpongeDesaturate", "PaintBlur", "PaintSharpen", "SelectText", "SelectColorPicker"};
  struct Named {
    std::string name;
    int width, height;
  };
  std::vector<Named> names;
  for (const char* t : tools) {
    names.push_back({std::string("bmpTB") + t + "Raised", 36, 36});
    names.push_back({std::string("bmpTB") + t + "Sunken", 36, 36});
  }
  // Two sides, two ends and two looks give eight ruler names. With 29 tools in two looks and the
  // two small pictures the list has 68 entries.
  for (const char* side : {"Left", "Right"})
    for (const char* end : {"Top", "Bottom"})
      for (const char* look : {"Raised", "Sunken"})
        names.push_back({std::string("bmpRulerPos") + side + end + look, 30, 26});
  names.push_back({"bmpSmallNewObject", 16, 16});
  names.push_back({"bmpSmallRecycle", 16, 16});
  // A sheet of every picture, written beside the test program so the look can be checked.
  const int columns = 8, cell = 40;
  // Rounds up so that a part-filled last row still counts: (68 + 7) / 8 = 9 rows.
  int rows = ((int)names.size() + columns - 1) / columns;
  BITMAPINFO sheetInfo = {};
  sheetInfo.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  sheetInfo.bmiHeader.biWidth = columns * cell;
  // A positive height means rows stored bottom-up, the order a BMP file uses, so the bits can be
  // written out unchanged.
  sheetInfo.bmiHeader.biHeight = rows * cell;
  sheetInfo.bmiHeader.biPlanes = 1;
  sheetInfo.bmiHeader.biBitCount = 24;
  void* sheetBits = nullptr;
  HBITMAP sheet = CreateDIBSection(nullptr, &sheetInfo, DIB_RGB_COLORS, &sheetBits, nullptr, 0);
  ASSERT_NE(sheet, nullptr);
  HDC sheetDc = CreateCompatibleDC(nullptr), cellDc = CreateCompatibleDC(nullptr);
  HGDIOBJ oldSheet = SelectObject(sheetDc, sheet);
  RECT all = {0, 0, columns * cell, rows * cell};
  // The section's memory starts as zeros, which is black; white makes the gaps between pictures
  // visible.
  FillRect(sheetDc, &all, (HBRUSH)GetStockObject(WHITE_BRUSH));
  int index = 0;
  for (const Named& n : names) {
    HBITMAP bitmap = load(module, n.name.c_str());
    // A missing bitmap leaves its cell white here, and the index still advances so later pictures
    // keep their places. The second loop is the one that fails the test.
    if (bitmap) {
      HGDIOBJ old = SelectObject(cellDc, bitmap);
      // The offset of 2 centres a 36-pixel picture in its 40-pixel cell. Entry 9 goes to column 1,
      // row 1, at (42, 42).
      BitBlt(sheetDc, (index % columns) * cell + 2, (index / columns) * cell + 2, n.width, n.height, cellDc, 0, 0,
             SRCCOPY);
      // A bitmap cannot be deleted while it is selected into a device context, so the old one goes
      // back first.
      SelectObject(cellDc, old);
      DeleteObject(bitmap);
    }
    index++;
  }
  SelectObject(sheetDc, oldSheet);
  DeleteDC(sheetDc);
  DeleteDC(cellDc);
  // GDI may batch its drawing; without the flush the bits read directly below could lack the last
  // pictures.
  GdiFlush();
  char exe[MAX_PATH];
  GetModuleFileNameA(nullptr, exe, sizeof exe);
  std::string sheetPath(exe);
  sheetPath = sheetPath.substr(0, sheetPath.rfind('\\')) + "\\didiziSheet.bmp";
  FILE* file = std::fopen(sheetPath.c_str(), "wb");
  // The sheet is only an aid for looking, so failing to open the file does not fail the test.
  if (file) {
    // Rows of 320 pixels take 960 bytes with no padding, and 9 * 40 = 360 of them make 345600
    // bytes.
    DWORD imageSize = (DWORD)(((columns * cell * 3 + 3) & ~3) * rows * cell);
    BITMAPFILEHEADER header = {};
    // Stored little-endian, this gives the letters BM that open a BMP file.
    header.bfType = 0x4D42;
    header.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
    header.bfSize = header.bfOffBits + imageSize;
    std::fwrite(&header, sizeof header, 1, file);
    std::fwrite(&sheetInfo.bmiHeader, sizeof(BITMAPINFOHEADER), 1, file);
    std::fwrite(sheetBits, 1, imageSize, file);
    std::fclose(file);
  }
  DeleteObject(sheet);

  for (const Named& n : names) {
    HBITMAP bitmap = load(module, n.name.c_str());
    ASSERT_NE(bitmap, nullptr) << n.name;
    BITMAP info;
    ASSERT_EQ(GetObjectA(bitmap, sizeof info, &info), (int)sizeof info);
    EXPECT_EQ(info.bmWidth, n.width) << n.name;
    EXPECT_EQ(info.bmHeight, n.height) << n.name;
    DeleteObject(bitmap);
  }
  // Raised and sunken pictures differ, and different tools differ.
  HBITMAP raised = load(module, "bmpTBPaintPencilRaised");
  HBITMAP sunken = load(module, "bmpTBPaintPencilSunken");
  HBITMAP other = load(module, "bmpTBPaintLineRaised");
  EXPECT_NE(bitmapBits(raised, 36, 36), bitmapBits(sunken, 36, 36));
  EXPECT_NE(bitmapBits(raised, 36, 36), bitmapBits(other, 36, 36));
  DeleteObject(raised);
  DeleteObject(sunken);
  DeleteObject(other);
  // Names must match in full: a missing look, an extra letter, an unknown tool, a look alone and a
  // ruler name without its end all give null.
  for (const char* bad : {"bmpTBPaintPencil", "bmpTBPaintPencilRaisedX", "bmpTBNothingRaised", "Raised",
                          "bmpRulerPosLeftRaised", ""})
    EXPECT_EQ(load(module, bad), nullptr) << bad;
  EXPECT_EQ(load(module, nullptr), nullptr);
  FreeLibrary(module);
}
