/*
 * Creates, edits and rasterises text objects. Edits are live: the dialog's handlers change the
 * object at once through typeChange, which holds the render lock, rebuilds the outline and
 * repaints the old and new areas, while typeObjectEdit keeps a snapshot to put back on Cancel. A
 * new object is already in the project's list while its dialog is open and is withdrawn if the
 * dialog is cancelled. Rendering swaps the object's tile images for full-size ones and gives the
 * old images and text to a history record, which renderTypeSwap exchanges with the object. The
 * handlers find their project in dialogProject and their object in the dialog's user data.
 */
#include "commands/typeObjects.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

#include "commands/objectHistory.h"
#include "host/hostBlock.h"
#include "image/blit.h"
#include "image/fill.h"
#include "image/geometry.h"
#include "image/image.h"
#include "image/objectList.h"
#include "palettes/currentColors.h"
#include "palettes/objectListItem.h"
#include "shell/commandHandlers.h"
#include "shell/frame/frameWindows.h"
#include "shell/history/history.h"
#include "shell/project/display.h"
#include "shell/project/project.h"
#include "wg/bitmapView.h"
#include "wg/button.h"
#include "wg/draw.h"
#include "wg/edit.h"
#include "wg/messageBox.h"
#include "wg/scheme.h"
#include "wg/shelf.h"
#include "wg/toolkit.h"
#include "wg/window.h"

