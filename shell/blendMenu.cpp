/*
 * Maps menu commands to blend modes and back by a linear search of one table, so both directions
 * stay in step.
 */
#include "shell/blendMenu.h"

#include "menuLayout.h"

namespace {

// Row order is menu order, not mode order: Screen is mode 1 but stands sixth.
const BlendMenuEntry entries[blendMenuItemCount] = {
    {commandBlendNormal, 0, "Normal"},        {commandBlendAdd, 2, "Add"},
    {commandBlendSubtract, 3, "Substract"},   {commandBlendDifference, 4, "Difference"},
    {commandBlendMultiply, 5, "Multiply"},    {commandBlendScreen, 1, "Screen"},
    {commandBlendLighter, 6, "Lighter"},      {commandBlendDarker, 7, "Darker"},
    {commandBlendHardLight, 10, "Hard Light"}, {commandBlendSoftLight, 9, "Soft Light"},
    {commandBlendOverlay, 8, "Overlay"},      {commandBlendDodge, 16, "Dodge"},
    {commandBlendBurn, 17, "Burn"},           {commandBlendExclusion, 15, "Exclusion"},
};

}  // namespace

const BlendMenuEntry* blendMenuEntries() { return entries; }

// Success is the return value, since Normal's mode is itself 0; on failure *mode keeps its old
// value.
int blendMenuModeForCommand(uint32_t command, uint32_t* mode) {
  for (const BlendMenuEntry& e : entries)
    if (e.command == command) {
      if (mode) *mode = e.mode;
      return 1;
    }
  return 0;
}

int blendMenuCommandForMode(uint32_t mode, uint32_t* command) {
  for (const BlendMenuEntry& e : entries)
    if (e.mode == mode) {
      if (command) *command = e.command;
      return 1;
    }
  return 0;
}
