/*
 * Converts text one character at a time between the code page and wx strings. The way back
 * collects its bytes aside and moves them out only when every character has fitted.
 */
#include "platform/wx/WxText.h"

#include "base/TextEncoding.h"


wxString FromCodePage(const std::string& text) {
  wxString shown;
  shown.reserve(text.size());
  for (const char byte : text) shown += wxUniChar(static_cast<unsigned>(Cp1252ToUnicode(static_cast<unsigned char>(byte))));
  return shown;
}

bool ToCodePage(const wxString& text, std::string& out, wxString* refused) {
  std::string bytes;
  bytes.reserve(text.length());
  for (const wxUniChar character : text) {
    const int byte = UnicodeToCp1252(static_cast<char32_t>(character.GetValue()));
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
  // wx returns an empty string for bytes that are not valid UTF-8, so a lone byte E9 is read again
  // from the code page as é.
  return utf8.empty() && !text.empty() ? FromCodePage(text) : utf8;
}
