// Reading PNG files back in tests, with libpng itself: the pixels and the pHYs chunk.
#pragma once

#include <cstdint>
#include <string>

#include "render/RgbImage.h"

// The file's pixels as RGB rows, bottom row first (as the program keeps pictures). False when
// libpng cannot read it.
bool DecodePngFile(const std::string& path, RgbImage& picture);
// The pHYs chunk: pixels per unit across and down, and the unit (1: metre). False when the file
// has none.
bool ReadPngResolution(const std::string& path, uint32_t& x, uint32_t& y, int& unit);
