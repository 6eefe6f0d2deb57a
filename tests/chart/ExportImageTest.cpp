#include <GL/gl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "ChartTestSupport.h"
#include "app/SampleData.h"
#include "chart/ChartBuilder.h"
#include "base/Errors.h"
#include "chart/ImageExport.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/headless/OffscreenSurface.h"
#include "render/BmpCodec.h"
#include "render/JpegCodec.h"

namespace {

constexpr Colour3 kRed{0.8f, 0.1f, 0.1f};
constexpr Colour3 kBlue{0.1f, 0.2f, 0.9f};
constexpr Colour3 kGreen{0.1f, 0.9f, 0.2f};

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
  return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (uint32_t{b[at + 3]} << 24);
}
uint16_t U16(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint16_t>(b[at] | (b[at + 1] << 8));
}

std::vector<std::string> DirectoryEntries(const std::string& directory) {
  std::vector<std::string> names;
  if (DIR* dir = opendir(directory.c_str())) {
    while (dirent* entry = readdir(dir)) {
      const std::string name = entry->d_name;
      if (name != "." && name != "..") names.push_back(name);
    }
    closedir(dir);
  }
  return names;
}

// A chart of flat boxes in relative positions (so a picture of any size shows the same layout)
// and a face in the rotated pass; exported pictures are compared with the window's own.
class ExportTest : public ChartWindowFixture {
 protected:
  void SetUp() override {
    ChartWindowFixture::SetUp();
    Chart = Window->AddChart(0, kWholeParent);
    ASSERT_NE(Chart, nullptr);
    Background = AddBox(Chart, kWholeParent, kRed, 1, "Background", 0);
    Box = AddBox(Chart, {0.25, 0.5, 0.75, 0.5}, kBlue, 1, "Box", 10);
    Face = AddBox(Chart, {0.6, 0.8, 0.8, 0.2}, kGreen, 0, "Face");
    char pattern[] = "/tmp/velmar_export_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    Dir = pattern;
    SetLastErrorCode(0);
  }
  void TearDown() override {
    SetExportDirectory("");
    std::system(("rm -rf '" + Dir + "'").c_str());
    ChartWindowFixture::TearDown();
  }

  // What the window shows, bottom row first.
  std::vector<uint8_t> WindowPicture() {
    EXPECT_EQ(Send(Paint()), 1);
    return Picture();
  }

  CChart* Chart = nullptr;
  BoxElement* Background = nullptr;
  BoxElement* Box = nullptr;
  BoxElement* Face = nullptr;
  std::string Dir;
};

TEST_F(ExportTest, BitmapExportDecodesToTheWindowPictureExactly) {
  const std::vector<uint8_t> shown = WindowPicture();
  const std::string path = Dir + "/chart.bmp";
  ASSERT_EQ(ExportImage(*Window, path.c_str(), kWidth, kHeight, false, 0), 0);

  const std::vector<uint8_t> file = ReadFile(path);
  const size_t stride = ((kWidth * 24 + 31) / 32) * 4;
  ASSERT_EQ(file.size(), 54 + stride * kHeight);
  EXPECT_EQ(U16(file, 0), 0x4D42);
  EXPECT_EQ(U32(file, 2), file.size());
  EXPECT_EQ(U32(file, 10), 54u);
  EXPECT_EQ(U32(file, 14), 40u);
  EXPECT_EQ(U32(file, 18), static_cast<uint32_t>(kWidth));
  EXPECT_EQ(U32(file, 22), static_cast<uint32_t>(kHeight));  // positive: bottom-up
  EXPECT_EQ(U16(file, 28), 24);
  EXPECT_EQ(U32(file, 34), stride * kHeight);
  EXPECT_EQ(U32(file, 46), 0u);  // no colour table

  BmpDecodeError error = BmpDecodeError::None;
  auto decoded = DecodeBmp(file.data(), file.size(), error);
  ASSERT_NE(decoded, nullptr);
  EXPECT_EQ(decoded->Width, kWidth);
  EXPECT_EQ(decoded->Height, kHeight);
  EXPECT_TRUE(decoded->Pixels == shown) << "the exported picture differs from the window's";
  EXPECT_EQ(Window->GetRenderMode(), kRenderIdle);
}

