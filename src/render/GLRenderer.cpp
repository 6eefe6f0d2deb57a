/*
 * Sets up GL state, views, textures and bitmap text, and converts between scene and window
 * coordinates. A large picture can be drawn in tiles: SetPictureTile fills one shared state, and
 * the viewport, scissor and projection methods then translate between the whole picture, which
 * callers keep seeing, and the part GL draws. For each tile the order is SetPictureTile, then
 * SetupView, then drawing. Code that asks GL directly for its viewport or projection while a tile
 * is active gets the tile's values instead of the picture's.
 */
#include "render/GLRenderer.h"

#include <GL/glu.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "platform/FontRasterizer.h"
#include "platform/GLSurface.h"
#include "platform/WindowHost.h"
#include "render/BmpCodec.h"

CRenderer::~CRenderer() = default;

CGLRenderer::CGLRenderer() : CRenderer(kDrawingModeGL) {}

CGLRenderer::~CGLRenderer() = default;

bool CGLRenderer::SetupPixelFormat(IGLSurface* surface, bool keepDeviceDepth, uint32_t flags) {
  if (surface == nullptr) return false;

  PixelFormatRequest request;
  request.Flags = flags;
  request.ColorBits = surface->BitsPerPixel();
  // A surface with fewer than 16 colour bits is asked for 16 unless the caller wants the device's
  // own depth.
  if (!keepDeviceDepth && request.ColorBits < 16) request.ColorBits = 16;
  request.DepthBits = 16;

  const int index = surface->ChoosePixelFormat(request);
  if (index == 0) {
    FocusHost().MessageBox("ChoosePixelFormat failed", "Error");
    return false;
  }
  if (!surface->SetPixelFormat(index)) {
    FocusHost().MessageBox("SetPixelFormat failed", "Error");
    return false;
  }
  return true;
}

int CGLRenderer::InitScene() {
  glClearColor(ClearColor[0], ClearColor[1], ClearColor[2], ClearColor[3]);
  glClearDepth(1.0);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, 0);
  // InitScene leaves the modelview matrix selected, and the clear below uses the clear colour and
  // depth set above.
  glMatrixMode(GL_MODELVIEW);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glHint(GL_POINT_SMOOTH_HINT, GL_FASTEST);
  glHint(GL_LINE_SMOOTH_HINT, GL_NICEST);
  glHint(GL_POLYGON_SMOOTH_HINT, GL_FASTEST);
  return 1;
}

