// What the object and pixel commands share: which objects have pixels to change, and showing an
// object again after its pixels or masks changed.
#pragma once

struct Object;
struct Project;

// 1 for a raster object with a pixel image (type and pixel-filter objects have none to edit).
int objectIsRaster(const Object* object);
// Rebuilds the object's thumbnail, refreshes the Objects palette and re-renders the object's area.
void objectShowChanged(Project* project, Object* object);
