// Bevelled bars and pie slices, compiled into display lists once per shape and replayed at any
// value with a couple of matrix operations.
#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <new>
#include <tuple>
#include <vector>

#include "render/BarMesh.h"
#include "render/FaceShade.h"
#include "render/GLRenderer.h"

namespace {

// The angle constants are deliberately the four-digit approximations the geometry has always used.
constexpr float kQuarterTurn = 1.570795f;
constexpr float kHalfTurn = 3.14159f;
constexpr float kThreeQuarterTurn = 4.712385f;
constexpr float kFullTurn = 6.28318f;
constexpr float kInverseFullTurn = 0.15915507f;

// Bevel steps and arc points beyond these would only come from a damaged template; they are cut
// down so that one element cannot compile millions of vertices.
constexpr int kMaxBarBevelSteps = 100;
constexpr int kMaxPieBevelSteps = 100;
constexpr int kMaxPieArcPoints = 1024;

// Below this a bar's side list has no height to stretch; it is then built one unit high.
constexpr float kMinSideHeight = 1e-6f;

float ClampFraction(float value, float low, float high) {
  if (!(value >= low)) return low;  // also NaN
  return value > high ? high : value;
}

float SideListHeight(float height, float bevelHeight) {
  const float side = height - bevelHeight;
  return std::fabs(side) < kMinSideHeight ? 1.0f : side;
}

// Cross-section of a bar: a square with rounded corners, closed (the first point repeats).
struct BarProfile {
  float HorizontalBevel = 0.0f;
  float VerticalBevel = 0.0f;
  int Steps = 0;
  int CornerSteps = 0;  // interior points of each corner arc
  std::vector<float> X, Z, NormalX, NormalZ;
  float TextureScale = 1.0f;
  std::vector<float> S;
  float Width = 0.0f;
  float Depth = 0.0f;
  float Height = 0.0f;

  void Add(float x, float z, float nx, float nz) {
    X.push_back(x);
    Z.push_back(z);
    NormalX.push_back(nx);
    NormalZ.push_back(nz);
  }

  // Interior points of a corner arc; the end points are the neighbouring straight edges' ends.
  void AddArc(float cx, float cz, float radius, float from, float to) {
    for (int i = 1; i <= CornerSteps; ++i) {
      const float phi =
          from + static_cast<float>(i) * (to - from) / static_cast<float>(CornerSteps + 1);
      const float c = std::cos(phi), s = std::sin(phi);
      Add(cx + radius * c, cz - radius * s, c, -s);
    }
  }

  // Throws std::bad_alloc when the arrays cannot be had. cornerSteps: the corner arcs' own number
  // of steps, up to steps (negative: steps).
  void Build(float width, float height, float horizontalBevel, float verticalBevel, int steps,
             int cornerSteps = -1) {
    Steps = std::clamp(steps, 0, kMaxBarBevelSteps);
    CornerSteps = cornerSteps < 0 ? Steps : std::min(cornerSteps, Steps);
    HorizontalBevel = Steps == 0 ? 0.0f : ClampFraction(horizontalBevel, 0.0f, 1.0f);
    VerticalBevel = Steps == 0 ? 0.0f : ClampFraction(verticalBevel, 0.0f, 1.0f);
    Width = width;
    Depth = width;
    Height = height;

    const size_t count = 4 * static_cast<size_t>(CornerSteps) + 9;
    for (std::vector<float>* a : {&X, &Z, &NormalX, &NormalZ, &S}) a->reserve(count);

    const float h = Width / 2.0f;
    const float r = Width * HorizontalBevel / 2.0f;
    Add(-h + r, -h, 0.0f, -1.0f);
    Add(h - r, -h, 0.0f, -1.0f);
    AddArc(h - r, -h + r, r, kQuarterTurn, 0.0f);
    Add(h, -h + r, 1.0f, 0.0f);
    Add(h, h - r, 1.0f, 0.0f);
    AddArc(h - r, h - r, r, 0.0f, -kQuarterTurn);
    Add(h - r, h, 0.0f, 1.0f);
    Add(-h + r, h, 0.0f, 1.0f);
    AddArc(-h + r, h - r, r, -kQuarterTurn, -kHalfTurn);
    Add(-h, h - r, -1.0f, 0.0f);
    Add(-h, -h + r, -1.0f, 0.0f);
    AddArc(-h + r, -h + r, r, -kHalfTurn, -kThreeQuarterTurn);
    Add(X[0], Z[0], NormalX[0], NormalZ[0]);

    S.push_back(0.0f);
    for (size_t i = 1; i < X.size(); ++i) S.push_back(S[i - 1] + std::hypot(X[i] - X[i - 1], Z[i] - Z[i - 1]));

    // A whole number of texture repeats round the bar; at least one, so that a thin bar's texture
    // does not collapse onto a single column of texels.
    const float length = S.back();
    TextureScale = length > 0.0f ? std::max(1.0f, std::floor(length + 0.5f)) / length : 1.0f;
  }

