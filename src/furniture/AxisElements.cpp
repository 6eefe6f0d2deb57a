/*
 * Draws the X, Y and Z axes of a 3D chart and handles their property pages and archive records. A
 * draw first derives the range from the data sources, then turns it into tick points between two
 * corners of the element, and then draws ticks, labels and name in that order. The order matters:
 * tick counts come from the range step, and the name moves away from the label rectangles recorded
 * just before it. Axes in the same element group also read those rectangles, so labels of a later
 * axis give way to earlier ones. The base class holds the shared flow, and the three subclasses
 * supply range, ticks, labels and component.
 */
#include "furniture/AxisElements.h"

#include <GL/gl.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "base/Errors.h"
#include "core/ChartContext.h"
#include "core/ClassIds.h"
#include "core/ElementGroup.h"
#include "model/DataSource.h"
#include "furniture/AxisTicks.h"
#include "furniture/StringElement.h"
#include "pages/AxisPage.h"
#include "pages/TextFontPages.h"
#include "pages/PropertySheet.h"
#include "persist/Archive.h"
#include "render/GLRenderer.h"

namespace {

// Whether two labels overlap, or stand side by side closer than the gap that keeps them apart as
// words (a third of the text's height, at least two pixels): "p12p15p18" reads as one word.
// Labels stacked like lines of text may touch.
bool Overlap(const PixelRectangle& a, const PixelRectangle& b) {
  // The smaller of the two heights sets the gap, so a large label does not push small ones further
  // away. With heights 12 and 15 the gap is 4: a label ending at x = 100 and one starting at 103
  // count as overlapping, one starting at 104 does not. The vertical tests expect Top to be above
  // Bottom in value.
  const int height = std::min(std::abs(a.Top - a.Bottom), std::abs(b.Top - b.Bottom));
  const int gap = std::max(2, height / 3);
  return a.Left < b.Right + gap && b.Left < a.Right + gap && a.Bottom < b.Top &&
         b.Bottom < a.Top;
}

constexpr float kAxisTextColor[3] = {0.0f, 0.0f, 0.5f};
constexpr float kAxisLineWidth = 1.5f;
// Widens the line while picking, so that a thin axis is easier to hit: the default 1.5 becomes
// 5.25.
constexpr float kPickLineWidthFactor = 3.5f;
// Label and name font pages: "&Auto Size", "&Vert. Center", "&Horiz. Center" and (labels only)
// the text box are disabled.
constexpr int kLabelPageDisableBits = 0x3C;
constexpr int kNamePageDisableBits = 0x1C;
// Range of an axis without data: the float limits, inverted.
constexpr double kFloatLimit = 3.4028234663852886e38;

// The string gets no parent, so it is the axis that has to forward archive records, resource
// rebuilding and property pages to it. Auto size is switched off because the axis scales the font
// itself, from the tick length, before it draws.
std::unique_ptr<CStringElement> MakeAxisString(CChartRoot* chart) {
  auto string = std::make_unique<CStringElement>(kClassStringElement, kWholeParent, nullptr, chart);
  string->Initialize();
  string->SetAutoSize(0);
  string->SetCenterHorizontally(1);
  string->SetCenterVertically(0);
  string->DisablePages();
  string->SetTextColor(kAxisTextColor[0], kAxisTextColor[1], kAxisTextColor[2]);
  return string;
}

// Moves a point along one axis and keeps the other two coordinates. An index outside 0..2 leaves
// the point as it was.
void SetComponent(Point3& point, int axis, double value) {
  switch (axis) {
    case 0: point.SetX(value); break;
    case 1: point.SetY(value); break;
    case 2: point.SetZ(value); break;
    default: break;
  }
}

void SetTextColorOf(const CStringElement& string) {
  float r = 0.0f, g = 0.0f, b = 0.0f;
  string.GetTextColor(r, g, b);
  glColor3f(r, g, b);
}

// A shift read from a file must keep the text placeable.
void KeepShiftUsable(float& shift) {
  // Replaces NaN and the infinities; a finite shift passes unchanged, however large.
  if (!std::isfinite(shift)) shift = 0.75f;
}

}  // namespace

// ---- CAxisElement ---------------------------------------------------------------------------

CAxisElement::CAxisElement(int32_t typeId, const RelativeRectangle& relRect, CChartNode* parent,
                           CChartRoot* chart)
    : C3DAreaElement(typeId, relRect, parent, chart) {
  SetTextColor(kAxisTextColor[0], kAxisTextColor[1], kAxisTextColor[2]);
  // With all sixteen bits set the line is unbroken, even though BindTexture turns line stippling
  // on.
  LinePattern = 0xFFFF;
  LineWidth = kAxisLineWidth;
  MoveParent = 1;
  NameElement = MakeAxisString(chart);
  LabelElement = MakeAxisString(chart);
}

CAxisElement::~CAxisElement() {
  delete AxisPage;
  AxisPage = nullptr;
  NameElement.reset();
  LabelElement.reset();
}

bool CAxisElement::IsKindOf(int32_t classId) const {
  return classId == kClassAxisElement || C3DAreaElement::IsKindOf(classId);
}

void CAxisElement::GetName(char* buffer, size_t max) const { CopyName(buffer, max, ""); }

