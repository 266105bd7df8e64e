// The Mask menu's whole-selection commands: Select All, Feather..., Deselect, Inverse selection and
// the Load and Save Selection placeholders.
#include "commands/selectionCommands.h"

#include <cstring>

#include "image/blit.h"
#include "image/geometry.h"
#include "image/masked.h"
#include "shell/commandHandlers.h"
#include "shell/history/history.h"
#include "shell/project/display.h"
#include "shell/project/project.h"
#include "shell/startup.h"
#include "tools/selection.h"
#include "wg/button.h"
#include "wg/edit.h"
#include "wg/messageBox.h"
#include "wg/popupMenu.h"
#include "wg/scheme.h"
#include "wg/window.h"

namespace {

// The two dialogs reuse one range of numbers: 2048 and 2049 are the label and the field in Feather
// but the Project and Object buttons in Load Selection. GetDlgItem searches a single dialog, so
// the double use does no harm.
enum { idRadiusLabel = 2048, idRadius = 2049, idProjectButton = 2048, idObjectButton = 2049, idChannelButton = 2050 };
enum { loadSelectionFirstProject = 41000 };

// cmdFeather hands the address of this to the dialog, which writes it on OK alone; the last
// accepted radius is therefore the next one proposed.
uint32_t featherRadius = 20;

HWND backgroundWindow() { return FindWindowA("MainScreenClass", nullptr); }

// The answer to WM_CTLCOLORSTATIC for both dialogs: Windows paints the label's background with the
// returned brush, and the transparent mode keeps the text from drawing a box of its own over it.
INT_PTR staticColors(WPARAM wParam) {
  HDC dc = reinterpret_cast<HDC>(wParam);
  SetTextColor(dc, wgGetSysColor(8));
  SetBkMode(dc, TRANSPARENT);
  return reinterpret_cast<INT_PTR>(wgGetSysColorBrush(15));
}

// Returns the cursor that was showing, which the caller must set again when the work is done.
HCURSOR waitCursor() { return SetCursor(LoadCursor(nullptr, IDC_WAIT)); }

}  // namespace

uint32_t featherGetRadius() { return featherRadius; }

// The radius pointer arrives as lParam of WM_INITDIALOG and is kept in the window's user data for
// the later messages. A null pointer is tolerated: the field shows 0 and OK stores nothing.
LRESULT CALLBACK featherDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  uint32_t* radius = reinterpret_cast<uint32_t*>(GetWindowLongPtrA(dialog, GWLP_USERDATA));
  switch (message) {
    case WM_INITDIALOG:
      radius = reinterpret_cast<uint32_t*>(lParam);
      SetWindowLongPtrA(dialog, GWLP_USERDATA, LONG_PTR(radius));
      wgStaticCreate(dialog, "Radius", 20, 32, 48, 20, idRadiusLabel);
      wgEditCreate(dialog, "", 76, 32, 32, 20, idRadius);
      wgEditSetIntQuiet(GetDlgItem(dialog, idRadius), int32_t(radius ? *radius : 0), 1, 0);
      return 1;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case 1: {
          int32_t value = 0;
          wgEditGetInt(GetDlgItem(dialog, idRadius), &value, 1);
          // The cast lets one range test refuse negative input too: -5 becomes 4294967291, far
          // above 255. An unread field leaves value at 0, which fails the lower limit.
          const uint32_t asked = uint32_t(value);
          if (asked >= 1 && asked <= 255) {
            if (radius) *radius = asked;
            wgWindowClose(dialog, 1);
          } else {
            wgMessageBox(dialog, "Invalid radius. Please insert a value between 1 and 255", "Ardentia...", MB_OK);
            // A refused value leaves the dialog open, with the last accepted radius back in the
            // field.
            wgEditSetIntQuiet(GetDlgItem(dialog, idRadius), int32_t(radius ? *radius : 0), 1, 0);
          }
          return 0;
        }
        case 2: wgWindowClose(dialog, 0); return 0;
      }
      return 0;
    case WM_CLOSE: wgWindowClose(dialog, 0); return 0;
    case WM_CTLCOLORSTATIC: return staticColors(wParam);
  }
  return 0;
}

