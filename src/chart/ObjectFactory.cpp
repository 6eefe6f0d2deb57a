// The object factory: a new, unattached, uninitialised object of a TypeId, with this group as its
// parent, this group's chart, and the whole parent as its rectangle. It knows every class of the
// program, so it is defined here at the top of the engine rather than with the group base.
#include "core/ClassIds.h"
#include "core/ElementGroup.h"
#include "data/FurnitureGroup.h"
#include "furniture/ActiveElements.h"
#include "furniture/AreaElements.h"
#include "furniture/AxisElements.h"
#include "furniture/LegendElement.h"
#include "furniture/StaticNotesElement.h"
#include "furniture/StringElement.h"
#include "furniture/TitleElement.h"

CChartNode* CElementGroup::CreateObject(int32_t typeId) {
  CChartNode* parent = this;
  CChart* chart = Chart;
  const RelativeRectangle& whole = kWholeParent;
  switch (typeId) {
    case kClassFrameGroup:
      return new CFrameGroup(typeId, whole, parent, chart);
    case kClass3DGroup:
      return new C3DGroup(typeId, whole, parent, chart);
    case kClassAreaElement:
      return new CAreaElement(typeId, whole, parent, chart);
    case kClass3DAreaElement:
      return new C3DAreaElement(typeId, whole, parent, chart);
    case kClassXAxisElement:
      return new CXAxisElement(typeId, whole, parent, chart);
    case kClassYAxisElement:
      return new CYAxisElement(typeId, whole, parent, chart);
    case kClassZAxisElement:
      return new CZAxisElement(typeId, whole, parent, chart);
    case kTypeXYGrid:
    case kTypeXZGrid:
    case kTypeYZGrid:
      return new CGridElement(typeId, whole, parent, chart);
    case kClassStringElement:
      return new CStringElement(typeId, whole, parent, chart);
    case kClassStaticNotesElement:
      return new CStaticNotesElement(typeId, whole, parent, chart);
    case kClassTitleElement:
      return new CTitleElement(typeId, whole, parent, chart);
    case kClassLegendElement:
      return new CLegendElement(typeId, whole, parent, chart);
    case kTypeScrollUp:
    case kTypeScrollDown:
      return new CScrollElement(typeId, whole, parent, chart, nullptr);
    // The chart-type series groups (8 to 18) and the data elements (35 to 41) join here when they
    // are written.
    default:
      return nullptr;
  }
}
