// Export, print, import and Save Image runs with the exchange test servers and the shipped savers in
// project windows: what the servers are handed, the messages they get, the projects an import makes
// and the files the savers write, read back through the imaging component.
#include <windows.h>
#include <wincodec.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "commands/exportRun.h"
#include "commands/importRun.h"
#include "host/fileRequester.h"
#include "host/hostBlock.h"
#include "host/pluginStartup.h"
#include "host/serverRegistry.h"
#include "image/blit.h"
#include "image/compositor.h"
#include "image/fill.h"
#include "shell/commandServices.h"
#include "shell/prefs/rulers.h"
#include "wg/edit.h"
#include "shell/startup.h"
#include "tests/commands/canvas/canvasFixture.h"

using namespace canvasTest;

namespace {

std::string testsFolder() {
  char folder[MAX_PATH];
  hostGetProgramDir(folder, sizeof folder);
  return folder;
}

std::string exchangeFolder() { return testsFolder() + "fixtures\\exchange"; }
std::string logPath() { return exchangeFolder() + "\\exchange.dll.log"; }
std::string dumpPath() { return exchangeFolder() + "\\exchange.dll.dump"; }

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool fileThere(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

void scanServers() {
  hostReset();
  hostSetModule(GetModuleHandleA(nullptr));
  hostStart();
  hostScanPluginDir(exchangeFolder().c_str(), 0);
  hostScanPluginDir((testsFolder() + "fixtures\\savers").c_str(), 0);
  fileRequesterResetFilters();
}

// The messages a server got, in order, as their numbers.
std::vector<std::string> messagesOf(const std::string& log, const std::string& server) {
  std::vector<std::string> out;
  std::istringstream lines(log);
  const std::string prefix = server + " message ";
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.compare(0, prefix.size(), prefix) == 0) out.push_back(line.substr(prefix.size()));
  }
  return out;
}

// One image of the dump: "width height mode" and the samples channel by channel, row by row.
struct Dumped {
  int width = 0, height = 0, mode = 0;
  std::vector<uint8_t> samples;
};

std::vector<Dumped> readDump() {
  std::vector<Dumped> out;
  std::string data = readFile(dumpPath());
  size_t at = 0;
  while (at < data.size()) {
    size_t end = data.find('\n', at);
    if (end == std::string::npos) break;
    Dumped d;
    std::istringstream head(data.substr(at, end - at));
    head >> d.width >> d.height >> d.mode;
    const int channels = d.mode == 16 ? 4 : d.mode == 8 ? 3 : 1;
    const size_t count = size_t(d.width) * d.height * channels;
    if (end + 1 + count > data.size()) break;
    d.samples.assign(data.begin() + end + 1, data.begin() + end + 1 + count);
    at = end + 1 + count;
    out.push_back(d);
  }
  return out;
}

// The canvas as the export should hand it: white under everything, visible objects only.
std::vector<uint8_t> referenceComposite(Project* p) {
  Image* canvas = imageCreate(projectGetWidth(p), projectGetHeight(p), int32_t(projectGetColorMode(p)));
  const uint8_t white[3] = {255, 255, 255};
  imageFillColor(canvas, white, colorModeRgb);
  objectListRender(canvas, 0, 0, projectGetObjectList(p), objectFlagVisible);
  std::vector<uint8_t> out = samplesOf(canvas);
  imageFree(canvas);
  return out;
}

// A canvas of three objects: a patterned one half transparent, a hidden one over everything and a
// small opaque one; the right edge stays uncovered.
Project* threeObjectCanvas(uint32_t mode, int32_t width, int32_t height) {
  Project* p = openProject(width, height, mode, "Exported");
  if (!p) return nullptr;
  Object* back = addObject(p, rasterObject(0, 0, width - 20, height, mode, 1));
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < (width - 20) / 2; ++x) sampleAt(back->mask, 0, x, y) = uint8_t(x * 3);
  Object* hidden = addObject(p, rasterObject(0, 0, width, height, mode, 2));
  objectClearFlags(hidden, objectFlagVisible);
  addObject(p, rasterObject(30, 10, 40, 20, mode, 3));
  return p;
}