  size_t Count() const { return X.size(); }
};

// One ring of a bevel: the cross-section scaled about the vertical axis and lifted.
struct BevelRing {
  float Scale = 1.0f;   // f
  float Cos = 1.0f;     // horizontal share of the normals
  float Sin = 0.0f;     // vertical share of the normals
  float Offset = 0.0f;  // d
  float TexOffset = 0.0f;  // pie only: w

  // Ring k of a bar cap rounded over `bevel` in `delta` steps of the quarter turn.
  static BevelRing OfBarCap(int k, float delta, float bevel, float halfWidth) {
    BevelRing ring;
    const float theta = static_cast<float>(k) * delta;
    ring.Cos = std::cos(theta);
    ring.Sin = std::sin(theta);
    ring.Scale = 1.0f - bevel * (1.0f - ring.Cos) / halfWidth;
    ring.Offset = bevel * ring.Sin;
    return ring;
  }
};

// Cross-section of a pie slice: the outer arc from angle 0 to the sweep.
struct PieProfile {
  float Radius = 0.0f;
  float Bevel = 0.0f;
  int ArcPoints = 0;
  std::vector<float> X, Z, NormalX, NormalZ;
  float TextureScale = 1.0f;
  std::vector<float> S;
  float Sweep = 0.0f;
  float Height = 0.0f;

  // Throws std::bad_alloc when the arrays cannot be had.
  void Build(float radius, float height, float bevelFraction, int arcPoints, float sweep) {
    ArcPoints = std::clamp(arcPoints, 0, kMaxPieArcPoints);
    Radius = radius > 0.001f ? radius : 0.001f;
    float fraction = ClampFraction(bevelFraction, 0.001f, 1.0f);
    if (ArcPoints == 0) Radius = fraction = 0.0f;
    Bevel = Radius * fraction;
    Height = height > 0.0f ? height : 0.0f;
    Sweep = std::isfinite(sweep) ? sweep : 0.0f;

    const size_t count = static_cast<size_t>(ArcPoints);
    for (std::vector<float>* a : {&X, &Z, &NormalX, &NormalZ, &S}) a->reserve(count);
    const float circumference = Radius * kFullTurn;
    for (int i = 0; i < ArcPoints; ++i) {
      // A single arc point sits at angle 0 rather than dividing by zero.
      const float phi =
          ArcPoints > 1 ? static_cast<float>(i) * Sweep / static_cast<float>(ArcPoints - 1) : 0.0f;
      const float c = std::cos(phi), s = std::sin(phi);
      X.push_back(Radius * c);
      Z.push_back(-Radius * s);
      NormalX.push_back(c);
      NormalZ.push_back(-s);
      S.push_back(circumference * phi * kInverseFullTurn);
    }
    // Truncated, unlike the bar's rounding; at least one repeat for the same reason as the bar.
    TextureScale = circumference > 0.0f ? std::max(1.0f, std::trunc(circumference)) / circumference
                                        : 1.0f;
  }

  BevelRing Ring(int k, int steps) const {
    BevelRing ring;
    if (k == 0 || Radius <= 0.0f) return ring;
    const float theta = static_cast<float>(k) * kQuarterTurn / static_cast<float>(steps + 1);
    ring.Cos = std::cos(theta);
    ring.Sin = std::sin(theta);
    ring.Scale = 1.0f - Bevel * (1.0f - ring.Cos) / Radius;
    ring.Offset = Bevel * ring.Sin;
    // bv * asin(d / bv) is bv * theta, without the NaN of a zero bevel.
    ring.TexOffset = Bevel * theta;
    return ring;
  }

