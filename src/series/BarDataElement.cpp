#include "series/BarDataElement.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/Errors.h"
#include "core/ChartContext.h"
#include "core/FaceFill.h"
#include "series/BarBatch.h"
#include "series/SeriesGroup.h"
#include "pages/BarPage.h"
#include "persist/Archive.h"
#include "render/Colors.h"
#include "render/GLRenderer.h"

namespace {

// A bar no taller than its rounded top is built a little taller than the top, so that the side
// list has a height and the draw never divides by a zero difference.
constexpr float kLowestSideHeight = 0.001f;
// The page allows 0 to 100 bevel steps; a damaged record must not ask for millions.
constexpr int kMostBevelSteps = 100;
// Bars narrower than this many pixels are drawn as plain boxes: their rounding is below a pixel,
// and the full bevel (hundreds of vertices a bar) made charts of thousands of bars slow.
constexpr double kPlainBarPixels = 4.0;
// From this width on screen a bar shows every bevel step; narrower bars get fewer, down to one.
constexpr double kFullBevelPixels = 40.0;
// Corners rounded by less than this radius on screen are drawn square; rounder ones get the
// fewest steps that keep them this close to their arc.
constexpr double kRoundedCornerPixels = 1.0;
constexpr double kCornerTolerancePixels = 0.25;
constexpr double kQuarterTurnRadians = 1.5707963267948966;
// "Transparent" on the texture page draws the bar half covering what lies behind it.
constexpr float kTransparentAlpha = 0.5f;

// Fill styles that exchange the two colours of the style they are drawn as.
bool IsExchangedGradient(int fillStyle) {
  for (int code : {11, 31, 12, 32, 13, 33, 14, 34, 36})
    if (code == fillStyle) return true;
  return false;
}

bool IsBarElement(CElement* element) {
  return element != nullptr && element->IsKindOf(kClass3DBarDataElement);
}

}  // namespace

C3DBarDataElement::C3DBarDataElement(int32_t typeId, const RelativeRectangle& relRect,
                                     CChartNode* parent, CChartRoot* chart)
    : CDataElement(typeId, relRect, parent, chart) {
  if (parent != nullptr &&
      (parent->IsKindOf(kClassStackedBarSeriesGroup) || parent->IsKindOf(kClassStockSeriesGroup)))
    BarTopRadius = 0.2f;
}

C3DBarDataElement::~C3DBarDataElement() {
  DeleteLists();
  delete BarPage;
  BarPage = nullptr;
}

bool C3DBarDataElement::IsKindOf(int32_t classId) const {
  return classId == kClass3DBarDataElement || CDataElement::IsKindOf(classId);
}

void C3DBarDataElement::GetName(char* buffer, size_t max) const {
  CopyName(buffer, max, "3D Bar Data Element");
}

// ---- persistence ------------------------------------------------------------------------------

int C3DBarDataElement::Serialize(CChartArchive& ar) {
  ar.SerializeInt(BuiltHeight);
  ar.SerializeInt(BarWidth);
  ar.SerializeInt(BarCornerRadius);
  ar.SerializeInt(BarTopRadius);
  ar.SerializeInt(BarBevelSteps);
  ar.SerializeInt(ForAllBars);
  if (ar.HasFailed()) return ERR_BAD_SIGNATURE;
  if (int result = CDataElement::Serialize(ar)) return result;
  if (!ar.IsStoring()) {
    // Properties pasted onto one bar change the others; a template's bars all load anew.
    if (ForAllBars) ShareBevelWithSeries(ar.IsPropertiesOnly());
    GeometryBuilt = 0;
  }
  return ERR_SUCCESS;
}

int C3DBarDataElement::SerializeShared(CChartArchive& ar, CElement* other) {
  if (IsBarElement(other)) return C3DBarDataElement::Serialize(ar);
  return CDataElement::SerializeShared(ar, other);
}

// ---- bevel shared by the series ---------------------------------------------------------------

void C3DBarDataElement::GetBevel(float& cornerRadius, float& topRadius, int& bevelSteps) const {
  cornerRadius = BarCornerRadius;
  topRadius = BarTopRadius;
  bevelSteps = BarBevelSteps;
  CSeriesGroup* group = GetSeriesGroup();
  if (!ForAllBars || group == nullptr) return;
  CDataElement* series = group->FindSeriesElement(SeriesIndex);
  if (!IsBarElement(series) || series == this) return;
  auto* bar = static_cast<C3DBarDataElement*>(series);
  cornerRadius = bar->BarCornerRadius;
  topRadius = bar->BarTopRadius;
  bevelSteps = bar->BarBevelSteps;
}

