// The program started from a copy of its folder with test plug-ins added: the inverting filter (a new
// black project, the filter from the F/X menu, Save Image... as PNG: the PNG read back is all white),
// and the exchange servers (Import makes three projects, Export and Print hand the active one's
// canvas to their servers, Save Image writes it; what they wrote is read back).
#include <windows.h>
#include <wincodec.h>

#include <gtest/gtest.h>

#include <cstdio>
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

void addExchange(const std::string& folder) {
  CopyFileA((programFolder() + "\\..\\tests\\fixtures\\exchange\\exchange.dll").c_str(),
            (folder + "\\plugins\\import\\exchange.dll").c_str(), FALSE);
}

std::string readFile(const std::string& path) {
  std::string out;
  if (FILE* f = std::fopen(path.c_str(), "rb")) {
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) out.append(buffer, n);
    std::fclose(f);
  }
  return out;
}

// Save Image... with the PNG type chosen in the requester.
bool saveImageAsPng(ProgramRun* run, const std::string& path) {
  PostMessageA(run->frame, WM_COMMAND, commandSaveImage, 0);
  HWND requester = programWaitForRequester(run);
  if (!requester) return false;
  if (!chooseType(requester, "PNG")) return false;
  programWaitIdle(requester);
  return programAnswerRequester(run, path, true) == 1;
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
  viewWaitPixel(view, {r.right / 2, r.bottom / 2},
                [](COLORREF c) { return GetRValue(c) + GetGValue(c) + GetBValue(c) > 600; });
  const COLORREF shown = viewPixel(view, r.right / 2, r.bottom / 2);
  EXPECT_GT(GetRValue(shown) + GetGValue(shown) + GetBValue(shown), 600);

  // Project > Save Image...: the PNG type chosen, the name typed, OK. The project stays modified:
  // closing asks to save it, and the user says No.
  const std::string saved = run.folder + "\\inverted.png";
  ASSERT_TRUE(saveImageAsPng(&run, saved));
  EXPECT_EQ(programClose(&run, IDNO), 0u);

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

TEST(SaveImageProgram, ImportedPicturesAreExportedPrintedAndSaved) {
  ProgramRun run;
  ASSERT_TRUE(programStart(&run, fixtureRoot(), "exchange", addExchange));
  const std::string library = run.folder + "\\plugins\\import\\exchange.dll";
  // Project > Import: the importers in name order (Cancel, Hostile, Skip, Three, Until Done).
  PostMessageA(run.frame, WM_COMMAND, commandImportMenuFirst + 3, 0);
  programWaitUntil([&] { return readFile(library + ".log").find("Three message 0x2") != std::string::npos; });
  programWaitIdle(run.frame);
  // Three project windows "New" in the MDI client.
  HWND client = programFindWindow(run.pid, "MDIClient", nullptr);
  ASSERT_NE(client, nullptr);
  int windows = 0;
  programWaitUntil([&] {
    windows = 0;
    for (HWND w = GetWindow(client, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
      char title[64] = "";
      GetWindowTextA(w, title, sizeof title);
      if (std::strstr(title, "New")) ++windows;
    }
    return windows >= 3;
  });
  EXPECT_EQ(windows, 3);

  // Project > Export > Reader (exporters: Decline, Hostile Reader, Printer, Progress Past, Progress
  // Zero, Reader), then Print...: both servers get the active picture, the third, 5 x 3.
  for (int command : {int(commandExportMenuFirst) + 5, int(commandPrint)}) {
    SCOPED_TRACE(command);
    DeleteFileA((library + ".dump").c_str());
    PostMessageA(run.frame, WM_COMMAND, command, 0);
    std::string dump;
    programWaitUntil([&] { return (dump = readFile(library + ".dump")).size() >= 2 * 16; });
    // Written by the server on the frame's thread: complete once the command has returned.
    programWaitIdle(run.frame);
    dump = readFile(library + ".dump");
    ASSERT_EQ(dump.compare(0, 6, "5 3 8\n"), 0) << dump.substr(0, 16);
    // Red of (1, 2): 1 * 20 + 2 * 50 + 3 (the third picture); (0, 0) was made transparent: white.
    EXPECT_EQ(uint8_t(dump[6 + 2 * 5 + 1]), 20 + 100 + 3);
    EXPECT_EQ(uint8_t(dump[6]), 255);
  }
  EXPECT_NE(readFile(library + ".log").find("Printer message 0x80000002"), std::string::npos);

  const std::string saved = run.folder + "\\imported.png";
  ASSERT_TRUE(saveImageAsPng(&run, saved));

  // The "Hostile" importer asks (class-data flag 0x80) for the program's windows to be disabled while
  // it runs: its set-up sees its parent disabled, and afterwards the screen is enabled again. Of its
  // pictures three are good and become projects.
  PostMessageA(run.frame, WM_COMMAND, commandImportMenuFirst + 1, 0);
  programWaitUntil([&] { return readFile(library + ".log").find("Hostile message 0x2") != std::string::npos; });
  programWaitIdle(run.frame);
  const std::string log = readFile(library + ".log");
  const size_t hostile = log.find("Hostile message 0x80000001");
  ASSERT_NE(hostile, std::string::npos);
  const size_t parent = log.find("parent", hostile);
  ASSERT_NE(parent, std::string::npos);
  EXPECT_EQ(log.compare(parent, 15, "parent disabled"), 0) << log.substr(parent, 40);
  EXPECT_TRUE(IsWindowEnabled(run.screen));
  EXPECT_EQ(programClose(&run, IDNO), 0u);

  UINT width = 0, height = 0;
  std::vector<uint8_t> pixels;
  GUID container = {};
  ASSERT_TRUE(decodeBgr(saved, &width, &height, &pixels, &container));
  EXPECT_EQ(width, 5u);
  EXPECT_EQ(height, 3u);
  const UINT stride = (width * 3 + 3) / 4 * 4;
  for (UINT y = 0; y < height; ++y)
    for (UINT x = 0; x < width; ++x)
      for (int k = 0; k < 3; ++k) {
        const int expected = x == 0 && y == 0 ? 255 : int(x * 20 + y * 50 + k * 7 + 3);
        EXPECT_EQ(int(pixels[y * stride + x * 3 + (2 - k)]), expected) << x << "," << y << " " << k;
      }
}
