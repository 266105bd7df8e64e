/*
 * Shows the system open and save dialogs and brings the choice back into a FileRequest.
 * fileRequesterRun turns the request's kind and type list into a dialog number; dialogRun then
 * picks the filter, child template and hook, runs the dialog and splits the returned buffer into
 * path, folder and name. While the dialog is open, one hook centres it and adapts the typed name,
 * and the other passes the selected file to panelProc. The loader and saver filters are cached at
 * file level, so fileRequesterResetFilters must be called if formats are registered after a filter
 * was built.
 */
#include "host/fileRequester.h"

#include <commdlg.h>

#include <cstring>
#include <string>
#include <vector>

#include "host/files/requesterFilters.h"
#include "host/hostLog.h"
#include "host/pluginApi.h"
#include "host/raxoLibrary.h"
#include "host/serverRegistry.h"
#include "wg/messageBox.h"

namespace {

// While this is set, dialogRun and fileRequesterRunShelf call it in place of the system dialogs.
FileRequesterSeam seamProc;
void* seamUser;
FileRequesterPanelProc panelProc;

std::string loaderFilter;
// Kept apart from the text because an empty filter can be a finished result, which must not be
// rebuilt on each call.
bool loaderFilterBuilt;
std::string saverFilter;
bool saverFilterBuilt;

const char allFilesFilter[] = "All Files\0*.*\0";           // the literal adds the final NUL
const char projectFilter[] = "Ardentia Project\0*.kvr\0";

// Child dialog templates built in memory: the picture-information panel and the empty one.
struct TemplateWriter {
  std::vector<WORD> words;
  // Each item must start on a DWORD boundary. The header takes 27 words, so one padding word is
  // added and the first item starts at word 28, byte 56.
  void align() {
    if (words.size() % 2) words.push_back(0);
  }
  void text(const wchar_t* s) {
    while (*s) words.push_back(WORD(*s++));
    words.push_back(0);
  }
  void dword(DWORD v) {
    words.push_back(LOWORD(v));
    words.push_back(HIWORD(v));
  }
  // The items value must equal the number of item calls that follow, because the dialog manager
  // reads that many. The point size and font name belong in the header only because childStyle has
  // DS_SETFONT.
  void header(DWORD style, WORD items, short cx, short cy) {
    dword(style);
    dword(0);
    words.push_back(items);
    words.push_back(0);
    words.push_back(0);
    words.push_back(WORD(cx));
    words.push_back(WORD(cy));
    words.push_back(0);  // no menu
    words.push_back(0);  // default class
    words.push_back(0);  // no title
    words.push_back(8);
    text(L"MS Sans Serif");
  }
  void item(DWORD style, short x, short y, short cx, short cy, WORD id, const wchar_t* label) {
    align();
    dword(style | WS_CHILD | WS_VISIBLE);
    dword(0);
    words.push_back(WORD(x));
    words.push_back(WORD(y));
    words.push_back(WORD(cx));
    words.push_back(WORD(cy));
    words.push_back(id);
    // 0xFFFF says that the next word is a predefined class number and not the start of a class
    // name.
    words.push_back(0xFFFF);
    words.push_back(0x0082);  // static
    text(label);
    words.push_back(0);  // no creation data
  }
};

const DWORD childStyle = WS_CHILD | WS_CLIPSIBLINGS | DS_3DLOOK | DS_CONTROL | DS_SETFONT;

// Builds each template on first use and keeps it for the life of the process, so callers must not
// free the handle. GMEM_FIXED makes the handle a plain pointer that memcpy can fill. After a
// failed allocation the slot stays null and the next call tries again.
HGLOBAL templateHandle(int which) {
  static HGLOBAL panel, empty;
  HGLOBAL& slot = which == fileRequesterPanelTemplate ? panel : empty;
  if (slot) return slot;
  TemplateWriter t;
  if (which == fileRequesterPanelTemplate) {
    t.header(childStyle, 7, 203, 55);
    t.item(SS_ETCHEDFRAME, 7, 7, 189, 41, 0xFFFF, L"");
    t.item(SS_LEFT, 14, 13, 48, 8, 0xFFFF, L"Dimensions:");
    t.item(SS_LEFT, 14, 24, 48, 8, 0xFFFF, L"Color mode:");
    t.item(SS_LEFT, 14, 34, 48, 8, 0xFFFF, L"Compression:");
    t.item(SS_LEFT, 63, 13, 90, 8, fileRequesterPanelDimensions, L"");
    t.item(SS_LEFT, 63, 24, 90, 8, fileRequesterPanelColorMode, L"");
    t.item(SS_LEFT, 63, 34, 90, 8, fileRequesterPanelCompression, L"");
  } else {
    t.header(childStyle, 0, 186, 5);
  }
  size_t bytes = t.words.size() * sizeof(WORD);
  slot = GlobalAlloc(GMEM_FIXED, bytes);
  if (slot) memcpy(slot, t.words.data(), bytes);
  return slot;
}

void centreOnScreen(HWND window) {
  if (!window) return;
  RECT r;
  if (!GetWindowRect(window, &r)) return;
  int w = r.right - r.left, h = r.bottom - r.top;
  // Measured on the primary monitor: a 600 by 400 window on a 1920 by 1080 screen goes to 660,
  // 340.
  int x = (GetSystemMetrics(SM_CXSCREEN) - w) / 2, y = (GetSystemMetrics(SM_CYSCREEN) - h) / 2;
  SetWindowPos(window, HWND_TOP, x, y, 0, 0, SWP_NOSIZE);
  SetForegroundWindow(window);
}

// Rewrites the file-name box after the dialog is ready or the file type changed.
void rewriteNameForType(HWND dialog, const OPENFILENAMEA* ofn) {
  // The hook receives the child dialog made from the template; the name box belongs to its parent,
  // the real file dialog.
  HWND main = GetParent(dialog);
  if (!main || !ofn) return;
  // Filter indexes count from 1, and 0 is taken as the first pair.
  std::string pattern = requesterFilterPattern(ofn->lpstrFilter, 65536, ofn->nFilterIndex ? ofn->nFilterIndex : 1);
  char current[MAX_PATH] = "";
  HWND box = GetDlgItem(main, cmb13);
  if (!box) box = GetDlgItem(main, edt1);
  if (!box) return;
  GetWindowTextA(box, current, sizeof current);
  std::string renamed = requesterRenameForPattern(current, pattern);
  // An empty or too long result leaves the user's text alone.
  if (!renamed.empty() && renamed.size() < MAX_PATH) SetWindowTextA(box, renamed.c_str());
}

// Works on its own buffers, so a cancelled dialog leaves the caller's path, name and folder as
// they were. The request's path and folder are read as start values first and overwritten with the
// result later.
int dialogRun(int dialog, HWND owner, FileRequest* request) {
  const bool several = dialog == fileDialogOpenPictures;
  const bool picture = dialog == fileDialogOpenPicture || several;
  const bool save = dialog == fileDialogSaveProject || dialog == fileDialogSavePicture;
  const char* filter = allFilesFilter;
  size_t filterSize = sizeof allFilesFilter;
  if (dialog == fileDialogSaveProject) {
    filter = projectFilter;
    filterSize = sizeof projectFilter;
  } else if (picture) {
    filter = loaderFilterBuild(raxoGetSession(), &filterSize);
  } else if (dialog == fileDialogSavePicture) {
    filter = saverFilterBuild(&filterSize);
    if (!filter) {
      wgMessageBox(owner, "No savers available!", "Ardentia error...", MB_OK);
      return 0;
    }
  }
  (void)filterSize;

  std::vector<char> file(several ? fileRequesterSeveralBufferSize : fileRequesterBufferSize, 0);
  std::vector<char> folder(file.size(), 0);
  if (request->path) requesterCopyText(file.data(), file.size(), request->path);
  if (request->folder) requesterCopyText(folder.data(), folder.size(), request->folder);

  OPENFILENAMEA ofn;
  memset(&ofn, 0, sizeof ofn);
  ofn.lStructSize = OPENFILENAME_SIZE_VERSION_400A;  // the 76-byte form
  ofn.hwndOwner = owner;
  // With OFN_ENABLETEMPLATEHANDLE this field carries the template memory, not a module.
  ofn.hInstance = (HINSTANCE)templateHandle(picture ? fileRequesterPanelTemplate : fileRequesterEmptyTemplate);
  ofn.lpstrFilter = filter;
  ofn.nFilterIndex = 0;
  ofn.lpstrFile = file.data();
  ofn.nMaxFile = DWORD(file.size());
  ofn.lpstrInitialDir = folder[0] ? folder.data() : nullptr;
  ofn.lpstrTitle = request->title;
  // Explorer style, hook, template (given in memory), read-only box hidden.
  ofn.Flags = OFN_EXPLORER | OFN_ENABLEHOOK | OFN_ENABLETEMPLATEHANDLE | OFN_HIDEREADONLY;
  if (several) ofn.Flags |= OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST;
  ofn.lpfnHook = picture ? requesterPictureHook : requesterCentreHook;

  int confirmed;
  if (seamProc) {
    FileRequesterCall call = {dialog, owner, request->title, filter, ofn.lpstrInitialDir, ofn.Flags,
                              file.data(), uint32_t(file.size()), 0};
    confirmed = seamProc(&call, seamUser);
    ofn.nFilterIndex = call.filterIndex;
    // The last two bytes are cleared so that the list has its double NUL even if the seam filled
    // the whole buffer.
    file.back() = 0;
    if (file.size() > 1) file[file.size() - 2] = 0;
  } else {
    confirmed = save ? GetSaveFileNameA(&ofn) : GetOpenFileNameA(&ofn);
  }
  if (!confirmed) return 0;

  // What came back: one full path, or (several) the folder and the names.
  uint32_t strings = requesterCountStrings(file.data(), file.size());
  if (strings == 0) return 0;
  std::string first(file.data());
  std::string chosenFolder, chosenName;
  // Several picks arrive as separate strings such as C:\Pics, a.bmp, b.bmp, so the folder is the
  // first and the name the second. A single pick arrives as C:\Pics\a.bmp and is cut at its last
  // separator.
  if (several && strings > 1) {
    chosenFolder = first;
    chosenName = file.data() + first.size() + 1;
  } else {
    size_t leaf = first.find_last_of("\\/");
    chosenFolder = leaf == std::string::npos ? std::string() : first.substr(0, leaf);
    chosenName = leaf == std::string::npos ? first : first.substr(leaf + 1);
  }
  if (request->path && request->pathSize) {
    // Only whole strings are copied; the list always ends with an empty string.
    size_t at = 0, used = 0;
    request->path[0] = 0;
    for (uint32_t i = 0; i < strings; ++i) {
      size_t length = strlen(file.data() + at);
      // The 2 covers the string's own NUL and the one that ends the list. With a pathSize of 20,
      // C:\Pics needs 9 and a.bmp brings the need to 15, but b.bmp would need 14 + 5 + 2 = 21 and
      // is left out.
      if (used + length + 2 > request->pathSize) break;
      memcpy(request->path + used, file.data() + at, length + 1);
      used += length + 1;
      at += length + 1;
      request->path[used] = 0;
    }
  }
  if (request->name) requesterCopyText(request->name, request->nameSize, chosenName.c_str());
  if (request->folder) requesterCopyText(request->folder, request->folderSize, chosenFolder.c_str());
  // Counts what fitted into the caller's buffer, not what was picked. With more than one file the
  // folder string is included.
  if (several) request->count = request->path ? requesterCountStrings(request->path, request->pathSize) : strings;
  if (dialog == fileDialogSavePicture) {
    // nFilterIndex counts from 1 and savers from 0, so the third filter gives position 2. This
    // holds only while the filter lists the savers in registry order.
    request->saver = ofn.nFilterIndex >= 1 ? saverAtPosition(ofn.nFilterIndex - 1) : nullptr;
    if (!request->saver) return 0;
  }
  return 1;
}

}  // namespace

