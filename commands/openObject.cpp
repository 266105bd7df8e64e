/*
 * Reads picture files and turns them into image objects, either in a project that is already open
 * or in a new one made for the picture. Both ways run pictureLoad, which fills a Picture, and then
 * objectAddPicture, which takes that Picture over whether it succeeds or not. The colours of a
 * palette picture live inside the Picture and not in the image, so the image must be detached from
 * them before the Picture goes out of scope. Load failures travel as PictureFailure codes, which
 * the callers turn into messages.
 */
#include "commands/openObject.h"

#include <cstring>
#include <string>
#include <vector>

#include "commands/objectHistory.h"
#include "commands/projectCommands.h"
#include "host/fileRequester.h"
#include "host/files/requesterFilters.h"
#include "host/raxoLibrary.h"
#include "image/blit.h"
#include "image/image.h"
#include "image/object.h"
#include "image/objectList.h"
#include "palettes/objectListItem.h"
#include "raxo/raxoPlanes.h"
#include "shell/frame/menuState.h"
#include "shell/project/project.h"
#include "wg/messageBox.h"

namespace {

const char* const errorCaption = "Ardentia Error";
const uint32_t openBufferSize = fileRequesterSeveralBufferSize;

// Dots are looked for after the folder is cut off, so a dot in a folder name does not count. Only
// the last extension goes: "C:\art\tree.v2.png" gives "tree.v2". A name whose only dot comes
// first, such as ".png", is kept whole.
std::string baseNameOf(const char* path) {
  std::string name(path);
  size_t slash = name.find_last_of("\\/:");
  if (slash != std::string::npos) name.erase(0, slash + 1);
  size_t dot = name.find_last_of('.');
  if (dot != std::string::npos && dot > 0) name.erase(dot);
  return name;
}

// A picture read into an image of its own mode, with the palette attached for palette pictures.
struct Picture {
  // Owned by the Picture until objectAddPicture hands it to an object; null after a failed load.
  Image* image;
  // Red, green and blue in turn for each entry, filled for palette pictures only.
  uint8_t colours[3 * raxoPaletteEntries];
};

// The palette pointer leads into the Picture itself, not to memory of the image's own, so it is
// taken off before the image is freed. A second call finds a null image and frees nothing.
void pictureRelease(Picture* picture) {
  if (picture->image) {
    picture->image->channels[0].palette = nullptr;
    picture->image->channels[0].paletteSize = 0;
    imageFree(picture->image);
  }
  picture->image = nullptr;
}

// The values index the texts table in projectOpenPicture, so a change here must keep that table in
// step.
enum PictureFailure { pictureRead = 0, pictureUnknown, pictureCannotOpen, pictureNoInformation, pictureNoMemory,
                      pictureBroken };

// Every size the file states is checked, for the picture's mode and the project's, before anything
// is allocated.
int pictureLoad(const char* path, uint32_t projectMode, Picture* picture) {
  // Set first, so that each early return leaves a Picture without an image.
  picture->image = nullptr;
  uint32_t type = raxoGetFileType(raxoGetSession(), path);
  if (!type) return pictureUnknown;
  void* file = raxoOpenFile(path, type);
  if (!file) return pictureCannotOpen;
  const RaxoPictureInfo* info = raxoGetPictureInfo(file);
  if (!info) {
    raxoCloseFile(file);
    return pictureNoInformation;
  }
  // Copied out while the file is open, since the failure path below closes it before it looks at
  // the mode again.
  int32_t width = info->width, height = info->height;
  uint32_t mode = info->colorMode;
  // The project's mode is checked too, because objectAddPicture may make a second image of the
  // same size in that mode.
  if (!raxoModeChannels(mode) || !raxoPictureSizeOk(width, height, mode) ||
      !raxoPictureSizeOk(width, height, projectMode)) {
    raxoCloseFile(file);
    // A mode without channels is reported as missing information. A known mode that gets here
    // failed on its size and is reported as lack of memory.
    return raxoModeChannels(mode) ? pictureNoMemory : pictureNoInformation;
  }
  if (mode == colorModePalette) {
    const RaxoPalette* palette = raxoReadPalette(file);
    if (!palette) {
      raxoCloseFile(file);
      return pictureNoInformation;
    }
    // The three separate colour runs are interleaved: entry 2 lands in bytes 6, 7 and 8.
    for (int i = 0; i < raxoPaletteEntries; ++i) {
      picture->colours[3 * i] = palette->red[i];
      picture->colours[3 * i + 1] = palette->green[i];
      picture->colours[3 * i + 2] = palette->blue[i];
    }
  }
  picture->image = imageCreate(width, height, int32_t(mode));
  if (!picture->image) {
    raxoCloseFile(file);
    return pictureNoMemory;
  }
  if (mode == colorModePalette) {
    // The image only borrows the colours; pictureRelease or objectAddPicture detaches them again.
    picture->image->channels[0].palette = picture->colours;
    picture->image->channels[0].paletteSize = raxoPaletteEntries;
  }
  // raxoReadIntoImage stores the do-nothing progress table and describes the image's planes.
  int read = raxoReadIntoImage(file, picture->image);
  raxoCloseFile(file);
  if (!read) {
    pictureRelease(picture);
    return pictureBroken;
  }
  return pictureRead;
}

// A new object on top of the stack from the picture, converted to the project's mode; the picture's
// image is handed over or freed.
int objectAddPicture(Project* project, HWND window, Picture* picture, const std::string& name, int withHistory) {
  uint32_t projectMode = projectGetColorMode(project);
  Image* image = picture->image;
  // The mask, the object and any converted image are made before the project is touched, so a
  // shortage leaves it unchanged.
  Image* mask = imageCreate(image->width, image->height, colorModeGray);
  Object* object = objectCreateImage();
  Image* converted = nullptr;
  if (mask && object && uint32_t(image->colorMode) != projectMode) {
    converted = imageCreate(image->width, image->height, int32_t(projectMode));
    if (converted && !imageBlit(image, converted, 0, 0, image->width, image->height, 0, 0, blitCopy)) {
      // A failed blit becomes a null converted image, which the test below counts together with
      // the failed allocations.
      imageFree(converted);
      converted = nullptr;
    }
  }
  if (!mask || !object || (uint32_t(image->colorMode) != projectMode && !converted)) {
    imageFree(mask);
    if (object) objectFree(object);
    pictureRelease(picture);
    wgMessageBox(window, "Not enough memory!", errorCaption, MB_OK);
    return 0;
  }
  // After a conversion the source image is no longer needed. Without one, the picture's own image
  // goes into the object.
  if (converted) {
    pictureRelease(picture);
    image = converted;
  } else if (image->colorMode == colorModePalette) {
    image->channels[0].palette = nullptr;  // never kept: a palette project does not exist
    image->channels[0].paletteSize = 0;
  }
  // The image now belongs to the object, so the Picture must not lead to it any more.
  picture->image = nullptr;
  imageSetFull(mask);
  objectSetImage(object, image);
  objectSetMask(object, mask);
  objectUpdatePreview(object);
  objectSetName(object, name.c_str());
  ObjectList* list = projectGetObjectList(project);
  // The display thread walks the list while it renders a tile: it waits for the insertion.
  projectRenderLock(project);
  // An index equal to the count is one past the last object, which puts the new one on top.
  objectListInsert(list, object, objectListCount(list));
  projectRenderUnlock(project);
  objectListItemInsert(project, object);
  // The object stays when its history step cannot be recorded: the user is told, and the result is
  // still 1.
  if (withHistory && !historyAddObjectInsertion(project, object, "Open Object")) {
    wgMessageBox(window, "Not enough memory!", errorCaption, MB_OK);
  }
  projectSetFlags(project, projectFlagModified);
  projectRedrawObject(project, object);
  objectsPaletteRefresh();
  return 1;
}

const char* objectFailureText(int failure) {
  switch (failure) {
    case pictureUnknown: return "Unknown file type!";
    case pictureCannotOpen: return "Unable to open file!";
    case pictureNoInformation: return "Unable to get picture information!";
    case pictureNoMemory: return "Not enough memory!";
    default: return "Unable to read file!";
  }
}

}  // namespace

