/*
 * Gives the nodes of a chart's tree their identity, placement, moving, texture references and
 * storage. A node's place is kept as fractions of its parent: drawing turns them into pixel and
 * scene rectangles, while moving and sizing work in pixels and go back to fractions through
 * SetPixelRect. The window, reached through Chart, supplies the renderer and holds the texture
 * references, so a node without one cannot be placed for drawing. Reading and writing share the
 * same Serialize code, which makes the order of its calls the stored format.
 */
#include "core/ChartObject.h"

#include <algorithm>
#include <cmath>

#include "base/Errors.h"
#include "core/ChartContext.h"
#include "render/GLRenderer.h"
#include "persist/Archive.h"

namespace {

// More than the 128 characters of a texture table entry, so a name from there fits whole.
constexpr size_t kTextureNameCapacity = 256;

// Rectangles read from a file may hold any double; the result must stay a valid int32.
int32_t OffsetBy(int32_t origin, int64_t extent, double fraction) {
  double offset = static_cast<double>(extent) * fraction;
  // A NaN (an infinite fraction of a zero extent, say) would pass through clamp, and converting it
  // or a huge double to int64_t is undefined, so both are dealt with before the cast.
  if (std::isnan(offset)) offset = 0.0;
  offset = std::clamp(offset, -1e12, 1e12);  // far beyond any int32 result
  // A product that misses a whole pixel only by rounding (300 x 0.76666...) is that pixel, so an
  // element dragged by whole pixels lands where its band was.
  const double whole = std::round(offset);
  if (std::fabs(offset - whole) < 1e-6) offset = whole;
  const int64_t position = origin + static_cast<int64_t>(offset);  // truncates toward zero
  return static_cast<int32_t>(std::clamp<int64_t>(position, INT32_MIN, INT32_MAX));
}

}  // namespace

// ---- CChartObject ---------------------------------------------------------------------------

void CChartObject::GetIdentity(ObjectIdentity& out) const {
  out.ChartNumber = ChartNumber;
  out.TypeId = TypeId;
  out.InstanceNo = InstanceNo;
  out.Reserved = Reserved;
}

// Only the low byte counts: a stored 0x102 reads as chart 2.
int32_t CChartObject::GetChartNumber() const { return ChartNumber & 0xFF; }

int CChartObject::Serialize(CChartArchive& ar) {
  if (!ar.IsPropertiesOnly()) {
    // Kept before reading, because SerializeInt overwrites TypeId with the value from the archive.
    const int32_t madeAs = TypeId;
    ar.SerializeInt(ChartNumber);
    ar.SerializeInt(TypeId);
    ar.SerializeInt(InstanceNo);
    ar.SerializeInt(Reserved);
    // The object was made for a TypeId; a record naming another one is not its record. Taken
    // over, lookups by TypeId would treat the object as a class it is not.
    if (!ar.IsStoring() && TypeId != madeAs) {
      TypeId = madeAs;
      return ERR_BAD_SIGNATURE;
    }
  }
  // The end marker closes the record, so a derived class handles its own fields first and calls
  // this last.
  return CheckSignature(ar, kMarkerObjectEnd);
}

int CChartObject::CheckTree(int) { return 0; }

// Writes out only on a match; a caller that tests the pointer has to clear it beforehand, as
// FindInChart does.
bool CChartObject::FindObject(int32_t typeId, int32_t instanceNo, CChartObject*& out) {
  if (TypeId != typeId || InstanceNo != instanceNo) return false;
  out = this;
  return true;
}

bool CChartObject::IsKindOf(int32_t classId) const { return classId == kClassChartObject; }

// ---- CChartNode -----------------------------------------------------------------------------

CChartNode::CChartNode(const RelativeRectangle& relRect, CChartNode* parent, CChartRoot* chart)
    : Parent(parent), Chart(chart), RelRect(relRect) {}

// The window is found through Chart, so a chart that is set must still be alive when its nodes are
// destroyed.
CChartNode::~CChartNode() { ReleaseTexture(TextureId); }

bool CChartNode::IsKindOf(int32_t classId) const {
  return classId == kClassChartNode || CChartObject::IsKindOf(classId);
}

IChartWindow* CChartNode::GetWindow() const { return Chart ? Chart->GetChartWindow() : nullptr; }

// Left and top belong to the node, right and bottom do not: with edges 10 and 20, x = 10 hits and
// x = 20 misses. An empty or reversed rectangle is not hit at all.
bool CChartNode::HitTest(int32_t x, int32_t y) const {
  return PixelRect.Left <= x && x < PixelRect.Right && PixelRect.Top <= y && y < PixelRect.Bottom;
}

void CChartNode::Initialize() { EnablePages(); }

bool CChartNode::FindInChart(int32_t typeId, int32_t instanceNo, CChartObject*& out) {
  out = nullptr;
  return Chart ? Chart->FindInChart(typeId, instanceNo, out) : false;
}

