// The user's configuration file as bytes: the default layout, a changed layout written and read
// back byte for byte, and damaged or hostile files giving defaults.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "shell/prefs/prefs.h"
#include "shell/prefs/userConfig.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Copies four bytes in the machine's own order, so the offset needs no alignment. Nothing here
// checks the range: at + 4 must lie within b, which is why the tests assert the file's size before
// reading words from it.
uint32_t word(const Bytes& b, size_t at) {
  uint32_t v;
  std::memcpy(&v, &b[at], 4);
  return v;
}
void setWord(Bytes& b, size_t at, uint32_t v) { std::memcpy(&b[at], &v, 4); }

// Slots start at byte 4388 and take 312 bytes each, so slot 1 is at 4700 and the 22 slots end at
// 11252, where the sections begin.
size_t descriptorAt(int slot) { return 4388 + 312 * (size_t)slot; }

// A layout unlike the default: moved and collapsed palettes, a closed dock, recent projects,
// full screen, and changed preferences.
UserConfig changedConfig() {
  // The values start from the defaults, then differ in as many kinds of field as possible, so that
  // a field lost or swapped by the encoder or decoder shows. Each value must also pass the
  // decoder's checks, since the tests expect this layout back with nothing replaced.
  UserConfig c;
  userConfigDefaults(&c, 0x1234);
  c.recentCount = 2;
  std::strcpy(c.recent[0].label, "1 sky.kvr");
  std::strcpy(c.recent[0].path, "C:\\pictures\\sky.kvr");
  std::strcpy(c.recent[1].label, "2 sea.kvr");
  std::strcpy(c.recent[1].path, "C:\\pictures\\sea.kvr");
  std::strcpy(c.keptText, "kept");
  c.fullScreen = 1;
  c.commandsDockOpen = 0;
  c.commandsDockVisible = 0;
  ConfigDescriptor& info = c.descriptors[descriptorInfoBox];
  info.docked = 0;
  info.x = 640;
  info.y = -20;
  info.width = 180;
  info.expanded = 0;
  std::strcpy(info.title, "Info");
  // Size 0 marks an empty slot and 312 a used one, so this empties a palette's slot, while the
  // next two lines fill a slot that floats.
  c.descriptors[descriptorColorShelf].size = 0;
  c.descriptors[descriptorColorModeMenu].size = 312;
  c.descriptors[descriptorColorModeMenu].docked = 0;
  c.descriptors[descriptorEditMenu].expanded = 1;
  // A reserved word must survive the trip too. The stored window handles case looks for this 77
  // again after the handles in the same descriptor have been cleared.
  c.descriptors[descriptorHistory].reserved1[1] = 77;
  return c;
}

// The preferences are shared by the whole process, so they are reset first: the result is the
// defaults plus these two values, whatever ran before. Tests call prefsInit again before decoding,
// so that a changed value can only have come from the file.
void changePrefs() {
  prefsInit();
  prefsSet(0x30200, 1);
  prefsSet(0x90002, 0x336699);
}

// Builds a state the decoder accepts: it has a path and a zoom that is not 0. Clearing the whole
// struct first gives the bytes after the strings and the rest of placement a fixed value, which
// the byte for byte comparison needs.
ProjectWindowState windowState(const char* path, uint32_t active) {
  ProjectWindowState s;
  std::memset(&s, 0, sizeof s);
  s.active = active;
  std::strcpy(s.path, path);
  std::strcpy(s.title, "title");
  s.zoomNum = 2;
  s.zoomDen = 1;
  s.hScrollMax = 400;
  s.vScrollMax = 300;
  s.hScrollPos = 17;
  s.vScrollPos = 9;
  // The placement bytes follow the Win32 WINDOWPLACEMENT: its length of 44 comes first, and
  // showCmd is at byte 8, where 1 means a normal window.
  uint32_t length = 44;
  std::memcpy(s.placement, &length, 4);
  s.placement[8] = 1;
  return s;
}

}  // namespace

