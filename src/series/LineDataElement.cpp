/*
 * Draws the line, area and surface forms of a data point, each joining the point to neighbours
 * whose positions the series group supplies. An element draws the piece between the previous point
 * and its own, so the first point of a series draws only its label. The area adds walls and then
 * runs the line's Draw for its top and label; the surface replaces both with two triangles
 * reaching to the previous series. Applying the surface's texture page changes every series,
 * whereas the line and the area use the base write-back.
 */
#include "series/LineDataElement.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cfloat>
#include <cmath>

#include "base/Errors.h"
#include "core/ChartContext.h"
#include "core/FaceFill.h"
#include "model/DataSource.h"
#include "series/SeriesGroup.h"
#include "pages/TexturePage.h"
#include "render/Point3.h"

namespace {

// Unit normal of the cross product a x b; false when it has no length.
bool UnitNormal(const Point3& a, const Point3& b, Point3& normal) {
  const double x = a.GetY() * b.GetZ() - a.GetZ() * b.GetY();
  const double y = a.GetZ() * b.GetX() - a.GetX() * b.GetZ();
  const double z = a.GetX() * b.GetY() - a.GetY() * b.GetX();
  const double length = std::sqrt(x * x + y * y + z * z);
  // Written as a negated comparison so that NaN fails too. On false the normal is left untouched
  // and must not be used.
  if (!(length >= DBL_MIN)) return false;
  normal.Set(x / length, y / length, z / length);
  return true;
}

Point3 Difference(const Point3& a, const Point3& b) {
  return Point3(a.GetX() - b.GetX(), a.GetY() - b.GetY(), a.GetZ() - b.GetZ());
}

// Which way triangles turn on the window under the current matrices (GL's front faces turn
// counter-clockwise).
class WindowWinding {
 public:
  WindowWinding() {
    // The matrices are copied once, so the object must be created after the last matrix change and
    // outside glBegin and glEnd, where glGet is not allowed.
    glGetDoublev(GL_MODELVIEW_MATRIX, ModelView);
    glGetDoublev(GL_PROJECTION_MATRIX, Projection);
    glGetIntegerv(GL_VIEWPORT, Viewport);
  }
  // > 0 counter-clockwise, < 0 clockwise, 0 when it cannot be told (edge on, not projectable).
  int Of(const Point3& a, const Point3& b, const Point3& c) const {
    double w[3][3];
    const Point3* corners[3] = {&a, &b, &c};
    for (int i = 0; i < 3; ++i) {
      const Point3& p = *corners[i];
      if (gluProject(p.GetX(), p.GetY(), p.GetZ(), ModelView, Projection, Viewport, &w[i][0],
                     &w[i][1], &w[i][2]) != GL_TRUE)
        return 0;
    }
    // Twice the signed area in window coordinates, whose y axis points up. Corners (0,0), (1,0)
    // and (0,1) give 1 * 1 - 0 * 0 = 1, which is counter-clockwise.
    const double area =
        (w[1][0] - w[0][0]) * (w[2][1] - w[0][1]) - (w[2][0] - w[0][0]) * (w[1][1] - w[0][1]);
    return area > 0.0 ? 1 : (area < 0.0 ? -1 : 0);
  }

 private:
  GLdouble ModelView[16];
  GLdouble Projection[16];
  GLint Viewport[4];
};

Point3 Negated(const Point3& p) { return Point3(-p.GetX(), -p.GetY(), -p.GetZ()); }

void TexturedVertex(const Point3& p) {
  // X and Z serve as texture coordinates, so the picture lies over the sheet as seen from above
  // and runs on across neighbouring triangles whatever their height.
  glTexCoord2d(p.GetX(), p.GetZ());
  glVertex3dv(p.Data());
}

}  // namespace

// ---- line -------------------------------------------------------------------------------------

C3DLineDataElement::C3DLineDataElement(int32_t typeId, const RelativeRectangle& relRect,
                                       CChartNode* parent, CChartRoot* chart)
    : CDataElement(typeId, relRect, parent, chart) {}

bool C3DLineDataElement::IsKindOf(int32_t classId) const {
  return classId == kClass3DLineDataElement || CDataElement::IsKindOf(classId);
}

void C3DLineDataElement::GetName(char* buffer, size_t max) const {
  CopyName(buffer, max, "3D Line Data Element");
}

int C3DLineDataElement::SerializeShared(CChartArchive& ar, CElement* other) {
  // The full record is exchanged only when the other element is of this kind or derived from it;
  // otherwise the base looks for a level both share.
  if (other != nullptr && other->IsKindOf(kClass3DLineDataElement)) return Serialize(ar);
  return CDataElement::SerializeShared(ar, other);
}

