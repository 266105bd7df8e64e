/*
 * Restores a user's window layout at start-up and writes it back on request. profileLoad counts
 * the start, follows the name in config.dat to a configuration file and applies it, or falls back
 * to defaultLayout. The file-scope state holds the decoded block, while descriptors holds the live
 * palette records, copied out of state after a read and into the outgoing block by stateCollect
 * before a write. Docks and project windows are reached through replaceable hooks. Files are
 * written through a temporary one, so a failed write leaves the old file in place.
 */
#include "shell/prefs/profile.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "shell/helpers.h"
#include "shell/frame/mainFrame.h"
#include "shell/prefs/prefs.h"
#include "shell/project/project.h"
#include "shell/startup.h"
#include "wg/messageBox.h"

// Descriptors move between the two types by memcpy, so a member added to one type alone must stop
// the build here.
static_assert(sizeof(WGPaletteDescriptor) == sizeof(ConfigDescriptor), "descriptor stored whole");

namespace {

const char messageCaption[] = "Ardentia Error..";
// A configuration file is small; anything larger is not one of ours.
const DWORD configFileMax = 4u << 20;

char programFolder[MAX_PATH];
char userName[256] = "Default";
bool userNameAsked;
SYSTEMTIME startTime;
char activePath[projectWindowPathSize];
UserConfig state;
WGPaletteDescriptor descriptors[userConfigDescriptorCount];
// Set as soon as state holds a real layout; from then on layoutEnsure no longer fills in the
// defaults.
bool layoutSet;
ProfileLayoutHooks hooks;

int frameMessage(const char* text) {
  return wgMessageBox(frameGetWindow(), text, messageCaption, MB_OK | MB_ICONSTOP);
}
ProfileMessageProc messageProc = frameMessage;

void message(const char* text) { messageProc(text); }

void programFolderTake() {
  // An empty string means not known yet, so a failed lookup is tried again at the next call.
  if (programFolder[0]) return;
  char folder[MAX_PATH];
  if (!programGetFolder(folder, sizeof folder)) return;
  profileSetProgramFolder(folder);
}

void userNameTake() {
  if (userNameAsked) return;
  // Set before the call, so the system is asked once per run even when it fails and "Default"
  // stays.
  userNameAsked = true;
  char name[256];
  DWORD size = sizeof name;
  // The name becomes a folder name: one the system gives that could not be one keeps "Default".
  if (GetUserNameA(name, &size) && name[0] && configNameIsValid(name)) std::snprintf(userName, sizeof userName, "%s", name);
}

// snprintf returns the length it wanted, so n at or above size means a cut path and a negative n
// an error. With a 260-byte buffer, 259 characters pass and 260 fail, the last byte being the
// terminator's.
bool pathFits(int n, size_t size) { return n > 0 && (size_t)n < size && (size_t)n < MAX_PATH; }

int foldersCreate() {
  programFolderTake();
  userNameTake();
  char path[MAX_PATH];
  if (!pathFits(std::snprintf(path, sizeof path, "%s\\users", programFolder), sizeof path)) return 0;
  // CreateDirectory makes one level at a time, so the parent comes first. Its result is not looked
  // at because the folder normally exists already; a real failure shows when a file is written
  // there.
  CreateDirectoryA(path, nullptr);
  if (!profileGetFolder(path, sizeof path)) return 0;
  CreateDirectoryA(path, nullptr);
  return 1;
}

// The whole file, or 0 when it cannot be opened (opened 1 then, 0 when it does not exist).
int fileReadAll(const char* path, std::vector<uint8_t>& out, int* opened) {
  out.clear();
  if (opened) *opened = 0;
  HANDLE f = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return 0;
  if (opened) *opened = 1;
  DWORD high = 0, size = GetFileSize(f, &high);
  // An unknown size, or one of 4 GB and more (high nonzero), is treated like one that is too
  // large: at most configFileMax bytes are read, and the buffer is then shrunk to what ReadFile
  // delivered.
  if (size == INVALID_FILE_SIZE || high) size = configFileMax;
  if (size > configFileMax) size = configFileMax;
  out.resize(size);
  DWORD got = 0;
  BOOL ok = size ? ReadFile(f, out.data(), size, &got, nullptr) : TRUE;
  CloseHandle(f);
  out.resize(ok ? got : 0);
  return ok ? 1 : 0;
}

// Writes the bytes to "<path>.tmp" and renames that over the path, so that a failure leaves the
// old file whole. 1 when done; 0 with *created 0 when the temporary file could not be created.
int fileWriteReplacing(const char* path, const uint8_t* data, size_t size, int* created) {
  if (created) *created = 0;
  char temporary[MAX_PATH];
  if (!pathFits(std::snprintf(temporary, sizeof temporary, "%s.tmp", path), sizeof temporary)) return 0;
  HANDLE f = CreateFileA(temporary, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return 0;
  if (created) *created = 1;
  DWORD written = 0;
  BOOL ok = WriteFile(f, data, (DWORD)size, &written, nullptr) && written == size;
  // Flushed before the rename, so that the final name is not given to data still waiting in the
  // system's cache.
  ok = ok && FlushFileBuffers(f);
  // The handle was opened without sharing, so it has to be closed before the file can be renamed.
  // CloseHandle stands left of && so that it runs after a failed write too.
  ok = CloseHandle(f) && ok;
  ok = ok && MoveFileExA(temporary, path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  if (!ok) DeleteFileA(temporary);
  return ok ? 1 : 0;
}

void descriptorsFromState() {
  for (int slot = 0; slot < userConfigDescriptorCount; ++slot) {
    std::memcpy(&descriptors[slot], &state.descriptors[slot], sizeof descriptors[slot]);
    // Handles are set afresh when a window is made.
    descriptors[slot].dockOrOwner = nullptr;
    descriptors[slot].undockOwner = nullptr;
  }
}

// A floating palette wholly off the screen comes back near its top left corner.
void descriptorsOntoScreen() {
  int left = GetSystemMetrics(SM_XVIRTUALSCREEN), top = GetSystemMetrics(SM_YVIRTUALSCREEN);
  int width = GetSystemMetrics(SM_CXVIRTUALSCREEN), height = GetSystemMetrics(SM_CYVIRTUALSCREEN);
  // GetSystemMetrics answers 0 on failure; without a screen size no position can be judged, so all
  // stay as they are.
  if (width <= 0 || height <= 0) return;
  for (WGPaletteDescriptor& d : descriptors) {
    if (d.size != WG_PALETTE_DESCRIPTOR_SIZE || d.docked) continue;
    const int margin = 24;
    int w = d.width > 0 ? d.width : margin;
    // At least 24 pixels must stay reachable at the left, right and bottom, and the top edge may
    // lie at most 2 above the screen. On a screen from 0 to 1920, x 1900 is moved (above 1896),
    // and so is x -190 with width 200 (its right edge, 10, is below 24). The bounds start at left
    // and top because a monitor beside or above the main one has negative coordinates.
    if (d.x + w < left + margin || d.x > left + width - margin || d.y < top - 2 || d.y > top + height - margin) {
      d.x = left + 40;
      d.y = top + 40;
    }
  }
}

// The project windows of the program's table, for hooks that leave them out.
int tableWindowCount() { return (int)projectTableGetCount(); }

int tableWindowGetState(int index, ProjectWindowState* s) {
  // Hook indices start at 0, the project table at 1.
  HWND window = projectTableGetAt((uint32_t)index + 1);
  Project* p = projectFromWindow(window);
  if (!p || !s) return 0;
  // Clears the bytes behind the texts too, so nothing left over in memory reaches the file.
  std::memset(s, 0, sizeof *s);
  s->active = window == projectTableGetActiveWindow() ? 1 : 0;
  std::snprintf(s->path, sizeof s->path, "%s", p->path);
  std::snprintf(s->title, sizeof s->title, "%s", p->title);
  s->zoomNum = (int32_t)p->zoomNum;
  s->zoomDen = (int32_t)p->zoomDen;
  s->hScrollMax = (int32_t)p->scrollMaxX;
  s->vScrollMax = (int32_t)p->scrollMaxY;
  s->hScrollPos = (int32_t)p->scrollX;
  s->vScrollPos = (int32_t)p->scrollY;
  WINDOWPLACEMENT placement = {};
  placement.length = sizeof placement;
  GetWindowPlacement(window, &placement);
  static_assert(sizeof placement == windowPlacementSize, "stored placement size");
  std::memcpy(s->placement, &placement, sizeof placement);
  return 1;
}

HWND tableWindowOfPath(const char* path) {
  for (uint32_t i = 1; i <= projectTableGetCount(); ++i) {
    HWND window = projectTableGetAt(i);
    Project* p = projectFromWindow(window);
    // The comparison is exact, including case; when two windows hold the same path the first in
    // the table is taken.
    if (p && path && !std::strcmp(p->path, path)) return window;
  }
  return nullptr;
}

int tableWindowApplyState(const ProjectWindowState* s) {
  HWND window = s ? tableWindowOfPath(s->path) : nullptr;
  Project* p = projectFromWindow(window);
  if (!p) return 0;
  WINDOWPLACEMENT placement;
  // Copied into a local because the state keeps the placement as plain bytes.
  std::memcpy(&placement, s->placement, sizeof placement);
  // A placement from a file is taken only when it is one the system could have written.
  const RECT& r = placement.rcNormalPosition;
  bool sane = placement.length == sizeof placement && placement.showCmd <= SW_MAX && r.right > r.left &&
              r.bottom > r.top && r.right - r.left < 65536 && r.bottom - r.top < 65536 && r.left > -65536 &&
              r.top > -65536 && r.left < 65536 && r.top < 65536;
  if (sane) SetWindowPlacement(window, &placement);
  // A zoom is a whole ratio with one side 1.
  enum { zoomMax = 64 };
  // 4:1 and 1:4 are taken; 3:2, 65:1 and 0:1 are refused, and the window then keeps the zoom it
  // has.
  bool zoomSane = s->zoomNum >= 1 && s->zoomDen >= 1 && s->zoomNum <= zoomMax && s->zoomDen <= zoomMax &&
                  (s->zoomNum == 1 || s->zoomDen == 1);
  if (zoomSane) {
    p->zoomNum = (float)s->zoomNum;
    p->zoomDen = (float)s->zoomDen;
  }
  if (p->view) viewSetScroll(p->view, (float)s->hScrollPos, (float)s->vScrollPos);
  ShowScrollBar(window, SB_BOTH, FALSE);
  if (p->view) InvalidateRect(p->view, nullptr, FALSE);
  return 1;
}

int tableWindowActivate(const char* path) {
  HWND window = tableWindowOfPath(path);
  return window ? projectTableActivate(window) : 0;
}

// Each hook falls back to the table on its own, so a caller that replaces one should replace all
// four, or indices and paths may come from different window lists.
int windowCountOf() { return hooks.windowCount ? hooks.windowCount() : tableWindowCount(); }
int windowGetStateOf(int index, ProjectWindowState* s) {
  return hooks.windowGetState ? hooks.windowGetState(index, s) : tableWindowGetState(index, s);
}
int windowApplyStateOf(const ProjectWindowState* s) {
  return hooks.windowApplyState ? hooks.windowApplyState(s) : tableWindowApplyState(s);
}
int windowActivateOf(const char* path) { return hooks.windowActivate ? hooks.windowActivate(path) : tableWindowActivate(path); }

void docksApply() {
  if (hooks.docksApply) hooks.docksApply(state.commandsDockOpen, state.palettesDockOpen);
}

void fullScreenApply() {
  HWND frame = frameGetWindow();
  // The command is sent only when the frame is not yet full screen, and a stored 0 does not take
  // the frame out of it. SendMessage returns after the frame has handled it, so the docks are laid
  // out afterwards.
  if (frame && state.fullScreen && !frameGetFullScreen()) SendMessageA(frame, WM_COMMAND, fullScreenCommandId, 0);
}

// The running program's state as a configuration block.
void stateCollect(UserConfig* c, uint32_t options) {
  // Called for its side effect: it fills state with the defaults if nothing was loaded yet. The
  // copy then carries along what is not gathered below, such as the recent projects.
  profileGetState();
  *c = state;
  c->options = options;
  c->keptWord1 = (uint32_t)(uintptr_t)GetStockObject(DKGRAY_BRUSH);
  c->fullScreen = frameGetFullScreen() ? 1 : 0;
  // Without this hook the dock flags stay as last read or laid out.
  if (hooks.docksGet)
    hooks.docksGet(&c->commandsDockOpen, &c->commandsDockVisible, &c->palettesDockOpen, &c->palettesDockVisible);
  for (int slot = 0; slot < userConfigDescriptorCount; ++slot) {
    std::memcpy(&c->descriptors[slot], &descriptors[slot], sizeof c->descriptors[slot]);
    // Handles mean nothing in another run.
    c->descriptors[slot].dockOrOwner = 0;
    c->descriptors[slot].undockOwner = 0;
    // The last byte of every text is forced to 0, so a full field still ends inside its array when
    // it is written.
    c->descriptors[slot].title[sizeof c->descriptors[slot].title - 1] = 0;
  }
  if (c->recentCount > userConfigRecentMax) c->recentCount = userConfigRecentMax;
  for (uint32_t i = 0; i < userConfigRecentMax; ++i) {
    c->recent[i].label[userConfigTextSize - 1] = 0;
    c->recent[i].path[userConfigTextSize - 1] = 0;
  }
  c->keptText[userConfigTextSize - 1] = 0;
}

}  // namespace

void profileSetLayoutHooks(const ProfileLayoutHooks* h) {
  if (h) hooks = *h;
  else hooks = ProfileLayoutHooks{};
}

ProfileMessageProc profileSetMessageProc(ProfileMessageProc proc) {
  ProfileMessageProc old = messageProc;
  // Null brings back the message box on the main frame; the procedure returned lets a caller
  // restore the one before.
  messageProc = proc ? proc : frameMessage;
  return old;
}

void profileSetProgramFolder(const char* folder) {
  if (!folder) {
    // Emptying the name makes the next use ask the program for its folder again.
    programFolder[0] = 0;
    return;
  }
  std::snprintf(programFolder, sizeof programFolder, "%s", folder);
  size_t n = std::strlen(programFolder);
  while (n > 0 && (programFolder[n - 1] == '\\' || programFolder[n - 1] == '/')) programFolder[--n] = 0;
}

int profileGetFolder(char* out, size_t size) {
  if (!out || !size) return 0;
  out[0] = 0;
  programFolderTake();
  userNameTake();
  if (!programFolder[0]) return 0;
  int n = std::snprintf(out, size, "%s\\users\\%s", programFolder, userName);
  if (!pathFits(n, size)) {
    out[0] = 0;
    return 0;
  }
  return 1;
}

int profileGetFilePath(const char* fileName, char* out, size_t size) {
  if (!out || !size) return 0;
  out[0] = 0;
  if (!configNameIsValid(fileName)) return 0;
  char folder[MAX_PATH];
  if (!profileGetFolder(folder, sizeof folder)) return 0;
  int n = std::snprintf(out, size, "%s\\%s", folder, fileName);
  // Room for the temporary name beside it.
  if (!pathFits(n + 4, size)) {
    out[0] = 0;
    return 0;
  }
  return 1;
}

const char* profileGetUserName() {
  userNameTake();
  return userName;
}

int loginCount() {
  foldersCreate();
  char path[MAX_PATH];
  if (!profileGetFilePath("login.dat", path, sizeof path)) {
    message("Cannot create user LOGIN.DAT file !");
    return 0;
  }
  std::vector<uint8_t> data;
  int opened = 0;
  int read = fileReadAll(path, data, &opened);
  uint32_t count = 1;
  // With no counter file the count stays 1. A file that opens but holds fewer than 4 bytes ends
  // the call here and is not overwritten.
  if (opened) {
    if (!read || data.size() < 4) {
      message("Cannot read from user user LOGIN.DAT file !");
      return 0;
    }
    // Stored low byte first whatever the machine: 05 00 00 00 gives 5, written back as 6. FFFFFFFF
    // wraps to 0.
    count = (uint32_t)data[0] | ((uint32_t)data[1] << 8) | ((uint32_t)data[2] << 16) | ((uint32_t)data[3] << 24);
    ++count;
  }
  uint8_t bytes[4] = {(uint8_t)count, (uint8_t)(count >> 8), (uint8_t)(count >> 16), (uint8_t)(count >> 24)};
  int created = 0;
  if (!fileWriteReplacing(path, bytes, sizeof bytes, &created)) {
    if (opened) message("Cannot write user user LOGIN.DAT file !");
    else message(created ? "Cannot write to user user LOGIN.DAT file !" : "Cannot create user LOGIN.DAT file !");
    return 0;
  }
  return 1;
}

int configPointerExists() {
  char path[MAX_PATH];
  if (!profileGetFilePath("config.dat", path, sizeof path)) return 0;
  HANDLE f = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return 0;
  CloseHandle(f);
  return 1;
}

int configPointerRead(char* out) {
  if (!out) return 0;
  // Set before anything can fail, so the caller has a usable name even when the answer is 0.
  std::strcpy(out, userConfigDefaultName);
  char path[MAX_PATH];
  std::vector<uint8_t> data;
  int opened = 0;
  if (!profileGetFilePath("config.dat", path, sizeof path) || !fileReadAll(path, data, &opened) || !opened) {
    message("Cannot read default user configuration file !");
    return 0;
  }
  if (data.size() < userConfigPointerSize) {
    message("Cannot read from fromt defaut user configuration file !");
    return 0;
  }
  // A name that reaches outside the user's folder is refused; the default name is used instead.
  configPointerDecode(data.data(), data.size(), out);
  return 1;
}

int configPointerWrite(const char* name) {
  uint8_t bytes[userConfigPointerSize];
  char path[MAX_PATH];
  // The name is encoded first, so one that is refused leaves no folders or files behind.
  if (!configPointerEncode(name, bytes) || !foldersCreate() || !profileGetFilePath("config.dat", path, sizeof path)) {
    message("Cannot create user dafault configuration file !");
    return 0;
  }
  int created = 0;
  if (!fileWriteReplacing(path, bytes, sizeof bytes, &created)) {
    message(created ? "Cannot write to user default configuration file !" : "Cannot create user dafault configuration file !");
    return 0;
  }
  return 1;
}

int configWrite(const char* name, uint32_t options) {
  UserConfig c;
  stateCollect(&c, options);
  std::vector<ProjectWindowState> windows;
  // The window sections only when a project window is open.
  if ((options & userConfigOptionWindows) && projectTableGetActiveWindow()) {
    int n = windowCountOf();
    // At most 255 windows are stored; one whose state cannot be had is skipped without failing the
    // write.
    for (int i = 0; i < n && i < 255; ++i) {
      ProjectWindowState s;
      std::memset(&s, 0, sizeof s);
      if (windowGetStateOf(i, &s)) windows.push_back(s);
    }
  }
  std::vector<uint8_t> bytes;
  userConfigEncode(&c, windows.data(), windows.size(), bytes);

  char path[MAX_PATH];
  if (!foldersCreate() || !profileGetFilePath(name, path, sizeof path)) {
    message("Cannot create user configuration file ");
    return 0;
  }
  int created = 0;
  if (!fileWriteReplacing(path, bytes.data(), bytes.size(), &created)) {
    message(created ? "Cannot write to user configuration file !" : "Cannot create user configuration file ");
    return 0;
  }
  // "config.dat" names the first configuration written and is left alone afterwards.
  if (!configPointerExists()) configPointerWrite(name);
  return 1;
}

int configRead(const char* name) {
  char path[MAX_PATH];
  std::vector<uint8_t> data;
  int opened = 0;
  if (!profileGetFilePath(name, path, sizeof path) || !fileReadAll(path, data, &opened) || !opened) {
    message("Cannot open user configuration file !");
    return 0;
  }
  if (data.size() < (size_t)userConfigBlockSize) {
    message("Cannot read from user configuration file !");
    return 0;
  }
  UserConfig c;
  UserConfigReadResult result;
  if (!userConfigDecode(data.data(), data.size(), &c, &result)) {
    message("Cannot read from user configuration file !");
    return 0;
  }
  // Decoding went into a local, so every failure above leaves the running layout untouched. state
  // is set before the apply calls because they read it.
  state = c;
  // Must come before the hooks run: a hook asking for profileGetState would otherwise make
  // layoutEnsure replace the loaded state with the defaults.
  layoutSet = true;
  fullScreenApply();
  docksApply();
  descriptorsFromState();
  descriptorsOntoScreen();
  activePath[0] = 0;
  for (const ProjectWindowState& s : result.windows) {
    // If several windows are marked active, the last one wins.
    if (s.active) std::snprintf(activePath, sizeof activePath, "%s", s.path);
    windowApplyStateOf(&s);
  }
  // Done after the loop, because restoring a placement can itself activate a window.
  if (activePath[0] && projectTableGetActiveWindow()) windowActivateOf(activePath);
  return 1;
}

void defaultLayout() {
  layoutSet = true;
  userConfigDefaults(&state, (uint32_t)(uintptr_t)GetStockObject(DKGRAY_BRUSH));
  docksApply();
  descriptorsFromState();
}

int projectWindowIsOpen(const char* path) {
  if (!path) return 0;
  int n = windowCountOf();
  for (int i = 0; i < n; ++i) {
    ProjectWindowState s;
    // Cleared so that a hook that fills in part of the state still leaves a terminated path to
    // compare.
    std::memset(&s, 0, sizeof s);
    if (windowGetStateOf(i, &s) && !std::strcmp(s.path, path)) return 1;
  }
  return 0;
}

int profileLoad() {
  programFolderTake();
  GetLocalTime(&startTime);
  loginCount();
  char name[userConfigPointerSize];
  // A configuration that cannot be read gives the default layout, never an empty screen.
  if (configPointerExists() && configPointerRead(name) && configRead(name)) return 1;
  defaultLayout();
  return 1;
}

namespace {
// Until the profile is loaded the layout is that of a new user, so that windows made early still
// find their descriptors.
void layoutEnsure() {
  // Unlike defaultLayout this leaves the docks alone, so the getters below can be called before
  // any window exists.
  if (layoutSet) return;
  layoutSet = true;
  userConfigDefaults(&state, (uint32_t)(uintptr_t)GetStockObject(DKGRAY_BRUSH));
  descriptorsFromState();
}
}  // namespace

WGPaletteDescriptor* profileGetDescriptor(int slot) {
  layoutEnsure();
  // The pointer stays good for the whole run, but configRead and defaultLayout overwrite what it
  // points to. Changes made through it are saved by the next configWrite.
  return slot >= 0 && slot < userConfigDescriptorCount ? &descriptors[slot] : nullptr;
}

UserConfig* profileGetState() {
  layoutEnsure();
  // This is the live block: changes to the recent projects are saved by the next configWrite,
  // whereas its descriptors and full screen flag are replaced there by the current ones.
  return &state;
}
// All zero until profileLoad has run.
const SYSTEMTIME* profileGetStartTime() { return &startTime; }
const char* profileGetActivePath() { return activePath; }
