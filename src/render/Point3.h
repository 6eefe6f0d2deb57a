// A point (or vector) of three doubles with in-place arithmetic for the drawing code.
#pragma once

class Point3 {
 public:
  Point3() = default;
  Point3(double x, double y, double z) : V{x, y, z} {}

  Point3& Set(double x, double y, double z);
  Point3& SetX(double v);
  Point3& SetY(double v);
  Point3& SetZ(double v);
  double GetX() const { return V[0]; }
  double GetY() const { return V[1]; }
  double GetZ() const { return V[2]; }

  // x *= a, y *= c, z *= b: the second factor scales depth, the third height (the box scaling
  // passes width, height, mean depth and relies on this order).
  Point3& Scale(double a, double b, double c);

  Point3& Add(double x, double y, double z);
  Point3& Add(const Point3& other);
  Point3& Sub(double x, double y, double z);
  Point3& Sub(const Point3& other);

  // self := t * self + (1 - t) * other; t weighs this point.
  Point3& Lerp(double t, double x, double y, double z);
  Point3& Lerp(double t, const Point3& other);

  double WeightedDistance(double x, double y, double z, double wx, double wy, double wz) const;
  double Distance(const Point3& other) const;

  // x, y, z as an array, for glVertex3dv and friends.
  const double* Data() const { return V; }
  double* Data() { return V; }

 private:
  double V[3] = {0.0, 0.0, 0.0};
};
