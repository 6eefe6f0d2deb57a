/*
 * Turns timer ticks, keys and mouse drags into calls of RunArrow and DragBy, which the derived
 * page supplies. SetUpArrows must run once the window exists, since it sets the icons and starts
 * the timer that OnTimer waits for. A drag lives from OnLButtonDown to OnLButtonUp, with its
 * origin kept relative to the picture's top left corner.
 */
#include "pages/ArrowPicturePage.h"

#include <cstdint>

#include "platform/WindowMessage.h"

namespace {

// Same order as Arrows, because SetUpArrows pairs the two by index.
constexpr int kArrowIcons[8] = {kIconArrowLeft,     kIconArrowRight,    kIconArrowUp,
                                kIconArrowDown,     kIconArrowUpLeft,   kIconArrowUpRight,
                                kIconArrowDownLeft, kIconArrowDownRight};

bool Inside(const ClientRect& rect, int x, int y) {
  return x >= rect.left && x < rect.right && y >= rect.top && y < rect.bottom;
}

}  // namespace

CArrowPicturePage::CArrowPicturePage(int templateNumber, const char* title, int pictureId,
                                     const ArrowRing& ring, int pageDownButton, int endButton)
    : CPropertyPage(templateNumber, title),
      Arrows{ring.MiddleLeft, ring.MiddleRight, ring.TopCentre,  ring.BottomCentre,
             ring.TopLeft,    ring.TopRight,    ring.BottomLeft, ring.BottomRight},
      PictureId(pictureId),
      PageDownButton(pageDownButton),
      EndButton(endButton),
      Ring(ring) {}

// In dialog units the picture covers x 28 to 138 and y 24 to 124. The 18 x 14 buttons stand 2
// units off its edges and are centred on its sides: 74 + 9 = 28 + 55 across and 67 + 7 = 24 + 50
// down.
void CArrowPicturePage::AddPictureAndArrows(DialogTemplate& page, int pictureId,
                                            const ArrowRing& ring) {
  const int t = page.Number;
  auto arrow = [&](int id, int x, int y, uint32_t style = 0) {
    page.Controls.push_back(
        TemplateControl(t, id, ControlKind::IconButton, "", x, y, 18, 14, style));
  };
  page.Controls.push_back(
      TemplateControl(t, pictureId, ControlKind::Picture, "", 28, 24, 110, 100));
  arrow(ring.TopLeft, 8, 8);
  arrow(ring.TopCentre, 74, 8);
  arrow(ring.TopRight, 140, 8);
  arrow(ring.MiddleLeft, 8, 67);
  arrow(ring.MiddleRight, 140, 67);
  arrow(ring.BottomLeft, 8, 126);
  arrow(ring.BottomCentre, 74, 126, kDefaultButton);
  arrow(ring.BottomRight, 140, 126);
}

void CArrowPicturePage::SetUpArrows() {
  IDialogHost* window = GetWindow();
  if (!window) return;
  for (int i = 0; i < 8; ++i) window->SetButtonIcon(Arrows[i], kArrowIcons[i]);
  window->StartTimer(kRepeatTimer, kRepeatMilliseconds);
  for (int arrow : Arrows) window->WantKeys(arrow);
}

bool CArrowPicturePage::IsArrow(int controlId) const {
  for (int arrow : Arrows) {
    if (arrow == controlId) return true;
  }
  return false;
}

void CArrowPicturePage::OnTimer(int timerId) {
  IDialogHost* window = GetWindow();
  if (!window || timerId != kRepeatTimer) return;
  for (int arrow : Arrows) {
    if (window->IsButtonDown(arrow)) RunArrow(arrow);
  }
}

void CArrowPicturePage::OnLButtonDown(int /*keys*/, int x, int y) {
  IDialogHost* window = GetWindow();
  if (!window) return;
  // Keeps the low 16 bits as a signed number, so a position left of or above the window is
  // negative: 65531 becomes -5.
  x = static_cast<int16_t>(x);
  y = static_cast<int16_t>(y);
  const ClientRect frame = window->ControlRect(PictureId);
  if (Inside(frame, x, y)) {
    DragOriginX = x - frame.left;
    DragOriginY = y - frame.top;
    // With the mouse captured, moves keep arriving after it leaves the window.
    window->CaptureMouse();
    Dragging = true;
  } else {
    DragOriginX = 0;
    DragOriginY = 0;
  }
}

void CArrowPicturePage::OnLButtonUp(int /*keys*/, int /*x*/, int /*y*/) {
  IDialogHost* window = GetWindow();
  if (!window) return;
  window->ReleaseMouse();
  Dragging = false;
}

void CArrowPicturePage::OnMouseMove(int keys, int x, int y) {
  IDialogHost* window = GetWindow();
  if (!window) return;
  x = static_cast<int16_t>(x);
  y = static_cast<int16_t>(y);
  const ClientRect frame = window->ControlRect(PictureId);
  Cursor = Inside(frame, x, y) ? CursorShape::SizeAll : CursorShape::Arrow;
  window->SetCursor(Cursor);
  // Dragging is asked for as well as the button, so a press that began outside the picture turns
  // nothing.
  if (!(keys & MK_LBUTTON) || !Dragging) return;
  // Window y grows downwards, so the difference is reversed: with the origin at 40, the frame's
  // top at 20 and the mouse at y 50, dy is 10 up, negative for a mouse moving down past 60.
  DragBy(x - frame.left - DragOriginX, DragOriginY + frame.top - y);
  SetModified();
  // The origin follows the mouse, so that the next DragBy gets only the way moved since this one.
  DragOriginX = x - frame.left;
  DragOriginY = y - frame.top;
}

void CArrowPicturePage::OnSetCursor() {
  if (IDialogHost* window = GetWindow()) window->SetCursor(Cursor);
}

void CArrowPicturePage::OnControlKey(int controlId, int virtualKey) {
  if (!GetWindow() || !IsArrow(controlId)) return;
  // The key alone picks the button to run; which arrow has the focus makes no difference.
  int button = 0;
  switch (virtualKey) {
    case kKeyUp: button = Ring.TopCentre; break;
    case kKeyDown: button = Ring.BottomCentre; break;
    case kKeyLeft: button = Ring.MiddleLeft; break;
    case kKeyRight: button = Ring.MiddleRight; break;
    case kKeyPageUp: button = Ring.TopRight; break;
    case kKeyPageDown: button = PageDownButton; break;
    case kKeyHome: button = Ring.TopLeft; break;
    case kKeyEnd: button = EndButton; break;
    default: return;
  }
  RunArrow(button);
}