void CGLRenderer::SetLight(GLenum light, const float* ambient, const float* diffuse,
                           const float* specular, const float* position) {
  static const float kAmbient[4] = {0.3f, 0.3f, 0.3f, 1.0f};
  static const float kDiffuse[4] = {0.4f, 0.4f, 0.4f, 1.0f};
  static const float kSpecular[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  // The fourth component 0 makes this a direction instead of a point. GL transforms it by the
  // modelview matrix current at the glLightfv call, so that matrix has to be in place before
  // SetLight.
  static const float kPosition[4] = {-0.3f, 0.0f, 1.0f, 0.0f};

  glLightfv(light, GL_AMBIENT, ambient ? ambient : kAmbient);
  glLightfv(light, GL_DIFFUSE, diffuse ? diffuse : kDiffuse);
  glLightfv(light, GL_SPECULAR, specular ? specular : kSpecular);
  glLightfv(light, GL_POSITION, position ? position : kPosition);
  glEnable(light);
}

namespace {

// The tile being drawn, and what the chart code is shown instead of GL's viewport and projection.
struct TileState {
  bool Active = false;
  PictureTile Tile;
  // Written by SetViewport; all zeros until then.
  GLint PictureViewport[4] = {};
  // Column-major; maps the picture viewport's device coordinates onto GL's viewport's.
  double Map[16] = {};
  bool MapIsIdentity = true;
  // The projection as the whole picture has it, and as GL has it for the tile (SetupView's).
  double PictureProjection[16] = {};
  // Read back from GL after loading, so GetProjectionMatrix can recognise it by exact comparison.
  double TileProjection[16] = {};
  bool HaveProjections = false;
};
// One state for the whole process, read by the static methods and shared by all renderers. Two
// pictures cannot be tiled at the same time.
TileState g_tile;

void IdentityMatrix(double m[16]) {
  // Indices 0, 5, 10 and 15 are the diagonal of a 4 x 4 matrix.
  for (int i = 0; i < 16; ++i) m[i] = (i % 5 == 0) ? 1.0 : 0.0;
}

}  // namespace

// Discards everything known of the previous tile and copies the new one, so the pointer is not
// kept. GL's own viewport and matrices stay as they were until SetViewport or SetupView runs. Null
// ends tiling.
void CGLRenderer::SetPictureTile(const PictureTile* tile) {
  g_tile = TileState{};
  if (tile == nullptr) return;
  g_tile.Active = true;
  g_tile.Tile = *tile;
  IdentityMatrix(g_tile.Map);
}

bool CGLRenderer::IsTiling() { return g_tile.Active; }

void CGLRenderer::GetViewport(GLint viewport[4]) {
  if (!g_tile.Active) {
    glGetIntegerv(GL_VIEWPORT, viewport);
    return;
  }
  for (int i = 0; i < 4; ++i) viewport[i] = g_tile.PictureViewport[i];
}

void CGLRenderer::GetProjectionMatrix(double matrix[16]) {
  glGetDoublev(GL_PROJECTION_MATRIX, matrix);
  if (!g_tile.Active || g_tile.MapIsIdentity) return;
  // SetupView's projection is given back exactly as the picture drawn in one piece has it (GL
  // keeps single precision: undoing the mapping would not give the same bits).
  if (g_tile.HaveProjections && std::equal(matrix, matrix + 16, g_tile.TileProjection)) {
    std::copy(g_tile.PictureProjection, g_tile.PictureProjection + 16, matrix);
    return;
  }
  // The map multiplies from the left: in each column row 0 became map[0] * c[0] + map[12] * c[3],
  // and row 1 likewise with map[5] and map[13]. Solving for c undoes this; rows 2 and 3 were never
  // changed.
  const double* map = g_tile.Map;
  for (int column = 0; column < 4; ++column) {
    double* c = matrix + column * 4;
    c[0] = (c[0] - map[12] * c[3]) / map[0];
    c[1] = (c[1] - map[13] * c[3]) / map[5];
  }
}

// Takes the place of glLoadIdentity for code that draws in device coordinates of the whole
// picture. It works on the current matrix, so GL_PROJECTION must be selected first.
void CGLRenderer::LoadProjectionIdentity() {
  glLoadIdentity();
  if (g_tile.Active && !g_tile.MapIsIdentity) glMultMatrixd(g_tile.Map);
}

// Takes picture pixels: with a tile starting at Left = 1024, x = 1500 becomes 476 in the tile.
void CGLRenderer::SetScissor(int x, int y, int width, int height) {
  if (g_tile.Active) {
    x -= g_tile.Tile.Left;
    y -= g_tile.Tile.Bottom;
  }
  glScissor(x, y, width, height);
}

void CGLRenderer::SetViewport(const WindowRect& view) {
  const int width = view.right - view.left;
  const int height = view.bottom - view.top;
  if (!g_tile.Active) {
    glViewport(view.left, view.top, width, height);
  } else {
    const PictureTile& tile = g_tile.Tile;
    g_tile.PictureViewport[0] = view.left;
    g_tile.PictureViewport[1] = view.top;
    g_tile.PictureViewport[2] = width;
    g_tile.PictureViewport[3] = height;
    // GL gets the picture's own viewport moved onto the tile when it takes one that large; else
    // the tile with as wide a margin as it takes, so that geometry is clipped away from the
    // tile's edges (wide lines, stipples and points near an edge come out as in one piece).
    GLint largest[2] = {0, 0};
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, largest);
    if (tile.MaxViewportSide > 0)
      for (GLint& most : largest) most = std::min<GLint>(most, tile.MaxViewportSide);
    auto place = [](int start, int size, int tileStart, int tileSize, int most, int& glStart,
                    int& glSize) {
      // A viewport that fits is shifted whole. Otherwise the tile is centred in the largest one
      // allowed: a 1024 pixel tile with most = 4096 gets margin 1536, start -1536 and size 4096.
      // If most is below the tile size, the margin would turn negative, so the first branch is
      // taken then too.
      if (size <= most || most < tileSize) {
        glStart = start - tileStart;
        glSize = size;
      } else {
        const int margin = (most - tileSize) / 2;
        glStart = -margin;
        glSize = tileSize + 2 * margin;
      }
    };
    int x = 0, y = 0, w = 0, h = 0;
    place(view.left, width, tile.Left, tile.Width, largest[0], x, w);
    place(view.top, height, tile.Bottom, tile.Height, largest[1], y, h);
    glViewport(x, y, w, h);
    IdentityMatrix(g_tile.Map);
    if (w > 0 && h > 0) {
      // Scale and shift from picture to GL device coordinates. For a picture 10000 wide, a tile at
      // 2048, x = -1536 and w = 4096, the scale is 2.4414 and the shift (2 * -512 + 10000) / 4096
      // - 1 = 1.1914. Picture pixel 512, at -0.8976, then lands on -1, the left edge of GL's
      // viewport.
      g_tile.Map[0] = static_cast<double>(width) / w;
      g_tile.Map[5] = static_cast<double>(height) / h;
      g_tile.Map[12] = (2.0 * (view.left - (x + tile.Left)) + width) / w - 1.0;
      g_tile.Map[13] = (2.0 * (view.top - (y + tile.Bottom)) + height) / h - 1.0;
    }
    // A viewport that was merely shifted has equal sizes and zero offsets, so these exact
    // comparisons hold and the mapping steps are skipped.
    g_tile.MapIsIdentity = g_tile.Map[0] == 1.0 && g_tile.Map[5] == 1.0 &&
                           g_tile.Map[12] == 0.0 && g_tile.Map[13] == 0.0;
    // The saved projections were made with the previous map; SetupView stores new ones.
    g_tile.HaveProjections = false;
  }
  // An empty rectangle would make the aspect infinite and poison the projection.
  Aspect = height != 0 ? static_cast<float>(static_cast<double>(width) / height) : 1.0f;
}

