// The program-wide preferences: fixed blocks, each stored as one chunk of the preferences part of
// the user's configuration file, read by a 32-bit key (group in the high half, item bit in the low
// half). Portable: no window code.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

// Chunk tags of the blocks, in the order they are written.
enum : uint32_t {
  prefsTagBegin = 0,
  prefsTagPage = 0xFFFFFFFFu,
  prefsTagUnits = 2,
  prefsTagFolders = 3,
  prefsTagGrid = 51,
  prefsTagNames = 53,
  prefsTagWindows = 6,
  prefsTagUnkeyed = 52,
  prefsTagGroup4 = 54,
  prefsTagCursors = 55,
  prefsTagMonitor = 8,
  prefsTagDisplay = 9,
  prefsTagEnd = 1
};

enum {
  prefsPageSize = 2,
  prefsUnitsSize = 24,
  prefsFoldersSize = 1024,
  prefsGridSize = 56,
  prefsNamesSize = 528,
  prefsWindowsSize = 24,
  prefsUnkeyedSize = 24,
  prefsGroup4Size = 12,
  prefsCursorsSize = 2,
  prefsMonitorSize = 788,
  prefsDisplaySize = 16,
  prefsChunkHeaderSize = 8,
  // Thirteen headers and every block.
  prefsSequenceSize = 2604
};

// Keys read by the rest of the program.
enum : uint32_t {
  prefsKeyCanvasBackground = 0x10040,
  prefsKeyGridStyle = 0x30001,
  prefsKeyGridBackgroundMode = 0x30002,
  prefsKeyGridLineColor = 0x30004,
  prefsKeyGridBackgroundColor = 0x30008,
  prefsKeyGridMixMode = 0x30040,
  prefsKeyGridCellWidth = 0x30080,
  prefsKeyGridCellHeight = 0x30100,
  prefsKeyGridOn = 0x30200,
  prefsKeyGridCellWidthUnit = 0x31000,
  prefsKeyGridCellHeightUnit = 0x32000,
  prefsKeyCursorStyle = 0x50001,
  prefsKeyRulerVerticalUnit = 0x60002,
  prefsKeyRulerHorizontalUnit = 0x60004,
  prefsKeyTitleUnit = 0x60010,
  prefsKeyGammaTableRed = 0x80001,
  prefsKeyGammaTableGreen = 0x80002,
  prefsKeyGammaTableBlue = 0x80003,
  prefsKeyGammaRed = 0x80004,
  prefsKeyGammaGreen = 0x80005,
  prefsKeyGammaBlue = 0x80006,
  prefsKeyTileSize = 0x90001,
  prefsKeyCheckerColor1 = 0x90002,
  prefsKeyCheckerColor2 = 0x90004,
  prefsKeyCheckerCellSize = 0x90008
};

// The value of the key; 0 for a key that is not in the table. The two name keys copy their text
// (at most 255 characters and the terminator) into buffer, which holds 256 bytes, and answer 1.
// The three table keys answer the table's address, which fits the word only in the 32-bit
// program: portable callers use prefsGetGammaTable.
uint32_t prefsGet(uint32_t key, char* buffer = nullptr);
// Stores the value for the keys that change at run time (0x30200, 0x30400, 0x90002, 0x90004,
// 0x90008) and answers 1; 0 and nothing changed for every other key.
int prefsSet(uint32_t key, uint32_t value);
// The monitor correction table of channel 0 (red), 1 or 2: 256 bytes; null for another channel.
const uint8_t* prefsGetGammaTable(int channel);
// The gamma exponent of a channel as stored; 0 for another channel.
float prefsGetGammaExponent(int channel);
// Sets a channel's exponent (finite, above 0 and at most prefsGammaExponentMax) without
// rebuilding its table; 0 when refused.
int prefsSetGammaExponent(int channel, float exponent);
enum { prefsGammaExponentMax = 100 };

// Every default and the three tables; once at start-up, before the user profile is read.
void prefsInit();
void prefsDefaultsPages();
void prefsDefaultsGrid();
void prefsDefaultsGroup4();
void prefsDefaultsNames();
void prefsDefaultsCursors();
void prefsDefaultsWindows();
void prefsDefaultsUnkeyed();
void prefsDefaultsDisplay();
void prefsDefaultsFolders();
void prefsDefaultsUnits();
// Rebuilds the three tables from the three exponents.
void prefsBuildGammaTables();

// The chunk sequence as stored: begin, every block, end.
void prefsEncode(std::vector<uint8_t>& out);
// Reads one chunk sequence from data. A first chunk other than the begin chunk changes nothing and
// answers 0. Known chunks are copied over their blocks (the rest of a short chunk keeps what the
// block held, the rest of a long one is passed over), unknown ones passed over; every block read
// is checked and a value that fails its check gets its default. Reading stops after the end
// chunk or at the end of the data. *used (when given) gets the bytes taken. 1 when the sequence
// was whole; 0 when it was cut inside a header or a chunk, whose part is then not applied.
int prefsDecode(const uint8_t* data, size_t size, size_t* used = nullptr);

// Writes one chunk: its header and, for a length above 0 with data, the payload. Nonzero when
// everything was written; 0 for no file or a failed write.
int prefsWriteChunk(FILE* file, uint32_t tag, uint32_t length, const void* data);
// The chunk sequence at the file's position; 1 when every chunk was written (a failed chunk does
// not stop the others).
int prefsWrite(FILE* file);
// One chunk sequence from the file's position (prefsDecode's rules); the file is left after the
// sequence. Nonzero when the data began with the begin chunk, also when it ends inside a chunk.
int prefsRead(FILE* file);
