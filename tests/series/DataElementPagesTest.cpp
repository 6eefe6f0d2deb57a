// The property pages of data elements and the write-back of their edits into the data source:
// the point's colour and texture, the series-wide variants, the data label, the bar, sphere and
// pie parameters, the surface's every-series texture and the pie's side texture and collected
// slice.
#include <gtest/gtest.h>

#include <cstring>

#include "base/Errors.h"
#include "series/DataElementFixture.h"
#include "model/DataSource.h"
#include "furniture/StringElement.h"
#include "pages/BarPage.h"
#include "pages/LinePatternPage.h"
#include "pages/PiePage.h"
#include "pages/SpherePage.h"
#include "pages/TextFontPages.h"
#include "pages/TexturePage.h"
#include "render/Colors.h"

using namespace elements_test;

namespace {

constexpr PackedColor kRedPacked = 0x000000FF;
constexpr PackedColor kBluePacked = 0x00FF0000;
constexpr int kFillSolidStyle = 40;

// Edits the element's texture page as a person would and applies it.
int ApplyTexture(CDataElement& element, int mode, const char* file, PackedColor color,
                 int forSeries = 0, int backToSeries = 0) {
  auto* page = static_cast<CTexturePage*>(element.TexturePage);
  if (page == nullptr) return -1;
  TexturePageData data = page->GetData();
  data.Mode = mode;
  CopyPageText(data.FileName, file != nullptr ? file : "");
  data.Color1 = color;
  data.FillStyle = kFillSolidStyle;
  data.Group = forSeries;
  data.BackToSeries = backToSeries;
  page->SetData(data);
  return element.ApplyPropertyPage(page, 0);
}

}  // namespace

class DataElementPagesTest : public DataElementTest {
 protected:
  // A bar chart of two series of two points, painted twice (numbers without gaps).
  CBarSeriesGroup* BarChart() {
    MakeTextures({{"red.bmp", 0x0000FF}, {"blue.bmp", 0xFF0000}});
    const int source = AddValues({{5, 6}, {7, 8}}, 2, 0, 10, 2);
    auto* group = AddGroup<CBarSeriesGroup>(kClassBarSeriesGroup, source);
    Paint(Chart);
    Paint(Chart);
    return group;
  }
  int RefCount(const char* name) {
    const int id = Window->AcquireTexture(name);
    const int count = Window->TextureTable.ReferenceCount(id) - 1;
    Window->ReleaseTextureRef(id, 1);
    return count;
  }
};

TEST_F(DataElementPagesTest, TexturePageWritesThePointsColourAndTexture) {
  CBarSeriesGroup* group = BarChart();
  CDataSource* data = group->GetDataSource();
  auto* bar = ElementOf<ProbedBar>(*group, 0, 1);
  ASSERT_NE(bar, nullptr);

  bar->AddPropertyPages(nullptr);
  ASSERT_NE(bar->TexturePage, nullptr);
  TexturePageData shown = static_cast<CTexturePage*>(bar->TexturePage)->GetData();
  EXPECT_STREQ(shown.GroupCaption, "&For Series");
  EXPECT_EQ(shown.DisableBits & kTextureNoBackToSeries, 0);
  ASSERT_NE(bar->BarPage, nullptr);
  EXPECT_EQ(bar->LightPage != nullptr && bar->ScenePage != nullptr, true);

  // Colour only.
  ASSERT_EQ(ApplyTexture(*bar, kTextureModeNone, nullptr, kRedPacked), 0);
  CDataPoint point;
  ASSERT_EQ(data->GetPoint(1, 0, point), 0);
  EXPECT_EQ(point.Color1, kRedPacked);
  EXPECT_EQ(point.InheritFill, 0);
  PackedColor other = 0;
  ASSERT_EQ(data->GetPointColor(0, 0, other), 0);
  EXPECT_NE(other, kRedPacked);  // the neighbour keeps its series colour

  // A picture by name: the point holds the one reference.
  ASSERT_EQ(ApplyTexture(*bar, kTextureModeColored, "red.bmp", kRedPacked), 0);
  ASSERT_EQ(data->GetPoint(1, 0, point), 0);
  ASSERT_NE(point.Texture, 0);
  EXPECT_EQ(point.InheritTexture, 0);
  char name[64] = "";
  Window->GetTextureName(point.Texture, name, sizeof name);
  EXPECT_STREQ(name, "red.bmp");
  EXPECT_EQ(RefCount("red.bmp"), 1);
  // Applying the same picture again takes no further reference.
  ASSERT_EQ(ApplyTexture(*bar, kTextureModeColored, "red.bmp", kRedPacked), 0);
  EXPECT_EQ(RefCount("red.bmp"), 1);
  // Another picture gives the first one back.
  ASSERT_EQ(ApplyTexture(*bar, kTextureModeTexture, "blue.bmp", kRedPacked), 0);
  EXPECT_EQ(RefCount("red.bmp"), 0);
  EXPECT_EQ(RefCount("blue.bmp"), 1);
  // No texture.
  ASSERT_EQ(ApplyTexture(*bar, kTextureModeNone, nullptr, kBluePacked), 0);
  ASSERT_EQ(data->GetPoint(1, 0, point), 0);
  EXPECT_EQ(point.Texture, 0);
  EXPECT_EQ(point.Color1, kBluePacked);
  EXPECT_EQ(RefCount("blue.bmp"), 0);
  bar->ReleasePropertyPages();
  EXPECT_EQ(bar->TexturePage, nullptr);
  EXPECT_EQ(bar->BarPage, nullptr);

  // The next draw shows the point's new look.
  Paint(Chart);
  float r = 0, g = 0, b = 0;
  UnpackColor(kBluePacked, r, g, b);
  EXPECT_FLOAT_EQ(bar->FillColor1[2], b);
}

