/*
 * Turns a logical font request into measured and rendered glyphs. CreateFont gets a font file and
 * face index from ResolveFile, opens them with FreeType and hands the face to a CFreeTypeFont,
 * whose Setup fixes size and metrics once for the font's life. Measuring and drawing load glyphs
 * with the same hinting flags. They also share the face's single glyph slot, so each load
 * overwrites the previous glyph and one font must not be used by two threads at once. Fonts live
 * inside the rasterizer's FreeType library and must be destroyed before it.
 */
#include "platform/FreeTypeRasterizer.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/TextEncoding.h"

// Owns the FreeType library handle. A failed start leaves Ft null, which makes CreateFont return
// null for each request.
struct CFreeTypeRasterizer::Library {
  FT_Library Ft = nullptr;
  Library() {
    if (FT_Init_FreeType(&Ft) != 0) Ft = nullptr;
  }
  ~Library() {
    if (Ft) FT_Done_FreeType(Ft);
  }
};

namespace {

// Texts are Windows-1252: each byte chooses the glyph of its Unicode character, for drawing and
// for measuring alike.
FT_ULong CharToUnicode(unsigned char c) { return Cp1252ToUnicode(c); }

// Mono hinting for both measuring and drawing, so extents match the drawn advances.
constexpr FT_Int32 kLoadFlags = FT_LOAD_TARGET_MONO;

class CFreeTypeFont : public IFont {
 public:
  CFreeTypeFont(FT_Face face, std::string path, const LogFont& request) : Face(face), Path(std::move(path)) {
    Setup(request);
  }
  ~CFreeTypeFont() override { FT_Done_Face(Face); }

  TextMetrics Metrics() const override { return Tm; }

  // Stops at n bytes or at a terminator, whichever comes first. Null or empty text still reports
  // the font height, with zero width.
  TextSize Extent(const char* text, int n) const override {
    TextSize size{0, Tm.Height};
    if (!text) return size;
    for (int i = 0; i < n && text[i]; ++i) size.cx += Advance(static_cast<unsigned char>(text[i]));
    return size;
  }

  bool Glyph(unsigned char c, GlyphBitmap& out) const override {
    out = GlyphBitmap{};
    if (FT_Load_Char(Face, CharToUnicode(c), kLoadFlags | FT_LOAD_RENDER) != 0) return false;
    FT_GlyphSlot slot = Face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_MONO) != 0)
      return false;
    const FT_Bitmap& bm = slot->bitmap;
    // Advances are in 1/64 pixel; adding 32 before the shift rounds to the nearest pixel: 480 (7.5
    // pixels) gives 512 >> 6 = 8. Advance rounds the same way, which keeps Extent equal to the
    // drawn pen movement.
    out.AdvanceX = static_cast<int>((slot->advance.x + 32) >> 6);
    out.OriginX = slot->bitmap_left;
    out.OriginY = slot->bitmap_top;
    out.BlackBoxX = static_cast<int>(bm.width);
    out.BlackBoxY = static_cast<int>(bm.rows);
    const int rowBytes = out.RowBytes();
    // A blank glyph such as a space has no rows: Bits stays empty, the loop is skipped and the
    // call still succeeds with its advance.
    out.Bits.assign(static_cast<size_t>(rowBytes) * bm.rows, 0);
    for (unsigned row = 0; row < bm.rows; ++row) {
      // FreeType rows lie pitch bytes apart, which can be more than rowBytes, so rows are copied
      // one by one.
      const unsigned char* src = bm.buffer + static_cast<ptrdiff_t>(row) * bm.pitch;
      uint8_t* dst = out.Bits.data() + static_cast<size_t>(bm.rows - 1 - row) * rowBytes;  // bottom-up
      if (bm.pixel_mode == FT_PIXEL_MODE_MONO) {
        std::memcpy(dst, src, rowBytes);
      } else if (bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
        // Grey pixels become set bits from half coverage up. Pixel x = 10 lands in byte 1 under
        // mask 0x80 >> 2 = 0x20.
        for (unsigned x = 0; x < bm.width; ++x)
          if (src[x] >= 128) dst[x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
      }
    }
    return true;
  }

  bool Coverage(unsigned char c, GlyphCoverage& out) const override {
    out = GlyphCoverage{};
    // Hinted for one bit as when measuring, so the advances are the measured ones; rendered grey.
    if (FT_Load_Char(Face, CharToUnicode(c), kLoadFlags) != 0) return false;
    FT_GlyphSlot slot = Face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
      return false;
    const FT_Bitmap& bm = slot->bitmap;
    out.AdvanceX = static_cast<int>((slot->advance.x + 32) >> 6);
    out.OriginX = slot->bitmap_left;
    out.OriginY = slot->bitmap_top;
    out.Width = static_cast<int>(bm.width);
    out.Height = static_cast<int>(bm.rows);
    out.Alpha.assign(static_cast<size_t>(bm.width) * bm.rows, 0);
    for (unsigned row = 0; row < bm.rows; ++row) {
      const unsigned char* src = bm.buffer + static_cast<ptrdiff_t>(row) * bm.pitch;
      uint8_t* dst = out.Alpha.data() + static_cast<size_t>(row) * bm.width;
      if (bm.pixel_mode == FT_PIXEL_MODE_GRAY) {
        std::memcpy(dst, src, bm.width);
      } else if (bm.pixel_mode == FT_PIXEL_MODE_MONO) {
        // A font can supply a ready one-bit picture, which skips the grey rendering above; its
        // bits are widened to 0 or 255.
        for (unsigned x = 0; x < bm.width; ++x) dst[x] = (src[x / 8] & (0x80 >> (x % 8))) ? 255 : 0;
      }
    }
    return true;
  }

