/*
 * Builds the furniture of a chart from its style flags and prepares the 3D box for drawing. The
 * frame group attaches the flat elements and, for walls or a pie, a 3D subgroup, which in turn
 * fills itself with axes, scroll buttons, walls and grids. Each new object is attached to its
 * group first, initialized next and given its corners, colours or text last; one that cannot be
 * attached is deleted on the spot. The 3D group also holds the wall thickness and box sizes from
 * which box codes are turned into coordinates, and BeginRender moves the origin or reshapes the
 * rectangle according to style and pass.
 */
#include "furniture/FurnitureGroup.h"

#include <GL/gl.h>

#include <cmath>
#include <new>

#include "core/ChartContext.h"
#include "furniture/ActiveElements.h"
#include "furniture/AreaElements.h"
#include "furniture/AxisElements.h"
#include "furniture/LegendElement.h"
#include "furniture/StaticNotesElement.h"
#include "furniture/TitleElement.h"
#include "persist/Archive.h"
#include "render/GLRenderer.h"

namespace {

// The 3D group's place in the frame: single-precision numbers widened to double.
const RelativeRectangle k3DGroupRect{static_cast<double>(0.033f), static_cast<double>(0.71f),
                                     static_cast<double>(1.01f), static_cast<double>(0.097f)};

// With several flags combined, one of them being set is enough; a null chart has no styles.
bool HasStyle(const CChartRoot* chart, int32_t flags) {
  return chart != nullptr && (chart->StyleFlags & flags) != 0;
}

// A node without a window, or a window without a renderer, counts as not drawing with GL.
bool InGLDrawingMode(const CChartNode& node) {
  IChartWindow* window = node.GetWindow();
  CGLRenderer* renderer = window ? window->Renderer() : nullptr;
  return renderer != nullptr && renderer->IsGLCapable();
}

}  // namespace

// ---- CFurnitureGroup --------------------------------------------------------------------------

CFurnitureGroup::CFurnitureGroup(int32_t typeId, const RelativeRectangle& relRect,
                                 CChartNode* parent, CChartRoot* chart)
    : CElementGroup(typeId, relRect, parent, chart) {}

// Each level tests its own id and then asks its base, so an object also answers to the ids of the
// classes it derives from.
bool CFurnitureGroup::IsKindOf(int32_t classId) const {
  return classId == kClassFurnitureGroup || CElementGroup::IsKindOf(classId);
}

// Returns null when the element cannot be allocated or attached. After a successful attach the
// pointer must not be deleted here, as the group holds the element.
CStaticNotesElement* CFurnitureGroup::AddStaticNotes(const RelativeRectangle& relRect,
                                                     const char* text) {
  auto* notes = new (std::nothrow)
      CStaticNotesElement(kClassStaticNotesElement, relRect, this, Chart);
  if (notes == nullptr) return nullptr;
  if (!AddElement(notes)) {
    delete notes;
    return nullptr;
  }
  notes->Initialize();
  notes->SetDrawPass(1);
  notes->SetNotesText(text);
  notes->SetTextColor(0.0f, 0.0f, 1.0f);
  return notes;
}

// ---- CFrameGroup ------------------------------------------------------------------------------

CFrameGroup::CFrameGroup(int32_t typeId, const RelativeRectangle& relRect, CChartNode* parent,
                         CChartRoot* chart)
    : CFurnitureGroup(typeId, relRect, parent, chart) {}

bool CFrameGroup::IsKindOf(int32_t classId) const {
  return classId == kClassFrameGroup || CFurnitureGroup::IsKindOf(classId);
}

namespace {

// Attaches a flat furniture element; false (element deleted) when it cannot be attached.
bool AttachFlat(CElementGroup& group, CElement* element) {
  // Covers a failed nothrow allocation, so callers can pass the result of new directly.
  if (element == nullptr) return false;
  if (!group.AddElement(element)) {
    // The caller's pointer dangles after this, so it may be used only when the answer is true.
    delete element;
    return false;
  }
  element->Initialize();
  element->SetDrawPass(1);
  return true;
}

}  // namespace

