// The "Sphere" page: radius and tessellation of the spheres of point and bubble charts.
#pragma once

#include "pages/PropertyPage.h"

constexpr int kSpherePageTemplate = 2148;
constexpr int kSpherePageHelpTopic = 13;

struct SpherePageData {
  float Radius = 0.0f;  // 0.1 to 10
  int Slices = 0;       // 10 to 100
  int Stacks = 0;       // 10 to 100
};

class CSpherePage : public CPropertyPage {
 public:
  explicit CSpherePage(const char* title = "Sphere");

  void SetData(const SpherePageData& data) { Data = data; }
  SpherePageData GetData() const { return Data; }

  int HelpTopic() const override { return kSpherePageHelpTopic; }
  const DialogTemplate* PageDialogTemplate() const override;

  void OnInitDialog() override;
  void OnEditUpdate(int controlId) override;
  bool OnKillActive() override;

 protected:
  SpherePageData Data;
};
