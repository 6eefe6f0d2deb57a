/*
 * Checks Point3's arithmetic with small hand-computed values, above all where the argument order
 * or the direction of a factor is easy to mistake.
 */
#include "render/Point3.h"

#include <gtest/gtest.h>

namespace {

void ExpectPoint(const Point3& p, double x, double y, double z) {
  EXPECT_DOUBLE_EQ(p.GetX(), x);
  EXPECT_DOUBLE_EQ(p.GetY(), y);
  EXPECT_DOUBLE_EQ(p.GetZ(), z);
}

TEST(Point3, NewPointIsOriginAndDataIsXYZ) {
  Point3 p;
  ExpectPoint(p, 0, 0, 0);
  // Set returns the point itself, so SetY changes p and not a copy.
  p.Set(1, 2, 3).SetY(7);
  const double* d = p.Data();
  EXPECT_EQ(d[0], 1.0);
  EXPECT_EQ(d[1], 7.0);
  EXPECT_EQ(d[2], 3.0);
}

TEST(Point3, ScaleSecondFactorScalesZThirdScalesY) {
  Point3 p(1, 1, 1);
  // The factors are taken in the order x, z, y: y becomes 5 and z becomes 3.
  p.Scale(2, 3, 5);
  ExpectPoint(p, 2, 5, 3);
}

TEST(Point3, AddAndSubAreComponentWiseSelfMinusOther) {
  Point3 p(1, 2, 3);
  p.Add(Point3(10, 20, 30)).Sub(0.5, 1, 1.5);
  ExpectPoint(p, 10.5, 21, 31.5);
  p.Sub(Point3(20, 0, 0));
  ExpectPoint(p, -9.5, 21, 31.5);
}

TEST(Point3, LerpFactorWeighsThePointItself) {
  Point3 p;
  // The factor is the share of p that is kept: 0.25 * 0 + 0.75 * 4 = 3.
  p.Lerp(0.25, Point3(4, 0, 0));
  ExpectPoint(p, 3, 0, 0);

  Point3 q(8, -4, 2);
  q.Lerp(1.0, 100, 100, 100);
  ExpectPoint(q, 8, -4, 2);
  q.Lerp(0.0, 1, 2, 3);
  ExpectPoint(q, 1, 2, 3);
}

TEST(Point3, DistancesWeighEachAxis) {
  Point3 p(1, 1, 1);
  EXPECT_DOUBLE_EQ(p.Distance(Point3(4, 5, 1)), 5.0);
  // Weight 2 on y: (0, 2*2, 3) -> 5.
  EXPECT_DOUBLE_EQ(p.WeightedDistance(1, 3, 4, 7, 2, 1), 5.0);
  EXPECT_DOUBLE_EQ(p.WeightedDistance(9, 9, 9, 0, 0, 0), 0.0);
}

}  // namespace
