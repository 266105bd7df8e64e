/*
 * Compiles against the image header and checks that int32_t takes four bytes.
 */
#include <gtest/gtest.h>
#include "image/image.h"
TEST(Smoke, Header) { EXPECT_EQ(sizeof(int32_t), 4u); }
