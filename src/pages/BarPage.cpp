/*
 * Lets the user edit a BarPageData. OnInitDialog copies Data into the controls; the check box is
 * written back as soon as it is clicked, but the three numbers only in OnKillActive, which also
 * checks them. GetData is therefore complete only after the page has been left.
 */
#include "pages/BarPage.h"

#include "platform/DialogHost.h"

namespace {

enum {
  kRadiusEdit = 21085,
  kVerticalRadiusEdit = 1001,
  kPointsEdit = 1002,
  kForAllBarsCheck = 1030,
};

DialogControl Operable(int id, ControlKind kind, const char* text, int x, int y, int width,
                       int height, uint32_t style = 0) {
  return {id, kind, text, x, y, width, height, style, PageHelpContext(kBarPageTemplate, id)};
}

DialogControl Static(ControlKind kind, const char* text, int x, int y, int width, int height) {
  return {-1, kind, text, x, y, width, height, 0, 0};
}

const DialogTemplate& BarTemplate() {
  // Built on the first call and kept, so the pointer to it stays valid for later calls.
  static const DialogTemplate layout = [] {
    DialogTemplate t;
    t.Number = kBarPageTemplate;
    t.Controls = {
        Static(ControlKind::GroupBox, "Bar Parameters", 7, 7, 286, 100),
        Static(ControlKind::Label, "&Radius:", 15, 24, 72, 10),
        Operable(kRadiusEdit, ControlKind::Edit, "", 90, 22, 40, 13),
        Static(ControlKind::Label, "(0.0 - 1.0)", 135, 24, 50, 10),
        Static(ControlKind::Label, "&Vertical Radius:", 15, 44, 72, 10),
        Operable(kVerticalRadiusEdit, ControlKind::Edit, "", 90, 42, 40, 13),
        Static(ControlKind::Label, "&Number of Points", 15, 64, 72, 10),
        Operable(kPointsEdit, ControlKind::Edit, "", 90, 62, 40, 13, kDigitsOnly),
        Static(ControlKind::Label, "(0 - 100)", 135, 64, 50, 10),
        Operable(kForAllBarsCheck, ControlKind::CheckBox, "&For all bars in the series", 15, 86,
                 120, 10),
    };
    return t;
  }();
  return layout;
}

}  // namespace

CBarPage::CBarPage(const char* title) : CPropertyPage(kBarPageTemplate, title) {}

const DialogTemplate* CBarPage::PageDialogTemplate() const { return &BarTemplate(); }

void CBarPage::OnInitDialog() {
  IDialogHost* window = GetWindow();
  if (!window) return;
  window->LimitText(kRadiusEdit, 6);
  window->LimitText(kVerticalRadiusEdit, 6);
  window->SetChecked(kForAllBarsCheck, Data.ForAllBars != 0);
  SetFloatText(kRadiusEdit, Data.Radius);
  SetFloatText(kVerticalRadiusEdit, Data.VerticalRadius);
  SetIntText(kPointsEdit, Data.NumberOfPoints);
}

void CBarPage::OnEditUpdate(int) {
  // Typing only marks the page as modified. Half-typed numbers are not judged until OnKillActive.
  if (GetWindow() && IsInitialised()) SetModified();
}

void CBarPage::OnCommand(int controlId) {
  if (!GetWindow() || !IsInitialised() || controlId != kForAllBarsCheck) return;
  // Data must follow the box here, because OnKillActive does not read it.
  Data.ForAllBars = IsChecked(kForAllBarsCheck) ? 1 : 0;
  SetModified();
}

// Returns false if a number was refused. Without a window there is nothing to check and the result
// is true.
bool CBarPage::OnKillActive() {
  if (!GetWindow()) return true;
  bool valid = ValidateFloat(kRadiusEdit, Data.Radius, 0.0f, 1.0f, "Invalid Radius");
  // The call comes before "&& valid", so each field is checked and read even when one before it
  // failed.
  valid = ValidateFloat(kVerticalRadiusEdit, Data.VerticalRadius, 0.0f, 1.0f,
                        "Invalid Vertical Radius") &&
          valid;
  valid = ValidateInt(kPointsEdit, Data.NumberOfPoints, 0, 100, "Invalid Number of Points") &&
          valid;
  return valid;
}