void C3DBarDataElement::TakeSeriesBevel() {
  CSeriesGroup* group = GetSeriesGroup();
  if (group == nullptr) return;
  CDataElement* series = group->GetSeriesElement(SeriesIndex);
  if (!IsBarElement(series) || series == this) return;
  auto* bar = static_cast<C3DBarDataElement*>(series);
  BarCornerRadius = bar->BarCornerRadius;
  BarTopRadius = bar->BarTopRadius;
  BarBevelSteps = bar->BarBevelSteps;
}

void C3DBarDataElement::ShareBevelWithSeries(bool invalidateGroup) {
  CSeriesGroup* group = GetSeriesGroup();
  if (group == nullptr) return;
  CDataElement* series = group->GetSeriesElement(SeriesIndex);
  if (IsBarElement(series) && series != this) {
    auto* bar = static_cast<C3DBarDataElement*>(series);
    bar->BarCornerRadius = BarCornerRadius;
    bar->BarTopRadius = BarTopRadius;
    bar->BarBevelSteps = BarBevelSteps;
  }
  if (invalidateGroup) group->InvalidateElements();
}

// ---- geometry and drawing ---------------------------------------------------------------------

void C3DBarDataElement::DeleteLists() { DeleteListPair(BarSideList, BarCapList); }

void C3DBarDataElement::RecreateResources() {
  // The lists of the old context went with it; ids of the new one belong to others. They are
  // built again at the next draw, once the layout has given the bar its size (building now would
  // take the size of a bar that was never laid out, and a reopened template would differ).
  BarSideList = 0;
  BarCapList = 0;
  GeometryBuilt = 0;
}

float C3DBarDataElement::ShapeWidth() const {
  return static_cast<float>(1.0 - SeriesIndex * 0.0001) * BarWidth;
}

float C3DBarDataElement::EffectiveTopRadius() const {
  const CSeriesGroup* group = GetSeriesGroup();
  const int64_t stack = group != nullptr ? static_cast<int64_t>(group->GetStackSize()) : 1;
  // Only the top bar of a stack is rounded.
  // (The stored BarTopRadius is kept: it is the bar's setting, saved with the template.)
  const bool lowerInStack = stack > 0 && (static_cast<int64_t>(SeriesIndex) + 1) % stack != 0;
  return lowerInStack ? 0.0f : BarTopRadius;
}

void C3DBarDataElement::BuildGeometry() {
  IChartWindow* window = GetWindow();
  if (window == nullptr || !HasGLRenderer()) {
    EnablePages();
    return;
  }
  CSeriesGroup* group = GetSeriesGroup();
  // In a batching pass the group's arrays hold the shape; lists are made only for a bar drawn
  // on its own.
  const bool batched = group != nullptr && group->ActiveBarBatch() != nullptr;
  DeleteLists();
  if (!batched) {
    const int base = window->AllocateDisplayLists(2);
    if (base == 0) {
      EnablePages();
      return;
    }
    BarSideList = base;
    BarCapList = base + 1;
  }

  if (ForAllBars) TakeSeriesBevel();
  const float topRadius = EffectiveTopRadius();

  CGLRenderer* renderer = window->Renderer();
  const float width = ShapeWidth();
  const double pixels = PixelWidth();
  const int steps = DrawnSteps(pixels);
  BuiltSteps = steps;
  // The cap height the builder really uses (none without bevel steps), so drawing scales the side
  // wall to meet the cap exactly.
  BuiltCapHeight = CGLRenderer::BarCapHeight(width, topRadius, steps);

  const double ratio = Width != 0.0 ? std::fabs(Height / Width) : 0.0;
  BuiltHeight = std::isfinite(ratio) ? static_cast<float>(ratio) : 0.0f;
  if (!(BuiltHeight > BuiltCapHeight)) BuiltHeight = BuiltCapHeight + kLowestSideHeight;

  BuiltPlain = DrawnTiny(pixels);
  if (!batched && BuiltPlain)
    renderer->BuildPlainBarLists(BarSideList, BarCapList, width);
  else if (!batched)
    renderer->BuildBarLists(BarSideList, BarCapList, BuiltHeight, width, BarCornerRadius,
                            topRadius, steps);
  EnablePages();
  GeometryBuilt = 1;
}

double C3DBarDataElement::PixelWidth() const {
  const CSeriesGroup* group = GetSeriesGroup();
  if (group == nullptr) return 0.0;
  // The lists are built BarWidth wide and drawn scaled by Width.
  const double pixels = std::fabs(Width * BarWidth) * group->PixelsPerSceneUnit();
  return std::isfinite(pixels) ? pixels : 0.0;
}

bool C3DBarDataElement::DrawnTiny(double pixels) {
  return pixels > 0.0 && pixels < kPlainBarPixels;
}

