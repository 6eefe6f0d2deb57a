// The "Color and Gradient" dialog of the texture page: one solid colour or a two-colour gradient in
// one of six shading styles and up to four variants, with a picture of each variant. Also the fill
// preview both the dialog and the texture page paint.
#pragma once

#include <cstdint>

#include "pages/WindowObject.h"
#include "platform/DialogHost.h"

constexpr int kColorGradientTemplate = 2136;
constexpr int kColorGradientHelpTopic = 10;

// Controls of the dialog.
constexpr int kGradientSolidRadio = 21040;
constexpr int kGradientGradientRadio = 21044;
constexpr int kShadingHorizontalRadio = 21048;
constexpr int kShadingVerticalRadio = 21049;
constexpr int kShadingDiagonalUpRadio = 21050;
constexpr int kShadingDiagonalDownRadio = 21051;
constexpr int kShadingCornerRadio = 21052;
constexpr int kShadingCenterRadio = 21010;
constexpr int kGradientColor1Field = 1026;
constexpr int kGradientColor2Field = 21041;
constexpr int kGradientColor1Button = 1028;
constexpr int kGradientColor2Button = 1027;
constexpr int kVariantPreview1 = 21035;
constexpr int kVariantPreview2 = 21036;
constexpr int kVariantPreview3 = 21037;
constexpr int kVariantPreview4 = 21038;
constexpr int kLargeFillPreview = 21043;
constexpr int kGradientOkButton = 1;
constexpr int kGradientCancelButton = 2;
constexpr int kGradientHelpButton = 3;

// Packed 0x00BBGGRR to the 0xRRGGBB of a PixelBlock.
uint32_t PackedToPixel(uint32_t packed);

// The fill of style `code` over an n x n square, rows from the top, in PixelBlock colours; colours
// are packed 0x00BBGGRR. Without the gradient switch both ends are colour 1; greyed, both are the
// button face. Pixels no step reaches keep the start colour.
PixelBlock ComputeFillPreview(int n, int code, uint32_t color1, uint32_t color2, int gradientSwitch,
                              bool greyed);
// The fill preview for a control: n is the smaller side of the control, the square is painted one
// pixel in and cut at the control's edges.
void DrawFillPreview(IDialogHost& host, int controlId, int code, uint32_t color1, uint32_t color2,
                     int gradientSwitch, bool greyed);

class CColorGradientDialog : public CWindowObject {
 public:
  CColorGradientDialog() = default;

  // Runs the dialog modally: 1 on "&OK", 0 on "&Cancel" (or when it could not be shown). The
  // owner is the page that opens it.
  int DoModal(CWindowObject* owner);
  static const DialogTemplate& Template();

  void OnInitDialog() override;
  void OnCommand(int controlId) override;
  void OnLButtonDown(int keys, int x, int y) override;
  void OnControlKey(int controlId, int virtualKey) override;
  void OnPaint() override;

  // The caller copies these in before DoModal and out after "&OK".
  int DialogLocks = 0;     // bit 0 no "&Solid", bit 1 no "&Gradient", bit 2 no second colour
  int GradientSwitch = 0;  // 0 solid, 1 gradient
  int Shading = 1;         // 1 to 6
  int Variant = 1;         // 1 to 4
  uint32_t Color1 = 0;     // packed 0x00BBGGRR
  uint32_t Color2 = 0;

 private:
  int CurrentCode() const { return Shading + 10 * (Variant - 1); }
  void EnableGradientControls(bool enabled);
  void SelectVariant(int variant);
  void PaintColorFields();
  void PaintPreviews();
  void PaintVariantMarks();
  void RepaintAll();

  CWindowObject* Owner = nullptr;
};
