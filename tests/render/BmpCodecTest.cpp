/*
 * Builds bitmap files byte by byte in memory and checks that the loader turns them into tightly
 * packed RGB rows, bottom row first, or refuses them with the right message. A layout description
 * goes through the file builders, the bytes land in a fresh temporary folder, and the loader reads
 * them back from there; the truncation and damage test hands them to the decoder directly instead.
 * The valid cases come from one table that two tests share. Messages are collected by a headless
 * host and accumulate, so tests clear them between refusals they want to judge separately.
 */
#include "render/BmpCodec.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <vector>

#include "base/Errors.h"
#include "support/GLTest.h"
#include "support/PeakMemory.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Color = std::array<uint8_t, 3>;  // r, g, b

constexpr uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitfields = 3;

// Bitmap fields are little-endian, so the low byte goes first whatever the byte order of the
// machine: 0x1234 becomes 34 12. Bits above the sixteenth are dropped.
void Put16(Bytes& b, uint32_t v) {
  b.push_back(v & 0xFF);
  b.push_back((v >> 8) & 0xFF);
}
void Put32(Bytes& b, uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}

// What goes into a test bitmap; the file is written field by field.
struct BmpLayout {
  int32_t Width = 1;
  int32_t Height = 1;
  int BitCount = 24;
  uint32_t Compression = kRgb;
  std::vector<uint32_t> Masks;    // written after the info header (bit fields)
  std::vector<Color> Palette;     // written as blue, green, red, 0
  // Written as given and not derived from the palette, so a test can declare a table the file does
  // not hold. Zero stands for the full table of the depth, for example 256 entries at 8 bits.
  uint32_t ColorsUsed = 0;
  Bytes Pixels;                   // rows as stored, padding included
  bool FileHeader = true;
};

BmpLayout Spec(int32_t width, int32_t height, int bitCount, uint32_t compression = kRgb) {
  BmpLayout s;
  s.Width = width;
  s.Height = height;
  s.BitCount = bitCount;
  s.Compression = compression;
  return s;
}

// The info header, masks and palette are collected first because the file header in front of them
// has to state where the pixels start. Sizes and offsets follow from the actual contents; a test
// that needs a wrong one patches the finished bytes or sets a declared field such as the width.
Bytes MakeBmp(const BmpLayout& s) {
  Bytes info;
  Put32(info, 40);
  Put32(info, static_cast<uint32_t>(s.Width));
  Put32(info, static_cast<uint32_t>(s.Height));
  Put16(info, 1);
  Put16(info, s.BitCount);
  Put32(info, s.Compression);
  Put32(info, static_cast<uint32_t>(s.Pixels.size()));
  Put32(info, 2835);
  Put32(info, 2835);
  Put32(info, s.ColorsUsed);
  Put32(info, 0);
  for (uint32_t m : s.Masks) Put32(info, m);
  for (const Color& c : s.Palette) {
    info.push_back(c[2]);
    info.push_back(c[1]);
    info.push_back(c[0]);
    info.push_back(0);
  }
  Bytes file;
  if (s.FileHeader) {
    // The masks and palette are part of info by now, so an 8-bit picture with 256 entries gets 14
    // + 40 + 1024 = 1078, and a plain 24-bit one 54.
    uint32_t offset = 14 + static_cast<uint32_t>(info.size());
    file.push_back('B');
    file.push_back('M');
    Put32(file, offset + static_cast<uint32_t>(s.Pixels.size()));
    Put32(file, 0);
    Put32(file, offset);
  }
  file.insert(file.end(), info.begin(), info.end());
  file.insert(file.end(), s.Pixels.begin(), s.Pixels.end());
  return file;
}

// A 12-byte core header with a 3-byte colour table.
Bytes MakeCoreBmp(int width, int height, int bitCount, const std::vector<Color>& palette,
                  const Bytes& pixels) {
  Bytes file{'B', 'M'};
  uint32_t offset = 14 + 12 + static_cast<uint32_t>(palette.size()) * 3;
  Put32(file, offset + static_cast<uint32_t>(pixels.size()));
  Put32(file, 0);
  Put32(file, offset);
  Put32(file, 12);
  Put16(file, width);
  Put16(file, height);
  Put16(file, 1);
  Put16(file, bitCount);
  for (const Color& c : palette) {
    file.push_back(c[2]);
    file.push_back(c[1]);
    file.push_back(c[0]);
  }
  file.insert(file.end(), pixels.begin(), pixels.end());
  return file;
}

