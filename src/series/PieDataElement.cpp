/*
 * Draws one slice of a pie and carries its property pages. The pie group owns the shape shared by
 * the slices (radius, thickness, bevel, point counts), while the slice keeps its angles, its
 * explosion and two display lists. New angles clear GeometryBuilt, and the next Draw then rebuilds
 * the lists before using them. The collected slice, marked by a special series number, reads and
 * writes its look and label through the group instead of the data. Page edits follow the same
 * split: shape and label settings go to the group, after which the chart is redrawn.
 */
#include "series/PieDataElement.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/Errors.h"
#include "core/ChartContext.h"
#include "core/FaceFill.h"
#include "model/DataSeries.h"
#include "series/PieSeriesGroup.h"
#include "furniture/StringElement.h"
#include "pages/PiePage.h"
#include "pages/TexturePage.h"
#include "render/Colors.h"
#include "render/FaceShade.h"
#include "render/GLRenderer.h"

namespace {

constexpr float kFullTurn = 6.28318f;
// The factors below are derived from the same rounded turn of 6.28318, so angles, point counts and
// degrees agree with each other.
constexpr double kInverseFullTurn = 0.15915507152579872;
constexpr double kRadiansToDegrees = 0.31831014 * 180.0;
// Half of kRadiansToDegrees: multiplied by a sweep it gives the angle to the slice's middle
// directly in degrees.
constexpr double kHalfRadiansToDegrees = 28.647913;
constexpr float kAngleTolerance = 0.01f;
// Arc points a damaged record may not push beyond (the page allows 1 to 64 per turn).
constexpr int kMostArcPoints = 4096;
// Applied on both drawing paths, the lists and the shaded slice, so the two have the same bevel
// steps.
constexpr int kMostBevelSteps = 64;
constexpr const char* kCollectedLabelNote = "Available on Data Label page";

}  // namespace

C3DPieDataElement::C3DPieDataElement(int32_t typeId, const RelativeRectangle& relRect,
                                     CChartNode* parent, CChartRoot* chart)
    : CDataElement(typeId, relRect, parent, chart) {
  // An OpenGL stipple pattern of 0 has no bits set, so a leader line drawn with it does not show.
  LinePattern = 0;
}

// The slice owns its display lists and its pie page; the other pages are left to the base class.
C3DPieDataElement::~C3DPieDataElement() {
  DeleteLists();
  delete PiePage;
  PiePage = nullptr;
}

bool C3DPieDataElement::IsKindOf(int32_t classId) const {
  return classId == kClass3DPieDataElement || CDataElement::IsKindOf(classId);
}

void C3DPieDataElement::GetName(char* buffer, size_t max) const {
  CopyName(buffer, max, "3D Pie Data Element");
  CElement::GetInstanceSuffix(buffer, max);
}

// Between two pie slices the whole record is exchanged; with any other element only what the base
// class can share.
int C3DPieDataElement::SerializeShared(CChartArchive& ar, CElement* other) {
  if (other != nullptr && other->IsKindOf(kClass3DPieDataElement)) return Serialize(ar);
  return CDataElement::SerializeShared(ar, other);
}

// Null when there is no group or it is not a pie, so the cast is made only after the class check.
// Callers must test the result.
CPieSeriesGroup* C3DPieDataElement::GetPieGroup() const {
  CSeriesGroup* group = GetSeriesGroup();
  return group != nullptr && group->IsKindOf(kClassPieSeriesGroup)
             ? static_cast<CPieSeriesGroup*>(group)
             : nullptr;
}

bool C3DPieDataElement::IsCollectedSlice() const { return DataSeries == kCollectedSeries; }

// ---- geometry ---------------------------------------------------------------------------------

void C3DPieDataElement::SetSliceAngles(float start, float end) {
  // An infinite or NaN angle leaves the slice as it was. The fmod calls below keep the sign: a
  // start of -7.0 becomes about -0.717.
  if (!std::isfinite(start) || !std::isfinite(end)) return;
  // Whole turns off, as repeated steps of one turn would take them (without looping).
  if (start < -kFullTurn)
    start = static_cast<float>(std::fmod(static_cast<double>(start), kFullTurn));
  if (end > kFullTurn) end = static_cast<float>(std::fmod(static_cast<double>(end), kFullTurn));
  // A change of at most 0.01 radian (about 0.57 degrees) in both angles keeps the old pair and its
  // lists. Small steps are not lost: the comparison is with the stored pair, so they add up until
  // one passes the tolerance.
  if (std::fabs(start - StartAngle) > kAngleTolerance ||
      std::fabs(end - EndAngle) > kAngleTolerance) {
    StartAngle = start;
    EndAngle = end;
    GeometryBuilt = 0;
  }
}

