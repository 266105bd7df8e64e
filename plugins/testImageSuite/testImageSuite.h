// The block of the test server's class message 0x80000001.
#pragma once
#include <cstdint>

#include "host/pluginApi.h"

struct ImageSuiteTestRequest {
  HostBlock* hostBlock;
  char* report;        // one line per failed check
  uint32_t reportSize;
  uint32_t failures;   // out
};
