// Free Transform, Scale, Skew, Distort, Perspective and Free angle: the frame is started in the
// command's mode, the object is previewed through its live-render hook while the corners change,
// and apply resamples a raster object onto the corners (a type object's text follows the top edge).
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "commands/objectPixels.h"
#include "commands/objectTransform.h"
#include "image/blit.h"
#include "image/geometry.h"
#include "image/image.h"
#include "math/mathSuite.h"
#include "shell/commandHandlers.h"
#include "shell/frame/paletteContainer.h"
#include "shell/history/history.h"
#include "shell/project/project.h"
#include "shell/startup.h"
#include "shell/toolServices.h"
#include "wg/messageBox.h"

namespace {

// Atomic because the live-render callback raises it on the display thread while another thread may
// be reading it.
std::atomic<int32_t> staleStatesSeen{0};
// Raised in objectTransformBegin and lowered in contextFree, so a context that is never ended
// keeps the count above zero.
int32_t contextsLive;

// Four points as x, y, w triples with w = 1, clockwise from the top-left. The order must match
// cornersOfRect and the frame's corners, because the perspective solver pairs points by index.
const double unitSquarePoints[12] = {0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1};

// Turned off in transformBegun and on again in transformEnded, so the tool box and the object and
// history palettes stay disabled while a transform is open.
void palettesEnable(int enable) {
  toolBoxEnable(enable);
  paletteEnable(frameDescriptorGet(paletteDescriptorSlot(paletteObjects)), enable);
  paletteEnable(frameDescriptorGet(paletteDescriptorSlot(paletteHistory)), enable);
}

// The kind is preset to raster so that it has a defined value even if objectGetType leaves it
// unwritten.
uint32_t kindOf(const Object* object) {
  uint32_t kind = objectKindRaster;
  objectGetType(object, &kind);
  return kind;
}

// Clockwise from the top-left, the order unitSquarePoints uses. Another order would mirror or
// twist the image.
void cornersOfRect(const Rect& r, Point* corners) {
  corners[0] = {r.left, r.top};
  corners[1] = {r.right, r.top};
  corners[2] = {r.right, r.bottom};
  corners[3] = {r.left, r.bottom};
}

// Truncated toward zero; coordinates past the 32-bit range are held at its ends.
int32_t truncated(double v) {
  // NaN is the one value unequal to itself. It must go first, since it would fail both range tests
  // below and converting it to an integer is undefined.
  if (!(v == v)) return 0;
  if (v >= 2147483647.0) return INT32_MAX;
  if (v <= -2147483648.0) return INT32_MIN;
  return int32_t(v);
}

// Fractions are dropped toward zero, not rounded: (10.9, -3.7) becomes (10, -3).
void cornersFromFrame(const FramePoint* frame, Point* corners) {
  for (int i = 0; i < 4; ++i) corners[i] = {truncated(frame[i].x), truncated(frame[i].y)};
}

// Tests the untruncated corners. With no math suite the answer is 0, so the callers treat the
// shape as refused: cornersSet shows the object unchanged and applying reports an error.
int quadIsValid(const FramePoint* frame) {
  if (!frame || !mathSuite || !mathSuite->mathQuadIsValid) return 0;
  double c[8];
  for (int i = 0; i < 4; ++i) {
    c[2 * i] = frame[i].x;
    c[2 * i + 1] = frame[i].y;
  }
  return mathSuite->mathQuadIsValid(c, 4) ? 1 : 0;
}

// One redraw covers both the area being left and the area being entered. The 128-pixel margin
// equals the one objectTransformApplyPerspective puts around its new buffers.
void redrawGrown(Project* project, const Rect& a, const Rect& b) {
  Rect r;
  rectUnion(&r, &a, &b);
  rectInflate(&r, 128, 128);
  projectRedrawRect(project, &r);
}

// Ends the live rendering under the render lock, so no tile reads the state once it is freed.
void endLive(ObjectTransformContext* c) {
  // The renderer points into the transform's state, so this has to run before contextFree. Both
  // endings in objectTransformFrameProc keep that order.
  projectRenderLock(c->project);
  objectLiveRenderEnd(c->object);
  objectSetLiveRenderer(c->object, nullptr);
  projectRenderUnlock(c->project);
}

// Frees the state and the context together. The caller's pointer is dead afterwards, so anything
// needed from it must be read first.
void contextFree(ObjectTransformContext* c) {
  if (c->state) {
    c->state->live = 0xDEADDEADu;
    std::free(c->state);
  }
  std::free(c);
  --contextsLive;
}

// The type object's attributes and position as the transform found them, without a step.
void typeRestore(ObjectTransformContext* c) {
  ObjectTransformState* s = c->state;
  Rect before = {0, 0, 0, 0};
  // The rectangle is taken before the change and again after it, so the redraw also clears the
  // place the text is leaving.
  objectGetRect(c->object, &before);
  projectRenderLock(c->project);
  typeObjectSetAttributes(c->object, &s->savedAttributes);
  // The outline is rebuilt from the attributes just set, and the position is put back last so that
  // it stands whatever the rebuild did.
  typeObjectBuildOutline(c->object);
  objectSetPosition(c->object, s->savedState.x, s->savedState.y, 0);
  projectRenderUnlock(c->project);
  Rect after = {0, 0, 0, 0};
  objectGetRect(c->object, &after);
  rectUnion(&after, &before, &after);
  projectRedrawRect(c->project, &after);
  objectUpdatePreview(c->object);
  objectsPaletteRefresh();
}

// The type transform's step: the attributes and position of the other side of the change.
struct TypeTransformRecord {
  Object* object;
  TypeAttributes attributes;
  int32_t x, y;
};

// Exchanges the object's attributes and position with those in the record, so one record serves
// undo and redo alike. After apply it holds the old look; the first swap puts that on the object
// and keeps the new look for the next swap.
void typeTransformSwap(Project* project, TypeTransformRecord* r) {
  TypeAttributes now;
  typeObjectGetAttributes(r->object, &now);
  int32_t x = 0, y = 0;
  objectGetPosition(r->object, &x, &y);
  Rect before = {0, 0, 0, 0};
  objectGetRect(r->object, &before);
  typeObjectSetAttributes(r->object, &r->attributes);
  typeObjectBuildOutline(r->object);
  objectSetPosition(r->object, r->x, r->y, 0);
  r->attributes = now;
  r->x = x;
  r->y = y;
  Rect after = {0, 0, 0, 0};
  objectGetRect(r->object, &after);
  rectUnion(&after, &before, &after);
  projectRedrawRect(project, &after);
  objectUpdatePreview(r->object);
  objectsPaletteRefresh();
}

// The record belongs to the history step and is released here. The pointer is cleared after the
// free, so a repeated call finds nothing to do.
uint32_t typeTransformHistoryCallback(Project* project, uint32_t action, HistoryEntry*, void** record) {
  if (!record || !*record) return 1;
  TypeTransformRecord* r = static_cast<TypeTransformRecord*>(*record);
  if (action == historyActionSwap) typeTransformSwap(project, r);
  else if (action == historyActionFree) {
    std::free(r);
    *record = nullptr;
  }
  return 1;
}

// The object already carries the new attributes from the last typeFollow, so nothing is recomputed
// here; only the saved state from before the transform goes into the step.
void typeApply(ObjectTransformContext* c) {
  ObjectTransformState* s = c->state;
  TypeTransformRecord* r = static_cast<TypeTransformRecord*>(std::calloc(1, sizeof(TypeTransformRecord)));
  if (!r) {
    // Without a record there could be no undo, so the text is put back as it was.
    typeRestore(c);
    wgMessageBox(projectGetWindow(c->project), "Not enough memory!", "Ardentia", MB_OK);
    return;
  }
  r->object = c->object;
  r->attributes = s->savedAttributes;
  r->x = s->savedState.x;
  r->y = s->savedState.y;
  HistoryStepDesc desc = {"Free Transform", r, typeTransformHistoryCallback, historyIconObject};
  if (!historyAdd(c->project, &desc))
    wgMessageBox(projectGetWindow(c->project), "Not enough memory!", "Ardentia", MB_OK);
  projectSetFlags(c->project, projectFlagModified);
}

// The text turned and scaled by the frame's top edge about the corners' centre.
void typeFollow(ObjectTransformContext* c, const FramePoint* frame) {
  // Two point pairs fix a turn, a uniform scale and a shift, so only the frame's top corners shape
  // the text; the lower ones count just through the centre.
  ObjectTransformState* s = c->state;
  if (!mathSuite) return;
  TypeAttributes local;
  typeObjectGetAttributes(c->object, &local);
  Point p[4];
  cornersFromFrame(frame, p);
  Rect b;
  pointsBounds(&b, p, 4);
  // Summed in 64 bits, since two coordinates near the 32-bit limit would overflow before the
  // halving.
  const int32_t cx = int32_t((int64_t(b.left) + b.right) / 2), cy = int32_t((int64_t(b.top) + b.bottom) / 2);
  // Both edges are expressed about a centre at the origin. With start bounds of 200 x 100, s0 and
  // s1 are (-100, -50) and (100, -50). A frame dragged to (0, 0)-(400, 200) has its centre at
  // (200, 100), giving d0 = (-200, -100) and d1 = (200, -100): twice the size, no turn.
  const double d0[2] = {frame[0].x - cx, frame[0].y - cy}, d1[2] = {frame[1].x - cx, frame[1].y - cy};
  const int32_t w = rectWidth(&s->startBounds), h = rectHeight(&s->startBounds);
  const double s0[2] = {-double(w / 2), -double(h / 2)}, s1[2] = {double(w / 2), -double(h / 2)};
  double t[9];
  if (!mathSuite->mathFromTwoPointPairs(t, s0, s1, d0, d1)) return;
  // Built on the matrix saved at the start, not the current one; otherwise the change of each
  // corner move would pile onto the one before.
  mathSuite->mathMultiply(local.matrix, t, s->savedAttributes.matrix);
  projectRenderLock(c->project);
  typeObjectSetAttributes(c->object, &local);
  typeObjectBuildOutline(c->object);
  Rect r = {0, 0, 0, 0};
  objectGetRect(c->object, &r);
  // The rectangle is read after the outline is rebuilt, because its new size is needed to centre
  // the text on the frame.
  objectSetPosition(c->object, cx - rectWidth(&r) / 2, cy - rectHeight(&r) / 2, 0);
  projectRenderUnlock(c->project);
}

// Runs on each corner change. The geometry is worked out in locals first and copied into the state
// under the render lock, so the display thread never sees a half-written matrix and the lock is
// held only briefly.
void cornersSet(ObjectTransformContext* c, const FramePoint* frame) {
  ObjectTransformState* s = c->state;
  const uint32_t kind = kindOf(c->object);
  Point corners[4];
  cornersFromFrame(frame, corners);
  objectGetRect(c->object, &s->objectBounds);
  // A refused shape previews the object as it is.
  if (!quadIsValid(frame)) cornersOfRect(s->objectBounds, corners);
  Rect bounds;
  pointsBounds(&bounds, corners, 4);
  // From here on objectBounds keeps only the size, with its top-left at (0, 0). It must come after
  // the refused-shape case, which needs the real position.
  rectOffset(&s->objectBounds, -s->objectBounds.left, -s->objectBounds.top);
  double quad[12];
  for (int i = 0; i < 4; ++i) {
    quad[3 * i] = corners[i].x;
    quad[3 * i + 1] = corners[i].y;
    quad[3 * i + 2] = 1;
  }
  double matrix[9];
  int haveMatrix = kind == objectKindRaster && mathSuite &&
                   mathSuite->mathPerspectiveFromQuads(matrix, unitSquarePoints, quad);
  projectRenderLock(c->project);
  std::memcpy(s->corners, corners, sizeof corners);
  s->cornerBounds = bounds;
  s->cornerOriginX = bounds.left;
  s->cornerOriginY = bounds.top;
  std::memcpy(s->unitSquare, unitSquarePoints, sizeof s->unitSquare);
  std::memcpy(s->quad, quad, sizeof quad);
  // If no mapping could be solved, the previous matrix stays in use.
  if (haveMatrix) std::memcpy(s->matrix, matrix, sizeof matrix);
  projectRenderUnlock(c->project);
  if (kind == objectKindType) {
    // Outside the lock, because typeFollow and typeRestore take it themselves. A refused shape
    // returns the text to its starting look.
    if (quadIsValid(frame)) typeFollow(c, frame);
    else typeRestore(c);
  }
  pointsBounds(&s->cornerBounds, s->corners, 4);
  redrawGrown(c->project, s->previousCornerBounds, s->cornerBounds);
  // Remembered so that the next move can redraw the area this one covered.
  s->previousCornerBounds = s->cornerBounds;
}

// Saves what cancelling and undo need before anything changes, then hooks the preview up. The
// matrix has to be filled before the renderer is attached, since tiles may be drawn as soon as
// live rendering begins.
void transformBegun(ObjectTransformContext* c) {
  ObjectTransformState* s = c->state;
  palettesEnable(0);
  objectGetState(c->object, &s->savedState);
  if (kindOf(c->object) == objectKindType) typeObjectGetAttributes(c->object, &s->savedAttributes);
  objectGetRect(c->object, &s->objectBounds);
  Rect start = s->startBounds;
  Point corners[4];
  cornersOfRect(start, corners);
  double quad[12];
  for (int i = 0; i < 4; ++i) {
    quad[3 * i] = corners[i].x;
    quad[3 * i + 1] = corners[i].y;
    quad[3 * i + 2] = 1;
  }
  // Until the first corners-set the preview is the object as it stands.
  std::memcpy(s->corners, corners, sizeof corners);
  if (kindOf(c->object) == objectKindRaster && mathSuite)
    mathSuite->mathPerspectiveFromQuads(s->matrix, unitSquarePoints, quad);
  s->previousCornerBounds = s->cornerBounds;
  // The client lives inside the state, so it remains valid exactly as long as the state does.
  s->client.userData = s;
  s->client.callback = objectTransformLiveRender;
  projectRenderLock(c->project);
  objectSetLiveRenderer(c->object, &s->client);
  // Type objects are composited from their outline; only raster objects render live.
  if (kindOf(c->object) == objectKindRaster) objectLiveRenderBegin(c->object);
  projectRenderUnlock(c->project);
}

// The redraw comes first because it reads the state that contextFree releases. It spans the last
// preview and the starting bounds, so neither leaves remains on screen.
void transformEnded(ObjectTransformContext* c) {
  redrawGrown(c->project, c->state->previousCornerBounds, c->state->startBounds);
  contextFree(c);
  palettesEnable(1);
}

}  // namespace

