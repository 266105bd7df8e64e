/*
 * Builds the preset menu from id 50000 and checks its item count, ids, text and stored preset
 * pointers.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "shell/canvasPresetMenu.h"

TEST(CanvasPresetMenu, ItemsCarryTheirPresets) {
  uint32_t nextId = 0;
  HMENU menu = presetMenuCreate(50000, &nextId);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(GetMenuItemCount(menu), 22);
  EXPECT_EQ(nextId, 50022u);
  EXPECT_EQ(GetMenuItemID(menu, 21), 50021u);
  const CanvasPreset* a4 = reinterpret_cast<const CanvasPreset*>(menuItemGetData(menu, 50005, 1));
  ASSERT_NE(a4, nullptr);
  EXPECT_STREQ(a4->name, "A4");
  // The last argument picks the lookup: 1 by command id, 0 by position, so id 50005 is position 5.
  EXPECT_EQ(reinterpret_cast<const CanvasPreset*>(menuItemGetData(menu, 5, 0)), a4);
  char text[64] = {0};
  GetMenuStringA(menu, 50005, text, sizeof text, MF_BYCOMMAND);
  EXPECT_STREQ(text, "A4");
  EXPECT_EQ(menuItemGetData(menu, 49999, 1), 0u);
  EXPECT_EQ(menuItemGetData(0, 0, 0), 0u);
  DestroyMenu(menu);
}
