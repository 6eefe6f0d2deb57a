// What the data elements draw, as a person sees it: each shape in its point's colour where the
// element's scene puts it, picked there by the mouse, with the tooltip of its value.
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "base/Errors.h"
#include "series/DataElementFixture.h"
#include "model/DataSource.h"
#include "render/Colors.h"

using namespace elements_test;

namespace {

constexpr Rgb kMagenta{255, 0, 255};
constexpr Rgb kGreen{0, 255, 0};
constexpr Rgb kYellow{255, 255, 0};

// Area, pie, title, legend and 3D furniture.
constexpr int32_t kPieStyle = 8222;

}  // namespace

class DataElementDrawTest : public DataElementTest {};

TEST_F(DataElementDrawTest, BarShowsItsPointColourIsPickedThereAndTellsItsValue) {
  const int source = AddValues({{5, 12.5, 3}}, 3, 0, 15, 1);
  auto* group = AddGroup<CBarSeriesGroup>(kClassBarSeriesGroup, source);
  Chart->LightingOff = 1;
  ASSERT_EQ(group->GetDataSource()->SetPointColorF(1, 0, 1.0f, 0.0f, 1.0f), 0);
  Paint(Chart);

  auto* bar = ElementOf<ProbedBar>(*group, 0, 1);
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->LastResult, 0);
  int x = 0, y = 0;
  ASSERT_TRUE(bar->Project(bar->PosX, bar->PosY + bar->Height / 2, bar->PosZ, x, y));
  EXPECT_EQ(PixelAt(x, y), kMagenta);
  // Above the bar's top the colour is gone.
  int ax = 0, ay = 0;
  ASSERT_TRUE(bar->Project(bar->PosX, bar->PosY + bar->Height * 1.1, bar->PosZ, ax, ay));
  EXPECT_NE(PixelAt(ax, ay), kMagenta);

  EXPECT_EQ(PickAt(x, y), bar);
  ASSERT_EQ(Window->FindElementAt(x, kHeight - 1 - y, kPickToolTip), bar);
  EXPECT_STREQ(Window->GetToolTipText(), "Value = 12.5");
}

TEST_F(DataElementDrawTest, PicksFollowTheBevelledOutlineThatIsDrawn) {
  // Picks draw each bar's shape with its vertices merged; across the bevelled caps and the walls
  // the pixels in a bar's own colour pick that bar, and none picks a bar it does not show.
  const int source = AddValues({{9, 12, 6}}, 3, 0, 15, 1);
  auto* group = AddGroup<CBarSeriesGroup>(kClassBarSeriesGroup, source);
  Chart->LightingOff = 1;
  const Rgb colours[3] = {kMagenta, kGreen, kYellow};
  ASSERT_EQ(group->GetDataSource()->SetPointColorF(0, 0, 1.0f, 0.0f, 1.0f), 0);
  ASSERT_EQ(group->GetDataSource()->SetPointColorF(1, 0, 0.0f, 1.0f, 0.0f), 0);
  ASSERT_EQ(group->GetDataSource()->SetPointColorF(2, 0, 1.0f, 1.0f, 0.0f), 0);
  Paint(Chart);

  // Across the cap just below each top, and up each middle past the top; read before any pick,
  // which draws its ids into the picture.
  std::vector<std::pair<int, int>> pixels;
  for (int point = 0; point < 3; ++point) {
    auto* bar = ElementOf<ProbedBar>(*group, 0, point);
    ASSERT_NE(bar, nullptr);
    ASSERT_GT(bar->BuiltSteps, 0) << "the bar is drawn bevelled";
    int cx = 0, cy = 0, tx = 0, ty = 0;
    ASSERT_TRUE(bar->Project(bar->PosX, bar->PosY + bar->Height / 2, bar->PosZ, cx, cy));
    ASSERT_TRUE(bar->Project(bar->PosX, bar->PosY + bar->Height, bar->PosZ, tx, ty));
    for (int dx = -14; dx <= 14; ++dx) pixels.push_back({tx + dx, ty - 2});
    for (int y = cy; y <= ty + 6; ++y) pixels.push_back({cx, y});
  }
  std::vector<Rgb> shown;
  for (auto [x, y] : pixels) shown.push_back(PixelAt(x, y));

  // Grid and wall lines are picked wider than they are drawn, so a few bar pixels next to them
  // pick the line; none picks another bar, and nearly all pick their own.
  int inBarColour = 0, pickedOwn = 0;
  for (size_t i = 0; i < pixels.size(); ++i) {
    const auto [x, y] = pixels[i];
    CElement* picked = PickAt(x, y);
    for (int k = 0; k < 3; ++k) {
      CElement* bar = ElementOf<ProbedBar>(*group, 0, k);
      if (shown[i] == colours[k]) {
        ++inBarColour;
        if (picked == bar) ++pickedOwn;
      }
      if (picked == bar)
        for (int j = 0; j < 3; ++j)
          if (j != k) EXPECT_NE(shown[i], colours[j]) << "pixel " << x << "," << y;
    }
  }
  EXPECT_GT(inBarColour, 60);
  EXPECT_GE(pickedOwn * 100, inBarColour * 95) << pickedOwn << " of " << inBarColour;
}