void CChartNode::ReleaseTexture(int32_t& textureId) {
  if (textureId == 0) return;
  IChartWindow* window = GetWindow();
  // Without a window nothing can take the reference back, so the id keeps its value.
  if (window == nullptr) return;
  window->ReleaseTextureRef(textureId, 1);
  textureId = 0;
}

void CChartNode::MoveSize(MoveSizeStep step, const PixelRectangle* newRect) {
  if (IChartWindow* window = GetWindow()) window->SetModified(1);

  // Parts of the 3D scene do not move singly: the step is handed to the chart's 3D group, and
  // without such a group nothing moves. The test against this keeps the group from calling itself
  // without end.
  const bool partOf3DScene =
      IsKindOf(kClassDataElement) || IsKindOf(kClassSeriesGroup) ||
      (Parent != nullptr && Parent != this && Parent->IsKindOf(kClass3DGroup));
  if (partOf3DScene) {
    CChartObject* found = nullptr;
    if (FindInChart(kClass3DGroup, 0, found) && found != nullptr && found != this &&
        found->IsKindOf(kClass3DGroup)) {
      step.Target = kMoveTargetGroup;
      static_cast<CChartNode*>(found)->MoveSize(step, newRect);
    }
    return;
  }

  if (newRect != nullptr) {
    SetPixelRect(newRect->Left, newRect->Top, newRect->Right, newRect->Bottom);
    return;
  }
  // Per direction: the edge that moves, by which step and sign; moving also shifts the opposite
  // edge. Edges: 0 left, 1 top, 2 right, 3 bottom.
  struct EdgeStep {
    int Edge, Opposite, Sign;
    bool Vertical;
  };
  static constexpr EdgeStep kDirections[8] = {
      {0, 2, -1, false}, {0, 2, +1, false}, {1, 3, -1, true}, {1, 3, +1, true},
      {3, 1, +1, true},  {3, 1, -1, true},  {2, 0, -1, false}, {2, 0, +1, false},
  };
  if (step.Direction < 0 || step.Direction > 7) {
    // An unknown direction sets the edges the node already has, which gives a zero shift in the
    // mapping.
    SetPixelRect(PixelRect.Left, PixelRect.Top, PixelRect.Right, PixelRect.Bottom);
    return;
  }
  const EdgeStep& rule = kDirections[step.Direction];
  // Widened to 64 bits so that an edge near the int32 limit plus the step cannot overflow; the
  // sums are clamped back below.
  int64_t edges[4] = {PixelRect.Left, PixelRect.Top, PixelRect.Right, PixelRect.Bottom};
  const int64_t delta = static_cast<int64_t>(rule.Sign) * (rule.Vertical ? step.Dy : step.Dx);
  edges[rule.Edge] += delta;
  // Direction 0 with Dx = 5 takes 5 from the left edge; when moving, the right edge loses 5 too
  // and the width stays.
  if (step.Mode == kMoveSizeMove) edges[rule.Opposite] += delta;
  auto pixel = [](int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
  };
  SetPixelRect(pixel(edges[0]), pixel(edges[1]), pixel(edges[2]), pixel(edges[3]));
}

void CChartNode::OnInitPage(CPropertyPage*, void*) {}

int CChartNode::OnApplyPage(CPropertyPage*, void*, int) { return 0; }

int CChartNode::AfterApplyPage(CPropertyPage*, int) { return 0; }

int CChartNode::DisablePages() { return 0; }

void CChartNode::EnablePages() {}

void CChartNode::RecreateResources() {}

void CChartNode::PlaceInParent(const PixelRectangle& parent) { PixelRect = PlacementIn(parent); }

PixelRectangle CChartNode::PlacementIn(const PixelRectangle& parent) const {
  // The difference of two int32 edges may need 33 bits, hence the widening. A parent from 100 to
  // 500 and RelLeft 0.25 give 100 + 400 x 0.25 = 200.
  const int64_t width = static_cast<int64_t>(parent.Right) - parent.Left;
  const int64_t height = static_cast<int64_t>(parent.Bottom) - parent.Top;
  PixelRectangle placed;
  placed.Left = OffsetBy(parent.Left, width, RelRect.RelLeft);
  placed.Right = OffsetBy(parent.Left, width, RelRect.RelRight);
  placed.Top = OffsetBy(parent.Top, height, RelRect.RelTop);
  placed.Bottom = OffsetBy(parent.Top, height, RelRect.RelBottom);
  return placed;
}

void CChartNode::PlaceInParentScene(const SceneRectangle& parent) {
  const double width = parent.XRight - parent.XLeft;
  const double height = parent.YTop - parent.YBottom;
  GLRect.XLeft = parent.XLeft + width * RelRect.RelLeft;
  GLRect.XRight = parent.XLeft + width * RelRect.RelRight;
  // Fractions count down from the top but scene y counts up, hence 1 - fraction: in a parent from
  // 0 to 10, RelTop 0.2 gives YTop 8 and RelBottom 0.9 gives YBottom 1.
  GLRect.YBottom = parent.YBottom + (1.0 - RelRect.RelBottom) * height;
  GLRect.YTop = parent.YBottom + (1.0 - RelRect.RelTop) * height;
}

