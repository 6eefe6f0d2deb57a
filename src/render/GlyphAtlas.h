// Anti-aliased text: every glyph of one font at one size is rasterised once, with its grey-level
// coverage, into one alpha texture; a display list per character draws its glyph as a textured
// quad at the pen and moves the pen by its advance, so text is drawn with one call of the lists
// as before. Quads are blended with what lies below and clipped like any other geometry.
#pragma once

#include <GL/gl.h>

#include <array>

class IFont;

class CGlyphAtlas {
 public:
  CGlyphAtlas() = default;
  CGlyphAtlas(const CGlyphAtlas&) = delete;
  CGlyphAtlas& operator=(const CGlyphAtlas&) = delete;

  // Rasterises the glyphs of character codes 1 to 255 into the texture (the current context's).
  // False, and nothing kept, when the glyphs do not fit into the largest texture the GL offers.
  bool Build(const IFont& font);
  bool IsBuilt() const { return Texture != 0; }
  // Compiles list base + c for each of the characters: the glyph's quad, then the pen's advance.
  void CompileLists(GLuint base, const unsigned char* chars, int count) const;
  // Draws text with the lists of base, the pen starting where a raster position at the scene
  // point (x, y, z) would put it, in the current colour. picking: the glyphs' boxes solid, without
  // texture or blending, so only pick colours are written.
  void DrawText(GLuint base, const char* text, double x, double y, double z, bool picking) const;
  // Deletes the texture; the context it was made in must be current.
  void Release();
  // Forgets the texture without deleting it (its context is gone).
  void Forget();

 private:
  struct Cell {
    int X = 0, Y = 0, Width = 0, Height = 0;
    int OriginX = 0, OriginY = 0, AdvanceX = 0, AdvanceY = 0;
    bool Present = false;
  };
  std::array<Cell, 256> Cells{};
  GLuint Texture = 0;
  int TextureWidth = 0;
  int TextureHeight = 0;
};
