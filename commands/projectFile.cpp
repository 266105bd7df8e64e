/*
 * Moves a Project to and from its file, leaving the file's layout to projectFormatWrite and
 * projectFormatRead. Those two are given a table of callbacks, filled by servicesFor, through
 * which they can reach servers, host blocks and messages. A HostContext with the owner window
 * travels along as the user pointer. On reading, the objects come back as a loose list, which is
 * moved into a newly created project before its window opens.
 */
#include <cstring>
#include <string>

#include "commands/projectCommands.h"
#include "host/files/projectFormat.h"
#include "host/hostBlock.h"
#include "host/serverInstance.h"
#include "host/serverRegistry.h"
#include "image/objectList.h"
#include "shell/project/project.h"
#include "wg/messageBox.h"

namespace {

// Lives on the stack of the read or write call. The services keep its address, so it must last as
// long as they are used.
struct HostContext {
  HWND window;
};

// This adapter and the next few ignore the user pointer, since the calls they pass on need no
// window.
void* hostFind(void*, const char* className, const char* serverName) { return serverFind(className, serverName); }
ServerInstance* hostCreate(void*, void* server) { return serverInstanceCreate(static_cast<ServerRecord*>(server)); }
int hostClose(void*, ServerInstance* instance) { return serverInstanceClose(instance); }
uint32_t hostSend(void*, ServerInstance* instance, uint32_t message, void* param) {
  return hostSendMessage(instance, message, param);
}
// Both buffers must hold 256 bytes. An instance without a server record gives 0 and leaves them
// untouched.
int hostNames(void*, ServerInstance* instance, char* className, char* serverName) {
  ServerRecord* record = serverInstanceGetServer(instance);
  if (!record) return 0;
  serverGetClassName(record, className, 256);
  serverGetName(record, serverName, 256);
  return 1;
}
int hostBlockFor(void* user, ServerInstance* instance, HostBlock* block) {
  // Comes before the two fields are set, so that it cannot wipe them.
  hostBlockInit(block);
  block->module = serverInstanceGetModule(instance);
  block->parentWindow = static_cast<HostContext*>(user)->window;
  return 1;
}
void hostMessage(void* user, const char* text, const char* caption) {
  wgMessageBox(static_cast<HostContext*>(user)->window, text, caption, MB_OK);
}

ProjectFileServices servicesFor(HostContext* context) {
  // Filled by position, so the order must follow the fields of ProjectFileServices.
  return {context, hostFind, hostCreate, hostClose, hostSend, hostNames, hostBlockFor, hostMessage};
}

// The file's name without folder and extension.
std::string baseNameOf(const char* path) {
  const char* leaf = path;
  for (const char* p = path; *p; ++p)
    if (*p == '\\' || *p == '/' || *p == ':') leaf = p + 1;
  std::string name(leaf);
  size_t dot = name.find_last_of('.');
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return name;
}

}  // namespace

int pathIsProjectFile(const char* path) { return path && projectFormatIsProjectFile(path); }

int projectFileWrite(Project* project, const char* path) {
  if (!project || !path) return 0;
  HostContext context = {projectGetWindow(project)};
  ProjectFileServices services = servicesFor(&context);
  // Points at the project's own object list, which stays with the project; nothing here frees it.
  ProjectFileContent content = {project->width, project->height, project->colorMode, project->objectList};
  uint32_t error = 0;
  // The error code is not consulted on writing: each failure gives the same message.
  if (projectFormatWrite(&content, path, &services, &error)) return 1;
  // The message of a file that cannot be made; the file that was there is left as it was.
  wgMessageBox(context.window, "Not enough memory!", "Ardentia", MB_OK);
  return 0;
}

Project* projectFileRead(HWND window, const char* path) {
  if (!path || !pathIsProjectFile(path)) return nullptr;
  HostContext context = {window};
  ProjectFileServices services = servicesFor(&context);
  ProjectFileContent content = {};
  uint32_t error = 0;
  if (!projectFormatRead(path, &services, &content, &error)) {
    switch (error) {
      // Silent, like the test at the top for a path that is no project file.
      case projectFileNotProject: break;
      case projectFileCannotOpen: wgMessageBox(window, "Unable to open file!", "Ardentia", MB_OK); break;
      case projectFileNoMemory: wgMessageBox(window, "Not enough memory!", "Ardentia Error", MB_OK); break;
      default: wgMessageBox(window, "Project file error!", "Ardentia", MB_OK); break;
    }
    return nullptr;
  }
  Project* project = projectCreate(baseNameOf(path).c_str(), content.width, content.height, content.colorMode);
  // The mode is read back, so a project that did not take the file's mode counts as a failure too.
  if (!project || projectGetColorMode(project) != content.colorMode) {
    // No project holds the objects yet, so they are freed here through the same services that read
    // them.
    projectFormatFreeObjects(content.objects, &services);
    // A mode the layout stores but a project cannot take is a file this program cannot use.
    if (project) wgMessageBox(window, "Project file error!", "Ardentia", MB_OK);
    else wgMessageBox(window, "Not enough memory!", "Ardentia Error", MB_OK);
    if (project) projectDestroy(project);
    return nullptr;
  }
  projectSetPath(project, path);
  ObjectList* empty = projectGetObjectList(project);
  // The new list goes in before the old one is freed, so the project does not point at a freed
  // list. From here the objects belong to the project, and the failure below has only the project
  // to destroy.
  projectSetObjectList(project, content.objects);
  if (empty) objectListFree(empty);
  for (Object* o = objectListGetFirst(content.objects); o; o = objectGetNext(o)) objectUpdatePreview(o);
  if (!projectOpenWindow(project)) {
    projectDestroy(project);
    return nullptr;
  }
  return project;
}