// So many points that each bar is only a few pixels wide: from near its base to near its top, up
// or down, the bar shows its colour and is picked.
class NarrowBarTest : public DataElementTest {
 protected:
  void ExpectStandingWhole(int points, int narrowest, int widest, bool bevelled) {
    std::vector<double> values(points);
    for (size_t i = 0; i < values.size(); ++i) values[i] = i % 2 == 0 ? 8.0 : -6.0;
    const int source = AddValues({values}, points, -10, 10, 1);
    auto* group = AddGroup<CBarSeriesGroup>(kClassBarSeriesGroup, source);
    Chart->LightingOff = 1;
    // One standing, one hanging bar near the middle.
    const int middle[] = {points / 2 - 5, points / 2 - 4};
    for (int point : middle)
      ASSERT_EQ(group->GetDataSource()->SetPointColorF(point, 0, 1.0f, 0.0f, 1.0f), 0);
    Paint(Chart);

    for (int point : middle) {
      SCOPED_TRACE(point);
      auto* bar = ElementOf<ProbedBar>(*group, 0, point);
      ASSERT_NE(bar, nullptr);
      EXPECT_EQ(bar->LastResult, 0);
      EXPECT_EQ(!bar->BuiltPlain && bar->BuiltSteps > 0, bevelled);
      // The bar's lists are BarWidth wide, drawn scaled by Width.
      const double half = bar->Width * bar->BarWidth / 2;
      int x0 = 0, x1 = 0, y = 0;
      ASSERT_TRUE(bar->Project(bar->PosX - half, bar->PosY, bar->PosZ, x0, y));
      ASSERT_TRUE(bar->Project(bar->PosX + half, bar->PosY, bar->PosZ, x1, y));
      ASSERT_GE(std::abs(x1 - x0), narrowest);
      ASSERT_LE(std::abs(x1 - x0), widest);
      for (double f : {0.15, 0.5, 0.85}) {
        int x = 0;
        ASSERT_TRUE(bar->Project(bar->PosX, bar->PosY + bar->Height * f, bar->PosZ, x, y));
        EXPECT_EQ(PixelAt(x, y), kMagenta) << f;
        EXPECT_EQ(PickAt(x, y), bar) << f;
      }
      int x = 0;
      ASSERT_TRUE(bar->Project(bar->PosX, bar->PosY + bar->Height * 1.2, bar->PosZ, x, y));
      EXPECT_NE(PixelAt(x, y), kMagenta);
    }
  }
};

TEST_F(NarrowBarTest, UnderFourPixelsAPlainBoxStandsWhole) {
  ExpectStandingWhole(150, 0, 3, false);
}

TEST_F(NarrowBarTest, WithCornersRoundedUnderAPixelABevelledBarStandsWhole) {
  // Its corners are drawn square, its top still bevelled.
  ExpectStandingWhole(26, 4, 6, true);
}

