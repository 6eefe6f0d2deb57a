// The spheres of the point, scattered and bubble charts. The sphere's size and tessellation belong
// to the series group; a bubble scales its sphere by its point's size against the group's mean.
#pragma once

#include <cstddef>
#include <cstdint>

#include "series/DataElement.h"

class C3DPointDataElement : public CDataElement {
 public:
  C3DPointDataElement(int32_t typeId, const RelativeRectangle& relRect, CChartNode* parent,
                      CChartRoot* chart);
  ~C3DPointDataElement() override;

  // SpherePageOn (not in properties-only mode), then the data element level.
  int Serialize(CChartArchive& ar) override;
  bool IsKindOf(int32_t classId) const override;
  void GetName(char* buffer, size_t max) const override;
  int SerializeShared(CChartArchive& ar, CElement* other) override;
  void EnablePages() override;
  bool DrawsTransparent() const override { return true; }
  // The label, then a sphere of the group's radius at (PosX, Height, PosZ). 21 without a group,
  // 43 without the group's quadric.
  int Draw(CGLRenderer* renderer) override;
  // Adds the "Sphere" page when SpherePageOn.
  void AddPropertyPages(CPropertySheet* sheet) override;
  int ApplyPropertyPage(CPropertyPage* page, int apply) override;
  void ReleasePropertyPages() override;

  // Both forwarded to the point series group; false without one (outputs left alone).
  virtual bool SetSphereParams(float radiusFactor, int slices, int stacks);
  virtual bool GetSphereParams(float& radius, float& radiusFactor, int& slices, int& stacks);

  int32_t SpherePageOn = 0;
  CPropertyPage* SpherePage = nullptr;
};

class C3DBubbleDataElement : public C3DPointDataElement {
 public:
  C3DBubbleDataElement(int32_t typeId, const RelativeRectangle& relRect, CChartNode* parent,
                       CChartRoot* chart);

  int Serialize(CChartArchive& ar) override;
  bool IsKindOf(int32_t classId) const override;
  void GetName(char* buffer, size_t max) const override;
  int SerializeShared(CChartArchive& ar, CElement* other) override;
  // "Size = " and the point's size in the five-digit form.
  void GetToolTipText(char* buffer, size_t max) const override;
  // The group's radius times Size / MeanSize of the point (when the mean is not 0).
  bool GetSphereParams(float& radius, float& radiusFactor, int& slices, int& stacks) override;
};
