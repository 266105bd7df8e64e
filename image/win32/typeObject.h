// Type objects: a line of text in one colour, kept as an outline region at eight times the pixel
// resolution and filled per tile into a coverage mask.
// The declarations are portable (GDI handles are plain pointers here); the attribute, text and
// colour functions are built everywhere, the font, outline and mask functions on Windows only.
#pragma once
#include <cstdint>

#include "image/image.h"
#include "image/object.h"

enum TypeStyle { typeStyleItalic = 1, typeStyleUnderline = 2, typeStyleStrikeOut = 4, typeStyleBold = 16 };

enum {
  typeFaceNameSize = 256,
  typeTextSize = 65536,     // 65,535 characters and the terminator
  typeMaximumSize = 65536   // text heights above this are cut (the font is eight times as high)
};

struct TypeAttributes {
  char faceName[typeFaceNameSize];  // default "Arial"
  uint32_t size;                    // text height in pixels, default 72
  uint32_t stored1;                 // kept and copied; the type dialog's
  int32_t spacing;                  // extra pixels between characters
  uint32_t style;                   // TypeStyle bits
  uint32_t stored2;                 // kept and copied; the type dialog's
  uint32_t color[4];                // one value per channel, low byte used; default 255
  double matrix[9];                 // text transform, row by row; default identity
};

struct TypeObjectPart {
  TypeAttributes attributes;
  void* region;        // HRGN in eighths of a pixel, relative to the object's position
  void* bitmap;        // HBITMAP: 1-bit DIB section, 8 x tile width by 8 x tile height
  uint8_t* bits;       // the bitmap's bits
  int32_t bitmapWidth, bitmapHeight, bitmapStride;  // in bits, bit rows, bytes
  void* screenDc;      // HDC on "DISPLAY"
  void* memoryDc;      // HDC compatible with it
  void* font;          // HFONT
  char text[typeTextSize];
};

// Portable.
int typeAttributesSetDefaults(TypeAttributes* attributes);
int typeObjectResetAttributes(Object* object);
int typeObjectSetAttributes(Object* object, const TypeAttributes* attributes);  // NULL resets
int typeObjectGetAttributes(const Object* object, TypeAttributes* attributes);
int typeObjectSetText(Object* object, const char* text);  // cut to 65,535 characters
// length 0: returns the text's length in it; otherwise copies at most *length characters, stores
// the number copied and terminates them, so the buffer must hold *length + 1 characters.
int typeObjectGetText(const Object* object, char* buffer, uint32_t* length);
int typeObjectSetColor(Object* object, const uint32_t* color);
int typeObjectGetColor(const Object* object, uint32_t* color);
// Copies attributes and text between type objects, then rebuilds the font and outline.
int typeObjectCopy(const Object* source, Object* destination);

// Windows (GDI).
void* typeFontCreate(const TypeAttributes* attributes);  // HFONT, or NULL
int typeObjectBuildOutline(Object* object);
int typeObjectRenderMask(Object* object, Image* colorView, Image* maskView, int32_t x, int32_t y);
int typeObjectFreeGdi(Object* object);
// The hooks object.cpp uses by default on Windows.
extern const ObjectTypeHooks typeObjectGdiHooks;
