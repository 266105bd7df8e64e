/*
 * Lets the user pick a PixelFilter server and a name, then builds a live object driven by its own
 * instance of that server. The command holds the project lock while the dialog runs and the object
 * is added. The dialog leaves its results in two file-level variables, the remembered server and
 * the name buffer, which the command reads afterwards. The new object gets its images and an
 * opened instance before it joins the object list, and only then is the server asked to edit its
 * parameters. A context owned by the instance lets the server request redraws later.
 */
#include "commands/newPixelFilterObject.h"

#include <cstdlib>
#include <cstring>

#include "commands/objectHistory.h"
#include "host/hostBlock.h"
#include "host/serverInstance.h"
#include "host/serverRegistry.h"
#include "image/blit.h"
#include "image/image.h"
#include "image/object.h"
#include "image/objectList.h"
#include "palettes/objectListItem.h"
#include "shell/commandServices.h"
#include "shell/project/project.h"
#include "wg/button.h"
#include "wg/edit.h"
#include "wg/messageBox.h"
#include "wg/popupMenu.h"
#include "wg/window.h"

namespace {

// Both control ids lie below the server menu ids, which run from 28672 to 32767, so a WM_COMMAND
// id identifies its source. thumbnailSize is a size in pixels, not an id.
enum { idServerButton = 26624, idName = 26625, thumbnailSize = 32 };

// Preselected the next time the dialog opens. Null means the first server in the class is taken.
ServerRecord* remembered = nullptr;
// Written only when OK is accepted, so a cancelled dialog leaves the earlier name in place.
char nameBuffer[pixelFilterNameSize] = "";

// What the server's redraw callback gets: kept with the object's instance (freed with it), so a
// server may call it whenever its parameters change, not only during the edit message.
struct PixelFilterContext {
  ProjectObjectRecord record;
  // Kept here rather than on the stack because both the open and the edit message hand its address
  // to the server.
  HostBlock block;
};

// The context must be the PixelFilterContext passed with the edit message; its record names the
// project and object to redraw.
uint32_t PLUGIN_CALL pixelFilterRedraw(void* context) {
  if (!context) return 0;
  projectRedrawObjectRec(&static_cast<PixelFilterContext*>(context)->record);
  return 1;
}

HWND screenWindow() { return FindWindowA("MainScreenClass", nullptr); }

// Walks the list from the first server, so the index is the position used for the menu ids.
// Returns null for a missing class or an index past the end.
ServerRecord* serverAt(ServerClass* serverClass, uint32_t index) {
  ServerRecord* server = serverClass ? serverClassGetFirstServer(serverClass) : nullptr;
  for (uint32_t i = 0; server && i < index; ++i) server = serverGetNext(server);
  return server;
}

// Puts the server's name on the button and also into the Name field, so choosing another server
// replaces a name already typed.
void showServer(HWND dialog, ServerRecord* server) {
  char name[257] = "";
  serverGetName(server, name, sizeof name);
  SetWindowTextA(GetDlgItem(dialog, idServerButton), name);
  wgEditSetText(GetDlgItem(dialog, idName), name);
}

void updateOk(HWND dialog) {
  // Two bytes are enough, since only whether the first character exists matters.
  char name[2] = "";
  wgEditGetText(GetDlgItem(dialog, idName), name, sizeof name);
  EnableWindow(GetDlgItem(dialog, 1), name[0] != 0);
}

LRESULT CALLBACK pixelFilterDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  // Static because the menu is created in one message and used in others; WM_DESTROY releases it
  // and clears the handle.
  static HMENU servers = nullptr;
  switch (message) {
    case WM_INITDIALOG: {
      ServerClass* serverClass = serverClassFind("PixelFilter");
      servers = CreatePopupMenu();
      if (!remembered) remembered = serverAt(serverClass, 0);
      wgStaticCreate(dialog, "Name", 8, 28, 28, 20, -1);
      wgEditCreate(dialog, "", 48, 28, 192, 20, idName);
      wgStaticCreate(dialog, "Type", 8, 56, 28, 20, -1);
      wgButtonCreate(dialog, "Plugins", 48, 56, 192, 20, idServerButton);
      // Ids follow list order: the third server gets 28674, and choosing it calls serverAt with
      // 28674 - 28672 = 2. Both walks must therefore use the same order. Servers beyond the 4096th
      // get no item.
      uint32_t id = pixelFilterServerFirstId;
      for (ServerRecord* s = serverClass ? serverClassGetFirstServer(serverClass) : nullptr;
           s && id < pixelFilterServerFirstId + pixelFilterServerMaxItems; s = serverGetNext(s), ++id) {
        char name[257] = "", label[520] = "";
        serverGetName(s, name, sizeof name);
        serverMenuLabel(name, label, sizeof label);
        AppendMenuA(servers, MF_STRING, id, label);
      }
      if (remembered) showServer(dialog, remembered);
      updateOk(dialog);
      return 1;
    }
    case WM_DRAWITEM: {
      const DRAWITEMSTRUCT* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (item && item->CtlID == idServerButton) return wgPopupButtonDraw(item);
      break;
    }
    case WM_CTLCOLORSTATIC:
      SetTextColor(reinterpret_cast<HDC>(wParam), RGB(0, 0, 0));
      SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
      // With the null brush and transparent text mode, the labels show the dialog's own
      // background.
      return reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
    case WM_DESTROY:
      if (servers) DestroyMenu(servers);
      servers = nullptr;
      break;
    case WM_COMMAND: {
      uint32_t id = LOWORD(wParam);
      if (id == 1) {
        if (!IsWindowEnabled(GetDlgItem(dialog, 1))) return 0;
        wgEditGetText(GetDlgItem(dialog, idName), nameBuffer, sizeof nameBuffer);
        wgWindowClose(dialog, 1);
      } else if (id == 2) {
        // Cancel drops the remembered server, so the next dialog starts from the first one.
        remembered = nullptr;
        wgWindowClose(dialog, 2);
      } else if (id == idServerButton) {
        RECT r;
        GetWindowRect(GetDlgItem(dialog, idServerButton), &r);
        uint32_t chosen = wgTrackPopupMenu(servers, TPM_RETURNCMD, r.left, r.bottom, 0, dialog, nullptr);
        // The range test also filters out 0, which a dismissed menu returns.
        if (chosen >= pixelFilterServerFirstId && chosen < pixelFilterServerFirstId + pixelFilterServerMaxItems)
          PostMessageA(dialog, WM_COMMAND, chosen, 0);
      } else if (id >= pixelFilterServerFirstId && id < pixelFilterServerFirstId + pixelFilterServerMaxItems) {
        // The server is looked up again by position; if none is found there, the current choice
        // stays.
        if (ServerRecord* s = serverAt(serverClassFind("PixelFilter"), id - pixelFilterServerFirstId)) {
          remembered = s;
          showServer(dialog, s);
          updateOk(dialog);
        }
      } else if (id == idName) {
        updateOk(dialog);
      }
      return 0;
    }
  }
  return 0;
}

