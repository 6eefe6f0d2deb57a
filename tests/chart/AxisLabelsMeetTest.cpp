// Where the category axis and the depth axis meet, their labels do not run into each other: the
// depth axis leaves out a series name that would cover a category label. An axis's name keeps
// off its labels.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "chart/Chart.h"
#include "chart/ChartBuilder.h"
#include "chart/ChartWindow.h"
#include "core/ClassIds.h"
#include "furniture/AxisElements.h"
#include "model/DataSource.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/headless/OffscreenSurface.h"
#include "support/GLTest.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kSeries = 8;
constexpr int kPoints = 12;

// Window rectangles, y upward (Top above Bottom), that overlap or stand side by side closer than
// gap pixels.
bool Meet(const PixelRectangle& a, const PixelRectangle& b, int gap = 0) {
  return a.Left < b.Right + gap && b.Left < a.Right + gap && a.Bottom < b.Top && b.Bottom < a.Top;
}

class AxisLabelsMeetTest : public ::testing::Test {
 protected:
  // A bar chart of long category names ("Series number 0" ...) and short series names (P0 ...),
  // drawn at the given orientation.
  void Show(float x, float y, float z) {
    if (!Window) Build();
    ASSERT_NE(Window, nullptr);
    Window->FirstChart()->SetRotation(x, y, z, 0);
    Window->SetRenderMode(kRenderPaint);
    Window->PaintAll(nullptr);
    Window->SetRenderMode(kRenderIdle);
  }

  void Build() {
    Surface = std::make_unique<COffscreenSurface>(kWidth, kHeight);
    Host->SetClientRect({0, 0, kWidth, kHeight});
    std::vector<double> values(kSeries * kPoints);
    for (size_t i = 0; i < values.size(); ++i) values[i] = 1.0 + static_cast<double>(i % 7);
    std::vector<std::string> names;
    for (int s = 0; s < kSeries; ++s) names.push_back("P" + std::to_string(s));
    std::vector<const char*> labels;
    for (const std::string& name : names) labels.push_back(name.c_str());
    Window = BuildChart(Surface.get(), &*Host, kChartBar, "Bars", kSeries, kPoints, nullptr,
                        nullptr, values.data(), nullptr, labels.data(), kSeries, 1);
    ASSERT_NE(Window, nullptr);
    CDataSource* source = Window->FindDataSource(1);
    ASSERT_NE(source, nullptr);
    source->CreateLabels(kPoints, 0);
    for (int p = 0; p < kPoints; ++p)
      source->SetLabel(("Series number " + std::to_string(p)).c_str(), p, 0);
  }

  CAxisElement* Axis(int32_t typeId) {
    CChartObject* found = nullptr;
    if (!Window->FirstChart()->FindInChart(typeId, 0, found)) return nullptr;
    return static_cast<CAxisElement*>(found);
  }

  ScopedHeadlessHost Host;  // the focus host while the test runs; goes after the window
  std::unique_ptr<COffscreenSurface> Surface;
  std::unique_ptr<CChartWindow> Window;
};

}  // namespace

TEST_F(AxisLabelsMeetTest, LabelsAndNamesOfTheAxesKeepOffEachOther) {
  struct View {
    float x, y, z;
  };
  // The bar chart's own view, where the last category label reaches the first series name, and
  // three more (in the last the value axis's name would touch its labels).
  const View views[] = {{15.504f, -14.4775f, -3.9671f},
                        {20.0f, -40.0f, 0.0f},
                        {10.0f, 30.0f, 0.0f},
                        {10.0f, 55.0f, 0.0f}};
  for (const View& view : views) {
    SCOPED_TRACE(testing::Message() << view.x << ", " << view.y << ", " << view.z);
    Show(view.x, view.y, view.z);
    CAxisElement* x = Axis(kClassXAxisElement);
    CAxisElement* y = Axis(kClassYAxisElement);
    CAxisElement* z = Axis(kClassZAxisElement);
    ASSERT_NE(x, nullptr);
    ASSERT_NE(y, nullptr);
    ASSERT_NE(z, nullptr);
    ASSERT_GE(x->DrawnLabelRects().size(), 2u);
    for (const CAxisElement* earlier : {x, y})
      for (const PixelRectangle& a : earlier->DrawnLabelRects())
        for (const PixelRectangle& b : z->DrawnLabelRects()) EXPECT_FALSE(Meet(a, b));
    for (const PixelRectangle& a : y->DrawnLabelRects())
      for (const PixelRectangle& b : x->DrawnLabelRects()) EXPECT_FALSE(Meet(a, b));
    // Each axis's name keeps off its own labels, two pixels at least beside them.
    for (const CAxisElement* axis : {x, y}) {
      ASSERT_NE(axis->DrawnNameRect(), PixelRectangle{});
      for (const PixelRectangle& label : axis->DrawnLabelRects())
        EXPECT_FALSE(Meet(axis->DrawnNameRect(), label, 2));
    }
  }
  // In the chart's own view some series names remain.
  Show(15.504f, -14.4775f, -3.9671f);
  EXPECT_GE(Axis(kClassZAxisElement)->DrawnLabelRects().size(), 2u);
}