namespace {

enum { labelId = 2048, thumbnailSize = 32 };

typedef TypeFontEntry FontEntry;
static_assert(sizeof(FontEntry::faceName) == LF_FACESIZE, "a GDI face name");

// The project whose object the open dialog edits.
Project* dialogProject = nullptr;

void notEnoughMemory() { wgMessageBox(frameScreen(), "Not enough memory!", "Ardentia error!", MB_OK); }

// Falls back to the fixed live tile size as long as no render tile size has been set.
int32_t tileWidth() { return renderTileWidth > 0 ? renderTileWidth : objectLiveTileSize; }
int32_t tileHeight() { return renderTileHeight > 0 ? renderTileHeight : objectLiveTileSize; }

Rect boundsOf(Object* object) {
  Rect r = {0, 0, 0, 0};
  objectGetRect(object, &r);
  return r;
}

void redrawBoth(Project* project, const Rect& before, const Rect& after) {
  Rect both;
  rectUnion(&both, &before, &after);
  projectRedrawRect(project, &both);
}

// One change of the object: old bounds, the change and the new outline under the render lock (the
// display thread reads the outline), then the union of both re-rendered.
template <typename Change>
void typeChange(Project* project, Object* object, Change change) {
  // The old bounds must be read before the change: text that shrinks from 200 to 120 pixels would
  // otherwise leave its last 80 on the screen.
  const Rect before = boundsOf(object);
  projectRenderLock(project);
  change();
  typeObjectBuildOutline(object);
  projectRenderUnlock(project);
  redrawBoth(project, before, boundsOf(object));
}

// The object's colour is in the project's colour mode and must be converted for an RGB swatch. If
// the conversion fails, the low bytes of the first three components are shown as they are.
COLORREF swatchColorOf(Project* project, Object* object) {
  uint32_t color[4] = {0, 0, 0, 0};
  typeObjectGetColor(object, color);
  ColorRecord record = {};
  record.sourceMode = projectGetColorMode(project);
  record.targetMode = colorModeRgb;
  for (int i = 0; i < 4; ++i) record.source[i] = color[i];
  if (!colorSuiteGet()->colorConvert(&record)) return RGB(color[0] & 0xFF, color[1] & 0xFF, color[2] & 0xFF);
  return RGB(record.result[0] & 0xFF, record.result[1] & 0xFF, record.result[2] & 0xFF);
}

// Null also means that live edits are off; typeDialogInit uses that while it fills the fields.
Object* dialogObject(HWND dialog) { return reinterpret_cast<Object*>(GetWindowLongPtrA(dialog, GWLP_USERDATA)); }

// The enumeration names a family once for each of its character sets: it is listed once.
struct FontListFill {
  HWND shelf;
  std::set<std::string> seen;
};

// Returning 1 goes on with the enumeration and 0 ends it. Fonts that aren't TrueType and names
// already seen are passed over; running out of memory ends the list early with what it has.
int CALLBACK fontListAddFamily(const LOGFONTA* font, const TEXTMETRICA*, DWORD type, LPARAM data) {
  FontListFill* fill = reinterpret_cast<FontListFill*>(data);
  if (!(type & TRUETYPE_FONTTYPE) || !fill->seen.insert(font->lfFaceName).second) return 1;
  FontEntry* entry = static_cast<FontEntry*>(std::calloc(1, sizeof(FontEntry)));
  if (!entry) return 0;
  // EnumFontFamiliesExA passes a structure whose first member is the LOGFONTA, so the cast reaches
  // the full name behind it.
  const ENUMLOGFONTEXA* full = reinterpret_cast<const ENUMLOGFONTEXA*>(font);
  std::snprintf(entry->fullName, sizeof entry->fullName, "%s", reinterpret_cast<const char*>(full->elfFullName));
  std::snprintf(entry->faceName, sizeof entry->faceName, "%s", font->lfFaceName);
  // From here the entry belongs to the shelf item and is freed when fontListItemProc gets the
  // item's removal event.
  wgShelfControl(fill->shelf, WG_SHELF_APPEND, 0, LPARAM(entry));
  return 1;
}

void fontListFill(HWND shelf) {
  HDC dc = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
  if (!dc) return;
  LOGFONTA any = {};
  // The default character set with an empty face name asks for all families in all their character
  // sets, hence the repeats that the set of seen names filters out.
  any.lfCharSet = DEFAULT_CHARSET;
  FontListFill fill = {shelf, {}};
  EnumFontFamiliesExA(dc, &any, FONTENUMPROCA(fontListAddFamily), LPARAM(&fill), 0);
  DeleteDC(dc);
}

// Serves every row of the font list: it paints the row, frees its entry on removal and, on button
// release, gives the font to the object being edited.
uint32_t fontListItemProc(WGShelfEvent* event) {
  FontEntry* entry = reinterpret_cast<FontEntry*>(uintptr_t(event->userData));
  switch (event->event) {
    case WG_SHELF_ITEM_REMOVED:
      std::free(entry);
      return 0;
    case WG_SHELF_PAINT: {
      if (!entry) return 0;
      const bool selected = event->flags & WG_SHELF_SELECTED;
      FillRect(event->dc, &event->rect, wgGetSysColorBrush(selected ? 22 : COLOR_BTNFACE));
      if (selected) wgBevelDrawRect(event->dc, &event->rect, 1);
      RECT text = event->rect;
      InflateRect(&text, -4, 0);
      HGDIOBJ old = SelectObject(event->dc, wgGetFont(WG_FONT_DEFAULT));
      SetBkMode(event->dc, TRANSPARENT);
      SetTextColor(event->dc, wgGetSysColor(COLOR_BTNTEXT));
      DrawTextA(event->dc, entry->fullName, -1, &text, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
      // The old font goes back in because the device context belongs to the event's sender.
      SelectObject(event->dc, old);
      return 0;
    }
    case WG_SHELF_SETCURSOR:
      SetCursor(LoadCursor(nullptr, IDC_ARROW));
      return 1;
    case WG_SHELF_LBUTTONDOWN: return 1;
    case WG_SHELF_LBUTTONUP: {
      HWND dialog = GetParent(event->shelf);
      Object* object = dialogObject(dialog);
      if (!entry || !object || !dialogProject) return 1;
      // The attributes are read afresh and only the face name is replaced, so size, spacing and
      // style stay as they are.
      typeChange(dialogProject, object, [&] {
        TypeAttributes a;
        typeObjectGetAttributes(object, &a);
        std::snprintf(a.faceName, sizeof a.faceName, "%s", entry->faceName);
        typeObjectSetAttributes(object, &a);
      });
      return 1;
    }
  }
  return 0;
}

void typeDialogShowColor(HWND dialog) {
  Object* object = dialogObject(dialog);
  if (object && dialogProject) wgSwatchSetColor(GetDlgItem(dialog, typeColorId), swatchColorOf(dialogProject, object), 1);
}

// A colour leaves the outline alone, so this takes the render lock directly and skips typeChange
// with its rebuild. The swatch and the object's area are refreshed even if the picker is
// cancelled.
LRESULT CALLBACK typeColorSwatchProc(HWND swatch, UINT message, WPARAM, LPARAM) {
  if (message != WM_LBUTTONUP) return 0;
  HWND dialog = GetParent(swatch);
  Object* object = dialogObject(dialog);
  Project* project = dialogProject;
  if (!object || !project) return 0;
  uint32_t color[4] = {0, 0, 0, 0};
  typeObjectGetColor(object, color);
  ColorRecord record = {};
  // Source and target are both in the project's colour mode, so the picked result can be stored in
  // the object without conversion.
  record.sourceMode = record.targetMode = projectGetColorMode(project);
  for (int i = 0; i < 4; ++i) record.source[i] = color[i];
  void* caller[2] = {nullptr, swatch};
  const char* options[1] = {"Text color"};
  if (colorSuiteGet()->colorPick(caller, &record, options)) {
    projectRenderLock(project);
    typeObjectSetColor(object, record.result);
    projectRenderUnlock(project);
  }
  typeDialogShowColor(dialog);
  const Rect area = boundsOf(object);
  projectRedrawRect(project, &area);
  return 0;
}

void setStyleBit(Project* project, Object* object, uint32_t bit, bool on) {
  TypeAttributes a;
  typeObjectGetAttributes(object, &a);
  // An unchanged bit costs no rebuild or redraw; the OK branch relies on this when it goes through
  // all four boxes.
  if (((a.style & bit) != 0) == on) return;
  typeChange(project, object, [&] {
    a.style = on ? a.style | bit : a.style & ~bit;
    typeObjectSetAttributes(object, &a);
  });
}

// Gives 0 for an id that isn't a style box, which typeDialogProc uses to tell the boxes from other
// controls.
uint32_t styleBitOf(uint32_t id) {
  switch (id) {
    case typeItalicId: return typeStyleItalic;
    case typeUnderlineId: return typeStyleUnderline;
    case typeStrikeOutId: return typeStyleStrikeOut;
    case typeBoldId: return typeStyleBold;
    default: return 0;
  }
}

void textChanged(HWND dialog, Object* object) {
  char text[typeDialogTextLimit + 1] = "";
  if (!wgEditGetText(GetDlgItem(dialog, typeTextId), text, sizeof text)) text[0] = 0;
  // One character more than the field can hold, so an object text longer than the limit does not
  // compare equal to its cut-off beginning.
  char current[typeDialogTextLimit + 2] = "";
  uint32_t length = typeDialogTextLimit + 1;
  typeObjectGetText(object, current, &length);
  // Both EN_CHANGE and OK lead here; the comparison keeps OK from rebuilding an object that is
  // already up to date.
  if (std::strcmp(current, text) == 0) return;
  typeChange(dialogProject, object, [&] { typeObjectSetText(object, text); });
}

void sizeChanged(HWND dialog, Object* object) {
  int32_t size = 0;
  // An empty or unreadable field, or a size below 1, is ignored, so the object keeps its last good
  // size while the user is still typing.
  if (!wgEditGetInt(GetDlgItem(dialog, typeSizeId), &size, 1) || size < 1) return;
  TypeAttributes a;
  typeObjectGetAttributes(object, &a);
  if (a.size == uint32_t(size)) return;
  typeChange(dialogProject, object, [&] {
    a.size = uint32_t(size);
    typeObjectSetAttributes(object, &a);
  });
}

void spacingChanged(HWND dialog, Object* object) {
  float spacing = 0;
  // The field is read twice: first as a fraction against the outer limits, then as the whole
  // number that is stored. An entry of 1000 already fails the first test, being above 999.9.
  if (!wgEditGetFloat(GetDlgItem(dialog, typeSpacingId), &spacing, 1)) return;
  if (spacing < -99.9f || spacing > 999.9f) return;
  int32_t value = 0;
  if (!wgEditGetInt(GetDlgItem(dialog, typeSpacingId), &value, 0)) return;
  if (value < -99 || value > 999) return;
  TypeAttributes a;
  typeObjectGetAttributes(object, &a);
  if (a.spacing == value) return;
  typeChange(dialogProject, object, [&] {
    a.spacing = value;
    typeObjectSetAttributes(object, &a);
  });
}

void typeDialogInit(HWND dialog, Object* object) {
  RECT client;
  GetClientRect(dialog, &client);
  TypeAttributes a;
  typeObjectGetAttributes(object, &a);
  RECT placement = {client.left + 8, client.top + 32, client.left + 8 + 200, client.top + 32 + 198};
  HWND shelf = wgShelfCreate(dialog, "Source Directory", &placement, WS_VISIBLE, 0);
  if (shelf) {
    SetWindowLongPtrA(shelf, GWLP_ID, typeFontListId);
    // The callback is set before the list is filled, so the procedure that paints and frees the
    // entries is there for the first of them.
    wgShelfControl(shelf, WG_SHELF_SET_CALLBACK, WPARAM(fontListItemProc), 0);
    wgShelfControl(shelf, WG_SHELF_SET_COLUMNS, 1, 0);
    wgShelfControl(shelf, WG_SHELF_SET_CELL, MAKEWPARAM(200 - 12, 16), 1);
    fontListFill(shelf);
  }
  std::vector<char> text(typeTextSize, 0);
  // One byte less than the zeroed buffer, which leaves room for the terminator.
  uint32_t length = typeTextSize - 1;
  typeObjectGetText(object, text.data(), &length);
  wgMultiLineEditCreate(dialog, "", 8, client.bottom - 208, client.right - client.left - 16, 164, typeTextId);
  wgStaticCreate(dialog, "Size", 216, 32, 32, 20, labelId);
  wgEditCreate(dialog, "", 264, 32, 28, 20, typeSizeId);
  wgButtonCreate(dialog, "Pixels", 300, 32, 100, 20, typeUnitId);
  wgStaticCreate(dialog, "Spacing", 216, 64, 48, 20, labelId);
  wgEditCreate(dialog, "", 264, 64, 28, 20, typeSpacingId);
  wgStaticCreate(dialog, "Style", 216, 96, 48, 20, labelId);
  wgCheckBoxCreate(dialog, "Italic", 224, 120, 64, 20, typeItalicId);
  wgCheckBoxCreate(dialog, "Underline", 324, 120, 64, 20, typeUnderlineId);
  wgCheckBoxCreate(dialog, "Strikethrough", 224, 148, 100, 20, typeStrikeOutId);
  wgCheckBoxCreate(dialog, "Bold", 324, 148, 64, 20, typeBoldId);
  wgStaticCreate(dialog, "Alignment", 216, 180, 64, 20, labelId);
  wgButtonCreate(dialog, "Left", 280, 180, 118, 20, typeAlignmentId);
  wgStaticCreate(dialog, "Color", 216, 208, 48, 20, labelId);
  wgSwatchCreate(dialog, 280, 208, 24, 24, typeColorId, swatchColorOf(dialogProject, object), typeColorSwatchProc);
  SetWindowLongPtrA(dialog, GWLP_USERDATA, 0);  // no live edits while the fields are filled
  wgEditSetText(GetDlgItem(dialog, typeTextId), text.data());
  wgEditSetInt(GetDlgItem(dialog, typeSizeId), int32_t(a.size), 1);
  wgEditSetInt(GetDlgItem(dialog, typeSpacingId), a.spacing, 0);
  for (uint32_t id : {typeItalicId, typeUnderlineId, typeStrikeOutId, typeBoldId})
    wgCheckBoxSetCheck(GetDlgItem(dialog, int(id)), (a.style & styleBitOf(id)) ? 1 : 0);
  // From here on notifications reach the object. While the user data was 0, typeDialogProc dropped
  // them at its object check, so filling the fields could not write half-loaded values back.
  SetWindowLongPtrA(dialog, GWLP_USERDATA, LONG_PTR(object));
}

// Runs the text dialog. Edits act on the object as they are made, so closing has nothing to commit
// beyond the controls read again on OK; the result just tells typeObjectEdit whether to keep the
// changes.
LRESULT CALLBACK typeDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  Object* object = dialogObject(dialog);
  switch (message) {
    case WM_INITDIALOG:
      typeDialogInit(dialog, reinterpret_cast<Object*>(lParam));
      if (Object* o = reinterpret_cast<Object*>(lParam)) {
        Rect r = boundsOf(o);
        projectRedrawRect(dialogProject, &r);
      }
      return 1;
    case WM_DRAWITEM: {
      const DRAWITEMSTRUCT* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      if (item && (item->CtlID == typeUnitId || item->CtlID == typeAlignmentId)) return wgPopupButtonDraw(item);
      break;
    }
    case WM_PAINT: {
      const PAINTSTRUCT* paint = reinterpret_cast<const PAINTSTRUCT*>(lParam);
      // The bevel sits one pixel outside the colour swatch, which typeDialogInit puts at (280,
      // 208) with a size of 24.
      if (paint) wgBevelDraw(paint->hdc, 279, 207, 26, 26, 1);
      return 0;
    }
    case WM_CTLCOLORSTATIC:
      SetTextColor(reinterpret_cast<HDC>(wParam), wgGetSysColor(COLOR_BTNTEXT));
      SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
      // The null brush paints nothing, so the labels keep the dialog's own background.
      return reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
    case WM_COMMAND: {
      const uint32_t id = LOWORD(wParam), code = HIWORD(wParam);
      if (id == 1 || id == 2) {
        // A field or box set without its notification (a multi-line edit's new text, a box set
        // by a script) still counts as the user left it.
        if (id == 1 && object) textChanged(dialog, object);
        if (id == 1 && object)
          for (uint32_t box : {typeItalicId, typeUnderlineId, typeStrikeOutId, typeBoldId})
            setStyleBit(dialogProject, object, styleBitOf(box), wgCheckBoxGetCheck(GetDlgItem(dialog, int(box))) != 0);
        wgWindowClose(dialog, id == 1 ? 1 : 0);
        return 0;
      }
      if (!object || !dialogProject) return 0;
      // The field handlers run on EN_CHANGE alone, so focus notifications and the like are
      // ignored. The style boxes are recognised by a nonzero bit and answer to any notification
      // code.
      if (id == typeTextId && code == EN_CHANGE) textChanged(dialog, object);
      else if (id == typeSizeId && code == EN_CHANGE) sizeChanged(dialog, object);
      else if (id == typeSpacingId && code == EN_CHANGE) spacingChanged(dialog, object);
      else if (uint32_t bit = styleBitOf(id))
        setStyleBit(dialogProject, object, bit, wgCheckBoxGetCheck(GetDlgItem(dialog, int(id))) != 0);
      return 0;
    }
  }
  return 0;
}

// Counts along the list from 0, the index that objectListRemove expects; -1 if the object isn't in
// it.
int objectIndexOf(ObjectList* list, const Object* object) {
  int index = 0;
  for (Object* o = objectListGetFirst(list); o; o = objectGetNext(o), ++index)
    if (o == object) return index;
  return -1;
}

// Takes a new type object out again: shelf item, list, the area it covered.
void typeObjectWithdraw(Project* project, Object* object) {
  // Read first, as the bounds are needed for the repaint after the object has been freed.
  const Rect covered = boundsOf(object);
  objectListItemRemove(project, object);
  ObjectList* list = projectGetObjectList(project);
  const int index = objectIndexOf(list, object);
  projectRenderLock(project);
  if (index >= 0) objectListRemove(list, uint32_t(index));
  projectRenderUnlock(project);
  // Freed only once it has left the shelf and the list, so that neither still points to it.
  objectFreeDetached(object);
  objectsPaletteRefresh();
  projectRedrawRect(project, &covered);
}

// What the dialog can change in an object, as it stood before the dialog opened.
struct TypeSnapshot {
  TypeAttributes attributes;
  std::vector<char> text;
  uint32_t color[4];
};

}  // namespace