// Multiplies onto the current matrix and uses Aspect, so SetViewport must have run for this view.
// In the parallel case the aspect widens left and right: -1 and 1 become -2 and 2 in a view twice
// as wide as high.
void CGLRenderer::SetProjection(const ProjectionParams& params) {
  if (params.Perspective != 0) {
    gluPerspective(params.Fovy, Aspect, params.Near, params.Far);
  } else {
    glOrtho(params.Left * Aspect, params.Right * Aspect, params.Bottom, params.Top, params.Near,
            params.Far);
  }
}

void CGLRenderer::SetupView(const WindowRect& view, const ProjectionParams& params) {
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  SetViewport(view);
  SetProjection(params);
  // The map has to act after the projection, so it is loaded first and the projection multiplied
  // onto it. The plain projection is saved beforehand because it cannot be recovered bit for bit
  // from the product.
  if (g_tile.Active && !g_tile.MapIsIdentity) {
    glGetDoublev(GL_PROJECTION_MATRIX, g_tile.PictureProjection);
    glLoadMatrixd(g_tile.Map);
    glMultMatrixd(g_tile.PictureProjection);
    glGetDoublev(GL_PROJECTION_MATRIX, g_tile.TileProjection);
    g_tile.HaveProjections = true;
  }
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
}

void CGLRenderer::CaptureMatrices() {
  glGetDoublev(GL_MODELVIEW_MATRIX, ModelViewMatrix);
  GetProjectionMatrix(ProjectionMatrix);
  GetViewport(Viewport);
}