void C3DLineDataElement::EnablePages() {
  TexturePageOn = 1;
  LightPageOn = 1;
  ScenePageOn = 1;
}

void C3DLineDataElement::OnInitPage(CPropertyPage* page, void* data) {
  CDataElement::OnInitPage(page, data);
  // The face's transparency is not kept with the point's look.
  if (page != nullptr && page == TexturePage && data != nullptr)
    static_cast<TexturePageData*>(data)->DisableBits |= kTextureNoTransparent;
}

int C3DLineDataElement::PreviousPosition(double& x, double& yBase, double& z, double& y) {
  CSeriesGroup* group = GetSeriesGroup();
  if (group == nullptr) return ERR_NO_OWNER;
  // Callers ask only for a PointIndex above 0. On success y is the top of the previous point and
  // yBase its foot; a position the group cannot give becomes ERR_OWNER_INFO.
  if (!group->GetPointPosition(PointIndex - 1, SeriesIndex, x, yBase, z, y)) return ERR_OWNER_INFO;
  return ERR_SUCCESS;
}

void C3DLineDataElement::DrawRibbon(double px, double py) {
  const double top = PosY + Height;
  const double dx = PosX - px;
  const double dy = top - py;
  const double length = std::sqrt(dx * dx + dy * dy);
  // While picking, no colour is set here, so the colour the caller chose stays current.
  const bool picking = IsWindowPicking();
  if (!picking) glColor3f(FillColor1[0], FillColor1[1], FillColor1[2]);
  // Two points at the same place have no direction, and the division below would fail. Written
  // this way, the test also stops a NaN length.
  if (!(length > DBL_MIN)) return;
  // The direction of the segment turned by a quarter: dx 3 and dy 4 give length 5 and the normal
  // (-0.8, 0.6, 0), which points up whenever x increases.
  glNormal3d(-dy / length, dx / length, 0.0);
  // The ribbon is centred on PosZ: with PosZ 2 and Width 0.5 it runs from 1.75 to 2.25.
  const double z0 = PosZ - Width / 2;
  const double z1 = PosZ + Width / 2;
  DrawQuadFace(*this, Point3(px, py, z1), Point3(px, py, z0), Point3(PosX, top, z0),
               Point3(PosX, top, z1));

  // The factor is held within 1 to 256, the range GL accepts, and the pattern is cut to the 16
  // bits of a stipple mask.
  SetScaledLineStipple(GetWindow(), LineFactor < 1 ? 1 : (LineFactor > 256 ? 256 : LineFactor),
                       static_cast<GLushort>(LinePattern & 0xFFFF));
  glEnable(GL_LINE_STIPPLE);
  SetScaledLineWidth(GetWindow(), LineWidth > 0.0f ? LineWidth : 1.0f);
  // The outline is drawn in plain colour, not with the picture. Like the stipple and width calls,
  // this must come before glBegin.
  glDisable(GL_TEXTURE_2D);
  if (!picking) glColor3f(FillColor1[0], FillColor1[1], FillColor1[2]);
  glBegin(GL_LINE_LOOP);
  glVertex3d(px, py, z0);
  glVertex3d(px, py, z1);
  glVertex3d(PosX, top, z1);
  glVertex3d(PosX, top, z0);
  glEnd();
}

int C3DLineDataElement::Draw(CGLRenderer* renderer) {
  // Comes before the test for the first point, so that point gets its label although it has no
  // ribbon. Five points give five labels and four ribbons.
  DrawDataLabel(renderer, PosX, PosY + Height + LabelOffset, PosZ);
  if (PointIndex == 0) return 0;
  double x = 0, yBase = 0, z = 0, y = 0;
  if (int code = PreviousPosition(x, yBase, z, y)) return code;
  DrawRibbon(x, y);
  return 0;
}

// ---- area -------------------------------------------------------------------------------------

C3DAreaDataElement::C3DAreaDataElement(int32_t typeId, const RelativeRectangle& relRect,
                                       CChartNode* parent, CChartRoot* chart)
    : C3DLineDataElement(typeId, relRect, parent, chart) {}

bool C3DAreaDataElement::IsKindOf(int32_t classId) const {
  return classId == kClass3DAreaDataElement || C3DLineDataElement::IsKindOf(classId);
}

void C3DAreaDataElement::GetName(char* buffer, size_t max) const {
  CopyName(buffer, max, "3D Area Data Element");
}

int C3DAreaDataElement::SerializeShared(CChartArchive& ar, CElement* other) {
  if (other != nullptr && other->IsKindOf(kClass3DAreaDataElement)) return Serialize(ar);
  return C3DLineDataElement::SerializeShared(ar, other);
}

