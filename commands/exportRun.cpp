/*
 * Hands a project's picture to server modules by a sequence of messages, for the export, print and
 * save commands, which all meet in protocolRun. A run locks the project, keeps its state in an
 * ExportContext on the stack and offers two image sources: the colours composited over white and a
 * constant opaque one. The server fetches pixels and reports progress by calling back into the
 * functions here, and those that need the run find it through their context pointer. These
 * pointers end with protocolRun, so a server must not use them after the close message.
 */
#include "commands/exportRun.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "host/fileRequester.h"
#include "host/hostBlock.h"
#include "host/hostLog.h"
#include "host/imageSource.h"
#include "host/serverInstance.h"
#include "image/blit.h"
#include "image/compositor.h"
#include "image/fill.h"
#include "image/image.h"
#include "shell/commandServices.h"
#include "shell/prefs/rulers.h"
#include "shell/project/display.h"
#include "shell/project/project.h"
#include "shell/project/renderHandover.h"
#include "shell/startup.h"
#include "wg/messageBox.h"

namespace {

const char* const errorCaption = "Ardentia Error!";

// State of one run, passed to the callbacks as their context. strip is the scratch image
// exportReadComposite renders through; total stays 0 until exportProgressBegin sets it.
struct ExportContext {
  Project* project;
  ServerRecord* server;
  Image* strip;
  uint32_t total;
  char progressText[300];  // followed by the percentage
};

void showProgress(ExportContext* run, uint32_t percent) {
  // At most 299 characters of progressText, a space, three digits, the percent sign and the
  // closing zero make 305, so the percentage is not cut off.
  char text[400];
  std::snprintf(text, sizeof text, "%s %u%%", run->progressText, percent);
  projectSetStripText(run->project, text);
}

uint32_t PLUGIN_CALL exportProgressBegin(void* context, uint32_t total) {
  ExportContext* run = static_cast<ExportContext*>(context);
  if (!run) return 1;
  // A second begin in the same run keeps the open strip and starts again from 0 % with the new
  // total.
  if (!projectHasStrip(run->project)) projectOpenStrip(run->project);
  run->total = total;
  showProgress(run, 0);
  return 1;
}

// The product is formed in 64 bits: a current of 50000000 times 100 is 5000000000, more than 32
// bits hold, and with a total of 200000000 it gives 25 %.
uint32_t PLUGIN_CALL exportProgressStep(void* context, uint32_t current) {
  ExportContext* run = static_cast<ExportContext*>(context);
  if (!run) return 1;
  // No total (or no begin) shows 0 %; a step past the total shows 100 %.
  uint64_t percent = run->total ? (uint64_t)current * 100 / run->total : 0;
  showProgress(run, (uint32_t)(percent > 100 ? 100 : percent));
  return 1;
}

uint32_t PLUGIN_CALL exportProgressEnd(void* context) {
  ExportContext* run = static_cast<ExportContext*>(context);
  if (run) projectCloseStrip(run->project);
  return 1;
}

uint32_t PLUGIN_CALL exportGetMode(void* context, uint32_t* mode) {
  ExportContext* run = static_cast<ExportContext*>(context);
  if (!run || !mode) return 0;
  *mode = projectGetColorMode(run->project);
  return 1;
}

uint32_t PLUGIN_CALL exportGetSize(void* context, int32_t* width, int32_t* height) {
  ExportContext* run = static_cast<ExportContext*>(context);
  if (!run) return 0;
  if (width) *width = projectGetWidth(run->project);
  if (height) *height = projectGetHeight(run->project);
  return 1;
}

// Right and bottom lie one past the last pixel: an 800 by 600 canvas gives 0, 0, 800, 600. A null
// pointer skips that edge.
uint32_t PLUGIN_CALL exportGetBounds(void* context, int32_t* left, int32_t* top, int32_t* right, int32_t* bottom) {
  ExportContext* run = static_cast<ExportContext*>(context);
  if (!run) return 0;
  if (left) *left = 0;
  if (top) *top = 0;
  if (right) *right = projectGetWidth(run->project);
  if (bottom) *bottom = projectGetHeight(run->project);
  return 1;
}

// The rectangle clipped to the destination, with the canvas corner moved along; 0 when nothing is left.
int clipToDestination(const Image* destination, int32_t& x, int32_t& y, int32_t& width, int32_t& height,
                      int64_t& canvasX, int64_t& canvasY) {
  // 64-bit edges keep x + width from overflowing. With x -10, width 50 and canvasX 100 the result
  // is x 0, width 40 and canvasX 110, so the remaining pixels still show the same spots of the
  // canvas. Cutting at the right or bottom needs no such shift.
  int64_t x0 = x, y0 = y, x1 = (int64_t)x + width, y1 = (int64_t)y + height;
  if (width <= 0 || height <= 0) return 0;
  if (x0 < 0) canvasX -= x0, x0 = 0;
  if (y0 < 0) canvasY -= y0, y0 = 0;
  if (x1 > destination->width) x1 = destination->width;
  if (y1 > destination->height) y1 = destination->height;
  if (x0 >= x1 || y0 >= y1) return 0;
  x = (int32_t)x0, y = (int32_t)y0, width = (int32_t)(x1 - x0), height = (int32_t)(y1 - y0);
  return 1;
}

// The composited canvas over white, one strip-sized piece at a time through the run's strip.
uint32_t PLUGIN_CALL exportReadComposite(void* context, void* target, int32_t x, int32_t y, int32_t width,
                                         int32_t height, int32_t canvasX, int32_t canvasY, uint32_t op) {
  ExportContext* run = static_cast<ExportContext*>(context);
  Image* destination = static_cast<Image*>(target);
  if (!run || !destination || !run->strip) return 0;
  int64_t cx = canvasX, cy = canvasY;
  // A rectangle wholly outside the destination leaves nothing to do and counts as success.
  if (!clipToDestination(destination, x, y, width, height, cx, cy)) return 1;
  const int32_t tw = run->strip->width, th = run->strip->height;
  static const uint8_t white[3] = {255, 255, 255};
  ObjectList* list = projectGetObjectList(run->project);
  const int64_t canvasWidth = projectGetWidth(run->project), canvasHeight = projectGetHeight(run->project);
  // protocolRun makes the strip one row high, so a piece is at most one strip width by one row.
  // The steps come from the strip itself, so these loops would also work with a higher one.
  for (int32_t row = 0; row < height; row += th)
    for (int32_t column = 0; column < width; column += tw) {
      // The strip still holds the previous piece, so it is filled with white again before anything
      // is composited onto it.
      const int64_t px = cx + column, py = cy + row;
      // A piece wholly outside the canvas stays white (and far-off corners never reach the compositor).
      imageFillColor(run->strip, white, colorModeRgb);
      // Passing this test also puts px and py between minus the strip size and the canvas size, so
      // the casts to 32 bits lose nothing.
      if (px + tw > 0 && px < canvasWidth && py + th > 0 && py < canvasHeight) {
        // Pixel-filter objects render into shared tile images: composite under the render lock.
        projectRenderLock(run->project);
        objectListRender(run->strip, (int32_t)px, (int32_t)py, list, objectFlagVisible);
        projectRenderUnlock(run->project);
      }
      // The last piece may be smaller than the strip: a width of 600 with a strip 256 wide leaves
      // 88 for the third piece.
      const int32_t w = width - column < tw ? width - column : tw, h = height - row < th ? height - row : th;
      imageBlit(run->strip, destination, x + column, y + row, w, h, 0, 0, op);
    }
  return 1;
}

// Every sample of the rectangle 255: the canvas is handed over as opaque.
uint32_t PLUGIN_CALL exportReadOpaque(void*, void* target, int32_t x, int32_t y, int32_t width, int32_t height,
                                      int32_t, int32_t, uint32_t) {
  // Context, canvas position and operation are ignored, as the result is the same everywhere; the
  // destination serves as its own source because no other image is involved.
  Image* destination = static_cast<Image*>(target);
  if (!destination || width <= 0 || height <= 0) return 0;
  imageBlit(destination, destination, x, y, width, height, x, y, blitSetFull);
  return 1;
}

// The mode, size and bounds callbacks get run as their context, while read gets user, which is
// null for the opaque source. The caller frees the result.
ImageSource* canvasSource(ExportContext* run, const char* name, ImageSourceReadProc read, void* user) {
  ImageSource* source = imageSourceCreate();
  if (!source) return nullptr;
  imageSourceSetName(source, name);
  imageSourceSetType(source, imageSourceReadable);
  imageSourceSetReadCallback(source, read, user, nullptr);
  imageSourceSetModeCallback(source, exportGetMode, run);
  imageSourceSetSizeCallback(source, exportGetSize, run);
  imageSourceSetBoundsCallback(source, exportGetBounds, run);
  return source;
}

// Unsigned 16.16 fixed point: 72.5 becomes 72 in the high half and 32768 in the low half,
// 0x00488000. The first test is written so that NaN gives 0 as well as zero and negative values;
// 65536 and above are held at the largest value.
PluginFixed fixedOf(float value) {
  if (!(value > 0)) return 0;
  if (value >= 65536.0f) return 0xFFFFFFFFu;
  uint32_t whole = (uint32_t)value;
  return (whole << 16) | (uint32_t)((value - (float)whole) * 65536.0f);
}

// Declined means that the set-up message was not answered with 1. exportRun still counts that as a
// run that took place, imageSaveRun as nothing saved.
enum RunOutcome { runRefused = 0, runDeclined, runDone };

// One run of the protocol: open, set-up, and when the server agrees the run and finish messages,
// then close. With a target path it stands at offset 28 and the answer is cleared before the run
// message, so that a saver reports a complete file by writing 1 again.
int protocolRun(ServerRecord* server, Project* project, const char* path, const char* progressText,
                uint32_t* answer) {
  if (!projectTryLock(project)) return runRefused;  // another run holds the project
  // The project is locked from here on, so each way out has to unlock it.
  ServerInstance* instance = serverInstanceCreate(server);
  ExportContext run = {};
  run.project = project;
  run.server = server;
  hostCopyText(run.progressText, sizeof run.progressText, progressText);
  const int32_t tile = renderTileSizeClamp(renderTileWidth);
  run.strip = instance ? imageCreate(tile, 1, (int32_t)projectGetColorMode(project)) : nullptr;
  char name[256] = "";
  projectGetName(project, name, sizeof name);
  ImageSource* color = run.strip ? canvasSource(&run, name, exportReadComposite, &run) : nullptr;
  ImageSource* opacity = color ? canvasSource(&run, name, exportReadOpaque, nullptr) : nullptr;
  // Each object is made only if the one before it was, so a null opacity stands for a failure at
  // any of the four steps.
  if (!opacity) {
    imageSourceFree(color);
    imageFree(run.strip);
    if (instance) serverInstanceDestroy(instance);
    projectUnlock(project);
    wgMessageBox(frameGetWindow(), "Not enough memory!", errorCaption, MB_OK);
    return runRefused;
  }
  HostBlock block;
  hostBlockInit(&block);
  block.module = serverInstanceGetModule(instance);
  block.parentWindow = frameGetWindow();
  block.progressBegin = exportProgressBegin;
  block.progressStep = exportProgressStep;
  block.progressEnd = exportProgressEnd;
  ExportParams params;
  // Zeroed so that a server that leaves the answer alone is not taken to have agreed.
  std::memset(&params, 0, sizeof params);
  params.hostBlock = &block;
  params.context = &run;
  params.color = color;
  params.opacity = opacity;
  params.resolutionX = params.resolutionY = fixedOf(projectGetResolution(project));
  if (path) params.reserved[0] = (uint32_t)(uintptr_t)path;

  hostSendMessage(instance, serverMessageOpen, &params);
  hostSendMessage(instance, serverClassMessage(1), &params);
  const bool agreed = params.answer == 1;
  if (agreed) {
    if (path) params.answer = 0;
    hostSendMessage(instance, serverClassMessage(2), &params);
    // Read before the finish message, which gets the same params and could change the answer.
    if (answer) *answer = params.answer;
    hostSendMessage(instance, serverClassMessage(3), &params);
  }
  // Sent after a declined set-up too, so that each open message is matched by a close.
  hostSendMessage(instance, serverMessageClose, &params);
  serverInstanceDestroy(instance);
  imageSourceFree(color);
  imageSourceFree(opacity);
  imageFree(run.strip);
  projectUnlock(project);
  return agreed ? runDone : runDeclined;
}

// steps counts from 0 along the class's server list. A missing class or a list that is too short
// gives null, which exportRun reports to the user.
ServerRecord* exporterAt(uint32_t steps) {
  ServerClass* exporters = serverClassFind("ImageExporter");
  ServerRecord* server = exporters ? serverClassGetFirstServer(exporters) : nullptr;
  for (uint32_t i = 0; server && i < steps; ++i) server = serverGetNext(server);
  return server;
}

}  // namespace

