// The text engine of the chart: an element that owns a font and draws text into the GL scene with
// per-character bitmap display lists. Axis labels, data labels, notes, titles and the legend all
// draw through it. A bare string element draws nothing by itself; its owner calls the text
// operations.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "core/Element.h"
#include "platform/LogFont.h"
#include "render/GlyphAtlas.h"

class CChartArchive;
class CGLRenderer;
class CPropertyPage;
class CPropertySheet;
class CTextListFontPage;
class IFont;
class IFontRasterizer;
struct TextPageData;

class CStringElement : public CElement {
 public:
  static constexpr int kListCount = 256;

  CStringElement(int32_t typeId, const RelativeRectangle& relRect, CChartNode* parent,
                 CChartRoot* chart);
  ~CStringElement() override;

  int Serialize(CChartArchive& ar) override;
  bool IsKindOf(int32_t classId) const override;
  // Times New Roman, default height, normal weight; allocates the glyph lists.
  void Initialize() override;
  int DisablePages() override;
  void EnablePages() override;
  // After a new GL context: the old list ids mean nothing any more.
  void RecreateResources() override;
  void BindTexture(CGLRenderer* renderer) override;
  void AddPropertyPages(CPropertySheet* sheet) override;
  int ApplyPropertyPage(CPropertyPage* page, int apply) override;
  void ReleasePropertyPages() override;
  void GetName(char* buffer, size_t max) const override;
  int SerializeShared(CChartArchive& ar, CElement* other) override;

  // Font. Heights are in points.
  void SetFont(const LogFont& font);
  const LogFont& GetFont() const { return Font; }
  void SetFontHeight(int32_t points);
  int32_t GetFontHeight() const { return Font.Height; }
  // A smaller height (points) to draw the text at, for a box that cannot give the text the room
  // its font asks for; 0 draws at the font's own. The font keeps its height.
  void LimitDrawnHeight(int32_t points);
  // The height the text is drawn and measured at: the font's, or the limit when that is smaller.
  int32_t DrawnFontHeight() const;
  // Point height to pixels of the device drawn into (see the .cpp for which device).
  int PointsToPixels(int32_t points) const;

  void SetAutoSize(int32_t on) { AutoSize = on; }
  int32_t GetAutoSize() const { return AutoSize; }
  void SetCenterHorizontally(int32_t on) { CenterHorizontally = on; }
  int32_t GetCenterHorizontally() const { return CenterHorizontally; }
  void SetCenterVertically(int32_t on) { CenterVertically = on; }
  int32_t GetCenterVertically() const { return CenterVertically; }
  void SetVerticalText(int32_t on) { VerticalText = on; }
  int32_t GetVerticalText() const { return VerticalText; }
  // Which text page the element offers: the text-and-font page or the text-list-and-font page.
  void SetTextPages(int32_t fontPageOn, int32_t textPageOn) {
    FontPageOn = fontPageOn;
    TextPageOn = textPageOn;
  }
  CPropertyPage* GetStringPage() const { return StringPage; }
  // Tab title of the next text page added ("Font" when none is set); used once.
  void SetPageTitle(const char* title);

  // Font scaling with the chart: the owner stores the font height per unit of its reference
  // length when the user applies a font, and scales with the current length before drawing.
  void ScaleFont(double length);
  void SetFontScale(double length);
  float GetFontScale() const { return FontScale; }

  // Drawing. Scene coordinates are in the current model-view space.
  void DrawTextAt(CGLRenderer* scene, const char* text, double x, double y, double z);
  // (x0, x1, y0, y1) = left, right, bottom, top in scene units; (l, t, r, b) the same rectangle
  // in pixels.
  void DrawTextInRect(CGLRenderer* scene, double x0, double x1, double y0, double y1, int l, int t,
                      int r, int b, const char* text, double z);
  // Baseline start at (x, y, z); text starting outside the viewport is clipped at the window's edge.
  void DrawTextRaw(CGLRenderer* scene, double x, double y, double z, const char* text);
  // Characters stacked top to bottom from (x, y, z); with draw false only the raster position
  // moves (used for measuring).
  void DrawVertical(CGLRenderer* scene, double x, double y, double z, const char* text, bool draw);

