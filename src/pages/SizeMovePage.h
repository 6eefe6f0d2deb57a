// The "Size - Move" page: moves or resizes the element, its group or the chart one step per arrow
// click. It acts at once and never becomes modified, so OK and Apply bring nothing from it.
#pragma once

#include "pages/MoveSizeStep.h"
#include "pages/PropertyPage.h"

constexpr int kSizeMovePageTemplate = 2139;
constexpr int kSizeMovePageHelpTopic = 6;

// Buttons of the page.
constexpr int kSizeMoveButtonMove = 21002;
constexpr int kSizeMoveButtonSize = 21003;
constexpr int kSizeMoveButtonElement = 21004;
constexpr int kSizeMoveButtonGroup = 21005;
constexpr int kSizeMoveButtonChart = 21007;
constexpr int kSizeMoveStepX = 1016;
constexpr int kSizeMoveStepY = 1017;

// Disable bits.
constexpr int kSizeMoveNoMode = 0x1;  // "&Move" and "&Size"
constexpr int kSizeMoveNoElement = 0x2;
constexpr int kSizeMoveNoGroup = 0x4;
constexpr int kSizeMoveNoChart = 0x8;

// The page's data block is the step record of moving and sizing: Dx and Dy are the horizontal
// (0 to 500) and vertical (0 to 200) steps in pixels, Options the disable bits above.
using SizeMovePageData = MoveSizeStep;

class CSizeMovePage : public CPropertyPage {
 public:
  // A new page: mode 8 (move), direction -1 (none yet), target 10 (element).
  explicit CSizeMovePage(const char* title = "Size - Move");

  void SetData(const SizeMovePageData& data) { Data = data; }
  SizeMovePageData GetData() const { return Data; }

  // The direction of an arrow button (0 to 7); -1 for other controls.
  static int ArrowDirection(int buttonId);

  // Mode and target buttons set their field; an arrow sets the direction and has the edited
  // element take one step at once.
  // With the page shown, the steps are validated first (an invalid step is reported, clamped and
  // used).
  void OnCommand(int controlId) override;
  int HelpTopic() const override { return kSizeMovePageHelpTopic; }
  const DialogTemplate* PageDialogTemplate() const override;

  void OnInitDialog() override;
  // Each time the page is shown: the controls show the data, the mode and target buttons are
  // clicked as the data say, then the disable bits apply.
  void OnSetActive() override;

 protected:
  SizeMovePageData Data;
};
