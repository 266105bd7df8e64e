// The requests that end every change of what a project shows: re-render a rectangle, an object or the
// whole canvas, rebuild an object's preview pictures, and have the Objects palette rebuild its list.
#include <windows.h>

#include "image/blit.h"
#include "image/object.h"
#include "image/stretch.h"
#include "shell/frame/paletteContainer.h"
#include "shell/project/display.h"
#include "shell/project/project.h"
#include "shell/project/projectServices.h"
#include "shell/startup.h"
#include "wg/messageBox.h"

namespace {
HWND objectsPaletteWindow() { return paletteGetDialog(paletteObjects); }

// Stretches the whole source into the whole preview; through the source's own mode when they differ.
void previewStretch(const Image* source, Image* preview) {
  // With equal modes one stretch is enough; otherwise the stretch and the colour conversion are
  // two steps.
  if (source->colorMode == preview->colorMode) {
    imageStretch(source, preview, 0, 0, preview->width, preview->height, 0, 0, source->width, source->height, 0);
    return;
  }
  // The intermediate image already has the preview's size, so the conversion below handles a
  // thumbnail's worth of pixels and not the full source.
  Image* scaled = imageCreate(preview->width, preview->height, source->colorMode);
  if (!scaled) return;
  imageStretch(source, scaled, 0, 0, scaled->width, scaled->height, 0, 0, source->width, source->height, 0);
  imageBlitConvert(scaled, preview, 0, 0, preview->width, preview->height, 0, 0, 0);
  imageFree(scaled);
}
}  // namespace

void projectRedraw(Project* p) {
  if (!p) return;
  displayRenderRect(p, 0, 0, projectGetWidth(p), projectGetHeight(p));
}

void projectRedrawRect(Project* p, const Rect* rect) {
  if (!p || !rect) return;
  int32_t x = rect->left, y = rect->top, w = rectWidth(rect), h = rectHeight(rect);
  if (x < 0) x = 0;
  if (y < 0) y = 0;
  if (w > p->width) w = p->width;
  if (h > p->height) h = p->height;
  displayRenderRect(p, x, y, w, h);
}

void projectRedrawObject(Project* p, Object* object) {
  if (!p || !object) return;
  uint32_t kind = 0;
  objectGetType(object, &kind);
  // For this kind the object's rectangle is not consulted; the whole canvas is rendered again.
  if (kind == objectKindPixelFilter) {
    displayRenderRect(p, 0, 0, p->width, p->height);
    return;
  }
  Rect r;
  // When objectGetRect returns 0 there is no rectangle to go by, and nothing is rendered.
  if (objectGetRect(object, &r)) projectRedrawRect(p, &r);
}

void projectRedrawObjectRec(ProjectObjectRecord* record) {
  if (!record) return;
  projectRedrawObject(record->project, record->object);
}

void objectsPaletteRefresh() {
  HWND palette = objectsPaletteWindow();
  // SendMessageA returns after the palette's window procedure has handled the message, so the
  // palette has dealt with the request when the caller goes on.
  if (palette) SendMessageA(palette, messageObjectsUpdate(), 0, 0);
}

// Brings the thumbnail, and the mask thumbnail when there is a layer mask, in line with the
// object's current image. Returns 1 when all needed previews exist, 0 when the object has no image
// or a preview could not be created; the second case also shows a message box.
int objectUpdatePreview(Object* object) {
  Image* image = objectGetImage(object);
  if (!image) return 0;
  Image* layerMask = objectGetLayerMask(object);
  const int32_t iw = objectListItemGetWidth(), ih = objectListItemGetHeight();
  const int32_t w = image->width, h = image->height;
  int32_t pw, ph;
  // The longer side fills the list item and the other follows in proportion: a 400 by 100 image in
  // a 32 by 32 item gives pw 32 and ph 100 * 32 / 400 = 8. The products are 64-bit so that large
  // images don't overflow.
  if (w > h) {
    pw = iw;
    ph = int32_t(int64_t(h) * iw / w);
  } else {
    ph = ih;
    // A 0 by 0 image lands in this branch, so h is tested before the division.
    pw = h ? int32_t(int64_t(w) * ih / h) : 0;
  }
  // A thin object still gets a preview one pixel across.
  if (pw < 1) pw = 1;
  if (ph < 1) ph = 1;
  Image* thumbnail = objectGetThumbnail(object);
  // A thumbnail of the right size is drawn over in place. Otherwise both previews go, because the
  // mask thumbnail shares pw and ph with the thumbnail.
  if (!(thumbnail && thumbnail->width == pw && thumbnail->height == ph)) {
    Image* maskThumbnail = objectGetMaskThumbnail(object);
    // The object lets go of both pictures before they are freed, so it is not left pointing at
    // released memory.
    objectSetThumbnail(object, nullptr);
    objectSetMaskThumbnail(object, nullptr);
    if (thumbnail) imageFree(thumbnail);
    if (maskThumbnail) imageFree(maskThumbnail);
    thumbnail = nullptr;
  }
  if (!thumbnail) thumbnail = imageCreate(pw, ph, colorModeRgb);
  if (thumbnail) {
    previewStretch(image, thumbnail);
    objectSetThumbnail(object, thumbnail);
  }
  // Fetched again because the block above may have cleared it.
  Image* maskThumbnail = objectGetMaskThumbnail(object);
  if (layerMask) {
    // An existing mask thumbnail is reused without a size check; that relies on it being replaced
    // together with the thumbnail above.
    if (!maskThumbnail) maskThumbnail = imageCreate(pw, ph, colorModeGray);
    if (maskThumbnail) {
      previewStretch(layerMask, maskThumbnail);
      objectSetMaskThumbnail(object, maskThumbnail);
    }
  } else if (maskThumbnail) {
    // The object has no layer mask now, so a preview left from an earlier one is detached and then
    // freed.
    objectSetMaskThumbnail(object, nullptr);
    imageFree(maskThumbnail);
    maskThumbnail = nullptr;
  }
  if (thumbnail && (!layerMask || maskThumbnail)) return 1;
  wgMessageBox(screenGetWindow(), "Cannot create object preview", "Ardentia Error", 0);
  return 0;
}
