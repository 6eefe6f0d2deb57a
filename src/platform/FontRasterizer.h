// Fonts: what the chart code needs of the platform's text machinery. Implemented once with
// fontconfig + FreeType (FreeTypeRasterizer) and shared by both backends.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/LogFont.h"

struct TextMetrics {
  int Height = 0;  // ascent + descent
  int Ascent = 0;
  int Descent = 0;
  int InternalLeading = 0;
  int ExternalLeading = 0;
  int AveCharWidth = 0;
  int MaxCharWidth = 0;
};

struct TextSize {
  int cx = 0;
  int cy = 0;
};

// One glyph as a 1-bit picture for glBitmap: rows bottom-up, (BlackBoxX + 7) / 8 bytes per row,
// most significant bit first. OriginX/OriginY place the picture's upper-left corner relative to the
// pen position (x right, y up); AdvanceX moves the pen.
struct GlyphBitmap {
  int BlackBoxX = 0;
  int BlackBoxY = 0;
  int OriginX = 0;
  int OriginY = 0;
  int AdvanceX = 0;
  int AdvanceY = 0;
  std::vector<uint8_t> Bits;
  int RowBytes() const { return (BlackBoxX + 7) / 8; }
};

// One glyph as 8-bit coverage for anti-aliased text: rows top-down, Width bytes per row, 0 for
// uncovered and 255 for fully covered pixels. Placement and advance as in GlyphBitmap.
struct GlyphCoverage {
  int Width = 0;
  int Height = 0;
  int OriginX = 0;
  int OriginY = 0;
  int AdvanceX = 0;
  int AdvanceY = 0;
  std::vector<uint8_t> Alpha;
};

class IFont {
 public:
  virtual ~IFont() = default;
  virtual TextMetrics Metrics() const = 0;
  // Extent of the first n bytes of Windows-1252 text (cx = sum of advances, cy = font height).
  virtual TextSize Extent(const char* text, int n) const = 0;
  // Glyph of one character code (a Windows-1252 byte). Characters the font lacks give its missing
  // glyph.
  virtual bool Glyph(unsigned char c, GlyphBitmap& out) const = 0;
  // The same glyph with grey coverage, placed and advanced exactly as Glyph's. The default
  // widens Glyph's bits to 0 and 255.
  virtual bool Coverage(unsigned char c, GlyphCoverage& out) const;
  // The font file the request resolved to (for diagnostics and tests).
  virtual std::string FilePath() const = 0;
};

class IFontRasterizer {
 public:
  virtual ~IFontRasterizer() = default;
  // Null when no font file can be found or loaded for the request.
  virtual std::unique_ptr<IFont> CreateFont(const LogFont& request, int dotsPerInch = 96) = 0;
};

// The process-wide rasterizer (FreeType unless a test installs another).
IFontRasterizer& FontRasterizer();
void SetFontRasterizer(IFontRasterizer* rasterizer);  // null restores the default
