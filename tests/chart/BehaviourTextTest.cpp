// Text a person can read in the painted chart: the value axis numbers stand at their ticks, the
// axis names lie where the layout puts them, and the vertical name of the value axis has its
// characters stacked one under the other.
#include <algorithm>

#include "BehaviourFixture.h"
#include "furniture/StringElement.h"

using namespace behaviour_test;

namespace {

constexpr Rgb kAxisText{0, 0, 128};  // the axis strings' colour (0, 0, 0.5)

class BehaviourTextTest : public BehaviourTest {
 protected:
  void SetUp() override {
    BehaviourTest::SetUp();
    if (HasFatalFailure()) return;
    AddEmptySeriesGroup(Chart);
    SetFill(Find(kClassAreaElement), 1, 1, 1);
    // The grid lines share the axis texts' colour; greyed here so that only text is counted.
    for (int32_t grid : {kTypeXYGrid, kTypeXZGrid, kTypeYZGrid})
      Find(grid)->SetLineColor(0.25f, 0.25f, 0.25f);
    ASSERT_EQ(Paint(), 1);
    View = CaptureBoxView();
  }

  // Client pixel of the point where an axis draws a text: `s` tick lengths out from the middle of
  // the axis, moved along the axis to `value`.
  bool TextPoint(CAxisElement* axis, int component, double s, double value, int& x, int& y) {
    Point3 p = axis->LabelPosition(s);
    double coordinate = 0.0;
    if (!axis->ValueCoordinate(value, coordinate)) return false;
    p.Data()[component] = coordinate;
    return Project(View, p, x, y);
  }

  // Text pixels inside a region, with their bounding box.
  struct Text {
    int Count = 0;
    PixelRectangle Box{kWidth, kHeight, -1, -1};
    std::vector<std::pair<int, int>> RowBands;  // runs of rows holding text
  };
  Text TextIn(const PixelRectangle& r) {
    const std::vector<uint8_t> picture = Picture();
    Text text;
    int lastRow = -2;
    for (int y = std::max(r.Top, 0); y < std::min(r.Bottom, kHeight); ++y) {
      bool row = false;
      for (int x = std::max(r.Left, 0); x < std::min(r.Right, kWidth); ++x) {
        if (!Inked(At(picture, x, y), kAxisText, Rgb{255, 255, 255})) continue;
        row = true;
        ++text.Count;
        text.Box = {std::min(text.Box.Left, x), std::min(text.Box.Top, y),
                    std::max(text.Box.Right, x + 1), std::max(text.Box.Bottom, y + 1)};
      }
      if (!row) continue;
      if (lastRow == y - 1)
        text.RowBands.back().second = y;
      else
        text.RowBands.push_back({y, y});
      lastRow = y;
    }
    return text;
  }

  BoxView View;
};

TEST_F(BehaviourTextTest, ValueAxisNumbersStandAtTheirTicks) {
  auto* y = Find<CAxisElement>(kClassYAxisElement);
  ASSERT_NE(y, nullptr);
  ASSERT_DOUBLE_EQ(y->Minimum, 0.0);
  ASSERT_DOUBLE_EQ(y->Maximum, 10.0);
  const double s = y->GetLabelElement()->GetFontScale() + y->LabelShift;
  // "0", "2", ... "10": each centred on its point, standing on it.
  int previousTop = kHeight;
  for (int value = 0; value <= 10; value += 2) {
    SCOPED_TRACE(value);
    int px = 0, py = 0;
    ASSERT_TRUE(TextPoint(y, 1, s, value, px, py));
    const Text label = TextIn({px - 4, py - 15, px + 8, py + 3});
    ASSERT_GT(label.Count, 5);
    EXPECT_NEAR((label.Box.Left + label.Box.Right) / 2.0, px, 2.0);
    EXPECT_NEAR(label.Box.Bottom, py, 2.0);
    EXPECT_GE(label.Box.Bottom - label.Box.Top, 5) << "a readable height";
    EXPECT_LT(label.Box.Bottom, previousTop) << "each number above the one before";
    previousTop = label.Box.Top;
  }
  // "10" is two digits wide.
  int px = 0, py = 0;
  ASSERT_TRUE(TextPoint(y, 1, s, 10, px, py));
  const Text ten = TextIn({px - 4, py - 15, px + 8, py + 3});
  ASSERT_TRUE(TextPoint(y, 1, s, 0, px, py));
  const Text zero = TextIn({px - 4, py - 15, px + 8, py + 3});
  EXPECT_GT(ten.Box.Right - ten.Box.Left, (zero.Box.Right - zero.Box.Left) * 3 / 2);
}

TEST_F(BehaviourTextTest, AxisNamesLieWhereTheLayoutPutsThemAndTheValueAxisNameIsStacked) {
  // "Y Axis", written top to bottom beside the middle of the value axis, left of its numbers.
  auto* y = Find<CAxisElement>(kClassYAxisElement);
  const double ls = y->GetLabelElement()->GetFontScale() + y->LabelShift;
  const double ns = (y->GetNameElement()->GetFontScale() + y->NameShift) * 2.0;
  int lx = 0, ly = 0, px = 0, py = 0;
  ASSERT_TRUE(TextPoint(y, 1, ls, 4, lx, ly));
  ASSERT_TRUE(TextPoint(y, 1, ns, (y->Minimum + y->Maximum) / 2, px, py));
  ASSERT_LT(px, lx);
  const Text name = TextIn({px - 8, py - 40, lx - 6, py + 40});
  ASSERT_GT(name.Count, 20);
  EXPECT_GE(name.Box.Left, px - 1);
  EXPECT_GT(name.Box.Bottom - name.Box.Top, 3 * (name.Box.Right - name.Box.Left))
      << "a tall narrow column";
  // Five characters one under the other ("i" brings its dot as a band of its own).
  EXPECT_GE(name.RowBands.size(), 5u);
  EXPECT_NEAR((name.Box.Top + name.Box.Bottom) / 2.0, py, 6.0) << "centred on the axis middle";
  const Text four = TextIn({lx - 4, ly - 15, lx + 8, ly + 3});
  ASSERT_GT(four.Count, 5);
  EXPECT_LT(name.Box.Right, four.Box.Left) << "clear of the numbers";

  // "X Axis", written left to right below the middle of the category axis.
  auto* x = Find<CAxisElement>(kClassXAxisElement);
  const double xs = (x->GetNameElement()->GetFontScale() + x->NameShift) * 2.0;
  int nx = 0, ny = 0;
  ASSERT_TRUE(TextPoint(x, 0, xs, (x->Minimum + x->Maximum) / 2, nx, ny));
  const Text xName = TextIn({nx - 40, ny - 20, nx + 40, ny + 5});
  ASSERT_GT(xName.Count, 20);
  EXPECT_NEAR((xName.Box.Left + xName.Box.Right) / 2.0, nx, 2.0);
  EXPECT_NEAR(xName.Box.Bottom, ny, 3.0);
  EXPECT_GT(xName.Box.Right - xName.Box.Left, 3 * (xName.Box.Bottom - xName.Box.Top));
  EXPECT_EQ(xName.RowBands.size(), 1u) << "one line";
}

}  // namespace
