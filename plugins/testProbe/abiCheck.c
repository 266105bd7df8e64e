/* Built as C into every probe library: the plug-in ABI header must stay plain C, and its layout
   checks run in this compiler as well. */
#include "host/pluginApi.h"

uint32_t probeAbiHostBlockSize(void) { return (uint32_t)sizeof(HostBlock); }
