#include <gtest/gtest.h>
#include <GL/gl.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/SampleData.h"
#include "chart/ChartWindow.h"
#include "core/ClassIds.h"
#include "core/Element.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/headless/OffscreenSurface.h"

namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 300;

struct Rgb {
  int R, G, B;
};

// The default bar chart on a surface with the given samples per pixel.
class SampledBarChart {
 public:
  explicit SampledBarChart(int samples) {
    Host.SetClientRect(ClientRect{0, 0, kWidth, kHeight});
    SetFocusHost(&Host);
    Surface = std::make_unique<COffscreenSurface>(kWidth, kHeight);
    Surface->SetSamples(samples);
    Window = BuildSampleChart(0, Surface.get(), &Host);
  }
  ~SampledBarChart() {
    Window.reset();
    Surface.reset();
    SetFocusHost(nullptr);
  }
  void Paint() {
    DrawTarget target{Surface.get(), PixelRectangle{0, 0, kWidth, kHeight}};
    Window->SetRenderMode(kRenderPaint);
    Window->PaintAll(&target);
    Window->SetRenderMode(kRenderIdle);
    glFinish();
    Surface->ReadPixels(0, 0, kWidth, kHeight, Pixels);
  }
  // Client coordinates (y down).
  Rgb At(int x, int y) const {
    const size_t i = (static_cast<size_t>(kHeight - 1 - y) * kWidth + x) * 3;
    return Rgb{Pixels[i], Pixels[i + 1], Pixels[i + 2]};
  }
  std::string PickName(int x, int y) {
    CElement* element = Window->FindElementAt(x, y, kPickSelect);
    if (element == nullptr) return "(none)";
    char text[256] = "";
    element->GetToolTipText(text, sizeof text);
    return std::to_string(element->TypeId) + ":" + text;
  }
  bool IsBar(int x, int y) {
    CElement* element = Window->FindElementAt(x, y, kPickSelect);
    return element != nullptr && element->IsKindOf(kClass3DBarDataElement);
  }

  CHeadlessHost Host;
  std::unique_ptr<COffscreenSurface> Surface;
  std::unique_ptr<CChartWindow> Window;
  std::vector<uint8_t> Pixels;
};

int Distance(const Rgb& u, const Rgb& v) {
  return std::abs(u.R - v.R) + std::abs(u.G - v.G) + std::abs(u.B - v.B);
}

// m lies between a and b, clearly apart from both.
bool Between(const Rgb& m, const Rgb& a, const Rgb& b) {
  auto within = [](int v, int p, int q) { return v >= std::min(p, q) - 2 && v <= std::max(p, q) + 2; };
  return within(m.R, a.R, b.R) && within(m.G, a.G, b.G) && within(m.B, a.B, b.B) &&
         Distance(m, a) > 12 && Distance(m, b) > 12;
}

// A step between two pixels along a row (Down false) or a column (Down true): pixels I and I + 1
// of line Line.
struct Edge {
  bool Down;
  int I, Line;
  int X(int k) const { return Down ? Line : I + k; }
  int Y(int k) const { return Down ? I + k : Line; }
};

Rgb Along(const SampledBarChart& chart, const Edge& e, int k) { return chart.At(e.X(k), e.Y(k)); }

// A hard step after pixel i between two flat runs of three pixels.
bool IsStep(const SampledBarChart& plain, bool down, int i, int line) {
  const int length = down ? kHeight : kWidth, lines = down ? kWidth : kHeight;
  if (i < 4 || i >= length - 5 || line < 0 || line >= lines) return false;
  const Edge e{down, i, line};
  const Rgb in = Along(plain, e, 0), out = Along(plain, e, 1);
  return Distance(in, out) >= 60 && Distance(Along(plain, e, -2), in) <= 6 &&
         Distance(Along(plain, e, 3), out) <= 6;
}

// The step nearest to i on the line (within 8 pixels), or -1.
int StepNear(const SampledBarChart& plain, bool down, int i, int line) {
  for (int d = 0; d <= 8; ++d) {
    if (IsStep(plain, down, i - d, line)) return i - d;
    if (IsStep(plain, down, i + d, line)) return i + d;
  }
  return -1;
}

// Slanted edges of bars, found in the single-sampled picture: along rows and along columns, the
// first hard step between a bar and the background that moves sideways from line to line.
std::vector<Edge> BarEdges(SampledBarChart& plain) {
  std::vector<Edge> edges;
  for (bool down : {false, true}) {
    const int length = down ? kHeight : kWidth, lines = down ? kWidth : kHeight;
    for (int line = lines / 8; line < lines * 7 / 8; line += 3)
      for (int i = 4; i < length - 5; ++i) {
        if (!IsStep(plain, down, i, line)) continue;
        const int before = StepNear(plain, down, i, line - 3), after = StepNear(plain, down, i, line + 3);
        if (before < 0 || after < 0 || before == after) continue;
        // A bar on one side, the white background on the other.
        const Edge e{down, i, line};
        auto white = [](const Rgb& c) { return c.R >= 250 && c.G >= 250 && c.B >= 250; };
        const bool barFirst = white(Along(plain, e, 1));
        if (!barFirst && !white(Along(plain, e, 0))) continue;
        if (!plain.IsBar(e.X(barFirst ? -2 : 3), e.Y(barFirst ? -2 : 3))) continue;
        edges.push_back(e);
        break;
      }
  }
  return edges;
}

// Edges where a pixel next to the step takes a colour between the bar's and the background's.
int BlendedEdges(const SampledBarChart& chart, const std::vector<Edge>& edges) {
  int blended = 0;
  for (const Edge& e : edges) {
    const bool barFirst = Along(chart, e, -3).R < 250 || Along(chart, e, -3).G < 250;
    const Rgb inside = Along(chart, e, barFirst ? -3 : 4), outside{255, 255, 255};
    for (int k = -1; k <= 2; ++k)
      if (Between(Along(chart, e, k), inside, outside)) {
        ++blended;
        break;
      }
  }
  return blended;
}

TEST(SmoothEdgesTest, BarEdgesBlendIntoWhatLiesBehindAndPicksStayExact) {
  // Picks and pictures of the single-sampled chart first (one window at a time).
  std::vector<Edge> edges;
  std::vector<std::string> plainPicks;
  int plainBlended = 0;
  {
    SampledBarChart plain(0);
    ASSERT_NE(plain.Window, nullptr);
    plain.Paint();
    edges = BarEdges(plain);
    plainBlended = BlendedEdges(plain, edges);
    for (size_t i = 0; i < edges.size() && i < 8; ++i)
      for (int k = -1; k <= 2; ++k) plainPicks.push_back(plain.PickName(edges[i].X(k), edges[i].Y(k)));
  }
  ASSERT_GE(edges.size(), 10u);
  EXPECT_EQ(plainBlended, 0);

  SampledBarChart smooth(4);
  ASSERT_NE(smooth.Window, nullptr);
  ASSERT_EQ(smooth.Surface->Samples(), 4);
  smooth.Paint();
  EXPECT_GT(BlendedEdges(smooth, edges), static_cast<int>(edges.size()) / 2)
      << "the bars' edges take in-between colours";
  // Across the edges (where samples of two elements meet) a pick finds exactly what a
  // single-sampled pick finds.
  size_t n = 0;
  for (size_t i = 0; i < edges.size() && i < 8; ++i)
    for (int k = -1; k <= 2; ++k)
      EXPECT_EQ(smooth.PickName(edges[i].X(k), edges[i].Y(k)), plainPicks[n++])
          << "at " << edges[i].X(k) << ", " << edges[i].Y(k);
}

}  // namespace