TEST_F(DataElementDrawTest, RepaintsShowTheSameBarsAndAChangedBarAtOnce) {
  // The first paint after a change draws the bars' arrays straight, the next records them and
  // later ones replay the record: all show the same, and a change shows in the paint after it.
  const int source = AddValues({{5, 6, 7}}, 3, 0, 15, 1);
  auto* group = AddGroup<CBarSeriesGroup>(kClassBarSeriesGroup, source);
  Chart->LightingOff = 1;
  CDataSource* data = group->GetDataSource();
  ASSERT_EQ(data->SetPointColorF(1, 0, 0.0f, 1.0f, 0.0f), 0);
  const auto picture = [this] {
    Paint(Chart);
    std::vector<uint8_t> rgb;
    EXPECT_TRUE(Surface->ReadPixels(0, 0, kWidth, kHeight, rgb));
    return rgb;
  };
  const std::vector<uint8_t> first = picture();
  EXPECT_EQ(picture(), first);
  EXPECT_EQ(picture(), first);

  auto* bar = ElementOf<ProbedBar>(*group, 0, 1);
  ASSERT_NE(bar, nullptr);
  int x = 0, y = 0;
  ASSERT_TRUE(bar->Project(bar->PosX, bar->PosY + bar->Height * 1.5, bar->PosZ, x, y));
  EXPECT_NE(PixelAt(x, y), kGreen);
  CDataPoint point;
  ASSERT_EQ(data->GetPoint(1, 0, point), 0);
  point.Y = 12;
  ASSERT_EQ(data->SetPoint(1, 0, point), 0);
  const std::vector<uint8_t> changed = picture();
  EXPECT_EQ(PixelAt(x, y), kGreen);
  EXPECT_EQ(picture(), changed);
  EXPECT_EQ(picture(), changed);
  EXPECT_EQ(PixelAt(x, y), kGreen);
}

TEST_F(DataElementDrawTest, NegativeBarHangsBelowTheBaseline) {
  const int source = AddValues({{4, -4}}, 2, -6, 6, 1);
  auto* group = AddGroup<CBarSeriesGroup>(kClassBarSeriesGroup, source);
  Chart->LightingOff = 1;
  ASSERT_EQ(group->GetDataSource()->SetPointColorF(1, 0, 0.0f, 1.0f, 0.0f), 0);
  Paint(Chart);

  auto* bar = ElementOf<ProbedBar>(*group, 0, 1);
  ASSERT_NE(bar, nullptr);
  ASSERT_LT(bar->Height, 0.0);
  int below = 0, belowY = 0, above = 0, aboveY = 0;
  ASSERT_TRUE(bar->Project(bar->PosX, bar->PosY + bar->Height / 2, bar->PosZ, below, belowY));
  ASSERT_TRUE(bar->Project(bar->PosX, bar->PosY - bar->Height / 2, bar->PosZ, above, aboveY));
  ASSERT_LT(belowY, aboveY);
  EXPECT_EQ(PixelAt(below, belowY), kGreen);
  EXPECT_NE(PixelAt(above, aboveY), kGreen);
  EXPECT_EQ(PickAt(below, belowY), bar);
}

// Lit, the walls a person sees of a bar that hangs down shade as those of a bar that stands up
// (their normals face the same way, give or take the light's angle); the far walls seen from
// inside would be far darker. Up to the middle: higher up, a standing bar shows its cap.
class HangingBarTest : public DataElementTest {
 protected:
  void ExpectShadedAlike(const std::vector<double>& values, int standing, int hanging) {
    const int source = AddValues({values}, static_cast<int>(values.size()), -6, 6, 1);
    auto* group = AddGroup<CBarSeriesGroup>(kClassBarSeriesGroup, source);
    Paint(Chart);
    auto* up = ElementOf<ProbedBar>(*group, 0, standing);
    auto* down = ElementOf<ProbedBar>(*group, 0, hanging);
    ASSERT_TRUE(up && down);
    ASSERT_LT(down->Height, 0.0);
    for (double f : {0.3, 0.5}) {
      int ux = 0, uy = 0, dx = 0, dy = 0;
      ASSERT_TRUE(up->Project(up->PosX, up->PosY + up->Height * f, up->PosZ, ux, uy));
      ASSERT_TRUE(down->Project(down->PosX, down->PosY + down->Height * f, down->PosZ, dx, dy));
      const Rgb a = PixelAt(ux, uy), b = PixelAt(dx, dy);
      EXPECT_LE(std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b), 40)
          << f << ": " << a << " against " << b;
    }
  }
};

TEST_F(HangingBarTest, BevelledBarBelowTheBaseShowsTheFacesOfOneAbove) {
  ExpectShadedAlike({4, -4}, 0, 1);
}

