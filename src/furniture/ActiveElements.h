// Elements that can be activated; the scroll buttons at the ends of an axis.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/Element.h"

class CAxisElement;
class CChartArchive;
class CGLRenderer;

class CActiveElement : public CElement {
 public:
  CActiveElement(int32_t typeId, const RelativeRectangle& relRect, CChartNode* parent,
                 CChartRoot* chart);

  bool IsKindOf(int32_t classId) const override;
  void GetName(char* buffer, size_t max) const override;
  int SerializeShared(CChartArchive& ar, CElement* other) override;

  virtual void Activate();
};

class CScrollElement : public CActiveElement {
 public:
  // typeId 44 (up, at the axis's Maximum end) or 45 (down, at its Minimum end).
  CScrollElement(int32_t typeId, const RelativeRectangle& relRect, CChartNode* parent,
                 CChartRoot* chart, CAxisElement* axis);

  int Serialize(CChartArchive& ar) override;
  bool IsKindOf(int32_t classId) const override;
  // A shaded sphere at its end of the axis; 23 without an axis.
  int Draw(CGLRenderer* renderer) override;
  void GetName(char* buffer, size_t max) const override;
  int SerializeShared(CChartArchive& ar, CElement* other) override;
  // Shifts the axis range by one scroll step.
  void Activate() override;

  CAxisElement* GetOwnerAxis() const { return OwnerAxis; }
  void SetOwnerAxis(CAxisElement* axis) { OwnerAxis = axis; }

  CAxisElement* OwnerAxis = nullptr;
};
