// The "Texture" page: how an element's faces are filled — colours only, a texture picture, or a
// picture tinted with colours — and the solid or gradient fill chosen in the colour dialog.
#pragma once

#include <cstdint>

#include "pages/PropertyPage.h"

constexpr int kTexturePageTemplate = 2133;
constexpr int kTexturePageHelpTopic = 5;
constexpr int kTextureNameCapacity = 260;  // file name and group caption, terminator included
constexpr int kFillStyleSolid = 40;

// Texture modes.
constexpr int kTextureModeNone = 0;
constexpr int kTextureModeTexture = 1;
constexpr int kTextureModeColored = 2;

// Disable bits of TexturePageData.
constexpr int kTextureNoList = 1 << 0;
constexpr int kTextureNoColorButton = 1 << 1;
constexpr int kTextureNoTile = 1 << 4;
constexpr int kTextureNoGroup = 1 << 5;
constexpr int kTextureNoModeNone = 1 << 6;
constexpr int kTextureNoModeTexture = 1 << 7;
constexpr int kTextureNoModeColored = 1 << 8;
constexpr int kTextureNoBackToSeries = 1 << 9;
constexpr int kTextureNoTransparent = 1 << 11;

// Dialog locks passed to the colour dialog.
constexpr int kColorLockSolid = 0x1;
constexpr int kColorLockGradient = 0x2;
constexpr int kColorLockSecondColor = 0x4;

struct TexturePageData {
  int Mode = kTextureModeNone;
  char FileName[kTextureNameCapacity] = {};
  char GroupCaption[kTextureNameCapacity] = {};  // replaces the "&Group" text when not empty
  int Tile = 0;
  int Group = 0;
  int DisableBits = 0;
  int TexturesOff = 0;
  int BackToSeries = 0;
  int Transparent = 0;
  int DialogLocks = 0;
  uint32_t Color1 = 0;  // packed 0x00BBGGRR
  uint32_t Color2 = 0;
  // 40 solid colour 1; otherwise shading (1 to 6) + 10 x (variant - 1).
  int FillStyle = kFillStyleSolid;
};

class CTexturePage : public CPropertyPage {
 public:
  explicit CTexturePage(const char* title = "Texture");

  // Splits the fill style code into the gradient switch, shading and variant.
  void SetData(const TexturePageData& data);
  // Joins them back: 40 when the switch is 0.
  TexturePageData GetData() const;

  int GetGradientSwitch() const { return GradientSwitch; }
  int GetShading() const { return Shading; }
  int GetVariant() const { return Variant; }
  // What the colour dialog hands back on OK.
  void SetFill(int gradientSwitch, int shading, int variant) {
    GradientSwitch = gradientSwitch;
    Shading = shading;
    Variant = variant;
  }

  int HelpTopic() const override { return kTexturePageHelpTopic; }

 protected:
  TexturePageData Data;
  int GradientSwitch = 0;  // 0 solid, 1 gradient
  int Shading = 1;         // 1 to 6
  int Variant = 1;         // 1 to 4
};