TEST_F(HangingBarTest, PlainBoxBelowTheBaseShowsTheFacesOfOneAbove) {
  std::vector<double> values(150, 4.0);
  values[71] = -4.0;
  ExpectShadedAlike(values, 70, 71);
}

TEST_F(DataElementDrawTest, BarBelowTheBaseIsClosedAtItsFoot) {
  // Seen from above, a bar that hangs down shows its foot at the base in its colour: the shape
  // is closed there, so culling its far faces opens no hole into it.
  const int source = AddValues({{-4}}, 1, -6, 6, 1);
  auto* group = AddGroup<CBarSeriesGroup>(kClassBarSeriesGroup, source);
  Chart->LightingOff = 1;
  ASSERT_EQ(group->GetDataSource()->SetPointColorF(0, 0, 0.0f, 1.0f, 0.0f), 0);
  Chart->SetRotation(30.0f, 20.0f, 0.0f, 0);
  Paint(Chart);
  auto* bar = ElementOf<ProbedBar>(*group, 0, 0);
  ASSERT_NE(bar, nullptr);
  const double quarter = bar->Width * bar->BarWidth / 4;
  int closed = 0;
  for (double dx : {-quarter, quarter})
    for (double dz : {-quarter, quarter}) {
      int x = 0, y = 0;
      ASSERT_TRUE(bar->Project(bar->PosX + dx, bar->PosY, bar->PosZ + dz, x, y));
      closed += PixelAt(x, y) == kGreen ? 1 : 0;
    }
  EXPECT_GE(closed, 3);
}

TEST_F(DataElementDrawTest, OnlyTheTopBarOfAStackIsRounded) {
  const int source = AddValues({{5}, {6}, {4}}, 1, 0, 20, 1);
  auto* group = AddGroup<CStackedBarSeriesGroup>(kClassStackedBarSeriesGroup, source);
  Paint(Chart);
  auto* bottom = ElementOf<ProbedBar>(*group, 0, 0);
  auto* middle = ElementOf<ProbedBar>(*group, 1, 0);
  auto* top = ElementOf<ProbedBar>(*group, 2, 0);
  ASSERT_TRUE(bottom && middle && top);
  // The lower bars are built square; their stored setting is kept for the template.
  EXPECT_FLOAT_EQ(bottom->BarTopRadius, 0.2f);
  EXPECT_FLOAT_EQ(middle->BarTopRadius, 0.2f);
  EXPECT_FLOAT_EQ(top->BarTopRadius, 0.2f);  // a stacked group's start value
  EXPECT_EQ(top->GeometryBuilt, 1);
}

TEST_F(DataElementDrawTest, GradientRunsUpTheBarAndTransparentShowsWhatLiesBehind) {
  const int source = AddValues({{10, 10}}, 2, 0, 12, 1);
  auto* group = AddGroup<CBarSeriesGroup>(kClassBarSeriesGroup, source);
  Chart->LightingOff = 1;
  CDataSource* data = group->GetDataSource();
  // Vertical gradient: the first colour at the top, the second at the foot.
  ASSERT_EQ(data->SetPointFill(0, 0, PackColor(1.0f, 0.0f, 0.0f), PackColor(0.0f, 0.0f, 1.0f), 1),
            0);
  ASSERT_EQ(data->SetPointColorF(1, 0, 1.0f, 0.0f, 1.0f), 0);
  Paint(Chart);

  auto* graded = ElementOf<ProbedBar>(*group, 0, 0);
  ASSERT_NE(graded, nullptr);
  int x = 0, foot = 0, top = 0;
  ASSERT_TRUE(graded->Project(graded->PosX, graded->PosY + graded->Height * 0.1, graded->PosZ, x,
                              foot));
  ASSERT_TRUE(graded->Project(graded->PosX, graded->PosY + graded->Height * 0.8, graded->PosZ, x,
                              top));
  const Rgb low = PixelAt(x, foot);
  const Rgb high = PixelAt(x, top);
  EXPECT_GT(low.b, 200) << int(low.r) << "," << int(low.b);
  EXPECT_LT(low.r, 55);
  EXPECT_GT(high.r, 180) << int(high.r) << "," << int(high.b);
  EXPECT_LT(high.b, 75);
  EXPECT_EQ(PickAt(x, top), graded);

  // A transparent bar mixes its colour with what is behind it, and is still picked.
  auto* glass = ElementOf<ProbedBar>(*group, 0, 1);
  ASSERT_NE(glass, nullptr);
  int gx = 0, gy = 0;
  ASSERT_TRUE(glass->Project(glass->PosX, glass->PosY + glass->Height / 2, glass->PosZ, gx, gy));
  ASSERT_EQ(PixelAt(gx, gy), kMagenta);
  glass->FillOption = 1;
  Paint(Chart);
  const Rgb mixed = PixelAt(gx, gy);
  // Magenta over the black background, its own far walls showing through its near ones.
  EXPECT_GT(mixed.r, 100) << mixed;
  EXPECT_LT(mixed.r, 240) << mixed;
  EXPECT_EQ(mixed.g, 0) << mixed;
  EXPECT_EQ(PickAt(gx, gy), glass);
}