void C3DPieDataElement::DeleteLists() { DeleteListPair(SliceListA, SliceListB); }

void C3DPieDataElement::RecreateResources() {
  // The lists of the old context went with it; ids of the new one belong to others.
  SliceListA = 0;
  // Both ids must be zero before BuildGeometry runs, because it starts by deleting the lists they
  // name.
  SliceListB = 0;
  GeometryBuilt = 0;
  BuildGeometry();
}

// Shares the points of a full turn out by the sweep, plus two so that even a thin slice has both
// ends of its arc. With 30 points per turn, a quarter turn gives 7.5, cut to 7, and so 9 points. A
// negative or non-finite result ends as 2.
int C3DPieDataElement::SliceArcPoints(int arcPointsPerTurn) const {
  const float sweep = EndAngle - StartAngle;
  double points = 2.0 + std::trunc(arcPointsPerTurn * static_cast<double>(sweep) * kInverseFullTurn);
  if (!std::isfinite(points)) points = 2.0;
  return static_cast<int>(std::clamp(points, 2.0, static_cast<double>(kMostArcPoints)));
}

// Compiles the slice into two display lists with consecutive ids. Angles are left out except for
// the sweep, since Draw turns the slice into place. The early exits do not set GeometryBuilt, so a
// slice still marked unbuilt is tried again at the next Draw.
void C3DPieDataElement::BuildGeometry() {
  IChartWindow* window = GetWindow();
  CPieSeriesGroup* group = GetPieGroup();
  if (window == nullptr || group == nullptr || !HasGLRenderer()) {
    EnablePages();
    return;
  }
  DeleteLists();
  const int base = window->AllocateDisplayLists(2);
  if (base == 0) {
    EnablePages();
    return;
  }
  SliceListA = base;
  SliceListB = base + 1;

  float radius = 0, thickness = 0, bevel = 0;
  int steps = 0, arcPoints = 0;
  group->GetPieShape(radius, thickness, bevel, steps, arcPoints);
  // The bevel is a fraction of the radius and is taken off at top and bottom: radius 10, thickness
  // 5 and bevel 0.1 leave a height of 3. Draw must pass the same figure to the shaded slice.
  window->Renderer()->BuildPieSliceLists(SliceListA, SliceListB, radius,
                                         thickness - 2.0f * radius * bevel, bevel,
                                         std::clamp(steps, 0, kMostBevelSteps),
                                         SliceArcPoints(arcPoints), EndAngle - StartAngle);
  EnablePages();
  GeometryBuilt = 1;
}

// Expects Draw's matrix, already turned to the slice's middle and moved out if exploded, so that
// +X points outward through the middle. The group is not tested here; Draw has done so.
void C3DPieDataElement::DrawLabelAndLeader(CGLRenderer* renderer, float radius,
                                           float bevelFraction) {
  CPieSeriesGroup* group = GetPieGroup();
  double c = group->LabelRadiusShift * static_cast<double>(radius);
  double d = Height * group->LabelVerticalShift;
  double e = 0.0;
  // The label is moved where it stays in the window and clear of the legend, the title and the
  // other labels: outward along the slice's middle as the window shows it, then up or down.
  CStringElement* writer = group->GetDataLabelElement();
  PixelRectangle rect;
  int ax = 0, ay = 0, ox = 0, oy = 0;
  double az = 0.0, oz = 0.0;
  // The label point and the axis point at the same height are both projected; their difference is
  // the outward direction in window pixels. If a projection or the text rectangle fails, the label
  // stays at its unshifted place.
  if (DataLabel != nullptr && writer != nullptr && renderer->Project(c, d, 0.0, ax, ay, az) &&
      renderer->Project(0.0, d, 0.0, ox, oy, oz) &&
      writer->TextWindowRect(renderer, DataLabel, c, d, 0.0, rect)) {
    int dx = 0, dy = 0;
    group->PlaceLabel(rect, ax - ox, ay - oy, dx, dy);
    double x = c, y = d, z = 0.0;
    // The shifted pixel is taken back to the scene at the label's own depth az, so the move runs
    // parallel to the window. The leader below starts from the moved point too.
    if ((dx != 0 || dy != 0) && renderer->Unproject(ax + dx, ay + dy, az, x, y, z)) {
      c = x;
      d = y;
      e = z;
    }
  }
  // Written over whatever the pie draws there (a sphere's far labels would hide behind it), at
  // the nearest depth the scene has: the title, notes and legend still come in front of it.
  GLdouble range[2] = {0.0, 1.0};
  glGetDoublev(GL_DEPTH_RANGE, range);
  // The viewport bit is needed as well as the depth bit, because OpenGL keeps the depth range with
  // the viewport state.
  glPushAttrib(GL_DEPTH_BUFFER_BIT | GL_VIEWPORT_BIT);
  glDepthFunc(GL_ALWAYS);
  glDepthRange(range[0], range[0]);
  DrawDataLabel(renderer, c, d, e);
  glPopAttrib();
  if (SeriesLinePattern) TakeSeriesLine(group->GetSeriesElement(0));
  glPushAttrib(GL_ENABLE_BIT | GL_CURRENT_BIT | GL_LINE_BIT);
  // OpenGL takes stipple factors from 1 to 256 and a 16-bit pattern, hence the limits and the
  // mask.
  SetScaledLineStipple(GetWindow(), LineFactor < 1 ? 1 : (LineFactor > 256 ? 256 : LineFactor),
                       static_cast<GLushort>(LinePattern & 0xFFFF));
  glEnable(GL_LINE_STIPPLE);
  SetScaledLineWidth(GetWindow(), LineWidth > 0.0f ? LineWidth : 1.0f);
  glDisable(GL_TEXTURE_2D);
  glDisable(GL_LIGHTING);
  glColor3f(LineColor[0], LineColor[1], LineColor[2]);
  glBegin(GL_LINES);
  glVertex3d(c, d, e);
  // The leader ends at half height, a little inside the rim: with radius 10 and a bevel of 0.2
  // that is 9 from the axis.
  glVertex3d((1.0 - bevelFraction / 2.0) * radius, Height / 2.0, 0.0);
  glEnd();
  glPopAttrib();
}

