/*
 * Undoes and redoes changes to a project's object stack by exchange: a step's record holds the
 * side that is not live, and one swap function serves both directions. The history calls a step's
 * callback to swap or to free it. Insertion and deletion records carry a flag telling whether the
 * object is out of the list, and freeing the record frees the object just in that case; otherwise
 * the list owns it. Insertion steps are added after the change and attribute steps before it,
 * while the deletion step removes the object itself.
 */
#include "commands/objectHistory.h"

#include <cstdlib>
#include <cstring>

#include "image/geometry.h"
#include "image/objectList.h"
#include "palettes/objectListItem.h"
#include "shell/history/history.h"
#include "shell/project/project.h"

namespace {

// An object's row and column of its list's link matrix, kept while it is out of the list.
struct ObjectLinks {
  uint8_t row[objectLinkCount];
  uint8_t column[objectLinkCount];
  // Result of objectGetLinks. Zero makes linksRestore do nothing, as in a freshly zeroed record
  // whose object has not been taken out yet.
  int kept;
};

void linksSave(Object* object, ObjectLinks* links) { links->kept = objectGetLinks(object, links->row, links->column); }

void linksRestore(Object* object, const ObjectLinks* links) {
  if (links->kept) objectSetLinks(object, links->row, links->column);
}

// Takes the object out of the list and the shelf; its area is re-rendered while it is still in the
// stack, so the pixels it covered come back.
void objectTakeOut(Project* project, Object* object, ObjectLinks* links) {
  ObjectList* list = projectGetObjectList(project);
  uint32_t at = 0;
  // An object that is not in this project's list is left alone, shelf item and saved links
  // included.
  if (!objectGetIndex(object, &at) || objectGetList(object) != list) return;
  // Saved before the removal, while the object still has its row and column in the list's matrix.
  linksSave(object, links);
  projectRedrawObject(project, object);
  objectListItemRemove(project, object);
  objectListRemove(list, at);
}

// Counterpart of objectTakeOut: the object enters the list first, and its links, shelf item and
// preview follow.
void objectPutBack(Project* project, Object* object, uint32_t index, const ObjectLinks* links) {
  ObjectList* list = projectGetObjectList(project);
  uint32_t count = objectListCount(list);
  // The index is clamped because the list may be shorter than when it was recorded: index 5 in a
  // list of three becomes 3, which appends.
  if (!objectListInsert(list, object, index > count ? count : index)) return;
  // The links describe a place in the list's matrix, so they can be set once the object is in the
  // list again.
  linksRestore(object, links);
  objectListItemInsert(project, object);
  objectUpdatePreview(object);
  projectRedrawObject(project, object);
}

// Insertion.

struct ObjectInsertRecord {
  Object* object;
  // Its listIndex is the position where redo puts the object back.
  ObjectState state;
  uint32_t count;
  uint32_t inserted;  // 1 while the object is in the list
  ObjectLinks links;
};

void objectInsertRecordFree(ObjectInsertRecord* record) {
  if (!record) return;
  // An object still in the list is the list's to free, so just the record goes.
  if (!record->inserted) objectFreeDetached(record->object);
  std::free(record);
}

// Undo of a duplicate at index 3 saves its links, takes it out and clears the flag; redo finds the
// flag clear, inserts it at 3 again and restores those links.
void objectInsertSwap(Project* project, ObjectInsertRecord* record) {
  if (record->inserted) {
    objectTakeOut(project, record->object, &record->links);
    record->inserted = 0;
  } else {
    objectPutBack(project, record->object, record->state.listIndex, &record->links);
    record->inserted = 1;
  }
  objectsPaletteRefresh();
}

// An empty slot or an action other than swap and free is accepted with 1 and changes nothing.
// After a free the slot is cleared so that it does not keep a dangling pointer.
uint32_t objectInsertHistoryCallback(Project* project, uint32_t action, HistoryEntry*, void** record) {
  if (!record || !*record) return 1;
  ObjectInsertRecord* r = static_cast<ObjectInsertRecord*>(*record);
  if (action == historyActionSwap) objectInsertSwap(project, r);
  else if (action == historyActionFree) {
    objectInsertRecordFree(r);
    *record = nullptr;
  }
  return 1;
}

// Deletion.

struct ObjectDeleteRecord {
  Object* object;
  // Position before the removal, used by undo to put the object back.
  uint32_t index;
  uint32_t removed;  // 1 while the object is out of the list
  uint32_t countBefore;
  ObjectLinks links;
};

// Mirror image of the insertion case: here the set flag means that the record owns the object.
void objectDeleteRecordFree(ObjectDeleteRecord* record) {
  if (!record) return;
  if (record->removed) objectFreeDetached(record->object);
  std::free(record);
}

// The first swap after a deletion finds removed set and is the undo; the next one takes the object
// out again and saves its links afresh.
void objectDeleteSwap(Project* project, ObjectDeleteRecord* record) {
  if (record->removed) {
    objectPutBack(project, record->object, record->index, &record->links);
    record->removed = 0;
  } else {
    objectTakeOut(project, record->object, &record->links);
    record->removed = 1;
  }
  objectsPaletteRefresh();
}

uint32_t objectDeleteHistoryCallback(Project* project, uint32_t action, HistoryEntry*, void** record) {
  if (!record || !*record) return 1;
  ObjectDeleteRecord* r = static_cast<ObjectDeleteRecord*>(*record);
  if (action == historyActionSwap) objectDeleteSwap(project, r);
  else if (action == historyActionFree) {
    objectDeleteRecordFree(r);
    *record = nullptr;
  }
  return 1;
}

// Attributes.

struct ObjectAttributesRecord {
  // Borrowed: freeing this record leaves the object alone.
  Object* object;
  ObjectState state;  // the other side of the change
};

// The area the object and the objects linked to it cover.
Rect linkedArea(Object* object) {
  Rect r = {0, 0, 0, 0};
  if (!objectGetLinkedBounds(object, &r)) objectGetRect(object, &r);
  return r;
}

// Trading states makes the call its own inverse. If opacity went from 100 to 200, the record holds
// 100; undo applies 100 and keeps 200, and redo applies 200 and keeps 100.
void objectAttributesSwap(Project* project, ObjectAttributesRecord* record) {
  Object* object = record->object;
  Rect before = linkedArea(object);
  ObjectState now;
  objectGetState(object, &now);
  uint32_t index = 0;
  int inList = objectGetIndex(object, &index) && objectGetList(object) == projectGetObjectList(project);
  // A stack position counts as changed just for an object in this project's list; elsewhere its
  // index says nothing about the shelf.
  int moves = inList && record->state.listIndex != index;
  // The shelf item is removed while the object is at its old index and inserted again after
  // objectSetState has moved it, so the shelf follows the stack order.
  if (moves) objectListItemRemove(project, object);
  // A stack move carries the object's links along (objectMoveToIndex).
  objectSetState(object, &record->state);
  if (moves) objectListItemInsert(project, object);
  record->state = now;
  Rect after = linkedArea(object);
  objectUpdatePreview(object);
  uint32_t kind = 0;
  objectGetType(object, &kind);
  // A pixel filter is redrawn through projectRedrawObject. Other kinds need the union, since the
  // place they left must be drawn as well as the new one.
  if (kind == objectKindPixelFilter) projectRedrawObject(project, object);
  else {
    rectUnion(&after, &before, &after);
    projectRedrawRect(project, &after);
  }
  objectListItemRefresh(project);
  objectsPaletteRefresh();
}

uint32_t objectAttributesHistoryCallback(Project* project, uint32_t action, HistoryEntry*, void** record) {
  if (!record || !*record) return 1;
  ObjectAttributesRecord* r = static_cast<ObjectAttributesRecord*>(*record);
  if (action == historyActionSwap) objectAttributesSwap(project, r);
  else if (action == historyActionFree) {
    std::free(r);
    *record = nullptr;
  }
  return 1;
}

}  // namespace