// A saved picture decoded to 24-bit BGR (or 8-bit grey), row by row without padding.
bool decodePicture(const std::string& path, bool grey, int* width, int* height, std::vector<uint8_t>* pixels) {
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  IWICImagingFactory* factory = nullptr;
  IWICBitmapDecoder* decoder = nullptr;
  IWICBitmapFrameDecode* frame = nullptr;
  IWICBitmapSource* converted = nullptr;
  std::wstring wide(path.begin(), path.end());
  UINT w = 0, h = 0;
  bool ok = SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                       IID_IWICImagingFactory, reinterpret_cast<void**>(&factory))) &&
            SUCCEEDED(factory->CreateDecoderFromFilename(wide.c_str(), nullptr, GENERIC_READ,
                                                         WICDecodeMetadataCacheOnDemand, &decoder)) &&
            SUCCEEDED(decoder->GetFrame(0, &frame)) && SUCCEEDED(frame->GetSize(&w, &h)) &&
            SUCCEEDED(WICConvertBitmapSource(grey ? GUID_WICPixelFormat8bppGray : GUID_WICPixelFormat24bppBGR,
                                             frame, &converted));
  if (ok) {
    const UINT step = grey ? 1 : 3, stride = (w * step + 3) / 4 * 4;
    std::vector<uint8_t> raw(size_t(stride) * h);
    ok = SUCCEEDED(converted->CopyPixels(nullptr, stride, UINT(raw.size()), raw.data()));
    pixels->clear();
    for (UINT y = 0; ok && y < h; ++y) pixels->insert(pixels->end(), raw.begin() + y * stride,
                                                      raw.begin() + y * stride + w * step);
  }
  if (converted) converted->Release();
  if (frame) frame->Release();
  if (decoder) decoder->Release();
  if (factory) factory->Release();
  CoUninitialize();
  *width = int(w);
  *height = int(h);
  return ok;
}

// The reference composite as a decoded picture gives it: BGR interleaved (CMYK through the engine's
// conversion to RGB), or grey.
std::vector<uint8_t> referencePixels(Project* p) {
  const int32_t w = projectGetWidth(p), h = projectGetHeight(p);
  const uint32_t mode = projectGetColorMode(p);
  Image* canvas = imageCreate(w, h, int32_t(mode));
  const uint8_t white[3] = {255, 255, 255};
  imageFillColor(canvas, white, colorModeRgb);
  objectListRender(canvas, 0, 0, projectGetObjectList(p), objectFlagVisible);
  Image* rgb = canvas;
  if (mode == colorModeCmyk) {
    rgb = imageCreate(w, h, colorModeRgb);
    imageBlit(canvas, rgb, 0, 0, w, h, 0, 0, blitCopy);
  }
  std::vector<uint8_t> out;
  for (int32_t y = 0; y < h; ++y)
    for (int32_t x = 0; x < w; ++x) {
      if (mode == colorModeGray) {
        out.push_back(sampleAt(rgb, 0, x, y));
      } else {
        for (int k = 2; k >= 0; --k) out.push_back(sampleAt(rgb, k, x, y));
      }
    }
  if (rgb != canvas) imageFree(rgb);
  imageFree(canvas);
  return out;
}

class ExchangeRun : public CanvasTest {
 protected:
  static void SetUpTestSuite() {
    setUpFrame();
    scanServers();
  }
  void SetUp() override {
    CanvasTest::SetUp();
    DeleteFileA(logPath().c_str());
    DeleteFileA(dumpPath().c_str());
  }
  std::vector<Project*> projects() {
    std::vector<Project*> out;
    for (Project* p = projectGetFirst(); p; p = projectGetNext(p)) out.push_back(p);
    return out;
  }
};

}  // namespace

