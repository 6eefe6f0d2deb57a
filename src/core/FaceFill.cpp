/*
 * Turns a node's fill style and two fill colours into colours at nine points of a face, then draws
 * the face as a triangle fan so that OpenGL blends between them. The flat and the free quad
 * drawing share the colour and texture scale steps and differ in where the corners come from.
 * While picking, both send bare corners instead. A face of one colour that covers the whole
 * drawing area can be replaced by a buffer clear, which reports false when the caller still has to
 * draw. The drawing code relies on a current OpenGL context and on matrices set beforehand.
 */
#include "core/FaceFill.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/ChartContext.h"
#include "core/ChartObject.h"
#include "render/Colors.h"
#include "render/FaceShade.h"

namespace {

// Colour symbols of the gradient table: the two fill colours, their halfway colour and the
// halfway colours between each fill colour and that.
enum Shade : unsigned char { A, B, M, AM, BM };

// Points is read with the same index as the colour array, so its order must follow FacePoint. In
// code 1 the top row takes the first colour, the middle row the halfway one and the bottom row the
// second.
struct GradientRow {
  int Code;  // unswapped code
  Shade Points[kFacePointCount];
};

// TL TM TR / LM C RM / BL BM BR.
constexpr GradientRow kGradients[] = {
    {1, {A, A, A, M, M, M, B, B, B}},     {21, {A, A, A, B, B, B, A, A, A}},
    {2, {A, M, B, A, M, B, A, M, B}},     {22, {A, B, A, A, B, A, A, B, A}},
    {3, {A, AM, M, AM, M, BM, M, BM, B}}, {23, {A, M, B, M, B, M, B, M, A}},
    {4, {M, AM, A, BM, M, AM, B, BM, M}}, {24, {B, M, A, M, B, M, A, M, B}},
    {5, {A, M, B, M, M, B, B, B, B}},     {15, {B, M, A, B, M, M, B, B, B}},
    {25, {B, B, B, M, M, B, A, M, B}},    {35, {B, B, B, B, M, M, B, M, A}},
    {26, {A, A, A, A, B, A, A, A, A}},
};

// Codes drawn as another code with the two colours exchanged.
struct SwappedCode {
  int Code;
  int AsCode;
};
// Code 11 with red and blue is drawn as code 1 with blue and red: blue on top, red at the bottom.
// No target code is itself listed as swapped, so one replacement is enough.
constexpr SwappedCode kSwapped[] = {{11, 1},  {31, 21}, {12, 2},  {32, 22}, {13, 3},
                                    {33, 23}, {14, 4},  {34, 24}, {36, 26}};

// Wrapping the array lets a colour be passed, assigned and returned by value.
struct Rgb3 {
  float v[3];
};

Rgb3 Halfway(const Rgb3& x, const Rgb3& y) {
  Rgb3 out{};
  LerpColor(out.v[0], out.v[1], out.v[2], x.v[0], x.v[1], x.v[2], y.v[0], y.v[1], y.v[2], 0.5f);
  return out;
}

// A node without a window counts as not picking, so it is drawn normally.
bool IsPicking(const CChartNode& node) {
  const IChartWindow* window = node.GetWindow();
  return window != nullptr && window->IsPicking();
}

// Texture coordinates per scene unit (tiled) or per face (stretched): 256 / picture side, with
// the 256 x 256 default when the node has no texture or the table does not know it.
void TextureScale(const CChartNode& node, double& ks, double& kt) {
  // The lookup writes to separate variables, so a failed or empty result leaves the defaults
  // alone. A picture 128 wide gives a scale of 2 and repeats twice across a stretched face; one
  // 512 wide gives 0.5 and shows half.
  int width = 256;
  int height = 256;
  if (node.TextureId != 0) {
    const IChartWindow* window = node.GetWindow();
    int w = 0;
    int h = 0;
    if (window != nullptr && window->GetTextureSize(node.TextureId, w, h) && w > 0 && h > 0) {
      width = w;
      height = h;
    }
  }
  ks = 256.0 / width;
  kt = 256.0 / height;
}

}  // namespace

// The comparison is exact: a colour component of 0.001 already makes the result false.
bool IsBlackTextureOnlyLook(int texture, const float colour[3]) {
  return texture != 0 && colour[0] == 0.0f && colour[1] == 0.0f && colour[2] == 0.0f;
}

