#include "pages/ScenePage.h"

#include <cmath>
#include <cstring>

namespace {

constexpr double kInitialBox[8][3] = {
    {20, 10, 10},  {20, -10, 10},  {20, -10, -10},  {20, 10, -10},
    {-20, 10, 10}, {-20, -10, 10}, {-20, -10, -10}, {-20, 10, -10},
};

constexpr double kHalfTurn = 3.14159;

// arccos(x / length), with the ratio kept inside [-1, 1] against rounding.
double AngleOf(double x, double length) {
  if (length <= 0.0) return 0.0;
  double ratio = x / length;
  if (ratio > 1.0) ratio = 1.0;
  if (ratio < -1.0) ratio = -1.0;
  return std::acos(ratio);
}

}  // namespace

CScenePage::CScenePage(const char* title) : CPropertyPage(kScenePageTemplate, title) { ResetBox(); }

void CScenePage::ResetBox() { std::memcpy(Box, kInitialBox, sizeof Box); }

const double* CScenePage::BoxCorner(int i) const {
  if (i < 0 || i >= 8) return nullptr;
  return Box[i];
}

void CScenePage::TurnBox(int axis, double angle) {
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  for (double* p : Box) {
    const double x = p[0], y = p[1], z = p[2];
    switch (axis) {
      case 1:
        p[0] = c * x + s * y;
        p[1] = c * y - s * x;
        break;
      case 2:
        p[1] = c * y - s * z;
        p[2] = s * y + c * z;
        break;
      case 3:
        p[0] = c * x + s * z;
        p[2] = c * z - s * x;
        break;
      default:
        return;
    }
  }
}

void CScenePage::SetData(const ScenePageData& data) {
  ResetBox();
  TurnBox(2, data.A);
  TurnBox(3, data.B);
  TurnBox(1, data.C);
}

ScenePageData CScenePage::GetData() const {
  double u[3], e[3];
  for (int k = 0; k < 3; ++k) {
    u[k] = Box[2][k] - Box[6][k];
    e[k] = Box[7][k] - Box[6][k];
  }
  double gamma = std::atan2(u[1], u[0]);
  double h = std::cos(gamma) * u[0] + std::sin(gamma) * u[1];
  if (h < 0.0) {
    gamma += gamma >= 0.0 ? -kHalfTurn : kHalfTurn;
    h = std::cos(gamma) * u[0] + std::sin(gamma) * u[1];
  }
  double beta = AngleOf(h, std::sqrt(h * h + u[2] * u[2]));
  if (u[2] < 0.0) beta = -beta;
  const double w = std::cos(gamma) * e[1] - std::sin(gamma) * e[0];
  const double p = std::cos(gamma) * e[0] + std::sin(gamma) * e[1];
  const double q = std::cos(beta) * e[2] - std::sin(beta) * p;
  double alpha = AngleOf(w, std::sqrt(w * w + q * q));
  if (q <= 0.0) alpha = -alpha;
  return ScenePageData{static_cast<float>(alpha), static_cast<float>(-beta),
                       static_cast<float>(-gamma)};
}
