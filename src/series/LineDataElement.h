// The elements that join a point to its neighbours: the line's ribbon from the previous point,
// the area's slab down to the base under that ribbon, and the surface's two triangles between
// four neighbouring points of two series.
#pragma once

#include <cstddef>
#include <cstdint>

#include "series/DataElement.h"

class C3DLineDataElement : public CDataElement {
 public:
  C3DLineDataElement(int32_t typeId, const RelativeRectangle& relRect, CChartNode* parent,
                     CChartRoot* chart);

  bool IsKindOf(int32_t classId) const override;
  void GetName(char* buffer, size_t max) const override;
  int SerializeShared(CChartArchive& ar, CElement* other) override;
  void EnablePages() override;
  // The label; from the second point on, the ribbon from the previous point and its outline.
  // 21 without a group, 22 when the previous point's position cannot be had.
  int Draw(CGLRenderer* renderer) override;
  // Also hides "T&ransparent" on the texture page.
  void OnInitPage(CPropertyPage* page, void* data) override;

 protected:
  // Ribbon and outline from (px, py) to (PosX, Height), Width deep around PosZ.
  void DrawRibbon(double px, double py);
  // The previous point's position in the group's layout; 21 or 22 on failure.
  int PreviousPosition(double& x, double& yBase, double& z, double& y);
};

class C3DAreaDataElement : public C3DLineDataElement {
 public:
  C3DAreaDataElement(int32_t typeId, const RelativeRectangle& relRect, CChartNode* parent,
                     CChartRoot* chart);

  bool IsKindOf(int32_t classId) const override;
  void GetName(char* buffer, size_t max) const override;
  int SerializeShared(CChartArchive& ar, CElement* other) override;
  // Front and back faces and the two side walls of the slab, then the line's drawing.
  int Draw(CGLRenderer* renderer) override;
};

class C3DSurfaceDataElement : public C3DAreaDataElement {
 public:
  C3DSurfaceDataElement(int32_t typeId, const RelativeRectangle& relRect, CChartNode* parent,
                        CChartRoot* chart);

  bool IsKindOf(int32_t classId) const override;
  void GetName(char* buffer, size_t max) const override;
  int SerializeShared(CChartArchive& ar, CElement* other) override;
  // Two triangles to the previous point of this series and the two points of the previous
  // series; series 0 and point 0 draw none (22).
  int Draw(CGLRenderer* renderer) override;
  // The texture page edits every series: its series option is forced on.
  int OnApplyPage(CPropertyPage* page, void* data, int apply) override;
  // Texture page: every series takes the colour and the texture.
  int AfterApplyPage(CPropertyPage* page, int apply) override;
};
