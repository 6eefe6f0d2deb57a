// The legend: rows of the series groups, self-sizing box, drawing, show/hide.
#include <GL/gl.h>

#include <string>
#include <vector>

#include "TextFixture.h"
#include "core/ElementGroup.h"
#include "core/PopupMenu.h"
#include "furniture/LegendElement.h"

namespace {

class LegendTest : public TextSceneTest {
 protected:
  void SetUp() override {
    TextSceneTest::SetUp();
    if (HasFatalFailure()) return;
    // The first sub-group of a chart is its frame group; series groups follow it.
    ASSERT_TRUE(
        Chart->AddSubGroup(new CElementGroup(kClassFrameGroup, kWholeParent, Chart, Chart)));
    Legend = AddElement<CLegendElement>(kClassLegendElement);
  }

  FakeLegendGroup* AddGroup(std::vector<FakeSeries> series) {
    auto* group = new FakeLegendGroup(Chart, std::move(series));
    EXPECT_TRUE(Chart->AddSubGroup(group));
    return group;
  }

  // Places the legend at pixel rows top..bottom (columns 200..360) of a 1024-pixel chart, where
  // every pixel is an exact fraction.
  void PlaceLegend(int top, int bottom) {
    Chart->PixelRect = PixelRectangle{0, 0, 1024, 1024};
    Chart->GLRect = SceneRectangle{0.0, 1024.0, 0.0, 1024.0};
    Legend->RelRect = RelativeRectangle{200 / 1024.0, 360 / 1024.0, bottom / 1024.0, top / 1024.0};
    Legend->PlaceInParent(Chart->PixelRect);
    Legend->PlaceInParentScene(Chart->GLRect);
    ASSERT_EQ(Legend->PixelRect, (PixelRectangle{200, top, 360, bottom}));
  }

  // Lays the legend out for three series with a 10-point font (13 pixels).
  void ThreeSeriesAtTenPoints() {
    AddGroup({Named("North", 3, 1, 0, 0), Named("South", 2, 0, 1, 0), Named("East", 4, 0, 0, 1)});
    Legend->SetFontHeight(10);
  }

  // Places the legend's scene rectangle directly in the pixel scene.
  void Show(double x0, double x1, double y0, double y1) {
    Legend->GLRect = SceneRectangle{x0, x1, y0, y1};
    Legend->PixelRect = PixelRectangle{int(x0), kHeight - int(y1), int(x1), kHeight - int(y0)};
  }

  CLegendElement* Legend = nullptr;
};

}  // namespace

TEST_F(LegendTest, BoxFollowsTheRowsOutsideFivePercent) {
  ThreeSeriesAtTenPoints();
  // Wanted: 13 x (3 x 1.5 + 0.5) = 65 pixels.
  struct Case {
    int bottom;
    bool kept;
  };
  const Case cases[] = {{161, false}, {162, true}, {165, true}, {168, true}, {169, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bottom);
    PlaceLegend(100, c.bottom);
    Legend->LayOut();
    if (c.kept) {
      EXPECT_EQ(Legend->PixelRect.Top, 100);
      EXPECT_EQ(Legend->PixelRect.Bottom, c.bottom);
    } else {
      EXPECT_NEAR(Legend->PixelRect.Bottom - Legend->PixelRect.Top, 65, 1);
    }
  }
}

TEST_F(LegendTest, BoxGrowsAboutItsMiddleAndWidensToTheWidestName) {
  ThreeSeriesAtTenPoints();
  PlaceLegend(100, 160);
  Legend->LayOut();
  EXPECT_EQ(Legend->PixelRect.Top, 97);
  EXPECT_EQ(Legend->PixelRect.Bottom, 162);
  // Width: 1.5 row heights for the swatch and gaps (32 pixels), then the widest name.
  int w = 0, h = 0;
  Legend->MeasureText("North", w, h);
  int south = 0;
  Legend->MeasureText("South", south, h);
  EXPECT_EQ(Legend->PixelRect.Right, 200 + 32 + std::max(w, south));
  // The scene rectangle follows the pixels.
  EXPECT_DOUBLE_EQ(Legend->GLRect.YTop, 1024.0 - 97.0);
}

TEST_F(LegendTest, FittedFontLeavesTheBoxAlone) {
  ThreeSeriesAtTenPoints();
  Legend->SetAutoSize(1);
  PlaceLegend(100, 160);
  Legend->LayOut();
  EXPECT_EQ(Legend->PixelRect, (PixelRectangle{200, 100, 360, 160}));
}

