// The blend-mode menu (menu 346) of the Fill, Stroke and New Object dialogs and the tool panels: which
// blend mode each of its items stands for.
#pragma once
#include <cstdint>

enum { blendMenuResource = 346, blendMenuItemCount = 14 };

struct BlendMenuEntry {
  uint32_t command;
  uint32_t mode;
  const char* text;
};

// The items in menu order.
const BlendMenuEntry* blendMenuEntries();
// The mode of the item with this command id; 0 for an id that is not in the menu.
int blendMenuModeForCommand(uint32_t command, uint32_t* mode);
// The item that stands for the mode; 0 (nothing written) for a mode the menu does not offer.
int blendMenuCommandForMode(uint32_t mode, uint32_t* command);
