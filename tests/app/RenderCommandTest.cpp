#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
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
