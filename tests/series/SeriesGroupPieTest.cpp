// The pie and sphere pie groups: slices of series 0 in point order, the collected slice (series
// index -999, "Collected Data") drawn last, the pie's shape, its legend and what a person sees.
#include <gtest/gtest.h>

#include "furniture/LegendElement.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <tuple>

#include "series/SeriesTypesFixture.h"
#include "furniture/StringElement.h"

using namespace series_test;

namespace {

// Area, pie, title, legend and 3D furniture, as the builder makes pies.
constexpr int32_t kPieStyle = 8222;
// The pie alone.
constexpr int32_t kBarePieStyle = 0x2;
// Slightly below 2 pi, by about eleven float steps at this size, so EXPECT_FLOAT_EQ on a full turn
// passes only if the group computes its angles with this same shortened constant.
constexpr double kTurn = 6.28318;

}  // namespace

class PieGroupTest : public SeriesTypesTest {
 protected:
  // Builds a pie whose series 0 has one point per value, with the index as x. Each call makes a
  // new chart and stores it in Chart, so draw counts start from zero and Paint(Chart) shows the
  // latest pie. With RealElements the slices are the program's own, and then Slices and Drawn must
  // not be used.
  template <bool RealElements = false>
  CPieSeriesGroup* AddPie(const std::vector<double>& values,
                          int32_t typeId = kClassPieSeriesGroup, int32_t style = kPieStyle) {
    Chart = MakeChart(style);
    std::vector<std::vector<PointSpec>> series(1);
    for (size_t i = 0; i < values.size(); ++i)
      series[0].push_back({static_cast<double>(i), values[i], 0, 0});
    const int source = AddPoints(series, -1, 8, 0, 10, -1, 1);
    CPieSeriesGroup* group =
        typeId == kClassSpherePieSeriesGroup
            ? static_cast<CPieSeriesGroup*>(
                  new Testable<CSpherePieSeriesGroup, RealElements>(typeId, Chart, Chart))
            : new Testable<CPieSeriesGroup, RealElements>(typeId, Chart, Chart);
    group->SetDataSourceId(source);
    group->SetAxisInstances(0, 0, 0);
    Chart->AddSubGroup(group);
    return group;
  }

  // The downcast is unchecked, so it holds only for groups made with RealElements false, where
  // CreateObject returns RecordingSlice for pie slices.
  static std::vector<RecordingSlice*> Slices(CSeriesGroup& group) {
    std::vector<RecordingSlice*> out;
    for (CElement* element : group.ElementItems())
      out.push_back(static_cast<RecordingSlice*>(element));
    return out;
  }

  // The slices drawn by the last paint, in drawing order.
  static std::vector<RecordingSlice*> Drawn(CSeriesGroup& group, int draws) {
    // DrawCount adds up over paints, so draws must be the number of paints so far; a slice that
    // missed one of them is left out.
    std::vector<RecordingSlice*> out;
    for (RecordingSlice* slice : Slices(group))
      if (slice->DrawCount == draws) out.push_back(slice);
    // The element list need not be in drawing order, but instance numbers are given out as slices
    // are placed, so sorting by them restores it.
    std::sort(out.begin(), out.end(),
              [](auto* a, auto* b) { return a->InstanceNo < b->InstanceNo; });
    return out;
  }
};

