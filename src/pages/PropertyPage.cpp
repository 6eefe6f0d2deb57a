#include "pages/PropertyPage.h"

#include <cstring>

#include "base/Errors.h"
#include "pages/PageOwner.h"
#include "pages/PropertySheet.h"

namespace {

std::string g_helpDirectory;

}  // namespace

void CopyPageText(char* buffer, size_t capacity, const char* text) {
  if (!buffer || capacity == 0) return;
  size_t n = text ? std::strlen(text) : 0;
  if (n > capacity - 1) n = capacity - 1;
  if (n) std::memmove(buffer, text, n);
  buffer[n] = '\0';
}

void SetHelpDirectory(const std::string& directory) { g_helpDirectory = directory; }

std::string HelpFilePath() {
  if (g_helpDirectory.empty()) return "Orvanel.HLP";
  if (g_helpDirectory.back() == '/') return g_helpDirectory + "Orvanel.HLP";
  return g_helpDirectory + "/Orvanel.HLP";
}

CPropertyPage::CPropertyPage(int templateNumber, const char* title)
    : TemplateNumber(templateNumber) {
  CopyPageText(Title, title);
  Font.Height = 14;
  Font.Weight = 0;
  Font.CharSet = 204;
  SetFaceName(Font, "Arial");
}

CPropertyPage::~CPropertyPage() {
  if (Sheet) Sheet->DetachPage(this);
}

void CPropertyPage::SetModified() {
  Modified = 1;
  if (Sheet) Sheet->PageModified(this);
}

IPageOwner* CPropertyPage::GetEditedElement() const {
  return Sheet ? Sheet->GetEditedElement() : nullptr;
}

void CPropertyPage::ShowHelpTopic(int topic) { SheetHost().ShowHelp(HelpFilePath(), topic); }

int CPropertyPage::OnApply(int closing) {
  IPageOwner* owner = GetEditedElement();
  if (!owner) return SetLastErrorCode(ERR_NULL_POINTER);
  return owner->ApplyPropertyPage(this, closing ? 0 : 1);
}

void CPropertyPage::OnHelpButton() {
  const int topic = HelpTopic();
  if (topic != 0) ShowHelpTopic(topic);
}

int CPropertyPage::ApplyNow() {
  IPageOwner* owner = GetEditedElement();
  if (!owner) return SetLastErrorCode(ERR_NULL_POINTER);
  return owner->ApplyPropertyPage(this, 1);
}

void CPropertyPage::ReportPageChanged() {
  if (IPageOwner* owner = GetEditedElement()) owner->OnPageChanged(this);
}
