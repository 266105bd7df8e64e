// Type objects: Object > Create > Type Object... (and the Text tool's click), the "Type Tool..."
// dialog, Object > Options... and Object > Render with its undo step.
#pragma once
#include <windows.h>

#include <cstdint>

#include "image/object.h"
#include "image/win32/typeObject.h"
#include "shell/history/historyCore.h"

struct Image;
struct Project;

enum {
  typeTextId = 2049,
  typeSizeId = 2050,
  typeUnitId = 2051,
  typeAlignmentId = 2052,
  typeItalicId = 2053,
  typeUnderlineId = 2054,
  typeStrikeOutId = 2055,
  typeSpacingId = 2058,
  typeColorId = 2059,
  typeBoldId = 2060,
  typeFontListId = 2061,
  typeDialogTextLimit = 256
};

// A font list item (its shelf user data): the full name shown and the family's face name, the one
// GDI matches by and the object stores.
struct TypeFontEntry {
  char fullName[65];
  char faceName[32];
};

// Runs the "Type Tool..." dialog on the type object, each accepted change shown at once. Cancel
// puts back the text, attributes and colour it opened with. Nonzero for OK.
int typeObjectEdit(Project* project, Object* object);

// Holds the side of a rendered type object that is not live: before undo its type image, mask,
// attributes, text and kind 2; after undo the rendered pixels and kind 0.
struct RenderTypeRecord {
  Object* object;
  Image* image;
  Image* mask;
  ObjectState state;
  TypeAttributes attributes;
  char text[typeTextSize];
  uint32_t kind;
};

RenderTypeRecord* renderTypeRecordCreate();
int renderTypeRecordFree(RenderTypeRecord* record);
int renderTypeSwap(Project* project, RenderTypeRecord* record);
uint32_t renderTypeHistoryCallback(Project* project, uint32_t action, HistoryEntry* entry, void** record);
// Replaces the type object by a raster object of its bounds + 8 and adds "Render Type Object".
// 0 (object unchanged) for another kind or without memory.
int typeObjectRender(Project* project, Object* object);
// The same, with "Not enough memory!" on failure.
int typeObjectRenderIfType(Project* project, Object* object);
