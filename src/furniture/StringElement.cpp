#include "furniture/StringElement.h"

#include <GL/gl.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "base/Errors.h"
#include "core/ChartContext.h"
#include "core/ClassIds.h"
#include "pages/PropertySheet.h"
#include "pages/TextFontPages.h"
#include "persist/Archive.h"
#include "platform/FontRasterizer.h"
#include "platform/GLSurface.h"
#include "platform/PixelScale.h"
#include "render/Colors.h"
#include "render/GLRenderer.h"
#include "render/RenderQuality.h"

namespace {

constexpr int kDefaultDotsPerInch = 96;
// Pixel heights beyond this are clamped before a font is made: a corrupt template must not ask
// the rasterizer for glyphs of absurd size.
constexpr int kMaxPixelHeight = 2048;

// a * b / c rounded half away from zero, as the classic MulDiv; 0 for c == 0 or overflow.
int MulDiv(int a, int b, int c) {
  if (c == 0) return 0;
  const long long product = static_cast<long long>(a) * b;
  long long q = product / c;
  const long long r = product % c;
  if (2 * std::llabs(r) >= std::llabs(static_cast<long long>(c)))
    q += ((product < 0) != (c < 0)) ? -1 : 1;
  if (q > INT_MAX || q < INT_MIN) return 0;
  return static_cast<int>(q);
}

// floor(v + 0.5) held in an int; false for values no int holds (NaN included).
bool RoundToInt(double v, int32_t& out) {
  const double r = std::floor(v + 0.5);
  if (!std::isfinite(r) || r < static_cast<double>(INT_MIN) || r > static_cast<double>(INT_MAX))
    return false;
  out = static_cast<int32_t>(r);
  return true;
}

int DotsOrDefault(int dpi) { return dpi > 0 ? dpi : kDefaultDotsPerInch; }

// Dots per inch of the window's own surface for the chart as designed: a screen the toolkit
// scales has more dots per inch, but the lengths that scaled fonts are measured from have grown
// with its pixels already.
int WindowDotsPerInch(const IChartWindow* window) {
  const IGLSurface* surface = window ? window->Surface() : nullptr;
  if (surface == nullptr) return kDefaultDotsPerInch;
  const double dots = DotsOrDefault(surface->DotsPerInch()) / ValidPixelScale(surface->PixelScale());
  return std::max(1, static_cast<int>(std::lround(dots)));
}

// Dots per inch of what is drawn into now: the export or print surface in modes 3 to 5, the
// window otherwise.
int DrawingDotsPerInch(const IChartWindow* window) {
  if (window == nullptr) return kDefaultDotsPerInch;
  const IGLSurface* surface = window->DrawSurface();
  if (surface == nullptr) surface = window->Surface();
  return surface ? DotsOrDefault(surface->DotsPerInch()) : kDefaultDotsPerInch;
}

}  // namespace

CStringElement::CStringElement(int32_t typeId, const RelativeRectangle& relRect, CChartNode* parent,
                               CChartRoot* chart)
    : CElement(typeId, relRect, parent, chart) {
  TexturePageOn = 0;
  FillOption = 1;
  BuiltChars.reserve(kListCount);
}

CStringElement::~CStringElement() {
  // The base destructor releases only the base pages.
  delete StringPage;
  StringPage = nullptr;
  FreeLists();
}

bool CStringElement::IsKindOf(int32_t classId) const {
  return classId == kClassStringElement || CElement::IsKindOf(classId);
}

void CStringElement::GetName(char* buffer, size_t max) const {
  CopyName(buffer, max, "String Element");
}

void CStringElement::Initialize() {
  LogFont font;
  font.Height = 0;
  font.Width = 0;
  font.Escapement = 0;
  font.Orientation = 0;
  font.Weight = FW_NORMAL;
  font.CharSet = 1;  // default character set
  SetFaceName(font, "Times New Roman");
  SetFont(font);
  AllocateLists();
  EnablePages();
}

// --- persistence -------------------------------------------------------------------------------

int CStringElement::SerializeStringLevel(CChartArchive& ar) {
  if (!ar.IsPropertiesOnly()) {
    ar.SerializeInt(AutoSize);
    ar.SerializeInt(CenterHorizontally);
    ar.SerializeInt(CenterVertically);
    ar.SerializeInt(FontPageOn);
    ar.SerializeInt(TextPageOn);
    ar.SerializeInt(VerticalText);
  }
  ar.SerializeInt(FontScale);
  uint8_t bytes[kLogFontBytes] = {};
  if (ar.IsStoring()) {
    LogFontToBytes(Font, bytes);
    ar.SerializeBytes(bytes, kLogFontBytes);
  } else {
    ar.SerializeBytes(bytes, kLogFontBytes);
    LogFontFromBytes(bytes, Font);
    // The font may have changed: glyphs are rebuilt on demand.
    ClearBuiltChars();
    if (!std::isfinite(FontScale)) FontScale = 1.0f;
  }
  return 0;
}