TEST(UserConfigLayout, DefaultLayoutDocksNinePalettesAndEightTearOffs) {
  UserConfig c;
  userConfigDefaults(&c, 0x55);
  struct Slot {
    uint32_t size, docked, expanded, templ;
  };
  // One row per slot in descriptor order. The first eleven are palettes, two of them empty, which
  // leaves nine; the other eleven are tear-offs, three of them empty, which leaves eight. An empty
  // palette slot still carries its template number, while tear-offs have template 0.
  const Slot slots[userConfigDescriptorCount] = {
      {312, 1, 1, 319}, {312, 1, 1, 222}, {312, 1, 1, 317}, {312, 1, 1, 316}, {0, 0, 0, 320}, {0, 0, 0, 337},
      {312, 1, 1, 318}, {312, 1, 1, 327}, {312, 1, 1, 385}, {312, 1, 1, 420}, {312, 1, 1, 437},
      {312, 1, 1, 0},   {312, 1, 1, 0},   {312, 1, 0, 0},   {312, 1, 0, 0},   {312, 1, 0, 0},   {312, 1, 0, 0},
      {0, 0, 0, 0},     {0, 0, 0, 0},     {0, 0, 0, 0},     {312, 1, 0, 0},   {312, 1, 0, 0}};
  int palettes = 0, tearOffs = 0;
  for (int i = 0; i < userConfigDescriptorCount; ++i) {
    const ConfigDescriptor& d = c.descriptors[i];
    EXPECT_EQ(d.size, slots[i].size) << i;
    EXPECT_EQ(d.docked, slots[i].docked) << i;
    EXPECT_EQ(d.expanded, slots[i].expanded) << i;
    EXPECT_EQ(d.contentsTemplate, slots[i].templ) << i;
    EXPECT_EQ(d.closed, 0u) << i;
    // The conditional picks one of the two counters and the increment applies to it; empty slots
    // count for neither.
    if (d.size) (i < descriptorFirstTearOff ? palettes : tearOffs)++;
  }
  EXPECT_EQ(palettes, 9);
  EXPECT_EQ(tearOffs, 8);
  EXPECT_EQ(c.commandsDockOpen, 1u);
  EXPECT_EQ(c.palettesDockOpen, 1u);
  EXPECT_EQ(c.keptWord1, 0x55u);
  EXPECT_EQ(c.keptWord2, 1u);
  EXPECT_EQ(c.recentCount, 0u);
}

TEST(UserConfigLayout, ChangedLayoutIsWrittenAndReadBackByteForByte) {
  UserConfig c = changedConfig();
  changePrefs();
  Bytes file;
  userConfigEncode(&c, nullptr, 0, file);
  // 11252 bytes of fixed block, 4 of section tag and 2604 of preferences. This has to be an
  // ASSERT, as the reads below index the file without checking.
  ASSERT_EQ(file.size(), 13860u);
  // The fixed fields at their offsets.
  EXPECT_EQ(word(file, 0), 1u);
  EXPECT_EQ(word(file, 4), 2u);
  // A recent entry takes 512 bytes, label first and path 256 bytes later. Entry 0 starts at 8, so
  // its path is at 264; entry 1's label is at 520.
  EXPECT_STREQ(reinterpret_cast<const char*>(&file[8 + 256]), "C:\\pictures\\sky.kvr");
  EXPECT_STREQ(reinterpret_cast<const char*>(&file[8 + 512]), "2 sea.kvr");
  EXPECT_EQ(word(file, 4104), 0x1234u);
  EXPECT_STREQ(reinterpret_cast<const char*>(&file[4108]), "kept");
  EXPECT_EQ(word(file, 4364), 1u);
  EXPECT_EQ(word(file, 4368), 1u);
  EXPECT_EQ(word(file, 4372), 0u);
  EXPECT_EQ(word(file, 4380), 1u);
  size_t info = descriptorAt(descriptorInfoBox);
  EXPECT_EQ(word(file, info), 312u);
  EXPECT_EQ((int32_t)word(file, info + 12), -20);
  EXPECT_EQ(word(file, info + 28), 0u);        // docked
  EXPECT_STREQ(reinterpret_cast<const char*>(&file[info + 48]), "Info");
  EXPECT_EQ(word(file, info + 304), 318u);     // template
  EXPECT_EQ(word(file, 11252), 2u);            // the preferences section
  // The preferences still hold the changed values here, so encoding them again must give the same
  // bytes that follow the tag.
  Bytes prefs;
  prefsEncode(prefs);
  EXPECT_TRUE(std::equal(prefs.begin(), prefs.end(), file.begin() + 11256));

  prefsInit();
  UserConfig back;
  // Filling the struct with 0xCC makes any field the decoder forgets differ from the original when
  // it is encoded again.
  std::memset(&back, 0xCC, sizeof back);
  UserConfigReadResult r;
  ASSERT_EQ(userConfigDecode(file.data(), file.size(), &back, &r), 1);
  EXPECT_EQ(r.replaced, 0);
  EXPECT_EQ(r.prefsRead, 1);
  EXPECT_TRUE(r.windows.empty());
  EXPECT_EQ(prefsGet(0x30200, nullptr), 1u);
  EXPECT_EQ(prefsGet(0x90002, nullptr), 0x336699u);
  Bytes again;
  userConfigEncode(&back, nullptr, 0, again);
  // Covers the fields not checked one by one above, reserved words included, and the preferences
  // as well, since encoding takes them from the shared state that decoding has just set.
  EXPECT_EQ(again, file);
}

