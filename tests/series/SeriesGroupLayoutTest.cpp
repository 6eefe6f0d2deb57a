// Layouts of the chart-type series groups: where each type puts its points, how wide its
// elements are, stacked bars, stock items, scattered points, the sphere size of the point family
// and the surface's default textures.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "series/SeriesTypesFixture.h"

using namespace series_test;

namespace {

// (axis 0 = X, 2 = Z, value-units divisor) pairs of the unit width.
using WidthPairs = std::vector<std::pair<int, double>>;

double UnitWidth(CSeriesGroup& group, const WidthPairs& pairs) {
  double best = 1e300;
  for (const auto& [axisIndex, factor] : pairs) {
    CAxisElement* axis = group.FindAxis(axisIndex == 0 ? kClassXAxisElement : kClassZAxisElement);
    best = std::min(best, std::fabs(Coord(axis, axis->Minimum + 1 / factor) -
                                    Coord(axis, axis->Minimum)));
  }
  return best;
}

}  // namespace

TEST_F(SeriesTypesTest, EachTypePlacesItsPointsFromTheAxes) {
  struct Case {
    int32_t Group;
    int32_t Element;
    WidthPairs Width;
    bool OwnZ;  // the point's Z value instead of the series index
    // True where elements start from the value 0, false where they start from the axis minimum.
    bool ZeroBaseline;
  };
  // The bar group alone depends on two axes for its width and stands on zero. The scattered group
  // shares the point group's element and width, and differs in taking Z from the point.
  const Case cases[] = {
      {kClassBarSeriesGroup, kClass3DBarDataElement, {{0, 0.7}, {2, 0.6}}, false, true},
      {kClassPointSeriesGroup, kClass3DPointDataElement, {{2, 1.4}}, false, false},
      {kClassScatteredSeriesGroup, kClass3DPointDataElement, {{2, 1.4}}, true, false},
      {kClassBubbleSeriesGroup, kClass3DBubbleDataElement, {{2, 1.4}}, false, false},
      {kClassLineSeriesGroup, kClass3DLineDataElement, {{2, 1.0}}, false, false},
      {kClassAreaSeriesGroup, kClass3DAreaDataElement, {{2, 1.0}}, false, false},
      {kClassSurfaceSeriesGroup, kClass3DSurfaceDataElement, {{2, 1.0}}, false, false},
  };
  // Point Z values differ from the series indices; X values from the point indices. The X range
  // is wider than the Z range, so X and Z units differ in scene length.
  const std::vector<std::vector<PointSpec>> points = {
      {{0.5, 5, 2.5, 1}, {1.5, 12, 2.5, 2}},
      {{0.5, -3, 1.5, 3}, {3.5, 8, 0.0, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Group);
    // Each case gets a chart of its own, so groups and elements of the previous type cannot turn
    // up in the counts.
    Chart = nullptr;
    Chart = MakeChart(kBarStyle);
    // The ranges are X -1 to 4, Y -4 to 16 and Z -1 to 3. All four points lie inside them, so none
    // may be skipped.
    const int source = AddPoints(points, -1, 4, -4, 16, -1, 3);
    CSeriesGroup* group = AddGroup(c.Group, source);
    ASSERT_NE(group, nullptr);
    ASSERT_TRUE(group->IsKindOf(c.Group));
    EXPECT_EQ(group->GetDataElementType(), c.Element);
    Paint(Chart);

    CAxisElement* x = group->FindAxis(kClassXAxisElement);
    CAxisElement* y = group->FindAxis(kClassYAxisElement);
    CAxisElement* z = group->FindAxis(kClassZAxisElement);
    ASSERT_TRUE(x && y && z);
    // The shared framework's axis pointers are only valid while drawing: set them for GetUnitWidth.
    group->XAxis = x, group->YAxis = y, group->ZAxis = z;
    const double width = UnitWidth(*group, c.Width);
    EXPECT_DOUBLE_EQ(group->GetUnitWidth(), width);
    // Cleared again, because outside drawing the group is not meant to hold axis pointers.
    group->XAxis = group->YAxis = group->ZAxis = nullptr;
    // With a minimum of zero both baselines would coincide and the ZeroBaseline column would prove
    // nothing.
    ASSERT_LT(y->Minimum, 0.0);
    const double base = Coord(y, c.ZeroBaseline ? 0.0 : y->Minimum);

    auto elements = Recorded(*group);
    ASSERT_EQ(elements.size(), 4u);
    for (RecordingElement* e : elements) {
      const int s = e->SeriesIndex, p = e->PointIndex;
      SCOPED_TRACE(testing::Message() << "series " << s << " point " << p);
      const PointSpec& spec = points[static_cast<size_t>(s)][static_cast<size_t>(p)];
      EXPECT_EQ(e->TypeId, c.Element);
      EXPECT_EQ(e->DrawCount, 1);
      EXPECT_DOUBLE_EQ(e->PosX, Coord(x, spec.X));
      // The data keeps the two rules apart: series 0 has point Z 2.5 against index 0, and the
      // second point of series 1 has Z 0 against index 1.
      EXPECT_DOUBLE_EQ(e->PosZ, Coord(z, c.OwnZ ? spec.Z : s));
      EXPECT_DOUBLE_EQ(e->PosY, base);
      // Height is a signed difference. For the value -3 a bar is measured from 0 towards -3, while
      // the other types measure the same value from the axis minimum.
      EXPECT_DOUBLE_EQ(e->Height, Coord(y, spec.Y) - base);
      EXPECT_DOUBLE_EQ(e->Width, width);
      EXPECT_DOUBLE_EQ(e->Value, spec.Y);
    }
    EXPECT_EQ(group->PlacedCount, 4);
  }
}

TEST_F(SeriesTypesTest, ScatteredPointsOutsideTheZRangeAreSkippedWhateverTheirSeries) {
  // Series 0 lies inside the Z range as an index, its point's own Z does not; series 5 the
  // other way round.
  std::vector<std::vector<PointSpec>> points(6);
  // The Z range is 0 to 2. A filter on the series index would keep this point and drop the one in
  // series 5, the reverse of what is expected.
  points[0] = {{1, 4, 7.0, 0}};
  points[5] = {{2, 6, 0.5, 0}};
  const int source = AddPoints(points, -1, 4, 0, 10, 0, 2);
  CSeriesGroup* group = AddGroup(kClassScatteredSeriesGroup, source);
  Paint(Chart);
  auto elements = Recorded(*group);
  // The skipped point still has an element; what tells it apart is a DrawCount of 0 and its
  // absence from PlacedCount.
  ASSERT_EQ(elements.size(), 2u);
  EXPECT_EQ(elements[0]->DrawCount, 0);
  EXPECT_EQ(elements[1]->DrawCount, 1);
  EXPECT_TRUE(elements[1]->IsShowing(5, 0));
  EXPECT_EQ(group->PlacedCount, 1);
}

TEST_F(SeriesTypesTest, StackedBarsStackThreeSeriesPerZPosition) {
  // Five series in stacks of three leave the second stack with two members, series 3 and 4. It is
  // still drawn, at Z value 1.
  const int source = AddValues({{5, 1}, {6, 2}, {4, 3}, {2, 7}, {3, 1}}, 3, 0, 20, 2);
  CSeriesGroup* group = AddGroup(kClassStackedBarSeriesGroup, source);
  EXPECT_EQ(group->GetStackSize(), 3u);
  Paint(Chart);

  CAxisElement* y = group->FindAxis(kClassYAxisElement);
  CAxisElement* z = group->FindAxis(kClassZAxisElement);
  struct Expect {
    int Series, Point;
    double ZValue, Bottom, Top;
  };
  // Bottom is the sum of the earlier series in the same stack and Top adds the series' own value.
  // At point 0 the values 5, 6 and 4 give 0 to 5, 5 to 11 and 11 to 15; series 3 starts again from
  // 0.
  const Expect expected[] = {
      {0, 0, 0, 0, 5},  {1, 0, 0, 5, 11}, {2, 0, 0, 11, 15}, {0, 1, 0, 0, 1},
      {1, 1, 0, 1, 3},  {2, 1, 0, 3, 6},  {3, 0, 1, 0, 2},   {4, 0, 1, 2, 5},
      {3, 1, 1, 0, 7},  {4, 1, 1, 7, 8},
  };
  for (const Expect& e : expected) {
    SCOPED_TRACE(testing::Message() << "series " << e.Series << " point " << e.Point);
    CDataElement* element = group->FindDataElement(e.Series, e.Point);
    ASSERT_NE(element, nullptr);
    EXPECT_DOUBLE_EQ(element->PosZ, Coord(z, e.ZValue));
    EXPECT_DOUBLE_EQ(element->PosY, Coord(y, e.Bottom));
    // Adding PosY back to a height that was itself a difference can round, hence a tolerance here
    // and not for the bottom.
    EXPECT_NEAR(element->PosY + element->Height, Coord(y, e.Top), 1e-12);
  }

  // The legend names all five series; the Z axis names none while series are stacked.
  EXPECT_EQ(group->GetLegendCount(1), 5);
  // The last argument of GetLegendText separates the legend (1) from the Z axis (0). The buffers
  // start as "x" so that the refused axis call is seen to empty its text, not just to leave it
  // alone.
  for (int s = 0; s < 5; ++s) {
    char text[32] = "x";
    EXPECT_TRUE(group->GetLegendText(s, text, sizeof text, 0, 1));
    EXPECT_EQ(std::string(text), "S" + std::to_string(s));
    char axisText[32] = "x";
    EXPECT_FALSE(group->GetLegendText(s, axisText, sizeof axisText, 0, 0));
    EXPECT_STREQ(axisText, "");
  }
  // With a stack size of 1 every series has a Z position of its own again, so the axis may name
  // it.
  group->SetStackSize(1);
  char text[32] = "";
  EXPECT_TRUE(group->GetLegendText(3, text, sizeof text, 0, 0));
  EXPECT_STREQ(text, "S3");
}

TEST_F(SeriesTypesTest, StockItemsAreTwoBarsMeetingAtTheMiddleSeries) {
  // Two items: series (0, 1, 2) at Z 0 and (3, 4, 5) at Z 1.
  const int source = AddValues({{2, 3}, {5, 6}, {9, 8}, {1, 2}, {4, 4}, {7, 5}}, 3, 0, 10, 2);
  CSeriesGroup* group = AddGroup(kClassStockSeriesGroup, source);
  // Point 1 of series 5 gets its own colour, which must reach the upper bar of the second item,
  // elements[5] below.
  SourceOf(group)->SetPointColorF(1, 5, 0.0f, 1.0f, 0.0f);
  HidePoint(*SourceOf(group), 1, 1);  // the middle value of item 0, point 1: no bars there
  Paint(Chart);

  CAxisElement* x = group->FindAxis(kClassXAxisElement);
  CAxisElement* y = group->FindAxis(kClassYAxisElement);
  CAxisElement* z = group->FindAxis(kClassZAxisElement);
  // The width depends on the X and Z axes, and the pointers are set just for this measurement.
  group->XAxis = x, group->ZAxis = z;
  const double width = UnitWidth(*group, {{0, 0.7}, {2, 0.6}});
  group->XAxis = group->ZAxis = nullptr;

  struct Expect {
    int Series, Point;
    double Middle, Value, ZValue;
  };
  // Two items of two points with two bars each would make eight. Hiding the middle value of item 0
  // at point 1 removes both of its bars, which leaves six. The middle series 1 and 4 have no rows,
  // since they serve as the base of the others.
  const Expect expected[] = {
      {0, 0, 5, 2, 0}, {2, 0, 5, 9, 0}, {3, 0, 4, 1, 1},
      {5, 0, 4, 7, 1}, {3, 1, 4, 2, 1}, {5, 1, 4, 5, 1},
  };
  auto elements = Recorded(*group);
  ASSERT_EQ(elements.size(), std::size(expected));
  // Elements are matched by position, so the order of creation is checked too: point by point,
  // then item by item, low series before high.
  for (size_t n = 0; n < elements.size(); ++n) {
    const Expect& e = expected[n];
    SCOPED_TRACE(testing::Message() << "series " << e.Series << " point " << e.Point);
    RecordingElement* element = elements[n];
    EXPECT_TRUE(element->IsShowing(e.Series, e.Point));
    EXPECT_EQ(element->TypeId, kClass3DBarDataElement);
    EXPECT_EQ(element->DrawCount, 1);
    EXPECT_DOUBLE_EQ(element->PosX, Coord(x, e.Point));
    EXPECT_DOUBLE_EQ(element->PosY, Coord(y, e.Middle));
    // Both bars start at the middle and the sign gives the direction. In item 0, point 0, the
    // middle is 5: the bar for 2 has a negative height and the bar for 9 a positive one.
    EXPECT_DOUBLE_EQ(element->Height, Coord(y, e.Value) - Coord(y, e.Middle));
    EXPECT_DOUBLE_EQ(element->PosZ, Coord(z, e.ZValue));
    EXPECT_DOUBLE_EQ(element->Width, width);
    EXPECT_DOUBLE_EQ(element->Value, e.Value);
  }
  EXPECT_LT(elements[2]->Height, 0.0);  // the low bar points down from the middle
  EXPECT_EQ(elements[5]->FillColor1[1], 1.0f);
  EXPECT_EQ(elements[5]->FillColor1[0], 0.0f);

  // Legend: one entry per item, named and coloured after its first series.
  SourceOf(group)->SetSeriesColorF(3, 1.0f, 0.0f, 0.0f);
  EXPECT_EQ(group->GetLegendCount(1), 2);
  char text[32] = "";
  EXPECT_TRUE(group->GetLegendText(1, text, sizeof text, 0, 1));
  EXPECT_STREQ(text, "S3");
  EXPECT_TRUE(group->GetLegendText(0, text, sizeof text, 0, 0));
  EXPECT_STREQ(text, "S0");
  float r = 0, g = 0, b = 0;
  EXPECT_TRUE(group->GetLegendColor(1, r, g, b));
  EXPECT_EQ(r, 1.0f);
  // Renaming a legend entry writes through to the data source: entry 1 stands for series 3, so
  // that series' label changes.
  EXPECT_TRUE(group->SetLegendText(1, "Item B", 0));
  char name[32] = "";
  SourceOf(group)->GetLabel(name, sizeof name, 3, 2);
  EXPECT_STREQ(name, "Item B");
  int series = 0;
  // The call returns 0 for success and hands back the item's first series: entry 1 times three
  // series gives 3.
  EXPECT_EQ(group->GetLegendEntry(1, series), 0);
  EXPECT_EQ(series, 3);
}

TEST_F(SeriesTypesTest, StockWithoutACompleteItemIgnoresTheRest) {
  struct Case {
    std::vector<std::vector<double>> Values;
    size_t Elements;
    int Entries;
  };
  // Four series make one complete item, so two bars and one legend entry. Two series make none, so
  // the group stays empty without failing.
  const Case cases[] = {
      {{{2}, {5}, {9}, {1}}, 2, 1},  // series 3 is ignored
      {{{2}, {5}}, 0, 0},            // two series draw nothing
  };
  for (const Case& c : cases) {
    Chart = nullptr;
    Chart = MakeChart(kBarStyle);
    CSeriesGroup* group = AddGroup(kClassStockSeriesGroup, AddValues(c.Values, 3, 0, 10, 2));
    Paint(Chart);
    EXPECT_EQ(Recorded(*group).size(), c.Elements);
    // Holds for both rows: in the first series 3 exists but belongs to no complete item, in the
    // second it does not exist.
    EXPECT_EQ(group->FindDataElement(3, 0), nullptr);
    EXPECT_EQ(group->GetLegendCount(1), c.Entries);
  }
}

TEST_F(SeriesTypesTest, PointSpheresTakeASixteenthOfTheYAxis) {
  auto* point =
      static_cast<CPointSeriesGroup*>(AddGroup(kClassPointSeriesGroup,
                                               AddValues({{1}}, 3, 0, 8, 2)));
  // The radius before any drawing. The value taken from the Y axis replaces it during Paint, so a
  // caller that needs the real size must paint first.
  EXPECT_FLOAT_EQ(point->SphereRadius, 0.05f);
  Paint(Chart);
  CAxisElement* y = point->FindAxis(kClassYAxisElement);
  const double length = std::fabs(Coord(y, y->Maximum) - Coord(y, y->Minimum));
  // Rules out a collapsed axis, on which a sixteenth of the length would say nothing.
  ASSERT_GT(length, 0.0001);
  EXPECT_FLOAT_EQ(point->SphereRadius, static_cast<float>(length / 16));

  point->SetSphereParams(2.5f, 30, 12);
  float radius = 0, factor = 0;
  int slices = 0, stacks = 0;
  point->GetSphereParams(radius, factor, slices, stacks);
  EXPECT_FLOAT_EQ(radius, point->SphereRadius);
  EXPECT_EQ(factor, 2.5f);
  EXPECT_EQ(slices, 30);
  EXPECT_EQ(stacks, 12);
  EXPECT_NE(point->GetQuadric(), nullptr);

  // Bubbles: the mean of the smallest and the largest size.
  auto* bubble = static_cast<CBubbleSeriesGroup*>(
      AddGroup(kClassBubbleSeriesGroup,
               AddPoints({{{0, 1, 0, 4}, {1, 2, 0, 7}}, {{0, 3, 1, 16}}}, -1, 3, 0, 8, -1, 2)));
  // Before the first Paint the mean is 1; it is worked out from the data while drawing.
  EXPECT_EQ(bubble->GetMeanSize(), 1.0f);
  Paint(Chart);
  // Sizes 4, 7 and 16 give (4 + 16) / 2 = 10. The average of all three would be 9, so the middle
  // size shows which rule applies.
  EXPECT_EQ(bubble->GetMeanSize(), 10.0f);
  EXPECT_FLOAT_EQ(bubble->SphereRadius, point->SphereRadius);
}

TEST_F(SeriesTypesTest, SurfaceGivesEverySeriesItsOwnReferenceToTheFirstPicture) {
  // mkdtemp writes the generated name over the X characters, so this must be a writable array and
  // not a pointer to a literal.
  char pattern[] = "/tmp/velmar-surface-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string directory = pattern;
  CSeriesGroup* surface =
      AddGroup(kClassSurfaceSeriesGroup, AddValues({{1}, {2}, {3}}, 3, 0, 8, 3));

  // No picture: nothing happens.
  Window->TextureTable.SetTexturesDirectory(directory);
  surface->ApplyDefaultStyle();
  // Starts at -1 so that the 0 below must have been written by the call.
  int texture = -1;
  SourceOf(surface)->GetSeriesTexture(0, texture);
  EXPECT_EQ(texture, 0);

  WriteRedPicture(directory + "/stone.bmp");
  surface->ApplyDefaultStyle();
  int ids[3] = {};
  for (int s = 0; s < 3; ++s) SourceOf(surface)->GetSeriesTexture(s, ids[s]);
  ASSERT_NE(ids[0], 0);
  EXPECT_EQ(ids[1], ids[0]);
  EXPECT_EQ(ids[2], ids[0]);
  // The three series share one texture id but hold a reference each, so releasing one series'
  // texture leaves the other two valid.
  EXPECT_EQ(Window->TextureTable.ReferenceCount(ids[0]), 3);

  // Applying it again replaces each series' reference: the count stays.
  surface->ApplyDefaultStyle();
  EXPECT_EQ(Window->TextureTable.ReferenceCount(ids[0]), 3);
  std::filesystem::remove_all(directory);
}

TEST_F(SeriesTypesTest, ClassIdsFollowTheirBases) {
  struct Case {
    int32_t Type;
    std::vector<int32_t> Kinds;
  };
  const Case cases[] = {
      {kClassBarSeriesGroup, {8, 7, 3}},
      {kClassStackedBarSeriesGroup, {13, 8, 7}},
      {kClassStockSeriesGroup, {12, 8, 7}},
      {kClassPointSeriesGroup, {10, 7}},
      {kClassScatteredSeriesGroup, {11, 10, 7}},
      {kClassBubbleSeriesGroup, {9, 10, 7}},
      {kClassLineSeriesGroup, {16, 7}},
      {kClassAreaSeriesGroup, {17, 16, 7}},
      {kClassSurfaceSeriesGroup, {18, 17, 16, 7}},
  };
  Chart = MakeChart(kBarStyle);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Type);
    // The group is never added to the chart, so the test owns it and has to delete it.
    std::unique_ptr<CSeriesGroup> group(MakeTestableGroup(c.Type, Chart, Chart));
    // Trying every id catches a kind too many as well as one missing, such as a bar group that
    // claims to be a stacked one.
    for (int32_t id = 0; id < kTypeIdCount; ++id) {
      const bool expected = std::find(c.Kinds.begin(), c.Kinds.end(), id) != c.Kinds.end() ||
                            id == kClassElementGroup || id == kClassChartNode ||
                            id == kClassChartObject;
      EXPECT_EQ(group->IsKindOf(id), expected) << id;
    }
  }
}

