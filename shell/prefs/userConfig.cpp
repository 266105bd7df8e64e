/*
 * Turns the user configuration and the saved project windows into bytes and back. The stored form
 * is one block of fixed size followed by tagged sections: the preferences, then one record for
 * each window when the option for it is set. Encoding copies the records as they lie in memory;
 * decoding checks each field it depends on and puts defaults in place of what it cannot use, so a
 * damaged block still gives a working configuration. The last functions check and store the name
 * of the configuration to use.
 */
#include "shell/prefs/userConfig.h"

#include <cctype>
#include <cstring>

#include "shell/prefs/prefs.h"

// The records are the stored bytes of a little-endian machine, which every build of the program is.
static_assert(sizeof(UserConfig) == userConfigBlockSize, "stored block size");
static_assert(sizeof(RecentProjectEntry) == 512, "stored recent entry size");
static_assert(sizeof(ProjectWindowState) == projectWindowStateSize, "stored window state size");

const char userConfigDefaultName[] = "pcnf";

namespace {

// Serves two purposes: it fills a default descriptor, and descriptorIsValid compares a stored one
// against it. Changing an entry therefore makes descriptors stored with the old value fall back to
// the default.
const uint32_t defaultTemplates[userConfigDescriptorCount] = {319, 222, 317, 316, 320, 337, 318, 327,
                                                              385, 420, 437, 0,   0,   0,   0,   0,
                                                              0,   0,   0,   0,   0,   0};

// Slots that the default layout makes, and those of them that start expanded.
bool slotMade(int slot) {
  return slot != descriptorKept5 && slot != descriptorKept6 && slot != descriptorColorModeMenu &&
         slot != descriptorKept19 && slot != descriptorKept20;
}
bool slotExpanded(int slot) { return slot < descriptorFirstTearOff || slot == descriptorMenuBar || slot == descriptorProjectMenu; }

bool terminated(const char* text, size_t size) { return std::memchr(text, 0, size) != nullptr; }
bool flagIsValid(uint32_t flag) { return flag <= 1; }

// Builds the value from single bytes, so the data needs no alignment: 44, 0, 0, 0 reads as 44.
uint32_t getU32(const uint8_t* p) {
  return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}
void putU32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = (uint8_t)(v >> (8 * i));
}

enum { descriptorWidthMax = 4096 };

// 1 when the stored descriptor can be used for its slot as it stands (handles aside).
bool descriptorIsValid(const ConfigDescriptor& d, int slot) {
  // A size of 0 marks a slot that is not in use, which is as valid as a full one.
  if (d.size != 0 && d.size != userConfigDescriptorSize) return false;
  if (!flagIsValid(d.closed) || !flagIsValid(d.docked) || !flagIsValid(d.expanded)) return false;
  if (d.width < 0 || d.width > descriptorWidthMax) return false;
  // The template chooses what fills the window: only the slot's own is taken.
  if (d.contentsTemplate != defaultTemplates[slot]) return false;
  return terminated(d.title, sizeof d.title);
}

}  // namespace

uint32_t userConfigDefaultTemplate(int slot) {
  return slot >= 0 && slot < userConfigDescriptorCount ? defaultTemplates[slot] : 0;
}

// A slot number out of range leaves the descriptor all zero. A slot that the default layout does
// not make gets its template but keeps size 0.
void userConfigDescriptorDefault(ConfigDescriptor* d, int slot) {
  if (!d) return;
  std::memset(d, 0, sizeof *d);
  if (slot < 0 || slot >= userConfigDescriptorCount) return;
  d->contentsTemplate = defaultTemplates[slot];
  if (!slotMade(slot)) return;
  d->size = userConfigDescriptorSize;
  d->docked = 1;
  d->expanded = slotExpanded(slot) ? 1 : 0;
}

void userConfigDefaults(UserConfig* config, uint32_t keptWord1) {
  if (!config) return;
  std::memset(config, 0, sizeof *config);
  config->options = 1;
  config->keptWord1 = keptWord1;
  config->keptWord2 = 1;
  config->commandsDockOpen = config->commandsDockVisible = 1;
  config->palettesDockOpen = config->palettesDockVisible = 1;
  for (int slot = 0; slot < userConfigDescriptorCount; ++slot) userConfigDescriptorDefault(&config->descriptors[slot], slot);
}

void userConfigEncodeBlock(const UserConfig* config, uint8_t* out) {
  if (!config || !out) return;
  std::memcpy(out, config, userConfigBlockSize);
}

