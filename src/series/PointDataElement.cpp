/*
 * Draws a data point as a sphere centred at the top of the element's height, and edits that sphere
 * through a property page. Radius factor and divisions belong to the point series group, so
 * applying the page on one element changes the whole group. Draw takes the values from
 * GetSphereParams and uses the group's quadric. The bubble kind adds a GetSphereParams that scales
 * the radius by the point's size against the group's mean, and a tool tip showing that size.
 */
#include "series/PointDataElement.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>

#include "base/Errors.h"
#include "core/ChartContext.h"
#include "core/FaceFill.h"
#include "model/DataSource.h"
#include "series/PointSeriesGroup.h"
#include "pages/SpherePage.h"
#include "persist/Archive.h"
#include "render/FaceShade.h"

namespace {

// Tessellation a damaged record may not push beyond (the page allows 10 to 100).
constexpr int kFewestSphereDivisions = 3;
constexpr int kMostSphereDivisions = 500;

// Null both for no group and for a group of another kind, so callers have one test to make before
// touching sphere parameters.
CPointSeriesGroup* PointGroupOf(CSeriesGroup* group) {
  return group != nullptr && group->IsKindOf(kClassPointSeriesGroup)
             ? static_cast<CPointSeriesGroup*>(group)
             : nullptr;
}

}  // namespace

C3DPointDataElement::C3DPointDataElement(int32_t typeId, const RelativeRectangle& relRect,
                                         CChartNode* parent, CChartRoot* chart)
    : CDataElement(typeId, relRect, parent, chart) {}

C3DPointDataElement::~C3DPointDataElement() {
  delete SpherePage;
  SpherePage = nullptr;
}

bool C3DPointDataElement::IsKindOf(int32_t classId) const {
  return classId == kClass3DPointDataElement || CDataElement::IsKindOf(classId);
}

void C3DPointDataElement::GetName(char* buffer, size_t max) const {
  CopyName(buffer, max, "3D Point Data Element");
}

int C3DPointDataElement::Serialize(CChartArchive& ar) {
  // Reading and writing follow the same condition, which keeps the stream in step; a
  // properties-only archive carries no page switch.
  if (!ar.IsPropertiesOnly()) ar.SerializeInt(SpherePageOn);
  if (ar.HasFailed()) return ERR_BAD_SIGNATURE;
  return CDataElement::Serialize(ar);
}

int C3DPointDataElement::SerializeShared(CChartArchive& ar, CElement* other) {
  // The full point level is exchanged only when the other element has it too; otherwise just the
  // levels below are shared. The qualified call stays at this level even when the object is a
  // bubble.
  if (other != nullptr && other->IsKindOf(kClass3DPointDataElement))
    return C3DPointDataElement::Serialize(ar);
  return CDataElement::SerializeShared(ar, other);
}

void C3DPointDataElement::EnablePages() {
  TexturePageOn = 1;
  LightPageOn = 1;
  ScenePageOn = 1;
  SpherePageOn = 1;
}

bool C3DPointDataElement::SetSphereParams(float radiusFactor, int slices, int stacks) {
  CPointSeriesGroup* group = PointGroupOf(GetSeriesGroup());
  if (group == nullptr) return false;
  group->SetSphereParams(radiusFactor, slices, stacks);
  return true;
}

bool C3DPointDataElement::GetSphereParams(float& radius, float& radiusFactor, int& slices,
                                          int& stacks) {
  CPointSeriesGroup* group = PointGroupOf(GetSeriesGroup());
  if (group == nullptr) return false;
  group->GetSphereParams(radius, radiusFactor, slices, stacks);
  return true;
}

int C3DPointDataElement::Draw(CGLRenderer* renderer) {
  const double top = PosY + Height;
  // Drawn before the checks below, so the label appears even when the sphere cannot be drawn.
  DrawDataLabel(renderer, PosX, top + LabelOffset, PosZ);
  CSeriesGroup* owner = GetSeriesGroup();
  if (owner == nullptr) return ERR_NO_OWNER;
  float radius = 0.0f, factor = 1.0f;
  int slices = 0, stacks = 0;
  if (!GetSphereParams(radius, factor, slices, stacks)) return ERR_OWNER_INFO;
  const bool picking = IsWindowPicking();
  const float alpha = FillAlpha();
  if (!picking) glColor4f(FillColor1[0], FillColor1[1], FillColor1[2], alpha);
  CPointSeriesGroup* group = PointGroupOf(owner);
  GLUquadric* quadric = group != nullptr ? group->GetQuadric() : nullptr;
  // A quadric can only come from a group that is not null, so group needs no further test below.
  if (quadric == nullptr) return ERR_NO_QUADRIC;
  const double size = static_cast<double>(radius) * factor;
  // Leaves before anything is pushed, so the GL stacks stay balanced when the size is NaN or
  // infinite.
  if (!std::isfinite(size)) return 0;
  slices = std::clamp(slices, kFewestSphereDivisions, kMostSphereDivisions);
  stacks = std::clamp(stacks, kFewestSphereDivisions, kMostSphereDivisions);
  glPushMatrix();
  // Saves the culling switch and mode, so the change for an opaque sphere does not reach elements
  // drawn later.
  glPushAttrib(GL_POLYGON_BIT);
  glTranslated(PosX, top, PosZ);
  glScaled(1.0, 1.01, 1.0);
  // An opaque sphere shows only its near half: the far one is not rasterised. A negative size
  // turns the sphere inside out, and with it the winding of its faces. A transparent sphere
  // shows its far half through the near one.
  if (alpha >= 1.0f) {
    glEnable(GL_CULL_FACE);
    glCullFace(size < 0.0 ? GL_FRONT : GL_BACK);
  }
  // Picking takes the plain sphere for gradient fills too, as shading does not alter the shape.
  if (!picking && FillStyle != kFillSingleColor) {
    // A gradient runs down the sphere as it is seen, so it is coloured per vertex.
    FaceShade shade;
    ComputeFaceShade(*this, alpha, shade);
    DrawShadedSphere(size, slices, stacks, shade);
  } else {
    group->DrawSphere(size, slices, stacks);
  }
  glPopAttrib();
  glPopMatrix();
  return 0;
}

