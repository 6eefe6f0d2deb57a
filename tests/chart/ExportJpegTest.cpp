#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "base/Errors.h"
#include "render/BmpCodec.h"
#include "render/BmpWriter.h"
#include "render/JpegCodec.h"
#include "support/PeakMemory.h"

namespace {

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (uint32_t{b[at + 3]} << 24);
}

// A JPEG file of `channels` components (1 grey, 3 RGB, 4 CMYK) where every sample of component c
// is value + c * 40, written with the plain library.
void WriteTestJpeg(const std::string& path, int width, int height, int channels, int value) {
  jpeg_compress_struct info;
  jpeg_error_mgr errors;
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  std::FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  jpeg_stdio_dest(&info, file);
  info.image_width = width;
  info.image_height = height;
  info.input_components = channels;
  info.in_color_space = channels == 1 ? JCS_GRAYSCALE : channels == 3 ? JCS_RGB : JCS_CMYK;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 100, TRUE);
  jpeg_start_compress(&info, TRUE);
  std::vector<JSAMPLE> row(static_cast<size_t>(width) * channels);
  for (int x = 0; x < width; ++x)
    for (int c = 0; c < channels; ++c) row[x * channels + c] = static_cast<JSAMPLE>(value + c * 40);
  while (info.next_scanline < info.image_height) {
    JSAMPROW p = row.data();
    jpeg_write_scanlines(&info, &p, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::fclose(file);
}

class JpegCodecTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/velmar_jpeg_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    Dir = pattern;
    SetLastErrorCode(0);
    ExtendedErrorText("");
  }
  void TearDown() override { std::system(("rm -rf '" + Dir + "'").c_str()); }
  std::string Dir;
};

// Rows of a 24-bit BMP are padded to four bytes: 2 pixels take 8 bytes, 256 pixels 768.
TEST_F(JpegCodecTest, DecodedBitmapRowsArePaddedToFourBytes) {
  struct Case {
    int Width;
    size_t Stride;
  };
  for (const Case c : {Case{2, 8}, Case{256, 768}, Case{5, 16}}) {
    SCOPED_TRACE(c.Width);
    const std::string jpeg = Dir + "/in.jpg", bmp = Dir + "/out.bmp";
    WriteTestJpeg(jpeg, c.Width, 3, 3, 60);
    CJpegCodec codec;
    ASSERT_EQ(codec.JpegToBitmapFile(jpeg.c_str(), bmp.c_str()), 0);
    int w = 0, h = 0;
    codec.GetSize(w, h);
    EXPECT_EQ(w, c.Width);
    EXPECT_EQ(h, 3);

    const std::vector<uint8_t> file = ReadFile(bmp);
    ASSERT_EQ(file.size(), 54 + c.Stride * 3);
    EXPECT_EQ(U32(file, 2), file.size());
    EXPECT_EQ(U32(file, 10), 54u);
    EXPECT_EQ(U32(file, 18), static_cast<uint32_t>(c.Width));
    EXPECT_EQ(U32(file, 22), 3u);
    EXPECT_EQ(file[28], 24);
    EXPECT_EQ(U32(file, 34), 0u);  // the decoder's header carries no image size
    // First pixel (B, G, R) and the padding after the last pixel of the first row.
    EXPECT_NEAR(file[54 + 0], 140, 3);
    EXPECT_NEAR(file[54 + 1], 100, 3);
    EXPECT_NEAR(file[54 + 2], 60, 3);
    for (size_t i = 3 * c.Width; i < c.Stride; ++i) EXPECT_EQ(file[54 + i], 0) << i;
  }
}

TEST_F(JpegCodecTest, AGreyJpegDecodesIntoTheSameColourLayout) {
  const std::string jpeg = Dir + "/grey.jpg", bmp = Dir + "/grey.bmp";
  WriteTestJpeg(jpeg, 4, 2, 1, 90);
  CJpegCodec codec;
  ASSERT_EQ(codec.JpegToBitmapFile(jpeg.c_str(), bmp.c_str()), 0);
  auto picture = LoadBmpAsRgb(bmp.c_str());
  ASSERT_NE(picture, nullptr);
  ASSERT_EQ(picture->Width, 4);
  ASSERT_EQ(picture->Height, 2);
  for (uint8_t v : picture->Pixels) EXPECT_NEAR(v, 90, 2);
}