  size_t Count() const { return X.size(); }
};

void BeginColorTracking() {
  glColorMaterial(GL_FRONT, GL_AMBIENT_AND_DIFFUSE);
  glEnable(GL_COLOR_MATERIAL);
}

// Compiles lists that draw nothing, so that the ids never replay stale geometry.
void CompileEmpty(int listA, int listB) {
  for (int id : {listA, listB}) {
    if (id <= 0) continue;
    glNewList(static_cast<GLuint>(id), GL_COMPILE);
    glEndList();
  }
}

// The bar's walls round its cross-section, from 0 up to height.
void EmitBarWalls(const BarProfile& p, float height) {
  glBegin(GL_QUAD_STRIP);
  for (size_t i = 0; i < p.Count(); ++i) {
    const float s = p.S[i] * p.TextureScale;
    glNormal3f(p.NormalX[i], 0.0f, p.NormalZ[i]);
    glTexCoord2f(s, 0.0f);
    glVertex3f(p.X[i], 0.0f, p.Z[i]);
    glTexCoord2f(s, -height);
    glVertex3f(p.X[i], height, p.Z[i]);
  }
  glEnd();
}

void CompileBarSide(GLuint id, const BarProfile& p, float sideHeight) {
  glNewList(id, GL_COMPILE);
  BeginColorTracking();
  EmitBarWalls(p, sideHeight);
  glEndList();
}

void EmitBarRingPoint(const BarProfile& p, const BevelRing& ring, float base, size_t i) {
  const float y = base + ring.Offset;
  glNormal3f(ring.Cos * p.NormalX[i], ring.Sin, ring.Cos * p.NormalZ[i]);
  glTexCoord2f(p.S[i] * p.TextureScale, -y);
  glVertex3f(p.X[i] * ring.Scale, y, p.Z[i] * ring.Scale);
}

void CompileBarCap(GLuint id, const BarProfile& p) {
  const float halfWidth = p.Width / 2.0f;
  const float bevel = p.Width * p.VerticalBevel / 2.0f;
  const float base = p.Height - bevel;
  const float delta = kQuarterTurn / static_cast<float>(p.Steps + 1);

  glNewList(id, GL_COMPILE);
  BeginColorTracking();
  BevelRing previous;
  for (int k = 1; k <= p.Steps; ++k) {
    const BevelRing current = BevelRing::OfBarCap(k, delta, bevel, halfWidth);
    glBegin(GL_QUAD_STRIP);
    for (size_t i = 0; i < p.Count(); ++i) {
      EmitBarRingPoint(p, previous, base, i);
      EmitBarRingPoint(p, current, base, i);
    }
    glEnd();
    previous = current;
  }
  glBegin(GL_QUAD_STRIP);
  for (size_t i = 0; i < p.Count(); ++i) {
    EmitBarRingPoint(p, previous, base, i);
    glNormal3f(0.0f, 1.0f, 0.0f);
    glTexCoord2f(p.S[i] * p.TextureScale, -(p.Height + halfWidth));
    glVertex3f(0.0f, p.Height, 0.0f);
  }
  glEnd();
  glDisable(GL_COLOR_MATERIAL);
  glEndList();
}

// A plain bar: the square walls one unit high and the top.
void CompilePlainBar(GLuint id, const BarProfile& p) {
  glNewList(id, GL_COMPILE);
  BeginColorTracking();
  EmitBarWalls(p, 1.0f);
  const float h = p.Width / 2.0f;
  glBegin(GL_QUADS);
  glNormal3f(0.0f, 1.0f, 0.0f);
  glTexCoord2f(0.0f, 0.0f);
  glVertex3f(-h, 1.0f, h);
  glTexCoord2f(1.0f, 0.0f);
  glVertex3f(h, 1.0f, h);
  glTexCoord2f(1.0f, 1.0f);
  glVertex3f(h, 1.0f, -h);
  glTexCoord2f(0.0f, 1.0f);
  glVertex3f(-h, 1.0f, -h);
  glEnd();
  glDisable(GL_COLOR_MATERIAL);
  glEndList();
}

// Colours the next vertex of a slice from its gradient, when it has one: across from the axis
// (left) to the rim (right), down from the top of the upper bevel to the bottom of the lower one,
// as the slice's cut face shows it.
void ShadePieVertex(const PieProfile& p, const FaceShade* shade, float x, float y, float z) {
  if (shade == nullptr) return;
  const float across = p.Radius > 0.0f ? std::hypot(x, z) / p.Radius : 0.0f;
  const float full = p.Height + 2.0f * p.Bevel;
  const float down = full > 0.0f ? 1.0f - (y + p.Bevel) / full : 0.0f;
  shade->Apply(across, down);
}

void PieVertex(const PieProfile& p, const FaceShade* shade, float x, float y, float z) {
  ShadePieVertex(p, shade, x, y, z);
  glVertex3f(x, y, z);
}

// A slice is a closed solid. Its strips are emitted alike above and below the wall (and on both
// cut faces), so the parts below turn the other way: each part sets the winding that faces
// outward, and a caller may cull the faces turned away (the draws restore the winding).
constexpr GLenum kPieUpperWinding = GL_CW;
constexpr GLenum kPieLowerWinding = GL_CCW;

// A pie ring point above (upper) or below (lower) the wall.
void EmitPieRingPoint(const PieProfile& p, const BevelRing& ring, bool upper, size_t i,
                      const FaceShade* shade) {
  const float sign = upper ? 1.0f : -1.0f;
  glNormal3f(ring.Cos * p.NormalX[i], sign * ring.Sin, ring.Cos * p.NormalZ[i]);
  glTexCoord2f(p.S[i] * p.TextureScale, upper ? p.Height + ring.TexOffset : -ring.TexOffset);
  PieVertex(p, shade, p.X[i] * ring.Scale, upper ? p.Height + ring.Offset : -ring.Offset,
            p.Z[i] * ring.Scale);
}

// The outer wall, the bevels and the top and bottom faces (list A).
void EmitPieSide(const PieProfile& p, int steps, const FaceShade* shade) {
  const size_t n = p.Count();
  BeginColorTracking();

  glFrontFace(kPieUpperWinding);
  glBegin(GL_QUAD_STRIP);
  for (size_t i = 0; i < n; ++i) {
    const float s = p.S[i] * p.TextureScale;
    glNormal3f(p.NormalX[i], 0.0f, p.NormalZ[i]);
    glTexCoord2f(s, 0.0f);
    PieVertex(p, shade, p.X[i], 0.0f, p.Z[i]);
    glTexCoord2f(s, p.Height);
    PieVertex(p, shade, p.X[i], p.Height, p.Z[i]);
  }
  glEnd();

  BevelRing previous = p.Ring(0, steps);
  for (int k = 1; k <= steps; ++k) {
    const BevelRing current = p.Ring(k, steps);
    for (bool upper : {true, false}) {
      glFrontFace(upper ? kPieUpperWinding : kPieLowerWinding);
      glBegin(GL_QUAD_STRIP);
      for (size_t i = 0; i < n; ++i) {
        EmitPieRingPoint(p, previous, upper, i, shade);
        EmitPieRingPoint(p, current, upper, i, shade);
      }
      glEnd();
    }
    previous = current;
  }

  const float midS = p.S[n / 2] * p.TextureScale;
  glFrontFace(kPieUpperWinding);
  glBegin(GL_QUAD_STRIP);
  for (size_t i = 0; i < n; ++i) {
    EmitPieRingPoint(p, previous, true, i, shade);
    glNormal3f(0.0f, 1.0f, 0.0f);
    glTexCoord2f(midS, previous.TexOffset + p.Radius + p.Height);
    PieVertex(p, shade, 0.0f, p.Height + p.Bevel, 0.0f);
  }
  glEnd();
  glFrontFace(kPieLowerWinding);
  glBegin(GL_QUAD_STRIP);
  for (size_t i = 0; i < n; ++i) {
    EmitPieRingPoint(p, previous, false, i, shade);
    glNormal3f(0.0f, -1.0f, 0.0f);
    glTexCoord2f(midS, -previous.TexOffset - p.Radius);
    PieVertex(p, shade, 0.0f, -p.Bevel, 0.0f);
  }
  glEnd();
}

void CompilePieListA(GLuint id, const PieProfile& p, int steps) {
  glNewList(id, GL_COMPILE);
  EmitPieSide(p, steps, nullptr);
  glEndList();
}

// One flat radial face through arc point i of every ring and finally the axis.
void EmitPieRadialFace(const PieProfile& p, int steps, size_t i, float nx, float nz,
                       const FaceShade* shade) {
  const float distance = std::hypot(p.X[i], p.Z[i]);
  glBegin(GL_QUAD_STRIP);
  glNormal3f(nx, 0.0f, nz);
  auto emit = [&](float x, float z, float rho, float d) {
    glTexCoord2f(rho, -d);
    PieVertex(p, shade, x, -d, z);
    glTexCoord2f(rho, p.Height + d);
    PieVertex(p, shade, x, p.Height + d, z);
  };
  for (int k = 0; k <= steps; ++k) {
    const BevelRing ring = p.Ring(k, steps);
    emit(p.X[i] * ring.Scale, p.Z[i] * ring.Scale, distance * ring.Scale, ring.Offset);
  }
  emit(0.0f, 0.0f, 0.0f, p.Bevel);
  glEnd();
}

// The two cut faces (list B).
void EmitPieCuts(const PieProfile& p, int steps, const FaceShade* shade) {
  const size_t last = p.Count() - 1;
  const float r0 = std::hypot(p.X[0], p.Z[0]);
  glColorMaterial(GL_FRONT, GL_AMBIENT_AND_DIFFUSE);
  glFrontFace(kPieLowerWinding);
  EmitPieRadialFace(p, steps, 0, -p.Z[0] / r0, p.X[0] / r0, shade);
  glFrontFace(kPieUpperWinding);
  EmitPieRadialFace(p, steps, last, p.Z[last] / r0, -p.X[last] / r0, shade);
  glDisable(GL_COLOR_MATERIAL);
}

void CompilePieListB(GLuint id, const PieProfile& p, int steps) {
  glNewList(id, GL_COMPILE);
  EmitPieCuts(p, steps, nullptr);
  glEndList();
}

}  // namespace

