// What the benchmarks draw in: a recording host and an 800 x 600 off-screen surface for one chart
// window, and one finished paint of the whole window.
#pragma once

#include <GL/gl.h>

#include <memory>

#include "chart/ChartWindow.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/headless/OffscreenSurface.h"

namespace bench {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

// One paint of the whole window, finished.
inline void PaintWindow(CChartWindow& window, COffscreenSurface& surface) {
  DrawTarget target{&surface, PixelRectangle{0, 0, kWidth, kHeight}};
  window.SetRenderMode(kRenderPaint);
  window.PaintAll(&target);
  window.SetRenderMode(kRenderIdle);
  glFinish();
}

struct Scene {
  CHeadlessHost Host;
  std::unique_ptr<COffscreenSurface> Surface;
  std::unique_ptr<CChartWindow> Window;

  Scene() {
    Host.SetClientRect(ClientRect{0, 0, kWidth, kHeight});
    SetFocusHost(&Host);
    Surface = std::make_unique<COffscreenSurface>(kWidth, kHeight);
  }
  ~Scene() {
    Window.reset();
    Surface.reset();
    SetFocusHost(nullptr);
  }
  void Paint() { PaintWindow(*Window, *Surface); }
};

}  // namespace bench
