/*
 * Builds complete BMP files in memory and hands the finished bytes to CFileReplacement. An export
 * runs from SaveBitmapFile through BuildBitmapInfo for the header and DibRowsFromRgb for the
 * padded rows to WriteBitmapFile, which joins them with EncodeBitmapFile. WriteBmpFile24 is the
 * shorter route for rows that are already padded BGR. Both routes check sizes before bytes are
 * laid out and end in WriteFileReplacing, so the disk is not touched until the file is complete in
 * memory.
 */
#include "render/BmpWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>

#include "persist/FileReplacement.h"

namespace {

// Low byte first, whatever the host's byte order: 0x4D42 goes out as 0x42, 0x4D, the letters "BM".
void Put16(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v & 0xFF));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>((v >> shift) & 0xFF));
}

void PutFileHeader(std::vector<uint8_t>& out, uint32_t fileSize, uint32_t pixelOffset) {
  Put16(out, kBmpSignature);
  Put32(out, fileSize);
  Put16(out, 0);
  Put16(out, 0);
  Put32(out, pixelOffset);
}

// The order of these calls is the layout in the file, and the widths add up to the 40 bytes of
// kBmpInfoHeaderSize. Reordering or dropping one shifts the fields after it.
void PutInfoHeader(std::vector<uint8_t>& out, const BitmapInfoHeader& h) {
  Put32(out, h.Size);
  Put32(out, static_cast<uint32_t>(h.Width));
  Put32(out, static_cast<uint32_t>(h.Height));
  Put16(out, h.Planes);
  Put16(out, h.BitCount);
  Put32(out, h.Compression);
  Put32(out, h.SizeImage);
  Put32(out, static_cast<uint32_t>(h.XPelsPerMeter));
  Put32(out, static_cast<uint32_t>(h.YPelsPerMeter));
  Put32(out, h.ClrUsed);
  Put32(out, h.ClrImportant);
}

// Image size of padded rows, or 0 when it does not fit the 32-bit header field.
uint64_t ImageSize(int width, int height, int bitCount) {
  if (width <= 0 || height <= 0 || bitCount <= 0) return 0;
  const uint64_t size = static_cast<uint64_t>(BmpRowStride(width, bitCount)) * static_cast<uint64_t>(height);
  // The margin of 0x100000 bytes leaves room for what precedes the pixels. The largest such block
  // here is 14 + 40 + 65536 * 4 = 262198 bytes, so the file size still fits 32 bits.
  return size > std::numeric_limits<uint32_t>::max() - 0x100000u ? 0 : size;
}