// Reading and writing share this one path, so the order of the calls is the record layout and must
// not change. A properties-only archive skips the five scalars but still carries both strings. The
// first non-zero result ends the record.
int CAxisElement::SerializeAxisLevel(CChartArchive& ar) {
  if (!ar.IsPropertiesOnly()) {
    ar.SerializeInt(CanScroll);
    ar.SerializeInt(ShowGrid);
    ar.SerializeInt(LabelShift);
    ar.SerializeInt(NameShift);
    ar.SerializeInt(NiceRange);
    if (!ar.IsStoring()) {
      KeepShiftUsable(LabelShift);
      KeepShiftUsable(NameShift);
    }
  }
  // Both strings always exist, so their records follow without a presence flag.
  int result = NameElement->Serialize(ar);
  if (result != 0) return result;
  return LabelElement->Serialize(ar);
}

int CAxisElement::Serialize(CChartArchive& ar) {
  const int result = SerializeAxisLevel(ar);
  // The axis level comes before the base level in the record, the reverse of the usual base-first
  // order; a reader relies on this.
  if (result != 0) return result;
  return C3DAreaElement::Serialize(ar);
}

int CAxisElement::SerializeShared(CChartArchive& ar, CElement* other) {
  // Between two axes the full axis record is exchanged. With another kind of element the base
  // class decides what the two have in common.
  if (other != nullptr && other->IsKindOf(kClassAxisElement)) return Serialize(ar);
  return C3DAreaElement::SerializeShared(ar, other);
}

int CAxisElement::DisablePages() {
  AxisPageOn = 0;
  NameElement->DisablePages();
  LabelElement->DisablePages();
  return C3DAreaElement::DisablePages();
}

// Leaves the pages of the two strings off; AddStringPages passes FontPagesOn on to them when the
// pages are built. The base version is not called.
void CAxisElement::EnablePages() {
  FontPagesOn = 1;
  AxisPageOn = 1;
  LinePatternPageOn = 1;
  ScenePageOn = 1;
}

void CAxisElement::RecreateResources() {
  NameElement->RecreateResources();
  LabelElement->RecreateResources();
}

bool CAxisElement::IsPicking() const {
  const IChartWindow* window = GetWindow();
  // Without a window the axis counts as not picking and is drawn normally.
  return window != nullptr && window->IsPicking();
}

void CAxisElement::Redraw() {
  if (Chart != nullptr) Chart->Redraw();
}

// ---- geometry -------------------------------------------------------------------------------

void CAxisElement::PointAt(double t, Point3& point) const {
  Point3 maximumEnd;
  Point3 minimumEnd;
  ScaledCornerPoint(0, maximumEnd);
  ScaledCornerPoint(3, minimumEnd);
  // Lerp weights the point it is called on with t, so t = 0 is the Minimum end (corner 3) and t =
  // 1 the Maximum end (corner 0). At t = 0.25 the result is a quarter of the Maximum end plus
  // three quarters of the Minimum end. This matches the direction of NormalizeValue, whose result
  // is passed in here.
  point = maximumEnd.Lerp(t, minimumEnd);
}

// Corners 0 and 3 span the axis, corners 0 and 1 the tick. The difference is added to a point on
// the axis to reach the tick's tip, and it also serves as the unit of distance for labels and
// names.
Point3 CAxisElement::TickVector() const {
  Point3 tipEnd;
  Point3 axisEnd;
  ScaledCornerPoint(1, tipEnd);
  ScaledCornerPoint(0, axisEnd);
  return tipEnd.Sub(axisEnd);
}

// The result need not be finite, so the tick code tests it before passing it to PointAt.
double CAxisElement::NormalizeValue(double value) const {
  return NormalizeAxisValue(value, Minimum, Maximum, Logarithmic != 0);
}

bool CAxisElement::ValueCoordinate(double value, double& coordinate) const {
  return Placement().Coordinate(value, coordinate);
}

AxisPlacement CAxisElement::Placement() const {
  AxisPlacement placement;
  placement.Minimum = Minimum;
  placement.Maximum = Maximum;
  placement.Logarithmic = Logarithmic != 0;
  Point3 end;
  ScaledCornerPoint(0, end);
  placement.MaximumEnd = AxisComponent(end);
  ScaledCornerPoint(3, end);
  placement.MinimumEnd = AxisComponent(end);
  return placement;
}

bool AxisPlacement::Coordinate(double value, double& coordinate) const {
  // NaN ranges fail here too.
  if (!(std::fabs(Maximum - Minimum) >= DBL_MIN)) return false;
  // The axis's coordinate of the point between the ends (Point3::Lerp, one coordinate of it).
  const double t = NormalizeAxisValue(value, Minimum, Maximum, Logarithmic);
  const double component = t * MaximumEnd + (1.0 - t) * MinimumEnd;
  // A value with no place on the axis (log of a non-positive value) leaves coordinate alone.
  if (!std::isfinite(component)) return false;
  // Set before the range test, so false has two meanings: coordinate is untouched when the value
  // has no place, but filled in when the value merely lies outside the range. On a linear range 0
  // to 10 between coordinates 0 and 2, the value 12 stores 2.4 and returns false. The Y labels
  // depend on this. A reversed range, as on an axis without data, returns false for any value.
  coordinate = component;
  return Minimum <= value && value <= Maximum;
}

