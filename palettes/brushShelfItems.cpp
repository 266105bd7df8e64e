/*
 * Turns brush records into the fixed bodies of shelf files and back, and computes the default
 * sets. Values wider than a byte go through the small put and get helpers, so the file layout
 * depends on neither the host's byte order nor struct padding. The item callbacks reach a shelf
 * only through the function pointers in BrushShelfIo.
 */
#include "palettes/brushShelfItems.h"

#include <cstring>

namespace {

void putU16(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
}

void putU32(uint8_t* p, uint32_t v) {
  putU16(p, v);
  putU16(p + 2, v >> 16);
}

uint32_t getU16(const uint8_t* p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8); }

uint32_t getU32(const uint8_t* p) { return getU16(p) | (getU16(p + 2) << 16); }

}  // namespace

int brushShelfDefaultParams(BrushShelfParams* params, uint32_t index, int pen) {
  if (!params || index >= brushShelfDefaultCount) return 0;
  // Steps of 5: index 0 gives 8 and index 23 gives 2760 / 24 + 8 = 123, inside the range
  // brushShelfBodyRead accepts.
  params->diameter = index * 120 / 24 + 8;
  params->spacing = pen ? 30 : 20;
  params->hardness = pen ? 65535 : 10000;
  params->aspect = 65535;
  params->angle = 0;
  return 1;
}

int brushShelfBodyWrite(const BrushShelfParams* params, uint8_t* body) {
  if (!params || !body) return 0;
  putU32(body, params->flags);
  putU32(body + 4, params->diameter);
  // From here on only the low 16 bits of a field are stored, so 65535 is the largest value that
  // reads back unchanged.
  putU16(body + 8, params->hardness);
  putU16(body + 10, params->spacing);
  putU16(body + 12, params->angle);
  putU16(body + 14, params->aspect);
  return 1;
}

int brushShelfBodyRead(const ShelfItemHeader* header, const void* data, BrushShelfParams* params) {
  if (!header || !data || !params) return 0;
  if (header->kind != shelfItemBrush || header->version != 1 || header->length < brushShelfItemLength) return 0;
  const uint8_t* body = static_cast<const uint8_t*>(data);
  uint32_t diameter = getU32(body + 4);
  // The tip renderer and the current brush take 2 to 256; a larger value from a file would ask for a
  // mask of any size.
  if (diameter < 2 || diameter > 256) return 0;
  params->flags = getU32(body);
  params->diameter = diameter;
  params->hardness = getU16(body + 8);
  params->spacing = getU16(body + 10);
  params->angle = getU16(body + 12);
  params->aspect = getU16(body + 14);
  params->previewSize = brushShelfPreviewSize;
  return 1;
}

int brushShelfItemWrite(ShelfItemHeader* header, const void** data, uint32_t index, void* user) {
  // Static because the caller receives a pointer to it; the next call overwrites it, so the bytes
  // must be used before then.
  static uint8_t body[brushShelfItemLength];
  if (!header || !data) return 1;
  header->kind = shelfItemBrush;
  header->version = 1;
  header->length = brushShelfItemLength;
  memset(body, 0, sizeof body);
  BrushShelfIo* io = static_cast<BrushShelfIo*>(user);
  // When get yields nothing the body stays zero, and its diameter of 0 makes brushShelfBodyRead
  // skip the item on loading.
  BrushShelfParams params = {0, 0, 0, 0, 0, 0, brushShelfPreviewSize};
  if (io && io->get && io->get(io->owner, index, &params)) brushShelfBodyWrite(&params, body);
  *data = body;
  return 1;
}

int brushShelfItemRead(const ShelfItemHeader* header, const void* data, uint32_t, void* user) {
  BrushShelfIo* io = static_cast<BrushShelfIo*>(user);
  BrushShelfParams params;
  if (io && io->append && brushShelfBodyRead(header, data, &params)) io->append(io->owner, &params);
  return 1;
}