// Names CChartNode's version explicitly, so an Initialize of a class in between would not run. A
// flat element that cannot be attached is left out and the rest is still built.
void CFrameGroup::Initialize() {
  CChartNode::Initialize();
  if (HasStyle(Chart, kStyleArea)) {
    AttachFlat(*this, new (std::nothrow) CAreaElement(kClassAreaElement, {0.0, 1.0, 1.0, 0.0},
                                                      this, Chart));
  }
  if (HasStyle(Chart, kStyleLegend)) {
    auto* legend = new (std::nothrow)
        CLegendElement(kClassLegendElement, {0.75, 0.95, 0.7, 0.5}, this, Chart);
    // The colour is set only on success, because on failure the legend is null or already deleted.
    if (AttachFlat(*this, legend)) legend->SetTextColor(0.0f, 0.5f, 1.0f);
  }
  if (HasStyle(Chart, kStyleTitle)) {
    auto* title =
        new (std::nothrow) CTitleElement(kClassTitleElement, {0.2, 0.8, 0.2, 0.0}, this, Chart);
    if (AttachFlat(*this, title)) title->SetTextColor(0.0f, 0.0f, 1.0f);
  }
  // A pie gets this group as well: its Initialize adds no elements then, but its BeginRender has a
  // branch that centres the pie.
  if (HasStyle(Chart, kStyleWalls | kStylePie)) {
    auto* box = new (std::nothrow) C3DGroup(kClass3DGroup, k3DGroupRect, this, Chart);
    if (box == nullptr) return;
    if (!AddSubGroup(box)) {
      delete box;
      return;
    }
    box->Initialize();
  }
}

// ---- C3DGroup ---------------------------------------------------------------------------------

C3DGroup::C3DGroup(int32_t typeId, const RelativeRectangle& relRect, CChartNode* parent,
                   CChartRoot* chart)
    : CFurnitureGroup(typeId, relRect, parent, chart) {}

bool C3DGroup::IsKindOf(int32_t classId) const {
  return classId == kClass3DGroup || CFurnitureGroup::IsKindOf(classId);
}

// The order of these calls is the layout of the stored form: thickness, the three sizes, then the
// base data. Changing it makes charts stored earlier unreadable.
int C3DGroup::Serialize(CChartArchive& ar) {
  ar.SerializeDouble(WallThickness);
  for (double& size : BoxSize) ar.SerializeDouble(size);
  return CFurnitureGroup::Serialize(ar);
}

double C3DGroup::GetBoxSize(int axis) const {
  return axis >= 0 && axis < 3 ? BoxSize[axis] : 0.0;
}

// An axis other than 0, 1 or 2 is ignored, and GetBoxSize answers 0 for it.
void C3DGroup::SetBoxSize(double value, int axis) {
  if (axis >= 0 && axis < 3) BoxSize[axis] = value;
}

// With a thickness of 0.05 and a size of 1, the codes give -0.05 for outer, 0 for origin, 1 for
// extent, 0.001 for front and 1.001 for beyond. An unknown code gives 0.
double C3DGroup::GetBoxCoordinate(int code, int axis) const {
  switch (code) {
    case kBoxOuter:
      return -WallThickness;
    case kBoxOrigin:
      return 0.0;
    case kBoxExtent:
      return GetBoxSize(axis);
    case kBoxFront:
      // The small offset keeps what is placed here off the plane at 0, where surfaces of equal
      // depth would flicker through each other.
      return 0.001;
    case kBoxBeyond:
      return axis >= 0 && axis < 3 ? BoxSize[axis] + 0.001 : 0.0;
    default:
      return 0.0;
  }
}

