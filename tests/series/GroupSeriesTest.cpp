// The series group framework with a small bar-like group: the layout of points into data
// elements, the registry of element numbers, the FindObject rule, ranges, unit width, point
// positions, legend answers and the persisted form.
#include <gtest/gtest.h>

#include <cmath>

#include "series/GroupSceneFixture.h"
#include "furniture/StringElement.h"
#include "persist/Archive.h"

using namespace groups_test;

namespace {

// List order is the order in which the layout made the elements, so the tests index the result as
// series by series, point by point. The cast is unchecked and relies on
// TestSeriesGroup::CreateObject making a TestDataElement for the group's ElementType.
std::vector<TestDataElement*> DataElements(CSeriesGroup& group) {
  std::vector<TestDataElement*> out;
  for (CElement* element : group.ElementItems()) out.push_back(static_cast<TestDataElement*>(element));
  return out;
}

// Scene coordinate of an axis value, with 0 left in place if the axis writes nothing. Expected
// positions go through the same axis as the layout, so the tests check which value is mapped and
// not the mapping itself.
double Coord(CAxisElement* axis, double value) {
  double c = 0.0;
  axis->ValueCoordinate(value, c);
  return c;
}

// Reads the point, changes the flag and writes it back, so that value and label survive. The order
// is point, then series. A failed ASSERT leaves just this helper and the calling test runs on.
void HidePoint(CDataSource& source, int p, int s, int hidden) {
  CDataPoint point;
  ASSERT_EQ(source.GetPoint(p, s, point), 0);
  point.Hidden = hidden;
  ASSERT_EQ(source.SetPoint(p, s, point), 0);
}

}  // namespace

// Adds the bar chart, its source and the group under test to the window scene. MakeGroup does not
// paint, so a test can still change the element type, stack size or ranges before the first
// layout.
class SeriesGroupTest : public GroupSceneTest {
 protected:
  // The bar chart's furniture with one test group on a source of these series.
  TestSeriesGroup* MakeGroup(const std::vector<std::vector<double>>& series, double xMax = 5,
                             int32_t groupType = kClassBarSeriesGroup, double zMax = 3) {
    // A second call in one test makes another chart and source. Chart and SourceId then refer to
    // the new pair, and Source() and Paint(Chart) follow them.
    Chart = MakeChart(kBarStyle);
    // X is the point index and Z the series index. Both ranges start at -1, so index 0 lies one
    // unit inside the axis.
    SourceId = AddSource(series, -1, xMax, 0, 20, -1, zMax);
    return AddSeriesGroup(Chart, SourceId, groupType);
  }
  CDataSource* Source() const { return Window->FindDataSource(SourceId); }

  // Comes from the window, and nothing in the fixture deletes it.
  CChart* Chart = nullptr;
  int SourceId = -1;
};

