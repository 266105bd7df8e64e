/*
 * Links the cells of a project's shelf widget to its objects. A cell's user data points to a small
 * heap record naming the object; painting reads the object through it, and the removal event frees
 * it. objectListItemDraw paints in layers, from the cell's ground through state icons and
 * thumbnails to the name, with the layout deciding how much room the name gets. The shelf shows
 * the top of the stack first, so shelf and object indexes run in opposite directions.
 */
#include "palettes/objectListItem.h"

#include <cstdlib>

#include "image/image.h"
#include "image/object.h"
#include "image/objectList.h"
#include "palettes/objectsPalette.h"
#include "shell/helpers.h"
#include "shell/project/project.h"
#include "wg/draw.h"
#include "wg/scheme.h"
#include "wg/toolkit.h"

namespace {

enum { iconVisible = 390, iconLinked = 391, iconMaskTarget = 392, iconImageTarget = 393, iconHidden = 394 };

struct {
  HICON visible, hidden, imageTarget, maskTarget, linked;
  int loaded;
} icons;

// States are decided as resource ids and become handles only here; 0, meaning no icon, gives null.
HICON iconFor(int id) {
  switch (id) {
    case iconVisible: return icons.visible;
    case iconHidden: return icons.hidden;
    case iconImageTarget: return icons.imageTarget;
    case iconMaskTarget: return icons.maskTarget;
    case iconLinked: return icons.linked;
  }
  return nullptr;
}

}  // namespace

ObjectListItem* objectListItemCreate(Project* project, Object* object) {
  ObjectListItem* item = static_cast<ObjectListItem*>(calloc(1, sizeof(ObjectListItem)));
  if (!item) return nullptr;
  // The record borrows both pointers: objectListItemFree releases the record alone, never the
  // object or the project.
  item->object = object;
  item->project = project;
  return item;
}

void objectListItemFree(ObjectListItem* item) { free(item); }

int objectListItemLoadIcons() {
  if (icons.loaded) return 1;
  HINSTANCE instance = GetModuleHandleA(nullptr);
  icons.visible = LoadIconA(instance, MAKEINTRESOURCEA(iconVisible));
  icons.hidden = LoadIconA(instance, MAKEINTRESOURCEA(iconHidden));
  icons.imageTarget = LoadIconA(instance, MAKEINTRESOURCEA(iconImageTarget));
  icons.maskTarget = LoadIconA(instance, MAKEINTRESOURCEA(iconMaskTarget));
  icons.linked = LoadIconA(instance, MAKEINTRESOURCEA(iconLinked));
  // Marks that loading was tried, not that it worked: later calls return 1 even if an icon is
  // missing, so the drawing code tests the handles itself.
  icons.loaded = 1;
  return icons.visible && icons.hidden && icons.imageTarget && icons.maskTarget && icons.linked;
}

// The first icon tells visible from hidden. The second depends on the selection: a selected object
// shows whether its mask or its image is being edited, any other shows a link to the active
// object, or 0 for none.
int objectListItemStateIcons(const Object* object, int selected, int* first, int* second) {
  if (!object || !first || !second) return 0;
  const uint32_t flags = objectGetFlags(object);
  *first = (flags & objectFlagVisible) ? iconVisible : iconHidden;
  if (selected) {
    *second = (flags & objectFlagEditLayerMask) ? iconMaskTarget : iconImageTarget;
  } else {
    ObjectList* list = objectGetList(object);
    Object* active = list ? objectListGetActive(list) : nullptr;
    *second = active && active != object && objectIsLinked(object, active) ? iconLinked : 0;
  }
  return 1;
}

// Starts with the whole inset as text area and moves its left edge past each thumbnail. For an
// inset from 1,1 with bottom 41 and a 32 x 32 thumbnail, the thumbnail lands at 23,5 and the text
// starts at 58; with a mask, the mask takes 58 and the text starts at 93.
int objectListItemLayoutGet(const RECT* inset, const Object* object, ObjectListItemLayout* out) {
  if (!inset || !out) return 0;
  *out = ObjectListItemLayout{};
  out->text = *inset;
  Image* thumbnail = object ? objectGetThumbnail(object) : nullptr;
  if (!thumbnail) return 1;
  // The 22 pixels leave room for the column of state icons, whose frames end 19 pixels from the
  // left edge.
  const int32_t tx = inset->left + 22;
  const int32_t ty = inset->top + ((inset->bottom - inset->top) - thumbnail->height) / 2;
  out->hasThumbnail = 1;
  out->thumbnail = POINT{tx, ty};
  out->text.left = tx + thumbnail->width + 3;
  if (Image* mask = objectGetMaskThumbnail(object)) {
    out->hasMaskThumbnail = 1;
    out->maskThumbnail = POINT{tx + thumbnail->width + 3, ty};
    out->text.left = tx + 2 * thumbnail->width + 6;
    (void)mask;
  }
  return 1;
}

