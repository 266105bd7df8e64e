// DIDIZI.dll: every bitmap name the program asks for gives a bitmap of its cell size.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/plugins/pluginTestSupport.h"

namespace {

typedef HBITMAP(__stdcall* AgrLoadBitmap)(HMODULE, const char*);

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
  for (const char* side : {"Left", "Right"})
    for (const char* end : {"Top", "Bottom"})
      for (const char* look : {"Raised", "Sunken"})
        names.push_back({std::string("bmpRulerPos") + side + end + look, 30, 26});
  names.push_back({"bmpSmallNewObject", 16, 16});
  names.push_back({"bmpSmallRecycle", 16, 16});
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
  for (const char* bad : {"bmpTBPaintPencil", "bmpTBPaintPencilRaisedX", "bmpTBNothingRaised", "Raised",
                          "bmpRulerPosLeftRaised", ""})
    EXPECT_EQ(load(module, bad), nullptr) << bad;
  EXPECT_EQ(load(module, nullptr), nullptr);
  FreeLibrary(module);
}
