// Off-screen rendering of a chart window: picture export (BMP, JPEG or PNG) and printing. A pass draws
// every chart of the window into an off-screen GL surface made current for the pass (render mode
// 3 for export, 5 for printing), reads the picture back, and ends by making the window's own
// surface current again; the GL resources are rebuilt on both sides. (A window without a surface of
// its own is left with no current context.) An export draws in the window's own surface when that
// is an off-screen one of the picture's size and resolution (no switch, nothing rebuilt), else in
// a surface the process keeps, context and framebuffer, for every export.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/WindowHost.h"
#include "render/BmpWriter.h"
#include "render/ExportFormat.h"
#include "render/RgbImage.h"

class CChartWindow;
class COffscreenSurface;

constexpr const char* kPrintDocumentName = "Velmar Chart";
// Largest off-screen picture (pixels per side, and in all).
constexpr int kOffscreenMaxSide = 16384;
constexpr long long kOffscreenMaxPixels = 1LL << 26;
// Largest exported picture: beyond one surface it is drawn in tiles of at most kTileMaxSide and
// stitched; the ceiling keeps the stitched picture's memory sane (768 MiB of RGB).
constexpr int kPictureMaxSide = 65535;
constexpr long long kPictureMaxPixels = 1LL << 28;
constexpr int kTileMaxSide = 4096;

// Whether a picture of width x height can be exported (within the ceiling above).
bool IsExportableSize(long long width, long long height);
// The largest side one off-screen surface draws: the off-screen limit, the driver's, and the
// limit set here (tests draw small pictures in tiles with it, and may limit the viewports GL
// gets for a tile as well; 0 removes a limit).
int OffscreenSideLimit();
void SetOffscreenSideLimit(int side, int viewportSide = 0);

// Where printed pages go. The default sink keeps the pages of the last document in memory (the
// headless backend, tests and the command-line renderer read them there); a desktop backend hands
// them to its printing system.
class IPrintSink {
 public:
  virtual ~IPrintSink() = default;
  virtual bool StartDoc(const std::string& name, const PrinterTarget& printer) = 0;
  // One finished page: PageWidth x PageHeight RGB, bottom row first.
  virtual bool PrintPage(const RgbImage& page) = 0;
  virtual void EndDoc() = 0;
};

class CMemoryPrintSink : public IPrintSink {
 public:
  bool StartDoc(const std::string& name, const PrinterTarget& printer) override;
  bool PrintPage(const RgbImage& page) override;
  void EndDoc() override;

  std::string DocumentName;
  PrinterTarget Printer;
  std::vector<RgbImage> Pages;  // of the last document
  int Documents = 0;            // documents ended
  bool InDocument = false;
};

// The sink printing goes to; never null (the process-wide memory sink unless one is set).
IPrintSink& PrintSink();
// Null restores the memory sink.
void SetPrintSink(IPrintSink* sink);
CMemoryPrintSink& MemoryPrintSink();

// Directory that picture names without a directory are written into; "" = the current directory.
// The application sets its program directory.
void SetExportDirectory(const std::string& directory);
const std::string& ExportDirectory();

// The largest size with the proportions of source (physical units: dots per inch may differ
// across and down) that fits a page of pageWidth x pageHeight pixels. Products are 64-bit.
// 0 x 0 when a size or resolution is not positive.
void FitToPage(int pageWidth, int pageHeight, int dotsPerInchX, int dotsPerInchY, int sourceWidth,
               int sourceHeight, int& width, int& height);

// Deletes the pass's own surface; a surface the caller keeps is left alone.
struct OffscreenSurfaceRelease {
  bool Owned = true;
  void operator()(COffscreenSurface* surface) const;
};

// One off-screen pass of a chart window, made on the stack for one command.
class COffscreenPass {
 public:
  explicit COffscreenPass(CChartWindow& window);
  // A pass that draws into a surface kept by the caller (resized as needed) instead of a new one,
  // so a run of exports shares one GL context.
  COffscreenPass(CChartWindow& window, COffscreenSurface& sharedSurface);
  ~COffscreenPass();
  COffscreenPass(const COffscreenPass&) = delete;
  COffscreenPass& operator=(const COffscreenPass&) = delete;

