// The "Light" page: the direction the chart's light shines in, its three colours and the switch
// that turns it off. The direction is turned with eight arrow buttons, the arrow keys or by
// dragging in the picture, which shows a red ball lit from the current direction.
#pragma once

#include "pages/ArrowPicturePage.h"
#include "platform/DialogHost.h"

constexpr int kLightPageTemplate = 2143;
constexpr int kLightPageHelpTopic = 2;

// Control ids of the light page.
enum LightPageControl {
  kLightDisabledCheck = 1000,
  kLightPicture = 21090,
  kLightAmbientRed = 21093,
  kLightAmbientGreen = 21094,
  kLightAmbientBlue = 21059,
  kLightDiffuseRed = 21062,
  kLightDiffuseGreen = 21063,
  kLightDiffuseBlue = 21064,
  kLightSpecularRed = 21065,
  kLightSpecularGreen = 21066,
  kLightSpecularBlue = 21067,
  kLightTopCentre = 21095,
  kLightBottomCentre = 21096,
  kLightMiddleLeft = 21097,
  kLightMiddleRight = 21098,
  kLightTopLeft = 21099,
  kLightTopRight = 21100,
  kLightStepEdit = 21101,
  kLightBottomLeft = 21102,
  kLightBottomRight = 21103,
};

constexpr int kLightRepeatTimer = CArrowPicturePage::kRepeatTimer;

struct LightPageData {
  // x, y, z, from the light towards the chart; unit length
  float Direction[3] = {0.0f, 0.0f, -1.0f};
  float Ambient[3] = {};  // red, green, blue, 0 to 1
  float Diffuse[3] = {};
  float Specular[3] = {};
  int LightDisabled = 0;
};

// The ball picture for a light direction: a square of `width` pixels (made odd), rows from the
// top, black outside the disc. The direction should have unit length.
PixelBlock RenderLightBall(int width, const float direction[3]);

class CLightPage : public CArrowPicturePage {
 public:
  explicit CLightPage(const char* title = "Light");

  void SetData(const LightPageData& data) { Data = data; }
  LightPageData GetData() const { return Data; }

  int HelpTopic() const override { return kLightPageHelpTopic; }
  const DialogTemplate* PageDialogTemplate() const override;

  void OnInitDialog() override;
  void OnPaint() override;
  void OnCommand(int controlId) override;
  void OnEditUpdate(int controlId) override;
  bool OnKillActive() override;

 protected:
  LightPageData Data;

 private:
  // Turns the pair (p, q) of the direction by the current turn size.
  void Turn(int p, int q, bool negative);
  void RunArrow(int buttonId) override;
  void DragBy(int dx, int dy) override;
  void PaintBall();

  float TurnSize = 0.1f;  // sine of the turn angle; shared by the buttons and the mouse
  PixelBlock Picture;  // made at the first paint
};