namespace {

// The colours arrive by value, so exchanging them stays inside this function. The swap comes first
// because the table knows only the unswapped codes.
void FillColours(int code, Rgb3 a, Rgb3 b, float colours[kFacePointCount][3]) {
  for (const SwappedCode& swapped : kSwapped) {
    if (swapped.Code == code) {
      SwapColors(a.v[0], a.v[1], a.v[2], b.v[0], b.v[1], b.v[2]);
      code = swapped.AsCode;
      break;
    }
  }

  if (code == kFillSolid) {
    for (int i = 0; i < kFacePointCount; ++i)
      for (int c = 0; c < 3; ++c) colours[i][c] = a.v[c];
    return;
  }

  const GradientRow* row = nullptr;
  for (const GradientRow& candidate : kGradients)
    if (candidate.Code == code) row = &candidate;
  // A code found in neither table paints all nine points black, so the output array is filled in
  // every case.
  if (row == nullptr) {
    for (int i = 0; i < kFacePointCount; ++i)
      for (int c = 0; c < 3; ++c) colours[i][c] = 0.0f;
    return;
  }

  const Rgb3 mid = Halfway(a, b);
  // The order must match the Shade values, which serve as indexes here. For a component going from
  // 0 to 1 the entries are 0, 1, 0.5, 0.25 and 0.75.
  const Rgb3 shades[] = {a, b, mid, Halfway(a, mid), Halfway(b, mid)};
  for (int i = 0; i < kFacePointCount; ++i)
    for (int c = 0; c < 3; ++c) colours[i][c] = shades[row->Points[i]].v[c];
}

}  // namespace

void ComputeFaceColours(const CChartNode& node, float colours[kFacePointCount][3]) {
  Rgb3 a{{1.0f, 1.0f, 1.0f}};
  Rgb3 b{{1.0f, 1.0f, 1.0f}};
  if (node.FillWithColor) {
    a = {{node.FillColor1[0], node.FillColor1[1], node.FillColor1[2]}};
    b = {{node.FillColor2[0], node.FillColor2[1], node.FillColor2[2]}};
  }
  FillColours(node.FillStyle, a, b, colours);
}

// The fill colours are used even when FillWithColor is off, where ComputeFaceColours would take
// white.
void ComputeFaceShade(const CChartNode& node, float alpha, FaceShade& shade) {
  const Rgb3 a{{node.FillColor1[0], node.FillColor1[1], node.FillColor1[2]}};
  const Rgb3 b{{node.FillColor2[0], node.FillColor2[1], node.FillColor2[2]}};
  FillColours(node.FillStyle, a, b, shade.Colours);
  shade.Alpha = alpha;
}

void DrawFlatFace(const CChartNode& node, double z) {
  const double x0 = node.GLRect.XLeft;
  const double x1 = node.GLRect.XRight;
  const double y0 = node.GLRect.YBottom;
  const double y1 = node.GLRect.YTop;

  // No colour or texture coordinate is sent, so the colour the caller has set for picking stays in
  // force. This comes before the FillOption test, so a face that is not filled can still be
  // picked.
  if (IsPicking(node)) {
    glBegin(GL_QUADS);
    glVertex3d(x0, y1, z);
    glVertex3d(x0, y0, z);
    glVertex3d(x1, y0, z);
    glVertex3d(x1, y1, z);
    glEnd();
    return;
  }
  if (node.FillOption) return;

  glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(node.TextureId));
  float colours[kFacePointCount][3];
  ComputeFaceColours(node, colours);

  double ks = 1.0;
  double kt = 1.0;
  TextureScale(node, ks, kt);
  double s0 = 0.0, s1 = ks, t0 = 0.0, t1 = kt;
  // Tiled coordinates follow the scene position, so the pattern runs on across neighbouring faces.
  // With a picture 256 wide, a face from x = 2 to x = 5 gets s from 2 to 5, three repeats.
  if (node.TextureMapping) {
    s0 = ks * x0;
    s1 = ks * x1;
    t0 = kt * y0;
    t1 = kt * y1;
  }
  const double sm = (s0 + s1) / 2.0;
  const double tm = (t0 + t1) / 2.0;
  const double xm = (x0 + x1) / 2.0;
  const double ym = (y0 + y1) / 2.0;

  struct FanPoint {
    FacePoint Point;
    double S, T, X, Y;
  };
  // The fan starts at the centre and goes once around the edge. The top left corner appears twice
  // to close the last of the eight triangles.
  const FanPoint fan[] = {
      {kFaceC, sm, tm, xm, ym},  {kFaceTL, s0, t1, x0, y1}, {kFaceTM, sm, t1, xm, y1},
      {kFaceTR, s1, t1, x1, y1}, {kFaceRM, s1, tm, x1, ym}, {kFaceBR, s1, t0, x1, y0},
      {kFaceBM, sm, t0, xm, y0}, {kFaceBL, s0, t0, x0, y0}, {kFaceLM, s0, tm, x0, ym},
      {kFaceTL, s0, t1, x0, y1},
  };
  glBegin(GL_TRIANGLE_FAN);
  for (const FanPoint& p : fan) {
    // Colour and texture coordinates must precede the vertex, because OpenGL attaches the current
    // ones when the vertex is sent.
    glColor3fv(colours[p.Point]);
    glTexCoord2d(p.S, p.T);
    glVertex3d(p.X, p.Y, z);
  }
  glEnd();
}