int C3DAreaDataElement::Draw(CGLRenderer* renderer) {
  if (PointIndex > 0) {
    double px = 0, pyBase = 0, pz = 0, py = 0;
    if (int code = PreviousPosition(px, pyBase, pz, py)) {
      // The line's Draw, which would use up the label, is not reached on this path, so the label
      // is dropped here and its pointer does not wait for a later draw.
      DataLabel = nullptr;
      return code;
    }
    const double top = PosY + Height;
    const double z0 = PosZ - Width / 2;
    const double z1 = PosZ + Width / 2;
    glNormal3d(0.0, 0.0, -1.0);
    // The wall at the low Z side, from foot to top at the previous point and from top to foot at
    // this one. Each end has its own foot, so the base need not be level.
    DrawQuadFace(*this, Point3(px, pyBase, z0), Point3(px, py, z0), Point3(PosX, top, z0),
                 Point3(PosX, PosY, z0));
    glNormal3d(0.0, 0.0, 1.0);
    DrawQuadFace(*this, Point3(px, pyBase, z1), Point3(px, py, z1), Point3(PosX, top, z1),
                 Point3(PosX, PosY, z1));
    if (!IsWindowPicking()) glColor3f(FillColor1[0], FillColor1[1], FillColor1[2]);
    // The two ends of the piece, at the previous X and at this one. X is constant on each, so the
    // texture coordinates come from height and Z.
    glBegin(GL_QUADS);
    glNormal3d(-1.0, 0.0, 0.0);
    glTexCoord2d(py, z0);
    glVertex3d(px, py, z0);
    glTexCoord2d(py, z1);
    glVertex3d(px, py, z1);
    glTexCoord2d(pyBase, z1);
    glVertex3d(px, pyBase, z1);
    glTexCoord2d(pyBase, z0);
    glVertex3d(px, pyBase, z0);
    glNormal3d(1.0, 0.0, 0.0);
    glTexCoord2d(top, z0);
    glVertex3d(PosX, top, z0);
    glTexCoord2d(PosY, z0);
    glVertex3d(PosX, PosY, z0);
    glTexCoord2d(PosY, z1);
    glVertex3d(PosX, PosY, z1);
    glTexCoord2d(top, z1);
    glVertex3d(PosX, top, z1);
    glEnd();
  }
  // Adds the sloping top with its outline, and the label. For the first point this is all that
  // happens, and only the label appears.
  return C3DLineDataElement::Draw(renderer);
}

// ---- surface ----------------------------------------------------------------------------------

C3DSurfaceDataElement::C3DSurfaceDataElement(int32_t typeId, const RelativeRectangle& relRect,
                                             CChartNode* parent, CChartRoot* chart)
    : C3DAreaDataElement(typeId, relRect, parent, chart) {}

bool C3DSurfaceDataElement::IsKindOf(int32_t classId) const {
  return classId == kClass3DSurfaceDataElement || C3DAreaDataElement::IsKindOf(classId);
}

void C3DSurfaceDataElement::GetName(char* buffer, size_t max) const {
  CopyName(buffer, max, "3D Surface Data Element");
}

int C3DSurfaceDataElement::SerializeShared(CChartArchive& ar, CElement* other) {
  if (other != nullptr && other->IsKindOf(kClass3DSurfaceDataElement)) return Serialize(ar);
  return C3DAreaDataElement::SerializeShared(ar, other);
}

