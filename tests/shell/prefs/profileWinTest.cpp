// The user profile on disk: the start counter, "config.dat", the configuration written through a
// temporary file and read back, and damaged or hostile files giving the default layout.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "shell/prefs/prefs.h"
#include "shell/prefs/profile.h"

namespace {

// Runs the profile code against real files in a scratch folder and checks both the bytes on disk
// and the state in memory. The fixture points the program folder there, collects messages through
// a callback and resets the preferences. Tests mostly follow one path: load, change the layout,
// write, alter the written bytes, load again. The layout state is global and outlives a load, so a
// test must reset or alter it where file values could be mistaken for leftovers.
std::vector<std::string> messages;
int captureMessage(const char* text) {
  messages.push_back(text);
  return 1;
}

// The folder is reached from the working directory, which needs a tests folder beside it:
// CreateDirectoryA in SetUp makes only the last folder of a path.
std::string testRoot() {
  char cwd[MAX_PATH];
  GetCurrentDirectoryA(sizeof cwd, cwd);
  return std::string(cwd) + "\\..\\tests\\profileFixture";
}

void removeTree(const std::string& path) {
  WIN32_FIND_DATAA f;
  HANDLE h = FindFirstFileA((path + "\\*").c_str(), &f);
  if (h != INVALID_HANDLE_VALUE) {
    do {
      std::string name = f.cFileName;
      // Following these two entries would recurse without end or climb out of the tree being
      // deleted.
      if (name == "." || name == "..") continue;
      std::string p = path + "\\" + name;
      if (f.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) removeTree(p);
      else DeleteFileA(p.c_str());
    } while (FindNextFileA(h, &f));
    // Closed before the removal, since an open search handle can keep the folder in place.
    FindClose(h);
  }
  RemoveDirectoryA(path.c_str());
}

// A file that cannot be opened gives the same empty vector as an empty file, so a size check
// catches both.
std::vector<uint8_t> readFile(const std::string& path) {
  std::vector<uint8_t> out;
  FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return out;
  int c;
  while ((c = std::fgetc(f)) != EOF) out.push_back((uint8_t)c);
  std::fclose(f);
  return out;
}

void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  FILE* f = std::fopen(path.c_str(), "wb");
  // A failed assertion leaves only this helper; the calling test is marked failed but runs on.
  ASSERT_NE(f, nullptr) << path;
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

bool exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

uint32_t docksSeen[2];
void docksApply(uint32_t commandsOpen, uint32_t palettesOpen) {
  docksSeen[0] = commandsOpen;
  docksSeen[1] = palettesOpen;
}

class Profile : public testing::Test {
 protected:
  std::string root, user;
  void SetUp() override {
    root = testRoot();
    // Clears what an interrupted run may have left; an old login.dat would upset the counter
    // checks.
    removeTree(root);
    CreateDirectoryA(root.c_str(), nullptr);
    profileSetProgramFolder(root.c_str());
    profileSetMessageProc(captureMessage);
    ProfileLayoutHooks h = {};
    h.docksApply = docksApply;
    profileSetLayoutHooks(&h);
    messages.clear();
    prefsInit();
    user = root + "\\users\\" + profileGetUserName();
  }
  void TearDown() override {
    profileSetMessageProc(nullptr);
    profileSetLayoutHooks(nullptr);
    profileSetProgramFolder(nullptr);
    removeTree(root);
  }
  uint32_t loginValue() {
    std::vector<uint8_t> b = readFile(user + "\\login.dat");
    if (b.size() != 4) return 0xFFFFFFFF;
    uint32_t v;
    std::memcpy(&v, b.data(), 4);
    return v;
  }
  // The layout a changed run leaves behind.
  void changeLayout() {
    WGPaletteDescriptor* info = profileGetDescriptor(descriptorInfoBox);
    info->docked = 0;
    info->x = 300;
    info->y = 200;
    info->width = 150;
    // A made-up handle that is not null, so the null found after the next load shows it was not
    // carried across.
    info->dockOrOwner = (HWND)0x1234;
    profileGetDescriptor(descriptorColorShelf)->size = 0;
    UserConfig* s = profileGetState();
    s->recentCount = 1;
    std::strcpy(s->recent[0].label, "1 a.kvr");
    std::strcpy(s->recent[0].path, "C:\\a.kvr");
    prefsSet(0x90008, 12);
  }
};

}  // namespace

