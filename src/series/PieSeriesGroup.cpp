/*
 * Lays the first series out as slices of one full turn and answers for their legend entries,
 * labels and shared look. Render works only in the scene layout pass: it sets the GL state and
 * hands over to LayOutSlices, which computes the total, fits the shape to the box, draws one slice
 * per point and then one for the values below the collect limit. PieTotal is shared state, and
 * with a relative limit ComputePieTotal has to run before IsCollected. PlacedLabels is emptied at
 * the start of a layout and grows with each PlaceLabel call, so earlier labels push later ones
 * aside.
 */
#include "series/PieSeriesGroup.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "base/Errors.h"
#include "core/ChartContext.h"
#include "core/ClassIds.h"
#include "model/DataSource.h"
#include "series/PieDataElement.h"
#include "series/SeriesLayoutScope.h"
#include "furniture/StringElement.h"
#include "persist/Archive.h"

namespace {

// Rounded down from 2 pi, so a single slice holding the whole pie ends just inside the range
// SetSliceAngles folds into.
constexpr double kFullTurn = 6.28318;
// The collected label is kept to this many characters.
constexpr size_t kCollectedLabelMaxChars = 254;

// The pie page's limits.
constexpr int32_t kMaxBevelSteps = 16;
constexpr int32_t kMaxArcPoints = 64;

// Gives 127 to 254, the upper half of a colour byte, so the mixed colours stay light.
uint8_t RandomLightByte() { return static_cast<uint8_t>(127 + std::rand() % 128); }

bool ChangedNoticeably(float before, float after) { return std::fabs(after - before) >= 0.01f; }

}  // namespace

CPieSeriesGroup::CPieSeriesGroup(int32_t typeId, const RelativeRectangle& relRect,
                                 CChartNode* parent, CChartRoot* chart)
    : CSeriesGroup(typeId, relRect, parent, chart) {
  // Automatic sizing is off because LayOutSlices scales the font itself from the pie's thickness.
  if (DataLabelElement != nullptr) {
    DataLabelElement->SetAutoSize(0);
    DataLabelElement->SetCenterHorizontally(0);
    DataLabelElement->SetCenterVertically(0);
  }
}

CPieSeriesGroup::~CPieSeriesGroup() { ReleaseTexture(CollectedTexture); }

bool CPieSeriesGroup::IsKindOf(int32_t classId) const {
  return classId == kClassPieSeriesGroup || CSeriesGroup::IsKindOf(classId);
}

int32_t CPieSeriesGroup::GetDataElementType() const { return kClass3DPieDataElement; }

// ---- Persistence ------------------------------------------------------------------------------

int CPieSeriesGroup::Serialize(CChartArchive& ar) {
  // The order of these calls is the record's format for both reading and writing, so moving or
  // inserting one makes stored charts unreadable. PieTotal and the placed labels are left out
  // because every layout computes them again.
  ar.SerializeInt(PieThickness);
  ar.SerializeInt(PieRadius);
  ar.SerializeInt(BevelFraction);
  ar.SerializeInt(BevelSteps);
  ar.SerializeInt(ArcPoints);
  SerializeTextureReference(ar, CollectedTexture);
  ar.SerializeInt(CollectLimit);
  ar.SerializeInt(CollectAbsolute);
  for (float& channel : CollectedColor) ar.SerializeInt(channel);
  ar.SerializeString(CollectedLabel, kCollectedLabelCapacity - 1);
  ar.SerializeInt(CollectedExploded);
  ar.SerializeInt(LabelRadiusShift);
  ar.SerializeInt(LabelVerticalShift);
  // Leaves before the base level reads on from a stream that has already failed.
  if (ar.HasFailed()) return ERR_BAD_SIGNATURE;
  if (!ar.IsStoring()) {
    // Terminated whatever the record held, because GetCollectedLabel runs strlen over this buffer.
    CollectedLabel[kCollectedLabelCapacity - 1] = '\0';
    // A damaged record must not hand the slice geometry sizes the pie page cannot give.
    BevelSteps = std::clamp(BevelSteps, 1, kMaxBevelSteps);
    ArcPoints = std::clamp(ArcPoints, 1, kMaxArcPoints);
    // Written as a negated range test so that NaN, which fails every comparison, is caught too.
    // NaN becomes 0.15, while 1.4 becomes 1.0 and -0.2 becomes 0.
    if (!(BevelFraction >= 0.0f && BevelFraction <= 1.0f))
      BevelFraction = std::isnan(BevelFraction) ? 0.15f : std::clamp(BevelFraction, 0.0f, 1.0f);
  }
  return CSeriesGroup::Serialize(ar);
}

