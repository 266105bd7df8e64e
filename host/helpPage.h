// The help page and the web page launcher.
#pragma once
#include <windows.h>

#include <string>

// Rewrites help\index.htm of the program folder as the frameset around page (a path relative to
// the help folder) and asks the shell to open it; 0 for a null page, else 1.
int helpOpen(const char* page);
// The same in the given program folder (ending in a backslash).
int helpOpenIn(const char* programFolder, const char* page);
// How the shell is asked to open a file (the seam of the tests); ShellExecuteA "open" by default.
typedef void (*HelpShellOpenProc)(const char* path, int show);
void helpSetShellOpen(HelpShellOpenProc proc);

// Starts the program registered as the http open command with the address as its one argument;
// 1 when it was started, else 0.
int webPageOpen(const char* url);
// The program of the registered http open command (the default value of
// HKEY_CLASSES_ROOT\http\shell\open\command); empty when there is none.
std::string webBrowserProgram();
