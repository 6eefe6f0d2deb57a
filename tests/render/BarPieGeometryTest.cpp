#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "render/GLRenderer.h"
#include "support/GLTest.h"

namespace {

constexpr double kPixelsPerUnit = 50.0;  // 200 x 150 pixels show -2..2 x -1.5..1.5
constexpr float kQuarterTurn = 1.570795f;

struct Extent {
  int Left = -1, Bottom = -1, Right = -1, Top = -1;  // inclusive pixel rows and columns
  bool Empty() const { return Left < 0; }
  int Height() const { return Empty() ? 0 : Top - Bottom + 1; }
  int Width() const { return Empty() ? 0 : Right - Left + 1; }
};

class BarPieGeometryTest : public GLSurfaceTest {
 protected:
  void SetUp() override {
    GLSurfaceTest::SetUp();
    if (HasFatalFailure()) return;
    BeginScene();
    Lists = glGenLists(4);
    ASSERT_NE(Lists, 0u);
  }

  void BeginScene() {
    glViewport(0, 0, kWidth, kHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-2, 2, -1.5, 1.5, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_LIGHTING);
    // The series groups draw with normalisation on; the bar is scaled by its width.
    glEnable(GL_NORMALIZE);
    glClearColor(0, 0, 0, 1);
    Clear();
  }

  static void Clear() { glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT); }

  // Looks straight down the vertical axis: scene x to the right, scene -z upward on the screen.
  static void LookFromAbove() {
    glLoadIdentity();
    glRotatef(90.0f, 1.0f, 0.0f, 0.0f);
  }

  static void Light(float directionY) {
    const float ambient[4] = {0.2f, 0.2f, 0.2f, 1.0f};
    const float diffuse[4] = {0.8f, 0.8f, 0.8f, 1.0f};
    const float position[4] = {0.0f, directionY, 0.0f, 0.0f};
    glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    glLightfv(GL_LIGHT0, GL_POSITION, position);
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHTING);
  }

  static int PixelX(double x) { return static_cast<int>(std::floor((x + 2.0) * kPixelsPerUnit)); }
  static int PixelY(double y) { return static_cast<int>(std::floor((y + 1.5) * kPixelsPerUnit)); }

  // Colour at a point of the screen plane given in scene units.
  Rgb At(double x, double y) { return PixelAt(PixelX(x), PixelY(y)); }
  bool Covered(double x, double y) { return At(x, y) != Rgb{}; }

  // Bounding box of everything not black, optionally within one pixel column.
  Extent Drawn(int column = -1) {
    const std::vector<uint8_t> rgb = Picture();
    Extent e;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        if (column >= 0 && x != column) continue;
        const uint8_t* p = &rgb[(static_cast<size_t>(y) * kWidth + x) * 3];
        if (p[0] == 0 && p[1] == 0 && p[2] == 0) continue;
        if (e.Empty()) e = Extent{x, y, x, y};
        e.Left = std::min(e.Left, x);
        e.Right = std::max(e.Right, x);
        e.Bottom = std::min(e.Bottom, y);
        e.Top = std::max(e.Top, y);
      }
    }
    return e;
  }

  int CoveredRows(int column) {
    const std::vector<uint8_t> rgb = Picture();
    int rows = 0;
    for (int y = 0; y < kHeight; ++y) {
      const uint8_t* p = &rgb[(static_cast<size_t>(y) * kWidth + column) * 3];
      if (p[0] != 0 || p[1] != 0 || p[2] != 0) ++rows;
    }
    return rows;
  }

  GLuint Lists = 0;
  CGLRenderer Renderer;
};

// ---- Bars -----------------------------------------------------------------------------------

// A bar of the editor's default shape, built once one unit width high, drawn half a scene unit
// wide: its scene height is then its value.
struct BarShape {
  float BuiltHeight = 1.0f;
  float Width = 1.0f;
  float Corner = 0.3f;
  float Top = 0.5f;
  int Steps = 7;
  float CapHeight() const { return CGLRenderer::BarCapHeight(Width, Top, Steps); }
};
constexpr double kBarScale = 0.5;
constexpr double kBaseY = -1.0;