// ---- Shape, collecting, labels ----------------------------------------------------------------

void CPieSeriesGroup::GetPieShape(float& radius, float& thickness, float& bevelFraction,
                                  int& bevelSteps, int& arcPoints) const {
  radius = PieRadius;
  thickness = PieThickness;
  bevelFraction = BevelFraction;
  bevelSteps = BevelSteps;
  arcPoints = ArcPoints;
}

void CPieSeriesGroup::SetPieShape(float radius, float thickness, float bevelFraction,
                                  int bevelSteps, int arcPoints) {
  // The old shape is kept because the comparison has to use the final thickness, after the bevel
  // may have raised it.
  const float oldRadius = PieRadius, oldThickness = PieThickness, oldBevel = BevelFraction;
  const int32_t oldSteps = BevelSteps, oldArc = ArcPoints;
  PieRadius = radius;
  PieThickness = thickness;
  BevelFraction = bevelFraction;
  if (bevelSteps > 0) BevelSteps = bevelSteps;
  if (arcPoints > 0) ArcPoints = arcPoints;
  // The bevel rounds both the top and the bottom edge, hence the factor 2. Radius 1.7 with bevel
  // 0.15 needs 0.51, so a thickness of 0.5 is raised to 0.51; at bevel 1.0 the thickness becomes
  // the full diameter.
  PieThickness = std::max(PieThickness, 2.0f * PieRadius * BevelFraction);
  if (ChangedNoticeably(oldRadius, PieRadius) || ChangedNoticeably(oldThickness, PieThickness) ||
      ChangedNoticeably(oldBevel, BevelFraction) || oldSteps != BevelSteps || oldArc != ArcPoints)
    InvalidateElements();
}

void CPieSeriesGroup::ComputePieTotal() {
  // Values that will be collected are part of the sum too, so a relative limit refers to the whole
  // pie and the collected slice gets its proper share.
  PieTotal = 0.0;
  CDataSource* source = GetDataSource();
  if (source == nullptr) return;
  int count = 0;
  source->GetPointCount(0, count, 1);
  for (int i = 0; i < count; ++i) {
    CDataPoint point;
    // A hidden point takes no share of the pie, or the visible slices would not close it.
    if (source->GetPoint(i, 0, point) == ERR_SUCCESS && point.Hidden == 0 && point.Y > 0.0)
      PieTotal += point.Y;
  }
}

// A relative limit is a fraction of PieTotal: limit 0.25 with total 200 collects values below 50,
// and exactly 50 stays a slice of its own. Hidden or non-positive points are not sorted out here,
// so LayOutSlices and GetExtraLegendEntry skip them before asking. A point that cannot be read
// counts as not collected.
bool CPieSeriesGroup::IsCollected(int point) {
  CDataSource* source = GetDataSource();
  CDataPoint data;
  if (source == nullptr || source->GetPoint(point, 0, data) != ERR_SUCCESS) return false;
  if (CollectAbsolute != 0) return static_cast<double>(CollectLimit) > data.Y;
  return static_cast<double>(CollectLimit) * PieTotal > data.Y;
}

void CPieSeriesGroup::GetCollectMode(int& absolute, float& limit) const {
  absolute = CollectAbsolute;
  limit = CollectLimit;
}

// Only stores the pair; the next layout or legend query applies it.
void CPieSeriesGroup::SetCollectMode(int absolute, float limit) {
  CollectAbsolute = absolute;
  CollectLimit = limit;
}

void CPieSeriesGroup::GetCollectedLabel(char* buffer, size_t max) const {
  if (buffer == nullptr || max == 0) return;
  // Cuts to the buffer and leaves room for the terminator: 8 bytes receive "Collect" from
  // "Collected Data".
  const size_t n = std::min(std::strlen(CollectedLabel), max - 1);
  std::memcpy(buffer, CollectedLabel, n);
  buffer[n] = '\0';
}

void CPieSeriesGroup::SetCollectedLabel(const char* text) {
  if (text == nullptr) return;
  const size_t n = std::min(std::strlen(text), kCollectedLabelMaxChars);
  // memmove, because text may be CollectedLabelText itself and then overlaps the target.
  std::memmove(CollectedLabel, text, n);
  CollectedLabel[n] = '\0';
}