int CStringElement::Serialize(CChartArchive& ar) {
  const int result = SerializeStringLevel(ar);
  if (result != 0) return result;
  return CElement::Serialize(ar);
}

int CStringElement::SerializeShared(CChartArchive& ar, CElement* other) {
  if (other != nullptr && other->IsKindOf(kClassStringElement))
    return CStringElement::Serialize(ar);
  return CElement::SerializeShared(ar, other);
}

// --- font --------------------------------------------------------------------------------------

void CStringElement::SetFont(const LogFont& font) {
  uint8_t current[kLogFontBytes];
  uint8_t wanted[kLogFontBytes];
  LogFontToBytes(Font, current);
  LogFontToBytes(font, wanted);
  if (std::memcmp(current, wanted, kLogFontBytes) != 0 ||
      std::strcmp(Font.FaceName, font.FaceName) != 0) {
    ClearBuiltChars();
    Font = font;
    Font.FaceName[kLogFontFaceSize - 1] = '\0';
  }
}

void CStringElement::SetFontHeight(int32_t points) {
  if (points != Font.Height) {
    Font.Height = points;
    ClearBuiltChars();
  }
}

void CStringElement::LimitDrawnHeight(int32_t points) {
  const int32_t before = DrawnFontHeight();
  DrawnHeightLimit = std::max<int32_t>(points, 0);
  if (DrawnFontHeight() != before) ClearBuiltChars();
}

int32_t CStringElement::DrawnFontHeight() const {
  return DrawnHeightLimit > 0 && DrawnHeightLimit < Font.Height ? DrawnHeightLimit : Font.Height;
}

int CStringElement::PointsToPixels(int32_t points) const {
  IChartWindow* window = GetWindow();
  if (window == nullptr) return MulDiv(points, kDefaultDotsPerInch, 72);
  if (FontScaled != 0) return MulDiv(points, WindowDotsPerInch(window), 72);
  int pixels = MulDiv(points, DrawingDotsPerInch(window), 72);
  if (window->GetRenderMode() == kRenderPrint && window->GetPrintScale() > 0)
    pixels /= window->GetPrintScale();
  return pixels;
}

LogFont CStringElement::PixelRequest() const {
  LogFont request = Font;
  request.Height = std::clamp(PointsToPixels(DrawnFontHeight()), -kMaxPixelHeight, kMaxPixelHeight);
  return request;
}

IFont* CStringElement::PixelFont() const {
  const LogFont request = PixelRequest();
  const int dpi = DrawingDotsPerInch(GetWindow());
  IFontRasterizer& rasterizer = FontRasterizer();
  if (KeptFont && KeptRequest == request && KeptDotsPerInch == dpi && KeptRasterizer == &rasterizer)
    return KeptFont.get();
  KeptFont = rasterizer.CreateFont(request, dpi);
  KeptRequest = request;
  KeptDotsPerInch = dpi;
  KeptRasterizer = &rasterizer;
  return KeptFont.get();
}

void CStringElement::ScaleFont(double length) {
  if (AutoSize != 0) {
    FontScaled = 0;
    return;
  }
  int32_t height = 0;
  if (RoundToInt(length * FontScale, height)) SetFontHeight(height);
  FontScaled = 1;
}

void CStringElement::SetFontScale(double length) {
  // A zero or unusable reference length keeps the scale (no division by zero).
  if (!(std::fabs(length) > 0.0) || !std::isfinite(length)) return;
  const double scale = Font.Height / length;
  if (std::isfinite(scale)) FontScale = static_cast<float>(scale);
}

// --- glyph display lists -----------------------------------------------------------------------

void CStringElement::DeleteLists() {
  if (ListBase == 0) return;
  IChartWindow* window = GetWindow();
  CGLRenderer* renderer = window ? window->Renderer() : nullptr;
  // Ids handed out without GL are counter values, not lists.
  if (renderer != nullptr && renderer->IsGLCapable()) {
    glDeleteLists(static_cast<GLuint>(ListBase), ListCount);
  }
  Atlas.reset();
  ListBase = 0;
}