int32_t objectTransformStaleStatesSeen() { return staleStatesSeen.load(); }
int32_t objectTransformContextsLive() { return contextsLive; }

// Draws one tile of the preview by resampling the object's own buffers through the current matrix.
// The object's pixels are not altered until the transform is applied.
uint32_t objectTransformLiveRender(Object* object, uint32_t code, uint32_t*, void* userData, LiveRenderTile* tile) {
  if (code != liveRenderCodeTile || !object || !tile) return 1;
  ObjectTransformState* s = static_cast<ObjectTransformState*>(userData);
  if (!s || s->live != objectTransformLiveMark) {
    ++staleStatesSeen;
    return 1;
  }
  if (kindOf(object) != objectKindRaster) return 1;
  Image* sources[3] = {objectGetImage(object), objectGetMask(object), objectGetLayerMask(object)};
  Image* targets[3] = {tile->pixels, tile->mask, tile->layerMask};
  for (int k = 0; k < 3; ++k) {
    if (!targets[k]) continue;
    // Cleared even when the object lacks that buffer, so the tile shows no leftovers where nothing
    // is drawn.
    imageClear(targets[k]);
    if (sources[k]) imageTransformPerspective(sources[k], targets[k], tile->x, tile->y, s->matrix);
  }
  return 1;
}

