/*
 * Draws the chart's background, the walls of the 3D box and the grid lines on them, and handles
 * their saving, menus and resizing. A wall stores codes, not coordinates: its parent group turns
 * each code into a box coordinate, which is then scaled by the element's rectangle. Dragging a
 * wall's edge therefore changes the group's sizes, and walls that share those sizes follow. Grids
 * reuse the wall's corners to find their plane but take their lines from the tick points of the
 * series axes.
 */
#include "furniture/AreaElements.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "base/Errors.h"
#include "core/ChartContext.h"
#include "core/FaceFill.h"
#include "core/PopupMenu.h"
#include "furniture/FurnitureGroup.h"
#include "furniture/AxisElements.h"
#include "pages/TexturePage.h"
#include "persist/Archive.h"
#include "render/Point3.h"

namespace {

// Lower limit for box sizes and wall thickness while dragging, so a face cannot collapse to zero
// or turn inside out.
constexpr double kSmallestBoxValue = 0.001;
// Disable bit of the texture page's "Transparent" check box.
constexpr int kTransparentDisableBit = 0x800;

bool IsPicking(const CChartNode& node) {
  const IChartWindow* window = node.GetWindow();
  return window != nullptr && window->IsPicking();
}

}  // namespace

// ---- CAreaElement -----------------------------------------------------------------------------

CAreaElement::CAreaElement(int32_t typeId, const RelativeRectangle& relRect, CChartNode* parent,
                           CChartRoot* chart, const char* textureName)
    : CElement(typeId, relRect, parent, chart) {
  Movable = 0;
  if (textureName != nullptr) SetTextureByName(chart, TextureId, textureName);
}

CAreaElement::~CAreaElement() { ReleaseTexture(TextureId); }

int CAreaElement::Serialize(CChartArchive& ar) { return CElement::Serialize(ar); }

bool CAreaElement::IsKindOf(int32_t classId) const {
  return classId == kClassAreaElement || CElement::IsKindOf(classId);
}

void CAreaElement::MoveSize(MoveSizeStep step, const PixelRectangle* newRect) {
  // Does nothing while Movable is 0, as the constructor sets it; EnablePages keeps the size page
  // off to match.
  if (Movable) CElement::MoveSize(step, newRect);
}

void CAreaElement::OnInitPage(CPropertyPage* page, void* data) {
  // Transparency is offered for the box walls only, not for the background.
  if (page != nullptr && page == TexturePage && data != nullptr && TypeId == kClassAreaElement)
    static_cast<TexturePageData*>(data)->DisableBits |= kTransparentDisableBit;
}

int CAreaElement::AfterApplyPage(CPropertyPage*, int) { return 0; }

void CAreaElement::EnablePages() {
  TexturePageOn = 1;
  LightPageOn = 1;
  SizeMovePageOn = Movable;
}

void CAreaElement::RecreateResources() {}

void CAreaElement::BindTexture(CGLRenderer* renderer) {
  CElement::BindTexture(renderer);
  // Modulation multiplies the texture by the fill colours, so both show in the result.
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
}

int CAreaElement::Draw(CGLRenderer*) {
  if (Chart == nullptr) return 0;
  const double z = Chart->DepthOfLayer(0);
  // The background, drawn first, usually fills the whole chart in one colour.
  if (Chart->DrawnSinceClear == 0 && ClearForFlatFace(*this, z)) return 0;
  DrawFlatFace(*this, z);
  return 0;
}

void CAreaElement::GetName(char* buffer, size_t max) const { CopyName(buffer, max, "Area Element"); }

void CAreaElement::BuildContextMenu(CPopupMenu& menu) {
  CElement::BuildContextMenu(menu);
  menu.AppendSeparator();
  // The id depends on how many items the base added before, so it is kept here for
  // OnContextCommand to compare.
  AddNotesCommand = menu.AppendMenuItem("Add notes");
}

void CAreaElement::OnContextCommand(int command, int x, int y) {
  CElement::OnContextCommand(command, x, y);
  if (command <= 0 || command != AddNotesCommand) return;
  if (Parent == nullptr || Parent == this || !Parent->IsKindOf(kClassFurnitureGroup)) return;
  static_cast<CFurnitureGroup*>(Parent)->AddStaticNotes({0.6, 0.9, 0.4, 0.2},
                                                        "--- New Static Notes ---");
  if (Chart != nullptr) Chart->Redraw();
}

