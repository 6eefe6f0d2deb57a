/*
 * Copies three numbers into edits when the dialog opens and back into the members once OK is
 * accepted. DoModal hands the template and this object to the runner, and OnInitDialog and
 * OnCommand do the work while the dialog is up. Every typed text passes through ParseUnsignedEdit,
 * whose 0 stands for unusable input.
 */
#include "pages/ImageSizeDialog.h"

#include <cctype>
#include <climits>

#include "platform/WindowHost.h"

unsigned ParseUnsignedEdit(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  unsigned long long value = 0;
  bool digits = false;
  for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
    digits = true;
    // The sum is 64 bits wide and checked after each digit, so it cannot wrap: 4294967295 passes,
    // while 4294967296 returns 0 at its last digit.
    value = value * 10 + static_cast<unsigned>(text[i] - '0');
    if (value > UINT_MAX) return 0;
  }
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  if (!digits || i != text.size()) return 0;
  return static_cast<unsigned>(value);
}

const DialogTemplate& CImageSizeDialog::Template() {
  static const DialogTemplate dialog = [] {
    DialogTemplate t;
    t.Number = kImageSizeTemplate;
    t.Caption = "Image Size";
    t.Width = 179;
    t.Height = 64;
    t.Controls = {
        {-1, ControlKind::Label, "&Width", 11, 13, 52, 11, 0, 0},
        {kImageWidthEdit, ControlKind::Edit, "", 66, 11, 46, 12, kDigitsOnly, 0},
        {-1, ControlKind::Label, "&Height", 11, 28, 52, 11, 0, 0},
        {kImageHeightEdit, ControlKind::Edit, "", 66, 27, 46, 12, kDigitsOnly, 0},
        {-1, ControlKind::Label, "Picture &scale", 11, 44, 52, 11, 0, 0},
        {kImageScaleEdit, ControlKind::Edit, "", 66, 43, 46, 12, kDigitsOnly, 0},
        {IDOK, ControlKind::PushButton, "OK", 122, 10, 50, 14, kDefaultButton, 0},
        {IDCANCEL, ControlKind::PushButton, "Cancel", 122, 27, 50, 14, 0, 0},
    };
    return t;
  }();
  return dialog;
}

int CImageSizeDialog::DoModal() { return DialogRunner().RunDialog(Template(), *this); }

void CImageSizeDialog::OnInitDialog() {
  IDialogHost* window = GetWindow();
  if (!window) return;
  // The casts mirror those in OnCommand, so a size above INT_MAX, held as a negative int, shows as
  // the number typed.
  window->SetText(kImageWidthEdit, std::to_string(static_cast<unsigned>(ImageWidth)));
  window->SetText(kImageHeightEdit, std::to_string(static_cast<unsigned>(ImageHeight)));
  window->SetText(kImageScaleEdit, std::to_string(static_cast<unsigned>(ImageScale)));
}

void CImageSizeDialog::OnCommand(int controlId) {
  IDialogHost* window = GetWindow();
  if (!window) return;
  if (controlId == IDOK) {
    const unsigned scale = ParseUnsignedEdit(window->GetText(kImageScaleEdit));
    // The scale is tested before any member is written, so a refusal changes nothing. Empty or
    // malformed text parses to 0 and fails here too.
    if (scale < 1 || scale > kLargestImageScale) {
      window->MessageBox("The scale must be a whole number from 1 to 8.", "Image Size",
                         MessageButtons::Ok, MessageIcon::Warning);
      window->FocusAndSelectAll(kImageScaleEdit);
      return;
    }
    ImageScale = static_cast<int>(scale);
    // Sizes have no range check here; an empty edit reaches the caller as 0.
    ImageWidth = static_cast<int>(ParseUnsignedEdit(window->GetText(kImageWidthEdit)));
    ImageHeight = static_cast<int>(ParseUnsignedEdit(window->GetText(kImageHeightEdit)));
    window->EndDialog(IDOK);
  } else if (controlId == IDCANCEL) {
    window->EndDialog(IDCANCEL);
  }
}