TEST_F(Profile, FirstAndSecondStart) {
  ASSERT_EQ(profileLoad(), 1);
  EXPECT_TRUE(messages.empty()) << messages.front();
  EXPECT_EQ(loginValue(), 1u);
  EXPECT_FALSE(exists(user + "\\config.dat"));
  // The default layout: nine palettes and eight tear-offs, both docks open.
  int made = 0;
  for (int slot = 0; slot < userConfigDescriptorCount; ++slot)
    if (profileGetDescriptor(slot)->size == WG_PALETTE_DESCRIPTOR_SIZE) ++made;
  EXPECT_EQ(made, 17);
  EXPECT_EQ(docksSeen[0], 1u);
  EXPECT_EQ(docksSeen[1], 1u);

  changeLayout();
  ASSERT_EQ(configWrite("pcnf", 1), 1);
  EXPECT_TRUE(messages.empty());
  std::vector<uint8_t> pcnf = readFile(user + "\\pcnf");
  EXPECT_EQ(pcnf.size(), 13860u);
  EXPECT_FALSE(exists(user + "\\pcnf.tmp"));
  std::vector<uint8_t> pointer = readFile(user + "\\config.dat");
  ASSERT_EQ(pointer.size(), 256u);
  EXPECT_STREQ(reinterpret_cast<const char*>(pointer.data()), "pcnf");

  // The next run starts from the defaults and gets the first run's layout back.
  prefsInit();
  // Without this the changed layout would still be in memory, and the checks below would pass even
  // if nothing was read.
  defaultLayout();
  ASSERT_EQ(profileLoad(), 1);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(loginValue(), 2u);
  const WGPaletteDescriptor* info = profileGetDescriptor(descriptorInfoBox);
  EXPECT_EQ(info->docked, 0u);
  EXPECT_EQ(info->x, 300);
  EXPECT_EQ(info->y, 200);
  EXPECT_EQ(info->dockOrOwner, nullptr);
  EXPECT_EQ(profileGetDescriptor(descriptorColorShelf)->size, 0u);
  EXPECT_EQ(profileGetState()->recentCount, 1u);
  EXPECT_STREQ(profileGetState()->recent[0].path, "C:\\a.kvr");
  EXPECT_EQ(prefsGet(0x90008, nullptr), 12u);

  // Written again, the file is the same byte for byte; "config.dat" is left as it was.
  ASSERT_EQ(configWrite("other", 1), 1);
  // The first write had the handle 0x1234 in memory and this one has null, so equal bytes also
  // show that the live handle does not reach the file.
  EXPECT_EQ(readFile(user + "\\other"), pcnf);
  EXPECT_EQ(readFile(user + "\\config.dat"), pointer);
}

TEST_F(Profile, DamagedConfigurationGivesTheDefaultLayout) {
  ASSERT_EQ(profileLoad(), 1);
  changeLayout();
  ASSERT_EQ(configWrite("pcnf", 1), 1);
  std::vector<uint8_t> pcnf = readFile(user + "\\pcnf");
  // One byte short of 11252, which is 4388 + 22 * 312, so the cut falls inside the last 312-byte
  // descriptor.
  pcnf.resize(11251);
  writeFile(user + "\\pcnf", pcnf);
  prefsInit();
  messages.clear();
  // defaultLayout is not called first, so the default values below must come from the load itself,
  // which still returns 1 after reporting the damage.
  ASSERT_EQ(profileLoad(), 1);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "Cannot read from user configuration file !");
  EXPECT_EQ(profileGetDescriptor(descriptorInfoBox)->docked, 1u);
  EXPECT_EQ(profileGetDescriptor(descriptorColorShelf)->size, 312u);
  EXPECT_EQ(profileGetDescriptor(descriptorMenuBar)->size, 312u);
  EXPECT_EQ(profileGetState()->recentCount, 0u);

  // A configuration that is missing altogether: the same.
  DeleteFileA((user + "\\pcnf").c_str());
  messages.clear();
  ASSERT_EQ(profileLoad(), 1);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "Cannot open user configuration file !");
  EXPECT_EQ(profileGetDescriptor(descriptorObjects)->size, 312u);
}

