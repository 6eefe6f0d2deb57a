// What a picture export costs next to a redraw (800 x 600 default bar chart, software GL): the
// redraw, the export pass alone (draw and read back, no file) at the window's size and at another
// size, the export to a BMP file, and the first draw of a newly built chart. Each should stay
// within two redraws. And a high-resolution export at scale 1 and 4.
#include <benchmark/benchmark.h>
#include <GL/gl.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "app/SampleData.h"
#include "chart/ChartBuilder.h"
#include "chart/ChartWindow.h"
#include "chart/ImageExport.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/headless/OffscreenSurface.h"
#include "render/RenderQuality.h"
#include "render/RgbImage.h"

#include "BenchScene.h"

namespace {

using bench::kHeight;
using bench::kWidth;

struct Scene : bench::Scene {
  bool Build() {
    Window = BuildSampleChart(kChartBar, Surface.get(), &Host);
    return Window != nullptr;
  }
};

// The window's redraw single-sampled (0) and multisampled as a picture is drawn (4): an export
// draws its picture multisampled, so the second is the draw it compares with.
void BM_Redraw(benchmark::State& state) {
  Scene scene;
  scene.Surface->SetSamples(static_cast<int>(state.range(0)));
  if (!scene.Build()) {
    state.SkipWithError("the chart could not be built (no GL context?)");
    return;
  }
  scene.Paint();
  scene.Paint();  // the first draw builds, the second records
  for (auto _ : state) scene.Paint();
}
BENCHMARK(BM_Redraw)->Arg(0)->Arg(kPictureSamples)->Unit(benchmark::kMillisecond);

// Draw and read back as an export does, without a file: at the window's size (the renderer's
// case) and at another size (the editor's: the window draws on screen).
void BM_ExportPass(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0));
  const int height = static_cast<int>(state.range(1));
  Scene scene;
  if (!scene.Build()) {
    state.SkipWithError("the chart could not be built (no GL context?)");
    return;
  }
  scene.Paint();
  RgbImage picture;
  for (auto _ : state) {
    COffscreenPass pass(*scene.Window);
    scene.Window->SetRenderMode(kRenderExport);
    if (!pass.BeginOffscreen(width, height)) {
      state.SkipWithError("no off-screen surface");
      break;
    }
    pass.DrawPicture(picture);
    pass.EndOffscreen();
    scene.Window->SetRenderMode(kRenderIdle);
  }
}
BENCHMARK(BM_ExportPass)->Args({kWidth, kHeight})->Args({1024, 768})->Unit(benchmark::kMillisecond);

void BM_ExportBmpFile(benchmark::State& state) {
  Scene scene;
  if (!scene.Build()) {
    state.SkipWithError("the chart could not be built (no GL context?)");
    return;
  }
  scene.Paint();
  const std::string path = "/tmp/velmar_bench_export_" + std::to_string(getpid()) + ".bmp";
  for (auto _ : state) {
    if (ExportImage(*scene.Window, path.c_str(), kWidth, kHeight, false, 0) != 0) {
      state.SkipWithError("export failed");
      break;
    }
  }
  unlink(path.c_str());
}
BENCHMARK(BM_ExportBmpFile)->Unit(benchmark::kMillisecond);

// A high-resolution export as velmar-render makes it: the default bar chart at 800 x 600 times
// the scale, drawn by a window off screen at the picture's size, written to a BMP or PNG file.
// An export at scale 4 (16 times the pixels) should stay within 20 exports at scale 1.
void BM_ExportAtScale(benchmark::State& state) {
  const int scale = static_cast<int>(state.range(0));
  const ExportFormat format = state.range(1) != 0 ? ExportFormat::Png : ExportFormat::Bmp;
  const int width = kWidth * scale, height = kHeight * scale;
  Scene scene;
  scene.Host.SetClientRect(ClientRect{0, 0, width, height});
  scene.Surface = std::make_unique<COffscreenSurface>(width, height);
  scene.Surface->SetSamples(CurrentRenderQuality().Multisample ? kPictureSamples : 0);
  if (!scene.Build()) {
    state.SkipWithError("the chart could not be built (no GL context?)");
    return;
  }
  scene.Window->SetExportScale(scale);
  const std::string path = "/tmp/velmar_bench_scale_" + std::to_string(getpid()) +
                           (format == ExportFormat::Png ? ".png" : ".bmp");
  for (auto _ : state) {
    if (ExportImage(*scene.Window, path.c_str(), width, height, format, 0) != 0) {
      state.SkipWithError("export failed");
      break;
    }
  }
  unlink(path.c_str());
}
BENCHMARK(BM_ExportAtScale)
    ->ArgNames({"scale", "png"})
    ->ArgsProduct({{1, 4}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// The first draw of a chart just built (its GL objects are made on the way); building is not timed.
void BM_FirstDrawAfterBuild(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto scene = std::make_unique<Scene>();
    if (!scene->Build()) {
      state.SkipWithError("the chart could not be built (no GL context?)");
      break;
    }
    glFinish();
    state.ResumeTiming();
    scene->Paint();
    state.PauseTiming();
    scene.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_FirstDrawAfterBuild)->Unit(benchmark::kMillisecond);

}  // namespace