// Gives a point s tick lengths, plus a half, away from the middle of the axis. Callers then
// replace the component along the axis with that of their value, so the midpoint is just a
// starting place.
Point3 CAxisElement::LabelPosition(double s) const {
  Point3 offset = TickVector();
  if (AxisIndex() == 1) {
    // Text of the Y axis is moved sideways whichever way its ticks run, so the tick's components
    // are summed into one signed length along x. The half tick is added when the tick itself runs
    // along x and subtracted otherwise.
    s += std::fabs(offset.GetX()) > 0.001 ? 0.5 : -0.5;
    offset = Point3(offset.GetX() + offset.GetY() + offset.GetZ(), 0.0, 0.0);
  } else {
    s += 0.5;
  }
  Point3 position;
  PointAt(0.5, position);
  return position.Add(offset.GetX() * s, offset.GetY() * s, offset.GetZ() * s);
}

// Converts the tick length from scene units to pixels with the chart's vertical scale. A chart 600
// pixels high showing a scene height of 2 turns a tick of 0.05 into 15 pixels. The fonts are
// scaled from this value; a missing chart or a zero scene height gives 0 instead of an infinite or
// NaN size.
double CAxisElement::TickPixelLength() const {
  if (Chart == nullptr) return 0.0;
  const Point3 v = TickVector();
  const double length = v.GetX() + v.GetY() + v.GetZ();
  const double pixels = static_cast<double>(Chart->PixelRect.Top) - Chart->PixelRect.Bottom;
  const double scene = Chart->GLRect.YTop - Chart->GLRect.YBottom;
  const double result = std::fabs(pixels / scene * length);
  return std::isfinite(result) ? result : 0.0;
}

double CAxisElement::AxisComponent(const Point3&) const { return 0.0; }

int CAxisElement::AxisIndex() const { return 0; }

// An axis class that does not override this has no ticks, and its Draw ends with ERR_NULL_POINTER.
void CAxisElement::GetTickPoints(std::unique_ptr<Point3[]>& points, int& count) const {
  points.reset();
  count = 0;
}

// ---- range ----------------------------------------------------------------------------------

void CAxisElement::SetRange(double minimum, double maximum) {
  Minimum = minimum;
  Maximum = maximum;
  // A fifth of the width: a range of 0 to 50 scrolls by 10.
  ScrollStep = 0.2 * (maximum - minimum);
}

// Both ends move by the same step, so the width is kept and ScrollStep stays valid: 0 to 50 with
// step 10 becomes 10 to 60 going up.
int CAxisElement::ScrollRange(int up) {
  if (CanScroll == 0) return 0;
  const double step = up != 0 ? ScrollStep : -ScrollStep;
  Minimum += step;
  Maximum += step;
  return up;
}

// Forms the union of the sources' ranges. It starts from inverted limits so that the first source
// with data replaces both ends; without one the limits stay inverted, which the tick and label
// code recognises as no data.
void CAxisElement::AutoRange() {
  double minimum = kFloatLimit;
  double maximum = -kFloatLimit;
  for (CDataSource* source : DataSourcesOfAxis()) {
    // Preset to the running range, so a source that reports nothing leaves the union as it is.
    double sourceMinimum = minimum;
    double sourceMaximum = maximum;
    GetSourceRange(source, sourceMinimum, sourceMaximum);
    // The negated comparison lets a NaN minimum through as well. If it remains,
    // AxisPlacement::Coordinate refuses the range.
    if (!(sourceMinimum >= minimum)) minimum = sourceMinimum;
    if (sourceMaximum > maximum) maximum = sourceMaximum;
  }
  SetRange(minimum, maximum);
}

void CAxisElement::GetSourceRange(CDataSource*, double&, double&) {}

// Finds the series groups that name this axis by type and instance number. NextSeriesView takes no
// argument, so the chart holds the position of the walk; collecting the groups first lets callers
// work on them without disturbing it.
std::vector<ISeriesView*> CAxisElement::SeriesGroupsOfAxis() const {
  std::vector<ISeriesView*> groups;
  if (Chart == nullptr) return groups;
  for (ISeriesView* group = Chart->FirstSeriesView(); group != nullptr;
       group = Chart->NextSeriesView()) {
    if (group->AxisInstanceOf(TypeId) == InstanceNo) groups.push_back(group);
  }
  return groups;
}

// Keeps the order of the groups, which decides the source that FirstDataSource returns. Duplicates
// are not removed: a source shared by two groups is listed twice.
std::vector<CDataSource*> CAxisElement::DataSourcesOfAxis() const {
  std::vector<CDataSource*> sources;
  for (ISeriesView* group : SeriesGroupsOfAxis())
    if (CDataSource* source = group->GetDataSource()) sources.push_back(source);
  return sources;
}

CDataSource* CAxisElement::FirstDataSource() const {
  const std::vector<CDataSource*> sources = DataSourcesOfAxis();
  return sources.empty() ? nullptr : sources.front();
}

// GetAxisName reports success with 0. Without a data source the result is false and the buffer is
// left untouched.
bool CAxisElement::GetAxisNameText(char* buffer, size_t max) const {
  CDataSource* source = FirstDataSource();
  return source != nullptr && source->GetAxisName(buffer, max, AxisIndex()) == 0;
}

// ---- drawing --------------------------------------------------------------------------------

void CAxisElement::BindTexture(CGLRenderer* renderer) {
  C3DAreaElement::BindTexture(renderer);
  // Stippling is not enabled while picking, so gaps in a dashed axis can be hit too.
  if (IsPicking()) {
    glLineWidth(LineWidth * kPickLineWidthFactor);
  } else {
    glEnable(GL_LINE_STIPPLE);
    SetScaledLineStipple(GetWindow(), LineFactor, static_cast<GLushort>(LinePattern & 0xFFFF));
    SetScaledLineWidth(GetWindow(), LineWidth);
  }
  // Must follow the base call, which may have set up a texture; ticks and text take their colour
  // from glColor.
  glDisable(GL_TEXTURE_2D);
}

