/*
 * Gives each data point's element its identity, tooltip, label, archive record and property pages,
 * while the point's look stays in the data source. Opening the pages copies that look into the
 * element's fields; applying them writes the fields back through the data address, which is kept
 * apart from the identity pair. Texture ids are counted references: the element's own id is a
 * borrowed view, except between an applied texture page and its write-back, when it carries a
 * reference that must be handed over or given back. The group reached through the parent supplies
 * the data source, the label writer and the transparent pass, so most methods cope with a missing
 * group.
 */
#include "series/DataElement.h"

#include <GL/gl.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "base/Errors.h"
#include "core/ChartContext.h"
#include "core/FaceFill.h"
#include "model/DataSource.h"
#include "series/SeriesGroup.h"
#include "furniture/StringElement.h"
#include "pages/LinePatternPage.h"
#include "pages/PropertySheet.h"
#include "pages/TextFontPages.h"
#include "pages/TexturePage.h"
#include "persist/Archive.h"
#include "render/Colors.h"
#include "render/GLRenderer.h"

namespace {

// Opacity of a transparent element's faces.
constexpr float kTransparentAlpha = 0.5f;

// Removes the zeros at the end of the decimals; the decimal point stays.
void StripTrailingZeros(std::string& digits) {
  const size_t point = digits.find('.');
  if (point == std::string::npos) return;
  // Stops just behind the point: "12.500" becomes "12.5" and "16.000" becomes "16.".
  size_t end = digits.size();
  while (end > point + 1 && digits[end - 1] == '0') --end;
  digits.resize(end);
}

}  // namespace

void FormatToolTipNumber(double value, char* buffer, size_t max) {
  if (buffer == nullptr || max == 0) return;
  std::string text;
  if (std::isnan(value)) {
    text = "nan";
  } else if (std::isinf(value)) {
    text = value < 0 ? "-inf" : "inf";
  } else {
    if (value == 0.0) value = 0.0;  // no "-0."
    char scratch[400];
    // The exponent after rounding to five significant digits decides the notation.
    std::snprintf(scratch, sizeof scratch, "%.4e", value);
    // What follows the 'e' is a signed number, so "1.2346e+02" gives exponent 2.
    const char* e = std::strchr(scratch, 'e');
    const int exponent = e != nullptr ? std::atoi(e + 1) : 0;
    // Rounding comes first because it can raise the exponent: 99999.6 has exponent 4 but rounds to
    // 1.0000e+05, so it leaves fixed notation and ends as "1.e+005".
    if (exponent >= -1 && exponent <= 4) {
      // With exponent 2, 123.456 gets two decimals: "123.46". The # flag keeps the point when no
      // decimals are left, so 12345 gives "12345.".
      std::snprintf(scratch, sizeof scratch, "%#.*f", 4 - exponent, value);
      text = scratch;
      StripTrailingZeros(text);
    } else {
      // Keeps only the digits before the 'e'. The exponent is written anew with at least three
      // digits, since printf itself may use two: 0.05 goes from "5.0000e-02" to "5." and then
      // "5.e-002".
      text.assign(scratch, e != nullptr ? static_cast<size_t>(e - scratch) : std::strlen(scratch));
      StripTrailingZeros(text);
      char tail[16];
      std::snprintf(tail, sizeof tail, "e%c%03d", exponent < 0 ? '-' : '+', std::abs(exponent));
      text += tail;
    }
  }
  CopyName(buffer, max, text.c_str());
}

// ---- construction and identity ----------------------------------------------------------------

CDataElement::CDataElement(int32_t typeId, const RelativeRectangle& relRect, CChartNode* parent,
                           CChartRoot* chart)
    : CElement(typeId, relRect, parent, chart) {}

// The id is borrowed from the data source, so it is cleared before the base destructor runs and
// could take it for a reference of the element's own.
CDataElement::~CDataElement() { TextureId = 0; }

bool CDataElement::IsKindOf(int32_t classId) const {
  return classId == kClassDataElement || CElement::IsKindOf(classId);
}