int objectFreeDetached(Object* object) {
  if (!object) return 0;
  uint32_t kind = 0;
  // The filter instance is reached through the object, so it has to be closed before the object is
  // freed.
  if (objectGetType(object, &kind) && kind == objectKindPixelFilter) objectCloseFilterInstance(object);
  return objectFree(object);
}

int objectListFreeDetached(ObjectList* list) {
  if (!list) return 0;
  // The walk closes instances but frees no object, so objectGetNext stays valid; objectListFree
  // releases the list afterwards.
  for (Object* o = objectListGetFirst(list); o; o = objectGetNext(o)) {
    uint32_t kind = 0;
    if (objectGetType(o, &kind) && kind == objectKindPixelFilter) objectCloseFilterInstance(o);
  }
  return objectListFree(list);
}

int historyAddObjectInsertion(Project* project, Object* object, const char* title) {
  if (!project || !object || !title) return 0;
  ObjectInsertRecord* record = static_cast<ObjectInsertRecord*>(std::calloc(1, sizeof(ObjectInsertRecord)));
  if (!record) return 0;
  record->object = object;
  objectGetState(object, &record->state);
  uint32_t index = 0;
  if (objectGetIndex(object, &index)) record->state.listIndex = index;
  record->count = objectListCount(projectGetObjectList(project));
  // Set before historyAdd, so that a step dropped there does not free an object the list still
  // holds.
  record->inserted = 1;
  HistoryStepDesc desc = {title, record, objectInsertHistoryCallback, historyIconObject};
  // A step that cannot be kept has been freed with action 2, which leaves an inserted object alone.
  return historyAdd(project, &desc);
}

int historyAddObjectDeletion(Project* project, Object* object, const char* title) {
  ObjectList* list = projectGetObjectList(project);
  uint32_t index = 0;
  // The object must be in this very list, because the recorded index is a position in it.
  if (!project || !object || !title || objectGetList(object) != list || !objectGetIndex(object, &index)) return 0;
  ObjectDeleteRecord* record = static_cast<ObjectDeleteRecord*>(std::calloc(1, sizeof(ObjectDeleteRecord)));
  if (!record) return 0;
  record->object = object;
  record->index = index;
  record->countBefore = objectListCount(list);
  // Added while the object is still in: a step that cannot be kept is freed without it.
  HistoryStepDesc desc = {title, record, objectDeleteHistoryCallback, historyIconObject};
  // The removal waits for this success; until then removed is zero, so dropping the step leaves
  // the object in place.
  if (!historyAdd(project, &desc)) return 0;
  projectRenderLock(project);
  objectTakeOut(project, object, &record->links);
  projectRenderUnlock(project);
  // From here the record owns the object. The history keeps this same record, so its later
  // callbacks see the flag and the links saved just above.
  record->removed = 1;
  objectsPaletteRefresh();
  return 1;
}

int historyAddObjectAttributesWithIcon(Project* project, Object* object, const char* title, uint32_t icon) {
  if (!project || !object || !title) return 0;
  ObjectAttributesRecord* record =
      static_cast<ObjectAttributesRecord*>(std::calloc(1, sizeof(ObjectAttributesRecord)));
  if (!record) return 0;
  record->object = object;
  objectGetState(object, &record->state);
  HistoryStepDesc desc = {title, record, objectAttributesHistoryCallback, icon};
  return historyAdd(project, &desc);
}

int historyAddObjectAttributes(Project* project, Object* object, const char* title) {
  return historyAddObjectAttributesWithIcon(project, object, title, historyIconObject);
}
