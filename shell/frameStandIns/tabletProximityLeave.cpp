// Until the tablet input is built: no tablet context is ever open.
#include "shell/commandStandIns.h"

void tabletProximityLeave() {}