TEST_F(DataElementPagesTest, ForSeriesAndBackToSeries) {
  CBarSeriesGroup* group = BarChart();
  CDataSource* data = group->GetDataSource();
  auto* bar = ElementOf<ProbedBar>(*group, 1, 0);
  ASSERT_NE(bar, nullptr);
  bar->AddPropertyPages(nullptr);
  // Point 1 of series 1 gets a picture of its own first.
  auto* neighbour = ElementOf<ProbedBar>(*group, 1, 1);
  neighbour->AddPropertyPages(nullptr);
  ASSERT_EQ(ApplyTexture(*neighbour, kTextureModeTexture, "red.bmp", kRedPacked), 0);
  neighbour->ReleasePropertyPages();

  ASSERT_EQ(ApplyTexture(*bar, kTextureModeColored, "blue.bmp", kBluePacked, 1), 0);
  int texture = 0;
  ASSERT_EQ(data->GetSeriesTexture(1, texture), 0);
  char name[64] = "";
  Window->GetTextureName(texture, name, sizeof name);
  EXPECT_STREQ(name, "blue.bmp");
  PackedColor color = 0;
  ASSERT_EQ(data->GetSeriesColor(1, color), 0);
  EXPECT_EQ(color, kBluePacked);
  ASSERT_EQ(data->GetPointTexture(0, 1, texture), 0);  // the point inherits
  Window->GetTextureName(texture, name, sizeof name);
  EXPECT_STREQ(name, "blue.bmp");
  ASSERT_EQ(data->GetPointTexture(1, 1, texture), 0);  // its own picture stays
  Window->GetTextureName(texture, name, sizeof name);
  EXPECT_STREQ(name, "red.bmp");
  ASSERT_EQ(data->GetSeriesColor(0, color), 0);
  EXPECT_NE(color, kBluePacked);  // other series untouched

  // Back to Series: every point of the series inherits again and own pictures are given back.
  ASSERT_EQ(ApplyTexture(*bar, kTextureModeColored, "blue.bmp", kBluePacked, 1, 1), 0);
  CDataPoint point;
  ASSERT_EQ(data->GetPoint(1, 1, point), 0);
  EXPECT_EQ(point.InheritTexture, 1);
  EXPECT_EQ(point.InheritFill, 1);
  EXPECT_EQ(point.Texture, 0);
  EXPECT_EQ(RefCount("red.bmp"), 0);
  EXPECT_EQ(RefCount("blue.bmp"), 1);  // the series keeps its picture

  // Back to Series for the point alone.
  ASSERT_EQ(ApplyTexture(*bar, kTextureModeNone, nullptr, kRedPacked), 0);
  ASSERT_EQ(data->GetPoint(0, 1, point), 0);
  EXPECT_EQ(point.InheritFill, 0);
  ASSERT_EQ(ApplyTexture(*bar, kTextureModeNone, nullptr, kRedPacked, 0, 1), 0);
  ASSERT_EQ(data->GetPoint(0, 1, point), 0);
  EXPECT_EQ(point.InheritFill, 1);
  EXPECT_EQ(point.InheritTexture, 1);
  bar->ReleasePropertyPages();
}