void CDataElement::GetName(char* buffer, size_t max) const {
  CopyName(buffer, max, "Data Element");
}

void CDataElement::GetInstanceSuffix(char* buffer, size_t max) const {
  char suffix[64];
  std::snprintf(suffix, sizeof suffix, "  Series = %d, Position = %d",
                static_cast<int>(SeriesIndex), static_cast<int>(PointIndex));
  AppendName(buffer, max, suffix);
}

void CDataElement::GetToolTipText(char* buffer, size_t max) const {
  if (buffer == nullptr || max == 0) return;
  char number[64];
  FormatToolTipNumber(Value, number, sizeof number);
  CopyName(buffer, max, "Value = ");
  AppendName(buffer, max, number);
}

CSeriesGroup* CDataElement::GetSeriesGroup() const {
  // The kind check has to come before the static_cast, which tests nothing itself. A parent that
  // is the element itself counts as no group.
  return Parent != nullptr && Parent != this && Parent->IsKindOf(kClassSeriesGroup)
             ? static_cast<CSeriesGroup*>(Parent)
             : nullptr;
}

CDataSource* CDataElement::GetDataSource() const {
  CSeriesGroup* group = GetSeriesGroup();
  return group != nullptr ? group->GetDataSource() : nullptr;
}

bool CDataElement::IsWindowPicking() const {
  IChartWindow* window = GetWindow();
  return window != nullptr && window->IsPicking();
}

bool CDataElement::HasGLRenderer() const {
  IChartWindow* window = GetWindow();
  CGLRenderer* renderer = window != nullptr ? window->Renderer() : nullptr;
  return renderer != nullptr && renderer->IsGLCapable();
}

// ---- geometry ---------------------------------------------------------------------------------

void CDataElement::BuildGeometry() { EnablePages(); }

void CDataElement::SetGeometry(double height, double width, double x, double y, double z) {
  // Only stores the layout. Neither GeometryBuilt nor derived geometry is touched here.
  Height = height;
  Width = width;
  PosX = x;
  PosY = y;
  PosZ = z;
}

void CDataElement::SetDataLabel(const char* text, double offset) {
  // The pointer must stay valid until DrawDataLabel uses it or another label replaces it. An
  // offset of 0 or less keeps the previous offset; it does not reset it.
  DataLabel = text;
  if (offset > 0.0) LabelOffset = offset;
}

void CDataElement::SetDataLabelCopy(const char* text, double offset) {
  // Null clears the label but leaves an earlier copy allocated for reuse.
  if (text == nullptr) {
    SetDataLabel(nullptr, offset);
    return;
  }
  if (LabelCopy == nullptr)
    LabelCopy = std::make_unique<std::string>(text);
  else
    *LabelCopy = text;
  // The pointer is fetched after the assignment, because a longer text can move the string's
  // storage.
  SetDataLabel(LabelCopy->c_str(), offset);
}

// BuildGeometry is virtual, so a derived element rebuilds its own geometry through this one call.
void CDataElement::RecreateResources() { BuildGeometry(); }

void CDataElement::DrawElement(const PixelRectangle& parentPixelRect,
                               const SceneRectangle& parentSceneRect) {
  // The replacement stays in the element's fields after the draw, so the next draw already finds
  // white.
  if (IsBlackTextureOnlyLook(TextureId, FillColor1)) {
    SetColor(FillColor1[0], FillColor1[1], FillColor1[2], 1.0f, 1.0f, 1.0f);
    SetColor(FillColor2[0], FillColor2[1], FillColor2[2], 1.0f, 1.0f, 1.0f);
  }
  // True from DeferTransparent ends this draw, as the group has taken the element for later;
  // false, or no group, draws it now.
  if (FillOption && DrawsTransparent() && !IsWindowPicking()) {
    CSeriesGroup* group = GetSeriesGroup();
    if (group != nullptr && group->DeferTransparent(this)) return;
  }
  CElement::DrawElement(parentPixelRect, parentSceneRect);
}

