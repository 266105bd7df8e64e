/*
 * Keeps the preferences in static byte blocks and moves them to and from a sequence of tagged
 * chunks. A table maps each key to a block, an offset and a kind, from which prefsGet decodes the
 * value. prefsInit fills in defaults; a later read overwrites the blocks it finds and checks them
 * before use. The gamma tables are derived data kept beside their exponents: after
 * prefsSetGammaExponent, prefsBuildGammaTables has to run to bring them into line.
 */
#include "shell/prefs/prefs.h"

#include <cmath>
#include <cstring>

#include "image/lookup.h"

namespace {

// Each block is kept as the bytes it is stored as, so bytes that no code reads come back exactly.
uint8_t pageBlock[prefsPageSize];
uint8_t unitsBlock[prefsUnitsSize];
uint8_t foldersBlock[prefsFoldersSize];
uint8_t gridBlock[prefsGridSize];
uint8_t namesBlock[prefsNamesSize];
uint8_t windowsBlock[prefsWindowsSize];
uint8_t unkeyedBlock[prefsUnkeyedSize];
uint8_t group4Block[prefsGroup4Size];
uint8_t cursorsBlock[prefsCursorsSize];
// Three 256-byte tables, one per channel, followed by the three exponents as floats at 768, 772
// and 776.
uint8_t monitorBlock[prefsMonitorSize];
uint8_t displayBlock[prefsDisplaySize];

// Ties a chunk's tag to the memory it is loaded into and saved from. The size is both the length
// written and the most that a read copies.
struct Block {
  uint32_t tag;
  uint8_t* data;
  uint32_t size;
};

// In the order of the stored sequence.
const Block blocks[] = {
    {prefsTagPage, pageBlock, prefsPageSize},          {prefsTagUnits, unitsBlock, prefsUnitsSize},
    {prefsTagFolders, foldersBlock, prefsFoldersSize}, {prefsTagGrid, gridBlock, prefsGridSize},
    {prefsTagNames, namesBlock, prefsNamesSize},       {prefsTagWindows, windowsBlock, prefsWindowsSize},
    {prefsTagUnkeyed, unkeyedBlock, prefsUnkeyedSize}, {prefsTagGroup4, group4Block, prefsGroup4Size},
    {prefsTagCursors, cursorsBlock, prefsCursorsSize}, {prefsTagMonitor, monitorBlock, prefsMonitorSize},
    {prefsTagDisplay, displayBlock, prefsDisplaySize},
};

// Selects how prefsGet turns the stored bytes into its 32-bit answer; the two scaled kinds are
// stored as floats.
enum Kind { kindU32, kindU16, kindThousandths, kindGamma, kindText, kindTable };

// Offsets count bytes from the start of the block. They are part of the stored format, so moving
// one would misread existing files.
struct Key {
  uint32_t key;
  uint8_t* block;
  uint32_t offset;
  Kind kind;
};

const Key keys[] = {
    {0x10002, windowsBlock, 0, kindU32},   {0x10004, windowsBlock, 4, kindU16},
    {0x10008, windowsBlock, 6, kindU16},   {0x10010, windowsBlock, 12, kindU32},
    {0x10020, windowsBlock, 16, kindU32},  {0x10040, windowsBlock, 20, kindU32},
    {0x20010, namesBlock, 16, kindText},   {0x20020, namesBlock, 272, kindText},
    {0x30001, gridBlock, 0, kindU32},      {0x30002, gridBlock, 4, kindU32},
    {0x30040, gridBlock, 8, kindU32},      {0x30004, gridBlock, 12, kindU32},
    {0x30008, gridBlock, 16, kindU32},     {0x30020, gridBlock, 20, kindU32},
    {0x30010, gridBlock, 24, kindU32},     {0x30080, gridBlock, 28, kindThousandths},
    {0x30100, gridBlock, 32, kindThousandths}, {0x31000, gridBlock, 36, kindU32},
    {0x32000, gridBlock, 40, kindU32},     {0x30800, gridBlock, 44, kindU32},
    {0x30200, gridBlock, 48, kindU32},     {0x30400, gridBlock, 52, kindU32},
    {0x40001, group4Block, 0, kindU32},    {0x40002, group4Block, 4, kindU32},
    {0x40004, group4Block, 8, kindU32},    {0x50001, cursorsBlock, 0, kindU16},
    {0x60004, unitsBlock, 0, kindU32},     {0x60002, unitsBlock, 4, kindU32},
    {0x60020, unitsBlock, 8, kindU32},     {0x60010, unitsBlock, 16, kindU32},
    {0x60008, unitsBlock, 20, kindU32},    {0x80001, monitorBlock, 0, kindTable},
    {0x80002, monitorBlock, 256, kindTable}, {0x80003, monitorBlock, 512, kindTable},
    {0x80004, monitorBlock, 768, kindGamma}, {0x80005, monitorBlock, 772, kindGamma},
    {0x80006, monitorBlock, 776, kindGamma}, {0x90001, displayBlock, 0, kindU16},
    {0x90002, displayBlock, 4, kindU32},   {0x90004, displayBlock, 8, kindU32},
    {0x90008, displayBlock, 12, kindU32},
};

// prefsSet writes four bytes, so a key may stand here only if its kind is kindU32; a 16-bit field
// would have its neighbour overwritten.
const uint32_t settableKeys[] = {0x30200, 0x30400, 0x90002, 0x90004, 0x90008};

const float defaultGamma = 1.0f / 1.8f;
const float defaultGridCell = 32.0f;

// Little-endian fields, whatever the machine.
uint32_t getU32(const uint8_t* p) {
  return (uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) | ((uint32_t)p[3] << 24);
}
uint16_t getU16(const uint8_t* p) { return (uint16_t)(p[0] | (p[1] << 8)); }
void putU32(uint8_t* p, uint32_t v) {
  p[0] = (uint8_t)v;
  p[1] = (uint8_t)(v >> 8);
  p[2] = (uint8_t)(v >> 16);
  p[3] = (uint8_t)(v >> 24);
}
void putU16(uint8_t* p, uint16_t v) {
  p[0] = (uint8_t)v;
  p[1] = (uint8_t)(v >> 8);
}
// The bits are copied with memcpy because reading the bytes through a float pointer would break
// the aliasing and alignment rules.
float getF32(const uint8_t* p) {
  uint32_t bits = getU32(p);
  float f;
  std::memcpy(&f, &bits, 4);
  return f;
}
void putF32(uint8_t* p, float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, 4);
  putU32(p, bits);
}
// Text longer than size - 1 is cut. Clearing the whole field first leaves a terminator and keeps
// remains of a longer former text out of the saved file.
void putText(uint8_t* p, size_t size, const char* text) {
  std::memset(p, 0, size);
  std::strncpy(reinterpret_cast<char*>(p), text, size - 1);
}
int textTerminated(const uint8_t* p, size_t size) { return std::memchr(p, 0, size) != nullptr; }