TEST_F(LegendTest, EntriesWalkEveryGroupAndSkipEmptySeries) {
  AddGroup({Named("a", 1, 1, 0, 0), Named("empty", 0, 0, 1, 0), Named("b", 2, 0, 0, 1)});
  AddGroup({});  // a group without series contributes nothing
  FakeLegendGroup* hidden = AddGroup({Named("not listed", 1, 1, 1, 1)});
  hidden->InLegend = 0;
  AddGroup({Named("c", 5, 1, 1, 0)});
  int rows = 0, total = 0;
  Legend->CountEntries(rows, total);
  EXPECT_EQ(rows, 3);
  EXPECT_EQ(total, 4);
  EXPECT_EQ(Legend->VisibleNames(), (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(LegendTest, RowsShowSwatchesInSeriesColoursAndNames) {
  AddGroup({Named("Red", 1, 1, 0, 0), Named("None", 0, 1, 1, 1), Named("Green", 1, 0, 1, 0)});
  AddGroup({Named("Blue", 1, 0, 0, 1)});
  Legend->SetTextColor(1.0f, 1.0f, 1.0f);
  Legend->SetFontHeight(12);
  // Three rows in 110 units: row height 22, swatches 22 wide from x = 31.
  Show(20.0, 180.0, 20.0, 130.0);
  BeginScene();
  ASSERT_EQ(Legend->Draw(&Renderer), 0);

  EXPECT_EQ(PixelAt(42, 108), (Rgb{255, 0, 0}));
  EXPECT_EQ(PixelAt(42, 75), (Rgb{0, 255, 0}));
  EXPECT_EQ(PixelAt(42, 42), (Rgb{0, 0, 255}));
  EXPECT_EQ(PixelAt(58, 108), (Rgb{0, 0, 0})) << "gap between swatch and name";
  // Each row's name lies right of its swatch, inside the box.
  const int rowTops[] = {119, 86, 53};
  for (int top : rowTops) {
    SCOPED_TRACE(top);
    EXPECT_GT(Lit(60, top - 22, 180, top + 1).Count, 20);
  }
  EXPECT_EQ(Lit(180, 0, kWidth, kHeight).Count, 0);
  EXPECT_EQ(Lit(0, 131, kWidth, kHeight).Count, 0);
}

TEST_F(LegendTest, NarrowLegendUsesQuarterWidthSwatches) {
  AddGroup({Named("R", 1, 1, 0, 0), Named("G", 1, 0, 1, 0), Named("B", 1, 0, 0, 1)});
  // 60 wide, row height 22: narrower than four rows, so swatches are 15 wide.
  Show(20.0, 80.0, 20.0, 130.0);
  BeginScene();
  ASSERT_EQ(Legend->Draw(&Renderer), 0);
  EXPECT_EQ(PixelAt(44, 108), (Rgb{255, 0, 0}));
  EXPECT_EQ(PixelAt(49, 108), (Rgb{0, 0, 0}));
}

TEST_F(LegendTest, HiddenLegendIsInvisibleButStillPickable) {
  AddGroup({Named("Red", 1, 1, 0, 0)});
  Show(20.0, 180.0, 20.0, 130.0);

  CPopupMenu menu;
  Legend->BuildContextMenu(menu);
  ASSERT_FALSE(menu.Items().empty());
  EXPECT_EQ(menu.Items().back().Text, "Hide Legend");
  EXPECT_TRUE(menu.Items()[menu.Items().size() - 2].Separator);
  Legend->OnContextCommand(Legend->ShowHideCommand, 0, 0);
  EXPECT_EQ(Legend->IsHidden(), 1);

  Show(20.0, 180.0, 20.0, 130.0);  // the redraw placed it in the chart again
  BeginScene();
  ASSERT_EQ(Legend->Draw(&Renderer), 0);
  EXPECT_EQ(Lit().Count, 0);

  BeginScene();
  Window->SetRenderMode(kRenderPick);
  glColor3f(0.0f, 0.0f, 1.0f / 31.0f);
  ASSERT_EQ(Legend->Draw(&Renderer), 0);
  Window->SetRenderMode(kRenderIdle);
  EXPECT_EQ(Lit().Count, 160 * 110);

  CPopupMenu again;
  Legend->BuildContextMenu(again);
  EXPECT_EQ(again.Items().back().Text, "Show Legend");
  Legend->OnContextCommand(Legend->ShowHideCommand, 0, 0);
  EXPECT_EQ(Legend->IsHidden(), 0);
}

TEST_F(LegendTest, EmptyOrFlatLegendDrawsNoRows) {
  Show(20.0, 180.0, 20.0, 130.0);
  Legend->LinePattern = 0xFFFF;
  Legend->SetLineColor(1.0f, 1.0f, 0.0f);
  BeginScene();
  ASSERT_EQ(Legend->Draw(&Renderer), 0);
  const LitBox border = Lit();
  EXPECT_GT(border.Count, 0) << "the border alone";
  EXPECT_EQ(Lit(30, 30, 170, 120).Count, 0);

  AddGroup({Named("Red", 1, 1, 0, 0)});
  Show(20.0, 20.0, 20.0, 130.0);  // no width
  BeginScene();
  ASSERT_EQ(Legend->Draw(&Renderer), 0);
  EXPECT_EQ(Lit().Count, 0);
}
