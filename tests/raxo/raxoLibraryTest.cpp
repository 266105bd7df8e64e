// RAXO.DLL through the host's binding with the image modules of plugins\image: the registry, the
// information fields at their offsets, exact pixels of fixtures in every mode (written byte by byte
// or through WIC), truncated and lying files, progress, and the savers.
#include <gtest/gtest.h>

#include <windows.h>
#include <wincodec.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "host/hostBlock.h"
#include "host/pictureInfoPanel.h"
#include "host/pluginStartup.h"
#include "host/raxoLibrary.h"
#include "host/serverRegistry.h"
#include "image/image.h"
#include "tests/raxo/pictureWriters.h"
#include "tests/raxo/wicPictureWriter.h"

namespace {

// Keeps the trailing backslash, as programFolder and tempFolder do, so callers append names
// directly. Test fixtures lie below this folder, while the program's own modules are found through
// the working directory.
std::string exeFolder() {
  char exe[MAX_PATH];
  GetModuleFileNameA(nullptr, exe, sizeof exe);
  std::string path(exe);
  return path.substr(0, path.rfind('\\') + 1);
}

std::string programFolder() {
  char folder[MAX_PATH];
  GetCurrentDirectoryA(sizeof folder, folder);
  return std::string(folder) + "\\";
}

std::string tempFolder() {
  char temp[MAX_PATH];
  GetTempPathA(sizeof temp, temp);
  std::string folder = std::string(temp) + "ardRaxoTests\\";
  CreateDirectoryA(folder.c_str(), nullptr);
  return folder;
}

// The stream is closed when the function returns, so the file is complete before the caller opens
// the path. A file of the same name from an earlier step is overwritten.
std::string fileWrite(const std::string& name, const Bytes& bytes) {
  std::string path = tempFolder() + name;
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return path;
}

// RAXO.DLL of a program folder, started through the binding, with that folder's image modules.
struct Library {
  // Keeps the DLL loaded for the life of this object, apart from whatever reference the binding
  // holds, because the binding is told to look beside this module.
  HMODULE neighbour = nullptr;
  void* session = nullptr;
  explicit Library(const std::string& folder) {
    neighbour = LoadLibraryExA((folder + "RAXO.DLL").c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    // Must come before raxoStartup, which looks for RAXO.DLL in the folder of the module set here.
    hostSetModule(neighbour);
    session = raxoStartup();
    // A failed start leaves session null and registers nothing; the tests check session or the
    // results that depend on it.
    if (session) imageFormatsRegisterFolder(session, (folder + "plugins\\image").c_str());
  }
  // Undoes the constructor backwards: the session ends while its DLL is still loaded, then the
  // binding forgets the module, and only then is the module released.
  ~Library() {
    raxoShutdown(session);
    hostSetModule(nullptr);
    if (neighbour) FreeLibrary(neighbour);
  }
  // The cast is not checked, so T must match the export's signature and calling convention. A name
  // that is not exported gives null, which callers test before use.
  template <typename T>
  T entry(const char* name) {
    return reinterpret_cast<T>(raxoGetEntry(name));
  }
};

// Follows the loader chain in the order the library keeps it, so the result shows the sorting as
// well as the contents. A null extension list becomes "(null)", which keeps it apart from an empty
// one. The names are copied and stay valid after the session ends.
std::vector<std::string> loaderNames(void* session, std::vector<std::string>* extensions) {
  std::vector<std::string> names;
  for (void* l = raxoGetFirstLoader(session); l; l = raxoGetNextLoader(l)) {
    names.push_back(raxoGetLoaderName(l));
    const char* e = raxoGetLoaderExtensions(l);
    if (extensions) extensions->push_back(e ? e : "(null)");
  }
  return names;
}

// Uses the channel's own pixel step and row stride, so it works for any plane layout the image
// has. The index is signed and computed from the top left sample.
uint8_t sampleAt(const Image* image, int k, int x, int y) {
  const ImageChannel& c = image->channels[k];
  return c.firstSample[ptrdiff_t(y) * imageChannelStride(image, k) + ptrdiff_t(x) * c.pixelStep];
}

// Samples in plane order, pixel by pixel, top row first.
Bytes imageSamples(const Image* image) {
  // This is the order in which the fixtures list their samples, so the two can be compared as
  // whole vectors.
  Bytes out;
  for (int y = 0; y < image->height; ++y)
    for (int x = 0; x < image->width; ++x)
      for (int k = 0; k < image->channelCount; ++k) out.push_back(sampleAt(image, k, x, y));
  return out;
}

// Reads by byte offset instead of by member name, so a change in the structure's layout fails the
// test even if the code still compiles. The copy also avoids any alignment demand.
template <typename T>
T fieldAt(const void* record, size_t offset) {
  T value;
  std::memcpy(&value, static_cast<const uint8_t*>(record) + offset, sizeof value);
  return value;
}

// Each value is below colours, so it is a valid palette index. With 4 colours, entry 4 is (28 + 1)
// % 4 = 1.
Bytes indexes(size_t count, int colours) {
  Bytes b(count);
  for (size_t i = 0; i < count; ++i) b[i] = uint8_t((i * 7 + i / 3) % colours);
  return b;
}

// Apart from black the entries have unequal components, so swapped colour channels would show in
// the comparisons.
const std::vector<Rgb> fourColours = {{0, 0, 0}, {255, 0, 0}, {10, 200, 30}, {40, 50, 255}};
const std::vector<Rgb> blackWhite = {{0, 0, 0}, {255, 255, 255}};

// Red rises while green falls, and blue rises more slowly: entry 15 is 240, 15, 75.
std::vector<Rgb> sixteenColours() {
  std::vector<Rgb> p;
  for (int i = 0; i < 16; ++i) p.push_back({uint8_t(i * 16), uint8_t(255 - i * 16), uint8_t(i * 5)});
  return p;
}

class RaxoProgram : public ::testing::Test {
 protected:
  // WIC is a COM library, and the tests call it directly through wicPictureWrite, so COM is
  // started on the test thread first.
  static void SetUpTestSuite() { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
  // Each test gets a fresh session, so loaders registered or files opened by one test do not reach
  // the next.
  void SetUp() override { library = new Library(programFolder()); }
  void TearDown() override { delete library; }
  Library* library = nullptr;
};

struct Fixture {
  std::string name;
  Bytes bytes;
  // Colour mode as a single bit: 1 monochrome, 2 grayscale, 4 palette, 8 RGB, 16 CMYK, 64 Lab.
  // raxoColorModeName gives these names further down.
  uint32_t mode;
  int width, height;
  // The number raxoCompressionName turns into text, such as 0 for none, 2 for the GIF files and 4
  // for the PNG files.
  uint16_t compression;
  Bytes samples;                // plane order
  std::vector<Rgb> palette;     // mode 4: the first entries expected
  // Expected value of hasAlpha. The alpha samples themselves are not part of samples.
  uint16_t alpha;
};

}  // namespace

TEST_F(RaxoProgram, LoadersAndSaversInNameOrder) {
  ASSERT_NE(library->session, nullptr);
  std::vector<std::string> extensions;
  // The order is by name and not by registration, and later tests rely on BMP being first.
  EXPECT_EQ(loaderNames(library->session, &extensions),
            (std::vector<std::string>{"BMP", "GIF", "JPEG", "PNG", "TIFF"}));
  EXPECT_EQ(extensions, (std::vector<std::string>{"bmp;dib", "gif", "jpg;jpeg;jpe", "png", "tif;tiff"}));
  typedef void*(__cdecl * First)(void*);
  typedef const char*(__cdecl * Name)(void*);
  auto first = library->entry<First>("raxoGetFirstSaver");
  auto next = library->entry<First>("raxoGetNextSaver");
  auto name = library->entry<Name>("raxoGetSaverName");
  ASSERT_TRUE(first && next && name);
  std::vector<std::string> savers;
  for (void* s = first(library->session); s; s = next(s)) savers.push_back(name(s));
  EXPECT_EQ(savers, (std::vector<std::string>{"BMP", "JPEG", "PNG", "TIFF"}));
  // Registering the same module again adds nothing.
  typedef uint32_t(__cdecl * Register)(void*, const char*, uint32_t);
  auto add = library->entry<Register>("raxoRegisterAllLoaders");
  // The folder scan in Library has already taken this module, so zero new loaders are reported and
  // the count stays at five.
  EXPECT_EQ(add(library->session, (programFolder() + "plugins\\image\\wicFormats.dll").c_str(), 0), 0u);
  EXPECT_EQ(loaderNames(library->session, nullptr).size(), 5u);
  EXPECT_EQ(raxoGetLoaderName(nullptr), nullptr);
  // A made-up handle must be recognised as no loader and give null instead of being followed.
  EXPECT_EQ(raxoGetNextLoader(reinterpret_cast<void*>(16)), nullptr);
}

TEST_F(RaxoProgram, FixturesReadExactlyWithTheirInformation) {
  std::vector<Fixture> fixtures;
  {
    // A row of 5 pixels has 15 bytes and is padded to 16, so a reader that forgets the padding
    // drifts from the second row on.
    Bytes rgb = pattern(5 * 3 * 3, 1);
    fixtures.push_back({"bmp24.bmp", bmpBytes(5, 3, 24, {}, rgb, false), 8, 5, 3, 0, rgb, {}, 0});
    Bytes rgb32 = pattern(3 * 2 * 3, 2);
    fixtures.push_back({"bmp32.bmp", bmpBytes(3, 2, 32, {}, rgb32, true), 8, 3, 2, 0, rgb32, {}, 0});
    Bytes i8 = indexes(7 * 2, 4);
    fixtures.push_back({"bmp8.bmp", bmpBytes(7, 2, 8, fourColours, i8, false), 4, 7, 2, 0, i8, fourColours, 0});
    // Nine pixels spill into a second byte, so both the bit order and the step to the next byte
    // are tested.
    Bytes i1 = indexes(9 * 2, 2);
    fixtures.push_back({"bmp1.bmp", bmpBytes(9, 2, 1, blackWhite, i1, false), 4, 9, 2, 0, i1, blackWhite, 0});
    Bytes i4 = indexes(5 * 3, 16);
    fixtures.push_back(
        {"bmp4.bmp", bmpBytes(5, 3, 4, sixteenColours(), i4, true), 4, 5, 3, 0, i4, sixteenColours(), 0});
    // The decoder expands run-length pictures to colours.
    Bytes r8 = indexes(13 * 3, 4), r8colours;
    // The expected samples are therefore three colour bytes for each index, and the mode is 8
    // although the file has a palette.
    for (uint8_t i : r8) r8colours.insert(r8colours.end(), {fourColours[i].r, fourColours[i].g, fourColours[i].b});
    fixtures.push_back({"rle8.bmp", bmpRle8Bytes(13, 3, fourColours, r8), 8, 13, 3, 1, r8colours, {}, 0});
  }
  {
    Bytes grey = pattern(7 * 3, 4);
    fixtures.push_back({"grey8.png", pngBytes(7, 3, 0, 8, {}, grey), 2, 7, 3, 4, grey, {}, 0});
    Bytes bits = indexes(9 * 2, 2), bitmap;
    // One-bit grey is expected as full bytes, 0 or 255, in mode 1.
    for (uint8_t v : bits) bitmap.push_back(v ? 255 : 0);
    fixtures.push_back({"grey1.png", pngBytes(9, 2, 0, 1, {}, bits), 1, 9, 2, 4, bitmap, {}, 0});
    Bytes wide = pattern(3 * 2 * 2, 5), narrow;
    for (size_t i = 0; i < wide.size(); i += 2)
      narrow.push_back(uint8_t(((uint32_t(wide[i]) << 8 | wide[i + 1]) * 255 + 32767) / 65535));
    fixtures.push_back({"grey16.png", pngBytes(3, 2, 0, 16, {}, wide), 2, 3, 2, 4, narrow, {}, 0});
    Bytes p4 = indexes(5 * 2, 4);
    fixtures.push_back({"palette4.png", pngBytes(5, 2, 3, 4, fourColours, p4), 4, 5, 2, 4, p4, fourColours, 0});
    Bytes rgb = pattern(5 * 3 * 3, 6);
    fixtures.push_back({"rgb.png", pngBytes(5, 3, 2, 8, {}, rgb), 8, 5, 3, 4, rgb, {}, 0});
    Bytes rgba = pattern(3 * 2 * 4, 7), colours;
    // Alpha is left out of the expected samples: the reader returns three channels and reports the
    // fourth only through hasAlpha.
    for (size_t i = 0; i < rgba.size(); i += 4) colours.insert(colours.end(), {rgba[i], rgba[i + 1], rgba[i + 2]});
    fixtures.push_back({"rgba.png", pngBytes(3, 2, 6, 8, {}, rgba), 8, 3, 2, 4, colours, {}, 1});
  }
  {
    Bytes g = indexes(13 * 3, 4);
    fixtures.push_back({"palette.gif", gifBytes(13, 3, fourColours, g), 4, 13, 3, 2, g, fourColours, 0});
    // With 602 indexes the writer sends three more clear codes and three data sub-blocks, so the
    // decoder's table reset and the joining of blocks are both exercised.
    Bytes big = indexes(301 * 2, 4);
    fixtures.push_back({"long.gif", gifBytes(301, 2, fourColours, big), 4, 301, 2, 2, big, fourColours, 0});
  }
  {
    Bytes grey = pattern(7 * 3, 8);
    fixtures.push_back({"grey.tif", tiffBytes(7, 3, 1, 1, 8, {}, grey), 2, 7, 3, 0, grey, {}, 0});
    Bytes rgb = pattern(5 * 2 * 3, 9);
    fixtures.push_back({"rgb.tif", tiffBytes(5, 2, 2, 3, 8, {}, rgb), 8, 5, 2, 0, rgb, {}, 0});
    // Four samples a pixel are expected back unchanged, with no conversion to RGB.
    Bytes cmyk = pattern(3 * 2 * 4, 10);
    fixtures.push_back({"cmyk.tif", tiffBytes(3, 2, 5, 4, 8, {}, cmyk), 16, 3, 2, 0, cmyk, {}, 0});
    Bytes p8 = indexes(5 * 2, 4);
    fixtures.push_back({"palette.tif", tiffBytes(5, 2, 3, 1, 8, fourColours, p8), 4, 5, 2, 0, p8, fourColours, 0});
  }
  for (const Fixture& f : fixtures) {
    SCOPED_TRACE(f.name);
    std::string path = fileWrite(f.name, f.bytes);
    // The type comes from the registered loaders, and 0 means that none of them knows the file.
    uint32_t type = raxoGetFileType(library->session, path.c_str());
    ASSERT_NE(type, 0u);
    void* file = raxoOpenFile(path.c_str(), type);
    ASSERT_NE(file, nullptr);
    const RaxoPictureInfo* info = raxoGetPictureInfo(file);
    ASSERT_NE(info, nullptr);
    // The offsets are the fixed layout of the record: width at 796, height at 800, mode at 804 and
    // compression at 812.
    EXPECT_EQ(fieldAt<int32_t>(info, 796), f.width);
    EXPECT_EQ(fieldAt<int32_t>(info, 800), f.height);
    EXPECT_EQ(fieldAt<uint32_t>(info, 804), f.mode);
    EXPECT_EQ(fieldAt<uint16_t>(info, 812), f.compression);
    EXPECT_EQ(info->hasAlpha, f.alpha);
    const RaxoPalette* palette = raxoReadPalette(file);
    if (f.mode == 4) {
      ASSERT_NE(palette, nullptr);
      for (size_t i = 0; i < f.palette.size(); ++i) {
        // Reds start at byte 8, greens 256 bytes later at 264 and blues at 520. Only the fixture's
        // own entries are compared, not the rest of the 256.
        EXPECT_EQ(fieldAt<uint8_t>(palette, 8 + i), f.palette[i].r) << i;
        EXPECT_EQ(fieldAt<uint8_t>(palette, 264 + i), f.palette[i].g) << i;
        EXPECT_EQ(fieldAt<uint8_t>(palette, 520 + i), f.palette[i].b) << i;
      }
    } else {
      EXPECT_EQ(palette, nullptr);
    }
    EXPECT_EQ(raxoCloseFile(file), 1);
    // A closed handle must be turned down by both calls, not used again.
    EXPECT_EQ(raxoCloseFile(file), 0);
    EXPECT_EQ(raxoGetPictureInfo(file), nullptr);

    // Starts at a value the test does not expect, so a load that never sets the result cannot
    // pass.
    int failure = -1;
    Image* image = raxoImageLoad(library->session, path.c_str(), &failure);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(failure, raxoLoadDone);
    EXPECT_EQ(image->colorMode, int32_t(f.mode));
    // The whole load is compared as well, so the samples are checked through the same call that
    // sets failure.
    EXPECT_EQ(imageSamples(image), f.samples);
    raxoImageFree(image);
  }
}

TEST_F(RaxoProgram, JpegThroughWicInEachMode) {
  struct Case {
    const char* name;
    const GUID* format;
    int width, height, channels;
    uint32_t mode;
  } cases[] = {
      {"rgb.jpg", &GUID_WICPixelFormat24bppBGR, 9, 5, 3, 8},
      {"grey.jpg", &GUID_WICPixelFormat8bppGray, 5, 3, 1, 2},
      {"cmyk.jpg", &GUID_WICPixelFormat32bppCMYK, 4, 3, 4, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = tempFolder() + c.name;
    // Filled by wicPictureWrite and used as the reference, because JPEG is lossy and the source
    // pattern would not come back exactly.
    Bytes expected;
    ASSERT_TRUE(
        wicPictureWrite(GUID_ContainerFormatJpeg, *c.format, c.width, c.height, c.channels, 3, path, &expected));
    uint32_t type = raxoGetFileType(library->session, path.c_str());
    void* file = raxoOpenFile(path.c_str(), type);
    ASSERT_NE(file, nullptr);
    const RaxoPictureInfo* info = raxoGetPictureInfo(file);
    EXPECT_EQ(std::string(info->formatName), "JPEG");
    EXPECT_EQ(fieldAt<uint32_t>(info, 804), c.mode);
    EXPECT_EQ(fieldAt<uint16_t>(info, 812), 5);
    // Into planes of the caller's own layout: four bytes a pixel, three spare bytes after each row.
    int32_t stride = c.width * 4 + 3;
    // The fill value marks bytes the reader has no business writing, namely spare row bytes and
    // unused channel bytes.
    Bytes block(size_t(stride) * c.height, 0xAB);
    RaxoBufferInfo buffer{};
    buffer.width = uint32_t(c.width);
    uint8_t* planes[4] = {nullptr, nullptr, nullptr, nullptr};
    for (int k = 0; k < c.channels; ++k) {
      // Samples of one channel lie four bytes apart and three bytes are skipped after each row, so
      // a 9-pixel row takes 9 * 4 + 3 = 39 bytes. Each plane starts at its own channel's byte in
      // the shared block.
      buffer.pixelStep[k] = 4;
      buffer.rowSkip[k] = 3;
      planes[k] = block.data() + k;
    }
    // The layout belongs to the open file and has to be set before raxoRead, which receives
    // nothing but the plane pointers.
    ASSERT_EQ(raxoSetBufferInfo(file, &buffer), 1);
    raxoFileSetNoProgress(file);
    ASSERT_EQ(raxoRead(file, planes[0], planes[1], planes[2], planes[3]), 1);
    Bytes got;
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x)
        for (int k = 0; k < c.channels; ++k) got.push_back(block[size_t(y) * stride + size_t(x) * 4 + size_t(k)]);
    EXPECT_EQ(got, expected);
    // The last spare byte of the first row must still hold the fill, and with fewer than four
    // channels so must the fourth byte of the first pixel.
    EXPECT_EQ(block[size_t(stride) - 1], 0xAB);
    if (c.channels < 4) {
      EXPECT_EQ(block[3], 0xAB);
    }
    raxoCloseFile(file);
  }
}

TEST_F(RaxoProgram, TruncatedAndLyingFilesAreRefused) {
  Bytes grey(4 * 4, 77);
  std::vector<std::pair<std::string, Bytes>> wholes = {
      {"cut.png", pngBytes(4, 4, 0, 8, {}, grey)},
      {"cut.bmp", bmpBytes(4, 4, 8, fourColours, indexes(16, 4), false)},
      {"cut.gif", gifBytes(4, 4, fourColours, indexes(16, 4))},
      {"cut.tif", tiffBytes(4, 4, 1, 1, 8, {}, grey)},
  };
  for (auto& whole : wholes) {
    const Bytes& b = whole.second;
    // The cuts run from an empty file, through the headers, to a file lacking only its last 8
    // bytes. Each whole file is longer than 40 bytes, so no cut goes past its end.
    for (size_t n : {size_t(0), size_t(2), size_t(8), size_t(20), size_t(40), b.size() / 2, b.size() - 8}) {
      SCOPED_TRACE(whole.first + " cut at " + std::to_string(n));
      std::string path = fileWrite(whole.first, Bytes(b.begin(), b.begin() + long(n)));
      uint32_t type = raxoGetFileType(library->session, path.c_str());
      void* file = type ? raxoOpenFile(path.c_str(), type) : nullptr;
      // Refusing a cut file at recognition or at opening is a good result; only files that still
      // open are examined further.
      if (!file) continue;
      // Opened from what is left: the read fills every sample, or fails and leaves zeros.
      const RaxoPictureInfo* info = raxoGetPictureInfo(file);
      ASSERT_NE(info, nullptr);
      Image* image = imageCreate(info->width, info->height, int32_t(info->colorMode));
      ASSERT_NE(image, nullptr);
      // Puts non-zero bytes at the start of the picture before the read.
      std::memset(image->channels[0].firstSample, 0x5A, 4);
      if (!raxoReadIntoImage(file, image)) {
        // The bottom right sample is the last one a top-down read would reach, so it must be zero
        // when the read fails.
        EXPECT_EQ(sampleAt(image, 0, info->width - 1, info->height - 1), 0);
      }
      imageFree(image);
      raxoCloseFile(file);
    }
  }

  Bytes small(2 * 2, 0);
  Bytes png = pngBytes(2, 2, 0, 8, {}, small);
  // In a PNG the width is at bytes 16 to 19 and the height at 20 to 23, high byte first.
  // 0x000186A0 makes both 100000. The header's CRC is not recalculated.
  png[17] = 0x01, png[18] = 0x86, png[19] = 0xA0, png[21] = 0x01, png[22] = 0x86, png[23] = 0xA0;
  Bytes bmp = bmpBytes(2, 2, 8, fourColours, small, false);
  // The BMP width at byte 18 is low byte first, so it becomes 0x7FFFFFFF, the largest signed
  // 32-bit value.
  bmp[18] = 0xFF, bmp[19] = 0xFF, bmp[20] = 0xFF, bmp[21] = 0x7F;
  Bytes bmpShort = bmpBytes(2, 2, 24, {}, Bytes(12, 1), false);
  bmpShort[18] = 200, bmpShort[22] = 200;  // 200 by 200 stated, four pixels of data
  Bytes gif = gifBytes(2, 2, fourColours, small);
  // Bytes 6 to 9 hold the GIF screen width and height, so both become 65535 while the frame inside
  // stays 2 by 2.
  gif[6] = gif[7] = gif[8] = gif[9] = 0xFF;
  Bytes tiff = tiffBytes(2, 2, 1, 1, 8, {}, small);
  size_t ifd = tiff[4] | (tiff[5] << 8);
  // The first directory entry starts at ifd + 2 and is the width. Its type at ifd + 4 becomes 4, a
  // 32-bit value, and the value at ifd + 10 to ifd + 13 becomes 0x80000000.
  tiff[ifd + 4] = 4, tiff[ifd + 10] = 0, tiff[ifd + 13] = 0x80;
  Bytes pngShort = pngBytes(64, 64, 0, 8, {}, Bytes(64 * 64, 9));
  pngShort[16 + 3] = 0, pngShort[16 + 2] = 0x10;  // width 4096: the data is far too short
  std::vector<std::pair<std::string, Bytes>> liars = {
      {"lie.png", png}, {"lie.bmp", bmp}, {"lie.gif", gif}, {"lie.tif", tiff},
      {"short.bmp", bmpShort}, {"short.png", pngShort},
  };
  for (auto& liar : liars) {
    SCOPED_TRACE(liar.first);
    std::string path = fileWrite(liar.first, liar.second);
    uint32_t type = raxoGetFileType(library->session, path.c_str());
    // The signatures are intact, so the files are still recognised; the refusal has to come from
    // opening or reading.
    EXPECT_NE(type, 0u);
    void* file = raxoOpenFile(path.c_str(), type);
    // The names carry the expectation: files called lie must fail to open, while the short ones
    // may open and then fail to read.
    if (liar.first.compare(0, 3, "lie") == 0) {
      EXPECT_EQ(file, nullptr);
    }
    int failure = -1;
    Image* image = raxoImageLoad(library->session, path.c_str(), &failure);
    EXPECT_EQ(image, nullptr);
    // The failure code must agree with what the direct open did, whichever stage turned the file
    // down.
    EXPECT_EQ(failure, file ? raxoLoadReadFailed : raxoLoadCannotOpen);
    if (file) raxoCloseFile(file);
  }

  std::string text = fileWrite("notes.png", Bytes{'h', 'e', 'l', 'l', 'o'});
  // The .png extension is not enough: the contents decide the type.
  EXPECT_EQ(raxoGetFileType(library->session, text.c_str()), 0u);
  EXPECT_EQ(raxoGetFileType(library->session, (tempFolder() + "missing.png").c_str()), 0u);
  int failure = -1;
  EXPECT_EQ(raxoImageLoad(library->session, text.c_str(), &failure), nullptr);
  EXPECT_EQ(failure, raxoLoadUnknownType);
  // A type id no loader has, and a PNG handed to the BMP loader.
  std::string good = fileWrite("good.png", pngBytes(2, 2, 0, 8, {}, small));
  EXPECT_EQ(raxoOpenFile(good.c_str(), 0xFFFF), nullptr);
  // BMP is first in name order, so the first loader is the BMP loader.
  void* bmpLoader = raxoGetFirstLoader(library->session);
  typedef uint32_t(__cdecl * TypeOf)(void*);
  uint32_t bmpType = library->entry<TypeOf>("raxoGetLoaderType")(bmpLoader);
  EXPECT_NE(bmpType, 0u);
  EXPECT_EQ(raxoOpenFile(good.c_str(), bmpType), nullptr);
}

namespace {

// Shared by the three callbacks and the test, which clears the counters just before the read it
// measures.
int progressBegun, progressSteps, progressEnded;
uint32_t progressRows;

uint32_t RAXO_CALL countBegin(void*, uint32_t rows) {
  ++progressBegun;
  progressRows = rows;
  return 1;
}
// Returning 0 asks the reader to stop. Two calls are expected in all: the first lets the read go
// on and the second ends it.
uint32_t RAXO_CALL stopAtTwo(void*, uint32_t row, uint32_t) {
  ++progressSteps;
  return row < 2 ? 1 : 0;
}
void RAXO_CALL countEnd(void*) { ++progressEnded; }

}  // namespace

TEST_F(RaxoProgram, ProgressTableAtTwelveCanStopTheRead) {
  Bytes grey = pattern(6 * 5, 12);
  std::string path = fileWrite("progress.png", pngBytes(6, 5, 0, 8, {}, grey));
  void* file = raxoOpenFile(path.c_str(), raxoGetFileType(library->session, path.c_str()));
  ASSERT_NE(file, nullptr);
  // Static because the open file keeps only a pointer to the table, which must stay valid while
  // reads use it.
  static const RaxoProgress table = {countBegin, stopAtTwo, countEnd};
  const RaxoProgress* pointer = &table;
  // The pointer is stored straight into the open file's record at byte 12, so this also checks
  // that the field is at that offset.
  std::memcpy(static_cast<uint8_t*>(file) + 12, &pointer, sizeof pointer);
  Image* image = imageCreate(6, 5, 2);
  RaxoBufferInfo buffer;
  ASSERT_EQ(raxoBufferInfoFromImage(image, &buffer), 1);
  ASSERT_EQ(raxoSetBufferInfo(file, &buffer), 1);
  // Fills all five rows with a non-zero value, so the zeros expected later can only have been
  // written by the stopped read.
  std::memset(image->channels[0].firstSample, 0xCC, size_t(imageChannelStride(image, 0)) * 5);
  progressBegun = progressSteps = progressEnded = 0;
  EXPECT_EQ(raxoRead(file, image->channels[0].firstSample, nullptr, nullptr, nullptr), 0);
  EXPECT_EQ(progressBegun, 1);
  EXPECT_EQ(progressRows, 5u);
  EXPECT_EQ(progressSteps, 2);
  // The end callback is due even when the read was stopped, so a caller can close its progress
  // display there.
  EXPECT_EQ(progressEnded, 1);
  EXPECT_EQ(sampleAt(image, 0, 5, 0), grey[5]);
  // Rows after the stop are zeroed, not left with the old fill, while the finished first row keeps
  // its picture data.
  EXPECT_EQ(sampleAt(image, 0, 0, 2), 0);
  EXPECT_EQ(sampleAt(image, 0, 5, 4), 0);
  // Without the table every row comes.
  ASSERT_EQ(raxoReadIntoImage(file, image), 1);
  EXPECT_EQ(imageSamples(image), grey);
  // A read without planes for every channel is refused.
  Image* rgb = imageCreate(6, 5, 8);
  // The image has three channels and mode 8 while the file is grey, so the modes do not match.
  EXPECT_EQ(raxoReadIntoImage(file, rgb), 0);
  EXPECT_EQ(raxoRead(file, nullptr, nullptr, nullptr, nullptr), 0);
  imageFree(rgb);
  imageFree(image);
  raxoCloseFile(file);
}

TEST_F(RaxoProgram, SaversWriteWhatTheLoadersReadBack) {
  typedef void*(__cdecl * First)(void*);
  typedef const char*(__cdecl * Name)(void*);
  typedef uint32_t(__cdecl * Write)(void*, const char*, int32_t, int32_t, uint32_t, const RaxoPalette*,
                                    const RaxoBufferInfo*, uint8_t*, uint8_t*, uint8_t*, uint8_t*);
  auto first = library->entry<First>("raxoGetFirstSaver");
  auto next = library->entry<First>("raxoGetNextSaver");
  auto name = library->entry<Name>("raxoGetSaverName");
  auto write = library->entry<Write>("raxoWriteFile");
  ASSERT_TRUE(first && next && name && write);
  // Returns null for an unknown name; in the loop below that ends the test through ASSERT_NE.
  auto saverNamed = [&](const char* wanted) -> void* {
    for (void* s = first(library->session); s; s = next(s))
      if (std::strcmp(name(s), wanted) == 0) return s;
    return nullptr;
  };
  RaxoPalette palette{};
  palette.count = 256;
  // Red equals the index and green is three times the index, cut to a byte, so one entry read back
  // shows both its place and its component.
  for (int i = 0; i < 256; ++i) palette.red[i] = uint8_t(i), palette.green[i] = uint8_t(i * 3), palette.blue[i] = 9;
  struct Case {
    const char* saver;
    const char* file;
    uint32_t mode, readMode;
    // False for JPEG, whose samples change in compression; only mode and size are compared there.
    bool exact;
  } cases[] = {
      {"PNG", "saved.png", 8, 8, true},  {"PNG", "savedGrey.png", 2, 2, true}, {"PNG", "savedPalette.png", 4, 4, true},
      {"PNG", "savedBits.png", 1, 1, true}, {"BMP", "saved.bmp", 8, 8, true}, {"BMP", "savedPalette.bmp", 4, 4, true},
      {"TIFF", "saved.tif", 2, 2, true}, {"TIFF", "savedRgb.tif", 8, 8, true}, {"JPEG", "saved.jpg", 8, 8, false},
      {"JPEG", "savedCmyk.jpg", 16, 16, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    void* saver = saverNamed(c.saver);
    ASSERT_NE(saver, nullptr);
    Image* image = imageCreate(7, 3, int32_t(c.mode));
    ASSERT_NE(image, nullptr);
    Bytes values = pattern(size_t(7 * 3 * image->channelCount), 20);
    if (c.mode == 1)
      for (uint8_t& v : values) v = v & 1 ? 255 : 0;
    size_t at = 0;
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 7; ++x)
        for (int k = 0; k < image->channelCount; ++k) {
          const ImageChannel& ch = image->channels[k];
          // Writes in the order imageSamples reads, so values can later be compared with the
          // loaded picture directly.
          ch.firstSample[ptrdiff_t(y) * imageChannelStride(image, k) + x * ch.pixelStep] = values[at++];
        }
    RaxoBufferInfo buffer;
    raxoBufferInfoFromImage(image, &buffer);
    uint8_t* planes[4] = {nullptr, nullptr, nullptr, nullptr};
    for (int k = 0; k < image->channelCount; ++k) planes[k] = image->channels[k].firstSample;
    std::string path = tempFolder() + c.file;
    // The palette is passed in each mode, though only the mode 4 cases check that it comes back.
    ASSERT_EQ(write(saver, path.c_str(), 7, 3, c.mode, &palette, &buffer, planes[0], planes[1], planes[2], planes[3]),
              1u);
    Image* back = raxoImageLoad(library->session, path.c_str());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->colorMode, int32_t(c.readMode));
    EXPECT_EQ(back->width, 7);
    EXPECT_EQ(back->height, 3);
    if (c.exact) {
      EXPECT_EQ(imageSamples(back), values);
    }
    if (c.mode == 4) {
      // The image keeps its palette as red, green, blue triples, so this is the green of entry 5,
      // written as 5 * 3 = 15.
      EXPECT_EQ(back->channels[0].palette[3 * 5 + 1], 15);
    }
    raxoImageFree(back);
    imageFree(image);
  }
  // A mode the saver does not write, and a palette picture without its palette.
  Image* cmyk = imageCreate(2, 2, 16);
  RaxoBufferInfo buffer;
  raxoBufferInfoFromImage(cmyk, &buffer);
  uint8_t* p = cmyk->channels[0].firstSample;
  // CMYK is a mode the PNG saver must refuse. The next call offers the palette mode with no
  // palette, which must also write nothing and return 0.
  EXPECT_EQ(write(saverNamed("PNG"), (tempFolder() + "no.png").c_str(), 2, 2, 16, nullptr, &buffer, p, p + 1, p + 2,
                  p + 3),
            0u);
  EXPECT_EQ(write(saverNamed("PNG"), (tempFolder() + "no.png").c_str(), 2, 2, 4, nullptr, &buffer, p, nullptr,
                  nullptr, nullptr),
            0u);
  imageFree(cmyk);
}

TEST(RaxoTree, ModulesOnlyFromTheImageFolderSortedWithoutCase) {
  // This folder has its own RAXO.DLL and plugins\image, so the loaders found are the test modules'
  // together with the usual five.
  std::string tree = exeFolder() + "fixtures\\raxo\\tree\\";
  Library library(tree);
  ASSERT_NE(library.session, nullptr);
  std::vector<std::string> extensions;
  // The list shows that case is ignored: beta stands before BMP, and Alpha and zebra take the
  // ends.
  EXPECT_EQ(loaderNames(library.session, &extensions),
            (std::vector<std::string>{"Alpha", "beta", "BMP", "GIF", "JPEG", "PNG", "TIFF", "zebra"}));
  EXPECT_EQ(extensions[0], "");
  EXPECT_EQ(extensions[1], "b1;b2");
  EXPECT_EQ(extensions[7], "");
  typedef uint32_t(__cdecl * Register)(void*, const char*, uint32_t);
  auto add = library.entry<Register>("raxoRegisterAllLoaders");
  EXPECT_EQ(add(library.session, (tree + "elsewhere\\testFormats.dll").c_str(), 0), 0u);
  // The path begins inside the image folder but climbs out of it, so a check of its leading part
  // alone would accept it. The next calls pass a file or folder that yields no loaders, a null
  // path and a null session.
  EXPECT_EQ(add(library.session, (tree + "plugins\\image\\..\\..\\elsewhere\\testFormats.dll").c_str(), 0), 0u);
  EXPECT_EQ(add(library.session, (tree + "plugins\\image\\notes.dll").c_str(), 0), 0u);
  EXPECT_EQ(add(library.session, (tree + "plugins\\image\\sub").c_str(), 0), 0u);
  EXPECT_EQ(add(library.session, nullptr, 0), 0u);
  EXPECT_EQ(add(nullptr, (tree + "plugins\\image\\testFormats.dll").c_str(), 0), 0u);
  // None of the refused calls may have changed the registry, so there are still eight loaders.
  EXPECT_EQ(loaderNames(library.session, nullptr).size(), 8u);

  // CIE Lab and CMYK pictures of the test format, read into images of their mode.
  struct Case {
    uint32_t mode;
    int channels;
  } cases[] = {{64, 3}, {16, 4}, {4, 1}};
  for (const Case& c : cases) {
    // The test format is eight signature bytes, then mode, width and height as 32-bit
    // little-endian numbers, then the interleaved samples.
    Bytes bytes = {'R', 'A', 'X', 'O', 'T', 'E', 'S', 'T'};
    put32le(bytes, c.mode);
    put32le(bytes, 3);
    put32le(bytes, 2);
    Bytes samples = pattern(size_t(3 * 2 * c.channels), int(c.mode));
    bytes.insert(bytes.end(), samples.begin(), samples.end());
    std::string path = fileWrite("test.raxotest", bytes);
    Image* image = raxoImageLoad(library.session, path.c_str());
    ASSERT_NE(image, nullptr) << c.mode;
    EXPECT_EQ(image->colorMode, int32_t(c.mode));
    EXPECT_EQ(imageSamples(image), samples) << c.mode;
    if (c.mode == 4) {
      // Index 3 * 10 + 1 is the green part of entry 10 in the image's palette.
      EXPECT_EQ(image->channels[0].palette[3 * 10 + 1], 245);
    }
    raxoImageFree(image);
  }
}

TEST(RaxoTexts, PanelNamesOfModesAndCompression) {
  EXPECT_STREQ(raxoColorModeName(1), "Monochrome");
  EXPECT_STREQ(raxoColorModeName(2), "Grayscale");
  EXPECT_STREQ(raxoColorModeName(4), "Palette");
  EXPECT_STREQ(raxoColorModeName(8), "RGB");
  EXPECT_STREQ(raxoColorModeName(16), "CMYK");
  EXPECT_STREQ(raxoColorModeName(64), "Lab");
  // 32 lies between known mode bits but is no mode itself, so it has no name and gives null.
  EXPECT_EQ(raxoColorModeName(32), nullptr);
  const char* names[] = {"None", "Run Length Encoded", "Lempel-Ziv Welch", "Discrete Cosinus Transform",
                         "Huffman Encoded", "JPEG", "CCITT", "Lossy", "Arithmetic", "Unknown"};
  // Number 9 already gives "Unknown", the same text as for values beyond the table.
  for (uint32_t i = 0; i < 10; ++i) EXPECT_STREQ(raxoCompressionName(i), names[i]) << i;
  EXPECT_STREQ(raxoCompressionName(0xFFFF), "Unknown");
}

TEST_F(RaxoProgram, InformationPanelShowsSizeModeAndCompression) {
  HWND panel = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 300, 80, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(panel, nullptr);
  // The three child windows take the control ids the panel code fills: 1236 for the size, 1237 for
  // the mode and 1238 for the compression.
  for (int id = 1236; id <= 1238; ++id)
    CreateWindowExA(0, "STATIC", "before", WS_CHILD, 0, 0, 90, 8, panel, reinterpret_cast<HMENU>(INT_PTR(id)),
                    nullptr, nullptr);
  auto text = [&](int id) {
    char buffer[128];
    GetDlgItemTextA(panel, id, buffer, sizeof buffer);
    return std::string(buffer);
  };
  std::string unknown = fileWrite("panel.txt", Bytes{'n', 'o', 'p', 'e', '!', '!', '!', '!'});
  // A file no loader knows must leave the panel's texts as they were, and so must one that is
  // recognised but cannot be opened.
  pictureInfoPanelFill(panel, unknown.c_str());
  EXPECT_EQ(text(1236), "before");
  EXPECT_EQ(text(1237), "before");
  EXPECT_EQ(text(1238), "before");
  Bytes lie = pngBytes(2, 2, 0, 8, {}, Bytes(4, 0));
  // Byte 17 is the second byte of the PNG width, so 2 becomes 0x00010002, or 65538.
  lie[17] = 0x01;  // more than can be read: cannot be opened
  pictureInfoPanelFill(panel, fileWrite("panelLie.png", lie).c_str());
  EXPECT_EQ(text(1236), "before");

  struct Case {
    std::string file;
    Bytes bytes;
    const char *dimensions, *mode, *compression;
  } cases[] = {
      {"panel.png", pngBytes(7, 3, 0, 8, {}, Bytes(21, 1)), "7 x 3 pixels", "Grayscale", "Huffman Encoded"},
      {"panel.gif", gifBytes(13, 2, fourColours, Bytes(26, 1)), "13 x 2 pixels", "Palette", "Lempel-Ziv Welch"},
      {"panel.bmp", bmpRle8Bytes(5, 4, fourColours, Bytes(20, 2)), "5 x 4 pixels", "RGB", "Run Length Encoded"},
      {"panel.tif", tiffBytes(3, 2, 5, 4, 8, {}, Bytes(24, 1)), "3 x 2 pixels", "CMYK", "None"},
      {"panelBits.png", pngBytes(9, 1, 0, 1, {}, Bytes(9, 1)), "9 x 1 pixels", "Monochrome", "Huffman Encoded"},
  };
  // Runs after the refused files, because from here on the texts no longer say "before".
  for (const Case& c : cases) {
    pictureInfoPanelFill(panel, fileWrite(c.file, c.bytes).c_str());
    EXPECT_EQ(text(1236), c.dimensions) << c.file;
    EXPECT_EQ(text(1237), c.mode) << c.file;
    EXPECT_EQ(text(1238), c.compression) << c.file;
  }
  DestroyWindow(panel);
}

TEST_F(RaxoProgram, DamagedFilesNeverCrashTheReader) {
  // Every fixture with bytes changed at random places, read in full as the open requester's panel
  // and the open commands would.
  std::vector<std::pair<std::string, Bytes>> wholes = {
      {"damaged.png", pngBytes(9, 5, 2, 8, {}, pattern(9 * 5 * 3, 1))},
      {"damaged.bmp", bmpBytes(9, 5, 4, sixteenColours(), indexes(45, 16), false)},
      {"damagedRle.bmp", bmpRle8Bytes(9, 5, fourColours, indexes(45, 4))},
      {"damaged.gif", gifBytes(9, 5, fourColours, indexes(45, 4))},
      {"damaged.tif", tiffBytes(9, 5, 3, 1, 4, sixteenColours(), indexes(45, 16))},
  };
  Bytes expected;
  std::string jpeg = tempFolder() + "damagedSource.jpg";
  ASSERT_TRUE(wicPictureWrite(GUID_ContainerFormatJpeg, GUID_WICPixelFormat24bppBGR, 9, 5, 3, 3, jpeg, &expected));
  std::ifstream in(jpeg, std::ios::binary);
  wholes.push_back({"damaged.jpg", Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())});
  // A fixed seed makes the damage the same in each run, so a failure can be repeated.
  uint32_t seed = 12345;
  auto next = [&seed]() {
    seed = seed * 1103515245u + 12345u;
    // The low bits of such a generator repeat after short periods, so they are dropped before the
    // remainder is taken.
    return seed >> 8;
  };
  int opened = 0;
  for (auto& whole : wholes) {
    for (int round = 0; round < 24; ++round) {
      // Damage starts from the whole file each round and does not add up over rounds. One to four
      // bytes are changed, fewer if the same place is hit twice or gets its old value.
      Bytes b = whole.second;
      int changes = 1 + int(next() % 4);
      for (int i = 0; i < changes; ++i) {
        size_t at = next() % b.size();
        // About a third of the changes write 0xFF, which turns size and count fields into very
        // large values more often than random bytes would.
        b[at] = uint8_t(next() % 3 == 0 ? 0xFF : next());
      }
      std::string path = fileWrite(whole.first, b);
      // A null image is an accepted outcome here; what matters is that the call returns. Six files
      // in 24 rounds make 144 loads.
      Image* image = raxoImageLoad(library->session, path.c_str());
      if (image) {
        ++opened;
        EXPECT_GT(image->width, 0);
        raxoImageFree(image);
      }
    }
  }
  // At least one damaged file has to load, otherwise the rounds would only have tested refusals.
  EXPECT_GT(opened, 0);
}
