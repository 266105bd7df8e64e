/*
 * Carries out the open and save commands and keeps the recent-projects menu in step with them.
 * Chosen and recent paths end in projectOpenPath, which tells project files from pictures and
 * records each path that opened. Saves to a known path and Save As both go through
 * projectSaveToPath. The recent list sits inside the user profile, and recentProjectAdd follows a
 * change to it with a rebuild of the menu last handed to recentProjectsMenuBuild.
 */
#include <cstring>
#include <string>
#include <vector>

#include "commands/projectCommands.h"
#include "shell/commandServices.h"
#include "host/fileRequester.h"
#include "host/files/requesterFilters.h"
#include "shell/prefs/profile.h"
#include "shell/project/project.h"
#include "shell/project/projectServices.h"
#include "wg/messageBox.h"

namespace {

// The last menu that was not null, kept for rebuilds that pass null.
HMENU recentMenu;

// The open requester's three buffers.
enum { openBufferSize = 65536, saveBufferSize = 32768 };

std::string baseNameOf(const char* path) {
  const char* leaf = path;
  for (const char* p = path; *p; ++p)
    if (*p == '\\' || *p == '/' || *p == ':') leaf = p + 1;
  std::string name(leaf);
  size_t dot = name.find_last_of('.');
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return name;
}

HWND backgroundWindow(HWND fallback) {
  HWND screen = FindWindowA("MainScreenClass", nullptr);
  return screen ? screen : fallback;
}

}  // namespace

// The list lives in the user profile's state, which saves and restores it.
static_assert(offsetof(UserConfig, recent) - offsetof(UserConfig, recentCount) == sizeof(uint32_t),
              "the profile keeps the count right before the entries");
// The profile's count and the entries right after it are viewed as one RecentProjectList, so the
// two layouts must stay the same.
RecentProjectList* recentListGet() {
  return reinterpret_cast<RecentProjectList*>(&profileGetState()->recentCount);
}

int menuDeleteAll(HMENU menu) {
  if (!menu) return 0;
  // Deletes from the front until nothing is left; the break keeps a refused deletion from looping
  // for ever.
  while (GetMenuItemCount(menu) > 0)
    if (!DeleteMenu(menu, 0, MF_BYPOSITION)) break;
  return 1;
}

int recentProjectsMenuBuild(HMENU menu) {
  if (menu) recentMenu = menu;
  // The remembered menu may have been destroyed since the last build, so it is tested each time.
  if (!recentMenu || !IsMenu(recentMenu)) return 0;
  menuDeleteAll(recentMenu);
  RecentProjectList* list = recentListGet();
  // A stored count above eight is cut, so the loop stays inside the entries.
  uint32_t count = list->count > recentListMax ? uint32_t(recentListMax) : list->count;
  if (count == 0) {
    AppendMenuA(recentMenu, MF_STRING | MF_GRAYED, 0, "(empty)");
    return 1;
  }
  for (uint32_t i = 0; i < count; ++i) {
    char label[300];
    // The limit of 257 leaves room for the shortcut: at most 256 characters, 7 more and the ending
    // zero make 264 of the 300 bytes.
    recentEntryGetLabel(list, i, label, 257);
    if (i == 0) strcat(label, "\tCtrl+L");
    // The ids run from 65500 to 65507, and cmdOpenRecent subtracts the first one to get the index
    // back.
    AppendMenuA(recentMenu, MF_STRING, recentMenuFirstIdValue + i, label);
  }
  return 1;
}

// The name start-up calls; it takes the place of the frame's least form.
int recentMenuBuild(HMENU menu) { return recentProjectsMenuBuild(menu); }

int recentProjectAdd(const char* path) {
  if (!recentListAdd(recentListGet(), path)) return 0;
  recentProjectsMenuBuild(nullptr);
  return 1;
}

int projectOpenPath(HWND owner, const char* path) {
  if (!path || !*path) return 0;
  std::string base = baseNameOf(path);
  if (pathIsProjectFile(path)) {
    // A project file that fails to read is not tried as a picture, and its path is not recorded.
    Project* project = projectFileRead(owner, path);
    if (project) {
      recentProjectAdd(path);
      // Pictures need no such call here, because projectOpenPicture makes it itself.
      menuUpdateState(projectGetActive());
    }
    return project ? 1 : 0;
  }
  int opened = projectOpenPicture(owner, path, base.c_str());
  if (opened) recentProjectAdd(path);
  return opened;
}