const Key* keyFind(uint32_t key) {
  for (const Key& k : keys)
    if (k.key == key) return &k;
  return nullptr;
}

// Null for a tag that has no block, which prefsDecode takes as a chunk to skip.
const Block* blockFind(uint32_t tag) {
  for (const Block& b : blocks)
    if (b.tag == tag) return &b;
  return nullptr;
}

// What the checks of a read accept.
int unitIsValid(uint32_t code) { return code <= 5; }
// A colour uses the low 24 bits, so 0x00C0C0C0 passes and 0x01C0C0C0 does not.
int colorIsValid(uint32_t color) { return (color & 0xFF000000u) == 0; }
// A grid cell in any unit: its thousandths must fit a 32-bit word.
int gridCellIsValid(float value) { return std::isfinite(value) && value > 0.0f && value <= 1000000.0f; }
// Zero, negative, infinite and NaN exponents fail. Both prefsSetGammaExponent and the check after
// a read use this test.
int gammaIsValid(float exponent) {
  return std::isfinite(exponent) && exponent > 0.0f && exponent <= (float)prefsGammaExponentMax;
}
enum { tileSizeMin = 16, tileSizeMax = 1024, checkerCellMax = 256 };

// Replaces the field in place, so a bad value from a file is also gone from the next save.
void checkU32(uint8_t* block, uint32_t offset, int (*valid)(uint32_t), uint32_t fallback) {
  if (!valid(getU32(block + offset))) putU32(block + offset, fallback);
}

void checkText(uint8_t* p, size_t size, const char* fallback) {
  if (!textTerminated(p, size)) putText(p, size, fallback);
}