TEST_F(Profile, PointerOutsideTheFolderIsRefused) {
  ASSERT_EQ(profileLoad(), 1);
  changeLayout();
  ASSERT_EQ(configWrite("pcnf", 1), 1);
  // A file outside the user's folder that the hostile name would reach.
  std::vector<uint8_t> pcnf = readFile(user + "\\pcnf");
  std::vector<uint8_t> outside = pcnf;
  // Changes x, at offset 8 of the info box descriptor, in the outside copy only, so the 300
  // checked below tells which file was read.
  std::memset(&outside[4388 + 312 * descriptorInfoBox + 8], 0x55, 4);
  writeFile(root + "\\x", outside);
  // The user's folder lies two levels below root, so two steps up reach root\x. "C:x" holds no
  // separator, so a check for slashes alone would let it through.
  for (const char* hostile : {"..\\..\\x", "../../x", "C:x", "\\x"}) {
    std::vector<uint8_t> pointer(256, 0);
    std::memcpy(pointer.data(), hostile, std::strlen(hostile));
    writeFile(user + "\\config.dat", pointer);
    // Drops the layout of the previous round, so x has to be read again.
    defaultLayout();
    messages.clear();
    ASSERT_EQ(profileLoad(), 1);
    EXPECT_TRUE(messages.empty()) << hostile;
    // "pcnf" was read in its place.
    EXPECT_EQ(profileGetDescriptor(descriptorInfoBox)->x, 300) << hostile;
  }
  EXPECT_EQ(configWrite("..\\..\\x", 1), 0);
  EXPECT_EQ(readFile(root + "\\x"), outside);
  // An unended name is refused too.
  writeFile(user + "\\config.dat", std::vector<uint8_t>(256, 'a'));
  defaultLayout();
  ASSERT_EQ(profileLoad(), 1);
  EXPECT_EQ(profileGetDescriptor(descriptorInfoBox)->x, 300);
  // A short "config.dat": its message, and the default layout.
  writeFile(user + "\\config.dat", {'p', 0});
  messages.clear();
  ASSERT_EQ(profileLoad(), 1);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "Cannot read from fromt defaut user configuration file !");
  EXPECT_EQ(profileGetDescriptor(descriptorInfoBox)->docked, 1u);
}

TEST_F(Profile, FailedWriteIsReportedAndKeepsTheOldFile) {
  ASSERT_EQ(profileLoad(), 1);
  ASSERT_EQ(configWrite("pcnf", 1), 1);
  std::vector<uint8_t> before = readFile(user + "\\pcnf");
  // A folder where the temporary file would go: the write cannot be done.
  ASSERT_TRUE(CreateDirectoryA((user + "\\pcnf.tmp").c_str(), nullptr));
  // Makes memory differ from the file, so a write that got through would show in the final
  // comparison.
  changeLayout();
  messages.clear();
  EXPECT_EQ(configWrite("pcnf", 1), 0);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "Cannot create user configuration file ");
  EXPECT_EQ(readFile(user + "\\pcnf"), before);
}

TEST_F(Profile, HostileConfigurationValuesGetTheirDefaults) {
  ASSERT_EQ(profileLoad(), 1);
  changeLayout();
  ASSERT_EQ(configWrite("pcnf", 1), 1);
  std::vector<uint8_t> pcnf = readFile(user + "\\pcnf");
  // Overwrites four bytes with no bounds check. A descriptor starts at 4388 + 312 * slot; within
  // it, 8 is x, 32 the stored handle and 304 the template.
  auto setWord = [&pcnf](size_t at, uint32_t v) { std::memcpy(&pcnf[at], &v, 4); };
  setWord(4, 0xFFFFFFFF);                                       // recent count
  setWord(4388 + 312 * descriptorObjects + 304, 9999);           // template
  setWord(4388 + 312 * descriptorHistory + 32, 0xDEADBEEF);      // a stored window handle
  setWord(4388 + 312 * descriptorInfoBox + 8, 0x7FFFFF00);       // far off the screen
  setWord(11252 + 4 + 4, 0xFFFFFFFF);                            // the begin chunk's length
  writeFile(user + "\\pcnf", pcnf);
  prefsInit();
  // The file holds 12 for this preference, so 8 surviving the load shows that the value was not
  // taken from the sequence with the bad length.
  prefsSet(0x90008, 8);
  messages.clear();
  ASSERT_EQ(profileLoad(), 1);
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(profileGetState()->recentCount, 0u);
  EXPECT_EQ(profileGetDescriptor(descriptorObjects)->contentsTemplate, 327u);
  EXPECT_EQ(profileGetDescriptor(descriptorHistory)->dockOrOwner, nullptr);
  EXPECT_LT(profileGetDescriptor(descriptorInfoBox)->x, GetSystemMetrics(SM_CXVIRTUALSCREEN));
  EXPECT_EQ(prefsGet(0x90008, nullptr), 8u);
}

TEST_F(Profile, LoginCounterThatCannotBeRead) {
  // The return value means success, not the count: both calls give 1 while the file reaches 2.
  // SetUp made only the root folder, so the user's folder has to come from the profile code.
  ASSERT_EQ(loginCount(), 1);
  ASSERT_EQ(loginCount(), 1);
  EXPECT_EQ(loginValue(), 2u);
  writeFile(user + "\\login.dat", {1, 2});
  messages.clear();
  EXPECT_EQ(loginCount(), 0);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "Cannot read from user user LOGIN.DAT file !");
}