// One size serves all three buffers, so each one passed in must have room for that many bytes.
// Only pointers are stored, so the texts and buffers must live as long as the request is used.
void fileRequestSetUp(FileRequest* request, uint32_t kind, const char* title, const char* typeList, char* folder,
                      char* name, char* path, uint32_t size) {
  if (!request) return;
  *request = FileRequest{};
  request->kind = kind;
  request->title = title;
  request->typeList = typeList;
  request->folder = folder;
  request->folderSize = folder ? size : 0;
  request->name = name;
  request->nameSize = name ? size : 0;
  request->path = path;
  request->pathSize = path ? size : 0;
}

int fileRequesterRun(HWND window, FileRequest* request) {
  if (!request) return 0;
  request->result = 0;
  // The match is exact, semicolon included; a null list or another text means a request without
  // pictures.
  const bool pictures = request->typeList && strcmp(request->typeList, "ImageFile;") == 0;
  int dialog = 0;
  switch (request->kind) {
    case fileRequestOpen: dialog = pictures ? fileDialogOpenPicture : fileDialogOpenFile; break;
    case fileRequestSave: dialog = pictures ? fileDialogSavePicture : fileDialogSaveProject; break;
    // Without pictures this is the single-file dialog, so the request's count is not written.
    case fileRequestOpenSeveral: dialog = pictures ? fileDialogOpenPictures : fileDialogOpenFile; break;
    default:
      wgMessageBox(window, "Unknown File Requester Type", "Ardentia Error", MB_OK);
      return 0;
  }
  request->result = dialogRun(dialog, window, request) ? 1 : 0;
  return int(request->result);
}

