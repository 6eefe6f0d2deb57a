/*
 * Checks the colour helpers against exact packed values and the rectangle flip against worked
 * coordinates. Colours travel between three floats from 0 to 1 and one integer with red in the low
 * byte, so packing and unpacking are tested on each other as well as on constants.
 */
#include "render/Colors.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(Colors, PackColorTruncatesAndUnpackGivesItBack) {
  // 0.5 x 255 is 127.5, cut to 127 = 0x7F and not rounded to 0x80.
  EXPECT_EQ(PackColor(1.0f, 0.5f, 0.0f), 0x00007FFFu);

  float r = -1, g = -1, b = -1;
  UnpackColor(0x00007FFF, r, g, b);
  EXPECT_EQ(r, 1.0f);
  EXPECT_NEAR(g, 127.0f / 255.0f, 1e-6f);
  EXPECT_EQ(b, 0.0f);

  // Every byte survives a round trip through floats.
  for (uint32_t v = 0; v < 256; ++v) {
    const uint32_t packed = v | ((255 - v) << 8) | (v << 16);
    UnpackColor(packed, r, g, b);
    uint32_t back = 0;
    PackColor(back, r, g, b);
    EXPECT_EQ(back, packed) << v;
  }
}

TEST(Colors, RedIsTheLowByte) {
  uint32_t packed = 0xFFFFFFFF;
  PackColorBytes(packed, 0x12, 0x34, 0x56);
  EXPECT_EQ(packed, 0x00563412u);
  // Only the low byte of each component counts.
  PackColorBytes(packed, 0x1FF, -1, 0x100);
  EXPECT_EQ(packed, 0x0000FFFFu);
}

TEST(Colors, PackColorClampsComponentsOutsideTheUnitRange) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_EQ(PackColor(1.5f, -0.5f, 1e30f), 0x00FF00FFu);
  EXPECT_EQ(PackColor(nan, 0.0f, -1e30f), 0x00000000u);
}

TEST(Colors, LerpWeighsTheFirstColour) {
  float r, g, b;
  // The last argument is the share of the first colour: red is 1 x 0.25 + 0 x 0.75 = 0.25.
  LerpColor(r, g, b, 1.0f, 0.0f, 0.5f, 0.0f, 1.0f, 0.5f, 0.25f);
  EXPECT_FLOAT_EQ(r, 0.25f);
  EXPECT_FLOAT_EQ(g, 0.75f);
  EXPECT_FLOAT_EQ(b, 0.5f);
}

TEST(Colors, SwapAndSet) {
  float r1 = 0.1f, g1 = 0.2f, b1 = 0.3f, r2 = 0.7f, g2 = 0.8f, b2 = 0.9f;
  SwapColors(r1, g1, b1, r2, g2, b2);
  EXPECT_EQ(r1, 0.7f);
  EXPECT_EQ(b1, 0.9f);
  EXPECT_EQ(r2, 0.1f);
  EXPECT_EQ(b2, 0.3f);
  SetColor(r1, g1, b1, 0.0f, 0.5f, 1.0f);
  EXPECT_EQ(r1, 0.0f);
  EXPECT_EQ(g1, 0.5f);
  EXPECT_EQ(b1, 1.0f);
}

TEST(Colors, FlipRectYTurnsBottomCountedIntoTopCountedAndBack) {
  WindowRect rect{10, 20, 110, 220};
  // Each vertical edge becomes height minus edge: 600 - 20 = 580.
  FlipRectY(rect, 600);
  EXPECT_EQ(rect.left, 10);
  EXPECT_EQ(rect.top, 580);
  EXPECT_EQ(rect.right, 110);
  EXPECT_EQ(rect.bottom, 380);
  FlipRectY(rect, 600);
  EXPECT_EQ(rect.top, 20);
  EXPECT_EQ(rect.bottom, 220);
}

}  // namespace
