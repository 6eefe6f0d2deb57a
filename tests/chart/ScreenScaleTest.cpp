#include <gtest/gtest.h>
#include <GL/gl.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/SampleData.h"
#include "chart/ChartWindow.h"
#include "chart/ImageExport.h"
#include "core/Element.h"
#include "core/ClassIds.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/headless/OffscreenSurface.h"
#include "render/BmpCodec.h"
#include "render/RenderQuality.h"
#include "support/TempDirectory.h"

namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 300;

// The default bar chart designed at 400 x 300, on a screen the toolkit scales by Scale: its
// surface has Scale times the pixels and dots per inch.
class ScaledScreenChart {
 public:
  explicit ScaledScreenChart(int scale) : Scale(scale) {
    Host.SetClientRect(ClientRect{0, 0, kWidth * scale, kHeight * scale});
    SetFocusHost(&Host);
    Surface = std::make_unique<COffscreenSurface>(kWidth * scale, kHeight * scale);
    Surface->SetPixelScale(scale);
    Surface->SetSamples(kPictureSamples);  // as smooth as the pictures exports draw
    Surface->SetDotsPerInch(Surface->DotsPerInch() * scale);
    std::srand(7);  // the same series colours for every window
    Window = BuildSampleChart(0, Surface.get(), &Host);
  }
  ~ScaledScreenChart() {
    Window.reset();
    Surface.reset();
    SetFocusHost(nullptr);
  }
  // The window's picture, bottom row first.
  std::vector<uint8_t> Paint() {
    DrawTarget target{Surface.get(), PixelRectangle{0, 0, kWidth * Scale, kHeight * Scale}};
    Window->SetRenderMode(kRenderPaint);
    Window->PaintAll(&target);
    Window->SetRenderMode(kRenderIdle);
    glFinish();
    std::vector<uint8_t> rgb;
    Surface->ReadPixels(0, 0, kWidth * Scale, kHeight * Scale, rgb);
    return rgb;
  }
  std::string PickName(int x, int y, bool* isBar = nullptr) {
    CElement* element = Window->FindElementAt(x, y, kPickSelect);
    if (isBar != nullptr) *isBar = element != nullptr && element->IsKindOf(kClass3DBarDataElement);
    if (element == nullptr) return "(none)";
    char text[256] = "";
    element->GetToolTipText(text, sizeof text);
    return std::to_string(element->TypeId) + ":" + text;
  }

  int Scale;
  CHeadlessHost Host;
  std::unique_ptr<COffscreenSurface> Surface;
  std::unique_ptr<CChartWindow> Window;
};

// On a screen scaled by 2 the window shows what a scale-2 export of the chart designed at 1 gives:
// the same picture with twice the pixels, text and lines grown to match.
TEST(ScreenScaleTest, AScaledScreenShowsTheScaledPictureOfTheChart) {
  TempDirectory dir;
  const std::string path = dir.Path() + "/double.bmp";
  std::unique_ptr<RgbImage> exported;
  {
    ScaledScreenChart plain(1);
    ASSERT_NE(plain.Window, nullptr);
    plain.Window->SetExportScale(2);
    ASSERT_EQ(ExportImage(*plain.Window, path.c_str(), 2 * kWidth, 2 * kHeight, false, 0), 0);
    exported = LoadBmpAsRgb(path.c_str());
  }
  ASSERT_NE(exported, nullptr);
  ScaledScreenChart screen(2);
  ASSERT_NE(screen.Window, nullptr);
  const std::vector<uint8_t> shown = screen.Paint();
  ASSERT_EQ(shown.size(), exported->Pixels.size());
  size_t different = 0;
  for (size_t i = 0; i < shown.size(); i += 3)
    if (std::abs(shown[i] - exported->Pixels[i]) + std::abs(shown[i + 1] - exported->Pixels[i + 1]) +
            std::abs(shown[i + 2] - exported->Pixels[i + 2]) > 12)
      ++different;
  EXPECT_LT(different, shown.size() / 3 / 1000) << different << " pixels differ";
}

// A click on the scaled screen arrives in device pixels and picks what the same spot of the chart
// picks at scale 1 (spots inside elements; there are bars among them).
TEST(ScreenScaleTest, ClicksPickTheSameElementsAsAtScaleOne) {
  struct Spot {
    int X, Y;
    std::string Name;
  };
  std::vector<Spot> spots;
  int bars = 0;
  {
    ScaledScreenChart plain(1);
    ASSERT_NE(plain.Window, nullptr);
    plain.Paint();
    for (int y = 15; y < kHeight; y += 30)
      for (int x = 15; x < kWidth; x += 30) {
        bool bar = false;
        const std::string name = plain.PickName(x, y, &bar);
        // Spots on an element's edge may fall either way once the edge is drawn finer.
        if (plain.PickName(x - 1, y) != name || plain.PickName(x + 1, y) != name ||
            plain.PickName(x, y - 1) != name || plain.PickName(x, y + 1) != name)
          continue;
        spots.push_back({x, y, name});
        if (bar) ++bars;
      }
  }
  EXPECT_GT(bars, 3);
  ScaledScreenChart screen(2);
  ASSERT_NE(screen.Window, nullptr);
  screen.Paint();
  for (const Spot& spot : spots)
    EXPECT_EQ(screen.PickName(2 * spot.X + 1, 2 * spot.Y + 1), spot.Name)
        << "at " << spot.X << ", " << spot.Y;
}

// The size a template keeps and the Chart Size dialog shows is the chart's as designed.
TEST(ScreenScaleTest, TheWindowKeepsItsDesignedSize) {
  ScaledScreenChart screen(2);
  ASSERT_NE(screen.Window, nullptr);
  const PixelRectangle design = screen.Window->GetDesignRect();
  EXPECT_EQ(design.Right - design.Left, kWidth);
  EXPECT_EQ(design.Bottom - design.Top, kHeight);
  EXPECT_DOUBLE_EQ(screen.Window->LineScale(), 2.0);

  TempDirectory dir;
  const std::string path = dir.Path() + "/chart.kpx";
  ASSERT_EQ(screen.Window->TransferTemplate(1, 1, path.c_str()), 0);
  ScaledScreenChart reader(1);
  ASSERT_EQ(reader.Window->TransferTemplate(0, 1, path.c_str()), 0);
  EXPECT_EQ(reader.Window->LoadedWindowWidth, kWidth);
  EXPECT_EQ(reader.Window->LoadedWindowHeight, kHeight);
}

}  // namespace
