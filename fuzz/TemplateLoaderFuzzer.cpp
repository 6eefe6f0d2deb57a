// Arbitrary bytes as a template file, opened by a chart window on the off-screen surface (one
// context for the whole run; nothing is drawn, so that a run makes hundreds of loads a second).
// A file that opens is saved again (in memory); what it saved must open again (and, with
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
#include "persist/Archive.h"
#include "platform/WindowMessage.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/headless/OffscreenSurface.h"

namespace {

constexpr int kWidth = 64;
constexpr int kHeight = 48;

struct LoaderFixture {
  LoaderFixture() {
    char pattern[] = "/tmp/velmar-fuzz-XXXXXX";
    if (mkdtemp(pattern) == nullptr) std::abort();
    Directory = pattern;
    SetProgramDirectory(Directory);
    mkdir((Directory + "/Templates").c_str(), 0755);
    Input = Directory + "/Templates/input.kpx";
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
  std::string Directory, Input;
};

// The window's contents as a template stores them (without the file's leading marker); empty
// when the store fails.
std::vector<uint8_t> Stored(CChartWindow& window) {
  CMemoryArchive archive(4096);
  archive.SetSaveAll(1);
  if (window.SerializeContents(archive) != ERR_SUCCESS) return {};
  std::vector<uint8_t> bytes(archive.WrittenBytes());
  archive.Rewind(false);
  archive.Read(bytes.data(), bytes.size());
  return bytes;
}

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
    if (window.ChartCount() != 0 || window.DataSourceCount() != 0 || f.Host.Messages().empty())
      std::abort();
    // The message names the file, then gives the error's own text.
    const std::string& text = f.Host.Messages().back().Text;
    const std::string error = GetErrorString(loaded);
    if (text.size() < error.size() || text.compare(text.size() - error.size(), error.size(), error) != 0)
      std::abort();
    return 0;
  }

  static const bool draw = std::getenv("VELMAR_FUZZ_DRAW") != nullptr;
  if (draw) Paint(window);
  // Saved and opened again in memory: the save path itself (files, fsync) is not what is fuzzed.
  const std::vector<uint8_t> saved = Stored(window);
  if (saved.empty()) return 0;
  window.Reset(kResetAll);
  {
    CMemoryArchive archive(4096);
    archive.Write(saved.data(), saved.size());
    archive.Rewind(false);
    archive.SetSaveAll(1);
    if (const int again = window.SerializeContents(archive); again != ERR_SUCCESS) {
      std::fprintf(stderr, "a saved template does not open again: %d %s\n", again,
                   GetErrorString(again));
      std::abort();
    }
  }
  // Byte for byte the same after one more open and save: only on request, as data elements are
  // numbered anew by each draw.
  static const bool sameBytes = std::getenv("VELMAR_FUZZ_SAME_BYTES") != nullptr;
  if (draw) Paint(window);
  if (sameBytes && Stored(window) != saved) {
    std::fprintf(stderr, "a template saves differently after one more open and save\n");
    std::abort();
  }
  window.Reset(kResetAll);
  return 0;
}