int C3DSurfaceDataElement::Draw(CGLRenderer* renderer) {
  // The surface does not call the line's Draw, so it has to draw its label itself.
  DrawDataLabel(renderer, PosX, PosY + Height + LabelOffset, PosZ);
  if (PointIndex == 0) return 0;
  CSeriesGroup* group = GetSeriesGroup();
  if (group == nullptr) return ERR_NO_OWNER;
  if (!IsWindowPicking()) glColor3f(FillColor1[0], FillColor1[1], FillColor1[2]);

  // Neighbours: (point - 1, series - 1), (point, series - 1), (point - 1, series).
  const int points[3] = {PointIndex - 1, PointIndex, PointIndex - 1};
  // Point 3 of series 2 asks for points 2 and 3 of series 1 and point 2 of series 2; with its own
  // top they form one cell of the sheet.
  const int series[3] = {SeriesIndex - 1, SeriesIndex - 1, SeriesIndex};
  Point3 corner[3];
  for (int i = 0; i < 3; ++i) {
    double x = 0, yBase = 0, z = 0, y = 0;
    // Returning here is harmless to the matrix stack, because glPushMatrix comes only after all
    // corners are known.
    if (!group->GetPointPosition(points[i], series[i], x, yBase, z, y)) return ERR_OWNER_INFO;
    corner[i].Set(x, y, z);
  }
  const Point3& p00 = corner[0];
  const Point3& p10 = corner[1];
  const Point3& p01 = corner[2];
  const Point3 p11(PosX, PosY + Height, PosZ);

  Point3 normal1, normal2;
  // On a flat cell with p00 (0,0,0), p10 (1,0,0) and p01 (0,0,1) the cross product is (0,1,0). The
  // second triangle takes its edges from p11 and gives the same upward normal.
  const bool first = UnitNormal(Difference(p01, p00), Difference(p10, p00), normal1);
  const bool second = first && UnitNormal(Difference(p10, p11), Difference(p01, p11), normal2);
  // The scaling below would otherwise change the length of the normals and with it the brightness.
  glEnable(GL_NORMALIZE);
  glPushMatrix();
  glScaled(1.0, 1.00001, 1.0);
  if (!IsWindowPicking()) {
    // The surface is a sheet: each triangle is lit on the side that is seen. The first normal
    // points against its triangle's turn, the second with it; a triangle turned away from the
    // viewer shows its other side.
    const WindowWinding winding;
    // The corners are tested in the order in which they are drawn, and under the scaled matrix
    // already in force. A result of 0 leaves the normal as computed.
    if (first && winding.Of(p00, p10, p01) > 0) normal1 = Negated(normal1);
    if (second && winding.Of(p11, p10, p01) < 0) normal2 = Negated(normal2);
  }
  glBegin(GL_TRIANGLES);
  if (first) {
    glNormal3dv(normal1.Data());
    TexturedVertex(p00);
    TexturedVertex(p10);
    TexturedVertex(p01);
  }
  if (second) {
    // One normal serves all three corners, so each triangle is lit as a flat face. Both triangles
    // use the edge from p10 to p01, which leaves no gap in the cell.
    glNormal3dv(normal2.Data());
    TexturedVertex(p11);
    TexturedVertex(p10);
    TexturedVertex(p01);
  }
  glEnd();
  glPopMatrix();
  return 0;
}

int C3DSurfaceDataElement::OnApplyPage(CPropertyPage* page, void* data, int apply) {
  if (page != nullptr && page == TexturePage && data != nullptr)
    static_cast<TexturePageData*>(data)->Group = 1;
  return C3DAreaDataElement::OnApplyPage(page, data, apply);
}

int C3DSurfaceDataElement::AfterApplyPage(CPropertyPage* page, int apply) {
  // Other pages keep the base handling. The texture page does not reach it, so the write-back for
  // a single point or series is not run as well.
  if (page == nullptr || page != TexturePage)
    return C3DAreaDataElement::AfterApplyPage(page, apply);
  // The reference the texture page took for the element; every series takes one of its own.
  const int32_t taken = TextureId;
  CDataSource* source = GetDataSource();
  IChartWindow* window = GetWindow();
  int failure = source == nullptr ? ERR_NO_DATA_SOURCE : ERR_SUCCESS;
  int count = 0;
  if (source != nullptr) source->GetSeriesCount(count, 1);
  char name[kTextureNameCapacity] = "";
  // AcquireTexture works by name, so the name is looked up once while the taken reference still
  // holds the texture.
  if (taken != 0 && window != nullptr) window->GetTextureName(taken, name, sizeof name);
  for (int s = 0; s < count; ++s) {
    // Texture only gives every series the page's white: the picture in its own colours.
    const int colorCode = source->SetSeriesColorF(s, FillColor1[0], FillColor1[1], FillColor1[2]);
    // Only the first failure is kept, and the remaining series are still tried.
    if (colorCode != ERR_SUCCESS && failure == ERR_SUCCESS) failure = colorCode;
    // Each series needs a reference of its own: with three series, three are acquired here and the
    // page's is released at the end. Without a picture the id is 0, which takes the texture off
    // the series.
    const int texture = taken != 0 && window != nullptr ? window->AcquireTexture(name) : 0;
    int replaced = 0;
    const int code = source->SetSeriesTexture(s, texture, replaced);
    if (code != ERR_SUCCESS) {
      // The data source refused this reference, so it is given back before the next series is
      // tried.
      ReleaseTextureId(texture);
      if (failure == ERR_SUCCESS) failure = code;
      continue;
    }
    ReleaseTextureId(replaced);
  }
  // Released only after the loop, so the texture stays referenced while the series acquire theirs,
  // and also when there were no series at all.
  ReleaseTextureId(taken);
  if (failure != ERR_SUCCESS) SetLastErrorCode(failure);
  // The edit is taken; a failing series is only recorded, so the sheet can still close.
  return 0;
}