TEST(UserConfigLayout, WindowSectionsOnlyWithTheirOption) {
  prefsInit();
  UserConfig c = changedConfig();
  ProjectWindowState windows[2] = {windowState("C:\\a.kvr", 0), windowState("C:\\b.kvr", 1)};
  Bytes file;
  userConfigEncode(&c, windows, 2, file);
  // Two windows were passed, yet the size is that of a file without them: the default options
  // leave the window sections out.
  EXPECT_EQ(file.size(), 13860u);
  c.options = 3;
  userConfigEncode(&c, windows, 2, file);
  // A window section is a 4-byte tag with value 1 and a 1360-byte state, so the first state starts
  // at 13864 and the second at 15228.
  ASSERT_EQ(file.size(), 13860u + 2 * 1364);
  EXPECT_EQ(word(file, 13860), 1u);
  UserConfig back;
  UserConfigReadResult r;
  ASSERT_EQ(userConfigDecode(file.data(), file.size(), &back, &r), 1);
  ASSERT_EQ(r.windows.size(), 2u);
  EXPECT_STREQ(r.windows[1].path, "C:\\b.kvr");
  EXPECT_EQ(r.windows[1].active, 1u);
  EXPECT_EQ(r.windows[0].hScrollPos, 17);
  Bytes again;
  // No option is set again here: the 3 must have come back through the file, or the window
  // sections would be missing from the second encoding.
  userConfigEncode(&back, r.windows.data(), r.windows.size(), again);
  EXPECT_EQ(again, file);

  // A state with zoom 0, one without a path, and one cut short are not taken.
  Bytes bad = file;
  setWord(bad, 13864 + 1284, 0);  // first state's zoom numerator
  // The path starts 4 bytes into the state, after the active word, hence 8 bytes after the tag at
  // 15224. A zero first byte makes it an empty string.
  bad[13860 + 1364 + 8] = 0;      // second state's path
  bad.push_back(1);
  bad.push_back(0);
  bad.push_back(0);
  bad.push_back(0);
  // The tag just added announces a 1360-byte state, but only 100 bytes follow.
  bad.insert(bad.end(), 100, 0x41);
  ASSERT_EQ(userConfigDecode(bad.data(), bad.size(), &back, &r), 1);
  // r still held two windows from the decoding above, so this also shows that each call starts its
  // result afresh.
  EXPECT_TRUE(r.windows.empty());
}

