/*
 * Supplies what dialog pages share: number parsing and range checks for edits, text and help
 * helpers, and the link from a page to the element being edited. A page reaches that element
 * through its sheet, so without one the apply calls return an error and change reports go nowhere.
 * Edit text is parsed and range checked, and on failure the clamped value is written back. The
 * help directory and the custom colours are state common to all pages.
 */
#include "pages/PropertyPage.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>

#include "base/Errors.h"
#include "pages/PageOwner.h"
#include "pages/PropertySheet.h"
#include "platform/DialogHost.h"

namespace {

std::string g_helpDirectory;

// Custom colours of the colour chooser, shared by every page of the program run.
uint32_t g_customColors[16] = {};

constexpr const char* kInvalidValueCaption = "Invalid Value";
constexpr size_t kFloatTextMax = 48;

// A whole signed decimal integer; saturates beyond the int range. False when the text is anything
// else (also empty or with spaces).
bool ParseWholeInt(const std::string& text, int& value) {
  const char* begin = text.data();
  const char* end = begin + text.size();
  bool negative = false;
  if (begin != end && (*begin == '+' || *begin == '-')) {
    negative = *begin == '-';
    ++begin;
  }
  // The sign was consumed by hand because from_chars takes no plus sign. Requiring a digit here
  // rejects "", "-" and "+-5".
  if (begin == end || *begin < '0' || *begin > '9') return false;
  unsigned long long magnitude = 0;
  auto [stop, error] = std::from_chars(begin, end, magnitude);
  // On overflow from_chars still moves stop past all the digits, so an overlong number gets
  // through here and saturates below, while "12a" or "12 " fails.
  if (stop != end) return false;
  // Widened before negating, since the negated minimum does not fit an int. The negative limit is
  // 2147483648, one more than the positive one, so "-2147483648" is exact.
  const long long limit = negative ? -static_cast<long long>(std::numeric_limits<int>::min())
                                   : std::numeric_limits<int>::max();
  // The error is tested as well because from_chars leaves magnitude at 0 when the digits overflow
  // it. "3000000000" fits magnitude but exceeds the limit, and gives 2147483647.
  if (error == std::errc::result_out_of_range ||
      magnitude > static_cast<unsigned long long>(limit)) {
    value = negative ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
  } else {
    const long long signedValue = negative ? -static_cast<long long>(magnitude)
                                           : static_cast<long long>(magnitude);
    value = static_cast<int>(signedValue);
  }
  return true;
}

// A decimal real read from the start of the text (first 48 characters), independent of the
// process locale. `whole` tells whether the text was consumed entirely; 0 when no number starts
// it. Numbers too large to hold become infinite, too small ones 0.
double ParseDecimal(const std::string& fullText, bool& whole) {
  const std::string text = fullText.substr(0, kFloatTextMax);
  const char* begin = text.data();
  const char* end = begin + text.size();
  const char* p = begin;
  while (p != end && (*p == ' ' || *p == '\t')) ++p;
  bool negative = false;
  if (p != end && (*p == '+' || *p == '-')) {
    negative = *p == '-';
    ++p;
  }
  double value = 0.0;
  auto [stop, error] = std::from_chars(p, end, value, std::chars_format::general);
  // from_chars would accept a minus after the sign already skipped, so "+-5" has to be refused
  // here.
  if (error == std::errc::invalid_argument || (p != end && (*p == '+' || *p == '-'))) {
    whole = false;
    return 0.0;
  }
  // from_chars reports both extremes with the same error and leaves value untouched, so the
  // exponent's sign decides: "1e-400" gives 0 and "1e400" infinity. With at most 48 characters, a
  // number cannot leave the double range without an exponent.
  if (error == std::errc::result_out_of_range) {
    const char* exponent = std::find_if(p, stop, [](char c) { return c == 'e' || c == 'E'; });
    const bool tiny = exponent != stop && exponent + 1 != stop && exponent[1] == '-';
    value = tiny ? 0.0 : std::numeric_limits<double>::infinity();
  }
  whole = stop == end;
  return negative ? -value : value;
}

// A double as a float without overflow.
float ToFloat(double value) {
  if (std::isfinite(value) && std::fabs(value) > std::numeric_limits<float>::max()) {
    return value > 0 ? std::numeric_limits<float>::infinity()
                     : -std::numeric_limits<float>::infinity();
  }
  return static_cast<float>(value);
}

// Writes a '.' whatever the locale, which is what ParseDecimal reads, so a written-back value can
// be parsed again.
std::string FormatFixed2(double value) {
  char buffer[400];  // "%.2f" of the largest double fits
  auto [stop, error] = std::to_chars(buffer, buffer + sizeof buffer, value,
                                     std::chars_format::fixed, 2);
  if (error != std::errc()) return "0.00";
  return std::string(buffer, stop);
}

}  // namespace

DialogControl TemplateControl(int templateNumber, int id, ControlKind kind, const char* text,
                              int x, int y, int width, int height, uint32_t style) {
  const bool operable = id > 0 && kind != ControlKind::Label && kind != ControlKind::GroupBox &&
                        kind != ControlKind::Picture;
  return DialogControl{id,     kind,  text, x, y, width, height,
                       style, operable ? PageHelpContext(templateNumber, id) : 0};
}

