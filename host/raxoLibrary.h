// The binding to RAXO.DLL, the image-file library: loaded from the program folder at start-up,
// each entry looked up by name at every use.
#pragma once

// Loads RAXO.DLL and starts it: the session, or 0 (the library is then unloaded).
void* raxoStartup();
// Ends the session when the library is loaded, and unloads it.
int raxoShutdown(void* session);
// The session of the loaded library, or 0.
void* raxoGetSession();
// An entry of the loaded library by name, or 0.
void* raxoGetEntry(const char* name);