// out receives left x, right x, bottom y and top y, taken at window depth 0, the near plane. A
// failure at the second corner leaves out[0] and out[3] already overwritten.
bool CGLRenderer::UnprojectRect(const WindowRect& view, double out[4]) {
  double z = 0.0;
  if (!Unproject(view.left, view.top, 0.0, out[0], out[3], z)) return false;
  return Unproject(view.right, view.bottom, 0.0, out[1], out[2], z);
}

// Refreshes the captured matrices on each call, so the result follows whatever view GL holds now.
// wy is counted from the bottom, as GL does.
bool CGLRenderer::Unproject(int wx, int wy, double wz, double& x, double& y, double& z) {
  CaptureMatrices();
  return gluUnProject(wx, wy, wz, ModelViewMatrix, ProjectionMatrix, Viewport, &x, &y, &z) ==
         GL_TRUE;
}

namespace {

// floor(v + 0.5) as an int; false for values no int can hold.
bool RoundToPixel(double v, int& out) {
  // Halves go up: 2.5 gives 3 and -2.5 gives -2. The range is tested before the cast because
  // converting a double that int cannot hold is undefined.
  const double r = std::floor(v + 0.5);
  if (!std::isfinite(r) || r < static_cast<double>(INT_MIN) || r > static_cast<double>(INT_MAX))
    return false;
  out = static_cast<int>(r);
  return true;
}

}  // namespace

// wx, wy and wz are assigned after both roundings succeed, so a false return leaves them
// untouched.
bool CGLRenderer::Project(double x, double y, double z, int& wx, int& wy, double& wz) {
  CaptureMatrices();
  double px = 0.0, py = 0.0, pz = 0.0;
  if (gluProject(x, y, z, ModelViewMatrix, ProjectionMatrix, Viewport, &px, &py, &pz) != GL_TRUE)
    return false;
  int rx = 0, ry = 0;
  if (!RoundToPixel(px, rx) || !RoundToPixel(py, ry)) return false;
  wx = rx;
  wy = ry;
  wz = pz;
  return true;
}

std::unique_ptr<RgbImage> CGLRenderer::LoadTextureImage(const char* name,
                                                        const std::string& directory) {
  return LoadTextureFile(name, directory);
}

bool CGLRenderer::UploadTexture(const RgbImage* image, GLuint& id, GLint magFilter,
                                GLint minFilter, GLint wrapS, GLint wrapT) {
  // Negative sides are refused before the casts below, which would turn them into huge sizes.
  if (image == nullptr || image->Width < 0 || image->Height < 0) return false;
  // glTexImage2D reads width * height * 3 bytes: never hand it a shorter block.
  if (image->Pixels.size() <
      static_cast<size_t>(image->Width) * static_cast<size_t>(image->Height) * 3)
    return false;

  glEnable(GL_TEXTURE_2D);
  // Rows are packed without padding. With GL's default alignment of 4, a row of 5 pixels, 15
  // bytes, would be read as 16 and skew the picture.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // An id of 0 gets a new texture name, which the caller then holds; another id has its image
  // replaced. The texture is left bound and GL_TEXTURE_2D enabled.
  if (id == 0) glGenTextures(1, &id);
  glBindTexture(GL_TEXTURE_2D, id);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrapS);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrapT);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, magFilter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, minFilter);
  glTexImage2D(GL_TEXTURE_2D, 0, 3, image->Width, image->Height, 0, GL_RGB, GL_UNSIGNED_BYTE,
               image->Pixels.data());
  return true;
}