TEST_F(PieGroupTest, SmallValuesAreCollectedIntoOneSliceDrawnLast) {
  CPieSeriesGroup* pie = AddPie({2, 2, 2, 2, 2, 2, 1});
  // An absolute limit of 1.5 collects only the last point. The total is 13, so slice 2 runs from
  // 4/13 to 6/13 of a turn and the collected slice takes the last 1/13.
  pie->SetCollectMode(1, 1.5f);
  pie->SetCollectedColor(0.25f, 0.5f, 0.75f);
  // The point comes before the series here. The collected slice is exploded through point 0,
  // although the slice itself reports point 7 below.
  pie->SetSliceExploded(0, kCollectedSeries, 1);
  pie->SetSliceExploded(2, 0, 1);
  Paint(Chart);
  Paint(Chart);  // a draw that makes no element numbers them from 0

  auto slices = Drawn(*pie, 2);
  ASSERT_EQ(slices.size(), 7u);
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    RecordingSlice* slice = slices[static_cast<size_t>(i)];
    EXPECT_TRUE(slice->IsShowing(0, i));
    EXPECT_DOUBLE_EQ(slice->Value, 2.0);
    EXPECT_FLOAT_EQ(slice->StartAngle, static_cast<float>(2.0 * i * kTurn / 13));
    EXPECT_FLOAT_EQ(slice->EndAngle, static_cast<float>(2.0 * (i + 1) * kTurn / 13));
    EXPECT_EQ(slice->GetExploded(), i == 2 ? 1 : 0);
  }
  RecordingSlice* collected = slices[6];
  // The collected slice's point is the number of points in the series, one past the last real
  // index, so it cannot coincide with a real point.
  EXPECT_TRUE(collected->IsShowing(kCollectedSeries, 7));
  EXPECT_DOUBLE_EQ(collected->Value, 1.0);
  EXPECT_FLOAT_EQ(collected->StartAngle, static_cast<float>(12 * kTurn / 13));
  // The end angle is brought into -2 pi .. 2 pi by the slice: 6.28318 stays.
  EXPECT_FLOAT_EQ(collected->EndAngle, static_cast<float>(kTurn));
  EXPECT_EQ(collected->GetExploded(), 1);
  EXPECT_EQ(collected->FillColor1[0], 0.25f);
  EXPECT_EQ(collected->FillColor1[2], 0.75f);
  ASSERT_NE(collected->DataLabel, nullptr);
  EXPECT_STREQ(collected->DataLabel, "Collected Data");

  // The collected slice's number addresses series -999 for the pages.
  EXPECT_EQ(pie->PlacedCount, 7);
  SeriesPointPair pair;
  // Seven placed slices use the numbers FirstInstance to FirstInstance + 6, and the collected
  // slice, placed last, has the highest. The registry and the element found under that number must
  // give the same address.
  ASSERT_TRUE(pie->RegisteredPoint(pie->FirstInstance + 6, pair));
  EXPECT_EQ(pair.Series, kCollectedSeries);
  EXPECT_EQ(pair.Point, 7);
  CChartObject* found = nullptr;
  ASSERT_TRUE(Chart->FindInChart(kClass3DPieDataElement, pie->FirstInstance + 6, found));
  int series = 0, point = 0;
  static_cast<CDataElement*>(found)->GetDataAddress(series, point);
  EXPECT_EQ(series, kCollectedSeries);
  EXPECT_EQ(point, 7);
}

