/*
 * Turns BMP data into an RGB image of three bytes per pixel with no row padding, stored bottom row
 * first. Memory and file input share two steps: ParseHeader checks the sizes and fills a
 * BmpHeader, then DecodePixels relies on those checks and reads uncompressed rows without testing
 * bounds again. The file route reads a short head for the first step and the used part of the file
 * for the second. Failures travel as a BmpDecodeError, which LoadBmpAsRgb turns into a message
 * box; LoadTextureFile resolves a name to a path before handing over to it.
 */
#include "render/BmpCodec.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <new>
#include <string>
#include <vector>

#include "base/Errors.h"
#include "base/Paths.h"
#include "platform/WindowHost.h"

namespace {

constexpr uint32_t kBiRgb = 0;
constexpr uint32_t kBiRle8 = 1;
constexpr uint32_t kBiRle4 = 2;
constexpr uint32_t kBiBitfields = 3;

constexpr uint32_t kCoreHeaderSize = 12;
constexpr uint32_t kInfoHeaderSize = 40;
constexpr size_t kFileHeaderSize = 14;

// The integers are little-endian and assembled byte by byte, so p may be unaligned and the host
// byte order does not matter. The caller must have checked that the bytes exist.
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) {
  // Each byte is widened before shifting; as a plain int, a top byte of 0x80 or more shifted by 24
  // would not fit.
  return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}
int32_t I32(const uint8_t* p) { return static_cast<int32_t>(U32(p)); }

// One colour channel of a 16- or 32-bit pixel: bits under the mask, scaled to 0..255.
struct Channel {
  uint32_t Mask = 0;
  int Shift = 0;
  // Largest value the shifted field can take, such as 31 for mask 0x7C00 (Shift 10). Zero marks an
  // absent channel, which Extract reports as 0.
  uint32_t Max = 0;

  explicit Channel(uint32_t mask) : Mask(mask) {
    // A zero mask has no set bit for the loop below to stop at.
    if (!mask) return;
    while (!((mask >> Shift) & 1u)) ++Shift;
    Max = mask >> Shift;
  }
  uint8_t Extract(uint32_t value) const {
    if (!Max) return 0;
    uint64_t v = (value & Mask) >> Shift;
    // Adding half of Max rounds to nearest: a 5-bit value of 16 gives (4080 + 15) / 31 = 132. The
    // product needs 64 bits because a mask may cover up to 32 bits.
    return static_cast<uint8_t>((v * 255 + Max / 2) / Max);
  }
};

struct Rgb {
  uint8_t R = 0, G = 0, B = 0;
};

// Bounds-checked pixel output for DecodeRle, whose commands may move the position outside the
// picture. It keeps references, so the image, already sized, and the palette must outlive it.
class RleWriter {
 public:
  RleWriter(RgbImage& image, const std::vector<Rgb>& palette) : Image(image), Palette(palette) {}
  // Pixel at column x of row y (0 = bottom); outside the picture it is dropped.
  void Put(int64_t x, int64_t y, uint8_t index) {
    if (x < 0 || y < 0 || x >= Image.Width || y >= Image.Height) return;
    uint8_t* out = &Image.Pixels[(static_cast<size_t>(y) * Image.Width + x) * 3];
    // An index past the end of a short palette draws black.
    Rgb c = index < Palette.size() ? Palette[index] : Rgb{};
    out[0] = c.R;
    out[1] = c.G;
    out[2] = c.B;
  }

 private:
  RgbImage& Image;
  const std::vector<Rgb>& Palette;
};

