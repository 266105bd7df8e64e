// The trace the least forms of the tools report to (tests).
#include "shell/toolHandlers.h"

namespace {
ToolHandlerTrace currentTrace;
}

void toolHandlerTraceSet(ToolHandlerTrace trace) { currentTrace = trace; }
void toolHandlerTrace(const char* handler, UINT message) {
  if (currentTrace) currentTrace(handler, message);
}
