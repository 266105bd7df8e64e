// Portable first look at a picture file: its format from the first bytes, and the sizes and
// compression its header states, read before a decoder is given the file so that no decoder
// allocates for a size nobody checked.
#pragma once
#include <cstddef>
#include <cstdint>

enum PictureFormat {
  pictureFormatNone = 0,
  pictureFormatBmp,
  pictureFormatGif,
  pictureFormatJpeg,
  pictureFormatPng,
  pictureFormatTiff
};

// Reads count bytes at offset; the number of bytes read.
typedef size_t (*PictureReadAt)(void* source, uint64_t offset, void* buffer, size_t count);

struct PictureHeader {
  int32_t format;
  int64_t width, height;  // of the first picture
  uint32_t compression;   // RaxoCompression
  uint32_t channels;      // stated samples per pixel when the header gives them, else 0
  uint32_t frames;        // pictures counted (GIF), else 1
};

// The format whose signature begins these bytes, pictureFormatNone for none.
int pictureFormatSniff(const uint8_t* head, size_t count);
// Reads the header of a file of the format; 1 when it is whole and every picture size it states
// passes raxoPictureSizeOk (GIF: all frames together), else 0.
int pictureHeaderRead(int32_t format, PictureReadAt read, void* source, uint64_t fileSize, PictureHeader* out);