// Builds the lists if they are out of date, turns to the start angle, places the label, then draws
// the body by one of two paths. The label text serves a single drawing: DataLabel is cleared here
// and must be set again before the next one.
int C3DPieDataElement::Draw(CGLRenderer* renderer) {
  if (renderer == nullptr) return 0;
  CPieSeriesGroup* group = GetPieGroup();
  if (group == nullptr) {
    DataLabel = nullptr;
    return ERR_NO_OWNER;
  }
  if (!GeometryBuilt) BuildGeometry();
  float radius = 0, thickness = 0, bevel = 0;
  int steps = 0, arcPoints = 0;
  group->GetPieShape(radius, thickness, bevel, steps, arcPoints);
  const bool picking = IsWindowPicking();

  glPushMatrix();
  glRotated(StartAngle * kRadiansToDegrees, 0.0, 1.0, 0.0);
  const bool labelDue = DataLabel != nullptr && group->GetDataLabelElement() != nullptr && !picking;
  // Label and explosion both work along the middle of the slice, so the matrix is turned by half
  // the sweep, 45 degrees for a quarter turn. Turning back afterwards undoes the rotation but
  // keeps the outward shift.
  if (Exploded || labelDue) {
    const double half = (EndAngle - StartAngle) * kHalfRadiansToDegrees;
    glRotated(half, 0.0, 1.0, 0.0);
    if (Exploded) glTranslated(radius * ExplodeDistance, 0.0, 0.0);
    if (labelDue) DrawLabelAndLeader(renderer, radius, bevel);
    glRotated(-half, 0.0, 1.0, 0.0);
  }
  DataLabel = nullptr;
  const float alpha = FillAlpha();
  if (!picking) glColor4f(FillColor1[0], FillColor1[1], FillColor1[2], alpha);
  // An opaque slice shows only the faces turned towards the eye (a transparent one shows its far
  // side through its near one); stretched upside down (a sphere's slice is not stretched), its
  // faces wind the other way.
  const bool sphere = group->IsKindOf(kClassSpherePieSeriesGroup);
  glPushAttrib(GL_ENABLE_BIT | GL_POLYGON_BIT);
  if (alpha >= 1.0f) {
    glEnable(GL_CULL_FACE);
    // Height / thickness is the vertical stretch. With Height -4 and thickness 2 it is -2, which
    // mirrors the slice and swaps front and back faces.
    glCullFace(!sphere && Height / thickness < 0.0f ? GL_FRONT : GL_BACK);
  }
  // Picking uses the lists even for a gradient or transparent slice. A thickness of 0 draws no
  // body on either path, as the stretch would divide by it.
  if (GeometryBuilt && thickness != 0.0f && !picking &&
      (FillStyle != kFillSingleColor || alpha < 1.0f)) {
    // A gradient or a transparent slice colours each vertex itself (the lists carry no colour).
    FaceShade shade;
    ComputeFaceShade(*this, alpha, shade);
    renderer->DrawShadedPieSlice(radius, thickness - 2.0f * radius * bevel, bevel,
                                 std::clamp(steps, 0, kMostBevelSteps), SliceArcPoints(arcPoints),
                                 EndAngle - StartAngle, TextureId, TextureId, Height / thickness,
                                 PosX, PosY, PosZ, sphere, shade);
  } else if (GeometryBuilt && thickness != 0.0f) {
    renderer->DrawPieSlice(SliceListA, SliceListB, TextureId, TextureId, Height / thickness, PosX,
                           PosY, PosZ, picking, FillColor1[0], FillColor1[1], FillColor1[2],
                           sphere);
  }
  glPopAttrib();
  glPopMatrix();
  return 0;
}

