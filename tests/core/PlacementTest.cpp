/*
 * Checks the arithmetic between a node's fractions of its parent and its rectangles in pixels and
 * in the scene. PlaceInParent and PlaceInParentScene turn fractions into rectangles, SetPixelRect
 * goes the other way, and HitTest reads the pixel rectangle that was placed last. The nodes have
 * neither parent nor chart, so the rectangle handed in is the sole input besides the fractions.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/ChartObject.h"

namespace {

// Each product is cut to a whole number and then added to the parent's origin. In the second case
// 0.1 x 201 = 20.1 gives 20, and 30 + 20 = 50. In the last case 0.5 x -5 = -2.5 gives -2, where
// flooring would give -3.
TEST(PlacementTest, PixelPlacementTruncatesEachProduct) {
  struct Case {
    RelativeRectangle rel;
    PixelRectangle parent;
    PixelRectangle expected;
  };
  const Case cases[] = {
      {{0.25, 0.75, 0.9, 0.1}, {0, 0, 101, 201}, {25, 20, 75, 180}},
      {{0.25, 0.75, 0.9, 0.1}, {10, 30, 111, 231}, {35, 50, 85, 210}},
      {kWholeParent, {5, 6, 7, 8}, {5, 6, 7, 8}},
      // A parent turned inside out: products are truncated toward zero, not floored.
      {{0.5, 1.0, 1.0, 0.5}, {0, 0, -5, -5}, {-2, -2, -5, -5}},
  };
  for (const Case& c : cases) {
    CChartNode node(c.rel, nullptr, nullptr);
    node.PlaceInParent(c.parent);
    EXPECT_EQ(node.GetPixelRect(), c.expected)
        << c.expected.Left << "," << c.expected.Top << "," << c.expected.Right << ","
        << c.expected.Bottom;
  }
}

TEST(PlacementTest, ScenePlacementMeasuresYUpFromTheParentBottom) {
  CChartNode node({0.25, 0.75, 0.9, 0.1}, nullptr, nullptr);
  // With a scene height of 4, YBottom is -1 + 0.4 = -0.6 and YTop is -1 + 3.6 = 2.6: the larger y
  // is the upper edge, opposite to pixel rows.
  node.PlaceInParentScene({-2.0, 2.0, -1.0, 3.0});
  const SceneRectangle r = node.GetSceneRect();
  EXPECT_DOUBLE_EQ(r.XLeft, -1.0);
  EXPECT_DOUBLE_EQ(r.XRight, 1.0);
  EXPECT_DOUBLE_EQ(r.YBottom, -1.0 + 0.1 * 4.0);
  EXPECT_DOUBLE_EQ(r.YTop, -1.0 + 0.9 * 4.0);
}

TEST(PlacementTest, SetPixelRectMapsPixelsBackToFractions) {
  CChartNode node({0.25, 0.75, 0.875, 0.125}, nullptr, nullptr);
  // Sizes that are powers of two make the fractions exact, so they can be compared with ==.
  const PixelRectangle parent{0, 0, 128, 256};
  node.PlaceInParent(parent);
  ASSERT_EQ(node.GetPixelRect(), (PixelRectangle{32, 32, 96, 224}));

  // Moved by (+16, +32), given with the edges swapped: stored sorted.
  node.SetPixelRect(112, 256, 48, 64);
  EXPECT_EQ(node.GetPixelRect(), (PixelRectangle{112, 256, 48, 64}));
  // 48 / 128 = 0.375 and 112 / 128 = 0.875; the lower edge is 256 / 256 = 1 and the upper 64 / 256
  // = 0.25. The pixel rectangle keeps the swapped edges until the next PlaceInParent.
  EXPECT_EQ(node.RelRect, (RelativeRectangle{0.375, 0.875, 1.0, 0.25}));

  node.PlaceInParent(parent);
  EXPECT_EQ(node.GetPixelRect(), (PixelRectangle{48, 64, 112, 256}));
}

TEST(PlacementTest, SetPixelRectOnAnEmptyRectangleKeepsTheFractions) {
  const RelativeRectangle rel{0.25, 0.75, 0.9, 0.1};
  // One side of zero length is enough to keep all four fractions, as there is no size to divide
  // by.
  for (const PixelRectangle& parent :
       {PixelRectangle{0, 0, 0, 0}, PixelRectangle{0, 0, 100, 0}, PixelRectangle{0, 0, 0, 100}}) {
    CChartNode node(rel, nullptr, nullptr);
    node.PlaceInParent(parent);
    node.SetPixelRect(1, 2, 30, 40);
    EXPECT_EQ(node.RelRect, rel);
    EXPECT_EQ(node.GetPixelRect(), (PixelRectangle{1, 2, 30, 40}));
    EXPECT_TRUE(std::isfinite(node.RelRect.RelLeft));
  }
}

// Half-open edges let two rectangles that touch share no pixel.
TEST(PlacementTest, HitTestIncludesLeftTopAndExcludesRightBottom) {
  CChartNode node(kWholeParent, nullptr, nullptr);
  node.PlaceInParent({10, 20, 30, 40});
  EXPECT_TRUE(node.HitTest(10, 20));
  EXPECT_TRUE(node.HitTest(29, 39));
  EXPECT_FALSE(node.HitTest(30, 25));
  EXPECT_FALSE(node.HitTest(15, 40));
  EXPECT_FALSE(node.HitTest(9, 25));
}

// Fractions read from a damaged file can be anything; placement must stay defined.
TEST(PlacementTest, WildFractionsGiveClampedPixels) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  CChartNode node({nan, inf, -inf, 1e300}, nullptr, nullptr);
  // NaN adds nothing to the left edge, and the other three results run past the int32 range and
  // stop at its ends. The parent's width of 4000000000 does not fit in an int32 either.
  node.PlaceInParent({-2000000000, -2000000000, 2000000000, 2000000000});
  const PixelRectangle r = node.GetPixelRect();
  EXPECT_EQ(r.Left, -2000000000);
  EXPECT_EQ(r.Right, INT32_MAX);
  EXPECT_EQ(r.Bottom, INT32_MIN);
  EXPECT_EQ(r.Top, INT32_MAX);
}

}  // namespace