TEST_F(ExchangeRun, TheExportedCanvasIsTheCompositeOverWhiteInEveryMode) {
  for (uint32_t mode : {uint32_t(colorModeGray), uint32_t(colorModeRgb), uint32_t(colorModeCmyk)}) {
    SCOPED_TRACE(mode);
    DeleteFileA(logPath().c_str());
    DeleteFileA(dumpPath().c_str());
    // 300 wide: each row is read in pieces of 128, 128 and 44.
    Project* p = threeObjectCanvas(mode, 300, 40);
    ASSERT_NE(p, nullptr);
    projectSetResolution(p, 72.2f);
    projectClearFlags(p, projectFlagModified);
    const ProjectSnapshot before = snapshotOf(p);
    EXPECT_EQ(exportRun(frameWindow(), serverFind("ImageExporter", "Reader"), p), 1);
    std::vector<Dumped> dump = readDump();
    ASSERT_EQ(dump.size(), 2u);
    EXPECT_EQ(dump[0].width, 300);
    EXPECT_EQ(dump[0].mode, int(mode));
    EXPECT_EQ(dump[0].samples, referenceComposite(p));
    // The uncovered right edge and the hidden object's area arrive as white.
    EXPECT_EQ(dump[0].samples[39 * 300 + 299], mode == colorModeCmyk ? 0 : 255);
    EXPECT_EQ(dump[1].samples, std::vector<uint8_t>(300 * 40, 255));
    const std::string log = readFile(logPath());
    EXPECT_NE(log.find("canvas \"Exported\" 300 x 40 mode " + std::to_string(mode) +
                       " bounds 0 0 300 40 res 00483333 00483333"),
              std::string::npos)
        << log;
    EXPECT_EQ(messagesOf(log, "Reader"),
              (std::vector<std::string>{"0x1", "0x80000001", "0x80000002", "0x80000003", "0x2"}));
    // The run changes nothing: no step, no modified flag, the lock given back.
    expectSame(before, snapshotOf(p));
    EXPECT_EQ(historyCount(p), 0u);
    EXPECT_EQ(projectIsModified(p), 0);
    EXPECT_EQ(projectTestFlags(p, projectFlagBusy), 0);
    closeAll();
  }
}

TEST_F(ExchangeRun, ADeclinedSetUpGetsOnlyOpenSetUpAndClose) {
  Project* p = threeObjectCanvas(colorModeRgb, 50, 20);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(exportRun(frameWindow(), serverFind("ImageExporter", "Decline"), p), 1);
  EXPECT_EQ(messagesOf(readFile(logPath()), "Decline"), (std::vector<std::string>{"0x1", "0x80000001", "0x2"}));
  EXPECT_FALSE(fileThere(dumpPath()));
}

TEST_F(ExchangeRun, ReadsPastTheDestinationOrFarOutsideTheCanvasStayInside) {
  Project* p = openProject(20, 10, colorModeRgb);
  ASSERT_NE(p, nullptr);
  Object* o = addObject(p, rasterObject(0, 0, 20, 10, colorModeRgb, 4));
  EXPECT_EQ(exportRun(frameWindow(), serverFind("ImageExporter", "Hostile Reader"), p), 1);
  std::vector<Dumped> dump = readDump();
  ASSERT_EQ(dump.size(), 1u);
  ASSERT_EQ(dump[0].samples.size(), 8u * 2 * 3);
  for (int k = 0; k < 3; ++k) {
    SCOPED_TRACE(k);
    auto at = [&](int x, int y) { return int(dump[0].samples[(size_t(k) * 2 + y) * 8 + x]); };
    auto canvas = [&](int x, int y) { return int(sampleAt(o->image, k, x, y)); };
    // Row 0: canvas (8..12, 2) from a rectangle starting left of the image; the rest untouched.
    for (int x = 0; x < 5; ++x) EXPECT_EQ(at(x, 0), canvas(8 + x, 2)) << x;
    for (int x = 5; x < 8; ++x) EXPECT_EQ(at(x, 0), 7) << x;
    // Row 1: white far outside the canvas, untouched for a negative size, opaque from the opacity
    // source, and canvas (0..1, 0) from a huge rectangle cut at the image's edge.
    EXPECT_EQ(at(0, 1), 255);
    EXPECT_EQ(at(1, 1), 255);
    EXPECT_EQ(at(2, 1), 7);
    EXPECT_EQ(at(3, 1), 255);
    EXPECT_EQ(at(4, 1), 255);
    EXPECT_EQ(at(5, 1), 7);
    EXPECT_EQ(at(6, 1), canvas(0, 0));
    EXPECT_EQ(at(7, 1), canvas(1, 0));
  }
}