// Decodes run-length encoded pixels (bottom-up). False when a command is cut off by the end of
// the data; data that simply ends between commands leaves the rest of the picture black.
bool DecodeRle(const uint8_t* data, size_t size, bool fourBit, const std::vector<Rgb>& palette,
               RgbImage& image) {
  RleWriter writer(image, palette);
  size_t i = 0;
  int64_t x = 0, y = 0;
  // Each command takes at least two bytes. Rows above the top end the loop, so trailing data there
  // is ignored and still counts as success.
  while (i < size && y < image.Height) {
    if (size - i < 2) return false;
    uint8_t count = data[i], value = data[i + 1];
    i += 2;
    if (count > 0) {
      int64_t n = count;
      // A run does not wrap to the next row. With width 5 and x at 3, a count of 4 draws columns 3
      // and 4, then x becomes 7 and later runs draw nothing until the row ends.
      if (x < image.Width) n = std::min<int64_t>(n, image.Width - x);
      else n = 0;
      for (int64_t k = 0; k < n; ++k) {
        // In 4-bit data the two nibbles alternate, high one first: count 5 with value 0x12 draws
        // 1, 2, 1, 2, 1.
        uint8_t index = fourBit ? ((k & 1) ? (value & 0x0F) : (value >> 4)) : value;
        writer.Put(x + k, y, index);
      }
      x += count;
      continue;
    }
    switch (value) {
      case 0:  // end of line
        x = 0;
        ++y;
        break;
      case 1:  // end of bitmap
        return true;
      case 2:  // delta
        if (size - i < 2) return false;
        // The move is relative and can only go right and up; skipped pixels keep the black they
        // were allocated with.
        x += data[i];
        y += data[i + 1];
        i += 2;
        break;
      default: {  // absolute run of `value` pixels, padded to a 16-bit boundary
        size_t bytes = fourBit ? (value + 1u) / 2 : value;
        if (size - i < bytes) return false;
        for (int k = 0; k < value; ++k) {
          uint8_t index = fourBit ? ((k & 1) ? (data[i + k / 2] & 0x0F) : (data[i + k / 2] >> 4))
                                  : data[i + k];
          writer.Put(x + k, y, index);
        }
        x += value;
        // Five 4-bit pixels take 3 bytes plus 1 of padding. If the final padding byte is absent, i
        // ends one past size, and the loop condition stops before size - i could wrap around.
        i += bytes + (bytes & 1);
        break;
      }
    }
  }
  return true;
}

void ShowError(const std::string& text) {
  FocusHost().MessageBox(text, "Error", MessageButtons::Ok, MessageIcon::None);
}

const char* DecodeErrorText(BmpDecodeError error) {
  switch (error) {
    case BmpDecodeError::OutOfMemory:
      return "Out of memory.";
    case BmpDecodeError::UnknownFormat:
      return "Unknown DIB file format.";
    default:
      return "Image file conversion error.";
  }
}

}  // namespace

namespace {

// What the headers say, checked against what the file can hold before a pixel is allocated.
struct BmpHeader {
  int64_t Width = 0;
  int64_t Rows = 0;
  bool TopDown = false;
  int BitCount = 0;
  uint32_t Compression = kBiRgb;
  uint32_t Masks[3] = {0, 0, 0};
  std::vector<Rgb> Palette;
  uint64_t PixelOffset = 0;
  uint64_t Stride = 0;
  // Bytes of the file from its start that decoding reads.
  uint64_t BytesUsed = 0;