  // Prints every chart on one page: rendered at the size that fits the chosen printer's page,
  // divided by scale, and stretched by scale onto the page's top left corner. Scale 0 prints at
  // the printer's resolution, in tiles beyond one off-screen surface, divided only beyond the
  // largest picture (the window's print scale tells by how much). Text and lines grow with the picture as in a high-resolution
  // export. 0, or 1 when nothing was printed (last error 1).
  int Print(int scale);
  // Renders every chart at width x height and writes them to path (BMP, or JPEG at quality
  // 100 - qualityLoss, qualityLoss clamped to 0..100). An existing file is replaced only by a
  // complete new one. 0 or the error code (also the last error): 32 missing export directory,
  // 34 file cannot be created, 1 set-up failed, 40 JPEG errors, 3 / 34 the BMP could not be written.
  int ExportImage(const char* path, int width, int height, bool asJpeg, int qualityLoss);
  // As above in any format (PNG: 8-bit RGB with the export surface's resolution; errors 45 when
  // it cannot be encoded, 3 / 34 when it cannot be written). The window's export scale gives the
  // surface's dots per inch (the window's times the scale) and widens lines to match.
  int ExportImage(const char* path, int width, int height, ExportFormat format, int qualityLoss);

  // Scale 0: the smallest divisor of the page-fitted size within the largest picture.
  bool BeginPrint(int scale);
  int PrintDivisor() const;
  void EndPrint();
  bool BeginOffscreen(int width, int height);
  void EndOffscreen();
  // The off-screen surface and its header: width x height, or with a scale the page-fitted size
  // divided by scale (a printer must have been chosen for that and for forPrinter).
  bool CreateOffscreenBitmap(int width, int height, int scale, bool forPrinter);
  // A picture larger than one surface is drawn in tiles of the largest size one surface draws:
  // width and height become the tile's and the picture's size is kept. False for a picture too
  // large to draw at all.
  bool ChooseTiles(int& width, int& height);
  // The chosen printer's page fitted to the window's client size (or the given size when the
  // window has no size of its own).
  void FitToPage(int& width, int& height) const;

  // The picture drawn by the pass, read back (bottom row first).
  bool ReadPicture(RgbImage& picture);
  // Draws the whole picture, in tiles when it is larger than the surface, and reads it back.
  bool DrawPicture(RgbImage& picture);
  // Whether the pass draws its picture in tiles.
  bool IsTiled() const { return PictureWidth > 0; }

  const BitmapInfoHeader& OffscreenInfo() const { return Info; }
  const COffscreenSurface* OffscreenSurface() const { return Picture.get(); }
  bool HasPrinter() const { return PrinterChosen; }
  const PrinterTarget& Printer() const { return PrinterInfo; }

 private:
  void ReleaseWindowContext();
  void FreeOffscreen();
  void RestoreWindowContext();
  IWindowHost& Host() const;

  CChartWindow& Window;
  // Stands where the memory DC and its bitmap stood.
  std::unique_ptr<COffscreenSurface, OffscreenSurfaceRelease> Picture;
  COffscreenSurface* SharedSurface = nullptr;
  // The picture is drawn in the window's own off-screen surface (no context switch).
  bool InWindowSurface = false;
  // The picture is drawn in the surface the process keeps for exports.
  bool OnKeptSurface = false;
  BitmapInfoHeader Info;
  PrinterTarget PrinterInfo;
  bool PrinterChosen = false;
  // The window's export scale while a print picture stands in for it.
  double KeptExportScale = 1.0;
  bool ExportScaleKept = false;
  // The picture's size when it is drawn in tiles (0 when in one piece).
  int PictureWidth = 0, PictureHeight = 0;
  bool DocumentStarted = false;
  bool PageStarted = false;
  RgbImage Page;
};

// What the element menu and the command-line renderer call: one pass each.
int Print(CChartWindow& window, int scale);
int ExportImage(CChartWindow& window, const char* path, int width, int height, bool asJpeg,
                int qualityLoss);
// The same pass drawn into a surface the caller keeps for many exports.
int ExportImageOn(COffscreenSurface& sharedSurface, CChartWindow& window, const char* path,
                  int width, int height, bool asJpeg, int qualityLoss);
int ExportImage(CChartWindow& window, const char* path, int width, int height, ExportFormat format,
                int qualityLoss);
int ExportImageOn(COffscreenSurface& sharedSurface, CChartWindow& window, const char* path,
                  int width, int height, ExportFormat format, int qualityLoss);