// Runs the dialog directly on the caller's buffer, which must hold a start name or an empty string
// on entry. The caller's flags are added to the hook and template flags that the centring needs.
int fileRequesterRunShelf(HWND owner, const char* title, const char* filter, const char* folder, uint32_t flags,
                          int save, char* file, uint32_t fileSize) {
  if (!file || fileSize < 2) return 0;
  OPENFILENAMEA ofn;
  memset(&ofn, 0, sizeof ofn);
  ofn.lStructSize = OPENFILENAME_SIZE_VERSION_400A;
  ofn.hwndOwner = owner;
  ofn.hInstance = (HINSTANCE)templateHandle(fileRequesterEmptyTemplate);
  ofn.lpstrFilter = filter;
  ofn.lpstrFile = file;
  ofn.nMaxFile = fileSize;
  ofn.lpstrInitialDir = folder && folder[0] ? folder : nullptr;
  ofn.lpstrTitle = title;
  ofn.Flags = OFN_EXPLORER | OFN_ENABLEHOOK | OFN_ENABLETEMPLATEHANDLE | flags;
  ofn.lpfnHook = requesterCentreHook;
  int confirmed;
  if (seamProc) {
    FileRequesterCall call = {fileDialogShelf, owner, title, filter, ofn.lpstrInitialDir, ofn.Flags, file, fileSize, 0};
    confirmed = seamProc(&call, seamUser);
  } else {
    confirmed = save ? GetSaveFileNameA(&ofn) : GetOpenFileNameA(&ofn);
  }
  file[fileSize - 1] = 0;
  // A confirmed dialog with an empty name counts as cancelled.
  return confirmed && file[0] ? 1 : 0;
}

