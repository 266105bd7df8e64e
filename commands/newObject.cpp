// Object > Create > New Object...: a raster object of a chosen name, size, blend mode, opacity and
// contents, centred on the canvas, on top of the stack in one step.
#include <cstdio>
#include <cstring>

#include "commands/editCommands.h"
#include "commands/objectHistory.h"
#include "image/blit.h"
#include "image/fill.h"
#include "image/image.h"
#include "image/objectList.h"
#include "palettes/currentColors.h"
#include "palettes/objectListItem.h"
#include "shell/blendMenu.h"
#include "shell/commandHandlers.h"
#include "shell/project/project.h"
#include "wg/button.h"
#include "wg/edit.h"
#include "wg/messageBox.h"
#include "wg/popupMenu.h"
#include "wg/window.h"

namespace {

// Control ids share the WM_COMMAND number space with the blend commands and the contents ids, so
// the three sets must not overlap. The labels can share one id because they are never looked up.
enum {
  idName = 2048,
  idWidth = 2049,
  idHeight = 2050,
  idBlend = 2051,
  idOpacity = 2052,
  idContents = 2054,
  idLabel = 2304
};

// Lives between runs of the dialog, so name, blend mode, opacity and contents come back the next
// time, while cmdNewObject resets the size. The blend mode is held as a menu command id and turned
// into a mode only when the object is made.
NewObjectSettings settings = {nullptr, nullptr, 40309, newObjectContentsForeground, 0, 0, 255, "New"};

struct ContentsItem {
  uint32_t id;
  const char* text;
};
// Each id is at once the menu command and the value stored in settings.contents, and each text
// serves both the menu item and the button.
const ContentsItem contentsItems[] = {{newObjectContentsTransparent, "Transparent"},
                                      {newObjectContentsWhite, "White"},
                                      {newObjectContentsBlack, "Black"},
                                      {newObjectContentsForeground, "Foreground Color"},
                                      {newObjectContentsBackground, "Background Color"}};

// Can be called repeatedly, because the handles are cleared after being destroyed. The dialog's
// start, its WM_DESTROY and cmdNewObject rely on that.
void destroyMenus() {
  if (settings.blendMenu) DestroyMenu(settings.blendMenu);
  if (settings.contentsMenu) DestroyMenu(settings.contentsMenu);
  settings.blendMenu = settings.contentsMenu = nullptr;
}

void showMenuUnder(HWND dialog, int id, HMENU menu) {
  RECT r;
  GetWindowRect(GetDlgItem(dialog, id), &r);
  // TPM_RETURNCMD makes the menu return the chosen id instead of sending it, with 0 for a
  // dismissed menu. The id is then posted as a WM_COMMAND, so a pick takes the same path as the
  // ids sent at dialog start.
  uint32_t chosen = wgTrackPopupMenu(menu, TPM_RETURNCMD, r.left, r.bottom, 0, dialog, nullptr);
  if (chosen) PostMessageA(dialog, WM_COMMAND, chosen, 0);
}

void setButton(HWND dialog, int id, const char* text) {
  HWND button = GetDlgItem(dialog, id);
  SetWindowTextA(button, text);
  // The popup buttons are painted through WM_DRAWITEM, so a repaint is requested to show the new
  // text.
  InvalidateRect(button, nullptr, FALSE);
}

// OK is open while the fields give a size and an opacity the blend tables can take.
void updateOk(HWND dialog) {
  char w[32] = "", h[32] = "", o[32] = "";
  wgEditGetText(GetDlgItem(dialog, idWidth), w, sizeof w);
  wgEditGetText(GetDlgItem(dialog, idHeight), h, sizeof h);
  wgEditGetText(GetDlgItem(dialog, idOpacity), o, sizeof o);
  // The numbers land in locals: typing only opens or closes OK, and the settings keep their values
  // until it is pressed.
  uint32_t width = 0, height = 0, opacity = 0;
  EnableWindow(GetDlgItem(dialog, 1), newObjectFieldsValid(w, h, o, &width, &height, &opacity) ? TRUE : FALSE);
}

// Lays out labels at x 8 and fields from x 80, in rows 28 apart (32, 60, 88, 116). The edits and
// buttons start empty and are filled by WM_INITDIALOG, so this must run before any GetDlgItem on
// them.
void createControls(HWND dialog) {
  wgStaticCreate(dialog, "Name", 8, 32, 48, 20, idLabel);
  wgEditCreate(dialog, "", 80, 32, 200, 20, idName);
  wgStaticCreate(dialog, "Dimensions", 8, 60, 56, 20, idLabel);
  wgEditCreate(dialog, "", 80, 60, 40, 20, idWidth);
  wgStaticCreate(dialog, "by", 128, 60, 20, 20, idLabel);
  wgEditCreate(dialog, "", 164, 60, 40, 20, idHeight);
  wgStaticCreate(dialog, "pixels", 212, 60, 64, 20, idLabel);
  wgStaticCreate(dialog, "Blend mode", 8, 88, 64, 20, idLabel);
  wgButtonCreate(dialog, "", 80, 88, 100, 20, idBlend);
  wgStaticCreate(dialog, "Opacity", 208, 88, 44, 20, idLabel);
  wgEditCreate(dialog, "", 252, 88, 28, 20, idOpacity);
  wgStaticCreate(dialog, "Contents", 8, 116, 64, 20, idLabel);
  wgButtonCreate(dialog, "", 80, 116, 128, 20, idContents);
}

LRESULT CALLBACK newObjectDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      // Releases menus left by an earlier run before their handles are overwritten.
      destroyMenus();
      settings.blendMenu = blendMenuPopupCreate();
      settings.contentsMenu = CreatePopupMenu();
      for (const ContentsItem& c : contentsItems) AppendMenuA(settings.contentsMenu, MF_STRING, c.id, c.text);
      createControls(dialog);
      wgEditSetText(GetDlgItem(dialog, idName), settings.name);
      wgEditSetInt(GetDlgItem(dialog, idWidth), int32_t(settings.width), 1);
      wgEditSetInt(GetDlgItem(dialog, idHeight), int32_t(settings.height), 1);
      wgEditSetInt(GetDlgItem(dialog, idOpacity), int32_t(settings.opacity), 1);
      // Replays the stored choices as if picked from the menus, which sets the button texts. They
      // are sent rather than posted, so the texts are in place before the dialog shows.
      SendMessageA(dialog, WM_COMMAND, settings.blendId, 0);
      SendMessageA(dialog, WM_COMMAND, settings.contents, 0);
      updateOk(dialog);
      return 1;
    }
    case WM_DRAWITEM: {
      const DRAWITEMSTRUCT* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (!item) break;
      if (item->CtlID == idBlend || item->CtlID == idContents) return wgPopupButtonDraw(item);
      break;
    }
    case WM_DESTROY: destroyMenus(); break;
    case WM_COMMAND: {
      uint32_t id = LOWORD(wParam);
      switch (id) {
        case 1: {
          // A command with id 1 does not by itself prove that OK is enabled, so the state is
          // checked here.
          if (!IsWindowEnabled(GetDlgItem(dialog, 1))) return 0;
          char w[32] = "", h[32] = "", o[32] = "";
          wgEditGetText(GetDlgItem(dialog, idWidth), w, sizeof w);
          wgEditGetText(GetDlgItem(dialog, idHeight), h, sizeof h);
          wgEditGetText(GetDlgItem(dialog, idOpacity), o, sizeof o);
          // Parses the fields again, now straight into the settings. newObjectFieldsValid writes
          // nothing unless all three pass, so a refusal cannot leave them half updated.
          if (!newObjectFieldsValid(w, h, o, &settings.width, &settings.height, &settings.opacity)) return 0;
          wgEditGetText(GetDlgItem(dialog, idName), settings.name, sizeof settings.name);
          wgWindowClose(dialog, 1);
          return 0;
        }
        case 2: wgWindowClose(dialog, 0); return 0;
        case idBlend: showMenuUnder(dialog, idBlend, settings.blendMenu); return 0;
        case idContents: showMenuUnder(dialog, idContents, settings.contentsMenu); return 0;
        // Only the low word of wParam is looked at, so every notification from these fields
        // rechecks OK, whatever its code.
        case idWidth:
        case idHeight:
        case idOpacity: updateOk(dialog); return 0;
        default: break;
      }
      uint32_t mode = 0;
      // Ids that are not controls are tried as blend commands first, then as contents. The choice
      // is stored at once, so it stays even if the dialog is cancelled, unlike the text fields.
      if (blendMenuModeForCommand(id, &mode)) {
        for (uint32_t i = 0; i < blendMenuItemCount; ++i)
          if (blendMenuEntries()[i].command == id) setButton(dialog, idBlend, blendMenuEntries()[i].text);
        settings.blendId = id;
        return 0;
      }
      for (const ContentsItem& c : contentsItems)
        if (c.id == id) {
          setButton(dialog, idContents, c.text);
          settings.contents = id;
        }
      return 0;
    }
  }
  return 0;
}

