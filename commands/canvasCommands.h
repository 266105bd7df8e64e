// The Canvas menu's commands on the active project: Canvas Size, Resample, the flips and rotations,
// the colour-mode conversion, Duplicate and Histogram, and View > Grid Toggle and Project > Close.
// The handlers are declared with the other commands (shell/commandHandlers.h); what they are built
// from is here, so that it can be driven without the menus.
#pragma once
#include <windows.h>

#include <cstdint>

struct Image;
struct Object;
struct ObjectList;
struct Project;

// Canvas size.
enum { canvasSideMax = 30000 };  // the largest width or height the size dialogs accept
// Bytes of a canvas of the size (each side in its unit at the resolution) in the mode: 1 per pixel
// for grey, 3 for RGB, 4 for CMYK, 0 for any other mode.
double canvasByteSize(double width, uint32_t widthUnit, double height, uint32_t heightUnit, double resolution,
                      uint32_t resolutionUnit, uint32_t colorMode);
// The move of the old canvas inside the new one for an anchor cell (0 to 8, row by row from the top
// left; above 8: the centre).
void canvasSizeOffset(uint32_t oldWidth, uint32_t oldHeight, uint32_t newWidth, uint32_t newHeight, uint32_t anchor,
                      int32_t* dx, int32_t* dy);
// Gives the canvas the new size with the old one placed at the anchor, an empty selection and the
// step "Canvas Size". 0 when nothing changed (the same size, or no memory: then after its message).
int canvasSizeApply(Project* project, uint32_t width, uint32_t height, uint32_t anchor);
// The canvas-size step, made before the change from the project's size and selection mask.
int historyAddCanvasSize(Project* project, int32_t dx, int32_t dy);

// Resample: every raster object, its masks and the selection stretched to the new size, positions
// scaled; one canvas-wide step "Resample". Quality: 0 nearest, 1 bilinear, 2 smooth.
enum { resampleNearest = 0, resampleBilinear = 1, resampleSmooth = 2 };
int canvasResampleApply(Project* project, uint32_t width, uint32_t height, uint32_t quality);

// Flips and rotations: the copies of every object go into newList, which becomes the project's list
// with the canvas-wide step under the title. 1 on success; 0 (project unchanged) when memory ran out.
int canvasFlipHorizontalApply(Project* project, uint32_t colorMode, ObjectList* newList, const char* title);
int canvasFlipVerticalApply(Project* project, uint32_t colorMode, ObjectList* newList, const char* title);
int canvasRotate180Apply(Project* project, uint32_t colorMode, ObjectList* newList, const char* title);
int canvasRotate90CwApply(Project* project, uint32_t colorMode, ObjectList* newList, const char* title);
int canvasRotate90CcwApply(Project* project, uint32_t colorMode, ObjectList* newList, const char* title);
int canvasMatrixApply(Project* project, uint32_t colorMode, ObjectList* newList, const char* title,
                      const double* matrix);
// The free rotation with a given 3 x 3 matrix (row major).
int canvasTransformByMatrix(Project* project, const double* matrix, const char* title);
// The canvas-wide step of the transforms (icon 427).
int historyAddCanvasTransform(Project* project, ObjectList* list, uint32_t colorMode, int saveSelection,
                              const char* title);
// The "Rotate Canvas..." dialog's values, kept for the program's run.
struct RotateCanvasSettings {
  float angle;         // degrees
  uint32_t clockwise;  // 1 clockwise, 0 counter-clockwise
};
RotateCanvasSettings* rotateCanvasGetSettings();

// Colour mode: converts the project (asking whether to flatten first when it has several objects).
int colorModeConvert(HWND frame, WPARAM wParam, LPARAM lParam, Project* project, uint32_t mode);
int colorModeConvertObjects(Project* project, uint32_t mode, ObjectList* newList);

// Duplicate: the copies go into the new project's list.
int duplicateCanvasFlattened(Project* source, Project* copy);
int duplicateCanvasObjects(Project* source, Project* copy);

// Histogram of the composited canvas.
struct HistogramChannel {
  uint32_t counts[256];
  uint32_t maximum;
  uint32_t median;
  double mean;
  uint8_t rampStart[3], rampEnd[3];  // red, green, blue
};
struct HistogramData {
  uint32_t width, height;
  uint32_t colorMode;
  HistogramChannel channels[5];  // luminosity, then channels 1 to 4
  HMENU channelMenu;
  Image* colorBar;
  uint32_t selected;  // menu id 2561 (luminosity) to 2565
};
// Counts the composited canvas of the project (held by the caller) into the data, zeroed first, and
// fills the statistics. 0 when the scratch tile cannot be made.
int histogramCount(Project* project, HistogramData* data);
int histogramAccumulate(const Image* image, HistogramData* data);
int histogramStatistics(HistogramData* data);
uint32_t histogramMedian(const uint32_t* counts);
