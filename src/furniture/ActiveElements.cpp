/*
 * Draws the scroll buttons of an axis and turns their activation into a range shift. Each button
 * depends on OwnerAxis, which supplies its position and size, receives the scroll call, and is
 * saved as an identity that loading looks up again in the chart. Without an axis, activation does
 * nothing and drawing returns an error.
 */
#include "furniture/ActiveElements.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include "base/Errors.h"
#include "core/ChartContext.h"
#include "furniture/AxisElements.h"
#include "persist/Archive.h"
#include "render/Point3.h"

// ---- CActiveElement ---------------------------------------------------------------------------

CActiveElement::CActiveElement(int32_t typeId, const RelativeRectangle& relRect,
                               CChartNode* parent, CChartRoot* chart)
    : CElement(typeId, relRect, parent, chart) {}

bool CActiveElement::IsKindOf(int32_t classId) const {
  return classId == kClassActiveElement || CElement::IsKindOf(classId);
}

void CActiveElement::GetName(char* buffer, size_t max) const {
  CopyName(buffer, max, "Active Element");
}

int CActiveElement::SerializeShared(CChartArchive& ar, CElement* other) {
  // The class-qualified call bypasses virtual dispatch, so only the fields both active elements
  // have in common are read or written, not a derived class's extras.
  if (other != nullptr && other->IsKindOf(kClassActiveElement)) return CElement::Serialize(ar);
  return CElement::SerializeShared(ar, other);
}

void CActiveElement::Activate() {}

// ---- CScrollElement ---------------------------------------------------------------------------

CScrollElement::CScrollElement(int32_t typeId, const RelativeRectangle& relRect,
                               CChartNode* parent, CChartRoot* chart, CAxisElement* axis)
    : CActiveElement(typeId, relRect, parent, chart), OwnerAxis(axis) {
  MoveParent = 1;
}

bool CScrollElement::IsKindOf(int32_t classId) const {
  return classId == kClassScrollElement || CActiveElement::IsKindOf(classId);
}

void CScrollElement::GetName(char* buffer, size_t max) const {
  CopyName(buffer, max, TypeId == kTypeScrollDown ? "Scroll Down Element" : "Scroll Up Element");
}

int CScrollElement::Serialize(CChartArchive& ar) {
  if (!ar.IsPropertiesOnly()) {
    if (ar.IsStoring()) {
      ObjectIdentity identity;
      if (OwnerAxis != nullptr) OwnerAxis->GetIdentity(identity);
      // A pointer means nothing in an archive, so the axis goes out as type id and instance
      // number; with no axis the identity's initial values are written, which keeps the record's
      // layout the same.
      ar.SerializeInt(identity.TypeId);
      ar.SerializeInt(identity.InstanceNo);
    } else {
      int32_t typeId = kTypeNone;
      int32_t instanceNo = -1;
      ar.SerializeInt(typeId);
      ar.SerializeInt(instanceNo);
      OwnerAxis = nullptr;
      CChartObject* found = nullptr;
      // The axis must already be findable in the chart at this point. The class check makes the
      // cast below valid; a failed lookup leaves the button without an axis.
      if (!ar.HasFailed() && FindInChart(typeId, instanceNo, found) && found != nullptr &&
          found->IsKindOf(kClassAxisElement))
        OwnerAxis = static_cast<CAxisElement*>(found);
    }
  }
  return CActiveElement::Serialize(ar);
}

int CScrollElement::SerializeShared(CChartArchive& ar, CElement* other) {
  if (other != nullptr && other->IsKindOf(kClassScrollElement)) return CScrollElement::Serialize(ar);
  return CActiveElement::SerializeShared(ar, other);
}

void CScrollElement::Activate() {
  if (OwnerAxis == nullptr) return;
  if (TypeId == kTypeScrollUp) OwnerAxis->ScrollRange(1);
  else if (TypeId == kTypeScrollDown) OwnerAxis->ScrollRange(0);
}

int CScrollElement::Draw(CGLRenderer*) {
  if (OwnerAxis == nullptr) return ERR_NULL_POINTER;
  glBindTexture(GL_TEXTURE_2D, 0);
  GLUquadric* quadric = gluNewQuadric();
  if (quadric == nullptr) return ERR_NO_QUADRIC;
  gluQuadricNormals(quadric, GLU_SMOOTH);
  gluQuadricTexture(quadric, GL_TRUE);
  gluQuadricDrawStyle(quadric, GLU_FILL);
  gluQuadricOrientation(quadric, GLU_OUTSIDE);

  const IChartWindow* window = GetWindow();
  // While picking, lighting and colour stay as the caller left them.
  if (window == nullptr || !window->IsPicking()) {
    if (Chart != nullptr && Chart->LightsApplied && !Chart->LightingOff) glEnable(GL_LIGHTING);
    glColor3fv(TextColor);
  }

  Point3 tickStart, tickEnd, position;
  OwnerAxis->ScaledCornerPoint(0, tickStart);
  OwnerAxis->ScaledCornerPoint(1, tickEnd);
  // The button scales with the axis: corners 0 and 1 lying 0.04 apart give a radius of 0.03.
  const double radius = 0.75 * tickStart.Distance(tickEnd);
  OwnerAxis->ScaledCornerPoint(TypeId == kTypeScrollDown ? 3 : 0, position);

  glPushMatrix();
  glTranslated(position.GetX(), position.GetY(), position.GetZ());
  // Issued after the translation, so it stretches the sphere about its own centre and does not
  // shift the position.
  glScaled(1.0, 1.01, 1.0);
  gluSphere(quadric, radius, 20, 20);
  glPopMatrix();
  gluDeleteQuadric(quadric);
  return 0;
}