// Returns 1 when the user accepted and 0 when the object was restored or isn't a type object. It
// records no history itself; the caller decides what an accepted edit means.
int typeObjectEdit(Project* project, Object* object) {
  uint32_t kind = 0;
  if (!project || !object || !objectGetType(object, &kind) || kind != objectKindType) return 0;
  TypeSnapshot saved;
  typeObjectGetAttributes(object, &saved.attributes);
  saved.text.assign(typeTextSize, 0);
  uint32_t length = typeTextSize - 1;
  typeObjectGetText(object, saved.text.data(), &length);
  std::memset(saved.color, 0, sizeof saved.color);
  typeObjectGetColor(object, saved.color);

  // The previous value is kept and put back, so a call made while another dialog is open doesn't
  // lose the outer dialog's project.
  Project* outer = dialogProject;
  dialogProject = project;
  const INT_PTR result = wgDialogBox(frameScreen(), "Type Tool...", 0, 0, 408, 450, typeDialogProc, LPARAM(object));
  dialogProject = outer;
  if (result == 1) return 1;
  // The whole snapshot goes back as one change, so the outline is rebuilt once and one repaint
  // covers both the edited and the restored text.
  typeChange(project, object, [&] {
    typeObjectSetAttributes(object, &saved.attributes);
    typeObjectSetText(object, saved.text.data());
    typeObjectSetColor(object, saved.color);
  });
  return 0;
}

