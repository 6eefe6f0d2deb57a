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

// A largest picture at 32 bits plus generous room for headers and gaps.
constexpr uint64_t kMaxFileSize = uint64_t{kMaxBmpSide} * kMaxBmpSide * 4 + (uint64_t{1} << 24);

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t U32(const uint8_t* p) {
  return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}
int32_t I32(const uint8_t* p) { return static_cast<int32_t>(U32(p)); }

// One colour channel of a 16- or 32-bit pixel: bits under the mask, scaled to 0..255.
struct Channel {
  uint32_t Mask = 0;
  int Shift = 0;
  uint32_t Max = 0;

  explicit Channel(uint32_t mask) : Mask(mask) {
    if (!mask) return;
    while (!((mask >> Shift) & 1u)) ++Shift;
    Max = mask >> Shift;
  }
  uint8_t Extract(uint32_t value) const {
    if (!Max) return 0;
    uint64_t v = (value & Mask) >> Shift;
    return static_cast<uint8_t>((v * 255 + Max / 2) / Max);
  }
};

struct Rgb {
  uint8_t R = 0, G = 0, B = 0;
};

class RleWriter {
 public:
  RleWriter(RgbImage& image, const std::vector<Rgb>& palette) : Image(image), Palette(palette) {}
  // Pixel at column x of row y (0 = bottom); outside the picture it is dropped.
  void Put(int64_t x, int64_t y, uint8_t index) {
    if (x < 0 || y < 0 || x >= Image.Width || y >= Image.Height) return;
    uint8_t* out = &Image.Pixels[(static_cast<size_t>(y) * Image.Width + x) * 3];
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
  while (i < size && y < image.Height) {
    if (size - i < 2) return false;
    uint8_t count = data[i], value = data[i + 1];
    i += 2;
    if (count > 0) {
      int64_t n = count;
      if (x < image.Width) n = std::min<int64_t>(n, image.Width - x);
      else n = 0;
      for (int64_t k = 0; k < n; ++k) {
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

enum class ReadResult { Ok, CannotOpen, TooLarge, OutOfMemory };

// Reads a whole regular file. Other kinds of file (directories, pipes, devices) are not opened.
ReadResult ReadRegularFile(const char* path, std::vector<uint8_t>& bytes) {
  int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return ReadResult::CannotOpen;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size < 0) {
    close(fd);
    return ReadResult::CannotOpen;
  }
  if (static_cast<uint64_t>(st.st_size) > kMaxFileSize) {
    close(fd);
    return ReadResult::TooLarge;
  }
  try {
    bytes.resize(static_cast<size_t>(st.st_size));
  } catch (const std::bad_alloc&) {
    close(fd);
    return ReadResult::OutOfMemory;
  }
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = read(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      close(fd);
      return ReadResult::CannotOpen;  // error, or the file shrank under us
    }
    done += static_cast<size_t>(n);
  }
  close(fd);
  return ReadResult::Ok;
}

}  // namespace

std::unique_ptr<RgbImage> DecodeBmp(const uint8_t* data, size_t size, BmpDecodeError& error) {
  error = BmpDecodeError::Conversion;
  if (!data) return nullptr;

  // Offsets are held in 64 bits: every sum below stays far from overflow.
  uint64_t header = 0;
  uint64_t pixelOffset = 0;
  bool fileHeader = size >= 2 && data[0] == 'B' && data[1] == 'M';
  if (fileHeader) {
    if (size < kFileHeaderSize) return nullptr;
    pixelOffset = U32(data + 10);
    header = kFileHeaderSize;
  }
  if (size < header + 4) return nullptr;
  const uint32_t headerSize = U32(data + header);
  if (headerSize != kCoreHeaderSize && headerSize != kInfoHeaderSize) {
    error = BmpDecodeError::UnknownFormat;
    return nullptr;
  }
  if (size < header + headerSize) return nullptr;
  const uint8_t* h = data + header;

  int64_t width, height;
  int bitCount;
  uint32_t compression = kBiRgb, colorsUsed = 0, sizeImage = 0;
  uint64_t entrySize;
  if (headerSize == kCoreHeaderSize) {
    width = U16(h + 4);
    height = U16(h + 6);
    bitCount = U16(h + 10);
    entrySize = 3;
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24) return nullptr;
  } else {
    width = I32(h + 4);
    height = I32(h + 8);
    bitCount = U16(h + 14);
    compression = U32(h + 16);
    sizeImage = U32(h + 20);
    colorsUsed = U32(h + 32);
    entrySize = 4;
  }
  const bool topDown = height < 0;
  const int64_t rows = topDown ? -height : height;
  if (width <= 0 || width > kMaxBmpSide || rows == 0 || rows > kMaxBmpSide) return nullptr;

  switch (compression) {
    case kBiRgb:
      if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 &&
          bitCount != 32)
        return nullptr;
      break;
    case kBiRle8:
      if (bitCount != 8 || topDown) return nullptr;
      break;
    case kBiRle4:
      if (bitCount != 4 || topDown) return nullptr;
      break;
    case kBiBitfields:
      if (bitCount != 16 && bitCount != 32) return nullptr;
      break;
    default:
      return nullptr;
  }