int CAreaElement::SerializeShared(CChartArchive& ar, CElement* other) {
  if (other != nullptr && other->IsKindOf(kClassAreaElement)) return CAreaElement::Serialize(ar);
  return CElement::SerializeShared(ar, other);
}

// ---- C3DAreaElement ---------------------------------------------------------------------------

C3DAreaElement::C3DAreaElement(int32_t typeId, const RelativeRectangle& relRect,
                               CChartNode* parent, CChartRoot* chart, const char* textureName)
    : CAreaElement(typeId, relRect, parent, chart, textureName) {}

int C3DAreaElement::Serialize(CChartArchive& ar) {
  if (!ar.IsPropertiesOnly()) {
    // The same loop stores and loads, so the order of corners, each as x, y, z, then the linked
    // wall, is the record's layout.
    for (auto& corner : CornerCodes)
      for (int32_t& code : corner) ar.SerializeInt(code);
    ar.SerializeInt(LinkedWall);
  }
  return CAreaElement::Serialize(ar);
}

bool C3DAreaElement::IsKindOf(int32_t classId) const {
  return classId == kClass3DAreaElement || CAreaElement::IsKindOf(classId);
}

void C3DAreaElement::EnablePages() {
  TexturePageOn = 1;
  LightPageOn = 1;
  ScenePageOn = 1;
  SizeMovePageOn = 1;
  Movable = 1;
}

// Copies the fill option to the linked wall once the texture page is applied. The field is set
// directly, so the copy does not travel on to a wall linked to that one. A negative LinkedWall
// means no link.
int C3DAreaElement::AfterApplyPage(CPropertyPage* page, int) {
  if (page == nullptr || page != TexturePage || LinkedWall < 0) return 0;
  CChartObject* found = nullptr;
  if (FindInChart(kClass3DAreaElement, LinkedWall, found) && found != nullptr && found != this &&
      found->IsKindOf(kClass3DAreaElement))
    static_cast<C3DAreaElement*>(found)->FillOption = FillOption;
  return 0;
}

void C3DAreaElement::GetBoxScale(double& w, double& h, double& mean) const {
  w = GLRect.XRight - GLRect.XLeft;
  h = GLRect.YTop - GLRect.YBottom;
  mean = (w + h) / 2.0;
}

void C3DAreaElement::SetCorner(int i, int x, int y, int z) {
  if (i < 0 || i > 3) return;
  CornerCodes[i][0] = x;
  CornerCodes[i][1] = y;
  CornerCodes[i][2] = z;
}

void C3DAreaElement::GetCorner(int i, int& x, int& y, int& z) const {
  if (i < 0 || i > 3) return;
  x = CornerCodes[i][0];
  y = CornerCodes[i][1];
  z = CornerCodes[i][2];
}

// Lays the four corners round a face with one z code, e, in the x, y order (a, d), (b, d), (b, c),
// (a, c). The walk starts at index first and wraps after 3. The double modulo also brings negative
// values into range: first = -1 gives -1 + 4 = 3, so the other corners take 0, 1 and 2.
void C3DAreaElement::SetCornersXY(int a, int b, int c, int d, int e, int first) {
  const int k = ((first % 4) + 4) % 4;
  SetCorner(k, a, d, e);
  SetCorner((k + 1) % 4, b, d, e);
  SetCorner((k + 2) % 4, b, c, e);
  SetCorner((k + 3) % 4, a, c, e);
}

void C3DAreaElement::SetCornersYZ(int a, int b, int c, int d, int e, int first) {
  const int k = ((first % 4) + 4) % 4;
  SetCorner(k, e, a, d);
  SetCorner((k + 1) % 4, e, b, d);
  SetCorner((k + 2) % 4, e, b, c);
  SetCorner((k + 3) % 4, e, a, c);
}

// Here the walk starts with c rather than d, so it runs (a, c), (b, c), (b, d), (a, d) as x and z
// codes, with e as the y code.
void C3DAreaElement::SetCornersXZ(int a, int b, int c, int d, int e, int first) {
  const int k = ((first % 4) + 4) % 4;
  SetCorner(k, a, e, c);
  SetCorner((k + 1) % 4, b, e, c);
  SetCorner((k + 2) % 4, b, e, d);
  SetCorner((k + 3) % 4, a, e, d);
}