void CPieSeriesGroup::GetCollectedColor(float& r, float& g, float& b) const {
  r = CollectedColor[0];
  g = CollectedColor[1];
  b = CollectedColor[2];
}

void CPieSeriesGroup::SetCollectedColor(float r, float g, float b) {
  CollectedColor[0] = r;
  CollectedColor[1] = g;
  CollectedColor[2] = b;
}

void CPieSeriesGroup::SetSliceExploded(int point, int series, int exploded) {
  if (series == kCollectedSeries) {
    CollectedExploded = exploded;
    return;
  }
  // Written to the data source because LayOutSlices copies the point's value into the slice on
  // each drawing pass and would overwrite one set on the slice alone.
  if (CDataSource* source = GetDataSource()) source->SetPointExploded(point, series, exploded);
}

void CPieSeriesGroup::GetLabelShift(float& radiusShift, float& verticalShift) const {
  radiusShift = LabelRadiusShift;
  verticalShift = LabelVerticalShift;
}

void CPieSeriesGroup::SetLabelShift(float radiusShift, float verticalShift, int horizontalCenter) {
  LabelRadiusShift = radiusShift;
  LabelVerticalShift = verticalShift;
  if (DataLabelElement != nullptr) DataLabelElement->SetCenterHorizontally(horizontalCenter);
}

// ---- Style ------------------------------------------------------------------------------------

void CPieSeriesGroup::ApplyDefaultStyle() {
  CDataSource* source = GetDataSource();
  if (source == nullptr) return;
  int count = 0;
  source->GetPointCount(0, count, 1);
  for (int i = 0; i < count; ++i) {
    const uint8_t r = RandomLightByte(), g = RandomLightByte(), b = RandomLightByte();
    source->SetPointColorB(i, 0, r, g, b);
  }
  // The collected slice has no point in the data source, so its colour is kept here as floats,
  // from about 0.498 (127 / 255) to 0.996 (254 / 255).
  for (float& channel : CollectedColor) channel = static_cast<float>(RandomLightByte()) / 255.0f;
}

void CPieSeriesGroup::ResetStyle() {
  ReleaseTexture(TextureId);
  // Cleared together with the release, so Render does not bind the id again and a second reset
  // does not give back the same reference twice.
  TextureId = 0;
  ApplyDefaultStyle();
}

// ---- Layout -----------------------------------------------------------------------------------

void CPieSeriesGroup::Render(const PixelRectangle&, const SceneRectangle&) {
  if (!IsSceneLayoutPass(*this)) return;
  const IChartWindow* window = GetWindow();
  const bool picking = window != nullptr && window->IsPicking();

  // Attributes, matrix and BeginRender are undone in reverse order at the end. Nothing may return
  // in between, which is why the early exits sit in LayOutSlices.
  glPushAttrib(GL_ALL_ATTRIB_BITS);
  glPushMatrix();
  BeginRender();
  // Picking needs shapes rather than looks, so lighting, texture and colour are left out.
  if (!picking) {
    if (Chart->LightsApplied != 0 && Chart->LightingOff == 0) glEnable(GL_LIGHTING);
    if (TextureId != 0 && Chart->TexturesOff == 0) {
      glEnable(GL_TEXTURE_2D);
      glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(TextureId));
    }
    // Brings normals back to unit length after scaling; otherwise the scale would change the
    // brightness of lit faces.
    glEnable(GL_NORMALIZE);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glScaled(1.0, 1.01, 1.0);
  }
  if (CDataSource* source = GetDataSource()) {
    // Slices are numbered again as they are placed; a slice now collected keeps no old number.
    CElementLookup lookup(*this);
    FirstInstance = Chart->InstanceCount(kClass3DPieDataElement);
    PlacedCount = 0;
    if (!picking) glColor3f(1.0f, 1.0f, 1.0f);
    if (TakeBoxRectangles(*this)) LayOutSlices(*source, picking);
  }
  EndRender();
  glPopMatrix();
  glPopAttrib();
}

