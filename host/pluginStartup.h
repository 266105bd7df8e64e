// Plug-in start-up: the folder registration run from the splash, the 'Math' suite, image formats,
// and the Plug-In Manager command.
#pragma once
#include <windows.h>

#include <cstdint>

// Registers the servers of the plug-in folders, the RAXO.DLL image formats and obtains 'Math';
// 1 when 'Math' is missing (after its message), else 0.
int pluginFoldersRegister();
// The same, with programFolder (ending in a backslash) in place of the program's own folder.
int pluginFoldersRegisterIn(const char* programFolder);
int mathSuiteIsMissing();
int imageFormatsRegisterFolder(void* context, const char* folder);

// How start-up shows its fatal message (owner, text, caption, type); the system box by default.
typedef int (*PluginMessageBoxProc)(void* owner, const char* text, const char* caption, uint32_t type);
int pluginStartupSetMessageBox(PluginMessageBoxProc proc);

// The Plug-Ins command (40144): the "Plug-In Manager..." dialog.
LRESULT pluginManagerOpen(HWND window, WPARAM wParam, LPARAM lParam);