// Turns the order 0, 1, 2, 3 into 3, 2, 1, 0, which reverses the winding and so the side the face
// shows as its front.
void C3DAreaElement::ReverseCorners() {
  std::swap(CornerCodes[0], CornerCodes[3]);
  std::swap(CornerCodes[1], CornerCodes[2]);
}

// With mutual set, the other wall is linked back; passing false there ends the exchange after one
// step instead of calling back and forth for ever.
void C3DAreaElement::LinkWall(int32_t instance, bool mutual) {
  LinkedWall = instance;
  if (!mutual) return;
  CChartObject* found = nullptr;
  if (FindInChart(kClass3DAreaElement, instance, found) && found != nullptr && found != this &&
      found->IsKindOf(kClass3DAreaElement))
    static_cast<C3DAreaElement*>(found)->LinkWall(InstanceNo, false);
}

C3DGroup* C3DAreaElement::BoxGroup() const {
  if (Parent == nullptr || Parent == this || !Parent->IsKindOf(kClass3DGroup)) return nullptr;
  return static_cast<C3DGroup*>(Parent);
}

bool C3DAreaElement::CornerPoint(int i, Point3& point) const {
  const C3DGroup* box = BoxGroup();
  if (box == nullptr || i < 0 || i > 3) return false;
  point.Set(box->GetBoxCoordinate(CornerCodes[i][0], 0), box->GetBoxCoordinate(CornerCodes[i][1], 1),
            box->GetBoxCoordinate(CornerCodes[i][2], 2));
  return true;
}

bool C3DAreaElement::ScaledCornerPoint(int i, Point3& point) const {
  if (!CornerPoint(i, point)) return false;
  double w = 0.0, h = 0.0, mean = 0.0;
  GetBoxScale(w, h, mean);
  point.Scale(w, h, mean);  // x by w, y by the mean, z by h
  return true;
}

int C3DAreaElement::Draw(CGLRenderer*) {
  Point3 corners[4];
  for (int i = 0; i < 4; ++i) ScaledCornerPoint(i, corners[i]);
  // Corners 0 to 3 are passed as P0 to P3, so the corner order decides which way up the texture
  // lies and where its tiling starts.
  DrawQuadFace(*this, corners[0], corners[1], corners[2], corners[3]);
  return 0;
}

void C3DAreaElement::GetName(char* buffer, size_t max) const {
  CopyName(buffer, max, "3D Area Element");
}

void C3DAreaElement::MoveSize(MoveSizeStep step, const PixelRectangle* newRect) {
  if (step.Mode == kMoveSizeMove || newRect != nullptr) {
    // A wall does not move on its own, so moves and given rectangles go to the parent, aimed at
    // the group. The step is a copy; the caller's stays as it was.
    step.Target = kMoveTargetGroup;
    if (Parent != nullptr && Parent != this) Parent->MoveSize(step, newRect);
    return;
  }

  double w = 0.0, h = 0.0, mean = 0.0;
  GetBoxScale(w, h, mean);
  const double pixelWidth = static_cast<double>(PixelRect.Right) - PixelRect.Left;
  const double pixelHeight = static_cast<double>(PixelRect.Bottom) - PixelRect.Top;
  // An element not placed yet has no scale between pixels and the box.
  if (pixelWidth == 0.0 || pixelHeight == 0.0 || w == 0.0 || h == 0.0) return;
  // Pixels become scene units, then fractions of the box: 20 pixels on a wall 400 pixels wide give
  // 0.05, whatever the scene width.
  const double bx = (GLRect.XRight - GLRect.XLeft) / pixelWidth * step.Dx / w;
  const double by = (GLRect.YTop - GLRect.YBottom) / pixelHeight * step.Dy / h;

  switch (step.Direction) {
    case 0:
    case 7:
      ResizeBox(true, bx);
      break;
    case 1:
    case 6:
      ResizeBox(true, -bx);
      break;
    case 2:
    case 4:
      ResizeBox(false, by);
      break;
    case 3:
    case 5:
      ResizeBox(false, -by);
      break;
    default:
      break;
  }
}