LRESULT cmdNewTypeObject(HWND, WPARAM, LPARAM lParam) {
  Project* project = projectGetActive();
  if (!project) return 0;
  // The coordinates are signed 16-bit values: 0xFFF6 is -10, a point left of or above the view's
  // origin, not 65526.
  const int32_t viewPoint[2] = {int16_t(LOWORD(lParam)), int16_t(HIWORD(lParam))};
  int32_t at[2] = {viewPoint[0], viewPoint[1]};
  projectViewPointToImage(project, viewPoint, at);
  const int32_t mode = int32_t(projectGetColorMode(project));
  Object* object = objectCreateType();
  // Each image is made only if the one before succeeded, so a thumbnail proves that everything
  // exists. On failure the images aren't attached to the object yet and have to be freed
  // separately.
  Image* image = object ? imageCreate(tileWidth(), tileHeight(), mode) : nullptr;
  Image* mask = image ? imageCreate(tileWidth(), tileHeight(), colorModeGray) : nullptr;
  Image* thumbnail = mask ? imageCreate(thumbnailSize, thumbnailSize, mode) : nullptr;
  if (!thumbnail) {
    imageFree(mask);
    imageFree(image);
    if (object) objectFree(object);
    notEnoughMemory();
    return 1;
  }
  // The tile is filled with the first current colour, given as RGB whatever the project's mode,
  // and the mask starts out clear.
  uint8_t first[4] = {0, 0, 0, 0};
  colorGetFirst(first, colorModeRgb);
  imageFillColor(image, first, colorModeRgb);
  imageClear(mask);
  objectSetImage(object, image);
  objectSetMask(object, mask);
  objectSetThumbnail(object, thumbnail);
  objectSetName(object, "Type tool");
  typeObjectSetText(object, "");
  objectSetPosition(object, at[0], at[1], 0);
  // The object's colour is copied into its attributes so that the two agree before the dialog
  // takes its snapshot.
  uint32_t color[4] = {0, 0, 0, 0};
  typeObjectGetColor(object, color);
  TypeAttributes a;
  typeObjectGetAttributes(object, &a);
  std::memcpy(a.color, color, sizeof a.color);
  typeObjectSetAttributes(object, &a);

  ObjectList* list = projectGetObjectList(project);
  projectRenderLock(project);
  // The index equals the count, so the object goes in at the end. Insertion and outline share one
  // lock, because the display thread could otherwise meet a listed object without an outline.
  const int inserted = objectListInsert(list, object, objectListCount(list));
  if (inserted) typeObjectBuildOutline(object);
  projectRenderUnlock(project);
  if (!inserted) {
    objectFreeDetached(object);
    notEnoughMemory();
    return 1;
  }
  objectListItemInsert(project, object);
  objectUpdatePreview(object);
  projectRedrawObject(project, object);
  objectsPaletteRefresh();

  // The undo step is added only after the dialog is accepted, so a cancelled object leaves no
  // trace in the history. The step is made from the finished text, not the empty object inserted
  // above.
  if (typeObjectEdit(project, object)) {
    objectUpdatePreview(object);
    historyAddObjectInsertion(project, object, "New Type Object");
    projectSetFlags(project, projectFlagModified);
    objectsPaletteRefresh();
  } else {
    typeObjectWithdraw(project, object);
  }
  return 1;
}