float CGLRenderer::BarCapHeight(float width, float verticalBevel, int bevelSteps) {
  if (bevelSteps <= 0) return 0.0f;
  return width * ClampFraction(verticalBevel, 0.0f, 1.0f) / 2.0f;
}

void CGLRenderer::BuildBarLists(int sideList, int capList, float height, float width,
                                float horizontalBevel, float verticalBevel, int bevelSteps) {
  if (!IsGLCapable()) return;
  if (!(width > 0.0f) || !std::isfinite(width) || !std::isfinite(height)) {
    CompileEmpty(sideList, capList);
    return;
  }
  BarProfile profile;
  try {
    profile.Build(width, height, horizontalBevel, verticalBevel, bevelSteps);
  } catch (const std::bad_alloc&) {
    CompileEmpty(sideList, capList);
    return;
  }
  const float bevel = width * profile.VerticalBevel / 2.0f;
  if (sideList > 0) CompileBarSide(static_cast<GLuint>(sideList), profile, SideListHeight(height, bevel));
  if (capList > 0) CompileBarCap(static_cast<GLuint>(capList), profile);
}

void CGLRenderer::BuildPlainBarLists(int sideList, int capList, float width) {
  if (!IsGLCapable()) return;
  CompileEmpty(0, capList);
  if (sideList <= 0) return;
  BarProfile profile;
  try {
    if (width > 0.0f && std::isfinite(width)) profile.Build(width, 1.0f, 0.0f, 0.0f, 0);
  } catch (const std::bad_alloc&) {
    profile = BarProfile();
  }
  if (profile.Count() == 0) {
    CompileEmpty(sideList, 0);
    return;
  }
  CompilePlainBar(static_cast<GLuint>(sideList), profile);
}

