/*
 * Gathers the preset chain through a callback, then checks its order, its end and sample fields.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/canvasPresets.h"

namespace {
void collect(void* context, const CanvasPreset* preset, uint32_t index) {
  std::vector<const CanvasPreset*>* all = static_cast<std::vector<const CanvasPreset*>*>(context);
  // The size before the push is the index due next, so a skipped or repeated one fails.
  EXPECT_EQ(index, all->size());
  all->push_back(preset);
}
}  // namespace

TEST(CanvasPresets, ChainInOrder) {
  std::vector<const CanvasPreset*> all;
  EXPECT_EQ(presetForEach(collect, &all), 1);
  // Stops the test on a wrong count, before front(), back() and all[5] could read outside the
  // vector.
  ASSERT_EQ(all.size(), 22u);
  EXPECT_EQ(std::string(all.front()->name), "Video PAL (D1)");
  EXPECT_EQ(std::string(all.back()->name), "4:2:2");
  EXPECT_EQ(all.back()->next, nullptr);
  const CanvasPreset* a4 = all[5];
  EXPECT_EQ(std::string(a4->name), "A4");
  EXPECT_FLOAT_EQ(a4->width, 21.0f);
  EXPECT_FLOAT_EQ(a4->height, 29.7f);
  EXPECT_FLOAT_EQ(a4->resolution, 300.0f);
  EXPECT_EQ(a4->widthUnit, 0u);
  EXPECT_EQ(all[0]->widthUnit, 4u);
  EXPECT_EQ(presetForEach(0, 0), 0);
}