  bool IsRle() const { return Compression == kBiRle8 || Compression == kBiRle4; }
};

// Reads the headers and the colour table from data (the first `size` bytes of a file of
// fileSize bytes). The declared picture must fit into what the file can hold: uncompressed rows
// all of them, run-length data at least one code (2 bytes) per row.
bool ParseHeader(const uint8_t* data, size_t size, uint64_t fileSize, BmpHeader& out,
                 BmpDecodeError& error) {
  // Default for every failure below except an unsupported header size. It also stays set on
  // success, until DecodePixels writes the final result.
  error = BmpDecodeError::Conversion;
  if (data == nullptr) return false;
  // Offsets are held in 64 bits: every sum below stays far from overflow.
  uint64_t header = 0;
  // The file header is optional: without the BM mark, data is taken to begin at the info header.
  bool fileHeader = size >= 2 && data[0] == 'B' && data[1] == 'M';
  if (fileHeader) {
    if (size < kFileHeaderSize) return false;
    out.PixelOffset = U32(data + 10);
    header = kFileHeaderSize;
  }
  if (size < header + 4) return false;
  const uint32_t headerSize = U32(data + header);
  if (headerSize != kCoreHeaderSize && headerSize != kInfoHeaderSize) {
    error = BmpDecodeError::UnknownFormat;
    return false;
  }
  if (size < header + headerSize) return false;
  const uint8_t* h = data + header;

  int64_t height;
  uint32_t colorsUsed = 0;
  uint64_t entrySize;
  // The 12-byte header has unsigned 16-bit dimensions, no compression field and 3-byte colour
  // entries; the 40-byte one has signed 32-bit dimensions and 4-byte entries.
  if (headerSize == kCoreHeaderSize) {
    out.Width = U16(h + 4);
    height = U16(h + 6);
    out.BitCount = U16(h + 10);
    entrySize = 3;
    if (out.BitCount != 1 && out.BitCount != 4 && out.BitCount != 8 && out.BitCount != 24)
      return false;
  } else {
    out.Width = I32(h + 4);
    height = I32(h + 8);
    out.BitCount = U16(h + 14);
    out.Compression = U32(h + 16);
    colorsUsed = U32(h + 32);
    entrySize = 4;
  }
  const int bitCount = out.BitCount;
  out.TopDown = height < 0;
  // A negative height means the top row comes first. Negating in 64 bits also works for the
  // smallest 32-bit value.
  out.Rows = out.TopDown ? -height : height;
  if (out.Width <= 0 || out.Width > kMaxBmpSide || out.Rows == 0 || out.Rows > kMaxBmpSide)
    return false;

  switch (out.Compression) {
    case kBiRgb:
      if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 &&
          bitCount != 32)
        return false;
      break;
    case kBiRle8:
      if (bitCount != 8 || out.TopDown) return false;
      break;
    case kBiRle4:
      if (bitCount != 4 || out.TopDown) return false;
      break;
    case kBiBitfields:
      if (bitCount != 16 && bitCount != 32) return false;
      break;
    default:
      return false;
  }

  uint64_t pos = header + headerSize;
  // Explicit masks sit between the header and the colour table, so pos must move past them before
  // the table is located.
  if (out.Compression == kBiBitfields) {
    if (size < pos + 12) return false;
    for (int i = 0; i < 3; ++i) out.Masks[i] = U32(data + pos + 4 * i);
    pos += 12;
  } else if (bitCount == 16) {
    out.Masks[0] = 0x7C00, out.Masks[1] = 0x03E0, out.Masks[2] = 0x001F;
  } else {
    out.Masks[0] = 0xFF0000, out.Masks[1] = 0xFF00, out.Masks[2] = 0xFF;
  }

  uint64_t tableCount = colorsUsed;
  if (tableCount == 0 && bitCount <= 8) tableCount = uint64_t{1} << bitCount;
  const uint64_t tableBytes = tableCount * entrySize;
  if (bitCount <= 8) {
    if (fileSize < pos + tableBytes) return false;
    // An oversized table is read only as far as indexes can reach but skipped in full: 300 entries
    // at 8 bits load 256, while tableBytes still covers all 300.
    const uint64_t entries = std::min<uint64_t>(tableCount, uint64_t{1} << bitCount);
    if (size < pos + entries * entrySize) return false;
    out.Palette.resize(entries);
    for (uint64_t i = 0; i < entries; ++i) {
      const uint8_t* e = data + pos + i * entrySize;
      // Entries are stored blue, green, red.
      out.Palette[i] = Rgb{e[2], e[1], e[0]};
    }
  }
  // A file header states where the pixels start; otherwise they follow the colour table directly.
  if (!fileHeader) out.PixelOffset = pos + tableBytes;
  if (out.PixelOffset > fileSize) return false;
  const uint64_t available = fileSize - out.PixelOffset;