void CGLRenderer::DrawPlainBar(int sideList, int textureId, double value, double scale, double x,
                               double y, double z) {
  if (scale == 0.0 || !std::isfinite(scale) || !std::isfinite(value)) return;
  glPushMatrix();
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(textureId));
  glTranslated(x, y, z);
  // The unit-high box stretched to the value; a negative value hangs below its base.
  glScaled(scale, value, scale);
  glCallList(static_cast<GLuint>(sideList));
  glPopMatrix();
}

void CGLRenderer::DrawBar(int sideList, int capList, int textureId, float builtHeight,
                          float capHeight, double value, double scale, double x, double y,
                          double z) {
  // A zero scale has no shape to show (and would divide by zero below).
  if (scale == 0.0 || !std::isfinite(scale) || !std::isfinite(value)) return;
  const double g = std::fabs(value) / scale;
  const double c = capHeight;

  glPushMatrix();
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(textureId));
  glTranslated(x, y, z);
  if (value > 0.0) {
    glScaled(scale, scale, scale);
  } else {
    glScaled(scale, -scale, scale);
  }
  if (c > g) {
    // Lower than its bevel: only the squashed cap.
    glScaled(1.0, g / c, 1.0);
    glTranslated(0.0, c - builtHeight, 0.0);
    glCallList(static_cast<GLuint>(capList));
  } else {
    glPushMatrix();
    glTranslated(0.0, g - builtHeight, 0.0);
    glCallList(static_cast<GLuint>(capList));
    glPopMatrix();
    glScaled(1.0, (g - c) / SideListHeight(builtHeight, capHeight), 1.0);
    glCallList(static_cast<GLuint>(sideList));
  }
  glPopMatrix();
}