TEST_F(ExchangeRun, ProgressWithoutATotalShowsNoneAndAStepPastItShowsAll) {
  Project* p = threeObjectCanvas(colorModeRgb, 30, 20);
  ASSERT_NE(p, nullptr);
  // A server that never ends its progress leaves the strip open with its last text.
  auto stripText = [&]() {
    char text[64] = "";
    if (projectHasStrip(p)) wgEditGetText(GetDlgItem(*p->stripWindow, stripEditId), text, sizeof text);
    return std::string(text);
  };
  EXPECT_EQ(exportRun(frameWindow(), serverFind("ImageExporter", "Progress Zero"), p), 1);
  EXPECT_EQ(stripText(), "Exporting image 0%");
  EXPECT_EQ(exportRun(frameWindow(), serverFind("ImageExporter", "Progress Past"), p), 1);
  EXPECT_EQ(stripText(), "Exporting image 100%");
  projectCloseStrip(p);
}

TEST_F(ExchangeRun, WithoutMemoryNothingIsSentAndNoPictureIsRead) {
  Project* p = threeObjectCanvas(colorModeRgb, 30, 20);
  ASSERT_NE(p, nullptr);
  // The run's strip cannot be made: "Not enough memory!", no message to the server, the lock given back.
  imageFailAllocationsAfter(0);
  wgSeamAnswer(IDOK);
  EXPECT_EQ(exportRun(frameWindow(), serverFind("ImageExporter", "Reader"), p), 0);
  imageFailAllocationsAfter(-1);
  ASSERT_EQ(wgSeamShownCount(), 1);
  EXPECT_STREQ(wgSeamShownAt(0).text, "Not enough memory!");
  EXPECT_TRUE(messagesOf(readFile(logPath()), "Reader").empty());
  EXPECT_EQ(projectTestFlags(p, projectFlagBusy), 0);
  closeAll();

  // No picture can be made: none is sent for reading, the count still ends the loop, and the run
  // finishes and closes.
  imageFailAllocationsAfter(0);
  EXPECT_EQ(importRun(frameWindow(), serverFind("ImageImporter", "Three")), 1);
  imageFailAllocationsAfter(-1);
  EXPECT_TRUE(projects().empty());
  const std::vector<std::string> messages = messagesOf(readFile(logPath()), "Three");
  EXPECT_EQ(std::count(messages.begin(), messages.end(), "0x80000004"), 3);
  EXPECT_EQ(std::count(messages.begin(), messages.end(), "0x80000005"), 0);
  ASSERT_GE(messages.size(), 2u);
  EXPECT_EQ(messages[messages.size() - 2], "0x80000006");
  EXPECT_EQ(messages.back(), "0x2");
}

