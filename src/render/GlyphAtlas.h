// Anti-aliased text: every glyph of one font at one size is rasterised once, with its grey-level
// coverage, into one alpha texture; a display list per character draws its glyph as a textured
// quad at the pen and moves the pen by its advance, so text is drawn with one call of the lists
// as before. Quads are blended with what lies below and clipped like any other geometry.
#pragma once

#include <GL/gl.h>

#include <array>
#include <memory>
#include <vector>

#include "platform/LogFont.h"

class IFont;
class IFontRasterizer;

class CGlyphAtlas {
 public:
  CGlyphAtlas() = default;
  CGlyphAtlas(const CGlyphAtlas&) = delete;
  CGlyphAtlas& operator=(const CGlyphAtlas&) = delete;

  // Rasterises the glyphs of character codes 1 to 255 into a sheet and the sheet into the texture
  // (the current context's). False, and nothing kept, when the glyphs do not fit into the
  // largest texture the GL offers.
  bool Build(const IFont& font);
  // Makes the texture again from the kept sheet in the current context (after Release or Forget:
  // another context, or this one again, draws the font without rasterising it again).
  bool Upload();
  bool IsBuilt() const { return Texture != 0; }
  // Compiles list base + c for each of the characters: the glyph's quad, then the pen's advance.
  void CompileLists(GLuint base, const unsigned char* chars, int count) const;
  // Draws text with the lists of base, the pen starting where a raster position at the scene
  // point (x, y, z) would put it, in the current colour. picking: the glyphs' boxes solid, without
  // texture or blending, so only pick colours are written.
  void DrawText(GLuint base, const char* text, double x, double y, double z, bool picking) const;
  // Deletes the texture (the context it was made in must be current); the sheet stays.
  void Release();
  // Forgets the texture without deleting it (its context is gone); the sheet stays.
  void Forget();

 private:
  struct Cell {
    int X = 0, Y = 0, Width = 0, Height = 0;
    int OriginX = 0, OriginY = 0, AdvanceX = 0, AdvanceY = 0;
    bool Present = false;
  };
  // The glyph's textured quad with the pen at (penX, penY), between glBegin(GL_QUADS) and glEnd.
  void EmitQuad(const Cell& cell, int penX, int penY) const;
  std::array<Cell, 256> Cells{};
  std::vector<uint8_t> Sheet;  // the glyphs' coverage, TextureWidth x TextureHeight, top row first
  GLuint Texture = 0;
  int TextureWidth = 0;
  int TextureHeight = 0;
};

// The atlases of a window: glyphs are rasterised once per font, size and resolution, and text
// elements drawing in the same font share one texture (each keeps its own lists). The cache
// belongs to the window's texture table; its textures go with the context's objects, its sheets
// stay, so the window's next context (an export's, its own again) only uploads them.
class CGlyphAtlasCache {
 public:
  CGlyphAtlasCache() = default;
  CGlyphAtlasCache(const CGlyphAtlasCache&) = delete;
  CGlyphAtlasCache& operator=(const CGlyphAtlasCache&) = delete;

  // The atlas of the font that rasterizer made from request at dotsPerInch, made now when there
  // is none; null when its glyphs do not fit a texture. Atlases nobody holds any more are
  // deleted on the way (the context must be current).
  std::shared_ptr<const CGlyphAtlas> Find(const LogFont& request, int dotsPerInch,
                                          const IFontRasterizer* rasterizer, const IFont& font);
  // Atlases held (one per font, size and resolution in use).
  int Count() const;
  // Deletes the textures (their context must be current); atlases draw nothing until they are
  // found again.
  void Release();
  // Forgets the textures without deleting them (their context is gone or no longer current).
  void Forget();

 private:
  struct Entry {
    LogFont Request;
    int DotsPerInch = 0;
    const IFontRasterizer* Rasterizer = nullptr;
    std::shared_ptr<CGlyphAtlas> Atlas;  // null: the font's glyphs did not fit
  };
  std::vector<Entry> Entries;
};