  std::string FilePath() const override { return Path; }

 private:
  // Loads each character once and remembers its advance, which stays valid because the size never
  // changes after Setup. A failed load is remembered as 0 and not tried again.
  int Advance(unsigned char c) const {
    if (!AdvanceKnown[c]) {
      Advances[c] = 0;
      if (FT_Load_Char(Face, CharToUnicode(c), kLoadFlags) == 0)
        Advances[c] = static_cast<int>((Face->glyph->advance.x + 32) >> 6);
      AdvanceKnown[c] = true;
    }
    return Advances[c];
  }

  // Derives the em size in pixels from the request, sets it on the face, then scales the font's
  // design units to fill Tm.
  void Setup(const LogFont& request) {
    const double unitsPerEm = Face->units_per_EM ? Face->units_per_EM : 2048;
    const TT_OS2* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(Face, FT_SFNT_OS2));
    // Windows ascent and descent are preferred, with the face's own values when the table is
    // missing or holds 0. FreeType's descender is negative below the baseline, hence the sign
    // change.
    double ascentUnits = os2 && os2->usWinAscent ? os2->usWinAscent : Face->ascender;
    double descentUnits = os2 && os2->usWinDescent ? os2->usWinDescent : -Face->descender;
    // Keeps the cell height positive, since it is a divisor below.
    if (ascentUnits + descentUnits <= 0) {
      ascentUnits = unitsPerEm * 0.9;
      descentUnits = unitsPerEm * 0.2;
    }
    double em;
    // Example with 1000 units per em, ascent 900 and descent 300: Height -20 gives em 20, and
    // Height 24 gives 24 * 1000 / 1200 = 20 as well.
    if (request.Height < 0)
      em = -static_cast<double>(request.Height);
    else if (request.Height > 0)
      em = request.Height * unitsPerEm / (ascentUnits + descentUnits);
    else
      em = 12.0 * unitsPerEm / (ascentUnits + descentUnits);  // the default: a 12-pixel cell
    em = std::clamp(em, 1.0, 2048.0);
    double emX = em;
    const double avgUnits = os2 && os2->xAvgCharWidth > 0 ? os2->xAvgCharWidth : unitsPerEm / 2;
    // A positive Width stretches only horizontally, so that the average character gets that width:
    // 10 pixels at 500 of 1000 units gives emX 20. Otherwise the font keeps its natural
    // proportions.
    if (request.Width > 0) emX = std::clamp(request.Width * unitsPerEm / avgUnits, 1.0, 2048.0);
    // Sizes are passed in 1/64 point; at 72 dots per inch a point is a pixel, so em 20 is passed
    // as 1280.
    FT_Set_Char_Size(Face, static_cast<FT_F26Dot6>(std::lround(emX * 64)),
                     static_cast<FT_F26Dot6>(std::lround(em * 64)), 72, 72);
    const double scale = em / unitsPerEm, scaleX = emX / unitsPerEm;
    // Rounds up so glyphs are not cut off; the 0.01 stops floating-point noise from turning an
    // exact 18 into 19. Ascent and descent round separately, so Height can exceed the requested
    // cell height by a pixel.
    Tm.Ascent = static_cast<int>(std::ceil(ascentUnits * scale - 0.01));
    Tm.Descent = static_cast<int>(std::ceil(descentUnits * scale - 0.01));
    Tm.Height = Tm.Ascent + Tm.Descent;
    Tm.InternalLeading = std::max(0, Tm.Height - static_cast<int>(std::lround(em)));
    const double gap = Face->height - (Face->ascender - Face->descender);
    Tm.ExternalLeading = std::max(0, static_cast<int>(std::lround(gap * scale)));
    Tm.AveCharWidth = std::max(1, static_cast<int>(std::lround(avgUnits * scaleX)));
    Tm.MaxCharWidth = std::max(Tm.AveCharWidth,
                               static_cast<int>(std::lround(Face->max_advance_width * scaleX)));
  }

  // Owned by this object and closed in its destructor.
  FT_Face Face;
  std::string Path;
  TextMetrics Tm;
  mutable int Advances[256] = {};
  mutable bool AdvanceKnown[256] = {};
};

}  // namespace