// Values read from a file are checked before anything uses them; a failed one gets its default.
void blockCheck(uint32_t tag) {
  switch (tag) {
    case prefsTagUnits:
      // The word at offset 12 is left out: no key reads it, so it is kept just as it was stored.
      for (uint32_t offset : {0u, 4u, 8u, 16u, 20u}) checkU32(unitsBlock, offset, unitIsValid, 4);
      break;
    case prefsTagFolders:
      checkText(foldersBlock, 512, "Plugins\\Image");
      checkText(foldersBlock + 512, 512, "Plugins\\Filters");
      break;
    case prefsTagGrid:
      // Offsets 12, 16 and 24 hold colours, 28 and 32 the cell sizes as floats, 36 and 40 unit
      // codes. These fallbacks repeat the values of prefsDefaultsGrid, so a change belongs in both
      // places.
      checkU32(gridBlock, 12, colorIsValid, 0xA4A4A4);
      checkU32(gridBlock, 16, colorIsValid, 0);
      checkU32(gridBlock, 24, colorIsValid, 0xC0C0C0);
      if (!gridCellIsValid(getF32(gridBlock + 28))) putF32(gridBlock + 28, defaultGridCell);
      if (!gridCellIsValid(getF32(gridBlock + 32))) putF32(gridBlock + 32, defaultGridCell);
      checkU32(gridBlock, 36, unitIsValid, 4);
      checkU32(gridBlock, 40, unitIsValid, 4);
      break;
    case prefsTagNames:
      // The first 16 bytes have no key and pass unchecked; the two texts of 256 bytes follow them.
      checkText(namesBlock + 16, 256, "New");
      checkText(namesBlock + 272, 256, "Ardentia");
      break;
    case prefsTagWindows:
      checkU32(windowsBlock, 20, colorIsValid, 0xA4A4A4);
      break;
    case prefsTagMonitor:
      // The tables are taken as stored; an exponent that cannot be used gets the default.
      for (uint32_t offset : {768u, 772u, 776u})
        if (!gammaIsValid(getF32(monitorBlock + offset))) putF32(monitorBlock + offset, defaultGamma);
      break;
    case prefsTagDisplay: {
      uint16_t tile = getU16(displayBlock);
      // Sizes from 16 to 1024 are kept, both ends included; 0 or 2000 becomes 128.
      if (tile < tileSizeMin || tile > tileSizeMax) putU16(displayBlock, 128);
      checkU32(displayBlock, 4, colorIsValid, 0xC0C0C0);
      checkU32(displayBlock, 8, colorIsValid, 0xFFFFFF);
      uint32_t cell = getU32(displayBlock + 12);
      if (cell < 1 || cell > checkerCellMax) putU32(displayBlock + 12, 8);
      break;
    }
  }
}

}  // namespace

// An unknown key gives 0, the same answer as a stored zero. The buffer is used for text keys
// alone.
uint32_t prefsGet(uint32_t key, char* buffer) {
  const Key* k = keyFind(key);
  if (!k) return 0;
  const uint8_t* p = k->block + k->offset;
  switch (k->kind) {
    case kindU32:
      return getU32(p);
    case kindU16:
      return getU16(p);
    case kindThousandths: {
      // The checks of a read keep the value inside the word; guard the default path as well.
      double v = (double)getF32(p) * 1000.0;
      // Converting a double outside the 32-bit range to an integer is undefined, so the range is
      // tested before the cast. A cell of 32.0 gives 32000.
      if (!std::isfinite(v) || v < 0.0 || v > 4294967295.0) return 0;
      return (uint32_t)std::trunc(v);
    }
    case kindGamma: {
      // 16.16 fixed point, rounded down: 1 / 1.8 times 65536 is 36408.9 and gives 36408.
      double v = (double)getF32(p) * 65536.0;
      if (!std::isfinite(v) || v < 0.0 || v > 4294967295.0) return 0;
      return (uint32_t)std::trunc(v);
    }
    case kindText: {
      if (!buffer) return 1;
      // Up to 255 characters and a terminator are written, so the caller's buffer needs 256 bytes.
      size_t n = strnlen(reinterpret_cast<const char*>(p), 255);
      std::memcpy(buffer, p, n);
      buffer[n] = 0;
      return 1;
    }
    case kindTable:
      return (uint32_t)(uintptr_t)p;
  }
  return 0;
}

// Keys outside settableKeys change nothing and give 0, even when prefsGet can read them.
int prefsSet(uint32_t key, uint32_t value) {
  for (uint32_t settable : settableKeys) {
    if (settable != key) continue;
    const Key* k = keyFind(key);
    putU32(k->block + k->offset, value);
    return 1;
  }
  return 0;
}

// Channels 0, 1 and 2 start at bytes 0, 256 and 512. The pointer leads into the live block, so its
// contents change when the tables are rebuilt or a file is read.
const uint8_t* prefsGetGammaTable(int channel) {
  if (channel < 0 || channel > 2) return nullptr;
  return monitorBlock + 256 * channel;
}

float prefsGetGammaExponent(int channel) {
  if (channel < 0 || channel > 2) return 0.0f;
  return getF32(monitorBlock + 768 + 4 * channel);
}