DialogControl StaticControl(ControlKind kind, const char* text, int x, int y, int width,
                            int height, uint32_t style) {
  return DialogControl{-1, kind, text, x, y, width, height, style, 0};
}

void CopyPageText(char* buffer, size_t capacity, const char* text) {
  if (!buffer || capacity == 0) return;
  size_t n = text ? std::strlen(text) : 0;
  if (n > capacity - 1) n = capacity - 1;
  // memmove allows text to overlap buffer, for example when a page shortens its own string. With
  // capacity 5, "Legend" becomes "Lege" plus the terminator.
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
  // The sheet must drop its pointer to this page before the page is gone.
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

// The flag is inverted on its way to the owner: closing 1 (OK) becomes apply 0, and closing 0
// becomes apply 1. The owner's error code is returned unchanged.
int CPropertyPage::OnApply(int closing) {
  IPageOwner* owner = GetEditedElement();
  if (!owner) return SetLastErrorCode(ERR_NULL_POINTER);
  return owner->ApplyPropertyPage(this, closing ? 0 : 1);
}

void CPropertyPage::OnHelp(uint32_t helpContext) {
  if (helpContext != 0) OnHelpButton();
}

void CPropertyPage::OnHelpButton() {
  const int topic = HelpTopic();
  if (topic != 0) ShowHelpTopic(topic);
}

// Unlike OnApply, this also tells the sheet that the changes were applied, and only when the owner
// reports success.
int CPropertyPage::ApplyNow() {
  IPageOwner* owner = GetEditedElement();
  if (!owner) return SetLastErrorCode(ERR_NULL_POINTER);
  const int result = owner->ApplyPropertyPage(this, 1);
  if (result == ERR_SUCCESS && Sheet) Sheet->NotifyChangesApplied(PageTitle());
  return result;
}

void CPropertyPage::ReportPageChanged() {
  if (IPageOwner* owner = GetEditedElement()) owner->OnPageChanged(this);
}

bool CPropertyPage::ValidateInt(int controlId, int& value, int minimum, int maximum,
                                const char* message) {
  if (!Window) return true;
  int read = 0;
  const bool isInteger = ParseWholeInt(Window->GetText(controlId), read);
  // The value is overwritten even on failure. With a range of 1 to 64, "70" ends as 64, while
  // "abc" counts as 0 and ends as 1.
  value = isInteger ? read : 0;
  if (isInteger && value >= minimum && value <= maximum) return true;
  Window->MessageBox(message ? message : "", kInvalidValueCaption, MessageButtons::Ok,
                     MessageIcon::None);
  // std::clamp requires its lower bound not to exceed the upper one, hence the ordering of the two
  // limits.
  value = std::clamp(value, std::min(minimum, maximum), std::max(minimum, maximum));
  SetIntText(controlId, value);
  // Selecting comes after the text is replaced, so the selection covers the corrected number.
  Window->FocusAndSelectAll(controlId);
  return false;
}

bool CPropertyPage::ValidateFloat(int controlId, float& value, float minimum, float maximum,
                                  const char* message) {
  if (!Window) return true;
  const std::string text = Window->GetText(controlId);
  bool whole = false;
  double parsed = ParseDecimal(text, whole);
  // A NaN, which from_chars reads from "nan", fails every comparison and would pass through the
  // clamp unchanged, so 0 takes its place.
  if (std::isnan(parsed)) parsed = 0.0;
  // Compared as the float it becomes, so "0.10" passes a 0.1f minimum.
  const float read = ToFloat(parsed);
  // Empty text is refused even where 0 is in range. Infinity fails the upper bound, also when that
  // is the largest float, and is then clamped to it.
  if (!text.empty() && whole && read >= minimum && read <= maximum) {
    value = read;
    return true;
  }
  Window->MessageBox(message ? message : "", kInvalidValueCaption, MessageButtons::Ok,
                     MessageIcon::None);
  value = std::clamp(read, std::min(minimum, maximum), std::max(minimum, maximum));
  SetFloatText(controlId, value);
  Window->FocusAndSelectAll(controlId);
  return false;
}

void CPropertyPage::SetFloatText(int controlId, double value) {
  if (Window) Window->SetText(controlId, FormatFixed2(value));
}

// Takes the leading number and ignores the rest, with no range check or message: "12abc" gives 12
// and "abc" gives 0.
float CPropertyPage::GetFloatText(int controlId) const {
  if (!Window) return 0.0f;
  bool whole = false;
  return ToFloat(ParseDecimal(Window->GetText(controlId), whole));
}

void CPropertyPage::SetIntText(int controlId, int value) {
  if (Window) Window->SetText(controlId, std::to_string(value));
}

bool CPropertyPage::IsChecked(int buttonId) const { return Window && Window->IsChecked(buttonId); }

void CPropertyPage::SetControlFont(int controlId) {
  if (Window) Window->SetControlFont(controlId, Font);
}

uint32_t* SharedCustomColors() { return g_customColors; }

// The chooser works on a copy, so a cancelled choice returns the initial colour whatever was
// written to the copy.
uint32_t CPropertyPage::ChooseColorFor(uint32_t initial) {
  if (!Window) return initial;
  uint32_t color = initial;
  return Window->ChooseColor(color, g_customColors) ? color : initial;
}
