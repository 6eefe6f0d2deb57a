// "Image Size": two digit-only edits for the size in pixels the chart window's client area is to
// have, and the scale (1 to 8) saved pictures are enlarged by. The dialog only edits the numbers;
// the caller resizes.
#pragma once

#include <string>

#include "pages/WindowObject.h"

constexpr int kImageSizeTemplate = 137;
constexpr int kImageWidthEdit = 1036;
constexpr int kImageHeightEdit = 21055;
constexpr int kImageScaleEdit = 21056;
constexpr int kLargestImageScale = 8;

// The value of an "Image Size" edit: its unsigned decimal value; empty text, anything that is not
// a number, or a number beyond the unsigned 32-bit range gives 0.
unsigned ParseUnsignedEdit(const std::string& text);

class CImageSizeDialog : public CWindowObject {
 public:
  // Runs the dialog through the dialog runner: IDOK with the typed size in ImageWidth and
  // ImageHeight and the typed scale in ImageScale, IDCANCEL with all as the caller set them, -1
  // when it could not be shown. OK with a scale outside 1 to 8 says so and keeps the dialog open.
  int DoModal();

  static const DialogTemplate& Template();

  void OnInitDialog() override;
  void OnCommand(int controlId) override;

  int ImageWidth = 0;
  int ImageHeight = 0;
  int ImageScale = 1;
};