TEST_F(ExportTest, TheWindowDrawsAsBeforeAfterAnExport) {
  const std::vector<uint8_t> before = WindowPicture();
  const int recreated = Background->RecreateCount;
  ASSERT_EQ(ExportImage(*Window, (Dir + "/a.bmp").c_str(), 120, 90, false, 0), 0);
  // Resources were made in the export context and again in the window's.
  EXPECT_EQ(Background->RecreateCount, recreated + 2);
  EXPECT_TRUE(Surface->IsCurrent());
  EXPECT_TRUE(WindowPicture() == before);
  const std::vector<std::string> left = DirectoryEntries(Dir);
  EXPECT_EQ(left, std::vector<std::string>{"a.bmp"}) << "temporary files left behind";
}

TEST_F(ExportTest, AnExportOfAnotherSizeLaysTheChartOutForThatSize) {
  const std::string path = Dir + "/small.bmp";
  ASSERT_EQ(ExportImage(*Window, path.c_str(), 100, 60, false, 0), 0);
  auto picture = LoadBmpAsRgb(path.c_str());
  ASSERT_NE(picture, nullptr);
  ASSERT_EQ(picture->Width, 100);
  ASSERT_EQ(picture->Height, 60);
  auto at = [&](int x, int yFromBottom) {
    const uint8_t* p = picture->Pixels.data() + (static_cast<size_t>(yFromBottom) * 100 + x) * 3;
    return Rgb{p[0], p[1], p[2]};
  };
  EXPECT_EQ(at(37, 22), RgbOf(kBlue));   // the box: a quarter to half across, half to three quarters down
  EXPECT_EQ(at(2, 2), RgbOf(kRed));      // background in the corners
  EXPECT_EQ(at(97, 57), RgbOf(kRed));
}

// The display's depth decides the file's: 32 bits without a table, 16 bits with 65 536 table
// entries, both decoding to the picture (16 bits to five bits per channel).
TEST_F(ExportTest, PictureDepthFollowsTheDisplay) {
  struct Case {
    int Bits;
    uint32_t TableEntries;
  };
  for (const Case c : {Case{32, 0}, Case{16, 65536}}) {
    SCOPED_TRACE(c.Bits);
    Window.reset();
    Surface = std::make_unique<COffscreenSurface>(kWidth, kHeight, c.Bits);
    Window = std::make_unique<CChartWindow>(Surface.get(), &Host);
    ASSERT_TRUE(Window->SetupGL(3));
    Chart = Window->AddChart(0, kWholeParent);
    AddBox(Chart, kWholeParent, kRed, 1, "Background", 0);
    AddBox(Chart, {0.25, 0.5, 0.75, 0.5}, kBlue, 1, "Box", 10);
    const std::vector<uint8_t> shown = WindowPicture();

    const std::string path = Dir + "/depth.bmp";
    ASSERT_EQ(ExportImage(*Window, path.c_str(), kWidth, kHeight, false, 0), 0);
    const std::vector<uint8_t> file = ReadFile(path);
    ASSERT_GE(file.size(), 54u);
    const size_t stride = ((kWidth * c.Bits + 31) / 32) * 4;
    EXPECT_EQ(U16(file, 28), c.Bits);
    EXPECT_EQ(U32(file, 46), c.TableEntries);
    EXPECT_EQ(U32(file, 10), 54 + c.TableEntries * 4);
    EXPECT_EQ(file.size(), 54 + c.TableEntries * 4 + stride * kHeight);

    auto decoded = LoadBmpAsRgb(path.c_str());
    ASSERT_NE(decoded, nullptr);
    ASSERT_EQ(decoded->Pixels.size(), shown.size());
    int worst = 0;
    for (size_t i = 0; i < shown.size(); ++i)
      worst = std::max(worst, std::abs(int{decoded->Pixels[i]} - int{shown[i]}));
    EXPECT_LE(worst, c.Bits == 16 ? 8 : 0);
  }
}

