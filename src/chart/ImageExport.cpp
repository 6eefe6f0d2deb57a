#include "chart/ImageExport.h"

#include <GL/gl.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>
#include <new>

#include "base/Errors.h"
#include "base/Paths.h"
#include "chart/ChartWindow.h"
#include "persist/FileReplacement.h"
#include "platform/GLSurface.h"
#include "platform/PixelScale.h"
#include "platform/headless/OffscreenSurface.h"
#include "render/GLRenderer.h"
#include "render/JpegCodec.h"
#include "render/PngWriter.h"
#include "render/RenderQuality.h"

namespace {

constexpr uint32_t kBitmapPixelFormatFlags = PFD_DRAW_TO_BITMAP | PFD_SUPPORT_OPENGL;  // 40
constexpr int kDefaultBitsPerPixel = 24;
constexpr int kDefaultDotsPerInch = 96;

IPrintSink* g_printSink = nullptr;

// Dots per inch of the chart as designed on a surface: a screen the toolkit scales has as many
// more dots as it has more pixels.
int DesignDotsPerInch(const IGLSurface& surface) {
  const int dots = surface.DotsPerInch();
  if (dots <= 0) return dots;
  return std::max(1, static_cast<int>(std::lround(dots / ValidPixelScale(surface.PixelScale()))));
}
std::string g_exportDirectory;

// Whether the file at path can be replaced: 0, or the code that says why not (a folder that
// takes no new file says so). The probe leaves nothing behind.
int CheckCanReplace(const std::string& path) {
  CFileReplacement probe(path);
  if (probe.Create()) return ERR_SUCCESS;
  return probe.Error() == ERR_EXTENDED ? ERR_EXTENDED : SetLastErrorCode(ERR_CANNOT_CREATE_FILE);
}

// The picture stretched by scale onto the page's top left corner (pixel replication).
void StretchOntoPage(const RgbImage& picture, int scale, RgbImage& page) {
  const int width = std::min<long long>(static_cast<long long>(picture.Width) * scale, page.Width);
  const int height = std::min<long long>(static_cast<long long>(picture.Height) * scale, page.Height);
  for (int fromTop = 0; fromTop < height; ++fromTop) {
    const int sourceRow = picture.Height - 1 - fromTop / scale;
    const int pageRow = page.Height - 1 - fromTop;
    const uint8_t* src = picture.Pixels.data() + static_cast<size_t>(sourceRow) * picture.Width * 3;
    uint8_t* dst = page.Pixels.data() + static_cast<size_t>(pageRow) * page.Width * 3;
    for (int x = 0; x < width; ++x) {
      const uint8_t* pixel = src + static_cast<size_t>(x / scale) * 3;
      dst[x * 3 + 0] = pixel[0];
      dst[x * 3 + 1] = pixel[1];
      dst[x * 3 + 2] = pixel[2];
    }
  }
}

// The surface exports draw into when the window's own one does not serve: one for the process,
// kept with its GL context and framebuffer and resized as pictures need, so an export makes no new
// context. Replaced when a picture asks for another colour depth. Never deleted: a GL context
// torn down during the process's exit is not worth the risk.
COffscreenSurface* g_keptSurface = nullptr;

COffscreenSurface* KeptExportSurface(int bitsPerPixel) {
  if (g_keptSurface != nullptr && g_keptSurface->BitsPerPixel() != bitsPerPixel) {
    delete g_keptSurface;
    g_keptSurface = nullptr;
  }
  if (g_keptSurface == nullptr)
    g_keptSurface = new (std::nothrow) COffscreenSurface(1, 1, bitsPerPixel, kDefaultDotsPerInch);
  return g_keptSurface;
}

int g_sideLimit = 0;
int g_viewportLimit = 0;

int ClampToInt(__int128 value) {
  if (value > INT_MAX) return INT_MAX;
  if (value < 0) return 0;
  return static_cast<int>(value);
}

}  // namespace

