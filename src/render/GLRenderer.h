// The object through which the chart code talks to OpenGL about everything that is not element
// geometry: pixel format, per-context scene state, light, viewport and projection, conversion
// between scene space and window pixels, textures and bitmap-font display lists. Every operation
// acts on the GL context current on the calling thread.
#pragma once

#include <GL/gl.h>

#include <cstdint>
#include <memory>
#include <string>

#include "render/Colors.h"
#include "render/RgbImage.h"

class IGLSurface;
class IFontRasterizer;
struct LogFont;
struct FaceShade;

// Drawing modes. A renderer can draw with GL in modes 1 and 3.
constexpr int kDrawingModeGL = 3;

class CRenderer {
 public:
  explicit CRenderer(int drawingMode) : DrawingMode(drawingMode) {}
  virtual ~CRenderer();

  bool IsGLCapable() const { return DrawingMode == 1 || DrawingMode == 3; }

  int DrawingMode;
};

// The view volume of a chart. Left and right are given for a square viewport; the orthographic
// projection widens them by the viewport's aspect ratio.
struct ProjectionParams {
  float Left = -3.0f;
  float Right = 3.0f;
  float Bottom = -3.0f;
  float Top = 3.0f;
  float Near = 1.0f;
  float Far = 10.0f;
  float Fovy = 60.0f;
  int32_t Perspective = 0;  // non-zero: perspective projection
};

// A picture larger than one surface is drawn in tiles: the whole scene is drawn once per tile
// into a surface that holds that part of the picture. While a tile is set, the chart code sees
// the whole picture: viewports are given, and viewport and projection read back, in the
// picture's pixels (GetViewport, GetProjectionMatrix), and only GL sees the tile's.
struct PictureTile {
  int Left = 0, Bottom = 0;   // the surface's lower-left pixel in the picture (y upward)
  int Width = 0, Height = 0;  // of the surface
  int MaxViewportSide = 0;    // the largest viewport to give GL; 0: GL's own limit
};

// View rectangles are WindowRect values holding x0, y0, x1, y1 (in left, top, right, bottom) in
// window pixels with y counted upward from the bottom of the window.
class CGLRenderer : public CRenderer {
 public:
  CGLRenderer();
  ~CGLRenderer() override;

  // Chooses and sets a pixel format on the surface: colour depth of the device (at least 16
  // unless keepDeviceDepth), 16 depth bits. Failures are shown in a message box.
  bool SetupPixelFormat(IGLSurface* surface, bool keepDeviceDepth, uint32_t flags);
  int InitScene();
  // Null arguments take the defaults: grey ambient and diffuse, white specular, directional
  // light from (-0.3, 0, 1).
  void SetLight(GLenum light, const float* ambient, const float* diffuse, const float* specular,
                const float* position);
  void SetViewport(const WindowRect& view);
  // Multiplies onto the current matrix.
  void SetProjection(const ProjectionParams& params);
  void SetupView(const WindowRect& view, const ProjectionParams& params);
  void CaptureMatrices();
  // out = {ax, bx, by, ay} for the corners (x0, y0) -> (ax, ay) and (x1, y1) -> (bx, by) on the
  // near plane: left, right, bottom, top when the upper-left corner comes first.
  bool UnprojectRect(const WindowRect& view, double out[4]);
  bool Unproject(int wx, int wy, double wz, double& x, double& y, double& z);
  // Window position rounded half up; false (outputs untouched) when the point cannot be projected.
  bool Project(double x, double y, double z, int& wx, int& wy, double& wz);

  // Textures.
  std::unique_ptr<RgbImage> LoadTextureImage(const char* name, const std::string& directory = "");
  // Uploads into texture id (generated when 0). False for a missing or inconsistent image.
  bool UploadTexture(const RgbImage* image, GLuint& id, GLint magFilter, GLint minFilter,
                     GLint wrapS, GLint wrapT);

  // Bitmap fonts: display list base + c draws character c at the raster position and advances it.
  void BuildFontBitmaps(IFontRasterizer& rasterizer, const LogFont& font, int dotsPerInch,
                        GLuint base, const unsigned char* chars, int count);
  static void CallTextLists(GLuint base, const char* text);
  // Sets the raster position at the scene point like glRasterPos3d, but a point outside the
  // viewport still gives a valid position, so a bitmap string starting there is clipped at the
  // window's edge instead of vanishing whole. False when the point is behind the viewer, beyond
  // the near or far plane or far off any surface: the position is then invalid and text drawn
  // from it shows nothing, as with glRasterPos.
  static bool SetRasterPos(double x, double y, double z);
  // State of a pick pass: flat, unlit, untextured, unblended colours, read back exactly.
  static void SetFlatPickState();
  // Window coordinates (depth 0..1) of the scene point under the current matrices and viewport,
  // as GL computes them for a raster position. False when the point is behind the viewer, beyond
  // the near or far plane or far off any surface.
  static bool ProjectToWindow(double x, double y, double z, double& wx, double& wy, double& wz);

  // Null ends tiling. The viewport must be set anew (SetupView) after a tile is set.
  static void SetPictureTile(const PictureTile* tile);
  static bool IsTiling();
  // The viewport and projection as the whole picture has them (GL's own without a tile).
  static void GetViewport(GLint viewport[4]);
  static void GetProjectionMatrix(double matrix[16]);
  // Replaces the projection by what stands for the identity in the picture's window pixels:
  // the identity, or while tiling the mapping of the picture's viewport onto the tile.
  static void LoadProjectionIdentity();
  // glScissor with the rectangle in the picture's pixels.
  static void SetScissor(int x, int y, int width, int height);

  // Bevelled bar and pie-slice display lists (defined with the geometry code). A bar's lists are
  // built once for one height and drawn at any value; DrawBar's capHeight must be the bevel height
  // the lists were built with (BarCapHeight). A pie slice is built for its own sweep.
  static float BarCapHeight(float width, float verticalBevel, int bevelSteps);
  void BuildBarLists(int sideList, int capList, float height, float width, float horizontalBevel,
                     float verticalBevel, int bevelSteps);
  // A bar a few pixels wide, where rounding cannot be seen, as a plain square box one unit high in
  // sideList (capList is left empty), drawn with DrawPlainBar in one call and few vertices.
  void BuildPlainBarLists(int sideList, int capList, float width);
  void DrawPlainBar(int sideList, int textureId, double value, double scale, double x, double y,
                    double z);
  void DrawBar(int sideList, int capList, int textureId, float builtHeight, float capHeight,
               double value, double scale, double x, double y, double z);
  void BuildPieSliceLists(int listA, int listB, float radius, float height, float bevelFraction,
                          int bevelSteps, int arcPoints, float sweepAngle);
  void DrawPieSlice(int listA, int listB, int textureA, int textureB, double verticalScale,
                    double x, double y, double z, bool skipColor, float r, float g, float b,
                    bool skipScale);
  // The slice DrawPieSlice draws from the lists of BuildPieSliceLists, drawn straight with every
  // vertex coloured from shade (a gradient, or a colour with its opacity).
  void DrawShadedPieSlice(float radius, float height, float bevelFraction, int bevelSteps,
                          int arcPoints, float sweepAngle, int textureA, int textureB,
                          double verticalScale, double x, double y, double z, bool skipScale,
                          const FaceShade& shade);

  float Aspect = 1.0f;
  float ClearColor[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  double ModelViewMatrix[16] = {};
  double ProjectionMatrix[16] = {};
  GLint Viewport[4] = {};
};
