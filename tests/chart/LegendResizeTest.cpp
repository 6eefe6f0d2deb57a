// The legend fits its box to its rows at every size, but the size the window had before never
// shows: whatever sizes came between, the legend is where it is when the window is made at that
// size at once, and the template saved then is the same, byte for byte.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/SampleData.h"
#include "chart/Chart.h"
#include "chart/ChartBuilder.h"
#include "chart/ChartWindow.h"
#include "furniture/LegendElement.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/headless/OffscreenSurface.h"
#include "support/TempDirectory.h"

namespace {

struct Size {
  int Width, Height;
};

class LegendResizeTest : public ::testing::Test {
 protected:
  void SetUp() override { SetFocusHost(&Host); }
  void TearDown() override {
    Window.reset();
    Surface.reset();
    SetFocusHost(nullptr);
  }

  // The default bar chart, drawn at each size in turn as the window is resized.
  void ShowAt(const std::vector<Size>& sizes) {
    Window.reset();
    Surface = std::make_unique<COffscreenSurface>(sizes.front().Width, sizes.front().Height);
    Host.SetClientRect({0, 0, sizes.front().Width, sizes.front().Height});
    std::srand(7);  // the same random series colours in every chart
    Window = BuildSampleChart(kChartBar, Surface.get(), &Host);
    ASSERT_NE(Window, nullptr);
    for (const Size& size : sizes) {
      ASSERT_TRUE(Surface->Resize(size.Width, size.Height));
      Host.SetClientRect({0, 0, size.Width, size.Height});
      WindowMessage resized;
      resized.Kind = MessageKind::Size;
      resized.SizeKind = SIZE_RESTORED;
      Window->HandleWindowMessage(resized);
      WindowMessage paint;
      paint.Kind = MessageKind::Paint;
      paint.PaintRect = {0, 0, size.Width, size.Height};
      Window->HandleWindowMessage(paint);
    }
  }

  CLegendElement* Legend() {
    CChartObject* found = nullptr;
    if (!Window->FirstChart()->FindInChart(kClassLegendElement, 0, found)) return nullptr;
    return static_cast<CLegendElement*>(found);
  }

  std::vector<char> Saved(const std::string& name) {
    const std::string path = Directory.Path() + "/" + name;
    EXPECT_EQ(Window->TransferTemplate(1, 1, path.c_str()), 0);
    std::ifstream in(path, std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), {});
  }

  CHeadlessHost Host;
  TempDirectory Directory;
  std::unique_ptr<COffscreenSurface> Surface;
  std::unique_ptr<CChartWindow> Window;
};

TEST_F(LegendResizeTest, SizesBetweenLeaveNoTrace) {
  struct Case {
    const char* Name;
    std::vector<Size> Sizes;
  };
  const Case cases[] = {
      {"smaller and back", {{800, 600}, {400, 300}, {800, 600}}},
      {"much smaller and back", {{800, 600}, {300, 200}, {800, 600}}},
      {"smaller, then larger than at first", {{800, 600}, {400, 300}, {1000, 750}}},
      {"one pixel wide, then another height", {{800, 600}, {1, 575}, {800, 575}}},
      {"larger and back", {{800, 600}, {1000, 750}, {800, 600}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ShowAt({c.Sizes.back()});
    ASSERT_NE(Legend(), nullptr);
    const PixelRectangle direct = Legend()->GetPixelRect();
    const std::vector<char> directBytes = Saved("direct.kpx");
    // A legend drawn on the right of the chart, inside the window.
    EXPECT_GT(direct.Left, c.Sizes.back().Width / 2);
    EXPECT_LE(direct.Right, c.Sizes.back().Width);
    EXPECT_GT(direct.Bottom - direct.Top, 20);

    ShowAt(c.Sizes);
    ASSERT_NE(Legend(), nullptr);
    EXPECT_EQ(Legend()->GetPixelRect(), direct);
    EXPECT_TRUE(Saved("resized.kpx") == directBytes);
  }
}

}  // namespace