void CPieSeriesGroup::LayOutSlices(CDataSource& source, bool picking) {
  const double width = GLRect.XRight - GLRect.XLeft;
  const double height = GLRect.YTop - GLRect.YBottom;
  // Sized by the smaller side so the pie fits either way, its diameter taking 70 percent of that
  // side. A box of 10 by 6 gives radius 2.1 and thickness 0.63.
  const auto radius = static_cast<float>(0.35 * std::min(width, height));
  const float thickness = 0.3f * radius;
  if (width != 0.0) {
    const double pixelWidth =
        static_cast<double>(PixelRect.Right) - static_cast<double>(PixelRect.Left);
    // Half the thickness, converted from scene units to pixels. With 500 pixels across a width of
    // 10, a thickness of 0.63 gives 15.75. A box of zero width keeps the previous height instead
    // of dividing by zero.
    LabelHeight = static_cast<float>(pixelWidth / width * thickness * 0.5);
  }
  if (DataLabelElement != nullptr) DataLabelElement->ScaleFont(LabelHeight);

  int count = 0;
  source.GetPointCount(0, count, 1);
  // Labels of the previous drawing would otherwise count as obstacles for the same labels now.
  PlacedLabels.clear();
  ComputePieTotal();
  // Only radius and thickness follow the box; the zeros keep the stored bevel steps and arc
  // points. This comes before the loop so that slices invalidated by a new shape are drawn with
  // it.
  SetPieShape(radius, thickness, BevelFraction, 0, 0);
  // Also stops on a NaN total, before the total is used as a divisor.
  if (!(PieTotal > 0.0)) return;

  double angleSum = 0.0;
  double collectedSum = 0.0;
  bool anyCollected = false;
  // The extra turn at i == count is the collected slice, whose value is complete only after all
  // points were seen. Values 50, 30, 15 and 5 with a relative limit of 0.1 give slices ending at
  // 3.14159, 5.02654 and 5.96902, and the collected 5 closes the pie at 6.28318.
  for (int i = 0; i <= count; ++i) {
    const bool collectedSlice = i == count;
    CDataPoint point;
    double value = 0.0;
    if (collectedSlice) {
      if (!anyCollected) break;
      value = collectedSum;
    } else {
      // Leaves out the points ComputePieTotal leaves out; if the two disagreed, the slices would
      // fall short of a full turn or run past it.
      if (source.GetPoint(i, 0, point) != ERR_SUCCESS || point.Hidden != 0 || point.Y <= 0.0)
        continue;
      if (IsCollected(i)) {
        collectedSum += point.Y;
        anyCollected = true;
        continue;
      }
      value = point.Y;
    }

    const int series = collectedSlice ? kCollectedSeries : 0;
    // The collected slice is looked up under its own series index, so it is never confused with a
    // point of series 0.
    CDataElement* element = FindOrAddDataElement(*this, series, i, kClass3DPieDataElement,
                                                  kClass3DPieDataElement);
    if (element == nullptr) return;
    auto* slice = static_cast<C3DPieDataElement*>(element);

    slice->SetGeometry(thickness, 1.0, 0.0, 0.0, 0.0);
    // One slice's end and the next one's start come from the same running sum, so neighbouring
    // edges meet exactly. Collected points do not advance the sum, which leaves no gap where they
    // were skipped.
    slice->SetSliceAngles(static_cast<float>(angleSum * kFullTurn / PieTotal),
                          static_cast<float>((angleSum + value) * kFullTurn / PieTotal));
    angleSum += value;
    slice->SetValue(value);
    RegisterElement(slice, series, i);

    if (!picking) {
      if (collectedSlice) {
        std::copy(std::begin(CollectedColor), std::end(CollectedColor), slice->FillColor1);
        slice->FillStyle = kFillSingleColor;
        slice->TextureId = CollectedTexture;
        slice->SetExploded(CollectedExploded);
      } else {
        ApplyPointFill(source, i, 0, *slice);
        slice->SetExploded(point.Exploded);
      }
    }
    // CollectedLabel lives as long as the group, but point ends with this turn of the loop, so its
    // text goes through the copying call.
    if (collectedSlice)
      slice->SetDataLabel(CollectedLabel, -1.0);
    else
      slice->SetDataLabelCopy(point.LabelText(), -1.0);
    slice->DrawElement(PixelRect, GLRect);
  }
}

// ---- Label placement --------------------------------------------------------------------------

namespace {

// Strict comparisons: rectangles that only share an edge, such as 0 to 10 and 10 to 20, do not
// overlap. Expects y upward, with Top above Bottom.
bool Overlap(const PixelRectangle& a, const PixelRectangle& b) {
  return a.Left < b.Right && b.Left < a.Right && a.Bottom < b.Top && b.Bottom < a.Top;
}

PixelRectangle Moved(const PixelRectangle& r, int dx, int dy) {
  return PixelRectangle{r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy};
}

}  // namespace

