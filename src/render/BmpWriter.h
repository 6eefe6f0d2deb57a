// Writing Windows bitmap files: the picture export (16-, 24- or 32-bit, rows bottom-up) and the
// 24-bit files that decoded JPEG pictures become. Headers are written field by field,
// little-endian.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "render/RgbImage.h"

constexpr uint32_t kBmpFileHeaderSize = 14;
constexpr uint32_t kBmpInfoHeaderSize = 40;
constexpr uint16_t kBmpSignature = 0x4D42;  // "BM"
constexpr uint32_t kBmpCompressionRgb = 0;  // BI_RGB

// The 40-byte BITMAPINFOHEADER.
struct BitmapInfoHeader {
  uint32_t Size = kBmpInfoHeaderSize;
  int32_t Width = 0;
  int32_t Height = 0;  // positive: rows bottom-up
  uint16_t Planes = 1;
  uint16_t BitCount = 0;
  uint32_t Compression = kBmpCompressionRgb;
  uint32_t SizeImage = 0;
  int32_t XPelsPerMeter = 0;
  int32_t YPelsPerMeter = 0;
  uint32_t ClrUsed = 0;
  uint32_t ClrImportant = 0;
};

// A header with its colour table (zero-filled entries), as the export describes its picture.
struct BitmapInfo {
  BitmapInfoHeader Header;
  std::vector<uint32_t> ColorTable;  // Header.ClrUsed entries
};

// Bytes of one row of `width` pixels at `bitCount` bits, padded to a multiple of 4.
size_t BmpRowStride(int width, int bitCount);
// planes x bitsPerPixel taken up to the next of 1, 4, 8, 16, 24, 32 (0 for more than 32).
int BmpDepth(int planes, int bitsPerPixel);
// The header of a picture of width x height at the given planes and bits per pixel: depth as
// BmpDepth, image size of padded rows, 2^depth colour entries below 24 bits, none otherwise.
// False for sizes or depths a BMP file cannot carry.
bool BuildBitmapInfo(int width, int height, int planes, int bitsPerPixel, BitmapInfo& info);

// Pixel rows of a picture in the layout of a BMP of bitCount 16 (5-5-5), 24 (BGR) or 32 (BGRX):
// bottom row first, each row padded. Empty for another bit count or an inconsistent picture.
std::vector<uint8_t> DibRowsFromRgb(const RgbImage& picture, int bitCount);

// The whole file: file header, info header with its colour table, then `bits` (SizeImage bytes).
// Empty when bits is too short.
std::vector<uint8_t> EncodeBitmapFile(const BitmapInfo& info, const uint8_t* bits, size_t size);

// Writes the export file: the picture as a BMP of bitsPerPixel (16, 24 or 32; other depths are
// taken up as BmpDepth does and must end at 16, 24 or 32). False when the picture is empty or the
// file cannot be written completely. Without replaceExisting an existing file is never replaced
// (false with errno EEXIST).
bool SaveBitmapFile(const RgbImage& picture, const char* path, int bitsPerPixel,
                    bool replaceExisting = true);
// Writes the file header, the info header with its colour table and the rows. False on any
// failed write.
bool WriteBitmapFile(const char* path, const BitmapInfo& info, const uint8_t* bits, size_t size,
                     bool replaceExisting = true);

// A 24-bit BMP from padded BGR rows, bottom row first: file size 54 + image size, pixel offset 54;
// the header's own SizeImage is written as given. False when the file cannot be written.
bool WriteBmpFile24(const char* path, const uint8_t* bits, const BitmapInfoHeader& header);

// Writes bytes to path through a temporary file beside it (CFileReplacement) that takes path's
// name only when complete: a failure leaves an existing file as it was, a symbolic link stays a
// link. Without replaceExisting an existing file is never replaced (errno EEXIST). errno tells
// why on failure.
bool WriteFileReplacing(const char* path, const uint8_t* data, size_t size,
                        bool replaceExisting = true);