TEST_F(ExchangeRun, ExportItemsPrintAndTheirRefusals) {
  Project* p = threeObjectCanvas(colorModeRgb, 60, 20);
  ASSERT_NE(p, nullptr);
  // Exporters in name order: Decline, Hostile Reader, Printer, Progress Past, Progress Zero, Reader.
  EXPECT_EQ(cmdExport(frameWindow(), exportMenuFirstId + 5, 0), 1);
  EXPECT_EQ(messagesOf(readFile(logPath()), "Reader").size(), 5u);
  // Past the last server.
  wgSeamAnswer(IDOK);
  EXPECT_EQ(cmdExport(frameWindow(), exportMenuFirstId + 6, 0), 1);
  ASSERT_EQ(wgSeamShownCount(), 1);
  EXPECT_STREQ(wgSeamShownAt(0).text, "No export server configured!");
  EXPECT_STREQ(wgSeamShownAt(0).title, "Ardentia Error!");
  EXPECT_EQ(cmdExport(frameWindow(), exportMenuEndId, 0), 0);
  EXPECT_EQ(cmdPrint(frameWindow(), 0, 0), 1);
  EXPECT_EQ(messagesOf(readFile(logPath()), "Printer").size(), 5u);

  // A second run while one holds the project is refused, and nothing is sent.
  DeleteFileA(logPath().c_str());
  ASSERT_EQ(projectTryLock(p), 1);
  EXPECT_EQ(exportRun(frameWindow(), serverFind("ImageExporter", "Reader"), p), 0);
  projectUnlock(p);
  EXPECT_FALSE(fileThere(logPath()));

  // Without exporters Print says so.
  hostReset();
  hostStart();
  wgSeamClear();
  wgSeamAnswer(IDOK);
  cmdPrint(frameWindow(), 0, 0);
  ASSERT_EQ(wgSeamShownCount(), 1);
  EXPECT_STREQ(wgSeamShownAt(0).text, "No printer server configured!");
  EXPECT_EQ(cmdExport(frameWindow(), exportMenuFirstId, 0), 1);
  EXPECT_EQ(wgSeamShownCount(), 1);
  scanServers();
}

TEST_F(ExchangeRun, ImportMakesOneProjectPerPictureAndHonoursTheCount) {
  closeAll();
  // Count 3 without the no-more bit: exactly three pictures asked.
  EXPECT_EQ(importRun(frameWindow(), serverFind("ImageImporter", "Three")), 1);
  std::vector<Project*> made = projects();
  ASSERT_EQ(made.size(), 3u);
  for (Project* p : made) {
    char name[64] = "";
    projectGetName(p, name, sizeof name);
    EXPECT_STREQ(name, "New");
    EXPECT_EQ(projectGetWidth(p), 5);
    EXPECT_EQ(projectGetHeight(p), 3);
    EXPECT_EQ(projectGetColorMode(p), uint32_t(colorModeRgb));
    EXPECT_EQ(projectTestFlags(p, projectFlagModified | projectFlagNoFile), 1);
    EXPECT_EQ(historyCount(p), 0u);
    ObjectList* list = projectGetObjectList(p);
    ASSERT_EQ(objectListCount(list), 1);
    Object* o = objectListGetFirst(list);
    char objectName[64] = "";
    objectGetName(o, objectName, 63);
    EXPECT_STREQ(objectName, "Background");
    EXPECT_EQ(objectGetOpacity(o), 255u);
    int32_t x = -1, y = -1;
    objectGetPosition(o, &x, &y);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 0);
    // What the server wrote into the pixels and the transparency.
    EXPECT_EQ(sampleAt(o->mask, 0, 0, 0), 0);
    EXPECT_EQ(sampleAt(o->mask, 0, 4, 2), 255);
  }
  std::string log = readFile(logPath());
  EXPECT_NE(log.find("read 1 \"Background\" \"Background\" kind 1"), std::string::npos) << log;
  std::vector<std::string> messages = messagesOf(log, "Three");
  EXPECT_EQ(std::count(messages.begin(), messages.end(), "0x80000004"), 3);
  EXPECT_EQ(std::count(messages.begin(), messages.end(), "0x80000005"), 3);
  EXPECT_EQ(messages.back(), "0x2");
  EXPECT_EQ(messages[messages.size() - 2], "0x80000006");
  closeAll();

  // Count 0: asked until the bit is set (two pictures, a third question).
  DeleteFileA(logPath().c_str());
  importRun(frameWindow(), serverFind("ImageImporter", "Until Done"));
  EXPECT_EQ(projects().size(), 2u);
  messages = messagesOf(readFile(logPath()), "Until Done");
  EXPECT_EQ(std::count(messages.begin(), messages.end(), "0x80000004"), 3);
  for (Project* p : projects()) EXPECT_EQ(projectGetColorMode(p), uint32_t(colorModeGray));
  closeAll();

  // A skipped picture still counts: count 2 gives one project.
  DeleteFileA(logPath().c_str());
  importRun(frameWindow(), serverFind("ImageImporter", "Skip"));
  EXPECT_EQ(projects().size(), 1u);
  messages = messagesOf(readFile(logPath()), "Skip");
  EXPECT_EQ(std::count(messages.begin(), messages.end(), "0x80000004"), 2);
  closeAll();

  // A cancelled set-up reads nothing and still closes.
  DeleteFileA(logPath().c_str());
  importRun(frameWindow(), serverFind("ImageImporter", "Cancel"));
  EXPECT_TRUE(projects().empty());
  EXPECT_EQ(messagesOf(readFile(logPath()), "Cancel"), (std::vector<std::string>{"0x1", "0x80000001", "0x2"}));
}