bool IsExportableSize(long long width, long long height) {
  return width >= 1 && height >= 1 && width <= kPictureMaxSide && height <= kPictureMaxSide &&
         width * height <= kPictureMaxPixels;
}

int OffscreenSideLimit() {
  int side = kOffscreenMaxSide;
  if (COffscreenSurface::DriverMaxSide() > 0) side = std::min(side, COffscreenSurface::DriverMaxSide());
  if (g_sideLimit > 0) side = std::min(side, g_sideLimit);
  return side;
}

void SetOffscreenSideLimit(int side, int viewportSide) {
  g_sideLimit = side > 0 ? side : 0;
  g_viewportLimit = viewportSide > 0 ? viewportSide : 0;
}

// ---- Print sinks --------------------------------------------------------------------------------

bool CMemoryPrintSink::StartDoc(const std::string& name, const PrinterTarget& printer) {
  DocumentName = name;
  Printer = printer;
  Pages.clear();
  InDocument = true;
  return true;
}

bool CMemoryPrintSink::PrintPage(const RgbImage& page) {
  if (!InDocument) return false;
  Pages.push_back(page);
  return true;
}

void CMemoryPrintSink::EndDoc() {
  if (!InDocument) return;
  InDocument = false;
  ++Documents;
}

CMemoryPrintSink& MemoryPrintSink() {
  static CMemoryPrintSink sink;
  return sink;
}

IPrintSink& PrintSink() { return g_printSink != nullptr ? *g_printSink : MemoryPrintSink(); }

void SetPrintSink(IPrintSink* sink) { g_printSink = sink; }

void SetExportDirectory(const std::string& directory) { g_exportDirectory = directory; }

const std::string& ExportDirectory() { return g_exportDirectory; }

// ---- Page fitting -------------------------------------------------------------------------------

void FitToPage(int pageWidth, int pageHeight, int dotsPerInchX, int dotsPerInchY, int sourceWidth,
               int sourceHeight, int& width, int& height) {
  width = height = 0;
  if (pageWidth <= 0 || pageHeight <= 0 || dotsPerInchX <= 0 || dotsPerInchY <= 0 ||
      sourceWidth <= 0 || sourceHeight <= 0)
    return;
  const __int128 a = pageWidth, b = pageHeight, dx = dotsPerInchX, dy = dotsPerInchY;
  const __int128 w = sourceWidth, h = sourceHeight;
  if (b * w < a * h) {
    height = pageHeight;
    width = ClampToInt((b * w * dx) / (h * dy));
  } else {
    width = pageWidth;
    height = ClampToInt((a * h * dy) / (w * dx));
  }
}

// ---- The off-screen pass ------------------------------------------------------------------------

COffscreenPass::COffscreenPass(CChartWindow& window) : Window(window) {}

COffscreenPass::COffscreenPass(CChartWindow& window, COffscreenSurface& sharedSurface)
    : Window(window), SharedSurface(&sharedSurface) {}

void OffscreenSurfaceRelease::operator()(COffscreenSurface* surface) const {
  if (Owned) delete surface;
}

COffscreenPass::~COffscreenPass() {
  // A pass left half way (only possible through misuse) still gives the window its context back.
  if (Picture) {
    FreeOffscreen();
    RestoreWindowContext();
  }
}

IWindowHost& COffscreenPass::Host() const {
  return Window.Host() != nullptr ? *Window.Host() : FocusHost();
}

void COffscreenPass::FitToPage(int& width, int& height) const {
  int sourceWidth = width, sourceHeight = height;
  if (Window.Surface() != nullptr || Window.Host() != nullptr) {
    const PixelRectangle client = Window.GetDesignRect();
    sourceWidth = client.Right - client.Left;
    sourceHeight = client.Bottom - client.Top;
  }
  ::FitToPage(PrinterInfo.PageWidth, PrinterInfo.PageHeight, PrinterInfo.DotsPerInch,
              PrinterInfo.DotsPerInch, sourceWidth, sourceHeight, width, height);
}

