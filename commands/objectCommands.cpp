/*
 * An object passes the raster test when its kind is raster and it has an image; after a change,
 * the preview is rebuilt before the palette refreshes.
 */
#include "commands/objectCommands.h"

#include <cstdint>

#include "image/object.h"
#include "shell/project/project.h"

int objectIsRaster(const Object* object) {
  uint32_t kind = objectKindRaster;
  objectGetType(object, &kind);
  return kind == objectKindRaster && objectGetImage(object) ? 1 : 0;
}

void objectShowChanged(Project* project, Object* object) {
  objectUpdatePreview(object);
  objectsPaletteRefresh();
  projectRedrawObject(project, object);
}