int exportRun(HWND, ServerRecord* server, Project* project) {
  if (!project) return 0;
  if (!server) {
    wgMessageBox(frameGetWindow(), "No export server configured!", errorCaption, MB_OK);
    return 0;
  }
  return protocolRun(server, project, nullptr, "Exporting image", nullptr) != runRefused;
}

int imageSaveRun(ServerRecord* saver, Project* project, const char* path) {
  if (!saver || !project || !path || !*path) return 0;
  char name[256] = "", folder[256], leaf[256] = "";
  serverGetName(saver, name, sizeof name);
  serverNameSplit(name, folder, sizeof folder, leaf, sizeof leaf);
  char text[300];
  std::snprintf(text, sizeof text, "Writting %s file", leaf);
  uint32_t answer = 0;
  int outcome = protocolRun(saver, project, path, text, &answer);
  if (outcome != runDone) return 0;  // refused, or the saver's own set-up was cancelled
  if (answer != 1) {
    wgMessageBox(projectGetWindow(project), "Cannot save image!", errorCaption, MB_OK);
    return 0;
  }
  return 1;
}

// The menu id gives the exporter's place: exportMenuFirstId is the first server of the class, the
// next id the second. This holds only while the menu lists the servers in that same order.
LRESULT cmdExport(HWND, WPARAM wParam, LPARAM) {
  Project* project = projectGetActive();
  const int id = LOWORD(wParam);
  if (!project || !exportMenuHasId(id)) return 0;
  if (!serverClassFind("ImageExporter")) return 1;
  exportRun(frameGetWindow(), exporterAt((uint32_t)(id - exportMenuFirstId)), project);
  return 1;
}