// Returns 0 when the arguments, the size, the mapping or memory fail, with the object untouched.
// An object that is not raster, or lacks an image or mask, gives 1 without a change.
int objectTransformApplyPerspective(Project* project, Object* object, const Point* corners) {
  if (!project || !object || !corners || !mathSuite) return 0;
  Point moved[4];
  std::memcpy(moved, corners, sizeof moved);
  Rect b;
  pointsBounds(&b, moved, 4);
  // Sized in 64 bits: a frame dragged far out gives a size no buffer can have.
  const int64_t width = int64_t(b.right) - b.left + 256, height = int64_t(b.bottom) - b.top + 256;
  const int64_t left = int64_t(b.left) - 128, top = int64_t(b.top) - 128;
  if (width > INT32_MAX || height > INT32_MAX || left < INT32_MIN || top < INT32_MIN) {
    wgMessageBox(projectGetWindow(project), "Not enough memory!", "Ardentia", MB_OK);
    return 0;
  }
  rectInflate(&b, 128, 128);
  // The preview's own mapping in canvas pixels, read from the new buffers' corner: what was shown
  // is what is kept, sample for sample.
  double quad[12];
  for (int i = 0; i < 4; ++i) {
    quad[3 * i] = moved[i].x;
    quad[3 * i + 1] = moved[i].y;
    quad[3 * i + 2] = 1;
  }
  double m[9];
  if (!mathSuite->mathPerspectiveFromQuads(m, unitSquarePoints, quad)) return 0;
  if (kindOf(object) != objectKindRaster) return 1;
  // Taken before the object is moved, since the history step needs the old position along with the
  // old buffers.
  ObjectState state;
  objectGetState(object, &state);
  Image* old[3] = {objectGetImage(object), objectGetMask(object), objectGetLayerMask(object)};
  if (!old[0] || !old[1]) return 1;
  Rect before = {0, 0, 0, 0};
  objectGetRect(object, &before);
  // The new buffers are all made before the object is touched, so running out of memory halfway
  // frees those already made and leaves the object as it was.
  Image* made[3] = {nullptr, nullptr, nullptr};
  for (int k = 0; k < 3; ++k) {
    if (!old[k]) continue;
    made[k] = imageCreate(int32_t(width), int32_t(height), old[k]->colorMode);
    if (!made[k]) {
      for (Image* i : made)
        if (i) imageFree(i);
      wgMessageBox(projectGetWindow(project), "Not enough memory!", "Ardentia", MB_OK);
      return 0;
    }
    imageTransformPerspective(old[k], made[k], b.left, b.top, m);
  }
  // Buffers and position change under one lock; otherwise a tile could show the new pixels at the
  // old place. The old buffers are not freed here, as they pass to the history step below. A
  // missing layer mask stays missing.
  projectRenderLock(project);
  objectSetImage(object, made[0]);
  objectSetMask(object, made[1]);
  objectSetLayerMask(object, made[2]);
  objectMoveTo(object, b.left, b.top);
  projectRenderUnlock(project);
  // A step that cannot be kept has freed the old buffers; the change stays.
  if (!historyAddObjectPixels(project, object, "Free Transform", old[0], old[1], old[2], &state))
    wgMessageBox(projectGetWindow(project), "Not enough memory!", "Ardentia", MB_OK);
  objectUpdatePreview(object);
  Rect after = {0, 0, 0, 0};
  objectGetRect(object, &after);
  rectUnion(&after, &before, &after);
  projectRedrawRect(project, &after);
  objectsPaletteRefresh();
  projectSetFlags(project, projectFlagModified);
  return 1;
}

