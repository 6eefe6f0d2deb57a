// JPEG files through libjpeg-turbo: exported pictures are written as baseline JFIF (YCbCr, one Cb
// and one Cr sample per 2 x 2 luminance samples), and 1- and 3-channel JPEG pictures are decoded
// into 24-bit BMP files for the texture import. Library errors never end the process: they come
// back as code 40 with the library's text as the extended error text.
#pragma once

#include <cstddef>
#include <cstdint>

#include "render/RgbImage.h"

struct BitmapInfoHeader;

// Free space below which a JPEG file is not written (KB).
constexpr uint64_t kJpegMinimumFreeKilobytes = 200;
// Largest JPEG picture that is decoded (pixels).
constexpr int kJpegMaxSide = 16384;
constexpr int64_t kJpegMaxPixels = int64_t{1} << 26;

class CJpegCodec {
 public:
  CJpegCodec() = default;
  virtual ~CJpegCodec();

  // Writes the picture (RGB rows, bottom row first) to path at quality 0..100 (clamped). The
  // directory of path must have at least 200 KB free. 0, or 40 with the extended text set.
  int SaveJpegFile(const RgbImage& picture, const char* path, int quality);
  // Decodes a 1- or 3-channel JPEG file into a 24-bit BMP file; JpegWidth and JpegHeight take
  // the picture's size. 0, or 40 with the extended text set.
  int JpegToBitmapFile(const char* jpegPath, const char* bmpPath);
  // Decodes a 1- or 3-channel JPEG file into RGB rows, bottom row first (grey is replicated).
  // 0, or 40 with the extended text set.
  int DecodeJpegFile(const char* jpegPath, RgbImage& picture, int* channels = nullptr);
  void GetSize(int& width, int& height) const {
    width = JpegWidth;
    height = JpegHeight;
  }

  // Sets the extended error text and the last error 40; returns 40.
  static int ReportJpegError(const char* text);
  // Whether a JPEG file may be written into a directory with this much free space.
  static bool EnoughFreeSpace(uint64_t freeKilobytes) {
    return freeKilobytes >= kJpegMinimumFreeKilobytes;
  }
  // Free space of the file system holding the directory of path (KB); false when it cannot be
  // asked (then there is no check).
  static bool FreeKilobytesFor(const char* path, uint64_t& kilobytes);

  int JpegHeight = 0;
  int JpegWidth = 0;
};
