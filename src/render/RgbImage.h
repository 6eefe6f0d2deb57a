// A decoded picture: RGB bytes, rows from the bottom row to the top row, no padding.
#pragma once

#include <cstdint>
#include <vector>

struct RgbImage {
  int Width = 0;
  int Height = 0;
  std::vector<uint8_t> Pixels;  // Width * Height * 3
};