// Drawn for real with the program's data elements: every type shows its points in their series'
// colour, and nothing of them once the points are hidden.
TEST_F(SeriesTypesTest, EachTypeShowsItsPointsInTheirColour) {
  // Strong red with hardly any green or blue, so that grey, white and black parts of the chart are
  // not counted.
  auto reddish = [](int r, int g, int b) { return r > 100 && g < 40 && b < 40; };
  for (int32_t type : {kClassBarSeriesGroup, kClassStackedBarSeriesGroup, kClassStockSeriesGroup,
                       kClassPointSeriesGroup, kClassScatteredSeriesGroup,
                       kClassBubbleSeriesGroup, kClassLineSeriesGroup, kClassAreaSeriesGroup,
                       kClassSurfaceSeriesGroup}) {
    SCOPED_TRACE(type);
    Chart = nullptr;
    Chart = MakeChart(kBarStyle);
    // Lighting would shade the series colour and could push its pixels outside the limits of
    // reddish.
    Chart->LightingOff = 1;
    const int source = AddPoints({{{0, 2, 0, 1}, {1, 6, 0, 3}, {2, 4, 0, 2}},
                                  {{0, 3, 1, 2}, {1, 5, 1, 1}, {2, 7, 1, 3}},
                                  {{0, 5, 2, 3}, {1, 8, 2, 2}, {2, 9, 2, 1}}},
                                 -1, 3, 0, 20, -1, 3);
    CSeriesGroup* group = AddGroup<true>(type, source);
    for (int s = 0; s < 3; ++s) SourceOf(group)->SetSeriesColorF(s, 1.0f, 0.0f, 0.0f);
    Paint(Chart);
    // Asks for a fair number of pixels and not an exact one, as the area covered differs with the
    // type.
    EXPECT_GT(CountPixels(reddish), 100);

    for (int s = 0; s < 3; ++s)
      for (int p = 0; p < 3; ++p) HidePoint(*SourceOf(group), p, s);
    Paint(Chart);
    // Proves that the red counted before came from the points: with all nine hidden, no other part
    // of the chart may show it.
    EXPECT_EQ(CountPixels(reddish), 0);
  }
}
