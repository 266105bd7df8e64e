/*
 * Asks for size, resolution, color mode and contents in a dialog and builds a project from the
 * answers. One static settings object carries them: the dialog procedure fills it as the user
 * types or picks from popup menus, and the creation step reads it after OK. Menu choices come back
 * as WM_COMMAND messages, and those that affect the canvas size run one shared check that shows
 * the byte size and opens or shuts the OK button. That check and the creation step use the same
 * pixel conversion, so they agree on which sizes are usable.
 */
#include <cmath>
#include <cstdio>
#include <cstring>

#include "commands/canvasCommands.h"
#include "commands/projectCommands.h"
#include "image/fill.h"
#include "image/image.h"
#include "image/object.h"
#include "image/objectList.h"
#include "shell/canvasPresetMenu.h"
#include "shell/fileSizeFormat.h"
#include "shell/project/project.h"
#include "shell/project/projectServices.h"
#include "shell/units.h"
#include "wg/button.h"
#include "wg/edit.h"
#include "wg/messageBox.h"
#include "wg/popupMenu.h"
#include "wg/window.h"

namespace {

// Lives as long as the process, so the last width, height, resolution, mode and contents seed the
// next dialog. Numbers are stored while the user types and therefore survive Cancel, whereas the
// units are reset each time the dialog opens.
NewProjectSettings settings = {nullptr, nullptr, nullptr, nullptr, nullptr, 0, 0, 800.0f, 800.0f, 72.2f,
                               4, 4, 0, 8, "New", newProjectContentsBlack};

// WM_DRAWITEM tests the range idFormat to idContents, so a new drop button has to fall inside it.
// Preset ids grow upward from 50000 and the modes sit just below, which keeps the two from
// meeting.
enum {
  idFormat = 16384,
  idName = 16385,
  idWidth = 16386,
  idHeight = 16387,
  idWidthUnit = 16388,
  idHeightUnit = 16389,
  idResolution = 16390,
  idResolutionUnit = 16391,
  idColorMode = 16392,
  idCanvasSize = 16393,
  idContents = 16394,
  presetFirstId = 50000,
  modeGrey = 49999,
  modeRgb = 49998,
  modeCmyk = 49997
};

// The id is the menu command, and the code is the unit number stored in the settings and given to
// the conversion.
struct UnitItem {
  uint32_t id;
  const char* name;
  uint32_t code;
};
// Sorted by name, so the ids are out of sequence (pixels is 40401, percent 40402). A choice must
// be found by searching for its id, not by subtracting a base.
const UnitItem unitItems[] = {{40399, "centimeters", 0}, {40400, "inches", 1}, {40402, "percent", 2},
                              {40403, "picas", 3},       {40401, "pixels", 4}, {40404, "points", 5}};

void setText(HWND dialog, int id, const char* text) { SetWindowTextA(GetDlgItem(dialog, id), text); }

// TPM_RETURNCMD makes the menu return the chosen id, with 0 for a dismissed menu. The id is
// posted, not sent, so the choice is handled after the button's own command has finished.
void showMenuUnder(HWND dialog, int id, HMENU menu) {
  RECT r;
  GetWindowRect(GetDlgItem(dialog, id), &r);
  uint32_t chosen = wgTrackPopupMenu(menu, TPM_RETURNCMD, r.left, r.bottom, 0, dialog, nullptr);
  if (chosen) PostMessageA(dialog, WM_COMMAND, chosen, 0);
}

void updateSize(HWND dialog) {
  float w = 0, h = 0, r = 0;
  // The single & makes all three reads run even when an earlier one fails.
  int ok = wgEditGetFloat(GetDlgItem(dialog, idWidth), &w, 0) & wgEditGetFloat(GetDlgItem(dialog, idHeight), &h, 0) &
           wgEditGetFloat(GetDlgItem(dialog, idResolution), &r, 0);
  // Parsed numbers are stored even if they give no canvas, such as a width of 0; the disabled OK
  // button keeps them from being used.
  if (ok) {
    settings.width = w;
    settings.height = h;
    settings.resolution = r;
  }
  int32_t pw = ok ? newProjectPixels(w, settings.widthUnit, r, settings.resolutionUnit) : 0;
  int32_t ph = ok ? newProjectPixels(h, settings.heightUnit, r, settings.resolutionUnit) : 0;
  // Each value must be a positive number that gives at least one pixel.
  if (ok && w > 0 && h > 0 && r > 0 && pw > 0 && ph > 0) {
    char text[64];
    fileSizeFormat(canvasByteSize(w, settings.widthUnit, h, settings.heightUnit, r, settings.resolutionUnit,
                                  settings.colorMode),
                   text, sizeof text);
    setText(dialog, idCanvasSize, text);
    EnableWindow(GetDlgItem(dialog, 1), TRUE);
  } else {
    setText(dialog, idCanvasSize, "--");
    EnableWindow(GetDlgItem(dialog, 1), FALSE);
  }
}

// Runs on WM_DESTROY and again after the dialog returns. Clearing each handle is what makes the
// second call harmless.
void destroyMenus() {
  HMENU* menus[] = {&settings.presetMenu, &settings.unitsMenu, &settings.resolutionUnitsMenu, &settings.colorModeMenu,
                    &settings.contentsMenu};
  for (HMENU* m : menus) {
    if (*m) DestroyMenu(*m);
    *m = nullptr;
  }
}

void makeMenus() {
  // Also sets presetEndId, the exclusive upper bound that WM_COMMAND uses to recognize a preset.
  settings.presetMenu = presetMenuCreate(presetFirstId, &settings.presetEndId);
  settings.unitsMenu = CreatePopupMenu();
  // Percent (code 2) is greyed here, and the WM_COMMAND handler refuses it as well.
  for (const UnitItem& u : unitItems)
    AppendMenuA(settings.unitsMenu, MF_STRING | (u.code == 2 ? MF_GRAYED : 0), u.id, u.name);
  settings.resolutionUnitsMenu = CreatePopupMenu();
  AppendMenuA(settings.resolutionUnitsMenu, MF_STRING, 40411, "dots / inch");
  AppendMenuA(settings.resolutionUnitsMenu, MF_STRING, 40412, "dots / centimeter");
  settings.colorModeMenu = CreatePopupMenu();
  AppendMenuA(settings.colorModeMenu, MF_STRING, modeGrey, "Grayscale");
  AppendMenuA(settings.colorModeMenu, MF_STRING, modeRgb, "RGB");
  AppendMenuA(settings.colorModeMenu, MF_STRING, modeCmyk, "CMYK");
  settings.contentsMenu = CreatePopupMenu();
  // The contents values double as command ids, so the handler can store the id itself in
  // settings.contents.
  AppendMenuA(settings.contentsMenu, MF_STRING, newProjectContentsTransparent, "Transparent");
  AppendMenuA(settings.contentsMenu, MF_STRING, newProjectContentsWhite, "White");
  AppendMenuA(settings.contentsMenu, MF_STRING, newProjectContentsBlack, "Black");
}

void createControls(HWND dialog) {
  const char* labels[] = {"Name", "Format", "Width", "Height", "Resolution", "Color mode", "Contents", "Canvas size"};
  // These rows must match the y positions of the controls created below.
  const int ys[] = {32, 64, 96, 124, 152, 180, 208, 236};
  // Each label has the room up to its control, so that none is cut or wrapped.
  for (int i = 0; i < 8; ++i) wgStaticCreate(dialog, labels[i], 8, ys[i], 70, 20, -1);
  wgEditCreate(dialog, "", 80, 32, 200, 20, idName);
  wgButtonCreate(dialog, "Resolution", 80, 64, 200, 20, idFormat);
  wgEditCreate(dialog, "", 80, 96, 48, 20, idWidth);
  // The captions "pixels" and "dots / inch" have to agree with the units WM_INITDIALOG sets, since
  // nothing rewrites them until the user picks another unit.
  wgButtonCreate(dialog, "pixels", 136, 96, 96, 20, idWidthUnit);
  wgEditCreate(dialog, "", 80, 124, 48, 20, idHeight);
  wgButtonCreate(dialog, "pixels", 136, 124, 96, 20, idHeightUnit);
  wgEditCreate(dialog, "", 80, 152, 48, 20, idResolution);
  wgButtonCreate(dialog, "dots / inch", 136, 152, 96, 20, idResolutionUnit);
  wgButtonCreate(dialog, "", 80, 180, 128, 20, idColorMode);
  wgButtonCreate(dialog, "", 80, 208, 128, 20, idContents);
  wgStaticCreate(dialog, "--", 80, 236, 64, 20, idCanvasSize);
}

}  // namespace

