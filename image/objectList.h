// ObjectList: a project's layer stack from bottom to top, the active object and the link matrix.
#pragma once
#include <cstdint>

#include "image/object.h"

enum { objectLinkCount = 256 };  // objects at list indexes 0..255 take part in links

struct ObjectList {
  Object* first;   // bottom, list index 0
  Object* active;
  uint8_t links[objectLinkCount * objectLinkCount];  // row r, column c at r * 256 + c; symmetric
};

ObjectList* objectListCreate();
int objectListFree(ObjectList* list);   // frees every object and the list
int objectListClear(ObjectList* list);  // frees every object; the matrix stays as it is
uint32_t objectListCount(const ObjectList* list);
Object* objectListGetFirst(const ObjectList* list);
Object* objectListGetActive(const ObjectList* list);
Object* objectListGetAt(const ObjectList* list, uint32_t index);
int objectListSetActiveIndex(ObjectList* list, uint32_t index);
// Puts the object at the index (past the end: on top) and makes it active. An object that is still
// chained into a list is refused.
int objectListInsert(ObjectList* list, Object* object, uint32_t index);
// Takes the object at the index out of the list without freeing it; its links are closed.
int objectListRemove(ObjectList* list, uint32_t index);
// Shift the matrix for an object at index i: open makes room (row and column from the arrays, or 0),
// close drops its row and column.
int objectListOpenLinks(ObjectList* list, uint32_t index, const uint8_t* row, const uint8_t* column);
int objectListCloseLinks(ObjectList* list, uint32_t index);
int objectGetIndex(const Object* object, uint32_t* index);
// Re-inserts the object at the index (past the end: on top) and makes it active; its links go with
// it (lost only past slot 255).
int objectMoveToIndex(Object* object, uint32_t index);
int objectListOffsetAll(ObjectList* list, int32_t dx, int32_t dy);
Object* objectListHitTest(const ObjectList* list, int32_t x, int32_t y, uint32_t threshold);

int objectLink(Object* object, Object* partner);
int objectUnlink(Object* object);
int objectIsLinked(const Object* object, const Object* other);
int objectGetLinkedBounds(const Object* object, Rect* rect);
int objectGetLinks(const Object* object, uint8_t* row, uint8_t* column);
int objectSetLinks(Object* object, const uint8_t* row, const uint8_t* column);