// Repairs instead of refusing: it answers 0 only for null arguments. The work is done on a copy,
// so config is written once, complete, and replaced counts the repairs.
int userConfigDecodeBlock(const uint8_t* data, UserConfig* config, int* replaced) {
  if (replaced) *replaced = 0;
  if (!data || !config) return 0;
  UserConfig c;
  std::memcpy(&c, data, sizeof c);
  int failed = 0;

  // Recent projects: a count above the list's size gives an empty list; an entry whose texts are
  // not ended inside their fields is dropped.
  if (c.recentCount > userConfigRecentMax) {
    c.recentCount = 0;
    ++failed;
  }
  // Closes the gaps left by dropped entries. With three entries and the second one bad, the third
  // moves to index 1, the count becomes 2 and the rest of the list is zeroed.
  uint32_t kept = 0;
  for (uint32_t i = 0; i < c.recentCount; ++i) {
    const RecentProjectEntry& e = c.recent[i];
    if (!terminated(e.label, sizeof e.label) || !terminated(e.path, sizeof e.path) || !e.path[0]) {
      ++failed;
      continue;
    }
    if (kept != i) c.recent[kept] = e;
    ++kept;
  }
  c.recentCount = kept;
  for (uint32_t i = kept; i < userConfigRecentMax; ++i) std::memset(&c.recent[i], 0, sizeof c.recent[i]);

  if (!terminated(c.keptText, sizeof c.keptText)) {
    std::memset(c.keptText, 0, sizeof c.keptText);
    ++failed;
  }
  if (!flagIsValid(c.fullScreen)) c.fullScreen = 0, ++failed;
  if (!flagIsValid(c.commandsDockOpen)) c.commandsDockOpen = 1, ++failed;
  if (!flagIsValid(c.palettesDockOpen)) c.palettesDockOpen = 1, ++failed;

  bool anyTearOff = false;
  for (int slot = 0; slot < userConfigDescriptorCount; ++slot) {
    ConfigDescriptor& d = c.descriptors[slot];
    if (!descriptorIsValid(d, slot)) {
      userConfigDescriptorDefault(&d, slot);
      ++failed;
    }
    // Cleared in every slot, valid or not, and not counted as a repair: a handle from an earlier
    // run means nothing in this one.
    d.dockOrOwner = 0;
    d.undockOwner = 0;
    // Tested after the repair above, so a slot that has just been given its default counts as
    // well.
    if (slot >= descriptorFirstTearOff && d.size == userConfigDescriptorSize) anyTearOff = true;
  }
  // The menus are shown only through tear-off windows: a layout without one would leave no menu.
  if (!anyTearOff) {
    userConfigDescriptorDefault(&c.descriptors[descriptorMenuBar], descriptorMenuBar);
    ++failed;
  }
  *config = c;
  if (replaced) *replaced = failed;
  return 1;
}

void projectWindowStateEncode(const ProjectWindowState* state, uint8_t* out) {
  if (!state || !out) return;
  std::memcpy(out, state, projectWindowStateSize);
}

// Leaves state untouched when it answers 0. A record is refused without a path, with a zoom part
// of 0 or less, or with a placement of the wrong length.
int projectWindowStateDecode(const uint8_t* data, ProjectWindowState* state) {
  if (!data || !state) return 0;
  ProjectWindowState s;
  std::memcpy(&s, data, sizeof s);
  // Cuts an unended text at the end of its field, where the recent list would drop the whole
  // entry.
  s.path[sizeof s.path - 1] = 0;
  s.title[sizeof s.title - 1] = 0;
  if (!s.path[0] || s.zoomNum <= 0 || s.zoomDen <= 0) return 0;
  if (s.active > 1) s.active = 0;
  // The placement record starts with its own length (44).
  if (getU32(s.placement) != windowPlacementSize) return 0;
  *state = s;
  return 1;
}

// Replaces whatever out held. The preferences are written in any case, the windows only when the
// option bit is set.
void userConfigEncode(const UserConfig* config, const ProjectWindowState* windows, size_t windowCount,
                      std::vector<uint8_t>& out) {
  out.clear();
  if (!config) return;
  out.resize(userConfigBlockSize);
  userConfigEncodeBlock(config, out.data());
  uint8_t tag[4];
  putU32(tag, userConfigTagPrefs);
  out.insert(out.end(), tag, tag + 4);
  prefsEncode(out);
  if (!(config->options & userConfigOptionWindows) || !windows) return;
  for (size_t i = 0; i < windowCount; ++i) {
    putU32(tag, userConfigTagWindow);
    out.insert(out.end(), tag, tag + 4);
    // An offset is kept instead of a pointer because resize may move the buffer.
    size_t at = out.size();
    out.resize(at + projectWindowStateSize);
    projectWindowStateEncode(&windows[i], out.data() + at);
  }
}