// With two series of three points, element n stands for series n / 3 and point n % 3. Element 4 is
// therefore series 1, point 1, with the value -2.
TEST_F(SeriesGroupTest, LayoutPlacesEachVisiblePointFromTheAxes) {
  TestSeriesGroup* group = MakeGroup({{5, 6, 4}, {11, -2, 9}});
  // Point 1 of series 0 becomes element 1, and point 2 of series 1 becomes element 5. The colour
  // and label are looked for there further down.
  Source()->SetPointColorF(1, 0, 1.0f, 0.0f, 0.0f);
  Source()->SetPointLabel(2, 1, "nine");
  Paint(Chart);
  auto elements = DataElements(*group);
  ASSERT_EQ(elements.size(), 6u);
  // Elements made during the draw give their constructor's number back: no gaps, 0, 1, 2, ...
  for (int n = 0; n < 6; ++n) EXPECT_EQ(elements[static_cast<size_t>(n)]->InstanceNo, n);

  // The next draw makes no element and numbers them the same.
  Paint(Chart);
  EXPECT_EQ(DataElements(*group).size(), 6u);
  CAxisElement* x = group->FindAxis(kClassXAxisElement);
  CAxisElement* y = group->FindAxis(kClassYAxisElement);
  CAxisElement* z = group->FindAxis(kClassZAxisElement);
  ASSERT_TRUE(x && y && z);
  // Without WidthPairs the base group's width rule applies: 1/1.4 of one Z unit, measured from the
  // axis minimum. The absolute value keeps the width positive whichever way the coordinates run.
  const double width = std::fabs(Coord(z, z->Minimum + 1 / 1.4) - Coord(z, z->Minimum));
  const double baseline = Coord(y, 0.0);
  const double values[2][3] = {{5, 6, 4}, {11, -2, 9}};
  for (int n = 0; n < 6; ++n) {
    SCOPED_TRACE(n);
    const int s = n / 3, p = n % 3;
    TestDataElement* e = elements[static_cast<size_t>(n)];
    EXPECT_EQ(e->DrawCount, 2);
    EXPECT_EQ(e->InstanceNo, n);
    EXPECT_TRUE(e->IsShowing(s, p));
    EXPECT_EQ(e->DataSeries, s);
    EXPECT_EQ(e->DataPoint, p);
    EXPECT_DOUBLE_EQ(e->Value, values[s][p]);
    EXPECT_DOUBLE_EQ(e->PosX, Coord(x, p));
    EXPECT_DOUBLE_EQ(e->PosZ, Coord(z, s));
    EXPECT_DOUBLE_EQ(e->PosY, baseline);
    // The height is a signed difference of coordinates, not of values.
    EXPECT_DOUBLE_EQ(e->Height, Coord(y, values[s][p]) - baseline);
    EXPECT_DOUBLE_EQ(e->Width, width);
    SeriesPointPair pair;
    ASSERT_TRUE(group->RegisteredPoint(n, pair));
    EXPECT_EQ(pair.Series, s);
    EXPECT_EQ(pair.Point, p);
  }
  // The value -2 is also below the source's Y range of 0 to 20, yet the point is still placed.
  // Being outside the Y range does not drop a point the way the X range does.
  EXPECT_LT(elements[4]->Height, 0.0);  // below the baseline
  EXPECT_EQ(group->FirstInstance, 0);
  EXPECT_EQ(group->PlacedCount, 6);
  EXPECT_FLOAT_EQ(elements[1]->FillColor1[0], 1.0f);
  EXPECT_FLOAT_EQ(elements[1]->FillColor1[1], 0.0f);
  ASSERT_NE(elements[5]->DataLabel, nullptr);
  EXPECT_STREQ(elements[5]->DataLabel, "nine");

  // Labels take a fifth of the unit width in window pixels.
  const SceneRectangle scene = group->GetSceneRect();
  // Pixels per scene unit, times the unit width, times 0.2.
  const PixelRectangle pixels = group->GetPixelRect();
  EXPECT_FLOAT_EQ(group->GetLabelHeight(),
                  static_cast<float>((pixels.Right - pixels.Left) / (scene.XRight - scene.XLeft) *
                                     width * 0.2));
  // The group lays out in the 3D box's rectangles.
  EXPECT_EQ(scene, BoxOf(Chart)->GetSceneRect());
}

TEST_F(SeriesGroupTest, BaselineIsZeroForBarsAndTheAxisMinimumOtherwise) {
  TestSeriesGroup* group = MakeGroup({{5, 2}});
  Paint(Chart);
  CAxisElement* y = group->FindAxis(kClassYAxisElement);
  EXPECT_DOUBLE_EQ(DataElements(*group)[0]->PosY, Coord(y, 0.0));

  // Logarithmic: the axis minimum (0 has no place on it).
  Source()->SetAxisRange(1, 100, 1);
  // The source range was moved to 1..100 first, since a logarithmic axis needs a minimum above
  // zero.
  y->Logarithmic = 1;
  Paint(Chart);
  ASSERT_GT(y->Minimum, 0.0);
  EXPECT_DOUBLE_EQ(DataElements(*group)[0]->PosY, Coord(y, y->Minimum));
  EXPECT_DOUBLE_EQ(DataElements(*group)[1]->Height, Coord(y, 2) - Coord(y, y->Minimum));

  // Another element type: the minimum on a linear axis too.
  TestSeriesGroup* points = MakeGroup({{5, 2}});
  // Must be set before the first Paint, because the layout asks the group for the type when it
  // makes its elements.
  points->ElementType = kClass3DPointDataElement;
  // Source() is now the second group's source. A negative minimum keeps the minimum and zero
  // apart; with a range starting at 0 both baselines would give the same PosY and the check would
  // prove nothing.
  Source()->SetAxisRange(-4, 8, 1);
  Paint(Chart);
  y = points->FindAxis(kClassYAxisElement);
  CDataElement* point = points->FindDataElement(0, 0);
  ASSERT_NE(point, nullptr);
  EXPECT_EQ(point->TypeId, kClass3DPointDataElement);
  ASSERT_LT(y->Minimum, 0.0);
  EXPECT_DOUBLE_EQ(point->PosY, Coord(y, y->Minimum));
}

