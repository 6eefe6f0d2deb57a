// The "Pie element" page: the shape of the pie, the label placement, the slice's explode switch and
// how small slices are collected into one.
#pragma once

#include "pages/PropertyPage.h"

constexpr int kPiePageTemplate = 2142;
constexpr int kPiePageHelpTopic = 4;
constexpr int kPieLabelCapacity = 100;  // characters, terminator included

constexpr int kPiePageNoLabel = 0x1;  // Flags: the collected slice's label cannot be edited here

struct PiePageData {
  float GroupValue = 0.0f;  // carried through the page unchanged
  float VerticalRadius = 0.0f;
  float RadiusShift = 0.0f;
  float VerticalShift = 0.0f;
  int HorizontalCenter = 0;
  int NumberOfPoints = 1;
  int VerticalNumberOfPoints = 0;
  int Exploded = 1;
  int Absolute = 1;  // 1: the limit is a value; 0: a share of the whole
  int Flags = 0;
  char Label[kPieLabelCapacity] = {};
  // At the exchange a share is a fraction (0.25); the page shows it as a percentage (25).
  float Limit = 0.0f;
};

class CPiePage : public CPropertyPage {
 public:
  explicit CPiePage(const char* title = "Pie element");

  void SetData(const PiePageData& data);
  PiePageData GetData() const;
  // The data block as the page's controls show it (the limit in percent when not absolute).
  const PiePageData& Block() const { return Data; }

  int HelpTopic() const override { return kPiePageHelpTopic; }
  const DialogTemplate* PageDialogTemplate() const override;

  void OnInitDialog() override;
  void OnEditUpdate(int controlId) override;
  void OnCommand(int controlId) override;
  bool OnKillActive() override;

 protected:
  PiePageData Data;
};