int CAxisElement::Draw(CGLRenderer* renderer) {
  // Cleared before the early return below, so that a draw that fails leaves no rectangles of the
  // previous one for other axes to avoid.
  DrawnLabels.clear();
  DrawnName = PixelRectangle{};
  AutoRange();
  std::unique_ptr<Point3[]> ticks;
  int count = 0;
  GetTickPoints(ticks, count);
  // An X or Z axis without data ends here: its inverted limits are too wide for a tick array, so
  // neither labels nor name are drawn.
  if (ticks == nullptr) return ERR_NULL_POINTER;

  const bool picking = IsPicking();
  if (!picking) glColor3f(LineColor[0], LineColor[1], LineColor[2]);
  const Point3 tick = TickVector();
  glBegin(GL_LINES);
  for (int i = 0; i < count; ++i) {
    // A copy, because Add changes the point it is called on and the base of the tick is still
    // needed.
    Point3 tip = ticks[i];
    tip.Add(tick);
    glVertex3dv(ticks[i].Data());
    glVertex3dv(tip.Data());
  }
  glEnd();

  if (LabelElement != nullptr) {
    if (!picking) SetTextColorOf(*LabelElement);
    DrawLabels(renderer);
  }
  if (NameElement != nullptr) {
    if (!picking) SetTextColorOf(*NameElement);
    DrawName(renderer);
  }
  return 0;
}

void CAxisElement::DrawLabels(CGLRenderer*) {}

void CAxisElement::DrawName(CGLRenderer*) {}

// Measured in tick lengths, like the parameter of LabelPosition. A font scale of 1 and a shift of
// 0.75 give 1.75.
double CAxisElement::LabelSpacing() const { return LabelElement->GetFontScale() + LabelShift; }

double CAxisElement::NameSpacing() const {
  return (static_cast<double>(NameElement->GetFontScale()) + NameShift) * 2.0;
}

// Returns false and draws nothing when the value is off the axis. On success DrawnName holds the
// rectangle of the name where it was finally placed.
bool CAxisElement::DrawNameAtValue(CGLRenderer* scene, const char* text, double value) {
  const Point3 position = LabelPosition(NameSpacing());
  double coordinate = AxisComponent(position);
  if (!ValueCoordinate(value, coordinate)) return false;
  Point3 point = position;
  SetComponent(point, AxisIndex(), coordinate);
  // The same axis position at label distance. The line from here to the name's point tells
  // StepClearOfLabels which way is outward.
  Point3 labelPoint = LabelPosition(LabelSpacing());
  SetComponent(labelPoint, AxisIndex(), coordinate);
  StepClearOfLabels(scene, text, labelPoint, point, DrawnName);
  NameElement->DrawTextAt(scene, text, point.GetX(), point.GetY(), point.GetZ());
  return true;
}

// Moves the name outward one pixel at a time until its rectangle meets no drawn label, and updates
// point and name together. If the text cannot be measured or projected, or no clear place is found
// within 256 steps, the name stays where it was.
void CAxisElement::StepClearOfLabels(CGLRenderer* scene, const char* text, const Point3& from,
                                     Point3& point, PixelRectangle& name) {
  name = PixelRectangle{};
  if (scene == nullptr ||
      !NameElement->TextWindowRect(scene, text, point.GetX(), point.GetY(), point.GetZ(), name))
    return;
  const auto meetsLabel = [this](const PixelRectangle& rect) {
    return std::any_of(DrawnLabels.begin(), DrawnLabels.end(),
                       [&rect](const PixelRectangle& label) { return Overlap(label, rect); });
  };
  if (!meetsLabel(name)) return;
  // Outward: from where the labels stand to where the name stands, on the screen.
  int lx = 0, ly = 0, nx = 0, ny = 0;
  double lz = 0.0, nz = 0.0;
  if (!scene->Project(from.GetX(), from.GetY(), from.GetZ(), lx, ly, lz) ||
      !scene->Project(point.GetX(), point.GetY(), point.GetZ(), nx, ny, nz))
    return;
  const double length = std::hypot(nx - lx, ny - ly);
  // Both points fall on the same pixel, for instance when the view looks along the line between
  // them, so there is no direction to move in.
  if (!(length > 0.0)) return;
  const double dx = (nx - lx) / length, dy = (ny - ly) / length;
  constexpr int kFarthestStep = 256;
  for (int step = 1; step <= kFarthestStep; ++step) {
    // Rounded from the total distance, not added up step by step, so rounding errors do not
    // accumulate: direction (0.6, 0.8) at step 5 gives an offset of (3, 4).
    const int ox = static_cast<int>(std::lround(dx * step));
    const int oy = static_cast<int>(std::lround(dy * step));
    const PixelRectangle moved{name.Left + ox, name.Top + oy, name.Right + ox, name.Bottom + oy};
    if (meetsLabel(moved)) continue;
    double x = 0.0, y = 0.0, z = 0.0;
    // The depth of the original point is reused, so the name shifts across the screen without
    // coming nearer or going further away.
    if (scene->Unproject(nx + ox, ny + oy, nz, x, y, z)) {
      point = Point3(x, y, z);
      name = moved;
    }
    return;
  }
}

// ---- property pages -------------------------------------------------------------------------

