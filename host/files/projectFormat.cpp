/*
 * Stores an object list with its canvas size and colour mode in one chunked file, and rebuilds the
 * list from such a file. Writing goes through a Writer whose ok stays 0 after the first failure,
 * into a temporary file that is renamed over the target at the end. Reading checks the head and
 * the closing 'TERM', takes the count from 'olst' and then reads object after object from the
 * stream. Objects carry no chunk headers, so each write function and its read counterpart must
 * agree on every byte. Pixel filters also exchange parameters with a plug-in server through
 * optional services.
 */
#include "host/files/projectFormat.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "host/files/chunkFile.h"
#include "host/files/fileReplace.h"
#include "image/image.h"
#include "image/object.h"
#include "image/objectList.h"
#include "image/win32/typeObject.h"

namespace {

void putU32(uint8_t* p, uint32_t v) {
  p[0] = uint8_t(v);
  p[1] = uint8_t(v >> 8);
  p[2] = uint8_t(v >> 16);
  p[3] = uint8_t(v >> 24);
}

uint32_t getU32(const uint8_t* p) {
  return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

// A fixed text field of the file: at most size - 1 characters, the rest zero.
void putText(uint8_t* p, const char* text, size_t size) {
  // Clearing first leaves a terminator after the text and makes the unused tail the same in every
  // file. With size 256 a 300-character name keeps 255 characters and a final zero; a null text
  // gives an all-zero field.
  memset(p, 0, size);
  if (text) memcpy(p, text, strnlen(text, size - 1));
}

void getText(char* out, const uint8_t* p, size_t size) {
  memcpy(out, p, size);
  out[size - 1] = 0;
}

enum { blendModeLast = 17 };

// ---- Writing ----

struct Writer {
  ChunkFile* file;
  int ok;
  void raw(const void* bytes, uint32_t count) {
    // A count of 0 passes as success here, because chunkFileWriteRaw answers 0 for it. Once ok is
    // 0 later calls write nothing, which lets callers skip checks between fields.
    if (ok && count && !chunkFileWriteRaw(file, bytes, count)) ok = 0;
  }
  void word(uint32_t v) {
    uint8_t b[4];
    putU32(b, v);
    raw(b, 4);
  }
};

void writePlane(Writer& w, const Image* image, int channel) {
  uint8_t header[projectPlaneHeaderSize] = {0};
  uint32_t width = uint32_t(image->width), height = uint32_t(image->height);
  putU32(header, projectPlaneHeaderSize);
  putU32(header + 4, image->channels[channel].paletteSize);
  putU32(header + 16, width);
  putU32(header + 20, height);
  putU32(header + 24, 8);
  // The plane's byte count, one byte per sample and no row padding: 5 x 3 gives 15. readPlane
  // refuses any other value.
  putU32(header + 36, width * height);
  w.raw(header, sizeof header);
  const ImageChannel& c = image->channels[channel];
  int32_t stride = imageChannelStride(image, channel);
  std::vector<uint8_t> row(width);
  for (uint32_t y = 0; y < height && w.ok; ++y) {
    const uint8_t* src = c.firstSample + ptrdiff_t(y) * stride;
    // Samples lying side by side go out straight from the image. Interleaved ones are gathered
    // first: with a step of 3, row[2] comes from src[6].
    if (c.pixelStep == 1) {
      w.raw(src, width);
    } else {
      for (uint32_t x = 0; x < width; ++x) row[x] = src[ptrdiff_t(x) * c.pixelStep];
      w.raw(row.data(), width);
    }
  }
}

int sameSize(const Image* a, const Image* b) {
  // The channel test is there because writePlane reads channel 0 of the mask. A mask of another
  // size fails here and is left out of the file, its flag bit staying 0.
  return a && b && a->width == b->width && a->height == b->height && b->channelCount >= 1;
}

void writeRaster(Writer& w, const Object* object, uint32_t planes) {
  const Image* image = object->image;
  uint32_t maskFlags = 0;
  if (sameSize(image, object->mask)) maskFlags |= 1;
  if (sameSize(image, object->layerMask)) maskFlags |= 2;
  w.word(8);
  w.word(maskFlags);
  if (!image) return;
  // An image without the project's planes cannot be stored as the layout reads it back.
  if (uint32_t(image->channelCount) < planes) {
    w.ok = 0;
    return;
  }
  for (uint32_t c = 0; c < planes; ++c) writePlane(w, image, int(c));
  if (maskFlags & 1) writePlane(w, object->mask, 0);
  if (maskFlags & 2) writePlane(w, object->layerMask, 0);
}

void writeFilter(Writer& w, Object* object, const ProjectFileServices* s) {
  uint8_t record[projectFilterRecordSize];
  char className[256] = "", serverName[256] = "";
  ServerInstance* instance = object->filterInstance;
  // The server is only asked when messages and the host block are both available and the object
  // has an instance. Otherwise the record goes out with empty names and a parameter count of 0.
  const bool host = s && s->sendMessage && s->initHostBlock && instance;
  if (host && s->getServerNames) {
    s->getServerNames(s->user, instance, className, serverName);
    className[255] = serverName[255] = 0;
  }
  putU32(record, projectFilterRecordSize);
  putText(record + 4, className, 256);
  putText(record + 260, serverName, 256);
  HostBlock block;
  memset(&block, 0, sizeof block);
  uint32_t count = 0;
  bool parameters = false;
  if (host) {
    s->initHostBlock(s->user, instance, &block);
    // The flag set below remembers that the begin message succeeded, so that the end message at
    // the bottom is sent in just that case, even if a write fails in between.
    if (s->sendMessage(s->user, instance, serverMessageBeginParams, nullptr) == serverResultOk) {
      parameters = true;
      ParamCountRequest countRequest = {&block, 0};
      // The count is capped at 4096 because readFilter rejects a larger one as damage.
      if (s->sendMessage(s->user, instance, serverMessageParamCount, &countRequest) == serverResultOk)
        count = countRequest.count > projectParamMaximum ? uint32_t(projectParamMaximum) : countRequest.count;
    }
  }
  // The count is stored ahead of the parameter records and has to equal their number, as the
  // reader has no other way to find where they end.
  putU32(record + 516, count);
  w.raw(record, sizeof record);
  for (uint32_t i = 0; i < count && w.ok; ++i) {
    ParamInfoRequest info;
    memset(&info, 0, sizeof info);
    info.hostBlock = &block;
    info.index = i;
    s->sendMessage(s->user, instance, serverMessageParamInfo, &info);
    char name[256] = "", label[256] = "";
    uint8_t value[16] = {0};  // larger than any tag's value: a server writing more stays inside
    ParamGetRequest get = {&block, 0, info.parameterId, name, label, value};
    s->sendMessage(s->user, instance, serverMessageParamGet, &get);
    name[255] = label[255] = 0;
    // The size comes from the tag, not from the server. An unknown tag gives 0, so its record is
    // written with no value bytes behind it, and readFilter accepts that.
    uint32_t size = projectParamValueSize(info.typeTag);
    uint8_t param[projectParamRecordSize];
    putU32(param, projectParamRecordSize);
    putText(param + 4, name, 256);
    putText(param + 260, label, 256);
    putU32(param + 516, info.parameterId);
    putU32(param + 520, info.typeTag);
    putU32(param + 524, size);
    w.raw(param, sizeof param);
    w.raw(value, size);
  }
  if (parameters) s->sendMessage(s->user, instance, serverMessageEndParams, nullptr);
}

void writeType(Writer& w, const Object* object) {
  TypeAttributes a;
  if (!typeObjectGetAttributes(object, &a)) typeAttributesSetDefaults(&a);
  std::vector<char> text(projectTextMaximum + 1, 0);
  uint32_t length = projectTextMaximum;
  if (!typeObjectGetText(object, text.data(), &length)) length = 0;
  uint8_t record[projectTypeRecordSize] = {0};
  putU32(record, projectTypeRecordSize);
  putText(record + 4, a.faceName, 256);
  putU32(record + 260, 4);
  putU32(record + 264, a.size);
  putU32(record + 268, uint32_t(a.spacing));
  putU32(record + 272, a.stored1);
  putU32(record + 276, a.style);
  putU32(record + 280, a.stored2);
  putU32(record + 288, length);
  for (int i = 0; i < 4; ++i) putU32(record + 292 + 4 * i, a.color[i]);
  for (int i = 0; i < 9; ++i) putU32(record + 308 + 4 * i, uint32_t(projectFixedFromDouble(a.matrix[i])));
  w.raw(record, sizeof record);
  w.raw(text.data(), length);
}

void writeObject(Writer& w, Object* object, uint32_t planes, const ProjectFileServices* s) {
  uint8_t record[projectRecordSize];
  putU32(record, projectRecordSize);
  putU32(record + 4, object->kind);
  char name[objectNameSize];
  objectGetName(object, name, objectNameSize - 1);
  putText(record + 8, name, 256);
  // The object's position stands in for all four edges in case objectGetBounds leaves them alone,
  // which would give a width and height of 0.
  int32_t l = object->x, t = object->y, r = object->x, b = object->y;
  objectGetBounds(object, &l, &t, &r, &b);
  putU32(record + 264, uint32_t(l));
  putU32(record + 268, uint32_t(t));
  // Width and height are stored rather than the right and bottom edges: -10 to 20 gives 30. The
  // 64-bit subtraction keeps far-apart edges from overflowing a signed int, and readRaster uses
  // both as the image size.
  putU32(record + 272, uint32_t(int64_t(r) - l));
  putU32(record + 276, uint32_t(int64_t(b) - t));
  putU32(record + 280, object->opacity);
  putU32(record + 284, object->blendMode);
  // Live pixels belong to an interactive transform of this run, never to the file.
  putU32(record + 288, object->flags & ~uint32_t(objectFlagLive));
  w.raw(record, sizeof record);
  switch (object->kind) {
    case objectKindRaster: writeRaster(w, object, planes); break;
    case objectKindPixelFilter: writeFilter(w, object, s); break;
    case objectKindType: writeType(w, object); break;
    default: break;
  }
}

// ---- Reading ----

struct Reader {
  ChunkFile* file;
  const ProjectFileServices* services;
  uint32_t colorMode;
  uint32_t planes;
  int bytes(void* out, uint32_t count) { return count == 0 || chunkFileReadRaw(file, out, count); }
  long left() { return chunkFileBytesLeft(file); }
  int skip(uint64_t count) {
    // fseek can move past the end of a file without failing, so the distance is compared with the
    // bytes left beforehand.
    if (count > uint64_t(left())) return 0;
    return fseek(file->stream, long(count), SEEK_CUR) == 0;
  }
};

Image* greyImage(int32_t width, int32_t height, uint8_t value) {
  Image* image = imageCreate(width, height, colorModeGray);
  if (!image) return nullptr;
  for (int32_t y = 0; y < height; ++y)
    memset(image->channels[0].firstSample + ptrdiff_t(y) * imageChannelStride(image, 0), value, size_t(width));
  return image;
}

// One plane of width x height into channel c of the image; 0 with error set on a failure.
int readPlane(Reader& r, Image* image, int channel, uint32_t* error) {
  uint8_t header[projectPlaneHeaderSize];
  uint32_t width = uint32_t(image->width), height = uint32_t(image->height);
  // The header must repeat the size the object record gave, and the samples must still fit in the
  // file, before a single row is read. Sides have been limited to 32767 by then, so width * height
  // is at most 1073676289 and fits 32 bits.
  if (!r.bytes(header, sizeof header) || getU32(header) != projectPlaneHeaderSize || getU32(header + 16) != width ||
      getU32(header + 20) != height || getU32(header + 36) != width * height ||
      uint64_t(width) * height > uint64_t(r.left())) {
    *error = projectFileDamaged;
    return 0;
  }
  const ImageChannel& c = image->channels[channel];
  int32_t stride = imageChannelStride(image, channel);
  std::vector<uint8_t> row(width);
  for (uint32_t y = 0; y < height; ++y) {
    uint8_t* dst = c.firstSample + ptrdiff_t(y) * stride;
    if (!r.bytes(c.pixelStep == 1 ? dst : row.data(), width)) {
      *error = projectFileDamaged;
      return 0;
    }
    if (c.pixelStep != 1)
      for (uint32_t x = 0; x < width; ++x) dst[ptrdiff_t(x) * c.pixelStep] = row[x];
  }
  return 1;
}

int readRaster(Reader& r, Object* object, int32_t width, int32_t height, uint32_t* error) {
  uint8_t head[8];
  if (!r.bytes(head, 8) || getU32(head) != 8 || width < 1 || height < 1 || width > projectSideMaximum ||
      height > projectSideMaximum) {
    *error = projectFileDamaged;
    return 0;
  }
  // Bit 0 announces a mask plane and bit 1 a layer mask plane; other bits are ignored. With a mode
  // of three planes and both bits set, five planes follow.
  uint32_t maskFlags = getU32(head + 4) & 3;
  uint32_t planes = r.planes + (maskFlags & 1) + ((maskFlags >> 1) & 1);
  // Nothing is allocated for planes the file cannot hold.
  if ((uint64_t(width) * uint64_t(height) + projectPlaneHeaderSize) * planes > uint64_t(r.left())) {
    *error = projectFileDamaged;
    return 0;
  }
  Image* image = imageCreate(width, height, int32_t(r.colorMode));
  Image* mask = greyImage(width, height, 255);
  if (!image || !mask) {
    imageFree(image);
    imageFree(mask);
    *error = projectFileNoMemory;
    return 0;
  }
  // The object takes both images before any samples are read. A failing readPlane below can then
  // return at once, leaving the clean-up to objectFree in readObject.
  objectSetImage(object, image);
  objectSetMask(object, mask);
  for (uint32_t c = 0; c < r.planes; ++c)
    if (!readPlane(r, image, int(c), error)) return 0;
  if ((maskFlags & 1) && !readPlane(r, mask, 0, error)) return 0;
  if (maskFlags & 2) {
    Image* layerMask = greyImage(width, height, 255);
    if (!layerMask) {
      *error = projectFileNoMemory;
      return 0;
    }
    // The flags read from the record are restored after the call, so that whatever
    // objectSetLayerMask does to them, the stored state wins.
    uint32_t flags = object->flags;
    objectSetLayerMask(object, layerMask);
    object->flags = flags;
    if (!readPlane(r, layerMask, 0, error)) return 0;
  }
  return 1;
}

// Gives filter and type objects, whose pixels are not in the file, an image and mask of the live
// tile size. The callers choose the mask: 255 for a pixel filter, 0 for text.
int giveSmallImages(Reader& r, Object* object, uint8_t maskValue, uint32_t* error) {
  Image* image = imageCreate(objectLiveTileSize, objectLiveTileSize, int32_t(r.colorMode));
  Image* mask = greyImage(objectLiveTileSize, objectLiveTileSize, maskValue);
  if (!image || !mask) {
    imageFree(image);
    imageFree(mask);
    *error = projectFileNoMemory;
    return 0;
  }
  objectSetImage(object, image);
  objectSetMask(object, mask);
  return 1;
}

void say(const ProjectFileServices* s, const char* text, const char* caption) {
  if (s && s->message) s->message(s->user, text, caption);
}

int readFilter(Reader& r, Object* object, uint32_t* error) {
  uint8_t record[projectFilterRecordSize];
  if (!r.bytes(record, sizeof record) || getU32(record) != projectFilterRecordSize) {
    *error = projectFileDamaged;
    return 0;
  }
  char className[256], serverName[256];
  getText(className, record + 4, 256);
  getText(serverName, record + 260, 256);
  uint32_t count = getU32(record + 516);
  // Every parameter takes at least a 528-byte record, so a count the remaining bytes cannot hold
  // is refused before the server is started. Three parameters need 1584 bytes.
  if (count > projectParamMaximum || uint64_t(count) * projectParamRecordSize > uint64_t(r.left())) {
    *error = projectFileDamaged;
    return 0;
  }
  if (!giveSmallImages(r, object, 255, error)) return 0;
  const ProjectFileServices* s = r.services;
  ServerInstance* instance = nullptr;
  bool host = s && s->sendMessage && s->initHostBlock && s->createInstance;
  void* server = host && s->findServer ? s->findServer(s->user, className, serverName) : nullptr;
  // A missing server is reported but does not fail the read: instance stays null, the object is
  // kept and its parameters are stepped over so that the next object starts at the right byte.
  if (!server) {
    say(s, "Error in project file!\nCannot find server.", "Ardentia Error");
  } else {
    instance = s->createInstance(s->user, server);
    if (!instance) say(s, "Not enough memory!", "Ardentia Error");
  }
  HostBlock block;
  memset(&block, 0, sizeof block);
  if (instance) {
    // The instance is attached to the object before the parameters are read, because readObject
    // closes it through object->filterInstance on an error.
    objectSetFilterInstance(object, instance);
    s->initHostBlock(s->user, instance, &block);
    ServerOpenParams open = {&block};
    s->sendMessage(s->user, instance, serverMessageOpen, &open);
    if (count) s->sendMessage(s->user, instance, serverMessageBeginParams, nullptr);
  }
  for (uint32_t i = 0; i < count; ++i) {
    uint8_t param[projectParamRecordSize];
    if (!r.bytes(param, sizeof param) || getU32(param) != projectParamRecordSize) {
      *error = projectFileDamaged;
      return 0;
    }
    uint32_t id = getU32(param + 516), tag = getU32(param + 520), size = getU32(param + 524);
    if (size > projectValueMaximum || size > uint64_t(r.left())) {
      *error = projectFileDamaged;
      return 0;
    }
    uint32_t expected = projectParamValueSize(tag);
    // A known tag with another size was not written by a writer of this layout.
    if (expected && size != expected) {
      *error = projectFileDamaged;
      return 0;
    }
    // Here size equals expected, which is 8 at the most, so the 16-byte buffer holds it. The value
    // reaches the server under its stored id, whatever the order of the records.
    if (instance && expected) {
      uint8_t value[16] = {0};
      if (!r.bytes(value, size)) {
        *error = projectFileDamaged;
        return 0;
      }
      ParamSetRequest set = {&block, 0, id, value};
      s->sendMessage(s->user, instance, serverMessageParamSet, &set);
    } else if (!r.skip(size)) {  // no server, or a value the server would not read as stored
      *error = projectFileDamaged;
      return 0;
    }
  }
  if (instance && count) s->sendMessage(s->user, instance, serverMessageEndParams, nullptr);
  return 1;
}

int readType(Reader& r, Object* object, uint32_t* error) {
  if (!giveSmallImages(r, object, 0, error)) return 0;
  uint8_t record[projectTypeRecordSize];
  if (!r.bytes(record, sizeof record) || getU32(record) != projectTypeRecordSize) {
    *error = projectFileDamaged;
    return 0;
  }
  uint32_t length = getU32(record + 288);
  if (length > projectTextMaximum || length > uint64_t(r.left())) {
    *error = projectFileDamaged;
    return 0;
  }
  // With length at most 65535 the 65536-byte buffer keeps at least one zero after the text, which
  // matters because typeObjectSetText is given no length.
  std::vector<char> text(projectTextMaximum + 1, 0);
  if (!r.bytes(text.data(), length)) {
    *error = projectFileDamaged;
    return 0;
  }
  TypeAttributes a;
  typeAttributesSetDefaults(&a);
  getText(a.faceName, record + 4, 256);
  a.size = getU32(record + 264);
  a.spacing = int32_t(getU32(record + 268));
  a.stored1 = getU32(record + 272);
  a.style = getU32(record + 276);
  a.stored2 = getU32(record + 280);
  for (int i = 0; i < 4; ++i) a.color[i] = getU32(record + 292 + 4 * i);
  for (int i = 0; i < 9; ++i) a.matrix[i] = projectDoubleFromFixed(int32_t(getU32(record + 308 + 4 * i)));
  typeObjectSetAttributes(object, &a);
  typeObjectSetText(object, text.data());
  // The outline is built last, because the hook gets nothing but the object and so depends on the
  // attributes and text set above. Having no hook is no error.
  const ObjectTypeHooks* hooks = objectGetTypeHooks();
  if (hooks && hooks->buildOutline) hooks->buildOutline(object);
  return 1;
}

// Reads one object onto the top of the list; 0 with error set (the object is then freed).
int readObject(Reader& r, ObjectList* list, uint32_t* error) {
  uint8_t record[projectRecordSize];
  if (!r.bytes(record, sizeof record) || getU32(record) != projectRecordSize) {
    *error = projectFileDamaged;
    return 0;
  }
  uint32_t kind = getU32(record + 4);
  Object* object = nullptr;
  switch (kind) {
    case objectKindRaster: object = objectCreateImage(); break;
    case objectKindPixelFilter: object = objectCreatePixelFilter(); break;
    case objectKindType: object = objectCreateType(); break;
    default: *error = projectFileDamaged; return 0;  // no body layout to read past
  }
  if (!object) {
    *error = projectFileNoMemory;
    return 0;
  }
  char name[256];
  getText(name, record + 8, 256);
  objectSetName(object, name);
  object->x = int32_t(getU32(record + 264));
  object->y = int32_t(getU32(record + 268));
  uint32_t opacity = getU32(record + 280), blend = getU32(record + 284);
  // Out-of-range values are adjusted instead of rejected: an opacity of 300 becomes 255 and a
  // blend mode above 17 becomes 0.
  object->opacity = opacity > 255 ? 255 : opacity;
  object->blendMode = blend > blendModeLast ? 0 : blend;
  object->flags = getU32(record + 288) & ~uint32_t(objectFlagLive);
  int ok = 0;
  switch (kind) {
    case objectKindRaster:
      ok = readRaster(r, object, int32_t(getU32(record + 272)), int32_t(getU32(record + 276)), error);
      break;
    case objectKindPixelFilter: ok = readFilter(r, object, error); break;
    case objectKindType: ok = readType(r, object, error); break;
  }
  // A layer mask flag without a layer mask would send the compositor to nothing.
  if (!object->layerMask) object->flags &= ~uint32_t(objectFlagLayerMask | objectFlagEditLayerMask);
  // Inserting at the current count puts the object on top, so reading bottom first rebuilds the
  // order in which projectFormatWrite walked the list.
  if (ok && !objectListInsert(list, object, objectListCount(list))) {
    *error = projectFileNoMemory;
    ok = 0;
  }
  // The list does not hold the object here, so it is freed on the spot. Its instance is closed
  // first, since objectFree is given no services, and the pointer is cleared so that no ended
  // instance stays attached.
  if (!ok) {
    if (object->filterInstance && r.services && r.services->closeInstance)
      r.services->closeInstance(r.services->user, object->filterInstance);
    object->filterInstance = nullptr;
    objectFree(object);
  }
  return ok;
}

}  // namespace

uint32_t projectPlaneCount(uint32_t colorMode) {
  switch (colorMode) {
    case colorModeGray: return 1;
    case colorModeRgb:
    case colorModeLab: return 3;
    case colorModeCmyk: return 4;
    default: return 0;
  }
}

int32_t projectFixedFromDouble(double value) {
  // Truncation drops the fraction toward zero: 1.5 gives 98304 and -0.5 gives -32768.
  double scaled = std::trunc(value * 65536.0);
  // Only a NaN differs from itself; it is stored as 0. The two limits then catch what would not
  // fit, because converting an out-of-range double to int32_t is undefined.
  if (!(scaled == scaled)) return 0;
  if (scaled >= 2147483647.0) return INT32_MAX;
  if (scaled <= -2147483648.0) return INT32_MIN;
  return int32_t(scaled);
}

double projectDoubleFromFixed(int32_t value) {
  // The signed high half plus the low half over 65536.
  int32_t high = int32_t(uint32_t(value) >> 16);
  // The upper half is read as a signed 16-bit number and the lower as a positive fraction. For
  // -32768 the halves are 65535 and 32768, giving -1 + 0.5 = -0.5.
  if (high >= 32768) high -= 65536;
  return double(high) + double(uint32_t(value) & 0xFFFF) / 65536.0;
}

uint32_t projectParamValueSize(uint32_t typeTag) {
  switch (typeTag) {
    case paramTypeUByte:
    case paramTypeSByte: return 1;
    case paramTypeUWord:
    case paramTypeSWord: return 2;
    case paramTypeULong:
    case paramTypeSLong:
    case paramTypeFloat: return 4;
    case paramTypeDouble: return 8;
    default: return 0;
  }
}

int projectFormatIsProjectFile(const char* path) {
  uint32_t type = 0;
  return chunkFileGetTypeOfPath(path, &type) && type == chunkTypeProject;
}

int projectFormatWrite(const ProjectFileContent* content, const char* path, const ProjectFileServices* services,
                       uint32_t* error) {
  uint32_t ignored;
  if (!error) error = &ignored;
  *error = projectFileOk;
  if (!content || !path || !*path) {
    *error = projectFileCannotCreate;
    return 0;
  }
  // The mode is checked before the temporary file is created, so an unsupported one leaves nothing
  // on disk.
  uint32_t planes = projectPlaneCount(content->colorMode);
  if (!planes) {
    *error = projectFileWriteFailed;
    return 0;
  }
  std::string temporary = std::string(path) + ".tmp";
  ChunkFile* file = chunkFileOpen(temporary.c_str(), 1);
  if (!file) {
    *error = projectFileCannotCreate;
    return 0;
  }
  Writer w = {file, 1};
  if (!chunkFileSetByteOrder(file, chunkByteOrderLittle) || !chunkFileWriteSignature(file) ||
      !chunkFileWriteHeader(file, chunkTypeProject, 1, 0))
    w.ok = 0;
  uint8_t head[24] = {0};
  putU32(head + 8, uint32_t(content->width));
  putU32(head + 12, uint32_t(content->height));
  putU32(head + 20, content->colorMode);
  ChunkHeader headHeader = {chunkTagHead, 24};
  if (w.ok && !chunkFileWriteChunk(file, &headHeader, head)) w.ok = 0;
  // This chunk holds its own size and the object count. The objects follow behind it as raw bytes
  // outside any chunk.
  uint8_t olst[8];
  putU32(olst, 8);
  putU32(olst + 4, objectListCount(content->objects));
  ChunkHeader olstHeader = {chunkTagObjectList, 8};
  if (w.ok && !chunkFileWriteChunk(file, &olstHeader, olst)) w.ok = 0;
  for (Object* o = objectListGetFirst(content->objects); o && w.ok; o = objectGetNext(o)) writeObject(w, o, planes, services);
  // Called even after a failed write, because it also closes the file, which comes before the
  // removal or the rename.
  int finished = chunkFileFinish(file);
  if (!w.ok || !finished) {
    remove(temporary.c_str());
    *error = projectFileWriteFailed;
    return 0;
  }
  // The old file at path stays whole until this rename, so a failure at an earlier step costs only
  // the temporary.
  if (!fileReplace(temporary.c_str(), path)) {
    remove(temporary.c_str());
    *error = projectFileWriteFailed;
    return 0;
  }
  return 1;
}

void projectFormatFreeObjects(ObjectList* list, const ProjectFileServices* services) {
  if (!list) return;
  for (Object* o = objectListGetFirst(list); o; o = objectGetNext(o)) {
    if (o->filterInstance && services && services->closeInstance) services->closeInstance(services->user, o->filterInstance);
    o->filterInstance = nullptr;
  }
  objectListFree(list);
}

int projectFormatRead(const char* path, const ProjectFileServices* services, ProjectFileContent* content,
                      uint32_t* error) {
  uint32_t ignored;
  if (!error) error = &ignored;
  *error = projectFileOk;
  if (!path || !content) {
    *error = projectFileCannotOpen;
    return 0;
  }
  if (!projectFormatIsProjectFile(path)) {
    *error = projectFileNotProject;
    return 0;
  }
  ChunkFile* file = chunkFileOpen(path, 0);
  if (!file) {
    *error = projectFileCannotOpen;
    return 0;
  }
  uint8_t head[24];
  void* headBuffer = head;
  uint32_t headLength = 0;
  uint32_t width = 0, height = 0, mode = 0;
  // A head shorter than 24 bytes would be zero-padded and pass as data, so the stored length is
  // tested too.
  int headOk = file->type == chunkTypeProject && chunkFileFind(file, chunkTagHead, &headBuffer, 24, &headLength) &&
               headLength >= 24;
  if (headOk) {
    width = getU32(head + 8);
    height = getU32(head + 12);
    mode = getU32(head + 20);
    headOk = width >= 1 && height >= 1 && width <= projectSideMaximum && height <= projectSideMaximum &&
             projectPlaneCount(mode) != 0;
  }
  if (!headOk) {
    chunkFileClose(file);
    *error = projectFileBadHead;
    return 0;
  }
  // Every written file ends with {'TERM', 0}: one that does not was cut short.
  uint8_t tail[8] = {0};
  // 28 bytes is the least a container can have: 6 of signature, 2 of byte-order mark, 12 of header
  // and 8 for the closing 'TERM'.
  if (file->size < 28 || fseek(file->stream, file->size - 8, SEEK_SET) != 0 || fread(tail, 1, 8, file->stream) != 8 ||
      getU32(tail) != chunkTagTerm || getU32(tail + 4) != 0) {
    chunkFileClose(file);
    *error = projectFileDamaged;
    return 0;
  }
  ObjectList* list = objectListCreate();
  if (!list) {
    chunkFileClose(file);
    *error = projectFileNoMemory;
    return 0;
  }
  uint8_t olst[8];
  void* olstBuffer = olst;
  uint32_t olstLength = 0;
  uint32_t count = 0;
  const long closingTerm = file->size - 8;
  // A successful search leaves the stream right behind the chunk, which is where the first object
  // record begins.
  const int listFound = chunkFileFind(file, chunkTagObjectList, &olstBuffer, 8, &olstLength);
  if (listFound) {
    if (olstLength < 8) {
      *error = projectFileDamaged;
    } else {
      count = getU32(olst + 4);
      // Every object takes at least its record.
      if (uint64_t(count) * projectRecordSize > uint64_t(chunkFileBytesLeft(file))) *error = projectFileDamaged;
    }
  } else if (file->findDamaged || file->currentChunk != closingTerm) {
    // A list whose length runs past the end, or a search that never met the closing 'TERM', is
    // damage, not a project without objects.
    *error = projectFileDamaged;
  }
  Reader r = {file, services, mode, projectPlaneCount(mode)};
  // The result of readObject is not needed, as its failures set *error and the loop stops on that.
  for (uint32_t i = 0; i < count && *error == projectFileOk; ++i) readObject(r, list, error);
  // The last object ends where the closing 'TERM' starts: bytes left between mean the head's mode,
  // a mask flag or the count does not describe what was stored.
  if (*error == projectFileOk && listFound && ftell(file->stream) != closingTerm) *error = projectFileDamaged;
  chunkFileClose(file);
  if (*error != projectFileOk) {
    // Objects read before the failure may already hold open server instances, so the list goes
    // through projectFormatFreeObjects and not objectListFree alone.
    projectFormatFreeObjects(list, services);
    return 0;
  }
  // The content is filled only now, so a failed read leaves the caller's values as they were.
  content->width = int32_t(width);
  content->height = int32_t(height);
  content->colorMode = mode;
  content->objects = list;
  return 1;
}