LRESULT cmdPrint(HWND, WPARAM, LPARAM) {
  Project* project = projectGetActive();
  if (!project) return 0;
  ServerRecord* printer = serverFind("ImageExporter", "Printer");
  if (!printer) {
    wgMessageBox(frameGetWindow(), "No printer server configured!", errorCaption, MB_OK);
    return 0;
  }
  exportRun(frameGetWindow(), printer, project);
  return 1;
}

LRESULT cmdSaveImage(HWND, WPARAM, LPARAM) {
  Project* project = projectGetActive();
  if (!project) return 0;
  enum { bufferSize = 32768 };
  // path has to outlive imageSaveRun, because the saver is given a pointer to it and not a copy.
  std::vector<char> folder(bufferSize, 0), name(bufferSize, 0), path(bufferSize, 0);
  projectGetPath(project, path.data(), path.size());
  FileRequest request;
  fileRequestSetUp(&request, fileRequestSave, "Save Project As Image", "ImageFile;", folder.data(), name.data(),
                   path.data(), bufferSize);
  fileRequesterRun(projectGetWindow(project), &request);
  if (request.result != 1 || !request.saver) return 0;
  // Makes sure that the path ends inside its buffer, whatever the requester put there.
  path.back() = 0;
  // The project keeps its own path and modified flag: only Save As makes it that file.
  return imageSaveRun(request.saver, project, path.data());
}
