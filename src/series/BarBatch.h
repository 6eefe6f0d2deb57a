// The bars of one series group as a few vertex arrays: each bar places its series' shape
// (CBarMesh) during the group's layout, and the group draws all of them at the end of the pass,
// one glDrawElements per texture, setting GL state once. The arrays are kept across frames: a
// bar that looks as it did in the last pass keeps its vertices, a changed one rewrites only its
// own slice, and only a change of the bars' order, shapes or textures rebuilds them. Picking has
// arrays of its own: each shape's outline (its vertices merged where only normals or texture
// coordinates told them apart) in the pick colour, as bytes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "render/BarMesh.h"

// Everything that decides a bar's vertices.
struct BarInstance {
  const CBarMesh* Mesh = nullptr;
  double X = 0.0, Y = 0.0, Z = 0.0;
  double Scale = 1.0;  // width of the shape's unit
  double Value = 0.0;  // height, negative below the base
  float BuiltHeight = 1.0f;  // the height the texture coordinates were laid out for
  float SideHeight = 1.0f;   // the wall's height in the shape's units
  float Bottom[4] = {1.0f, 1.0f, 1.0f, 1.0f};  // colour at the foot (RGBA)
  float Top[4] = {1.0f, 1.0f, 1.0f, 1.0f};     // colour at the top
  int32_t Texture = 0;
  bool Transparent = false;

  bool operator==(const BarInstance&) const = default;
};

class CBarBatch {
 public:
  // The shape shared by bars of these settings (made on first use, kept across passes); null for
  // a width that is no width. cornerSteps as CBarMesh::Build takes them.
  const CBarMesh* Mesh(float width, float horizontalBevel, float verticalBevel, int steps,
                       bool plain, int cornerSteps = -1);

  // A layout pass starts; bars are added in the order the layout places them. facesLitEvenly:
  // the lights shade every point of a flat face alike (directional lights, no local viewer), so
  // plain boxes in one colour can be drawn flat-shaded from their merged corners.
  void Begin(bool picking, bool facesLitEvenly = false);
  // Whether GL's current lighting shades every point of a flat face alike.
  static bool FacesLitEvenly();
  void Add(const BarInstance& bar);
  // Draws the pass's bars with the current matrix: opaque ones first, grouped by texture, then the
  // transparent ones blended. texturesOff: textures are not shown (the chart's switch).
  // The draw is recorded in a display list (newList gives one; 0 draws straight) that later
  // passes replay while the arrays stay as they are: the driver then no longer copies every
  // vertex in each frame. A pass that changed the arrays draws them straight; the next pass
  // that leaves them alone records them and gives their vertices back (the list holds a copy;
  // a later change writes them all again).
  void Draw(bool texturesOff, const std::function<uint32_t()>& newList = {});
  // The lists went with the context they were made in: the next draw starts afresh.
  void Reset();
  // Deletes the lists (in the context they were made in).
  void DeleteLists();
  bool IsPicking() const { return Picking; }

 private:
  struct Run {
    int32_t Texture = 0;
    bool Transparent = false;
    bool Mirrored = false;  // hangs below the base: the shape's faces wind the other way
    bool Flat = false;      // flat-shaded shapes (CBarMesh::BuildFlat)
    uint32_t FirstIndex = 0;
    uint32_t IndexCount = 0;
    uint32_t FirstBar = 0;  // position in Order
    uint32_t BarCount = 0;
  };
  // One set of arrays: the painted bars or the picked ones.
  struct Layer {
    std::vector<BarInstance> Pending;  // this pass
    std::vector<BarInstance> Built;    // what the arrays hold, in pass order
    std::vector<uint32_t> FirstVertex;  // per bar in pass order
    std::vector<uint32_t> Order;        // array order: indices into the pass
    std::vector<float> Positions, Normals, TexCoords, Colors;
    std::vector<uint8_t> PickColors;  // RGBA bytes: exact ids
    std::vector<uint32_t> Indices;
    std::vector<uint32_t> FirstIndex;  // per bar in pass order
    std::vector<float> Bounds;  // picking: per bar in pass order, x, y, z low then high
    std::vector<Run> Runs;
    uint32_t List = 0;          // the recorded draw, 0 when none
    bool ListCurrent = false;   // it draws what the arrays hold now
    bool ListTexturesOff = false;
    bool Released = false;  // the vertex arrays were given back once the list held them
  };
  void Submit(const Layer& layer, bool texturesOff) const;
  // Gives back the painted arrays' vertices once a list holds their draw.
  static void ReleaseVertices(Layer& layer);
  static void CullHiddenFaces(const Run& run);
  static bool Mirrored(const BarInstance& bar) { return bar.Value < 0.0; }
  static bool Flat(const BarInstance& bar) { return bar.Mesh->FlatShaded; }

  // Picking draws only the bars that can reach the scissor box (the pick's few pixels); false
  // without a scissor box.
  bool SubmitPicksInBox(const Layer& layer);

  void Rebuild(Layer& layer);
  // Writes bar `index` of the pass into the arrays.
  void WriteBar(Layer& layer, size_t index);
  // Whether the pass holds the same bars, shapes and textures as the arrays (only the vertices
  // of some bars need rewriting).
  static bool SameStructure(const Layer& layer);

  struct MeshEntry {
    float Width, HorizontalBevel, VerticalBevel;
    int Steps;
    bool Plain;
    int CornerSteps;
    std::unique_ptr<CBarMesh> Shape;
    std::unique_ptr<CBarMesh> Outline;  // made on the first pick pass
    std::unique_ptr<CBarMesh> Flat;     // made on first use; empty when the shape has none
  };
  // The entry of one of this batch's shapes; null for another shape.
  MeshEntry* EntryOf(const CBarMesh* shape);
  const CBarMesh* OutlineOf(const CBarMesh* shape);
  // The flat-shaded form of a plain box (the shape itself for a shape that has none).
  const CBarMesh* FlatOf(const CBarMesh* shape);
  std::vector<MeshEntry> Meshes;
  size_t LastMesh = 0;
  Layer Layers[2];
  std::vector<uint32_t> PickIndices;  // scratch of SubmitPicksInBox, kept across picks
  bool Picking = false;
  bool LitEvenly = false;
};