// Returns 0 just for a missing project or mask. An empty selection counts as success with nothing
// to blur, so a caller can't tell it from a finished blur.
int selectionFeather(Project* project, uint32_t radius) {
  if (!project || !projectGetSelectionMask(project)) return 0;
  Rect bounds = {0, 0, 0, 0};
  projectGetSelectionBounds(project, &bounds);
  if (rectWidth(&bounds) <= 0 || rectHeight(&bounds) <= 0) return 1;
  projectRenderLock(project);
  imageGaussianBlur(projectGetSelectionMask(project), int32_t(radius), &bounds);
  projectRenderUnlock(project);
  return 1;
}

int historyAddSelectionRect(Project* project, const Rect* rect, const char* title) {
  if (!project || !rect) return 0;
  // The step takes an origin and a size: a rectangle from (10, 20) to (60, 50) goes on as 10, 20,
  // 50, 30.
  return selectionSaveStep(project, rect->left, rect->top, rectWidth(rect), rectHeight(rect), title,
                           historyIconCanvas);
}

LRESULT cmdSelectAll(HWND, WPARAM, LPARAM) {
  Project* project = projectGetActive();
  if (!project) return 0;
  HCURSOR previous = waitCursor();
  selectionSelectAll(projectGetView(project));
  SetCursor(previous);
  return 1;
}

// The order matters: ask for the radius, save the old mask, blur, work out the bounds again,
// repaint. The return value is 0 on success as well as on cancel, so it tells a caller nothing.
LRESULT cmdFeather(HWND, WPARAM, LPARAM) {
  Project* project = projectGetActive();
  if (!project || !projectGetSelectionMask(project)) return 0;
  if (wgDialogBox(backgroundWindow(), "Feather...", 0, 0, 200, 100, featherDialogProc, LPARAM(&featherRadius)) != 1)
    return 0;
  Rect bounds = {0, 0, 0, 0}, grown;
  projectGetSelectionBounds(project, &bounds);
  grown = bounds;
  // The undo step and the repaint use the bounds widened by the radius on each side, 80 to 220 for
  // 100 to 200 with radius 20, while selectionFeather fetches the plain bounds for itself.
  rectInflate(&grown, int32_t(featherRadius), int32_t(featherRadius));
  // Without the saved rectangle the blur could not be undone: nothing changes then.
  if (!historyAddSelectionRect(project, &grown, "Feather Selection")) return 0;
  selectionFeather(project, featherRadius);
  projectUpdateSelectionBounds(project);
  displayRenderRect(project, grown.left, grown.top, rectWidth(&grown), rectHeight(&grown));
  return 0;
}

// The undo step is saved before anything is cleared, since the clear destroys the samples it
// needs. When saving fails the command stops with the selection intact, yet still returns 1.
LRESULT cmdSelectNone(HWND, WPARAM, LPARAM) {
  Project* project = projectGetActive();
  if (!project) return 0;
  Rect bounds = {0, 0, 0, 0};
  projectGetSelectionBounds(project, &bounds);
  if (!historyAddSelectionRect(project, &bounds, "Select None")) return 1;
  Image* mask = projectGetSelectionMask(project);
  // Without the quick mask state or a mask, no samples are touched and no redraw is requested;
  // just the bounds and the flag below are reset.
  if (projectIsQuickMask(project) && mask) {
    projectRenderLock(project);
    imageBlit(mask, mask, 0, 0, mask->width, mask->height, 0, 0, blitClear);
    projectRenderUnlock(project);
    displayRenderRect(project, 0, 0, projectGetWidth(project), projectGetHeight(project));
  }
  std::memset(project->selectionBounds, 0, sizeof project->selectionBounds);
  std::memset(project->selectionBoundsShown, 0, sizeof project->selectionBoundsShown);
  projectClearFlags(project, projectFlagSelection);
  return 1;
}

