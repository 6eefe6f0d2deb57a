#include "chart/Chart.h"

CChart::CChart(CChartWindow* window, int32_t styleFlags, int32_t chartNumber,
               const RelativeRectangle& relRect)
    : CElementGroup(kClassChart, relRect, nullptr, nullptr), Window(window), StyleFlags(styleFlags) {
  Parent = this;
  Chart = this;
  ChartNumber = chartNumber;
  InstanceNo = chartNumber & 0xFF;
  Reserved = 0;
  InstanceCounters[kClassChart] = 1;
}

// The children and the chart's own texture go while the chart is still whole: their release goes
// through Window.
CChart::~CChart() {
  DeleteChildren();
  ReleaseTexture(TextureId);
}

bool CChart::IsKindOf(int32_t classId) const {
  return classId == kClassChart || CElementGroup::IsKindOf(classId);
}

bool CChart::FindInChart(int32_t typeId, int32_t instanceNo, CChartObject*& out) {
  out = nullptr;
  return FindObject(typeId, instanceNo, out);
}

int32_t CChart::NextInstanceNo(int32_t typeId) {
  if (!IsValidTypeId(typeId)) return -1;
  return InstanceCounters[typeId]++;
}

int32_t CChart::InstanceCount(int32_t typeId) const {
  return IsValidTypeId(typeId) ? InstanceCounters[typeId] : 0;
}
