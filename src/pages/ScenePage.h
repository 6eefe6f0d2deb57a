// The "Scene" page: the rotation of the whole chart as three angles, edited by turning a box.
#pragma once

#include "pages/PropertyPage.h"

constexpr int kScenePageTemplate = 2144;
constexpr int kScenePageHelpTopic = 7;

// Radians: the box is turned by A about axis 2, then by B about axis 3, then by C about axis 1.
struct ScenePageData {
  float A = 0.0f;
  float B = 0.0f;
  float C = 0.0f;
};

class CScenePage : public CPropertyPage {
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

  int HelpTopic() const override { return kScenePageHelpTopic; }

 protected:
  double Box[8][3] = {};
};