// The frame's callback for one transform: code 0 starts the preview, 3 follows the corners, 1
// applies and 5 cancels. Codes 1 and 5 free the context, so the frame must not use it again after
// either.
int objectTransformFrameProc(uint32_t code, FramePoint* corners, void* context) {
  ObjectTransformContext* c = static_cast<ObjectTransformContext*>(context);
  if (!c || !c->state) return 0;
  switch (code) {
    case 0: transformBegun(c); break;
    case 3:
      if (corners) cornersSet(c, corners);
      break;
    case 1: {
      const uint32_t kind = kindOf(c->object);
      // The live renderer is detached before the pixels are replaced; left on, it would map the
      // already transformed buffers a second time.
      endLive(c);
      if (corners && quadIsValid(corners)) {
        if (kind == objectKindRaster) {
          Point p[4];
          cornersFromFrame(corners, p);
          objectTransformApplyPerspective(c->project, c->object, p);
        } else if (kind == objectKindType) {
          typeApply(c);
        }
      } else {
        // The text may still carry an earlier preview, whereas a raster object's buffers have not
        // been changed and need no restoring.
        if (kind == objectKindType) typeRestore(c);
        wgMessageBox(frameGetWindow(), "Cannot perform transformation!", "Ardentia Error...", MB_OK);
      }
      transformEnded(c);
      break;
    }
    case 5:
      endLive(c);
      if (kindOf(c->object) == objectKindType) typeRestore(c);
      transformEnded(c);
      break;
    default: break;
  }
  return 1;
}

