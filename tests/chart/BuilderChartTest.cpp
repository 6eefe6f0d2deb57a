/*
 * Builds whole charts from plain arrays with BuildChart and checks what the finished window's data
 * source holds: point values, series and category labels, and axis ranges. The fixture's Build
 * replaces window and surface, calls the builder and hands back source 1; Range, Label and Labels
 * then read that source through its public calls. Axis 0 is the category or x axis, 1 the value
 * axis and 2 the series or depth axis. The headless host becomes the focus host before a window
 * exists and is withdrawn after the window is gone.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "chart/Chart.h"
#include "chart/ChartBuilder.h"
#include "chart/ChartWindow.h"
#include "core/ClassIds.h"
#include "model/DataSeries.h"
#include "model/DataSource.h"
#include "series/SeriesGroup.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/headless/OffscreenSurface.h"

namespace {

// Laid out series by series: with five points each, point 4 of series 1 is index 1 * 5 + 4 = 9,
// the value 12. The extremes are 4 and 16.
constexpr double kValues[15] = {5, 6, 4, 7, 4, 11, 10, 9, 11, 12, 16, 14, 15, 13, 15};
const char* const kNames[3] = {"North", nullptr, "South"};

class BuilderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetFocusHost(&Host);
    Surface = std::make_unique<COffscreenSurface>(320, 240);
  }
  void TearDown() override {
    // The window was built on raw pointers to the surface and the host, so it goes first, while
    // both still exist.
    Window.reset();
    Surface.reset();
    SetFocusHost(nullptr);
  }

  // Builds and returns the data source (null when the build failed).
  CDataSource* Build(int type, int series, int points, const double* values,
                     const double* z = nullptr, const double* x = nullptr,
                     const double* sizes = nullptr, const char* const* labels = kNames,
                     int labelCount = 3, int stack = 1) {
    // A surface takes one pixel format: every build gets a new one.
    Window.reset();
    Surface = std::make_unique<COffscreenSurface>(320, 240);
    // The builder takes z and x ahead of the values, unlike this helper. All of them are const
    // double pointers, so a mix-up would still compile.
    Window = BuildChart(Surface.get(), &Host, type, "Title", series, points, z, x, values, sizes,
                        labels, labelCount, stack);
    // A source from an earlier call must not be used any more, because the window it was looked up
    // in is gone; tests take the result anew after each build.
    return Window ? Window->FindDataSource(1) : nullptr;
  }

  // A failing call is reported but does not end the test; the pair then holds what the call left
  // in it, starting from 0 and 0.
  static std::pair<double, double> Range(CDataSource* source, int axis) {
    double lo = 0, hi = 0;
    EXPECT_EQ(source->GetAxisRange(lo, hi, axis), 0);
    return {lo, hi};
  }
  static std::string Label(CDataSource* source, int position, int axis) {
    char text[256] = "";
    // Keeps a refused call apart from a label that exists but is empty.
    if (source->GetLabel(text, sizeof text, position, axis) != 0) return "<none>";
    return text;
  }
  static std::vector<std::string> Labels(CDataSource* source, int axis) {
    int count = 0;
    source->GetLabelCount(axis, count);
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) out.push_back(Label(source, i, axis));
    return out;
  }

  CHeadlessHost Host;
  std::unique_ptr<COffscreenSurface> Surface;
  std::unique_ptr<CChartWindow> Window;
};

TEST_F(BuilderTest, ABarChartGetsItsSeriesLabelsAndRanges) {
  CDataSource* source = Build(kChartBar, 3, 5, kValues);
  ASSERT_NE(source, nullptr);
  ASSERT_EQ(Window->ChartCount(), 1);
  CChart* chart = Window->FirstChart();
  EXPECT_EQ(chart->GetStyleFlags(), 8765);
  EXPECT_EQ(Window->GetCurrentDataSource(), source);
  EXPECT_EQ(source->GetSourceId(), 1);

  char title[64] = "";
  source->GetTitle(title, sizeof title);
  EXPECT_STREQ(title, "Title");
  int series = 0, points = 0;
  source->GetSeriesCount(series, 1);
  source->GetPointCount(1, points, 1);
  EXPECT_EQ(series, 3);
  EXPECT_EQ(points, 5);
  CDataPoint point;
  ASSERT_EQ(source->GetPoint(4, 1, point), 0);
  EXPECT_EQ(point.Y, 12.0);
  EXPECT_EQ(point.X, 4.0);
  EXPECT_EQ(point.Z, 1.0);
  EXPECT_EQ(point.Size, 0.0);

  // Series names from the label table (a null entry names nothing), category labels numbered.
  EXPECT_EQ(Labels(source, 2), (std::vector<std::string>{"North", "", "South"}));
  EXPECT_EQ(Labels(source, 0), (std::vector<std::string>{"0", "1", "2", "3", "4"}));
  char name[32] = "";
  source->GetAxisName(name, sizeof name, 1);
  EXPECT_STREQ(name, "Y Axis");

  // Five points stand at 0 to 4 and the range leaves one unit free on both sides, so -1 to 5.
  // Three series at depths 0 to 2 give -1 to 3 in the same way.
  EXPECT_EQ(Range(source, 0), std::make_pair(-1.0, 5.0));
  EXPECT_EQ(Range(source, 2), std::make_pair(-1.0, 3.0));
  const auto y = Range(source, 1);  // 0 .. max + a tenth of the spread
  EXPECT_EQ(y.first, 0.0);
  EXPECT_DOUBLE_EQ(y.second, 16.0 + 0.1 * (16.0 - 4.0));
}

TEST_F(BuilderTest, AStackedBarStacksItsSeriesAtOneDepth) {
  CDataSource* source = Build(kChartStackedBar, 3, 5, kValues, nullptr, nullptr, nullptr, kNames, 3, 3);
  ASSERT_NE(source, nullptr);
  for (int s = 0; s < 3; ++s) {
    CDataPoint point;
    ASSERT_EQ(source->GetPoint(0, s, point), 0);
    EXPECT_EQ(point.Z, 0.0) << s;
  }
  EXPECT_EQ(Range(source, 2), std::make_pair(-1.0, 1.0));
  // Stacks of the five positions: 32, 30, 28, 31, 31.
  const auto y = Range(source, 1);
  // The first stack is 5 + 11 + 16 = 32 and the lowest 4 + 9 + 15 = 28, so the top is 32.4. The
  // margin comes from the stack sums, not from the single values.
  EXPECT_DOUBLE_EQ(y.second, 32.0 + 0.1 * (32.0 - 28.0));
}

TEST_F(BuilderTest, AStockChartHasOneDepthPerThreeSeries) {
  CDataSource* source = Build(kChartStock, 3, 5, kValues);
  ASSERT_NE(source, nullptr);
  // Three series share the single depth 0, hence -1 to 1, where a bar chart of the same data
  // reaches 3.
  EXPECT_EQ(Range(source, 2), std::make_pair(-1.0, 1.0));
}

TEST_F(BuilderTest, GivenPositionsWidenTheirAxisByAFifthOfTheSpread) {
  const double x[15] = {1.0, 4.8, 1.5, 2.7, 1.7, 4.0, 3.5, 2.2, 3.7, 1.1, 1.6, 3.4, 2.5, 3.0, 1.5};
  const double z[15] = {1.5, 1.8, 2.7, 3.7, 1.7, 4.0, 3.5, 1.0, 1.5, 1.1, 4.6, 1.4, 2.2, 2.5, 3.0};
  CDataSource* source = Build(kChartScattered, 1, 15, kValues, z, x);
  ASSERT_NE(source, nullptr);
  const auto xr = Range(source, 0), zr = Range(source, 2);
  // x spreads over 4.8 - 1.0 = 3.8, a fifth of which is 0.76, giving 0.24 to 5.56. z spreads over
  // 3.6, giving 0.28 to 5.32.
  EXPECT_DOUBLE_EQ(xr.first, 1.0 - 0.76);
  EXPECT_DOUBLE_EQ(xr.second, 4.8 + 0.76);
  EXPECT_DOUBLE_EQ(zr.first, 1.0 - 0.72);
  EXPECT_DOUBLE_EQ(zr.second, 4.6 + 0.72);
  CDataPoint point;
  ASSERT_EQ(source->GetPoint(10, 0, point), 0);
  EXPECT_EQ(point.X, 1.6);
  EXPECT_EQ(point.Z, 4.6);

  // All positions equal: half a unit either side first.
  const double same[3] = {2.0, 2.0, 2.0};
  source = Build(kChartScattered, 1, 3, kValues, same, nullptr);
  ASSERT_NE(source, nullptr);
  const auto equal = Range(source, 2);
  // The lone position 2 first becomes 1.5 to 2.5, and a fifth of that spread of 1 then gives 1.3
  // to 2.7. Without the first step the range would have no width.
  EXPECT_DOUBLE_EQ(equal.first, 1.5 - 0.2);
  EXPECT_DOUBLE_EQ(equal.second, 2.5 + 0.2);
}

TEST_F(BuilderTest, APieNamesItsSlicesNotItsSeries) {
  const double pie[7] = {2, 2, 2, 2, 2, 2, 1};
  // For slices a null entry is passed over, not kept as an empty name: slice 1 is B, slice 6 is G,
  // and H is left over.
  const char* const labels[9] = {"A", nullptr, "B", "C", "D", "E", "F", "G", "H"};
  CDataSource* source = Build(kChartPie, 1, 7, pie, nullptr, nullptr, nullptr, labels, 9);
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(Window->FirstChart()->GetStyleFlags(), 8222);
  EXPECT_EQ(Labels(source, 2), std::vector<std::string>{""});
  EXPECT_EQ(Labels(source, 0), (std::vector<std::string>{"A", "B", "C", "D", "E", "F", "G"}));
}

TEST_F(BuilderTest, ShortLabelTablesAreNeverReadPastTheirEnd) {
  const char* const one[1] = {"Only"};
  CDataSource* source = Build(kChartLine, 3, 5, kValues, nullptr, nullptr, nullptr, one, 1);
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(Labels(source, 2), (std::vector<std::string>{"Only", "", ""}));
  source = Build(kChartLine, 3, 5, kValues, nullptr, nullptr, nullptr, nullptr, 0);
  ASSERT_NE(source, nullptr);
  EXPECT_EQ(Labels(source, 2), (std::vector<std::string>{"", "", ""}));
}

TEST_F(BuilderTest, ImpossibleRequestsBuildNothing) {
  EXPECT_EQ(BuildChart(Surface.get(), &Host, 11, "t", 3, 5, nullptr, nullptr, kValues, nullptr,
                       nullptr, 0, 1),
            nullptr);
  EXPECT_EQ(BuildChart(Surface.get(), &Host, -1, "t", 3, 5, nullptr, nullptr, kValues, nullptr,
                       nullptr, 0, 1),
            nullptr);
  EXPECT_EQ(BuildChart(Surface.get(), &Host, kChartBar, "t", 3, 5, nullptr, nullptr, nullptr,
                       nullptr, nullptr, 0, 1),
            nullptr);
  // A negative count is refused, while counts of zero still build a chart, as the next test shows.
  EXPECT_EQ(BuildChart(Surface.get(), &Host, kChartBar, "t", -3, 5, nullptr, nullptr, kValues,
                       nullptr, nullptr, 0, 1),
            nullptr);
}

TEST_F(BuilderTest, AChartWithoutPointsStillGetsItsSeriesGroup) {
  CDataSource* source = Build(kChartBar, 0, 0, kValues);
  ASSERT_NE(source, nullptr);
  // Starts at -1 so that the 0 expected below has to come from the call.
  int series = -1;
  source->GetSeriesCount(series, 1);
  EXPECT_EQ(series, 0);
  CSeriesGroup* group = Window->FirstChart()->FirstSeriesGroup();
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->GetDataSourceId(), 1);
}

}  // namespace
