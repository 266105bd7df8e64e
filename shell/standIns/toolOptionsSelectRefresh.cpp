// Until the Tool Options palette is built: there is no Select panel whose button shows the shape.
#include "shell/toolServices.h"

int toolOptionsSelectRefresh() { return 1; }
