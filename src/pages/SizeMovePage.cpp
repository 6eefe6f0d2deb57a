/*
 * Lets the user move or resize something step by step, with the whole state kept in the step
 * record Data. OnSetActive writes Data into the controls and replays the radio choices through
 * OnCommand, the same path a real click takes. OnCommand reads the steps back, then either stores
 * a mode or target, or looks the button up as an arrow, stores its direction and calls ApplyNow.
 * The kArrows table serves both the icons and that lookup.
 */
#include "pages/SizeMovePage.h"

#include <initializer_list>

#include "platform/DialogHost.h"

namespace {

struct Arrow {
  int ButtonId;
  int Direction;
  int Icon;
};

// The outer four point outward, the inner four inward.
constexpr Arrow kArrows[] = {
    {1018, 0, kIconArrowLeft},    // far left
    {21013, 1, kIconArrowRight},  // inner left
    {1019, 2, kIconArrowUp},      // top
    {21027, 3, kIconArrowDown},   // inner top
    {21016, 4, kIconArrowDown},   // bottom
    {21018, 5, kIconArrowUp},     // inner bottom
    {21017, 6, kIconArrowLeft},   // inner right
    {21014, 7, kIconArrowRight},  // far right
};

DialogControl Operable(int id, ControlKind kind, const char* text, int x, int y, int width,
                       int height, uint32_t style = 0) {
  return {id, kind, text, x, y, width, height, style, PageHelpContext(kSizeMovePageTemplate, id)};
}

DialogControl Static(ControlKind kind, const char* text, int x, int y, int width, int height,
                     uint32_t style = 0) {
  // Labels and frames share the id -1 and have help context 0, so they cannot be addressed singly.
  return {-1, kind, text, x, y, width, height, style, 0};
}

const DialogTemplate& SizeMoveTemplate() {
  static const DialogTemplate layout = [] {
    DialogTemplate t;
    t.Number = kSizeMovePageTemplate;
    t.Controls = {
        Operable(1018, ControlKind::IconButton, "", 10, 77, 20, 16),
        Operable(1019, ControlKind::IconButton, "", 65, 10, 20, 16),
        Operable(21016, ControlKind::IconButton, "", 65, 144, 20, 16),
        Operable(21014, ControlKind::IconButton, "", 120, 77, 20, 16),
        Static(ControlKind::GroupBox, "", 35, 33, 80, 102),
        Operable(21013, ControlKind::IconButton, "", 40, 77, 20, 16),
        Operable(21027, ControlKind::IconButton, "", 65, 40, 20, 16),
        Operable(21018, ControlKind::IconButton, "", 65, 114, 20, 16),
        Operable(21017, ControlKind::IconButton, "", 90, 77, 20, 16),

        Static(ControlKind::Label, "&Horizontal \nstep:", 155, 10, 50, 20, kMultiLine),
        Operable(kSizeMoveStepX, ControlKind::Edit, "", 210, 12, 35, 13, kDigitsOnly),
        Static(ControlKind::Label, "0 - 500", 250, 14, 40, 10),
        Static(ControlKind::Label, "&Vertical \nstep:", 155, 36, 50, 20, kMultiLine),
        Operable(kSizeMoveStepY, ControlKind::Edit, "", 210, 38, 35, 13, kDigitsOnly),
        Static(ControlKind::Label, "0 - 200", 250, 40, 40, 10),

        Operable(kSizeMoveButtonMove, ControlKind::RadioButton, "&Move", 155, 68, 60, 10,
                 kGroupStart),
        Operable(kSizeMoveButtonSize, ControlKind::RadioButton, "&Size", 155, 82, 60, 10),
        Operable(kSizeMoveButtonElement, ControlKind::RadioButton, "&Element", 155, 104, 60, 10,
                 kGroupStart),
        Operable(kSizeMoveButtonGroup, ControlKind::RadioButton, "&Group", 155, 118, 60, 10),
        Operable(kSizeMoveButtonChart, ControlKind::RadioButton, "&Chart", 155, 132, 60, 10),
    };
    return t;
  }();
  return layout;
}

}  // namespace

// Direction stays -1 until the first arrow click, since 0 is already a real direction (far left).
CSizeMovePage::CSizeMovePage(const char* title) : CPropertyPage(kSizeMovePageTemplate, title) {
  Data.Mode = kMoveSizeMove;
  Data.Direction = -1;
  Data.Target = kMoveTargetElement;
}