// Returns 0 only when memory runs out; having nothing to transform counts as handled and gives 1.
int objectTransformBegin(Project* project, Object* object, int32_t mode) {
  if (!project) return 1;
  if (transformFrameGetMode(project)) {
    // With a frame already open, a second command only switches its mode. Choosing Scale during
    // Free Transform keeps the corners' context and the saved starting state, so cancelling still
    // goes back to the beginning.
    transformFrameSetMode(project, mode);
    return 1;
  }
  if (!object || kindOf(object) == objectKindPixelFilter) return 1;
  Rect bounds = {0, 0, 0, 0};
  objectGetRect(object, &bounds);
  ObjectTransformContext* c = static_cast<ObjectTransformContext*>(std::calloc(1, sizeof(ObjectTransformContext)));
  ObjectTransformState* s =
      c ? static_cast<ObjectTransformState*>(std::calloc(1, sizeof(ObjectTransformState))) : nullptr;
  if (!c || !s) {
    // Covers both failures: if only the state could not be allocated the context is released, and
    // freeing null does nothing.
    std::free(c);
    wgMessageBox(frameGetWindow(), "Not enough memory!", "Ardentia", MB_OK);
    return 0;
  }
  ++contextsLive;
  s->live = objectTransformLiveMark;
  s->startBounds = bounds;
  c->project = project;
  c->object = object;
  c->state = s;
  // The corners go in clockwise from the top-left, as unitSquarePoints expects. From here the
  // context lives until objectTransformFrameProc receives code 1 or 5.
  transformFrameBegin(project, bounds.left, bounds.top, bounds.right, bounds.top, bounds.right, bounds.bottom,
                      bounds.left, bounds.bottom, mode, objectTransformFrameProc, c, 1);
  return 1;
}

