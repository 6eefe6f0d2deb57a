/*
 * Reads PNG files back through libpng: the pixels through its simplified image API, the stored
 * resolution through its classic read structs. Both functions return false on failure and release
 * the libpng state they set up before they return.
 */
#include "support/PngFile.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <vector>

bool DecodePngFile(const std::string& path, RgbImage& picture) {
  picture = RgbImage{};
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
  image.format = PNG_FORMAT_RGB;
  std::vector<uint8_t> topDown(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, topDown.data(), 0, nullptr)) {
    png_image_free(&image);
    return false;
  }
  picture.Width = static_cast<int>(image.width);
  picture.Height = static_cast<int>(image.height);
  const size_t stride = static_cast<size_t>(picture.Width) * 3;
  picture.Pixels.resize(topDown.size());
  // libpng delivers the top row first, so the copy runs in reverse: with Height 3, row 0 lands at
  // row 2 of Pixels and row 2 at row 0.
  for (int row = 0; row < picture.Height; ++row)
    std::memcpy(picture.Pixels.data() + static_cast<size_t>(picture.Height - 1 - row) * stride,
                topDown.data() + static_cast<size_t>(row) * stride, stride);
  return true;
}

bool ReadPngResolution(const std::string& path, uint32_t& x, uint32_t& y, int& unit) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  bool found = false;
  // libpng reports errors by jumping back to this setjmp, which then returns nonzero, so the reads
  // are skipped and the cleanup below still runs.
  if (info != nullptr && setjmp(png_jmpbuf(png)) == 0) {
    png_init_io(png, file);
    png_read_info(png, info);
    png_uint_32 px = 0, py = 0;
    int type = 0;
    if (png_get_pHYs(png, info, &px, &py, &type) != 0) {
      x = px;
      y = py;
      unit = type;
      found = true;
    }
  }
  png_destroy_read_struct(&png, &info, nullptr);
  std::fclose(file);
  return found;
}