// "Texture" (a picture without colours) shows the picture in its own colours, on the bars and on
// the legend's swatch: chosen for a series, chosen for one point that had a colour of its own,
// and as older templates stored it (the series' colour black).
TEST_F(DataElementPagesTest, TextureOnlyShowsThePictureInItsOwnColours) {
  constexpr Rgb kCyan{0, 255, 255};
  MakeTextures({{"cyan.bmp", 0xFFFF00}});
  // Taller series further back: the top of every bar is in sight.
  const int source = AddValues({{2, 3}, {5, 6}, {8, 9}}, 2, 0, 10, 3);
  auto* group = AddGroup<CBarSeriesGroup>(kClassBarSeriesGroup, source);
  Chart->LightingOff = 1;
  Paint(Chart);
  Paint(Chart);
  CDataSource* data = group->GetDataSource();

  auto* forSeries = ElementOf<ProbedBar>(*group, 0, 0);
  forSeries->AddPropertyPages(nullptr);
  ASSERT_EQ(ApplyTexture(*forSeries, kTextureModeTexture, "cyan.bmp", kRedPacked, 1), 0);
  forSeries->ReleasePropertyPages();
  ASSERT_EQ(data->SetSeriesColor(1, kRedPacked), 0);
  ASSERT_EQ(data->SetPointColor(1, 1, kRedPacked), 0);
  auto* alone = ElementOf<ProbedBar>(*group, 1, 1);
  alone->AddPropertyPages(nullptr);
  ASSERT_EQ(ApplyTexture(*alone, kTextureModeTexture, "cyan.bmp", kRedPacked), 0);
  alone->ReleasePropertyPages();
  int replaced = 0;
  ASSERT_EQ(data->SetSeriesTexture(2, Window->AcquireTexture("cyan.bmp"), replaced), 0);
  ASSERT_EQ(data->SetSeriesColorB(2, 0, 0, 0), 0);
  Paint(Chart);

  // What is stored is white, which leaves the picture as it is.
  PackedColor color = 0;
  ASSERT_EQ(data->GetSeriesColor(0, color), 0);
  EXPECT_EQ(color, 0xFFFFFFu);
  ASSERT_EQ(data->GetPointColor(1, 1, color), 0);
  EXPECT_EQ(color, 0xFFFFFFu);

  struct Case {
    int Series, Point;
    bool Picture;
  };
  for (const Case& c : {Case{0, 0, true}, Case{0, 1, true}, Case{1, 0, false}, Case{1, 1, true},
                        Case{2, 0, true}, Case{2, 1, true}}) {
    SCOPED_TRACE(testing::Message() << "series " << c.Series << ", point " << c.Point);
    auto* bar = ElementOf<ProbedBar>(*group, c.Series, c.Point);
    ASSERT_NE(bar, nullptr);
    int x = 0, y = 0;
    ASSERT_TRUE(bar->Project(bar->PosX, bar->PosY + bar->Height * 0.95, bar->PosZ, x, y));
    EXPECT_EQ(PixelAt(x, y) == kCyan, c.Picture);
  }

  // The legend's rows: swatch k is f wide and high, f/2 in from the box's left and top edges and
  // 1.5 f below the one before.
  CChartObject* found = nullptr;
  ASSERT_TRUE(Chart->FindInChart(kClassLegendElement, 0, found));
  const PixelRectangle box = static_cast<CElement*>(found)->GetPixelRect();
  const double f = (box.Bottom - box.Top) / (3 * 1.5 + 0.5);
  ASSERT_GT(f, 6.0);
  for (int row = 0; row < 3; ++row) {
    SCOPED_TRACE(row);
    const int x = static_cast<int>(box.Left + f);
    const int y = static_cast<int>(box.Top + f * (1 + 1.5 * row));
    EXPECT_EQ(PixelAt(x, kHeight - 1 - y) == kCyan, row != 1);
  }
}

