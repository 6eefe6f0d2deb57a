// Arbitrary bytes as a bitmap file: decoded in memory and read as a file, both must agree, and a
// decoded picture has the pixels its size says.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "render/BmpCodec.h"

// Runs one input through DecodeBmp and ReadBmpFile and aborts on any broken rule, which the fuzzer
// reports as a crash. The temporary directory is made once per process, and each input overwrites
// the same file in it.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = [] {
    char pattern[] = "/tmp/velmar-fuzz-bmp-XXXXXX";
    if (mkdtemp(pattern) == nullptr) std::abort();
    return std::string(pattern) + "/picture.bmp";
  }();
  BmpDecodeError error = BmpDecodeError::None;
  const std::unique_ptr<RgbImage> decoded = DecodeBmp(data, size, error);
  // A picture and an error exclude each other, and one of them must be there.
  if ((decoded == nullptr) != (error != BmpDecodeError::None)) std::abort();
  // Three bytes per pixel without row padding: 3 x 2 pixels need exactly 18 bytes.
  if (decoded != nullptr &&
      (decoded->Width <= 0 || decoded->Height <= 0 || decoded->Width > kMaxBmpSide ||
       decoded->Height > kMaxBmpSide ||
       decoded->Pixels.size() != static_cast<size_t>(decoded->Width) * decoded->Height * 3))
    std::abort();

  {
    // The stream closes at the end of this block, which flushes the bytes before ReadBmpFile opens
    // the file.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  BmpReadResult result;
  const std::unique_ptr<RgbImage> read = ReadBmpFile(path.c_str(), result);
  if (!result.Opened) std::abort();
  if ((read == nullptr) != (decoded == nullptr)) std::abort();
  if (read != nullptr && (read->Width != decoded->Width || read->Height != decoded->Height ||
                          read->Pixels != decoded->Pixels))
    std::abort();
  return 0;
}