namespace {

// The slice's cross-section, false when it cannot be drawn (no memory, no points, no size).
bool BuildDrawableProfile(PieProfile& profile, float radius, float height, float bevelFraction,
                          int arcPoints, float sweepAngle) {
  try {
    profile.Build(radius, height, bevelFraction, arcPoints, sweepAngle);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return profile.Count() != 0 && std::isfinite(profile.Radius) && std::isfinite(profile.Height);
}

}  // namespace

void CGLRenderer::BuildPieSliceLists(int listA, int listB, float radius, float height,
                                     float bevelFraction, int bevelSteps, int arcPoints,
                                     float sweepAngle) {
  if (!IsGLCapable()) return;
  const int steps = std::clamp(bevelSteps, 0, kMaxPieBevelSteps);
  PieProfile profile;
  if (!BuildDrawableProfile(profile, radius, height, bevelFraction, arcPoints, sweepAngle)) {
    CompileEmpty(listA, listB);
    return;
  }
  if (listA > 0) CompilePieListA(static_cast<GLuint>(listA), profile, steps);
  if (listB > 0) CompilePieListB(static_cast<GLuint>(listB), profile, steps);
}

void CGLRenderer::DrawPieSlice(int listA, int listB, int textureA, int textureB,
                               double verticalScale, double x, double y, double z, bool skipColor,
                               float r, float g, float b, bool skipScale) {
  glPushAttrib(GL_POLYGON_BIT);  // the lists set the winding of each part
  glPushMatrix();
  glTranslated(x, y, z);
  if (!skipScale) glScaled(1.0, verticalScale, 1.0);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(textureA));
  glCallList(static_cast<GLuint>(listA));
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(textureB));
  if (!skipColor) glColor3f(r, g, b);
  glCallList(static_cast<GLuint>(listB));
  glPopMatrix();
  glPopAttrib();
}

void CGLRenderer::DrawShadedPieSlice(float radius, float height, float bevelFraction,
                                     int bevelSteps, int arcPoints, float sweepAngle, int textureA,
                                     int textureB, double verticalScale, double x, double y,
                                     double z, bool skipScale, const FaceShade& shade) {
  if (!IsGLCapable()) return;
  const int steps = std::clamp(bevelSteps, 0, kMaxPieBevelSteps);
  PieProfile profile;
  if (!BuildDrawableProfile(profile, radius, height, bevelFraction, arcPoints, sweepAngle)) return;
  glPushAttrib(GL_POLYGON_BIT);
  glPushMatrix();
  glTranslated(x, y, z);
  if (!skipScale) glScaled(1.0, verticalScale, 1.0);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(textureA));
  EmitPieSide(profile, steps, &shade);
  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(textureB));
  EmitPieCuts(profile, steps, &shade);
  glPopMatrix();
  glPopAttrib();
}

// ---- bar shapes as vertex data ------------------------------------------------------------------

namespace {

// Appends the vertices of one quad strip (pairs of points) and its triangles. A strip quad
// (a0, b0, a1, b1) is cut along a0-b1, as the rasteriser cuts the strips of the display lists.
struct MeshWriter {
  CBarMesh& Mesh;
  size_t StripStart = 0;

  void BeginStrip() { StripStart = Mesh.Part.size(); }
  void Vertex(BarVertexPart part, float x, float y, float z, float nx, float ny, float nz,
              float s, float t) {
    Mesh.Position.insert(Mesh.Position.end(), {x, y, z});
    Mesh.Normal.insert(Mesh.Normal.end(), {nx, ny, nz});
    Mesh.TexS.push_back(s);
    Mesh.TexT.push_back(t);
    Mesh.Part.push_back(part);
  }
  bool SamePosition(uint32_t a, uint32_t b) const {
    return std::equal(&Mesh.Position[3 * a], &Mesh.Position[3 * a] + 3, &Mesh.Position[3 * b]);
  }
  // Adds triangle (a, b, c) unless two of its corners lie in one place.
  void Triangle(uint32_t a, uint32_t b, uint32_t c) {
    if (SamePosition(a, b) || SamePosition(b, c) || SamePosition(a, c)) return;
    Mesh.Index.insert(Mesh.Index.end(), {a, b, c});
  }
  void EndStrip() {
    const size_t count = Mesh.Part.size() - StripStart;
    for (size_t i = 0; i + 3 < count; i += 2) {
      const uint32_t v0 = static_cast<uint32_t>(StripStart + i);
      // Triangles with two corners in one place cover no pixel and are left out: both halves of
      // a quad of no width (the doubled corner points of a square cross-section), one half of
      // each quad closing the cap at its apex.
      Triangle(v0 + 2, v0, v0 + 3);
      Triangle(v0, v0 + 1, v0 + 3);
    }
  }
};

}  // namespace

