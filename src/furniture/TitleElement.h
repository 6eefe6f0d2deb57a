// The chart's title: the title text of the chart's first data source, fitted into its box.
#pragma once

#include <cstddef>
#include <cstdint>

#include "furniture/StringElement.h"

class CTitleElement : public CStringElement {
 public:
  CTitleElement(int32_t typeId, const RelativeRectangle& relRect, CChartNode* parent,
                CChartRoot* chart);

  bool IsKindOf(int32_t classId) const override;
  bool IsAnnotation() const override { return true; }
  void EnablePages() override;
  void BindTexture(CGLRenderer* renderer) override;
  // Error 4 without a data source.
  int Draw(CGLRenderer* renderer) override;
  void GetName(char* buffer, size_t max) const override;
  void AddPropertyPages(CPropertySheet* sheet) override;
  int SerializeShared(CChartArchive& ar, CElement* other) override;
  void OnInitPage(CPropertyPage* page, void* data) override;
  int OnApplyPage(CPropertyPage* page, void* data, int apply) override;
};
