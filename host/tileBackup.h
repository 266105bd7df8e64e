// TileBackupTable: the saved tiles of a run's target, one entry per tile row by row, each null until
// the image source backs that tile up. It is the tile table the image sources fill, and afterwards
// either the undo record of the run or what a cancelled run is put back from.
#pragma once
#include <cstdint>

struct Image;

struct TileBackupTable {
  Image** tiles;        // perRow * rows entries
  int32_t width, height;  // of the target
  int32_t tileSize;
  int32_t perRow, rows;
  uint32_t count;
};

// A table of empty entries over a width by height target; null for sizes below 1, a tile size below
// 1, a count the address space cannot hold, or no memory.
TileBackupTable* tileBackupTableCreate(int32_t width, int32_t height, int32_t tileSize);
// Frees every saved tile and the table.
int tileBackupTableFree(TileBackupTable* table);
// Entries that hold a saved tile.
uint32_t tileBackupTableHeldCount(const TileBackupTable* table);
// Copies every saved tile back into the target (a cancelled run); the saved tiles stay.
int tileBackupTableRestore(const TileBackupTable* table, Image* target);
// Exchanges every saved tile with the target's pixels under it: the same call undoes and redoes.
// 0 when the target is not of the table's size or its colour mode differs from a tile's.
int tileBackupTableSwap(TileBackupTable* table, Image* target);