void CPieSeriesGroup::PlaceLabel(PixelRectangle rect, double ux, double uy, int& dx, int& dy) {
  dx = dy = 0;
  // Window coordinates span the whole client area (the pass's viewport may be smaller).
  int width = 0, height = 0;
  // Without a window both sizes stay 0: the edge tests are off, the search reach is 0 and the
  // label stays where it is.
  if (IChartWindow* window = GetWindow()) {
    const PixelRectangle client = window->GetClientRect();
    width = client.Right - client.Left;
    height = client.Bottom - client.Top;
  }
  // What a label must keep clear of: the legend, the title (client rectangles, y downward) and
  // the labels placed before.
  std::vector<PixelRectangle> obstacles = PlacedLabels;
  for (int32_t type : {kClassLegendElement, kClassTitleElement}) {
    CChartObject* found = nullptr;
    if (Chart == nullptr || !Chart->FindInChart(type, 0, found) || found == nullptr) continue;
    const PixelRectangle r = static_cast<CElement*>(found)->GetPixelRect();
    // Empty rectangles block nothing. The others are flipped to y upward: in a window 600 high,
    // Top 10 and Bottom 40 become 590 and 560.
    if (r.Right > r.Left && r.Bottom > r.Top)
      obstacles.push_back(PixelRectangle{r.Left, height - r.Top, r.Right, height - r.Bottom});
  }
  auto fits = [&](const PixelRectangle& r) {
    if (width > 0 && (r.Left < 0 || r.Right > width || r.Bottom < 0 || r.Top > height)) return false;
    for (const PixelRectangle& o : obstacles)
      if (Overlap(r, o)) return false;
    return true;
  };
  // Normalised so that s below counts pixels. A zero direction falls back to rightward, which
  // avoids a division by zero.
  const double length = std::hypot(ux, uy);
  if (length > 0.0) {
    ux /= length;
    uy /= length;
  } else {
    ux = 1.0;
    uy = 0.0;
  }
  constexpr int kStep = 3;
  const int reach = std::max(width, height);
  // The nearest free place along the slice's direction (outward preferred: an inward move costs
  // half again) combined with an upward or downward move.
  bool placed = false;
  double best = 0.0;
  for (int t = 0; t <= reach; t += kStep) {
    // No move costs less than its vertical part t, so once t reaches the best cost nothing nearer
    // can follow.
    if (placed && t >= best) break;
    for (int sign : {1, -1}) {
      if (t == 0 && sign < 0) continue;
      // The inward run starts one step out because the unmoved position was already tried outward.
      for (int direction : {1, -1})
        for (int s = direction > 0 ? 0 : kStep; s <= reach; s += kStep) {
          // 30 pixels outward cost 30 and 21 pixels inward cost 31.5, so the longer outward move
          // wins. The cost grows with s, which lets the next line end the run.
          const double cost = std::hypot(s, t) * (direction > 0 ? 1.0 : 1.5);
          if (placed && cost >= best) break;
          const int mx = static_cast<int>(std::lround(direction * ux * s));
          const int my = static_cast<int>(std::lround(direction * uy * s)) + sign * t;
          const PixelRectangle r = Moved(rect, mx, my);
          if (fits(r)) {
            dx = mx;
            dy = my;
            best = cost;
            placed = true;
            break;
          }
          // Moves that leave the window sideways only get worse.
          if (width > 0 && (r.Right > width + kStep || r.Left < -kStep)) break;
        }
    }
  }
  if (!placed && width > 0) {
    // No free place: at least inside the window.
    if (rect.Left < 0) dx = -rect.Left;
    // The right edge is corrected after the left one and wins when both cannot fit: a label from 0
    // to 700 in a window 600 wide moves by -100.
    if (rect.Right + dx > width) dx = width - rect.Right;
    if (rect.Bottom < 0) dy = -rect.Bottom;
    if (rect.Top + dy > height) dy = height - rect.Top;
  }
  // Kept even when no free place was found, so later labels still avoid this one.
  PlacedLabels.push_back(Moved(rect, dx, dy));
}

// ---- Legend -----------------------------------------------------------------------------------

int CPieSeriesGroup::GetLegendCount(int all) {
  CDataSource* source = GetDataSource();
  if (source == nullptr) return 0;
  int count = 0;
  source->GetPointCount(0, count, 1);
  if (all != 0) return count;
  // IsLegendEntryEmpty compares against PieTotal, so the total is refreshed before counting.
  ComputePieTotal();
  int visible = 0;
  for (int i = 0; i < count; ++i)
    if (!IsLegendEntryEmpty(i)) ++visible;
  return visible;
}

