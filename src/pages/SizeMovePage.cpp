#include "pages/SizeMovePage.h"

namespace {

struct Arrow {
  int ButtonId;
  int Direction;
};

constexpr Arrow kArrows[] = {
    {1018, 0},   // far left
    {21013, 1},  // inner left
    {1019, 2},   // top
    {21027, 3},  // inner top
    {21016, 4},  // bottom
    {21018, 5},  // inner bottom
    {21017, 6},  // inner right
    {21014, 7},  // far right
};

}  // namespace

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

void CSizeMovePage::OnCommand(int controlId) {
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
  Data.Direction = direction;
  ApplyNow();
}
