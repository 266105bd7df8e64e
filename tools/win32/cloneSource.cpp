// The clone source: the project and the object whose pixels the Clone tool copies. The images are
// never kept across strokes: each stroke start finds the object again in its project's list.
#include "image/object.h"
#include "image/objectList.h"
#include "shell/project/project.h"
#include "tools/brushTools.h"
#include "tools/paintTool.h"

namespace {

Project* sourceProject;
Object* sourceObject;

// Compares addresses only and never reads through p, so it can be asked about a project that has
// already closed.
bool projectIsOpen(Project* p) {
  for (Project* q = projectGetFirst(); q; q = projectGetNext(q))
    if (q == p) return true;
  return false;
}

bool objectInProject(Project* p, Object* o) {
  ObjectList* list = projectGetObjectList(p);
  for (Object* q = list ? objectListGetFirst(list) : nullptr; q; q = objectGetNext(q))
    if (q == o) return true;
  return false;
}

bool isRaster(Object* o) {
  uint32_t kind = 1;
  return o && objectGetType(o, &kind) && kind == objectKindRaster && objectGetImage(o) && objectGetMask(o);
}

}  // namespace

int cloneSetSource(Project* project, int32_t x, int32_t y) {
  if (!project) return 0;
  if (project != sourceProject) {
    Object* o = projectGetActiveObject(project);
    // Returns before either variable is written, so a refused object leaves the earlier source in
    // place.
    if (!isRaster(o)) return 0;
    sourceProject = project;
    sourceObject = o;
  }
  return cloneCoreSetSource(objectGetImage(sourceObject), objectGetMask(sourceObject), x, y);
}

Project* cloneGetSourceProject() { return sourceProject; }

int cloneSetSourceProject(Project* project) {
  sourceProject = project;
  if (!project) {
    sourceObject = nullptr;
    cloneCoreClearSource();
  }
  return 1;
}

int cloneForgetProject(Project* project) {
  // Other projects leave the source alone, and the result is 1 either way.
  if (project && project == sourceProject) {
    sourceProject = nullptr;
    sourceObject = nullptr;
    cloneCoreClearSource();
  }
  return 1;
}

// The order of the tests matters: the project must be found open before its object list is walked,
// and the object found in that list before isRaster reads it. If one fails, the source is dropped
// completely, so a later stroke cannot meet the old pointers. On success the images are fetched
// anew.
int cloneRefreshSource() {
  if (sourceProject && projectIsOpen(sourceProject) && objectInProject(sourceProject, sourceObject) &&
      isRaster(sourceObject))
    return cloneCoreSetImages(objectGetImage(sourceObject), objectGetMask(sourceObject));
  sourceProject = nullptr;
  sourceObject = nullptr;
  cloneCoreClearSource();
  return 0;
}
