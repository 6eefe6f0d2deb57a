// Title, legend and a new note drawn by the chart itself, as the user sees the window.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "chart/Chart.h"
#include "chart/ChartWindow.h"
#include "core/ClassIds.h"
#include "core/PopupMenu.h"
#include "model/DataSource.h"
#include "series/SeriesGroup.h"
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
    Chart = Window->AddChart(Style(), Placement());
    ASSERT_NE(Chart, nullptr);
    Chart->Initialize();

    auto* source = new CDataSource();
    source->SetSourceId(1);
    source->SetTitle("Quarterly Sales");
    const int count = SeriesCount();
    source->CreateLabels(count, 2);
    const char* names[] = {"North", "South", "East"};
    for (int s = 0; s < count; ++s) {
      ASSERT_EQ(source->AddSeries(4), 0);
      const std::string name = s < 3 ? names[s] : "Series " + std::to_string(s);
      source->SetLabel(name.c_str(), s, 2);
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
  virtual int SeriesCount() const { return 3; }
  virtual RelativeRectangle Placement() const { return kWholeParent; }

  // Magenta title pixels (white blended with magenta by the glyphs' coverage) inside the client
  // rectangle: fully covered ones and those in between.
  struct TitleInk {
    int Full = 0, Partial = 0, MinX = 1 << 20, MaxX = -1;
  };
  TitleInk TitlePixels(const PixelRectangle& rect) {
    std::vector<uint8_t> rgb;
    Surface->ReadPixels(0, 0, kWidth, kHeight, rgb);
    TitleInk ink;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const size_t i = (static_cast<size_t>(y) * kWidth + x) * 3;
        if (rgb[i] != 255 || rgb[i + 2] != 255 || rgb[i + 1] == 255) continue;
        const int clientY = kHeight - 1 - y;
        if (x < rect.Left || x >= rect.Right || clientY < rect.Top || clientY >= rect.Bottom) continue;
        (rgb[i + 1] == 0 ? ink.Full : ink.Partial)++;
        ink.MinX = std::min(ink.MinX, x);
        ink.MaxX = std::max(ink.MaxX, x);
      }
    return ink;
  }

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

  // Pixels of this colour inside the client rectangle (y downward), and in all. Text is blended
  // with the white background by its coverage: pixels at least half covered count.
  int Count(Rgb colour, const PixelRectangle& rect, int* everywhere = nullptr) {
    std::vector<uint8_t> rgb;
    Surface->ReadPixels(0, 0, kWidth, kHeight, rgb);
    int inside = 0, all = 0;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const size_t i = (static_cast<size_t>(y) * kWidth + x) * 3;
        const int distance = std::abs(rgb[i] - colour.r) + std::abs(rgb[i + 1] - colour.g) +
                             std::abs(rgb[i + 2] - colour.b);
        if (distance >= 128) continue;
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

// More series than the legend's rows have room for at its font.
class ManySeriesTextChartTest : public TextChartTest {
 protected:
  int SeriesCount() const override { return 20; }
};

// The chart's left half lies left of the window.
class HalfOutsideTextChartTest : public TextChartTest {
 protected:
  RelativeRectangle Placement() const override { return RelativeRectangle{-0.5, 0.5, 1.0, 0.0}; }
};

}  // namespace

TEST_F(TextChartTest, TheTitleIsDrawnWithGreyLevelsInsideItsBox) {
  auto* title = Find<CTitleElement>(kClassTitleElement);
  ASSERT_NE(title, nullptr);
  title->SetTextColor(1.0f, 0.0f, 1.0f);
  Draw();
  const TitleInk inside = TitlePixels(title->GetPixelRect());
  const TitleInk everywhere = TitlePixels(PixelRectangle{0, 0, kWidth, kHeight});
  EXPECT_GT(inside.Full, 50);
  // The edges of the strokes take the share of the pixel the glyph covers.
  EXPECT_GT(inside.Partial, inside.Full / 4);
  EXPECT_EQ(inside.Full + inside.Partial, everywhere.Full + everywhere.Partial)
      << "title ink outside the title's box";
}

