// The program's converter between the colour modes of a ColorRecord (also slot 1 of the colour suite).
#pragma once
#include "host/pluginApi.h"

// 1 when the pair of modes is converted (result written), 0 otherwise with the record untouched.
extern "C" uint32_t PLUGIN_CALL colorConvert(ColorRecord* record);
