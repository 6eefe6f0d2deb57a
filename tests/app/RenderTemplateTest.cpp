// velmar-render with templates: --save-template writes the chart window, --template opens one
// instead of building a default chart.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "app/RenderCommand.h"
#include "base/Paths.h"
#include "render/BmpCodec.h"
#include "render/BmpWriter.h"
#include "render/RgbImage.h"
#include "support/TempDirectory.h"

namespace {

struct RenderRun {
  int Code;
  std::string Out;
  std::string Err;
};

// Runs the command inside the test process and catches both streams, so exit code and message can
// be checked together. The tests below expect 0 for success, 1 when a file cannot be read or
// written, and 2 when the options themselves are refused.
RenderRun Render(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int code = RunRenderCommand(args, out, err);
  return {code, out.str(), err.str()};
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class RenderTemplateTest : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running. With an empty Dir, a name such as Dir +
  // "/pie.kpx" would point at the root of the file system.
  void SetUp() override { ASSERT_FALSE(Dir.empty()); }
  // Must stay declared above Dir: members are initialised in declaration order, and Dir takes its
  // value from Scratch.
  TempDirectory Scratch;
  const std::string Dir = Scratch.Path();
};

TEST_F(RenderTemplateTest, ASavedTemplateRendersLikeTheChartItCameFrom) {
  const std::string kpx = Dir + "/pie.kpx";
  const RenderRun saved = Render({"--type", "pie", "--size", "160x120", "--rotate", "10,20,0",
                                  "--save-template", kpx, "--out", Dir + "/built.bmp"});
  ASSERT_EQ(saved.Code, 0) << saved.Err;
  EXPECT_EQ(ReadFile(kpx).substr(0, 4), std::string("\x59\xFF\x95\x49", 4));

  // The rotation is not given again, so equal pictures show that the template carried it. Saving
  // once more in the same run checks that loading and writing back changes no byte.
  const RenderRun opened =
      Render({"--template", kpx, "--size", "160x120", "--out", Dir + "/opened.bmp",
              "--save-template", Dir + "/again.kpx"});
  ASSERT_EQ(opened.Code, 0) << opened.Err;
  EXPECT_EQ(ReadFile(Dir + "/opened.bmp"), ReadFile(Dir + "/built.bmp"));
  EXPECT_EQ(ReadFile(Dir + "/again.kpx"), ReadFile(kpx));
}

TEST_F(RenderTemplateTest, RelativeNamesAreTakenFromTheCurrentDirectory) {
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  ASSERT_EQ(chdir(Dir.c_str()), 0);
  const RenderRun saved = Render({"--type", "bar", "--size", "64x48", "--save-template", "bar.kpx"});
  const RenderRun opened = Render({"--template", "./bar.kpx", "--out", "bar.bmp", "--size", "64x48"});
  // The current directory belongs to the whole process, so it is put back before the results are
  // checked. A failing ASSERT returns at once and would leave later tests in the scratch
  // directory.
  ASSERT_EQ(chdir(cwd), 0);
  EXPECT_EQ(saved.Code, 0) << saved.Err;
  EXPECT_EQ(opened.Code, 0) << opened.Err;
  const auto image = LoadBmpAsRgb((Dir + "/bar.bmp").c_str());
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->Width, 64);
}

TEST_F(RenderTemplateTest, RelativeNamesStayInTheCurrentDirectoryWhenTexturesAreLoaded) {
  // The default surface takes a picture of the program's Textures directory: the names given must
  // still mean the directory the run started in.
  const std::string savedProgram = ProgramDirectory();
  SetProgramDirectory(Dir);
  std::filesystem::create_directory(Dir + "/Textures");
  std::filesystem::create_directory(Dir + "/out");
  // Four pixels of three bytes each make the 12 bytes, written as a 24-bit bitmap.
  ASSERT_TRUE(SaveBitmapFile(RgbImage{2, 2, std::vector<uint8_t>(12, 90)},
                             (Dir + "/Textures/wood.bmp").c_str(), 24));
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  ASSERT_EQ(chdir(Dir.c_str()), 0);
  const RenderRun run =
      Render({"--type", "surface", "--size", "64x48", "--save-template", "s.kpx", "--out", "out/s.bmp"});
  ASSERT_EQ(chdir(cwd), 0);
  SetProgramDirectory(savedProgram);
  EXPECT_EQ(run.Code, 0) << run.Err;
  EXPECT_TRUE(std::ifstream(Dir + "/s.kpx").good());
  EXPECT_TRUE(std::ifstream(Dir + "/out/s.bmp").good());
  // Catches a relative name that was resolved only after the process had moved into Textures.
  EXPECT_FALSE(std::ifstream(Dir + "/Textures/s.kpx").good());
}

TEST_F(RenderTemplateTest, ABrokenTemplateFailsWithItsMessage) {
  // The temporary stream is closed at the end of this statement, so the text is on disk before the
  // command reads it.
  std::ofstream(Dir + "/broken.kpx") << "not a template";
  const RenderRun run = Render({"--template", Dir + "/broken.kpx", "--out", Dir + "/x.bmp"});
  EXPECT_EQ(run.Code, 1);
  EXPECT_NE(run.Err.find("Invalid signature is detected during serialization."), std::string::npos)
      << run.Err;
  // A template that fails to load must leave no picture behind.
  EXPECT_FALSE(std::ifstream(Dir + "/x.bmp").good());

  const RenderRun missing = Render({"--template", Dir + "/none.kpx", "--out", Dir + "/x.bmp"});
  EXPECT_EQ(missing.Code, 1);
  EXPECT_NE(missing.Err.find("File not found."), std::string::npos) << missing.Err;

  const RenderRun unwritable =
      Render({"--type", "bar", "--save-template", Dir + "/no/such/dir/x.kpx"});
  EXPECT_EQ(unwritable.Code, 1);
  EXPECT_NE(unwritable.Err.find("File not found."), std::string::npos) << unwritable.Err;
}

// The template t.kpx is not created beforehand. Opening it would end in code 1, as for a missing
// file above, so code 2 shows that the options are refused first.
TEST_F(RenderTemplateTest, TemplateOptionsAreChecked) {
  const std::string kpx = Dir + "/t.kpx";
  const struct {
    std::vector<std::string> Args;
    const char* Says;
  } cases[] = {
      {{"--type", "bar", "--template", kpx, "--out", Dir + "/x.bmp"}, "exclude each other"},
      {{"--template", kpx}, "--out is required"},
      {{"--template", kpx, "--template", kpx, "--out", Dir + "/x.bmp"}, "given twice"},
      {{"--type", "bar", "--save-template", ""}, "needs a file name"},
      {{"--type", "bar", "--save-template", kpx, "--quality", "50"}, "JPEG output only"},
  };
  for (const auto& c : cases) {
    const RenderRun run = Render(c.Args);
    EXPECT_EQ(run.Code, 2);
    EXPECT_NE(run.Err.find(c.Says), std::string::npos) << run.Err;
  }
  // Saving a template alone needs no picture.
  EXPECT_EQ(Render({"--type", "line", "--size", "64x48", "--save-template", kpx}).Code, 0);
}

}  // namespace