int COffscreenPass::PrintDivisor() const {
  int width = 0, height = 0;
  FitToPage(width, height);
  // Beyond one off-screen surface the page's picture is drawn in tiles.
  for (int divisor = 1; divisor <= kPictureMaxSide; ++divisor) {
    const long long w = width / divisor, h = height / divisor;
    if (w <= kPictureMaxSide && h <= kPictureMaxSide && w * h <= kPictureMaxPixels) return divisor;
  }
  return kPictureMaxSide;
}

bool COffscreenPass::CreateOffscreenBitmap(int width, int height, int scale, bool forPrinter) {
  if ((scale > 0 || forPrinter) && !PrinterChosen) return false;
  if (scale > 0) {
    FitToPage(width, height);
    width /= scale;
    height /= scale;
  }
  // A printed picture larger than one surface is drawn in tiles (an export's tiles are chosen
  // before it comes here).
  int surfaceWidth = width, surfaceHeight = height;
  if (forPrinter && !ChooseTiles(surfaceWidth, surfaceHeight)) return false;
  if (surfaceWidth < 1 || surfaceHeight < 1 || surfaceWidth > kOffscreenMaxSide ||
      surfaceHeight > kOffscreenMaxSide ||
      static_cast<long long>(surfaceWidth) * surfaceHeight > kOffscreenMaxPixels)
    return false;

  const IGLSurface* reference = forPrinter ? nullptr : Window.Surface();
  int bitsPerPixel = reference != nullptr ? reference->BitsPerPixel() : kDefaultBitsPerPixel;
  if (bitsPerPixel < 16) bitsPerPixel = 16;
  // Pictures are the chart as designed, whatever the screen's scale: its dots per inch are the
  // screen's divided by that scale.
  int dotsPerInch = reference != nullptr ? DesignDotsPerInch(*reference) : kDefaultDotsPerInch;
  if (forPrinter) {
    // The printed picture is the window's drawn larger: text in points and lines grow with it,
    // as in a high-resolution export.
    const IGLSurface* screen = Window.Surface();
    dotsPerInch = screen != nullptr ? DesignDotsPerInch(*screen) : kDefaultDotsPerInch;
    if (dotsPerInch <= 0) dotsPerInch = kDefaultDotsPerInch;
    const PixelRectangle client = Window.GetDesignRect();
    const int clientWidth = client.Right - client.Left;
    const double enlargement =
        clientWidth > 0 ? static_cast<double>(width) / clientWidth : 1.0;
    dotsPerInch = static_cast<int>(std::lround(dotsPerInch * enlargement));
    if (dotsPerInch < 1) dotsPerInch = 1;
    KeptExportScale = Window.GetExportScale();
    Window.SetExportScale(enlargement);
    ExportScaleKept = true;
  }
  if (dotsPerInch <= 0) dotsPerInch = kDefaultDotsPerInch;
  if (!forPrinter && Window.GetExportScale() != 1.0)
    dotsPerInch = static_cast<int>(std::lround(dotsPerInch * Window.GetExportScale()));

  // Pictures get smooth edges; picks drawn into them stay exact (the pick pass turns
  // multisampling off).
  const int samples = CurrentRenderQuality().Multisample ? kPictureSamples : 0;

  BitmapInfo info;
  if (!BuildBitmapInfo(width, height, 1, bitsPerPixel, info)) return false;
  Info = info.Header;
  if (forPrinter) {
    Picture = decltype(Picture)(
        new COffscreenSurface(surfaceWidth, surfaceHeight, bitsPerPixel, dotsPerInch),
        OffscreenSurfaceRelease{true});
    Picture->SetSamples(samples);
    return true;
  }
  // A window that draws off screen itself at this size, resolution and sampling draws the picture
  // where it is: no second context, and its GL objects stay valid.
  auto* own = dynamic_cast<COffscreenSurface*>(Window.Surface());
  if (SharedSurface == nullptr && own != nullptr && own->HasContext() && own->Width() == width &&
      own->Height() == height && own->BitsPerPixel() == bitsPerPixel &&
      own->DotsPerInch() == dotsPerInch && own->Samples() == samples) {
    InWindowSurface = true;
    Picture = decltype(Picture)(own, OffscreenSurfaceRelease{false});
    return true;
  }
  COffscreenSurface* reused = SharedSurface;
  if (reused == nullptr) {
    reused = KeptExportSurface(bitsPerPixel);
    if (reused == nullptr) return false;
    OnKeptSurface = true;
  }
  if ((reused->Width() != width || reused->Height() != height) && !reused->Resize(width, height))
    return false;
  reused->SetDotsPerInch(dotsPerInch);
  reused->SetSamples(samples);
  Picture = decltype(Picture)(reused, OffscreenSurfaceRelease{false});
  return true;
}

