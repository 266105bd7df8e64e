#include "palettes/objectListItem.h"

// The thumbnail box is fixed.
uint16_t objectListItemGetWidth() { return 32; }
uint16_t objectListItemGetHeight() { return 32; }
