// The program and the test programs are linked large-address-aware: under 64-bit Windows and Wine
// a 32-bit process then has 4 GB of address space instead of 2 GB, room for a few large layers.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// The Characteristics word of a program file's PE header.
int programCharacteristics(const std::string& path) {
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) return -1;
  unsigned char dos[64] = {};
  int result = -1;
  if (fread(dos, 1, sizeof dos, f) == sizeof dos && dos[0] == 'M' && dos[1] == 'Z') {
    uint32_t at = uint32_t(dos[60]) | uint32_t(dos[61]) << 8 | uint32_t(dos[62]) << 16 | uint32_t(dos[63]) << 24;
    unsigned char pe[24] = {};
    if (fseek(f, long(at), SEEK_SET) == 0 && fread(pe, 1, sizeof pe, f) == sizeof pe && pe[0] == 'P' && pe[1] == 'E')
      result = pe[22] | pe[23] << 8;
  }
  fclose(f);
  return result;
}

}  // namespace

TEST(LargeAddressSpace, TheProgramIsLinkedLargeAddressAware) {
  char folder[MAX_PATH];
  GetCurrentDirectoryA(sizeof folder, folder);
  int flags = programCharacteristics(std::string(folder) + "\\Ardentia.exe");
  ASSERT_GE(flags, 0);
  EXPECT_NE(flags & IMAGE_FILE_LARGE_ADDRESS_AWARE, 0);
}

TEST(LargeAddressSpace, MoreThanTwoGigabytesCanBeAllocated) {
  // Committed in blocks of 256 MB (never touched, so no memory is used) until past 2.5 GB.
  const SIZE_T block = SIZE_T(256) << 20;
  std::vector<void*> blocks;
  uint64_t total = 0;
  bool above2G = false;
  while (total < (uint64_t(5) << 29)) {
    void* p = VirtualAlloc(nullptr, block, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (!p) break;
    blocks.push_back(p);
    total += block;
    if (uintptr_t(p) >= 0x80000000u) above2G = true;
  }
  for (void* p : blocks) VirtualFree(p, 0, MEM_RELEASE);
  EXPECT_GE(total, uint64_t(5) << 29) << "allocated " << (total >> 20) << " MB";
  EXPECT_TRUE(above2G);
}