TEST(UserConfigHostile, CutAtEveryLength) {
  prefsInit();
  UserConfig c = changedConfig();
  changePrefs();
  Bytes file;
  userConfigEncode(&c, nullptr, 0, file);
  Bytes changedPrefs;
  prefsEncode(changedPrefs);
  prefsInit();
  Bytes defaultPrefs;
  prefsEncode(defaultPrefs);
  for (size_t cut = 0; cut <= file.size(); ++cut) {
    prefsInit();
    UserConfig back;
    userConfigDefaults(&back, 9);
    UserConfigReadResult r;
    int ok = userConfigDecode(file.data(), cut, &back, &r);
    // The fixed block is read whole or not at all. One byte short of 11252 must return 0 and leave
    // a struct equal to the defaults made with 9. The memcmp takes in every byte, so
    // userConfigDefaults has to set them all.
    if (cut < (size_t)userConfigBlockSize) {
      ASSERT_EQ(ok, 0) << cut;
      UserConfig d;
      userConfigDefaults(&d, 9);
      ASSERT_EQ(std::memcmp(&back, &d, sizeof d), 0) << cut;
      continue;
    }
    ASSERT_EQ(ok, 1) << cut;
    // Once the block is complete, a cut in the preferences must not disturb the layout.
    ASSERT_EQ(std::memcmp(&back, &c, sizeof c), 0) << cut;
    if (cut == file.size()) {
      ASSERT_EQ(r.prefsRead, 1);
    }
    // Below 11264 bytes there is at most the tag and 7 bytes of preferences, too little to count
    // as read. Between there and the full length prefsRead is left open.
    if (cut < (size_t)userConfigBlockSize + 4 + 8) {
      ASSERT_EQ(r.prefsRead, 0) << cut;
    }
    Bytes now;
    prefsEncode(now);
    // The grid switch lives in tag 51, the checker colour in tag 9: each is either read or default.
    ASSERT_TRUE(prefsGet(0x30200, nullptr) == 0 || prefsGet(0x30200, nullptr) == 1) << cut;
    if (cut == file.size()) {
      ASSERT_EQ(now, changedPrefs);
    }
  }
  // The size given is larger than the block, so the length check alone would let this pass; the
  // null pointer itself must be refused.
  EXPECT_EQ(userConfigDecode(nullptr, 20000, nullptr, nullptr), 0);
}

