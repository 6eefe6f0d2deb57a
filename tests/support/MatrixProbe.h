// An element that records the matrices and viewport of the pass it is drawn in (it draws nothing).
#pragma once

#include <GL/gl.h>

#include "core/ClassIds.h"
#include "core/Element.h"

class MatrixProbe : public CElement {
 public:
  MatrixProbe(CChartNode* parent, CChartRoot* chart)
      : CElement(kClassElement, kWholeParent, parent, chart) {}
  int Draw(CGLRenderer*) override {
    glGetDoublev(GL_MODELVIEW_MATRIX, ModelView);
    glGetDoublev(GL_PROJECTION_MATRIX, Projection);
    glGetIntegerv(GL_VIEWPORT, Viewport);
    Captured = true;
    return 0;
  }
  double ModelView[16] = {};
  double Projection[16] = {};
  GLint Viewport[4] = {};
  bool Captured = false;
};
