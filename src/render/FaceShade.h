// The colours of a gradient fill as a 3 x 3 grid over a face (rows top to bottom, columns left to
// right) with one opacity, looked up anywhere on the face. Shapes that are not flat (pie slices,
// spheres) lay their own coordinates over the grid and colour each vertex from it.
#pragma once

struct FaceShade {
  float Colours[9][3] = {};
  float Alpha = 1.0f;

  // The colour at (across, down), both 0..1 (clamped): bilinear between the nine grid points.
  void At(float across, float down, float rgba[4]) const;
  // glColor4f of At(across, down).
  void Apply(float across, float down) const;
};

// A sphere about the origin tessellated as gluSphere does (poles on the z axis, the same normals
// and texture coordinates), every vertex coloured from shade as the sphere is seen from the front:
// across from x = -radius to +radius, down from y = +radius to -radius.
void DrawShadedSphere(double radius, int slices, int stacks, const FaceShade& shade);
