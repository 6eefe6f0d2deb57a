// The "Bar element" page: the bevel of a 3D bar.
#pragma once

#include "pages/PropertyPage.h"

constexpr int kBarPageTemplate = 2103;
constexpr int kBarPageHelpTopic = 12;

struct BarPageData {
  float Radius = 0.0f;          // 0 to 1
  float VerticalRadius = 0.0f;  // 0 to 1
  int NumberOfPoints = 0;       // 0 to 100
  int ForAllBars = 0;           // "&For all bars in the series"
};

class CBarPage : public CPropertyPage {
 public:
  explicit CBarPage(const char* title = "Bar element");

  void SetData(const BarPageData& data) { Data = data; }
  BarPageData GetData() const { return Data; }

  int HelpTopic() const override { return kBarPageHelpTopic; }
  const DialogTemplate* PageDialogTemplate() const override;

  void OnInitDialog() override;
  void OnEditUpdate(int controlId) override;
  void OnCommand(int controlId) override;
  bool OnKillActive() override;

 protected:
  BarPageData Data;
};
