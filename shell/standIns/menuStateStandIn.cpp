// Until the menu state is built: nothing to enable or grey.
#include "shell/projectServices.h"

void menuUpdateState(Project*) {}
