/*
 * Draws charts whose points are spheres in the scene. At the start of each draw, BeginRender
 * derives the sphere radius from the length of the Y axis. The sphere elements then use the
 * group's radius, tessellation and quadric, and DrawSphere replays one recorded unit sphere,
 * scaled. The scattered variant has its own layout, which places each point by its own X and Z
 * values instead of by series. The bubble variant works out the mean point size before the draw,
 * because its elements scale their spheres against it.
 */
#include "series/PointSeriesGroup.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cfloat>
#include <cmath>

#include "base/Errors.h"
#include "core/ChartContext.h"
#include "core/ClassIds.h"
#include "series/DataElement.h"
#include "model/DataSource.h"
#include "series/SeriesLayoutScope.h"
#include "furniture/AxisElements.h"
#include "persist/Archive.h"

// ---- Point ------------------------------------------------------------------------------------

CPointSeriesGroup::CPointSeriesGroup(int32_t typeId, const RelativeRectangle& relRect,
                                     CChartNode* parent, CChartRoot* chart)
    : CSeriesGroup(typeId, relRect, parent, chart), Quadric(gluNewQuadric()) {
  // GLU returns null when it runs out of memory. Smooth normals pointing outwards are what
  // lighting needs, and the texture setting makes GLU emit texture coordinates too.
  if (Quadric != nullptr) {
    gluQuadricNormals(Quadric, GLU_SMOOTH);
    gluQuadricTexture(Quadric, GL_TRUE);
    gluQuadricDrawStyle(Quadric, GLU_FILL);
    gluQuadricOrientation(Quadric, GLU_OUTSIDE);
  }
}

CPointSeriesGroup::~CPointSeriesGroup() {
  // Deleting a list needs a renderer that can take GL calls, whereas the quadric is plain GLU
  // memory and is freed in either case.
  if (SphereList != 0 && CanDrawScene()) glDeleteLists(SphereList, 1);
  if (Quadric != nullptr) gluDeleteQuadric(Quadric);
  Quadric = nullptr;
}

void CPointSeriesGroup::RecreateResources() {
  // The number is dropped without glDeleteLists, since in a new context it could name some other
  // list. The next DrawSphere records the sphere afresh.
  SphereList = 0;
  CSeriesGroup::RecreateResources();
}

void CPointSeriesGroup::DrawSphere(double radius, int slices, int stacks) {
  if (Quadric == nullptr) return;
  IChartWindow* window = GetWindow();
  // Written as a negation so that NaN also takes this path. A zero radius cannot go through the
  // scaled list, because the scaled matrix would have no inverse for the normals.
  if (!(radius > 0.0) || window == nullptr) {
    gluSphere(Quadric, radius, slices, stacks);
    return;
  }
  // Only the tessellation is baked into the list. Going from 25 to 30 slices records it again,
  // while a new radius just changes the scale below.
  if (SphereList != 0 && (SphereListSlices != slices || SphereListStacks != stacks)) {
    glDeleteLists(SphereList, 1);
    SphereList = 0;
  }
  if (SphereList == 0) {
    const int list = window->AllocateDisplayLists(1);
    // With no list to be had, the sphere is drawn directly and SphereList stays 0, so the next
    // call tries again.
    if (list <= 0) {
      gluSphere(Quadric, radius, slices, stacks);
      return;
    }
    SphereList = static_cast<uint32_t>(list);
    SphereListSlices = slices;
    SphereListStacks = stacks;
    glNewList(SphereList, GL_COMPILE);
    gluSphere(Quadric, 1.0, slices, stacks);
    glEndList();
  }
  // Scaling by a radius of 0.05 makes the normals 20 times too long for lighting, which
  // GL_NORMALIZE corrects. The pushed enable bits give the caller its own setting back.
  glPushAttrib(GL_ENABLE_BIT);
  glEnable(GL_NORMALIZE);
  glPushMatrix();
  glScaled(radius, radius, radius);
  glCallList(SphereList);
  glPopMatrix();
  glPopAttrib();
}

bool CPointSeriesGroup::IsKindOf(int32_t classId) const {
  return classId == kClassPointSeriesGroup || CSeriesGroup::IsKindOf(classId);
}

int CPointSeriesGroup::Serialize(CChartArchive& ar) {
  ar.SerializeInt(SphereRadius);
  ar.SerializeInt(RadiusFactor);
  ar.SerializeInt(Slices);
  ar.SerializeInt(Stacks);
  if (ar.HasFailed()) return ERR_BAD_SIGNATURE;
  return CSeriesGroup::Serialize(ar);
}

void CPointSeriesGroup::BeginRender() {
  CSeriesGroup::BeginRender();
  // Looked up here because the base Render fills in its axis pointers only after BeginRender.
  CAxisElement* yAxis = FindAxis(kClassYAxisElement);
  if (yAxis == nullptr) return;
  double top = 0.0, bottom = 0.0;
  yAxis->ValueCoordinate(yAxis->Maximum, top);
  yAxis->ValueCoordinate(yAxis->Minimum, bottom);
  const double length = std::fabs(top - bottom);
  // An axis 1.6 scene units long gives a radius of 0.1. An axis of almost no length keeps the
  // previous radius.
  if (length > 0.0001) SphereRadius = static_cast<float>(length * 0.0625);
}

