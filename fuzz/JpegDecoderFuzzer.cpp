// Arbitrary bytes as a JPEG file: decoded (or refused with code 40), never more than its limits.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "base/Errors.h"
#include "render/JpegCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The initializer runs for the first input only, so the whole run shares one new directory and
  // each input overwrites the same file.
  static const std::string path = [] {
    char pattern[] = "/tmp/velmar-fuzz-jpeg-XXXXXX";
    if (mkdtemp(pattern) == nullptr) std::abort();
    return std::string(pattern) + "/picture.jpg";
  }();
  {
    // The stream closes at the end of this block, which flushes the bytes before the decoder opens
    // the path.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  CJpegCodec codec;
  RgbImage picture;
  const int result = codec.DecodeJpegFile(path.c_str(), picture);
  if (result != 0) {
    if (result != ERR_JPEG || !picture.Pixels.empty()) std::abort();
    return 0;
  }
  // The cast makes the product a size_t; a 2 by 2 picture must hold 12 bytes.
  if (picture.Width <= 0 || picture.Height <= 0 || picture.Width > kJpegMaxSide ||
      picture.Height > kJpegMaxSide ||
      picture.Pixels.size() != static_cast<size_t>(picture.Width) * picture.Height * 3)
    std::abort();
  return 0;
}
