#include "render/GlyphAtlas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "platform/FontRasterizer.h"
#include "render/GLRenderer.h"

namespace {

int PowerOfTwoAtLeast(int n) {
  int p = 1;
  while (p < n && p < (1 << 30)) p *= 2;
  return p;
}

}  // namespace

bool CGlyphAtlas::Build(const IFont& font) {
  std::vector<GlyphCoverage> glyphs(256);
  std::array<Cell, 256> cells{};
  long long area = 0;
  int widest = 1;
  for (int c = 1; c < 256; ++c) {
    GlyphCoverage& glyph = glyphs[c];
    if (!font.Coverage(static_cast<unsigned char>(c), glyph)) continue;
    Cell& cell = cells[c];
    cell.Present = true;
    cell.OriginX = glyph.OriginX;
    cell.OriginY = glyph.OriginY;
    cell.AdvanceX = glyph.AdvanceX;
    cell.AdvanceY = glyph.AdvanceY;
    const bool picture = glyph.Width > 0 && glyph.Height > 0 &&
                         glyph.Alpha.size() >= static_cast<size_t>(glyph.Width) * glyph.Height;
    if (!picture) continue;
    cell.Width = glyph.Width;
    cell.Height = glyph.Height;
    area += static_cast<long long>(glyph.Width + 1) * (glyph.Height + 1);
    widest = std::max(widest, glyph.Width + 1);
  }

  GLint largest = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &largest);
  if (largest <= 0) largest = 1024;
  // Rows of glyphs (one pixel apart, so nearest sampling never reads a neighbour) in a square-ish
  // power-of-two texture.
  int width = 64;
  while (width < widest || static_cast<long long>(width) * width < area) width *= 2;
  if (width > largest) return false;
  int x = 0, y = 0, rowHeight = 0;
  for (Cell& cell : cells) {
    if (cell.Width == 0) continue;
    if (x + cell.Width + 1 > width) {
      x = 0;
      y += rowHeight + 1;
      rowHeight = 0;
    }
    cell.X = x;
    cell.Y = y;
    x += cell.Width + 1;
    rowHeight = std::max(rowHeight, cell.Height);
  }
  const int height = PowerOfTwoAtLeast(std::max(y + rowHeight + 1, 1));
  if (height > largest) return false;

  // Texture rows run top-down like the glyphs' rows: row Y of the texture is t = Y / height.
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height, 0);
  for (int c = 1; c < 256; ++c) {
    const Cell& cell = cells[c];
    if (cell.Width == 0) continue;
    for (int row = 0; row < cell.Height; ++row)
      std::memcpy(&pixels[static_cast<size_t>(cell.Y + row) * width + cell.X],
                  &glyphs[c].Alpha[static_cast<size_t>(row) * cell.Width], cell.Width);
  }

  Cells = cells;
  TextureWidth = width;
  TextureHeight = height;
  Sheet = std::move(pixels);
  if (Upload()) return true;
  Sheet.clear();
  Cells = {};
  TextureWidth = TextureHeight = 0;
  return false;
}

bool CGlyphAtlas::Upload() {
  if (Sheet.empty()) return false;
  if (Texture == 0) glGenTextures(1, &Texture);
  if (Texture == 0) return false;
  glPushAttrib(GL_TEXTURE_BIT);
  glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glPixelStorei(GL_UNPACK_SKIP_ROWS, 0);
  glPixelStorei(GL_UNPACK_SKIP_PIXELS, 0);
  glBindTexture(GL_TEXTURE_2D, Texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_ALPHA8, TextureWidth, TextureHeight, 0, GL_ALPHA,
               GL_UNSIGNED_BYTE, Sheet.data());
  glPopClientAttrib();
  glPopAttrib();
  return true;
}

void CGlyphAtlas::EmitQuad(const Cell& cell, int penX, int penY) const {
  const float u0 = static_cast<float>(cell.X) / TextureWidth;
  const float u1 = static_cast<float>(cell.X + cell.Width) / TextureWidth;
  const float v0 = static_cast<float>(cell.Y) / TextureHeight;
  const float v1 = static_cast<float>(cell.Y + cell.Height) / TextureHeight;
  const int left = penX + cell.OriginX, right = left + cell.Width;
  const int top = penY + cell.OriginY, bottom = top - cell.Height;
  glTexCoord2f(u0, v1);
  glVertex2i(left, bottom);
  glTexCoord2f(u1, v1);
  glVertex2i(right, bottom);
  glTexCoord2f(u1, v0);
  glVertex2i(right, top);
  glTexCoord2f(u0, v0);
  glVertex2i(left, top);
}

