// The portable side of type objects: attributes, text and colour. The font and the outline are
// rebuilt through the type hooks (GDI on Windows).
#include <cmath>
#include <cstring>

#include "image/object.h"
#include "image/win32/typeObject.h"
#include "math/mathSuite.h"

namespace {

// Null for a null object as well as for another kind, so the public functions use the result as
// their whole argument check for the object.
TypeObjectPart* typePart(const Object* object) {
  return object && object->kind == objectKindType ? object->typePart : nullptr;
}

// Both matrices hold nine doubles. The plain copy keeps this working when no math suite is
// installed or it lacks the entry.
void matrixCopy(double* destination, const double* source) {
  if (mathSuite && mathSuite->mathCopy) mathSuite->mathCopy(destination, source);
  else memcpy(destination, source, 9 * sizeof(double));
}

void matrixIdentity(double* m) {
  if (mathSuite && mathSuite->mathIdentity) {
    mathSuite->mathIdentity(m);
    return;
  }
  // Indexes 0, 4 and 8 are the diagonal of the 3 by 3 matrix.
  for (int k = 0; k < 9; ++k) m[k] = k % 4 == 0 ? 1.0 : 0.0;
}

// Fills channel k of the image with the low byte of colour word k.
void imageFillColor(Image* image, const uint32_t* color) {
  // A colour has four words, so channels after the fourth keep their samples.
  for (int k = 0; k < image->channelCount && k < 4; ++k) {
    const ImageChannel& c = image->channels[k];
    int32_t stride = imageChannelStride(image, k);
    for (int32_t y = 0; y < image->height; ++y) {
      uint8_t* p = c.firstSample + int64_t(y) * stride;
      for (int32_t x = 0; x < image->width; ++x, p += c.pixelStep) *p = uint8_t(color[k]);
    }
  }
}

// Expects an object already checked by typePart. It renews the font and the pixels but does not
// call buildOutline, so a changed size, style, spacing or matrix reaches the outline only when
// that is built again.
void attributesApplied(Object* object) {
  const ObjectTypeHooks* hooks = objectGetTypeHooks();
  if (hooks->rebuildFont) hooks->rebuildFont(object);
  if (object->image) imageFillColor(object->image, object->typePart->attributes.color);
}

}  // namespace

int typeAttributesSetDefaults(TypeAttributes* attributes) {
  if (!attributes) return 0;
  // Clearing first sets both stored words, the spacing and the style to 0 and leaves no stray
  // bytes behind the face name.
  memset(attributes, 0, sizeof *attributes);
  strcpy(attributes->faceName, "Arial");
  attributes->size = 72;
  for (uint32_t& c : attributes->color) c = 255;
  matrixIdentity(attributes->matrix);
  return 1;
}

int typeObjectResetAttributes(Object* object) {
  TypeObjectPart* part = typePart(object);
  if (!part) return 0;
  typeAttributesSetDefaults(&part->attributes);
  attributesApplied(object);
  return 1;
}

// Copies field by field, so the caller's structure is not kept and may be released afterwards.
int typeObjectSetAttributes(Object* object, const TypeAttributes* attributes) {
  TypeObjectPart* part = typePart(object);
  if (!part) return 0;
  if (!attributes) return typeObjectResetAttributes(object);
  TypeAttributes& a = part->attributes;
  // Attributes come from project files and dialogs: the face name is cut and terminated here.
  memcpy(a.faceName, attributes->faceName, typeFaceNameSize - 1);
  a.faceName[typeFaceNameSize - 1] = 0;
  a.size = attributes->size;
  a.stored1 = attributes->stored1;
  a.spacing = attributes->spacing;
  a.style = attributes->style;
  a.stored2 = attributes->stored2;
  memcpy(a.color, attributes->color, sizeof a.color);
  matrixCopy(a.matrix, attributes->matrix);
  attributesApplied(object);
  return 1;
}

int typeObjectGetAttributes(const Object* object, TypeAttributes* attributes) {
  const TypeObjectPart* part = typePart(object);
  if (!part || !attributes) return 0;
  const TypeAttributes& a = part->attributes;
  memcpy(attributes->faceName, a.faceName, typeFaceNameSize);
  attributes->size = a.size;
  attributes->stored1 = a.stored1;
  attributes->spacing = a.spacing;
  attributes->style = a.style;
  attributes->stored2 = a.stored2;
  matrixCopy(attributes->matrix, a.matrix);
  memcpy(attributes->color, a.color, sizeof a.color);
  // Runs after the stored colour was copied, since it overwrites only the channels the image has.
  // With three channels color[3] keeps the stored value; without an image all four do, which is
  // why the result is ignored.
  typeObjectGetColor(object, attributes->color);
  return 1;
}

// Stores the text only; the outline keeps its old shape until it is built again.
int typeObjectSetText(Object* object, const char* text) {
  TypeObjectPart* part = typePart(object);
  if (!part || !text) return 0;
  size_t n = strnlen(text, typeTextSize - 1);
  memcpy(part->text, text, n);
  part->text[n] = 0;
  return 1;
}

// Meant for two calls, first with *length 0 to learn the size, then with that size. The buffer
// must not be null even in the first call, though nothing is written to it. For "Hello" and
// *length 3 the buffer receives "Hel" and a terminator, and *length stays 3.
int typeObjectGetText(const Object* object, char* buffer, uint32_t* length) {
  const TypeObjectPart* part = typePart(object);
  if (!part || !buffer || !length) return 0;
  size_t n = strnlen(part->text, typeTextSize - 1);
  if (*length == 0) {
    *length = uint32_t(n);
    return 1;
  }
  if (n > *length) n = *length;
  memcpy(buffer, part->text, n);
  buffer[n] = 0;
  *length = uint32_t(n);
  return 1;
}

// Without an image nothing changes, not even the stored colour. Font and outline do not depend on
// the colour, so neither is rebuilt.
int typeObjectSetColor(Object* object, const uint32_t* color) {
  TypeObjectPart* part = typePart(object);
  if (!part || !color || !object->image) return 0;
  memcpy(part->attributes.color, color, sizeof part->attributes.color);
  imageFillColor(object->image, color);
  return 1;
}

// Reads the first pixel, which stands for the whole image because imageFillColor gives every pixel
// the same value. Entries without a channel are left untouched, so the caller should fill them
// beforehand.
int typeObjectGetColor(const Object* object, uint32_t* color) {
  if (!typePart(object) || !color || !object->image) return 0;
  const Image* image = object->image;
  if (image->width < 1 || image->height < 1) return 0;
  for (int k = 0; k < image->channelCount && k < 4; ++k) color[k] = image->channels[k].firstSample[0];
  return 1;
}

int typeObjectCopy(const Object* source, Object* destination) {
  const TypeObjectPart* from = typePart(source);
  if (!from || !typePart(destination)) return 0;
  // The destination's pixels already hold the colour (converted to its mode): no refill here.
  TypeAttributes& a = destination->typePart->attributes;
  a = from->attributes;
  matrixCopy(a.matrix, from->attributes.matrix);
  typeObjectSetText(destination, from->text);
  const ObjectTypeHooks* hooks = objectGetTypeHooks();
  // The font comes first because the outline is traced with the font held by the destination.
  if (hooks->rebuildFont) hooks->rebuildFont(destination);
  if (hooks->buildOutline) hooks->buildOutline(destination);
  return 1;
}