TEST_F(ExportTest, JpegExportDecodesToTheWindowPictureWithinJpegError) {
  const std::vector<uint8_t> shown = WindowPicture();
  const std::string path = Dir + "/chart.jpg";
  ASSERT_EQ(ExportImage(*Window, path.c_str(), kWidth, kHeight, true, 0), 0);

  const std::vector<uint8_t> file = ReadFile(path);
  ASSERT_GE(file.size(), 11u);
  EXPECT_EQ(file[0], 0xFF);
  EXPECT_EQ(file[1], 0xD8);
  EXPECT_EQ(std::string(file.begin() + 6, file.begin() + 11), std::string("JFIF\0", 5));

  CJpegCodec codec;
  RgbImage decoded;
  int channels = 0;
  ASSERT_EQ(codec.DecodeJpegFile(path.c_str(), decoded, &channels), 0);
  EXPECT_EQ(channels, 3);
  ASSERT_EQ(decoded.Width, kWidth);
  ASSERT_EQ(decoded.Height, kHeight);
  long long total = 0;
  for (size_t i = 0; i < shown.size(); ++i) total += std::abs(int{decoded.Pixels[i]} - int{shown[i]});
  EXPECT_LT(static_cast<double>(total) / shown.size(), 3.0);
  // Inside a flat area the colour is right.
  const size_t centre = (static_cast<size_t>(75) * kWidth + 150) * 3;  // middle of the box
  EXPECT_NEAR(decoded.Pixels[centre + 2], Byte(kBlue.b), 4);
}

TEST_F(ExportTest, QualityLossIsClampedToTheJpegScale) {
  auto exportWith = [&](int loss) {
    const std::string path = Dir + "/q" + std::to_string(loss + 100) + ".jpg";
    EXPECT_EQ(ExportImage(*Window, path.c_str(), kWidth, kHeight, true, loss), 0);
    return ReadFile(path);
  };
  const auto best = exportWith(0);
  const auto worst = exportWith(100);
  EXPECT_EQ(exportWith(-5), best);
  EXPECT_EQ(exportWith(150), worst);
  EXPECT_LT(worst.size(), best.size());
}

TEST_F(ExportTest, AFailedExportLeavesTheExistingFileAsItWas) {
  const std::string path = Dir + "/keep.bmp";
  WriteText(path, "old picture");
  // A picture that cannot be made: the set-up fails after the file was found creatable.
  EXPECT_EQ(ExportImage(*Window, path.c_str(), 0, 0, false, 0), ERR_FAILED);
  EXPECT_EQ(GetLastErrorCode(), ERR_FAILED);
  EXPECT_EQ(ExportImage(*Window, path.c_str(), 70000, 10, true, 0), ERR_FAILED);  // beyond tiling
  const std::vector<uint8_t> after = ReadFile(path);
  EXPECT_EQ(std::string(after.begin(), after.end()), "old picture");
  EXPECT_EQ(DirectoryEntries(Dir), std::vector<std::string>{"keep.bmp"});
  EXPECT_EQ(Window->GetRenderMode(), kRenderIdle);
  EXPECT_TRUE(Surface->IsCurrent());
}

TEST_F(ExportTest, AFileThatCannotBeCreatedIsReportedBeforeRendering) {
  const int draws = Background->DrawCount;
  WriteText(Dir + "/plain", "x");
  for (const std::string& path : {Dir + "/missing/a.bmp", Dir + "/plain/a.bmp", Dir}) {
    SCOPED_TRACE(path);
    SetLastErrorCode(0);
    EXPECT_EQ(ExportImage(*Window, path.c_str(), 50, 50, false, 0), ERR_CANNOT_CREATE_FILE);
    EXPECT_EQ(GetLastErrorCode(), ERR_CANNOT_CREATE_FILE);
  }
  EXPECT_EQ(Background->DrawCount, draws);
  EXPECT_EQ(ExportImage(*Window, "", 50, 50, false, 0), ERR_CANNOT_CREATE_FILE);
}

