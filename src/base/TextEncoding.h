// Text encodings. The chart keeps every text (titles, notes, labels, file names in templates) as
// 8-bit Windows-1252, the classic Western code page, so templates written by earlier versions read
// right. The toolkit speaks UTF-8: convert at that boundary with these helpers, and map each byte
// through Cp1252ToUnicode wherever a glyph is chosen.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The Unicode code point of one Windows-1252 byte. 0x00-0x7F and 0xA0-0xFF are the same code
// points; 0x80-0x9F hold the typographic extras (0x80 -> U+20AC euro sign, 0x93 -> U+201C ...).
// The five bytes the code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) give the control
// code point of the same value, so no byte is ever lost in a round trip.
char32_t Cp1252ToUnicode(unsigned char byte);

// The Windows-1252 byte of a code point, or -1 when the code page lacks the character.
int UnicodeToCp1252(char32_t codePoint);

// Windows-1252 text -> UTF-8. Never fails.
std::string Cp1252ToUtf8(std::string_view cp1252);

// What Utf8ToCp1252 found when the text cannot be stored in the code page.
struct Cp1252Mismatch {
  char32_t CodePoint = 0;  // the first character the code page lacks; U+FFFD for malformed UTF-8
  size_t Offset = 0;       // its byte offset in the UTF-8 text
};

// UTF-8 text -> Windows-1252. Returns true and sets out when every character exists in the code
// page. Otherwise returns false, leaves out unchanged and, when mismatch is given, reports the first
// character that cannot be stored (a character is refused, never silently replaced).
bool Utf8ToCp1252(std::string_view utf8, std::string& out, Cp1252Mismatch* mismatch = nullptr);

// One code point as UTF-8 (for messages that name a refused character). Code points above
// U+10FFFF and surrogates give U+FFFD.
std::string CodePointToUtf8(char32_t codePoint);