void noMemory(Project* project) {
  wgMessageBox(projectGetWindow(project), "Not enough memory!", "Ardentia Error", MB_OK);
}

}  // namespace

ServerRecord* pixelFilterGetRemembered() { return remembered; }
const char* pixelFilterGetName() { return nameBuffer; }

ServerRecord* pixelFilterChoose(Project* project) {
  (void)project;
  // Without a PixelFilter server there is nothing to choose: no dialog at all.
  ServerClass* serverClass = serverClassFind("PixelFilter");
  if (!serverClass || !serverClassGetFirstServer(serverClass)) return nullptr;
  HWND owner = screenWindow();
  // Only OK closes the dialog with 1. Cancel closes it with 2, which gives null here.
  if (wgDialogBox(owner, "New Pixel Filter...", 0, 0, 256, 132, pixelFilterDialogProc, 0) != 1) return nullptr;
  return remembered;
}

Object* pixelFilterObjectAdd(Project* project, ServerRecord* server, const char* name) {
  if (!project || !server) return nullptr;
  const int32_t mode = int32_t(projectGetColorMode(project));
  Object* object = objectCreatePixelFilter();
  // Needs the object first; the allocations after it are tried regardless, and one test below
  // covers them all.
  ServerInstance* instance = object ? serverInstanceCreate(server) : nullptr;
  Image* image = imageCreate(objectLiveTileSize, objectLiveTileSize, mode);
  Image* mask = imageCreate(objectLiveTileSize, objectLiveTileSize, colorModeGray);
  Image* thumbnail = imageCreate(thumbnailSize, thumbnailSize, mode);
  PixelFilterContext* context = static_cast<PixelFilterContext*>(std::calloc(1, sizeof(PixelFilterContext)));
  if (!object || !instance || !image || !mask || !thumbnail || !context) {
    // Nothing has been attached yet, so each piece is released on its own. Any of them may be null
    // at this point.
    std::free(context);
    imageFree(thumbnail);
    imageFree(mask);
    imageFree(image);
    if (instance) serverInstanceDestroy(instance);  // never opened
    if (object) objectFree(object);
    noMemory(project);
    return nullptr;
  }
  objectSetName(object, name ? name : "");
  // A full mask makes the whole tile opaque from the start.
  imageSetFull(mask);
  objectSetImage(object, image);
  objectSetMask(object, mask);
  objectSetThumbnail(object, thumbnail);
  context->record = {project, object};
  // Ties the context to the instance's lifetime, so it stays valid for as long as the server can
  // call back.
  instance->ownerData = context;
  objectSetFilterInstance(object, instance);

  hostBlockInit(&context->block);
  // The module and parent window must be in the block before the open message, which passes the
  // block to the server.
  context->block.module = serverInstanceGetModule(instance);
  context->block.parentWindow = screenWindow();
  ServerOpenParams open = {&context->block};
  hostSendMessage(instance, serverMessageOpen, &open);

  ObjectList* list = projectGetObjectList(project);
  // The display thread walks the list while it renders a tile: it waits for the insertion.
  projectRenderLock(project);
  int inserted = objectListInsert(list, object, objectListCount(list));
  projectRenderUnlock(project);
  if (!inserted) {
    objectFreeDetached(object);  // closes the instance, which frees the context
    noMemory(project);
    return nullptr;
  }
  objectListItemInsert(project, object);
  if (!historyAddObjectInsertion(project, object, "New Pixel Filter")) noMemory(project);
  projectSetFlags(project, projectFlagModified);
  objectsPaletteRefresh();

  // Sent only after the insertion, so redraws the server requests while its parameters are being
  // edited show the object in its place in the stack.
  PixelFilterEditParams edit = {&context->block, context, pixelFilterRedraw};
  hostSendMessage(instance, pixelFilterMessageEdit, &edit);
  // Renders the canvas once more after the edit, even if the server never called the redraw
  // callback.
  projectRedraw(project);
  return object;
}

LRESULT cmdNewPixelFilterObject(HWND, WPARAM, LPARAM) {
  Project* project = projectGetActive();
  // The server's dialogs run with the project held: no undo, close or second run meanwhile.
  if (!project || !projectTryLock(project)) return 0;
  ServerRecord* server = pixelFilterChoose(project);
  // The buffer holds the name accepted with OK, as a server is returned only in that case. Both
  // outcomes go on to the unlock below, so no early return may be added between.
  Object* object = server ? pixelFilterObjectAdd(project, server, nameBuffer) : nullptr;
  projectUnlock(project);
  return object ? 1 : 0;
}