namespace {

// Attaches and initializes a box element; null (element deleted) when it cannot be attached.
template <typename T>
T* AttachBoxElement(CElementGroup& group, T* element) {
  // Unlike AttachFlat, this sets no draw pass and hands the element back in its own type, so the
  // caller can go on to set its corners.
  if (element == nullptr) return nullptr;
  if (!group.AddElement(element)) {
    delete element;
    return nullptr;
  }
  element->Initialize();
  return element;
}

// One row of the wall table: the plane picks the SetCorners method, and the six numbers are its
// arguments in order.
struct WallCorners {
  enum Plane { XY, XZ, YZ } Plane;
  int A, B, C, D, E, First;
  int Partner;  // 1-based number of the wall on the other side; 0 for none
};

// The twelve faces of the box: the inner and outer sides of the back wall, the floor and the left
// wall, then the edges that close them.
constexpr WallCorners kWalls[12] = {
    {WallCorners::XY, 1, 2, 1, 2, 1, 1, 0}, {WallCorners::XZ, 1, 2, 1, 2, 1, 1, 0},
    {WallCorners::YZ, 1, 2, 1, 2, 1, 0, 0}, {WallCorners::XY, 2, 0, 0, 2, 0, 1, 1},
    {WallCorners::XZ, 0, 2, 2, 0, 0, 1, 2}, {WallCorners::YZ, 0, 2, 2, 0, 0, 0, 3},
    {WallCorners::XY, 0, 2, 0, 1, 2, 1, 0}, {WallCorners::XY, 0, 1, 0, 2, 2, 1, 0},
    {WallCorners::XZ, 0, 2, 0, 1, 2, 1, 0}, {WallCorners::XZ, 0, 1, 1, 2, 2, 1, 0},
    {WallCorners::YZ, 0, 1, 0, 2, 2, 0, 0}, {WallCorners::YZ, 1, 2, 0, 1, 2, 0, 0},
};

void SetCornersIn(C3DAreaElement& element, const WallCorners& c) {
  switch (c.Plane) {
    case WallCorners::XY:
      element.SetCornersXY(c.A, c.B, c.C, c.D, c.E, c.First);
      break;
    case WallCorners::XZ:
      element.SetCornersXZ(c.A, c.B, c.C, c.D, c.E, c.First);
      break;
    case WallCorners::YZ:
      element.SetCornersYZ(c.A, c.B, c.C, c.D, c.E, c.First);
      break;
  }
}

}  // namespace

// Leaves the group empty for a pie or without the 3D furniture style. Otherwise axes come first,
// then walls, then grids, each under its own style flag; an element that cannot be made is
// skipped.
void C3DGroup::Initialize() {
  CChartNode::Initialize();
  if (Chart == nullptr || HasStyle(Chart, kStylePie) || !HasStyle(Chart, kStyle3DFurniture))
    return;

  if (HasStyle(Chart, kStyleAxes)) {
    // Scroll buttons follow their axis in the element list, so a loaded button finds its axis.
    auto addScrollButtons = [this](CAxisElement* axis, int32_t flag) {
      // The axis is null when it could not be attached; no buttons are made then, since each one
      // is bound to an axis.
      if (axis == nullptr || !HasStyle(Chart, flag)) return;
      AttachBoxElement(*this, new (std::nothrow) CScrollElement(kTypeScrollUp, kWholeParent,
                                                                 this, Chart, axis));
      AttachBoxElement(*this, new (std::nothrow) CScrollElement(kTypeScrollDown, kWholeParent,
                                                                 this, Chart, axis));
    };

    auto* y = AttachBoxElement(
        *this, new (std::nothrow) CYAxisElement(kClassYAxisElement, kWholeParent, this, Chart));
    if (y != nullptr) {
      y->SetCornersXY(0, 1, 1, 2, 4, 2);
      // Reversing works on the corners just set, so it has to come second. The X and Z axes keep
      // their corners as set.
      y->ReverseCorners();
    }
    addScrollButtons(y, kStyleScrollY);
    // The second value axis lies in the YZ plane instead of XY. It shares the Y scroll flag with
    // the first but gets two buttons of its own.
    if (HasStyle(Chart, kStyleSecondYAxis)) {
      auto* y2 = AttachBoxElement(
          *this, new (std::nothrow) CYAxisElement(kClassYAxisElement, kWholeParent, this, Chart));
      if (y2 != nullptr) {
        y2->SetCornersYZ(1, 2, 0, 1, 4, 1);
        y2->ReverseCorners();
      }
      addScrollButtons(y2, kStyleScrollY);
    }
    auto* x = AttachBoxElement(
        *this, new (std::nothrow) CXAxisElement(kClassXAxisElement, kWholeParent, this, Chart));
    if (x != nullptr) x->SetCornersXY(1, 2, 0, 1, 4, 3);
    addScrollButtons(x, kStyleScrollX);
    auto* z = AttachBoxElement(
        *this, new (std::nothrow) CZAxisElement(kClassZAxisElement, kWholeParent, this, Chart));
    if (z != nullptr) z->SetCornersYZ(0, 1, 1, 2, 4, 2);
    addScrollButtons(z, kStyleScrollZ);
  }

  if (HasStyle(Chart, kStyleWalls)) {
    // Starts as all null, and a wall that fails stays null, so the partner lookup below can test
    // for it.
    C3DAreaElement* walls[12] = {};
    for (int i = 0; i < 12; ++i) {
      walls[i] = AttachBoxElement(*this, new (std::nothrow) C3DAreaElement(
                                             kClass3DAreaElement, kWholeParent, this, Chart));
      if (walls[i] == nullptr) continue;
      SetCornersIn(*walls[i], kWalls[i]);
      // The table counts partners from 1: the fourth wall has partner 1 and links to walls[0],
      // while 0 becomes -1 and links nothing. Partners must stand earlier in the table, because
      // they have to exist by the time they are looked up.
      const int partner = kWalls[i].Partner - 1;
      if (partner >= 0 && walls[partner] != nullptr)
        walls[i]->LinkWall(walls[partner]->InstanceNo, true);
    }
  }

  // One grid per plane, each with its own type id. The pointer is tested before the corners are
  // set, as attaching may have failed.
  if (HasStyle(Chart, kStyleGrids)) {
    if (auto* grid = AttachBoxElement(
            *this, new (std::nothrow) CGridElement(kTypeXYGrid, kWholeParent, this, Chart)))
      grid->SetCornersXY(1, 2, 1, 2, 3, 0);
    if (auto* grid = AttachBoxElement(
            *this, new (std::nothrow) CGridElement(kTypeXZGrid, kWholeParent, this, Chart)))
      grid->SetCornersXZ(1, 2, 1, 2, 3, 0);
    if (auto* grid = AttachBoxElement(
            *this, new (std::nothrow) CGridElement(kTypeYZGrid, kWholeParent, this, Chart)))
      grid->SetCornersYZ(1, 2, 1, 2, 3, 0);
  }
}