int projectSaveToPath(Project* project, const char* path) {
  if (!project || !path || !*path) return 0;
  if (!projectFileWrite(project, path)) return 0;
  // Reached only after a successful write, so a failed save still counts as modified.
  projectClearFlags(project, projectFlagModified);
  return 1;
}

LRESULT cmdOpenProject(HWND window, WPARAM, LPARAM) {
  static std::vector<char> folder(openBufferSize), name(openBufferSize), path(openBufferSize);
  // The buffers outlive the call, so the last choice is wiped before the requester opens again.
  folder[0] = name[0] = path[0] = 0;
  FileRequest request;
  fileRequestSetUp(&request, fileRequestOpenSeveral, "Open Project", "ImageFile;", folder.data(), name.data(),
                   path.data(), openBufferSize);
  fileRequesterRun(window, &request);
  if (request.result != 1) return 0;
  HCURSOR previous = SetCursor(LoadCursor(nullptr, IDC_WAIT));
  // A name that does not fit with its folder is skipped, never opened cut.
  for (const std::string& chosen : requesterChosenPaths(path.data(), path.size(), projectPathSize))
    projectOpenPath(window, chosen.c_str());
  SetCursor(previous ? previous : LoadCursor(nullptr, IDC_ARROW));
  return 1;
}

LRESULT cmdSaveProjectAs(HWND, WPARAM, LPARAM) {
  Project* project = projectGetActive();
  if (!project) return 0;
  static std::vector<char> folder(saveBufferSize), name(saveBufferSize), path(saveBufferSize);
  folder[0] = 0;
  projectGetName(project, name.data(), name.size());
  projectGetPath(project, path.data(), path.size());
  FileRequest request;
  fileRequestSetUp(&request, fileRequestSave, "Save Project", "ProjectFile;", folder.data(), name.data(), path.data(),
                   saveBufferSize);
  fileRequesterRun(projectGetWindow(project), &request);
  if (request.result != 1) return 0;
  // Tested before writing, so no file is made under a path the project could not store. The size
  // counts the ending zero, hence the >=.
  if (strlen(path.data()) >= projectPathSize) {
    wgMessageBox(projectGetWindow(project), "Not enough memory!", "Ardentia", MB_OK);
    return 0;
  }
  // A failed write leaves the project's name, path and no-file flag as they were.
  if (!projectSaveToPath(project, path.data())) return 0;
  // The project is now that file: the next Save writes there, and it takes the file's name.
  projectSetNames(project, baseNameOf(path.data()).c_str());
  projectSetPath(project, path.data());
  projectClearFlags(project, projectFlagNoFile);
  projectWindowSetTitle(projectGetWindow(project));
  recentProjectAdd(path.data());
  return 1;
}

LRESULT cmdSaveProject(HWND window, WPARAM wParam, LPARAM lParam) {
  Project* project = projectGetActive();
  if (!project || !projectIsModified(project)) return 0;
  char path[projectPathSize] = "";
  if (projectHasFilePath(project) && projectGetPath(project, path, sizeof path) && path[0])
    return projectSaveToPath(project, path);
  return cmdSaveProjectAs(window, wParam, lParam);
}

LRESULT cmdSaveAll(HWND, WPARAM, LPARAM) {
  // The result of each save is ignored, so one project that fails does not stop the others.
  for (Project* project = projectGetFirst(); project; project = projectGetNext(project)) {
    char path[projectPathSize] = "";
    // A project never saved has no file to write to: it is left for its own Save As.
    if (!projectHasFilePath(project) || !projectGetPath(project, path, sizeof path) || !path[0]) continue;
    projectSaveToPath(project, path);
  }
  return 1;
}

LRESULT cmdOpenRecent(HWND window, WPARAM wParam, LPARAM) {
  // The subtraction is unsigned: id 65502 gives 2, while an id below 65500 wraps to a huge number
  // and fails the range test.
  uint32_t i = uint32_t(LOWORD(wParam)) - recentMenuFirstIdValue;
  if (i < recentListMax && i < recentListGet()->count) {
    char path[userConfigTextSize];
    // The path is copied out, because a successful opening moves entries within the list while the
    // path is still in use.
    recentEntryGetPath(recentListGet(), i, path, sizeof path);
    projectOpenPath(backgroundWindow(window), path);
  }
  return 1;
}

LRESULT cmdOpenLast(HWND window, WPARAM, LPARAM) {
  if (recentListGet()->count == 0) return 0;
  char path[userConfigTextSize];
  recentEntryGetPath(recentListGet(), 0, path, sizeof path);
  return projectOpenPath(backgroundWindow(window), path);
}
