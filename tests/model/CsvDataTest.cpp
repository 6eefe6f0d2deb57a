/*
 * Checks the way of chart data from CSV text to ChartData and back. ReadCsvData fills either the
 * data or a CsvProblem, and the tests look at the series, categories and points it built or at the
 * exact message it gave. WriteCsvData is tested itself and also serves to compare two whole data
 * sets as text. The last test starts from a CDataSource instead.
 */
#include <gtest/gtest.h>

#include <string>

#include "model/CsvData.h"
#include "model/DataSource.h"
#include "model/DataSourceBuilder.h"

namespace {

// The expectation does not stop the test, so after a failed read the caller goes on with whatever
// data holds.
ChartData Read(const std::string& text) {
  ChartData data;
  CsvProblem problem;
  EXPECT_TRUE(ReadCsvData(text, data, problem)) << problem.Message();
  return data;
}

std::vector<double> Values(const ChartDataSeries& series) {
  std::vector<double> values;
  for (const ChartDataPoint& point : series.Points) values.push_back(point.Y);
  return values;
}

TEST(CsvDataTest, WideShapeNamesSeriesFromTheHeaderAndCategoriesFromTheFirstColumn) {
  // South reads 3e2 as 300. North has no value for Feb but must still get a second point, or later
  // values would slide under the wrong category.
  const ChartData data = Read("Month,North,South\nJan,1.5,-2\nFeb,,3e2\n");
  EXPECT_EQ(data.Shape, CsvShape::Wide);
  EXPECT_EQ(data.CategoryTitle, "Month");
  ASSERT_EQ(data.Series.size(), 2u);
  EXPECT_EQ(data.Series[0].Name, "North");
  EXPECT_EQ(data.Series[1].Name, "South");
  EXPECT_EQ(data.Categories, (std::vector<std::string>{"Jan", "Feb"}));
  EXPECT_EQ(Values(data.Series[1]), (std::vector<double>{-2.0, 300.0}));
  EXPECT_DOUBLE_EQ(data.Series[0].Points[0].Y, 1.5);
  // The empty cell is a hidden point in its place.
  EXPECT_FALSE(data.Series[0].Points[0].Hidden);
  EXPECT_TRUE(data.Series[0].Points[1].Hidden);
  EXPECT_FALSE(data.HasX || data.HasZ || data.HasSize);
}

TEST(CsvDataTest, LongShapeGroupsRowsBySeriesInTheirOrder) {
  // Series a takes the first and third data rows. Row b leaves Size empty, which is accepted. At
  // position 0 the label of a wins over that of b because its row comes first.
  const ChartData data = Read(
      "Series,Label,Y,X,Z,Size\n"
      "a,first,1,0.5,2,7\n"
      "b,one,10,1,1,\n"
      "a,second,2,1.5,2,8\n");
  EXPECT_EQ(data.Shape, CsvShape::Long);
  EXPECT_TRUE(data.HasX && data.HasZ && data.HasSize);
  ASSERT_EQ(data.Series.size(), 2u);
  EXPECT_EQ(data.Series[0].Name, "a");
  EXPECT_EQ(Values(data.Series[0]), (std::vector<double>{1.0, 2.0}));
  EXPECT_DOUBLE_EQ(data.Series[0].Points[1].X, 1.5);
  EXPECT_DOUBLE_EQ(data.Series[0].Points[1].Z, 2.0);
  EXPECT_DOUBLE_EQ(data.Series[0].Points[1].Size, 8.0);
  // The labels of the first series to reach a position name the categories.
  EXPECT_EQ(data.Categories, (std::vector<std::string>{"first", "second"}));
  // Columns may come in any order; the optional ones may be left out.
  const ChartData minimal = Read("y,label,series\n4,p,s\n");
  // Read as the wide shape this text would fail, since p is not a number; so column names are also
  // found in lower case.
  EXPECT_FALSE(minimal.HasX || minimal.HasZ || minimal.HasSize);
  EXPECT_EQ(Values(minimal.Series[0]), (std::vector<double>{4.0}));
}

TEST(CsvDataTest, QuotedFieldsCarrySeparatorsQuotesAndLineBreaks) {
  // A doubled quote inside quotes stands for one. Blanks outside the quotes around 7 are dropped,
  // and a quoted number still counts as a number.
  const ChartData data = Read(
      "\"Region, part\",\"He said \"\"up\"\"\"\n"
      "\"two\nlines\",  \"7\"  \n");
  EXPECT_EQ(data.CategoryTitle, "Region, part");
  EXPECT_EQ(data.Series[0].Name, "He said \"up\"");
  EXPECT_EQ(data.Categories[0], "two\nlines");
  EXPECT_DOUBLE_EQ(data.Series[0].Points[0].Y, 7.0);
}

TEST(CsvDataTest, ByteOrderMarkSemicolonsAndCrLfReadLikeThePlainFile) {
  const ChartData plain = Read("L,A,B\nx,1.25,2\ny,3,4\n");
  for (const std::string& text : {std::string("\xEF\xBB\xBFL,A,B\nx,1.25,2\ny,3,4\n"),
                                 std::string("L;A;B\r\nx;1.25;2\r\ny;3;4\r\n"),
                                 std::string("L,A,B\r\nx,1.25,2\r\ny,3,4")}) {
    SCOPED_TRACE(text);
    const ChartData data = Read(text);
    EXPECT_EQ(WriteCsvData(data), WriteCsvData(plain));
    EXPECT_EQ(data.CategoryTitle, "L");
  }
}

TEST(CsvDataTest, TextsAreConvertedToWindows1252) {
  const ChartData data = Read("Stadt,K\xC3\xB6ln \xE2\x82\xAC\nJ\xC3\xA4nner,1\n");
  // The o with umlaut goes from C3 B6 in UTF-8 to the single byte F6, and the euro sign from E2 82
  // AC to 80.
  EXPECT_EQ(data.Series[0].Name, "K\xF6ln \x80");
  EXPECT_EQ(data.Categories[0], "J\xE4nner");
  // And back to UTF-8 on the way out.
  EXPECT_EQ(WriteCsvData(data), "Stadt,K\xC3\xB6ln \xE2\x82\xAC\nJ\xC3\xA4nner,1\n");
}

struct BadCase {
  const char* Name;
  std::string Text;
  std::string Message;
};

class CsvProblemTest : public ::testing::TestWithParam<BadCase> {};

TEST_P(CsvProblemTest, NamesTheLineAndColumnAndLeavesTheDataAsItWas) {
  // Valid data goes in first: had a failing read stored even one row, the text written afterwards
  // would differ.
  ChartData data = Read("L,A\nx,1\n");
  const std::string before = WriteCsvData(data);
  CsvProblem problem;
  EXPECT_FALSE(ReadCsvData(GetParam().Text, data, problem));
  EXPECT_EQ(problem.Message(), GetParam().Message);
  EXPECT_EQ(WriteCsvData(data), before);
}

INSTANTIATE_TEST_SUITE_P(
    Files, CsvProblemTest,
    ::testing::Values(
        BadCase{"QuoteNotClosed", "L,A\nx,1\n\"y,2\n", "line 3, column 1: the quoted field is not closed"},
        BadCase{"TextAfterQuote", "L,A\n\"x\"z,1\n", "line 2, column 1: text follows the closing quote of the field"},
        BadCase{"RaggedRow", "L,A,B\nx,1,2\ny,3\n", "line 3, column 3: the row has 2 fields where the header has 3"},
        BadCase{"LongRow", "L,A\nx,1,2\n", "line 2, column 3: the row has 3 fields where the header has 2"},
        BadCase{"TextInNumberColumn", "L,A,B\nx,1,abc\n", "line 2, column 3: \"abc\" is not a number"},
        BadCase{"LocaleComma", "L;A\nx;1,5\n", "line 2, column 2: \"1,5\" is not a number"},
        BadCase{"NotFinite", "L,A\nx,inf\n", "line 2, column 2: \"inf\" is not a number"},
        BadCase{"EmptyFile", "", "line 1: the file is empty"},
        BadCase{"OnlyBlankLines", "\r\n\n", "line 1: the file is empty"},
        BadCase{"NoSeries", "Labels\nx\n",
                "line 1: the header names no series (the first column holds the labels, every "
                "further column one series)"},
        BadCase{"NoRows", "L,A\n", "line 2: the file has a header but no data rows"},
        BadCase{"ByteOrderMarkKeepsLines", "\xEF\xBB\xBFL,A\nx,1\ny,z\n",
                "line 3, column 2: \"z\" is not a number"},
        BadCase{"CrLfKeepsLines", "L,A\r\nx,1\r\n\"a\r\nb\",2\r\ny,1,1\r\n",
                "line 5, column 3: the row has 3 fields where the header has 2"},
        BadCase{"SemicolonColumns", "L;A;B\nx;1;2\ny;3;?\n", "line 3, column 3: \"?\" is not a number"},
        BadCase{"CharacterOutsideWindows1252", "L,A\n\xE4\xB8\xAD,1\n",
                "line 2, column 1: the character U+4E2D is not in the Windows-1252 character set of "
                "chart texts"},
        BadCase{"InvalidUtf8", "L,\xC3\n", "line 1, column 2: the text is not valid UTF-8"},
        BadCase{"LongUnknownColumn", "series,label,y,colour\n", "line 1, column 4: unknown column \"colour\" (the columns are series, label, y and optionally x, z, size)"},
        BadCase{"LongTextInX", "series,label,y,x\ns,a,1,left\n", "line 2, column 4: \"left\" is not a number"}),
    [](const ::testing::TestParamInfo<BadCase>& info) { return std::string(info.param.Name); });

TEST(CsvDataTest, LimitsOnSeriesAndPointsAreReportedWithTheirLine) {
  std::string header = "L";
  // The loop runs one past the limit and gives 1001 series. Column 1 holds the labels, so the last
  // series stands in column 1002.
  for (int s = 0; s <= kCsvMaxSeries; ++s) header += ",s";
  ChartData data;
  CsvProblem problem;
  EXPECT_FALSE(ReadCsvData(header + "\n", data, problem));
  EXPECT_EQ(problem.Message(), "line 1, column 1002: the file has more than 1000 series");

  std::string rows = "series,label,y\n";
  for (int p = 0; p <= kCsvMaxPointsPerSeries; ++p) rows += "a,,1\n";
  EXPECT_FALSE(ReadCsvData(rows, data, problem));
  EXPECT_EQ(problem.Message(), "line 100002: a series has more than 100000 points");
}

TEST(CsvDataTest, WriteThenReadGivesTheSameData) {
  ChartData data;
  data.CategoryTitle = "When, where";
  // Leading blanks, quotes and a separator have to survive, and the byte 80 has to pass through
  // UTF-8 and back.
  data.Categories = {"  padded", "quote \"q\"", "semi;colon", "\x80uro"};
  data.Series.resize(2);
  data.Series[0].Name = "tenth";
  data.Series[1].Name = "";
  // The comparison below is exact, so the writer must give enough digits to restore the same
  // double, which can take 17.
  const double values[4] = {0.1, 1.0 / 3.0, -2.5e-300, 123456789.123456789};
  for (int p = 0; p < 4; ++p) {
    ChartDataPoint point;
    point.Y = values[p];
    data.Series[0].Points.push_back(point);
    point.Hidden = p == 2;
    // A hidden point is written as an empty cell and its Y is lost; 0 is what the read gives back.
    point.Y = point.Hidden ? 0.0 : -values[p];
    data.Series[1].Points.push_back(point);
  }
  const std::string text = WriteCsvData(data);
  const ChartData back = Read(text);
  EXPECT_EQ(back.CategoryTitle, data.CategoryTitle);
  EXPECT_EQ(back.Categories, data.Categories);
  ASSERT_EQ(back.Series.size(), 2u);
  for (size_t s = 0; s < 2; ++s) {
    EXPECT_EQ(back.Series[s].Name, data.Series[s].Name);
    for (size_t p = 0; p < 4; ++p) {
      EXPECT_EQ(back.Series[s].Points[p].Y, data.Series[s].Points[p].Y) << s << "," << p;
      EXPECT_EQ(back.Series[s].Points[p].Hidden, data.Series[s].Points[p].Hidden);
    }
  }
  EXPECT_EQ(WriteCsvData(back), text);
}

TEST(CsvDataTest, DataFromASourceTakesLabelsSeriesNamesAndHiddenPoints) {
  CDataSourceBuilder builder;
  ASSERT_EQ(builder.Create(), 0);
  std::unique_ptr<CDataSource> source(builder.GetDataSource());
  builder.SetAxisName("Quarter", 0);
  builder.AddSeries("East");
  builder.AddPoint(0, 0, 4.5, 0, nullptr);
  builder.AddPoint(0, 1, 6, 0, nullptr);
  builder.AddCategoryLabel("Q1");
  builder.AddCategoryLabel("Q2");
  CDataPoint point;
  // The position comes first here and the series second, the reverse of AddPoint above. The point
  // holds 6, yet once hidden its cell is written empty.
  source->GetPoint(1, 0, point);
  point.Hidden = 1;
  source->SetPoint(1, 0, point);
  EXPECT_EQ(WriteCsvData(ChartDataFromSource(*source)), "Quarter,East\nQ1,4.5\nQ2,\n");
}

}  // namespace
