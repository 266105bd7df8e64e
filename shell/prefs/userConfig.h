// The files of a user's profile as bytes: the start counter, the pointer to the configuration
// file, and the configuration itself (a fixed block of the recent projects, the docks and the 22
// palette and tear-off descriptors, then tagged sections: the preferences and project window
// states). Portable: the profile folder and the windows are the Windows part's (profile.h).
// Every file is outside input: each count, length, terminator, template and stored handle is
// checked, and what fails gets its default.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

enum {
  userConfigBlockSize = 11252,
  userConfigRecentMax = 8,
  userConfigTextSize = 256,
  userConfigDescriptorCount = 22,
  userConfigDescriptorSize = 312,
  userConfigPointerSize = 256,
  projectWindowStateSize = 1360,
  projectWindowPathSize = 1024,
  windowPlacementSize = 44
};

// Section tags after the block.
enum : uint32_t { userConfigTagWindow = 1, userConfigTagPrefs = 2 };
// Bit of the options word that writes the project window sections.
enum : uint32_t { userConfigOptionWindows = 2 };

// Descriptor slots (0-based) in file order.
enum {
  descriptorToolOptions = 0,
  descriptorBrushShelf = 1,
  descriptorColorShelf = 2,
  descriptorColorTuner = 3,
  descriptorKept5 = 4,
  descriptorKept6 = 5,
  descriptorInfoBox = 6,
  descriptorObjects = 7,
  descriptorSelectionMask = 8,
  descriptorHistory = 9,
  descriptorBrushEditor = 10,
  descriptorMenuBar = 11,
  descriptorProjectMenu = 12,
  descriptorEditMenu = 13,
  descriptorViewMenu = 14,
  descriptorPalettesMenu = 15,
  descriptorCanvasMenu = 16,
  descriptorColorModeMenu = 17,
  descriptorKept19 = 18,
  descriptorKept20 = 19,
  descriptorFxMenu = 20,
  descriptorObjectMenu = 21,
  descriptorFirstTearOff = descriptorMenuBar
};

// One palette or tear-off descriptor as stored (the toolkit's WGPaletteDescriptor of the 32-bit
// program, with its two window handles as plain words).
struct ConfigDescriptor {
  uint32_t size;  // 312, or 0 for no window
  uint32_t closed;
  int32_t x, y;
  int32_t width;
  uint32_t reserved1[2];
  uint32_t docked;
  uint32_t dockOrOwner;  // a window handle: never taken from a file
  uint32_t reserved2;
  uint32_t expanded;
  uint32_t reserved3;
  char title[256];
  uint32_t contentsTemplate;
  uint32_t undockOwner;  // a window handle: never taken from a file
};
static_assert(sizeof(ConfigDescriptor) == userConfigDescriptorSize, "stored descriptor size");

struct RecentProjectEntry {
  char label[userConfigTextSize];
  char path[userConfigTextSize];
};

// The 11,252-byte block.
struct UserConfig {
  uint32_t options;
  uint32_t recentCount;
  RecentProjectEntry recent[userConfigRecentMax];
  uint32_t keptWord1;  // stored, never used (a stock brush handle)
  char keptText[userConfigTextSize];
  uint32_t keptWord2;
  uint32_t fullScreen;
  uint32_t commandsDockOpen;
  uint32_t commandsDockVisible;
  uint32_t palettesDockOpen;
  uint32_t palettesDockVisible;
  ConfigDescriptor descriptors[userConfigDescriptorCount];
};

// The placement of one open project window.
struct ProjectWindowState {
  uint32_t active;
  char path[projectWindowPathSize];
  char title[userConfigTextSize];
  int32_t zoomNum, zoomDen;
  int32_t hScrollMin, hScrollMax, vScrollMin, vScrollMax;
  int32_t hScrollPos, vScrollPos;
  uint8_t placement[windowPlacementSize];  // the Windows window-placement record
};

// The contents template of each slot in the default layout (0 for the tear-offs).
uint32_t userConfigDefaultTemplate(int slot);
// The layout of a user without a configuration: nine palettes and eight tear-offs (all but
// "Color Mode") docked, both docks open. keptWord1 is the caller's (the stock brush).
void userConfigDefaults(UserConfig* config, uint32_t keptWord1);
void userConfigDescriptorDefault(ConfigDescriptor* descriptor, int slot);

// The block as stored.
void userConfigEncodeBlock(const UserConfig* config, uint8_t* out);
// Reads a block of userConfigBlockSize bytes and checks it; what fails a check gets its default
// (a descriptor the slot's default descriptor). The handles are cleared. 0 for no data.
// *replaced (when given) counts the values that failed.
int userConfigDecodeBlock(const uint8_t* data, UserConfig* config, int* replaced = nullptr);

void projectWindowStateEncode(const ProjectWindowState* state, uint8_t* out);
// 0 when the state fails its checks (no path, a zoom that is not above 0); the texts are ended.
int projectWindowStateDecode(const uint8_t* data, ProjectWindowState* state);

// The whole file: the block, tag 2 and the preference chunks, then a tag-1 section per window
// state when the options ask for them.
void userConfigEncode(const UserConfig* config, const ProjectWindowState* windows, size_t windowCount,
                      std::vector<uint8_t>& out);

struct UserConfigReadResult {
  int prefsRead;       // a preference sequence was found and read whole
  int replaced;        // values of the block that failed their checks
  std::vector<ProjectWindowState> windows;  // the states that passed their checks
};
// Reads a whole file: 0 (and nothing changed) when it is shorter than the block; else the block
// into config, the preferences into the store (prefsDecode) and the window states into result.
int userConfigDecode(const uint8_t* data, size_t size, UserConfig* config, UserConfigReadResult* result);

// The name "config.dat" holds: 1 and the name in out (256 bytes) when it is a plain file name of
// the profile folder (no separator, drive, "..", nor characters a file name cannot have, and
// terminated inside its 256 bytes); else 0 and out the default name "pcnf".
int configPointerDecode(const uint8_t* data, size_t size, char* out);
// 256 bytes: the name, zero-padded; 0 for a name that configPointerDecode would refuse.
int configPointerEncode(const char* name, uint8_t* out);
int configNameIsValid(const char* name);
extern const char userConfigDefaultName[];  // "pcnf"
