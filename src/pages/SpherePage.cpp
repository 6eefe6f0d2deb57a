/*
 * Edits the radius, slice count and stack count of a sphere. OnInitDialog copies Data into three
 * edit fields, typing marks the page as modified, and OnKillActive validates the fields against
 * Data's limits when the page is left or applied. A refusal there keeps the sheet on this page.
 */
#include "pages/SpherePage.h"

#include "platform/DialogHost.h"

namespace {

enum {
  kRadiusEdit = 1031,
  kSlicesEdit = 1032,
  kStacksEdit = 1033,
};

DialogControl Operable(int id, const char* text, int x, int y, int width, int height,
                       uint32_t style = 0) {
  return {id, ControlKind::Edit, text, x, y, width, height, style,
          PageHelpContext(kSpherePageTemplate, id)};
}

DialogControl Static(ControlKind kind, const char* text, int x, int y, int width, int height) {
  return {-1, kind, text, x, y, width, height, 0, 0};
}

const DialogTemplate& SphereTemplate() {
  static const DialogTemplate layout = [] {
    DialogTemplate t;
    t.Number = kSpherePageTemplate;
    t.Controls = {
        Static(ControlKind::GroupBox, "Sphere Parameters", 7, 7, 286, 80),
        Static(ControlKind::Label, "&Radius:", 15, 24, 72, 10),
        Operable(kRadiusEdit, "", 90, 22, 40, 13),
        Static(ControlKind::Label, "(0.1 - 10.0)", 135, 24, 55, 10),
        Static(ControlKind::Label, "&Number of Slices:", 15, 44, 72, 10),
        Operable(kSlicesEdit, "", 90, 42, 40, 13),
        Static(ControlKind::Label, "(10 - 100)", 135, 44, 55, 10),
        Static(ControlKind::Label, "&Number of Stacks:", 15, 64, 72, 10),
        Operable(kStacksEdit, "", 90, 62, 40, 13, kDigitsOnly),
    };
    return t;
  }();
  return layout;
}

}  // namespace

CSpherePage::CSpherePage(const char* title) : CPropertyPage(kSpherePageTemplate, title) {}

const DialogTemplate* CSpherePage::PageDialogTemplate() const { return &SphereTemplate(); }

void CSpherePage::OnInitDialog() {
  IDialogHost* window = GetWindow();
  if (!window) return;
  window->LimitText(kRadiusEdit, 6);
  SetFloatText(kRadiusEdit, Data.Radius);
  SetIntText(kSlicesEdit, Data.Slices);
  SetIntText(kStacksEdit, Data.Stacks);
}

void CSpherePage::OnEditUpdate(int) {
  // The sheet sets the initialised mark only after OnInitDialog, so updates caused by filling the
  // fields do not count as edits.
  if (GetWindow() && IsInitialised()) SetModified();
}

bool CSpherePage::OnKillActive() {
  if (!GetWindow()) return true;
  bool valid = ValidateFloat(kRadiusEdit, Data.Radius, 0.1f, 10.0f, "Invalid Radius");
  // The call stands before "&& valid" so that it runs even after an earlier failure. With a bad
  // radius and 50 slices the slices are still checked, and the result stays false.
  valid = ValidateInt(kSlicesEdit, Data.Slices, 10, 100, "Invalid Number of Slices") && valid;
  valid = ValidateInt(kStacksEdit, Data.Stacks, 10, 100, "Invalid Number Of Stacks") && valid;
  return valid;
}