void CGLRenderer::BuildFontBitmaps(IFontRasterizer& rasterizer, const LogFont& font,
                                   int dotsPerInch, GLuint base, const unsigned char* chars,
                                   int count) {
  if (count <= 0 || chars == nullptr || base == 0) return;
  std::unique_ptr<IFont> face = rasterizer.CreateFont(font, dotsPerInch);
  if (!face) return;

  // glBitmap unpacks its bits while the list is compiled, so the settings matter here and not when
  // the text is drawn. The push lets the pop at the end restore the caller's values.
  glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_LSB_FIRST, GL_FALSE);
  glPixelStorei(GL_UNPACK_SWAP_BYTES, GL_FALSE);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);

  // Mesa drops a glBitmap with a null pointer inside a display list, advance and all.
  static const GLubyte kEmpty[1] = {0};

  for (int i = 0; i < count; ++i) {
    const unsigned char c = chars[i];
    GlyphBitmap glyph;
    const bool haveGlyph = face->Glyph(c, glyph);

    // The list number is base plus the character code, matching the lookup in CallTextLists. A
    // character without a glyph gets an empty list: it draws nothing and does not advance.
    glNewList(base + c, GL_COMPILE);
    if (haveGlyph) {
      const size_t needed =
          static_cast<size_t>(glyph.RowBytes()) * static_cast<size_t>(glyph.BlackBoxY);
      const bool hasPicture =
          glyph.BlackBoxX > 0 && glyph.BlackBoxY > 0 && glyph.Bits.size() >= needed;
      // The picture's upper-left corner sits at pen + origin; glBitmap places its lower-left
      // corner at raster position - (xorig, yorig).
      if (hasPicture) {
        // With a picture 10 rows high and OriginY = 8, the vertical origin is 2, so two rows hang
        // below the pen position.
        glBitmap(glyph.BlackBoxX, glyph.BlackBoxY, static_cast<GLfloat>(-glyph.OriginX),
                 static_cast<GLfloat>(glyph.BlackBoxY - glyph.OriginY),
                 static_cast<GLfloat>(glyph.AdvanceX), static_cast<GLfloat>(glyph.AdvanceY),
                 glyph.Bits.data());
      } else {
        // A glyph without a picture, such as a space, still has to move the pen by its advance.
        glBitmap(0, 0, 0.0f, 0.0f, static_cast<GLfloat>(glyph.AdvanceX),
                 static_cast<GLfloat>(glyph.AdvanceY), kEmpty);
      }
    }
    glEndList();
  }

  glPopClientAttrib();
}

void CGLRenderer::CallTextLists(GLuint base, const char* text) {
  if (base == 0 || text == nullptr) return;
  glListBase(base);
  // Reading the text as unsigned bytes keeps codes above 127 from becoming negative list offsets.
  // The list base set above stays in force.
  glCallLists(static_cast<GLsizei>(std::strlen(text)), GL_UNSIGNED_BYTE, text);
}

// Does the projection in doubles without rounding, so SetRasterPos can keep fractions of a pixel.
// Unlike Project it leaves the captured members alone. After a range failure wx, wy and wz hold
// the computed values; after a failed w test they are untouched.
bool CGLRenderer::ProjectToWindow(double x, double y, double z, double& wx, double& wy,
                                  double& wz) {
  GLdouble modelView[16], projection[16];
  GLint viewport[4];
  glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
  GetProjectionMatrix(projection);
  GetViewport(viewport);
  const double point[4] = {x, y, z, 1.0};
  double eye[4], clip[4];
  for (int row = 0; row < 4; ++row) {
    eye[row] = 0.0;
    for (int k = 0; k < 4; ++k) eye[row] += modelView[k * 4 + row] * point[k];
  }
  for (int row = 0; row < 4; ++row) {
    clip[row] = 0.0;
    for (int k = 0; k < 4; ++k) clip[row] += projection[k * 4 + row] * eye[k];
  }
  const double w = clip[3];
  // Rejects points at or behind the eye, and NaN, before the division.
  if (!(w > 0.0)) return false;
  const double nx = clip[0] / w, ny = clip[1] / w, nz = clip[2] / w;
  constexpr double kFarOff = 1 << 24;
  wx = viewport[0] + (nx + 1.0) * viewport[2] * 0.5;
  wy = viewport[1] + (ny + 1.0) * viewport[3] * 0.5;
  wz = (nz + 1.0) * 0.5;
  // The depth must lie between the near and far planes, while the position may lie outside the
  // viewport: SetRasterPos handles that. The limit of 2^24 is also the range in which a float
  // holds whole pixels exactly.
  return std::isfinite(wx) && std::isfinite(wy) && nz >= -1.0 && nz <= 1.0 &&
         std::abs(wx) < kFarOff && std::abs(wy) < kFarOff;
}

