// The keyboard turns the current chart about the viewer's axes: after each key the walls of the
// box are where that turn puts them, Delete shows the box square-on, and only the chart that was
// clicked last turns.
#include <algorithm>

#include "BehaviourFixture.h"

using namespace behaviour_test;

namespace {

constexpr Rgb kBackground{128, 128, 128};
constexpr Rgb kBack{255, 0, 0};
constexpr Rgb kFloor{0, 255, 0};
constexpr Rgb kLeft{0, 0, 255};

class BehaviourKeysTest : public BehaviourTest {
 protected:
  // The background grey, the three inner walls red, green and blue, every other wall black.
  void Colour(CChart* chart) {
    SetFill(Find(kClassAreaElement, 0, chart), 0.5f, 0.5f, 0.5f);
    for (C3DAreaElement* wall : Walls(chart)) SetFill(wall, 0, 0, 0);
    SetFill(WallWithCorners({1, 1, 1, 1, 2, 1, 2, 2, 1, 2, 1, 1}, chart), 1, 0, 0);
    SetFill(WallWithCorners({1, 1, 2, 1, 1, 1, 2, 1, 1, 2, 1, 2}, chart), 0, 1, 0);
    SetFill(WallWithCorners({1, 1, 2, 1, 2, 2, 1, 2, 1, 1, 1, 1}, chart), 0, 0, 1);
  }