TEST_F(JpegCodecTest, WrittenPicturesReadBackWithinJpegError) {
  RgbImage picture;
  picture.Width = 32;
  picture.Height = 16;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 32; ++x) {
      // Left half orange, right half teal; the bottom row first.
      const bool left = x < 16;
      picture.Pixels.insert(picture.Pixels.end(),
                            {uint8_t(left ? 240 : 20), uint8_t(left ? 140 : 160), uint8_t(left ? 20 : 150)});
    }
  const std::string path = Dir + "/pic.jpg";
  CJpegCodec codec;
  ASSERT_EQ(codec.SaveJpegFile(picture, path.c_str(), 95), 0);

  // Baseline (SOF0), three components: luminance sampled 2 x 2, each chroma component once.
  const std::vector<uint8_t> file = ReadFile(path);
  size_t sof = 0;
  for (size_t i = 2; i + 1 < file.size(); ++i)
    if (file[i] == 0xFF && file[i + 1] == 0xC0) {
      sof = i;
      break;
    }
  ASSERT_NE(sof, 0u) << "no baseline frame header";
  ASSERT_LT(sof + 18, file.size());
  EXPECT_EQ(file[sof + 9], 3);          // components
  EXPECT_EQ(file[sof + 11], 0x22);      // Y: 2 x 2
  EXPECT_EQ(file[sof + 14], 0x11);      // Cb
  EXPECT_EQ(file[sof + 17], 0x11);      // Cr
  RgbImage back;
  int channels = 0;
  ASSERT_EQ(codec.DecodeJpegFile(path.c_str(), back, &channels), 0);
  EXPECT_EQ(channels, 3);
  ASSERT_EQ(back.Pixels.size(), picture.Pixels.size());
  // Away from the edge between the halves the colours are kept.
  for (int y = 0; y < 16; ++y)
    for (int x : {2, 29}) {
      const size_t i = (static_cast<size_t>(y) * 32 + x) * 3;
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(back.Pixels[i + c], picture.Pixels[i + c], 6) << x << "," << y;
    }
}

TEST_F(JpegCodecTest, LibraryErrorsComeBackAsCode40WithTheLibraryText) {
  const std::string notJpeg = Dir + "/not.jpg", empty = Dir + "/empty.jpg", bmp = Dir + "/x.bmp";
  { std::ofstream(notJpeg) << "this is not a picture"; }
  { std::ofstream(empty) << ""; }
  CJpegCodec codec;
  EXPECT_EQ(codec.JpegToBitmapFile(notJpeg.c_str(), bmp.c_str()), ERR_JPEG);
  EXPECT_EQ(GetLastErrorCode(), ERR_JPEG);
  EXPECT_NE(std::string(ExtendedErrorText()).find("Not a JPEG file"), std::string::npos)
      << ExtendedErrorText();
  EXPECT_STREQ(GetErrorString(ERR_JPEG), ExtendedErrorText());

  SetLastErrorCode(0);
  EXPECT_EQ(codec.JpegToBitmapFile(empty.c_str(), bmp.c_str()), ERR_JPEG);
  EXPECT_EQ(GetLastErrorCode(), ERR_JPEG);
  EXPECT_EQ(codec.JpegToBitmapFile((Dir + "/missing.jpg").c_str(), bmp.c_str()), ERR_JPEG);

  // A truncated file: the header is there, the data ends early.
  WriteTestJpeg(Dir + "/whole.jpg", 64, 64, 3, 50);
  std::vector<uint8_t> whole = ReadFile(Dir + "/whole.jpg");
  {
    std::ofstream out(Dir + "/cut.jpg", std::ios::binary);
    out.write(reinterpret_cast<const char*>(whole.data()), 200);
  }
  const int cut = codec.JpegToBitmapFile((Dir + "/cut.jpg").c_str(), bmp.c_str());
  EXPECT_TRUE(cut == 0 || cut == ERR_JPEG);  // either a partly grey picture or an error, never a crash

  std::remove(bmp.c_str());
  // Four channels are not read: nothing is written.
  WriteTestJpeg(Dir + "/cmyk.jpg", 8, 8, 4, 10);
  EXPECT_EQ(codec.JpegToBitmapFile((Dir + "/cmyk.jpg").c_str(), bmp.c_str()), ERR_JPEG);
  EXPECT_FALSE(std::ifstream(bmp).good());
}

