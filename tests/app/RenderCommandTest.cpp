#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "app/RenderCommand.h"
#include "chart/ChartBuilder.h"
#include "render/BmpCodec.h"
#include "render/JpegCodec.h"
#include "support/TempDirectory.h"

namespace {

struct RenderRun {
  int Code;
  std::string Out;
  std::string Err;
};

RenderRun Render(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int code = RunRenderCommand(args, out, err);
  return {code, out.str(), err.str()};
}

class RenderCommandTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(Dir.empty()); }
  TempDirectory Scratch;
  const std::string Dir = Scratch.Path();
};

TEST_F(RenderCommandTest, BadArgumentsExitWithTwoAndSayWhy) {
  const std::string out = Dir + "/x.bmp";
  struct Case {
    std::vector<std::string> Args;
    const char* Says;
  };
  const Case cases[] = {
      {{}, "--type is required"},
      {{"--type", "bar"}, "--out is required"},
      {{"--type", "doughnut", "--out", out}, "unknown chart type 'doughnut'"},
      {{"--type"}, "--type needs a value"},
      {{"--type", "bar", "--type", "pie", "--out", out}, "twice"},
      {{"--type", "bar", "--out", Dir + "/x.png"}, ".bmp, .jpg or .jpeg"},
      {{"--type", "bar", "--out", out, "--size", "0x10"}, "bad size"},
      {{"--type", "bar", "--out", out, "--size", "800"}, "bad size"},
      {{"--type", "bar", "--out", out, "--size", "800x600x2"}, "bad size"},
      {{"--type", "bar", "--out", out, "--size", "-8x6"}, "bad size"},
      {{"--type", "bar", "--out", out, "--size", "20000x10"}, "bad size"},
      {{"--type", "bar", "--out", out, "--rotate", "1,2"}, "bad rotation"},
      {{"--type", "bar", "--out", out, "--rotate", "1,x,3"}, "bad rotation"},
      {{"--type", "bar", "--out", out, "--rotate", "1,2,3,4"}, "bad rotation"},
      {{"--type", "bar", "--out", Dir + "/x.jpg", "--quality", "101"}, "bad quality"},
      {{"--type", "bar", "--out", Dir + "/x.jpg", "--quality", "high"}, "bad quality"},
      {{"--type", "bar", "--out", out, "--quality", "50"}, "JPEG output only"},
      {{"--type", "bar", "--out", out, "--colour", "red"}, "unknown argument '--colour'"},
      {{"--type", "bar", "--out", out, "extra"}, "unknown argument 'extra'"},
  };
  for (const Case& c : cases) {
    const RenderRun run = Render(c.Args);
    std::string joined;
    for (const auto& a : c.Args) joined += a + " ";
    EXPECT_EQ(run.Code, kRenderExitUsage) << joined;
    EXPECT_NE(run.Err.find(c.Says), std::string::npos) << joined << "\n" << run.Err;
    EXPECT_NE(run.Err.find("--help"), std::string::npos) << joined;
  }
}

TEST_F(RenderCommandTest, HelpListsTheOptions) {
  const RenderRun run = Render({"--help"});
  EXPECT_EQ(run.Code, kRenderExitOk);
  for (const char* word : {"--type", "--size", "--rotate", "--out", "--quality", "stacked-bar",
                           "sphere-pie", "scattered", "surface"})
    EXPECT_NE(run.Out.find(word), std::string::npos) << word;
  EXPECT_TRUE(run.Err.empty());
}

TEST_F(RenderCommandTest, EveryTypeNameIsKnown) {
  const std::pair<const char*, int> names[] = {
      {"bar", kChartBar},     {"stacked-bar", kChartStackedBar}, {"pie", kChartPie},
      {"sphere-pie", kChartSpherePie}, {"stock", kChartStock},   {"point", kChartPoint},
      {"bubble", kChartBubble}, {"line", kChartLine},            {"area", kChartArea},
      {"scattered", kChartScattered}, {"surface", kChartSurface}};
  for (const auto& [name, type] : names) EXPECT_EQ(ChartTypeFromName(name), type) << name;
  EXPECT_EQ(ChartTypeFromName("Bar"), -1);
}

TEST_F(RenderCommandTest, WritesTheChartAsAPicture) {
  const std::string bmp = Dir + "/bar.bmp";
  RenderRun run = Render({"--type", "bar", "--size", "160x120", "--rotate", "10,20,0", "--out", bmp});
  ASSERT_EQ(run.Code, kRenderExitOk) << run.Err;
  auto picture = LoadBmpAsRgb(bmp.c_str());
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->Width, 160);
  EXPECT_EQ(picture->Height, 120);

  const std::string jpeg = Dir + "/pie.JPEG";
  run = Render({"--type=pie", "--size=96x64", "--out=" + jpeg, "--quality=70"});
  ASSERT_EQ(run.Code, kRenderExitOk) << run.Err;
  CJpegCodec codec;
  RgbImage decoded;
  ASSERT_EQ(codec.DecodeJpegFile(jpeg.c_str(), decoded), 0);
  EXPECT_EQ(decoded.Width, 96);
  EXPECT_EQ(decoded.Height, 64);
}

TEST_F(RenderCommandTest, AFailedExportExitsWithOneAndTheErrorText) {
  const RenderRun run = Render({"--type", "line", "--size", "64x48", "--out", Dir + "/no/such/dir.bmp"});
  EXPECT_EQ(run.Code, kRenderExitFailed);
  EXPECT_NE(run.Err.find("Can't create file."), std::string::npos) << run.Err;
}