// write may take fewer bytes than offered, so the loop moves on by what was accepted until nothing
// is left. On false errno is set.
bool WriteAll(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    const ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // No progress without an error would loop forever, and write leaves errno alone in this case,
    // so a reason is supplied.
    if (n == 0) {
      errno = EIO;
      return false;
    }
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

size_t BmpRowStride(int width, int bitCount) {
  if (width <= 0 || bitCount <= 0) return 0;
  // Rounds the bits up to whole 32-bit words. 5 pixels at 24 bits are 120 bits: (120 + 31) / 32 =
  // 4 words, 16 bytes, of which 15 hold pixels.
  return ((static_cast<size_t>(width) * static_cast<size_t>(bitCount) + 31) / 32) * 4;
}

int BmpDepth(int planes, int bitsPerPixel) {
  // The product is taken in long long because two ints could overflow. 3 planes of 5 bits give 15
  // and so depth 16. Zero or less would come out as 1, which is why BuildBitmapInfo rejects such
  // input first.
  const long long bits = static_cast<long long>(planes) * bitsPerPixel;
  for (int depth : {1, 4, 8, 16, 24, 32})
    if (bits <= depth) return depth;
  return 0;
}

// info is reset first and filled after the last check, so a false return leaves a default header
// with no colour table.
bool BuildBitmapInfo(int width, int height, int planes, int bitsPerPixel, BitmapInfo& info) {
  info = BitmapInfo{};
  if (planes < 1 || planes > 0xFFFF || bitsPerPixel < 1 || bitsPerPixel > 0xFFFF) return false;
  const int depth = BmpDepth(planes, bitsPerPixel);
  if (depth == 0) return false;
  const uint64_t imageSize = ImageSize(width, height, depth);
  if (imageSize == 0) return false;
  info.Header.Width = width;
  info.Header.Height = height;
  info.Header.Planes = static_cast<uint16_t>(planes);
  // BitCount keeps the caller's value while SizeImage is worked out from the rounded depth. For 15
  // bits, SaveBitmapFile therefore puts 16 here before writing.
  info.Header.BitCount = static_cast<uint16_t>(bitsPerPixel);
  info.Header.SizeImage = static_cast<uint32_t>(imageSize);
  if (depth < 24) {
    info.Header.ClrUsed = 1u << depth;
    info.ColorTable.assign(info.Header.ClrUsed, 0u);
  }
  return true;
}

std::vector<uint8_t> DibRowsFromRgb(const RgbImage& picture, int bitCount) {
  std::vector<uint8_t> rows;
  if (bitCount != 16 && bitCount != 24 && bitCount != 32) return rows;
  if (picture.Width <= 0 || picture.Height <= 0) return rows;
  const size_t width = static_cast<size_t>(picture.Width);
  const size_t height = static_cast<size_t>(picture.Height);
  // The loops below read width * height * 3 bytes without further checks, so the size has to match
  // here.
  if (picture.Pixels.size() != width * height * 3) return rows;
  const size_t stride = BmpRowStride(picture.Width, bitCount);
  // The zero fill supplies the padding bytes at the row ends; the loop writes pixels alone.
  rows.assign(stride * height, 0);
  for (size_t y = 0; y < height; ++y) {
    const uint8_t* src = picture.Pixels.data() + y * width * 3;
    uint8_t* dst = rows.data() + y * stride;
    for (size_t x = 0; x < width; ++x, src += 3) {
      const uint8_t r = src[0], g = src[1], b = src[2];
      switch (bitCount) {
        case 16: {
          // Keeps the top 5 bits of each channel. (255, 128, 0) becomes 31 << 10 | 16 << 5 | 0 =
          // 0x7E00, stored as 00 7E.
          const uint16_t v = static_cast<uint16_t>(((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
          *dst++ = static_cast<uint8_t>(v & 0xFF);
          *dst++ = static_cast<uint8_t>(v >> 8);
          break;
        }
        case 24:
          *dst++ = b;
          *dst++ = g;
          *dst++ = r;
          break;
        default:
          *dst++ = b;
          *dst++ = g;
          *dst++ = r;
          *dst++ = 0;
          break;
      }
    }
  }
  return rows;
}

std::vector<uint8_t> EncodeBitmapFile(const BitmapInfo& info, const uint8_t* bits, size_t size) {
  std::vector<uint8_t> file;
  const uint32_t imageSize = info.Header.SizeImage;
  // The pixel offset is computed from ClrUsed but the table is written from ColorTable, so the two
  // must agree or the offset would miss the pixels.
  if (bits == nullptr || size < imageSize || info.ColorTable.size() != info.Header.ClrUsed)
    return file;
  // Summed in 64 bits so that the limit check below sees the true size. Without colours the offset
  // is 54; with 65536 entries it is 262198.
  const uint64_t offset = kBmpFileHeaderSize + kBmpInfoHeaderSize + uint64_t{info.Header.ClrUsed} * 4;
  const uint64_t fileSize = offset + imageSize;
  if (fileSize > std::numeric_limits<uint32_t>::max()) return file;
  file.reserve(static_cast<size_t>(fileSize));
  PutFileHeader(file, static_cast<uint32_t>(fileSize), static_cast<uint32_t>(offset));
  PutInfoHeader(file, info.Header);
  for (uint32_t entry : info.ColorTable) Put32(file, entry);
  file.insert(file.end(), bits, bits + imageSize);
  return file;
}

bool WriteBitmapFile(const char* path, const BitmapInfo& info, const uint8_t* bits, size_t size,
                     bool replaceExisting) {
  const std::vector<uint8_t> file = EncodeBitmapFile(info, bits, size);
  if (file.empty()) return false;
  return WriteFileReplacing(path, file.data(), file.size(), replaceExisting);
}

bool SaveBitmapFile(const RgbImage& picture, const char* path, int bitsPerPixel,
                    bool replaceExisting) {
  if (picture.Width <= 0 || picture.Height <= 0) return false;
  BitmapInfo info;
  if (!BuildBitmapInfo(picture.Width, picture.Height, 1, bitsPerPixel, info)) return false;
  const int depth = BmpDepth(1, bitsPerPixel);
  if (depth != 16 && depth != 24 && depth != 32) return false;
  info.Header.BitCount = static_cast<uint16_t>(depth);
  const std::vector<uint8_t> rows = DibRowsFromRgb(picture, depth);
  // Both sizes come from BmpRowStride times the height, so a difference means that DibRowsFromRgb
  // refused the picture and returned no rows.
  if (rows.size() != info.Header.SizeImage) return false;
  return WriteBitmapFile(path, info, rows.data(), rows.size(), replaceExisting);
}

// There is no length parameter: bits must hold the padded 24-bit rows for header.Width x
// header.Height. The remaining header fields, SizeImage apart, are not taken over.
bool WriteBmpFile24(const char* path, const uint8_t* bits, const BitmapInfoHeader& header) {
  if (bits == nullptr) return false;
  const uint64_t imageSize = ImageSize(header.Width, header.Height, 24);
  if (imageSize == 0) return false;
  std::vector<uint8_t> file;
  file.reserve(static_cast<size_t>(imageSize) + 54);
  PutFileHeader(file, static_cast<uint32_t>(54 + imageSize), 54);
  BitmapInfoHeader written;
  written.Width = header.Width;
  written.Height = header.Height;
  written.Planes = 1;
  written.BitCount = 24;
  written.SizeImage = header.SizeImage;
  PutInfoHeader(file, written);
  file.insert(file.end(), bits, bits + imageSize);
  return WriteFileReplacing(path, file.data(), file.size());
}

bool WriteFileReplacing(const char* path, const uint8_t* data, size_t size, bool replaceExisting) {
  if (path == nullptr || *path == '\0') {
    errno = ENOENT;
    return false;
  }
  CFileReplacement replacement(path);
  if (!replacement.Create()) {
    if (errno == 0) errno = EACCES;
    return false;
  }
  if (!WriteAll(replacement.Descriptor(), data, size)) return false;  // errno tells why
  // Both commit calls report success as 0. Returning earlier skips them, so path does not get the
  // partial data.
  return (replaceExisting ? replacement.Commit() : replacement.CommitNew()) == 0;
}