// Unlike Select All, this does nothing unless projectIsQuickMask holds. The result is that of
// selectionInvert brought down to 0 or 1.
LRESULT cmdInverseSelection(HWND, WPARAM, LPARAM) {
  Project* project = projectGetActive();
  if (!project || !projectIsQuickMask(project)) return 0;
  HCURSOR previous = waitCursor();
  const int ran = selectionInvert(projectGetView(project));
  SetCursor(previous);
  return ran ? 1 : 0;
}

// The procedure owns the popup menu of project names: created at WM_INITDIALOG, held in the user
// data, destroyed at WM_DESTROY. The three buttons carry fixed texts that don't depend on the open
// projects.
LRESULT CALLBACK loadSelectionDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  HMENU projects = reinterpret_cast<HMENU>(GetWindowLongPtrA(dialog, GWLP_USERDATA));
  switch (message) {
    case WM_INITDIALOG: {
      projects = CreatePopupMenu();
      SetWindowLongPtrA(dialog, GWLP_USERDATA, LONG_PTR(projects));
      UINT id = loadSelectionFirstProject;
      // If the menu could not be created the loop is skipped and the dialog still opens; the
      // Project button then does nothing. Ids count up from 41000, so the third project gets
      // 41002.
      for (Project* p = projectGetFirst(); p && projects; p = projectGetNext(p)) {
        char name[256] = "";
        projectGetName(p, name, sizeof name);
        // AppendMenuA copies the text, so the buffer may be reused for the next project.
        AppendMenuA(projects, MF_STRING, id++, name);
      }
      wgStaticCreate(dialog, "Project", 8, 28, 64, 20, -1);
      wgButtonCreate(dialog, "Test.jpg", 72, 28, 128, 20, idProjectButton);
      wgStaticCreate(dialog, "Object", 8, 56, 64, 20, -1);
      wgButtonCreate(dialog, "eyes", 72, 56, 128, 20, idObjectButton);
      wgStaticCreate(dialog, "Channel", 8, 84, 64, 20, -1);
      wgButtonCreate(dialog, "Alpha", 72, 84, 128, 20, idChannelButton);
      return 1;
    }
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case idProjectButton: {
          RECT r;
          GetWindowRect(GetDlgItem(dialog, idProjectButton), &r);
          // A project chosen here changes nothing.
          if (projects) wgTrackPopupMenu(projects, TPM_RETURNCMD, r.left, r.bottom, 0, dialog, nullptr);
          return 0;
        }
        case 1: wgWindowClose(dialog, 1); return 0;
        case 2: wgWindowClose(dialog, 0); return 0;
      }
      return 0;
    case WM_DRAWITEM: {
      const DRAWITEMSTRUCT* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      // The range test relies on the three button ids being consecutive, 2048 to 2050.
      if (item && item->CtlID >= idProjectButton && item->CtlID <= idChannelButton) return wgPopupButtonDraw(item);
      return 0;
    }
    case WM_DESTROY:
      // A popup menu that belongs to no window is not freed by Windows, so it must be destroyed
      // here.
      if (projects) DestroyMenu(projects);
      SetWindowLongPtrA(dialog, GWLP_USERDATA, 0);
      return 0;
    case WM_CTLCOLORSTATIC: return staticColors(wParam);
  }
  return 0;
}

LRESULT cmdLoadSelection(HWND, WPARAM, LPARAM) {
  Project* project = projectGetActive();
  if (!project) return 0;
  // The result is dropped, so OK and Cancel end alike.
  wgDialogBox(projectGetWindow(project), "Load Selection...", 0, 0, 256, 232, loadSelectionDialogProc, 0);
  return 0;
}

LRESULT cmdSaveSelection(HWND window, WPARAM, LPARAM) {
  wgMessageBox(window, "N/A Beta: Save Selection", "Ardentia", MB_OK);
  return 0;
}