  const uint64_t rows = static_cast<uint64_t>(out.Rows);
  // Rows are padded to 4 bytes: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 = 3 words, so 12
  // bytes.
  out.Stride = (static_cast<uint64_t>(out.Width) * bitCount + 31) / 32 * 4;
  if (!out.IsRle()) {
    if (out.Stride * rows > available) return false;
    out.BytesUsed = out.PixelOffset + out.Stride * rows;
    return true;
  }
  if (2 * rows > available) return false;
  uint64_t length = available;
  const uint32_t sizeImage = headerSize == kInfoHeaderSize ? U32(h + 20) : 0;
  // The declared size can only shorten the data, and zero counts as not given.
  if (sizeImage != 0 && sizeImage < length) length = sizeImage;
  // Codes beyond two bytes per pixel and an end of line per row draw nothing more.
  length = std::min(length, rows * (2 * static_cast<uint64_t>(out.Width) + 2) + 2);
  out.BytesUsed = out.PixelOffset + length;
  return true;
}

std::unique_ptr<RgbImage> DecodePixels(const uint8_t* data, const BmpHeader& h,
                                       BmpDecodeError& error) {
  std::unique_ptr<RgbImage> image;
  try {
    image = std::make_unique<RgbImage>();
    image->Width = static_cast<int>(h.Width);
    image->Height = static_cast<int>(h.Rows);
    // Widening before the multiplication keeps the product out of int range limits. The zero fill
    // matters too: DecodeRle leaves undrawn pixels as they are.
    image->Pixels.resize(static_cast<size_t>(h.Width) * static_cast<size_t>(h.Rows) * 3);
  } catch (const std::bad_alloc&) {
    error = BmpDecodeError::OutOfMemory;
    return nullptr;
  }
  const uint8_t* pixels = data + h.PixelOffset;

  if (h.IsRle()) {
    if (!DecodeRle(pixels, static_cast<size_t>(h.BytesUsed - h.PixelOffset),
                   h.Compression == kBiRle4, h.Palette, *image)) {
      error = BmpDecodeError::Conversion;
      return nullptr;
    }
    error = BmpDecodeError::None;
    return image;
  }

  const Channel red(h.Masks[0]), green(h.Masks[1]), blue(h.Masks[2]);
  const int64_t width = h.Width, rows = h.Rows;
  const int bitCount = h.BitCount;
  const std::vector<Rgb>& palette = h.Palette;
  for (int64_t r = 0; r < rows; ++r) {
    const uint8_t* src = pixels + r * h.Stride;
    // Output is bottom-up, so top-down input is flipped: with 4 rows, input row 0 goes to output
    // row 3.
    const int64_t outRow = h.TopDown ? rows - 1 - r : r;
    uint8_t* out = &image->Pixels[static_cast<size_t>(outRow * width * 3)];
    for (int64_t x = 0; x < width; ++x, out += 3) {
      switch (bitCount) {
        case 1:
        case 4:
        case 8: {
          unsigned index;
          // The leftmost pixel is the highest bit: x = 10 reads byte 1, bit 5.
          if (bitCount == 1) index = (src[x >> 3] >> (7 - (x & 7))) & 1u;
          else if (bitCount == 4) index = (src[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0Fu;
          else index = src[x];
          Rgb c = index < palette.size() ? palette[index] : Rgb{};
          out[0] = c.R, out[1] = c.G, out[2] = c.B;
          break;
        }
        case 24:
          out[0] = src[3 * x + 2], out[1] = src[3 * x + 1], out[2] = src[3 * x];
          break;
        default: {
          uint32_t v = bitCount == 16 ? U16(src + 2 * x) : U32(src + 4 * x);
          out[0] = red.Extract(v), out[1] = green.Extract(v), out[2] = blue.Extract(v);
          break;
        }
      }
    }
  }
  error = BmpDecodeError::None;
  return image;
}

// Reads count bytes at offset; false on an error or a file that ended sooner.
bool ReadAt(int fd, uint8_t* out, size_t count, uint64_t offset) {
  size_t done = 0;
  while (done < count) {
    const ssize_t n = pread(fd, out + done, count - done, static_cast<off_t>(offset + done));
    // An interrupted read is retried; a return of 0 means the end of the file and fails, so
    // success means the buffer is completely filled.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

std::unique_ptr<RgbImage> DecodeBmp(const uint8_t* data, size_t size, BmpDecodeError& error) {
  BmpHeader header;
  if (!ParseHeader(data, size, size, header, error)) return nullptr;
  return DecodePixels(data, header, error);
}

std::unique_ptr<RgbImage> ReadBmpFile(const char* path, BmpReadResult& result) {
  result = {};
  if (path == nullptr) return nullptr;
  // Other kinds of file (directories, pipes, devices) are not read.
  const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct FdCloser {
    int Fd;
    ~FdCloser() { close(Fd); }
  } closer{fd};
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) return nullptr;
  result.Opened = true;
  const uint64_t fileSize = static_cast<uint64_t>(st.st_size);

  // The headers and colour table first; the pixels only when those make sense.
  uint8_t head[kMaxBmpHeaderBytes];
  const size_t headSize = static_cast<size_t>(std::min<uint64_t>(fileSize, sizeof head));
  if (!ReadAt(fd, head, headSize, 0)) {
    result.Opened = false;  // the file shrank under us
    return nullptr;
  }
  BmpHeader header;
  if (!ParseHeader(head, headSize, fileSize, header, result.Error)) return nullptr;

  std::vector<uint8_t> bytes;
  try {
    bytes.resize(static_cast<size_t>(header.BytesUsed));
  } catch (const std::bad_alloc&) {
    result.Error = BmpDecodeError::OutOfMemory;
    return nullptr;
  }
  // Read again from offset 0, because PixelOffset counts from the start of the file. A short read
  // clears Opened, so the caller reports it as a failure to open.
  if (!ReadAt(fd, bytes.data(), bytes.size(), 0)) {
    result.Opened = false;
    return nullptr;
  }
  return DecodePixels(bytes.data(), header, result.Error);
}

std::unique_ptr<RgbImage> LoadBmpAsRgb(const char* path) {
  // Building the message below from a null pointer would be undefined.
  if (!path) path = "";
  BmpReadResult result;
  std::unique_ptr<RgbImage> image = ReadBmpFile(path, result);
  if (image) return image;
  if (!result.Opened)
    ShowError(std::string("Failed to open DIB file ") + path + ".\n");
  else
    ShowError(DecodeErrorText(result.Error));
  return nullptr;
}

// A null name returns null without setting an extended error; a name that is not found sets one
// and shows no message box. Decoding failures are reported by LoadBmpAsRgb.
std::unique_ptr<RgbImage> LoadTextureFile(const char* name, const std::string& directory) {
  if (!name) return nullptr;
  std::string wanted(name);
  size_t slash = wanted.rfind('/');
  std::string leaf = slash == std::string::npos ? wanted : wanted.substr(slash + 1);
  std::string path;
  // The part after the last slash must be non-empty and not start with a dot, so "walls/" and
  // "walls/.." skip the search and end as not found. The search itself gets the whole name,
  // folders included.
  if (!leaf.empty() && leaf[0] != '.') path = FindFileNoCase(directory, wanted);
  if (path.empty()) {
    SetExtendedError(("Texture " + wanted + " not found.").c_str(), ERR_TEXTURE_NOT_FOUND);
    return nullptr;
  }
  return LoadBmpAsRgb(path.c_str());
}