TEST(UserConfigHostile, ValuesThatFailTheirChecksGetTheirDefaults) {
  prefsInit();
  UserConfig good = changedConfig();
  Bytes file;
  userConfigEncode(&good, nullptr, 0, file);
  // The lambdas capture nothing and so convert to plain function pointers. Each change damages one
  // thing in a fresh copy of the good file, and each check names the value that must result.
  struct Case {
    const char* name;
    void (*change)(Bytes&);
    void (*check)(const UserConfig&);
  };
  const Case cases[] = {
      {"recent count 9", [](Bytes& f) { setWord(f, 4, 9); }, [](const UserConfig& c) { EXPECT_EQ(c.recentCount, 0u); }},
      {"recent count huge", [](Bytes& f) { setWord(f, 4, 0xFFFFFFFF); },
       [](const UserConfig& c) { EXPECT_EQ(c.recentCount, 0u); }},
      {"unended recent path",
       [](Bytes& f) { std::memset(&f[8 + 256], 'p', 256); },
       [](const UserConfig& c) {
         // The bad entry is dropped and the later one moves up: the count goes from 2 to 1, the
         // second file becomes entry 0 and entry 1 is cleared.
         EXPECT_EQ(c.recentCount, 1u);
         EXPECT_STREQ(c.recent[0].path, "C:\\pictures\\sea.kvr");
         EXPECT_EQ(c.recent[1].path[0], 0);
       }},
      {"unended kept text", [](Bytes& f) { std::memset(&f[4108], 'k', 256); },
       [](const UserConfig& c) { EXPECT_EQ(c.keptText[0], 0); }},
      {"full screen 7", [](Bytes& f) { setWord(f, 4368, 7); }, [](const UserConfig& c) { EXPECT_EQ(c.fullScreen, 0u); }},
      {"dock open 2", [](Bytes& f) { setWord(f, 4372, 2); },
       [](const UserConfig& c) { EXPECT_EQ(c.commandsDockOpen, 1u); }},
      {"template 9999", [](Bytes& f) { setWord(f, descriptorAt(descriptorInfoBox) + 304, 9999); },
       [](const UserConfig& c) {
         EXPECT_EQ(c.descriptors[descriptorInfoBox].contentsTemplate, 318u);
         // A wrong template resets the whole descriptor, not just that word: docked goes from 0
         // back to 1 and x from 640 back to 0.
         EXPECT_EQ(c.descriptors[descriptorInfoBox].docked, 1u);
         EXPECT_EQ(c.descriptors[descriptorInfoBox].x, 0);
       }},
      {"a tear-off with a palette's template", [](Bytes& f) { setWord(f, descriptorAt(descriptorMenuBar) + 304, 327); },
       [](const UserConfig& c) { EXPECT_EQ(c.descriptors[descriptorMenuBar].contentsTemplate, 0u); }},
      {"size 5", [](Bytes& f) { setWord(f, descriptorAt(descriptorObjects), 5); },
       [](const UserConfig& c) { EXPECT_EQ(c.descriptors[descriptorObjects].size, 312u); }},
      {"stored window handles", [](Bytes& f) {
         setWord(f, descriptorAt(descriptorHistory) + 32, 0xDEAD);
         setWord(f, descriptorAt(descriptorHistory) + 308, 0xBEEF);
       },
       [](const UserConfig& c) {
         EXPECT_EQ(c.descriptors[descriptorHistory].dockOrOwner, 0u);
         EXPECT_EQ(c.descriptors[descriptorHistory].undockOwner, 0u);
         EXPECT_EQ(c.descriptors[descriptorHistory].reserved1[1], 77u);
       }},
      {"unended title", [](Bytes& f) { std::memset(&f[descriptorAt(descriptorInfoBox) + 48], 't', 256); },
       [](const UserConfig& c) { EXPECT_EQ(c.descriptors[descriptorInfoBox].title[0], 0); }},
      {"docked 3", [](Bytes& f) { setWord(f, descriptorAt(descriptorBrushShelf) + 28, 3); },
       [](const UserConfig& c) { EXPECT_EQ(c.descriptors[descriptorBrushShelf].docked, 1u); }},
      {"width huge", [](Bytes& f) { setWord(f, descriptorAt(descriptorInfoBox) + 16, 0x7FFFFFFF); },
       [](const UserConfig& c) { EXPECT_EQ(c.descriptors[descriptorInfoBox].width, 0); }},
      {"no tear-off left", [](Bytes& f) {
         for (int s = descriptorFirstTearOff; s < userConfigDescriptorCount; ++s) setWord(f, descriptorAt(s), 0);
       },
       [](const UserConfig& c) {
         // With every tear-off slot empty only the menu bar is brought back; the project menu
         // stays empty as the file said.
         EXPECT_EQ(c.descriptors[descriptorMenuBar].size, 312u);
         EXPECT_EQ(c.descriptors[descriptorProjectMenu].size, 0u);
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Bytes f = file;
    k.change(f);
    UserConfig c;
    UserConfigReadResult r;
    // Damaged values do not make the call fail. It returns 1 as long as the block is complete, and
    // replaced tells that defaults were put in.
    ASSERT_EQ(userConfigDecode(f.data(), f.size(), &c, &r), 1);
    // Stored window handles are always cleared; they are no failure.
    if (std::string(k.name) != "stored window handles") {
      EXPECT_GE(r.replaced, 1);
    }
    k.check(c);
    // Whatever came in, what goes out again passes the checks unchanged.
    Bytes again;
    userConfigEncode(&c, nullptr, 0, again);
    UserConfig c2;
    UserConfigReadResult r2;
    ASSERT_EQ(userConfigDecode(again.data(), again.size(), &c2, &r2), 1);
    EXPECT_EQ(r2.replaced, 0);
  }
}

TEST(UserConfigHostile, UnknownSectionTagsArePassedOver) {
  prefsInit();
  UserConfig c = changedConfig();
  Bytes file(userConfigBlockSize);
  userConfigEncodeBlock(&c, file.data());
  // Each unknown tag is written as four bytes, low byte first, with no body. The decoder must step
  // over exactly those four to reach the tag 2 behind them.
  for (uint32_t tag : {7u, 0xFFFFFFFFu, 0u}) file.insert(file.end(), {(uint8_t)tag, (uint8_t)(tag >> 8), (uint8_t)(tag >> 16), (uint8_t)(tag >> 24)});
  file.insert(file.end(), {2, 0, 0, 0});
  changePrefs();
  Bytes prefs;
  prefsEncode(prefs);
  file.insert(file.end(), prefs.begin(), prefs.end());
  file.insert(file.end(), {9, 9});  // a partial tag at the end
  prefsInit();
  UserConfig back;
  UserConfigReadResult r;
  ASSERT_EQ(userConfigDecode(file.data(), file.size(), &back, &r), 1);
  EXPECT_EQ(r.prefsRead, 1);
  EXPECT_EQ(prefsGet(0x90002, nullptr), 0x336699u);
  // A tag 2 followed by something that is no preference sequence reads nothing, and the
  // reading ends there.
  Bytes odd(userConfigBlockSize);
  userConfigEncodeBlock(&c, odd.data());
  odd.insert(odd.end(), {2, 0, 0, 0, 5, 0, 0, 0});
  ProjectWindowState w = {};
  // Zoom, path and placement length are filled in so that this state has none of the defects that
  // get a window refused elsewhere in these tests.
  w.zoomNum = w.zoomDen = 1;
  std::strcpy(w.path, "C:\\w.kvr");
  w.placement[0] = 44;
  Bytes state(projectWindowStateSize);
  projectWindowStateEncode(&w, state.data());
  odd.insert(odd.end(), {1, 0, 0, 0});
  odd.insert(odd.end(), state.begin(), state.end());
  prefsInit();
  ASSERT_EQ(userConfigDecode(odd.data(), odd.size(), &back, &r), 1);
  // r comes from the successful decoding above, so prefsRead has to go back from 1 to 0.
  EXPECT_EQ(r.prefsRead, 0);
  EXPECT_TRUE(r.windows.empty());
  EXPECT_EQ(prefsGet(0x90002, nullptr), 0xC0C0C0u);
}

TEST(ConfigPointer, NamesInsideTheProfileFolderOnly) {
  struct Case {
    const char* name;
    int valid;
  };
  const Case cases[] = {
      {"pcnf", 1},         {"my settings.cnf", 1}, {"..\\..\\x", 0}, {"..", 0},      {"a\\b", 0},
      {"a/b", 0},          {"c:x", 0},             {"", 0},          {"x..y", 0},    {"CON", 0},
      {"nul.txt", 0},      {"com1", 0},            {"COM", 1},       {"console", 1}, {"a?b", 0},
      {"dot.", 0},         {"tab\tname", 0},       {"LPT9.cnf", 0},  {"lpt", 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(configNameIsValid(c.name), c.valid) << c.name;
    uint8_t stored[256] = {};
    // strncpy fills the rest with zeros and the last byte stays 0. The memcmp below therefore also
    // requires the encoder to pad its 256 bytes with zeros.
    std::strncpy(reinterpret_cast<char*>(stored), c.name, 255);
    char out[256];
    EXPECT_EQ(configPointerDecode(stored, sizeof stored, out), c.valid) << c.name;
    // out is filled on failure too, with the fallback name pcnf, so a caller has a usable name
    // whatever the stored bytes were.
    EXPECT_STREQ(out, c.valid ? c.name : "pcnf") << c.name;
    uint8_t encoded[256];
    EXPECT_EQ(configPointerEncode(c.name, encoded), c.valid) << c.name;
    if (c.valid) {
      EXPECT_EQ(std::memcmp(encoded, stored, 256), 0) << c.name;
    }
  }
  uint8_t unended[256];
  std::memset(unended, 'a', sizeof unended);
  char out[256];
  EXPECT_EQ(configPointerDecode(unended, sizeof unended, out), 0);
  EXPECT_STREQ(out, "pcnf");
  // The name is valid and ended, but the file is only 4 bytes long, and that alone gets it
  // refused.
  uint8_t shortFile[4] = {'a', 0, 0, 0};
  EXPECT_EQ(configPointerDecode(shortFile, sizeof shortFile, out), 0);
  EXPECT_STREQ(out, "pcnf");
  // 250 characters and their ending zero would fit the 256-byte field, so the name length has a
  // lower limit of its own.
  std::string longName(250, 'n');
  EXPECT_EQ(configNameIsValid(longName.c_str()), 0);
}
