// Where the default pie charts put their data labels: inside the window, clear of the legend,
// the title and each other, at sizes where the plain places would collide.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/SampleData.h"
#include "chart/Chart.h"
#include "chart/ChartWindow.h"
#include "core/ClassIds.h"
#include "core/Element.h"
#include "model/DataSource.h"
#include "series/PieSeriesGroup.h"
#include "series/SeriesGroup.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/headless/OffscreenSurface.h"

namespace {

// The comparisons are strict, so rectangles that merely share an edge do not count as overlapping:
// spans 10 to 20 and 20 to 30 fail on 20 < 20. Y runs upward here, with Bottom below Top; a
// rectangle with y downward must be flipped first.
bool Overlap(const PixelRectangle& a, const PixelRectangle& b) {
  return a.Left < b.Right && b.Left < a.Right && a.Bottom < b.Top && b.Bottom < a.Top;
}

struct Case {
  int Type;
  int32_t GroupClass;
  int Width, Height;
};

// GoogleTest finds this overload by argument lookup and uses it to name the parameter in its
// output instead of dumping the struct's bytes.
void PrintTo(const Case& c, std::ostream* out) {
  *out << c.Type << " at " << c.Width << " x " << c.Height;
}

class PieLabelPlacementTest : public ::testing::TestWithParam<Case> {};

TEST_P(PieLabelPlacementTest, LabelsStayInsideTheWindowAndClearOfLegendTitleAndEachOther) {
  const Case c = GetParam();
  CHeadlessHost host;
  host.SetClientRect(ClientRect{0, 0, c.Width, c.Height});
  SetFocusHost(&host);
  {
    // Declared before the window, so that the window is destroyed first, while its surface and
    // host still exist. The block ends before the focus host is reset for the same reason.
    COffscreenSurface surface(c.Width, c.Height);
    std::unique_ptr<CChartWindow> window = BuildSampleChart(c.Type, &surface, &host);
    ASSERT_NE(window, nullptr);
    // Every slice gets a label of its own, besides the collected slice's.
    CDataSource* source = window->FindDataSource(1);
    ASSERT_NE(source, nullptr);
    int points = 0;
    source->GetPointCount(0, points, 1);
    for (int p = 0; p < points; ++p)
      ASSERT_EQ(source->SetPointLabel(p, 0, ("Share " + std::to_string(p + 1)).c_str()), 0);
    DrawTarget target{&surface, PixelRectangle{0, 0, c.Width, c.Height}};
    // The legend sizes itself while drawn: the second picture places labels against it.
    for (int k = 0; k < 3; ++k) {
      window->SetRenderMode(kRenderPaint);
      window->PaintAll(&target);
      window->SetRenderMode(kRenderIdle);
    }
    CChart* chart = window->FirstChart();
    ASSERT_NE(chart, nullptr);
    CSeriesGroup* group = chart->FirstSeriesGroup();
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->TypeId, c.GroupClass);
    const auto* pie = static_cast<CPieSeriesGroup*>(group);
    const std::vector<PixelRectangle>& labels = pie->PlacedLabelRects();
    // Without a minimum count the loops below would pass on an empty list.
    ASSERT_GE(labels.size(), 4u);

    std::vector<PixelRectangle> furniture;  // y upward, as the labels
    // The order matters: the checks below take furniture[0] as the legend and furniture[1] as the
    // title.
    for (int32_t type : {kClassLegendElement, kClassTitleElement}) {
      CChartObject* element = nullptr;
      ASSERT_TRUE(chart->FindInChart(type, 0, element));
      const PixelRectangle r = static_cast<CElement*>(element)->GetPixelRect();
      ASSERT_GT(r.Right, r.Left);
      // Flips y from downward to upward. In a window 300 high, a title from 10 down to 40 becomes
      // Top 290 and Bottom 260.
      furniture.push_back(PixelRectangle{r.Left, c.Height - r.Top, r.Right, c.Height - r.Bottom});
    }
    for (size_t i = 0; i < labels.size(); ++i) {
      const PixelRectangle& l = labels[i];
      SCOPED_TRACE("label " + std::to_string(i));
      EXPECT_GT(l.Right, l.Left);
      EXPECT_GE(l.Left, 0);
      EXPECT_LE(l.Right, c.Width);
      EXPECT_GE(l.Bottom, 0);
      EXPECT_LE(l.Top, c.Height);
      EXPECT_FALSE(Overlap(l, furniture[0])) << "runs into the legend";
      EXPECT_FALSE(Overlap(l, furniture[1])) << "runs into the title";
      // Overlap is symmetric, so starting at i + 1 tests each pair once and never a label against
      // itself.
      for (size_t j = i + 1; j < labels.size(); ++j)
        EXPECT_FALSE(Overlap(l, labels[j])) << "runs into label " << j;
    }
  }
  SetFocusHost(nullptr);
}

// The third case repeats the first chart type in a smaller window, where the same labels have less
// room.
INSTANTIATE_TEST_SUITE_P(DefaultPies, PieLabelPlacementTest,
                         ::testing::Values(Case{7, kClassPieSeriesGroup, 400, 300},
                                           Case{8, kClassSpherePieSeriesGroup, 400, 300},
                                           Case{7, kClassPieSeriesGroup, 320, 240}));

}  // namespace