TEST_F(PieGroupTest, WhatIsCollectedAndWhatTakesASlice) {
  struct Case {
    const char* Name;
    std::vector<double> Values;
    int Absolute;
    float Limit;
    int HiddenPoint;
    double Total;
    // (series, point, value) of the slices in drawing order; angles follow from the values.
    std::vector<std::tuple<int, int, double>> Slices;
  };
  // With Absolute 0 the limit is a share of the total: 0.2 * 12 = 2.4, so both ones are collected
  // into a slice of 2 while 10 stays. Negative, zero and hidden values are left out of the total
  // too, as in 3 + 1 = 4, and are not collected even when they lie under the limit. A limit of 0
  // collects nothing.
  const Case cases[] = {
      {"percentage limit against the total", {10, 1, 1}, 0, 0.2f, -1, 12,
       {{0, 0, 10}, {kCollectedSeries, 3, 2}}},
      {"negative and zero values take no slice", {3, -2, 0, 1}, 0, 0.0f, -1, 4,
       {{0, 0, 3}, {0, 3, 1}}},
      {"a hidden point neither", {3, 5, 1}, 0, 0.0f, 1, 4, {{0, 0, 3}, {0, 2, 1}}},
      {"nothing positive draws nothing", {-3, 0}, 1, 1.5f, -1, 0, {}},
      {"everything collected is one whole slice", {1, 1}, 1, 1.5f, -1, 2,
       {{kCollectedSeries, 2, 2}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    CPieSeriesGroup* pie = AddPie(c.Values);
    pie->SetCollectMode(c.Absolute, c.Limit);
    // A HiddenPoint of -1 means that the case hides nothing.
    if (c.HiddenPoint >= 0) HidePoint(*SourceOf(pie), c.HiddenPoint, 0);
    Paint(Chart);
    EXPECT_DOUBLE_EQ(pie->GetPieTotal(), c.Total);
    auto slices = Drawn(*pie, 1);
    ASSERT_EQ(slices.size(), c.Slices.size());
    // Each slice must start where the one before it ended, so a running sum gives both angles: in
    // the first case 0 to 10/12 of a turn, then 10/12 to 1. The case with a total of 0 has no
    // slices, so the division is not reached.
    double sum = 0.0;
    for (size_t n = 0; n < slices.size(); ++n) {
      const auto [series, point, value] = c.Slices[n];
      EXPECT_TRUE(slices[n]->IsShowing(series, point)) << n;
      EXPECT_DOUBLE_EQ(slices[n]->Value, value);
      EXPECT_FLOAT_EQ(slices[n]->StartAngle, static_cast<float>(sum * kTurn / c.Total));
      sum += value;
      EXPECT_FLOAT_EQ(slices[n]->EndAngle, static_cast<float>(sum * kTurn / c.Total));
    }
  }
}

// Raising the collect limit leaves slices whose points are now collected: they must give up
// their numbers, which the slices placed in this draw take again, so that a number finds the
// slice that shows it (the Paste source, the "Paste (...)" text, template numbering).
TEST_F(PieGroupTest, CollectedSlicesKeepNoNumberThatAPlacedSliceTakes) {
  CPieSeriesGroup* pie = AddPie({2, 2, 1, 1, 2, 2});
  // This limit is below every value, so the first paint gives each of the six points its own slice
  // and number.
  pie->SetCollectMode(1, 0.5f);
  Paint(Chart);
  ASSERT_EQ(Drawn(*pie, 1).size(), 6u);

  // Points 2 and 3 now fall under the limit and share one collected slice, which leaves four plain
  // slices plus one, five in all.
  pie->SetCollectMode(1, 1.5f);
  Paint(Chart);
  ASSERT_EQ(pie->PlacedCount, 5);
  for (int n = 0; n < pie->PlacedCount; ++n) {
    SCOPED_TRACE(n);
    const int32_t number = pie->FirstInstance + n;
    SeriesPointPair pair;
    ASSERT_TRUE(pie->RegisteredPoint(number, pair));
    CChartObject* found = nullptr;
    ASSERT_TRUE(Chart->FindInChart(kClass3DPieDataElement, number, found));
    EXPECT_TRUE(static_cast<CDataElement*>(found)->IsShowing(pair.Series, pair.Point));
  }
  // Slices left over from the first paint may still be in the element list with their old address.
  // A number of -1 keeps them from being found in place of a slice placed in this draw.
  for (RecordingSlice* slice : Slices(*pie)) {
    if (slice->IsShowing(0, 2) || slice->IsShowing(0, 3)) {
      EXPECT_EQ(slice->InstanceNo, -1);
    }
  }
}

TEST_F(PieGroupTest, ShapeFollowsTheBoxAndTheSpherePieIsFullyRound) {
  for (int32_t type : {kClassPieSeriesGroup, kClassSpherePieSeriesGroup}) {
    SCOPED_TRACE(type);
    CPieSeriesGroup* pie = AddPie({3, 1}, type);
    EXPECT_FLOAT_EQ(pie->BevelFraction, type == kClassPieSeriesGroup ? 0.15f : 1.0f);
    Paint(Chart);
    const SceneRectangle box = pie->GetSceneRect();
    const double w = box.XRight - box.XLeft, h = box.YTop - box.YBottom;
    ASSERT_GT(w, 0.0);
    // The radius is 0.35 of the shorter side of the scene box, so the pie fits whichever way the
    // box is stretched.
    const auto radius = static_cast<float>(0.35 * std::min(w, h));
    float r = 0, thickness = 0, bevel = 0;
    int steps = 0, arc = 0;
    pie->GetPieShape(r, thickness, bevel, steps, arc);
    EXPECT_FLOAT_EQ(r, radius);
    // Both values equal 2 * radius * bevel: 0.3 of the radius for a bevel of 0.15, and the full
    // diameter for the sphere's bevel of 1.
    EXPECT_FLOAT_EQ(thickness, type == kClassPieSeriesGroup ? 0.3f * radius : 2 * radius);
    EXPECT_EQ(steps, 12);
    EXPECT_EQ(arc, 48);
    // Slices are given the plain thickness; the element scales by the pie's own.
    for (RecordingSlice* slice : Drawn(*pie, 1)) EXPECT_FLOAT_EQ(slice->Height, 0.3f * radius);
    // The label height is half the plain thickness converted to pixels by the box's horizontal
    // scale. It uses 0.3 of the radius for the sphere pie as well.
    const PixelRectangle pixels = pie->GetPixelRect();
    EXPECT_FLOAT_EQ(pie->GetLabelHeight(),
                    static_cast<float>((pixels.Right - pixels.Left) / w * (0.3f * radius) * 0.5));
  }
}

TEST_F(PieGroupTest, SetPieShapeKeepsIntsAboveZeroAndRebuildsOnlyOnRealChange) {
  CPieSeriesGroup* pie = AddPie({3, 1});
  Paint(Chart);
  // Recording slices don't build geometry when drawn, so the flag is set by hand. If it is still
  // set after SetPieShape, no rebuild was asked for.
  auto built = [&] {
    for (RecordingSlice* slice : Slices(*pie)) slice->GeometryBuilt = 1;
  };
  auto anyBuilt = [&] {
    for (RecordingSlice* slice : Slices(*pie))
      if (slice->GeometryBuilt) return true;
    return false;
  };
  float r, t, c;
  int steps, arc;
  pie->GetPieShape(r, t, c, steps, arc);

  built();
  // A radius change of 0.005 is too small to count, and the counts 0 and -3 are ignored, so the
  // flags survive and 12 and 48 remain.
  pie->SetPieShape(r + 0.005f, t, c, 0, -3);
  EXPECT_TRUE(anyBuilt());
  pie->GetPieShape(r, t, c, steps, arc);
  EXPECT_EQ(steps, 12);
  EXPECT_EQ(arc, 48);

  // Going from 12 to 5 steps is a real change and clears the flags on all slices, while the arc
  // count of 0 is again ignored.
  pie->SetPieShape(r, t, c, 5, 0);
  EXPECT_FALSE(anyBuilt());
  built();
  // Here 2 * 2.0 * 0.25 = 1.0 exceeds the requested 0.1, so the thickness becomes 1.0. The step
  // count stays at the 5 set before.
  pie->SetPieShape(2.0f, 0.1f, 0.25f, 0, 0);  // thickness raised to 2 R c
  pie->GetPieShape(r, t, c, steps, arc);
  EXPECT_FLOAT_EQ(t, 1.0f);
  EXPECT_EQ(steps, 5);
  EXPECT_FALSE(anyBuilt());
}

TEST_F(PieGroupTest, LegendListsVisiblePointsAndTheCollectedEntry) {
  CPieSeriesGroup* pie = AddPie({6, 1, 5, 4});
  CDataSource* source = SourceOf(pie);
  for (const char* label : {"North", "East", "South", "West"}) source->AppendLabel(0, label);
  pie->SetCollectMode(1, 1.5f);
  HidePoint(*source, 2, 0);
  source->SetPointColorF(3, 0, 0.0f, 1.0f, 0.0f);

  // An argument of 1 counts all the points, and 0 only those with a slice of their own. The
  // collected slice is in neither count.
  EXPECT_EQ(pie->GetLegendCount(1), 4);
  EXPECT_EQ(pie->GetLegendCount(0), 2);  // point 1 is collected, point 2 hidden
  int point = 0;
  // Positions run over the visible points only, so position 1 skips points 1 and 2 and yields
  // point 3. A position past the end yields 4 with point -1.
  EXPECT_EQ(pie->GetLegendEntry(1, point), 0);
  EXPECT_EQ(point, 3);
  EXPECT_EQ(pie->GetLegendEntry(2, point), 4);
  EXPECT_EQ(point, -1);

  char text[64] = "x";
  EXPECT_TRUE(pie->GetLegendText(3, text, sizeof text, 0, 1));
  EXPECT_STREQ(text, "West");
  // Without the fourth argument set, a collected point is refused and the buffer is emptied, so
  // the earlier "West" does not linger.
  EXPECT_FALSE(pie->GetLegendText(1, text, sizeof text, 0, 1));
  EXPECT_STREQ(text, "");
  EXPECT_TRUE(pie->GetLegendText(1, text, sizeof text, 1, 1));
  EXPECT_STREQ(text, "East");
  float r = 0, g = 0, b = 0;
  EXPECT_TRUE(pie->GetLegendColor(3, r, g, b));
  EXPECT_EQ(g, 1.0f);
  EXPECT_TRUE(pie->IsLegendEntryEmpty(1));
  EXPECT_TRUE(pie->IsLegendEntryEmpty(2));
  EXPECT_FALSE(pie->IsLegendEntryEmpty(0));

  // The chart's legend shows the visible points and, after them, the collected slice.
  int extra = 0;
  EXPECT_TRUE(pie->GetExtraLegendEntry(extra));
  EXPECT_EQ(extra, kCollectedSeries);
  auto* legend = new CLegendElement(kClassLegendElement, kWholeParent, Chart, Chart);
  ASSERT_TRUE(Chart->AddElement(legend));
  EXPECT_EQ(legend->VisibleNames(), (std::vector<std::string>{"North", "West", "Collected Data"}));
  Chart->DeleteElement(legend);

  // Entry -999 is the collected slice: its label, colour and texture live in the group.
  EXPECT_TRUE(pie->GetLegendText(kCollectedSeries, text, sizeof text, 0, 1));
  EXPECT_STREQ(text, "Collected Data");
  // A short buffer gets a cut but terminated text: four characters and the closing null.
  char small[5] = "";
  EXPECT_TRUE(pie->GetLegendText(kCollectedSeries, small, sizeof small, 0, 1));
  EXPECT_STREQ(small, "Coll");
  EXPECT_TRUE(pie->SetLegendText(kCollectedSeries, "The rest", 0));
  pie->GetCollectedLabel(text, sizeof text);
  EXPECT_STREQ(text, "The rest");
  pie->SetCollectedColor(0.5f, 0.25f, 1.0f);
  EXPECT_TRUE(pie->GetLegendColor(kCollectedSeries, r, g, b));
  EXPECT_EQ(r, 0.5f);
  EXPECT_EQ(g, 0.25f);
  int texture = -1;
  EXPECT_TRUE(pie->GetLegendTexture(kCollectedSeries, texture));
  EXPECT_EQ(texture, 0);

  // Renaming a visible entry renames the category; a collected one is refused.
  EXPECT_TRUE(pie->SetLegendText(0, "Up", 0));
  source->GetLabel(text, sizeof text, 0, 0);
  EXPECT_STREQ(text, "Up");
  EXPECT_FALSE(pie->SetLegendText(1, "Never", 0));

  // The collected label keeps at most 254 characters; null changes nothing.
  pie->SetCollectedLabel(std::string(300, 'x').c_str());
  // The buffer has room for more than 254 characters, so the cut seen here comes from storing the
  // label and not from copying it out.
  char longText[300] = "";
  pie->GetCollectedLabel(longText, sizeof longText);
  EXPECT_EQ(std::string(longText), std::string(254, 'x'));
  pie->SetCollectedLabel(nullptr);
  pie->GetCollectedLabel(longText, sizeof longText);
  EXPECT_EQ(std::strlen(longText), 254u);
}

TEST_F(PieGroupTest, StyleAndLabelSettings) {
  CPieSeriesGroup* pie = AddPie({3, 1, 2});
  CStringElement* label = pie->GetDataLabelElement();
  EXPECT_EQ(label->GetAutoSize(), 0);
  EXPECT_EQ(label->GetCenterHorizontally(), 0);
  EXPECT_EQ(label->GetCenterVertically(), 0);
  // The third argument switches on horizontal centring, which is off by default as checked above.
  pie->SetLabelShift(2.0f, -1.0f, 1);
  float radiusShift = 0, verticalShift = 0;
  pie->GetLabelShift(radiusShift, verticalShift);
  EXPECT_EQ(radiusShift, 2.0f);
  EXPECT_EQ(verticalShift, -1.0f);
  EXPECT_EQ(label->GetCenterHorizontally(), 1);

  pie->ApplyDefaultStyle();
  for (int i = 0; i < 3; ++i) {
    uint8_t r = 0, g = 0, b = 0;
    SourceOf(pie)->GetPointColorB(i, 0, r, g, b);
    // The smallest channel being at least 127 means that all three are, so default colours are
    // light. The collected colour keeps the same bound, as a fraction of 255.
    EXPECT_GE(std::min({r, g, b}), 127);
  }
  float r = 0, g = 0, b = 0;
  pie->GetCollectedColor(r, g, b);
  EXPECT_GE(std::min({r, g, b}), 127.0f / 255.0f);
  EXPECT_LE(std::max({r, g, b}), 1.0f);
}

// Drawn for real: two slices in their colours, seen from the builder's pie rotation.
TEST_F(PieGroupTest, SlicesShowInTheirColoursAndHiddenOnesVanish) {
  // The bare style keeps other furniture out of the picture, so the coloured pixels counted below
  // belong to the slices.
  CPieSeriesGroup* pie = AddPie<true>({3, 1}, kClassPieSeriesGroup, kBarePieStyle);
  Chart->SetRotation(45.0f, 0.0f, 15.0f, 0);
  // Lighting would shade the faces and could push the pure colours outside the thresholds used
  // below.
  Chart->LightingOff = 1;
  SourceOf(pie)->SetPointColorF(0, 0, 1.0f, 0.0f, 0.0f);
  SourceOf(pie)->SetPointColorF(1, 0, 0.0f, 1.0f, 0.0f);

  auto reddish = [](int r, int g, int b) { return r > 100 && g < 40 && b < 40; };
  auto greenish = [](int r, int g, int b) { return g > 100 && r < 40 && b < 40; };

  Paint(Chart);
  const int red = CountPixels(reddish), green = CountPixels(greenish);
  EXPECT_GT(red, 200);
  EXPECT_GT(green, 50);
  EXPECT_GT(red, green);  // three quarters against one

  // Hiding the point drops its value from the total, so the remaining 3 out of 3 sweeps the full
  // turn and red covers more pixels than before.
  HidePoint(*SourceOf(pie), 1, 0);
  Paint(Chart);
  EXPECT_EQ(CountPixels(greenish), 0);
  EXPECT_GT(CountPixels(reddish), red);  // the red slice is now the whole pie
}