// A refused exponent leaves the old one in place. The table is not touched, so that a caller can
// set all three channels and build once.
int prefsSetGammaExponent(int channel, float exponent) {
  if (channel < 0 || channel > 2 || !gammaIsValid(exponent)) return 0;
  putF32(monitorBlock + 768 + 4 * channel, exponent);
  return 1;
}

void prefsDefaultsGrid() {
  std::memset(gridBlock, 0, sizeof gridBlock);
  putU32(gridBlock + 0, 2);
  putU32(gridBlock + 4, 2);
  putU32(gridBlock + 8, 1);
  putU32(gridBlock + 12, 0xA4A4A4);
  putU32(gridBlock + 16, 0);
  putU32(gridBlock + 20, 0);
  putU32(gridBlock + 24, 0xC0C0C0);
  putF32(gridBlock + 28, defaultGridCell);
  putF32(gridBlock + 32, defaultGridCell);
  putU32(gridBlock + 36, 4);
  putU32(gridBlock + 40, 4);
  putU32(gridBlock + 44, 0);
  putU32(gridBlock + 48, 0);
  putU32(gridBlock + 52, 0);
}

void prefsDefaultsGroup4() {
  putU32(group4Block + 0, 1);
  putU32(group4Block + 4, 0);
  putU32(group4Block + 8, 1);
}

void prefsDefaultsNames() {
  std::memset(namesBlock, 0, sizeof namesBlock);
  putText(namesBlock + 16, 256, "New");
  putText(namesBlock + 272, 256, "Ardentia");
}

void prefsDefaultsCursors() { putU16(cursorsBlock, 0); }

// The word at offset 8 has no key but still gets a value, because the whole block is saved.
void prefsDefaultsWindows() {
  putU32(windowsBlock + 0, 1);
  putU16(windowsBlock + 4, 16);
  putU16(windowsBlock + 6, 16);
  putU32(windowsBlock + 8, 1);
  putU32(windowsBlock + 12, 1);
  putU32(windowsBlock + 16, 1);
  putU32(windowsBlock + 20, 0xA4A4A4);
}

// No key leads to this block; it is held for the stored sequence. Clearing it first gives the two
// bytes after the 16-bit field at 16 a fixed value.
void prefsDefaultsUnkeyed() {
  std::memset(unkeyedBlock, 0, sizeof unkeyedBlock);
  putU32(unkeyedBlock + 0, 1);
  putU32(unkeyedBlock + 4, 1);
  putU32(unkeyedBlock + 8, 0);
  putU32(unkeyedBlock + 12, 0);
  putU16(unkeyedBlock + 16, 15);
  putU32(unkeyedBlock + 20, 1);
}

// The tile size takes two bytes and the next field starts at 4; the clearing covers the gap.
void prefsDefaultsDisplay() {
  std::memset(displayBlock, 0, sizeof displayBlock);
  putU16(displayBlock + 0, 128);
  putU32(displayBlock + 4, 0xC0C0C0);
  putU32(displayBlock + 8, 0xFFFFFF);
  putU32(displayBlock + 12, 8);
}

// Leaves the folders, units, page and monitor blocks alone, so the gamma correction survives a
// call.
void prefsDefaultsPages() {
  prefsDefaultsGrid();
  prefsDefaultsGroup4();
  prefsDefaultsNames();
  prefsDefaultsCursors();
  prefsDefaultsWindows();
  prefsDefaultsUnkeyed();
  prefsDefaultsDisplay();
}

void prefsDefaultsFolders() {
  putText(foldersBlock, 512, "Plugins\\Image");
  putText(foldersBlock + 512, 512, "Plugins\\Filters");
}

// All six words are set, including the one at offset 12 that no key reads.
void prefsDefaultsUnits() {
  for (int i = 0; i < 6; ++i) putU32(unitsBlock + 4 * i, 4);
}

// Each table has 256 entries for 8-bit values, with 255 as the top of the range. The exponents
// must be set before this runs.
void prefsBuildGammaTables() {
  for (int channel = 0; channel < 3; ++channel)
    gammaTableBuild(prefsGetGammaExponent(channel), monitorBlock + 256 * channel, 256, 255);
}

// The exponents follow the clearing of the monitor block and precede the table build, which reads
// them. Run this before prefsRead, as it overwrites every block.
void prefsInit() {
  std::memset(pageBlock, 0, sizeof pageBlock);
  std::memset(monitorBlock, 0, sizeof monitorBlock);
  prefsDefaultsPages();
  prefsDefaultsFolders();
  prefsDefaultsUnits();
  for (int channel = 0; channel < 3; ++channel) putF32(monitorBlock + 768 + 4 * channel, defaultGamma);
  prefsBuildGammaTables();
}

