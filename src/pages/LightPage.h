// The "Light" page: the direction the chart's light shines in, its three colours and the switch
// that turns it off.
#pragma once

#include "pages/PropertyPage.h"

constexpr int kLightPageTemplate = 2143;
constexpr int kLightPageHelpTopic = 2;

struct LightPageData {
  float Direction[3] = {0.0f, 0.0f, -1.0f};  // x, y, z, from the light towards the chart; unit length
  float Ambient[3] = {};                      // red, green, blue, 0 to 1
  float Diffuse[3] = {};
  float Specular[3] = {};
  int LightDisabled = 0;
};

class CLightPage : public CPropertyPage {
 public:
  explicit CLightPage(const char* title = "Light");

  void SetData(const LightPageData& data) { Data = data; }
  LightPageData GetData() const { return Data; }

  int HelpTopic() const override { return kLightPageHelpTopic; }

 protected:
  LightPageData Data;
};