void C3DAreaElement::ResizeBox(bool horizontal, double delta) {
  C3DGroup* box = BoxGroup();
  if (box == nullptr) return;

  bool sameCode[3] = {true, true, true};
  bool usesExtent[3] = {false, false, false};
  // One code shared by all four corners means the face is flat along that axis. For a wall in the
  // YZ plane all x codes agree, so a horizontal drag picks dimension 2.
  for (int axis = 0; axis < 3; ++axis) {
    for (int i = 0; i < 4; ++i) {
      if (CornerCodes[i][axis] != CornerCodes[0][axis]) sameCode[axis] = false;
      if (CornerCodes[i][axis] == kBoxExtent) usesExtent[axis] = true;
    }
  }
  // A face that is flat along the dragged direction grows in depth instead.
  const int dimension = horizontal ? (sameCode[0] ? 2 : 0) : (sameCode[1] ? 2 : 1);
  // If no corner uses the box extent in this dimension, the face only spans the wall's thickness
  // there, so that is what the drag changes. Either value stops at the limit: 0.02 with a delta of
  // -0.05 gives 0.001.
  if (!usesExtent[dimension]) {
    box->SetWallThickness(std::max(box->GetWallThickness() + delta, kSmallestBoxValue));
  } else {
    box->SetBoxSize(std::max(box->GetBoxSize(dimension) + delta, kSmallestBoxValue), dimension);
  }
  if (IChartWindow* window = GetWindow()) window->SetModified(1);
}

int C3DAreaElement::SerializeShared(CChartArchive& ar, CElement* other) {
  if (other != nullptr && other->IsKindOf(kClass3DAreaElement))
    return C3DAreaElement::Serialize(ar);
  return CAreaElement::SerializeShared(ar, other);
}

// ---- CGridElement -----------------------------------------------------------------------------

CGridElement::CGridElement(int32_t typeId, const RelativeRectangle& relRect, CChartNode* parent,
                           CChartRoot* chart)
    : C3DAreaElement(typeId, relRect, parent, chart) {
  TexturePageOn = 0;
  SetLineColor(0.0f, 0.0f, 0.5f);
  MoveParent = 1;
}

bool CGridElement::IsKindOf(int32_t classId) const {
  return classId == kClassGridElement || C3DAreaElement::IsKindOf(classId);
}

// The wall's version is not called, so the texture, light and size pages are not switched on here.
void CGridElement::EnablePages() {
  LinePatternPageOn = 1;
  ScenePageOn = 1;
}

void CGridElement::BindTexture(CGLRenderer* renderer) {
  CElement::BindTexture(renderer);
  if (IsPicking(*this)) {
    // A wider line is easier to hit: width 2 is picked as 7.
    glLineWidth(LineWidth * 3.5f);
  } else {
    glEnable(GL_LINE_STIPPLE);
    SetScaledLineStipple(GetWindow(), LineFactor, static_cast<GLushort>(LinePattern & 0xFFFF));
    SetScaledLineWidth(GetWindow(), LineWidth);
  }
  glDisable(GL_TEXTURE_2D);
}

void CGridElement::GetName(char* buffer, size_t max) const {
  switch (TypeId) {
    case kTypeXYGrid:
      CopyName(buffer, max, "XY Grid Element");
      break;
    case kTypeXZGrid:
      CopyName(buffer, max, "XZ Grid Element");
      break;
    case kTypeYZGrid:
      CopyName(buffer, max, "YZ Grid Element");
      break;
    default:
      CopyName(buffer, max, "Grid Element");
      break;
  }
}

int CGridElement::SerializeShared(CChartArchive& ar, CElement* other) {
  if (other != nullptr && other->IsKindOf(kClassGridElement)) return C3DAreaElement::Serialize(ar);
  return C3DAreaElement::SerializeShared(ar, other);
}

namespace {

// The axis of this class of the first series group bound to one, or null.
CAxisElement* FindSeriesAxis(CChartRoot& chart, int32_t axisClass) {
  for (ISeriesView* group = chart.FirstSeriesView(); group != nullptr;
       group = chart.NextSeriesView())
    if (CElement* axis = group->SeriesAxis(axisClass)) return static_cast<CAxisElement*>(axis);
  return nullptr;
}

// The end of an axis nearer to a point first, the other second (the first stays first on a tie).
void OrderEnds(Point3& nearEnd, Point3& farEnd, const Point3& towards) {
  if (farEnd.Distance(towards) < nearEnd.Distance(towards)) std::swap(nearEnd, farEnd);
}

void Line(const Point3& from, const Point3& to) {
  glVertex3dv(from.Data());
  glVertex3dv(to.Data());
}

}  // namespace