CFreeTypeRasterizer::CFreeTypeRasterizer() : Lib(std::make_unique<Library>()) {}
CFreeTypeRasterizer::~CFreeTypeRasterizer() {
  // Our own configuration, never the process default, which a toolkit may share.
  if (Config) FcConfigDestroy(static_cast<FcConfig*>(Config));
}

// Answers are kept per family and style, under keys such as "Arial|bi" or "Arial|". Failures are
// kept too, so a family that gave "" is not looked up again.
std::string CFreeTypeRasterizer::ResolveFile(const char* family, bool bold, bool italic, int* faceIndex) {
  std::string fam = family && *family ? family : "Arial";
  std::string key = fam + (bold ? "|b" : "|") + (italic ? "i" : "");
  auto found = Resolved.find(key);
  if (found == Resolved.end()) {
    std::pair<std::string, int> result{"", 0};
    if (Config == nullptr) Config = FcInitLoadConfigAndFonts();
    auto* config = static_cast<FcConfig*>(Config);
    if (config != nullptr) {
      FcPattern* pattern = FcPatternCreate();
      FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(fam.c_str()));
      FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
      FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
      FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
      // Both substitutions must run before FcFontMatch: the first applies the configured aliases,
      // the second fills in unset properties. The match is the closest font, so an unknown family
      // normally yields a fallback file.
      FcConfigSubstitute(config, pattern, FcMatchPattern);
      FcDefaultSubstitute(pattern);
      FcResult res = FcResultNoMatch;
      FcPattern* match = FcFontMatch(config, pattern, &res);
      if (match) {
        FcChar8* file = nullptr;
        int index = 0;
        if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
          FcPatternGetInteger(match, FC_INDEX, 0, &index);
          // The file string belongs to match, so it is copied before match is destroyed.
          result = {reinterpret_cast<const char*>(file), index};
        }
        FcPatternDestroy(match);
      }
      FcPatternDestroy(pattern);
    }
    found = Resolved.emplace(key, result).first;
  }
  if (faceIndex) *faceIndex = found->second.second;
  return found->second.first;
}

std::unique_ptr<IFont> CFreeTypeRasterizer::CreateFont(const LogFont& request, int /*dotsPerInch*/) {
  if (!Lib->Ft) return nullptr;
  // The extra zero byte ends a face name that fills its whole buffer.
  char face[kLogFontFaceSize + 1] = {};
  std::memcpy(face, request.FaceName, kLogFontFaceSize);
  int index = 0;
  // Only two weights are requested: 599 resolves as regular, 600 as bold.
  std::string path = ResolveFile(face, request.Weight >= 600, request.Italic != 0, &index);
  if (path.empty()) return nullptr;
  FT_Face ftFace = nullptr;
  if (FT_New_Face(Lib->Ft, path.c_str(), index, &ftFace) != 0) return nullptr;
  // Setup needs design units and free scaling, which bitmap-only faces do not offer.
  if (!FT_IS_SCALABLE(ftFace)) {
    FT_Done_Face(ftFace);
    return nullptr;
  }
  // Characters are looked up by Unicode value, so the Unicode map has to be the selected one.
  FT_Select_Charmap(ftFace, FT_ENCODING_UNICODE);
  return std::make_unique<CFreeTypeFont>(ftFace, path, request);
}

bool IFont::Coverage(unsigned char c, GlyphCoverage& out) const {
  out = GlyphCoverage{};
  GlyphBitmap glyph;
  if (!Glyph(c, glyph)) return false;
  out.OriginX = glyph.OriginX;
  out.OriginY = glyph.OriginY;
  out.AdvanceX = glyph.AdvanceX;
  out.AdvanceY = glyph.AdvanceY;
  const int rowBytes = glyph.RowBytes();
  // With no usable picture the call still succeeds, leaving Alpha empty but the advance set, so
  // the pen moves on.
  if (glyph.BlackBoxX <= 0 || glyph.BlackBoxY <= 0 ||
      glyph.Bits.size() < static_cast<size_t>(rowBytes) * glyph.BlackBoxY)
    return true;
  out.Width = glyph.BlackBoxX;
  out.Height = glyph.BlackBoxY;
  out.Alpha.assign(static_cast<size_t>(out.Width) * out.Height, 0);
  for (int row = 0; row < out.Height; ++row) {
    // Flips the bottom-up bits to top-down coverage: of 10 rows, output row 0 reads source row 9.
    const uint8_t* src = glyph.Bits.data() + static_cast<size_t>(out.Height - 1 - row) * rowBytes;
    for (int x = 0; x < out.Width; ++x)
      out.Alpha[static_cast<size_t>(row) * out.Width + x] = (src[x / 8] & (0x80 >> (x % 8))) ? 255 : 0;
  }
  return true;
}

namespace {
// Not owned: an installed rasterizer must stay alive until it is replaced or reset.
IFontRasterizer* g_rasterizer = nullptr;
}

IFontRasterizer& FontRasterizer() {
  static CFreeTypeRasterizer fallback;
  return g_rasterizer ? *g_rasterizer : fallback;
}

void SetFontRasterizer(IFontRasterizer* rasterizer) { g_rasterizer = rasterizer; }