int objectListItemDrawStateIcons(HDC dc, const RECT* rect, const Object* object, int selected) {
  if (!dc || !rect || !object) return 0;
  const int32_t x0 = rect->left, y0 = rect->top;
  int first = 0, second = 0;
  objectListItemStateIcons(object, selected, &first, &second);
  // Drawn only when both icons of the pair are loaded, so an empty frame appears rather than a
  // display that can show just one of the two states.
  if (icons.visible && icons.hidden) DrawIcon(dc, x0 + 2, y0 + 2, iconFor(first));
  wgBevelDraw(dc, x0 + 1, y0 + 1, 18, 18, WG_BEVEL_SUNKEN);
  if (selected) {
    if (icons.imageTarget && icons.maskTarget) DrawIcon(dc, x0 + 2, y0 + 22, iconFor(second));
    wgBevelDraw(dc, x0 + 1, y0 + 21, 18, 18, WG_BEVEL_SUNKEN);
  } else {
    if (second && icons.linked) DrawIcon(dc, x0 + 2, y0 + 22, icons.linked);
    wgBevelDraw(dc, x0 + 1, y0 + 21, 18, 18, WG_BEVEL_DOUBLE);
  }
  return 1;
}

int objectListItemDrawThumbnails(HDC dc, const RECT* rect, const Object* object, RECT* text) {
  if (!dc || !rect || !object) return 0;
  ObjectListItemLayout layout;
  objectListItemLayoutGet(rect, object, &layout);
  // Handed out before the early return, so the caller has a usable text area even when there is no
  // thumbnail and the result is 0.
  if (text) *text = layout.text;
  if (!layout.hasThumbnail) return 0;
  Image* thumbnail = objectGetThumbnail(object);
  greyBufferDraw(dc, thumbnail, layout.thumbnail.x, layout.thumbnail.y);
  wgBevelDraw(dc, layout.thumbnail.x - 1, layout.thumbnail.y - 1, thumbnail->width + 2, thumbnail->height + 2,
              WG_BEVEL_SUNKEN);
  if (layout.hasMaskThumbnail) {
    Image* mask = objectGetMaskThumbnail(object);
    greyBufferDraw(dc, mask, layout.maskThumbnail.x, layout.maskThumbnail.y);
    wgBevelDraw(dc, layout.maskThumbnail.x - 1, layout.maskThumbnail.y - 1, mask->width + 2, mask->height + 2,
                WG_BEVEL_SUNKEN);
  }
  return 1;
}

int objectListItemDrawText(HDC dc, const RECT* rect, const char* text, int selected) {
  if (!dc || !rect || !text) return 0;
  // Works on a copy because DrawTextA takes a rectangle it may write to.
  RECT r = *rect;
  int mode = SetBkMode(dc, TRANSPARENT);
  HGDIOBJ font = SelectObject(dc, reinterpret_cast<HFONT>(wgGetMetric(2)));
  COLORREF colour = SetTextColor(dc, wgGetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT));
  // DT_NOPREFIX keeps an ampersand in an object's name visible instead of underlining the next
  // letter.
  DrawTextA(dc, text, -1, &r, DT_SINGLELINE | DT_VCENTER | DT_CENTER | DT_NOPREFIX);
  // The device context belongs to the caller, so colour, font and background mode are put back as
  // they were found.
  SetTextColor(dc, colour);
  SelectObject(dc, font);
  SetBkMode(dc, mode);
  return 1;
}

// Paints the bevel and the ground and hands back the area one pixel inside, where the content
// goes. On 0 the inset is not set, so callers must stop there.
static int drawCell(WGShelfEvent* e, int selected, RECT* inset) {
  if (!e || !e->dc) return 0;
  wgBevelDrawRect(e->dc, &e->rect, WG_BEVEL_RAISED);
  *inset = e->rect;
  InflateRect(inset, -1, -1);
  HBRUSH brush = wgGetSysColorBrush(selected ? COLOR_HIGHLIGHT : COLOR_BTNFACE);
  HGDIOBJ old = SelectObject(e->dc, brush);
  PatBlt(e->dc, inset->left, inset->top, inset->right - inset->left, inset->bottom - inset->top, PATCOPY);
  SelectObject(e->dc, old);
  return 1;
}

int objectListItemDraw(WGShelfEvent* e, int selected) {
  ObjectListItem* item = e ? reinterpret_cast<ObjectListItem*>(uintptr_t(e->userData)) : nullptr;
  if (!item) return 0;  // an item without its record paints nothing
  // A record without an object stands for the background cell, which has a fixed name and no icons
  // or thumbnails.
  if (!item->object) return objectListItemDrawBackground(e, selected);
  char name[256] = {0};
  // The limit of 255 in a zeroed buffer of 256 leaves the last byte as terminator.
  objectGetName(item->object, name, 255);
  RECT inset;
  if (!drawCell(e, selected, &inset)) return 0;
  objectListItemDrawStateIcons(e->dc, &inset, item->object, selected);
  RECT text = inset;
  // Narrows text to what the thumbnails leave free, so it has to run before the name is drawn.
  objectListItemDrawThumbnails(e->dc, &inset, item->object, &text);
  objectListItemDrawText(e->dc, &text, name, selected);
  return 1;
}

