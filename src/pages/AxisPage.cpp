/*
 * Lets the user edit an AxisPageData. SetData comes before the page is shown, OnInitDialog copies
 * Data into the controls, and OnKillActive checks the controls and writes them back, so GetData
 * gives the edited values only after that. In between, the edit and command handlers merely mark
 * the page as modified.
 */
#include "pages/AxisPage.h"

#include <limits>
#include <utility>

#include "platform/DialogHost.h"

namespace {

enum {
  kMinimumEdit = 21068,
  kMaximumEdit = 21069,
  kLabelShiftEdit = 21124,
  kNameShiftEdit = 21125,
  kScrollCheck = 21070,
  kGridCheck = 21015,
  kLogarithmicCheck = 21016,
};

DialogControl Operable(int id, ControlKind kind, const char* text, int x, int y, int width,
                       int height, uint32_t style = 0) {
  return {id, kind, text, x, y, width, height, style, PageHelpContext(kAxisPageTemplate, id)};
}

// Labels and frames share the id -1 and have no help context, as no code addresses them.
DialogControl Static(ControlKind kind, const char* text, int x, int y, int width, int height) {
  return {-1, kind, text, x, y, width, height, 0, 0};
}

const DialogTemplate& AxisTemplate() {
  // Built on the first call and kept, so the pointer that PageDialogTemplate hands out stays
  // valid.
  static const DialogTemplate layout = [] {
    DialogTemplate t;
    t.Number = kAxisPageTemplate;
    t.Controls = {
        Static(ControlKind::GroupBox, "Axis Parameters", 7, 7, 286, 100),
        Static(ControlKind::Label, "&Minimum Value:", 15, 24, 70, 10),
        Operable(kMinimumEdit, ControlKind::Edit, "", 90, 22, 80, 13),
        Static(ControlKind::Label, "Ma&ximum Value:", 15, 44, 70, 10),
        Operable(kMaximumEdit, ControlKind::Edit, "", 90, 42, 80, 13),
        Static(ControlKind::Label, "&Label Shift:", 15, 64, 70, 10),
        Operable(kLabelShiftEdit, ControlKind::Edit, "", 90, 62, 40, 13),
        Static(ControlKind::Label, "(0.0 - 100.0)", 135, 64, 56, 10),
        Static(ControlKind::Label, "&Name Shift:", 15, 84, 70, 10),
        Operable(kNameShiftEdit, ControlKind::Edit, "", 90, 82, 40, 13),
        Operable(kScrollCheck, ControlKind::CheckBox, "Can &Scroll", 200, 24, 85, 10),
        Operable(kGridCheck, ControlKind::CheckBox, "Show &Grid", 200, 44, 85, 10),
        Operable(kLogarithmicCheck, ControlKind::CheckBox, "L&ogarithmic Axis", 200, 64, 85, 10),
    };
    return t;
  }();
  return layout;
}

}  // namespace

CAxisPage::CAxisPage(const char* title) : CPropertyPage(kAxisPageTemplate, title) {}

const DialogTemplate* CAxisPage::PageDialogTemplate() const { return &AxisTemplate(); }

void CAxisPage::OnInitDialog() {
  IDialogHost* window = GetWindow();
  if (!window) return;
  window->LimitText(kMinimumEdit, 20);
  window->LimitText(kMaximumEdit, 20);
  window->LimitText(kLabelShiftEdit, 6);
  window->LimitText(kNameShiftEdit, 6);
  SetFloatText(kMaximumEdit, Data.Maximum);
  SetFloatText(kMinimumEdit, Data.Minimum);
  SetFloatText(kLabelShiftEdit, Data.LabelShift);
  SetFloatText(kNameShiftEdit, Data.NameShift);
  // Flags 1 locks the logarithmic box, 2 the scroll box and 3 both. A locked box still shows its
  // value, and OnKillActive still reads it back.
  window->Enable(kLogarithmicCheck, (Data.Flags & kAxisPageNoLogarithmic) == 0);
  window->Enable(kScrollCheck, (Data.Flags & kAxisPageNoScroll) == 0);
  window->SetChecked(kScrollCheck, Data.CanScroll != 0);
  window->SetChecked(kGridCheck, Data.ShowGrid != 0);
  window->SetChecked(kLogarithmicCheck, Data.Logarithmic != 0);
}

void CAxisPage::OnEditUpdate(int controlId) {
  // Filling the edits from code can raise this too, so changes before the page is initialised
  // don't count as the user's.
  if (!GetWindow() || !IsInitialised()) return;
  if (controlId == kMinimumEdit || controlId == kMaximumEdit || controlId == kLabelShiftEdit ||
      controlId == kNameShiftEdit) {
    SetModified();
  }
}

void CAxisPage::OnCommand(int) {
  if (GetWindow() && IsInitialised()) SetModified();
}

bool CAxisPage::OnKillActive() {
  IDialogHost* window = GetWindow();
  if (!window) return true;
  // lowest() is the most negative float; min() would be the smallest positive one and would shut
  // out zero and negative values.
  constexpr float kLowest = std::numeric_limits<float>::lowest();
  constexpr float kLargest = std::numeric_limits<float>::max();
  bool valid = ValidateFloat(kMinimumEdit, Data.Minimum, kLowest, kLargest, "Invalid Minimum Value");
  // The check stands before "&& valid" so that it runs even after an earlier failure; the other
  // way round, the remaining fields would be neither checked nor read.
  valid = ValidateFloat(kMaximumEdit, Data.Maximum, kLowest, kLargest, "Invalid Maximum Value") &&
          valid;
  if (Data.Minimum > Data.Maximum) {
    // Corrected by swapping; the page may still be left.
    window->MessageBox("Invalid Minimum and Maximum Value", "Invalid Value", MessageButtons::Ok,
                       MessageIcon::None);
    // With 10 as minimum and 3 as maximum the data becomes 3 and 10, and both edits are rewritten
    // to match. The result in valid is not touched.
    std::swap(Data.Minimum, Data.Maximum);
    SetFloatText(kMinimumEdit, Data.Minimum);
    SetFloatText(kMaximumEdit, Data.Maximum);
  }
  valid = ValidateFloat(kLabelShiftEdit, Data.LabelShift, 0.0f, 100.0f,
                        "Invalid Label Shift Value") &&
          valid;
  valid = ValidateFloat(kNameShiftEdit, Data.NameShift, 0.0f, 100.0f, "Invalid Name Shift Value") &&
          valid;
  // The switches have no bad values, so they are taken over even when a number was refused.
  Data.CanScroll = IsChecked(kScrollCheck) ? 1 : 0;
  Data.ShowGrid = IsChecked(kGridCheck) ? 1 : 0;
  Data.Logarithmic = IsChecked(kLogarithmicCheck) ? 1 : 0;
  return valid;
}