  uint64_t pos = header + headerSize;
  uint32_t masks[3];
  if (compression == kBiBitfields) {
    if (size < pos + 12) return nullptr;
    for (int i = 0; i < 3; ++i) masks[i] = U32(data + pos + 4 * i);
    pos += 12;
  } else if (bitCount == 16) {
    masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
  } else {
    masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
  }

  uint64_t tableCount = colorsUsed;
  if (tableCount == 0 && bitCount <= 8) tableCount = uint64_t{1} << bitCount;
  const uint64_t tableBytes = tableCount * entrySize;
  std::vector<Rgb> palette;
  if (bitCount <= 8) {
    if (size < pos + tableBytes) return nullptr;
    uint64_t entries = std::min<uint64_t>(tableCount, uint64_t{1} << bitCount);
    palette.resize(entries);
    for (uint64_t i = 0; i < entries; ++i) {
      const uint8_t* e = data + pos + i * entrySize;
      palette[i] = Rgb{e[2], e[1], e[0]};
    }
  }
  if (!fileHeader) pixelOffset = pos + tableBytes;
  if (pixelOffset > size) return nullptr;
  const uint64_t available = size - pixelOffset;
  const uint8_t* pixels = data + pixelOffset;

  const uint64_t stride = (static_cast<uint64_t>(width) * bitCount + 31) / 32 * 4;
  const bool rle = compression == kBiRle8 || compression == kBiRle4;
  if (!rle && stride * static_cast<uint64_t>(rows) > available) return nullptr;

  std::unique_ptr<RgbImage> image;
  try {
    image = std::make_unique<RgbImage>();
    image->Width = static_cast<int>(width);
    image->Height = static_cast<int>(rows);
    image->Pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(rows) * 3);
  } catch (const std::bad_alloc&) {
    error = BmpDecodeError::OutOfMemory;
    return nullptr;
  }

  if (rle) {
    uint64_t length = available;
    if (sizeImage != 0 && sizeImage < length) length = sizeImage;
    if (!DecodeRle(pixels, static_cast<size_t>(length), compression == kBiRle4, palette, *image))
      return nullptr;
    error = BmpDecodeError::None;
    return image;
  }

  const Channel red(masks[0]), green(masks[1]), blue(masks[2]);
  for (int64_t r = 0; r < rows; ++r) {
    const uint8_t* src = pixels + r * stride;
    const int64_t outRow = topDown ? rows - 1 - r : r;
    uint8_t* out = &image->Pixels[static_cast<size_t>(outRow * width * 3)];
    for (int64_t x = 0; x < width; ++x, out += 3) {
      switch (bitCount) {
        case 1:
        case 4:
        case 8: {
          unsigned index;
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

std::unique_ptr<RgbImage> LoadBmpAsRgb(const char* path) {
  if (!path) path = "";
  std::vector<uint8_t> bytes;
  switch (ReadRegularFile(path, bytes)) {
    case ReadResult::Ok:
      break;
    case ReadResult::CannotOpen:
      ShowError(std::string("Failed to open DIB file ") + path + ".\n");
      return nullptr;
    case ReadResult::TooLarge:
      ShowError(DecodeErrorText(BmpDecodeError::Conversion));
      return nullptr;
    case ReadResult::OutOfMemory:
      ShowError(DecodeErrorText(BmpDecodeError::OutOfMemory));
      return nullptr;
  }
  BmpDecodeError error;
  std::unique_ptr<RgbImage> image = DecodeBmp(bytes.data(), bytes.size(), error);
  if (!image) ShowError(DecodeErrorText(error));
  return image;
}

std::unique_ptr<RgbImage> LoadTextureFile(const char* name, const std::string& directory) {
  if (!name) return nullptr;
  std::string wanted(name);
  size_t slash = wanted.rfind('/');
  std::string leaf = slash == std::string::npos ? wanted : wanted.substr(slash + 1);
  std::string path;
  if (!leaf.empty() && leaf[0] != '.') path = FindFileNoCase(directory, wanted);
  if (path.empty()) {
    SetExtendedError(("Texture " + wanted + " not found.").c_str(), ERR_TEXTURE_NOT_FOUND);
    return nullptr;
  }
  return LoadBmpAsRgb(path.c_str());
}
