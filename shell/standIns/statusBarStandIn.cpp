// Until the status bar is built.
#include "shell/projectServices.h"

void statusBarUpdate() {}