void CGlyphAtlas::CompileLists(GLuint base, const unsigned char* chars, int count) const {
  if (base == 0 || chars == nullptr || !IsBuilt()) return;
  for (int i = 0; i < count; ++i) {
    const Cell& cell = Cells[chars[i]];
    glNewList(base + chars[i], GL_COMPILE);
    if (cell.Width > 0 && cell.Height > 0) {
      glBegin(GL_QUADS);
      EmitQuad(cell, 0, 0);
      glEnd();
    }
    if (cell.Present)
      glTranslatef(static_cast<GLfloat>(cell.AdvanceX), static_cast<GLfloat>(cell.AdvanceY), 0.0f);
    glEndList();
  }
}

void CGlyphAtlas::DrawText(GLuint base, const char* text, double x, double y, double z,
                           bool picking) const {
  if (base == 0 || text == nullptr || *text == '\0' || !IsBuilt()) return;
  double wx = 0.0, wy = 0.0, wz = 0.0;
  if (!CGLRenderer::ProjectToWindow(x, y, z, wx, wy, wz)) return;
  GLint viewport[4] = {};
  CGLRenderer::GetViewport(viewport);

  glPushAttrib(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_TEXTURE_BIT | GL_TRANSFORM_BIT);
  // Window pixels, and the depth the raster position would have had: z_eye = -depth maps to
  // that depth under this projection. The pen starts on the pixel a bitmap would start on.
  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  CGLRenderer::LoadProjectionIdentity();
  glOrtho(viewport[0], viewport[0] + viewport[2], viewport[1], viewport[1] + viewport[3], 0.0, 1.0);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  // A point computed to lie on a pixel corner may come out a hair below it (-25.0000001): it
  // counts as on the corner, as GL's single-precision raster position has it.
  constexpr double kOnCorner = 1e-4;
  glTranslated(std::floor(wx + kOnCorner), std::floor(wy + kOnCorner), -wz);

  glDisable(GL_LIGHTING);
  glDisable(GL_CULL_FACE);
  if (picking) {
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
  } else {
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, Texture);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Uncovered texels write nothing, not even depth.
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.0f);
  }
  // The run's quads in one draw, the pen moved on the CPU: a list per glyph would be a draw and a
  // matrix change per glyph. The pen and the corners are whole pixels, so the vertices are those
  // the lists have.
  glBegin(GL_QUADS);
  int penX = 0, penY = 0;
  for (const char* p = text; *p != '\0'; ++p) {
    const Cell& cell = Cells[static_cast<unsigned char>(*p)];
    if (cell.Width > 0 && cell.Height > 0) EmitQuad(cell, penX, penY);
    if (cell.Present) {
      penX += cell.AdvanceX;
      penY += cell.AdvanceY;
    }
  }
  glEnd();

  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glPopAttrib();
}

void CGlyphAtlas::Release() {
  if (Texture != 0) glDeleteTextures(1, &Texture);
  Forget();
}

void CGlyphAtlas::Forget() { Texture = 0; }

// ---- The cache of a context ---------------------------------------------------------------------

std::shared_ptr<const CGlyphAtlas> CGlyphAtlasCache::Find(const LogFont& request, int dotsPerInch,
                                                          const IFontRasterizer* rasterizer,
                                                          const IFont& font) {
  for (Entry& entry : Entries)
    if (entry.Request == request && entry.DotsPerInch == dotsPerInch &&
        entry.Rasterizer == rasterizer) {
      // Made in a context before this one: the sheet goes into this context's texture.
      if (entry.Atlas != nullptr && !entry.Atlas->IsBuilt() && !entry.Atlas->Upload())
        entry.Atlas.reset();
      return entry.Atlas;
    }
  // Fonts that went out of use (a text fitted to a new size, a font changed) give their
  // textures back.
  std::erase_if(Entries, [](Entry& entry) {
    if (entry.Atlas != nullptr && entry.Atlas.use_count() > 1) return false;
    if (entry.Atlas != nullptr) entry.Atlas->Release();
    return true;
  });
  Entry entry;
  entry.Request = request;
  entry.DotsPerInch = dotsPerInch;
  entry.Rasterizer = rasterizer;
  entry.Atlas = std::make_shared<CGlyphAtlas>();
  if (!entry.Atlas->Build(font)) {
    entry.Atlas->Release();
    entry.Atlas.reset();
  }
  Entries.push_back(entry);
  return entry.Atlas;
}

int CGlyphAtlasCache::Count() const {
  int count = 0;
  for (const Entry& entry : Entries) count += entry.Atlas != nullptr ? 1 : 0;
  return count;
}

void CGlyphAtlasCache::Release() {
  for (Entry& entry : Entries)
    if (entry.Atlas != nullptr) entry.Atlas->Release();
}

void CGlyphAtlasCache::Forget() {
  for (Entry& entry : Entries)
    if (entry.Atlas != nullptr) entry.Atlas->Forget();
}
