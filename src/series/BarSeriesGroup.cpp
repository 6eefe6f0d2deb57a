/*
 * Fixes the bar groups' element type, the share of an axis unit a bar may fill, and when a stack
 * names its series; the rest comes from the base group.
 */
#include "series/BarSeriesGroup.h"

#include "core/ChartContext.h"
#include "core/ClassIds.h"

CBarSeriesGroup::CBarSeriesGroup(int32_t typeId, const RelativeRectangle& relRect,
                                 CChartNode* parent, CChartRoot* chart)
    : CSeriesGroup(typeId, relRect, parent, chart) {}

bool CBarSeriesGroup::IsKindOf(int32_t classId) const {
  return classId == kClassBarSeriesGroup || CSeriesGroup::IsKindOf(classId);
}

int32_t CBarSeriesGroup::GetDataElementType() const { return kClass3DBarDataElement; }

int CBarSeriesGroup::GetWidthAxis(CAxisElement*& axis, double& factor, int k) {
  // Only k 0 selects the X axis and returns 1; every other k gives the Z axis and 0.
  if (k == 0) {
    axis = XAxis;
    factor = 0.7;
    return 1;
  }
  axis = ZAxis;
  factor = 0.6;
  return 0;
}

CStackedBarSeriesGroup::CStackedBarSeriesGroup(int32_t typeId, const RelativeRectangle& relRect,
                                               CChartNode* parent, CChartRoot* chart)
    : CBarSeriesGroup(typeId, relRect, parent, chart) {
  StackSize = kDefaultStackSize;
}

bool CStackedBarSeriesGroup::IsKindOf(int32_t classId) const {
  return classId == kClassStackedBarSeriesGroup || CBarSeriesGroup::IsKindOf(classId);
}

bool CStackedBarSeriesGroup::GetLegendText(int entry, char* buffer, size_t max, int all,
                                           int forLegend) {
  // Emptied before the refusal below, so a caller that gets false holds an empty string, not old
  // text.
  if (buffer != nullptr && max > 0) buffer[0] = '\0';
  if (forLegend == 0 && StackSize != 1) return false;
  return CBarSeriesGroup::GetLegendText(entry, buffer, max, all, forLegend);
}