int objectListItemDrawBackground(WGShelfEvent* e, int selected) {
  RECT inset;
  if (!drawCell(e, selected, &inset)) return 0;
  return objectListItemDrawText(e->dc, &inset, "Background", selected);
}

int32_t objectListItemShelfIndex(Project* project, const Object* object) {
  ObjectList* list = projectGetObjectList(project);
  uint32_t index = 0;
  // An object that belongs to another list counts as absent and gives -1, so it cannot end up at a
  // position in this shelf.
  if (!list || !object || objectGetList(object) != list || !objectGetIndex(object, &index)) return -1;
  // Reverses the order: of five objects, index 0 lands in cell 4 and index 4 in cell 0.
  return int32_t(objectListCount(list)) - 1 - int32_t(index);
}

uint32_t objectListItemLeastProc(WGShelfEvent* e) {
  if (!e) return 1;
  ObjectListItem* item = reinterpret_cast<ObjectListItem*>(uintptr_t(e->userData));
  switch (e->event) {
    case WG_SHELF_ITEM_REMOVED:
      // The record ends with its cell, so code that deletes a cell must not free the record as
      // well. A cell without a record passes null, which free accepts.
      objectListItemFree(item);
      return 1;
    case WG_SHELF_PAINT:
      objectListItemDraw(e, (e->flags & WG_SHELF_SELECTED) != 0);
      return 1;
  }
  return 1;
}

int objectListItemRemove(Project* project, const Object* object) {
  if (!project || !project->objectsWidget || !object) return 0;
  uint32_t n = wgShelfControl(project->objectsWidget, WG_SHELF_COUNT, 0, 0);
  for (uint32_t i = 0; i < n; ++i) {
    WGShelfItem* it = wgShelfGetItem(project->objectsWidget, int32_t(i));
    ObjectListItem* item = it ? reinterpret_cast<ObjectListItem*>(uintptr_t(it->userData)) : nullptr;
    if (item && item->object == object) {
      // Deleting shifts the cells behind it, so the loop stops at the first match instead of going
      // on with stale indexes.
      wgShelfControl(project->objectsWidget, WG_SHELF_DELETE, i, 0);
      return 1;
    }
  }
  return 0;
}

int objectListItemRefresh(Project* project) {
  if (!project || !project->objectsWidget) return 0;
  // Only marks the widget and its children for repainting; the drawing follows with their next
  // paint messages.
  RedrawWindow(project->objectsWidget, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
  return 1;
}

int objectListItemInsert(Project* project, Object* object) {
  if (!project || !project->objectsWidget) return 0;
  WGShelfRecord* record = wgShelfGetRecord(project->objectsWidget);
  // Installed before the insertion, so that the new cell's events already have a receiver; a
  // callback that is already there is kept.
  if (record && !record->callback)
    wgShelfControl(project->objectsWidget, WG_SHELF_SET_CALLBACK, WPARAM(objectListItemProc), 0);
  // The position comes from the object list, so the object must be in that list before its cell is
  // inserted. Leaving on -1 before the record is made means there is nothing to release.
  int32_t at = objectListItemShelfIndex(project, object);
  if (at < 0) return 0;
  // The shelf takes the item even when its record could not be made; such an item paints nothing.
  ObjectListItem* item = objectListItemCreate(project, object);
  wgShelfControl(project->objectsWidget, WG_SHELF_INSERT, WPARAM(at), LPARAM(uintptr_t(item)));
  return item ? 1 : 0;
}

int objectListItemShelfAgrees(Project* project) {
  // Without a widget there is nothing that could disagree.
  if (!project || !project->objectsWidget) return 1;
  ObjectList* list = projectGetObjectList(project);
  const uint32_t count = list ? objectListCount(list) : 0;
  // Equal counts are settled first, which keeps the index below within the shelf.
  if (wgShelfControl(project->objectsWidget, WG_SHELF_COUNT, 0, 0) != count) return 0;
  uint32_t i = 0;
  // The shelf lists the top of the stack first; an item without a record stands for any object.
  for (Object* o = objectListGetFirst(list); o; o = objectGetNext(o), ++i) {
    // The objects are walked from index 0 up while the cells run from the last one down: with
    // three objects, i = 0 is compared with cell 2 and i = 2 with cell 0.
    WGShelfItem* it = wgShelfGetItem(project->objectsWidget, int32_t(count - 1 - i));
    ObjectListItem* item = it ? reinterpret_cast<ObjectListItem*>(uintptr_t(it->userData)) : nullptr;
    if (!it || (item && item->object != o)) return 0;
  }
  return 1;
}

