/*
 * Keeps a grid of saved tile images over a target and moves their pixels back by copy or by
 * exchange. A table starts with null entries, and whoever fills it hands over ownership, since
 * freeing the table frees the tiles too. Restore and swap share one walk and differ only in the
 * blit operation.
 */
#include "host/tileBackup.h"

#include <cstdlib>

#include "image/blit.h"
#include "image/image.h"

TileBackupTable* tileBackupTableCreate(int32_t width, int32_t height, int32_t tileSize) {
  if (width < 1 || height < 1 || tileSize < 1) return nullptr;
  // Rounds up so a partial last column gets its own entry: width 100 with tile size 32 gives 131 /
  // 32 = 4 columns, the last starting at 96. The 64-bit sum cannot overflow.
  const int64_t perRow = ((int64_t)width + tileSize - 1) / tileSize;
  const int64_t rows = ((int64_t)height + tileSize - 1) / tileSize;
  const int64_t count = perRow * rows;
  // Keeps the pointer array's byte size within size_t and the count within its 32-bit field.
  if (count > (int64_t)(SIZE_MAX / sizeof(Image*)) || count > UINT32_MAX) return nullptr;
  TileBackupTable* table = static_cast<TileBackupTable*>(std::calloc(1, sizeof(TileBackupTable)));
  if (!table) return nullptr;
  table->tiles = static_cast<Image**>(std::calloc((size_t)count, sizeof(Image*)));
  if (!table->tiles) {
    std::free(table);
    return nullptr;
  }
  table->width = width;
  table->height = height;
  table->tileSize = tileSize;
  table->perRow = (int32_t)perRow;
  table->rows = (int32_t)rows;
  table->count = (uint32_t)count;
  return table;
}

int tileBackupTableFree(TileBackupTable* table) {
  if (!table) return 0;
  for (uint32_t i = 0; i < table->count; i++) imageFree(table->tiles[i]);
  std::free(table->tiles);
  std::free(table);
  return 1;
}

uint32_t tileBackupTableHeldCount(const TileBackupTable* table) {
  if (!table) return 0;
  uint32_t held = 0;
  for (uint32_t i = 0; i < table->count; i++) held += table->tiles[i] ? 1 : 0;
  return held;
}

namespace {

int tilesWalk(const TileBackupTable* table, Image* target, uint32_t operation) {
  if (!table || !target || target->width != table->width || target->height != table->height) return 0;
  // Modes are compared before the first blit, so a mismatch leaves the target untouched.
  for (uint32_t i = 0; i < table->count; i++)
    if (table->tiles[i] && table->tiles[i]->colorMode != target->colorMode) return 0;
  // A failed blit makes the result 0 but the remaining tiles are still processed.
  int result = 1;
  for (int32_t row = 0; row < table->rows; row++)
    for (int32_t column = 0; column < table->perRow; column++) {
      Image* tile = table->tiles[row * table->perRow + column];
      if (!tile) continue;
      // Edge tiles reach past the target: the blit clips them.
      if (!imageBlit(tile, target, column * table->tileSize, row * table->tileSize, table->tileSize,
                     table->tileSize, 0, 0, operation))
        result = 0;
    }
  return result;
}

}  // namespace

int tileBackupTableRestore(const TileBackupTable* table, Image* target) { return tilesWalk(table, target, blitCopy); }

int tileBackupTableSwap(TileBackupTable* table, Image* target) { return tilesWalk(table, target, blitExchange); }