// With a stack size of 3, series 0 to 2 form stack 0 and all stand at Z 0. Each element starts at
// the sum of those below: 5, then 5 + 6 = 11, then 11 + 4 = 15 as the top. Value keeps the point's
// own number.
TEST_F(SeriesGroupTest, StackedSeriesShareAZPositionAndStandOnEachOther) {
  TestSeriesGroup* group = MakeGroup({{5}, {6}, {4}}, 5, kClassStackedBarSeriesGroup, 1);
  group->SetStackSize(3);
  Paint(Chart);
  auto elements = DataElements(*group);
  ASSERT_EQ(elements.size(), 3u);
  CAxisElement* y = group->FindAxis(kClassYAxisElement);
  CAxisElement* z = group->FindAxis(kClassZAxisElement);
  for (TestDataElement* e : elements) EXPECT_DOUBLE_EQ(e->PosZ, Coord(z, 0.0));
  EXPECT_DOUBLE_EQ(elements[0]->PosY, Coord(y, 0));
  EXPECT_DOUBLE_EQ(elements[0]->Height, Coord(y, 5) - Coord(y, 0));
  EXPECT_DOUBLE_EQ(elements[1]->PosY, Coord(y, 5));
  EXPECT_DOUBLE_EQ(elements[1]->Height, Coord(y, 11) - Coord(y, 5));
  EXPECT_DOUBLE_EQ(elements[2]->PosY, Coord(y, 11));
  EXPECT_DOUBLE_EQ(elements[2]->Height, Coord(y, 15) - Coord(y, 11));
  EXPECT_DOUBLE_EQ(elements[2]->Value, 4.0);
}

TEST_F(SeriesGroupTest, HiddenAndOutOfRangePointsAreNotNumbered) {
  TestSeriesGroup* group = MakeGroup({{5, 6, 4, 7}}, 2.5);  // X range -1 .. 2.5: point 3 is out
  Paint(Chart);
  auto elements = DataElements(*group);
  // The point out of range still gets an element, but no number and no draw: four elements, three
  // placed.
  ASSERT_EQ(elements.size(), 4u);
  EXPECT_EQ(group->PlacedCount, 3);
  EXPECT_EQ(elements[3]->DrawCount, 0);

  HidePoint(*Source(), 1, 0, 1);
  Paint(Chart);
  Paint(Chart);
  // Elements stay (and are not made again), the numbers after the hidden point move down.
  EXPECT_EQ(DataElements(*group).size(), 4u);
  // The one draw dates from before the point was hidden.
  EXPECT_EQ(elements[1]->DrawCount, 1);
  // Points 0 and 2 are left, so the element of point 2 drops from number 2 to 1, and the registry
  // maps 1 to point 2.
  EXPECT_EQ(elements[2]->InstanceNo, 1);
  EXPECT_EQ(group->PlacedCount, 2);
  SeriesPointPair pair;
  ASSERT_TRUE(group->RegisteredPoint(1, pair));
  EXPECT_EQ(pair.Point, 2);
}