int C3DBarDataElement::DrawnSteps(double pixels) const {
  const int steps = BarBevelSteps < 0 ? 0 : std::min(BarBevelSteps, kMostBevelSteps);
  if (steps <= 1) return steps;
  if (pixels <= 0.0 || pixels >= kFullBevelPixels) return steps;
  const double wanted = std::ceil(static_cast<double>(steps) * pixels / kFullBevelPixels);
  return std::clamp(static_cast<int>(wanted), 1, steps);
}

void C3DBarDataElement::DrawnCorners(double pixels, float& radius, int& steps) const {
  radius = BarCornerRadius;
  steps = BuiltSteps;
  // No size on screen known (nothing laid out yet): the full shape, as DrawnSteps gives it.
  if (pixels <= 0.0 || pixels >= kFullBevelPixels) return;
  // The cross-section's corner radius is that fraction of half the bar's width.
  const double onScreen = std::clamp(BarCornerRadius, 0.0f, 1.0f) * pixels / 2.0;
  if (onScreen < kRoundedCornerPixels) {
    radius = 0.0f;
    steps = 0;
    return;
  }
  // An arc of n steps is n + 1 chords over a quarter turn; the farthest a chord lies from the
  // arc is r (1 - cos(half the chord's angle)).
  for (int n = 0; n < BuiltSteps; ++n) {
    const double halfChord = kQuarterTurnRadians / (2.0 * (n + 1));
    if (onScreen * (1.0 - std::cos(halfChord)) <= kCornerTolerancePixels) {
      steps = n;
      return;
    }
  }
}

void C3DBarDataElement::DrawElement(const PixelRectangle& parentPixelRect,
                                    const SceneRectangle& parentSceneRect) {
  CSeriesGroup* group = GetSeriesGroup();
  IChartWindow* window = GetWindow();
  CGLRenderer* renderer = window != nullptr ? window->Renderer() : nullptr;
  if (group == nullptr || group->ActiveBarBatch() == nullptr || renderer == nullptr ||
      renderer->DrawingMode != kDrawingModeGL || Chart == nullptr) {
    CDataElement::DrawElement(parentPixelRect, parentSceneRect);
    return;
  }
  if (IsBlackTextureOnlyLook(TextureId, FillColor1)) {
    SetColor(FillColor1[0], FillColor1[1], FillColor1[2], 1.0f, 1.0f, 1.0f);
    SetColor(FillColor2[0], FillColor2[1], FillColor2[2], 1.0f, 1.0f, 1.0f);
  }
  if (!PlaceForDrawing(parentPixelRect, parentSceneRect)) return;
  EnablePages();
  if (GetDrawPass() != Chart->CurrentPass) return;
  if (Chart->CurrentPass == 1 && IsAnnotation() != Chart->DrawingAnnotations) return;
  if (window->IsPicking()) {
    NextPickId();
    AssignPickColor();
  }
  Draw(renderer);
  DrawAfter(renderer);
}

void C3DBarDataElement::AddToBatch(CBarBatch& batch, double width, double pixels) {
  BarInstance bar;
  float cornerRadius = BarCornerRadius;
  int cornerSteps = BuiltSteps;
  DrawnCorners(pixels, cornerRadius, cornerSteps);
  bar.Mesh = batch.Mesh(ShapeWidth(), cornerRadius, EffectiveTopRadius(), BuiltSteps, BuiltPlain,
                        cornerSteps);
  if (bar.Mesh == nullptr) return;
  bar.X = PosX;
  bar.Y = PosY;
  bar.Z = PosZ;
  bar.Scale = width;
  bar.Value = Height;
  bar.BuiltHeight = BuiltHeight;
  const float side = BuiltHeight - bar.Mesh->CapHeight;
  bar.SideHeight = std::fabs(side) < 1e-6f ? 1.0f : side;
  if (batch.IsPicking()) {
    for (int c = 0; c < 3; ++c) bar.Bottom[c] = bar.Top[c] = PickColor[c] / 255.0f;
  } else {
    float top[3] = {FillColor1[0], FillColor1[1], FillColor1[2]};
    float bottom[3] = {FillColor1[0], FillColor1[1], FillColor1[2]};
    if (FillStyle != kFillSolid) {
      // A gradient runs up the bar: the second colour at the foot, the first at the top; the
      // styles that exchange the colours on walls exchange them here.
      std::copy(FillColor2, FillColor2 + 3, bottom);
      if (IsExchangedGradient(FillStyle)) std::swap_ranges(top, top + 3, bottom);
    }
    const float alpha = FillOption ? kTransparentAlpha : 1.0f;
    for (int c = 0; c < 3; ++c) {
      bar.Top[c] = top[c];
      bar.Bottom[c] = bottom[c];
    }
    bar.Top[3] = bar.Bottom[3] = alpha;
    bar.Texture = TextureId;
    bar.Transparent = FillOption != 0;
  }
  batch.Add(bar);
}