NewProjectSettings* newProjectGetSettings() { return &settings; }

// Returns whole pixels, or 0 for any value that gives no usable canvas. The fraction is dropped: a
// converted 144.4 becomes 144, and 0.9 is refused.
int32_t newProjectPixels(float value, uint32_t unit, float resolution, uint32_t resolutionUnit) {
  double pixels = 0;
  // Written as negated comparisons so that NaN is refused along with zero and negative numbers.
  if (!(value > 0) || !(resolution > 0)) return 0;
  if (!unitConvert(value, unit, &pixels, 4, resolution, resolutionUnit)) return 0;
  // The upper limit keeps the cast below inside the 32-bit range.
  if (!(pixels >= 1) || pixels > 1e9) return 0;
  return int32_t(pixels);
}

LRESULT CALLBACK newProjectDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      settings.widthUnit = settings.heightUnit = 4;
      settings.resolutionUnit = 0;
      makeMenus();
      createControls(dialog);
      wgEditSetText(GetDlgItem(dialog, idName), "New");
      wgEditSetFloat(GetDlgItem(dialog, idWidth), settings.width, 1);
      wgEditSetFloat(GetDlgItem(dialog, idHeight), settings.height, 1);
      wgEditSetFloat(GetDlgItem(dialog, idResolution), settings.resolution, 1);
      // Any stored mode other than gray or CMYK falls back to RGB.
      uint32_t modeId = settings.colorMode == colorModeGray ? modeGrey : settings.colorMode == colorModeCmyk ? modeCmyk : modeRgb;
      // Sending the commands runs the same branches as a menu choice, which sets the still empty
      // button captions and the settings together.
      SendMessageA(dialog, WM_COMMAND, modeId, 0);
      SendMessageA(dialog, WM_COMMAND, settings.contents, 0);
      updateSize(dialog);
      return 1;
    }
    case WM_DRAWITEM: {
      const DRAWITEMSTRUCT* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      // The range spans the edit fields too, but only owner-drawn controls send this message.
      if (item && item->CtlID >= idFormat && item->CtlID <= idContents) return wgDropButtonDraw(item);
      break;
    }
    case WM_DESTROY: destroyMenus(); break;
    case WM_COMMAND: {
      uint32_t id = LOWORD(wParam);
      switch (id) {
        case 1: {
          // OK stays shut while the values give no canvas.
          if (!IsWindowEnabled(GetDlgItem(dialog, 1))) return 0;
          // Starts empty and is copied whole below, so settings.name must have room for all 256
          // bytes. Cancel leaves the earlier name in place.
          char name[256] = "";
          wgEditGetText(GetDlgItem(dialog, idName), name, sizeof name);
          memcpy(settings.name, name, sizeof name);
          wgWindowClose(dialog, 1);
          return 0;
        }
        case 2: wgWindowClose(dialog, 0); return 0;
        case idFormat: showMenuUnder(dialog, idFormat, settings.presetMenu); return 0;
        case idWidthUnit:
        case idHeightUnit:
          // Width and height share one menu, and its command carries only the unit. This records
          // which button is to receive it.
          settings.unitButton = id;
          showMenuUnder(dialog, int(id), settings.unitsMenu);
          return 0;
        case idResolutionUnit: showMenuUnder(dialog, idResolutionUnit, settings.resolutionUnitsMenu); return 0;
        case idColorMode: showMenuUnder(dialog, idColorMode, settings.colorModeMenu); return 0;
        case idContents: showMenuUnder(dialog, idContents, settings.contentsMenu); return 0;
        // The notification code is not looked at, so every notification from these fields
        // recomputes the size.
        case idWidth:
        case idHeight:
        case idResolution: updateSize(dialog); return 0;
        case 40411: setText(dialog, idResolutionUnit, "dots / inch"); settings.resolutionUnit = 0; updateSize(dialog); return 0;
        case 40412: setText(dialog, idResolutionUnit, "dots / cm"); settings.resolutionUnit = 1; updateSize(dialog); return 0;
        case modeGrey: setText(dialog, idColorMode, "Grayscale"); settings.colorMode = 2; updateSize(dialog); return 0;
        case modeRgb: setText(dialog, idColorMode, "RGB"); settings.colorMode = 8; updateSize(dialog); return 0;
        case modeCmyk: setText(dialog, idColorMode, "CMYK"); settings.colorMode = 16; updateSize(dialog); return 0;
        // Contents is no input of canvasByteSize, so these three choices skip updateSize.
        case newProjectContentsTransparent: setText(dialog, idContents, "Transparent"); settings.contents = id; return 0;
        case newProjectContentsWhite: setText(dialog, idContents, "White"); settings.contents = id; return 0;
        case newProjectContentsBlack: setText(dialog, idContents, "Black"); settings.contents = id; return 0;
        default: break;
      }
      for (const UnitItem& u : unitItems)
        if (u.id == id && u.code != 2) {
          setText(dialog, int(settings.unitButton), u.name);
          if (settings.unitButton == idWidthUnit) settings.widthUnit = u.code;
          else settings.heightUnit = u.code;
          updateSize(dialog);
          return 0;
        }
      // The menu is tested because its item data is read next and destroyMenus clears the handle.
      if (id >= presetFirstId && id < settings.presetEndId && settings.presetMenu) {
        const CanvasPreset* preset = reinterpret_cast<const CanvasPreset*>(menuItemGetData(settings.presetMenu, id, 1));
        if (preset) {
          setText(dialog, idFormat, preset->name);
          wgEditSetFloat(GetDlgItem(dialog, idWidth), preset->width, 1);
          wgEditSetFloat(GetDlgItem(dialog, idHeight), preset->height, 1);
          wgEditSetFloat(GetDlgItem(dialog, idResolution), preset->resolution, 1);
          updateSize(dialog);
        }
      }
      return 0;
    }
  }
  return 0;
}