float CDataElement::FillAlpha() const {
  // The same condition as in DrawElement, so an element is half opaque exactly when it qualifies
  // for being put off. The two must change together.
  return FillOption && DrawsTransparent() && !IsWindowPicking() ? kTransparentAlpha : 1.0f;
}

void CDataElement::BindTexture(CGLRenderer* renderer) {
  // The base binding comes first, so the states below have the last word. With lighting on,
  // glColor reaches the material only through GL_COLOR_MATERIAL, and GL_MODULATE multiplies the
  // picture by the lit colour: white leaves it as it is, black would blot it out.
  CElement::BindTexture(renderer);
  if (Chart == nullptr || !Chart->LightingOff) glEnable(GL_LIGHTING);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glEnable(GL_COLOR_MATERIAL);
  glColorMaterial(GL_FRONT, GL_AMBIENT_AND_DIFFUSE);
}

void CDataElement::DrawDataLabel(CGLRenderer* renderer, double x, double y, double z) {
  // The label is taken and cleared before any early return, so it serves one draw at most and a
  // borrowed pointer is not kept for the next one, even when picking skips the text.
  const char* text = DataLabel;
  DataLabel = nullptr;
  CSeriesGroup* group = GetSeriesGroup();
  CStringElement* writer = group != nullptr ? group->GetDataLabelElement() : nullptr;
  if (text == nullptr || writer == nullptr || IsWindowPicking()) return;
  // The shape drawn after the label keeps its texture, lighting and colour.
  glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_TEXTURE_BIT);
  // Text is drawn in the writer's plain colour, so texturing and lighting are off until
  // glPopAttrib. A return added in between would leave the attribute stack unbalanced.
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_LIGHTING);
  glColor3f(writer->TextColor[0], writer->TextColor[1], writer->TextColor[2]);
  writer->DrawTextAt(renderer, text, x, y, z);
  glPopAttrib();
}

// ---- persistence ------------------------------------------------------------------------------

int CDataElement::Serialize(CChartArchive& ar) { return SerializeDataLevel(ar); }

// The order of the calls is the record's layout, shared by reading and writing. SerializeShared
// comes here directly rather than through the virtual Serialize, so fields that a derived class
// adds are not expected from an element of another kind.
int CDataElement::SerializeDataLevel(CChartArchive& ar) {
  // A properties-only record carries no address, so taking over another element's look does not
  // move this one to a different point.
  if (!ar.IsPropertiesOnly()) {
    ar.SerializeInt(SeriesIndex);
    ar.SerializeInt(PointIndex);
    ar.SerializeInt(DataSeries);
    ar.SerializeInt(DataPoint);
  }
  // The point's texture lives in the data source; the element's is only a view of it.
  TextureId = 0;
  const int result = CElement::Serialize(ar);
  // A record naming a texture anyway must not leave a reference nobody gives back.
  if (!ar.IsStoring() && TextureId != 0) ReleaseTexture(TextureId);
  if (result != ERR_SUCCESS) return result;
  ar.SerializeInt(SeriesLinePattern);
  if (ar.HasFailed()) return ERR_BAD_SIGNATURE;
  if (ar.IsPropertiesOnly()) {
    // This comes last because it goes beyond the element: on reading it changes the point in the
    // data source.
    if (int look = SerializePointLook(ar)) return look;
  }
  // Loaded values can differ from those the geometry was built with, so the built mark is dropped.
  // Storing changes nothing and keeps it.
  if (!ar.IsStoring()) GeometryBuilt = 0;
  return ar.HasFailed() ? ERR_BAD_SIGNATURE : ERR_SUCCESS;
}