// Fails only when the fixed block is incomplete. Damage in the sections after it ends the reading
// but keeps what was read before, and the answer is still 1.
int userConfigDecode(const uint8_t* data, size_t size, UserConfig* config, UserConfigReadResult* result) {
  if (!data || !config || size < userConfigBlockSize) return 0;
  UserConfigReadResult r = {};
  userConfigDecodeBlock(data, config, &r.replaced);
  // Sections up to the end of the data; a tag without its whole record ends the reading.
  enum { windowsMax = 255 };
  size_t position = userConfigBlockSize;
  // The subtraction is unsigned, so position must not pass size; this relies on prefsDecode
  // reporting no more bytes used than it was given.
  while (size - position >= 4) {
    uint32_t tag = getU32(data + position);
    position += 4;
    if (tag == userConfigTagPrefs) {
      size_t used = 0;
      r.prefsRead = prefsDecode(data + position, size - position, &used);
      position += used;
      // What follows a damaged sequence cannot be told apart from it: the reading ends there.
      if (!r.prefsRead) break;
    } else if (tag == userConfigTagWindow) {
      if (size - position < projectWindowStateSize) break;
      ProjectWindowState state;
      // A refused record, or one past the limit of 255, is left out, but position still moves over
      // it so that the next tag is found.
      if (r.windows.size() < windowsMax && projectWindowStateDecode(data + position, &state)) r.windows.push_back(state);
      position += projectWindowStateSize;
    }
  }
  if (result) *result = std::move(r);
  return 1;
}

// Accepts a plain file name without any path: separators, wildcards, control characters and two
// dots in a row are refused.
int configNameIsValid(const char* name) {
  if (!name || !name[0]) return 0;
  size_t n = strnlen(name, userConfigPointerSize);
  // Room for the temporary name beside it.
  if (n >= userConfigPointerSize - 8) return 0;
  if (std::strstr(name, "..")) return 0;
  for (size_t i = 0; i < n; ++i) {
    unsigned char c = (unsigned char)name[i];
    if (c < 32 || std::strchr("\\/:<>\"|?*", c)) return 0;
  }
  // Windows drops a dot or space at the end of a file name, so such a name would open a different
  // file.
  if (name[n - 1] == '.' || name[n - 1] == ' ') return 0;
  // Device names open a device, not a file.
  char base[8] = {};
  // Takes the part before the first dot in upper case, because an extension does not stop a device
  // name from being one: con.txt gives CON.
  size_t b = 0;
  while (b < n && name[b] != '.' && b < sizeof base - 1) {
    base[b] = (char)std::toupper((unsigned char)name[b]);
    ++b;
  }
  // The part before the dot has more than 7 characters, longer than the device names tested below.
  if (b < n && name[b] != '.') return 1;
  static const char* const devices[] = {"CON", "PRN", "AUX", "NUL"};
  for (const char* d : devices)
    if (!std::strcmp(base, d)) return 0;
  if (b == 4 && (!std::strncmp(base, "COM", 3) || !std::strncmp(base, "LPT", 3)) && base[3] >= '0' && base[3] <= '9')
    return 0;
  return 1;
}

// Writes the default name first, so out holds a usable name even when the answer is 0. It needs
// room for userConfigPointerSize bytes.
int configPointerDecode(const uint8_t* data, size_t size, char* out) {
  if (!out) return 0;
  std::strcpy(out, userConfigDefaultName);
  if (!data || size < userConfigPointerSize) return 0;
  const char* name = reinterpret_cast<const char*>(data);
  if (!terminated(name, userConfigPointerSize) || !configNameIsValid(name)) return 0;
  std::strcpy(out, name);
  return 1;
}

int configPointerEncode(const char* name, uint8_t* out) {
  if (!out || !configNameIsValid(name)) return 0;
  // The zero fill also ends the text, since the copy below leaves out the terminator.
  std::memset(out, 0, userConfigPointerSize);
  std::memcpy(out, name, std::strlen(name));
  return 1;
}
