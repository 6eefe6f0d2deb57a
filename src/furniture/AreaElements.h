// The static surfaces of a chart: the flat background area, the faces of the 3D box (whose
// corners are named by box codes) and the grids through the ticks of two axes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/Element.h"

class C3DGroup;
class CChartArchive;
class CGLRenderer;
class CPropertyPage;
class Point3;

class CAreaElement : public CElement {
 public:
  // A texture file name, when given, is acquired at once.
  CAreaElement(int32_t typeId, const RelativeRectangle& relRect, CChartNode* parent, CChartRoot* chart,
               const char* textureName = nullptr);
  ~CAreaElement() override;

  int Serialize(CChartArchive& ar) override;
  bool IsKindOf(int32_t classId) const override;
  // The base move and size only while the area is movable.
  void MoveSize(MoveSizeStep step, const PixelRectangle* newRect) override;
  void OnInitPage(CPropertyPage* page, void* data) override;
  int AfterApplyPage(CPropertyPage* page, int apply) override;
  void EnablePages() override;
  void RecreateResources() override;
  void BindTexture(CGLRenderer* renderer) override;
  int Draw(CGLRenderer* renderer) override;
  void GetName(char* buffer, size_t max) const override;
  // The base items, a separator and "Add notes".
  void BuildContextMenu(CPopupMenu& menu) override;
  void OnContextCommand(int command, int x, int y) override;
  int SerializeShared(CChartArchive& ar, CElement* other) override;

  int32_t AddNotesCommand = 0;
};

class C3DAreaElement : public CAreaElement {
 public:
  C3DAreaElement(int32_t typeId, const RelativeRectangle& relRect, CChartNode* parent,
                 CChartRoot* chart, const char* textureName = nullptr);

  int Serialize(CChartArchive& ar) override;
  bool IsKindOf(int32_t classId) const override;
  // Moving goes to the 3D group; sizing changes the box extent or the wall thickness.
  void MoveSize(MoveSizeStep step, const PixelRectangle* newRect) override;
  // The texture page's transparency goes to the other side of the wall too.
  int AfterApplyPage(CPropertyPage* page, int apply) override;
  void EnablePages() override;
  int Draw(CGLRenderer* renderer) override;
  void GetName(char* buffer, size_t max) const override;
  int SerializeShared(CChartArchive& ar, CElement* other) override;

  // w and h of the scene rectangle and their mean.
  virtual void GetBoxScale(double& w, double& h, double& mean) const;

  // i outside 0..3 is ignored.
  void SetCorner(int i, int x, int y, int z);
  // Four corners from slot first on (modulo 4): (a d e) (b d e) (b c e) (a c e).
  void SetCornersXY(int a, int b, int c, int d, int e, int first);
  // (e a d) (e b d) (e b c) (e a c).
  void SetCornersYZ(int a, int b, int c, int d, int e, int first);
  // (a e c) (b e c) (b e d) (a e d).
  void SetCornersXZ(int a, int b, int c, int d, int e, int first);
  // Swaps corner 0 with 3 and 1 with 2.
  void ReverseCorners();
  void GetCorner(int i, int& x, int& y, int& z) const;
  // The other side of the same wall; with mutual, that element links back.
  void LinkWall(int32_t instance, bool mutual);

  // Box point of corner i; false (point unchanged) outside a 3D group or for i outside 0..3.
  bool CornerPoint(int i, Point3& point) const;
  // The box point scaled to scene space (x by w, y by the mean, z by h).
  bool ScaledCornerPoint(int i, Point3& point) const;
  // The 3D group this element belongs to, or null.
  C3DGroup* BoxGroup() const;

  int32_t CornerCodes[4][3] = {};
  int32_t LinkedWall = -1;

 protected:
  // The wall-thickness or box-extent change of one sizing step.
  void ResizeBox(bool horizontal, double delta);
};

class CGridElement : public C3DAreaElement {
 public:
  // typeId 27 (XY), 28 (XZ) or 29 (YZ).
  CGridElement(int32_t typeId, const RelativeRectangle& relRect, CChartNode* parent,
               CChartRoot* chart);

  bool IsKindOf(int32_t classId) const override;
  void EnablePages() override;
  void BindTexture(CGLRenderer* renderer) override;
  // Lines through the ticks of the grid's two axes; 24 for a TypeId that is not a grid's, 23 when
  // an axis or its ticks are missing.
  int Draw(CGLRenderer* renderer) override;
  void GetName(char* buffer, size_t max) const override;
  int SerializeShared(CChartArchive& ar, CElement* other) override;
};
