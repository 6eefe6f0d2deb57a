// Stock charts: every three consecutive series make one stock item (low, middle, high); each
// point of the outer two series is a bar that starts at the middle series' value.
#pragma once

#include <cstddef>
#include <cstdint>

#include "series/BarSeriesGroup.h"

class CStockSeriesGroup : public CBarSeriesGroup {
 public:
  static constexpr int kSeriesPerItem = 3;

  CStockSeriesGroup(int32_t typeId, const RelativeRectangle& relRect, CChartNode* parent,
                    CChartRoot* chart);

  bool IsKindOf(int32_t classId) const override;
  void Render(const PixelRectangle& parentPixelRect, const SceneRectangle& parentSceneRect) override;

  // One legend entry per stock item, shown by the item's first series.
  int GetLegendCount(int all) override;
  bool GetLegendTexture(int entry, int& texture) override;
  bool GetLegendColor(int entry, float& r, float& g, float& b) override;
  bool GetLegendText(int entry, char* buffer, size_t max, int all, int forLegend) override;
  bool SetLegendText(int entry, const char* text, int all) override;
  bool IsLegendEntryEmpty(int entry) override;
  // The n-th stock item whose first series is not empty (series := that first series).
  int GetLegendEntry(int n, int& series) override;

 private:
  void LayOutItems(CDataSource& source, bool picking);
};
