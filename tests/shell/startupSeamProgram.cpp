// The program with one start-up step made to fail: the step's number is its command line.
#include <windows.h>

#include <cstdlib>

#include "shell/startup.h"

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR commandLine, int) {
  startupSetFailingStep(std::atoi(commandLine));
  return startupRun(instance);
}