TEST_F(ExchangeRun, ImportSkipsBadModesAndSizesAndMapsTheOthers) {
  closeAll();
  HWND screen = screenGetWindow();
  EXPECT_EQ(importRun(frameWindow(), serverFind("ImageImporter", "Hostile")), 1);
  std::vector<Project*> made = projects();
  // Mode 3, width 0, height -1 and a picture past the engine's limit are skipped unread; the bitmap,
  // palette and CIE Lab pictures open as grey, RGB and CMYK projects.
  ASSERT_EQ(made.size(), 3u);
  std::vector<uint32_t> modes;
  for (Project* p : made) modes.push_back(projectGetColorMode(p));
  std::sort(modes.begin(), modes.end());
  EXPECT_EQ(modes, (std::vector<uint32_t>{colorModeGray, colorModeRgb, colorModeCmyk}));
  std::string log = readFile(logPath());
  std::vector<std::string> messages = messagesOf(log, "Hostile");
  EXPECT_EQ(std::count(messages.begin(), messages.end(), "0x80000005"), 3);
  // Flag 0x80: the program's windows are disabled for the run and enabled again after it.
  if (screen) {
    EXPECT_NE(log.find("parent disabled"), std::string::npos) << log;
    EXPECT_TRUE(IsWindowEnabled(screen));
  }
  closeAll();
}

TEST_F(ExchangeRun, SavedPicturesReadBackExactlyAndJpegClosely) {
  struct Case {
    const char* saver;
    const char* extension;
    uint32_t mode;
    int tolerance;
  };
  const Case cases[] = {{"PNG", "png", colorModeRgb, 0},  {"PNG", "png", colorModeGray, 0},
                        {"PNG", "png", colorModeCmyk, 0}, {"BMP", "bmp", colorModeRgb, 0},
                        {"TIFF", "tif", colorModeRgb, 0}, {"TIFF", "tif", colorModeGray, 0},
                        {"JPEG", "jpg", colorModeRgb, 6}, {"JPEG", "jpg", colorModeCmyk, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.saver) + " " + std::to_string(c.mode));
    Project* p = threeObjectCanvas(c.mode, 140, 30);
    ASSERT_NE(p, nullptr);
    if (c.tolerance) {
      // JPEG is judged on smooth ramps, which it keeps well; the patterns are too sharp for it.
      for (Object* o = objectListGetFirst(projectGetObjectList(p)); o; o = objectGetNext(o))
        for (int k = 0; k < o->image->channelCount; ++k)
          for (int32_t y = 0; y < o->image->height; ++y)
            for (int32_t x = 0; x < o->image->width; ++x) sampleAt(o->image, k, x, y) = uint8_t(x + y * 2 + k * 40);
    }
    projectSetPath(p, "C:\\kept.kvr");
    projectSetFlags(p, projectFlagModified);
    const std::string path = testsFolder() + "fixtures\\exchange\\saved." + c.extension;
    DeleteFileA(path.c_str());
    ASSERT_NE(serverFind("ImageSaver", c.saver), nullptr);
    EXPECT_EQ(imageSaveRun(serverFind("ImageSaver", c.saver), p, path.c_str()), 1);
    EXPECT_EQ(wgSeamShownCount(), 0);
    EXPECT_FALSE(fileThere(path + ".~tmp"));
    int w = 0, h = 0;
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(decodePicture(path, c.mode == colorModeGray, &w, &h, &pixels));
    EXPECT_EQ(w, 140);
    EXPECT_EQ(h, 30);
    const std::vector<uint8_t> reference = referencePixels(p);
    ASSERT_EQ(pixels.size(), reference.size());
    // Lossless savers give every sample back; JPEG stays close on average over the patterned objects.
    int64_t total = 0;
    for (size_t i = 0; i < pixels.size(); ++i) total += std::abs(int(pixels[i]) - int(reference[i]));
    if (c.tolerance == 0)
      EXPECT_EQ(pixels, reference);
    else
      EXPECT_LE(total / int64_t(pixels.size()), c.tolerance);
    // The project keeps its own file and its modified flag.
    char kept[64] = "";
    projectGetPath(p, kept, sizeof kept);
    EXPECT_STREQ(kept, "C:\\kept.kvr");
    EXPECT_EQ(projectIsModified(p), 1);
    EXPECT_EQ(historyCount(p), 0u);
    closeAll();
  }
}

