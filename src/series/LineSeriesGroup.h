// Line, area and surface charts: each point joins the previous one of its series (and, for the
// surface, the neighbouring series) with a ribbon, a slab or two triangles one Z unit deep.
#pragma once

#include <cstdint>

#include "series/SeriesGroup.h"

class CLineSeriesGroup : public CSeriesGroup {
 public:
  CLineSeriesGroup(int32_t typeId, const RelativeRectangle& relRect, CChartNode* parent,
                   CChartRoot* chart);

  bool IsKindOf(int32_t classId) const override;
  int32_t GetDataElementType() const override;
  // (Z axis, 1.0).
  int GetWidthAxis(CAxisElement*& axis, double& factor, int k) override;
};

class CAreaSeriesGroup : public CLineSeriesGroup {
 public:
  CAreaSeriesGroup(int32_t typeId, const RelativeRectangle& relRect, CChartNode* parent,
                   CChartRoot* chart);

  bool IsKindOf(int32_t classId) const override;
  int32_t GetDataElementType() const override;
};

class CSurfaceSeriesGroup : public CAreaSeriesGroup {
 public:
  CSurfaceSeriesGroup(int32_t typeId, const RelativeRectangle& relRect, CChartNode* parent,
                      CChartRoot* chart);

  bool IsKindOf(int32_t classId) const override;
  int32_t GetDataElementType() const override;
  // Every series gets the texture of the last picture of the textures directory (in name order)
  // over its white; a series whose picture cannot be had gets a random light colour instead, so
  // the surface never stands white on white.
  void ApplyDefaultStyle() override;
};