  // The view after turning the scene by `degrees` about the viewer's axis (0 X, 1 Y, 2 Z), the
  // turn taken about the centre of the 3D group as the chart draws it.
  BoxView Turned(const BoxView& view, double degrees, int axis) {
    const SceneRectangle rect = Box()->GetSceneRect();
    const double cx = (rect.XLeft + rect.XRight) / 2.0, cy = (rect.YBottom + rect.YTop) / 2.0;
    BoxView turned = view;
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glTranslated(cx, cy, -6.0);
    glRotated(degrees, axis == 0, axis == 1, axis == 2);
    glTranslated(-cx, -cy, 6.0);
    glMultMatrixd(view.ModelView);
    glGetDoublev(GL_MODELVIEW_MATRIX, turned.ModelView);
    glPopMatrix();
    return turned;
  }
};

TEST_F(BehaviourKeysTest, EachKeyTurnsTheBoxAboutItsViewAxis) {
  Colour(Chart);
  const struct {
    int Key;
    double Degrees;
    int Axis;
  } keys[] = {{VK_PRIOR, -5, 2}, {VK_END, -5, 2}, {VK_NEXT, 5, 2}, {VK_HOME, 5, 2},
              {VK_LEFT, -5, 1},  {VK_RIGHT, 5, 1}, {VK_UP, -5, 0},  {VK_DOWN, 5, 0}};
  const struct {
    C3DAreaElement* Wall;
    Rgb Colour;
  } faces[] = {{InnerBackWall(), kBack}, {InnerFloor(), kFloor}, {InnerLeftWall(), kLeft}};

  for (const auto& k : keys) {
    SCOPED_TRACE(k.Key);
    Chart->SetRotation(kSampleRotation[0], kSampleRotation[1], kSampleRotation[2], 0);
    const BoxView before = CaptureBoxView();
    const std::vector<uint8_t> old = Picture();
    Window->SetModified(0);

    ASSERT_EQ(Key(k.Key), 1);
    EXPECT_EQ(Window->GetModified(), 1);
    EXPECT_NE(Picture(), old);
    const BoxView expected = Turned(before, k.Degrees, k.Axis);
    for (const auto& face : faces) {
      // The middle of the wall and a point halfway to its first corner: seen, and clicked, there.
      Point3 corner;
      face.Wall->ScaledCornerPoint(0, corner);
      const Point3 centre = CentreOf(*face.Wall);
      const Point3 halfway((centre.GetX() + corner.GetX()) / 2, (centre.GetY() + corner.GetY()) / 2,
                           (centre.GetZ() + corner.GetZ()) / 2);
      for (const Point3& p : {centre, halfway}) {
        int x = 0, y = 0;
        ASSERT_TRUE(Project(expected, p, x, y));
        EXPECT_EQ(ClientPixel(x, y), face.Colour) << x << ", " << y;
        EXPECT_EQ(Click(x, y), face.Wall) << x << ", " << y;
      }
    }
  }
}

// Delete takes the turn away: the box is seen square-on, its back wall an upright rectangle with
// the floor and the left wall edge-on.
TEST_F(BehaviourKeysTest, DeleteShowsTheBoxSquareOn) {
  Colour(Chart);
  ASSERT_EQ(Paint(), 1);
  auto backWallBox = [this](int& count) {
    const std::vector<uint8_t> picture = Picture();
    PixelRectangle box{kWidth, kHeight, -1, -1};
    count = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        if (At(picture, x, y) == kBack) {
          ++count;
          box = {std::min(box.Left, x), std::min(box.Top, y), std::max(box.Right, x + 1),
                 std::max(box.Bottom, y + 1)};
        }
    return box;
  };
  int turnedCount = 0;
  const PixelRectangle turned = backWallBox(turnedCount);
  ASSERT_GT(turnedCount, 1000);
  EXPECT_LT(turnedCount, (turned.Right - turned.Left) * (turned.Bottom - turned.Top) * 9 / 10);
  EXPECT_GT(Count(kFloor, {0, 0, kWidth, kHeight}), 500);

  ASSERT_EQ(Key(VK_DELETE), 1);
  EXPECT_EQ(Chart->RotationX, 0.0f);
  EXPECT_EQ(Chart->RotationY, 0.0f);
  EXPECT_EQ(Chart->RotationZ, 0.0f);
  int count = 0;
  const PixelRectangle square = backWallBox(count);
  // Filled but for a corner pixel or two where the edges of the other walls meet it.
  EXPECT_GE(count, (square.Right - square.Left) * (square.Bottom - square.Top) - 4);
  EXPECT_EQ(Count(kFloor, {0, 0, kWidth, kHeight}), 0);
  EXPECT_EQ(Count(kLeft, {0, 0, kWidth, kHeight}), 0);
  // Seen head-on the back wall is as wide as the box: 0.7 of the box scale, 0.4 high.
  EXPECT_NEAR(static_cast<double>(square.Right - square.Left) / (square.Bottom - square.Top),
              0.7 / 0.4, 0.05);
}

// Two charts side by side: the arrow keys turn the chart clicked last and leave the other alone.
TEST_F(BehaviourKeysTest, KeysTurnTheChartClickedLast) {
  Window->Reset(kResetCharts);
  CChart* left = AddBarChart({0.0, 0.5, 1.0, 0.0});
  CChart* right = AddBarChart({0.5, 1.0, 1.0, 0.0});
  ASSERT_TRUE(left && right);
  Colour(left);
  Colour(right);
  ASSERT_EQ(Paint(), 1);

  auto changedColumns = [this](const std::vector<uint8_t>& before, int& inLeft, int& inRight) {
    const std::vector<uint8_t> after = Picture();
    inLeft = inRight = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        if (At(before, x, y) != At(after, x, y)) ++(x < kWidth / 2 ? inLeft : inRight);
  };

  for (CChart* chart : {right, left}) {
    SCOPED_TRACE(chart == left ? "left" : "right");
    const int x = chart == left ? 5 : kWidth - 5;
    EXPECT_EQ(Click(x, 5), Find(kClassAreaElement, 0, chart));
    EXPECT_EQ(Window->GetCurrentChart(), chart);
    ASSERT_EQ(Paint(), 1);
    const std::vector<uint8_t> before = Picture();
    float other[3];
    CChart* still = chart == left ? right : left;
    still->GetRotation(other[0], other[1], other[2]);

    ASSERT_EQ(Key(VK_LEFT), 1);
    int inLeft = 0, inRight = 0;
    changedColumns(before, inLeft, inRight);
    EXPECT_GT(chart == left ? inLeft : inRight, 100);
    EXPECT_EQ(chart == left ? inRight : inLeft, 0);
    float now[3];
    still->GetRotation(now[0], now[1], now[2]);
    EXPECT_TRUE(now[0] == other[0] && now[1] == other[1] && now[2] == other[2]);
  }
}

}  // namespace
