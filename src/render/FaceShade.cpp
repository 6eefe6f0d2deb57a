/*
 * Looks up a colour on a 3 x 3 grid and passes it to GL. At picks one of the four grid cells and
 * blends its corners, Apply makes the result the current colour, and DrawShadedSphere calls Apply
 * for each vertex it emits.
 */
#include "render/FaceShade.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

namespace {

// Cell index (0 or 1) and the fraction within it of a coordinate 0..1 over two cells.
void Cell(float t, int& cell, float& fraction) {
  // Coordinate 1 gives t = 2, hence cell 1 with fraction 1, so the corner at cell + 1 stays within
  // the grid. Infinities and NaN count as 0.
  t = std::isfinite(t) ? std::clamp(t, 0.0f, 1.0f) * 2.0f : 0.0f;
  cell = t >= 1.0f ? 1 : 0;
  fraction = t - static_cast<float>(cell);
}

}  // namespace

// At(0.75, 0) lands in column 1 with fx = 0.5 and returns the mean of Colours[1] and Colours[2].
void FaceShade::At(float across, float down, float rgba[4]) const {
  int column = 0, row = 0;
  float fx = 0.0f, fy = 0.0f;
  Cell(across, column, fx);
  Cell(down, row, fy);
  const float* tl = Colours[row * 3 + column];
  const float* tr = Colours[row * 3 + column + 1];
  const float* bl = Colours[(row + 1) * 3 + column];
  const float* br = Colours[(row + 1) * 3 + column + 1];
  for (int c = 0; c < 3; ++c) {
    const float top = tl[c] + (tr[c] - tl[c]) * fx;
    const float bottom = bl[c] + (br[c] - bl[c]) * fx;
    rgba[c] = top + (bottom - top) * fy;
  }
  rgba[3] = Alpha;
}

void FaceShade::Apply(float across, float down) const {
  float rgba[4];
  At(across, down, rgba);
  glColor4fv(rgba);
}

void DrawShadedSphere(double radius, int slices, int stacks, const FaceShade& shade) {
  if (!(radius > 0.0) || !std::isfinite(radius) || slices < 2 || stacks < 1) return;
  constexpr double kPi = 3.14159265358979323846;
  const auto colour = [&](double x, double y) {
    shade.Apply(static_cast<float>((x / radius + 1.0) / 2.0),
                static_cast<float>((1.0 - y / radius) / 2.0));
  };
  for (int j = 0; j < stacks; ++j) {
    const double phi0 = kPi * j / stacks;
    const double phi1 = kPi * (j + 1) / stacks;
    glBegin(GL_QUAD_STRIP);
    for (int i = 0; i <= slices; ++i) {
      // The last slice reuses angle 0 exactly, so the strip closes without a rounding gap.
      const double theta = i == slices ? 0.0 : 2.0 * kPi * i / slices;
      const double s = std::sin(theta), c = std::cos(theta);
      for (double phi : {phi1, phi0}) {
        const double nx = s * std::sin(phi), ny = c * std::sin(phi), nz = std::cos(phi);
        glNormal3d(nx, ny, nz);
        glTexCoord2d(1.0 - static_cast<double>(i) / slices, 1.0 - phi / kPi);
        // GL attaches the current colour, normal and texture coordinate when glVertex is called,
        // so they must be set before it.
        colour(radius * nx, radius * ny);
        glVertex3d(radius * nx, radius * ny, radius * nz);
      }
    }
    glEnd();
  }
}
