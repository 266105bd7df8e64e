#include "commands/objectHistory.h"

#include <cstdlib>

#include "image/objectList.h"
#include "palettes/objectListItem.h"
#include "shell/history/history.h"
#include "shell/project/project.h"

namespace {

struct ObjectInsertRecord {
  Object* object;
  ObjectState state;
  uint32_t count;
  uint32_t inserted;  // 1 while the object is in the list
};

ObjectInsertRecord* objectInsertRecordCreate() {
  return static_cast<ObjectInsertRecord*>(std::calloc(1, sizeof(ObjectInsertRecord)));
}

void objectInsertRecordFree(ObjectInsertRecord* record) {
  if (!record) return;
  if (!record->inserted) objectFreeDetached(record->object);
  std::free(record);
}

void objectInsertSwap(Project* project, ObjectInsertRecord* record) {
  ObjectList* list = projectGetObjectList(project);
  Object* object = record->object;
  uint32_t index = record->state.listIndex;
  if (record->inserted) {
    // Its area is re-rendered while it is still in the stack, so the pixels it covered come back.
    projectRedrawObject(project, object);
    objectListItemRemove(project, object);
    uint32_t at = 0;
    if (objectGetIndex(object, &at)) index = at;
    objectListRemove(list, index);
    record->inserted = 0;
  } else {
    uint32_t count = objectListCount(list);
    objectListInsert(list, object, index > count ? count : index);
    objectListItemInsert(project, object);
    record->inserted = 1;
    objectUpdatePreview(object);
    projectRedrawObject(project, object);
  }
  objectsPaletteRefresh();
}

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

}  // namespace

int objectFreeDetached(Object* object) {
  if (!object) return 0;
  uint32_t kind = 0;
  if (objectGetType(object, &kind) && kind == objectKindPixelFilter) objectCloseFilterInstance(object);
  return objectFree(object);
}

int historyAddObjectInsertion(Project* project, Object* object, const char* title) {
  if (!project || !object || !title) return 0;
  ObjectInsertRecord* record = objectInsertRecordCreate();
  if (!record) return 0;
  record->object = object;
  objectGetState(object, &record->state);
  uint32_t index = 0;
  if (objectGetIndex(object, &index)) record->state.listIndex = index;
  record->count = objectListCount(projectGetObjectList(project));
  record->inserted = 1;
  HistoryStepDesc desc = {title, record, objectInsertHistoryCallback, historyIconObject};
  // A step that cannot be kept has been freed with action 2, which leaves an inserted object alone.
  return historyAdd(project, &desc);
}
