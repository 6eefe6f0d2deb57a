#include "pages/TextFontPages.h"

#include <cstring>

#include "base/Errors.h"

namespace {

constexpr size_t kLineReturnMax = 255;

}  // namespace

LogFont ZeroLogFont() {
  LogFont font;
  font.Weight = 0;
  return font;
}

CFontPage::CFontPage(int templateNumber, const char* title)
    : CPropertyPage(templateNumber, title) {}

void CFontPage::SetData(const TextPageData& data) {
  Data = data;
  Data.Font.FaceName[kLogFontFaceSize - 1] = '\0';
  Data.Caption[kTextPageTextCapacity - 1] = '\0';
  Data.Text[kTextPageTextCapacity - 1] = '\0';
}

CTextFontPage::CTextFontPage(const char* title) : CFontPage(kTextFontPageTemplate, title) {}

int CTextFontPage::HelpTopic() const {
  return std::strcmp(Data.Caption, "&Edit Title:") == 0 ? 9 : 1;
}

CTextListFontPage::CTextListFontPage(const char* title)
    : CFontPage(kTextListFontPageTemplate, title) {}

int CTextListFontPage::AddLine(const char* text) {
  if (GetLineCount() >= kTextListMaxLines) return SetLastErrorCode(ERR_INVALID_PARAMETER);
  Lines.emplace_back(text ? text : "");
  return ERR_SUCCESS;
}

int CTextListFontPage::GetLine(int index, char* buffer, size_t max) const {
  if (index < 0 || index >= GetLineCount()) {
    CopyPageText(buffer, max, "");
    return SetLastErrorCode(ERR_INVALID_PARAMETER);
  }
  const std::string& line = Lines[static_cast<size_t>(index)];
  const char* text = line == kEmptyLineText ? "" : line.c_str();
  if (max > kLineReturnMax + 1) max = kLineReturnMax + 1;
  CopyPageText(buffer, max, text);
  return ERR_SUCCESS;
}

std::string CTextListFontPage::GetListText(int index) const {
  if (index < 0 || index >= GetLineCount()) return {};
  const std::string& line = Lines[static_cast<size_t>(index)];
  return line.empty() ? kEmptyLineText : line;
}

int CTextListFontPage::SetLine(int index, const char* text) {
  if (index < 0 || index >= GetLineCount()) return SetLastErrorCode(ERR_INVALID_PARAMETER);
  Lines[static_cast<size_t>(index)] = text ? text : "";
  return ERR_SUCCESS;
}