// ---- pages ------------------------------------------------------------------------------------

int C3DPieDataElement::DisablePages() {
  CDataElement::DisablePages();
  PiePageOn = 0;
  return 0;
}

void C3DPieDataElement::EnablePages() {
  TexturePageOn = 1;
  LightPageOn = 1;
  ScenePageOn = 1;
  PiePageOn = 1;
  LinePatternPageOn = 1;
  SizeMovePageOn = Movable;
}

// The collected slice stands for no single data point, so its texture and colour come from the
// group, and a gradient never applies to it.
void C3DPieDataElement::TakePointLook() {
  CPieSeriesGroup* group = GetPieGroup();
  if (!IsCollectedSlice() || group == nullptr) {
    CDataElement::TakePointLook();
    return;
  }
  TextureId = group->GetCollectedTexture();
  group->GetCollectedColor(FillColor1[0], FillColor1[1], FillColor1[2]);
  FillStyle = kFillSingleColor;
}

void C3DPieDataElement::GetPageLabel(char* buffer, size_t max) const {
  CPieSeriesGroup* group = GetPieGroup();
  if (IsCollectedSlice() && group != nullptr) {
    group->GetCollectedLabel(buffer, max);
    return;
  }
  CDataElement::GetPageLabel(buffer, max);
}

// Counterpart of GetPageLabel: text typed for the collected slice goes to the group, not to a data
// point.
int C3DPieDataElement::WritePageLabel(const char* text) {
  CPieSeriesGroup* group = GetPieGroup();
  if (IsCollectedSlice() && group != nullptr) {
    group->SetLegendText(kCollectedSeries, text, 1);
    return ERR_SUCCESS;
  }
  return CDataElement::WritePageLabel(text);
}

// The null test matters, since an unopened TexturePage could be null as well and would then match.
void C3DPieDataElement::OnInitPage(CPropertyPage* page, void* data) {
  CDataElement::OnInitPage(page, data);
  if (page != nullptr && page == TexturePage && data != nullptr)
    CopyPageText(static_cast<TexturePageData*>(data)->GroupCaption, kSideTextureCaption);
}

// Fills the pie page from the group's current values. ApplyPiePage reads the same fields back, so
// the pairing must stay the same in both: GroupValue is the radius, VerticalRadius the bevel,
// VerticalNumberOfPoints the bevel steps.
void C3DPieDataElement::AddPropertyPages(CPropertySheet* sheet) {
  CDataElement::AddPropertyPages(sheet);
  CPieSeriesGroup* group = GetPieGroup();
  if (!PiePageOn || group == nullptr) return;
  PiePageData data;
  float radius = 0, thickness = 0, bevel = 0;
  int steps = 0, arcPoints = 0;
  group->GetPieShape(radius, thickness, bevel, steps, arcPoints);
  data.GroupValue = radius;
  data.VerticalRadius = bevel;
  data.NumberOfPoints = arcPoints;
  data.VerticalNumberOfPoints = steps;
  data.Exploded = Exploded;
  CStringElement* writer = group->GetDataLabelElement();
  data.HorizontalCenter = writer != nullptr ? writer->GetCenterHorizontally() : 0;
  group->GetLabelShift(data.RadiusShift, data.VerticalShift);
  group->GetCollectMode(data.Absolute, data.Limit);
  // On the collected slice's own page the label field shows only a note; its text is edited on the
  // label page.
  if (IsCollectedSlice()) {
    data.Flags |= kPiePageNoLabel;
    CopyPageText(data.Label, kCollectedLabelNote);
  } else {
    group->GetCollectedLabel(data.Label, sizeof data.Label);
  }
  AddOwnPage<CPiePage>(sheet, PiePage, data);
}

