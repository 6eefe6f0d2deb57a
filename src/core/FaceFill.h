// Face fills: how a node's fill settings (colour switch, two colours, fill style code,
// transparency, texture, tiling) become one smooth-shaded, textured triangle fan over nine points
// of a face: the corners, the edge midpoints and the centre.
#pragma once

#include "render/Point3.h"

class CChartNode;
struct FaceShade;

// The nine points of a face, rows from top to bottom.
enum FacePoint : int {
  kFaceTL = 0,
  kFaceTM,
  kFaceTR,
  kFaceLM,
  kFaceC,
  kFaceRM,
  kFaceBL,
  kFaceBM,
  kFaceBR,
  kFacePointCount
};

// Fill style code of a single colour; others are shading + 10 x (variant - 1), shading 1
// horizontal, 2 vertical, 3 diagonal up, 4 diagonal down, 5 from corner, 6 from centre, variant 1
// to 4.
constexpr int kFillSolid = 40;

// The colours of the nine points (TL, TM, TR, LM, C, RM, BL, BM, BR) for the node's fill style;
// a code outside the table gives black everywhere.
void ComputeFaceColours(const CChartNode& node, float colours[kFacePointCount][3]);

// The node's fill style over its two colours as a shade grid, for shapes that colour their own
// vertices (pie slices, spheres): the colours as they are stored (a data element keeps white for a
// picture without colours), with the given opacity.
void ComputeFaceShade(const CChartNode& node, float alpha, FaceShade& shade);

// A picture shown without colours, as data series used to store it: a texture with a black colour.
// Under GL_MODULATE black hides the picture, so such a look is drawn in white (as texture-only
// looks are stored now).
bool IsBlackTextureOnlyLook(int texture, const float colour[3]);

// Fills the node's scene rectangle at depth z. Tiled textures follow scene coordinates, so
// neighbouring flat faces continue one pattern. Binds the node's texture itself.
void DrawFlatFace(const CChartNode& node, double z);

// What DrawFlatFace(node, z) would show, done by clearing instead, when that gives the same
// pixels: a face of one colour, no texture, lighting or blending, flat towards the eye, covering
// every pixel the scissor box lets through, drawn first after the depth buffer was cleared. The
// colour and depth buffers in the scissor box then take the face's colour and depth. False (and
// nothing done) otherwise. Filling a large face costs far more than clearing it.
bool ClearForFlatFace(const CChartNode& node, double z);

// Fills the quadrilateral P1 (top left), P2 (top right), P3 (bottom right), P0 (bottom left). A
// tiled texture starts at P0. Uses the texture the element bound before drawing.
void DrawQuadFace(const CChartNode& node, const Point3& p0, const Point3& p1, const Point3& p2,
                  const Point3& p3);