TEST_F(SeriesGroupTest, RegistryGrowsBeyond256Elements) {
  std::vector<double> values(300);
  // Values of 0 to 16 stay inside the Y range of 0 to 20.
  for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<double>(i % 17);
  TestSeriesGroup* group = MakeGroup({values}, 300);
  Paint(Chart);
  Paint(Chart);
  EXPECT_EQ(group->PlacedCount, 300);
  EXPECT_GE(group->RegistryCapacity, 300);
  // Capacity comes in steps of 128, so 300 entries need at least 384.
  EXPECT_EQ(group->RegistryCapacity % 128, 0);
  // The numbers on both sides of 256 show that entries made before the growth survive it. With a
  // single series the element number equals the point index.
  for (int n : {0, 255, 256, 299}) {
    SeriesPointPair pair;
    ASSERT_TRUE(group->RegisteredPoint(n, pair));
    EXPECT_EQ(pair.Point, n);
  }
}

TEST_F(SeriesGroupTest, FindObjectAddressesThePointANumberShowed) {
  TestSeriesGroup* group = MakeGroup({{5, 6, 4}, {7, 8, 9}});
  Paint(Chart);
  // Series 0 keeps numbers 0 to 2. Series 1 loses its point 0, so number 3 now means series 1,
  // point 1, and number 4 its point 2.
  HidePoint(*Source(), 0, 1, 1);
  Paint(Chart);  // a draw that creates nothing: numbers 0..4 for the five visible points

  CChartObject* found = nullptr;
  ASSERT_TRUE(Chart->FindInChart(kClass3DBarDataElement, 3, found));
  auto* element = static_cast<CDataElement*>(found);
  EXPECT_EQ(element->InstanceNo, 3);
  EXPECT_EQ(element->DataSeries, 1);
  EXPECT_EQ(element->DataPoint, 1);

  // A number of the last draw that no element carries: the first element stands in for it.
  element->InstanceNo = 77;
  // Together with the changed InstanceNo this leaves no element that answers to number 3.
  element->SetDataAddress(0, 0);
  ASSERT_TRUE(Chart->FindInChart(kClass3DBarDataElement, 3, found));
  // The lookup has a side effect here: it gives the first element the number and data address that
  // were asked for.
  auto* first = static_cast<CDataElement*>(group->Elements.GetHead()->Item);
  EXPECT_EQ(found, first);
  EXPECT_EQ(first->InstanceNo, 3);
  EXPECT_EQ(first->DataSeries, 1);
  EXPECT_EQ(first->DataPoint, 1);

  // Outside the last draw's numbers, or another type: nothing.
  EXPECT_FALSE(Chart->FindInChart(kClass3DBarDataElement, 5, found));
  EXPECT_FALSE(Chart->FindInChart(kClass3DPointDataElement, 1, found));
  // The group itself is found as always.
  EXPECT_TRUE(Chart->FindInChart(kClassBarSeriesGroup, group->InstanceNo, found));
  EXPECT_EQ(found, group);
}

TEST_F(SeriesGroupTest, NothingIsLaidOutWithoutSourceOrAxes) {
  TestSeriesGroup* group = MakeGroup({{5, 6}});
  // An id for which the test has added no source.
  group->SetDataSourceId(SourceId + 1);
  Paint(Chart);
  EXPECT_TRUE(group->Elements.IsEmpty());
  group->SetDataSourceId(SourceId);
  group->SetAxisInstances(0, 3, 0);  // no second Y axis
  Paint(Chart);
  EXPECT_TRUE(group->Elements.IsEmpty());
  EXPECT_EQ(group->FindAxis(kClassYAxisElement), nullptr);
  // A type that is not an axis gives null as well.
  EXPECT_EQ(group->FindAxis(kClassGridElement), nullptr);
  group->SetAxisInstances(0, 0, 0);
  Paint(Chart);
  EXPECT_EQ(group->Elements.GetCount(), 2);
  // The axis pointers are valid only while the group draws.
  EXPECT_EQ(group->XAxis, nullptr);
}

