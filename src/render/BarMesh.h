// One bar shape as vertex data for a series group's arrays: the same walls and bevelled cap that
// the bar's display lists hold, cut into triangles, in the shape's own units. A group places the
// shape once per bar (CBarBatch); the bars of a series share one shape.
#pragma once

#include <cstdint>
#include <vector>

// What a vertex of the shape belongs to; it decides how the vertex is placed on a bar.
enum class BarVertexPart : uint8_t {
  Wall,      // y: 0 at the foot, 1 at the top of the side wall
  CapRing,   // y: height above the cap's base
  CapApex,   // the middle of the top; y: the cap height
  PlainTop,  // the flat top of a plain box at y 1, with its own texture coordinates
};

struct CBarMesh {
  // A bevelled shape (steps 0..100, cut down beyond) or, with plain, a square box whose walls
  // and top are one unit high. False (and an empty mesh) for a width that is no width.
  // cornerSteps: the steps of the cross-section's rounded corners, up to steps (negative: steps).
  bool Build(float width, float horizontalBevel, float verticalBevel, int steps, bool plain,
             int cornerSteps = -1);
  size_t VertexCount() const { return Part.size(); }
  // The same triangles with every vertex that differs only in normal or texture coordinates
  // merged (a plain box: 8 vertices instead of 24): what a pick pass draws in one flat colour.
  void BuildOutline(const CBarMesh& shape);
  // A plain box's triangles over its merged corners, for flat shading: each face's triangles end
  // in a corner of its own, which carries the face's normal (GL colours a flat-shaded triangle
  // from its last vertex). Lit by lights that shade a flat face evenly, it draws what the shape
  // draws from a third of the vertices. False for a shape that is not a plain box.
  bool BuildFlat(const CBarMesh& shape);

  bool Plain = false;
  bool FlatShaded = false;  // made by BuildFlat: to be drawn with flat shading
  float Width = 0.0f;
  float CapHeight = 0.0f;  // the bevel height the cap rises above its base
  std::vector<float> Position;  // x, y, z per vertex (y as the part says)
  std::vector<float> Normal;    // x, y, z per vertex
  std::vector<float> TexS;      // s per vertex
  std::vector<float> TexT;      // walls: 0 or 1 (times minus the side height); cap: y; top: t
  std::vector<BarVertexPart> Part;
  std::vector<uint32_t> Index;  // triangles
  // The indices of the walls come first; the cap's start here (a bar lower than its bevel draws
  // only the cap).
  size_t CapIndexStart = 0;
  size_t CapVertexStart = 0;
};
