// The object factory: a new, unattached, uninitialised object of a TypeId, with this group as its
// parent, this group's chart, and the whole parent as its rectangle. It knows every class of the
// program, so it is defined here at the top of the engine rather than with the group base.
#include "core/ClassIds.h"
#include "core/ElementGroup.h"
#include "series/BarDataElement.h"
#include "series/BarSeriesGroup.h"
#include "furniture/FurnitureGroup.h"
#include "series/LineDataElement.h"
#include "series/LineSeriesGroup.h"
#include "series/PieDataElement.h"
#include "series/PieSeriesGroup.h"
#include "series/PointDataElement.h"
#include "series/PointSeriesGroup.h"
#include "series/StockSeriesGroup.h"
#include "furniture/ActiveElements.h"
#include "furniture/AreaElements.h"
#include "furniture/AxisElements.h"
#include "furniture/LegendElement.h"
#include "furniture/StaticNotesElement.h"
#include "furniture/StringElement.h"
#include "furniture/TitleElement.h"

// Maps a numeric type id to a concrete class through one switch and hands the result back as a
// base pointer, so callers need not know the class. Nothing here stores the pointer or adds it to
// this group's children: the caller owns the object until it attaches or deletes it. Null means
// the id has no case; a failed allocation throws from plain new instead, so the two outcomes stay
// distinct.
CChartNode* CElementGroup::CreateObject(int32_t typeId) {
  CChartNode* parent = this;
  // Read once per call: the object is built with the chart this group holds now, and a later
  // change of Chart is not passed on from here.
  CChartRoot* chart = Chart;
  const RelativeRectangle& whole = kWholeParent;
  // A new class needs its own case and its header above. Two labels with the same value do not
  // compile, so an id cannot silently select two classes.
  switch (typeId) {
    case kClassFrameGroup:
      return new CFrameGroup(typeId, whole, parent, chart);
    case kClass3DGroup:
      return new C3DGroup(typeId, whole, parent, chart);
    case kClassBarSeriesGroup:
      return new CBarSeriesGroup(typeId, whole, parent, chart);
    case kClassStackedBarSeriesGroup:
      return new CStackedBarSeriesGroup(typeId, whole, parent, chart);
    case kClassStockSeriesGroup:
      return new CStockSeriesGroup(typeId, whole, parent, chart);
    case kClassPointSeriesGroup:
      return new CPointSeriesGroup(typeId, whole, parent, chart);
    case kClassScatteredSeriesGroup:
      return new CScatteredSeriesGroup(typeId, whole, parent, chart);
    case kClassBubbleSeriesGroup:
      return new CBubbleSeriesGroup(typeId, whole, parent, chart);
    case kClassLineSeriesGroup:
      return new CLineSeriesGroup(typeId, whole, parent, chart);
    case kClassAreaSeriesGroup:
      return new CAreaSeriesGroup(typeId, whole, parent, chart);
    case kClassSurfaceSeriesGroup:
      return new CSurfaceSeriesGroup(typeId, whole, parent, chart);
    case kClassPieSeriesGroup:
      return new CPieSeriesGroup(typeId, whole, parent, chart);
    case kClassSpherePieSeriesGroup:
      return new CSpherePieSeriesGroup(typeId, whole, parent, chart);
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
    // Three ids share one class. The id passed to the constructor is the only argument that
    // differs between them, so it must be the requested one, not a fixed constant: kTypeXZGrid
    // arrives as kTypeXZGrid.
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
    // Both directions share a class as the grids do, told apart by typeId alone. This constructor
    // takes a fifth argument, given as null here because the factory has nothing but the id and
    // its own group to draw on.
    case kTypeScrollUp:
    case kTypeScrollDown:
      return new CScrollElement(typeId, whole, parent, chart, nullptr);
    case kClass3DBarDataElement:
      return new C3DBarDataElement(typeId, whole, parent, chart);
    case kClass3DBubbleDataElement:
      return new C3DBubbleDataElement(typeId, whole, parent, chart);
    case kClass3DPointDataElement:
      return new C3DPointDataElement(typeId, whole, parent, chart);
    case kClass3DLineDataElement:
      return new C3DLineDataElement(typeId, whole, parent, chart);
    case kClass3DAreaDataElement:
      return new C3DAreaDataElement(typeId, whole, parent, chart);
    case kClass3DSurfaceDataElement:
      return new C3DSurfaceDataElement(typeId, whole, parent, chart);
    case kClass3DPieDataElement:
      return new C3DPieDataElement(typeId, whole, parent, chart);
    // An unlisted id, for instance one read from a damaged stream, ends here without allocating,
    // so callers must test the result before using it.
    default:
      return nullptr;
  }
}