// Sets an environment variable (or unsets it, for null) until the end of the scope.
class ScopedVariable {
 public:
  ScopedVariable(const char* name, const char* value) : Name(name) {
    if (const char* old = std::getenv(name)) Saved = old, HadValue = true;
    if (value != nullptr)
      setenv(name, value, 1);
    else
      unsetenv(name);
  }
  ~ScopedVariable() {
    if (HadValue)
      setenv(Name.c_str(), Saved.c_str(), 1);
    else
      unsetenv(Name.c_str());
  }
  ScopedVariable(const ScopedVariable&) = delete;
  ScopedVariable& operator=(const ScopedVariable&) = delete;

 private:
  std::string Name;
  std::string Saved;
  bool HadValue = false;
};

// The program directory: --home; else the editor's ($VELMAR_HOME, else $XDG_DATA_HOME/velmar,
// else ~/.local/share/velmar) when it exists; else the current directory.
TEST_F(RenderCommandTest, TheProgramDirectoryIsHomeElseTheEditorsElseTheCurrentOne) {
  for (const char* sub : {"/given", "/velmar-home", "/xdg/velmar", "/home/.local/share/velmar"})
    ASSERT_TRUE(std::filesystem::create_directories(Dir + sub));
  char cwd[PATH_MAX] = "";
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  const std::string here = std::filesystem::path(std::string(cwd) + "/.").lexically_normal();
  struct Case {
    const char* Name;
    std::string Home, VelmarHome, XdgDataHome, UserHome;
    std::string Expected;
  };
  const Case cases[] = {
      {"--home first", Dir + "/given", Dir + "/velmar-home", "", "", Dir + "/given"},
      {"VELMAR_HOME", "", Dir + "/velmar-home", Dir + "/xdg", "", Dir + "/velmar-home"},
      {"XDG_DATA_HOME", "", "", Dir + "/xdg", Dir + "/home", Dir + "/xdg/velmar"},
      {"HOME", "", "", "", Dir + "/home", Dir + "/home/.local/share/velmar"},
      {"a VELMAR_HOME that is not there", "", Dir + "/none", "", Dir + "/home", here},
      {"no editor directory", "", "", Dir + "/none", Dir + "/home", here},
      {"--home that is not there", Dir + "/none", "", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    auto orNull = [](const std::string& v) { return v.empty() ? nullptr : v.c_str(); };
    ScopedVariable velmar("VELMAR_HOME", orNull(c.VelmarHome));
    ScopedVariable xdg("XDG_DATA_HOME", orNull(c.XdgDataHome));
    ScopedVariable home("HOME", orNull(c.UserHome));
    RenderOptions options;
    options.Home = c.Home;
    EXPECT_EQ(RenderProgramDirectory(options), c.Expected);
  }
  const RenderRun run = Render({"--type", "bar", "--out", Dir + "/x.bmp", "--home", Dir + "/none"});
  EXPECT_EQ(run.Code, kRenderExitUsage);
  EXPECT_NE(run.Err.find("not a directory"), std::string::npos) << run.Err;
}

// The default surface asks for a picture of the textures directory; where there is none it shows
// in its series colours instead of white on white.
TEST_F(RenderCommandTest, ASurfaceWithoutItsPictureShowsItsSeriesColours) {
  ASSERT_TRUE(std::filesystem::create_directories(Dir + "/empty/Textures"));
  const std::string bmp = Dir + "/surface.bmp";
  const RenderRun run =
      Render({"--type", "surface", "--home", Dir + "/empty", "--size", "200x150", "--out", bmp});
  ASSERT_EQ(run.Code, kRenderExitOk) << run.Err;
  auto picture = LoadBmpAsRgb(bmp.c_str());
  ASSERT_NE(picture, nullptr);
  // Light random colours, lit: pixels that are neither grey (a white surface in white light) nor
  // the blue of lines and texts cover a good part of the box.
  int coloured = 0;
  for (size_t i = 0; i + 2 < picture->Pixels.size(); i += 3) {
    const int r = picture->Pixels[i], g = picture->Pixels[i + 1], b = picture->Pixels[i + 2];
    const int spread = std::max({r, g, b}) - std::min({r, g, b});
    const bool blue = b > r + 60 && b > g + 60;
    if (spread >= 6 && !blue) ++coloured;
  }
  EXPECT_GT(coloured, 200 * 150 / 50);
}

// The program itself, when it was built beside the tests.
TEST_F(RenderCommandTest, TheProgramExitsWithTwoOnBadArguments) {
  char self[PATH_MAX] = "";
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  ASSERT_GT(n, 0);
  std::string program(self, static_cast<size_t>(n));
  program = program.substr(0, program.rfind('/'));             // build/tests
  program = program.substr(0, program.rfind('/')) + "/velmar-render";  // build/velmar-render
  if (access(program.c_str(), X_OK) != 0) GTEST_SKIP() << program << " is not built";
  const int status = std::system(("'" + program + "' --type nothing --out x.bmp 2>/dev/null").c_str());
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 2);
  const int help = std::system(("'" + program + "' --help >/dev/null").c_str());
  ASSERT_TRUE(WIFEXITED(help));
  EXPECT_EQ(WEXITSTATUS(help), 0);
}

}  // namespace
