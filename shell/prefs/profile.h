// The user's profile folder users\<user name> under the program folder: the start counter
// "login.dat", the pointer "config.dat" and the configuration file it names, and the window
// layout those files keep (docks, full screen, the 22 palette and tear-off descriptors, the
// recent projects). The byte layouts are userConfig.h's.
#pragma once
#include <windows.h>

#include <cstddef>
#include <cstdint>

#include "shell/prefs/userConfig.h"
#include "wg/palette.h"

// What the profile asks of the windows it lays out. Each may be null: the docks' state is then
// only kept for whoever makes those windows later, and the project windows are those of the
// program's project window table.
struct ProfileLayoutHooks {
  // Makes the Commands dock (left) and the Palettes dock (right) and opens or closes them.
  void (*docksApply)(uint32_t commandsOpen, uint32_t palettesOpen);
  // The open and visible flags of the two docks as they are now.
  void (*docksGet)(uint32_t* commandsOpen, uint32_t* commandsVisible, uint32_t* palettesOpen,
                   uint32_t* palettesVisible);
  // The open project windows in table order, and how many there are.
  int (*windowCount)();
  int (*windowGetState)(int index, ProjectWindowState* state);
  // Gives the open window of the state's project its placement, zoom and scrolling; 0 when no
  // window has that project open.
  int (*windowApplyState)(const ProjectWindowState* state);
  // Makes the window of the project with that path the active entry; 0 when none is open.
  int (*windowActivate)(const char* path);
};
void profileSetLayoutHooks(const ProfileLayoutHooks* hooks);

// How the profile shows its messages (the toolkit's message box on the main frame by default).
typedef int (*ProfileMessageProc)(const char* text);
ProfileMessageProc profileSetMessageProc(ProfileMessageProc proc);

// The folder the profile lives under: the program folder unless set (tests set their own).
void profileSetProgramFolder(const char* folder);
// The user's folder and a file inside it; 0 when the path would not fit.
int profileGetFolder(char* out, size_t size);
int profileGetFilePath(const char* fileName, char* out, size_t size);
const char* profileGetUserName();

// Once at start-up after the preference defaults: counts the start and loads the configuration,
// or lays out the default when the user has none or it cannot be read.
int profileLoad();
int loginCount();
// Writes the configuration under that name in the user's folder (a temporary file renamed over
// the old one); 1 when it was written, else 0 with the message shown and the old file kept.
int configWrite(const char* name, uint32_t options);
// Reads the configuration of that name and applies it; 0 with the message shown when it cannot be
// read, nothing then changed.
int configRead(const char* name);
int configPointerWrite(const char* name);
// The name "config.dat" holds into out (256 bytes); a name that is not a plain file name of the
// user's folder is refused and the default name "pcnf" given, with 1. 0 when the file cannot be
// read (out then holds the default name).
int configPointerRead(char* out);
int configPointerExists();
// The layout of a user without a configuration.
void defaultLayout();
int projectWindowIsOpen(const char* path);

// The program's descriptors, slot 0 to 21 in file order; the palette container makes the windows
// from them. Before the profile is loaded they hold the layout of a new user.
WGPaletteDescriptor* profileGetDescriptor(int slot);
// The state last read or laid out: recent projects, kept fields, full screen, the docks.
UserConfig* profileGetState();
// The start of this run (local time) and the path of the active project window named by the last
// configuration read.
const SYSTEMTIME* profileGetStartTime();
const char* profileGetActivePath();

enum { fullScreenCommandId = 40199 };
