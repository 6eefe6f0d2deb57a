// The peer side of the bar-drawing comparison: Qt Data Visualization's Q3DBars draws the same bar
// chart (rows x columns bars with smoothly varying values) into an 800 x 600 picture with
// renderToImage. The first picture builds the scene and is not timed; the program then draws until
// it has spent at least --min-time seconds and prints the mean milliseconds per picture. It needs
// an X display (Xvfb does; GL is Mesa's software renderer either way).
//
//   bench_peer_qtdatavis ROWS COLUMNS [--bevel] [--no-shadows] [--min-time S] [--out FILE]
#include <QtDataVisualization/Q3DBars>
#include <QtDataVisualization/Q3DCamera>
#include <QtDataVisualization/Q3DScene>
#include <QtDataVisualization/QBar3DSeries>
#include <QtDataVisualization/QBarDataProxy>
#include <QtGui/QGuiApplication>
#include <QtGui/QImage>
#include <QtGui/QOpenGLContext>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

int Usage() {
  std::fprintf(stderr,
               "usage: bench_peer_qtdatavis ROWS COLUMNS [--bevel] [--no-shadows] "
               "[--min-time SECONDS] [--out FILE.png]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  {
    // Q3DBars crashes instead of failing when the platform gives it no GL context: Qt's
    // off-screen and minimal platforms give none here, its xcb platform under Xvfb does.
    QOpenGLContext probe;
    if (!probe.create()) {
      std::fprintf(stderr,
                   "bench_peer_qtdatavis: no OpenGL context on Qt platform '%s' "
                   "(run under X, e.g. Xvfb, with QT_QPA_PLATFORM=xcb)\n",
                   qPrintable(QGuiApplication::platformName()));
      return 1;
    }
  }

  if (argc < 3) return Usage();
  const int rows = std::atoi(argv[1]);
  const int columns = std::atoi(argv[2]);
  if (rows <= 0 || columns <= 0) return Usage();
  bool bevel = false, shadows = true;
  double minTime = 1.0;
  const char* out = nullptr;
  for (int i = 3; i < argc; ++i) {
    if (std::strcmp(argv[i], "--bevel") == 0) {
      bevel = true;
    } else if (std::strcmp(argv[i], "--no-shadows") == 0) {
      shadows = false;
    } else if (std::strcmp(argv[i], "--min-time") == 0 && i + 1 < argc) {
      minTime = std::atof(argv[++i]);
    } else if (std::strcmp(argv[i], "--out") == 0 && i + 1 < argc) {
      out = argv[++i];
    } else {
      return Usage();
    }
  }

  Q3DBars graph;
  graph.resize(kWidth, kHeight);
  // Seen from above at an angle, as our bar charts are (the default camera looks straight ahead).
  graph.scene()->activeCamera()->setCameraPreset(Q3DCamera::CameraPresetIsometricRight);
  if (!shadows) graph.setShadowQuality(QAbstract3DGraph::ShadowQualityNone);

  // Qt's own shadows (on by default) are a feature our charts do not draw: --no-shadows compares
  // like pictures.
  auto* series = new QBar3DSeries;
  series->setMesh(bevel ? QAbstract3DSeries::MeshBevelBar : QAbstract3DSeries::MeshBar);
  auto* data = new QBarDataArray;
  data->reserve(rows);
  int index = 0;
  for (int r = 0; r < rows; ++r) {
    auto* row = new QBarDataRow(columns);
    for (int c = 0; c < columns; ++c, ++index)
      (*row)[c].setValue(static_cast<float>(5.0 + 4.0 * std::sin(0.05 * index)));
    data->append(row);
  }
  series->dataProxy()->resetArray(data);
  graph.addSeries(series);

  const QSize size(kWidth, kHeight);
  QImage first = graph.renderToImage(0, size);
  if (first.isNull()) {
    std::fprintf(stderr, "bench_peer_qtdatavis: renderToImage gave no picture (no GL context?)\n");
    return 1;
  }

  using Clock = std::chrono::steady_clock;
  const auto start = Clock::now();
  int pictures = 0;
  double elapsed = 0;
  do {
    QImage image = graph.renderToImage(0, size);
    if (image.isNull()) return 1;
    ++pictures;
    elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  } while (elapsed < minTime);
  if (out != nullptr && !graph.renderToImage(0, size).save(out)) {
    std::fprintf(stderr, "bench_peer_qtdatavis: cannot write %s\n", out);
    return 1;
  }
  std::printf("%d bars: %.3f ms per picture (%d pictures)\n", rows * columns,
              1000.0 * elapsed / pictures, pictures);
  return 0;
}
