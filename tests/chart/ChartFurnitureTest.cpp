/*
 * Checks the fixed parts of a chart: the frame group that Initialize makes, the box walls, the
 * axes series bind to, and the legend's band during a drag. The fixture adds an initialized,
 * rotated chart to the window and keeps its 3D group in Box. For the wall test, ProjectBoxPoint
 * repeats the drawing's transformation to find the pixel of a wall's centre, and picking at that
 * pixel must give the wall back. A paint has to come before the mouse and picking steps, since
 * they work on what was laid out and drawn.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "ChartTestSupport.h"
#include "furniture/FurnitureGroup.h"
#include "series/SeriesGroup.h"
#include "furniture/AreaElements.h"
#include "furniture/AxisElements.h"
#include "furniture/StringElement.h"
#include "render/Point3.h"

namespace {

// The sample orientation of the bar template.
constexpr float kRotX = 15.50409984588623f;
constexpr float kRotY = -14.477499961853027f;
constexpr float kRotZ = -3.967099905014038f;

class ChartFurnitureTest : public ChartWindowFixture {
 protected:
  void SetUp() override {
    ChartWindowFixture::SetUp();
    Chart = Window->AddChart(8765, kWholeParent);
    ASSERT_NE(Chart, nullptr);
    // Creates the furniture, so it must run before the 3D group is looked up. A failed assertion
    // in SetUp keeps the test body from running with Box still null.
    Chart->Initialize();
    Chart->SetRotation(kRotX, kRotY, kRotZ, 0);
    CChartObject* found = nullptr;
    ASSERT_TRUE(Chart->FindInChart(kClass3DGroup, 0, found));
    Box = static_cast<C3DGroup*>(found);
  }

  // Client pixel of a point of the box, with the transformation the rotated pass draws with.
  bool ProjectBoxPoint(const Point3& p, int& x, int& y) {
    // OpenGL applies the last call first: a point is moved back by half the box size, turned about
    // x, then y, then z, and finally set on the centre of the group. The two middle shifts by the
    // centre cancel each other. Angles, order and the -6 must match the drawing, or the computed
    // pixels miss the walls.
    const SceneRectangle g = Box->GetSceneRect();
    const double cx = (g.XLeft + g.XRight) / 2.0, cy = (g.YBottom + g.YTop) / 2.0;
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glTranslated(0.0, 0.0, -6.0);
    glTranslated(cx, cy, 0.0);
    glRotatef(kRotZ, 0, 0, 1);
    glRotatef(kRotY, 0, 1, 0);
    glRotatef(kRotX, 1, 0, 0);
    glTranslated(-cx, -cy, 0.0);
    glTranslated(cx, cy, 0.0);
    glTranslated(-0.5 * std::fabs(g.XRight - g.XLeft) * Box->BoxSize[0],
                 -0.5 * std::fabs(g.YTop - g.YBottom) * Box->BoxSize[1], 0.0);
    int wx = 0, wy = 0;
    double wz = 0.0;
    if (!Window->Renderer()->Project(p.GetX(), p.GetY(), p.GetZ(), wx, wy, wz)) return false;
    x = wx;
    // Projected rows count from the bottom and client rows from the top: with a height of 200, row
    // 0 becomes 199.
    y = kHeight - 1 - wy;
    return true;
  }

  // Looks only at elements held directly by the 3D group, not at those of groups below it.
  std::vector<C3DAreaElement*> Walls() {
    std::vector<C3DAreaElement*> walls;
    for (CElement* e : Box->ElementItems())
      if (e->TypeId == kClass3DAreaElement) walls.push_back(static_cast<C3DAreaElement*>(e));
    return walls;
  }

  CChart* Chart = nullptr;
  C3DGroup* Box = nullptr;
};

TEST_F(ChartFurnitureTest, InitializeMakesTheFrameGroupFirstWithTheStylesFurniture) {
  ASSERT_GE(Chart->SubGroups.GetCount(), 1);
  auto* frame = static_cast<CElementGroup*>(Chart->SubGroups.GetAt(Chart->SubGroups.GetHead()));
  EXPECT_TRUE(frame->IsKindOf(kClassFrameGroup));
  EXPECT_EQ(frame->RelRect, kWholeParent);
  EXPECT_EQ(Chart->LightId, GL_LIGHT1);
  EXPECT_EQ(Chart->LightDiffuse[0], 0.5f);
  EXPECT_EQ(Chart->LightPosition[1], 1.0f);
  EXPECT_EQ(Walls().size(), 12u);
  // Initialize makes furniture only; series groups come from AddSeriesGroup.
  EXPECT_EQ(Chart->FirstSeriesGroup(), nullptr);

  // A second Initialize adds nothing.
  Chart->Initialize();
  EXPECT_EQ(Chart->SubGroups.GetCount(), 1);
  EXPECT_EQ(Walls().size(), 12u);
}

TEST_F(ChartFurnitureTest, SeriesGroupsAreBoundToSourceAndAxes) {
  CChartWindow& window = *Window;
  struct SeriesChart : CChart {
    using CChart::CChart;
    // Gives a plain CSeriesGroup for any id in the series range, so binding is tested without the
    // concrete series classes. Other ids still go to CChart, which Initialize needs for the
    // furniture.
    CChartNode* CreateObject(int32_t typeId) override {
      if (typeId >= kClassBarSeriesGroup && typeId <= kClassSurfaceSeriesGroup)
        return new CSeriesGroup(typeId, kWholeParent, this, this);
      return CChart::CreateObject(typeId);
    }
  };
  SeriesChart chart(&window, 8765, 7, kWholeParent);
  chart.Initialize();
  // An id that is not a series type is refused, even if it is a valid furniture type.
  EXPECT_EQ(chart.AddSeriesGroup(kClassTitleElement, 1, 0, 0, 0), nullptr);
  EXPECT_EQ(chart.AddSeriesGroup(kTypeNone, 1, 0, 0, 0), nullptr);
  CSeriesGroup* group = chart.AddSeriesGroup(kClassBarSeriesGroup, 3, 0, 0, 0);
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(chart.SubGroups.GetCount(), 2);
  EXPECT_EQ(group->GetDataSourceId(), 3);
  EXPECT_EQ(chart.FirstSeriesGroup(), group);

  CChartObject* xAxis = nullptr;
  ASSERT_TRUE(chart.FindInChart(kClassXAxisElement, 0, xAxis));
  // The series must get the very axis object of the chart's furniture, not a second one; a type
  // that is no axis gives null.
  EXPECT_EQ(static_cast<CChartObject*>(chart.FindSeriesAxis(kClassXAxisElement)), xAxis);
  EXPECT_EQ(chart.FindSeriesAxis(kClassAreaElement), nullptr);
}

// In size mode a legend's band follows the mouse only when its text follows its box.
TEST_F(ChartFurnitureTest, LegendBandGrowsOnlyWhenItsTextFollowsTheBox) {
  ASSERT_EQ(Send(Paint()), 1);
  CChartObject* found = nullptr;
  ASSERT_TRUE(Chart->FindInChart(kClassLegendElement, 0, found));
  auto* legend = static_cast<CStringElement*>(found);
  const PixelRectangle box = legend->GetPixelRect();
  const int x = (box.Left + box.Right) / 2, y = (box.Top + box.Bottom) / 2;
  Window->SetMoveMode(0);
  for (int autoSize : {0, 1}) {
    SCOPED_TRACE(autoSize);
    legend->SetAutoSize(autoSize);
    ASSERT_EQ(Send(Message(MessageKind::LeftButtonDown, x, y, MK_LBUTTON)), 1);
    ASSERT_EQ(Window->GetSelectedElement(), legend);
    Send(Message(MessageKind::MouseMove, x + 10, y + 5, MK_LBUTTON));
    // The band grows about its middle: moving 10 right and 5 down shifts the left and right sides
    // outward by 10 each and the top and bottom by 5 each.
    const PixelRectangle grown{box.Left - 10, box.Top - 5, box.Right + 10, box.Bottom + 5};
    EXPECT_EQ(Window->GetBandRect(), autoSize ? grown : box);
    // Release without applying: only the band is of interest here.
    Window->SetSelectedElement(nullptr);
    Send(Message(MessageKind::LeftButtonUp, x, y));
    // With the selection cleared before the release, the drag leaves the legend's size alone and
    // no band stays on the screen.
    EXPECT_EQ(legend->GetPixelRect(), box);
    EXPECT_TRUE(Host.VisibleBands().empty());
  }
}

// Without series the chart shows its background, box and legend, and a click on the middle of a
// wall that faces the viewer picks that wall.
TEST_F(ChartFurnitureTest, ClickOnAWallsProjectedCentrePicksThatWall) {
  // Black beforehand, so a corner pixel the chart fails to cover would show.
  ClearTo(0, 0, 0);
  ASSERT_EQ(Send(Paint()), 1);
  // The area element paints the whole window: no pixel is left black in the corners.
  for (auto [x, y] : {std::pair{2, 2}, {397, 2}, {2, 197}, {397, 197}})
    EXPECT_NE(ClientPixel(x, y), (Rgb{0, 0, 0})) << x << ", " << y;

  int picked = 0;  // walls picked at their own centre
  for (C3DAreaElement* wall : Walls()) {
    Point3 centre(0, 0, 0);
    for (int i = 0; i < 4; ++i) {
      Point3 corner;
      ASSERT_TRUE(wall->ScaledCornerPoint(i, corner));
      // Adding a quarter of each of the four corners gives their mean, the middle of the wall.
      centre.Set(centre.GetX() + corner.GetX() / 4, centre.GetY() + corner.GetY() / 4,
                 centre.GetZ() + corner.GetZ() / 4);
    }
    int x = 0, y = 0;
    ASSERT_TRUE(ProjectBoxPoint(centre, x, y));
    ASSERT_TRUE(x >= 0 && x < kWidth && y >= 0 && y < kHeight) << x << ", " << y;
    CElement* hit = Window->FindElementAt(x, y, kPickSelect);
    ASSERT_NE(hit, nullptr);
    // The outer side of a wall is hidden behind its inner side.
    if (wall->LinkedWall >= 0 && hit != wall) {
      EXPECT_EQ(hit->TypeId, kClass3DAreaElement) << wall->InstanceNo;
      // LinkedWall holds the instance number of the wall's other side, negative when there is
      // none. A hit on anything but the wall or that partner fails.
      EXPECT_EQ(hit->InstanceNo, wall->LinkedWall) << wall->InstanceNo;
    } else {
      EXPECT_EQ(hit, wall) << wall->InstanceNo;
      ++picked;
    }
  }
  // Of the twelve walls at most three may be covered by their partner; otherwise the test could
  // pass with hardly a wall picked directly.
  EXPECT_GE(picked, 9);
}

}  // namespace
