// KVRBMT.dll in the program folder, its thirteen tables, and the engine's tables with and without it.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "image/blend.h"
#include "kvrbmt/blendFormulas.h"

namespace {

// The calling convention must match that of the exported function. The table belongs to the
// library, hence the const.
typedef const uint8_t*(__cdecl* BmtGetTable)(const char*);

// Accepts either kind of slash and drops the last one too. A path without any gives an empty
// string.
std::string folderOf(const std::string& path) {
  size_t slash = path.find_last_of("\\/");
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

// tolower is undefined for negative values other than EOF, so each char goes through unsigned char
// first. Windows paths ignore case, and lowering both sides lets them be compared as strings.
std::string lower(std::string s) {
  for (char& c : s) c = char(tolower(static_cast<unsigned char>(c)));
  return s;
}

class KvrbmtLibrary : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so the tests can use module and get
  // without checking them again.
  void SetUp() override {
    module = LoadLibraryA("KVRBMT.dll");
    ASSERT_NE(module, nullptr);
    get = reinterpret_cast<BmtGetTable>(reinterpret_cast<void*>(GetProcAddress(module, "bmtGetTable")));
    ASSERT_NE(get, nullptr);
  }
  HMODULE module = nullptr;
  BmtGetTable get = nullptr;
};

}  // namespace

