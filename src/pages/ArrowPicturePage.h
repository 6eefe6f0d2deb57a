// A page that turns something with eight arrow buttons ringed around a picture: a click runs the
// button's step, a held button repeats it every 50 ms, the arrow keys on a button run their
// neighbours, and dragging inside the picture turns by the mouse's way. The light and scene pages
// are made this way.
#pragma once

#include "pages/PropertyPage.h"
#include "platform/DialogHost.h"

class CArrowPicturePage : public CPropertyPage {
 public:
  // The buttons by their place around the picture.
  struct ArrowRing {
    int TopLeft, TopCentre, TopRight, MiddleLeft, MiddleRight, BottomLeft, BottomCentre,
        BottomRight;
  };
  static constexpr int kRepeatTimer = 1;
  static constexpr int kRepeatMilliseconds = 50;

  // pageDownButton and endButton: the buttons Page Down and End run (the other keys run the
  // button they point to; Page Up the top right, Home the top left).
  CArrowPicturePage(int templateNumber, const char* title, int pictureId, const ArrowRing& ring,
                    int pageDownButton, int endButton);

  // The picture (110 x 100 dialog units) ringed by the eight buttons, the bottom centre one the
  // default button, at the top left of a page template.
  static void AddPictureAndArrows(DialogTemplate& page, int pictureId, const ArrowRing& ring);

  void OnTimer(int timerId) override;
  void OnLButtonDown(int keys, int x, int y) override;
  void OnLButtonUp(int keys, int x, int y) override;
  void OnMouseMove(int keys, int x, int y) override;
  void OnSetCursor() override;
  void OnControlKey(int controlId, int virtualKey) override;

 protected:
  // For OnInitDialog: the arrow icons, the buttons' keys and the repeat timer.
  void SetUpArrows();
  bool IsArrow(int controlId) const;
  // One step of an arrow button.
  virtual void RunArrow(int buttonId) = 0;
  // The mouse moved dx pixels right and dy up while dragging: turn and show the new picture.
  virtual void DragBy(int dx, int dy) = 0;

 private:
  // In the order the timer repeats them: middle left, middle right, top centre, bottom centre,
  // top left, top right, bottom left, bottom right.
  int Arrows[8] = {};
  int PictureId = 0;
  int PageDownButton = 0;
  int EndButton = 0;
  ArrowRing Ring{};
  int DragOriginX = 0;
  int DragOriginY = 0;
  bool Dragging = false;
  CursorShape Cursor = CursorShape::Arrow;
};
