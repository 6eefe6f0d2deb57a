/*
 * Builds the sample chart of each type in the table on an offscreen surface and checks its
 * structure and its painted pixels. Each table row feeds both parameterised tests: one compares
 * style, rotation, data counts and chart elements, the other recolours the data, sends a paint
 * message and counts pixels. The fixture registers a headless focus host before a window is built
 * and clears it after the window is gone. Two standalone tests cover the texture chosen for the
 * surface chart and the raw sample tables.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

#include <filesystem>

#include "app/SampleData.h"
#include "base/Paths.h"
#include "chart/Chart.h"
#include "chart/ChartBuilder.h"
#include "chart/ChartWindow.h"
#include "core/ClassIds.h"
#include "model/DataSource.h"
#include "series/PieSeriesGroup.h"
#include "series/SeriesGroup.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/headless/OffscreenSurface.h"
#include "render/BmpWriter.h"
#include "render/RgbImage.h"
#include "support/TempDirectory.h"

namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 300;

struct Expected {
  int Type;
  const char* Name;
  int32_t Style;
  int32_t GroupType;
  int Series;
  int Points;
  uint32_t Stack;
  float RotX, RotY, RotZ;
};

// Shown by name in failure messages.
void PrintTo(const Expected& expected, std::ostream* out) { *out << expected.Name; }

// Written with enough digits to give the exact float values, because the rotation is compared
// without a tolerance.
constexpr float kX = 15.50409984588623f, kY = -14.477499961853027f, kZ = -3.967099905014038f;

// Types run from 0 to 10 without a gap, and a type without a row here is not covered by the
// parameterised tests. Most rows hold 3 series of 5 points; scattered has 1 of 15, the pies 1 of
// 7, and only the stacked bar expects a stack of 3.
const Expected kDefaults[] = {
    {0, "Velmar Bar Template", 8765, kClassBarSeriesGroup, 3, 5, 1, kX, kY, kZ},
    {1, "Velmar Bubble Template", 8765, kClassBubbleSeriesGroup, 3, 5, 1, kX, kY, kZ},
    {2, "Velmar Point Template", 8765, kClassPointSeriesGroup, 3, 5, 1, kX, kY, kZ},
    {3, "Velmar Scattered Template", 8765, kClassScatteredSeriesGroup, 1, 15, 1, kX, kY, kZ},
    {4, "Velmar Line Template", 8765, kClassLineSeriesGroup, 3, 5, 1, kX, kY, kZ},
    {5, "Velmar Area Template", 8765, kClassAreaSeriesGroup, 3, 5, 1, kX, kY, kZ},
    {6, "Velmar Surface Template", 8749, kClassSurfaceSeriesGroup, 3, 5, 1, kX, kY, kZ},
    {7, "Velmar Pie Template", 8222, kClassPieSeriesGroup, 1, 7, 1, 45.0f, 0.0f, 15.0f},
    {8, "Velmar Sphere Pie Template", 8222, kClassSpherePieSeriesGroup, 1, 7, 1, 45.0f, 0.0f, 15.0f},
    {9, "Velmar Stacked Bar Template", 8765, kClassStackedBarSeriesGroup, 3, 5, 3, kX, kY, kZ},
    {10, "Velmar Stock Template", 8765, kClassStockSeriesGroup, 3, 5, 1, kX, kY, kZ},
};

class SampleChartTest : public ::testing::TestWithParam<Expected> {
 protected:
  void SetUp() override {
    SetFocusHost(&Host);
    Surface = std::make_unique<COffscreenSurface>(kWidth, kHeight);
  }
  // The window goes first because it was built on the surface and the host. The registered pointer
  // is cleared last, so it does not outlive the Host member it points to.
  void TearDown() override {
    Window.reset();
    Surface.reset();
    SetFocusHost(nullptr);
  }
  // Starting from null means that a search which reports success without handing back an object
  // still counts as absent.
  bool Has(CChart* chart, int32_t typeId) {
    CChartObject* found = nullptr;
    return chart->FindInChart(typeId, 0, found) && found != nullptr;
  }

  CHeadlessHost Host;
  std::unique_ptr<COffscreenSurface> Surface;
  std::unique_ptr<CChartWindow> Window;
};

TEST_P(SampleChartTest, BuildsTheDefaultChartOfItsType) {
  const Expected& e = GetParam();
  // Starts as a failure, so the Built expected below can only have been written by the call.
  SampleBuildResult why = SampleBuildResult::BuildFailed;
  Window = BuildSampleChart(e.Type, Surface.get(), &Host, &why);
  ASSERT_NE(Window, nullptr);
  EXPECT_EQ(why, SampleBuildResult::Built);
  ASSERT_EQ(Window->ChartCount(), 1);
  CChart* chart = Window->FirstChart();
  EXPECT_EQ(chart->GetStyleFlags(), e.Style);

  float x = 0, y = 0, z = 0;
  chart->GetRotation(x, y, z);
  EXPECT_EQ(x, e.RotX);
  EXPECT_EQ(y, e.RotY);
  EXPECT_EQ(z, e.RotZ);

  CDataSource* source = Window->FindDataSource(1);
  ASSERT_NE(source, nullptr);
  char title[256] = "";
  source->GetTitle(title, sizeof title);
  EXPECT_STREQ(title, e.Name);
  int series = 0, points = 0;
  source->GetSeriesCount(series, 1);
  // Reads the point count of series 0 only.
  source->GetPointCount(0, points, 1);
  EXPECT_EQ(series, e.Series);
  EXPECT_EQ(points, e.Points);

  CSeriesGroup* group = chart->FirstSeriesGroup();
  ASSERT_NE(group, nullptr) << "no series group of TypeId " << e.GroupType;
  EXPECT_EQ(group->TypeId, e.GroupType);
  EXPECT_EQ(group->GetDataSourceId(), 1);
  EXPECT_EQ(group->GetStackSize(), e.Stack);
  // Continues the walk begun by FirstSeriesGroup, so null here means that the chart has exactly
  // one series group.
  EXPECT_EQ(chart->NextSeriesGroup(), nullptr);

  // Furniture by style: pies have no axes, grids or walls; the surface has no legend.
  const bool pie = IsPieChartType(e.Type);
  EXPECT_EQ(Has(chart, kClassXAxisElement), !pie);
  EXPECT_EQ(Has(chart, kClass3DAreaElement), !pie);
  EXPECT_EQ(Has(chart, kClassLegendElement), e.Type != kChartSurface);
  EXPECT_TRUE(Has(chart, kClassTitleElement));
  if (pie) {
    // Guards the cast below. The sphere pie has a class id of its own, yet it must also count as a
    // kind of pie group.
    ASSERT_TRUE(group->IsKindOf(kClassPieSeriesGroup));
    int absolute = 0;
    float limit = 0;
    static_cast<CPieSeriesGroup*>(group)->GetCollectMode(absolute, limit);
    EXPECT_EQ(absolute, 1);
    EXPECT_EQ(limit, 1.5f);
  }
}

// What a person sees: the data in the colour it was given. Every series and point is made
// magenta, a colour no furniture uses, and a good part of the picture must show it.
TEST_P(SampleChartTest, TheDefaultChartShowsItsData) {
  const Expected& e = GetParam();
  Window = BuildSampleChart(e.Type, Surface.get(), &Host);
  ASSERT_NE(Window, nullptr);
  CDataSource* source = Window->FindDataSource(1);
  ASSERT_NE(source, nullptr);
  int series = 0;
  source->GetSeriesCount(series, 1);
  for (int s = 0; s < series; ++s) {
    // Colours are set on the series and on each point, so the data turns magenta whichever of the
    // two a chart type draws with.
    source->SetSeriesColorB(s, 255, 0, 255);
    int points = 0;
    source->GetPointCount(s, points, 1);
    for (int p = 0; p < points; ++p) source->SetPointColorB(p, s, 255, 0, 255);
  }
  WindowMessage paint;
  paint.Kind = MessageKind::Paint;
  paint.PaintRect = {0, 0, kWidth, kHeight};
  ASSERT_EQ(Window->HandleWindowMessage(paint), 1);
  std::vector<uint8_t> rgb;
  ASSERT_TRUE(Surface->ReadPixels(0, 0, kWidth, kHeight, rgb));
  // Counted inside the 3D box only: the legend shows the series colours too.
  CChartObject* box = nullptr;
  ASSERT_TRUE(Window->FirstChart()->FindInChart(kClass3DGroup, 0, box) && box != nullptr);
  // The box may reach past the picture, so the loops clamp it to the surface; otherwise the index
  // into rgb could leave the buffer.
  const PixelRectangle area = static_cast<CChartNode*>(box)->GetPixelRect();
  int magenta = 0;
  for (int y = std::max(area.Top, 0); y < std::min(area.Bottom, kHeight); ++y)
    for (int x = std::max(area.Left, 0); x < std::min(area.Right, kWidth); ++x) {
      // The pixels are stored bottom row first, three bytes each. With a height of 300, y = 0 is
      // row 299 and starts at byte 299 * 400 * 3 = 358800.
      const size_t i = (static_cast<size_t>(kHeight - 1 - y) * kWidth + x) * 3;
      const int r = rgb[i], g = rgb[i + 1], b = rgb[i + 2];
      // Accepts shaded magenta as well as the pure colour: (128, 0, 128) counts, while a grey such
      // as (200, 200, 200) does not, since red and blue must both exceed green by more than 60.
      if (r > g + 60 && b > g + 60 && std::abs(r - b) < 40) ++magenta;
    }
  // The bound is 1200 pixels, one percent of the whole picture and not of the box.
  EXPECT_GT(magenta, kWidth * kHeight / 100) << "the data hardly shows";
}

INSTANTIATE_TEST_SUITE_P(AllTypes, SampleChartTest, ::testing::ValuesIn(kDefaults),
                         [](const ::testing::TestParamInfo<Expected>& info) {
                           std::string name = FindChartType(info.param.Type)->Name;
                           // Test names in GoogleTest may not contain spaces, so "A B" would
                           // become "AB". The names must also stay unique after this.
                           std::erase(name, ' ');
                           return name;
                         });

TEST(SampleTexturesTest, TheSampleSurfaceWearsTheLastPictureOfTheProgramsTextures) {
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  const std::string savedProgram = ProgramDirectory();
  TempDirectory program;
  SetProgramDirectory(program.Path());
  const std::string textures = program.Path() + "/Textures";
  ASSERT_TRUE(std::filesystem::create_directory(textures));
  RgbImage picture{2, 2, std::vector<uint8_t>(12, 200)};
  // wood.bmp comes last both by name and in the order of writing.
  for (const char* name : {"checks.bmp", "wood.bmp"})
    ASSERT_TRUE(SaveBitmapFile(picture, (textures + "/" + name).c_str(), 24));

  CHeadlessHost host;
  SetFocusHost(&host);
  {
    // The inner block ends the window, then the surface, before the focus host is cleared.
    COffscreenSurface surface(kWidth, kHeight);
    // Built before anyone names a textures directory, as the editor and the renderer build it.
    std::unique_ptr<CChartWindow> window = BuildSampleChart(kChartSurface, &surface, &host, nullptr);
    ASSERT_NE(window, nullptr);
    CDataSource* source = window->GetCurrentDataSource();
    ASSERT_NE(source, nullptr);
    for (int series = 0; series < 3; ++series) {
      int id = 0;
      // A return of 0 is success, and the id comes back through the argument. It is then looked up
      // in the texture table of the same window.
      ASSERT_EQ(source->GetSeriesTexture(series, id), 0);
      char name[64] = "";
      ASSERT_TRUE(window->TextureTable.GetTextureName(id, name, sizeof name)) << series;
      EXPECT_STREQ(name, "wood.bmp") << series;
    }
  }
  SetFocusHost(nullptr);
  SetProgramDirectory(savedProgram);
  // Returns to the starting directory before the temporary program directory is destroyed at the
  // end of the test.
  ASSERT_EQ(chdir(cwd), 0);
}

TEST(SampleDataTest, TheTablesHoldTheSampleValues) {
  // 11 and -1 lie just outside the valid types 0 to 10.
  EXPECT_EQ(FindSampleData(11), nullptr);
  EXPECT_EQ(FindSampleData(-1), nullptr);
  const SampleChartData* bubble = FindSampleData(kChartBubble);
  ASSERT_NE(bubble, nullptr);
  EXPECT_EQ(bubble->Sizes, bubble->Values);
  const SampleChartData* pie = FindSampleData(kChartPie);
  ASSERT_NE(pie, nullptr);
  // Index 6 is the last of the seven pie points.
  EXPECT_EQ(pie->Values[6], 1.0);
  EXPECT_EQ(SampleStackCount(kChartStackedBar), 3);
  EXPECT_EQ(SampleStackCount(kChartBar), 1);
  for (int i = 0; i < kSampleLabelCount; ++i) EXPECT_STREQ(SampleLabels()[i], "Chart Template");

  // Starts as Built, so the reason checked below must come from the call. Type 12 is expected to
  // be reported as having no data even though surface and host are null.
  SampleBuildResult why = SampleBuildResult::Built;
  EXPECT_EQ(BuildSampleChart(12, nullptr, nullptr, &why), nullptr);
  EXPECT_EQ(why, SampleBuildResult::NoSampleData);
}

}  // namespace