// An export to a symbolic link replaces the file the link points to and keeps the link, as a
// template save does.
TEST_F(ExportTest, AnExportToASymbolicLinkReplacesTheFileItPointsTo) {
  WriteText(Dir + "/picture.bmp", "old");
  std::filesystem::create_symlink("picture.bmp", Dir + "/link.bmp");
  for (bool asJpeg : {false, true}) {
    SCOPED_TRACE(asJpeg);
    ASSERT_EQ(ExportImage(*Window, (Dir + "/link.bmp").c_str(), 50, 50, asJpeg, 0), 0);
    EXPECT_TRUE(std::filesystem::is_symlink(Dir + "/link.bmp"));
    EXPECT_GT(std::filesystem::file_size(Dir + "/picture.bmp"), 1000u);
  }
  std::vector<std::string> entries = DirectoryEntries(Dir);
  std::sort(entries.begin(), entries.end());
  EXPECT_EQ(entries, (std::vector<std::string>{"link.bmp", "picture.bmp"}));
}

TEST_F(ExportTest, ANameWithoutDirectoryGoesToTheExportDirectory) {
  SetExportDirectory(Dir + "/nowhere");
  EXPECT_EQ(ExportImage(*Window, "bare.bmp", 50, 50, false, 0), ERR_NO_DEFAULT_DIR);
  EXPECT_EQ(GetLastErrorCode(), ERR_NO_DEFAULT_DIR);
  SetExportDirectory(Dir);
  ASSERT_EQ(ExportImage(*Window, "bare.bmp", 50, 50, false, 0), 0);
  EXPECT_NE(LoadBmpAsRgb((Dir + "/bare.bmp").c_str()), nullptr);
}

TEST_F(ExportTest, AnExportDuringAnotherPassIsRefused) {
  Window->SetRenderMode(kRenderPaint);
  EXPECT_EQ(ExportImage(*Window, (Dir + "/x.bmp").c_str(), 50, 50, false, 0), ERR_FAILED);
  EXPECT_EQ(Print(*Window, 1), ERR_FAILED);
  Window->SetRenderMode(kRenderIdle);
  EXPECT_TRUE(DirectoryEntries(Dir).empty());
}

TEST_F(ExportTest, TheElementMenuSavesAndPrintsThePicture) {
  const std::string path = Dir + "/menu.jpg";
  Host.ScriptMenuChoices({CHeadlessHost::MenuChoice::ItemText("Save as jpeg"),
                          CHeadlessHost::MenuChoice::ItemText("Print")});
  Host.ScriptFileAnswers({path});
  Box->ShowContextMenu(150, 125);
  CJpegCodec codec;
  RgbImage picture;
  ASSERT_EQ(codec.DecodeJpegFile(path.c_str(), picture), 0);
  EXPECT_EQ(picture.Width, kWidth);
  EXPECT_EQ(picture.Height, kHeight);

  // Printed at the printer's resolution: the page's pixels are the picture's, not doubled.
  MemoryPrintSink() = CMemoryPrintSink{};
  Window->SetPrintScale(2);
  Host.ScriptPrintAnswers({PrinterTarget{400, 200, 96, ""}});
  Box->ShowContextMenu(150, 125);
  EXPECT_EQ(Window->GetPrintScale(), 1);
  ASSERT_EQ(MemoryPrintSink().Pages.size(), 1u);
  EXPECT_EQ(MemoryPrintSink().Pages[0].Width, 400);
}

// ---- Printing -----------------------------------------------------------------------------------

TEST_F(ExportTest, PrintStretchesThePictureOntoThePageTopLeft) {
  MemoryPrintSink() = CMemoryPrintSink{};
  // Page 300 x 400 at 96 dpi, client 400 x 200: fitted 300 x 150, printed at half and doubled.
  Host.ScriptPrintAnswers({PrinterTarget{300, 400, 96, ""}});
  ASSERT_EQ(Print(*Window, 2), 0);
  EXPECT_EQ(Window->GetRenderMode(), kRenderIdle);
  EXPECT_TRUE(Surface->IsCurrent());

  const CMemoryPrintSink& sink = MemoryPrintSink();
  EXPECT_EQ(sink.DocumentName, "Velmar Chart");
  EXPECT_EQ(sink.Documents, 1);
  ASSERT_EQ(sink.Pages.size(), 1u);
  const RgbImage& page = sink.Pages[0];
  ASSERT_EQ(page.Width, 300);
  ASSERT_EQ(page.Height, 400);
  auto at = [&](int x, int fromTop) {
    const uint8_t* p = page.Pixels.data() + (static_cast<size_t>(page.Height - 1 - fromTop) * 300 + x) * 3;
    return Rgb{p[0], p[1], p[2]};
  };
  EXPECT_EQ(at(112, 93), RgbOf(kBlue));  // the box of the 300 x 150 picture
  EXPECT_EQ(at(3, 3), RgbOf(kRed));
  EXPECT_EQ(at(296, 146), RgbOf(kRed));
  EXPECT_EQ(at(150, 152), (Rgb{255, 255, 255}));  // below the picture the page is blank
  EXPECT_EQ(at(150, 399), (Rgb{255, 255, 255}));
  // Doubling: columns come in equal pairs.
  for (int x = 0; x < 300; x += 2) ASSERT_EQ(at(x, 40), at(x + 1, 40)) << x;
}

