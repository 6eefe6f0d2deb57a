// "Image Size": two digit-only edits for the size in pixels the chart window's client area is to
// have. The dialog only edits the two numbers; the caller resizes.
#pragma once

#include <string>

#include "pages/WindowObject.h"

constexpr int kImageSizeTemplate = 137;
constexpr int kImageWidthEdit = 1036;
constexpr int kImageHeightEdit = 21055;

// The value of an "Image Size" edit: its unsigned decimal value; empty text, anything that is not
// a number, or a number beyond the unsigned 32-bit range gives 0.
unsigned ParseUnsignedEdit(const std::string& text);

class CImageSizeDialog : public CWindowObject {
 public:
  // Runs the dialog through the dialog runner: IDOK with the typed size in ImageWidth and
  // ImageHeight, IDCANCEL with both as the caller set them, -1 when it could not be shown.
  int DoModal();

  static const DialogTemplate& Template();

  void OnInitDialog() override;
  void OnCommand(int controlId) override;

  int ImageWidth = 0;
  int ImageHeight = 0;
};