TEST_F(DataElementPagesTest, DataLabelPageEditsThePointsLabel) {
  CBarSeriesGroup* group = BarChart();
  CDataSource* data = group->GetDataSource();
  ASSERT_EQ(data->SetPointLabel(1, 1, "old"), 0);
  auto* bar = ElementOf<ProbedBar>(*group, 1, 1);
  bar->AddPropertyPages(nullptr);
  CStringElement* writer = group->GetDataLabelElement();
  auto* page = static_cast<CFontPage*>(writer->GetStringPage());
  ASSERT_NE(page, nullptr);
  EXPECT_STREQ(page->PageTitle(), "Data Label");
  TextPageData text = page->GetData();
  EXPECT_STREQ(text.Caption, "&Edit Data Label:");
  EXPECT_STREQ(text.Text, "old");

  CopyPageText(text.Text, "peak");
  text.Font.Height = 20;
  page->SetData(text);
  ASSERT_EQ(bar->ApplyPropertyPage(page, 1), 0);
  CDataPoint point;
  ASSERT_EQ(data->GetPoint(1, 1, point), 0);
  EXPECT_STREQ(point.LabelText(), "peak");
  EXPECT_FLOAT_EQ(writer->GetFontScale(), 20.0f / group->GetLabelHeight());
  EXPECT_EQ(Window->GetModified(), 1);
  bar->ReleasePropertyPages();
  EXPECT_EQ(writer->GetStringPage(), nullptr);
}

TEST_F(DataElementPagesTest, OnlyTheTopOfAStackOffersTheDataLabel) {
  const int source = AddValues({{5}, {6}, {4}}, 1, 0, 20, 1);
  auto* group = AddGroup<CStackedBarSeriesGroup>(kClassStackedBarSeriesGroup, source);
  Paint(Chart);
  Paint(Chart);
  auto* lower = ElementOf<ProbedBar>(*group, 1, 0);
  lower->AddPropertyPages(nullptr);
  EXPECT_EQ(group->GetDataLabelElement()->GetStringPage(), nullptr);
  lower->ReleasePropertyPages();
  auto* top = ElementOf<ProbedBar>(*group, 2, 0);
  top->AddPropertyPages(nullptr);
  EXPECT_NE(group->GetDataLabelElement()->GetStringPage(), nullptr);
  top->ReleasePropertyPages();
}

TEST_F(DataElementPagesTest, BarPageForAllBarsInTheSeries) {
  CBarSeriesGroup* group = BarChart();
  auto* bar = ElementOf<ProbedBar>(*group, 0, 0);
  auto* sibling = ElementOf<ProbedBar>(*group, 0, 1);
  auto* otherSeries = ElementOf<ProbedBar>(*group, 1, 0);
  bar->AddPropertyPages(nullptr);
  auto* page = static_cast<CBarPage*>(bar->BarPage);
  ASSERT_NE(page, nullptr);
  BarPageData values = page->GetData();
  EXPECT_FLOAT_EQ(values.Radius, 0.3f);
  EXPECT_EQ(values.NumberOfPoints, 7);
  EXPECT_EQ(values.ForAllBars, 0);

  values.Radius = 0.8f;
  values.VerticalRadius = 0.1f;
  values.NumberOfPoints = 4;
  values.ForAllBars = 1;
  page->SetData(values);
  ASSERT_EQ(bar->ApplyPropertyPage(page, 1), 0);
  bar->ReleasePropertyPages();
  EXPECT_EQ(bar->ForAllBars, 1);
  // The apply redrew the chart: the sibling rebuilt with the series' values.
  EXPECT_FLOAT_EQ(sibling->BarCornerRadius, 0.8f);
  EXPECT_EQ(sibling->BarBevelSteps, 4);
  EXPECT_EQ(sibling->GeometryBuilt, 1);
  EXPECT_FLOAT_EQ(otherSeries->BarCornerRadius, 0.3f);

  // Unchecked: only this bar changes.
  sibling->AddPropertyPages(nullptr);
  page = static_cast<CBarPage*>(sibling->BarPage);
  values = page->GetData();
  values.Radius = 0.2f;
  page->SetData(values);
  ASSERT_EQ(sibling->ApplyPropertyPage(page, 0), 0);
  sibling->ReleasePropertyPages();
  EXPECT_EQ(sibling->ForAllBars, 0);
  EXPECT_EQ(sibling->GeometryBuilt, 0);
  Paint(Chart);
  EXPECT_FLOAT_EQ(sibling->BarCornerRadius, 0.2f);
  EXPECT_FLOAT_EQ(bar->BarCornerRadius, 0.8f);
}