// Each case gives the group type, values and stack size, then the expected return code and ranges.
// X runs from -1 to the point count. Z runs from -1 to 2 for two bar series, and to 1 for one
// stack of three.
TEST_F(SeriesGroupTest, RecomputeRangesByGroupType) {
  struct Case {
    int32_t Type;
    std::vector<std::vector<double>> Series;
    uint32_t Stack;
    int Result;
    double X[2], Y[2], Z[2];
  };
  // The Y limits are the extremes widened by 15% of their span. Values from -2 to 6 span 8, so 1.2
  // is added at each end: -3.2 and 7.2. Without negative values the lower limit is 0. For the
  // stacks the span is 12 - 9 = 3, which gives 12 + 0.45. In the last case two series cannot fill
  // a stack of three, so the call returns 39 and changes nothing.
  const Case cases[] = {
      {kClassBarSeriesGroup, {{5, 6}, {-2, 3}}, 1, 0, {-1, 2}, {-3.2, 7.2}, {-1, 2}},
      {kClassBarSeriesGroup, {{5, 6}, {2, 3}}, 1, 0, {-1, 2}, {0, 6.6}, {-1, 2}},
      // Stacks of 9 and 12.
      {kClassStackedBarSeriesGroup, {{1, 2}, {3, 4}, {5, 6}}, 3, 0, {-1, 2}, {0, 12.45}, {-1, 1}},
      {kClassStockSeriesGroup, {{1}, {2}, {3}, {4}, {5}, {6}}, 1, 0, {-1, 1}, {0, 6.75}, {-1, 2}},
      {kClassPieSeriesGroup, {{5, 6}}, 1, 0, {7, 8}, {7, 8}, {7, 8}},  // untouched
      {kClassStackedBarSeriesGroup, {{1}, {2}}, 3, 39, {7, 8}, {7, 8}, {7, 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Type);
    TestSeriesGroup* group = MakeGroup(c.Series, 5, c.Type);
    group->SetStackSize(c.Stack);
    // A range that no computed result matches, so the cases that must leave the ranges alone can
    // be told from the others.
    for (int axis = 0; axis < 3; ++axis) Source()->SetAxisRange(7, 8, axis);
    EXPECT_EQ(group->RecomputeRanges(), c.Result);
    double lo = 0, hi = 0;
    Source()->GetAxisRange(lo, hi, 0);
    EXPECT_NEAR(lo, c.X[0], 1e-12);
    EXPECT_NEAR(hi, c.X[1], 1e-12);
    Source()->GetAxisRange(lo, hi, 1);
    EXPECT_NEAR(lo, c.Y[0], 1e-12);
    EXPECT_NEAR(hi, c.Y[1], 1e-12);
    Source()->GetAxisRange(lo, hi, 2);
    EXPECT_NEAR(lo, c.Z[0], 1e-12);
    EXPECT_NEAR(hi, c.Z[1], 1e-12);
  }
  // Has no data source and is never added to the chart, so it can live on the stack.
  TestSeriesGroup orphan(kClassBarSeriesGroup, Chart, Chart);
  EXPECT_EQ(orphan.RecomputeRanges(), 4);
}

TEST_F(SeriesGroupTest, UnitWidthIsTheSmallestOverTheWidthPairs) {
  TestSeriesGroup* group = MakeGroup({{5, 6}});
  EXPECT_DOUBLE_EQ(group->GetUnitWidth(), 1.0);  // no axis outside a draw
  Paint(Chart);
  // The group has its axis pointers just while it draws, so the test sets them by hand and clears
  // them at the end.
  group->XAxis = group->FindAxis(kClassXAxisElement);
  group->ZAxis = group->FindAxis(kClassZAxisElement);
  const double zWidth = std::fabs(Coord(group->ZAxis, -1 + 1 / 1.4) - Coord(group->ZAxis, -1));
  EXPECT_DOUBLE_EQ(group->GetUnitWidth(), zWidth);

  const double xWidth = std::fabs(Coord(group->XAxis, -1 + 1 / 2.0) - Coord(group->XAxis, -1));
  // Axis 0 is X and axis 2 is Z. GetWidthAxis returns 1 while another pair follows, which makes
  // GetUnitWidth go on to the second pair.
  group->WidthPairs = {{0, 2.0}, {2, 1.4}};
  EXPECT_DOUBLE_EQ(group->GetUnitWidth(), std::min(xWidth, zWidth));
  // A divisor of 0.5 widens the X share to two units, so Z gives the smaller width again.
  group->WidthPairs = {{0, 0.5}, {2, 1.4}};
  EXPECT_DOUBLE_EQ(group->GetUnitWidth(), zWidth);
  group->XAxis = group->ZAxis = nullptr;
}

TEST_F(SeriesGroupTest, PointPositionStepsBackOverHiddenPoints) {
  TestSeriesGroup* group = MakeGroup({{5, 6, 4}, {3, 2, 1}});
  Paint(Chart);
  HidePoint(*Source(), 1, 0, 1);
  double x, yBase, z, y;
  // Outside a draw no axis is set: only the outputs' zeros.
  EXPECT_TRUE(group->GetPointPosition(1, 0, x, yBase, z, y));
  EXPECT_EQ(x + yBase + z + y, 0.0);

  group->XAxis = group->FindAxis(kClassXAxisElement);
  group->YAxis = group->FindAxis(kClassYAxisElement);
  group->ZAxis = group->FindAxis(kClassZAxisElement);
  // Point 1 is hidden, so the search goes back to point 0 of the same series.
  ASSERT_TRUE(group->GetPointPosition(1, 0, x, yBase, z, y));
  EXPECT_DOUBLE_EQ(y, Coord(group->YAxis, 5));  // point 0's value
  EXPECT_DOUBLE_EQ(x, Coord(group->XAxis, 0));  // and its index
  EXPECT_DOUBLE_EQ(z, Coord(group->ZAxis, 0));
  EXPECT_DOUBLE_EQ(yBase, Coord(group->YAxis, group->YAxis->Minimum));
  ASSERT_TRUE(group->GetPointPosition(2, 1, x, yBase, z, y));
  EXPECT_DOUBLE_EQ(y, Coord(group->YAxis, 1));
  EXPECT_DOUBLE_EQ(z, Coord(group->ZAxis, 1));

  HidePoint(*Source(), 0, 0, 1);
  EXPECT_FALSE(group->GetPointPosition(1, 0, x, yBase, z, y));  // nothing before it
  EXPECT_FALSE(group->GetPointPosition(5, 1, x, yBase, z, y));  // no such point
  Source()->SetAxisRange(-1, 1.5, 0);
  // No draw follows that could carry the source's new range to the axis, so both are set. Index 2
  // is then beyond 1.5.
  group->XAxis->SetRange(-1, 1.5);
  EXPECT_FALSE(group->GetPointPosition(2, 1, x, yBase, z, y));  // X index outside the range
  group->SetDataSourceId(-1);
  EXPECT_FALSE(group->GetPointPosition(0, 1, x, yBase, z, y));
  group->XAxis = group->YAxis = group->ZAxis = nullptr;
}

TEST_F(SeriesGroupTest, LegendAnswersSkipEmptySeries) {
  TestSeriesGroup* group = MakeGroup({{1, 2, 3}, {}, {4, 5}});
  Source()->SetLabel("first", 0, 2);
  Source()->SetLabel("third", 2, 2);
  int series = 0;
  // Legend entries count the series that have points: entry 0 is series 0 and entry 1 is series 2.
  EXPECT_EQ(group->GetLegendEntry(1, series), 0);
  EXPECT_EQ(series, 2);
  EXPECT_EQ(group->GetLegendEntry(0, series), 0);
  EXPECT_EQ(series, 0);
  // There is no third series with points, so the result is not 0 and the series is set to -1.
  EXPECT_EQ(group->GetLegendEntry(2, series), 3);
  EXPECT_EQ(series, -1);
  // With 1 the empty series is counted too, with 0 it is left out.
  EXPECT_EQ(group->GetLegendCount(1), 3);
  EXPECT_EQ(group->GetLegendCount(0), 2);

  char text[64] = "junk";
  EXPECT_TRUE(group->GetLegendText(2, text, sizeof text, 0, 1));
  EXPECT_STREQ(text, "third");
  EXPECT_FALSE(group->GetLegendText(1, text, sizeof text, 0, 1));
  EXPECT_STREQ(text, "");
  // A fourth argument of 1 makes an empty series answer true.
  EXPECT_TRUE(group->GetLegendText(1, text, sizeof text, 1, 1));
  EXPECT_TRUE(group->GetLegendText(1, nullptr, 0, 0, 1));
  EXPECT_FALSE(group->SetLegendText(1, "x", 0));
  EXPECT_TRUE(group->SetLegendText(0, "renamed", 0));
  group->GetLegendText(0, text, sizeof text, 0, 1);
  EXPECT_STREQ(text, "renamed");

  // A series whose points are all hidden is empty as well; one shown point is enough.
  const auto hide = [&](int p, int hidden) {
    CDataPoint point;
    ASSERT_EQ(Source()->GetPoint(p, 2, point), 0);
    point.Hidden = hidden;
    ASSERT_EQ(Source()->SetPoint(p, 2, point), 0);
  };
  hide(0, 1);
  hide(1, 1);
  EXPECT_FALSE(group->GetLegendText(2, text, sizeof text, 0, 1));
  hide(1, 0);
  EXPECT_TRUE(group->GetLegendText(2, text, sizeof text, 0, 1));

  Source()->SetSeriesColorF(2, 0.0f, 1.0f, 0.0f);
  float r, g, b;
  EXPECT_TRUE(group->GetLegendColor(2, r, g, b));
  EXPECT_FLOAT_EQ(g, 1.0f);
  int texture = 5;
  EXPECT_TRUE(group->GetLegendTexture(0, texture));
  EXPECT_EQ(texture, 0);

  group->SetDataSourceId(-1);
  EXPECT_EQ(group->GetLegendCount(1), 0);
  EXPECT_EQ(group->GetLegendEntry(0, series), 0);
  // Fresh text in the buffer shows that the call clears it even when no source is bound.
  std::snprintf(text, sizeof text, "junk");
  EXPECT_TRUE(group->GetLegendText(0, text, sizeof text, 0, 1));
  EXPECT_STREQ(text, "");
}

TEST_F(SeriesGroupTest, DefaultStyleGivesLightSeriesColours) {
  TestSeriesGroup* group = MakeGroup({{1}, {2}, {3}, {4}});
  // MakeGroup does not apply the default style, so the test asks for it. Only the bounds of each
  // component are checked, not exact colours.
  group->ResetStyle();
  for (int s = 0; s < 4; ++s) {
    uint8_t r, g, b;
    ASSERT_EQ(Source()->GetSeriesColorB(s, r, g, b), 0);
    for (uint8_t c : {r, g, b}) {
      EXPECT_GE(c, 127);
      EXPECT_LE(c, 254);
    }
  }
}

TEST_F(SeriesGroupTest, SeriesElementsAndStackSize) {
  TestSeriesGroup* group = MakeGroup({{1, 2}});
  // GetSeriesElement makes the element on demand, even for series 1, which this source does not
  // have. FindSeriesElement just looks, so the list holds one element after all these calls.
  CDataElement* series1 = group->GetSeriesElement(1);
  ASSERT_NE(series1, nullptr);
  int s, p;
  series1->GetIdentityPair(s, p);
  EXPECT_EQ(s, 1);
  // A point of -1 marks an element that stands for a whole series.
  EXPECT_EQ(p, -1);
  EXPECT_EQ(group->GetSeriesElement(1), series1);
  EXPECT_EQ(group->FindSeriesElement(0), nullptr);
  EXPECT_EQ(group->SeriesElements.GetCount(), 1);

  Paint(Chart);
  // Marks the geometry as built by hand, so that a reset by SetStackSize becomes visible.
  for (CElement* e : group->ElementItems()) static_cast<CDataElement*>(e)->GeometryBuilt = 1;
  group->SetStackSize(1);  // unchanged: geometry stays
  EXPECT_EQ(static_cast<CDataElement*>(group->Elements.GetHead()->Item)->GeometryBuilt, 1);
  group->SetStackSize(0);  // counts as 1
  EXPECT_EQ(group->GetStackSize(), 1u);
  group->SetStackSize(2);
  for (CElement* e : group->ElementItems())
    EXPECT_EQ(static_cast<CDataElement*>(e)->GeometryBuilt, 0);

  int count = 0;
  // The group itself keeps the position of this walk, so two walks over one group must not be
  // nested.
  for (CDataElement* e = group->FirstDataElement(); e != nullptr; e = group->NextDataElement())
    ++count;
  EXPECT_EQ(count, 2);

  CStringElement* label = group->GetDataLabelElement();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->TypeId, kClassStringElement);
  EXPECT_EQ(label->GetAutoSize(), 0);
  EXPECT_EQ(label->GetCenterHorizontally(), 1);
  EXPECT_EQ(label->GetCenterVertically(), 0);
  EXPECT_EQ(label->FontPageOn, 1);
  EXPECT_EQ(label->TexturePageOn, 0);
}