UINT_PTR CALLBACK requesterCentreHook(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    centreOnScreen(GetParent(dialog));
    return 0;
  }
  if (message == WM_NOTIFY && lParam) {
    const OFNOTIFYA* notify = reinterpret_cast<const OFNOTIFYA*>(lParam);
    if (notify->hdr.code == CDN_INITDONE || notify->hdr.code == CDN_TYPECHANGE) rewriteNameForType(dialog, notify->lpOFN);
  }
  return 0;
}

UINT_PTR CALLBACK requesterPictureHook(HWND dialog, UINT message, WPARAM, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    centreOnScreen(GetParent(dialog));
    return 0;
  }
  if (message == WM_NOTIFY && lParam) {
    const OFNOTIFYA* notify = reinterpret_cast<const OFNOTIFYA*>(lParam);
    if (notify->hdr.code == CDN_SELCHANGE && panelProc) {
      char path[MAX_PATH] = "";
      LRESULT got = SendMessageA(GetParent(dialog), CDM_GETFILEPATH, sizeof path, (LPARAM)path);
      // The message returns the length needed with the NUL, or a negative value on error, so a
      // path that did not fit is not passed on.
      if (got > 0 && got < LRESULT(sizeof path)) panelProc(dialog, path);
    }
  }
  return 0;
}

