// The "Scene" page: the rotation of the whole chart as three angles, edited by turning a box with
// eight arrow buttons, the arrow keys or by dragging in the picture.
#pragma once

#include "pages/ArrowPicturePage.h"
#include "platform/DialogHost.h"

constexpr int kScenePageTemplate = 2144;
constexpr int kScenePageHelpTopic = 7;

// Control ids of the scene page.
enum ScenePageControl {
  kSceneBottomCentre = 1007,
  kSceneBottomLeft = 1008,
  kSceneMiddleLeft = 1009,
  kSceneTopLeft = 1010,
  kSceneBottomRight = 1011,
  kSceneMiddleRight = 1012,
  kSceneTopRight = 1013,
  kSceneTopCentre = 1014,
  kSceneReset = 1015,
  kSceneStepEdit = 1020,
  kScenePicture = 1025,
};

constexpr int kSceneRepeatTimer = CArrowPicturePage::kRepeatTimer;
constexpr int kScenePictureSize = 300;  // pixels across and down of the composed picture

// Radians: the box is turned by A about axis 2, then by B about axis 3, then by C about axis 1.
struct ScenePageData {
  float A = 0.0f;
  float B = 0.0f;
  float C = 0.0f;
};

class CScenePage : public CArrowPicturePage {
 public:
  explicit CScenePage(const char* title = "Scene");

  // Puts the box back to its initial corners and turns it by the angles.
  void SetData(const ScenePageData& data);
  void SetData(float a, float b, float c) { SetData(ScenePageData{a, b, c}); }
  // The angles that turn the initial box into its present position.
  ScenePageData GetData() const;

  // Turns every corner by `angle` radians about axis 1, 2 or 3 (other axes: nothing).
  void TurnBox(int axis, double angle);
  void ResetBox();
  // Corner i (0 to 7) as x, y, z; null outside.
  const double* BoxCorner(int i) const;
  // The box as the page shows it: black 300 x 300 pixels, the three faces in front filled.
  PixelBlock RenderBox() const;

  int HelpTopic() const override { return kScenePageHelpTopic; }
  const DialogTemplate* PageDialogTemplate() const override;

  void OnInitDialog() override;
  void OnPaint() override;
  void OnCommand(int controlId) override;

 protected:
  double Box[8][3] = {};

 private:
  void RunArrow(int buttonId) override;
  void DragBy(int dx, int dy) override;
  void PaintBox();

  double TurnAngle = 0.0;
  int TurnAxis = 1;
  float StepAngle = 0.0f;
};