void CAxisElement::AddStringPages(CStringElement& string, CPropertySheet* sheet,
                                  const char* title, int disableBits, bool withName) {
  // The strings are created with their pages disabled, so the axis's own setting has to be handed
  // over before the pages are added.
  string.FontPageOn = FontPagesOn;
  string.SetPageTitle(title);
  string.AddPropertyPages(sheet);
  auto* page = static_cast<CFontPage*>(string.GetStringPage());
  // There is no font page when the string did not create one, and then nothing is left to adjust.
  if (page == nullptr) return;
  TextPageData data = page->GetData();
  // Added to the bits already set, so restrictions made by the string itself survive.
  data.DisableBits |= disableBits;
  if (withName) {
    // The name's text lives in the data source, not in the string, so it has to be copied into the
    // page here. ApplyPropertyPage writes it back.
    char name[kTextCapacity] = "";
    if (GetAxisNameText(name, sizeof name)) CopyPageText(data.Text, name);
  }
  page->SetData(data);
}

void CAxisElement::AddPropertyPages(CPropertySheet* sheet) { AddAxisPages(sheet, true); }

void CAxisElement::AddAxisPages(CPropertySheet* sheet, bool withNamePage) {
  if (AxisPageOn != 0) {
    AxisPageData data;
    // The page works in float, so applying it without edits can still change the range slightly:
    // 0.1 comes back as about 0.1000000015.
    data.Minimum = static_cast<float>(Minimum);
    data.Maximum = static_cast<float>(Maximum);
    data.LabelShift = LabelShift;
    data.NameShift = NameShift;
    data.CanScroll = CanScroll;
    data.ShowGrid = ShowGrid;
    data.Logarithmic = Logarithmic;
    // The page's scroll option is disabled for all axes, and the logarithmic one is left open for
    // the Y axis alone.
    data.Flags = kAxisPageNoScroll | (AxisIndex() == 1 ? 0 : kAxisPageNoLogarithmic);
    // The axis owns its page even after it was added to a sheet. Deleting the old one first keeps
    // a second call from leaking it.
    delete AxisPage;
    auto* page = new CAxisPage("Axis");
    page->SetData(data);
    AxisPage = page;
    if (sheet != nullptr) sheet->AddPage(page);
  }
  AddStringPages(*LabelElement, sheet, "Label Font", kLabelPageDisableBits, false);
  if (withNamePage)
    AddStringPages(*NameElement, sheet, "Name Font", kNamePageDisableBits, true);
  C3DAreaElement::AddPropertyPages(sheet);
}

int CAxisElement::ApplyAxisPage(CPropertyPage* page, int apply) {
  if (IChartWindow* window = GetWindow()) window->SetModified(1);
  AxisPageData data = static_cast<CAxisPage*>(page)->GetData();
  // Receives data by address and may change it, so the fields are copied to the axis afterwards. A
  // non-zero result leaves the range and the options as they were.
  int result = OnApplyPage(page, &data, apply);
  if (result != 0) return result;
  SetRange(data.Minimum, data.Maximum);
  LabelShift = data.LabelShift;
  NameShift = data.NameShift;
  Logarithmic = data.Logarithmic;
  // With several data sources the typed range lasts only until the next draw.
  const std::vector<CDataSource*> sources = DataSourcesOfAxis();
  // The next draw calls AutoRange, which reads the range back from the source; without this store
  // the typed values would be lost. On a Y axis with NiceRange set they are rounded again at that
  // point.
  if (sources.size() == 1) sources.front()->SetAxisRange(Minimum, Maximum, AxisIndex());
  CanScroll = data.CanScroll;
  ShowGrid = data.ShowGrid;
  result = AfterApplyPage(page, apply);
  if (result != 0) return result;
  if (apply != 0) Redraw();
  return 0;
}

int CAxisElement::ApplyPropertyPage(CPropertyPage* page, int apply) {
  // Has to come first: pages that were not created are null, so a null page would match AxisPage
  // or a string's page in the comparisons below.
  if (page == nullptr) return C3DAreaElement::ApplyPropertyPage(page, apply);
  if (page == AxisPage) return ApplyAxisPage(page, apply);

  const bool labelPage = page == LabelElement->GetStringPage();
  const bool namePage = page == NameElement->GetStringPage();
  if (!labelPage && !namePage) return C3DAreaElement::ApplyPropertyPage(page, apply);

  if (IChartWindow* window = GetWindow()) window->SetModified(1);
  CStringElement& string = labelPage ? *LabelElement : *NameElement;
  const int result = string.ApplyPropertyPage(page, apply);
  if (result != 0) return result;
  // Uses the same tick length that the drawing code passes to ScaleFont, so the two must keep the
  // same measure. LabelSpacing and NameSpacing read the resulting scale.
  string.SetFontScale(TickPixelLength());
  if (namePage) {
    // Stored in the first source, the one GetAxisNameText reads from. Other sources keep their
    // names.
    if (CDataSource* source = FirstDataSource())
      source->SetAxisName(static_cast<CFontPage*>(page)->GetData().Text, AxisIndex());
  }
  if (apply != 0) Redraw();
  return 0;
}

// The pointer is cleared along with the page, so a later ApplyPropertyPage cannot match a freed
// address and the destructor does not delete it twice.
void CAxisElement::ReleasePropertyPages() {
  delete AxisPage;
  AxisPage = nullptr;
  NameElement->ReleasePropertyPages();
  LabelElement->ReleasePropertyPages();
  C3DAreaElement::ReleasePropertyPages();
}

