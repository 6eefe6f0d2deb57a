// Bar charts: bars as wide as the shorter of 1/0.7 X units and 1/0.6 Z units, and the stacked
// variant that piles three consecutive series on one Z position.
#pragma once

#include <cstddef>
#include <cstdint>

#include "series/SeriesGroup.h"

class CBarSeriesGroup : public CSeriesGroup {
 public:
  CBarSeriesGroup(int32_t typeId, const RelativeRectangle& relRect, CChartNode* parent,
                  CChartRoot* chart);

  bool IsKindOf(int32_t classId) const override;
  int32_t GetDataElementType() const override;
  // (X axis, 0.7), then (Z axis, 0.6).
  int GetWidthAxis(CAxisElement*& axis, double& factor, int k) override;
};

class CStackedBarSeriesGroup : public CBarSeriesGroup {
 public:
  static constexpr uint32_t kDefaultStackSize = 3;

  // Starts with a stack size of 3.
  CStackedBarSeriesGroup(int32_t typeId, const RelativeRectangle& relRect, CChartNode* parent,
                         CChartRoot* chart);

  bool IsKindOf(int32_t classId) const override;
  // The Z axis (forLegend 0) names no series while series are stacked; the legend names them all.
  bool GetLegendText(int entry, char* buffer, size_t max, int all, int forLegend) override;
};