// Returns true when the clear has done the work or there are no pixels to fill. No OpenGL state is
// changed before the clear, so after false the caller can draw the face as usual.
bool ClearForFlatFace(const CChartNode& node, double z) {
  if (IsPicking(node) || node.FillOption) return false;
  float colours[kFacePointCount][3];
  ComputeFaceColours(node, colours);
  // A clear has a single colour, so all nine points must be exactly equal to the first.
  for (const auto& colour : colours)
    for (int c = 0; c < 3; ++c)
      if (colour[c] != colours[0][c]) return false;

  // Anything that makes a pixel's colour depend on more than the face's colour.
  for (GLenum cap : {GL_LIGHTING, GL_TEXTURE_2D, GL_BLEND, GL_FOG, GL_ALPHA_TEST, GL_STENCIL_TEST,
                     GL_POLYGON_STIPPLE, GL_COLOR_LOGIC_OP, GL_CULL_FACE, GL_CLIP_PLANE0,
                     GL_CLIP_PLANE1, GL_CLIP_PLANE2, GL_CLIP_PLANE3, GL_CLIP_PLANE4, GL_CLIP_PLANE5})
    if (glIsEnabled(cap)) return false;
  // In line or point mode the face would leave its inside unpainted, while a clear always fills.
  GLint polygonMode[2] = {};
  glGetIntegerv(GL_POLYGON_MODE, polygonMode);
  if (polygonMode[0] != GL_FILL || polygonMode[1] != GL_FILL) return false;
  GLboolean colourMask[4] = {};
  glGetBooleanv(GL_COLOR_WRITEMASK, colourMask);
  if (!colourMask[0] || !colourMask[1] || !colourMask[2] || !colourMask[3]) return false;

  // The face's corners on the window: an upright rectangle at one depth.
  GLdouble model[16], projection[16];
  GLint viewport[4];
  glGetDoublev(GL_MODELVIEW_MATRIX, model);
  glGetDoublev(GL_PROJECTION_MATRIX, projection);
  glGetIntegerv(GL_VIEWPORT, viewport);
  const double xs[2] = {node.GLRect.XLeft, node.GLRect.XRight};
  const double ys[2] = {node.GLRect.YBottom, node.GLRect.YTop};
  double wx[2][2], wy[2][2], wz[2][2];
  // The first index picks the x side and the second the y side. Values that are not finite are
  // refused here because a NaN would slip through the comparisons below, which reject only when a
  // difference is greater than the limit.
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j)
      if (gluProject(xs[i], ys[j], z, model, projection, viewport, &wx[i][j], &wy[i][j],
                     &wz[i][j]) != GL_TRUE ||
          !std::isfinite(wx[i][j]) || !std::isfinite(wy[i][j]) || !std::isfinite(wz[i][j]))
        return false;
  constexpr double kSame = 1e-6;
  // The window x of a side must not change with height, nor the window y with width. A rotated or
  // slanted face fails this.
  for (int k = 0; k < 2; ++k)
    if (std::fabs(wx[k][0] - wx[k][1]) > kSame || std::fabs(wy[0][k] - wy[1][k]) > kSame)
      return false;
  // A clear writes one depth everywhere, so a tilted face cannot be replaced.
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j)
      if (std::fabs(wz[i][j] - wz[0][0]) > kSame) return false;
  // The projection gives depths in [0, 1]; the window takes them into its depth range.
  GLdouble range[2] = {0.0, 1.0};
  glGetDoublev(GL_DEPTH_RANGE, range);
  // With a depth range of 0.5 to 1, a projected depth of 0.4 becomes 0.7.
  const double depth = range[0] + (range[1] - range[0]) * wz[0][0];
  // A mirrored projection can put the left side on the right, so the edges are sorted.
  const double left = std::min(wx[0][0], wx[1][0]), right = std::max(wx[0][0], wx[1][0]);
  const double bottom = std::min(wy[0][0], wy[0][1]), top = std::max(wy[0][0], wy[0][1]);

  // The pixels the face would reach: the scissor box inside the viewport, each pixel (every
  // sample of it) inside the face.
  GLint box[4] = {viewport[0], viewport[1], viewport[2], viewport[3]};
  // A clear obeys the scissor box but not the viewport, so the box must lie inside the viewport.
  // The sums use 64 bits so that large values cannot overflow.
  if (glIsEnabled(GL_SCISSOR_TEST)) {
    glGetIntegerv(GL_SCISSOR_BOX, box);
    if (box[0] < viewport[0] || box[1] < viewport[1] ||
        int64_t{box[0]} + box[2] > int64_t{viewport[0]} + viewport[2] ||
        int64_t{box[1]} + box[3] > int64_t{viewport[1]} + viewport[3])
      return false;
  } else if (viewport[0] != 0 || viewport[1] != 0) {
    return false;
  }
  if (box[2] <= 0 || box[3] <= 0) return true;  // nothing to fill either way
  constexpr double kEdge = 1e-4;
  // For a box from 0 with width 800, the left edge may be at most 0.0001 and the right edge must
  // reach 799.9999.
  if (left > box[0] + kEdge || right < box[0] + box[2] - kEdge || bottom > box[1] + kEdge ||
      top < box[1] + box[3] - kEdge)
    return false;

  // Where the face would write its depth, it would pass the test against a freshly cleared buffer.
  GLenum writes = GL_COLOR_BUFFER_BIT;
  // With the depth test off, drawing writes no depth either, so only the colour buffer is cleared.
  if (glIsEnabled(GL_DEPTH_TEST)) {
    GLint func = 0;
    GLdouble cleared = 0.0;
    GLboolean depthMask = GL_FALSE;
    glGetIntegerv(GL_DEPTH_FUNC, &func);
    glGetDoublev(GL_DEPTH_CLEAR_VALUE, &cleared);
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthMask);
    if (func != GL_LESS && func != GL_LEQUAL) return false;
    // The depth must be strictly nearer than the cleared value, which passes under both accepted
    // functions. Written as a negation, the test also refuses NaN.
    if (!(depth >= 0.0 && depth < cleared && cleared <= 1.0)) return false;
    if (depthMask) writes |= GL_DEPTH_BUFFER_BIT;
  }

  // These two groups hold the clear colour and clear depth. Restoring them keeps later clears from
  // using this face's values.
  glPushAttrib(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glClearColor(colours[0][0], colours[0][1], colours[0][2], 1.0f);
  glClearDepth(depth);
  glClear(writes);
  glPopAttrib();
  return true;
}