  // The window rectangle (y upward; left/bottom inclusive, right/top exclusive) that DrawTextAt
  // would write text into at the scene point; false when the point does not project.
  bool TextWindowRect(CGLRenderer* scene, const char* text, double x, double y, double z,
                      PixelRectangle& rect);

  // Measuring, in pixels of the device drawn into.
  void MeasureText(const char* text, int& cx, int& cy);
  void MeasureVertical(CGLRenderer* scene, const char* text, int& cx, int& cy);
  // Where DrawTextAt starts the text in the window (the point projected, then centred as the
  // element asks) and the text's extent; false when the point cannot be projected.
  bool CentredStart(CGLRenderer* scene, const char* text, double x, double y, double z, int& wx,
                    int& wy, double& wz, int& cx, int& cy);
  // Index of the first text of the largest width; -1 for none.
  int WidestText(const char* const* texts, int n);
  // Largest height below 9/10 of the rectangle at which text fits.
  void FitFontToRect(int l, int t, int r, int b, const char* text);

  // Glyph display lists.
  void AllocateLists();
  void FreeLists();
  void EnsureGlyphLists(const char* text);
  int32_t GetListBase() const { return ListBase; }
  bool IsGlyphBuilt(unsigned char c) const;
  // Characters whose lists are built, in the order they were built.
  const std::string& GetBuiltChars() const { return BuiltChars; }

  int32_t FontScaled = 0;
  LogFont Font{};
  int32_t ListCount = kListCount;
  int32_t ListBase = 0;
  int32_t AutoSize = 0;
  int32_t CenterHorizontally = 1;
  int32_t CenterVertically = 1;
  int32_t VerticalText = 0;
  CPropertyPage* StringPage = nullptr;
  int32_t FontPageOn = 0;
  int32_t TextPageOn = 0;
  float FontScale = 1.0f;

 protected:
  // The element's font at its pixel height, or null when no font can be had. The font is kept
  // while the request stays the same (measuring many labels must not open the font file each time).
  IFont* PixelFont() const;
  // The font as PixelFont asks for it: its height in pixels.
  LogFont PixelRequest() const;
  // The own level of the persisted form (without the element level below it).
  int SerializeStringLevel(CChartArchive& ar);
  // The text page while a sheet is open, when it is the text-list kind; null otherwise.
  CTextListFontPage* StringListPage() const;
  // The text page's current data; false when no text page is open.
  bool GetStringPageData(TextPageData& data) const;
  // The scene rectangle as one quad at depth z (the pick shape of flat text furniture).
  void DrawSceneQuad(double z) const;
  // Fills the text page's data from the element's fields.
  void FillTextPageData(TextPageData& data) const;

 private:
  mutable std::unique_ptr<IFont> KeptFont;
  mutable LogFont KeptRequest{};
  mutable int KeptDotsPerInch = 0;
  mutable const IFontRasterizer* KeptRasterizer = nullptr;
  // What the last FitFontToRect fitted, and the font it chose.
  struct FitRecord {
    std::string Text;
    PixelRectangle Rect;
    LogFont Font, Pixels;
    int DotsPerInch = 0;
    const IFontRasterizer* Rasterizer = nullptr;
    bool Valid = false;
  } LastFit;

  void ClearBuiltChars() {
    BuiltChars.clear();
    AtlasTried = false;
  }
  // Draws text whose pen starts at the scene point: anti-aliased through the atlas, or as bitmaps
  // from a raster position when no atlas could be made for the font.
  void DrawGlyphRun(const char* text, double x, double y, double z);
  void DeleteLists();
  // Sets the raster position of each character of a vertical text in turn (drawing it with
  // draw); end := the window position of the last character. False when nothing could be walked.
  bool WalkVertical(CGLRenderer* scene, double x, double y, double z, const char* text, bool draw,
                    int& endX, int& endY);

  std::string BuiltChars;
  int32_t DrawnHeightLimit = 0;
  // The glyphs of the current font; tried once per font (a font too large for any texture is
  // drawn as bitmaps).
  std::shared_ptr<const CGlyphAtlas> Atlas;  // shared with the window's text of the same font
  bool AtlasTried = false;
  std::string PendingPageTitle;
  bool StringPageIsList = false;
};
