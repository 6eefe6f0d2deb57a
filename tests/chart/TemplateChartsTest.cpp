// The default chart of every chart type through a template file: saved, opened and saved again it
// gives the same bytes and the same picture, and what a person changed survives.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "TemplateTestSupport.h"
#include "chart/ChartBuilder.h"
#include "model/DataSource.h"
#include "series/BarDataElement.h"
#include "furniture/FurnitureGroup.h"
#include "series/PieSeriesGroup.h"
#include "series/SeriesGroup.h"
#include "furniture/LegendElement.h"
#include "furniture/StaticNotesElement.h"

namespace {

class TemplateChartsTest : public SampleChartFixture {
 protected:
  CChart* Chart() { return Window->FirstChart(); }
  // Opens the template into a new window on the same surface, as the editor does.
  int Reopen(const std::string& name) {
    Window.reset();
    Surface = std::make_unique<COffscreenSurface>(kWidth, kHeight);
    Window = std::make_unique<CChartWindow>(Surface.get(), &Host);
    if (!Window->SetupGL(3)) return -1;
    Host.ClearRecords();
    return Window->TransferTemplate(0, 1, name.c_str());
  }
};

std::string TypeName(const ::testing::TestParamInfo<int>& info) {
  std::string name = FindChartType(info.param)->Name;
  std::erase_if(name, [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); });
  return name;
}

// Distinct colours of a picture: a chart shows many, an empty window one.
size_t ColourCount(const std::vector<uint8_t>& rgb) {
  std::set<uint32_t> colours;
  for (size_t i = 0; i + 2 < rgb.size(); i += 3)
    colours.insert(rgb[i] | (rgb[i + 1] << 8) | (rgb[i + 2] << 16));
  return colours.size();
}

TEST_P(TemplateChartsTest, SaveOpenSaveGivesTheSameFileAndPicture) {
  const std::vector<uint8_t> before = Draw();
  ASSERT_GT(ColourCount(before), 2u);
  ASSERT_EQ(Save("first.kpx"), 0);
  ASSERT_EQ(Reopen("first.kpx"), 0);
  ASSERT_EQ(Window->ChartCount(), 1);
  ASSERT_EQ(Window->DataSourceCount(), 1);
  ASSERT_NE(Chart()->FirstSeriesGroup(), nullptr);
  EXPECT_EQ(Chart()->FirstSeriesGroup()->TypeId, FindChartType(GetParam())->SeriesGroupType);
  EXPECT_EQ(Draw(), before);
  ASSERT_EQ(Save("second.kpx"), 0);
  EXPECT_EQ(ReadBytes(InTemplates("second.kpx")), ReadBytes(InTemplates("first.kpx")));
}

TEST_P(TemplateChartsTest, ChangedPropertiesSurvive) {
  Chart()->SetRotation(21.0f, -33.0f, 7.5f, 0);
  CChartObject* found = nullptr;
  const bool hasLegend = Chart()->FindInChart(kClassLegendElement, 0, found);
  if (hasLegend) static_cast<CLegendElement*>(found)->SetHidden(1);
  CChartNode* wall = nullptr;
  if (Chart()->FindInChart(kClass3DAreaElement, 0, found)) {
    wall = static_cast<CChartNode*>(found);
    wall->FillWithColor = 1;
    wall->FillStyle = 23;
    wall->FillColor1[1] = 0.125f;
    wall->FillColor2[0] = 0.875f;
  } else if (Chart()->FindInChart(kClassAreaElement, 0, found)) {
    wall = static_cast<CChartNode*>(found);
    wall->FillStyle = 23;
    wall->FillColor1[1] = 0.125f;
    wall->FillColor2[0] = 0.875f;
  }
  ASSERT_NE(wall, nullptr);
  const int32_t wallType = wall->TypeId, wallInstance = wall->InstanceNo;

  // A note, as "Add notes" of the area's context menu makes one.
  ASSERT_TRUE(Chart()->FindInChart(kClassFrameGroup, 0, found));
  CStaticNotesElement* note = static_cast<CFurnitureGroup*>(found)->AddStaticNotes(
      {0.1, 0.3, 0.4, 0.1}, "A note that stays");
  ASSERT_NE(note, nullptr);
  const int32_t noteInstance = note->InstanceNo;

  // Chart-type properties: a pie slice pulled out, a bar's bevel.
  CSeriesGroup* series = Chart()->FirstSeriesGroup();
  ASSERT_NE(series, nullptr);
  const bool pie = series->IsKindOf(kClassPieSeriesGroup);
  if (pie) static_cast<CPieSeriesGroup*>(series)->SetSliceExploded(0, 0, 1);
  Draw();  // lays the data elements out
  const bool bar = Chart()->FindInChart(kClass3DBarDataElement, 0, found);
  if (bar) {
    auto* element = static_cast<C3DBarDataElement*>(found);
    element->ForAllBars = 0;  // as the bar page leaves it with "For all bars" unchecked
    element->BarBevelSteps = 3;
    element->BarCornerRadius = 0.3f;
    element->GeometryBuilt = 0;
  }
  const std::vector<uint8_t> before = Draw();

  ASSERT_EQ(Save("changed.kpx"), 0);
  ASSERT_EQ(Reopen("changed.kpx"), 0);
  float x = 0, y = 0, z = 0;
  Chart()->GetRotation(x, y, z);
  EXPECT_EQ(x, 21.0f);
  EXPECT_EQ(y, -33.0f);
  EXPECT_EQ(z, 7.5f);
  if (hasLegend) {
    ASSERT_TRUE(Chart()->FindInChart(kClassLegendElement, 0, found));
    EXPECT_EQ(static_cast<CLegendElement*>(found)->IsHidden(), 1);
  }
  ASSERT_TRUE(Chart()->FindInChart(wallType, wallInstance, found));
  wall = static_cast<CChartNode*>(found);
  EXPECT_EQ(wall->FillStyle, 23);
  EXPECT_EQ(wall->FillColor1[1], 0.125f);
  EXPECT_EQ(wall->FillColor2[0], 0.875f);
  ASSERT_TRUE(Chart()->FindInChart(kClassStaticNotesElement, noteInstance, found));
  EXPECT_STREQ(static_cast<CStaticNotesElement*>(found)->GetNotesText(), "A note that stays");
  if (pie) {
    CDataPoint point;
    ASSERT_EQ(Window->FindDataSource(Chart()->FirstSeriesGroup()->GetDataSourceId())
                  ->GetPoint(0, 0, point),
              0);
    EXPECT_EQ(point.Exploded, 1);
  }
  if (bar) {
    ASSERT_TRUE(Chart()->FindInChart(kClass3DBarDataElement, 0, found));
    EXPECT_EQ(static_cast<C3DBarDataElement*>(found)->BarBevelSteps, 3);
    EXPECT_EQ(static_cast<C3DBarDataElement*>(found)->BarCornerRadius, 0.3f);
  }
  EXPECT_EQ(Draw(), before);
}

INSTANTIATE_TEST_SUITE_P(EveryChartType, TemplateChartsTest,
                         ::testing::Range(0, kChartTypeCount), TypeName);

}  // namespace