TEST_F(BarPieGeometryTest, OneBuildDrawsEveryValueAtItsHeight) {
  const BarShape shape;
  Renderer.BuildBarLists(Lists, Lists + 1, shape.BuiltHeight, shape.Width, shape.Corner, shape.Top,
                         shape.Steps);
  struct Case {
    double value;
    int bottomRow, topRow;  // expected centre-column rows, inclusive
  };
  const int base = PixelY(kBaseY);
  const Case cases[] = {
      {1.0, base, base + 49},
      {2.0, base, base + 99},   // twice the value, twice the pixels
      {0.1, base, base + 4},    // lower than its bevel: only the squashed cap
      {-0.4, base - 20, base - 1},  // hangs below its base
  };
  glColor3f(1, 0, 0);
  for (const Case& c : cases) {
    Clear();
    Renderer.DrawBar(Lists, Lists + 1, 0, shape.BuiltHeight, shape.CapHeight(), c.value, kBarScale,
                     0.0, kBaseY, 0.0);
    const Extent column = Drawn(kWidth / 2);
    EXPECT_NEAR(column.Bottom, c.bottomRow, 1) << c.value;
    EXPECT_NEAR(column.Top, c.topRow, 1) << c.value;
    // No gaps anywhere along the column, and the bar is half a unit wide.
    EXPECT_EQ(CoveredRows(kWidth / 2), column.Height()) << c.value;
    EXPECT_NEAR(Drawn().Width(), 25, 1) << c.value;
    EXPECT_EQ(At(0.0, kBaseY + c.value / 2), (Rgb{255, 0, 0})) << c.value;
  }
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(BarPieGeometryTest, BevelRoundsTheTopUnlessThereAreNoSteps) {
  struct Case {
    int steps;
    float top;
    bool cornerFilled;
  };
  // Bevel fractions are ignored without steps: a square prism with a flat top.
  const Case cases[] = {{7, 1.0f, false}, {0, 1.0f, true}, {7, 0.0f, true}};
  glColor3f(1, 1, 1);
  for (const Case& c : cases) {
    BarShape shape;
    shape.Steps = c.steps;
    shape.Top = c.top;
    Renderer.BuildBarLists(Lists, Lists + 1, shape.BuiltHeight, shape.Width, shape.Corner,
                           shape.Top, shape.Steps);
    Clear();
    Renderer.DrawBar(Lists, Lists + 1, 0, shape.BuiltHeight, shape.CapHeight(), 1.0, kBarScale,
                     0.0, kBaseY, 0.0);
    EXPECT_NEAR(Drawn().Height(), 50, 1) << c.steps << " " << c.top;
    // Just inside the upper left corner of the front silhouette.
    EXPECT_EQ(Covered(-0.24, kBaseY + 0.98), c.cornerFilled) << c.steps << " " << c.top;
    EXPECT_TRUE(Covered(0.0, kBaseY + 0.98));
  }
}

TEST_F(BarPieGeometryTest, CornerRadiusRoundsTheCrossSection) {
  struct Case {
    float corner;
    bool cornerFilled;
  };
  // A corner fraction of 1 makes the cross-section a circle.
  const Case cases[] = {{1.0f, false}, {0.0f, true}};
  glColor3f(1, 1, 1);
  for (const Case& c : cases) {
    BarShape shape;
    shape.Corner = c.corner;
    shape.Top = 0.0f;
    Renderer.BuildBarLists(Lists, Lists + 1, shape.BuiltHeight, shape.Width, shape.Corner,
                           shape.Top, shape.Steps);
    Clear();
    LookFromAbove();
    Renderer.DrawBar(Lists, Lists + 1, 0, shape.BuiltHeight, shape.CapHeight(), 1.0, 2.0, 0.0, 0.0,
                     0.0);
    // Seen from above the bar covers -1..1 in both directions.
    EXPECT_EQ(Covered(0.93, 0.93), c.cornerFilled) << c.corner;
    EXPECT_EQ(Covered(-0.93, -0.93), c.cornerFilled) << c.corner;
    EXPECT_TRUE(Covered(0.97, 0.0));
    EXPECT_TRUE(Covered(0.0, -0.97));
    EXPECT_FALSE(Covered(1.05, 0.0));
  }
}

TEST_F(BarPieGeometryTest, BevelIsLitLikeTheFacesItTurnsTowards) {
  struct Case {
    double value;
    float lightY;  // direction towards the light
    bool rimBrighter;
  };
  const Case cases[] = {
      {2.0, 1.0f, true},    // the top bevel faces a light from above
      {-2.0, -1.0f, true},  // a hanging bar's bevel faces downward
      {-2.0, 1.0f, false},
  };
  const BarShape shape;
  Renderer.BuildBarLists(Lists, Lists + 1, shape.BuiltHeight, shape.Width, shape.Corner, shape.Top,
                         shape.Steps);
  for (const Case& c : cases) {
    Clear();
    Light(c.lightY);
    glColor3f(1, 1, 1);
    const double baseY = c.value > 0 ? -1.2 : 1.2;
    Renderer.DrawBar(Lists, Lists + 1, 0, shape.BuiltHeight, shape.CapHeight(), c.value,
                     kBarScale, 0.0, baseY, 0.0);
    glDisable(GL_LIGHTING);
    // The front wall faces neither light: ambient only.
    const Rgb wall = At(0.0, baseY + c.value / 2);
    EXPECT_NEAR(wall.r, 102, 3);
    // The rim is the last eighth of a scene unit at the free end.
    const double sign = c.value > 0 ? 1.0 : -1.0;
    int brightest = 0;
    for (double d = 0.005; d < 0.125; d += 0.02) {
      const Rgb rim = At(0.0, baseY + c.value - sign * d);
      ASSERT_NE(rim, Rgb{}) << c.value << " " << d;
      brightest = std::max(brightest, rim.r);
    }
    if (c.rimBrighter) {
      EXPECT_GT(brightest, wall.r + 60) << c.value << " " << c.lightY;
    } else {
      EXPECT_LE(brightest, wall.r + 2) << c.value << " " << c.lightY;
    }
  }
}

TEST_F(BarPieGeometryTest, DegenerateBarsNeitherFailNorLeaveGaps) {
  glColor3f(1, 1, 1);

  // The lower bar of a stack built at value 0: no bevel and no height, then drawn at value 1.
  Renderer.BuildBarLists(Lists, Lists + 1, 0.0f, 1.0f, 0.3f, 0.0f, 7);
  Renderer.DrawBar(Lists, Lists + 1, 0, 0.0f, 0.0f, 1.0, kBarScale, 0.0, kBaseY, 0.0);
  Extent column = Drawn(kWidth / 2);
  EXPECT_NEAR(column.Bottom, PixelY(kBaseY), 1);
  EXPECT_NEAR(column.Top, PixelY(kBaseY) + 49, 1);

  // A value of 0 with no bevel, and a zero scale, draw nothing.
  Clear();
  Renderer.DrawBar(Lists, Lists + 1, 0, 0.0f, 0.0f, 0.0, kBarScale, 0.0, kBaseY, 0.0);
  Renderer.DrawBar(Lists, Lists + 1, 0, 0.0f, 0.0f, 1.0, 0.0, 0.0, kBaseY, 0.0);
  EXPECT_TRUE(Drawn().Empty());

  // A zero width, or a damaged step count, never crash; the width leaves the lists empty.
  Renderer.BuildBarLists(Lists, Lists + 1, 1.0f, 0.0f, 0.3f, 0.5f, 7);
  Renderer.DrawBar(Lists, Lists + 1, 0, 1.0f, 0.0f, 1.0, kBarScale, 0.0, kBaseY, 0.0);
  EXPECT_TRUE(Drawn().Empty());
  Renderer.BuildBarLists(Lists, Lists + 1, 1.0f, 1.0f, 0.3f, 0.5f, 2'000'000'000);
  Renderer.BuildBarLists(Lists, Lists + 1, 1.0f, 1.0f, 0.3f, 0.5f, -5);
  Renderer.DrawBar(Lists, Lists + 1, 0, 1.0f, CGLRenderer::BarCapHeight(1.0f, 0.5f, -5), 1.0,
                   kBarScale, 0.0, kBaseY, 0.0);
  EXPECT_NEAR(Drawn().Height(), 50, 1);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(BarPieGeometryTest, BuildersLeaveListsAloneWithoutGLDrawing) {
  const BarShape shape;
  Renderer.BuildBarLists(Lists, Lists + 1, 1.0f, shape.Width, shape.Corner, shape.Top, shape.Steps);
  CGLRenderer picking;
  picking.DrawingMode = 2;
  picking.BuildBarLists(Lists, Lists + 1, 1.0f, 4 * shape.Width, shape.Corner, shape.Top,
                        shape.Steps);
  glColor3f(1, 1, 1);
  Renderer.DrawBar(Lists, Lists + 1, 0, 1.0f, shape.CapHeight(), 1.0, kBarScale, 0.0, kBaseY, 0.0);
  EXPECT_NEAR(Drawn().Width(), 25, 1);
}

// ---- Pie slices -----------------------------------------------------------------------------

struct SliceShape {
  float Radius = 1.0f;
  float Height = 0.3f;
  float Bevel = 0.15f;
  int Steps = 4;
  int ArcPoints = 20;
  float Sweep = kQuarterTurn;
};

class PieSliceTest : public BarPieGeometryTest {
 protected:
  void Build(const SliceShape& s) {
    Renderer.BuildPieSliceLists(Lists + 2, Lists + 3, s.Radius, s.Height, s.Bevel, s.Steps,
                                s.ArcPoints, s.Sweep);
  }
  void Draw(double scale, double x, double z, bool skipColor, bool skipScale) {
    Renderer.DrawPieSlice(Lists + 2, Lists + 3, 0, 0, scale, x, 0.0, z, skipColor, 0.0f, 0.0f,
                          1.0f, skipScale);
  }
  // Covered at a radius and an angle of the screen about (cx, cy), seen from above.
  bool CoveredPolar(double radius, double degrees, double cx = 0.0, double cy = 0.0) {
    const double a = degrees * std::numbers::pi / 180.0;
    return Covered(cx + radius * std::cos(a), cy + radius * std::sin(a));
  }
};

TEST_F(PieSliceTest, QuarterSliceCoversItsQuadrantAndExplodesOutward) {
  Build(SliceShape{});
  struct Case {
    bool exploded;
    bool nearCentre, beyondRim;
  };
  const Case cases[] = {{false, true, false}, {true, false, true}};
  for (const Case& c : cases) {
    Clear();
    LookFromAbove();
    glColor3f(1, 1, 1);
    // Pulled out by 0.3 of the radius along the middle of the sweep (angle 45 degrees).
    const double shift = c.exploded ? 0.3 : 0.0;
    const double along = shift * std::cos(std::numbers::pi / 4);
    Draw(1.0, along, -along, false, false);
    for (double angle : {10.0, 45.0, 80.0}) {
      EXPECT_TRUE(CoveredPolar(0.6, angle, along, along)) << c.exploded << " " << angle;
    }
    for (double angle : {135.0, 225.0, 315.0, 100.0, -10.0}) {
      EXPECT_FALSE(CoveredPolar(0.6, angle, along, along)) << c.exploded << " " << angle;
      EXPECT_FALSE(CoveredPolar(0.2, angle, along, along)) << c.exploded << " " << angle;
    }
    EXPECT_EQ(CoveredPolar(0.1, 45.0), c.nearCentre) << c.exploded;
    EXPECT_EQ(CoveredPolar(1.2, 45.0), c.beyondRim) << c.exploded;
    EXPECT_TRUE(CoveredPolar(0.95 + shift, 45.0));
  }
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(PieSliceTest, ThicknessFollowsVerticalScaleUnlessSkipped) {
  Build(SliceShape{});
  struct Case {
    double scale;
    bool skipScale;
    int pixels;  // (height + 2 x bevel) x scale
  };
  const Case cases[] = {{1.0, false, 30}, {2.0, false, 60}, {2.0, true, 30}};
  glColor3f(1, 1, 1);
  for (const Case& c : cases) {
    Clear();
    Draw(c.scale, 0.0, 0.0, false, c.skipScale);
    const Extent e = Drawn();
    EXPECT_NEAR(e.Height(), c.pixels, 1) << c.scale << " " << c.skipScale;
    // Bevels stick out below and above the slice's base.
    EXPECT_NEAR(e.Bottom, PixelY(-0.15 * (c.skipScale ? 1.0 : c.scale)), 1);
    EXPECT_NEAR(e.Width(), 50, 1);
  }
}

TEST_F(PieSliceTest, FlatFacesTakeTheGivenColourUnlessPicking) {
  Build(SliceShape{});
  struct Case {
    bool skipColor;
    Rgb face;
  };
  // The face at angle 0 looks at the viewer; the current colour is red.
  const Case cases[] = {{false, {0, 0, 255}}, {true, {255, 0, 0}}};
  for (const Case& c : cases) {
    Clear();
    glColor3f(1, 0, 0);
    Draw(1.0, 0.0, 0.0, c.skipColor, false);
    EXPECT_EQ(At(0.5, 0.15), c.face) << c.skipColor;
  }
}

TEST_F(PieSliceTest, SlicesAreClosedAndWoundOutwardFromEverySide) {
  // Culling the faces turned away leaves the picture as it is: no face is wound inward, and no
  // face turned away showed through a gap. Only a pixel centred on a silhouette, where a near and
  // a far face meet at one depth, may now take the near face's colour.
  struct Case {
    SliceShape shape;
    double scale;
  };
  const Case cases[] = {{SliceShape{}, 1.0},
                        {{1.0f, 0.3f, 0.15f, 4, 40, 1.2f * 3.14159265f}, 1.0},
                        {{1.0f, 0.3f, 0.15f, 4, 60, 2.0f * 3.14159265f}, 1.0},
                        {{1.0f, 0.3f, 0.001f, 0, 20, kQuarterTurn}, 1.0},
                        {{0.8f, 0.0f, 1.0f, 6, 30, 2.5f}, 1.0},  // a sphere's wedge
                        {SliceShape{}, -1.0}};
  for (const Case& c : cases) {
    Build(c.shape);
    for (const auto& [x, y] : {std::pair{30.0f, 40.0f}, {-60.0f, 20.0f}, {90.0f, 0.0f},
                               {-90.0f, 0.0f}, {10.0f, 170.0f}, {0.0f, 90.0f}, {20.0f, -100.0f}}) {
      SCOPED_TRACE(testing::Message() << c.shape.Sweep << " " << c.scale << " " << x << "," << y);
      const auto picture = [&](bool cull) {
        Clear();
        glLoadIdentity();
        glRotatef(x, 1, 0, 0);
        glRotatef(y, 0, 1, 0);
        if (cull) {
          glEnable(GL_CULL_FACE);
          glCullFace(c.scale < 0.0 ? GL_FRONT : GL_BACK);
        }
        glColor3f(1, 1, 1);
        Draw(c.scale, 0.0, 0.0, false, false);
        glDisable(GL_CULL_FACE);
        return Picture();
      };
      const std::vector<uint8_t> whole = picture(false);
      const std::vector<uint8_t> culled = picture(true);
      int uncovered = 0, recoloured = 0, covered = 0;
      for (size_t i = 0; i + 2 < whole.size(); i += 3) {
        const bool was = whole[i] != 0 || whole[i + 1] != 0 || whole[i + 2] != 0;
        const bool is = culled[i] != 0 || culled[i + 1] != 0 || culled[i + 2] != 0;
        covered += was;
        uncovered += was != is;
        recoloured += was && is && !std::equal(&whole[i], &whole[i] + 3, &culled[i]);
      }
      EXPECT_GT(covered, 100);
      EXPECT_EQ(uncovered, 0);
      EXPECT_LE(recoloured, 2);
    }
  }
}

TEST_F(PieSliceTest, DegenerateSlicesNeverFail) {
  glColor3f(1, 1, 1);
  struct Case {
    SliceShape shape;
    bool drawsSomething;
  };
  const Case cases[] = {
      {{1.0f, 0.3f, 0.0f, 4, 20, kQuarterTurn}, true},  // fraction 0 still gets a tiny bevel
      {{1.0f, 0.3f, 0.15f, 4, 0, kQuarterTurn}, false},  // no arc points
      {{1.0f, 0.3f, 0.15f, 4, 1, kQuarterTurn}, false},  // one arc point: no area
      {{1.0f, 0.3f, 0.15f, 4, -3, kQuarterTurn}, false},
      {{0.0f, -1.0f, 2.0f, 0, 2, kQuarterTurn}, false},  // smallest radius, no height
      {{1.0f, 0.3f, 0.15f, 1'000'000, 1'000'000, kQuarterTurn}, true},
      {{1.0f, 0.3f, 0.15f, 4, 20, std::numeric_limits<float>::quiet_NaN()}, false},
  };
  for (const Case& c : cases) {
    Build(c.shape);
    Clear();
    LookFromAbove();
    Draw(1.0, 0.0, 0.0, false, false);
    EXPECT_EQ(CoveredPolar(0.5, 45.0), c.drawsSomething) << c.shape.ArcPoints;
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << c.shape.ArcPoints;
  }
}

// ---- GL resources ---------------------------------------------------------------------------

TEST_F(PieSliceTest, ListsAreRebuiltInPlaceAndInAFreshContext) {
  auto drawBoth = [&] {
    Clear();
    glColor3f(1, 1, 1);
    Renderer.DrawBar(Lists, Lists + 1, 0, 1.0f, BarShape{}.CapHeight(), 1.0, kBarScale, -1.0,
                     kBaseY, 0.0);
    Draw(1.0, 0.5, 0.0, true, false);
    return Picture();
  };
  const BarShape bar;
  Renderer.BuildBarLists(Lists, Lists + 1, 1.0f, bar.Width, bar.Corner, bar.Top, bar.Steps);
  Build(SliceShape{});
  const std::vector<uint8_t> first = drawBoth();
  EXPECT_NEAR(Drawn(PixelX(-1.0)).Height(), 50, 1);

  // Rebuilding into the same ids replaces the shape.
  Renderer.BuildBarLists(Lists, Lists + 1, 1.0f, 2 * bar.Width, bar.Corner, bar.Top, bar.Steps);
  drawBoth();
  Extent row = Drawn();
  EXPECT_NEAR(PixelX(-1.0) - row.Left, 25, 1);

  // The lists die with their context; a new context builds them again from scratch.
  glDeleteLists(Lists, 4);
  EXPECT_FALSE(glIsList(Lists));
  Surface.reset();
  Surface = COffscreenSurface::Create(kWidth, kHeight);
  ASSERT_NE(Surface, nullptr);
  ASSERT_TRUE(Surface->MakeCurrent());
  BeginScene();
  Lists = glGenLists(4);
  ASSERT_NE(Lists, 0u);
  Renderer.BuildBarLists(Lists, Lists + 1, 1.0f, bar.Width, bar.Corner, bar.Top, bar.Steps);
  Build(SliceShape{});
  EXPECT_EQ(drawBoth(), first);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
