// Gradients and transparency chosen on a data element's texture page, as the picture shows them:
// a gradient slice or sphere shows both colours, a transparent slice lets what lies behind show
// through, and picking sees the element whole either way.
#include <gtest/gtest.h>

#include <cmath>

#include "series/DataElementFixture.h"
#include "model/DataSource.h"
#include "pages/TexturePage.h"
#include "render/Colors.h"

using namespace elements_test;

namespace {

constexpr PackedColor kRedPacked = 0x000000FF;
constexpr PackedColor kBluePacked = 0x00FF0000;
// Shading 2 (left to right) and 1 (top to bottom), first variant; 40 one colour.
constexpr int kAcrossGradient = 2;
constexpr int kDownGradient = 1;
constexpr int kOneColour = 40;
// Area, pie, title, legend and 3D furniture.
constexpr int32_t kPieStyle = 8222;

// Chooses colours, fill style and transparency on the element's texture page and applies it.
void ApplyFill(CDataElement& element, PackedColor color1, PackedColor color2, int fillStyle,
               int transparent) {
  element.AddPropertyPages(nullptr);
  auto* page = static_cast<CTexturePage*>(element.TexturePage);
  ASSERT_NE(page, nullptr);
  TexturePageData data = page->GetData();
  data.Mode = kTextureModeNone;
  data.Color1 = color1;
  data.Color2 = color2;
  data.FillStyle = fillStyle;
  data.Transparent = transparent;
  page->SetData(data);
  ASSERT_EQ(element.ApplyPropertyPage(page, 0), 0);
  element.ReleasePropertyPages();
}

bool MostlyRed(const Rgb& c) { return c.r > 150 && c.b < 100; }
bool MostlyBlue(const Rgb& c) { return c.b > 150 && c.r < 100; }

}  // namespace

class DataElementFillTest : public DataElementTest {
 protected:
  // A whole pie of one slice, seen from above at an angle, unlit.
  ProbedPie* OneSlicePie(CPieSeriesGroup*& group) {
    const int source = AddValues({{1}}, 1, 0, 10, 1);
    group = AddGroup<CPieSeriesGroup>(kClassPieSeriesGroup, source, kPieStyle);
    Chart->LightingOff = 1;
    Chart->SetRotation(40.0f, 0.0f, 0.0f, 0);
    Paint(Chart);
    return ElementOf<ProbedPie>(*group, 0, 0);
  }
  // A sphere with a gradient from red at the top to blue at the bottom: its upper part is red,
  // its lower part blue, and both are picked as the sphere.
  template <class Probe>
  void CheckGradientSphere(CSeriesGroup& group) {
    Chart->LightingOff = 1;
    Paint(Chart);
    auto* sphere = ElementOf<Probe>(group, 0, 0);
    ASSERT_NE(sphere, nullptr);
    ApplyFill(*sphere, kRedPacked, kBluePacked, kDownGradient, 0);
    Paint(Chart);

    float radius = 0, factor = 0;
    int slices = 0, stacks = 0;
    ASSERT_TRUE(sphere->GetSphereParams(radius, factor, slices, stacks));
    const double size = radius * factor;
    const double centre = sphere->PosY + sphere->Height;
    int tx = 0, ty = 0, bx = 0, by = 0;
    ASSERT_TRUE(sphere->Project(sphere->PosX, centre + 0.6 * size, sphere->PosZ, tx, ty));
    ASSERT_TRUE(sphere->Project(sphere->PosX, centre - 0.6 * size, sphere->PosZ, bx, by));
    const Rgb top = PixelAt(tx, ty);
    const Rgb bottom = PixelAt(bx, by);
    EXPECT_TRUE(MostlyRed(top)) << top.r << "," << top.g << "," << top.b;
    EXPECT_TRUE(MostlyBlue(bottom)) << bottom.r << "," << bottom.g << "," << bottom.b;
    EXPECT_EQ(PickAt(tx, ty), sphere);
    EXPECT_EQ(PickAt(bx, by), sphere);
  }

