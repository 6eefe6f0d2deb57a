#include "platform/wx/WxText.h"

namespace {

// Windows-1252 bytes 0x80 to 0x9F; the five bytes the code page leaves free keep the control
// characters of the same number, so that every byte comes back unchanged.
constexpr wchar_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98
};

wchar_t CharacterOf(unsigned char byte) {
  return byte >= 0x80 && byte < 0xA0 ? kHighControls[byte - 0x80] : static_cast<wchar_t>(byte);
}

// The code page's byte for a character; -1 when it has none.
int ByteOf(wxUniChar character) {
  const auto code = static_cast<unsigned long>(character.GetValue());
  if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) return static_cast<int>(code);
  for (int i = 0; i < 32; ++i)
    if (static_cast<unsigned long>(kHighControls[i]) == code) return 0x80 + i;
  return -1;
}

}  // namespace

wxString FromCodePage(const std::string& text) {
  wxString shown;
  shown.reserve(text.size());
  for (const char byte : text) shown += wxUniChar(static_cast<unsigned>(CharacterOf(static_cast<unsigned char>(byte))));
  return shown;
}

bool ToCodePage(const wxString& text, std::string& out, wxString* refused) {
  std::string bytes;
  bytes.reserve(text.length());
  for (const wxUniChar character : text) {
    const int byte = ByteOf(character);
    if (byte < 0) {
      if (refused != nullptr) *refused = wxString(character);
      return false;
    }
    bytes += static_cast<char>(byte);
  }
  out = std::move(bytes);
  return true;
}

wxString FromMessageText(const std::string& text) {
  const wxString utf8 = wxString::FromUTF8(text);
  return utf8.empty() && !text.empty() ? FromCodePage(text) : utf8;
}