TEST_F(SeriesGroupTest, RecordKeepsBindingLabelsAndSeriesElements) {
  TestSeriesGroup* group = MakeGroup({{1, 2}, {3}});
  group->SetAxisInstances(0, 1, 0);
  // Made before series 0 and given a line pattern of its own, so the reloaded element must be
  // matched by its series and not by its place in the list.
  group->GetSeriesElement(1)->SeriesLinePattern = 0;
  group->GetSeriesElement(0);
  group->GetDataLabelElement()->SetTextColor(1.0f, 0.0f, 0.0f);
  // Back to the first axes for the draws, because the layout makes no elements when an axis is not
  // found.
  group->SetAxisInstances(0, 0, 0);
  Paint(Chart);
  Paint(Chart);
  // Three different numbers, so that swapped fields would show after loading.
  group->SetAxisInstances(2, 1, 0);

  CMemoryArchive out(1024);
  out.SetSaveAll(1);
  ASSERT_EQ(group->Serialize(out), 0);
  std::vector<uint8_t> bytes(out.WrittenBytes());
  // SerializeBytes works in both directions: after this call it reads back what was written.
  out.Rewind(false);
  out.SerializeBytes(bytes.data(), bytes.size());

  auto load = [&](TestSeriesGroup& target, std::vector<uint8_t> data) {
    CMemoryArchive in(1024);
    // data() of an empty vector may be null, so the copy is skipped.
    if (!data.empty()) in.SerializeBytes(data.data(), data.size());
    in.Rewind(false);
    in.SetSaveAll(1);
    return target.Serialize(in);
  };
  // Given to the chart like any other group and not deleted here.
  auto* copy = new TestSeriesGroup(kClassBarSeriesGroup, Chart, Chart);
  Chart->AddSubGroup(copy);
  ASSERT_EQ(load(*copy, bytes), 0);
  EXPECT_EQ(copy->XAxisInstance, 2);
  EXPECT_EQ(copy->YAxisInstance, 1);
  EXPECT_EQ(copy->ZAxisInstance, 0);
  EXPECT_EQ(copy->GetDataSourceId(), SourceId);
  float r, g, b;
  copy->GetDataLabelElement()->GetTextColor(r, g, b);
  EXPECT_EQ(r, 1.0f);
  ASSERT_EQ(copy->SeriesElements.GetCount(), 2);
  CDataElement* series1 = copy->FindSeriesElement(1);
  ASSERT_NE(series1, nullptr);
  EXPECT_EQ(series1->SeriesLinePattern, 0);
  ASSERT_EQ(copy->Elements.GetCount(), 3);
  // Series 0 has two points, so the single point of series 1 is the third element, number 2.
  CDataElement* last = copy->FindDataElement(1, 0);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->DataSeries, 1);
  EXPECT_EQ(last->InstanceNo, 2);

  // Damaged records fail without harm: cut short, or a wild series element count.
  for (size_t cut : {size_t{8}, size_t{40}, bytes.size() / 2}) {
    // Each cut loads into a new group, so one failed load cannot affect the next.
    auto* broken = new TestSeriesGroup(kClassBarSeriesGroup, Chart, Chart);
    Chart->AddSubGroup(broken);
    EXPECT_NE(load(*broken, std::vector<uint8_t>(bytes.begin(), bytes.begin() + cut)), 0) << cut;
  }
}
