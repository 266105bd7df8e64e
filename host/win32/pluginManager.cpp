// The Plug-In Manager window of the Plug-Ins command: a class label, a class button and a file
// list of the first drive. It shows nothing of the registry yet.
#include <windows.h>

#include "host/pluginStartup.h"
#include "wg/button.h"
#include "wg/fileList.h"
#include "wg/scheme.h"
#include "wg/window.h"

namespace {

enum { classLabelId = 2048, classButtonId = 2049, folderListId = 2050 };

LRESULT CALLBACK pluginManagerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_INITDIALOG: {
      HINSTANCE instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(window, GWLP_HINSTANCE));
      HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
      HWND label = CreateWindowExA(0, "STATIC", "Class", WS_CHILD | WS_VISIBLE, 8, 32, 48, 20, window,
                                   reinterpret_cast<HMENU>(classLabelId), instance, nullptr);
      if (label) SendMessageA(label, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
      wgButtonCreate(window, "N/A", 64, 32, 196, 20, classButtonId);
      HWND list = wgFileListCreate(window, "dir", 64, 64, 256, 256, folderListId);
      if (list) wgFileListScan(list, "C:\\*.*", 1);
      return 1;
    }
    case WM_CTLCOLORSTATIC:
      SetTextColor(reinterpret_cast<HDC>(wParam), wgGetSysColor(COLOR_WINDOWTEXT));
      SetBkColor(reinterpret_cast<HDC>(wParam), wgGetSysColor(COLOR_BTNFACE));
      return reinterpret_cast<LRESULT>(wgGetSysColorBrush(COLOR_BTNFACE));
    case WM_DRAWITEM:
      if (wParam == classButtonId) return wgPopupButtonDraw(reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
      return 0;
    case WM_COMMAND:
      if (LOWORD(wParam) == IDOK) wgWindowClose(window, 1);
      else if (LOWORD(wParam) == IDCANCEL) wgWindowClose(window, 0);
      return 0;
    default:
      return 0;
  }
}

}  // namespace

LRESULT pluginManagerOpen(HWND window, WPARAM wParam, LPARAM lParam) {
  (void)wParam;
  (void)lParam;
  // The full-screen window holds the frame the command comes from.
  HWND owner = window ? GetAncestor(window, GA_ROOT) : nullptr;
  return wgDialogBox(owner, "Plug-In Manager...", 0, 0, 400, 400, pluginManagerProc, 0);
}
