/*
 * Fills the dialog from a PiePageData block and reads the edited values back into it. SetData
 * stores the block and turns a share limit into percent, OnInitDialog writes it to the controls,
 * and OnKillActive validates the edits and stores them, so it has to run before GetData can return
 * what was typed. The choice between absolute and percentage is the exception: OnCommand stores it
 * at once. Between SetData and GetData the limit is held in the unit shown on screen.
 */
#include "pages/PiePage.h"

#include <limits>
#include <string>

#include "platform/DialogHost.h"

namespace {

enum {
  kVerticalRadiusEdit = 21086,
  kRadiusShiftEdit = 21088,
  kVerticalShiftEdit = 21089,
  kHorizontalCenterCheck = 21103,
  kPointsEdit = 21087,
  kVerticalPointsEdit = 21061,
  kExplodedCheck = 21102,
  kAbsoluteRadio = 21128,
  kPercentageRadio = 21129,
  kLabelEdit = 21127,
  kLimitEdit = 21126,
  kPercentSign = 1003,
};

// The help context carries the template in its high 16 bits and the id in the low 16. For template
// 2142 the high part is 0x8000 + 2142 = 34910, so control 21086 gets 34910 * 65536 + 21086, which
// is negative once stored in an int.
DialogControl Operable(int id, ControlKind kind, const char* text, int x, int y, int width,
                       int height, uint32_t style = 0) {
  return {id, kind, text, x, y, width, height, style, PageHelpContext(kPiePageTemplate, id)};
}

// The id stays -1 unless the page has to address the label later, as it does for the percent sign.
// Help context 0 is the value OnHelp ignores.
DialogControl Static(ControlKind kind, const char* text, int x, int y, int width, int height,
                     int id = -1) {
  return {id, kind, text, x, y, width, height, 0, 0};
}

const DialogTemplate& PieTemplate() {
  // Built on the first call and kept for the rest of the run, so the pointer handed out by
  // PageDialogTemplate stays valid and all pages of this class share one layout.
  static const DialogTemplate layout = [] {
    DialogTemplate t;
    t.Number = kPiePageTemplate;
    t.Controls = {
        Static(ControlKind::GroupBox, "Pie Parameters", 7, 3, 286, 63),
        Static(ControlKind::Label, "&Vertical Radius (0.0 - 1.0)", 15, 17, 140, 10),
        Operable(kVerticalRadiusEdit, ControlKind::Edit, "", 160, 15, 40, 13),
        Static(ControlKind::Label, "&Number of Points (1 - 64)", 15, 33, 140, 10),
        Operable(kPointsEdit, ControlKind::Edit, "", 160, 31, 40, 13, kDigitsOnly),
        Static(ControlKind::Label, "V&ertical Number of Points (1 - 16)", 15, 49, 140, 10),
        Operable(kVerticalPointsEdit, ControlKind::Edit, "", 160, 47, 40, 13, kDigitsOnly),
        Operable(kExplodedCheck, ControlKind::CheckBox, "E&xploded", 210, 17, 75, 10),

        Static(ControlKind::GroupBox, "Labels", 7, 69, 286, 47),
        Static(ControlKind::Label, "Radius Shift (-10.0 - 10.0)", 15, 83, 140, 10),
        Operable(kRadiusShiftEdit, ControlKind::Edit, "", 160, 81, 40, 13),
        Static(ControlKind::Label, "Vertical Shift (-10.0 -10.0)", 15, 99, 140, 10),
        Operable(kVerticalShiftEdit, ControlKind::Edit, "", 160, 97, 40, 13),
        Operable(kHorizontalCenterCheck, ControlKind::CheckBox, "Horizontal Center", 210, 83, 75,
                 10),

        Static(ControlKind::GroupBox, "Collected Data", 7, 119, 286, 48),
        Operable(kAbsoluteRadio, ControlKind::RadioButton, "Ab&solute", 15, 133, 55, 10,
                 kGroupStart),
        Operable(kPercentageRadio, ControlKind::RadioButton, "&Percentage", 15, 149, 55, 10),
        Static(ControlKind::Label, "La&bel:", 75, 133, 28, 10),
        Operable(kLabelEdit, ControlKind::Edit, "", 105, 131, 180, 13),
        Static(ControlKind::Label, "&Limit", 75, 149, 28, 10),
        Operable(kLimitEdit, ControlKind::Edit, "", 105, 147, 40, 13),
        Static(ControlKind::Label, "", 148, 149, 10, 10, kPercentSign),
    };
    return t;
  }();
  return layout;
}

}  // namespace

CPiePage::CPiePage(const char* title) : CPropertyPage(kPiePageTemplate, title) {}