TEST_F(ExchangeRun, AFailingSaveSaysSoAndLeavesNoFile) {
  Project* p = threeObjectCanvas(colorModeRgb, 30, 20);
  ASSERT_NE(p, nullptr);
  const std::string broken = testsFolder() + "fixtures\\exchange\\broken.brk";
  DeleteFileA(broken.c_str());
  wgSeamAnswer(IDOK);
  EXPECT_EQ(imageSaveRun(serverFind("ImageSaver", "Broken"), p, broken.c_str()), 0);
  ASSERT_EQ(wgSeamShownCount(), 1);
  EXPECT_STREQ(wgSeamShownAt(0).text, "Cannot save image!");
  EXPECT_FALSE(fileThere(broken));
  EXPECT_NE(readFile(logPath()).find("path " + broken), std::string::npos);
  // A WIC saver that cannot write its file (no such folder) leaves neither the file nor its temporary.
  const std::string missing = testsFolder() + "fixtures\\exchange\\noFolder\\saved.png";
  wgSeamAnswer(IDOK);
  EXPECT_EQ(imageSaveRun(serverFind("ImageSaver", "PNG"), p, missing.c_str()), 0);
  ASSERT_EQ(wgSeamShownCount(), 2);
  EXPECT_STREQ(wgSeamShownAt(1).text, "Cannot save image!");
  EXPECT_FALSE(fileThere(missing));
  EXPECT_FALSE(fileThere(missing + ".~tmp"));
}

namespace {
struct SaveAnswer {
  std::string path;
  uint32_t index;
  std::string title;
};
int answerSave(FileRequesterCall* call, void* user) {
  SaveAnswer* a = static_cast<SaveAnswer*>(user);
  a->title = call->title ? call->title : "";
  snprintf(call->file, call->fileSize, "%s", a->path.c_str());
  call->filterIndex = a->index;
  return 1;
}
}  // namespace

TEST_F(ExchangeRun, SaveImageAsksForTheFileAndTheSaver) {
  Project* p = threeObjectCanvas(colorModeRgb, 40, 20);
  ASSERT_NE(p, nullptr);
  // The requester lists the savers in name order; the PNG saver's place is its filter index.
  uint32_t index = 1;
  ServerClass* savers = serverClassFind("ImageSaver");
  for (ServerRecord* s = serverClassGetFirstServer(savers); s && s != serverFind("ImageSaver", "PNG");
       s = serverGetNext(s))
    ++index;
  SaveAnswer answer = {testsFolder() + "fixtures\\exchange\\asked.png", index, ""};
  DeleteFileA(answer.path.c_str());
  fileRequesterSetSeam(answerSave, &answer);
  EXPECT_EQ(cmdSaveImage(frameWindow(), 0, 0), 1);
  fileRequesterSetSeam(nullptr, nullptr);
  EXPECT_EQ(answer.title, "Save Project As Image");
  int w = 0, h = 0;
  std::vector<uint8_t> pixels;
  ASSERT_TRUE(decodePicture(answer.path, false, &w, &h, &pixels));
  EXPECT_EQ(pixels, referencePixels(p));
}