LRESULT cmdObjectOptions(HWND, WPARAM, LPARAM) {
  Project* project = projectGetActive();
  Object* object = project ? projectGetActiveObject(project) : nullptr;
  if (!object) return 0;
  uint32_t kind = 0;
  objectGetType(object, &kind);
  // An object of another kind has no options here; the command still counts as handled.
  if (kind != objectKindType) return 1;
  if (typeObjectEdit(project, object)) projectSetFlags(project, projectFlagModified);
  // Done after Cancel as well, because the live edits and their restoration both went through the
  // object.
  objectUpdatePreview(object);
  objectsPaletteRefresh();
  return 1;
}

// Zeroed memory gives null image pointers and a null object, so renderTypeSwap refuses a record
// that hasn't been filled in.
RenderTypeRecord* renderTypeRecordCreate() {
  return static_cast<RenderTypeRecord*>(std::calloc(1, sizeof(RenderTypeRecord)));
}

// The record owns its image and mask, but only refers to the object, which is left alone.
int renderTypeRecordFree(RenderTypeRecord* record) {
  if (!record) return 0;
  imageFree(record->image);
  imageFree(record->mask);
  std::free(record);
  return 1;
}

// Exchanges the object's present form with the one in the record, so running it again brings the
// first form back. Images change hands by pointer and no samples are copied.
int renderTypeSwap(Project* project, RenderTypeRecord* record) {
  if (!project || !record || !record->object) return 0;
  Object* object = record->object;
  ObjectState taken;
  // The present state is set aside in a local copy, since record->state is still needed below and
  // can be overwritten only after it has been applied.
  objectGetState(object, &taken);
  uint32_t takenKind = 0;
  objectGetType(object, &takenKind);
  const Rect before = boundsOf(object);
  projectRenderLock(project);
  // Only a type object has text to keep. The record holds the raster form at that point, so its
  // text fields are free to be overwritten.
  if (takenKind == objectKindType) {
    typeObjectGetAttributes(object, &record->attributes);
    uint32_t length = typeTextSize - 1;
    typeObjectGetText(object, record->text, &length);
  }
  Image* image = objectGetImage(object);
  Image* mask = objectGetMask(object);
  objectSetImage(object, record->image);
  objectSetMask(object, record->mask);
  record->image = image;
  record->mask = mask;
  objectSetState(object, &record->state);
  if (record->kind == objectKindType) {
    objectSetType(object, objectKindType);
    typeObjectSetAttributes(object, &record->attributes);
    typeObjectSetText(object, record->text);
    typeObjectBuildOutline(object);
  } else {
    // The raster form has no use for the text's GDI objects; the branch above builds the outline
    // anew when the text comes back.
    typeObjectFreeGdi(object);
    objectSetType(object, objectKindRaster);
  }
  projectRenderUnlock(project);
  record->state = taken;
  record->kind = takenKind;
  redrawBoth(project, before, boundsOf(object));
  objectUpdatePreview(object);
  objectsPaletteRefresh();
  return 1;
}

