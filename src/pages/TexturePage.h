// The "Texture" page: how an element's faces are filled — colours only, a texture picture, or a
// picture tinted with colours — and the solid or gradient fill chosen in the colour dialog.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pages/PropertyPage.h"
#include "platform/DialogHost.h"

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

// Controls of the page.
constexpr int kTextureModeNoneRadio = 21037;
constexpr int kTextureModeTextureRadio = 21038;
constexpr int kTextureModeColoredRadio = 21039;
constexpr int kTextureTileCheck = 21055;
constexpr int kTextureGroupCheck = 21057;
constexpr int kTextureBackToSeriesCheck = 21058;
constexpr int kTextureTransparentCheck = 1035;
constexpr int kTextureDisabledCheck = 21059;
constexpr int kTextureList = 21045;
constexpr int kTextureColorButton = 21014;
constexpr int kTextureImportButton = 21024;
constexpr int kTexturePreview = 21028;
constexpr int kTextureNameLabel = 1001;
constexpr int kTextureItemHeight = 50;  // pixels of one thumbnail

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
  const DialogTemplate* PageDialogTemplate() const override;

  // Where the pictures are listed from and imported into; empty (the default) means the program
  // directory's "Textures".
  void SetTexturesDirectory(const std::string& directory) { TexturesDir = directory; }
  std::string GetTexturesDirectory() const;
  // The "*.bmp" files of the textures directory in list order (byte order of their names).
  const std::vector<std::string>& PictureFiles() const { return Pictures; }

  void OnInitDialog() override;
  void OnPaint() override;
  void OnCommand(int controlId) override;
  void OnSelChange(int controlId) override;
  // The selected picture becomes the file name, then the shared apply.
  int OnApply(int closing) override;

  // Copies a BMP or converts a JPEG picture chosen by the person into the textures directory and
  // selects it.
  void ImportTexture();

 protected:
  TexturePageData Data;
  int GradientSwitch = 0;  // 0 solid, 1 gradient
  int Shading = 1;         // 1 to 6
  int Variant = 1;         // 1 to 4

 private:
  void ApplyDisableBits();
  void EnableTextureControls();
  void FillPictureList(const std::string& select, bool ignoreCase);
  void FrameThumbnail(int index);
  void PaintPreview();
  int CurrentCode() const { return GradientSwitch == 0 ? kFillStyleSolid : Shading + 10 * Variant - 10; }
  bool ShowImportMessage(const std::string& text, const char* caption);

  std::string TexturesDir;
  std::vector<std::string> Pictures;      // file names, list order
  std::vector<PixelBlock> Thumbnails;     // without their selection frame
  int FramedItem = -1;                    // the item drawn with the selection frame
};