bool COffscreenPass::ChooseTiles(int& width, int& height) {
  PictureWidth = PictureHeight = 0;
  const long long side = OffscreenSideLimit();
  if (width <= side && height <= side &&
      static_cast<long long>(width) * height <= kOffscreenMaxPixels)
    return true;
  if (!IsExportableSize(width, height)) return false;
  PictureWidth = width;
  PictureHeight = height;
  const int tileSide = static_cast<int>(std::min<long long>(side, kTileMaxSide));
  width = std::min(width, tileSide);
  height = std::min(height, tileSide);
  return true;
}

bool COffscreenPass::BeginOffscreen(int width, int height) {
  CGLRenderer* renderer = Window.Renderer();
  if (renderer == nullptr || !renderer->IsGLCapable()) return false;
  if (!ChooseTiles(width, height) || !CreateOffscreenBitmap(width, height, 0, false)) return false;
  if (InWindowSurface) {
    Window.SetExportSurface(Picture.get());
    return Picture->MakeCurrent();
  }
  ReleaseWindowContext();
  if (!Picture->HasContext() &&
      !renderer->SetupPixelFormat(Picture.get(), false, kBitmapPixelFormatFlags))
    return false;
  Window.SetExportSurface(Picture.get(), PictureWidth, PictureHeight);
  if (!Picture->MakeCurrent()) return false;
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  Window.RebuildGL();
  return true;
}

void COffscreenPass::ReleaseWindowContext() {
  // Only one context may be current: an on-screen (GLX) context would make the EGL set-up fail.
  // Coming back, the window makes its lists and textures anew (RebuildGL): those it has now go
  // first, or every export would leave a full set of them behind in the window's context.
  if (IGLSurface* surface = Window.Surface()) {
    if (surface->IsCurrent() || surface->MakeCurrent()) Window.ReleaseContextObjects();
    surface->ReleaseCurrent();
  }
}

void COffscreenPass::FreeOffscreen() {
  if (ExportScaleKept) Window.SetExportScale(KeptExportScale);
  ExportScaleKept = false;
  Window.SetExportSurface(nullptr);
  PictureWidth = PictureHeight = 0;
  if (OnKeptSurface && Picture != nullptr && Picture->IsCurrent()) {
    // The kept surface serves the next export, of any window: nothing of this one stays in it,
    // and like a surface of its own it is left not current.
    Window.ReleaseContextObjects();
    Picture->ReleaseCurrent();
  }
  Picture.reset();
  Info = BitmapInfoHeader{};
}

void COffscreenPass::RestoreWindowContext() {
  if (InWindowSurface) return;  // never left
  IGLSurface* surface = Window.Surface();
  if (surface != nullptr && surface->MakeCurrent()) Window.RebuildGL();
}

void COffscreenPass::EndOffscreen() {
  const bool switched = Picture != nullptr;
  FreeOffscreen();
  if (switched) RestoreWindowContext();
}

bool COffscreenPass::ReadPicture(RgbImage& picture) {
  picture = RgbImage{};
  if (!Picture) return false;
  if (!Picture->ReadPixels(0, 0, Picture->Width(), Picture->Height(), picture.Pixels)) return false;
  picture.Width = Picture->Width();
  picture.Height = Picture->Height();
  return true;
}