void CStringElement::AllocateLists() {
  DeleteLists();
  ClearBuiltChars();
  IChartWindow* window = GetWindow();
  if (window == nullptr) return;
  ListBase = window->AllocateDisplayLists(ListCount);
}

void CStringElement::FreeLists() {
  ClearBuiltChars();
  DeleteLists();
}

void CStringElement::RecreateResources() {
  // The lists of the old context are gone with it; never delete ids of the new one.
  ClearBuiltChars();
  Atlas.reset();
  ListBase = 0;
  AllocateLists();
}

bool CStringElement::IsGlyphBuilt(unsigned char c) const {
  return BuiltChars.find(static_cast<char>(c)) != std::string::npos;
}

void CStringElement::EnsureGlyphLists(const char* text) {
  if (text == nullptr) return;
  if (ListBase == 0) AllocateLists();
  if (ListBase == 0) return;
  std::string collected;
  for (const char* p = text; *p != '\0'; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (!IsGlyphBuilt(c) && collected.find(static_cast<char>(c)) == std::string::npos)
      collected.push_back(static_cast<char>(c));
  }
  if (collected.empty()) return;
  BuiltChars += collected;

  IChartWindow* window = GetWindow();
  CGLRenderer* renderer = window ? window->Renderer() : nullptr;
  if (renderer == nullptr || !renderer->IsGLCapable()) return;
  if (!AtlasTried) {
    // Every glyph of the font at once; a font change clears the characters built, so all are
    // built again from the new atlas.
    AtlasTried = true;
    Atlas.reset();
    const IFont* font = CurrentRenderQuality().SmoothText ? PixelFont() : nullptr;
    Atlas = font != nullptr ? window->GlyphAtlases().Find(KeptRequest, KeptDotsPerInch,
                                                          KeptRasterizer, *font)
                            : nullptr;
  }
  if (Atlas != nullptr) {
    Atlas->CompileLists(static_cast<GLuint>(ListBase),
                       reinterpret_cast<const unsigned char*>(collected.data()),
                       static_cast<int>(collected.size()));
    return;
  }
  const LogFont request = PixelRequest();
  renderer->BuildFontBitmaps(
      FontRasterizer(), request, DrawingDotsPerInch(window), static_cast<GLuint>(ListBase),
      reinterpret_cast<const unsigned char*>(collected.data()), static_cast<int>(collected.size()));
}

// --- measuring ---------------------------------------------------------------------------------

void CStringElement::MeasureText(const char* text, int& cx, int& cy) {
  cx = 1;
  cy = 1;
  IFont* font = PixelFont();
  if (!font || text == nullptr) return;
  const TextSize size = font->Extent(text, static_cast<int>(std::strlen(text)));
  const TextMetrics metrics = font->Metrics();
  cx = std::max(size.cx, 1);
  cy = std::max(size.cy - 2 * metrics.Descent, 1);
}

int CStringElement::WidestText(const char* const* texts, int n) {
  if (texts == nullptr || n <= 0) return -1;
  IFont* font = PixelFont();
  int best = -1;
  int bestWidth = 0;
  for (int i = 0; i < n; ++i) {
    if (texts[i] == nullptr) continue;
    const int width = font ? font->Extent(texts[i], static_cast<int>(std::strlen(texts[i]))).cx : 0;
    if (best < 0 || width > bestWidth) {
      best = i;
      bestWidth = width;
    }
  }
  return best;
}

