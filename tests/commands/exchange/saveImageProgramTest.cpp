// The program started from a copy of its folder with the inverting test filter in plugins\filters:
// the user makes a new (black) project, runs the filter from the F/X menu, saves the canvas with
// Save Image... choosing the PNG saver in the requester, and closes the program; the PNG read back
// is the inverted canvas, all white.
#include <windows.h>
#include <wincodec.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "menuLayout.h"
#include "tests/shell/programDriver.h"

namespace {

std::string fixtureRoot() { return programFolder() + "\\..\\tests\\saveImageProgramFixtures"; }

void addFilter(const std::string& folder) {
  CopyFileA((programFolder() + "\\..\\tests\\fixtures\\commands\\filter\\probeFilter.dll").c_str(),
            (folder + "\\plugins\\filters\\probeFilter.dll").c_str(), FALSE);
}

// The requester's file-type box set to the entry, as a user's choice of it.
bool chooseType(HWND requester, const char* type) {
  HWND box = GetDlgItem(requester, 0x470);
  if (!box) return false;
  LRESULT at = SendMessageA(box, CB_FINDSTRINGEXACT, WPARAM(-1), reinterpret_cast<LPARAM>(type));
  if (at == CB_ERR) return false;
  SendMessageA(box, CB_SETCURSEL, WPARAM(at), 0);
  // A choice in the list ends with both notifications.
  SendMessageA(requester, WM_COMMAND, MAKEWPARAM(0x470, CBN_SELCHANGE), reinterpret_cast<LPARAM>(box));
  SendMessageA(requester, WM_COMMAND, MAKEWPARAM(0x470, CBN_SELENDOK), reinterpret_cast<LPARAM>(box));
  return true;
}

bool decodeBgr(const std::string& path, UINT* width, UINT* height, std::vector<uint8_t>* pixels, GUID* container) {
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  IWICImagingFactory* factory = nullptr;
  IWICBitmapDecoder* decoder = nullptr;
  IWICBitmapFrameDecode* frame = nullptr;
  IWICBitmapSource* converted = nullptr;
  std::wstring wide(path.begin(), path.end());
  bool ok = SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                       IID_IWICImagingFactory, reinterpret_cast<void**>(&factory))) &&
            SUCCEEDED(factory->CreateDecoderFromFilename(wide.c_str(), nullptr, GENERIC_READ,
                                                         WICDecodeMetadataCacheOnDemand, &decoder)) &&
            SUCCEEDED(decoder->GetContainerFormat(container)) && SUCCEEDED(decoder->GetFrame(0, &frame)) &&
            SUCCEEDED(frame->GetSize(width, height)) &&
            SUCCEEDED(WICConvertBitmapSource(GUID_WICPixelFormat24bppBGR, frame, &converted));
  if (ok) {
    const UINT stride = (*width * 3 + 3) / 4 * 4;
    pixels->assign(size_t(stride) * *height, 0);
    ok = SUCCEEDED(converted->CopyPixels(nullptr, stride, UINT(pixels->size()), pixels->data()));
  }
  if (converted) converted->Release();
  if (frame) frame->Release();
  if (decoder) decoder->Release();
  if (factory) factory->Release();
  CoUninitialize();
  return ok;
}

}  // namespace

TEST(SaveImageProgram, AFilteredCanvasIsSavedAsPng) {
  ProgramRun run;
  ASSERT_TRUE(programStart(&run, fixtureRoot(), "invert", addFilter));
  HWND view = programNewProject(&run);
  ASSERT_NE(view, nullptr);

  // F/X: the filters in name order ("Cancel", "Invert", "Tools/One Tile"); Invert turns black white.
  programCommand(&run, commandFilterMenuFirst + 1);
  RECT r;
  GetClientRect(view, &r);
  const COLORREF shown = viewPixel(view, r.right / 2, r.bottom / 2);
  EXPECT_GT(GetRValue(shown) + GetGValue(shown) + GetBValue(shown), 600);

  // Project > Save Image...: the PNG type chosen, the name typed, OK.
  const std::string saved = run.folder + "\\inverted.png";
  PostMessageA(run.frame, WM_COMMAND, commandSaveImage, 0);
  HWND requester = programWaitForRequester(&run);
  ASSERT_NE(requester, nullptr);
  programSettle();
  ASSERT_TRUE(chooseType(requester, "PNG"));
  programSettle();
  ASSERT_TRUE(programAnswerRequester(&run, saved, true));

  // Save Image leaves the project modified: closing asks to save it, and the user says No.
  PostMessageA(run.screen, WM_CLOSE, 0, 0);
  HWND ask = programWaitFor(&run, nullptr, "Ardentia request", 10000);
  ASSERT_NE(ask, nullptr);
  programSettle();
  PostMessageA(ask, WM_COMMAND, IDNO, 0);
  DWORD code = 999;
  if (WaitForSingleObject(run.pi.hProcess, 20000) == WAIT_OBJECT_0) GetExitCodeProcess(run.pi.hProcess, &code);
  EXPECT_EQ(code, 0u);

  UINT width = 0, height = 0;
  std::vector<uint8_t> pixels;
  GUID container = {};
  ASSERT_TRUE(decodeBgr(saved, &width, &height, &pixels, &container));
  EXPECT_TRUE(IsEqualGUID(container, GUID_ContainerFormatPng));
  EXPECT_EQ(width, 800u);
  EXPECT_EQ(height, 800u);
  size_t notWhite = 0;
  for (uint8_t v : pixels) notWhite += v != 255;
  EXPECT_EQ(notWhite, 0u);
}