bool CBarMesh::Build(float width, float horizontalBevel, float verticalBevel, int steps,
                     bool plain, int cornerSteps) {
  *this = CBarMesh();
  Plain = plain;
  if (!(width > 0.0f) || !std::isfinite(width)) return false;
  BarProfile p;
  try {
    if (plain)
      p.Build(width, 1.0f, 0.0f, 0.0f, 0);
    else
      p.Build(width, 0.0f, horizontalBevel, verticalBevel, steps, cornerSteps);
  } catch (const std::bad_alloc&) {
    *this = CBarMesh();
    return false;
  }
  Width = width;
  MeshWriter out{*this};

  // Walls.
  out.BeginStrip();
  for (size_t i = 0; i < p.Count(); ++i) {
    const float s = p.S[i] * p.TextureScale;
    out.Vertex(BarVertexPart::Wall, p.X[i], 0.0f, p.Z[i], p.NormalX[i], 0.0f, p.NormalZ[i], s, 0.0f);
    out.Vertex(BarVertexPart::Wall, p.X[i], 1.0f, p.Z[i], p.NormalX[i], 0.0f, p.NormalZ[i], s, 1.0f);
  }
  out.EndStrip();
  // The foot: the bar is a closed solid, so culling the faces turned away never opens it (a bar
  // hanging below the base shows its foot at the top; seen from below, a standing bar shows it).
  // Wound as the walls are, outward.
  const uint32_t centre = static_cast<uint32_t>(Part.size());
  out.Vertex(BarVertexPart::Wall, 0.0f, 0.0f, 0.0f, 0.0f, -1.0f, 0.0f, 0.5f * p.TextureScale,
             0.0f);
  for (size_t i = 0; i < p.Count(); ++i)
    out.Vertex(BarVertexPart::Wall, p.X[i], 0.0f, p.Z[i], 0.0f, -1.0f, 0.0f,
               p.S[i] * p.TextureScale, 0.0f);
  const size_t rim = p.Count();
  for (size_t i = 0; i < rim; ++i) {
    const uint32_t a = centre + 1 + static_cast<uint32_t>(i);
    const uint32_t b = centre + 1 + static_cast<uint32_t>((i + 1) % rim);
    out.Triangle(a, b, centre);
  }
  CapIndexStart = Index.size();
  CapVertexStart = Part.size();

  if (plain) {
    const float h = p.Width / 2.0f;
    const uint32_t v0 = static_cast<uint32_t>(Part.size());
    out.Vertex(BarVertexPart::PlainTop, -h, 1.0f, h, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f);
    out.Vertex(BarVertexPart::PlainTop, h, 1.0f, h, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f);
    out.Vertex(BarVertexPart::PlainTop, h, 1.0f, -h, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f);
    out.Vertex(BarVertexPart::PlainTop, -h, 1.0f, -h, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f);
    Index.insert(Index.end(), {v0, v0 + 1, v0 + 3, v0 + 1, v0 + 2, v0 + 3});
    return true;
  }

  // The cap, ring by ring as CompileBarCap builds it, heights above the cap's base.
  const float halfWidth = p.Width / 2.0f;
  const float bevel = p.Width * p.VerticalBevel / 2.0f;
  CapHeight = bevel;
  const float delta = kQuarterTurn / static_cast<float>(p.Steps + 1);
  auto ringPoint = [&](const BevelRing& ring, size_t i) {
    out.Vertex(BarVertexPart::CapRing, p.X[i] * ring.Scale, ring.Offset, p.Z[i] * ring.Scale,
               ring.Cos * p.NormalX[i], ring.Sin, ring.Cos * p.NormalZ[i],
               p.S[i] * p.TextureScale, ring.Offset);
  };
  BevelRing previous;
  for (int k = 1; k <= p.Steps; ++k) {
    const BevelRing current = BevelRing::OfBarCap(k, delta, bevel, halfWidth);
    out.BeginStrip();
    for (size_t i = 0; i < p.Count(); ++i) {
      ringPoint(previous, i);
      ringPoint(current, i);
    }
    out.EndStrip();
    previous = current;
  }
  out.BeginStrip();
  for (size_t i = 0; i < p.Count(); ++i) {
    ringPoint(previous, i);
    out.Vertex(BarVertexPart::CapApex, 0.0f, bevel, 0.0f, 0.0f, 1.0f, 0.0f,
               p.S[i] * p.TextureScale, 0.0f);
  }
  out.EndStrip();
  return true;
}

