// Object > Properties...: the active object's name, position, blend mode, opacity, visibility and
// protection in one dialog, previewed live and settled as one "Object Properties" step.
#pragma once

struct Object;
struct Project;

enum {
  objectPropertiesNameId = 0x5AA,
  objectPropertiesXId = 0x5B2,
  objectPropertiesYId = 0x5B3,
  objectPropertiesBlendId = 0x5A8,
  objectPropertiesSliderId = 0xA803,
  objectPropertiesOpacityId = 0x5A7,
  objectPropertiesOptionsId = 0xA800,
  objectPropertiesVisibleId = 0x5B4,
  objectPropertiesProtectedId = 0xA802,
  objectPropertiesPreviewId = 0x5A9
};

// What "Options" runs for a type object: the type-object dialog (typeObjectEdit) unless a test
// replaces it; none leaves the button disabled for type objects.
typedef int (*ObjectTypeEdit)(Project* project, Object* object);
void objectPropertiesSetTypeEdit(ObjectTypeEdit edit);
