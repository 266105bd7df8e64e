// The binding to RAXO.DLL, the image-file library: loaded from the program folder at start-up,
// each entry looked up by name at every use. A missing entry or an unloaded library makes every
// call return 0.
#pragma once
#include <cstdint>

#include "raxo/raxoApi.h"

struct Image;

// Loads RAXO.DLL and starts it: the session, or 0 (the library is then unloaded).
void* raxoStartup();
// Ends the session when the library is loaded, and unloads it.
int raxoShutdown(void* session);
// The session of the loaded library, or 0.
void* raxoGetSession();
// An entry of the loaded library by name, or 0.
void* raxoGetEntry(const char* name);

// The loaders in the library's order (sorted by name at start-up), 0 after the last.
void* raxoGetFirstLoader(void* context);
void* raxoGetNextLoader(void* loader);
const char* raxoGetLoaderName(void* loader);
// ';'-separated extensions without "*.", or null or empty.
const char* raxoGetLoaderExtensions(void* loader);

// The file-type id of the loader that knows the file, 0 for none.
uint32_t raxoGetFileType(void* context, const char* path);
// A file handle, or 0.
void* raxoOpenFile(const char* path, uint32_t typeId);
int raxoCloseFile(void* file);
// Width at byte 796, height at 800, colour mode at 804, compression at 812; 0 for failure.
const RaxoPictureInfo* raxoGetPictureInfo(void* file);
// 256 red bytes at 8, green at 264, blue at 520; 0 when the picture has no palette.
const RaxoPalette* raxoReadPalette(void* file);
int raxoSetBufferInfo(void* file, const RaxoBufferInfo* buffer);
// The picture's samples into the planes (first-sample pointers, 0 beyond its channels).
int raxoRead(void* file, uint8_t* plane0, uint8_t* plane1, uint8_t* plane2, uint8_t* plane3);

// The progress table that does nothing, stored at byte 12 of the file handle before reading.
uint32_t RAXO_CALL readProgressBeginNone(void* file, uint32_t rows);
uint32_t RAXO_CALL readProgressStepNone(void* file, uint32_t row, uint32_t rows);
void RAXO_CALL readProgressEndNone(void* file);
int raxoFileSetNoProgress(void* file);

// The destination description of an image's channels: width, and per channel the pixel step and
// the bytes skipped at the end of each row; planes past the image's channels are left zero.
int raxoBufferInfoFromImage(const Image* image, RaxoBufferInfo* buffer);
// Reads an open picture into an image of its size and mode (without progress); 1 when every row
// was read.
int raxoReadIntoImage(void* file, Image* image);
// Why raxoImageLoad gave no image: the stages of the open commands' messages.
enum RaxoLoadFailure {
  raxoLoadDone = 0,
  raxoLoadUnknownType = 1,   // no loader knows the file
  raxoLoadCannotOpen = 2,    // the loader refused it, or its size or mode cannot be read
  raxoLoadNoInformation = 3,
  raxoLoadNoMemory = 4,
  raxoLoadReadFailed = 5     // the file gave out before its last row
};
// Opens, describes and reads a picture as a new image of its own size and mode, a palette picture
// with a copy of its palette attached (256 entries, freed with the image by raxoImageFree); 0 for
// a file of no known type, one that cannot be opened or read, or a failed allocation, with the
// reason in failure when it is given.
Image* raxoImageLoad(void* context, const char* path, int* failure = nullptr);
int raxoImageFree(Image* image);

// The texts of the picture-information panel: "Monochrome" ... "Lab" (null for other modes) and
// "None" ... "Arithmetic" ("Unknown" for other codes).
const char* raxoColorModeName(uint32_t colorMode);
const char* raxoCompressionName(uint32_t compression);