namespace {

// Merges the shape's vertices that differ only in normal or texture coordinates into `out`'s
// positions and parts; returns where each of the shape's vertices went. A vertex is placed on a
// bar from its position and its part alone (a plain box's parts all stretch alike).
std::vector<uint32_t> MergeCorners(const CBarMesh& shape, CBarMesh& out) {
  std::map<std::tuple<float, float, float, BarVertexPart>, uint32_t> merged;
  std::vector<uint32_t> remap(shape.VertexCount());
  for (size_t v = 0; v < shape.VertexCount(); ++v) {
    const float* p = &shape.Position[3 * v];
    const auto key =
        std::make_tuple(p[0], p[1], p[2], shape.Plain ? BarVertexPart::Wall : shape.Part[v]);
    auto [it, added] = merged.emplace(key, static_cast<uint32_t>(out.Part.size()));
    if (added) {
      out.Position.insert(out.Position.end(), p, p + 3);
      out.Part.push_back(shape.Part[v]);
    }
    remap[v] = it->second;
  }
  out.Plain = shape.Plain;
  out.Width = shape.Width;
  out.CapHeight = shape.CapHeight;
  out.CapIndexStart = shape.CapIndexStart;
  out.CapVertexStart = out.Part.size();
  for (size_t v = shape.CapVertexStart; v < shape.VertexCount(); ++v)
    out.CapVertexStart = std::min<size_t>(out.CapVertexStart, remap[v]);
  out.TexS.assign(out.Part.size(), 0.0f);
  out.TexT.assign(out.Part.size(), 0.0f);
  return remap;
}

}  // namespace

void CBarMesh::BuildOutline(const CBarMesh& shape) {
  *this = CBarMesh();
  const std::vector<uint32_t> remap = MergeCorners(shape, *this);
  Normal.assign(3 * Part.size(), 0.0f);
  Index.reserve(shape.Index.size());
  for (uint32_t index : shape.Index) Index.push_back(remap[index]);
}

bool CBarMesh::BuildFlat(const CBarMesh& shape) {
  *this = CBarMesh();
  if (!shape.Plain) return false;
  const std::vector<uint32_t> remap = MergeCorners(shape, *this);

  // A face: the triangles whose corners all have one normal, and the merged corners every one of
  // them has (a quad's diagonal, a fan's centre).
  struct Face {
    const float* Normal;
    std::vector<uint32_t> Corners;
  };
  std::vector<Face> faces;
  const size_t triangles = shape.Index.size() / 3;
  std::vector<size_t> faceOf(triangles);
  const auto normalOf = [&shape](uint32_t v) { return &shape.Normal[3 * v]; };
  for (size_t t = 0; t < triangles; ++t) {
    const uint32_t* corner = &shape.Index[3 * t];
    const float* n = normalOf(corner[0]);
    if (!std::equal(n, n + 3, normalOf(corner[1])) || !std::equal(n, n + 3, normalOf(corner[2]))) {
      *this = CBarMesh();
      return false;
    }
    const uint32_t merged[3] = {remap[corner[0]], remap[corner[1]], remap[corner[2]]};
    auto face = std::find_if(faces.begin(), faces.end(),
                             [n](const Face& f) { return std::equal(n, n + 3, f.Normal); });
    if (face == faces.end()) {
      // The last corner first: a face whose triangles all end in it keeps their order.
      faces.push_back({n, {merged[2], merged[0], merged[1]}});
      face = faces.end() - 1;
    } else {
      std::erase_if(face->Corners, [&merged](uint32_t c) {
        return std::find(merged, merged + 3, c) == merged + 3;
      });
    }
    faceOf[t] = static_cast<size_t>(face - faces.begin());
  }

  // Every face takes a corner no other face takes: tried face by face, going back on a dead end.
  std::vector<int> takenBy(Part.size(), -1);
  std::vector<uint32_t> own(faces.size());
  const auto assign = [&](const auto& self, size_t f) -> bool {
    if (f == faces.size()) return true;
    for (uint32_t c : faces[f].Corners) {
      if (takenBy[c] >= 0) continue;
      takenBy[c] = static_cast<int>(f);
      own[f] = c;
      if (self(self, f + 1)) return true;
      takenBy[c] = -1;
    }
    return false;
  };
  if (!assign(assign, 0)) {
    *this = CBarMesh();
    return false;
  }

  Normal.assign(3 * Part.size(), 0.0f);
  for (size_t f = 0; f < faces.size(); ++f)
    std::copy(faces[f].Normal, faces[f].Normal + 3, &Normal[3 * own[f]]);
  // Each triangle turned (its winding kept) so that it ends in its face's own corner.
  Index.reserve(shape.Index.size());
  for (size_t t = 0; t < triangles; ++t) {
    uint32_t c[3] = {remap[shape.Index[3 * t]], remap[shape.Index[3 * t + 1]],
                     remap[shape.Index[3 * t + 2]]};
    while (c[2] != own[faceOf[t]]) std::rotate(c, c + 1, c + 3);
    Index.insert(Index.end(), c, c + 3);
  }
  FlatShaded = true;
  return true;
}
