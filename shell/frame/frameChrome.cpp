/*
 * Builds and takes down the bars, docks and floating windows around the main frame.
 * frameChromeInstallHooks hands the profile two callbacks, through which a loaded layout makes the
 * docks and sets them open or closed. frameChromeCreate then adds the rest and does a first menu
 * refresh. Both ways go through docksMake, so it can run twice in one start-up.
 */
#include "shell/frame/frameChrome.h"

#include "shell/frame/frameWindows.h"
#include "shell/frame/mainFrame.h"
#include "shell/frame/menuState.h"
#include "shell/frame/paletteContainer.h"
#include "shell/prefs/profile.h"
#include "shell/frame/statusBar.h"
#include "shell/frame/tearOff.h"
#include "wg/palette.h"

namespace {

void docksMake() {
  HWND screen = frameScreen();
  palettesDockCreate(screen, 1);
  commandsDockCreate(screen, 0);
  palettesDockShow(1);
  commandsDockShow(1);
}

void docksApply(uint32_t commandsOpen, uint32_t palettesOpen) {
  docksMake();
  commandsDockSetOpen(commandsOpen ? 1 : 0, 1);
  palettesDockSetOpen(palettesOpen ? 1 : 0, 1);
}

void docksGet(uint32_t* commandsOpen, uint32_t* commandsVisible, uint32_t* palettesOpen, uint32_t* palettesVisible) {
  if (commandsOpen) *commandsOpen = (uint32_t)commandsDockIsOpen();
  if (commandsVisible) *commandsVisible = (uint32_t)commandsDockIsVisible();
  if (palettesOpen) *palettesOpen = (uint32_t)palettesDockIsOpen();
  if (palettesVisible) *palettesVisible = (uint32_t)palettesDockIsVisible();
}

}  // namespace

void frameChromeInstallHooks() {
  ProfileLayoutHooks hooks = {};
  hooks.docksApply = docksApply;
  hooks.docksGet = docksGet;
  profileSetLayoutHooks(&hooks);
  frameDescriptorsSetSource(profileGetDescriptor);
}

int frameChromeCreate(HINSTANCE instance) {
  int registered = tearOffRegisterClass(instance);
  statusBarCreate();
  statusBarShow();
  // Docks that the profile has not made yet open as for a new user.
  bool made = palettesDockGetWindow() && commandsDockGetWindow();
  // The made flag has to be read before this call: afterwards both docks would normally exist, and
  // the open state for a new user would be skipped.
  docksMake();
  if (!made) {
    palettesDockSetOpen(1, 1);
    commandsDockSetOpen(1, 1);
  }
  screenRelayout();
  statusBarRefresh();
  paletteCreateAll();
  if (registered) tearOffCreateAll(frameMain());
  // Laid out again now that the palettes and tear-offs have been created; the first pass had only
  // the docks and the status bar.
  screenRelayout();
  menuStateRefresh(nullptr);
  return registered;
}

void frameChromeDestroy() {
  tearOffDestroyAll();
  palettesDockClose();
  statusBarDestroy();
}