// ---- CXAxisElement --------------------------------------------------------------------------

namespace {

// Ticks at whole units of the range (the category positions of whole-number ranges).
void UnitTickPoints(const CAxisElement& axis, std::unique_ptr<Point3[]>& points, int& count) {
  points.reset();
  count = 0;
  // A NaN range makes the width NaN, which fails the test below just as too large a width does.
  const double width = std::fabs(axis.Maximum - axis.Minimum);
  // A range too wide for a tick array (an axis without data has the float limits) gets none.
  if (!(width < CAxisElement::kMaxTickPoints)) return;
  // One more tick than whole units: a range of 2 to 5 has width 3 and gets 4 ticks. The limit
  // above keeps the cast in range and n no larger than kMaxTickPoints.
  const int n = static_cast<int>(width) + 1;
  points.reset(new (std::nothrow) Point3[n]);
  if (points == nullptr) return;
  count = n;
  if (n == 1) {
    // Less than one unit wide: a single tick at the Minimum end.
    axis.PointAt(0.0, points[0]);
    return;
  }
  for (int i = 0; i < n; ++i) {
    double t = axis.NormalizeValue(AxisTickValue(i, n, axis.Minimum, axis.Maximum, false));
    // A tick without a usable position falls back to the Minimum end, so no NaN reaches OpenGL.
    if (!std::isfinite(t)) t = 0.0;
    axis.PointAt(t, points[i]);
  }
}

}  // namespace

CXAxisElement::CXAxisElement(int32_t typeId, const RelativeRectangle& relRect, CChartNode* parent,
                             CChartRoot* chart)
    : CAxisElement(typeId, relRect, parent, chart) {}

bool CXAxisElement::IsKindOf(int32_t classId) const {
  return classId == kClassXAxisElement || CAxisElement::IsKindOf(classId);
}

void CXAxisElement::GetName(char* buffer, size_t max) const {
  CopyName(buffer, max, "X Axis Element");
  GetInstanceSuffix(buffer, max);
}

void CXAxisElement::GetTickPoints(std::unique_ptr<Point3[]>& points, int& count) const {
  UnitTickPoints(*this, points, count);
}

double CXAxisElement::AxisComponent(const Point3& point) const { return point.GetX(); }

int CXAxisElement::AxisIndex() const { return 0; }

void CXAxisElement::GetSourceRange(CDataSource* source, double& minimum, double& maximum) {
  if (source != nullptr) source->GetAxisRange(minimum, maximum, 0);
}

namespace {

// Indices into rects of every k-th label for the smallest k at which no label runs into the
// previous one kept; the last label is always kept (the one before it goes when they meet).
std::vector<size_t> ThinLabels(const std::vector<PixelRectangle>& rects) {
  // With five labels that each run into the next one alone, k = 1 fails and k = 2 keeps 0, 2 and
  // 4. With six, k = 2 first picks 0, 2 and 4; the last label, 5, then replaces 4, which it meets,
  // leaving 0, 2 and 5. Just neighbours in the list are compared, so the rectangles should come in
  // axis order.
  const size_t n = rects.size();
  std::vector<size_t> kept;
  for (size_t k = 1; k <= n; ++k) {
    kept.clear();
    for (size_t i = 0; i < n; i += k) kept.push_back(i);
    if (kept.back() != n - 1) {
      // The size test protects the first label, which would otherwise be dropped in favour of the
      // last.
      if (kept.size() > 1 && Overlap(rects[kept.back()], rects[n - 1])) kept.pop_back();
      kept.push_back(n - 1);
    }
    bool clear = true;
    for (size_t j = 1; j < kept.size() && clear; ++j)
      clear = !Overlap(rects[kept[j - 1]], rects[kept[j]]);
    if (clear) return kept;
  }
  // First and last overlap each other: the first alone.
  return n > 0 ? std::vector<size_t>{0} : std::vector<size_t>{};
}

}  // namespace

std::vector<PixelRectangle> CAxisElement::LabelsDrawnBefore() const {
  std::vector<PixelRectangle> rects;
  if (Parent == nullptr || !Parent->IsKindOf(kClassElementGroup)) return rects;
  const auto* group = static_cast<const CElementGroup*>(Parent);
  for (PointerListNode* node = group->Elements.GetHead(); node != nullptr; node = node->Next) {
    const auto* item = static_cast<const CChartObject*>(node->Item);
    // Axes further down the list are left out, as their rectangles may still belong to the
    // previous draw. This relies on the group drawing its elements in list order.
    if (item == this) break;
    // The class check has to precede the cast to CAxisElement below, since the group can hold
    // other kinds of elements.
    if (item == nullptr || !item->IsKindOf(kClassAxisElement)) continue;
    const auto& drawn = static_cast<const CAxisElement*>(item)->DrawnLabelRects();
    rects.insert(rects.end(), drawn.begin(), drawn.end());
  }
  return rects;
}