void C3DPointDataElement::AddPropertyPages(CPropertySheet* sheet) {
  CDataElement::AddPropertyPages(sheet);
  if (!SpherePageOn) return;
  SpherePageData data;
  // These starting values fill the page when the element has no point group to ask.
  float radius = 0.0f;
  float factor = 1.0f;
  int slices = 25, stacks = 25;
  GetSphereParams(radius, factor, slices, stacks);
  // The page edits the factor rather than the radius, matching what SetSphereParams takes back
  // when the page is applied.
  data.Radius = factor;
  data.Slices = slices;
  data.Stacks = stacks;
  AddOwnPage<CSpherePage>(sheet, SpherePage, data);
}

int C3DPointDataElement::ApplyPropertyPage(CPropertyPage* page, int apply) {
  // The null test has to come first: while no sphere page exists SpherePage is null as well, and a
  // null page would pass as it.
  if (page == nullptr || page != SpherePage) return CDataElement::ApplyPropertyPage(page, apply);
  TextureId = 0;
  if (IChartWindow* window = GetWindow()) window->SetModified(1);
  SpherePageData data = static_cast<CSpherePage*>(page)->GetData();
  // Any code other than 0 stops here, before the group is changed.
  if (int code = OnApplyPage(page, &data, apply)) return code;
  SetSphereParams(data.Radius, data.Slices, data.Stacks);
  if (int code = AfterApplyPage(page, apply)) return code;
  if (apply && Chart != nullptr) Chart->Redraw();
  return 0;
}

void C3DPointDataElement::ReleasePropertyPages() {
  delete SpherePage;
  // Cleared so that the destructor does not delete the page a second time.
  SpherePage = nullptr;
  CDataElement::ReleasePropertyPages();
}

// ---- bubble -----------------------------------------------------------------------------------

C3DBubbleDataElement::C3DBubbleDataElement(int32_t typeId, const RelativeRectangle& relRect,
                                           CChartNode* parent, CChartRoot* chart)
    : C3DPointDataElement(typeId, relRect, parent, chart) {}

bool C3DBubbleDataElement::IsKindOf(int32_t classId) const {
  return classId == kClass3DBubbleDataElement || C3DPointDataElement::IsKindOf(classId);
}

void C3DBubbleDataElement::GetName(char* buffer, size_t max) const {
  CopyName(buffer, max, "3D Bubble Data Element");
}

int C3DBubbleDataElement::Serialize(CChartArchive& ar) {
  // Adds nothing of its own, so a bubble's record has the same layout as a point's.
  return C3DPointDataElement::Serialize(ar);
}

int C3DBubbleDataElement::SerializeShared(CChartArchive& ar, CElement* other) {
  // Each level checks for its own kind and passes on downward, so a bubble paired with a plain
  // point still shares the point level.
  if (other != nullptr && other->IsKindOf(kClass3DBubbleDataElement))
    return C3DBubbleDataElement::Serialize(ar);
  return C3DPointDataElement::SerializeShared(ar, other);
}

void C3DBubbleDataElement::GetToolTipText(char* buffer, size_t max) const {
  if (buffer == nullptr || max == 0) return;
  double size = 0.0;
  CDataSource* source = GetDataSource();
  CDataPoint point;
  // If the point cannot be read, the tip shows the size 0 set above.
  if (source != nullptr && source->GetPoint(DataPoint, DataSeries, point) == ERR_SUCCESS)
    size = point.Size;
  char number[64];
  FormatToolTipNumber(size, number, sizeof number);
  CopyName(buffer, max, "Size = ");
  AppendName(buffer, max, number);
}

bool C3DBubbleDataElement::GetSphereParams(float& radius, float& radiusFactor, int& slices,
                                           int& stacks) {
  // The group's values come first and only the radius is changed afterwards; in a group that is
  // not a bubble group they stay as they are.
  if (!C3DPointDataElement::GetSphereParams(radius, radiusFactor, slices, stacks)) return false;
  CSeriesGroup* group = GetSeriesGroup();
  if (group == nullptr || !group->IsKindOf(kClassBubbleSeriesGroup)) return true;
  const float mean = static_cast<CBubbleSeriesGroup*>(group)->GetMeanSize();
  CDataSource* source = GetDataSource();
  CDataPoint point;
  // With radius 0.4, size 6 and mean 3 the result is 0.8. A zero mean would divide by zero, so it
  // keeps the group's radius, as does an unreadable point. A negative size gives a negative
  // radius, which Draw answers by culling the other faces.
  if (mean != 0.0f && source != nullptr &&
      source->GetPoint(PointIndex, SeriesIndex, point) == ERR_SUCCESS)
    radius = static_cast<float>(radius * point.Size / mean);
  return true;
}
