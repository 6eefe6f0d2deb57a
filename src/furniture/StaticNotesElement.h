// A free note on the chart: its own text, fitted into its box, removable from its context menu.
#pragma once

#include <cstddef>
#include <cstdint>

#include "furniture/StringElement.h"

class CStaticNotesElement : public CStringElement {
 public:
  static constexpr size_t kTextCapacity = 256;

  CStaticNotesElement(int32_t typeId, const RelativeRectangle& relRect, CChartNode* parent,
                      CChartRoot* chart);

  int Serialize(CChartArchive& ar) override;
  bool IsKindOf(int32_t classId) const override;
  bool IsAnnotation() const override { return true; }
  // Font height 24.
  void Initialize() override;
  int DisablePages() override;
  void EnablePages() override;
  void BindTexture(CGLRenderer* renderer) override;
  int Draw(CGLRenderer* renderer) override;
  void GetName(char* buffer, size_t max) const override;
  void BuildContextMenu(CPopupMenu& menu) override;
  void OnContextCommand(int command, int x, int y) override;
  int SerializeShared(CChartArchive& ar, CElement* other) override;
  void OnInitPage(CPropertyPage* page, void* data) override;
  int OnApplyPage(CPropertyPage* page, void* data, int apply) override;
  int AfterApplyPage(CPropertyPage* page, int apply) override;

  // Stored cut to 255 characters.
  void SetNotesText(const char* text);
  const char* GetNotesText() const { return NotesText; }

  char NotesText[kTextCapacity] = {};
  int32_t Layer = 1;
  int32_t ReservedOne = 1;
  int32_t DeleteCommand = 0;

 private:
  // Reference length of the font scale: a quarter of the note's pixel height.
  double FontReferenceLength() const;
};
