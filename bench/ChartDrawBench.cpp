// Drawing, picking and export of charts on the headless backend at 800 x 600: one full paint of
// each default chart (also plain against smooth), a pick on a bar, bar charts of 100 and 1 024
// bevelled bars and of 3 000, 10 000 and 100 000 bars (redraw, pick and heap per bar), and picture
// export.
// Every timed draw ends with glFinish, so the time includes the rasterisation.
#include <benchmark/benchmark.h>
#include <GL/gl.h>
#include <malloc.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/HeapSettings.h"
#include "app/SampleData.h"
#include "chart/Chart.h"
#include "chart/ChartBuilder.h"
#include "chart/ChartWindow.h"
#include "chart/ImageExport.h"
#include "core/ClassIds.h"
#include "core/Element.h"
#include "model/DataSource.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/headless/OffscreenSurface.h"
#include "render/RenderQuality.h"

#include "BenchScene.h"

namespace {

// The heap as the programs set it up at start.
const bool kHeapTuned = (TuneHeapForDrawing(), true);

using bench::kHeight;
using bench::kWidth;
using bench::Scene;

void DrawLoop(benchmark::State& state, Scene& scene) {
  if (!scene.Window) {
    state.SkipWithError("the chart could not be built (no GL context?)");
    return;
  }
  // The first draw builds the arrays and draws them straight, the second records them: the
  // timed redraws are those of a chart that stays as it is (BM_FirstDrawAfterLayoutChange times
  // the draw after a change).
  scene.Paint();
  scene.Paint();
  for (auto _ : state) scene.Paint();
}

void BM_DrawDefaultChart(benchmark::State& state) {
  const int type = static_cast<int>(state.range(0));
  state.SetLabel(FindChartType(type)->Name);
  Scene scene;
  scene.Window = BuildSampleChart(type, scene.Surface.get(), &scene.Host);
  DrawLoop(state, scene);
}
BENCHMARK(BM_DrawDefaultChart)->DenseRange(0, kChartTypeCount - 1)->Unit(benchmark::kMillisecond);

// Each default chart drawn the plain way (single-sampled, 1-bit bitmap text: smooth = 0) and the
// smooth way (4 samples, anti-aliased text from the glyph atlas: smooth = 1), side by side in one
// run; the smooth draw should stay within 1.5 times the plain one.
void BM_DrawDefaultChartQuality(benchmark::State& state) {
  const int type = static_cast<int>(state.range(0));
  const bool smooth = state.range(1) != 0;
  state.SetLabel(std::string(FindChartType(type)->Name) + (smooth ? " smooth" : " plain"));
  const RenderQuality kept = CurrentRenderQuality();
  SetRenderQuality(RenderQuality{smooth, smooth});
  {
    Scene scene;
    scene.Surface->SetSamples(smooth ? kPictureSamples : 0);
    scene.Window = BuildSampleChart(type, scene.Surface.get(), &scene.Host);
    DrawLoop(state, scene);
  }
  SetRenderQuality(kept);
}
BENCHMARK(BM_DrawDefaultChartQuality)
    ->ArgsProduct({benchmark::CreateDenseRange(0, kChartTypeCount - 1, 1), {0, 1}})
    ->Unit(benchmark::kMillisecond);

// A pixel of the default bar chart that picks a bar.
bool FindBarPixel(CChartWindow& window, int& x, int& y) {
  for (int py = kHeight / 4; py < kHeight * 7 / 8; py += 8)
    for (int px = kWidth / 16; px < kWidth * 5 / 8; px += 8) {
      CElement* element = window.FindElementAt(px, py, kPickSelect);
      if (element != nullptr && element->IsKindOf(kClass3DBarDataElement)) {
        x = px;
        y = py;
        return true;
      }
    }
  return false;
}

// Picks at (x, y) as the editor does on a click.
void PickLoop(benchmark::State& state, Scene& scene, int x, int y) {
  for (auto _ : state) {
    CElement* element = scene.Window->FindElementAt(x, y, kPickSelect);
    benchmark::DoNotOptimize(element);
    glFinish();
  }
}

void BM_PickBar(benchmark::State& state) {
  Scene scene;
  scene.Window = BuildSampleChart(kChartBar, scene.Surface.get(), &scene.Host);
  if (!scene.Window) {
    state.SkipWithError("the chart could not be built");
    return;
  }
  scene.Paint();
  int x = 0, y = 0;
  if (!FindBarPixel(*scene.Window, x, y)) {
    state.SkipWithError("no bar found under any pixel");
    return;
  }
  PickLoop(state, scene, x, y);
}
BENCHMARK(BM_PickBar)->Unit(benchmark::kMillisecond);

// A bar chart of series x points bars with smoothly varying values.
std::unique_ptr<CChartWindow> BuildManyBars(Scene& scene, int series, int points) {
  std::vector<double> values(static_cast<size_t>(series) * points);
  for (size_t i = 0; i < values.size(); ++i) values[i] = 5.0 + 4.0 * std::sin(0.05 * i);
  return BuildChart(scene.Surface.get(), &scene.Host, kChartBar, "Bars", series, points, nullptr,
                    nullptr, values.data(), nullptr, SampleLabels(), kSampleLabelCount, 1);
}

// The bar chart of the run's (series, points), the run labelled with its number of bars; false,
// and the run skipped, when it cannot be built.
bool BuildManyBarsOfRun(benchmark::State& state, Scene& scene) {
  const int series = static_cast<int>(state.range(0));
  const int points = static_cast<int>(state.range(1));
  scene.Window = BuildManyBars(scene, series, points);
  state.SetLabel(std::to_string(series * points) + " bars");
  if (scene.Window) return true;
  state.SkipWithError("the chart could not be built");
  return false;
}

void BM_DrawManyBars(benchmark::State& state) {
  Scene scene;
  if (BuildManyBarsOfRun(state, scene)) DrawLoop(state, scene);
}
// 10 x 10 and 32 x 32 bars are wide enough to be bevelled. bench/peers/compare measures these
// against its peer (all but 10 x 300 and 10 x 1000).
BENCHMARK(BM_DrawManyBars)
    ->Args({10, 10})
    ->Args({32, 32})
    ->Args({10, 300})
    ->Args({10, 1000})
    ->Args({100, 100})
    ->Args({100, 1000})
    ->Unit(benchmark::kMillisecond);

// The first draw after the layout changed (the value axis took another range, so every bar has
// another height and the group's arrays are written again), against BM_DrawManyBars's redraw of
// an unchanged chart. Every timed draw here follows such a change.
void BM_FirstDrawAfterLayoutChange(benchmark::State& state) {
  Scene scene;
  if (!BuildManyBarsOfRun(state, scene)) return;
  CDataSource* source = scene.Window->FirstChart()->FirstSeriesDataSource();
  scene.Paint();
  scene.Paint();
  bool taller = false;
  for (auto _ : state) {
    taller = !taller;
    source->SetAxisRange(0.0, taller ? 10.0 : 12.0, 1);
    scene.Paint();
  }
}
BENCHMARK(BM_FirstDrawAfterLayoutChange)
    ->Args({10, 10})
    ->Args({32, 32})
    ->Args({100, 100})
    ->Args({100, 1000})
    ->Unit(benchmark::kMillisecond);

// Heap bytes per bar: what building the chart's data costs, and what its elements, their bar
// arrays and the driver's copies add by the first two paints and a pick. Counted from the
// allocator (not timed; one iteration).
size_t HeapInUse() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

void BM_HeapPerBar(benchmark::State& state) {
  const int series = static_cast<int>(state.range(0));
  const int points = static_cast<int>(state.range(1));
  const double bars = static_cast<double>(series) * points;
  state.SetLabel(std::to_string(series * points) + " bars");
  for (auto _ : state) {
    Scene scene;
    const size_t empty = HeapInUse();
    scene.Window = BuildManyBars(scene, series, points);
    if (!scene.Window) {
      state.SkipWithError("the chart could not be built");
      break;
    }
    const size_t built = HeapInUse();
    scene.Paint();
    scene.Paint();  // records the arrays' draw
    scene.Window->FindElementAt(kWidth / 2, kHeight / 2, kPickSelect);
    const size_t drawn = HeapInUse();
    state.counters["data_B_per_bar"] = static_cast<double>(built - empty) / bars;
    state.counters["beyond_data_B_per_bar"] = static_cast<double>(drawn - built) / bars;
  }
}
BENCHMARK(BM_HeapPerBar)
    ->Args({100, 100})
    ->Args({100, 1000})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// A pixel near the middle of the window that picks a bar (searched outward on a coarse grid).
bool FindCentralBarPixel(CChartWindow& window, int& x, int& y) {
  for (int radius = 0; radius < kWidth / 2; radius += 16)
    for (int dy = -radius; dy <= radius; dy += 16)
      for (int dx = -radius; dx <= radius; dx += 16) {
        if (std::abs(dx) != radius && std::abs(dy) != radius) continue;
        const int px = kWidth / 2 - 100 + dx, py = kHeight / 2 + dy;
        if (px < 0 || py < 0 || px >= kWidth || py >= kHeight) continue;
        CElement* element = window.FindElementAt(px, py, kPickSelect);
        if (element != nullptr && element->IsKindOf(kClass3DBarDataElement)) {
          x = px;
          y = py;
          return true;
        }
      }
  return false;
}

void BM_PickManyBars(benchmark::State& state) {
  Scene scene;
  if (!BuildManyBarsOfRun(state, scene)) return;
  scene.Paint();
  int x = 0, y = 0;
  if (!FindCentralBarPixel(*scene.Window, x, y)) {
    state.SkipWithError("no bar found under any pixel");
    return;
  }
  PickLoop(state, scene, x, y);
}
BENCHMARK(BM_PickManyBars)->Args({10, 10})->Args({100, 100})->Unit(benchmark::kMillisecond);

void BM_ExportImage(benchmark::State& state) {
  const bool jpeg = state.range(0) != 0;
  state.SetLabel(jpeg ? "JPEG" : "BMP");
  Scene scene;
  scene.Window = BuildSampleChart(kChartBar, scene.Surface.get(), &scene.Host);
  if (!scene.Window) {
    state.SkipWithError("the chart could not be built");
    return;
  }
  const std::string path =
      "/tmp/velmar_bench_" + std::to_string(getpid()) + (jpeg ? ".jpg" : ".bmp");
  for (auto _ : state) {
    if (ExportImage(*scene.Window, path.c_str(), kWidth, kHeight, jpeg, 0) != 0) {
      state.SkipWithError("export failed");
      break;
    }
  }
  unlink(path.c_str());
}
BENCHMARK(BM_ExportImage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
