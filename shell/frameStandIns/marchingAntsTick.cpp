// Until the selection tools are built: no ants are drawn.
#include "shell/commandStandIns.h"

int marchingAntsTick(Project* project) { return project ? 1 : 0; }