int C3DPieDataElement::ApplyPiePage(CPropertyPage* page, int apply) {
  CPieSeriesGroup* group = GetPieGroup();
  PiePageData data = static_cast<CPiePage*>(page)->GetData();
  // A nonzero code stops here, before the group or the slice has changed.
  if (int code = OnApplyPage(page, &data, apply)) return code;
  if (group != nullptr) {
    float radius = 0, thickness = 0, bevel = 0;
    int steps = 0, arcPoints = 0;
    // Read again for the thickness, which the page does not offer and which must go back
    // unchanged.
    group->GetPieShape(radius, thickness, bevel, steps, arcPoints);
    group->SetPieShape(data.GroupValue, thickness, data.VerticalRadius, data.VerticalNumberOfPoints,
                       data.NumberOfPoints);
    group->SetLabelShift(data.RadiusShift, data.VerticalShift, data.HorizontalCenter);
    group->SetSliceExploded(DataPoint, DataSeries, data.Exploded);
    group->SetCollectMode(data.Absolute, data.Limit);
    // For the collected slice the field holds the note, which must not be stored as the label.
    if (!IsCollectedSlice()) {
      data.Label[sizeof data.Label - 1] = '\0';
      group->SetCollectedLabel(data.Label);
    }
  }
  Exploded = data.Exploded;
  if (int code = AfterApplyPage(page, apply)) return code;
  if (apply && Chart != nullptr) Chart->Redraw();
  return 0;
}

// Puts the page's colour and texture on the group instead of this slice; the group's own
// FillColor1 and TextureId serve the sides. Choosing no texture releases the one the group holds.
int C3DPieDataElement::ApplySideTexture(CPropertyPage* page, int apply) {
  CPieSeriesGroup* group = GetPieGroup();
  TexturePageData data = static_cast<CTexturePage*>(page)->GetData();
  if (int code = OnApplyPage(page, &data, apply)) return code;
  TextureMappingParam = data.Group;
  if (group != nullptr) {
    UnpackColor(data.Color1, group->FillColor1[0], group->FillColor1[1], group->FillColor1[2]);
    if (data.Mode != kTextureModeNone) {
      data.FileName[sizeof data.FileName - 1] = '\0';
      group->SetTextureByName(Chart, group->TextureId, data.FileName);
    } else {
      group->ReleaseTexture(group->TextureId);
    }
  }
  if (apply && Chart != nullptr) Chart->Redraw();
  return 0;
}

int C3DPieDataElement::ApplyPropertyPage(CPropertyPage* page, int apply) {
  // A null page goes straight to the base, otherwise it would match a PiePage that has not been
  // created.
  if (page == nullptr) return CDataElement::ApplyPropertyPage(page, apply);
  if (page == PiePage) {
    TextureId = 0;
    if (IChartWindow* window = GetWindow()) window->SetModified(1);
    return ApplyPiePage(page, apply);
  }
  if (page == TexturePage && static_cast<CTexturePage*>(page)->GetData().Group) {
    TextureId = 0;
    if (IChartWindow* window = GetWindow()) window->SetModified(1);
    return ApplySideTexture(page, apply);
  }
  return CDataElement::ApplyPropertyPage(page, apply);
}

// Covers only the texture page of the collected slice; other cases go to the base class.
int C3DPieDataElement::AfterApplyPage(CPropertyPage* page, int apply) {
  CPieSeriesGroup* group = GetPieGroup();
  if (page == nullptr || page != TexturePage || !IsCollectedSlice() || group == nullptr)
    return CDataElement::AfterApplyPage(page, apply);
  // The collected slice keeps its look in the group, which takes the page's reference.
  const int32_t replaced = group->GetCollectedTexture();
  // Going back to the series drops the slice's texture, so the group is given 0 and holds no
  // picture.
  const TexturePageData data = static_cast<CTexturePage*>(page)->GetData();
  if (data.BackToSeries) {
    ReleaseTextureId(TextureId);
    TextureId = 0;
  }
  group->SetCollectedTexture(TextureId);
  ReleaseTextureId(replaced);
  // Texture only keeps the page's white, so the picture shows in its own colours.
  group->SetCollectedColor(FillColor1[0], FillColor1[1], FillColor1[2]);
  return 0;
}

// Clearing the pointer keeps a later page from matching a deleted one and makes the destructor's
// delete harmless.
void C3DPieDataElement::ReleasePropertyPages() {
  delete PiePage;
  PiePage = nullptr;
  CDataElement::ReleasePropertyPages();
}
