// The 'Math' server: its exports and protocol, and every slot the program calls, through the DLL.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "host/pluginApi.h"
#include "tests/plugins/pluginTestSupport.h"

namespace {

// Calls the Math server through the function table it hands out, as a client would. The suite
// setup loads the DLL once, gets its message entry and asks that entry for the table; the tests
// share these three static values and change none of them. Matrices are nine doubles, row by row,
// and most operations compose onto the matrix passed in, so tests start from mathIdentity. apply
// pushes a point through the result, which lets the expected values be written as plain
// coordinates.
class MathPlugin : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    module = programLoad("plugins\\tools\\Math.dll");
    ASSERT_NE(module, nullptr);
    auto access = libraryEntry<GetServerAccessProc>(module, "GetServerAccess");
    ASSERT_NE(access, nullptr);
    entry = access(0);
    ASSERT_NE(entry, nullptr);
    // Asks for version 4 of the suite; the server fills in the table and its size.
    APISuiteRequest request = {4, nullptr, 0};
    uint32_t data = 0;
    ASSERT_EQ(entry(nullptr, serverClassMessage(2), &request, &data), 0u);
    ASSERT_NE(request.table, nullptr);
    // 0xF0 bytes are 60 slots of 4 bytes. The protocol test walks that far, so a smaller table
    // must stop here.
    ASSERT_GE(request.size, 0xF0u);
    suite = static_cast<const MathSuite*>(request.table);
  }
  // After this the entry and the table point into unloaded code, so it may run only when the last
  // test is done.
  static void TearDownTestSuite() { FreeLibrary(module); }

  // (x, y) through M as a point: column vector (x, y, 1), divided by w.
  static void apply(const double* m, double x, double y, double* ox, double* oy) {
    // A failed assertion in this helper returns from the helper alone, leaving ox and oy unset
    // while the calling test goes on.
    double in[3] = {x, y, 1}, out[3];
    ASSERT_NE(suite->mathTransformVector(m, out, in), 0);
    *ox = out[0] / out[2];
    *oy = out[1] / out[2];
  }

  static HMODULE module;
  static ServerMessageEntry entry;
  static const MathSuite* suite;
};

HMODULE MathPlugin::module = nullptr;
ServerMessageEntry MathPlugin::entry = nullptr;
const MathSuite* MathPlugin::suite = nullptr;

const double eps = 1e-9;

}  // namespace

TEST_F(MathPlugin, ExportsAndProtocol) {
  EXPECT_EQ(libraryEntry<GetTVSPVersionProc>(module, "GetTVSPVersion")(), 1600u);
  auto getClass = libraryEntry<GetServerClassProc>(module, "GetServerClass");
  auto getName = libraryEntry<GetServerNameProc>(module, "GetServerName");
  EXPECT_STREQ(getClass(0), "APISuite");
  EXPECT_EQ(getClass(1), nullptr);
  EXPECT_STREQ(getName(0), "Math");
  uint32_t data = 0;
  ServerValidateParams validate = {0, nullptr};
  EXPECT_EQ(entry(nullptr, 3, &validate, &data), 0u);
  EXPECT_EQ(entry(nullptr, 1, nullptr, &data), 0u);
  EXPECT_EQ(entry(nullptr, 2, nullptr, &data), 0u);
  // The table pointer and size start out nonzero, so the check below proves that a refused version
  // clears the table and does not merely leave it alone.
  APISuiteRequest other = {5, &data, 7};
  EXPECT_EQ(entry(nullptr, serverClassMessage(2), &other, &data), 2u);
  EXPECT_EQ(other.table, nullptr);
  const uint32_t* header = reinterpret_cast<const uint32_t*>(suite->versionRecord);
  EXPECT_EQ(header[0], 4u);
  EXPECT_EQ(header[1], 0u);
  // Every word of the table points somewhere: entries nobody calls are harmless stubs.
  const void* const* words = reinterpret_cast<const void* const*>(suite);
  // Steps by pointer size over a table counted in 4-byte words, so it holds only for a 32-bit
  // build.
  for (int i = 0; i < 0xF0 / 4; i++) EXPECT_NE(words[i], nullptr) << i;
}