int C3DBarDataElement::Draw(CGLRenderer* renderer) {
  if (renderer == nullptr) return 0;
  // A bar that grew past or shrank below a few pixels gets the other kind of shape, and a bar
  // that changed its width on screen the bevel steps worth drawing there.
  const double pixels = PixelWidth();
  if (GeometryBuilt && (BuiltPlain != DrawnTiny(pixels) || BuiltSteps != DrawnSteps(pixels)))
    GeometryBuilt = 0;
  if (!GeometryBuilt) BuildGeometry();
  if (!GeometryBuilt) return 0;
  const bool picking = IsWindowPicking();
  CSeriesGroup* group = GetSeriesGroup();
  CBarBatch* batch = group != nullptr ? group->ActiveBarBatch() : nullptr;
  if (!picking && batch == nullptr) glColor3f(FillColor1[0], FillColor1[1], FillColor1[2]);

  double scale = 1.0;
  if (picking) {
    const int64_t stack = group != nullptr ? static_cast<int64_t>(group->GetStackSize()) : 1;
    if (stack > 0) {
      const int64_t position = ((static_cast<int64_t>(SeriesIndex) % stack) + stack) % stack;
      // Lower bars of a stack are picked on a slightly wider shape.
      scale = 1.0 + 0.05 * static_cast<double>(stack - position);
    }
  }
  const double width = scale * Width;
  if (width != 0.0 && std::isfinite(width) && std::isfinite(Height)) {
    if (batch != nullptr)
      AddToBatch(*batch, width, pixels);
    else if (BuiltPlain)
      renderer->DrawPlainBar(BarSideList, TextureId, Height, width, PosX, PosY, PosZ);
    else
      renderer->DrawBar(BarSideList, BarCapList, TextureId, BuiltHeight, BuiltCapHeight, Height,
                        width, PosX, PosY, PosZ);
  }
  const double top = PosY + Height + (Height <= 0.0 ? -LabelOffset : LabelOffset);
  if (batch != nullptr && DataLabel != nullptr && !picking) {
    // No element-wide state was saved for a batched bar; the label's writer must leave none.
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    DrawDataLabel(renderer, PosX, top, PosZ);
    glPopAttrib();
  } else {
    DrawDataLabel(renderer, PosX, top, PosZ);
  }
  return 0;
}

// ---- pages ------------------------------------------------------------------------------------

int C3DBarDataElement::DisablePages() {
  CDataElement::DisablePages();
  BarPageOn = 0;
  return 0;
}

void C3DBarDataElement::EnablePages() {
  TexturePageOn = 1;
  LightPageOn = 1;
  ScenePageOn = 1;
  BarPageOn = 1;
}

void C3DBarDataElement::AddPropertyPages(CPropertySheet* sheet) {
  CDataElement::AddPropertyPages(sheet);
  if (!BarPageOn) return;
  if (ForAllBars) TakeSeriesBevel();
  BarPageData data;
  data.Radius = BarCornerRadius;
  data.VerticalRadius = BarTopRadius;
  data.NumberOfPoints = BarBevelSteps;
  data.ForAllBars = 0;
  AddOwnPage<CBarPage>(sheet, BarPage, data);
}

int C3DBarDataElement::ApplyPropertyPage(CPropertyPage* page, int apply) {
  if (page == nullptr || page != BarPage) return CDataElement::ApplyPropertyPage(page, apply);
  TextureId = 0;
  if (IChartWindow* window = GetWindow()) window->SetModified(1);
  BarPageData data = static_cast<CBarPage*>(page)->GetData();
  if (int code = OnApplyPage(page, &data, apply)) return code;
  if (data.Radius != BarCornerRadius || data.VerticalRadius != BarTopRadius ||
      data.NumberOfPoints != BarBevelSteps)
    GeometryBuilt = 0;
  BarCornerRadius = data.Radius;
  BarTopRadius = data.VerticalRadius;
  BarBevelSteps = data.NumberOfPoints;
  ForAllBars = data.ForAllBars ? 1 : 0;
  if (ForAllBars) ShareBevelWithSeries();
  if (int code = AfterApplyPage(page, apply)) return code;
  if (apply && Chart != nullptr) Chart->Redraw();
  return 0;
}

void C3DBarDataElement::ReleasePropertyPages() {
  delete BarPage;
  BarPage = nullptr;
  CDataElement::ReleasePropertyPages();
}