// Red equals the index, so no two of up to 256 entries are alike and a wrong index shows in the
// result. Entry 5 is (5, 250, 9); the blue of entry 255 is 134, so nothing overflows a byte.
std::vector<Color> Palette(int count) {
  std::vector<Color> p;
  for (int i = 0; i < count; ++i)
    p.push_back({static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i),
                 static_cast<uint8_t>(i / 2 + 7)});
  return p;
}

Bytes Flatten(const std::vector<std::vector<Color>>& rowsBottomFirst) {
  Bytes out;
  for (const auto& row : rowsBottomFirst)
    for (const Color& c : row) out.insert(out.end(), c.begin(), c.end());
  return out;
}

class BmpCodecTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/velmar-bmp-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    Dir = pattern;
    char cwd[4096];
    // Remembered because the texture test changes the working directory, which belongs to the
    // whole process.
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    SavedCwd = cwd;
  }
  void TearDown() override {
    // Leaves the folder before deleting it, and puts later tests back where they started.
    ASSERT_EQ(chdir(SavedCwd.c_str()), 0);
    std::filesystem::remove_all(Dir);
  }
  std::string Write(const std::string& name, const Bytes& bytes) {
    std::string path = Dir + "/" + name;
    // The stream is a temporary that is destroyed at the end of this statement, so the data is
    // flushed and the file closed before the path reaches the loader. A name with a subfolder
    // works only once that folder exists.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  std::unique_ptr<RgbImage> Load(const Bytes& bytes) {
    return LoadBmpAsRgb(Write("picture.bmp", bytes).c_str());
  }
  // Returns the texts in the order shown and checks each caption on the way. It does not clear the
  // records, so a second call without ClearRecords returns the earlier texts again.
  std::vector<std::string> MessageTexts() {
    std::vector<std::string> texts;
    for (const auto& m : Host->Messages()) {
      EXPECT_EQ(m.Caption, "Error");
      texts.push_back(m.Text);
    }
    return texts;
  }

  std::string Dir;
  std::string SavedCwd;
  ScopedHeadlessHost Host;
};

struct DepthCase {
  const char* Name;
  Bytes File;
  int Width, Height;
  Bytes Expected;  // RGB, bottom row first
};