// A header declaring far more pixels than the file could hold (even a flat picture needs a code
// per 8 x 8 block) is refused before the picture is allocated; a header that is not a JPEG one
// stops the reading at once, whatever follows it.
TEST_F(JpegCodecTest, DeclaredSizesBeyondWhatTheFileHoldsAreRefusedFromTheHeader) {
  WriteTestJpeg(Dir + "/small.jpg", 8, 8, 3, 50);
  std::vector<uint8_t> bytes = ReadFile(Dir + "/small.jpg");
  size_t frame = 2;
  while (frame + 9 < bytes.size() && !(bytes[frame] == 0xFF && bytes[frame + 1] == 0xC0)) ++frame;
  ASSERT_LT(frame + 9, bytes.size());
  // Height and width, big-endian, after the marker, the length and the precision.
  for (size_t at : {frame + 5, frame + 7}) {
    bytes[at] = 0x20;
    bytes[at + 1] = 0x00;  // 8192: within the largest picture, far beyond this file
  }
  {
    std::ofstream out(Dir + "/forged.jpg", std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  const std::string zeros = Dir + "/zeros.jpg";
  { std::ofstream out(zeros); }
  std::filesystem::resize_file(zeros, uint64_t{1} << 30);

  for (const std::string& file : {Dir + "/forged.jpg", zeros}) {
    SCOPED_TRACE(file);
    CJpegCodec codec;
    RgbImage picture;
    PeakMemoryGrowth memory;
    EXPECT_EQ(codec.DecodeJpegFile(file.c_str(), picture), ERR_JPEG);
    EXPECT_TRUE(picture.Pixels.empty());
    if (memory.Available()) EXPECT_LT(memory.Bytes(), kCraftedFileMemoryLimit);
  }
}

TEST_F(JpegCodecTest, AnUnwritableTargetIsAnError) {
  RgbImage picture{2, 2, std::vector<uint8_t>(12, 128)};
  CJpegCodec codec;
  EXPECT_EQ(codec.SaveJpegFile(picture, (Dir + "/missing/x.jpg").c_str(), 80), ERR_JPEG);
  WriteTestJpeg(Dir + "/ok.jpg", 4, 4, 3, 50);
  EXPECT_EQ(codec.JpegToBitmapFile((Dir + "/ok.jpg").c_str(), (Dir + "/missing/x.bmp").c_str()),
            ERR_JPEG);
  RgbImage inconsistent{3, 3, std::vector<uint8_t>(5, 0)};
  EXPECT_EQ(codec.SaveJpegFile(inconsistent, (Dir + "/y.jpg").c_str(), 80), ERR_JPEG);
}

TEST(JpegFreeSpaceTest, TwoHundredKilobytesAreNeeded) {
  EXPECT_FALSE(CJpegCodec::EnoughFreeSpace(150));
  EXPECT_FALSE(CJpegCodec::EnoughFreeSpace(199));
  EXPECT_TRUE(CJpegCodec::EnoughFreeSpace(200));
  EXPECT_TRUE(CJpegCodec::EnoughFreeSpace(5ull * 1024 * 1024));  // more than 4 GB
  uint64_t kb = 0;
  EXPECT_TRUE(CJpegCodec::FreeKilobytesFor("/tmp/anything.jpg", kb));
  EXPECT_GT(kb, 0u);
  EXPECT_FALSE(CJpegCodec::FreeKilobytesFor("/no/such/dir/x.jpg", kb));
}

}  // namespace
