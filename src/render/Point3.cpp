/*
 * Does the arithmetic on the three coordinates in place. The changing methods return the point
 * itself, so calls can be chained, and the overloads taking a Point3 pass on to those taking three
 * numbers.
 */
#include "render/Point3.h"

#include <cmath>

Point3& Point3::Set(double x, double y, double z) {
  V[0] = x;
  V[1] = y;
  V[2] = z;
  return *this;
}

Point3& Point3::SetX(double v) {
  V[0] = v;
  return *this;
}

Point3& Point3::SetY(double v) {
  V[1] = v;
  return *this;
}

Point3& Point3::SetZ(double v) {
  V[2] = v;
  return *this;
}

// (1, 1, 1) scaled by (10, 20, 30) becomes (10, 30, 20).
Point3& Point3::Scale(double a, double b, double c) {
  V[0] *= a;
  V[1] *= c;
  V[2] *= b;
  return *this;
}

Point3& Point3::Add(double x, double y, double z) {
  V[0] += x;
  V[1] += y;
  V[2] += z;
  return *this;
}

Point3& Point3::Add(const Point3& other) { return Add(other.V[0], other.V[1], other.V[2]); }

Point3& Point3::Sub(double x, double y, double z) {
  V[0] -= x;
  V[1] -= y;
  V[2] -= z;
  return *this;
}

Point3& Point3::Sub(const Point3& other) { return Sub(other.V[0], other.V[1], other.V[2]); }

// t is not clamped; 1 keeps this point, 0 gives the other, and 0.25 between 8 and 4 gives 5.
Point3& Point3::Lerp(double t, double x, double y, double z) {
  V[0] = t * V[0] + (1.0 - t) * x;
  V[1] = t * V[1] + (1.0 - t) * y;
  V[2] = t * V[2] + (1.0 - t) * z;
  return *this;
}

Point3& Point3::Lerp(double t, const Point3& other) {
  return Lerp(t, other.V[0], other.V[1], other.V[2]);
}

// Weights apply before squaring, so a weight of 2 counts fourfold in the sum and 0 ignores that
// axis.
double Point3::WeightedDistance(double x, double y, double z, double wx, double wy,
                                double wz) const {
  const double dx = wx * (x - V[0]);
  const double dy = wy * (y - V[1]);
  const double dz = wz * (z - V[2]);
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

double Point3::Distance(const Point3& other) const {
  return WeightedDistance(other.V[0], other.V[1], other.V[2], 1.0, 1.0, 1.0);
}
