// The HostBlock handed to every server, the host suites behind it, and colour picking.
#pragma once
#include "host/pluginApi.h"

extern "C" {
int hostBlockInit(HostBlock* block);

uint32_t PLUGIN_CALL hostGetProgramDir(char* buffer, uint32_t size);
uint32_t PLUGIN_CALL hostGetProgramDir2(char* buffer, uint32_t size);
uint32_t PLUGIN_CALL hostGetInfo(uint32_t* info);

int32_t PLUGIN_CALL memGetFree(void);
uint32_t PLUGIN_CALL memAlloc(uint32_t size, void** out);
uint32_t PLUGIN_CALL memFree(void* block);

// Runs the "ColorPicker" server "Default"; caller's second word is the parent window.
uint32_t PLUGIN_CALL colorPick(void* caller, ColorRecord* record, void* options);
}

const HostSuite* hostSuiteGet();
const ColorSuite* colorSuiteGet();
const MemorySuite* memorySuiteGet();