bool CPieSeriesGroup::GetExtraLegendEntry(int& entry) {
  entry = kCollectedSeries;
  CDataSource* source = GetDataSource();
  if (source == nullptr) return false;
  int count = 0;
  source->GetPointCount(0, count, 1);
  ComputePieTotal();
  for (int i = 0; i < count; ++i) {
    CDataPoint data;
    // Hidden and non-positive points never reach the collected slice in LayOutSlices, so they must
    // not bring up its legend entry either.
    if (source->GetPoint(i, 0, data) != ERR_SUCCESS || data.Hidden || !(data.Y > 0.0)) continue;
    if (IsCollected(i)) return true;
  }
  return false;
}

int CPieSeriesGroup::GetLegendEntry(int n, int& point) {
  point = -1;
  CDataSource* source = GetDataSource();
  if (source == nullptr) return 0;
  int count = 0;
  source->GetPointCount(0, count, 1);
  ComputePieTotal();
  for (int i = 0; i < count; ++i) {
    // Empty entries do not use up n: with point 1 of 0 to 3 collected, n = 1 yields point 2.
    // Without a data source the result is 0 as well, so point staying -1 is the sign that nothing
    // was found.
    if (IsLegendEntryEmpty(i)) continue;
    if (n == 0) {
      point = i;
      return 0;
    }
    --n;
  }
  return count;
}

bool CPieSeriesGroup::GetLegendTexture(int entry, int& texture) {
  if (entry == kCollectedSeries) {
    texture = CollectedTexture;
    return true;
  }
  texture = 0;
  CDataSource* source = GetDataSource();
  return source != nullptr && source->GetPointTexture(entry, 0, texture) == ERR_SUCCESS;
}

bool CPieSeriesGroup::GetLegendColor(int entry, float& r, float& g, float& b) {
  if (entry == kCollectedSeries) {
    GetCollectedColor(r, g, b);
    return true;
  }
  r = g = b = 0.0f;
  CDataSource* source = GetDataSource();
  return source != nullptr && source->GetPointColorF(entry, 0, r, g, b) == ERR_SUCCESS;
}

bool CPieSeriesGroup::GetLegendText(int entry, char* buffer, size_t max, int all, int) {
  if (buffer == nullptr) return true;
  if (entry == kCollectedSeries) {
    GetCollectedLabel(buffer, max);
    return true;
  }
  if (max > 0) buffer[0] = '\0';
  CDataSource* source = GetDataSource();
  if (source == nullptr) return true;
  if (all == 0 && IsLegendEntryEmpty(entry)) return false;
  source->GetLabel(buffer, max, entry, 0);
  return true;
}

bool CPieSeriesGroup::SetLegendText(int entry, const char* text, int all) {
  if (entry == kCollectedSeries) {
    SetCollectedLabel(text);
    return true;
  }
  CDataSource* source = GetDataSource();
  if (source == nullptr) return true;
  if (all == 0 && IsLegendEntryEmpty(entry)) return false;
  source->SetLabel(text, entry, 0);
  return true;
}

// Collected points count as empty because the extra entry stands for them. PieTotal is not
// computed here, so with a relative limit the answer follows the total last computed.
bool CPieSeriesGroup::IsLegendEntryEmpty(int entry) {
  CDataSource* source = GetDataSource();
  if (source == nullptr) return false;
  if (IsCollected(entry)) return true;
  CDataPoint point;
  return source->GetPoint(entry, 0, point) == ERR_SUCCESS && point.Hidden != 0;
}

// ---- Sphere pie -------------------------------------------------------------------------------

CSpherePieSeriesGroup::CSpherePieSeriesGroup(int32_t typeId, const RelativeRectangle& relRect,
                                             CChartNode* parent, CChartRoot* chart)
    : CPieSeriesGroup(typeId, relRect, parent, chart) {
  // Replaces the default of 0.15 set at the pie level. LayOutSlices passes the fraction through
  // unchanged and SetPieShape raises the thickness to the diameter, for example 4.2 at radius 2.1.
  BevelFraction = 1.0f;
}

bool CSpherePieSeriesGroup::IsKindOf(int32_t classId) const {
  return classId == kClassSpherePieSeriesGroup || CPieSeriesGroup::IsKindOf(classId);
}
