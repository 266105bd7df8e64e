// Until the selection tools are built: the ants' timer state only.
#include "shell/commandStandIns.h"

namespace {
int running;
}

int marchingAntsStart() {
  running = 1;
  return 1;
}
int marchingAntsStop() {
  running = 0;
  return 1;
}
int marchingAntsTick(Project* project) { return project && running ? 1 : 0; }