int CDataElement::SerializePointLook(CChartArchive& ar) {
  CDataSource* source = GetDataSource();
  CDataPoint point;
  const bool havePoint =
      source != nullptr && source->GetPoint(DataPoint, DataSeries, point) == ERR_SUCCESS;
  int32_t inheritFill = point.InheritFill;
  int32_t inheritTexture = point.InheritTexture;
  uint32_t color = point.Color1;
  // Without a point the defaults are written with texture 0, so the record has the same four
  // entries either way.
  if (ar.IsStoring()) {
    int32_t texture = havePoint ? point.Texture : 0;
    ar.SerializeInt(inheritFill);
    ar.SerializeInt(inheritTexture);
    ar.SerializeInt(color);
    SerializeTextureReference(ar, texture);
    return ar.HasFailed() ? ERR_BAD_SIGNATURE : ERR_SUCCESS;
  }

  int32_t texture = 0;  // a fresh reference when the record names a picture
  // All four entries are read before it matters whether the point exists; stopping earlier would
  // leave the archive in the middle of the record.
  ar.SerializeInt(inheritFill);
  ar.SerializeInt(inheritTexture);
  ar.SerializeInt(color);
  SerializeTextureReference(ar, texture);
  if (ar.HasFailed() || !havePoint) {
    // No point takes over the reference just read, so it is given back here.
    ReleaseTextureId(texture);
    return ar.HasFailed() ? ERR_BAD_SIGNATURE : ERR_SUCCESS;
  }
  const int32_t replaced = point.Texture;
  point.InheritFill = inheritFill;
  point.InheritTexture = inheritTexture;
  point.Color1 = color;
  point.Texture = texture;
  // The whole point is written back, so what the record does not carry, such as the label, stays
  // as it was read above. One reference is then surplus: with old texture 5 and new texture 9,
  // success gives back 5 and failure gives back 9.
  const int result = source->SetPoint(DataPoint, DataSeries, point);
  // The data source holds one reference of its point's texture.
  ReleaseTextureId(result == ERR_SUCCESS ? replaced : texture);
  return result;
}

int CDataElement::SerializeShared(CChartArchive& ar, CElement* other) {
  // Being of the data element kind is enough; the exact class of the other element does not matter
  // at this level.
  if (other != nullptr && other->IsKindOf(kClassDataElement)) return SerializeDataLevel(ar);
  return CElement::SerializeShared(ar, other);
}

// ---- pages ------------------------------------------------------------------------------------

int CDataElement::DisablePages() {
  CElement::DisablePages();
  CSeriesGroup* group = GetSeriesGroup();
  // The writer belongs to the group and is not reached by the base call, so its pages are switched
  // off separately.
  if (group != nullptr && group->GetDataLabelElement() != nullptr)
    group->GetDataLabelElement()->DisablePages();
  return 0;
}

CPropertyPage* CDataElement::DataLabelPage() const {
  CSeriesGroup* group = GetSeriesGroup();
  CStringElement* writer = group != nullptr ? group->GetDataLabelElement() : nullptr;
  // Null without a group or a writer, so callers must test the result before using the page or
  // comparing it with another.
  return writer != nullptr ? writer->GetStringPage() : nullptr;
}

void CDataElement::ReleaseTextureId(int32_t id) {
  if (id == 0) return;
  // Gives back one reference only. Without a window nothing happens.
  if (IChartWindow* window = GetWindow()) window->ReleaseTextureRef(id, 1);
}

void CDataElement::TakePointLook() {
  CDataSource* source = GetDataSource();
  if (source == nullptr) return;
  int texture = 0;
  // The id is copied without taking a reference, so it must not be released through the element. A
  // failing read leaves the element's present texture, and likewise its fill below.
  if (source->GetPointTexture(DataPoint, DataSeries, texture) == ERR_SUCCESS) TextureId = texture;
  PackedColor color1 = 0, color2 = 0;
  int fillStyle = kFillSingleColor;
  if (source->GetPointFill(DataPoint, DataSeries, color1, color2, fillStyle) == ERR_SUCCESS) {
    UnpackColor(color1, FillColor1[0], FillColor1[1], FillColor1[2]);
    // The second colour is replaced only for styles other than the single colour; otherwise the
    // element keeps the one it had.
    if (fillStyle != kFillSingleColor)
      UnpackColor(color2, FillColor2[0], FillColor2[1], FillColor2[2]);
    FillStyle = fillStyle;
  }
  // The black older templates store for a picture without colours is the page's "Texture" mode.
  if (IsBlackTextureOnlyLook(TextureId, FillColor1)) {
    FillWithColor = 0;
    SetColor(FillColor1[0], FillColor1[1], FillColor1[2], 1.0f, 1.0f, 1.0f);
  }
}