// Expects a fraction when Absolute is 0: 0.25 is kept as 25. Feeding Block() back in would scale
// it again, to 2500; use GetData for a round trip. The label's last character is overwritten so
// that an unterminated one is not read past its end.
void CPiePage::SetData(const PiePageData& data) {
  Data = data;
  Data.Label[kPieLabelCapacity - 1] = '\0';
  if (Data.Absolute == 0) Data.Limit = static_cast<float>(data.Limit * 100.0);
}

// Scales a copy, so repeated calls give the same fraction and Data keeps the 25 that the edit
// shows.
PiePageData CPiePage::GetData() const {
  PiePageData data = Data;
  if (data.Absolute == 0) data.Limit = static_cast<float>(Data.Limit * 0.01);
  return data;
}

const DialogTemplate* CPiePage::PageDialogTemplate() const { return &PieTemplate(); }

void CPiePage::OnInitDialog() {
  IDialogHost* window = GetWindow();
  if (!window) return;
  SetControlFont(kLabelEdit);
  if (Data.Flags & kPiePageNoLabel) window->Enable(kLabelEdit, false);
  window->LimitText(kVerticalRadiusEdit, 6);
  window->LimitText(kLimitEdit, 6);
  window->LimitText(kRadiusShiftEdit, 6);
  window->LimitText(kVerticalShiftEdit, 6);
  // One character less than the array holds, which leaves room for the terminator.
  window->LimitText(kLabelEdit, kPieLabelCapacity - 1);
  SetFloatText(kVerticalRadiusEdit, Data.VerticalRadius);
  SetIntText(kPointsEdit, Data.NumberOfPoints);
  SetIntText(kVerticalPointsEdit, Data.VerticalNumberOfPoints);
  window->SetChecked(kExplodedCheck, Data.Exploded != 0);
  window->SetChecked(kHorizontalCenterCheck, Data.HorizontalCenter != 0);
  window->SetChecked(kAbsoluteRadio, Data.Absolute != 0);
  window->SetChecked(kPercentageRadio, Data.Absolute == 0);
  SetFloatText(kLimitEdit, Data.Limit);
  SetFloatText(kRadiusShiftEdit, Data.RadiusShift);
  SetFloatText(kVerticalShiftEdit, Data.VerticalShift);
  Data.Label[kPieLabelCapacity - 1] = '\0';
  window->SetText(kLabelEdit, Data.Label);
  window->SetText(kPercentSign, Data.Absolute ? "" : "%");
}

void CPiePage::OnEditUpdate(int) {
  if (GetWindow() && IsInitialised()) SetModified();
}

void CPiePage::OnCommand(int) {
  IDialogHost* window = GetWindow();
  if (!window || !IsInitialised()) return;
  // Runs for any command, whichever control sent it, so the radio state is read afresh. The number
  // in the limit edit is not converted: 25 percent becomes the value 25.
  Data.Absolute = IsChecked(kAbsoluteRadio) ? 1 : 0;
  window->SetText(kPercentSign, Data.Absolute ? "" : "%");
  SetModified();
}

bool CPiePage::OnKillActive() {
  IDialogHost* window = GetWindow();
  if (!window) return true;
  // In the checks below the validator stands left of &&, so it runs even after an earlier failure
  // and the later edits are still checked and stored. Each bad edit shows its own message, and the
  // last one to fail is focused last.
  bool valid = ValidateInt(kPointsEdit, Data.NumberOfPoints, 1, 64, "Invalid Number of Points");
  valid = ValidateFloat(kVerticalRadiusEdit, Data.VerticalRadius, 0.0f, 1.0f,
                        "Invalid Vertical Radius") &&
          valid;
  valid = ValidateInt(kVerticalPointsEdit, Data.VerticalNumberOfPoints, 1, 16,
                      "Invalid Vertical Number of Points") &&
          valid;
  valid = ValidateFloat(kRadiusShiftEdit, Data.RadiusShift, -10.0f, 10.0f,
                        "Invalid Radius Shift") &&
          valid;
  valid = ValidateFloat(kVerticalShiftEdit, Data.VerticalShift, -10.0f, 10.0f,
                        "Invalid Vertical Shift") &&
          valid;
  CopyPageText(Data.Label, window->GetText(kLabelEdit).c_str());
  Data.Exploded = IsChecked(kExplodedCheck) ? 1 : 0;
  Data.HorizontalCenter = IsChecked(kHorizontalCenterCheck) ? 1 : 0;
  Data.Absolute = IsChecked(kAbsoluteRadio) ? 1 : 0;
  // The radio is read before the limit because it picks the upper bound: 150 passes as a value,
  // but as a percentage it is rejected and becomes 100.
  const float largest = Data.Absolute ? std::numeric_limits<float>::max() : 100.0f;
  valid = ValidateFloat(kLimitEdit, Data.Limit, 0.0f, largest, "Invalid Limit") && valid;
  return valid;
}
