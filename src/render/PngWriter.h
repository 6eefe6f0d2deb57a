// Writing PNG files through libpng: 8-bit RGB, no interlacing, with the physical resolution
// (pHYs, pixels per metre) taken from the export's dots per inch. Library errors never end the
// process: they come back as a code with the library's text as the extended error text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "render/RgbImage.h"

// Largest picture written (pixels per side), as libpng's own default limit.
constexpr int kPngMaxSide = 1000000;

// Pixels per metre of a resolution in dots per inch, rounded (96 dpi: 3780).
uint32_t PixelsPerMetre(int dotsPerInch);

// The whole PNG file of the picture (RGB rows, bottom row first). dotsPerInch > 0 writes a pHYs
// chunk. False with the reason in error for an empty or inconsistent picture or a library error.
bool EncodePng(const RgbImage& picture, int dotsPerInch, std::vector<uint8_t>& file,
               std::string& error);

// Writes the picture to path through a temporary file that takes path's name only when complete
// (an existing file stays as it was on any failure). 0, ERR_EXTENDED with the reason as the
// extended text when the picture cannot be encoded, ERR_DISK_FULL or ERR_CANNOT_CREATE_FILE when
// the file cannot be written.
int SavePngFile(const RgbImage& picture, const char* path, int dotsPerInch);
