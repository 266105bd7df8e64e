/*
 * Keeps a constant table of canvas presets linked into a chain, which presetForEach walks from
 * presetFirst to the null link, handing each record to a callback.
 */
#include "shell/canvasPresets.h"

namespace {

enum { px = 4, cm = 0 };

// Each record names the next; the chain's order is the menu's order.
extern const CanvasPreset presets[];
// Height is stored before width, and the unit fills two fields: entry 0 ends in 576, 720. Index 21
// gets the null link that ends the walk, so the 21 must follow the last index when rows are added.
#define PRESET(i, n, w, h, u, r) {i < 21 ? &presets[i + 1] : 0, n, u, u, r, 0, h, w}
const CanvasPreset presets[] = {
    PRESET(0, "Video PAL (D1)", 720, 576, px, 72),
    PRESET(1, "Video NTSC (D1)", 720, 486, px, 72),
    PRESET(2, "Half Video PAL (D1)", 360, 288, px, 72),
    PRESET(3, "Half Video NTSC (D1)", 360, 243, px, 72),
    PRESET(4, "A3", 42, 29.7f, cm, 300),
    PRESET(5, "A4", 21, 29.7f, cm, 300),
    PRESET(6, "A5", 14.85f, 21, cm, 300),
    PRESET(7, "Standard VGA 320 x 200", 320, 200, px, 72),
    PRESET(8, "Super VGA 640 x 480", 640, 480, px, 72),
    PRESET(9, "Super VGA 800 x 600", 800, 600, px, 72),
    PRESET(10, "Super VGA 1024 x 768", 1024, 768, px, 72),
    PRESET(11, "Super VGA 1280 x 1024", 1280, 1024, px, 72),
    PRESET(12, "35mm 1k", 683, 1024, px, 72),
    PRESET(13, "35mm 4k", 2732, 4096, px, 72),
    PRESET(14, "25mm 2k", 1366, 2048, px, 72),
    PRESET(15, "4x5 2k", 1536, 2048, px, 72),
    PRESET(16, "4x5 4k", 3072, 4096, px, 72),
    PRESET(17, "4x5 8k", 6144, 8192, px, 72),
    PRESET(18, "Academy", 911, 1254, px, 72),
    PRESET(19, "Full Cinema", 1062, 1416, px, 72),
    PRESET(20, "HDTV", 1040, 1920, px, 72),
    PRESET(21, "4:2:2", 486, 720, px, 72),
};
#undef PRESET

}  // namespace

const CanvasPreset* presetFirst() { return &presets[0]; }

// The walk cannot be stopped early by the callback; 0 comes back only when the callback is null.
int presetForEach(CanvasPresetProc callback, void* context) {
  if (!callback) return 0;
  uint32_t index = 0;
  for (const CanvasPreset* p = presetFirst(); p; p = p->next) callback(context, p, index++);
  return 1;
}