TEST_F(HalfOutsideTextChartTest, ATitleHalfOutsideTheWindowDrawsItsVisibleHalf) {
  auto* title = Find<CTitleElement>(kClassTitleElement);
  ASSERT_NE(title, nullptr);
  title->SetTextColor(1.0f, 0.0f, 1.0f);
  Draw();
  const PixelRectangle box = title->GetPixelRect();
  ASSERT_LT(box.Left, 0);
  ASSERT_GT(box.Right, 0);
  const TitleInk shown = TitlePixels(PixelRectangle{0, 0, kWidth, kHeight});
  EXPECT_GT(shown.Full, 20) << "the visible half is drawn";
  EXPECT_LE(shown.MinX, 2) << "cut at the window's edge, not moved into view";
  EXPECT_LT(shown.MaxX, box.Right);
}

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

TEST_F(ManySeriesTextChartTest, TheLegendKeepsClearOfTheTitleAndItsNamesApart) {
  auto* title = Find<CTitleElement>(kClassTitleElement);
  auto* legend = Find<CLegendElement>(kClassLegendElement);
  ASSERT_NE(title, nullptr);
  ASSERT_NE(legend, nullptr);
  legend->SetTextColor(0.0f, 1.0f, 1.0f);
  Draw();
  Draw();
  // Twenty rows of a 16-point font want 21 x 30.5 pixels, twice the window's height.
  const PixelRectangle box = legend->GetPixelRect();
  const PixelRectangle titleBox = title->GetPixelRect();
  EXPECT_GE(box.Top, titleBox.Bottom) << "the legend runs into the title";
  EXPECT_EQ(box.Bottom, kHeight);
  int all = 0;
  EXPECT_EQ(Count(Rgb{0, 255, 255}, box, &all), all);
  EXPECT_EQ(Count(Rgb{0, 255, 255}, titleBox), 0);

  // Each name is a band of rows with some ink (cyan, or white tinted cyan by coverage), two blank
  // rows at least from the next (a single blank row may part an i from its dot): the names
  // shrank to their rows.
  std::vector<uint8_t> rgb;
  Surface->ReadPixels(0, 0, kWidth, kHeight, rgb);
  int bands = 0;
  int blank = 2;
  for (int clientY = box.Top; clientY < box.Bottom; ++clientY) {
    const int y = kHeight - 1 - clientY;
    bool ink = false;
    for (int x = std::max(box.Left, 0); x < std::min(box.Right, kWidth) && !ink; ++x) {
      const size_t i = (static_cast<size_t>(y) * kWidth + x) * 3;
      ink = rgb[i] < 224 && rgb[i + 1] > 200 && rgb[i + 2] > 200;
    }
    if (ink && blank >= 2) ++bands;
    blank = ink ? 0 : blank + 1;
  }
  EXPECT_EQ(bands, 20);
  // The font the person chose stays as it is.
  EXPECT_EQ(legend->GetFontHeight(), 16);
}

TEST_F(ManySeriesTextChartTest, ALegendWhoseFontFitsItsBoxStaysWherePut) {
  auto* title = Find<CTitleElement>(kClassTitleElement);
  auto* legend = Find<CLegendElement>(kClassLegendElement);
  ASSERT_NE(title, nullptr);
  ASSERT_NE(legend, nullptr);
  legend->SetAutoSize(1);
  // Sized by the person from the top of the window, across the title's right end.
  legend->RelRect = RelativeRectangle{0.7, 0.95, 0.9, 0.0};
  Draw();
  EXPECT_EQ(legend->GetPixelRect().Top, 0);
  EXPECT_LT(legend->GetPixelRect().Left, title->GetPixelRect().Right);
}