TEST_F(DataElementPagesTest, SpherePageSetsTheGroupsSphere) {
  const int source = AddValues({{2, 7}}, 2, 0, 10, 1);
  auto* group = AddGroup<CPointSeriesGroup>(kClassPointSeriesGroup, source);
  Paint(Chart);
  auto* sphere = ElementOf<ProbedPoint>(*group, 0, 0);
  sphere->AddPropertyPages(nullptr);
  auto* page = static_cast<CSpherePage*>(sphere->SpherePage);
  ASSERT_NE(page, nullptr);
  SpherePageData values = page->GetData();
  EXPECT_FLOAT_EQ(values.Radius, 1.0f);
  EXPECT_EQ(values.Slices, 25);
  values.Radius = 2.0f;
  values.Slices = 12;
  values.Stacks = 14;
  page->SetData(values);
  ASSERT_EQ(sphere->ApplyPropertyPage(page, 1), 0);
  sphere->ReleasePropertyPages();
  float radius = 0, factor = 0;
  int slices = 0, stacks = 0;
  group->GetSphereParams(radius, factor, slices, stacks);
  EXPECT_FLOAT_EQ(factor, 2.0f);
  EXPECT_EQ(slices, 12);
  EXPECT_EQ(stacks, 14);
}

TEST_F(DataElementPagesTest, SurfaceTexturePageDressesEverySeries) {
  MakeTextures({{"red.bmp", 0x0000FF}});
  const int source = AddValues({{2, 3}, {3, 5}, {1, 1}}, 2, 0, 10, 3);
  auto* group = AddGroup<CSurfaceSeriesGroup>(kClassSurfaceSeriesGroup, source);
  Paint(Chart);
  auto* patch = ElementOf<ProbedSurface>(*group, 1, 1);
  patch->AddPropertyPages(nullptr);
  TexturePageData shown = static_cast<CTexturePage*>(patch->TexturePage)->GetData();
  EXPECT_NE(shown.DisableBits & kTextureNoTransparent, 0);
  ASSERT_EQ(ApplyTexture(*patch, kTextureModeColored, "red.bmp", kBluePacked), 0);
  patch->ReleasePropertyPages();
  CDataSource* data = group->GetDataSource();
  for (int s = 0; s < 3; ++s) {
    SCOPED_TRACE(s);
    PackedColor color = 0;
    ASSERT_EQ(data->GetSeriesColor(s, color), 0);
    EXPECT_EQ(color, kBluePacked);
    int texture = 0;
    ASSERT_EQ(data->GetSeriesTexture(s, texture), 0);
    char name[64] = "";
    Window->GetTextureName(texture, name, sizeof name);
    EXPECT_STREQ(name, "red.bmp");
  }
  EXPECT_EQ(RefCount("red.bmp"), 3);
}