TEST_F(ExportTest, CancellingThePrintDialogLeavesAWorkingWindow) {
  MemoryPrintSink() = CMemoryPrintSink{};
  const std::vector<uint8_t> before = WindowPicture();
  Host.ScriptPrintAnswers({std::nullopt});
  EXPECT_EQ(Print(*Window, 2), ERR_FAILED);
  EXPECT_EQ(GetLastErrorCode(), ERR_FAILED);
  EXPECT_TRUE(MemoryPrintSink().Pages.empty());
  EXPECT_EQ(MemoryPrintSink().Documents, 0);
  EXPECT_EQ(Window->GetRenderMode(), kRenderIdle);
  EXPECT_TRUE(WindowPicture() == before);
}

// A document started before the set-up failed is still ended, without a page.
TEST_F(ExportTest, APrintWhosePictureCannotBeMadeEndsTheDocumentEmpty) {
  MemoryPrintSink() = CMemoryPrintSink{};
  Host.ScriptPrintAnswers({PrinterTarget{1, 1, 96, ""}});
  EXPECT_EQ(Print(*Window, 2), ERR_FAILED);  // 1 x 1 page halved: nothing to draw
  EXPECT_EQ(MemoryPrintSink().Documents, 1);
  EXPECT_TRUE(MemoryPrintSink().Pages.empty());
  EXPECT_TRUE(Surface->IsCurrent());
}

TEST(FitToPageTest, KeepsTheWindowProportionsInPhysicalUnits) {
  struct Case {
    int PageW, PageH, DpiX, DpiY, SourceW, SourceH, W, H;
  };
  const Case cases[] = {
      {4800, 6600, 600, 600, 800, 600, 4800, 3600},
      {4800, 6600, 600, 600, 400, 800, 3300, 6600},
      {4800, 6600, 600, 300, 800, 600, 4800, 1800},
      {9600, 13200, 1200, 1200, 1000, 750, 9600, 7200},  // products beyond 32 bits
      {4800, 6600, 600, 600, 0, 600, 0, 0},
      {4800, 6600, 0, 600, 800, 600, 0, 0},
  };
  for (const Case& c : cases) {
    int w = -1, h = -1;
    FitToPage(c.PageW, c.PageH, c.DpiX, c.DpiY, c.SourceW, c.SourceH, w, h);
    EXPECT_EQ(w, c.W) << c.PageW << "x" << c.PageH << " " << c.SourceW << "x" << c.SourceH;
    EXPECT_EQ(h, c.H) << c.PageW << "x" << c.PageH << " " << c.SourceW << "x" << c.SourceH;
  }
}

TEST_F(ExportTest, ThePrintPictureIsThePageFitDividedByTheScale) {
  Host.ScriptPrintAnswers({PrinterTarget{4800, 6600, 600, ""}});
  Window.reset();
  Surface = std::make_unique<COffscreenSurface>(800, 600);
  Window = std::make_unique<CChartWindow>(Surface.get(), &Host);
  ASSERT_TRUE(Window->SetupGL(3));
  COffscreenPass pass(*Window);
  ASSERT_TRUE(pass.BeginPrint(2));
  EXPECT_EQ(pass.OffscreenInfo().Width, 2400);
  EXPECT_EQ(pass.OffscreenInfo().Height, 1800);
  EXPECT_EQ(pass.OffscreenInfo().BitCount, 24);
  ASSERT_NE(pass.OffscreenSurface(), nullptr);
  // The window's picture three times as large: text and lines grow three times too.
  EXPECT_EQ(pass.OffscreenSurface()->DotsPerInch(), 3 * Surface->DotsPerInch());
  EXPECT_DOUBLE_EQ(Window->LineScale(), 1.0);  // not drawing yet
  pass.EndPrint();
  EXPECT_TRUE(Surface->IsCurrent());
  EXPECT_DOUBLE_EQ(Window->GetExportScale(), 1.0);
}