void CChartNode::SetPixelRect(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  const PixelRectangle old = PixelRect;
  // A rectangle without width or height gives no scale to divide by, so the fractions stay and
  // only PixelRect changes.
  if (old.Right != old.Left && old.Top != old.Bottom) {
    const double kx = (RelRect.RelRight - RelRect.RelLeft) /
                      (static_cast<double>(old.Right) - static_cast<double>(old.Left));
    const double ky = (RelRect.RelTop - RelRect.RelBottom) /
                      (static_cast<double>(old.Top) - static_cast<double>(old.Bottom));
    // One linear mapping, measured from the nearest old edge: an edge that stays keeps its
    // fraction exactly (a click without a drag changes nothing).
    const double x1 = RelRect.RelLeft + kx * (static_cast<double>(left) - old.Left);
    const double x2 = RelRect.RelRight + kx * (static_cast<double>(right) - old.Right);
    const double y1 = RelRect.RelTop + ky * (static_cast<double>(top) - old.Top);
    const double y2 = RelRect.RelBottom + ky * (static_cast<double>(bottom) - old.Bottom);
    // An edge dragged past its opposite swaps the fractions, which stay in order, while PixelRect
    // below keeps the edges as given.
    RelRect.RelLeft = std::min(x1, x2);
    RelRect.RelRight = std::max(x1, x2);
    RelRect.RelTop = std::min(y1, y2);
    RelRect.RelBottom = std::max(y1, y2);
  }
  PixelRect = {left, top, right, bottom};
}

void CChartNode::SetTextureByName(CChartRoot* chart, int32_t& textureId, const char* name) {
  IChartWindow* window = chart != nullptr ? chart->GetChartWindow() : nullptr;
  if (window == nullptr || name == nullptr || name[0] == '\0') return;
  // Released before the new picture is acquired, so that a full texture table can reuse the entry.
  // The old texture is therefore gone even if the new one cannot be had; an empty name returns
  // earlier and keeps it.
  if (textureId != 0) window->ReleaseTextureRef(textureId, 1);
  textureId = window->AcquireTexture(name);
}

void CChartNode::SerializeTextureReference(CChartArchive& ar, int32_t& textureId) {
  char name[kTextureNameCapacity] = "";
  if (ar.IsStoring()) {
    int32_t stored = textureId;
    ar.SerializeInt(stored);
    if (stored != 0) {
      if (IChartWindow* window = GetWindow()) window->GetTextureName(stored, name, sizeof name);
      // Written even when no window could supply the name, because the reader expects a string
      // after every nonzero id.
      ar.SerializeString(name, sizeof name);
    }
    return;
  }

  int32_t stored = 0;
  ar.SerializeInt(stored);
  if (stored != 0) ar.SerializeString(name, sizeof name);
  // The id in the file is only a flag: the picture is acquired again by name.
  ReleaseTexture(textureId);
  // ReleaseTexture keeps the id when there is no window, so it is cleared here; SetTextureByName
  // then has nothing left to release.
  textureId = 0;
  if (name[0] != '\0') SetTextureByName(Chart, textureId, name);
}

int CChartNode::Serialize(CChartArchive& ar) {
  // A properties-only archive carries the look without the place, so the node stays where it is.
  if (!ar.IsPropertiesOnly()) {
    ar.SerializeDouble(RelRect.RelLeft);
    ar.SerializeDouble(RelRect.RelRight);
    ar.SerializeDouble(RelRect.RelBottom);
    ar.SerializeDouble(RelRect.RelTop);
    ar.SerializeInt(TexturePageOn);
  }
  ar.SerializeInt(FillWithColor);
  for (float& c : FillColor1) ar.SerializeInt(c);
  ar.SerializeInt(TextureMapping);
  for (float& c : FillColor2) ar.SerializeInt(c);
  ar.SerializeInt(FillStyle);
  ar.SerializeInt(FillOption);
  SerializeTextureReference(ar, TextureId);
  return CChartObject::Serialize(ar);
}

void CChartNode::TakeIdentity(int32_t typeId, CChartRoot* chart) {
  TypeId = typeId;
  if (chart != nullptr) {
    ChartNumber = chart->GetChartNumber();
    // Each call uses up a number of this type, counted from 0 in a new chart. Without a chart only
    // TypeId is set.
    InstanceNo = chart->NextInstanceNo(typeId);
    Reserved = 0;
  }
}

bool CChartNode::PlaceForDrawing(const PixelRectangle& parentPixelRect,
                                 const SceneRectangle& parentSceneRect) {
  IChartWindow* window = GetWindow();
  CGLRenderer* renderer = window ? window->Renderer() : nullptr;
  if (renderer == nullptr) return false;
  PlaceInParent(parentPixelRect);
  // A renderer implies a window and so a non-null Chart. The scene rectangle is set only in the
  // flat pass; otherwise GLRect keeps its earlier value.
  if (renderer->IsGLCapable() && Chart->CurrentPass == 1) PlaceInParentScene(parentSceneRect);
  return true;
}
