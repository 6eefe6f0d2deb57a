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
#include "chart/ImageExport.h"
#include "render/BmpCodec.h"
#include "render/JpegCodec.h"
#include "support/PngFile.h"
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

// The velmar-render program built beside the tests ("" when it is not there).
std::string RenderProgram() {
  char self[PATH_MAX] = "";
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  if (n <= 0) return "";
  std::string program(self, static_cast<size_t>(n));
  program = program.substr(0, program.rfind('/'));
  program = program.substr(0, program.rfind('/')) + "/velmar-render";
  return access(program.c_str(), X_OK) == 0 ? program : "";
}

class RenderCommandTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(Dir.empty()); }
  // One picture per process: a picture must not depend on what the process drew before.
  static void RenderAlone(const std::string& program, const std::string& args) {
    const int status = std::system(("'" + program + "' " + args + " 2>/dev/null").c_str());
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << args;
  }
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
      {{"--type", "bar", "--out", Dir + "/x.gif"}, ".bmp, .jpg, .jpeg or .png"},
      {{"--type", "bar", "--out", out, "--scale", "9"}, "bad scale '9' (want 1..8)"},
      {{"--type", "bar", "--out", out, "--scale", "1.5"}, "bad scale"},
      {{"--type", "bar", "--out", out, "--dpi", "50"}, "bad dpi '50' (want 96..768)"},
      {{"--type", "bar", "--out", out, "--scale", "2", "--dpi", "300"}, "given twice"},
      {{"--type", "bar", "--out", out, "--size", "8000x6000", "--scale", "4"},
       "more than can be exported"},
      {{"--type", "bar", "--out", Dir + "/x.jpg", "--size", "5000x500", "--scale", "4"},
       "a JPEG picture holds at most 16384 pixels a side"},
      {{"--type", "bar", "--out", out, "--size", "0x10"}, "bad size"},
      {{"--type", "bar", "--out", out, "--size", "800"}, "bad size"},
      {{"--type", "bar", "--out", out, "--size", "800x600x2"}, "bad size"},
      {{"--type", "bar", "--out", out, "--size", "-8x6"}, "bad size"},
      {{"--type", "bar", "--out", out, "--size", "70000x10"}, "bad size"},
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

// The PNG holds exactly the pixels the bitmap of the same chart holds.
TEST_F(RenderCommandTest, APngHoldsTheBitmapsPixels) {
  const std::string program = RenderProgram();
  if (program.empty()) GTEST_SKIP() << "velmar-render is not built";
  const std::string bmp = Dir + "/bar.bmp", png = Dir + "/bar.png";
  for (const std::string& path : {bmp, png})
    RenderAlone(program, "--type bar --size 200x150 --out '" + path + "'");
  auto bitmap = LoadBmpAsRgb(bmp.c_str());
  ASSERT_NE(bitmap, nullptr);
  RgbImage decoded;
  ASSERT_TRUE(DecodePngFile(png, decoded));
  EXPECT_EQ(decoded.Width, bitmap->Width);
  EXPECT_EQ(decoded.Height, bitmap->Height);
  EXPECT_TRUE(decoded.Pixels == bitmap->Pixels);
}