// Printing from the element menu draws at the printer's resolution: a page of finer dots gets a
// larger picture, drawn in tiles beyond one off-screen surface, divided only beyond the largest
// picture.
TEST_F(ExportTest, APrinterOfFinerDotsPrintsALargerPicture) {
  struct Case {
    int WindowWidth, WindowHeight;
    PrinterTarget Printer;
    int Width, Height, Divisor;
  };
  const Case cases[] = {
      {800, 600, PrinterTarget{2550, 3300, 300, ""}, 2550, 1912, 1},
      {800, 600, PrinterTarget{5100, 6600, 600, ""}, 5100, 3825, 1},
      // Fitted 17000 x 1062 is wider than one off-screen surface: drawn in tiles.
      {800, 50, PrinterTarget{17000, 1200, 1200, ""}, 17000, 1062, 1},
      // Fitted 65600 x 4100 is wider than the largest picture.
      {800, 50, PrinterTarget{65600, 4200, 1200, ""}, 32800, 2050, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Printer.DotsPerInch);
    Window.reset();
    Surface = std::make_unique<COffscreenSurface>(c.WindowWidth, c.WindowHeight);
    Window = std::make_unique<CChartWindow>(Surface.get(), &Host);
    ASSERT_TRUE(Window->SetupGL(3));
    Host.ScriptPrintAnswers({c.Printer});
    COffscreenPass pass(*Window);
    ASSERT_TRUE(pass.BeginPrint(0));
    EXPECT_EQ(pass.OffscreenInfo().Width, c.Width);
    EXPECT_EQ(pass.OffscreenInfo().Height, c.Height);
    EXPECT_EQ(Window->GetPrintScale(), c.Divisor);
    pass.EndPrint();
  }
}

// A page larger than one off-screen surface is printed in tiles: the same page as in one piece.
TEST_F(ExportTest, APagePrintedInTilesIsThePagePrintedInOnePiece) {
  struct LimitScope {
    ~LimitScope() { SetOffscreenSideLimit(0); }
  } restore;
  auto printPage = [&] {
    MemoryPrintSink() = CMemoryPrintSink{};
    Host.ScriptPrintAnswers({PrinterTarget{800, 500, 192, ""}});
    EXPECT_EQ(Print(*Window, 0), 0);
    EXPECT_EQ(Window->GetPrintScale(), 1);
    return MemoryPrintSink().Pages.empty() ? RgbImage{} : MemoryPrintSink().Pages[0];
  };
  const RgbImage whole = printPage();
  SetOffscreenSideLimit(256);
  const RgbImage tiled = printPage();
  ASSERT_EQ(whole.Width, 800);
  ASSERT_EQ(tiled.Width, 800);
  ASSERT_EQ(tiled.Height, whole.Height);
  size_t differing = 0;
  for (size_t i = 0; i < whole.Pixels.size(); ++i)
    differing += std::abs(whole.Pixels[i] - tiled.Pixels[i]) > 1 ? 1 : 0;
  EXPECT_EQ(differing, 0u);
  EXPECT_TRUE(Surface->IsCurrent());
}

// A default chart in a 320 x 240 window drawing off screen, its host the focus host while it
// lives.
struct SampleChartWindow {
  explicit SampleChartWindow(int type) {
    Host.SetClientRect(ClientRect{0, 0, 320, 240});
    SetFocusHost(&Host);
    Surface = std::make_unique<COffscreenSurface>(320, 240);
    Window = BuildSampleChart(type, Surface.get(), &Host);
  }
  ~SampleChartWindow() {
    Window.reset();
    Surface.reset();
    SetFocusHost(nullptr);
  }
  CHeadlessHost Host;
  std::unique_ptr<COffscreenSurface> Surface;
  std::unique_ptr<CChartWindow> Window;
};

}  // namespace

