// Until the Objects palette is built: the size of its item thumbnails.
#include "shell/projectServices.h"

uint16_t objectListItemGetWidth() { return 32; }
uint16_t objectListItemGetHeight() { return 32; }
