// Text crossing between the chart code and the toolkit. The chart code, its templates and its
// pages keep text in the Western code page (Windows-1252, one byte a character); wx works in
// Unicode. File names are not converted: they stay as they are on disk (UTF-8).
#pragma once

#include <string>

#include <wx/string.h>

// The code page's text as the toolkit shows it.
wxString FromCodePage(const std::string& text);

// The text in the code page: false when a character has no place in it (the first such
// character in refused, when given), and out is left alone.
bool ToCodePage(const wxString& text, std::string& out, wxString* refused = nullptr);

// Messages mix the chart code's text with file names as they are on disk: text that is valid
// UTF-8 is taken as such, any other as the code page's.
wxString FromMessageText(const std::string& text);