std::vector<DepthCase> DepthCases() {
  std::vector<DepthCase> cases;
  const std::vector<Color> p2 = {Color{10, 20, 30}, Color{200, 100, 50}};
  const std::vector<Color> p16 = Palette(16);
  const std::vector<Color> p256 = Palette(256);
  const Color black{0, 0, 0};

  {  // 1 bit, 10 pixels: 2 bytes of bits and 2 bytes of padding per row
    BmpLayout s = Spec(10, 2, 1);
    s.Palette = p2;
    // The bottom row reads 10101010 10, so even columns take entry 1; the top row reads 00000000
    // 01, so only column 9 does. The most significant bit is the leftmost pixel.
    s.Pixels = {0xAA, 0x80, 0xFF, 0xFF, 0x00, 0x40, 0xFF, 0xFF};
    std::vector<Color> bottom, top;
    for (int x = 0; x < 10; ++x) {
      bottom.push_back(p2[x % 2 == 0 ? 1 : 0]);
      top.push_back(p2[x == 9 ? 1 : 0]);
    }
    cases.push_back({"1 bit", MakeBmp(s), 10, 2, Flatten({bottom, top})});
  }
  {  // 4 bits, 3 pixels: high nibble first
    BmpLayout s = Spec(3, 1, 4);
    s.Palette = p16;
    s.Pixels = {0x12, 0xF0, 0xAB, 0xCD};
    cases.push_back({"4 bits", MakeBmp(s), 3, 1, Flatten({{p16[1], p16[2], p16[15]}})});
  }
  {  // 8 bits, width 3: one padding byte in the file, none in the picture (rows of 9 bytes)
    BmpLayout s = Spec(3, 2, 8);
    s.Palette = p256;
    s.Pixels = {0, 1, 255, 0x77, 128, 64, 32, 0x99};
    cases.push_back({"8 bits", MakeBmp(s), 3, 2,
                     Flatten({{p256[0], p256[1], p256[255]}, {p256[128], p256[64], p256[32]}})});
  }
  {  // 16 bits without masks: 5-5-5
    BmpLayout s = Spec(3, 1, 16);
    // The words are 0x7C00, 0x03FF and 0x4210. A 5-bit value is widened to the full byte range: 31
    // becomes 255 and 16 becomes 132, where a plain shift by three would give only 248 and 128.
    s.Pixels = {0x00, 0x7C, 0xFF, 0x03, 0x10, 0x42, 0xEE, 0xEE};
    cases.push_back({"16 bits 555", MakeBmp(s), 3, 1,
                     Flatten({{Color{255, 0, 0}, Color{0, 255, 255}, Color{132, 132, 132}}})});
  }
  {  // 16 bits with 5-6-5 bit fields
    BmpLayout s = Spec(3, 1, 16, kBitfields);
    s.Masks = {0xF800, 0x07E0, 0x001F};
    s.Pixels = {0x00, 0xF8, 0x00, 0x04, 0x1F, 0x00, 0xEE, 0xEE};
    cases.push_back({"16 bits 565", MakeBmp(s), 3, 1,
                     Flatten({{Color{255, 0, 0}, Color{0, 130, 0}, Color{0, 0, 255}}})});
  }
  {  // 24 bits, width 3: 9 bytes and 3 bytes of padding per row
    BmpLayout s = Spec(3, 2, 24);
    s.Pixels = {3, 2, 1, 6, 5, 4, 9, 8, 7, 0xEE, 0xEE, 0xEE,
                30, 20, 10, 60, 50, 40, 90, 80, 70, 0xEE, 0xEE, 0xEE};
    cases.push_back({"24 bits", MakeBmp(s), 3, 2,
                     Flatten({{Color{1, 2, 3}, Color{4, 5, 6}, Color{7, 8, 9}},
                              {Color{10, 20, 30}, Color{40, 50, 60}, Color{70, 80, 90}}})});
  }
  {  // 32 bits without masks: blue, green, red, unused
    BmpLayout s = Spec(2, 1, 32);
    s.Pixels = {3, 2, 1, 0xFF, 6, 5, 4, 0x00};
    cases.push_back({"32 bits", MakeBmp(s), 2, 1, Flatten({{Color{1, 2, 3}, Color{4, 5, 6}}})});
  }
  {  // 32 bits with red in the top byte
    BmpLayout s = Spec(1, 1, 32, kBitfields);
    s.Masks = {0xFF000000, 0x00FF0000, 0x0000FF00};
    // The bytes go out as AA 33 22 11; the masks pick 11, 22 and 33, and AA lies outside all of
    // them.
    Put32(s.Pixels, 0x112233AA);
    cases.push_back({"32 bit fields", MakeBmp(s), 1, 1, Flatten({{Color{0x11, 0x22, 0x33}}})});
  }
  {  // RLE8: run, end of line, absolute run, delta, end of bitmap; skipped pixels stay black
    BmpLayout s = Spec(4, 3, 8, kRle8);
    s.Palette = p256;
    // A first byte above zero is a run length, and zero introduces a command. After 0, 3 come the
    // three values 7, 8, 9 and a zero that pads them to an even count; 0, 2, 2, 0 moves two pixels
    // right and no row up.
    s.Pixels = {3, 5, 0, 0,              // row 0: 5 5 5 -
                0, 3, 7, 8, 9, 0, 1, 10, 0, 0,  // row 1: 7 8 9 10
                0, 2, 2, 0, 2, 11, 0, 1};       // row 2: - - 11 11
    cases.push_back({"RLE8", MakeBmp(s), 4, 3,
                     Flatten({{p256[5], p256[5], p256[5], black},
                              {p256[7], p256[8], p256[9], p256[10]},
                              {black, black, p256[11], p256[11]}})});
  }
  {  // RLE4: alternating nibbles in runs, absolute nibbles
    BmpLayout s = Spec(5, 2, 4, kRle4);
    s.Palette = p16;
    // A run of 5 with 0x12 alternates 1 and 2. The absolute run of three needs 0x34 and half of
    // 0x50; two bytes are already even, so no padding byte follows.
    s.Pixels = {5, 0x12, 0, 0,                 // row 0: 1 2 1 2 1
                0, 3, 0x34, 0x50, 2, 0x66, 0, 1};  // row 1: 3 4 5 6 6
    cases.push_back({"RLE4", MakeBmp(s), 5, 2,
                     Flatten({{p16[1], p16[2], p16[1], p16[2], p16[1]},
                              {p16[3], p16[4], p16[5], p16[6], p16[6]}})});
  }
  {  // negative height: the first stored row is the top one
    BmpLayout s = Spec(1, -2, 24);
    s.Pixels = {3, 2, 1, 0, 6, 5, 4, 0};
    cases.push_back({"top-down", MakeBmp(s), 1, 2, Flatten({{Color{4, 5, 6}}, {Color{1, 2, 3}}})});
  }
  {  // core header, 3-byte colour entries
    Bytes pixels = {1, 2, 0xEE, 0xEE, 3, 4, 0xEE, 0xEE};
    cases.push_back({"core header", MakeCoreBmp(2, 2, 8, p256, pixels), 2, 2,
                     Flatten({{p256[1], p256[2]}, {p256[3], p256[4]}})});
  }
  {  // packed bitmap without the file header; a colour table of 2 entries (colours used)
    BmpLayout s = Spec(1, 1, 8);
    s.Palette = p2;
    // With no pixel offset in the file, the pixels are found by adding up: 40 bytes of header plus
    // 2 entries of 4 bytes gives 48. A zero here would imply 256 entries, more than the file
    // holds.
    s.ColorsUsed = 2;
    s.Pixels = {1, 0, 0, 0};
    s.FileHeader = false;
    cases.push_back({"packed", MakeBmp(s), 1, 1, Flatten({{p2[1]}})});
  }
  return cases;
}

