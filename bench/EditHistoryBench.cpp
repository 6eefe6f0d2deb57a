// One step of the edit history on a bar chart of 10 000 bars, on the headless backend at
// 800 x 600: recording a change (the window's state taken and compared with the last one) and
// undoing it (the earlier state rebuilt from the step and loaded into the window, which then
// draws it).
#include <benchmark/benchmark.h>
#include <GL/gl.h>

#include <cmath>
#include <memory>
#include <vector>

#include "app/SampleData.h"
#include "app/UndoHistory.h"
#include "chart/Chart.h"
#include "chart/ChartBuilder.h"
#include "chart/ChartWindow.h"
#include "core/ClassIds.h"
#include "core/Element.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/headless/OffscreenSurface.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

struct ManyBars {
  CHeadlessHost Host;
  std::unique_ptr<COffscreenSurface> Surface;
  std::unique_ptr<CChartWindow> Window;
  CElement* Legend = nullptr;

  ManyBars() {
    Host.SetClientRect(ClientRect{0, 0, kWidth, kHeight});
    SetFocusHost(&Host);
    Surface = std::make_unique<COffscreenSurface>(kWidth, kHeight);
    std::vector<double> values(10 * 1000);
    for (size_t i = 0; i < values.size(); ++i) values[i] = 5.0 + 4.0 * std::sin(0.05 * i);
    Window = BuildChart(Surface.get(), &Host, kChartBar, "Bars", 10, 1000, nullptr, nullptr,
                        values.data(), nullptr, SampleLabels(), kSampleLabelCount, 1);
    if (Window) Draw();
  }
  ~ManyBars() {
    Window.reset();
    Surface.reset();
    SetFocusHost(nullptr);
  }
  CElement* Find(int32_t typeId) {
    CChartObject* found = nullptr;
    if (!Window->FirstChart()->FindInChart(typeId, 0, found)) return nullptr;
    return static_cast<CElement*>(found);
  }
  void Draw() {
    Window->FirstChart()->Redraw();
    glFinish();
  }
  std::vector<uint8_t> State() {
    std::vector<uint8_t> bytes;
    Window->SaveSnapshot(bytes, kWidth, kHeight);
    return bytes;
  }
};

// A change of the legend's colour, recorded: what follows every change a person makes.
void BM_RecordStep(benchmark::State& state) {
  ManyBars bars;
  CElement* legend = bars.Window ? bars.Find(kClassLegendElement) : nullptr;
  if (legend == nullptr) {
    state.SkipWithError("the chart could not be built");
    return;
  }
  CUndoHistory history;
  history.Reset(bars.State());
  state.SetLabel(std::to_string(history.State().size() / 1024) + " KB state");
  int i = 0;
  for (auto _ : state) {
    legend->FillColor1[0] = static_cast<float>(++i % 2);
    benchmark::DoNotOptimize(history.Record("Texture", bars.State()));
  }
}
BENCHMARK(BM_RecordStep)->Unit(benchmark::kMillisecond);

// Undo and redo of that change, each with the window loaded and drawn (the first draw of a loaded
// chart builds every bar's geometry).
void BM_UndoStep(benchmark::State& state) {
  ManyBars bars;
  CElement* legend = bars.Window ? bars.Find(kClassLegendElement) : nullptr;
  if (legend == nullptr) {
    state.SkipWithError("the chart could not be built");
    return;
  }
  CUndoHistory history;
  history.Reset(bars.State());
  legend->FillColor1[0] = 0.25f;
  history.Record("Texture", bars.State());
  int width = 0, height = 0;
  bool undo = true;
  for (auto _ : state) {
    if (undo ? !history.Undo() : !history.Redo()) {
      state.SkipWithError("no step");
      break;
    }
    undo = !undo;
    if (bars.Window->LoadSnapshot(history.State(), width, height) != 0) {
      state.SkipWithError("the state did not load");
      break;
    }
    bars.Draw();
  }
}
BENCHMARK(BM_UndoStep)->Unit(benchmark::kMillisecond);

}  // namespace