bool COffscreenPass::DrawPicture(RgbImage& picture) {
  picture = RgbImage{};
  if (!Picture) return false;
  if (!IsTiled()) {
    Window.PaintAll(nullptr);
    glFinish();
    return ReadPicture(picture);
  }
  try {
    picture.Pixels.assign(static_cast<size_t>(PictureWidth) * PictureHeight * 3, 0);
  } catch (const std::bad_alloc&) {
    return false;
  }
  picture.Width = PictureWidth;
  picture.Height = PictureHeight;
  const int tileWidth = Picture->Width(), tileHeight = Picture->Height();
  const size_t pictureRow = static_cast<size_t>(PictureWidth) * 3;
  bool drawn = true;
  std::vector<uint8_t> tilePixels;
  for (int bottom = 0; drawn && bottom < PictureHeight; bottom += tileHeight) {
    for (int left = 0; drawn && left < PictureWidth; left += tileWidth) {
      const PictureTile tile{left, bottom, tileWidth, tileHeight, g_viewportLimit};
      CGLRenderer::SetPictureTile(&tile);
      Window.PaintAll(nullptr);
      glFinish();
      const int width = std::min(tileWidth, PictureWidth - left);
      const int height = std::min(tileHeight, PictureHeight - bottom);
      drawn = Picture->ReadPixels(0, 0, width, height, tilePixels);
      for (int row = 0; drawn && row < height; ++row)
        std::memcpy(picture.Pixels.data() + (bottom + row) * pictureRow + static_cast<size_t>(left) * 3,
                    tilePixels.data() + static_cast<size_t>(row) * width * 3,
                    static_cast<size_t>(width) * 3);
    }
  }
  CGLRenderer::SetPictureTile(nullptr);
  if (!drawn) picture = RgbImage{};
  return drawn;
}

bool COffscreenPass::BeginPrint(int scale) {
  PrinterChosen = false;
  PrinterTarget printer;
  if (!Host().PrintDialog(printer)) return false;
  if (printer.PageWidth <= 0 || printer.PageHeight <= 0 || printer.DotsPerInch <= 0) return false;
  PrinterInfo = printer;
  PrinterInfo.DocumentName = kPrintDocumentName;
  PrinterChosen = true;

  if (!PrintSink().StartDoc(kPrintDocumentName, PrinterInfo)) return false;
  DocumentStarted = true;

  CGLRenderer* renderer = Window.Renderer();
  if (renderer == nullptr || !renderer->IsGLCapable()) return false;
  if (scale == 0) scale = PrintDivisor();
  Window.SetPrintScale(scale);
  if (!CreateOffscreenBitmap(0, 0, scale, true)) return false;
  ReleaseWindowContext();
  if (!renderer->SetupPixelFormat(Picture.get(), true, kBitmapPixelFormatFlags)) return false;
  Window.SetExportSurface(Picture.get(), PictureWidth, PictureHeight);
  if (!Picture->MakeCurrent()) return false;
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  Window.RebuildGL();

  // A blank (white) page to print on.
  Page.Width = PrinterInfo.PageWidth;
  Page.Height = PrinterInfo.PageHeight;
  Page.Pixels.assign(static_cast<size_t>(Page.Width) * Page.Height * 3, 255);
  PageStarted = true;
  return true;
}

void COffscreenPass::EndPrint() {
  const bool switched = Picture != nullptr;
  FreeOffscreen();
  if (Window.GetRenderMode() == kRenderPrint && DocumentStarted) {
    if (PageStarted) PrintSink().PrintPage(Page);
    PrintSink().EndDoc();
  }
  DocumentStarted = false;
  PageStarted = false;
  PrinterChosen = false;
  Page = RgbImage{};
  if (switched) RestoreWindowContext();
}

