// Saving and opening templates of bar charts with 10 000 and 100 000 bars (800 x 600, drawn once
// before the save as the editor and the renderer do). Both should grow linearly with the bars.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "app/SampleData.h"
#include "chart/ChartBuilder.h"
#include "chart/ChartWindow.h"
#include "core/ClassIds.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/headless/OffscreenSurface.h"

#include "BenchScene.h"

namespace {

using bench::kHeight;
using bench::kWidth;
using Context = bench::Scene;

// The values swing between 1 and 9. The window is painted once before it is returned, so a caller
// saves a chart that has been drawn; null means that it could not be built. The window gets raw
// pointers to the context's surface and host, so callers declare it after the context and it is
// destroyed first.
std::unique_ptr<CChartWindow> BuildBars(Context& context, int series, int points) {
  std::vector<double> values(static_cast<size_t>(series) * points);
  for (size_t i = 0; i < values.size(); ++i) values[i] = 5.0 + 4.0 * std::sin(0.05 * i);
  auto window = BuildChart(context.Surface.get(), &context.Host, kChartBar, "Bars", series, points,
                           nullptr, nullptr, values.data(), nullptr, SampleLabels(),
                           kSampleLabelCount, 1);
  if (!window) return nullptr;
  bench::PaintWindow(*window, *context.Surface);
  return window;
}

// The process id keeps two runs apart, and the word keeps the save and open benchmarks apart:
// process 4711 saves to /tmp/velmar_bench_4711_save.kpx.
std::string TemplatePath(const char* what) {
  return "/tmp/velmar_bench_" + std::to_string(getpid()) + "_" + what + ".kpx";
}

void BM_SaveTemplate(benchmark::State& state) {
  const int series = static_cast<int>(state.range(0));
  const int points = static_cast<int>(state.range(1));
  state.SetLabel(std::to_string(series * points) + " bars");
  Context context;
  auto window = BuildBars(context, series, points);
  if (!window) {
    state.SkipWithError("the chart could not be built (no GL context?)");
    return;
  }
  const std::string path = TemplatePath("save");
  for (auto _ : state) {
    // A first argument of 1 saves and 0 loads, as BM_OpenTemplate does below; 0 is returned on
    // success. Each pass writes to the same path.
    if (window->TransferTemplate(1, 1, path.c_str()) != 0) {
      state.SkipWithError("the template could not be saved");
      break;
    }
  }
  unlink(path.c_str());
}
BENCHMARK(BM_SaveTemplate)->Args({10, 1000})->Args({100, 1000})->Unit(benchmark::kMillisecond);

// The load into a new window; making and deleting the window (and its GL context) are not timed.
void BM_OpenTemplate(benchmark::State& state) {
  const int series = static_cast<int>(state.range(0));
  const int points = static_cast<int>(state.range(1));
  state.SetLabel(std::to_string(series * points) + " bars");
  Context context;
  const std::string path = TemplatePath("open");
  {
    // This window lives only in this block, so it is gone before the loop replaces the surface it
    // was drawn on.
    auto window = BuildBars(context, series, points);
    if (!window || window->TransferTemplate(1, 1, path.c_str()) != 0) {
      state.SkipWithError("the template could not be made");
      return;
    }
  }
  for (auto _ : state) {
    state.PauseTiming();
    // The assignment destroys the surface of the pass before, whose window must already be gone:
    // hence the reset at the end of the loop.
    context.Surface = std::make_unique<COffscreenSurface>(kWidth, kHeight);
    auto window = std::make_unique<CChartWindow>(context.Surface.get(), &context.Host);
    // This window is constructed directly instead of by BuildChart, so its GL setup is called
    // here, while the clock is stopped.
    if (!window->SetupGL(kDrawingModeGL)) {
      state.SkipWithError("no GL context");
      break;
    }
    state.ResumeTiming();
    if (window->TransferTemplate(0, 1, path.c_str()) != 0) {
      state.SkipWithError("the template could not be opened");
      break;
    }
    state.PauseTiming();
    // Deleted by hand while the clock is stopped; left to the end of the scope, its destruction
    // would be timed.
    window.reset();
    state.ResumeTiming();
  }
  unlink(path.c_str());
}
BENCHMARK(BM_OpenTemplate)->Args({10, 1000})->Args({100, 1000})->Unit(benchmark::kMillisecond);

}  // namespace