int CSizeMovePage::ArrowDirection(int buttonId) {
  for (const Arrow& arrow : kArrows) {
    if (arrow.ButtonId == buttonId) return arrow.Direction;
  }
  return -1;
}

const DialogTemplate* CSizeMovePage::PageDialogTemplate() const { return &SizeMoveTemplate(); }

void CSizeMovePage::OnInitDialog() {
  IDialogHost* window = GetWindow();
  if (!window) return;
  for (const Arrow& arrow : kArrows) window->SetButtonIcon(arrow.ButtonId, arrow.Icon);
  // These ranges appear again in OnCommand's validation and in the labels "0 - 500" and "0 - 200";
  // change them together.
  window->AttachUpDown(kSizeMoveStepX, 0, 500, 1);
  window->AttachUpDown(kSizeMoveStepY, 0, 200, 1);
}

void CSizeMovePage::OnSetActive() {
  IDialogHost* window = GetWindow();
  if (!window) return;
  const int radios[] = {kSizeMoveButtonMove, kSizeMoveButtonSize, kSizeMoveButtonElement,
                        kSizeMoveButtonGroup, kSizeMoveButtonChart};
  // Options may have changed through SetData since the page was last shown, so buttons disabled
  // then are enabled again before the present bits apply.
  for (int id : radios) window->Enable(id, true);
  // The steps must be in the fields before the clicks below, because each click runs OnCommand,
  // which reads both fields back into Data.
  SetIntText(kSizeMoveStepX, Data.Dx);
  SetIntText(kSizeMoveStepY, Data.Dy);
  // As clicks: the radio becomes checked, its group partners cleared, then the command.
  auto click = [this, window](int id, std::initializer_list<int> group) {
    for (int other : group) window->SetChecked(other, other == id);
    OnCommand(id);
  };
  // A mode other than kMoveSizeMove counts as sizing, and the click then stores kMoveSizeSize in
  // Data.
  click(Data.Mode == kMoveSizeMove ? kSizeMoveButtonMove : kSizeMoveButtonSize,
        {kSizeMoveButtonMove, kSizeMoveButtonSize});
  const std::initializer_list<int> targets = {kSizeMoveButtonElement, kSizeMoveButtonGroup,
                                              kSizeMoveButtonChart};
  // Each click stores the target that was just matched, so at most one of these three tests
  // succeeds. An unknown target clicks none and stays in Data.
  if (Data.Target == kMoveTargetElement) click(kSizeMoveButtonElement, targets);
  if (Data.Target == kMoveTargetChart) click(kSizeMoveButtonChart, targets);
  if (Data.Target == kMoveTargetGroup) click(kSizeMoveButtonGroup, targets);
  // The bits combine: Options 0x5 disables Move, Size and Group. Only the buttons are affected; a
  // disabled one can still be the checked choice, and Data keeps its value.
  if (Data.Options & kSizeMoveNoMode) {
    window->Enable(kSizeMoveButtonMove, false);
    window->Enable(kSizeMoveButtonSize, false);
  }
  if (Data.Options & kSizeMoveNoElement) window->Enable(kSizeMoveButtonElement, false);
  if (Data.Options & kSizeMoveNoGroup) window->Enable(kSizeMoveButtonGroup, false);
  if (Data.Options & kSizeMoveNoChart) window->Enable(kSizeMoveButtonChart, false);
}

void CSizeMovePage::OnCommand(int controlId) {
  // Runs for radio clicks too, so typed steps reach Data with any command. The results are ignored
  // because a bad step does not stop the command. Without a window the steps set through SetData
  // are used.
  if (GetWindow()) {
    ValidateInt(kSizeMoveStepX, Data.Dx, 0, 500, "Invalid Horizontal Step");
    ValidateInt(kSizeMoveStepY, Data.Dy, 0, 200, "Invalid Vertical Step");
  }
  switch (controlId) {
    case kSizeMoveButtonMove:
      Data.Mode = kMoveSizeMove;
      return;
    case kSizeMoveButtonSize:
      Data.Mode = kMoveSizeSize;
      return;
    case kSizeMoveButtonElement:
      Data.Target = kMoveTargetElement;
      return;
    case kSizeMoveButtonGroup:
      Data.Target = kMoveTargetGroup;
      return;
    case kSizeMoveButtonChart:
      Data.Target = kMoveTargetChart;
      return;
    default:
      break;
  }
  const int direction = ArrowDirection(controlId);
  if (direction < 0) return;
  // The direction has to be stored before ApplyNow, as it is part of the record that describes the
  // step.
  Data.Direction = direction;
  ApplyNow();
}
