/*
 * Runs an import server through its message sequence and opens a new project for each picture it
 * delivers. cmdImport finds the server behind a menu id and importRun drives it: open, set-up,
 * count, begin, then describe and read per picture, finish and close. The server writes straight
 * into an image and a mask, wrapped as writable sources; pictureToProject then converts the image
 * to a project mode and gives both to the new object. Palette pictures borrow the static greyRamp,
 * so they have to be released through pictureFree.
 */
#include "commands/importRun.h"

#include <cstring>

#include "commands/openObject.h"
#include "host/hostBlock.h"
#include "host/hostLog.h"
#include "host/imageSource.h"
#include "host/serverInstance.h"
#include "image/blit.h"
#include "image/image.h"
#include "image/object.h"
#include "image/objectList.h"
#include "palettes/objectListItem.h"
#include "raxo/raxoPlanes.h"
#include "shell/commandServices.h"
#include "shell/frame/menuState.h"
#include "shell/project/project.h"
#include "shell/startup.h"
#include "wg/messageBox.h"

namespace {

enum { importSkipResult = 5, importNoMorePictures = 1, importFlagDisableScreen = 0x80 };

// A palette picture arrives without colours: its indices are shown as grey levels.
uint8_t greyRamp[3 * 256];

// The server supplies the mode as a bare number, so it is checked against this list before an
// image is created from it.
bool modeAccepted(uint32_t mode) {
  return mode == colorModeBitmap || mode == colorModeGray || mode == colorModePalette || mode == colorModeRgb ||
         mode == colorModeCmyk || mode == colorModeLab;
}

ImageSource* writableSource(Image* image) {
  ImageSource* source = imageSourceCreate();
  if (!source) return nullptr;
  imageSourceSetType(source, imageSourceWritable);
  imageSourceSetName(source, "Background");
  imageSourceSetImage(source, image);
  return source;
}

void pictureFree(Image* picture) {
  if (!picture) return;
  // The palette may be the shared greyRamp, which is static storage, so it is detached before
  // imageFree sees the image.
  picture->channels[0].palette = nullptr;
  picture->channels[0].paletteSize = 0;
  imageFree(picture);
}

// The picture in the project's mode (CIE Lab reaches CMYK through RGB); the picture itself when the
// modes agree, null when it cannot be converted.
Image* pictureInMode(Image* picture, uint32_t mode) {
  // The caller compares the result with the picture to learn whether a second image exists. The
  // picture itself is not freed here, even on failure.
  if ((uint32_t)picture->colorMode == mode) return picture;
  Image* via = nullptr;
  Image* from = picture;
  // Lab goes directly only to RGB; for every other mode an RGB image of the same size is made
  // first and converted in a second pass.
  if (picture->colorMode == colorModeLab && mode != colorModeRgb) {
    via = imageCreate(picture->width, picture->height, colorModeRgb);
    if (!via || !imageBlitConvert(picture, via, 0, 0, picture->width, picture->height, 0, 0, blitCopy)) {
      imageFree(via);
      return nullptr;
    }
    from = via;
  }
  Image* converted = imageCreate(picture->width, picture->height, (int32_t)mode);
  if (converted && !imageBlitConvert(from, converted, 0, 0, from->width, from->height, 0, 0, blitCopy)) {
    imageFree(converted);
    converted = nullptr;
  }
  imageFree(via);
  return converted;
}

// The picture becomes a project "New" of its size with one opaque object "Background" on its whole
// canvas. Takes the picture and the mask in every case.
void pictureToProject(Image* picture, Image* mask) {
  const uint32_t mode = projectModeForPicture((uint32_t)picture->colorMode);
  Image* image = pictureInMode(picture, mode);
  // A converted picture is no longer needed, and after a failed conversion image is null, so the
  // picture is freed here in that case as well. If no conversion was needed, image is the picture
  // and lives on.
  if (image != picture) pictureFree(picture);
  Project* project = image ? projectCreate("New", image->width, image->height, mode) : nullptr;
  Object* object = project ? objectCreateImage() : nullptr;
  // One exit for a missing image, project or object. Neither image nor mask is attached to
  // anything yet, so both are freed by hand.
  if (!object) {
    if (project) projectDestroy(project);
    imageFree(image);
    imageFree(mask);
    return;
  }
  projectSetFlags(project, projectFlagModified | projectFlagNoFile);
  objectSetImage(object, image);
  objectSetMask(object, mask);
  objectSetName(object, "Background");
  objectSetOpacity(object, 255);
  objectSetBlendMode(object, 0);
  // The project was created with the image's size, so both offsets come out as 0.
  objectMoveTo(object, (projectGetWidth(project) - image->width) / 2, (projectGetHeight(project) - image->height) / 2);
  ObjectList* list = projectGetObjectList(project);
  objectListInsert(list, object, objectListCount(list));
  // The object, with its image and mask, now hangs in the project's list, so a failed window is
  // answered by destroying the project alone.
  if (!projectOpenWindow(project)) {
    projectDestroy(project);
    return;
  }
  objectUpdatePreview(object);
  projectRedrawObject(project, object);
  objectListItemInsert(project, object);
  objectsPaletteRefresh();
}

}  // namespace