// Returns a project with an open window, or null after destroying whatever was built.
Project* newProjectCreate(HWND window, const NewProjectSettings* s) {
  if (!s) return nullptr;
  int32_t width = newProjectPixels(s->width, s->widthUnit, s->resolution, s->resolutionUnit);
  int32_t height = newProjectPixels(s->height, s->heightUnit, s->resolution, s->resolutionUnit);
  // A size without pixels takes the same path as a failed projectCreate.
  Project* project = width > 0 && height > 0 ? projectCreate(s->name, width, height, s->colorMode) : nullptr;
  if (!project) {
    wgMessageBox(window, "Not enough memory!", "Ardentia Error", MB_OK);
    return nullptr;
  }
  // Transparent contents add no background object at all.
  if (s->contents != newProjectContentsTransparent) {
    Object* background = objectCreateImage();
    Image* image = imageCreate(width, height, int32_t(s->colorMode));
    Image* mask = imageCreate(width, height, colorModeGray);
    // Nothing is attached to anything else yet, so each piece has to be released separately.
    if (!background || !image || !mask) {
      if (background) objectFree(background);
      imageFree(image);
      imageFree(mask);
      projectDestroy(project);
      wgMessageBox(window, "Not enough memory!", "Ardentia Error", MB_OK);
      return nullptr;
    }
    // Both colors are passed as gray, whatever mode the image has, so the first byte carries the
    // value: 255 for white, 0 for black.
    uint8_t grey[4] = {uint8_t(s->contents == newProjectContentsWhite ? 255 : 0), 0, 0, 0};
    uint8_t opaque[4] = {255, 0, 0, 0};
    imageFillColor(image, grey, colorModeGray);
    imageFillColor(mask, opaque, colorModeGray);
    objectSetImage(background, image);
    objectSetMask(background, mask);
    objectSetName(background, "Background");
    objectUpdatePreview(background);
    // Inserting at the current count appends the object to the end of the list.
    objectListInsert(projectGetObjectList(project), background, objectListCount(projectGetObjectList(project)));
  }
  // Dots per centimeter are turned into dots per inch: 100 becomes 254.
  projectSetResolution(project, s->resolutionUnit == 1 ? s->resolution * 2.54f : s->resolution);
  if (!projectOpenWindow(project)) {
    projectDestroy(project);
    return nullptr;
  }
  projectSetFlags(project, projectFlagModified | projectFlagNoFile);
  menuUpdateState(projectGetActive());
  return project;
}

// Returns 1 only when the dialog closed with OK and the project was opened.
LRESULT cmdNewProject(HWND window, WPARAM, LPARAM) {
  HWND owner = FindWindowA("MainScreenClass", nullptr);
  if (!owner) owner = window;
  INT_PTR result = wgDialogBox(owner, "New Project...", 0, 0, 300, 300, newProjectDialogProc, 0);
  destroyMenus();
  if (result != 1) return 0;
  return newProjectCreate(window, &settings) ? 1 : 0;
}
