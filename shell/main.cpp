/*
 * Windows entry point that leaves all work to startupRun.
 */
#include <windows.h>

#include "shell/startup.h"

// The result becomes the process exit code.
int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) { return startupRun(instance); }
