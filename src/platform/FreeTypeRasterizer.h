// Fonts through fontconfig (face name -> font file) and FreeType (metrics and 1-bit glyphs).
// Sizes follow the logical-font rules: a negative height is the em height in pixels, a positive
// one the cell height (ascent + descent, from the font's Windows metrics).
#pragma once

#include <map>
#include <memory>
#include <string>

#include "platform/FontRasterizer.h"

class CFreeTypeRasterizer : public IFontRasterizer {
 public:
  CFreeTypeRasterizer();
  ~CFreeTypeRasterizer() override;
  std::unique_ptr<IFont> CreateFont(const LogFont& request, int dotsPerInch = 96) override;

  // Font file and face index for a family, weight and slant ("" when nothing matches).
  std::string ResolveFile(const char* family, bool bold, bool italic, int* faceIndex);

 private:
  struct Library;
  std::unique_ptr<Library> Lib;
  std::map<std::string, std::pair<std::string, int>> Resolved;
  void* Config = nullptr;  // FcConfig, loaded on first use
};