TEST_F(DataElementDrawTest, PickFindsTheFortyThousandthBar) {
  // 400 series stacked on one row of 100 points: the last element drawn, the top of the last
  // stack, is a tall bar whose pick id lies beyond 15 bits.
  std::vector<std::vector<double>> values(400, std::vector<double>(100, 0.001));
  values[399] = std::vector<double>(100, 10.0);
  const int source = AddValues(values, 100, 0, 12, 1);
  auto* group = AddGroup<CStackedBarSeriesGroup>(kClassStackedBarSeriesGroup, source);
  group->SetStackSize(400);
  Chart->LightingOff = 1;
  Paint(Chart);

  auto* bar = ElementOf<ProbedBar>(*group, 399, 99);
  ASSERT_NE(bar, nullptr);
  int x = 0, y = 0;
  ASSERT_TRUE(bar->Project(bar->PosX, bar->PosY + bar->Height / 2, bar->PosZ, x, y));
  EXPECT_EQ(PickAt(x, y), bar);
  EXPECT_GT(GetPickCounter(), 40000);
  // Its neighbour in the row is another element.
  auto* neighbour = ElementOf<ProbedBar>(*group, 399, 98);
  ASSERT_NE(neighbour, nullptr);
  ASSERT_TRUE(neighbour->Project(neighbour->PosX, neighbour->PosY + neighbour->Height / 2,
                                 neighbour->PosZ, x, y));
  EXPECT_EQ(PickAt(x, y), neighbour);
}

TEST_F(DataElementDrawTest, SphereStandsAtItsPointAndIsPicked) {
  const int source = AddValues({{2, 7, 4}}, 3, 0, 10, 1);
  auto* group = AddGroup<CPointSeriesGroup>(kClassPointSeriesGroup, source);
  Chart->LightingOff = 1;
  ASSERT_EQ(group->GetDataSource()->SetPointColorF(1, 0, 1.0f, 1.0f, 0.0f), 0);
  Paint(Chart);

  auto* sphere = ElementOf<ProbedPoint>(*group, 0, 1);
  ASSERT_NE(sphere, nullptr);
  EXPECT_EQ(sphere->LastResult, 0);
  int x = 0, y = 0;
  ASSERT_TRUE(sphere->Project(sphere->PosX, sphere->PosY + sphere->Height, sphere->PosZ, x, y));
  EXPECT_EQ(PixelAt(x, y), kYellow);
  EXPECT_EQ(PickAt(x, y), sphere);
  // Beside the sphere, further than its radius, the picture is something else.
  float radius = 0, factor = 0;
  int slices = 0, stacks = 0;
  ASSERT_TRUE(sphere->GetSphereParams(radius, factor, slices, stacks));
  int ox = 0, oy = 0;
  ASSERT_TRUE(sphere->Project(sphere->PosX, sphere->PosY + sphere->Height + 1.5 * radius * factor,
                              sphere->PosZ, ox, oy));
  EXPECT_NE(PixelAt(ox, oy), kYellow);
}

