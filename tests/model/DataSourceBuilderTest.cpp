/*
 * Checks that a CDataSourceBuilder fills a CDataSource step by step and that the result reads back
 * through the source's own getters. Create has to come first; until then the operations return an
 * error code. Points need a series to go into, and the finished source outlives the builder, so
 * the tests take ownership of the pointer they get from it.
 */
#include "model/DataSourceBuilder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/Errors.h"
#include "model/DataSource.h"

namespace {

// The buffer starts as "#", so a call that reports success without writing a text is not mistaken
// for an empty label.
std::string Label(const CDataSource& source, int position, int axis) {
  char buffer[32] = "#";
  EXPECT_EQ(source.GetLabel(buffer, sizeof(buffer), position, axis), 0)
      << "label " << position << " of axis " << axis;
  return buffer;
}

TEST(DataSourceBuilder, EveryOperationNeedsADataSource) {
  CDataSourceBuilder builder;
  EXPECT_EQ(builder.GetDataSource(), nullptr);
  EXPECT_EQ(builder.SetTitle("t"), ERR_NO_DATA_SOURCE);
  EXPECT_EQ(builder.AddSeries("s"), ERR_NO_DATA_SOURCE);
  EXPECT_EQ(builder.AddPoint(0, 0, 1, 0, nullptr), ERR_NO_DATA_SOURCE);
  EXPECT_EQ(builder.AddCategoryLabel("c"), ERR_NO_DATA_SOURCE);
  EXPECT_EQ(builder.NumberCategoryLabels(), ERR_NO_DATA_SOURCE);
  EXPECT_EQ(builder.SetDefaultRanges(), ERR_NO_DATA_SOURCE);
  EXPECT_EQ(builder.SetDataRange(0, 1, 0), ERR_NO_DATA_SOURCE);
  EXPECT_EQ(builder.SetAxisName("x", 0), ERR_NO_DATA_SOURCE);
  // The count has no error code to give, so without a source it is plainly 0.
  EXPECT_EQ(builder.SeriesCount(), 0);
}

TEST(DataSourceBuilder, BuildsSeriesPointsLabelsAndRanges) {
  // Declared outside the block so that the checks below run after the builder is gone.
  std::unique_ptr<CDataSource> source;
  {
    CDataSourceBuilder builder;
    ASSERT_EQ(builder.Create(), 0);
    ASSERT_NE(builder.GetDataSource(), nullptr);
    EXPECT_EQ(builder.AddPoint(0, 0, 1, 0, nullptr), ERR_BAD_SERIES);  // no series yet
    ASSERT_EQ(builder.SetTitle("Velmar Bar Template"), 0);
    ASSERT_EQ(builder.AddSeries("first"), 0);
    for (int j = 0; j < 5; ++j) ASSERT_EQ(builder.AddPoint(0, j, 10.0 + j, 0, nullptr), 0);
    ASSERT_EQ(builder.AddSeries(nullptr), 0);
    ASSERT_EQ(builder.AddPoint(1, 0, 3.5, 2.5, "lone"), 0);
    EXPECT_EQ(builder.SeriesCount(), 2);
    EXPECT_EQ(builder.PointsInCurrentSeries(), 1);
    // Five labels, 0 to 4, are expected below, although the current series has a single point: the
    // count does not come from the current series.
    ASSERT_EQ(builder.NumberCategoryLabels(), 0);
    ASSERT_EQ(builder.SetDefaultRanges(), 0);
    ASSERT_EQ(builder.SetAxisName("X Axis", 0), 0);
    EXPECT_EQ(builder.SetDataRange(0.0, 20.0, 3), ERR_BAD_AXIS);
    EXPECT_EQ(builder.SetDataRange(0.0, 20.0, -1), ERR_BAD_AXIS);
    // Has to follow SetDefaultRanges, which would otherwise replace this range of the Y axis.
    ASSERT_EQ(builder.SetDataRange(0.0, 20.0, 1), 0);
    source.reset(builder.GetDataSource());  // the builder does not delete it
  }

  char buffer[64];
  ASSERT_EQ(source->GetTitle(buffer, sizeof(buffer)), 0);
  EXPECT_STREQ(buffer, "Velmar Bar Template");
  ASSERT_EQ(source->GetAxisName(buffer, sizeof(buffer), 0), 0);
  EXPECT_STREQ(buffer, "X Axis");

  // Series names on Z (a missing name is ""), category numbers on X.
  EXPECT_EQ(Label(*source, 0, 2), "first");
  EXPECT_EQ(Label(*source, 1, 2), "");
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Label(*source, i, 0), std::to_string(i));
  EXPECT_EQ(source->GetLabel(buffer, sizeof(buffer), 5, 0), ERR_BAD_LABEL_POS);

  CDataPoint point;
  ASSERT_EQ(source->GetPoint(4, 0, point), 0);
  // X was never passed in: it is the position of the point, just as Z below is the index of its
  // series.
  EXPECT_EQ(point.X, 4.0);
  EXPECT_EQ(point.Y, 14.0);
  EXPECT_EQ(point.LabelText(), nullptr);
  ASSERT_EQ(source->GetPoint(0, 1, point), 0);
  EXPECT_EQ(point.Z, 1.0);
  EXPECT_EQ(point.Y, 3.5);
  EXPECT_EQ(point.Size, 2.5);
  EXPECT_STREQ(point.LabelText(), "lone");
  EXPECT_EQ(point.InheritFill, 1);
  EXPECT_EQ(point.InheritTexture, 1);

  double minimum, maximum;
  ASSERT_EQ(source->GetAxisRange(minimum, maximum, 0), 0);
  // The default range runs from -1 to the count: five positions give -1 to 5 on X, two series give
  // -1 to 2 on Z.
  EXPECT_EQ(minimum, -1.0);
  EXPECT_EQ(maximum, 5.0);
  ASSERT_EQ(source->GetAxisRange(minimum, maximum, 1), 0);
  EXPECT_EQ(minimum, 0.0);
  EXPECT_EQ(maximum, 20.0);
  ASSERT_EQ(source->GetAxisRange(minimum, maximum, 2), 0);
  EXPECT_EQ(minimum, -1.0);
  EXPECT_EQ(maximum, 2.0);
}

TEST(DataSourceBuilder, CategoryLabelsForSlices) {
  CDataSourceBuilder builder;
  ASSERT_EQ(builder.Create(), 0);
  std::unique_ptr<CDataSource> owned(builder.GetDataSource());
  ASSERT_EQ(builder.AddSeries("ignored"), 0);
  ASSERT_EQ(builder.AddCategoryLabel("North"), 0);
  ASSERT_EQ(builder.AddCategoryLabel(nullptr), 0);
  EXPECT_EQ(Label(*owned, 0, 0), "North");
  EXPECT_EQ(Label(*owned, 1, 0), "");
  // Default ranges of a source without points.
  ASSERT_EQ(builder.SetDefaultRanges(), 0);
  double minimum, maximum;
  ASSERT_EQ(owned->GetAxisRange(minimum, maximum, 0), 0);
  EXPECT_EQ(minimum, -1.0);
  // No points give an upper end of 0 on X, even with two category labels; the one series gives 1
  // on Z.
  EXPECT_EQ(maximum, 0.0);
  ASSERT_EQ(owned->GetAxisRange(minimum, maximum, 2), 0);
  EXPECT_EQ(maximum, 1.0);
}

}  // namespace