void CDataElement::GetPageLabel(char* buffer, size_t max) const {
  // Emptied first, so a missing data source or point gives an empty label, not leftover text.
  CopyName(buffer, max, "");
  CDataSource* source = GetDataSource();
  CDataPoint point;
  if (source != nullptr && source->GetPoint(DataPoint, DataSeries, point) == ERR_SUCCESS)
    CopyName(buffer, max, point.LabelText());
}

int CDataElement::WritePageLabel(const char* text) {
  CDataSource* source = GetDataSource();
  if (source == nullptr) return ERR_NO_DATA_SOURCE;
  return source->SetPointLabel(DataPoint, DataSeries, text);
}

void CDataElement::TakeSeriesLine(CElement* seriesElement) {
  // The element that holds the series line may be this one; copying it onto itself would do
  // nothing.
  if (seriesElement == nullptr || seriesElement == this) return;
  int32_t pattern = 0, factor = 1;
  float width = 1.0f;
  seriesElement->GetLinePattern(pattern, width, factor);
  SetLinePattern(pattern, width, factor);
  float r = 0, g = 0, b = 0;
  seriesElement->GetLineColor(r, g, b);
  SetLineColor(r, g, b);
}

void CDataElement::AddPropertyPages(CPropertySheet* sheet) {
  // Runs before any page is added, so the pages start from the data source's present look, not
  // from what the element last drew.
  TakePointLook();
  // An element standing in for the point's own one shows that one's transparency.
  CSeriesGroup* owner = GetSeriesGroup();
  if (CDataElement* shown = owner != nullptr ? owner->FindDataElement(DataSeries, DataPoint) : nullptr)
    FillOption = shown->FillOption;

  CSeriesGroup* group = GetSeriesGroup();
  CStringElement* writer = group != nullptr ? group->GetDataLabelElement() : nullptr;
  // 64 bits keep DataSeries + 1 from overflowing, and the test for stack > 0 guards the remainder.
  // With a stack size of 3, series 2, 5 and 8 offer the label page; with 1, every series does.
  const int64_t stack = group != nullptr ? static_cast<int64_t>(group->GetStackSize()) : 1;
  // Only the top element of a stack carries the label.
  if (writer != nullptr && stack > 0 && (static_cast<int64_t>(DataSeries) + 1) % stack == 0) {
    writer->SetPageTitle(kDataLabelPageTitle);
    writer->AddPropertyPages(sheet);
    // The writer's page can be filled only after AddPropertyPages has had the chance to create it.
    // Its data is read, changed and set back whole, so the font settings stay as they are.
    if (auto* page = static_cast<CFontPage*>(writer->GetStringPage())) {
      TextPageData data = page->GetData();
      CopyPageText(data.Caption, kDataLabelCaption);
      GetPageLabel(data.Text, sizeof data.Text);
      page->SetData(data);
    }
  }

  // Refreshes the line from the series element before the base adds its pages, so the line page
  // shows the line of the series and not an older copy.
  if (LinePatternPageOn && SeriesLinePattern && group != nullptr)
    TakeSeriesLine(group->GetSeriesElement(LineSeriesIndex()));

  CElement::AddPropertyPages(sheet);
}

void CDataElement::OnInitPage(CPropertyPage* page, void* data) {
  if (page != nullptr && page == TexturePage && data != nullptr) {
    auto* texture = static_cast<TexturePageData*>(data);
    CopyPageText(texture->GroupCaption, kForSeriesCaption);
    // Clearing the bit offers the way back to the series, and the zero below makes it start
    // unchosen. Both are set before the base call, which thus receives the adjusted data.
    texture->DisableBits &= ~kTextureNoBackToSeries;
    texture->BackToSeries = 0;
  }
  CElement::OnInitPage(page, data);
}

