// Until the selection tools are built: no ants are drawn.
#include "shell/commandStandIns.h"

int marchingAntsStart() { return 1; }