// Works in two passes, because which labels are kept depends on the rectangles of the whole set:
// the first measures the candidates, the second draws those ThinLabels selects. The font must
// already be scaled, since both the spacing and the measured rectangles depend on it.
void CAxisElement::DrawThinnedLabels(CGLRenderer* scene, const std::vector<ValueLabel>& labels) {
  DrawnLabels.clear();
  const std::vector<PixelRectangle> before = LabelsDrawnBefore();
  struct Placed {
    // Points into the caller's vector, which must stay unchanged until the labels are drawn.
    const ValueLabel* Label;
    Point3 Point;
  };
  const Point3 position = LabelPosition(LabelSpacing());
  std::vector<Placed> placed;
  std::vector<PixelRectangle> rects;
  for (const ValueLabel& label : labels) {
    double coordinate = AxisComponent(position);
    // Labels outside the visible range are dropped before thinning, so they do not influence the
    // step.
    if (!ValueCoordinate(label.Value, coordinate)) continue;
    Point3 point = position;
    SetComponent(point, AxisIndex(), coordinate);
    PixelRectangle rect;
    if (!LabelElement->TextWindowRect(scene, label.Text.c_str(), point.GetX(), point.GetY(),
                                      point.GetZ(), rect))
      rect = PixelRectangle{};
    // A label that would run into one of another axis (where the axes meet) is left out.
    if (std::any_of(before.begin(), before.end(),
                    [&rect](const PixelRectangle& other) { return Overlap(other, rect); }))
      continue;
    // Filled in step with rects, so an index returned by ThinLabels is valid for both.
    placed.push_back({&label, point});
    rects.push_back(rect);
  }
  for (size_t i : ThinLabels(rects)) {
    const Placed& p = placed[i];
    LabelElement->DrawTextAt(scene, p.Label->Text.c_str(), p.Point.GetX(), p.Point.GetY(),
                             p.Point.GetZ());
    DrawnLabels.push_back(rects[i]);
  }
}

void CXAxisElement::DrawLabels(CGLRenderer* scene) {
  LabelElement->ScaleFont(TickPixelLength());
  // Every index with a label, once: the first data source with a label for it wins.
  std::vector<ValueLabel> labels;
  // Flags the indices that already have a label. If the first source labels 0 and 2 and the second
  // labels 0, 1 and 2, just 1 is added from the second; the list then reads 0, 2, 1, which is why
  // it is sorted below.
  std::vector<bool> taken;
  for (CDataSource* source : DataSourcesOfAxis()) {
    int seriesCount = 0;
    source->GetSeriesCount(seriesCount, 1);
    int pointCount = 0;
    for (int s = 0; s < seriesCount; ++s) {
      int n = 0;
      // The longest series decides how many indices are asked for; a series whose count fails is
      // passed over.
      if (source->GetPointCount(s, n, 1) == ERR_SUCCESS) pointCount = std::max(pointCount, n);
    }
    pointCount = std::min(pointCount, kMaxLabelIndices);
    // Grows but does not shrink, so a shorter source keeps the flags set by a longer one before
    // it.
    if (taken.size() < static_cast<size_t>(pointCount)) taken.resize(static_cast<size_t>(pointCount));
    for (int f = 0; f < pointCount; ++f) {
      if (taken[static_cast<size_t>(f)]) continue;
      char text[kTextCapacity] = "";
      if (source->GetLabel(text, sizeof text, f, 0) != 0) continue;
      double coordinate = 0.0;
      // The index is itself the axis value: the label of point 3 stands at 3. An index off the
      // axis is not marked as taken.
      if (!ValueCoordinate(f, coordinate)) continue;
      taken[static_cast<size_t>(f)] = true;
      labels.push_back({text, static_cast<double>(f)});
    }
  }
  // In index order, as the axis runs.
  std::stable_sort(labels.begin(), labels.end(),
                   [](const ValueLabel& a, const ValueLabel& b) { return a.Value < b.Value; });
  DrawThinnedLabels(scene, labels);
}

void CXAxisElement::DrawName(CGLRenderer* scene) {
  CDataSource* source = FirstDataSource();
  if (source == nullptr) return;
  char text[kTextCapacity] = "";
  if (source->GetAxisName(text, sizeof text, 0) != 0) return;
  double minimum = 0.0, maximum = 0.0;
  GetSourceRange(source, minimum, maximum);
  NameElement->ScaleFont(TickPixelLength());
  // Centred on the first source's own range, not on the axis: if that source spans 0 to 10 on an
  // axis of 0 to 40, the name stands at 5.
  DrawNameAtValue(scene, text, (minimum + maximum) / 2.0);
}

// ---- CYAxisElement --------------------------------------------------------------------------

CYAxisElement::CYAxisElement(int32_t typeId, const RelativeRectangle& relRect, CChartNode* parent,
                             CChartRoot* chart)
    : CAxisElement(typeId, relRect, parent, chart) {
  // The name runs upward beside the axis, so its centring is swapped against the default of
  // MakeAxisString: vertical instead of horizontal.
  NiceRange = 1;
  NameElement->SetCenterHorizontally(0);
  NameElement->SetCenterVertically(1);
  NameElement->SetVerticalText(1);
}

bool CYAxisElement::IsKindOf(int32_t classId) const {
  return classId == kClassYAxisElement || CAxisElement::IsKindOf(classId);
}

void CYAxisElement::GetName(char* buffer, size_t max) const {
  CopyName(buffer, max, "Y Axis Element");
  GetInstanceSuffix(buffer, max);
}

void CYAxisElement::GetTickPoints(std::unique_ptr<Point3[]>& points, int& count) const {
  points.reset();
  count = 0;
  // Bounds the array whatever TickCount holds and guarantees at least one tick.
  const int n = std::clamp(TickCount, 1, kMaxTickPoints);
  points.reset(new (std::nothrow) Point3[n]);
  if (points == nullptr) return;
  count = n;
  const bool logarithmic = Logarithmic != 0;
  for (int i = 0; i < n; ++i) {
    double t = NormalizeValue(AxisTickValue(i, n, Minimum, Maximum, logarithmic));
    if (!std::isfinite(t)) t = 0.0;
    PointAt(t, points[i]);
  }
}