int CDataElement::ApplyPropertyPage(CPropertyPage* page, int apply) {
  // The element's texture is the data source's: an applied texture page takes a reference of its
  // own, which the write-back hands to the data source.
  TextureId = 0;
  CPropertyPage* labelPage = DataLabelPage();
  // The null test is needed: with no label page open labelPage is null too, and a null page would
  // pass for it. Past this line the group and the writer exist, because DataLabelPage found the
  // page through them.
  if (page == nullptr || page != labelPage) return CElement::ApplyPropertyPage(page, apply);

  CSeriesGroup* group = GetSeriesGroup();
  CStringElement* writer = group->GetDataLabelElement();
  if (IChartWindow* window = GetWindow()) window->SetModified(1);
  // The writer redraws only after the label is written.
  if (int code = writer->ApplyPropertyPage(page, 0)) return code;
  // The scale comes from the group's label height and is set again after the font page has been
  // applied.
  writer->SetFontScale(group->GetLabelHeight());
  const TextPageData data = static_cast<CFontPage*>(page)->GetData();
  // A failing write returns before the redraw; the font change has by then already gone to the
  // writer.
  if (int code = WritePageLabel(data.Text)) return SetLastErrorCode(code);
  if (apply && Chart != nullptr) Chart->Redraw();
  return 0;
}

void CDataElement::ReleasePropertyPages() {
  CSeriesGroup* group = GetSeriesGroup();
  // The writer's pages were added to the same sheet by AddPropertyPages, so they are released
  // along with the element's own.
  if (group != nullptr && group->GetDataLabelElement() != nullptr)
    group->GetDataLabelElement()->ReleasePropertyPages();
  CElement::ReleasePropertyPages();
}

int CDataElement::AfterApplyPage(CPropertyPage* page, int apply) {
  if (page == nullptr) return CElement::AfterApplyPage(page, apply);
  if (page == TexturePage) {
    // A failed write-back returns at once, so transparency is not shared for a texture the data
    // source refused.
    if (int code = WriteBackTexture(page)) return SetLastErrorCode(code);
    ShareTransparency();
  } else if (page == LinePatternPage && SeriesLinePattern) {
    CSeriesGroup* group = GetSeriesGroup();
    CDataElement* seriesElement =
        group != nullptr ? group->GetSeriesElement(LineSeriesIndex()) : nullptr;
    // The line belongs to the whole series, so an edit goes to the series element, from which
    // TakeSeriesLine reads it when pages are next opened.
    if (seriesElement != nullptr && seriesElement != this) {
      seriesElement->SetLinePattern(LinePattern, LineWidth, LineFactor);
      seriesElement->SetLineColor(LineColor[0], LineColor[1], LineColor[2]);
    }
  }
  return CElement::AfterApplyPage(page, apply);
}

void CDataElement::ShareTransparency() {
  CSeriesGroup* group = GetSeriesGroup();
  if (group == nullptr) return;
  // The transparency is the element's own (the data source keeps none): it goes to the element
  // showing the point, or with "For Series" to every element of the series.
  for (CDataElement* element = group->FirstDataElement(); element != nullptr;
       element = group->NextDataElement()) {
    // Matches what an element shows against the point being edited, as the edited element may only
    // stand in for it. The group keeps the position of this walk, so a second walk must not be
    // started inside the loop.
    if (element->SeriesIndex == DataSeries &&
        (TextureMappingParam || element->PointIndex == DataPoint))
      element->FillOption = FillOption;
  }
}

