// The "Axis" page: the range of an X, Y or Z axis, its label and name shifts and its switches.
#pragma once

#include "pages/PropertyPage.h"

constexpr int kAxisPageTemplate = 2141;
constexpr int kAxisPageHelpTopic = 11;

constexpr int kAxisPageNoLogarithmic = 0x1;  // Flags: "L&ogarithmic Axis" disabled
constexpr int kAxisPageNoScroll = 0x2;       // Flags: "Can &Scroll" disabled

struct AxisPageData {
  float Minimum = 0.0f;
  float Maximum = 0.0f;
  float LabelShift = 0.0f;  // 0 to 100
  float NameShift = 0.0f;   // 0 to 100
  int CanScroll = 0;
  int ShowGrid = 0;
  int Logarithmic = 0;
  int Flags = 0;
};

class CAxisPage : public CPropertyPage {
 public:
  explicit CAxisPage(const char* title = "Axis");

  void SetData(const AxisPageData& data) { Data = data; }
  AxisPageData GetData() const { return Data; }

  int HelpTopic() const override { return kAxisPageHelpTopic; }
  const DialogTemplate* PageDialogTemplate() const override;

  void OnInitDialog() override;
  void OnEditUpdate(int controlId) override;
  void OnCommand(int controlId) override;
  bool OnKillActive() override;

 protected:
  AxisPageData Data;
};