void CStringElement::FitFontToRect(int l, int t, int r, int b, const char* text) {
  // The same text in the same rectangle and font as the last fit keeps its height: the search
  // measures the text at several sizes, each a font of its own.
  const int dpi = DrawingDotsPerInch(GetWindow());
  const IFontRasterizer* rasterizer = &FontRasterizer();
  const auto sameFit = [&] {
    return LastFit.Valid && LastFit.Text == text && LastFit.Rect.Left == l &&
           LastFit.Rect.Top == t && LastFit.Rect.Right == r && LastFit.Rect.Bottom == b &&
           LastFit.Font == Font && LastFit.Pixels == PixelRequest() &&
           LastFit.DotsPerInch == dpi && LastFit.Rasterizer == rasterizer;
  };
  if (sameFit()) return;
  const int32_t before = Font.Height;
  // 9/10 of a side, without overflow for rectangles at the int limits (a damaged template) and
  // no larger than any surface, which also bounds the search below.
  auto nineTenths = [](int from, int to) {
    constexpr int64_t kLargestSide = 32768;
    return static_cast<int>(std::clamp<int64_t>((int64_t{to} - from) * 9 / 10, -kLargestSide,
                                                kLargestSide));
  };
  const int w9 = nineTenths(l, r);
  const int h9 = nineTenths(t, b);
  // An unset height (0, the font's default size) searches up from the smallest size; from it the
  // search below could only go down, and a new title would show at 2 until its next draw.
  if (w9 <= 2 || h9 <= 2 || Font.Height < 2) Font.Height = 2;

  auto fits = [&](int& cx, int& cy) {
    MeasureText(text, cx, cy);
    return cy <= h9 && cx <= w9;
  };
  int cx = 0, cy = 0;
  int32_t lo = 0, hi = 0;
  if (!fits(cx, cy)) {
    lo = 2;
    hi = Font.Height;
  } else {
    lo = std::max<int32_t>(Font.Height, 2);
    hi = h9;
  }
  while (hi > lo + 1) {
    const int32_t mid = static_cast<int32_t>((static_cast<int64_t>(hi) + lo) / 2);
    Font.Height = mid;
    if (fits(cx, cy))
      lo = mid;
    else
      hi = mid;
  }
  Font.Height = lo;
  if (Font.Height != before) ClearBuiltChars();
  LastFit = FitRecord{text, PixelRectangle{l, t, r, b}, Font, PixelRequest(), dpi, rasterizer, true};
}

// --- drawing -----------------------------------------------------------------------------------

void CStringElement::DrawTextRaw(CGLRenderer* scene, double x, double y, double z,
                                 const char* text) {
  if (text == nullptr) return;
  if (VerticalText != 0 && AutoSize == 0) {
    DrawVertical(scene, x, y, z, text, true);
    return;
  }
  EnsureGlyphLists(text);
  if (ListBase == 0) return;
  // The raster colour is taken through lighting, and bitmap fragments are textured like any
  // other: neither must touch the text colour.
  glPushAttrib(GL_ENABLE_BIT);
  glDisable(GL_LIGHTING);
  glDisable(GL_TEXTURE_2D);
  DrawGlyphRun(text, x, y, z);
  glPopAttrib();
}

void CStringElement::DrawGlyphRun(const char* text, double x, double y, double z) {
  if (ListBase == 0) return;
  if (Atlas != nullptr) {
    const IChartWindow* window = GetWindow();
    Atlas->DrawText(static_cast<GLuint>(ListBase), text, x, y, z, window && window->IsPicking());
  } else if (CGLRenderer::SetRasterPos(x, y, z)) {
    CGLRenderer::CallTextLists(static_cast<GLuint>(ListBase), text);
  }
}

void CStringElement::DrawTextInRect(CGLRenderer* scene, double x0, double x1, double y0, double y1,
                                    int l, int t, int r, int b, const char* text, double z) {
  if (text == nullptr) return;
  if (AutoSize != 0) FitFontToRect(l, t, r, b, text);
  double dx = 0.0;
  double dy = 0.0;
  if (CenterHorizontally != 0 || CenterVertically != 0) {
    int cx = 1, cy = 1;
    if (VerticalText != 0)
      MeasureVertical(scene, text, cx, cy);
    else
      MeasureText(text, cx, cy);
    // An empty pixel rectangle has no scale to centre by.
    // In doubles: a rectangle at the int limits (a damaged template) must not overflow.
    const double width = static_cast<double>(r) - l, height = static_cast<double>(b) - t;
    if (CenterHorizontally != 0 && r != l) dx = (width - cx) * (x1 - x0) * 0.5 / width;
    if (CenterVertically != 0 && b != t) dy = (height - cy) * (y1 - y0) * 0.5 / height;
  }
  DrawTextRaw(scene, x0 + dx, y0 + dy, z, text);
}

bool CStringElement::CentredStart(CGLRenderer* scene, const char* text, double x, double y,
                                 double z, int& wx, int& wy, double& wz, int& cx, int& cy) {
  if (!scene->Project(x, y, z, wx, wy, wz)) return false;
  if (VerticalText != 0)
    MeasureVertical(scene, text, cx, cy);
  else
    MeasureText(text, cx, cy);
  if (CenterHorizontally != 0) wx -= cx / 2;
  // Window y counts upward. A vertical column grows downward from its start, so the start goes
  // up by half the column; a horizontal line grows upward from its baseline, so the baseline goes
  // down by half the text height.
  if (CenterVertically != 0) wy += VerticalText != 0 ? cy / 2 : -(cy / 2);
  return true;
}