// A whole number of at most 9 digits and nothing else.
int readUnsigned(const char* text, uint32_t* out) {
  uint32_t value = 0, digits = 0;
  for (const char* c = text; *c; ++c) {
    // Nine digits give at most 999999999, so the value cannot overflow 32 bits. Leading zeros
    // count as digits: "0120" gives 120, but "0000000001" is refused, as are "-5" and "12 ".
    if (*c < '0' || *c > '9' || ++digits > 9) return 0;
    value = value * 10 + uint32_t(*c - '0');
  }
  if (!digits) return 0;
  *out = value;
  return 1;
}

}  // namespace

// The blend-mode popup: the items of menu 346 with its separators, from the one table.
HMENU blendMenuPopupCreate() {
  HMENU menu = CreatePopupMenu();
  if (!menu) return nullptr;
  const BlendMenuEntry* e = blendMenuEntries();
  for (uint32_t i = 0; i < blendMenuItemCount; ++i) {
    AppendMenuA(menu, MF_STRING, e[i].command, e[i].text);
    // Separators follow the items at indexes 0, 5 and 10, giving groups of one, five and five
    // items before the rest. These positions depend on the order of the table and must change with
    // it.
    if (i == 0 || i == 5 || i == 10) AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
  }
  return menu;
}

NewObjectSettings* newObjectGetSettings() { return &settings; }