TEST_F(KvrbmtLibrary, IsLoadedFromTheProgramFolder) {
  // Tests run with the program folder as working directory.
  char current[MAX_PATH], loaded[MAX_PATH];
  ASSERT_GT(GetCurrentDirectoryA(MAX_PATH, current), 0u);
  ASSERT_GT(GetModuleFileNameA(module, loaded, MAX_PATH), 0u);
  // Compares the folder the loaded module really came from, so a library of the same name found
  // elsewhere on the search path fails the test.
  EXPECT_EQ(lower(folderOf(loaded)), lower(current));
  EXPECT_NE(GetFileAttributesA((std::string(current) + "\\KVRBMT.dll").c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(KvrbmtLibrary, AnswersAllThirteenNamesWithTheFormulaTables) {
  std::vector<uint8_t> expected(blendTableBytes);
  std::vector<const uint8_t*> seen;
  for (const char* name : {"BMT_MULTIPLY", "BMT_LIGHTER", "BMT_DARKER", "BMT_SCREEN", "BMT_HARDLIGHT",
                           "BMT_SOFTLIGHT", "BMT_OVERLAY", "BMT_DODGE", "BMT_BURN", "BMT_EXCLUSION",
                           "BMT_DIFFERENCE", "BMT_ADD", "BMT_SUBSTRACT"}) {
    const uint8_t* table = get(name);
    ASSERT_NE(table, nullptr) << name;
    // Each name must have a table of its own; two names answered with one address would fail here.
    for (const uint8_t* other : seen) EXPECT_NE(table, other) << name;
    seen.push_back(table);
    ASSERT_EQ(blendFormulaFill(name, expected.data()), 1);
    EXPECT_EQ(std::memcmp(table, expected.data(), blendTableBytes), 0) << name;
    EXPECT_EQ(get(name), table) << "the same table on every call";
  }
  const uint8_t* multiply = get("BMT_MULTIPLY");
  // The row is the first factor and the column the second: 20000 / 255 is 78 in whole numbers.
  EXPECT_EQ(multiply[200 * 256 + 100], 200 * 100 / 255);
  // Names are matched exactly, including case. Normal is not among the library's tables, and
  // unknown, empty and null names are all answered with null.
  EXPECT_EQ(get("BMT_NORMAL"), nullptr);
  EXPECT_EQ(get("bmt_multiply"), nullptr);
  EXPECT_EQ(get(""), nullptr);
  EXPECT_EQ(get(nullptr), nullptr);
}

// Tells two kinds of table apart: blendLibraryGetTable passes on the library's own pointer, while
// blendModeGetTable returns the engine's copy, with equal bytes at another address for Multiply.
TEST_F(KvrbmtLibrary, EngineKeepsItsOwnCopies) {
  ASSERT_EQ(blendTablesInit(), 1);
  EXPECT_EQ(blendLibraryGetTable("BMT_ADD"), get("BMT_ADD"));
  const BlendTable* engineMultiply = blendModeGetTable(blendMultiply);
  EXPECT_NE(engineMultiply, get("BMT_MULTIPLY"));
  EXPECT_EQ(std::memcmp(engineMultiply, get("BMT_MULTIPLY"), blendTableBytes), 0);
  // The library's own Subtract table is left as it was.
  std::vector<uint8_t> expected(blendTableBytes);
  blendFormulaFill("BMT_SUBSTRACT", expected.data());
  EXPECT_EQ(std::memcmp(get("BMT_SUBSTRACT"), expected.data(), blendTableBytes), 0);
  // Source 100 picks the row and backdrop 200 the column; the result is backdrop minus source, 200
  // - 100.
  EXPECT_EQ(blendModeGetTable(blendSubstract)[100 * 256 + 200], 100);
}

// A missing library is reported as 0, but the engine's tables are filled all the same, with the
// bytes the formulas give.
TEST(BlendTablesWithoutLibrary, StillGiveUsableTables) {
  EXPECT_EQ(blendTablesInitFrom("NOSUCHBMT.dll"), 0);
  EXPECT_EQ(blendLibraryGetTable("BMT_MULTIPLY"), nullptr);
  std::vector<uint8_t> expected(blendTableBytes);
  struct Mode {
    int32_t id;
    const char* name;
  } modes[] = {{blendMultiply, "BMT_MULTIPLY"}, {blendScreen, "BMT_SCREEN"}, {blendBurn, "BMT_BURN"},
               {blendAdd, "BMT_ADD"}};
  for (const Mode& m : modes) {
    ASSERT_NE(blendModeGetTable(m.id), nullptr);
    blendFormulaFill(m.name, expected.data());
    EXPECT_EQ(std::memcmp(blendModeGetTable(m.id), expected.data(), blendTableBytes), 0) << m.name;
  }
  // Normal returns the source, which is the row, whatever the column says.
  EXPECT_EQ(blendModeGetTable(blendNormal)[9 * 256 + 200], 9);
  // 100 - 200 is below 0 and is held at 0.
  EXPECT_EQ(blendModeGetTable(blendSubstract)[200 * 256 + 100], 0);
  EXPECT_EQ(blendInversionTable()[0], 255);
  // A layer kernel runs on them.
  Image* d = imageCreate(2, 2, colorModeGray);
  Image* s = imageCreate(2, 2, colorModeGray);
  Image* m = imageCreate(2, 2, colorModeGray);
  ASSERT_TRUE(d && s && m);
  uint8_t full[256];
  std::memset(full, 255, sizeof full);
  // One entry per channel, and gray has one. The table gives 255 for each sample value, so no
  // value is held back.
  const uint8_t* ranges[1] = {full};
  s->channels[0].firstSample[0] = 180;
  m->channels[0].firstSample[0] = 255;
  // The destination comes first, then mask and source. With mask and opacity both at 255, the
  // source's 180 must arrive unchanged.
  EXPECT_EQ(layerKernelGray(d, m, s, 255, ranges, ranges, blendModeGetTable(blendNormal)), 1);
  EXPECT_EQ(d->channels[0].firstSample[0], 180);
  imageFree(d);
  imageFree(s);
  imageFree(m);
  // The tables are shared by the whole process, so the regular library's are put back for the
  // tests that follow.
  EXPECT_EQ(blendTablesInit(), 1);
}

namespace {

// The table formula of the RGB layer kernel with full ranges, pixel by pixel through the tables.
uint8_t layerSample(int s, int d, int a, int opacity, const BlendTable* t, const BlendTable* m) {
  // First the opacity mixes the backdrop with the blended value, then the mask mixes that result
  // with the backdrop again. Each product is looked up separately, so the table's rounding enters
  // four times, and mix itself becomes a column index.
  const int mix = m[(255 - opacity) * 256 + d] + m[opacity * 256 + t[s * 256 + d]];
  return uint8_t(m[a * 256 + mix] + m[(255 - a) * 256 + d]);
}

}  // namespace

TEST(BlendTablesOfAnotherLibrary, AMultiplyTableThatDiffersIsFollowed) {
  char exe[MAX_PATH];
  ASSERT_GT(GetModuleFileNameA(nullptr, exe, MAX_PATH), 0u);
  const std::string library = folderOf(exe) + "\\kvrbmtRounded.dll";
  ASSERT_EQ(blendTablesInitFrom(library.c_str()), 1);
  const BlendTable* m = blendMultiplyTable();
  // Rounding down would give 1, so the 2 shows that this library's table is in use.
  EXPECT_EQ(m[13 * 256 + 30], 2);  // 390 / 255 = 1.53
  // 0 means that products may not be computed as exact floors; the kernel has to look them up in
  // the table. With the regular library the answer is 1 again, as the end of this test checks.
  EXPECT_EQ(blendArithmeticMultiply(), 0);
  // Every pair of a 256 x 256 RGB layer through a graded mask, in Normal and Screen.
  Image* d = imageCreate(256, 256, colorModeRgb);
  Image* s = imageCreate(256, 256, colorModeRgb);
  Image* mask = imageCreate(256, 256, colorModeGray);
  ASSERT_TRUE(d && s && mask);
  uint8_t full[256];
  std::memset(full, 255, sizeof full);
  const uint8_t* ranges[5] = {full, full, full, full, full};
  for (int32_t mode : {blendNormal, blendScreen}) {
    // The kernel writes its result into d, so the layers are filled again for each mode. Backdrop
    // y against source x covers all 65536 pairs.
    for (int32_t y = 0; y < 256; ++y)
      for (int32_t x = 0; x < 256; ++x) {
        for (int k = 0; k < 3; ++k) {
          // Samples of one channel lie three bytes apart within a row, and rows lie one stride
          // apart.
          d->channels[k].firstSample[y * imageChannelStride(d, k) + 3 * x] = uint8_t(y);
          s->channels[k].firstSample[y * imageChannelStride(s, k) + 3 * x] = uint8_t(x);
        }
        mask->channels[0].firstSample[y * imageChannelStride(mask, 0) + x] = uint8_t((x * 7 + y * 3) & 255);
      }
    const BlendTable* t = blendModeGetTable(mode);
    ASSERT_EQ(layerKernelRgb(d, mask, s, 201, ranges, ranges, t), 1);
    int differs = 0;
    for (int32_t y = 0; y < 256; ++y)
      for (int32_t x = 0; x < 256; ++x) {
        const int a = (x * 7 + y * 3) & 255;
        const uint8_t want = layerSample(x, y, a, 201, t, m);
        // All three channels were filled alike; the comparison reads channel 1.
        ASSERT_EQ(want, d->channels[1].firstSample[y * imageChannelStride(d, 1) + 3 * x]) << x << "," << y;
        // The same formula with the exact floor, as the arithmetic path would compute it.
        const int floorMix = (255 - 201) * y / 255 + 201 * t[x * 256 + y] / 255;
        // Counts the pixels where rounding down would give another result. Without any, the test
        // couldn't tell whether the kernel follows the table or computes the products itself.
        differs += want != uint8_t(a * floorMix / 255 + (255 - a) * y / 255);
      }
    EXPECT_GT(differs, 0) << "the rounding table changes results";
  }
  imageFree(d);
  imageFree(s);
  imageFree(mask);
  EXPECT_EQ(blendTablesInit(), 1);
  EXPECT_EQ(blendArithmeticMultiply(), 1);
}