  // Window position of a point of the slice's top face, fraction of the radius out from the
  // axis along the middle of the slice.
  bool TopFacePoint(const CPieSeriesGroup& group, const ProbedPie& slice, double fraction, int& x,
                    int& y) {
    float radius = 0, thickness = 0, bevel = 0;
    int steps = 0, arcPoints = 0;
    const_cast<CPieSeriesGroup&>(group).GetPieShape(radius, thickness, bevel, steps, arcPoints);
    float start = 0, end = 0;
    const_cast<ProbedPie&>(slice).GetSliceAngles(start, end);
    const double middle = (start + end) / 2.0;
    const double top = (thickness - radius * bevel) * slice.Height / thickness - 0.01;
    return slice.Project(fraction * radius * std::cos(middle), top,
                         -fraction * radius * std::sin(middle), x, y);
  }
};

TEST_F(DataElementFillTest, AGradientSliceRunsFromTheAxisToTheRimAndIsPickedWhole) {
  CPieSeriesGroup* group = nullptr;
  ProbedPie* slice = OneSlicePie(group);
  ASSERT_NE(slice, nullptr);
  ApplyFill(*slice, kRedPacked, kBluePacked, kAcrossGradient, 0);
  Paint(Chart);

  int ax = 0, ay = 0, rx = 0, ry = 0;
  ASSERT_TRUE(TopFacePoint(*group, *slice, 0.15, ax, ay));
  ASSERT_TRUE(TopFacePoint(*group, *slice, 0.8, rx, ry));
  const Rgb nearAxis = PixelAt(ax, ay);
  const Rgb nearRim = PixelAt(rx, ry);
  EXPECT_TRUE(MostlyRed(nearAxis)) << nearAxis.r << "," << nearAxis.g << "," << nearAxis.b;
  EXPECT_TRUE(MostlyBlue(nearRim)) << nearRim.r << "," << nearRim.g << "," << nearRim.b;
  EXPECT_EQ(PickAt(ax, ay), slice);
  EXPECT_EQ(PickAt(rx, ry), slice);

  // Back to one colour: the whole face is red again.
  ApplyFill(*slice, kRedPacked, kBluePacked, kOneColour, 0);
  Paint(Chart);
  EXPECT_EQ(PixelAt(rx, ry), (Rgb{255, 0, 0}));
}

TEST_F(DataElementFillTest, ATransparentSliceIsBlendedWithWhatLiesBehindAndStaysPickable) {
  CPieSeriesGroup* group = nullptr;
  ProbedPie* slice = OneSlicePie(group);
  ASSERT_NE(slice, nullptr);
  int x = 0, y = 0;
  ASSERT_TRUE(TopFacePoint(*group, *slice, 0.5, x, y));

  ApplyFill(*slice, kRedPacked, 0, kOneColour, 0);
  Paint(Chart);
  EXPECT_EQ(PixelAt(x, y), (Rgb{255, 0, 0}));

  // Transparent in red, then in blue: what lies behind adds the same to both, so the difference
  // between the two is the slice's own share of the pixel, which is less than all of it.
  ApplyFill(*slice, kRedPacked, 0, kOneColour, 1);
  EXPECT_EQ(slice->FillOption, 1);
  Paint(Chart);
  const Rgb red = PixelAt(x, y);
  ApplyFill(*slice, kBluePacked, 0, kOneColour, 1);
  Paint(Chart);
  const Rgb blue = PixelAt(x, y);
  EXPECT_NE(red, (Rgb{255, 0, 0}));
  const int share = red.r - blue.r;
  EXPECT_GT(share, 60);
  EXPECT_LT(share, 245);
  EXPECT_EQ(red.g, blue.g);
  EXPECT_EQ(PickAt(x, y), slice);

  // The page shows the slice as transparent when opened again.
  slice->AddPropertyPages(nullptr);
  EXPECT_EQ(static_cast<CTexturePage*>(slice->TexturePage)->GetData().Transparent, 1);
  slice->ReleasePropertyPages();
}

TEST_F(DataElementFillTest, AGradientSphereRunsFromTopToBottom) {
  const int source = AddValues({{5}}, 1, 0, 10, 1);
  CheckGradientSphere<ProbedPoint>(*AddGroup<CPointSeriesGroup>(kClassPointSeriesGroup, source));
}

TEST_F(DataElementFillTest, AGradientBubbleRunsFromTopToBottom) {
  const int source = AddPoints({{{0, 5, 0, 4}}}, -1, 1, 0, 10, -1, 1);
  CheckGradientSphere<ProbedBubble>(*AddGroup<CBubbleSeriesGroup>(kClassBubbleSeriesGroup, source));
}
