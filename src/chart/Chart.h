// The root of one chart's object tree. It is its own parent and chart, hands out the InstanceNo of
// every object created in it, and knows the window that shows it.
#pragma once

#include <cstdint>

#include "core/ClassIds.h"
#include "core/ElementGroup.h"

class CChartWindow;

class CChart : public CElementGroup {
 public:
  CChart(CChartWindow* window, int32_t styleFlags, int32_t chartNumber,
         const RelativeRectangle& relRect);
  ~CChart() override;

  bool IsKindOf(int32_t classId) const override;
  // out := null, then FindObject over the whole tree.
  bool FindInChart(int32_t typeId, int32_t instanceNo, CChartObject*& out) override;

  // The next InstanceNo for typeId, counted up; -1 (nothing counted) for a TypeId outside 0..46.
  int32_t NextInstanceNo(int32_t typeId);
  // How many InstanceNo were handed out for typeId; 0 outside 0..46.
  int32_t InstanceCount(int32_t typeId) const;

  CChartWindow* Window;
  int32_t StyleFlags;
  // 1 while the flat pass is drawn, 0 during the rotated pass and at rest.
  int32_t CurrentPass = 0;
  int32_t InstanceCounters[kTypeIdCount] = {};
};
