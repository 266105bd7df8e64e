// The file requesters: one dispatcher over the open and save common dialogs (explorer style, with
// hooks), for one file, several files, projects and pictures.
#pragma once
#include <windows.h>

#include <cstdint>

struct ServerRecord;

enum FileRequestKind { fileRequestOpen = 1, fileRequestSave = 2, fileRequestOpenSeveral = 3 };

// Filled by the caller; the requester writes the results back.
struct FileRequest {
  uint32_t kind;
  uint32_t result;  // 1 when the user confirmed
  const char* title;
  const char* typeList;  // "ImageFile;" chooses the picture dialogs
  char* folder;
  uint32_t folderSize;
  char* name;  // the chosen file's name without folder
  uint32_t nameSize;
  char* path;  // in: the initial name; out: the chosen path, or for several files the folder and
               // the names, NUL-separated, ending with an empty string
  uint32_t pathSize;
  uint32_t count;        // several pictures: the strings in the path buffer
  ServerRecord* saver;   // picture save: the chosen "ImageSaver" server
};

// The five dialogs behind the dispatcher.
enum FileDialogKind {
  fileDialogOpenFile = 1,
  fileDialogSaveProject = 2,
  fileDialogOpenPicture = 3,
  fileDialogOpenPictures = 4,
  fileDialogSavePicture = 5,
  fileDialogShelf = 6
};

enum {
  fileRequesterBufferSize = 516,
  fileRequesterSeveralBufferSize = 32768,
  fileRequesterPanelTemplate = 250,  // the picture-information panel
  fileRequesterEmptyTemplate = 253,
  fileRequesterPanelDimensions = 1236,
  fileRequesterPanelColorMode = 1237,
  fileRequesterPanelCompression = 1238
};

// Fills a request of the kind with its title and type list over the caller's folder, name and path
// buffers of size bytes each (the path holding the initial name, if any); the rest is cleared.
void fileRequestSetUp(FileRequest* request, uint32_t kind, const char* title, const char* typeList, char* folder,
                      char* name, char* path, uint32_t size);

int fileRequesterRun(HWND window, FileRequest* request);

// A shelf file's open or save dialog (save 1): the caller's title, filter list (pairs ending with an
// extra NUL), start folder and OPENFILENAME options over explorer style, the centring hook and the
// empty template. file (fileRequesterBufferSize bytes) holds the start name and gets the chosen path.
// 1 when the user confirmed.
int fileRequesterRunShelf(HWND owner, const char* title, const char* filter, const char* folder, uint32_t flags,
                          int save, char* file, uint32_t fileSize);

// The hook of the all-files, project and save dialogs (also used by the shelves' own dialogs).
UINT_PTR CALLBACK requesterCentreHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The picture-open hook: centring, and the panel filled on every change of selection.
UINT_PTR CALLBACK requesterPictureHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Fills the picture-information panel (the child dialog holding fields 1236 to 1238) for the
// selected path; set by the picture-file code. Unset: the panel keeps its texts.
typedef void (*FileRequesterPanelProc)(HWND panel, const char* path);
void fileRequesterSetPanelProc(FileRequesterPanelProc proc);

// The filter lists (built once, kept for the program's life): pairs of strings ending with an
// extra NUL; null when there are no loaders / no savers. The size includes every NUL.
const char* loaderFilterBuild(void* raxoContext, size_t* size);
const char* saverFilterBuild(size_t* size);
// The "ImageSaver" server at a 0-based position in name order, or null.
ServerRecord* saverAtPosition(uint32_t position);
// Forgets the cached lists (tests that change the registry).
void fileRequesterResetFilters();

// Test seam: when set, the dialog is not shown; the seam answers in its place. It sees what the
// dialog would get and fills the file buffer as the dialog would (one full path, or for several
// files the folder and the names NUL-separated with an empty string at the end), may set the
// 1-based filter index, and answers 1 for OK or 0 for Cancel.
struct FileRequesterCall {
  int dialog;          // FileDialogKind
  HWND owner;
  const char* title;
  const char* filter;  // the filter list
  const char* folder;  // the initial folder
  uint32_t flags;      // OPENFILENAME flags
  char* file;          // the dialog's file buffer, holding the initial name
  uint32_t fileSize;
  uint32_t filterIndex;
};
typedef int (*FileRequesterSeam)(FileRequesterCall* call, void* user);
void fileRequesterSetSeam(FileRequesterSeam seam, void* user);