// A scaled picture is the same picture larger: the same colours where the scale-1 picture has
// them, lines and text grown to match, and the resolution multiplied. At scale 8 the scene is
// far deeper than the template's near and far planes; its front (bars, axis labels) still shows.
TEST_F(RenderCommandTest, AScaledPictureIsTheSamePictureLarger) {
  const std::string program = RenderProgram();
  if (program.empty()) GTEST_SKIP() << "velmar-render is not built";
  const std::string one = Dir + "/one.png";
  RenderAlone(program, "--type bar --out '" + one + "'");
  RgbImage small;
  ASSERT_TRUE(DecodePngFile(one, small));
  auto at = [](const RgbImage& p, int x, int fromTop) {
    const uint8_t* c = &p.Pixels[(static_cast<size_t>(p.Height - 1 - fromTop) * p.Width + x) * 3];
    return (c[0] << 16) | (c[1] << 8) | c[2];
  };
  // Pixels darker than the white background within a rectangle of the scale-1 picture.
  auto inked = [&at](const RgbImage& p, int scale, int left, int top, int right, int bottom) {
    size_t n = 0;
    for (int y = top * scale; y < bottom * scale; ++y)
      for (int x = left * scale; x < right * scale; ++x) {
        const int c = at(p, x, y);
        if (((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF) < 3 * 230) ++n;
      }
    return n;
  };
  for (int scale : {2, 8}) {
    SCOPED_TRACE("scale " + std::to_string(scale));
    const std::string path = Dir + "/scaled.png";
    RenderAlone(program, "--type bar --scale " + std::to_string(scale) + " --out '" + path + "'");
    RgbImage large;
    ASSERT_TRUE(DecodePngFile(path, large));
    ASSERT_EQ(large.Width, 800 * scale);
    ASSERT_EQ(large.Height, 600 * scale);
    // The middle of the five front bars and of the back row's bars, and of the background.
    const std::pair<int, int> points[] = {{128, 450}, {190, 450}, {252, 465}, {318, 450},
                                          {378, 468}, {160, 300}, {400, 150}};
    for (const auto& [x, y] : points) {
      SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
      const int colour = at(small, x, y);
      const int scaled = at(large, scale * x, scale * y);
      for (int shift : {16, 8, 0})
        EXPECT_NEAR((colour >> shift) & 0xFF, (scaled >> shift) & 0xFF, 6);
    }
    // Text set in points: about scale^2 times as many inked pixels, where text of the scale-1
    // size would ink fewer than in the small picture; the legend, and the X labels 2 to 4 with
    // the X axis' title at the front.
    const double grown = 0.6 * scale * scale;
    EXPECT_GT(inked(large, scale, 638, 318, 768, 408), grown * inked(small, 1, 638, 318, 768, 408));
    EXPECT_GT(inked(large, scale, 225, 508, 375, 548), grown * inked(small, 1, 225, 508, 375, 548));
    if (scale != 2) continue;
    uint32_t x = 0, y = 0;
    int unit = 0;
    ASSERT_TRUE(ReadPngResolution(path, x, y, unit));
    EXPECT_EQ(x, 7559u);  // 192 dpi

    // --dpi is the same request in other words.
    const std::string dpi = Dir + "/dpi.png";
    RenderAlone(program, "--type bar --dpi 192 --out '" + dpi + "'");
    RgbImage same;
    ASSERT_TRUE(DecodePngFile(dpi, same));
    EXPECT_TRUE(same.Pixels == large.Pixels);
  }
}

// A picture larger than one off-screen surface is drawn in tiles and stitched: with tiles
// forced small, it is the picture drawn in one piece (text, legend, lines across tile edges),
// and a picture beyond the surface's limit comes out whole.
TEST_F(RenderCommandTest, APictureDrawnInTilesIsThePictureDrawnInOnePiece) {
  struct Case {
    const char* Type;
    const char* Size;
    const char* Scale;
    int TileSide;
    int ViewportSide;  // 0: GL's own (the picture's viewport fits)
  };
  const Case cases[] = {
      {"bar", "640x480", "1", 256, 0},
      {"pie", "640x480", "1", 256, 0},
      {"line", "300x200", "3", 384, 0},
      // Not even the picture's viewport fits: the projection is narrowed onto each tile (GL
      // still takes viewports larger than the tile, as drivers do, so lines are clipped away
      // from the tile's edges).
      {"bar", "300x200", "2", 256, 448},
      {"pie", "640x480", "1", 256, 512},
  };
  struct LimitScope {
    ~LimitScope() { SetOffscreenSideLimit(0); }
  } restore;
  for (const Case& c : cases) {
    const std::string whole = Dir + "/whole.bmp", tiled = Dir + "/tiled.bmp";
    const std::vector<std::string> args = {"--type", c.Type, "--size", c.Size, "--scale", c.Scale};
    auto with = [&](const std::string& out) {
      std::vector<std::string> all = args;
      all.insert(all.end(), {"--out", out});
      return all;
    };
    // The default charts take random series colours: the same ones for both.
    SetOffscreenSideLimit(0);
    std::srand(7);
    RenderRun run = Render(with(whole));
    ASSERT_EQ(run.Code, kRenderExitOk) << run.Err;
    SetOffscreenSideLimit(c.TileSide, c.ViewportSide);
    std::srand(7);
    run = Render(with(tiled));
    ASSERT_EQ(run.Code, kRenderExitOk) << run.Err;
    auto a = LoadBmpAsRgb(whole.c_str());
    auto b = LoadBmpAsRgb(tiled.c_str());
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(a->Width, b->Width) << c.Type;
    ASSERT_EQ(a->Height, b->Height) << c.Type;
    ASSERT_GT(a->Width, 2 * c.TileSide) << c.Type;  // at least three tiles across
    // Anti-aliased edges may come out a level apart, or, where the projection is narrowed, with
    // one sample of an edge pixel flipped (a quarter of the step); nothing else may differ.
    size_t differing = 0, flipped = 0;
    for (size_t i = 0; i < a->Pixels.size(); i += 3) {
      int most = 0;
      for (size_t k = 0; k < 3; ++k) most = std::max(most, std::abs(a->Pixels[i + k] - b->Pixels[i + k]));
      differing += most > 0 ? 1 : 0;
      flipped += most > 2 ? 1 : 0;
      EXPECT_LE(most, 72) << c.Type << " pixel " << i / 3;
    }
    const size_t pixels = a->Pixels.size() / 3;
    EXPECT_LE(differing * 1000, pixels * 5) << c.Type << ": " << differing << " of " << pixels;
    EXPECT_LE(flipped * 10000, pixels) << c.Type << ": " << flipped << " of " << pixels;
    // Not blank: the chart is there in both.
    EXPECT_NE(std::count(b->Pixels.begin(), b->Pixels.end(), b->Pixels[0]),
              static_cast<long>(b->Pixels.size()))
        << c.Type;
  }

  SetOffscreenSideLimit(4096);
  const std::string large = Dir + "/large.png";
  const RenderRun run = Render({"--type", "bar", "--size", "800x600", "--scale", "8", "--out", large});
  ASSERT_EQ(run.Code, kRenderExitOk) << run.Err;
  RgbImage png;
  ASSERT_TRUE(DecodePngFile(large, png));
  EXPECT_EQ(png.Width, 6400);
  EXPECT_EQ(png.Height, 4800);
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