namespace {

// Gives 0 without an active project or object, otherwise 1, even if the object's kind is not
// supported or the transform could not start.
LRESULT transformCommand(int32_t rasterMode, int32_t typeMode) {
  Project* project = projectGetActive();
  Object* object = project ? projectGetActiveObject(project) : nullptr;
  if (!project || !object) return 0;
  const uint32_t kind = kindOf(object);
  if (kind == objectKindRaster || kind == objectKindType)
    objectTransformBegin(project, object, kind == objectKindType ? typeMode : rasterMode);
  return 1;
}

}  // namespace

LRESULT cmdFreeTransform(HWND, WPARAM, LPARAM) { return transformCommand(objectTransformFree, objectTransformType); }
LRESULT cmdScale(HWND, WPARAM, LPARAM) { return transformCommand(objectTransformScale, objectTransformScale); }
// Text cannot take a perspective, skewed or distorted shape, as typeFollow only turns and scales
// it, so these commands open the type mode for type objects.
LRESULT cmdPerspective(HWND, WPARAM, LPARAM) {
  return transformCommand(objectTransformPerspective, objectTransformType);
}
LRESULT cmdSkew(HWND, WPARAM, LPARAM) { return transformCommand(objectTransformSkew, objectTransformType); }
LRESULT cmdDistort(HWND, WPARAM, LPARAM) { return transformCommand(objectTransformDistort, objectTransformType); }
LRESULT cmdRotateObjectFree(HWND, WPARAM, LPARAM) {
  return transformCommand(objectTransformRotate, objectTransformRotate);
}
LRESULT cmdTransformEscape(HWND, WPARAM, LPARAM) { return projectGetActive() ? 1 : 0; }
