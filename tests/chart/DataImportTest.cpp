/*
 * Imports CSV text into sample charts and checks the resulting series, values and labels, and in
 * some tests the painted picture. Build replaces the window and its surface for a chosen chart
 * type, and must run before the helpers that reach through the window to its first series group
 * and data source. The same data is given in a wide shape, with one column per series, and a long
 * shape, with one row per point. Exported CSV text serves as a fingerprint of the chart's data, to
 * show that a refused import changed nothing or that a saved template kept everything.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/SampleData.h"
#include "chart/Chart.h"
#include "chart/ChartBuilder.h"
#include "chart/ChartWindow.h"
#include "chart/DataImport.h"
#include "core/ClassIds.h"
#include "model/CsvData.h"
#include "model/DataSource.h"
#include "series/SeriesGroup.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/headless/OffscreenSurface.h"
#include "support/TempDirectory.h"

namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 300;

class DataImportTest : public ::testing::Test {
 protected:
  // Leaves Window empty on purpose, since the chart type differs between tests and Build creates
  // the window. The host needs a client rectangle that agrees with the size of the surface.
  void SetUp() override {
    SetFocusHost(&Host);
    Host.SetClientRect(ClientRect{0, 0, kWidth, kHeight});
    Surface = std::make_unique<COffscreenSurface>(kWidth, kHeight);
  }
  void TearDown() override {
    // The window holds a pointer to the surface, so it has to go first. The focus host is cleared
    // because Host is a member and dies with the fixture.
    Window.reset();
    Surface.reset();
    SetFocusHost(nullptr);
  }
  // A new chart on a new surface (a surface takes one GL set-up).
  void Build(int chartType) {
    Window.reset();
    Surface = std::make_unique<COffscreenSurface>(kWidth, kHeight);
    Window = BuildSampleChart(chartType, Surface.get(), &Host);
    ASSERT_NE(Window, nullptr);
  }
  // Looked up afresh on each call, because Build replaces the window and a stored pointer would
  // outlive it.
  CSeriesGroup* Group() { return Window->FirstChart()->FirstSeriesGroup(); }
  CDataSource* Source() { return Group()->GetDataSource(); }
  int SeriesCount() {
    int count = 0;
    Source()->GetSeriesCount(count, 1);
    return count;
  }
  // Collects just the Y values; the X and Z of a scattered chart are checked through the axis
  // ranges.
  std::vector<double> Values(int s) {
    std::vector<double> values;
    int count = 0;
    Source()->GetPointCount(s, count, 1);
    for (int p = 0; p < count; ++p) {
      CDataPoint point;
      Source()->GetPoint(p, s, point);
      values.push_back(point.Y);
    }
    return values;
  }
  std::string Label(int position, int axis) {
    const char* text = nullptr;
    return Source()->GetLabelPtr(text, position, axis) == 0 ? text : "<none>";
  }
  std::vector<uint8_t> Paint() {
    WindowMessage paint;
    paint.Kind = MessageKind::Paint;
    paint.PaintRect = ClientRect{0, 0, kWidth, kHeight};
    Window->HandleWindowMessage(paint);
    std::vector<uint8_t> rgb;
    // Pixel reads go to the current GL context, so this surface is made current before its picture
    // is taken.
    Surface->MakeCurrent();
    Surface->ReadPixels(0, 0, kWidth, kHeight, rgb);
    return rgb;
  }
  bool Import(const std::string& text, std::string& message) {
    return ImportCsvText(*Window, text, message);
  }

  CHeadlessHost Host;
  std::unique_ptr<COffscreenSurface> Surface;
  std::unique_ptr<CChartWindow> Window;
};

// Columns of strongly red pixels left of the legend: for each run of adjacent such columns, the
// tallest column count.
std::vector<int> RedBarHeights(const std::vector<uint8_t>& rgb) {
  std::vector<int> heights;
  bool inRun = false;
  // Stops at column 280 of 400 so that the red key in the legend is not taken for a bar.
  for (int x = 0; x < kWidth * 7 / 10; ++x) {
    int count = 0;
    for (int y = 0; y < kHeight; ++y) {
      const uint8_t* p = &rgb[(static_cast<size_t>(y) * kWidth + x) * 3];
      // The limits accept darker shades of red, as lighting produces them, but not the grey or
      // white of walls and text.
      if (p[0] > 90 && p[1] < 40 && p[2] < 40) ++count;
    }
    // A column without red ends a run, so red counts of 0, 5, 7, 0, 3 give the heights 7 and 3.
    if (count > 0 && !inRun) heights.push_back(0);
    if (count > 0) heights.back() = std::max(heights.back(), count);
    inRun = count > 0;
  }
  return heights;
}

TEST_F(DataImportTest, BarHeightsFollowTheDataOfEitherShapeAndTheSeriesKeepsItsColour) {
  for (const std::string& csv : {std::string("Item,Red\nsmall,2\nlarge,8\n"),
                                std::string("series,label,y\nRed,small,2\nRed,large,8\n")}) {
    SCOPED_TRACE(csv);
    Build(kChartBar);
    // With no rotation the bars are seen from the front, so their heights in pixels can be
    // compared with the values.
    Window->FirstChart()->SetRotation(0.0f, 0.0f, 0.0f, 0);
    Source()->SetSeriesColorB(0, 255, 0, 0);
    std::string message;
    ASSERT_TRUE(Import(csv, message)) << message;
    EXPECT_EQ(SeriesCount(), 1);
    EXPECT_EQ(Values(0), (std::vector<double>{2.0, 8.0}));
    EXPECT_EQ(Label(0, 0), "small");
    EXPECT_EQ(Label(1, 0), "large");
    EXPECT_EQ(Label(0, 2), "Red");
    PackedColor colour = 0;
    Source()->GetSeriesColor(0, colour);
    // Red sits in the low byte of the packed colour. The value set before the import must survive
    // it.
    EXPECT_EQ(colour, 0x0000FFu);

    const std::vector<uint8_t> picture = Paint();
    const std::vector<int> heights = RedBarHeights(picture);
    ASSERT_EQ(heights.size(), 2u);
    EXPECT_GT(heights[0], 10);
    // The values 2 and 8 give a ratio of 4; the tolerance of 0.4 absorbs pixel rounding. The check
    // above keeps the shorter bar tall enough for the ratio to mean something.
    EXPECT_NEAR(static_cast<double>(heights[1]) / heights[0], 4.0, 0.4);
  }
}

// One chart type with the same series and values written in both shapes. The long text of the
// scattered case also has x and z columns, which the wide shape has no place for.
struct TypeCase {
  int ChartType;
  const char* Wide;
  const char* Long;
  int Series;                  // series after the import
  std::vector<double> First;   // values of series 0 after the import
};

TEST_F(DataImportTest, BarPieStockAndScatteredChartsTakeBothShapesAndDrawTheNewValues) {
  const TypeCase cases[] = {
      {kChartBar, "L,a,b\np,1,4\nq,2,5\nr,3,6\n",
       "series,label,y\na,p,1\na,q,2\na,r,3\nb,p,4\nb,q,5\nb,r,6\n", 2, {1, 2, 3}},
      {kChartPie, "L,share\nx,1\ny,3\n", "series,label,y\nshare,x,1\nshare,y,3\n", 1, {1, 3}},
      {kChartStock, "Day,High,Mid,Low\nMon,9,7,5\nTue,12,10,8\n",
       "series,label,y\nHigh,Mon,9\nHigh,Tue,12\nMid,Mon,7\nMid,Tue,10\nLow,Mon,5\nLow,Tue,8\n", 3,
       {9, 12}},
      {kChartScattered, "L,cloud\na,3\nb,30\n",
       "series,label,x,y,z\ncloud,a,10,3,-4\ncloud,b,20,30,-2\n", 1, {3, 30}},
  };
  for (const TypeCase& c : cases) {
    for (const char* csv : {c.Wide, c.Long}) {
      SCOPED_TRACE(csv);
      Build(c.ChartType);
      // Taken from the sample data before the import, so a different picture afterwards shows that
      // the new values were drawn and not just stored.
      const std::vector<uint8_t> before = Paint();
      std::string message;
      ASSERT_TRUE(Import(csv, message)) << message;
      EXPECT_EQ(SeriesCount(), c.Series);
      EXPECT_EQ(Values(0), c.First);
      EXPECT_NE(Paint(), before);
    }
  }
  // The scattered points stand at the X and Z of the long file, inside the recomputed ranges.
  double minimum = 0, maximum = 0;
  // Reads the chart left by the last round of the loops, so the scattered case has to stay last in
  // the table and its long text has to come after the wide one.
  Source()->GetAxisRange(minimum, maximum, 0);
  EXPECT_LT(minimum, 10.0);
  EXPECT_GT(maximum, 20.0);
  Source()->GetAxisRange(minimum, maximum, 2);
  EXPECT_LT(minimum, -4.0);
  EXPECT_GT(maximum, -2.0);
  Source()->GetAxisRange(minimum, maximum, 1);
  EXPECT_GE(maximum, 30.0);
}

TEST_F(DataImportTest, ExistingSeriesKeepTheirStyleExtraSeriesAreAddedAndSurplusSeriesGo) {
  Build(kChartBar);
  PackedColor colours[3] = {};
  // Remembers the colours of the sample's first three series, which the import has to carry over
  // by position.
  for (int s = 0; s < 3; ++s) Source()->GetSeriesColor(s, colours[s]);
  std::string message;
  ASSERT_TRUE(Import("L,a,b,c,d,e\nx,1,2,3,4,5\n", message)) << message;
  EXPECT_EQ(SeriesCount(), 5);
  for (int s = 0; s < 3; ++s) {
    PackedColor colour = 0;
    Source()->GetSeriesColor(s, colour);
    EXPECT_EQ(colour, colours[s]);
  }
  // A new series has the group's default look: a light colour of its own.
  PackedColor added = 0;
  Source()->GetSeriesColor(4, added);
  EXPECT_GE(added & 0xFF, 127u);
  EXPECT_EQ(Label(4, 2), "e");

  // Going from five series to one removes the surplus instead of leaving empty series behind.
  ASSERT_TRUE(Import("L,a\nx,1\n", message)) << message;
  EXPECT_EQ(SeriesCount(), 1);
  EXPECT_EQ(Values(0), (std::vector<double>{1.0}));
}

TEST_F(DataImportTest, DataThatDoesNotFitTheChartTypeIsRefusedOrCut) {
  Build(kChartStock);
  const std::string before = ExportCsvText(*Window);
  std::string message;
  EXPECT_FALSE(Import("L,a,b,c,d\nx,1,2,3,4\n", message));
  EXPECT_EQ(message,
            "A stock chart takes its series in threes (high, middle and low values); the data has "
            "4 series.");
  // A refused import must not leave half of the new data behind, so the export has to match the
  // one taken before.
  EXPECT_EQ(ExportCsvText(*Window), before);

  Build(kChartStackedBar);
  EXPECT_FALSE(Import("L,a,b\nx,1,2\n", message));
  EXPECT_EQ(message,
            "This stacked bar chart stacks 3 series: the data needs a multiple of 3 series and has 2.");

  Build(kChartPie);
  // The import succeeds and still fills in the message, so text in it does not mean failure; the
  // return value decides.
  EXPECT_TRUE(Import("L,first,second\nx,1,2\ny,3,4\n", message));
  EXPECT_EQ(message,
            "A pie chart shows one series: it shows \"first\", the other 1 series of the data are "
            "left out.");
  EXPECT_EQ(SeriesCount(), 1);
  EXPECT_EQ(Values(0), (std::vector<double>{1.0, 3.0}));
  EXPECT_EQ(Label(1, 0), "y");
}

TEST_F(DataImportTest, MalformedFilesNameTheirLineAndLeaveTheChartUnchanged) {
  // The reported column is where reading went wrong: a row with two of three fields names column 3
  // as the first missing one, and a row with three of two names column 3 as the first surplus one.
  // A CR LF pair counts as one line end. The last text starts with a UTF-8 byte order mark and
  // uses semicolons, and both are accepted before the row error is found.
  const struct {
    const char* Text;
    const char* Message;
  } cases[] = {
      {"L,a\nx,\"1\n", "line 2, column 2: the quoted field is not closed"},
      {"L,a,b\nx,1,2\ny,3\n", "line 3, column 3: the row has 2 fields where the header has 3"},
      {"L,a\r\nx,1\r\ny,many\r\n", "line 3, column 2: \"many\" is not a number"},
      {"", "line 1: the file is empty"},
      {"only labels\nx\n",
       "line 1: the header names no series (the first column holds the labels, every further "
       "column one series)"},
      {"\xEF\xBB\xBFL;a\nx;1\ny;2;3\n", "line 3, column 3: the row has 3 fields where the header has 2"},
  };
  Build(kChartBar);
  // Taken once, since the cases run one after another on the same chart and none of them may
  // change it.
  const std::string before = ExportCsvText(*Window);
  for (const auto& c : cases) {
    std::string message;
    EXPECT_FALSE(Import(c.Text, message));
    EXPECT_EQ(message, c.Message);
    EXPECT_EQ(ExportCsvText(*Window), before);
  }
}

TEST_F(DataImportTest, ExportThenImportRoundTripsTheDataExactly) {
  Build(kChartBar);
  std::string message;
  // Covers a comma and a doubled quote inside quoted fields, an empty cell, a label with a UTF-8
  // letter, and numbers such as 0.1 and 1e-7 that would show any loss of digits.
  ASSERT_TRUE(Import("\"Month, 2024\",North,\"So\"\"uth\"\nJan,0.1,\n\"F\xC3\xA9v\",1e-7,-3.25\n",
                     message))
      << message;
  const std::string exported = ExportCsvText(*Window);
  const std::vector<double> north = Values(0);

  // The second import goes into a new chart of another type, so the values compared can come from
  // nowhere but the exported text.
  Build(kChartLine);
  ASSERT_TRUE(Import(exported, message)) << message;
  EXPECT_EQ(Values(0), north);
  // The two UTF-8 bytes C3 A9 are stored in the label as the single byte E9, and the export has to
  // turn them back for the texts to match.
  EXPECT_EQ(Label(1, 0), "F\xE9v");
  EXPECT_EQ(Label(1, 2), "So\"uth");
  CDataPoint hidden;
  // Point 0 of series 1 is the empty cell after 0.1. It is kept as a hidden point and not as a
  // zero, so the export can write it as empty again.
  Source()->GetPoint(0, 1, hidden);
  EXPECT_EQ(hidden.Hidden, 1);
  // The category title is the X axis name, which the import leaves as the template has it.
  EXPECT_EQ(ExportCsvText(*Window).substr(exported.find('\n')), exported.substr(exported.find('\n')));
}

TEST_F(DataImportTest, ATemplateSavedAfterTheImportReopensWithTheImportedData) {
  TempDirectory directory;
  const std::string path = directory.Path() + "/imported.kpx";
  Build(kChartBar);
  std::string message;
  ASSERT_TRUE(Import("Quarter,Sales,Costs,Profit,Tax\nQ1,10,7,3,1\nQ2,12,8,4,1.5\n", message))
      << message;
  const std::string imported = ExportCsvText(*Window);
  // A first argument of 1 writes the template and 0 reads it back; both return 0 on success.
  ASSERT_EQ(Window->TransferTemplate(1, 1, path.c_str()), 0);

  Window.reset();
  Surface = std::make_unique<COffscreenSurface>(kWidth, kHeight);
  // The window is created without sample data, so what the export shows next must have come from
  // the template.
  Window = std::make_unique<CChartWindow>(Surface.get(), &Host);
  ASSERT_TRUE(Window->SetupGL(kDrawingModeGL));
  ASSERT_EQ(Window->TransferTemplate(0, 1, path.c_str()), 0);
  EXPECT_EQ(ExportCsvText(*Window), imported);
  EXPECT_EQ(SeriesCount(), 4);
}

}  // namespace