TEST_F(MathPlugin, TurnsAndFlipsOfAPoint) {
  struct Case {
    const char* name;
    // Points at the slot inside the table, so the function is fetched from the table at the moment
    // of the call.
    int (*const* slot)(double*);
    double x, y;
  };
  // Expected images of the point (3, 5) with y running down the screen: a clockwise quarter turn
  // takes (x, y) to (-y, x), here (-5, 3).
  const Case cases[] = {
      {"90 cw", &suite->mathRotate90Cw, -5, 3},     {"90 ccw", &suite->mathRotate90Ccw, 5, -3},
      {"180", &suite->mathRotate180, -3, -5},       {"flip h", &suite->mathFlipHorizontal, -3, 5},
      {"flip v", &suite->mathFlipVertical, 3, -5},
  };
  for (const Case& c : cases) {
    double m[9], x, y;
    // The turns compose onto m, so each case has to start afresh.
    suite->mathIdentity(m);
    ASSERT_NE((*c.slot)(m), 0) << c.name;
    apply(m, 3, 5, &x, &y);
    EXPECT_NEAR(x, c.x, eps) << c.name;
    EXPECT_NEAR(y, c.y, eps) << c.name;
  }
}

TEST_F(MathPlugin, RotationAndComposition) {
  double m[9], x, y;
  const double a = 0.3;
  suite->mathIdentity(m);
  suite->mathRotate(m, a);
  const double rows[9] = {std::cos(a), -std::sin(a), 0, std::sin(a), std::cos(a), 0, 0, 0, 1};
  for (int i = 0; i < 9; i++) EXPECT_NEAR(m[i], rows[i], eps) << i;
  suite->mathIdentity(m);
  suite->mathRotate(m, std::acos(-1.0) / 2);
  apply(m, 1, 0, &x, &y);  // the x axis turns towards y: clockwise on the screen
  EXPECT_NEAR(x, 0, eps);
  EXPECT_NEAR(y, 1, eps);

  // A later operation acts after the earlier ones: scale, then a quarter turn.
  suite->mathIdentity(m);
  suite->mathScale(m, 2, 1);
  // (1, 0) is scaled to (2, 0) and then turned to (0, 2). In the opposite order the result would
  // be (0, 1).
  suite->mathRotate90Cw(m);
  apply(m, 1, 0, &x, &y);
  EXPECT_NEAR(x, 0, eps);
  EXPECT_NEAR(y, 2, eps);

  // Concat puts the given matrix after M: scale, then move by (5, 0).
  double move[9];
  suite->mathIdentity(move);
  // Row 0 becomes (1, 0, 5), which adds 5 to x when column vectors are used.
  suite->mathSetRow(move, 0, 1, 0, 5);
  suite->mathIdentity(m);
  suite->mathScale(m, 2, 3);
  // (1, 1) is scaled to (2, 3) and then moved to (7, 3).
  suite->mathConcat(m, move);
  apply(m, 1, 1, &x, &y);
  EXPECT_NEAR(x, 7, eps);
  EXPECT_NEAR(y, 3, eps);

  double product[9];
  // The right-hand factor acts first: m takes x from 1 to 7 and move adds 5, giving 12. With the
  // factors swapped it would be 2 * 6 + 5 = 17.
  suite->mathMultiply(product, move, m);
  apply(product, 1, 1, &x, &y);
  EXPECT_NEAR(x, 12, eps);

  double copy[9];
  suite->mathCopy(copy, m);
  EXPECT_EQ(std::memcmp(copy, m, sizeof m), 0);

  double shear[9];
  suite->mathIdentity(shear);
  // The argument is an angle whose tangent is the shear factor: 0.5 * 2 shifts x by 1 at y = 2.
  suite->mathShear(shear, std::atan(0.5), 0);
  apply(shear, 0, 2, &x, &y);
  EXPECT_NEAR(x, 1, eps);
  EXPECT_NEAR(y, 2, eps);
}

TEST_F(MathPlugin, InverseAndSingularMatrices) {
  // The determinant is 2 + 4 - 3 = 3, so an inverse exists.
  double m[9] = {2, 1, 3, 0, 1, 4, 1, 0, 1}, inverse[9], product[9];
  ASSERT_NE(suite->mathInvert(inverse, m), 0);
  suite->mathMultiply(product, inverse, m);
  // Indices 0, 4 and 8 are the diagonal of the identity.
  for (int i = 0; i < 9; i++) EXPECT_NEAR(product[i], i % 4 == 0 ? 1 : 0, eps) << i;
  // The second row is twice the first, so the determinant is 0.
  double singular[9] = {1, 2, 3, 2, 4, 6, 0, 0, 1}, out[9];
  // The marker value shows that a failed inversion leaves the output untouched.
  for (double& v : out) v = 42;
  EXPECT_EQ(suite->mathInvert(out, singular), 0);
  for (double v : out) EXPECT_EQ(v, 42);
}