// Called by the history for its steps. Freeing also clears the slot, so a later call finds no
// record and does nothing.
uint32_t renderTypeHistoryCallback(Project* project, uint32_t action, HistoryEntry*, void** slot) {
  RenderTypeRecord* record = slot ? static_cast<RenderTypeRecord*>(*slot) : nullptr;
  if (!record) return 1;
  if (action == historyActionSwap) {
    renderTypeSwap(project, record);
  } else if (action == historyActionFree) {
    renderTypeRecordFree(record);
    *slot = nullptr;
  }
  return 1;
}

// Everything that can run out of memory here, the history step aside, is allocated before the
// object is touched, so a return of 0 leaves it a type object. Once the images are exchanged the
// result is 1.
int typeObjectRender(Project* project, Object* object) {
  uint32_t kind = 0;
  if (!project || !object || !objectGetType(object, &kind) || kind != objectKindType) return 0;
  Image* typeImage = objectGetImage(object);
  Image* typeMask = objectGetMask(object);
  if (!typeImage || !typeMask) return 0;
  const Rect r = boundsOf(object);
  // The result is 8 pixels wider and higher than the bounds: 100 x 40 becomes 108 x 48, with the
  // extra to the right and below as the origin stays. The 64-bit sums can't overflow, and the
  // limit still admits 16384 x 16384.
  const int64_t width = int64_t(r.right) - r.left + 8, height = int64_t(r.bottom) - r.top + 8;
  // Four bytes a pixel for the colour and one for the mask, all in one address space.
  if (width < 1 || height < 1 || width > 0x7FFFFFFF || height > 0x7FFFFFFF || width * height > (int64_t(1) << 28))
    return 0;
  const int32_t mode = int32_t(projectGetColorMode(project));
  Image* image = imageCreate(int32_t(width), int32_t(height), mode);
  Image* mask = image ? imageCreate(int32_t(width), int32_t(height), colorModeGray) : nullptr;
  // The scratch images match the object's own tile images in size, so the text is rendered here in
  // pieces of its usual tile size.
  Image* scratch = mask ? imageCreate(typeImage->width, typeImage->height, typeImage->colorMode) : nullptr;
  Image* scratchMask = scratch ? imageCreate(typeMask->width, typeMask->height, colorModeGray) : nullptr;
  RenderTypeRecord* record = scratchMask ? renderTypeRecordCreate() : nullptr;
  if (!record) {
    imageFree(scratchMask);
    imageFree(scratch);
    imageFree(mask);
    imageFree(image);
    return 0;
  }
  // The outline's bitmap is shared with the display thread's renders.
  projectRenderLock(project);
  for (int32_t y = 0; y < image->height; y += scratch->height)
    for (int32_t x = 0; x < image->width; x += scratch->width) {
      // The last tile is cut to what remains: an image 300 wide with tiles of 128 has columns at
      // 0, 128 and 256, the last 44 wide.
      const int32_t w = image->width - x < scratch->width ? image->width - x : scratch->width;
      const int32_t h = image->height - y < scratch->height ? image->height - y : scratch->height;
      typeObjectRenderMask(object, scratch, scratchMask, r.left + x, r.top + y);
      imageBlit(scratch, image, x, y, w, h, 0, 0, blitCopy);
      imageBlit(scratchMask, mask, x, y, w, h, 0, 0, blitCopy);
    }
  projectRenderUnlock(project);
  imageFree(scratch);
  imageFree(scratchMask);

  // The record must take state, attributes and text now, while the object is still a type object;
  // renderTypeSwap gives them back on undo.
  record->object = object;
  record->kind = objectKindType;
  objectGetState(object, &record->state);
  typeObjectGetAttributes(object, &record->attributes);
  uint32_t length = typeTextSize - 1;
  typeObjectGetText(object, record->text, &length);
  HistoryStepDesc desc = {"Render Type Object", record, renderTypeHistoryCallback, historyIconObject};
  projectRenderLock(project);
  // The old tile images pass to the record before the object gets the new ones, so each image has
  // one owner. The position, kind and images change under one lock, and the display thread can't
  // draw a mixture.
  record->image = typeImage;
  record->mask = typeMask;
  objectSetImage(object, image);
  objectSetMask(object, mask);
  typeObjectFreeGdi(object);
  objectSetPosition(object, r.left, r.top, 0);
  objectSetType(object, objectKindRaster);
  projectRenderUnlock(project);
  // The step goes in once the object is raster: its state is the rendered one from here.
  if (!historyAdd(project, &desc)) renderTypeRecordFree(record);
  projectSetFlags(project, projectFlagModified);
  objectUpdatePreview(object);
  projectRedrawObject(project, object);
  objectsPaletteRefresh();
  return 1;
}

int typeObjectRenderIfType(Project* project, Object* object) {
  if (typeObjectRender(project, object)) return 1;
  notEnoughMemory();
  return 0;
}

LRESULT cmdRenderTypeObject(HWND, WPARAM, LPARAM) {
  Project* project = projectGetActive();
  Object* object = project ? projectGetActiveObject(project) : nullptr;
  if (!object) return 0;
  // The result is ignored: typeObjectRenderIfType has already told the user about a failure.
  typeObjectRenderIfType(project, object);
  return 1;
}