int CGridElement::Draw(CGLRenderer*) {
  int32_t firstType = 0;
  int32_t secondType = 0;
  int normal = 0;  // the axis across the grid's plane
  switch (TypeId) {
    case kTypeXYGrid:
      firstType = kClassXAxisElement;
      secondType = kClassYAxisElement;
      normal = 2;
      break;
    case kTypeXZGrid:
      firstType = kClassXAxisElement;
      secondType = kClassZAxisElement;
      normal = 1;
      break;
    case kTypeYZGrid:
      firstType = kClassYAxisElement;
      secondType = kClassZAxisElement;
      normal = 0;
      break;
    default:
      return ERR_NOT_GRID;
  }
  if (Chart == nullptr) return ERR_NULL_POINTER;
  CAxisElement* first = FindSeriesAxis(*Chart, firstType);
  CAxisElement* second = FindSeriesAxis(*Chart, secondType);
  if (first == nullptr || second == nullptr) return ERR_NULL_POINTER;
  // Both axes must have their grid on; one alone draws nothing.
  if (first->ShowGrid == 0 || second->ShowGrid == 0) return 0;

  std::unique_ptr<Point3[]> p;
  std::unique_ptr<Point3[]> q;
  int pCount = 0;
  int qCount = 0;
  first->GetTickPoints(p, pCount);
  second->GetTickPoints(q, qCount);
  if (p == nullptr || q == nullptr) return ERR_NULL_POINTER;

  Point3 a0, a1, b0, b1;
  first->ScaledCornerPoint(3, a0);
  first->ScaledCornerPoint(0, a1);
  second->ScaledCornerPoint(3, b0);
  second->ScaledCornerPoint(0, b1);
  // Each axis is put with its end nearest the other axis's ticks first, so a1 - a0 points from
  // those ticks across the grid. Taken the wrong way round, the lines would run away from it.
  if (qCount > 0) OrderEnds(a0, a1, q[0]);
  if (pCount > 0) OrderEnds(b0, b1, p[0]);

  if (!IsPicking(*this)) glColor3fv(LineColor);

  // The grid's own plane: its corner 0 along the normal, at the grid's box scale.
  Point3 corner;
  CornerPoint(0, corner);
  double w = 0.0, h = 0.0, mean = 0.0;
  GetBoxScale(w, h, mean);
  const double plane = normal == 2   ? corner.GetZ() * mean
                       : normal == 1 ? corner.GetY() * h
                                     : corner.GetX() * w;
  auto putInPlane = [normal, plane](Point3& point) { point.Data()[normal] = plane; };
  // Axis ends are flattened along with the ticks, so the differences between them have no part
  // along the normal and the lines stay in the plane.
  for (int i = 0; i < pCount; ++i) putInPlane(p[i]);
  for (int i = 0; i < qCount; ++i) putInPlane(q[i]);
  putInPlane(a0);
  putInPlane(a1);
  putInPlane(b0);
  putInPlane(b1);

  // The lines lie just in front of the walls.
  ProjectionParams projection;
  Chart->GetProjection(projection);
  const double s = 0.001 * (static_cast<double>(projection.Right) - projection.Left);
  // Matrix calls are not allowed between glBegin and glEnd, so the shift comes first and is undone
  // after. A projection 4 units wide gives a shift of 0.004.
  glTranslated(s, s, s);
  glBegin(GL_LINES);
  // Each tick of the second axis gets a line parallel to the first: with a0 = (0, 0), a1 = (2, 0)
  // and a tick at (0, 0.5), the end is (2, 0.5).
  for (int i = 0; i < qCount; ++i) {
    Point3 end = a1;
    end.Add(q[i]).Sub(a0);
    Line(q[i], end);
  }
  for (int i = 0; i < pCount; ++i) {
    Point3 end = b1;
    end.Add(p[i]).Sub(b0);
    Line(p[i], end);
  }
  glEnd();
  glTranslated(-s, -s, -s);
  return 0;
}