void fileRequesterSetPanelProc(FileRequesterPanelProc proc) { panelProc = proc; }

// The returned text stays valid until the filters are reset, and its size counts the embedded
// NULs. With a null context nothing is marked as built, so a call made after the library has
// started can still fill the filter.
const char* loaderFilterBuild(void* raxoContext, size_t* size) {
  if (!loaderFilterBuilt && raxoContext) {
    std::vector<RequesterFilterEntry> loaders;
    for (void* loader = raxoGetFirstLoader(raxoContext); loader; loader = raxoGetNextLoader(loader)) {
      const char* name = raxoGetLoaderName(loader);
      loaders.push_back({name ? std::string(name, strnlen(name, 255)) : std::string(),
                         requesterPatternFromExtensions(raxoGetLoaderExtensions(loader))});
    }
    loaderFilter = requesterLoaderFilter(loaders);
    loaderFilterBuilt = true;
  }
  if (size) *size = loaderFilter.size();
  return loaderFilter.empty() ? nullptr : loaderFilter.data();
}

const char* saverFilterBuild(size_t* size) {
  if (!saverFilterBuilt) {
    std::vector<RequesterFilterEntry> savers;
    ServerClass* saverClass = serverClassFind("ImageSaver");
    for (ServerRecord* s = saverClass ? serverClassGetFirstServer(saverClass) : nullptr; s; s = serverGetNext(s)) {
      char name[256] = "", path[256], leaf[256] = "";
      serverGetName(s, name, sizeof name);
      serverNameSplit(name, path, sizeof path, leaf, sizeof leaf);
      void* data = nullptr;
      serverGetClassData(s, &data);
      std::string patterns;
      if (data)
        patterns = requesterSaverPattern(static_cast<const char*>(data) + imageSaverExtensionsOffset,
                                         imageSaverClassDataSize - imageSaverExtensionsOffset);
      // A saver without class data is pushed too, with an empty pattern, so that entries stay in
      // step with the registry positions saverAtPosition counts.
      savers.push_back({leaf, patterns});
    }
    saverFilter = requesterSaverFilter(savers);
    saverFilterBuilt = true;
  }
  if (size) *size = saverFilter.size();
  return saverFilter.empty() ? nullptr : saverFilter.data();
}

// Position 0 is the first saver; a position past the last one gives null.
ServerRecord* saverAtPosition(uint32_t position) {
  ServerClass* saverClass = serverClassFind("ImageSaver");
  ServerRecord* s = saverClass ? serverClassGetFirstServer(saverClass) : nullptr;
  for (uint32_t i = 0; s && i < position; ++i) s = serverGetNext(s);
  return s;
}

// Pointers handed out earlier by the two build functions must not be used after this.
void fileRequesterResetFilters() {
  loaderFilter.clear();
  saverFilter.clear();
  loaderFilterBuilt = saverFilterBuilt = false;
}

void fileRequesterSetSeam(FileRequesterSeam seam, void* user) {
  seamProc = seam;
  seamUser = user;
}