// The corners run bottom left, top left, top right, bottom right. Unlike DrawFlatFace, this
// function binds no texture, so the caller has to do it.
void DrawQuadFace(const CChartNode& node, const Point3& p0, const Point3& p1, const Point3& p2,
                  const Point3& p3) {
  if (IsPicking(node)) {
    glBegin(GL_QUADS);
    glVertex3dv(p0.Data());
    glVertex3dv(p1.Data());
    glVertex3dv(p2.Data());
    glVertex3dv(p3.Data());
    glEnd();
    return;
  }

  // The first fill colour stays current even when the fill is skipped by the next line.
  glColor3fv(node.FillColor1);
  if (node.FillOption) return;

  float colours[kFacePointCount][3];
  ComputeFaceColours(node, colours);

  Point3 tm = p1;
  tm.Lerp(0.5, p2);
  Point3 rm = p2;
  rm.Lerp(0.5, p3);
  Point3 bm = p0;
  bm.Lerp(0.5, p3);
  Point3 lm = p1;
  lm.Lerp(0.5, p0);
  // Halfway between the top and bottom middles is the average of all four corners, so the centre
  // also fits a quad that is not flat.
  Point3 centre = tm;
  centre.Lerp(0.5, bm);

  double ks = 1.0;
  double kt = 1.0;
  TextureScale(node, ks, kt);
  double u = ks;
  double v = kt;
  // The quad may lie at any angle, so tiling goes by edge length and starts at 0 on each quad: a
  // top edge 3 units long repeats a 256-wide picture three times.
  if (node.TextureMapping) {
    u = ks * p1.Distance(p2);
    v = kt * p1.Distance(p0);
  }

  // Vertex points at the corners and the local midpoints, which must outlive the drawing loop.
  struct FanPoint {
    FacePoint Point;
    double S, T;
    const Point3* Vertex;
  };
  const FanPoint fan[] = {
      {kFaceC, u / 2, v / 2, &centre}, {kFaceTL, 0, v, &p1},
      {kFaceTM, u / 2, v, &tm},        {kFaceTR, u, v, &p2},
      {kFaceRM, u, v / 2, &rm},        {kFaceBR, u, 0, &p3},
      {kFaceBM, u / 2, 0, &bm},        {kFaceBL, 0, 0, &p0},
      {kFaceLM, 0, v / 2, &lm},        {kFaceTL, 0, v, &p1},
  };
  glBegin(GL_TRIANGLE_FAN);
  for (const FanPoint& p : fan) {
    glColor3fv(colours[p.Point]);
    glTexCoord2d(p.S, p.T);
    glVertex3dv(p.Vertex->Data());
  }
  glEnd();
}