TEST_F(BmpCodecTest, LoadsEveryDepthAndCompressionAsRgbRowsBottomFirst) {
  for (const DepthCase& c : DepthCases()) {
    SCOPED_TRACE(c.Name);
    std::unique_ptr<RgbImage> image = Load(c.File);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Width, c.Width);
    EXPECT_EQ(image->Height, c.Height);
    EXPECT_EQ(image->Pixels, c.Expected);
  }
  EXPECT_TRUE(Host->Messages().empty());
}

TEST_F(BmpCodecTest, RefusesMalformedFilesWithTheirMessage) {
  auto bmp24 = [](int32_t width, int32_t height) {
    BmpLayout s = Spec(width, height, 24);
    // Rows are rounded up to a multiple of 4: width 3 gives 9 bytes, stored as 12. Widths 0 and -2
    // give a stride of 0, which is raised to 4 so that the file still holds some pixel data and
    // the width is what is wrong.
    int64_t stride = (int64_t{width} * 3 + 3) / 4 * 4;
    s.Pixels.assign(static_cast<size_t>(std::max<int64_t>(stride, 4) * std::abs(height)), 0);
    return MakeBmp(s);
  };
  Bytes v4 = {'B', 'M'};
  Put32(v4, 14 + 108);
  Put32(v4, 0);
  Put32(v4, 14 + 108);
  Put32(v4, 108);
  Put32(v4, 2);
  Put32(v4, 2);
  v4.resize(14 + 108 + 16, 0);

  Bytes truncated = bmp24(3, 2);
  truncated.pop_back();
  Bytes offsetPastEnd = bmp24(2, 2);
  offsetPastEnd[10] = 0xFF;  // bfOffBits
  offsetPastEnd[11] = 0xFF;
  BmpLayout hugeTable = Spec(1, 1, 8);
  // At four bytes an entry the table no longer fits in 32 bits. Arithmetic of that width would
  // give 0xFFFFFFFC, and adding the 54 header bytes would wrap round to 50, which looks like a
  // position inside the file.
  hugeTable.ColorsUsed = 0xFFFFFFFF;
  hugeTable.Pixels = {0, 0, 0, 0};
  BmpLayout rleCutOff = Spec(8, 1, 8, kRle8);
  rleCutOff.Palette = Palette(256);
  rleCutOff.Pixels = {0, 5, 1, 2};
  BmpLayout rleTopDown = Spec(1, -1, 8, kRle8);
  rleTopDown.Palette = Palette(256);
  rleTopDown.Pixels = {1, 1, 0, 1};
  BmpLayout jpegInside = Spec(1, 1, 24, 4);
  jpegInside.Pixels = {0, 0, 0, 0};
  BmpLayout rle8With24 = Spec(1, 1, 24, kRle8);
  rle8With24.Pixels = {1, 1, 0, 1};

  const std::string conversion = "Image file conversion error.";
  struct Case {
    const char* Name;
    Bytes File;
    std::string Message;
  } cases[] = {
      {"108-byte header", v4, "Unknown DIB file format."},
      {"truncated pixels", truncated, conversion},
      {"width above 16384", bmp24(16385, 1), conversion},
      {"zero width", bmp24(0, 1), conversion},
      {"negative width", bmp24(-2, 1), conversion},
      {"zero height", bmp24(1, 0), conversion},
      {"offset past the end", offsetPastEnd, conversion},
      {"colour table past the end", MakeBmp(hugeTable), conversion},
      {"RLE command cut off", MakeBmp(rleCutOff), conversion},
      {"RLE stored top-down", MakeBmp(rleTopDown), conversion},
      {"unsupported compression", MakeBmp(jpegInside), conversion},
      {"RLE8 at 24 bits", MakeBmp(rle8With24), conversion},
      {"empty file", Bytes{}, conversion},
      {"file header only", Bytes{'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, conversion},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Host->ClearRecords();
    EXPECT_EQ(Load(c.File), nullptr);
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{c.Message});
  }

  // The largest accepted side.
  Host->ClearRecords();
  std::unique_ptr<RgbImage> wide = Load(bmp24(16384, 1));
  ASSERT_NE(wide, nullptr);
  EXPECT_EQ(wide->Pixels.size(), 16384u * 3);
  EXPECT_TRUE(Host->Messages().empty());
}

// Pictures whose header declares more than the file can hold are refused from their header,
// before any pixel is allocated or the rest of the file read: a run-length picture needs at least
// one code per row, an uncompressed one all its rows. A file whose header is wrong is not read on.
TEST_F(BmpCodecTest, DeclaredSizesBeyondWhatTheFileHoldsAreRefusedFromTheHeader) {
  BmpLayout rleHuge = Spec(16384, 16384, 8, kRle8);
  rleHuge.Pixels = {0, 1};  // end of bitmap: a 60-byte file (no colour table entries)
  rleHuge.ColorsUsed = 1;
  rleHuge.Palette = Palette(1);
  BmpLayout rleFewRows = Spec(4, 3, 8, kRle8);
  rleFewRows.Palette = Palette(4);
  rleFewRows.ColorsUsed = 4;
  rleFewRows.Pixels = {4, 1, 0, 1};  // one code for three rows
  struct Case {
    const char* Name;
    std::function<std::string()> Make;
    std::string Message;
  } cases[] = {
      {"RLE8 declaring 16384 x 16384 in a few bytes", [&] { return Write("rle.bmp", MakeBmp(rleHuge)); },
       "Image file conversion error."},
      {"RLE with fewer codes than rows", [&] { return Write("rows.bmp", MakeBmp(rleFewRows)); },
       "Image file conversion error."},
      {"1 GB of zeros", [&] {
         const std::string path = Write("zeros.bmp", Bytes{});
         std::filesystem::resize_file(path, uint64_t{1} << 30);
         return path;
       },
       "Unknown DIB file format."},
      {"16384 x 16384 at 24 bits with its rows missing",
       [&] { return Write("rows.bmp", MakeBmp(Spec(16384, 16384, 24))); },
       "Image file conversion error."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string path = c.Make();
    Host->ClearRecords();
    PeakMemoryGrowth memory;
    EXPECT_EQ(LoadBmpAsRgb(path.c_str()), nullptr);
    EXPECT_EQ(MessageTexts(), std::vector<std::string>{c.Message});
    if (memory.Available()) EXPECT_LT(memory.Bytes(), kCraftedFileMemoryLimit);
    std::filesystem::remove(path);
  }
  // What the file holds is enough: one end-of-line code per row, the rest of the picture black.
  BmpLayout rleShort = Spec(4, 3, 8, kRle8);
  rleShort.Palette = Palette(4);
  rleShort.ColorsUsed = 4;
  // Four two-byte codes for three rows: a run of two, two ends of line and the end of the bitmap.
  // That is enough to pass the header check that stops the shorter stream above.
  rleShort.Pixels = {2, 1, 0, 0, 0, 0, 0, 1};
  Host->ClearRecords();
  std::unique_ptr<RgbImage> image = Load(MakeBmp(rleShort));
  ASSERT_NE(image, nullptr);
  EXPECT_TRUE(Host->Messages().empty());
}

TEST_F(BmpCodecTest, FilesThatCannotBeOpenedNameTheFile) {
  std::string missing = Dir + "/missing.bmp";
  EXPECT_EQ(LoadBmpAsRgb(missing.c_str()), nullptr);
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{"Failed to open DIB file " + missing + ".\n"});

  // Only regular files are read: a directory, and a pipe that would block an ordinary open.
  std::string directory = Dir + "/folder.bmp";
  ASSERT_EQ(mkdir(directory.c_str(), 0755), 0);
  std::string fifo = Dir + "/pipe.bmp";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  Host->ClearRecords();
  EXPECT_EQ(LoadBmpAsRgb(directory.c_str()), nullptr);
  // The fifo has no writer, so a plain open for reading would wait forever and the test would hang
  // here.
  EXPECT_EQ(LoadBmpAsRgb(fifo.c_str()), nullptr);
  EXPECT_EQ(MessageTexts(), (std::vector<std::string>{"Failed to open DIB file " + directory + ".\n",
                                                      "Failed to open DIB file " + fifo + ".\n"}));
}

TEST_F(BmpCodecTest, EveryTruncationOrDamagedByteIsHandledWithoutReadingOutside) {
  // Run under the address sanitizer: no prefix or single-byte change of a valid file may read
  // outside the data.
  for (const DepthCase& c : DepthCases()) {
    SCOPED_TRACE(c.Name);
    for (size_t n = 0; n <= c.File.size(); ++n) {
      // Copied into a vector of exactly n bytes, so a read at position n leaves the allocation and
      // the sanitizer reports it; passing a shorter length for the full file would hide it. For n
      // = 0 the pointer may be null.
      Bytes prefix(c.File.begin(), c.File.begin() + static_cast<std::ptrdiff_t>(n));
      BmpDecodeError error;
      std::unique_ptr<RgbImage> image = DecodeBmp(prefix.data(), prefix.size(), error);
      EXPECT_EQ(image == nullptr, error != BmpDecodeError::None);
      if (image) {
        EXPECT_EQ(image->Pixels.size(), size_t(image->Width) * image->Height * 3);
      }
    }
    for (size_t i = 0; i < std::min<size_t>(c.File.size(), 80); ++i) {
      // These values are the extremes of a byte, with and without the sign bit. In the top byte of
      // a little-endian field they make it huge or negative: 0x80 at byte 21 turns the width 10
      // into 0x8000000A.
      for (uint8_t value : {uint8_t{0x00}, uint8_t{0x7F}, uint8_t{0x80}, uint8_t{0xFF}}) {
        Bytes damaged = c.File;
        damaged[i] = value;
        // Nothing is demanded of the outcome itself: a changed pixel byte still gives a valid
        // picture, a changed size may not.
        BmpDecodeError error;
        std::unique_ptr<RgbImage> image = DecodeBmp(damaged.data(), damaged.size(), error);
        if (image) {
          EXPECT_EQ(image->Pixels.size(), size_t(image->Width) * image->Height * 3);
        }
      }
    }
  }
}

TEST_F(BmpCodecTest, TextureFilesAreFoundWhateverTheCase) {
  BmpLayout s = Spec(1, 1, 24);
  s.Pixels = {30, 20, 10, 0};
  Write("WOOD.BMP", MakeBmp(s));
  ASSERT_EQ(mkdir((Dir + "/Sub").c_str(), 0755), 0);
  Write("Sub/Stone.Bmp", MakeBmp(s));
  Write(".hidden.bmp", MakeBmp(s));
  ASSERT_EQ(mkdir((Dir + "/folder.bmp").c_str(), 0755), 0);
  ASSERT_EQ(chdir(Dir.c_str()), 0);

  for (const char* name : {"wood.bmp", "sub/stone.bmp", "./WOOD.bmp"}) {
    SCOPED_TRACE(name);
    std::unique_ptr<RgbImage> image = LoadTextureFile(name);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->Pixels, (Bytes{10, 20, 30}));
  }
  std::unique_ptr<RgbImage> absolute = LoadTextureFile((Dir + "/sub/stone.bmp").c_str());
  EXPECT_NE(absolute, nullptr);

  // Existing is not enough: .hidden.bmp is there under exactly that name and folder.bmp is a
  // directory, yet both count as not found.
  for (const char* name : {"nothere.bmp", ".hidden.bmp", "folder.bmp", "sub/", ""}) {
    SCOPED_TRACE(name);
    // Reset so that an error left by the previous name cannot satisfy the check.
    SetLastErrorCode(0);
    EXPECT_EQ(LoadTextureFile(name), nullptr);
    EXPECT_EQ(GetLastErrorCode(), ERR_TEXTURE_NOT_FOUND);
    EXPECT_EQ(std::string(ExtendedErrorText()), std::string("Texture ") + name + " not found.");
  }
  EXPECT_TRUE(Host->Messages().empty());
}

}  // namespace