// Checks all three texts before writing any output, so on failure the caller's values stay as they
// were. Any output pointer may be null. Width and height must be at least 1, while opacity runs
// from 0 to 255 with 0 allowed.
int newObjectFieldsValid(const char* width, const char* height, const char* opacity, uint32_t* w, uint32_t* h,
                         uint32_t* o) {
  uint32_t a = 0, b = 0, c = 0;
  if (!width || !height || !opacity || !readUnsigned(width, &a) || !readUnsigned(height, &b) ||
      !readUnsigned(opacity, &c))
    return 0;
  if (a < 1 || b < 1 || c > 255) return 0;
  if (w) *w = a;
  if (h) *h = b;
  if (o) *o = c;
  return 1;
}

// Builds the object completely before it enters the project's list, so rendering never meets one
// without image, mask or position. The limits are checked again because the settings need not come
// from the dialog.
Object* newObjectCreate(Project* project, const NewObjectSettings* s) {
  if (!project || !s || s->width < 1 || s->height < 1 || s->opacity > 255) return nullptr;
  // Black is the starting value and so also covers the Black choice. Transparent gets white
  // pixels, hidden by an empty mask.
  uint8_t color[3] = {0, 0, 0};
  if (s->contents == newObjectContentsBackground) colorGetSecond(color, colorModeRgb);
  else if (s->contents == newObjectContentsForeground) colorGetFirst(color, colorModeRgb);
  else if (s->contents == newObjectContentsWhite || s->contents == newObjectContentsTransparent)
    color[0] = color[1] = color[2] = 255;
  Object* object = nullptr;
  Image* image = nullptr;
  Image* mask = nullptr;
  // imageCreate refuses sizes whose byte count does not fit.
  if (s->width <= 0x7FFFFFFFu && s->height <= 0x7FFFFFFFu) {
    // Each allocation is tried only if the one before it succeeded, so the single test below
    // catches every failure. The size limit above keeps the casts to int32_t from turning
    // negative.
    object = objectCreateImage();
    if (object) image = imageCreate(int32_t(s->width), int32_t(s->height), int32_t(projectGetColorMode(project)));
    if (image) mask = imageCreate(int32_t(s->width), int32_t(s->height), colorModeGray);
  }
  if (!object || !image || !mask) {
    // The images are not yet attached to the object, so they have to be freed separately.
    imageFree(image);
    imageFree(mask);
    if (object) objectFree(object);
    wgMessageBox(projectGetWindow(project), "Not enough memory!", "Ardentia Error", MB_OK);
    return nullptr;
  }
  imageFillColor(image, color, colorModeRgb);
  // The mask holds the transparency: cleared makes every pixel invisible, full makes the object
  // opaque before its opacity is applied.
  if (s->contents == newObjectContentsTransparent) imageClear(mask);
  else imageSetFull(mask);
  // From here the image and mask belong to the object, so the later failure path frees only the
  // object.
  objectSetImage(object, image);
  objectSetMask(object, mask);
  objectSetName(object, s->name);
  objectSetOpacity(object, s->opacity);
  // Stays 0 if the stored id is not a blend command.
  uint32_t mode = 0;
  blendMenuModeForCommand(s->blendId, &mode);
  objectSetBlendMode(object, mode);
  // Halves of signed differences: a larger object overhangs the canvas on both sides alike.
  const int64_t x = (int64_t(projectGetWidth(project)) - int64_t(s->width)) / 2;
  // With a canvas height of 600 and an object height of 700, y is -50, so 50 rows overhang at the
  // top and 50 at the bottom. Odd differences round towards zero: -3 gives -1.
  const int64_t y = (int64_t(projectGetHeight(project)) - int64_t(s->height)) / 2;
  objectSetPosition(object, int32_t(x), int32_t(y), 0);
  objectUpdatePreview(object);
  ObjectList* list = projectGetObjectList(project);
  projectRenderLock(project);
  // Inserting at the current count puts the object on top. The lock keeps rendering off the list
  // while it changes.
  int inserted = objectListInsert(list, object, objectListCount(list));
  projectRenderUnlock(project);
  if (!inserted) {
    objectFreeDetached(object);
    wgMessageBox(projectGetWindow(project), "Not enough memory!", "Ardentia Error", MB_OK);
    return nullptr;
  }
  // Everything that shows or records the object comes after the insertion, since until then it is
  // not part of the project.
  projectRedrawObject(project, object);
  objectListItemInsert(project, object);
  historyAddObjectInsertion(project, object, "New Object");
  objectsPaletteRefresh();
  projectSetFlags(project, projectFlagModified);
  return object;
}

LRESULT cmdNewObject(HWND window, WPARAM, LPARAM) {
  Project* project = projectGetActive();
  if (!project) return 0;
  // The size starts as the canvas size on every run, replacing what was typed the last time.
  settings.width = uint32_t(projectGetWidth(project));
  settings.height = uint32_t(projectGetHeight(project));
  HWND owner = FindWindowA("MainScreenClass", nullptr);
  if (!owner) owner = window;
  INT_PTR result = wgDialogBox(owner, "New Object...", 0, 0, 300, 184, newObjectDialogProc, 0);
  // Does nothing if WM_DESTROY has already released the menus.
  destroyMenus();
  if (result == 1) newObjectCreate(project, &settings);
  return 0;
}