int importRun(HWND parent, ServerRecord* server) {
  if (!server) return 0;
  ServerInstance* instance = serverInstanceCreate(server);
  if (!instance) {
    wgMessageBox(parent, "Cannot create server instance!", "Ardentia error...", MB_OK);
    return 1;
  }
  void* classData = nullptr;
  serverGetClassData(server, &classData);
  uint32_t flags = 0;
  // The flags sit at a byte offset in the server's class data; copying them avoids an unaligned
  // read. Without class data they stay 0 and the window stays enabled.
  if (classData) std::memcpy(&flags, static_cast<const char*>(classData) + imageImporterFlagsOffset, sizeof flags);
  HWND screen = screenGetWindow();
  // True only if the window was enabled before, so the end of the run does not enable a window
  // that something else had disabled.
  const bool disabled = (flags & importFlagDisableScreen) && screen && IsWindowEnabled(screen);
  if (disabled) EnableWindow(screen, FALSE);

  HostBlock block;
  hostBlockInit(&block);
  block.module = serverInstanceGetModule(instance);
  block.parentWindow = screen;
  ImportParams open = {&block, 0};
  hostSendMessage(instance, serverMessageOpen, &open);
  ImportParams setUp = {&block, 0};
  hostSendMessage(instance, serverClassMessage(1), &setUp);
  // Any other answer to set-up skips the whole picture sequence, finish message included, and goes
  // straight to close.
  if (setUp.result == 1) {
    ImportCountParams count = {&block, 0, 0};
    hostSendMessage(instance, serverClassMessage(2), &count);
    ImportParams begin = {&block, 0};
    hostSendMessage(instance, serverClassMessage(3), &begin);
    // Ends on the server's "no more" flag or on the announced count. A count of 0 sets no limit,
    // so then only the flag ends the loop.
    for (uint32_t done = 0;;) {
      ImportPictureInfo info;
      // Cleared for each picture, so no size, mode or flag is carried over from the one before.
      std::memset(&info, 0, sizeof info);
      info.hostBlock = &block;
      hostSendMessage(instance, serverClassMessage(4), &info);
      if (info.flags & importNoMorePictures) break;
      // Modes and sizes come from the server: a picture the engine cannot hold is skipped unread.
      Image* picture = nullptr;
      Image* mask = nullptr;
      // The size is tested for the picture's own mode and again for the project's mode, since the
      // conversion creates a second image in that one.
      if (modeAccepted(info.colorMode) && raxoPictureSizeOk(info.width, info.height, info.colorMode) &&
          raxoPictureSizeOk(info.width, info.height, projectModeForPicture(info.colorMode))) {
        picture = imageCreate((int32_t)info.width, (int32_t)info.height, (int32_t)info.colorMode);
        mask = picture ? imageCreate((int32_t)info.width, (int32_t)info.height, colorModeGray) : nullptr;
      } else {
        hostLogFormat("importer picture %u skipped: mode %u, %u x %u", done, info.colorMode, info.width, info.height);
      }
      if (picture && info.colorMode == colorModePalette) {
        for (int i = 0; i < 256; ++i) greyRamp[3 * i] = greyRamp[3 * i + 1] = greyRamp[3 * i + 2] = (uint8_t)i;
        picture->channels[0].palette = greyRamp;
        picture->channels[0].paletteSize = 256;
      }
      // Each step runs only if the one before succeeded, so a non-null transparency proves that
      // both images and both sources exist.
      ImageSource* pixels = mask ? writableSource(picture) : nullptr;
      ImageSource* transparency = pixels ? writableSource(mask) : nullptr;
      if (transparency) {
        // The mask starts fully opaque, so a server that writes no transparency still yields a
        // visible picture.
        imageSetFull(mask);
        ImportReadParams read = {&block, pixels, transparency};
        const uint32_t result = hostSendMessage(instance, serverClassMessage(5), &read);
        // Only this result discards the picture; every other one, 0 included, turns it into a
        // project.
        if (result == importSkipResult) {
          pictureFree(picture);
          imageFree(mask);
        } else {
          pictureToProject(picture, mask);
        }
      } else {
        pictureFree(picture);
        imageFree(mask);
      }
      // The images have been handed on or freed by now; what remains are the wrappers.
      imageSourceFree(pixels);
      imageSourceFree(transparency);
      // Skipped pictures count too: with 3 announced, the loop ends after the third description
      // even if one was passed over.
      ++done;
      if (count.pictureCount && done >= count.pictureCount) break;
    }
    ImportParams finish = {&block, 0};
    hostSendMessage(instance, serverClassMessage(6), &finish);
  }
  // Sent with the same parameters as the open message, and also after a declined set-up, so each
  // open is matched by a close.
  hostSendMessage(instance, serverMessageClose, &open);
  serverInstanceDestroy(instance);
  if (disabled) EnableWindow(screen, TRUE);
  menuUpdateState(projectGetActive());
  return 1;
}

LRESULT cmdImport(HWND, WPARAM wParam, LPARAM) {
  const int id = LOWORD(wParam);
  if (!importMenuHasId(id)) return 0;
  ServerClass* importers = serverClassFind("ImageImporter");
  if (!importers) return 1;
  ServerRecord* server = serverClassGetFirstServer(importers);
  // The menu id is a position in the server list: importMenuFirstId + 2 walks to the third server.
  // If the list ends sooner, server is null and importRun does nothing.
  for (int i = importMenuFirstId; server && i < id; ++i) server = serverGetNext(server);
  importRun(screenGetWindow(), server);
  return 1;
}