// The picture's mode a project takes: palette and RGB give RGB, CMYK and CIE Lab give CMYK, the rest
// greyscale.
uint32_t projectModeForPicture(uint32_t mode) {
  if (mode == colorModePalette || mode == colorModeRgb) return colorModeRgb;
  if (mode == colorModeCmyk || mode == colorModeLab) return colorModeCmyk;
  return colorModeGray;
}

int objectOpenFile(Project* project, const char* path, int withHistory) {
  if (!project || !path || !*path) return 0;
  HWND window = projectGetWindow(project);
  Picture picture;
  // A failed load holds no image, and objectAddPicture ends the Picture's ownership either way, so
  // nothing is released in this function.
  int failure = pictureLoad(path, projectGetColorMode(project), &picture);
  if (failure != pictureRead) {
    wgMessageBox(window, objectFailureText(failure), errorCaption, MB_OK);
    return 0;
  }
  return objectAddPicture(project, window, &picture, baseNameOf(path), withHistory);
}

LRESULT cmdOpenObject(HWND window, WPARAM, LPARAM) {
  Project* project = projectGetActive();
  if (!project) return 0;
  // The vectors start zeroed, so the requester is set up with empty texts.
  std::vector<char> folder(openBufferSize), name(openBufferSize), path(openBufferSize);
  FileRequest request;
  fileRequestSetUp(&request, fileRequestOpenSeveral, "Open Object", "ImageFile;", folder.data(), name.data(),
                   path.data(), openBufferSize);
  HWND owner = FindWindowA("MainScreenClass", nullptr);
  fileRequesterRun(owner ? owner : window, &request);
  if (request.result != 1) return 0;
  // Ends the buffer whatever the requester wrote into it, before it is split into paths.
  path.back() = 0;
  // A name that does not fit a path is skipped, never opened cut.
  for (const std::string& chosen : requesterChosenPaths(path.data(), path.size(), MAX_PATH))
    objectOpenFile(project, chosen.c_str(), 1);
  return 0;
}