TEST_F(MathPlugin, PerspectiveFromQuadsMapsTheCorners) {
  const double source[12] = {0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1};
  const double destination[12] = {10, 20, 1, 110, 30, 1, 120, 140, 1, 5, 100, 1};
  double p[9];
  // The matrix leads from the destination quad back to the source quad, so the loop feeds in
  // destination corners and expects source corners.
  ASSERT_NE(suite->mathPerspectiveFromQuads(p, source, destination), 0);
  for (int i = 0; i < 4; i++) {
    // Row form: (x, y, 1) times the matrix.
    const double* d = destination + 3 * i;
    // Here the point is a row vector on the left, so w uses the third column, unlike in apply,
    // where it comes from the third row.
    double w = d[0] * p[2] + d[1] * p[5] + p[8];
    double x = (d[0] * p[0] + d[1] * p[3] + p[6]) / w;
    double y = (d[0] * p[1] + d[1] * p[4] + p[7]) / w;
    EXPECT_NEAR(x, source[3 * i], 1e-7) << i;
    EXPECT_NEAR(y, source[3 * i + 1], 1e-7) << i;
  }
}

TEST_F(MathPlugin, PolygonsDistancesVectorsAndPairs) {
  const double square[8] = {0, 0, 10, 0, 10, 10, 0, 10};
  const double inside[2] = {5, 5}, outside[2] = {15, 5}, left[2] = {-1, 5};
  EXPECT_NE(suite->mathPointInPolygon(square, 4, inside), 0);
  EXPECT_EQ(suite->mathPointInPolygon(square, 4, outside), 0);
  EXPECT_EQ(suite->mathPointInPolygon(square, 4, left), 0);
  EXPECT_NE(suite->mathQuadIsValid(square, 4), 0);
  // The corners are joined in an order that makes the first and third edges cross at (5, 5).
  const double bowTie[8] = {0, 0, 10, 10, 10, 0, 0, 10};
  EXPECT_EQ(suite->mathQuadIsValid(bowTie, 4), 0);
  EXPECT_NEAR(suite->mathDistance(1, 2, 4, 6), 5, eps);

  double v[3], w[3], m[9];
  suite->mathSetVector(v, 1, 2, 3);
  suite->mathCopyVector(w, v);
  EXPECT_EQ(w[2], 3);
  suite->mathIdentity(m);
  // Row 1 picks out twice the third component: 2 * 3 = 6. The vector comes back without a division
  // by w.
  suite->mathSetRow(m, 1, 0, 0, 2);
  double out[3];
  suite->mathTransformVector(m, out, v);
  EXPECT_NEAR(out[1], 6, eps);
  // A matrix has rows 0 to 2, so row 3 is refused.
  EXPECT_EQ(suite->mathSetRow(m, 3, 0, 0, 0), 0);

  // The source pair is 1 long and points along x; the target pair is 2 long and points along y.
  // The map is therefore a quarter turn, a doubling and a move to (10, 10).
  const double s0[2] = {0, 0}, s1[2] = {1, 0}, d0[2] = {10, 10}, d1[2] = {10, 12};
  double pair[9], x, y;
  ASSERT_NE(suite->mathFromTwoPointPairs(pair, s0, s1, d0, d1), 0);
  apply(pair, 0, 0, &x, &y);
  EXPECT_NEAR(x, 10, eps);
  EXPECT_NEAR(y, 10, eps);
  apply(pair, 1, 0, &x, &y);
  EXPECT_NEAR(x, 10, eps);
  EXPECT_NEAR(y, 12, eps);
  // Tells a turn from a mirror image: turned, (0, 1) lands at x = 10 - 2 = 8; mirrored, it would
  // land at 12.
  apply(pair, 0, 1, &x, &y);
  EXPECT_NEAR(x, 8, eps);
  EXPECT_NEAR(y, 10, eps);
  // Two equal source points give neither a direction nor a length, so no matrix can be formed.
  EXPECT_EQ(suite->mathFromTwoPointPairs(pair, s0, s0, d0, d1), 0);
}