double CYAxisElement::AxisComponent(const Point3& point) const { return point.GetY(); }

int CYAxisElement::AxisIndex() const { return 1; }

void CYAxisElement::GetSourceRange(CDataSource* source, double& minimum, double& maximum) {
  // On failure the caller's running range stays in place, and so do the tick settings.
  if (source == nullptr || source->GetAxisRange(minimum, maximum, 1) != 0) return;
  if (NiceRange == 0) return;
  const AxisTicks ticks =
      Logarithmic != 0
          ? NiceLogTicks(static_cast<float>(minimum), static_cast<float>(maximum))
          : NiceLinearTicks(static_cast<float>(minimum), static_cast<float>(maximum));
  minimum = ticks.Minimum;
  maximum = ticks.Maximum;
  // These members are a side effect that GetTickPoints and DrawLabels depend on, so AutoRange has
  // to run before them. With NiceRange off they keep their earlier values.
  TickCount = ticks.TickCount;
  TickStep = ticks.TickStep;
  LabelDecimals = ticks.LabelDecimals;
}

void CYAxisElement::DrawLabels(CGLRenderer* scene) {
  // Without data the range is the inverted float limits: nothing to label.
  if (DataSourcesOfAxis().empty()) return;
  LabelElement->ScaleFont(TickPixelLength());
  const Point3 position = LabelPosition(LabelSpacing());
  for (const AxisLabelValue& label :
       AxisLabelValues(Minimum, Maximum, TickCount, Logarithmic != 0)) {
    // Labels are written at every step, even one that rounding put just past the range.
    double coordinate = AxisComponent(position);
    // The result is ignored here, unlike on the other axes: a value just outside the range still
    // sets coordinate, and one without a place leaves the preset.
    ValueCoordinate(label.Position, coordinate);
    Point3 point = position;
    point.SetY(coordinate);
    char text[kTextCapacity];
    // Position decides where the label stands and Shown what is written, so the two must not be
    // interchanged.
    FormatTickLabel(label.Shown, LabelDecimals, text, sizeof text);
    LabelElement->DrawTextAt(scene, text, point.GetX(), point.GetY(), point.GetZ());
    // Y labels are drawn without thinning and do not give way to other axes, but recording them
    // lets the name and later axes keep clear.
    PixelRectangle rect;
    if (LabelElement->TextWindowRect(scene, text, point.GetX(), point.GetY(), point.GetZ(), rect))
      DrawnLabels.push_back(rect);
  }
}

void CYAxisElement::DrawName(CGLRenderer* scene) {
  char text[kTextCapacity] = "";
  if (!GetAxisNameText(text, sizeof text)) return;
  // On a logarithmic axis the visual middle is the geometric mean: for 1 to 10000 the exponents 0
  // and 4 average to 2, which gives 100. A negative end makes this NaN, and DrawNameAtValue then
  // draws no name.
  const double middle =
      Logarithmic != 0 ? std::pow(10.0, (std::log10(Minimum) + std::log10(Maximum)) / 2.0)
                       : (Minimum + Maximum) / 2.0;
  NameElement->ScaleFont(TickPixelLength());
  DrawNameAtValue(scene, text, middle);
}

// ---- CZAxisElement --------------------------------------------------------------------------

CZAxisElement::CZAxisElement(int32_t typeId, const RelativeRectangle& relRect, CChartNode* parent,
                             CChartRoot* chart)
    : CAxisElement(typeId, relRect, parent, chart) {
  LabelElement->SetCenterHorizontally(0);
  LabelElement->SetCenterVertically(0);
}

bool CZAxisElement::IsKindOf(int32_t classId) const {
  return classId == kClassZAxisElement || CAxisElement::IsKindOf(classId);
}

void CZAxisElement::GetName(char* buffer, size_t max) const {
  CopyName(buffer, max, "Z Axis Element");
  GetInstanceSuffix(buffer, max);
}

// This axis does not override DrawName and so shows no name, which leaves a name font page nothing
// to act on.
void CZAxisElement::AddPropertyPages(CPropertySheet* sheet) { AddAxisPages(sheet, false); }

void CZAxisElement::GetTickPoints(std::unique_ptr<Point3[]>& points, int& count) const {
  UnitTickPoints(*this, points, count);
}

double CZAxisElement::AxisComponent(const Point3& point) const { return point.GetZ(); }

int CZAxisElement::AxisIndex() const { return 2; }

void CZAxisElement::GetSourceRange(CDataSource* source, double& minimum, double& maximum) {
  if (source != nullptr) source->GetAxisRange(minimum, maximum, 2);
}

// The labels are legend texts of the series groups, not labels of the data sources: entry i stands
// at axis value i. Entries beyond the range are dropped by DrawThinnedLabels.
void CZAxisElement::DrawLabels(CGLRenderer* scene) {
  LabelElement->ScaleFont(TickPixelLength());
  std::vector<ValueLabel> labels;
  for (ISeriesView* group : SeriesGroupsOfAxis()) {
    const int entries = group->GetLegendCount(0);
    for (int i = 0; i < entries; ++i) {
      char text[kTextCapacity] = "";
      if (!group->GetLegendText(i, text, sizeof text, 0, 0)) continue;
      labels.push_back({text, static_cast<double>(i)});
    }
  }
  DrawThinnedLabels(scene, labels);
}
