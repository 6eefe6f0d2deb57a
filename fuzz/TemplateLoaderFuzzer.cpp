// Arbitrary bytes as a template file, opened by a chart window on the off-screen surface (one
// context for the whole run; nothing is drawn, so that a run makes hundreds of loads a second).
// A file that opens is saved again; the saved file must open again (and, with
// VELMAR_FUZZ_SAME_BYTES set, save to the same bytes once more). With VELMAR_FUZZ_DRAW set, a
// file that opens is also drawn.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "base/Errors.h"
#include "base/Paths.h"
#include "chart/ChartWindow.h"
#include "platform/WindowMessage.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/headless/OffscreenSurface.h"

namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 48;

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

struct LoaderFixture {
  LoaderFixture() {
    char pattern[] = "/tmp/velmar-fuzz-XXXXXX";
    if (mkdtemp(pattern) == nullptr) std::abort();
    Directory = pattern;
    SetProgramDirectory(Directory);
    mkdir((Directory + "/Templates").c_str(), 0755);
    Input = Directory + "/Templates/input.kpx";
    Saved = Directory + "/Templates/saved.kpx";
    Again = Directory + "/Templates/again.kpx";
    SetFocusHost(&Host);
    Surface = std::make_unique<COffscreenSurface>(kWidth, kHeight);
    Window = std::make_unique<CChartWindow>(Surface.get(), &Host);
    if (!Window->SetupGL(3)) {
      std::fprintf(stderr, "no off-screen GL context\n");
      std::abort();
    }
  }

  CHeadlessHost Host;
  std::unique_ptr<COffscreenSurface> Surface;
  std::unique_ptr<CChartWindow> Window;
  std::string Directory, Input, Saved, Again;
};

void Paint(CChartWindow& window) {
  WindowMessage paint;
  paint.Kind = MessageKind::Paint;
  paint.PaintRect = ClientRect{0, 0, kWidth, kHeight};
  window.HandleWindowMessage(paint);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static LoaderFixture* fixture = new LoaderFixture();
  LoaderFixture& f = *fixture;
  {
    std::ofstream out(f.Input, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  CChartWindow& window = *f.Window;
  window.Reset(kResetAll);
  f.Host.ClearRecords();
  f.Host.SetClientRect(ClientRect{0, 0, kWidth, kHeight});

  const int loaded = window.TransferTemplate(0, 1, f.Input.c_str());
  if (loaded != ERR_SUCCESS) {
    // A failed load leaves an empty window and says why.
    if (window.ChartCount() != 0 || window.DataSourceCount() != 0 || f.Host.Messages().empty() ||
        f.Host.Messages().back().Text != GetErrorString(loaded))
      std::abort();
    return 0;
  }

  static const bool draw = std::getenv("VELMAR_FUZZ_DRAW") != nullptr;
  if (draw) Paint(window);
  if (window.TransferTemplate(1, 1, f.Saved.c_str()) != ERR_SUCCESS) return 0;  // e.g. no space
  const std::vector<uint8_t> saved = ReadFile(f.Saved);
  window.Reset(kResetAll);
  if (const int again = window.TransferTemplate(0, 1, f.Saved.c_str()); again != ERR_SUCCESS) {
    std::fprintf(stderr, "a saved template does not open again: %d %s\n", again,
                 GetErrorString(again));
    std::abort();
  }
  // Byte for byte the same after one more open and save: only on request, as data elements are
  // numbered anew by each draw.
  static const bool sameBytes = std::getenv("VELMAR_FUZZ_SAME_BYTES") != nullptr;
  if (draw) Paint(window);
  if (sameBytes && window.TransferTemplate(1, 1, f.Again.c_str()) == ERR_SUCCESS &&
      ReadFile(f.Again) != saved) {
    std::fprintf(stderr, "a template saves differently after one more open and save\n");
    std::abort();
  }
  window.Reset(kResetAll);
  return 0;
}
