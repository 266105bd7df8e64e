// Pictures written through WIC for the loader tests, with the samples WIC itself decodes from them.
#pragma once
#include <windows.h>

#include <string>

#include "tests/raxo/pictureWriters.h"

// A picture of the container (GUID_ContainerFormatPng, ...) in the pixel format, of channels bytes
// per pixel filled with pattern(..., seed), written to path; decoded gets its samples as WIC reads
// them back, pixel by pixel top row first (three channels as red, green, blue). false when WIC
// cannot write the format or reads back another one.
bool wicPictureWrite(const GUID& container, const GUID& format, int width, int height, int channels, int seed,
                     const std::string& path, Bytes* decoded);
