/*
 * Checks conversion between Windows-1252 and UTF-8 by single character, over whole strings and for
 * input that must be refused. The five bytes the code page leaves undefined are kept out of the
 * full round trip and get a test of their own. A refused conversion reports the character at fault
 * and its byte offset, and leaves the output string as it was.
 */
#include "base/TextEncoding.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr unsigned char kUndefined[] = {0x81, 0x8D, 0x8F, 0x90, 0x9D};

// Taking an int keeps 0x80 to 0xFF positive; as a negative signed char they would match nothing in
// the table.
bool IsUndefined(int byte) {
  for (unsigned char u : kUndefined) {
    if (u == byte) return true;
  }
  return false;
}

TEST(TextEncodingTest, EveryDefinedCharacterRoundTripsThroughUtf8) {
  std::string all;
  for (int byte = 0; byte < 256; ++byte) {
    if (IsUndefined(byte)) continue;
    const char32_t cp = Cp1252ToUnicode(static_cast<unsigned char>(byte));
    EXPECT_EQ(UnicodeToCp1252(cp), byte) << "byte " << byte;
    if (byte >= 0x80 && byte <= 0x9F) {
      EXPECT_GT(cp, 0xFFu) << "byte " << byte;  // the extras are not Latin-1
    }
    all += static_cast<char>(byte);
  }
  // 256 byte values less the 5 undefined ones. Byte 0 is included, so the text has to travel as a
  // std::string, not as a C string.
  ASSERT_EQ(all.size(), 251u);
  const std::string utf8 = Cp1252ToUtf8(all);
  std::string back;
  ASSERT_TRUE(Utf8ToCp1252(utf8, back));
  EXPECT_EQ(back, all);
}

TEST(TextEncodingTest, KnownCharactersConvertBothWays) {
  struct Case {
    const char* Utf8;
    const char* Cp1252;
  };
  // Some literals are split because a hex escape takes in every hex digit after it: \x9F directly
  // followed by e would read as one escape too large for a char.
  const Case cases[] = {
      {"Sales 2024 \xC3\xBCmlaut", "Sales 2024 \xFCmlaut"},            // ü
      {"\xE2\x82\xAC 5", "\x80 5"},                                     // €
      {"\xE2\x80\x9Cq\xE2\x80\x9D", "\x93q\x94"},                       // “q”
      {"Stra\xC3\x9F" "e caf\xC3\xA9", "Stra\xDF" "e caf\xE9"},         // ß é
      {"\xC5\x93\xC5\xB8\xE2\x84\xA2", "\x9C\x9F\x99"},                 // œ Ÿ ™
      {"", ""},
  };
  for (const Case& c : cases) {
    std::string out = "unchanged";
    EXPECT_TRUE(Utf8ToCp1252(c.Utf8, out)) << c.Utf8;
    EXPECT_EQ(out, c.Cp1252);
    EXPECT_EQ(Cp1252ToUtf8(c.Cp1252), c.Utf8);
  }
}

TEST(TextEncodingTest, CharactersTheCodePageLacksAreRefusedAndNamed) {
  struct Case {
    const char* Utf8;
    char32_t CodePoint;
    size_t Offset;
  };
  // Offsets count bytes, not characters: ü takes two, so the omega after it is at 2. Malformed
  // input is reported as U+FFFD.
  const Case cases[] = {
      {"ab\xE2\x82\xB9", 0x20B9, 2},             // Indian rupee sign
      {"\xC3\xBC\xCE\xA9\xC3\xBC", 0x03A9, 2},   // Greek capital omega after ü
      {"x\xF0\x9F\x98\x80", 0x1F600, 1},         // emoji (four bytes)
      {"ok\xFF", 0xFFFD, 2},                     // not UTF-8 at all
      {"\xC3", 0xFFFD, 0},                       // cut short
      {"\xC0\xAF", 0xFFFD, 0},                   // overlong '/'
      {"\xED\xA0\x80", 0xFFFD, 0},               // a surrogate
  };
  for (const Case& c : cases) {
    std::string out = "unchanged";
    Cp1252Mismatch mismatch;
    EXPECT_FALSE(Utf8ToCp1252(c.Utf8, out, &mismatch)) << c.Utf8;
    EXPECT_EQ(out, "unchanged");
    EXPECT_EQ(mismatch.CodePoint, c.CodePoint) << c.Utf8;
    EXPECT_EQ(mismatch.Offset, c.Offset) << c.Utf8;
  }
  EXPECT_EQ(CodePointToUtf8(0x03A9), "\xCE\xA9");
  EXPECT_EQ(CodePointToUtf8(0x1F600), "\xF0\x9F\x98\x80");
}

TEST(TextEncodingTest, UndefinedBytesSurviveARoundTrip) {
  for (unsigned char byte : kUndefined) {
    const std::string text(1, static_cast<char>(byte));
    std::string back;
    ASSERT_TRUE(Utf8ToCp1252(Cp1252ToUtf8(text), back));
    EXPECT_EQ(back, text);
  }
}

}  // namespace
