/*
 * Converts text between Windows-1252 and UTF-8, with Unicode code points as the middle step. One
 * table serves both directions: it is indexed for decoding and searched for encoding. Towards
 * UTF-8 every byte has a result, whereas the way back stops at the first character the code page
 * lacks, and malformed input counts as such a character.
 */
#include "base/TextEncoding.h"

namespace {

// 0x80-0x9F of Windows-1252; the undefined bytes keep their own value.
constexpr char32_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98-9F
};

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one UTF-8 sequence at text[i]; advances i. Malformed input (bad lead or continuation
// byte, overlong form, surrogate, beyond U+10FFFF, cut short) gives U+FFFD and advances one byte.
char32_t DecodeUtf8(std::string_view text, size_t& i) {
  const unsigned char lead = static_cast<unsigned char>(text[i]);
  int length = 0;
  char32_t cp = 0;
  // The lead byte fixes the length and supplies the top bits. C0 and C1 could only begin overlong
  // forms and F5 upwards would exceed U+10FFFF, so they end in the last branch together with stray
  // continuation bytes.
  if (lead < 0x80) {
    ++i;
    return lead;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    cp = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    cp = lead & 0x07;
  } else {
    ++i;
    return kReplacement;
  }
  // Must come before the loop, which reads all the continuation bytes without checking the end.
  if (i + length > text.size()) {
    ++i;
    return kReplacement;
  }
  // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
  for (int k = 1; k < length; ++k) {
    const unsigned char next = static_cast<unsigned char>(text[i + k]);
    if ((next & 0xC0) != 0x80) {
      ++i;
      return kReplacement;
    }
    cp = (cp << 6) | (next & 0x3F);
  }
  // Indexed by sequence length, the least code point that needs it. E0 80 80 decodes to 0, below
  // 0x800, and is rejected as overlong.
  const char32_t smallest[5] = {0, 0, 0x80, 0x800, 0x10000};
  if (cp < smallest[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++i;
    return kReplacement;
  }
  i += length;
  return cp;
}

}  // namespace

char32_t Cp1252ToUnicode(unsigned char byte) {
  if (byte >= 0x80 && byte <= 0x9F) return kHighControls[byte - 0x80];
  return byte;
}

// Code points 0x80 to 0x9F go through the table too: U+0081 is found there and keeps its value,
// but U+0080 is not and gives -1. U+20AC is the first entry and gives 0x80.
int UnicodeToCp1252(char32_t codePoint) {
  if (codePoint < 0x80 || (codePoint >= 0xA0 && codePoint <= 0xFF)) return static_cast<int>(codePoint);
  for (int k = 0; k < 32; ++k) {
    if (kHighControls[k] == codePoint) return 0x80 + k;
  }
  return -1;
}

// U+20AC takes the three-byte branch and becomes E2 82 AC. Surrogates and values beyond U+10FFFF
// are written as U+FFFD.
std::string CodePointToUtf8(char32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = kReplacement;
  std::string out;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return out;
}

std::string Cp1252ToUtf8(std::string_view cp1252) {
  std::string out;
  // Only a lower bound: byte 0x80 alone grows to three bytes.
  out.reserve(cp1252.size());
  for (char c : cp1252) out += CodePointToUtf8(Cp1252ToUnicode(static_cast<unsigned char>(c)));
  return out;
}

// out is assigned only after the whole text has converted, so a failure leaves it unchanged. The
// mismatch gives the code point and the byte offset in utf8 where its sequence starts.
bool Utf8ToCp1252(std::string_view utf8, std::string& out, Cp1252Mismatch* mismatch) {
  std::string converted;
  converted.reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) {
    const size_t start = i;
    const char32_t cp = DecodeUtf8(utf8, i);
    const int byte = UnicodeToCp1252(cp);  // U+FFFD (malformed input) is not in the code page
    if (byte < 0) {
      if (mismatch) *mismatch = {cp, start};
      return false;
    }
    converted += static_cast<char>(byte);
  }
  out = std::move(converted);
  return true;
}