TEST_F(DataElementPagesTest, PieSideTextureCollectedSliceAndSeriesLine) {
  MakeTextures({{"red.bmp", 0x0000FF}, {"blue.bmp", 0xFF0000}});
  const int source = AddValues({{3, 3, 1}}, 3, 0, 10, 1);
  auto* group = AddGroup<CPieSeriesGroup>(kClassPieSeriesGroup, source, 8222);
  group->SetCollectMode(1, 1.5f);
  Paint(Chart);
  Paint(Chart);
  auto* slice = ElementOf<ProbedPie>(*group, 0, 0);
  auto* collected = ElementOf<ProbedPie>(*group, kCollectedSeries, 3);
  ASSERT_NE(slice, nullptr);
  ASSERT_NE(collected, nullptr);

  // Side texture: the group's colour and picture, the slice's point untouched.
  slice->AddPropertyPages(nullptr);
  EXPECT_STREQ(static_cast<CTexturePage*>(slice->TexturePage)->GetData().GroupCaption,
               "&Side Texture");
  ASSERT_NE(slice->PiePage, nullptr);
  ASSERT_NE(slice->LinePatternPage, nullptr);
  ASSERT_EQ(ApplyTexture(*slice, kTextureModeTexture, "red.bmp", kBluePacked, 1), 0);
  char name[64] = "";
  Window->GetTextureName(group->TextureId, name, sizeof name);
  EXPECT_STREQ(name, "red.bmp");
  EXPECT_FLOAT_EQ(group->FillColor1[2], 1.0f);
  CDataPoint point;
  ASSERT_EQ(group->GetDataSource()->GetPoint(0, 0, point), 0);
  EXPECT_EQ(point.Texture, 0);

  // The series-wide leader line goes to series element 0.
  auto* lines = static_cast<CLinePatternPage*>(slice->LinePatternPage);
  LinePatternPageData line = lines->GetData();
  line.Width = 3.0f;
  line.Color = kRedPacked;
  lines->SetData(line);
  ASSERT_EQ(slice->ApplyPropertyPage(lines, 0), 0);
  CDataElement* seriesElement = group->FindSeriesElement(0);
  ASSERT_NE(seriesElement, nullptr);
  EXPECT_FLOAT_EQ(seriesElement->LineWidth, 3.0f);
  EXPECT_FLOAT_EQ(seriesElement->LineColor[0], 1.0f);

  // The pie page: explode and the collected label.
  auto* pie = static_cast<CPiePage*>(slice->PiePage);
  PiePageData shape = pie->GetData();
  EXPECT_STREQ(shape.Label, "Collected Data");
  shape.Exploded = 1;
  CopyPageText(shape.Label, "Others");
  pie->SetData(shape);
  ASSERT_EQ(slice->ApplyPropertyPage(pie, 0), 0);
  ASSERT_EQ(group->GetDataSource()->GetPoint(0, 0, point), 0);
  EXPECT_EQ(point.Exploded, 1);
  char label[64] = "";
  group->GetCollectedLabel(label, sizeof label);
  EXPECT_STREQ(label, "Others");
  slice->ReleasePropertyPages();

  // The collected slice keeps its look in the group, and its label is edited on the label page.
  collected->AddPropertyPages(nullptr);
  shape = static_cast<CPiePage*>(collected->PiePage)->GetData();
  EXPECT_NE(shape.Flags & kPiePageNoLabel, 0);
  EXPECT_STREQ(shape.Label, "Available on Data Label page");
  auto* labelPage = static_cast<CFontPage*>(group->GetDataLabelElement()->GetStringPage());
  ASSERT_NE(labelPage, nullptr);
  TextPageData text = labelPage->GetData();
  EXPECT_STREQ(text.Text, "Others");
  CopyPageText(text.Text, "Rest");
  labelPage->SetData(text);
  ASSERT_EQ(collected->ApplyPropertyPage(labelPage, 0), 0);
  group->GetCollectedLabel(label, sizeof label);
  EXPECT_STREQ(label, "Rest");
  ASSERT_EQ(ApplyTexture(*collected, kTextureModeColored, "blue.bmp", kRedPacked), 0);
  Window->GetTextureName(group->GetCollectedTexture(), name, sizeof name);
  EXPECT_STREQ(name, "blue.bmp");
  float r = 0, g = 0, b = 0;
  group->GetCollectedColor(r, g, b);
  EXPECT_FLOAT_EQ(r, 1.0f);
  EXPECT_FLOAT_EQ(b, 0.0f);
  EXPECT_EQ(RefCount("blue.bmp"), 1);
  collected->ReleasePropertyPages();
}