int COffscreenPass::Print(int scale) {
  if (Window.GetRenderMode() != kRenderIdle || scale < 0) return SetLastErrorCode(ERR_FAILED);
  Window.SetPrintScale(scale);
  Window.SetRenderMode(kRenderPrint);
  Host().SetCursor(CursorShape::Wait);

  bool printed = false;
  if (BeginPrint(scale)) {
    RgbImage picture;
    if (DrawPicture(picture)) {
      StretchOntoPage(picture, Window.GetPrintScale(), Page);
      printed = true;
    }
  }
  EndPrint();

  Host().SetCursor(CursorShape::Arrow);
  Window.SetRenderMode(kRenderIdle);
  return printed ? 0 : SetLastErrorCode(ERR_FAILED);
}

int COffscreenPass::ExportImage(const char* path, int width, int height, bool asJpeg,
                                int qualityLoss) {
  return ExportImage(path, width, height, asJpeg ? ExportFormat::Jpeg : ExportFormat::Bmp,
                     qualityLoss);
}

int COffscreenPass::ExportImage(const char* path, int width, int height, ExportFormat format,
                                int qualityLoss) {
  if (path == nullptr || *path == '\0') return SetLastErrorCode(ERR_CANNOT_CREATE_FILE);
  if (Window.GetRenderMode() != kRenderIdle) return SetLastErrorCode(ERR_FAILED);

  std::string target = path;
  if (!IsPathWithDir(path)) {
    const std::string& directory = ExportDirectory();
    if (!DirectoryExists(directory.c_str())) return SetLastErrorCode(ERR_NO_DEFAULT_DIR);
    if (!directory.empty()) target = directory + "/" + target;
  }
  // The old file stays untouched until a complete new one replaces it.
  if (const int code = CheckCanReplace(target)) return code;

  Window.SetRenderMode(kRenderExport);
  Host().SetCursor(CursorShape::Wait);

  int result = ERR_SUCCESS;
  if (BeginOffscreen(width, height)) {
    RgbImage picture;
    if (!DrawPicture(picture)) {
      result = SetLastErrorCode(ERR_FAILED);
    } else if (format == ExportFormat::Jpeg) {
      CJpegCodec codec;
      result = codec.SaveJpegFile(picture, target.c_str(), 100 - std::clamp(qualityLoss, 0, 100));
    } else if (format == ExportFormat::Png) {
      result = SavePngFile(picture, target.c_str(), Picture->DotsPerInch());
    } else if (!SaveBitmapFile(picture, target.c_str(), Info.BitCount)) {
      // Over the file-size limit counts as a full disk too.
      result = SetLastErrorCode(errno == ENOSPC || errno == EFBIG || errno == EDQUOT
                                    ? ERR_DISK_FULL
                                    : ERR_CANNOT_CREATE_FILE);
    }
  } else {
    result = SetLastErrorCode(ERR_FAILED);
  }
  EndOffscreen();

  Host().SetCursor(CursorShape::Arrow);
  Window.SetRenderMode(kRenderIdle);
  return result;
}

int Print(CChartWindow& window, int scale) {
  COffscreenPass pass(window);
  return pass.Print(scale);
}

int ExportImage(CChartWindow& window, const char* path, int width, int height, bool asJpeg,
                int qualityLoss) {
  COffscreenPass pass(window);
  return pass.ExportImage(path, width, height, asJpeg, qualityLoss);
}

int ExportImageOn(COffscreenSurface& sharedSurface, CChartWindow& window, const char* path,
                  int width, int height, bool asJpeg, int qualityLoss) {
  COffscreenPass pass(window, sharedSurface);
  return pass.ExportImage(path, width, height, asJpeg, qualityLoss);
}

int ExportImage(CChartWindow& window, const char* path, int width, int height, ExportFormat format,
                int qualityLoss) {
  COffscreenPass pass(window);
  return pass.ExportImage(path, width, height, format, qualityLoss);
}

int ExportImageOn(COffscreenSurface& sharedSurface, CChartWindow& window, const char* path,
                  int width, int height, ExportFormat format, int qualityLoss) {
  COffscreenPass pass(window, sharedSurface);
  return pass.ExportImage(path, width, height, format, qualityLoss);
}