// A picture becomes a new project of its size, in the mode its own mode maps to, holding it as its
// one object. The picture is read before the project is made, so a file that fails leaves nothing.
int projectOpenPicture(HWND owner, const char* path, const char* baseName) {
  if (!path || !*path) return 0;
  // A null or empty baseName falls back to the name taken from the path.
  std::string name = baseName && *baseName ? baseName : baseNameOf(path);
  uint32_t type = raxoGetFileType(raxoGetSession(), path);
  if (!type) {
    wgMessageBox(owner, "Unknown file type!", errorCaption, MB_OK);
    return 0;
  }
  // This first opening only learns the picture's mode, which decides the project's mode.
  // pictureLoad opens the file again and needs the project's mode for its size check.
  void* file = raxoOpenFile(path, type);
  if (!file) {
    wgMessageBox(owner, "Cannot open file!", errorCaption, MB_OK);
    return 0;
  }
  const RaxoPictureInfo* info = raxoGetPictureInfo(file);
  if (!info) {
    raxoCloseFile(file);
    wgMessageBox(owner, "Cannot get picture information!", errorCaption, MB_OK);
    return 0;
  }
  // Taken before the close, because info was obtained from the open file.
  uint32_t mode = projectModeForPicture(info->colorMode);
  raxoCloseFile(file);
  Picture picture;
  int failure = pictureLoad(path, mode, &picture);
  if (failure != pictureRead) {
    // One text for each PictureFailure, in order of value; the empty one stands for pictureRead
    // and is not shown.
    static const char* const texts[] = {"", "Unknown file type!", "Cannot open file!",
                                        "Cannot get picture information!", "Not enough memory!",
                                        "Cannot read file!"};
    wgMessageBox(owner, texts[failure], errorCaption, MB_OK);
    return 0;
  }
  Project* project = projectCreate(name.c_str(), picture.image->width, picture.image->height, mode);
  if (!project) {
    // Until objectAddPicture is called the picture belongs to this function, so both failures
    // before that call release it.
    pictureRelease(&picture);
    wgMessageBox(owner, "Not enough memory!", errorCaption, MB_OK);
    return 0;
  }
  if (!projectOpenWindow(project)) {
    pictureRelease(&picture);
    projectDestroy(project);
    wgMessageBox(owner, "Not enough memory!", errorCaption, MB_OK);
    return 0;
  }
  // The 0 means that no history step is recorded. A failure has already shown its message and
  // released the picture, so only the project is left to close.
  if (!objectAddPicture(project, projectGetWindow(project), &picture, name, 0)) {
    projectClearFlags(project, projectFlagModified);
    projectClose(project);
    return 0;
  }
  // The project exists in memory only so far; cmdSaveProjectAs clears the no-file flag once it has
  // been written.
  projectSetFlags(project, projectFlagModified | projectFlagNoFile);
  menuUpdateState(projectGetActive());
  return 1;
}