int32_t CPointSeriesGroup::GetDataElementType() const { return kClass3DPointDataElement; }

void CPointSeriesGroup::SetSphereParams(float radiusFactor, int slices, int stacks) {
  RadiusFactor = radiusFactor;
  Slices = slices;
  Stacks = stacks;
}

void CPointSeriesGroup::GetSphereParams(float& sphereRadius, float& radiusFactor, int& slices,
                                        int& stacks) {
  sphereRadius = SphereRadius;
  radiusFactor = RadiusFactor;
  slices = Slices;
  stacks = Stacks;
}

// ---- Scattered --------------------------------------------------------------------------------

CScatteredSeriesGroup::CScatteredSeriesGroup(int32_t typeId, const RelativeRectangle& relRect,
                                             CChartNode* parent, CChartRoot* chart)
    : CPointSeriesGroup(typeId, relRect, parent, chart) {}

bool CScatteredSeriesGroup::IsKindOf(int32_t classId) const {
  return classId == kClassScatteredSeriesGroup || CPointSeriesGroup::IsKindOf(classId);
}

void CScatteredSeriesGroup::Render(const PixelRectangle&, const SceneRectangle&) {
  CSeriesLayoutScope scope(*this, true);
  // The scope must outlive LayOutPoints, which uses YAxis without a null test.
  if (CDataSource* source = scope.Source()) LayOutPoints(*source, scope.IsPicking());
}

void CScatteredSeriesGroup::LayOutPoints(CDataSource& source, bool picking) {
  const int32_t elementType = GetDataElementType();
  const double unitWidth = GetUnitWidth();
  ScaleDataLabels(*this, unitWidth * 0.2);
  double baseline = 0.0;
  YAxis->ValueCoordinate(YAxis->Minimum, baseline);

  int seriesCount = 0;
  source.GetSeriesCount(seriesCount, 1);
  for (int i = 0; i < seriesCount; ++i) {
    int pointCount = 0;
    if (source.GetPointCount(i, pointCount, 1) != ERR_SUCCESS) continue;
    for (int j = 0; j < pointCount; ++j) {
      CDataPoint point;
      if (source.GetPoint(j, i, point) != ERR_SUCCESS || point.Hidden != 0) continue;
      CDataElement* element = FindOrAddDataElement(*this, i, j, elementType, kClassDataElement);
      if (element == nullptr) return;
      double z = 0.0;
      // A point that its Z or X axis cannot place is skipped: its element stays in the group but
      // gets no number and is not drawn in this pass.
      if (!AxisCoordinate(ZAxis, point.Z, z)) continue;
      double top = 0.0;
      YAxis->ValueCoordinate(point.Y, top);
      double x = 0.0;
      if (!AxisCoordinate(XAxis, point.X, x)) continue;

      element->SetGeometry(top - baseline, unitWidth, x, baseline, z);
      element->SetValue(point.Y);
      RegisterElement(element, i, j);
      if (!picking) ApplyPointFill(source, j, i, *element);
      element->SetDataLabelCopy(point.LabelText(), -1.0);
      element->DrawElement(PixelRect, GLRect);
    }
  }
}

// ---- Bubble -----------------------------------------------------------------------------------

CBubbleSeriesGroup::CBubbleSeriesGroup(int32_t typeId, const RelativeRectangle& relRect,
                                       CChartNode* parent, CChartRoot* chart)
    : CPointSeriesGroup(typeId, relRect, parent, chart) {}

bool CBubbleSeriesGroup::IsKindOf(int32_t classId) const {
  return classId == kClassBubbleSeriesGroup || CPointSeriesGroup::IsKindOf(classId);
}

int32_t CBubbleSeriesGroup::GetDataElementType() const { return kClass3DBubbleDataElement; }

bool CBubbleSeriesGroup::ComputeMeanSize() {
  CDataSource* source = GetDataSource();
  if (source == nullptr) return false;
  double minSize = 0, maxSize = 0, x = 0, y = 0, z = 0;
  // The two calls differ in the flag that selects smallest or largest. If either fails, MeanSize
  // keeps its former value.
  if (source->ComputeRanges(minSize, x, y, z, 0, 0, 1) != ERR_SUCCESS ||
      source->ComputeRanges(maxSize, x, y, z, 1, 0, 1) != ERR_SUCCESS)
    return false;
  // Halving before adding keeps two huge sizes from overflowing. Sizes 2 and 10 give a mean of 6,
  // so a bubble of size 9 gets 1.5 times the group's radius.
  const double mean = minSize / 2.0 + maxSize / 2.0;
  // Sizes beyond float range (or none at all) leave no usable mean.
  MeanSize = std::isfinite(mean) && std::fabs(mean) <= FLT_MAX ? static_cast<float>(mean) : 0.0f;
  return true;
}

void CBubbleSeriesGroup::BeginRender() {
  ComputeMeanSize();
  CPointSeriesGroup::BeginRender();
}