int CDataElement::WriteBackTexture(CPropertyPage* page) {
  // Every path below must settle the taken reference once: either the data source accepts it or it
  // is released. After a release TextureId is set to 0 where the id may no longer be valid for the
  // element.
  const TexturePageData data = static_cast<CTexturePage*>(page)->GetData();
  // The reference the texture page took for the element (0: none).
  const int32_t taken = TextureId;
  CDataSource* source = GetDataSource();
  if (source == nullptr) {
    ReleaseTextureId(taken);
    TextureId = 0;
    return ERR_NO_DATA_SOURCE;
  }
  const PackedColor color1 = PackColor(FillColor1[0], FillColor1[1], FillColor1[2]);
  const PackedColor color2 = PackColor(FillColor2[0], FillColor2[1], FillColor2[2]);

  if (TextureMappingParam) {
    if (data.BackToSeries) {
      // The points' own textures are given back before they inherit again.
      int count = 0;
      source->GetPointCount(DataSeries, count, 1);
      for (int p = 0; p < count; ++p) {
        CDataPoint point;
        if (source->GetPoint(p, DataSeries, point) == ERR_SUCCESS) ReleaseTextureId(point.Texture);
      }
      ReleaseTextureId(taken);
      TextureId = 0;
      return source->InheritSeriesStyle(DataSeries);
    }
    // On success the data source owns the taken reference and hands back the one it held before,
    // which is released below.
    int replaced = 0;
    if (int code = source->SetSeriesTexture(DataSeries, taken, replaced)) {
      ReleaseTextureId(taken);
      TextureId = 0;
      return code;
    }
    ReleaseTextureId(replaced);
    // Texture only: the page left the colours white, so the picture shows in its own colours.
    return source->SetSeriesFill(DataSeries, color1, color2, FillStyle);
  }

  if (data.BackToSeries) {
    ReleaseTextureId(taken);
    TextureId = 0;
    CDataPoint point;
    // A bad address is found here, before anything about the point is changed.
    if (int code = source->GetPoint(DataPoint, DataSeries, point)) return code;
    int replaced = 0, inherit = 0;
    // Setting texture 0 brings the point's own reference back in replaced, so it can be released
    // before the point inherits again.
    if (int code = source->SetPointTexture(DataPoint, DataSeries, 0, replaced, inherit))
      return code;
    ReleaseTextureId(replaced);
    if (int code = source->InheritPointTexture(DataPoint, DataSeries)) return code;
    return source->InheritPointFill(DataPoint, DataSeries);
  }

  int current = 0;
  if (int code = source->GetPointTexture(DataPoint, DataSeries, current)) {
    ReleaseTextureId(taken);
    TextureId = 0;
    return code;
  }
  // With 7 taken and 4 current, the point gets 7 and 4 is given back. With 7 on both sides, the
  // page's extra reference goes and the point's stays. With 0 taken, the point loses its picture.
  if (taken != current) {
    int replaced = 0, inherit = 0;
    if (int code = source->SetPointTexture(DataPoint, DataSeries, taken, replaced, inherit)) {
      ReleaseTextureId(taken);
      TextureId = 0;
      return code;
    }
    ReleaseTextureId(replaced);
  } else {
    // The same picture: the point keeps its reference (or its series' one).
    ReleaseTextureId(taken);
  }
  // Texture only writes the page's white too: the point's colour would tint the picture.
  PackedColor old1 = 0, old2 = 0;
  int oldStyle = kFillSingleColor;
  if (int code = source->GetPointFill(DataPoint, DataSeries, old1, old2, oldStyle)) return code;
  // An unchanged fill is not written, so applying the page for its texture alone makes no fill
  // call on the point.
  if (old1 != color1 || old2 != color2 || oldStyle != FillStyle)
    return source->SetPointFill(DataPoint, DataSeries, color1, color2, FillStyle);
  return ERR_SUCCESS;
}

void CDataElement::DeleteListPair(int32_t& first, int32_t& second) {
  // A pair counts as built only when its first id is set. Both ids are cleared even without a GL
  // renderer, so later code does not call a list that is gone.
  if (first != 0 && HasGLRenderer()) {
    glDeleteLists(static_cast<GLuint>(first), 1);
    if (second != 0) glDeleteLists(static_cast<GLuint>(second), 1);
  }
  first = 0;
  second = 0;
}