void CStringElement::DrawTextAt(CGLRenderer* scene, const char* text, double x, double y,
                                double z) {
  if (text == nullptr) return;
  if ((CenterHorizontally != 0 || CenterVertically != 0) && scene != nullptr) {
    int wx = 0, wy = 0, cx = 1, cy = 1;
    double wz = 0.0;
    if (CentredStart(scene, text, x, y, z, wx, wy, wz, cx, cy)) {
      double ux = 0.0, uy = 0.0, uz = 0.0;
      if (scene->Unproject(wx, wy, wz, ux, uy, uz)) {
        x = ux;
        y = uy;
        z = uz;
      }
    }
  }
  DrawTextRaw(scene, x, y, z, text);
}

bool CStringElement::TextWindowRect(CGLRenderer* scene, const char* text, double x, double y,
                                    double z, PixelRectangle& rect) {
  if (text == nullptr || scene == nullptr) return false;
  int wx = 0, wy = 0, cx = 1, cy = 1;
  double wz = 0.0;
  if (!CentredStart(scene, text, x, y, z, wx, wy, wz, cx, cy)) return false;
  // Here Top is the upper edge in window rows, which count upward.
  if (VerticalText != 0) {
    // A column of glyphs, each centred in a cell of the font's average width from the start; the
    // first stands its ascent above the start, the walk ends at the last one's foot.
    int width = cx, rise = 0;
    if (IFont* font = PixelFont()) {
      const TextMetrics metrics = font->Metrics();
      width = std::max(cx, metrics.AveCharWidth);
      rise = std::max(metrics.Ascent, 0);
    }
    rect = PixelRectangle{wx, wy + rise, wx + width, wy - cy};
  } else {
    rect = PixelRectangle{wx, wy + cy, wx + cx, wy};
  }
  return true;
}

void CStringElement::DrawVertical(CGLRenderer* scene, double x, double y, double z,
                                  const char* text, bool draw) {
  int endX = 0, endY = 0;
  WalkVertical(scene, x, y, z, text, draw, endX, endY);
}

bool CStringElement::WalkVertical(CGLRenderer* scene, double x, double y, double z,
                                  const char* text, bool draw, int& endX, int& endY) {
  if (text == nullptr || scene == nullptr) return false;
  EnsureGlyphLists(text);
  IFont* font = PixelFont();
  if (!font) return false;
  const TextMetrics metrics = font->Metrics();
  const int pixelHeight = PixelRequest().Height;

  int wx = 0, wy = 0;
  double wz = 0.0;
  if (!scene->Project(x, y, z, wx, wy, wz)) return false;
  // Far outside any surface (a damaged template) nothing is drawn, and the walk below stays far
  // from the int limits.
  constexpr int kFarOff = 1 << 24;
  if (wx < -kFarOff || wx > kFarOff || wy < -kFarOff || wy > kFarOff) return false;
  endX = wx;
  endY = wy;

  glPushAttrib(GL_ENABLE_BIT);
  glDisable(GL_LIGHTING);
  glDisable(GL_TEXTURE_2D);
  for (const char* p = text; *p != '\0'; ++p) {
    const unsigned char ch = static_cast<unsigned char>(*p);
    GlyphBitmap glyph;
    // A space has no black box: it takes the room of an "o".
    if (!font->Glyph(ch == ' ' ? static_cast<unsigned char>('o') : ch, glyph)) break;
    const int wyc = wy + metrics.Ascent - glyph.OriginY;
    const int wxc = wx - static_cast<int>(std::trunc(
                             glyph.OriginX - (metrics.AveCharWidth - glyph.BlackBoxX) * 0.5));
    endX = wxc;
    endY = wyc;
    double ux = 0.0, uy = 0.0, uz = 0.0;
    if (scene->Unproject(wxc, wyc, wz, ux, uy, uz)) {
      if (draw) {
        const char one[2] = {static_cast<char>(ch), '\0'};
        DrawGlyphRun(one, ux, uy, uz);
      }
    }
    wy -= glyph.BlackBoxY + std::abs(pixelHeight / 7);
    if (wy < -kFarOff) break;
  }
  glPopAttrib();
  return true;
}

void CStringElement::MeasureVertical(CGLRenderer* scene, const char* text, int& cx, int& cy) {
  cx = 1;
  cy = 1;
  if (scene == nullptr || text == nullptr) return;
  int startX = 0, startY = 0;
  double startZ = 0.0;
  if (!scene->Project(0.0, 0.0, 0.0, startX, startY, startZ)) return;
  int endX = startX, endY = startY;
  if (!WalkVertical(scene, 0.0, 0.0, 0.0, text, false, endX, endY)) return;
  cx = std::max(endX - startX, 1);
  cy = std::max(startY - endY, 1);
}

