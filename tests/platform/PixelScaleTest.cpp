#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/PixelScale.h"

namespace {

struct PointCase {
  double Scale;
  int Logical;
  int Device;      // DeviceFromLogical(Logical)
  int BackToLogical;  // LogicalFromDevice(Device)
};

// A logical pixel maps to the device pixel at its centre and back to itself, on both sides of
// the window's origin (a captured mouse reports negative coordinates); a factor the toolkit cannot
// mean counts as 1.
TEST(PixelScaleTest, PointsGoToDevicePixelsAndBack) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const PointCase cases[] = {
      {1.0, 37, 37, 37},  {2.0, 37, 75, 37},  {2.0, 0, 1, 0},    {2.0, -3, -5, -3},
      {3.0, -1, -2, -1},  {1.5, 3, 5, 3},     {1.5, -1, -1, -1}, {0.0, 9, 9, 9},
      {-2.0, 9, 9, 9},    {nan, 9, 9, 9},     {0.5, 10, 10, 10},
  };
  for (const PointCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "scale " << c.Scale << ", x " << c.Logical);
    EXPECT_EQ(DeviceFromLogical(c.Logical, c.Scale), c.Device);
    EXPECT_EQ(LogicalFromDevice(c.Device, c.Scale), c.BackToLogical);
  }
  // Every device pixel of a logical one belongs to it.
  EXPECT_EQ(LogicalFromDevice(74, 2.0), 37);
  EXPECT_EQ(LogicalFromDevice(-6, 2.0), -3);
}

TEST(PixelScaleTest, LengthsGrowWithTheScale) {
  EXPECT_EQ(DeviceLength(800, 2.0), 1600);
  EXPECT_EQ(DeviceLength(801, 1.5), 1202);
  EXPECT_EQ(LogicalLength(1600, 2.0), 800);
  EXPECT_EQ(LogicalLength(1, 2.0), 1);  // a window with any pixel keeps one
  EXPECT_EQ(LogicalLength(0, 2.0), 0);
}

}  // namespace
