// Object > Transform: Numeric... (typed offset, scale, shear and rotation) and the interactive
// transforms (Free Transform, Scale, Skew, Distort, Perspective, Free angle) that run on the
// project's transform frame with a live preview of the object.
#pragma once
#include <windows.h>

#include <cstdint>

#include "image/geometry.h"
#include "image/object.h"
#include "image/win32/typeObject.h"
#include "tools/transformFrame.h"

struct Project;

// Kept while the program runs; units are the codes of shell/units.h.
struct NumericTransformSettings {
  uint32_t offsetOn;
  float offsetX, offsetY;
  uint32_t xUnit, yUnit;
  uint32_t scaleOn;
  float width, height;
  uint32_t widthUnit, heightUnit;
  uint32_t shearOn;
  float shearX, shearY;
  uint32_t rotateOn;
  float angle;
  uint32_t unitButton;  // the unit button whose menu was opened last
};

NumericTransformSettings* numericTransformSettings();
// Back to the values of a fresh start (tests).
void numericTransformSettingsReset();
LRESULT CALLBACK numericTransformDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
int numericTransformUnitSetLabel(HWND dialog, int id, uint32_t unit);
// Resamples the active object of the active project through the matrix and puts its top-left
// corner at (x, y); one "Numeric Transform" step. 0 after a memory failure.
int numericTransformApply(const double* matrix, int32_t x, int32_t y);

enum ObjectTransformMode {
  objectTransformRotate = 1,
  objectTransformScale = 2,
  objectTransformSkew = 3,
  objectTransformDistort = 4,
  objectTransformPerspective = 5,
  objectTransformFree = 6,
  objectTransformType = 7
};

// One transform in progress. The preview matrix is read by the display thread under the project's
// render lock; everything else belongs to the user-interface thread.
struct ObjectTransformState {
  uint32_t live;         // objectTransformLiveMark until the state is freed
  Point corners[4];      // the frame's corners truncated toward zero
  double matrix[9];      // canvas pixel to unit square (raster objects)
  Rect objectBounds;
  Rect cornerBounds;
  Rect previousCornerBounds;
  int32_t cornerOriginX, cornerOriginY;
  double unitSquare[12];
  double quad[12];
  Rect startBounds;
  LiveRenderClient client;  // this transform's own, so two projects never share one
  TypeAttributes savedAttributes;  // type objects: as they were when the transform began
  ObjectState savedState;
};

struct ObjectTransformContext {
  Project* project;
  Object* object;
  ObjectTransformState* state;
};

enum { objectTransformLiveMark = 0x4C495645u };

int objectTransformBegin(Project* project, Object* object, int32_t mode);
int objectTransformFrameProc(uint32_t code, FramePoint* corners, void* context);
uint32_t objectTransformLiveRender(Object* object, uint32_t code, uint32_t* liveState, void* userData,
                                   LiveRenderTile* tile);
int objectTransformApplyPerspective(Project* project, Object* object, const Point* corners);
// How many times the live-render callback was handed a state that had already been freed (tests).
int32_t objectTransformStaleStatesSeen();
// How many transform contexts are kept (tests: one begun and not yet ended or cancelled).
int32_t objectTransformContextsLive();
