// Title, legend and a new note drawn by the chart itself, as the user sees the window.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "chart/Chart.h"
#include "chart/ChartWindow.h"
#include "core/ClassIds.h"
#include "core/PopupMenu.h"
#include "data/DataSource.h"
#include "data/SeriesGroup.h"
#include "furniture/AreaElements.h"
#include "furniture/LegendElement.h"
#include "furniture/StaticNotesElement.h"
#include "furniture/TitleElement.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/headless/OffscreenSurface.h"
#include "support/GLTest.h"

namespace {

class TextChartTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 400;
  static constexpr int kHeight = 300;

  void SetUp() override {
    Surface = std::make_unique<COffscreenSurface>(kWidth, kHeight);
    Window = std::make_unique<CChartWindow>(Surface.get(), &*Host);
    ASSERT_TRUE(Window->SetupGL(3)) << "no off-screen GL context";
    Chart = Window->AddChart(Style(), kWholeParent);
    ASSERT_NE(Chart, nullptr);
    Chart->Initialize();

    auto* source = new CDataSource();
    source->SetSourceId(1);
    source->SetTitle("Quarterly Sales");
    source->CreateLabels(3, 2);
    const char* names[] = {"North", "South", "East"};
    for (int s = 0; s < 3; ++s) {
      ASSERT_EQ(source->AddSeries(4), 0);
      source->SetLabel(names[s], s, 2);
    }
    ASSERT_TRUE(Window->AddDataSource(source));
    auto* group = new CSeriesGroup(kClassSeriesGroup, kWholeParent, Chart, Chart);
    group->SetDataSourceId(1);
    ASSERT_TRUE(Chart->AddSubGroup(group));
  }

  // Title and legend texts are seen, and only inside their own rectangles.
  void ExpectTitleAndLegendTextsInTheirBoxes() {
    auto* title = Find<CTitleElement>(kClassTitleElement);
    auto* legend = Find<CLegendElement>(kClassLegendElement);
    ASSERT_NE(title, nullptr);
    ASSERT_NE(legend, nullptr);
    title->SetTextColor(1.0f, 0.0f, 1.0f);
    legend->SetTextColor(0.0f, 1.0f, 1.0f);
    Draw();
    Draw();  // the legend sizes itself while drawn; the second picture shows the settled box

    int all = 0;
    EXPECT_GT(Count(Rgb{255, 0, 255}, title->GetPixelRect(), &all), 100);
    EXPECT_EQ(Count(Rgb{255, 0, 255}, title->GetPixelRect()), all);
    EXPECT_GT(Count(Rgb{0, 255, 255}, legend->GetPixelRect(), &all), 50);
    EXPECT_EQ(Count(Rgb{0, 255, 255}, legend->GetPixelRect()), all);
    // Three rows of a 16-point font: 21 x 5 pixels high.
    const PixelRectangle box = legend->GetPixelRect();
    EXPECT_NEAR(box.Bottom - box.Top, 21 * 5, 21 * 5 * 0.05 + 1);
  }

  virtual int32_t Style() const { return kStyleArea | kStyleTitle | kStyleLegend; }

  void TearDown() override {
    Window.reset();
    Surface.reset();
  }

  void Draw() {
    Window->SetRenderMode(kRenderPaint);
    Chart->DrawChart(Window->GetClientRect(), nullptr);
    Window->SetRenderMode(kRenderIdle);
  }

  template <class T>
  T* Find(int32_t typeId) {
    CChartObject* found = nullptr;
    if (!Chart->FindInChart(typeId, 0, found)) return nullptr;
    return static_cast<T*>(found);
  }

  // Pixels of exactly this colour inside the client rectangle (y downward), and in all.
  int Count(Rgb colour, const PixelRectangle& rect, int* everywhere = nullptr) {
    std::vector<uint8_t> rgb;
    Surface->ReadPixels(0, 0, kWidth, kHeight, rgb);
    int inside = 0, all = 0;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const size_t i = (static_cast<size_t>(y) * kWidth + x) * 3;
        if (Rgb{rgb[i], rgb[i + 1], rgb[i + 2]} != colour) continue;
        ++all;
        const int clientY = kHeight - 1 - y;
        if (x >= rect.Left && x < rect.Right && clientY >= rect.Top && clientY < rect.Bottom)
          ++inside;
      }
    }
    if (everywhere) *everywhere = all;
    return inside;
  }

  ScopedHeadlessHost Host;
  std::unique_ptr<COffscreenSurface> Surface;
  std::unique_ptr<CChartWindow> Window;
  CChart* Chart = nullptr;
};

// With a pie's 3D group, which moves the origin to the pie's centre while it draws.
class PieTextChartTest : public TextChartTest {
 protected:
  int32_t Style() const override { return TextChartTest::Style() | kStylePie; }
};

}  // namespace

TEST_F(TextChartTest, TitleAndLegendTextsAppearInTheirBoxes) {
  ExpectTitleAndLegendTextsInTheirBoxes();
}

TEST_F(PieTextChartTest, TitleAndLegendTextsAppearInTheirBoxes) {
  ExpectTitleAndLegendTextsInTheirBoxes();
}

TEST_F(TextChartTest, AddNotesShowsANewNote) {
  auto* area = Find<CAreaElement>(kClassAreaElement);
  ASSERT_NE(area, nullptr);
  CPopupMenu menu;
  area->BuildContextMenu(menu);
  area->OnContextCommand(area->AddNotesCommand, 0, 0);
  auto* note = Find<CStaticNotesElement>(kClassStaticNotesElement);
  ASSERT_NE(note, nullptr);
  EXPECT_STREQ(note->GetNotesText(), "--- New Static Notes ---");
  note->SetTextColor(1.0f, 1.0f, 0.0f);
  Draw();
  int all = 0;
  EXPECT_GT(Count(Rgb{255, 255, 0}, note->GetPixelRect(), &all), 100);
  EXPECT_EQ(Count(Rgb{255, 255, 0}, note->GetPixelRect()), all);
}