// Sets a raster position that stays valid when the point is beside the viewport, so text starting
// outside can still show its visible part. Returns false for a point ProjectToWindow rejects or
// when no usable viewport area is left.
bool CGLRenderer::SetRasterPos(double x, double y, double z) {
  GLint viewport[4];
  GetViewport(viewport);
  double wx = 0.0, wy = 0.0, wz = 0.0;
  if (!ProjectToWindow(x, y, z, wx, wy, wz) || viewport[2] <= 0 || viewport[3] <= 0) {
    glRasterPos3d(x, y, z);  // invalid: nothing is drawn from it
    return false;
  }
  const double nz = wz * 2.0 - 1.0;
  double left = viewport[0], right = viewport[0] + viewport[2];
  double bottom = viewport[1], top = viewport[1] + viewport[3];
  if (g_tile.Active) {
    // A raster position is valid only inside GL's viewport: the tile's part of the picture.
    GLint tileView[4];
    glGetIntegerv(GL_VIEWPORT, tileView);
    // GL's viewport is in tile pixels; adding the tile's origin brings it into picture pixels,
    // where wx and wy are.
    left = std::max(left, static_cast<double>(tileView[0] + g_tile.Tile.Left));
    right = std::min(right, static_cast<double>(tileView[0] + tileView[2] + g_tile.Tile.Left));
    bottom = std::max(bottom, static_cast<double>(tileView[1] + g_tile.Tile.Bottom));
    top = std::min(top, static_cast<double>(tileView[1] + tileView[3] + g_tile.Tile.Bottom));
    // Below one pixel, left + 0.5 would exceed right - 0.5, and std::clamp requires its bounds in
    // order.
    if (right - left < 1.0 || top - bottom < 1.0) {
      glRasterPos3d(x, y, z);
      return false;
    }
  }
  // Inside the viewport by a pixel: the plain call, exactly as before.
  if (!g_tile.Active && wx >= left + 1.0 && wx <= right - 1.0 && wy >= bottom + 1.0 &&
      wy <= top - 1.0) {
    glRasterPos3d(x, y, z);
    return true;
  }
  // A valid position at the nearest pixel centre inside the viewport, at the point's depth, then
  // moved by a bitmap of no size: the position stays valid wherever the move takes it, and the
  // fragments of the bitmaps drawn from there are clipped like any others.
  const double anchorX = std::clamp(wx, left + 0.5, right - 0.5);
  const double anchorY = std::clamp(wy, bottom + 0.5, top - 0.5);
  GLint matrixMode = GL_MODELVIEW;
  glGetIntegerv(GL_MATRIX_MODE, &matrixMode);
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  // Brings in the tile's map, so the device coordinates below can refer to the whole picture.
  LoadProjectionIdentity();
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  // With the modelview at identity these are device coordinates: anchor 0.5 in a viewport 100 wide
  // starting at 0 gives -0.99.
  glRasterPos3d((anchorX - viewport[0]) * 2.0 / viewport[2] - 1.0,
                (anchorY - viewport[1]) * 2.0 / viewport[3] - 1.0, nz);
  // The raster position is already stored in window coordinates, so restoring the matrices does
  // not move it.
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(matrixMode);
  static const GLubyte kEmpty[1] = {0};
  glBitmap(0, 0, 0.0f, 0.0f, static_cast<GLfloat>(wx - anchorX), static_cast<GLfloat>(wy - anchorY),
           kEmpty);
  return true;
}

// With these stages off, fragments keep the colour given by glColor, and flat shading gives a
// whole primitive the colour of one vertex. The previous state is not saved, so a caller that
// needs it must restore it.
void CGLRenderer::SetFlatPickState() {
  glDisable(GL_BLEND);
  glDisable(GL_DITHER);
  glDisable(GL_FOG);
  glDisable(GL_LIGHTING);
  glDisable(GL_TEXTURE_1D);
  glDisable(GL_TEXTURE_2D);
  glShadeModel(GL_FLAT);
}
