/*
 * Tests a chart as a scene, first with drawing and then without. The fixture paints three coloured
 * boxes into a window, and tests read pixels back or pick elements to check passes, clipping,
 * moving and rotation. Rotation, depth, lighting and persistence tests use a CChart with a null
 * window, since they need no drawing. StoreChart and LoadChart run the same Serialize in both
 * directions through a memory archive. The last tests cover the bitmap lookup in a temporary
 * directory and the element list menu, answered by scripted choices.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "ChartTestSupport.h"
#include "base/Errors.h"
#include "model/DataSource.h"
#include "series/SeriesGroup.h"
#include "persist/Archive.h"

namespace {

constexpr Colour3 kRed{0.8f, 0.1f, 0.1f};
constexpr Colour3 kBlue{0.1f, 0.2f, 0.9f};
constexpr Colour3 kGreen{0.1f, 0.9f, 0.2f};

// A chart over the whole window with, in tree order: a cube face in the rotated pass in the
// middle, a flat background over everything and a flat title in the upper left corner.
class ChartSceneTest : public ChartWindowFixture {
 protected:
  void SetUp() override {
    ChartWindowFixture::SetUp();
    Chart = Window->AddChart(0, kWholeParent);
    ASSERT_NE(Chart, nullptr);
    // Rectangles are fractions in the order left, right, bottom, top, with 0 at the top. In the
    // window of 400 by 200 the cube covers x 160 to 240 and y 80 to 120, and the title x 0 to 100
    // and y 0 to 50. The pixels probed below rely on this.
    Cube = AddBox(Chart, {0.4, 0.6, 0.6, 0.4}, kGreen, 0, "Cube");
    Background = AddBox(Chart, kWholeParent, kRed, 1, "Background", 0);
    Title = AddBox(Chart, {0.0, 0.25, 0.25, 0.0}, kBlue, 1, "Title", 10);
  }
  void PaintWindow() { ASSERT_EQ(Send(Paint()), 1); }

  CChart* Chart = nullptr;
  BoxElement* Cube = nullptr;
  BoxElement* Background = nullptr;
  BoxElement* Title = nullptr;
};

TEST_F(ChartSceneTest, PaintDrawsBothPassesWhereTheyBelong) {
  PaintWindow();
  EXPECT_EQ(ClientPixel(5, 190), RgbOf(kRed));
  EXPECT_EQ(ClientPixel(395, 5), RgbOf(kRed));
  EXPECT_EQ(ClientPixel(50, 25), RgbOf(kBlue));
  EXPECT_EQ(ClientPixel(200, 100), RgbOf(kGreen));
  EXPECT_EQ(ClientPixel(150, 100), RgbOf(kRed));
  // One scene unit is 256 pixels with the origin in the middle of the window.
  EXPECT_NEAR(Chart->GLRect.XLeft, -200.0 / 256.0, 1e-6);
  EXPECT_NEAR(Chart->GLRect.XRight, 200.0 / 256.0, 1e-6);
  EXPECT_NEAR(Chart->GLRect.YBottom, -100.0 / 256.0, 1e-6);
  EXPECT_NEAR(Chart->GLRect.YTop, 100.0 / 256.0, 1e-6);
  // The pass number is back at 0 once drawing ends.
  EXPECT_EQ(Chart->CurrentPass, 0);
  EXPECT_EQ(Chart->RelRect, kWholeParent);
}

// Pick ids count in drawing order: the flat pass first, whatever the tree order.
TEST_F(ChartSceneTest, PickIdsFollowDrawingOrderFlatPassFirst) {
  // Draws directly in pick mode, so the id colours stay in the picture to be read; FindElementAt
  // would do the same steps and return only the element. The counter is reset first, so ids start
  // at 1.
  Window->SetRenderMode(kRenderPick);
  ResetPickCounter();
  Chart->DrawChart(Window->GetClientRect(), nullptr);
  Window->SetRenderMode(kRenderIdle);
  // The cube comes first in the tree but gets id 3, because both flat elements are numbered before
  // it.
  EXPECT_EQ(ClientPixel(5, 190), PickRgb(1));
  EXPECT_EQ(ClientPixel(50, 25), PickRgb(2));
  EXPECT_EQ(ClientPixel(200, 100), PickRgb(3));
  // A small id sits in the blue channel alone.
  EXPECT_EQ(PickRgb(2), (Rgb{0, 0, 2}));
}

TEST_F(ChartSceneTest, ClickPicksTheElementUnderTheMouse) {
  PaintWindow();
  struct Case {
    int x, y;
    // Besides the middles, this probes the window's first and last pixel and (161, 81), one pixel
    // inside the cube's upper left corner at (160, 80).
    BoxElement* expected;
  } cases[] = {{200, 100, Cube}, {50, 25, Title}, {5, 190, Background}, {0, 0, Title},
               {399, 199, Background}, {161, 81, Cube}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
    EXPECT_EQ(Window->FindElementAt(c.x, c.y, kPickSelect), c.expected);
    EXPECT_EQ(Window->GetSelectedElement(), c.expected);
    // Picking switches the mode for its own drawing and must put it back, or later picks would be
    // refused.
    EXPECT_EQ(Window->GetRenderMode(), kRenderIdle);
  }
  EXPECT_EQ(Window->GetCurrentChart(), Chart);
}

// A click where no element drew finds nothing, and one outside the chart does not even draw.
TEST_F(ChartSceneTest, NothingIsPickedWhereNothingWasDrawnOrOutsideTheChart) {
  // Background must not be used after this. Without it, the areas between cube and title are left
  // undrawn.
  Chart->DeleteElement(Background);
  // The chart now spans x 0 to 200, which puts the cube at 80 to 120 and the title at 0 to 50. So
  // (150, 150) is in the chart but on no element, and (300, 25) is outside it.
  Chart->RelRect = {0.0, 0.5, 1.0, 0.0};
  PaintWindow();
  EXPECT_EQ(Window->FindElementAt(150, 150, kPickSelect), nullptr);
  EXPECT_EQ(Window->FindElementAt(25, 25, kPickSelect), Title);  // the title is half as wide
  const int draws = Title->DrawCount;
  EXPECT_EQ(Window->FindElementAt(300, 25, kPickSelect), nullptr);
  // An unchanged count shows that the point was rejected before any pick drawing.
  EXPECT_EQ(Title->DrawCount, draws);
}

TEST_F(ChartSceneTest, FindElementAtActsOnTheElement) {
  PaintWindow();
  Title->ToolTip = "Chart title";
  EXPECT_EQ(Chart->FindElementAt(50, 25, kPickToolTip, Window->GetClientRect()), Title);
  EXPECT_STREQ(Window->GetToolTipText(), "Chart title");

  // The context menu opens at the screen point of the click.
  Host.SetWindowOrigin(1000, 500);
  // The menu needs an answer to return; cancelling leaves the title as it is.
  Host.ScriptMenuChoices({CHeadlessHost::MenuChoice::Cancel()});
  EXPECT_EQ(Chart->FindElementAt(50, 25, kPickContextMenu, Window->GetClientRect()), Title);
  ASSERT_EQ(Host.Menus().size(), 1u);
  // Window origin plus client point: 1000 + 50 and 500 + 25.
  EXPECT_EQ(Host.Menus()[0].ScreenX, 1050);
  EXPECT_EQ(Host.Menus()[0].ScreenY, 525);
  EXPECT_EQ(Host.Menus()[0].Items.at(0).Text, "Title");

  // An action number without a handler still returns the element found, and reports it in a
  // message.
  EXPECT_EQ(Chart->FindElementAt(50, 25, 7, Window->GetClientRect()), Title);
  ASSERT_FALSE(Host.Messages().empty());
  EXPECT_EQ(Host.Messages().back().Text, "UNKNOWN");
  EXPECT_EQ(Host.Messages().back().Caption, "Element found");

  // No picking while the window renders.
  Window->SetRenderMode(kRenderPaint);
  // The point does hold the title, so the null comes from the render mode alone.
  EXPECT_EQ(Chart->FindElementAt(50, 25, kPickSelect, Window->GetClientRect()), nullptr);
  Window->SetRenderMode(kRenderIdle);
}

TEST_F(ChartSceneTest, PaintRectangleClipsTheChart) {
  // White beforehand, so the black expected at (395, 190) proves that the paint cleared that part
  // too.
  ClearTo(1, 1, 1);
  ASSERT_EQ(Send(Paint({0, 0, 200, 200})), 1);
  EXPECT_EQ(ClientPixel(5, 190), RgbOf(kRed));
  EXPECT_EQ(ClientPixel(395, 190), (Rgb{0, 0, 0}));  // cleared, not drawn

  // With this set the paint rectangle no longer limits the drawing, and the right half appears as
  // well.
  Chart->IgnoreBand = 1;
  ASSERT_EQ(Send(Paint({0, 0, 200, 200})), 1);
  EXPECT_EQ(ClientPixel(395, 190), RgbOf(kRed));
}

// Moving the chart by a step of the "Size - Move" page moves everything it draws.
TEST_F(ChartSceneTest, MovingTheChartMovesItsPicture) {
  PaintWindow();
  MoveSizeStep step;
  step.Dx = 100;
  step.Mode = kMoveSizeMove;
  step.Direction = 1;
  step.Target = kMoveTargetChart;
  // Cleared first, so the 1 expected below must come from MoveSize.
  Window->SetModified(0);
  Chart->MoveSize(step, nullptr);
  EXPECT_EQ(Window->GetModified(), 1);
  // 100 of 400 pixels is 0.25. The right edge goes to 1.25, so a chart may reach beyond its window
  // and is not held back or squeezed.
  EXPECT_NEAR(Chart->RelRect.RelLeft, 0.25, 1e-9);
  EXPECT_NEAR(Chart->RelRect.RelRight, 1.25, 1e-9);
  PaintWindow();
  // Everything left of the new edge at x = 100 is bare, and x = 105 lies just inside the moved
  // background.
  EXPECT_EQ(ClientPixel(50, 190), (Rgb{0, 0, 0}));
  EXPECT_EQ(ClientPixel(105, 190), RgbOf(kRed));
  EXPECT_EQ(ClientPixel(150, 25), RgbOf(kBlue));
  EXPECT_EQ(Window->FindElementAt(150, 25, kPickSelect), Title);
}

TEST_F(ChartSceneTest, RebuildGLRecreatesEveryChartsResources) {
  // Set to 0 so that the count below covers RebuildGL alone.
  Chart->LightsApplied = 0;
  Window->RebuildGL();
  EXPECT_EQ(Cube->RecreateCount, 1);
  EXPECT_EQ(Title->RecreateCount, 1);
  EXPECT_EQ(Chart->LightsApplied, 1);
}

TEST_F(ChartSceneTest, SeriesGroupsComeAfterTheFrameGroupAndAreRenumberedOnEveryDraw) {
  auto* frame = new CElementGroup(kClassFrameGroup, kWholeParent, Chart, Chart);
  Chart->AddSubGroup(frame);
  auto* bars = new CSeriesGroup(kClassBarSeriesGroup, kWholeParent, Chart, Chart);
  auto* lines = new CSeriesGroup(kClassLineSeriesGroup, kWholeParent, Chart, Chart);
  Chart->AddSubGroup(bars);
  Chart->AddSubGroup(lines);
  EXPECT_EQ(Chart->FirstSeriesGroup(), bars);
  EXPECT_EQ(Chart->NextSeriesGroup(), lines);
  // Asking again after the end keeps giving null and does not start over.
  EXPECT_EQ(Chart->NextSeriesGroup(), nullptr);
  EXPECT_EQ(Chart->NextSeriesGroup(), nullptr);

  auto* source = new CDataSource();
  source->SetSourceId(4);
  Window->AddDataSource(source);
  bars->SetDataSourceId(4);
  // The group stores just the number 4; the source is found through the window's list by that id.
  EXPECT_EQ(Chart->FirstSeriesDataSource(), source);

  // A wrong count is planted. Each draw numbers the data elements from zero, and as neither group
  // has elements, the count must end at 0.
  Chart->SetInstanceCount(bars->GetDataElementType(), 7);
  PaintWindow();
  EXPECT_EQ(Chart->InstanceCount(bars->GetDataElementType()), 0);
  EXPECT_EQ(ClientPixel(5, 190), RgbOf(kRed));
}

TEST_F(ChartSceneTest, RotationTurnsTheRotatedPassOnly) {
  PaintWindow();
  const std::vector<uint8_t> before = Picture();
  Chart->SetRotation(0.0f, 0.0f, 45.0f, 0);
  Chart->Redraw();
  EXPECT_EQ(Window->GetRenderMode(), kRenderIdle);
  EXPECT_NE(Picture(), before);
  EXPECT_EQ(ClientPixel(50, 25), RgbOf(kBlue));
  // The centre of the cube is the point it turns about, so it stays green.
  EXPECT_EQ(ClientPixel(200, 100), RgbOf(kGreen));
  // This pixel lies 39 left of and 19 above the centre. Turned back by 45 degrees, it is about (39
  // + 19) * 0.707 = 41 from the cube's long middle line, beyond its half height of 20, so the
  // background shows.
  EXPECT_EQ(ClientPixel(161, 81), RgbOf(kRed));
}

// ---- Scene arithmetic without drawing ---------------------------------------------------------

// The matrix the drawing applies for the three angles: Rz * Ry * Rx.
struct Matrix3 {
  double m[3][3];
};

// Axis 0, 1, 2 means x, y, z. Taking the other two indices cyclically gives the right signs for y
// too: axis 1 has i = 2 and j = 0, so the minus sine lands in row 2, column 0.
Matrix3 AxisRotation(double degrees, int axis) {
  const double a = degrees * M_PI / 180.0, c = std::cos(a), s = std::sin(a);
  Matrix3 r{{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}};
  const int i = (axis + 1) % 3, j = (axis + 2) % 3;
  r.m[i][i] = c;
  r.m[i][j] = -s;
  r.m[j][i] = s;
  r.m[j][j] = c;
  return r;
}

Matrix3 Multiply(const Matrix3& a, const Matrix3& b) {
  // Must start zeroed, because the loop adds up products.
  Matrix3 r{};
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j)
      for (int k = 0; k < 3; ++k) r.m[i][j] += a.m[i][k] * b.m[k][j];
  return r;
}

// The x rotation stands rightmost and so acts on a point first, in the same order as the glRotatef
// calls z, y, x.
Matrix3 Orientation(float x, float y, float z) {
  return Multiply(AxisRotation(z, 2), Multiply(AxisRotation(y, 1), AxisRotation(x, 0)));
}

TEST(ChartRotationTest, RotatingAboutAViewAxisComposesWithTheCurrentOrientation) {
  // Includes a y angle of 89 degrees, close to 90, where x and z turn about nearly the same
  // direction and the split into three angles becomes delicate.
  const float starts[][3] = {{0, 0, 0}, {15.5041f, -14.4775f, -3.9671f}, {45, 0, 15},
                             {-80, 60, 170}, {30, 89, -45}};
  for (const auto& start : starts) {
    for (int axis = 0; axis < 3; ++axis) {
      for (float step : {5.0f, -5.0f, 40.0f}) {
        SCOPED_TRACE(testing::Message() << start[0] << "/" << start[1] << "/" << start[2]
                                        << " axis " << axis << " step " << step);
        CChart chart(nullptr, 0, 0, kWholeParent);
        chart.SetRotation(start[0], start[1], start[2], 0);
        chart.RotateAboutViewAxis(step, axis);
        // The step is multiplied on the left, because it turns about the viewer's fixed axis after
        // the present orientation. On the right it would turn about the chart's own axis.
        const Matrix3 expected =
            Multiply(AxisRotation(step, axis), Orientation(start[0], start[1], start[2]));
        // Different angle triples can describe one orientation, so matrices are compared and not
        // the angles.
        const Matrix3 actual = Orientation(chart.RotationX, chart.RotationY, chart.RotationZ);
        for (int i = 0; i < 3; ++i)
          for (int j = 0; j < 3; ++j) EXPECT_NEAR(actual.m[i][j], expected.m[i][j], 1e-4);
      }
    }
  }
}

TEST(ChartRotationTest, FiveDegreesAboutEachAxisFromRest) {
  const struct {
    int axis;
    float x, y, z;
  } cases[] = {{0, 5, 0, 0}, {1, 0, 5, 0}, {2, 0, 0, 5}};
  for (const auto& c : cases) {
    CChart chart(nullptr, 0, 0, kWholeParent);
    chart.RotateAboutViewAxis(5.0f, c.axis);
    EXPECT_NEAR(chart.RotationX, c.x, 1e-3);
    EXPECT_NEAR(chart.RotationY, c.y, 1e-3);
    EXPECT_NEAR(chart.RotationZ, c.z, 1e-3);
  }
  CChart chart(nullptr, 0, 0, kWholeParent);
  chart.SetRotation(1, 2, 3, 0);
  // A last argument of 1 adds to the present angles where 0 replaces them, so 1, 2, 3 becomes 2,
  // 4, 6.
  chart.SetRotation(1, 2, 3, 1);
  float x, y, z;
  chart.GetRotation(x, y, z);
  EXPECT_EQ(x, 2.0f);
  EXPECT_EQ(y, 4.0f);
  EXPECT_EQ(z, 6.0f);
}

TEST(ChartGeometryTest, DepthOfLayerAndSceneToWindowRect) {
  CChart chart(nullptr, 0, 0, kWholeParent);
  EXPECT_NEAR(chart.DepthOfLayer(0), 9.0 / 101.0 - 10.0, 1e-5);
  // Higher layers lie nearer the viewer: layer 0 is at about -9.91 and layer 99 at about -1.09.
  EXPECT_NEAR(chart.DepthOfLayer(99), 9.0 / 101.0 * 100.0 - 10.0, 1e-5);
  // The 101 above fits a divisor one greater than the layer count, which would be zero here; the
  // depth must stay finite all the same.
  chart.LayerCount = -1;  // as a damaged file could give it
  EXPECT_TRUE(std::isfinite(chart.DepthOfLayer(3)));

  chart.PixelRect = {0, 0, 400, 200};
  chart.GLRect = {-1.0, 1.0, -0.5, 0.5};
  // Horizontally (-0.5 + 1) / 2 * 400 = 100 and (0.5 + 1) / 2 * 400 = 300. Vertically (0.25 + 0.5)
  // / 1 * 200 = 150. Rows count upward here, so top is greater than bottom.
  const WindowRect r = chart.SceneToWindowRect({-0.5, 0.5, -0.25, 0.25});
  EXPECT_EQ(r.left, 100);
  EXPECT_EQ(r.right, 300);
  EXPECT_EQ(r.top, 150);
  EXPECT_EQ(r.bottom, 50);
  // Toward zero, not downward.
  EXPECT_EQ(chart.SceneToWindowRect({-1.0025, 0.0, -0.5, 0.5}).left, 0);
  // An empty scene rectangle has no width or height to divide by, and the result is zeros.
  chart.GLRect = {};
  const WindowRect flat = chart.SceneToWindowRect({-0.5, 0.5, -0.25, 0.25});
  EXPECT_EQ(flat.left, 0);
  EXPECT_EQ(flat.bottom, 0);
}

TEST(ChartLightTest, LightAndMaterialKeepWhatIsNotGiven) {
  CChart chart(nullptr, 0, 0, kWholeParent);
  const float ambient[4] = {0.1f, 0.2f, 0.3f, 1.0f};
  // Null means keep: the ambient colour and the light id change, while diffuse and position stay
  // at what the constructor set.
  chart.SetChartLight(GL_LIGHT2, ambient, nullptr, nullptr, nullptr);
  int32_t id = 0;
  float a[4], d[4], s[4], p[4];
  chart.GetChartLight(id, a, d, s, p);
  EXPECT_EQ(id, GL_LIGHT2);
  EXPECT_EQ(a[2], 0.3f);
  EXPECT_EQ(d[0], 0.4f);
  EXPECT_EQ(p[0], 1.0f);
  chart.SetMaterial(12.0f, nullptr);
  EXPECT_EQ(chart.Shininess, 12.0f);
  EXPECT_EQ(chart.MaterialSpecular[3], 0.0f);
}

// ---- Persistence --------------------------------------------------------------------------------

std::vector<uint8_t> StoreChart(CChart& chart, bool saveAll) {
  CMemoryArchive ar(1024);
  ar.SetSaveAll(saveAll ? 1 : 0);
  EXPECT_EQ(chart.Serialize(ar), 0);
  std::vector<uint8_t> bytes(ar.WrittenBytes());
  ar.Rewind(false);
  ar.SerializeBytes(bytes.data(), bytes.size());
  return bytes;
}

int LoadChart(CChart& chart, const std::vector<uint8_t>& bytes, bool saveAll) {
  CMemoryArchive ar(1024);
  // The archive starts out writing, so this fills it with the stored bytes. The cast is needed
  // because the method also writes to its buffer when loading; here it only reads from it. An
  // empty vector is skipped, as its data pointer may be null.
  if (!bytes.empty()) ar.SerializeBytes(const_cast<uint8_t*>(bytes.data()), bytes.size());
  ar.Rewind(false);
  ar.SetSaveAll(saveAll ? 1 : 0);
  return chart.Serialize(ar);
}

int32_t IntAt(const std::vector<uint8_t>& bytes, size_t offset) {
  uint32_t u = 0;
  // Puts the number together from the lowest byte up, so the result does not depend on the
  // machine's byte order. Reading past the end throws through at().
  for (int i = 0; i < 4; ++i) u |= static_cast<uint32_t>(bytes.at(offset + i)) << (8 * i);
  return static_cast<int32_t>(u);
}

TEST(ChartPersistTest, ChartLevelRoundTripsBeforeTheGroupLevel) {
  CChart source(nullptr, 8765, 3, kWholeParent);
  source.Projection.Near = 2.0f;
  source.Projection.Perspective = 1;
  source.LayerCount = 50;
  // These angles are exact in binary, so they can be compared for equality after loading.
  source.SetRotation(15.5f, -14.25f, -3.75f, 0);
  const float position[4] = {-0.3f, 1.0f, 1.0f, 0.0f};
  source.SetChartLight(GL_LIGHT1, nullptr, nullptr, nullptr, position);
  source.SetMaterial(32.0f, nullptr);
  source.LightingOff = 1;
  const std::vector<uint8_t> bytes = StoreChart(source, true);
  // marker, style, 36 bytes of projection and layers, 5 ints, 64 bytes of light, 20 of material,
  // lighting switch, then the group level.
  ASSERT_GT(bytes.size(), 4u + 4u + 36u + 20u + 64u + 20u + 4u);
  EXPECT_EQ(IntAt(bytes, 0), kMarkerChart);
  EXPECT_EQ(IntAt(bytes, 4), 8765);
  // The 36-byte block starts at offset 8 and the layer count is its last four bytes, at 40.
  EXPECT_EQ(IntAt(bytes, 8 + 32), 50);
  // The offsets add up to 152. A field added to the chart level shifts this marker and makes older
  // stored charts unreadable at this point.
  EXPECT_EQ(IntAt(bytes, 4 + 4 + 36 + 20 + 64 + 20 + 4), kMarkerGroup);

  // Starts with style 0, so the 8765 below must come from the archive.
  CChart loaded(nullptr, 0, 3, kWholeParent);
  ASSERT_EQ(LoadChart(loaded, bytes, true), 0);
  EXPECT_EQ(loaded.StyleFlags, 8765);
  EXPECT_EQ(loaded.Projection.Near, 2.0f);
  EXPECT_EQ(loaded.Projection.Perspective, 1);
  EXPECT_EQ(loaded.LayerCount, 50);
  EXPECT_EQ(loaded.RotationY, -14.25f);
  EXPECT_EQ(loaded.LightId, GL_LIGHT1);
  EXPECT_EQ(loaded.LightPosition[0], -0.3f);
  EXPECT_EQ(loaded.Shininess, 32.0f);
  EXPECT_EQ(loaded.LightingOff, 1);

  std::vector<uint8_t> damaged = bytes;
  // One flipped bit in the leading marker is enough for the load to be refused.
  damaged[0] ^= 1;
  CChart other(nullptr, 0, 3, kWholeParent);
  EXPECT_EQ(LoadChart(other, damaged, true), ERR_BAD_SIGNATURE);
  // Cuts the data at each length from 0 to one byte short of the whole. Every cut must give the
  // error, and each gets a fresh chart so that no earlier partial load plays a part.
  for (size_t n = 0; n < bytes.size(); ++n) {
    CChart cut(nullptr, 0, 3, kWholeParent);
    EXPECT_EQ(LoadChart(cut, std::vector<uint8_t>(bytes.begin(), bytes.begin() + n), true),
              ERR_BAD_SIGNATURE);
  }
}

TEST(ChartPersistTest, LoadWithoutSaveAllKeepsOnlyTheFrameGroup) {
  CChart source(nullptr, 0, 0, kWholeParent);
  const std::vector<uint8_t> bytes = StoreChart(source, false);
  CChart target(nullptr, 0, 0, kWholeParent);
  auto* frame = new CElementGroup(kClassFrameGroup, kWholeParent, &target, &target);
  target.AddSubGroup(frame);
  target.AddSubGroup(new CElementGroup(kClassBarSeriesGroup, kWholeParent, &target, &target));
  target.AddSubGroup(new CElementGroup(kClassLineSeriesGroup, kWholeParent, &target, &target));
  // Loading without save-all removes the two series groups, so their pointers are not kept here.
  // The frame must survive as the same object, not as a new copy.
  ASSERT_EQ(LoadChart(target, bytes, false), 0);
  ASSERT_EQ(target.SubGroups.GetCount(), 1);
  EXPECT_EQ(target.SubGroups.GetAt(target.SubGroups.GetHead()), frame);
}

// ---- Textures directory -------------------------------------------------------------------------

TEST(ChartFilesTest, FindBitmapFileCountsTheBitmapsOfTheTexturesDirectory) {
  // A writable array, since mkdtemp puts the real name in place of the X characters.
  char pattern[] = "/tmp/velmar-chart-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::filesystem::path dir = pattern;
  CChartWindow window;
  window.TextureTable.SetTexturesDirectory(dir.string());
  CChart chart(&window, 0, 0, kWholeParent);
  // Filled beforehand, so the empty string below shows that a failed search clears the name.
  char name[64] = "x";
  EXPECT_FALSE(chart.FindBitmapFile(0, name, sizeof name));
  EXPECT_STREQ(name, "");

  for (const char* file : {"b.bmp", "a.BMP", "c.bmp", "notes.txt"}) std::ofstream(dir / file) << "x";
  // A directory with a bitmap's name. It and notes.txt sort after c.bmp, so either would turn up
  // as the last entry if it were counted.
  std::filesystem::create_directory(dir / "d.bmp");
  // Zero, negative numbers and numbers past the end all give the last bitmap, c.bmp; 1 gives
  // b.bmp.
  const struct {
    int k;
    const char* expected;
  } cases[] = {{0, "c.bmp"}, {-4, "c.bmp"}, {1, "b.bmp"}, {2, "c.bmp"}, {10, "c.bmp"}};
  for (const auto& c : cases) {
    ASSERT_TRUE(chart.FindBitmapFile(c.k, name, sizeof name)) << c.k;
    EXPECT_STREQ(name, c.expected) << c.k;
  }
  // A directory that does not exist gives false, just as an empty one does.
  window.TextureTable.SetTexturesDirectory((dir / "missing").string());
  EXPECT_FALSE(chart.FindBitmapFile(1, name, sizeof name));
  std::filesystem::remove_all(dir);
}

// ---- Element list menu --------------------------------------------------------------------------

TEST_F(ChartSceneTest, GetAnotherElementListsTheFurnitureInColumns) {
  auto* frame = new CElementGroup(kClassFrameGroup, kWholeParent, Chart, Chart);
  Chart->AddSubGroup(frame);
  std::vector<BoxElement*> boxes;
  // Numbered from 3 to 31, so the wall that follows gets 32 and "Box - 5" is boxes[2].
  for (int i = 0; i < 29; ++i) boxes.push_back(AddBox(frame, kWholeParent, kRed, 1, "Box"));
  auto* inner = new CElementGroup(kClass3DGroup, kWholeParent, frame, Chart);
  frame->AddSubGroup(inner);
  BoxElement* wall = AddBox(inner, kWholeParent, kRed, 0, "Wall");
  auto* series = new CSeriesGroup(kClassBarSeriesGroup, kWholeParent, Chart, Chart);
  Chart->AddSubGroup(series);
  AddBox(series, kWholeParent, kRed, 0, "Bar");

  // One scripted answer is used up for each of the three calls below; cancelling gives null.
  Host.ScriptMenuChoices({CHeadlessHost::MenuChoice::ItemText("Box - 5"),
                          CHeadlessHost::MenuChoice::ItemText("Wall - 32"),
                          CHeadlessHost::MenuChoice::Cancel()});
  // The title class counts 3 objects already (cube, background, title) before the boxes.
  EXPECT_EQ(Chart->ChooseElementMenu(10, 20), boxes[2]);
  EXPECT_EQ(Chart->ChooseElementMenu(10, 20), wall);
  EXPECT_EQ(Chart->ChooseElementMenu(10, 20), nullptr);

  ASSERT_EQ(Host.Menus().size(), 3u);
  const std::vector<MenuItem>& items = Host.Menus()[0].Items;
  ASSERT_EQ(items.size(), 30u);  // the chart's own elements and the series group's are not listed
  EXPECT_EQ(items[0].Text, "Box - 3");
  // Command ids start at 1 although the number in the text starts at 3, so the two must not be
  // mixed up.
  EXPECT_EQ(items[0].Id, 1);
  EXPECT_EQ(items[29].Text, "Wall - 32");
  for (size_t i = 1; i < items.size(); ++i) {
    // The item at index 25 opens the second column: 25 entries in the first, 5 in the second.
    EXPECT_EQ(items[i].ColumnBreak, i == 25) << i;
  }
  EXPECT_EQ(Host.Menus()[0].ScreenX, 10);
}

}  // namespace