// Appends to out without clearing it. The begin and end chunks carry no payload, and the blocks
// between them follow the order of the table.
void prefsEncode(std::vector<uint8_t>& out) {
  auto chunk = [&out](uint32_t tag, const uint8_t* data, uint32_t length) {
    uint8_t header[prefsChunkHeaderSize];
    putU32(header, tag);
    putU32(header + 4, length);
    out.insert(out.end(), header, header + sizeof header);
    if (length && data) out.insert(out.end(), data, data + length);
  };
  chunk(prefsTagBegin, nullptr, 0);
  for (const Block& b : blocks) chunk(b.tag, b.data, b.size);
  chunk(prefsTagEnd, nullptr, 0);
}

// Returns 1 when the data ends at a chunk boundary, even without an end chunk, and 0 when the
// begin chunk is missing or a later one is cut. Blocks decoded before a cut stay changed. On a
// cut, used holds the start of the damaged chunk.
int prefsDecode(const uint8_t* data, size_t size, size_t* used) {
  if (used) *used = 0;
  if (!data || size < prefsChunkHeaderSize || getU32(data) != prefsTagBegin) return 0;
  // The begin chunk's own payload, if any, is passed over like any other.
  size_t position = 0;
  int whole = 1;
  while (position < size) {
    if (size - position < prefsChunkHeaderSize) {
      whole = 0;
      break;
    }
    uint32_t tag = getU32(data + position);
    uint32_t length = getU32(data + position + 4);
    // Subtracting from the size cannot wrap, since the header is known to fit; adding a huge
    // length to the position could.
    if (length > size - position - prefsChunkHeaderSize) {
      // A length past the end of the data: the chunk is damaged and none of it is used.
      whole = 0;
      break;
    }
    const uint8_t* payload = data + position + prefsChunkHeaderSize;
    // The position moves on before the tag is looked at, so skipped chunks are stepped over and
    // the end chunk counts as used.
    position += prefsChunkHeaderSize + (size_t)length;
    if (tag == prefsTagEnd) break;
    if (tag == prefsTagBegin) continue;
    const Block* b = blockFind(tag);
    if (!b) continue;
    // A longer payload is cut to the block. A shorter one replaces the leading bytes only: a grid
    // chunk of 4 bytes sets the word at offset 0 and the other fields keep their former values.
    std::memcpy(b->data, payload, length < b->size ? length : b->size);
    blockCheck(tag);
  }
  if (used) *used = position;
  return whole;
}

int prefsWriteChunk(FILE* file, uint32_t tag, uint32_t length, const void* data) {
  if (!file) return 0;
  uint8_t header[prefsChunkHeaderSize];
  putU32(header, tag);
  putU32(header + 4, length);
  if (std::fwrite(header, 1, sizeof header, file) != sizeof header) return 0;
  if (length && data && std::fwrite(data, 1, length, file) != length) return 0;
  return 1;
}

// A failed chunk does not stop the loop; the remaining ones are still tried and the result is 0.
int prefsWrite(FILE* file) {
  int ok = prefsWriteChunk(file, prefsTagBegin, 0, nullptr);
  for (const Block& b : blocks) ok &= prefsWriteChunk(file, b.tag, b.size, b.data) ? 1 : 0;
  ok &= prefsWriteChunk(file, prefsTagEnd, 0, nullptr) ? 1 : 0;
  return ok;
}

// Starts at the file's current position, which lets the sequence follow other data. Returns 0 if
// the file cannot be measured or does not begin with the begin chunk.
int prefsRead(FILE* file) {
  if (!file) return 0;
  long start = std::ftell(file);
  if (start < 0 || std::fseek(file, 0, SEEK_END) != 0) return 0;
  long end = std::ftell(file);
  if (end < start || std::fseek(file, start, SEEK_SET) != 0) return 0;
  // A configuration file is small; what lies beyond the cap is not read.
  const size_t cap = 16u << 20;
  size_t available = (size_t)(end - start);
  if (available > cap) available = cap;
  std::vector<uint8_t> data(available);
  size_t got = available ? std::fread(data.data(), 1, available, file) : 0;
  size_t used = 0;
  int whole = prefsDecode(data.data(), got, &used);
  // The read ran past the sequence, so the file is set back to just behind the last chunk used.
  // Without a begin chunk, used is 0 and the file returns to where it started.
  std::fseek(file, start + (long)used, SEEK_SET);
  // A sequence that began well and was cut inside a chunk still counts as read: what came before
  // the cut is kept.
  return whole || (got >= prefsChunkHeaderSize && getU32(data.data()) == prefsTagBegin);
}