// Needs GLRect to be up to date, and changes it in place except in the first pass with walls.
// Charts with neither walls nor a pie are left alone.
void C3DGroup::BeginRender() {
  if (Chart == nullptr || !InGLDrawingMode(*this)) return;
  const double centreX = (GLRect.XLeft + GLRect.XRight) / 2.0;
  const double centreY = (GLRect.YBottom + GLRect.YTop) / 2.0;
  if (HasStyle(Chart, kStyleWalls)) {
    if (Chart->CurrentPass == 0) {
      // The origin becomes the box's lower left front corner, the box centred in the rectangle.
      glTranslated(centreX, centreY, 0.0);
      // Moves back by half the drawn size of the box: a rectangle 2 wide and a box size of 0.8
      // give a box 1.6 wide and a shift of -0.8.
      glTranslated(-0.5 * std::fabs(GLRect.XRight - GLRect.XLeft) * BoxSize[0],
                   -0.5 * std::fabs(GLRect.YBottom - GLRect.YTop) * BoxSize[1], 0.0);
    } else {
      // Makes the rectangle square about the same centre. At 4 wide and 2 high, e is 0.5, so the
      // sides move in and the top and bottom move out to give 3 by 3. On a square e is 0, so
      // repeating this changes nothing.
      const double e = ((GLRect.XRight - GLRect.XLeft) - (GLRect.YTop - GLRect.YBottom)) * 0.25;
      GLRect.XLeft += e;
      GLRect.XRight -= e;
      GLRect.YTop += e;
      GLRect.YBottom -= e;
    }
  } else if (HasStyle(Chart, kStylePie)) {
    // The origin moves to the centre and the rectangle is restated relative to it, so a span from
    // 1 to 5 becomes -2 to 2.
    glTranslated(centreX, centreY, 0.0);
    GLRect.XLeft -= centreX;
    GLRect.XRight -= centreX;
    GLRect.YBottom -= centreY;
    GLRect.YTop -= centreY;
  }
}

// Restores neither the GL matrix nor GLRect, so what BeginRender changed stays in force after this
// call.
void C3DGroup::EndRender() {}
