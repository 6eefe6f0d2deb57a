// One slice of a pie or sphere pie: display lists built for its sweep, drawn turned to its start
// angle, optionally pulled out, with its label beside it and a leader line to the slice.
#pragma once

#include <cstddef>
#include <cstdint>

#include "series/DataElement.h"

class CPieSeriesGroup;

class C3DPieDataElement : public CDataElement {
 public:
  static constexpr float kNoAngle = -1000.0f;

  // No leader-line pattern until the series element gives one.
  C3DPieDataElement(int32_t typeId, const RelativeRectangle& relRect, CChartNode* parent,
                    CChartRoot* chart);
  // Deletes the display lists.
  ~C3DPieDataElement() override;

  bool IsKindOf(int32_t classId) const override;
  // "3D Pie Data Element" and the element suffix (" - " InstanceNo when there are several).
  void GetName(char* buffer, size_t max) const override;
  int SerializeShared(CChartArchive& ar, CElement* other) override;
  int DisablePages() override;
  void EnablePages() override;
  bool DrawsTransparent() const override { return true; }
  void RecreateResources() override;
  int Draw(CGLRenderer* renderer) override;
  // Adds the "Pie element" page when PiePageOn.
  void AddPropertyPages(CPropertySheet* sheet) override;
  int ApplyPropertyPage(CPropertyPage* page, int apply) override;
  void ReleasePropertyPages() override;
  // Texture page: "&Side Texture" instead of "&For Series"; the collected slice shows its own
  // texture and colour.
  void OnInitPage(CPropertyPage* page, void* data) override;
  // The collected slice keeps its look in the group; data slices write back as every element.
  int AfterApplyPage(CPropertyPage* page, int apply) override;
  // New display lists for the sweep and the group's shape (GL renderers only).
  void BuildGeometry() override;

  // Angles in radians, brought into -2 pi .. 2 pi; a change of more than 0.01 rebuilds.
  void SetSliceAngles(float start, float end);
  void GetSliceAngles(float& start, float& end) const {
    start = StartAngle;
    end = EndAngle;
  }
  void SetExploded(int exploded) { Exploded = exploded; }
  int GetExploded() const { return Exploded; }
  // The slice that stands for the collected small values.
  bool IsCollectedSlice() const;
  CPieSeriesGroup* GetPieGroup() const;

  int32_t SliceListA = 0;
  int32_t SliceListB = 0;
  float StartAngle = kNoAngle;
  float EndAngle = kNoAngle;
  float ExplodeDistance = 0.3f;
  int32_t PiePageOn = 0;
  CPropertyPage* PiePage = nullptr;
  int32_t Exploded = 0;

 protected:
  // The collected slice's look, label and line are the group's and series 0's.
  void TakePointLook() override;
  void GetPageLabel(char* buffer, size_t max) const override;
  int WritePageLabel(const char* text) override;
  int LineSeriesIndex() const override { return 0; }

 private:
  void DeleteLists();
  // Points of the slice's arc for the group's points per full turn.
  int SliceArcPoints(int arcPointsPerTurn) const;
  void DrawLabelAndLeader(CGLRenderer* renderer, float radius, float bevelFraction);
  int ApplyPiePage(CPropertyPage* page, int apply);
  // The side texture goes to the group: colour and texture of every slice's sides.
  int ApplySideTexture(CPropertyPage* page, int apply);
};
