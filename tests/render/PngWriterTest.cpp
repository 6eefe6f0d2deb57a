/*
 * Saves small generated pictures with SavePngFile and reads them back through a separate decoder,
 * so the pixels, the size and the stored resolution are checked from the file itself. A second
 * test drives the failing paths and checks the returned codes and what is left on disk. Each test
 * works in a temporary directory of its own.
 */
#include "render/PngWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "base/Errors.h"
#include "support/PngFile.h"
#include "support/TempDirectory.h"

namespace {

// A picture whose every pixel differs from its neighbours, so a swapped row, column or channel
// shows.
RgbImage Gradient(int width, int height) {
  RgbImage picture;
  picture.Width = width;
  picture.Height = height;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // For the 37 by 23 picture no channel wraps past 255: the largest values are 36 * 7 = 252,
      // 22 * 11 = 242 and 108 + 110 = 218.
      picture.Pixels.push_back(static_cast<uint8_t>(x * 7));
      picture.Pixels.push_back(static_cast<uint8_t>(y * 11));
      picture.Pixels.push_back(static_cast<uint8_t>(x * 3 + y * 5));
    }
  return picture;
}

class PngWriterTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(Dir.empty()); }
  TempDirectory Scratch;
  // Must stay declared after Scratch, since members are initialised in declaration order and this
  // one reads Scratch.
  const std::string Dir = Scratch.Path();
};

TEST_F(PngWriterTest, AWrittenFileDecodesToTheSamePixelsAndResolution) {
  const RgbImage picture = Gradient(37, 23);
  struct Case {
    int DotsPerInch;
    // Dots per inch divided by 0.0254, to the nearest whole number: 96 gives 3779.5, stored as
    // 3780, where cutting off would give 3779.
    uint32_t PerMetre;
  };
  for (const Case c : {Case{96, 3780}, Case{192, 7559}, Case{300, 11811}}) {
    SCOPED_TRACE(c.DotsPerInch);
    const std::string path = Dir + "/p.png";
    ASSERT_EQ(SavePngFile(picture, path.c_str(), c.DotsPerInch), 0);
    RgbImage decoded;
    ASSERT_TRUE(DecodePngFile(path, decoded));
    EXPECT_EQ(decoded.Width, 37);
    EXPECT_EQ(decoded.Height, 23);
    EXPECT_EQ(decoded.Pixels, picture.Pixels);
    uint32_t x = 0, y = 0;
    int unit = -1;
    ASSERT_TRUE(ReadPngResolution(path, x, y, unit));
    EXPECT_EQ(x, c.PerMetre);
    EXPECT_EQ(y, c.PerMetre);
    EXPECT_EQ(unit, 1);  // metre
  }
}

TEST_F(PngWriterTest, FailuresAreReportedAndKeepTheOldFile) {
  // No such directory: the file cannot be made.
  SetLastErrorCode(0);
  EXPECT_EQ(SavePngFile(Gradient(4, 4), (Dir + "/none/p.png").c_str(), 96), ERR_CANNOT_CREATE_FILE);
  EXPECT_EQ(GetLastErrorCode(), ERR_CANNOT_CREATE_FILE);

  // A picture that is not one: nothing is written over the existing file.
  const std::string path = Dir + "/kept.png";
  { std::ofstream(path) << "old"; }
  RgbImage broken = Gradient(4, 4);
  // Leaves 47 bytes where 4 * 4 * 3 = 48 are needed.
  broken.Pixels.pop_back();
  EXPECT_EQ(SavePngFile(broken, path.c_str(), 96), ERR_EXTENDED);
  EXPECT_NE(std::string(GetErrorString(ERR_EXTENDED)), "");
  EXPECT_EQ(std::filesystem::file_size(path), 3u);
  EXPECT_EQ(SavePngFile(RgbImage{}, path.c_str(), 96), ERR_EXTENDED);
  EXPECT_EQ(std::filesystem::file_size(path), 3u);
  // The old file is the only entry, so the failed saves left no partial or temporary file beside
  // it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir), {}), 1);
}

}  // namespace
