/*
 * Checks font creation from a LogFont through to glyph bitmaps, and the byte layout of the LogFont
 * itself. Most tests build a request with the Font helper, have the shared rasterizer create a
 * font, and compare its metrics, text extents and glyphs with each other. They rely mainly on
 * relations, such as an advance equal to a measured width, and less on exact pixels. The face
 * tests expect the Liberation fonts to be installed, since they look for those file names.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/FontRasterizer.h"
#include "platform/FreeTypeRasterizer.h"
#include "platform/LogFont.h"

namespace {

// The sign of height matters: a negative value asks for an em size and a positive one for a cell
// height, so most tests here pass negative heights.
LogFont Font(const char* face, int height, int weight = FW_NORMAL, bool italic = false) {
  LogFont lf;
  lf.Height = height;
  lf.Weight = weight;
  lf.Italic = italic ? 1 : 0;
  SetFaceName(lf, face);
  return lf;
}

TEST(FontRasterizer, ClassicFacesResolveToMetricCompatibleFonts) {
  struct Case {
    const char* face;
    int weight;
    bool italic;
    const char* file;
  } cases[] = {
      {"Arial", FW_NORMAL, false, "LiberationSans-Regular"},
      {"Arial", FW_BOLD, false, "LiberationSans-Bold"},
      {"Arial", FW_NORMAL, true, "LiberationSans-Italic"},
      {"Times New Roman", FW_NORMAL, false, "LiberationSerif-Regular"},
      {"Courier New", FW_NORMAL, false, "LiberationMono-Regular"},
  };
  for (const Case& c : cases) {
    auto font = FontRasterizer().CreateFont(Font(c.face, -16, c.weight, c.italic));
    ASSERT_NE(font, nullptr) << c.face;
    EXPECT_NE(font->FilePath().find(c.file), std::string::npos) << c.face << " -> " << font->FilePath();
  }
}

TEST(FontRasterizer, HeightSignSelectsEmOrCellHeight) {
  auto em = FontRasterizer().CreateFont(Font("Arial", -20));
  auto cell = FontRasterizer().CreateFont(Font("Arial", 20));
  ASSERT_TRUE(em && cell);
  TextMetrics e = em->Metrics(), c = cell->Metrics();
  EXPECT_EQ(c.Height, c.Ascent + c.Descent);
  EXPECT_NEAR(c.Height, 20, 1);  // the cell is the requested height
  EXPECT_GT(e.Height, 20);       // an em of 20 pixels needs a taller cell (Arial: 23)
  // Internal leading is the part of the cell beyond the em: a 23 pixel cell for a 20 pixel em has
  // a leading of 3.
  EXPECT_EQ(e.Height - e.InternalLeading, 20);
  EXPECT_GT(e.AveCharWidth, 5);
  EXPECT_LT(e.AveCharWidth, 15);
}

TEST(FontRasterizer, ExtentSumsAdvancesIncludingSpaces) {
  auto font = FontRasterizer().CreateFont(Font("Arial", -16));
  ASSERT_NE(font, nullptr);
  TextSize aa = font->Extent("AA", 2), spaced = font->Extent("A A", 3), one = font->Extent("A", 1);
  EXPECT_EQ(aa.cx, 2 * one.cx);
  EXPECT_GT(spaced.cx, aa.cx);
  EXPECT_EQ(aa.cy, font->Metrics().Height);
  // The count decides how much is measured, not the terminator, so a count of 0 gives no width
  // even for "ABC". A null text gives no width whatever the count.
  EXPECT_EQ(font->Extent("ABC", 0).cx, 0);
  EXPECT_EQ(font->Extent(nullptr, 3).cx, 0);
  GlyphBitmap space;
  ASSERT_TRUE(font->Glyph(' ', space));
  EXPECT_EQ(space.AdvanceX, font->Extent(" ", 1).cx);  // measured as drawn
}

TEST(FontRasterizer, GlyphIsOneBitBottomUp) {
  auto font = FontRasterizer().CreateFont(Font("Arial", -32));
  ASSERT_NE(font, nullptr);
  GlyphBitmap t;
  ASSERT_TRUE(font->Glyph('T', t));
  ASSERT_GT(t.BlackBoxX, 10);
  ASSERT_GT(t.BlackBoxY, 15);
  ASSERT_EQ(t.Bits.size(), static_cast<size_t>(t.RowBytes() * t.BlackBoxY));
  EXPECT_EQ(t.OriginY, t.BlackBoxY);  // a capital sits on the baseline
  // Rows are stored bottom first, with the leftmost pixel in the highest bit of a byte. For x = 10
  // this reads byte 1 of the row and shifts by 7 - 2 = 5.
  auto bit = [&](int x, int row) { return (t.Bits[row * t.RowBytes() + x / 8] >> (7 - x % 8)) & 1; };
  // 'T': the top row (last in the block) is a full bar; the bottom row only has the stem.
  int top = 0, bottom = 0;
  for (int x = 0; x < t.BlackBoxX; ++x) top += bit(x, t.BlackBoxY - 1), bottom += bit(x, 0);
  EXPECT_GT(top, t.BlackBoxX * 3 / 4);
  EXPECT_LT(bottom, t.BlackBoxX / 3);
  EXPECT_GT(bottom, 0);
}

TEST(FontRasterizer, EveryWindows1252CharacterHasItsOwnGlyphAndAdvance) {
  auto font = FontRasterizer().CreateFont(Font("Arial", -24));
  ASSERT_NE(font, nullptr);
  // AdvanceX is left out of the comparison on purpose: two glyphs with the same picture but
  // different advances must still count as look-alikes.
  auto same = [](const GlyphBitmap& a, const GlyphBitmap& b) {
    return a.BlackBoxX == b.BlackBoxX && a.BlackBoxY == b.BlackBoxY && a.OriginX == b.OriginX &&
           a.OriginY == b.OriginY && a.Bits == b.Bits;
  };
  // 0x81 is undefined in the code page: the font has no glyph for it and draws its missing glyph.
  GlyphBitmap missing;
  ASSERT_TRUE(font->Glyph(0x81, missing));
  // The loop starts after the space, which has an advance but no black box and would fail the area
  // check below.
  for (int c = 0x21; c <= 0xFF; ++c) {
    if (c == 0x7F || c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D || c == 0xA0 ||
        c == 0xAD)
      continue;  // undefined, delete, no-break space, soft hyphen
    GlyphBitmap glyph;
    ASSERT_TRUE(font->Glyph(static_cast<unsigned char>(c), glyph)) << c;
    const char one[2] = {static_cast<char>(c), 0};
    EXPECT_GT(glyph.BlackBoxX * glyph.BlackBoxY, 0) << "byte " << c;
    EXPECT_FALSE(same(glyph, missing)) << "byte " << c << " drew the missing glyph";
    EXPECT_EQ(glyph.AdvanceX, font->Extent(one, 1).cx) << "byte " << c << " measured as drawn";
  }
  // Accented letters and the typographic extras are not their look-alikes.
  const std::pair<unsigned char, unsigned char> pairs[] = {{0xFC, 'u'}, {0xE9, 'e'}, {0xDF, 'B'},
                                                           {0x80, 'C'}, {0x93, '"'}, {0x94, 0x93}};
  for (auto [accented, base] : pairs) {
    GlyphBitmap a, b;
    ASSERT_TRUE(font->Glyph(accented, a));
    ASSERT_TRUE(font->Glyph(base, b));
    EXPECT_FALSE(same(a, b)) << int(accented) << " vs " << int(base);
  }
}

TEST(FontRasterizer, UnknownFaceFallsBackToAFont) {
  auto font = FontRasterizer().CreateFont(Font("No Such Face 123", -12));
  ASSERT_NE(font, nullptr);
  EXPECT_GT(font->Extent("x", 1).cx, 0);
}

TEST(LogFontBlock, FieldsLandAtTheirOffsets) {
  LogFont lf = Font("Times New Roman", -13, FW_BOLD, true);
  lf.Width = 7;
  lf.CharSet = 0xEE;
  lf.PitchAndFamily = 0x22;
  // The block is compared by fixed offsets because a round trip alone would not notice two fields
  // swapped in both directions.
  uint8_t bytes[kLogFontBytes];
  LogFontToBytes(lf, bytes);
  EXPECT_EQ(bytes[0], 0xF3);  // -13 little-endian
  EXPECT_EQ(bytes[3], 0xFF);
  EXPECT_EQ(bytes[4], 7);
  // FW_BOLD is 700, or 0x2BC, so the low byte 0xBC comes first and 0x02 follows.
  EXPECT_EQ(bytes[16], FW_BOLD & 0xFF);
  EXPECT_EQ(bytes[17], FW_BOLD >> 8);
  EXPECT_EQ(bytes[20], 1);     // italic
  EXPECT_EQ(bytes[23], 0xEE);  // charset
  EXPECT_EQ(bytes[27], 0x22);  // pitch and family
  // 16 bytes cover the 15 characters of the name and its terminator.
  EXPECT_EQ(std::memcmp(bytes + 28, "Times New Roman", 16), 0);
  LogFont back;
  LogFontFromBytes(bytes, back);
  EXPECT_EQ(back.Height, -13);
  EXPECT_EQ(back.Weight, FW_BOLD);
  EXPECT_STREQ(back.FaceName, "Times New Roman");
  // A stored name without terminator is cut, never read past the block.
  std::memset(bytes + 28, 'x', 32);
  LogFontFromBytes(bytes, back);
  EXPECT_EQ(std::strlen(back.FaceName), 31u);
}

}  // namespace