TEST_F(DataElementDrawTest, BubbleScalesItsSphereBySizeAndTellsIt) {
  const int source = AddPoints({{{0, 3, 0, 4}, {1, 5, 0, 16}}}, -1, 2, 0, 10, -1, 1);
  auto* group = AddGroup<CBubbleSeriesGroup>(kClassBubbleSeriesGroup, source);
  Paint(Chart);
  auto* small = ElementOf<ProbedBubble>(*group, 0, 0);
  auto* large = ElementOf<ProbedBubble>(*group, 0, 1);
  ASSERT_TRUE(small && large);
  float r1 = 0, r2 = 0, f = 0;
  int slices = 0, stacks = 0;
  ASSERT_TRUE(small->GetSphereParams(r1, f, slices, stacks));
  ASSERT_TRUE(large->GetSphereParams(r2, f, slices, stacks));
  float base = 0;
  group->GetSphereParams(base, f, slices, stacks);
  EXPECT_FLOAT_EQ(r1, base * 0.4f);  // mean size 10
  EXPECT_FLOAT_EQ(r2, base * 1.6f);

  char text[64] = "";
  large->GetToolTipText(text, sizeof text);
  EXPECT_STREQ(text, "Size = 16.");
}

TEST_F(DataElementDrawTest, LineRibbonJoinsThePreviousPoint) {
  const int source = AddValues({{2, 8}}, 2, 0, 10, 1);
  auto* group = AddGroup<CLineSeriesGroup>(kClassLineSeriesGroup, source);
  Chart->LightingOff = 1;
  // Seen from the front the ribbon would be edge-on.
  Chart->SetRotation(20.0f, 30.0f, 0.0f, 0);
  ASSERT_EQ(group->GetDataSource()->SetPointColorF(1, 0, 1.0f, 0.0f, 1.0f), 0);
  Paint(Chart);

  auto* first = ElementOf<ProbedLine>(*group, 0, 0);
  auto* second = ElementOf<ProbedLine>(*group, 0, 1);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->LastResult, 0);
  EXPECT_EQ(second->LastResult, 0);
  // Halfway along the ribbon.
  const double mx = (first->PosX + second->PosX) / 2;
  const double my = (first->PosY + first->Height + second->PosY + second->Height) / 2;
  int x = 0, y = 0;
  ASSERT_TRUE(second->Project(mx, my, second->PosZ, x, y));
  EXPECT_EQ(PixelAt(x, y), kMagenta);
  EXPECT_EQ(PickAt(x, y), second);
}

TEST_F(DataElementDrawTest, SurfaceNeedsAPreviousSeriesAndPoint) {
  const int source = AddValues({{2, 3, 4}, {3, 5, 4}}, 3, 0, 10, 2);
  auto* group = AddGroup<CSurfaceSeriesGroup>(kClassSurfaceSeriesGroup, source);
  Chart->LightingOff = 1;
  for (int p = 0; p < 3; ++p)
    ASSERT_EQ(group->GetDataSource()->SetPointColorF(p, 1, 0.0f, 1.0f, 0.0f), 0);
  Paint(Chart);

  EXPECT_EQ(ElementOf<ProbedSurface>(*group, 0, 1)->LastResult, ERR_OWNER_INFO);
  EXPECT_EQ(ElementOf<ProbedSurface>(*group, 1, 0)->LastResult, 0);  // only its label
  auto* patch = ElementOf<ProbedSurface>(*group, 1, 1);
  auto* corner = ElementOf<ProbedSurface>(*group, 0, 0);
  ASSERT_TRUE(patch && corner);
  EXPECT_EQ(patch->LastResult, 0);
  // The middle of the patch between the four points.
  const double mx = (patch->PosX + corner->PosX) / 2;
  const double mz = (patch->PosZ + corner->PosZ) / 2;
  int x = 0, y = 0;
  double sum = 0;
  for (auto [s, p] : {std::pair{0, 0}, {0, 1}, {1, 0}, {1, 1}}) {
    auto* e = ElementOf<ProbedSurface>(*group, s, p);
    sum += e->PosY + e->Height;
  }
  ASSERT_TRUE(patch->Project(mx, sum / 4, mz, x, y));
  EXPECT_EQ(PixelAt(x, y), kGreen);
  EXPECT_EQ(PickAt(x, y), patch);
}