// An export at the window's own size is drawn in the window's off-screen surface, one of another
// size in the surface the process keeps for exports (used again by the next one): each must give
// the picture that a surface of its own, with a new GL context, gives.
TEST(ExportSurfaceTest, EveryExportPathGivesThePictureOfANewSurface) {
  const std::string dir = std::filesystem::temp_directory_path() /
                          ("velmar_export_paths_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  auto pixels = [&](const std::string& name) {
    auto picture = LoadBmpAsRgb((dir + "/" + name).c_str());
    return picture != nullptr ? picture->Pixels : std::vector<uint8_t>{};
  };
  for (const int type : {kChartBar, kChartPie, kChartLine}) {
    SCOPED_TRACE(type);
    {
      SampleChartWindow chart(type);
      CChartWindow* window = chart.Window.get();
      ASSERT_NE(window, nullptr);
      COffscreenSurface freshSame(320, 240), freshOther(200, 150);
      ASSERT_EQ(ExportImage(*window, (dir + "/own.bmp").c_str(), 320, 240, false, 0), 0);
      ASSERT_EQ(ExportImageOn(freshSame, *window, (dir + "/fresh.bmp").c_str(), 320, 240, false, 0), 0);
      ASSERT_EQ(ExportImage(*window, (dir + "/kept1.bmp").c_str(), 200, 150, false, 0), 0);
      ASSERT_EQ(ExportImage(*window, (dir + "/kept2.bmp").c_str(), 200, 150, false, 0), 0);
      ASSERT_EQ(ExportImageOn(freshOther, *window, (dir + "/fresh-other.bmp").c_str(), 200, 150,
                              false, 0), 0);
      EXPECT_FALSE(pixels("fresh.bmp").empty());
      EXPECT_TRUE(pixels("own.bmp") == pixels("fresh.bmp")) << "drawn in the window's surface";
      EXPECT_FALSE(pixels("fresh-other.bmp").empty());
      EXPECT_TRUE(pixels("kept1.bmp") == pixels("fresh-other.bmp")) << "first in the kept surface";
      EXPECT_TRUE(pixels("kept2.bmp") == pixels("fresh-other.bmp")) << "kept surface used again";
      // The window's own surface is current again and still draws its picture.
      EXPECT_TRUE(chart.Surface->IsCurrent());
      ASSERT_EQ(ExportImage(*window, (dir + "/again.bmp").c_str(), 320, 240, false, 0), 0);
      EXPECT_TRUE(pixels("again.bmp") == pixels("fresh.bmp"));
    }
  }
  std::filesystem::remove_all(dir);
}

// An export makes the window's lists and textures in the export's context, and the window makes
// them again when it draws: those of its own context go first. However many exports, the window's
// context holds one set of lists.
TEST(ExportSurfaceTest, ExportsLeaveNoDisplayListsBehindInTheWindowsContext) {
  const std::string path = std::filesystem::temp_directory_path() /
                           ("velmar_export_lists_" + std::to_string(getpid()) + ".bmp");
  {
    SampleChartWindow chart(kChartBar);
    CChartWindow* window = chart.Window.get();
    ASSERT_NE(window, nullptr);
    // The lists alive in the window's context: ids below the next one it hands out.
    const auto liveLists = [&] {
      EXPECT_TRUE(chart.Surface->IsCurrent());
      const GLuint next = glGenLists(1);
      glDeleteLists(next, 1);
      int live = 0;
      for (GLuint id = 1; id < next; ++id) live += glIsList(id) ? 1 : 0;
      return live;
    };
    // Another size than the window's: drawn in the surface kept for exports, another context.
    const auto exportAndRepaint = [&] {
      ASSERT_EQ(ExportImage(*window, path.c_str(), 200, 150, false, 0), 0);
      window->RepaintAll();
    };
    exportAndRepaint();
    const int afterOne = liveLists();
    EXPECT_GT(afterOne, 0);
    for (int i = 0; i < 3; ++i) exportAndRepaint();
    EXPECT_EQ(liveLists(), afterOne);
  }
  std::filesystem::remove(path);
}
