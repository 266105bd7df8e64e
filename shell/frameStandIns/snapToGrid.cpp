// The program-wide snap-to-grid flag, until the grid is built.
#include "shell/commandStandIns.h"

namespace {
int snap;
}

int snapToGridGet() { return snap; }
void snapToGridSet(int on) { snap = on ? 1 : 0; }