TEST_F(DataElementDrawTest, ASurfaceIsLitOnTheSideThatIsSeen) {
  // A flat white patch seen from above, under the default light from above: its upper side is lit,
  // not left to the ambient light alone, whichever way its edges turn.
  const int source = AddValues({{5, 5}, {5, 5}}, 2, 0, 10, 2);
  auto* group = AddGroup<CSurfaceSeriesGroup>(kClassSurfaceSeriesGroup, source);
  ASSERT_EQ(group->GetDataSource()->SetSeriesColorF(1, 1.0f, 1.0f, 1.0f), 0);
  for (float turn : {20.0f, 40.0f}) {
    SCOPED_TRACE(turn);
    Chart->SetRotation(turn, 0.0f, 0.0f, 0);
    Paint(Chart);
    auto* patch = ElementOf<ProbedSurface>(*group, 1, 1);
    auto* corner = ElementOf<ProbedSurface>(*group, 0, 0);
    ASSERT_TRUE(patch && corner);
    int x = 0, y = 0;
    ASSERT_TRUE(patch->Project((patch->PosX + corner->PosX) / 2, patch->PosY + patch->Height,
                               (patch->PosZ + corner->PosZ) / 2, x, y));
    const Rgb lit = PixelAt(x, y);
    EXPECT_GT(lit.r, 200);
    EXPECT_GT(lit.g, 200);
    EXPECT_GT(lit.b, 200);
  }
}

TEST_F(DataElementDrawTest, PieSlicesArePickedWhereTheyLie) {
  const int source = AddValues({{3, 1}}, 2, 0, 10, 1);
  auto* group = AddGroup<CPieSeriesGroup>(kClassPieSeriesGroup, source, kPieStyle);
  Chart->LightingOff = 1;
  Chart->SetRotation(40.0f, 0.0f, 0.0f, 0);
  ASSERT_EQ(group->GetDataSource()->SetPointColorF(0, 0, 1.0f, 0.0f, 1.0f), 0);
  ASSERT_EQ(group->GetDataSource()->SetPointColorF(1, 0, 0.0f, 1.0f, 0.0f), 0);
  Paint(Chart);

  float radius = 0, thickness = 0, bevel = 0;
  int steps = 0, arcPoints = 0;
  group->GetPieShape(radius, thickness, bevel, steps, arcPoints);
  for (int point = 0; point < 2; ++point) {
    SCOPED_TRACE(point);
    auto* slice = ElementOf<ProbedPie>(*group, 0, point);
    ASSERT_NE(slice, nullptr);
    EXPECT_EQ(slice->LastResult, 0);
    float start = 0, end = 0;
    slice->GetSliceAngles(start, end);
    const double middle = (start + end) / 2.0;
    // On the top face, halfway out.
    const double top = (thickness - radius * bevel) * slice->Height / thickness - 0.01;
    int x = 0, y = 0;
    ASSERT_TRUE(slice->Project(0.5 * radius * std::cos(middle), top,
                               -0.5 * radius * std::sin(middle), x, y));
    EXPECT_EQ(PixelAt(x, y), point == 0 ? kMagenta : kGreen);
    EXPECT_EQ(PickAt(x, y), slice);
  }
}

TEST_F(DataElementDrawTest, ExplodedSliceMovesOutAlongItsMiddle) {
  const int source = AddValues({{1, 1}}, 2, 0, 10, 1);
  auto* group = AddGroup<CPieSeriesGroup>(kClassPieSeriesGroup, source, kPieStyle);
  Chart->SetRotation(40.0f, 0.0f, 0.0f, 0);
  Paint(Chart);
  // The slice at the back: beyond its rim there is nothing of the pie.
  auto* slice = ElementOf<ProbedPie>(*group, 0, 0);
  ASSERT_NE(slice, nullptr);
  float radius = 0, thickness = 0, bevel = 0;
  int steps = 0, arcPoints = 0;
  group->GetPieShape(radius, thickness, bevel, steps, arcPoints);
  float start = 0, end = 0;
  slice->GetSliceAngles(start, end);
  const double middle = (start + end) / 2.0;
  const double top = (thickness - radius * bevel) * slice->Height / thickness - 0.01;
  // Just beyond the resting pie's rim, within the pulled-out slice.
  int x = 0, y = 0;
  ASSERT_TRUE(slice->Project(1.15 * radius * std::cos(middle), top,
                             -1.15 * radius * std::sin(middle), x, y));
  EXPECT_NE(PickAt(x, y), slice);

  ASSERT_EQ(group->GetDataSource()->SetPointExploded(0, 0, 1), 0);
  Paint(Chart);
  EXPECT_EQ(slice->GetExploded(), 1);
  EXPECT_EQ(PickAt(x, y), slice);
}