void CStringElement::DrawSceneQuad(double z) const {
  glBegin(GL_QUADS);
  glVertex3d(GLRect.XLeft, GLRect.YBottom, z);
  glVertex3d(GLRect.XRight, GLRect.YBottom, z);
  glVertex3d(GLRect.XRight, GLRect.YTop, z);
  glVertex3d(GLRect.XLeft, GLRect.YTop, z);
  glEnd();
}

void CStringElement::BindTexture(CGLRenderer* renderer) {
  CElement::BindTexture(renderer);
  glDisable(GL_TEXTURE_2D);
}

// --- pages -------------------------------------------------------------------------------------

int CStringElement::DisablePages() {
  FontPageOn = 0;
  TexturePageOn = 0;
  SizeMovePageOn = 0;
  LightPageOn = 0;
  LinePatternPageOn = 0;
  return 0;
}

void CStringElement::EnablePages() {}

void CStringElement::SetPageTitle(const char* title) { PendingPageTitle = title ? title : ""; }

void CStringElement::FillTextPageData(TextPageData& data) const {
  data.Font = Font;
  data.Color = PackColor(TextColor[0], TextColor[1], TextColor[2]);
  data.Caption[0] = '\0';
  data.Text[0] = '\0';
  data.DisableBits = 0;
  data.Horizontal = VerticalText == 0 ? 1 : 0;
  data.AutoSize = AutoSize;
  data.VerticalCenter = CenterVertically;
  data.HorizontalCenter = CenterHorizontally;
}

void CStringElement::AddPropertyPages(CPropertySheet* sheet) {
  if (FontPageOn == 0 && TextPageOn == 0) return;
  TextPageData data;
  FillTextPageData(data);
  const std::string title = PendingPageTitle.empty() ? std::string("Font") : PendingPageTitle;
  PendingPageTitle.clear();
  delete StringPage;
  StringPage = nullptr;
  // StringPage is known before the hook runs, so subclasses can tell their text page apart.
  if (TextPageOn != 0) {
    auto* listPage = new CTextListFontPage(title.c_str());
    StringPage = listPage;
    StringPageIsList = true;
    OnInitPage(listPage, &data);
    listPage->SetData(data);
  } else {
    auto* fontPage = new CTextFontPage(title.c_str());
    StringPage = fontPage;
    StringPageIsList = false;
    OnInitPage(fontPage, &data);
    fontPage->SetData(data);
  }
  if (sheet != nullptr) sheet->AddPage(StringPage);
  CElement::AddPropertyPages(sheet);
}

int CStringElement::ApplyPropertyPage(CPropertyPage* page, int apply) {
  if (page == nullptr || page != StringPage) return CElement::ApplyPropertyPage(page, apply);
  // An edited text or font is an unsaved change like any other page's.
  if (IChartWindow* window = GetWindow()) window->SetModified(1);
  TextPageData data;
  GetStringPageData(data);
  const int hook = OnApplyPage(page, &data, apply);
  if (hook != 0) return hook;
  SetFont(data.Font);
  float r = 0.0f, g = 0.0f, b = 0.0f;
  UnpackColor(data.Color, r, g, b);
  TextColor[0] = r;
  TextColor[1] = g;
  TextColor[2] = b;
  AutoSize = data.AutoSize;
  CenterVertically = data.VerticalCenter;
  CenterHorizontally = data.HorizontalCenter;
  VerticalText = data.Horizontal == 0 ? 1 : 0;
  const int after = AfterApplyPage(page, apply);
  if (after == 0 && apply != 0 && Chart != nullptr) Chart->Redraw();
  return after;
}

CTextListFontPage* CStringElement::StringListPage() const {
  return StringPage != nullptr && StringPageIsList ? static_cast<CTextListFontPage*>(StringPage)
                                                   : nullptr;
}

bool CStringElement::GetStringPageData(TextPageData& data) const {
  if (StringPage == nullptr) return false;
  data = StringPageIsList ? static_cast<CTextListFontPage*>(StringPage)->GetData()
                          : static_cast<CTextFontPage*>(StringPage)->GetData();
  return true;
}

void CStringElement::ReleasePropertyPages() {
  delete StringPage;
  StringPage = nullptr;
  CElement::ReleasePropertyPages();
}
