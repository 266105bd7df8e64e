// The items of a project's Object Shelf: one ObjectListItem per object, top of the stack first (shelf
// index = object count - 1 - list index), and how an item is painted.
#pragma once
#include <windows.h>

#include <cstdint>

#include "wg/shelf.h"

struct Object;
struct Project;

struct ObjectListItem {
  Object* object;  // none for the "Background" cell
  Project* project;
};

ObjectListItem* objectListItemCreate(Project* project, Object* object);
void objectListItemFree(ObjectListItem* item);
// The thumbnail box object thumbnails are fitted into: 32 by 32.
uint16_t objectListItemGetWidth();
uint16_t objectListItemGetHeight();

// Where the parts of an item go, from its inset rectangle (the item rectangle less one pixel).
struct ObjectListItemLayout {
  POINT thumbnail;      // valid when hasThumbnail
  POINT maskThumbnail;  // valid when hasMaskThumbnail
  RECT text;
  int hasThumbnail, hasMaskThumbnail;
};
int objectListItemLayoutGet(const RECT* inset, const Object* object, ObjectListItemLayout* out);

// Paints the item of a shelf paint event; selected is the item's selected flag.
int objectListItemDraw(WGShelfEvent* event, int selected);
int objectListItemDrawBackground(WGShelfEvent* event, int selected);
// The steps of the painting, each on the inset rectangle.
int objectListItemDrawStateIcons(HDC dc, const RECT* rect, const Object* object, int selected);
int objectListItemDrawThumbnails(HDC dc, const RECT* rect, const Object* object, RECT* text);
int objectListItemDrawText(HDC dc, const RECT* rect, const char* text, int selected);

// The state icons (390 visible, 394 hidden, 393 pixels edited, 392 layer mask edited, 391 linked),
// loaded once by the Objects palette; until then they are not drawn.
int objectListItemLoadIcons();
// Which icons the boxes of an item show (0 for none): the visibility box and the second box.
int objectListItemStateIcons(const Object* object, int selected, int* first, int* second);
// Inserts the object's item into the project's Object Shelf at the shelf index of its list index.
int objectListItemInsert(Project* project, Object* object);
// Takes the object's item out of the shelf (its removal frees the record).
int objectListItemRemove(Project* project, const Object* object);
// Repaints the project's shelf after objects changed.
int objectListItemRefresh(Project* project);
// The item callback a shelf gets until the Objects palette gives it its own: frees removed items'
// records and paints the items.
uint32_t objectListItemLeastProc(WGShelfEvent* event);
// 1 when the project's Object Shelf lists exactly the objects of its list, in stack order (or the
// project has no shelf); the debug build checks it after every command.
int objectListItemShelfAgrees(Project* project);
// The shelf index of an object of the project's list (-1 when it is not in the list).
int32_t objectListItemShelfIndex(Project* project, const Object* object);
