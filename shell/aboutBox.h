// The about box, which is also the start-up splash that scans the plug-in folders.
#pragma once
#include <windows.h>

struct ServerRecord;

// Shows the box modally; its first showing scans the plug-in folders and closes by itself.
int aboutBoxShow(int, int, int);
// The host's registration callback while the splash shows: "Loading plugin... <name>".
int splashShowProgress(ServerRecord* server, void* panel);
// The progress line as it is now.
const char* aboutBoxGetProgress();
int aboutBoxScanDone();
