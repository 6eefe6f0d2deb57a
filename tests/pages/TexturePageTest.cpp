/*
 * Checks the pixels of computed fill previews, then drives the texture page and its gradient
 * dialog through headless hosts and looks at pictures, control states and files on disk. Each
 * fixture test has a temporary directory of its own, with the listed textures kept apart from the
 * pictures to import. A page gets its data and its textures directory before it is shown; a click
 * on the host then runs its handlers at once, while a dialog or file prompt opened by that click
 * is answered by a script queued beforehand.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "pages/ColorGradientDialog.h"
#include "pages/TexturePage.h"
#include "platform/headless/HeadlessDialogHost.h"
#include "render/BmpWriter.h"
#include "render/JpegCodec.h"
#include "support/PageHarness.h"

namespace fs = std::filesystem;

namespace {

// Packed 0x00BBGGRR from channels, and the 0xRRGGBB a picture shows.
uint32_t Packed(int r, int g, int b) {
  // Red sits in the low byte here and in the high byte in Pixel: for pure blue this gives 0xFF0000
  // and Pixel gives 0x0000FF. Colours go into a page packed this way and are read from its
  // pictures the other way, so mixing the helpers up swaps red and blue. Channels must lie in 0 to
  // 255, as nothing is masked.
  return static_cast<uint32_t>(r) | (static_cast<uint32_t>(g) << 8) |
         (static_cast<uint32_t>(b) << 16);
}
uint32_t Pixel(int r, int g, int b) {
  return (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) |
         static_cast<uint32_t>(b);
}

RgbImage SolidImage(int width, int height, uint8_t r, uint8_t g, uint8_t b) {
  RgbImage image;
  image.Width = width;
  image.Height = height;
  image.Pixels.resize(static_cast<size_t>(width) * height * 3);
  for (size_t i = 0; i < image.Pixels.size(); i += 3) {
    image.Pixels[i] = r;
    image.Pixels[i + 1] = g;
    image.Pixels[i + 2] = b;
  }
  return image;
}

class TexturePageUiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "velmar-texture-XXXXXX").string();
    // mkdtemp replaces the six X's in the string itself, so it needs the writable buffer and Root
    // can be set only afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    Root = pattern;
    Textures = Root + "/Textures";
    Sources = Root + "/sources";
    fs::create_directories(Textures);
    fs::create_directories(Sources);
    SetDialogRunner(&Runner);
  }
  void TearDown() override {
    SetDialogRunner(nullptr);
    std::error_code error;
    fs::remove_all(Root, error);
  }

  void WriteBmp(const std::string& path, int width, int height, uint8_t r = 200, uint8_t g = 40,
                uint8_t b = 10) {
    // A failed ASSERT in a helper records the failure and leaves the helper only; the calling test
    // goes on.
    ASSERT_TRUE(SaveBitmapFile(SolidImage(width, height, r, g, b), path.c_str(), 24));
  }
  void WriteJpeg(const std::string& path, int width, int height) {
    CJpegCodec codec;
    ASSERT_EQ(codec.SaveJpegFile(SolidImage(width, height, 90, 60, 30), path.c_str(), 90), 0);
  }
  std::vector<std::string> TextureFiles() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(Textures))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  // Has to run before the page is shown, because the list is filled from the directory at that
  // point.
  void Prepare(CTexturePage& page, const TexturePageData& data) {
    page.SetData(data);
    page.SetTexturesDirectory(Textures);
  }

  std::string Root, Textures, Sources;
  CHeadlessDialogRunner Runner;
};

TexturePageData DataWithMode(int mode, const char* file = "") {
  TexturePageData data;
  data.Mode = mode;
  std::strncpy(data.FileName, file, sizeof data.FileName - 1);
  return data;
}

}  // namespace

// --- The fill preview

TEST(FillPreviewTest, StepsFollowTheLineTableOfEachCode) {
  const uint32_t black = Packed(0, 0, 0), red = Packed(255, 0, 0);
  // The last digit of a code gives the direction and the tens its variant: 1 runs down the rows,
  // 11 reverses it, 21 mirrors it. From black to red only one channel moves, so step i of m shows
  // 255 * i / m in whole numbers: the rising band at (2, 3) has 255 * 5 / 20 = 63.
  struct Case {
    int Code, X, Y;
    uint32_t Expected;
  };
  // n = 10: m = 10 for bands, 20 for diagonals, 5 for the centre squares.
  const Case cases[] = {
      {1, 5, 0, Pixel(0, 0, 0)},         // horizontal: row i has step i
      {1, 5, 9, Pixel(229, 0, 0)},       // 255 * 9 / 10
      {11, 5, 0, Pixel(255, 0, 0)},      // reversed
      {11, 5, 9, Pixel(26, 0, 0)},       // 255 - 2295 / 10, toward zero
      {2, 7, 3, Pixel(178, 0, 0)},       // vertical: column i
      {3, 2, 3, Pixel(63, 0, 0)},        // rising band x + y = 5 of 20 steps
      {4, 9, 0, Pixel(12, 0, 0)},        // falling: (n - i, 0) for i = 1
      {5, 4, 2, Pixel(102, 0, 0)},       // corner square 4
      {21, 5, 0, Pixel(25, 0, 0)},       // mirrored bands: rows 0 and 9 take steps 0 and 1
      {21, 5, 9, Pixel(25, 0, 0)},
      {21, 5, 3, Pixel(178, 0, 0)},      // row 3 = step 7
      {21, 5, 4, Pixel(255, 0, 0)},      // the last step meets in the middle
      {26, 0, 0, Pixel(0, 0, 0)},        // outer square first
      {26, 5, 5, Pixel(204, 0, 0)},      // the centre pixel of step 4 of 5
      {26, 6, 6, Pixel(255, 0, 0)},
      {36, 0, 0, Pixel(255, 0, 0)},
  };
  for (const Case& c : cases) {
    const PixelBlock block = ComputeFillPreview(10, c.Code, black, red, 1, false);
    ASSERT_EQ(block.Width, 10);
    EXPECT_EQ(block.At(c.X, c.Y), c.Expected) << "code " << c.Code << " at " << c.X << "," << c.Y;
  }
}

TEST(FillPreviewTest, SolidAndGreyedFillsAreFlat) {
  // The fifth argument 0 asks for a solid fill, so colour 1 covers the square although code 1 is
  // otherwise a gradient. A true last argument puts the button face colour over the square in
  // place of the gradient.
  const PixelBlock solid = ComputeFillPreview(8, 1, Packed(10, 20, 30), Packed(255, 0, 0), 0, false);
  const PixelBlock greyed = ComputeFillPreview(8, 3, Packed(10, 20, 30), Packed(255, 0, 0), 1, true);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      EXPECT_EQ(solid.At(x, y), Pixel(10, 20, 30));
      EXPECT_EQ(greyed.At(x, y), kButtonFaceColor);
    }
  }
}

// --- The colour-and-gradient dialog

TEST_F(TexturePageUiTest, FromCenterSelectsVariantThreeAndHidesTheFirstTwoPreviews) {
  CTexturePage page;
  TexturePageData data = DataWithMode(kTextureModeNone);
  data.Color1 = Packed(0, 0, 255);
  data.Color2 = Packed(255, 255, 0);
  Prepare(page, data);
  ShownPage<CTexturePage> shown(page);

  // The script runs inside the click on the colour button below, while these locals are still
  // alive. Without ran, a dialog that never opened would skip the checks in the script unnoticed.
  bool ran = false;
  Runner.ScriptNextDialog([&](CHeadlessDialogHost& dialog) {
    ran = true;
    EXPECT_TRUE(dialog.IsChecked(kGradientSolidRadio));
    EXPECT_FALSE(dialog.IsEnabled(kShadingCenterRadio));
    EXPECT_FALSE(dialog.IsEnabled(kGradientColor2Button));
    // A solid fill uses colour 1 only, so the field for colour 2 is greyed until a gradient is
    // chosen.
    EXPECT_EQ(dialog.Picture(kGradientColor2Field)->At(5, 5), kButtonFaceColor);
    ASSERT_TRUE(dialog.Click(kGradientGradientRadio));
    EXPECT_TRUE(dialog.IsEnabled(kGradientColor2Button));
    EXPECT_EQ(dialog.Picture(kGradientColor2Field)->At(5, 5), Pixel(255, 255, 0));
    ASSERT_TRUE(dialog.Click(kShadingCenterRadio));
    // Shading from the centre is offered as codes 26 and 36, variants 3 and 4. The choice must
    // leave the first two, or it would sit on a hidden preview.
    EXPECT_FALSE(dialog.IsShown(kVariantPreview1));
    EXPECT_FALSE(dialog.IsShown(kVariantPreview2));
    EXPECT_TRUE(dialog.IsShown(kVariantPreview3));
    // The selected variant is ringed in black, the other one is not.
    EXPECT_EQ(dialog.Picture(kVariantPreview3)->At(0, 0), 0x000000u);
    EXPECT_EQ(dialog.Picture(kVariantPreview4)->At(0, 0), kButtonFaceColor);
    // The large preview: code 26 starts with colour 1 at the edge.
    EXPECT_EQ(dialog.Picture(kLargeFillPreview)->At(1, 1), Pixel(0, 0, 255));
    // Another shading shows all four again; a click on a preview picks its variant.
    ASSERT_TRUE(dialog.Click(kShadingHorizontalRadio));
    EXPECT_TRUE(dialog.IsShown(kVariantPreview1));
    const ClientRect second = dialog.ControlRect(kVariantPreview2);
    dialog.MouseDown(second.left + 5, second.top + 5);
    EXPECT_EQ(dialog.Picture(kVariantPreview2)->At(0, 0), 0x000000u);
    EXPECT_EQ(dialog.Picture(kLargeFillPreview)->At(5, 1), Pixel(255, 255, 0));  // reversed
    // Variant 2 is selected at this point, so the centre has to move the choice to variant 3
    // again. OK then gives (3 - 1) * 10 + 6 = 26.
    ASSERT_TRUE(dialog.Click(kShadingCenterRadio));
    ASSERT_TRUE(dialog.Click(kGradientOkButton));
  });
  ASSERT_TRUE(shown.Host.Click(kTextureColorButton));
  ASSERT_TRUE(ran);
  ASSERT_EQ(Runner.Captions().size(), 1u);
  EXPECT_EQ(Runner.Captions()[0], "Color and Gradient");
  EXPECT_EQ(page.GetData().FillStyle, 26);
  EXPECT_TRUE(page.IsModified());
}

TEST_F(TexturePageUiTest, FillCodesOpenTheDialogOnTheirChoiceAndComeBackUnchanged) {
  struct Case {
    int Code;
    int CheckedType;
    int CheckedShading;  // 0: none checked is fine (solid keeps shading 1)
    int MarkedPreview;
  };
  // A gradient code is (variant - 1) * 10 + shading: 23 is variant 3 of shading 3 and 14 is
  // variant 2 of shading 4. 40 is the solid fill and does not split that way; the dialog then
  // opens on the first shading and the first preview.
  const Case cases[] = {
      {23, kGradientGradientRadio, kShadingDiagonalUpRadio, kVariantPreview3},
      {40, kGradientSolidRadio, kShadingHorizontalRadio, kVariantPreview1},
      {14, kGradientGradientRadio, kShadingDiagonalDownRadio, kVariantPreview2},
  };
  for (const Case& c : cases) {
    CTexturePage page;
    TexturePageData data = DataWithMode(kTextureModeNone);
    data.FillStyle = c.Code;
    Prepare(page, data);
    ShownPage<CTexturePage> shown(page);
    Runner.ScriptNextDialog([&](CHeadlessDialogHost& dialog) {
      EXPECT_TRUE(dialog.IsChecked(c.CheckedType)) << c.Code;
      EXPECT_TRUE(dialog.IsChecked(c.CheckedShading)) << c.Code;
      for (int id : {kVariantPreview1, kVariantPreview2, kVariantPreview3, kVariantPreview4}) {
        const uint32_t ring = id == c.MarkedPreview ? 0x000000u : kButtonFaceColor;
        EXPECT_EQ(dialog.Picture(id)->At(0, 0), ring) << c.Code << " preview " << id;
      }
      ASSERT_TRUE(dialog.Click(kGradientCancelButton));
    });
    ASSERT_TRUE(shown.Host.Click(kTextureColorButton));
    // Cancel must not write back what the dialog shows: for 40 that is shading 1 and variant 1,
    // which would read as code 1.
    EXPECT_EQ(page.GetData().FillStyle, c.Code);
  }
}

TEST_F(TexturePageUiTest, KeysOnTheDialogStepThroughTheVariants) {
  CTexturePage page;
  TexturePageData data = DataWithMode(kTextureModeNone);
  data.FillStyle = 1;
  Prepare(page, data);
  ShownPage<CTexturePage> shown(page);
  Runner.ScriptNextDialog([&](CHeadlessDialogHost& dialog) {
    EXPECT_TRUE(dialog.WantsKeys(kGradientColor2Button));
    // The key goes to a preview and moves the choice on from variant 1 to 2, so code 1 comes back
    // as 11.
    ASSERT_TRUE(dialog.PressKey(kVariantPreview1, kKeyTab));  // variant 2
    ASSERT_TRUE(dialog.Click(kGradientOkButton));
  });
  ASSERT_TRUE(shown.Host.Click(kTextureColorButton));
  EXPECT_EQ(page.GetData().FillStyle, 11);
}

// --- The page

TEST_F(TexturePageUiTest, ListsThumbnailsAndSelectsTheFileIgnoringCase) {
  WriteBmp(Textures + "/b.bmp", 2, 2, 0, 128, 255);
  WriteBmp(Textures + "/A.BMP", 4, 4);
  std::ofstream(Textures + "/notes.txt") << "x";
  CTexturePage page;
  // The stored name differs from the file's only in case. It has to match entry 1, and the label
  // then shows the spelling on disk.
  Prepare(page, DataWithMode(kTextureModeTexture, "B.bmp"));
  ShownPage<CTexturePage> shown(page);
  CHeadlessDialogHost& host = shown.Host;

  ASSERT_EQ(host.ListCount(kTextureList), 2);
  EXPECT_EQ(host.ListText(kTextureList, 0), "A.BMP");
  EXPECT_EQ(host.ListSelection(kTextureList), 1);
  EXPECT_TRUE(host.IsEnabled(kTextureList));
  const PixelBlock* thumbnail = host.ListPicture(kTextureList, 1);
  ASSERT_NE(thumbnail, nullptr);
  EXPECT_EQ(thumbnail->Height, kTextureItemHeight);
  EXPECT_EQ(thumbnail->At(4, 4), Pixel(0, 128, 255));   // tiled from 4 pixels in
  EXPECT_EQ(thumbnail->At(9, 45), Pixel(0, 128, 255));
  // Around the tiled picture the item is white. (2, 10) lies on the selection frame, outside the
  // tiles that begin at 4, so it is black for the selected item and white for the other.
  EXPECT_EQ(thumbnail->At(1, 1), 0xFFFFFFu);
  EXPECT_EQ(thumbnail->At(2, 10), 0x000000u);  // selection frame
  EXPECT_EQ(host.ListPicture(kTextureList, 0)->At(2, 10), 0xFFFFFFu);
  // Texture mode: the picture tiled in the preview and its name below.
  EXPECT_EQ(host.GetText(kTextureNameLabel), "b.bmp");
  EXPECT_EQ(host.Picture(kTexturePreview)->At(10, 10), Pixel(0, 128, 255));

  ASSERT_TRUE(host.SelectItem(kTextureList, 0));
  EXPECT_EQ(host.ListPicture(kTextureList, 0)->At(2, 10), 0x000000u);
  EXPECT_EQ(host.ListPicture(kTextureList, 1)->At(2, 10), 0xFFFFFFu);
  EXPECT_EQ(host.Picture(kTexturePreview)->At(10, 10), Pixel(200, 40, 10));
  EXPECT_TRUE(page.IsModified());
  page.OnApply(0);  // no element: the file name is still taken
  EXPECT_STREQ(page.GetData().FileName, "A.BMP");
}

TEST_F(TexturePageUiTest, UnknownFileSelectsTheLastAndAnEmptyDirectoryListsNothing) {
  WriteBmp(Textures + "/a.bmp", 2, 2);
  WriteBmp(Textures + "/c.bmp", 2, 2);
  {
    CTexturePage page;
    Prepare(page, DataWithMode(kTextureModeNone, "gone.bmp"));
    ShownPage<CTexturePage> shown(page);
    // The list is filled and an entry selected in mode none as well, although the list itself is
    // disabled then. With no match the last of the two entries, index 1, is taken.
    EXPECT_EQ(shown.Host.ListSelection(kTextureList), 1);
    EXPECT_FALSE(shown.Host.IsEnabled(kTextureList));
    EXPECT_TRUE(shown.Host.IsEnabled(kTextureColorButton));
  }
  {
    // Without pictures a texture has nothing to show, but a colour fill is still previewed.
    CTexturePage page;
    page.SetData(DataWithMode(kTextureModeTexture, "a.bmp"));
    page.SetTexturesDirectory(Root + "/missing");
    ShownPage<CTexturePage> shown(page);
    EXPECT_EQ(shown.Host.ListCount(kTextureList), 0);
    EXPECT_EQ(shown.Host.Picture(kTexturePreview), nullptr);
  }
  CTexturePage page;
  TexturePageData data = DataWithMode(kTextureModeNone);
  data.Color1 = Packed(255, 0, 0);
  // 40 is the solid fill, so the middle pixel is plain colour 1: 0x0000FF goes in packed and
  // 0xFF0000 comes out.
  data.FillStyle = 40;
  page.SetData(data);
  page.SetTexturesDirectory(Root + "/missing");
  ShownPage<CTexturePage> shown(page);
  const PixelBlock* preview = shown.Host.Picture(kTexturePreview);
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(preview->At(preview->Width / 2, preview->Height / 2), 0xFF0000u);
}

TEST_F(TexturePageUiTest, TransparentDisablesColoursAndListAndShowsTheGreyedFill) {
  WriteBmp(Textures + "/a.bmp", 2, 2);
  CTexturePage page;
  TexturePageData data = DataWithMode(kTextureModeTexture, "a.bmp");
  data.Color1 = Packed(255, 0, 0);
  data.FillStyle = 40;
  Prepare(page, data);
  ShownPage<CTexturePage> shown(page);
  CHeadlessDialogHost& host = shown.Host;

  ASSERT_TRUE(host.Click(kTextureTransparentCheck));
  EXPECT_EQ(page.GetData().Transparent, 1);
  EXPECT_FALSE(host.IsEnabled(kTextureColorButton));
  EXPECT_FALSE(host.IsEnabled(kTextureList));
  const PixelBlock* preview = host.Picture(kTexturePreview);
  ASSERT_NE(preview, nullptr);
  EXPECT_EQ(preview->At(6, 6), kButtonFaceColor);
  // "Transparent" in black around the middle, nothing of the red fill.
  int black = 0, red = 0;
  for (int y = 0; y < preview->Height; ++y) {
    for (int x = 0; x < preview->Width; ++x) {
      black += preview->At(x, y) == 0x000000u;
      red += preview->At(x, y) == Pixel(255, 0, 0);
    }
  }
  EXPECT_GT(black, 20);
  EXPECT_EQ(red, 0);
  // Finds the top row of the text. The break leaves only the inner loop, so the outer condition is
  // what ends the search at the first hit.
  int firstBlackRow = -1;
  for (int y = 0; y < preview->Height && firstBlackRow < 0; ++y)
    for (int x = 0; x < preview->Width; ++x)
      if (preview->At(x, y) == 0x000000u) {
        firstBlackRow = y;
        break;
      }
  EXPECT_NEAR(firstBlackRow, preview->Height / 2, 12);

  // Cleared again in texture mode: the list comes back, the colours stay off.
  ASSERT_TRUE(host.Click(kTextureTransparentCheck));
  EXPECT_TRUE(host.IsEnabled(kTextureList));
  EXPECT_FALSE(host.IsEnabled(kTextureColorButton));
  ASSERT_TRUE(host.Click(kTextureModeNoneRadio));
  EXPECT_FALSE(host.IsEnabled(kTextureList));
  EXPECT_TRUE(host.IsEnabled(kTextureColorButton));
  // Mode none shows the fill again, and with code 40 that is colour 1, the red that had to be
  // absent while transparent.
  EXPECT_EQ(host.Picture(kTexturePreview)->At(6, 6), Pixel(255, 0, 0));
  EXPECT_EQ(page.GetData().Mode, kTextureModeNone);
}

TEST_F(TexturePageUiTest, TexturesDisabledKeepsControlsWithTheirBitSetDisabled) {
  WriteBmp(Textures + "/a.bmp", 2, 2);
  CTexturePage page;
  // The list is enabled in this mode, which is why it can stand among the followers below; in mode
  // none it would stay disabled with textures on.
  TexturePageData data = DataWithMode(kTextureModeColored, "a.bmp");
  data.DisableBits = kTextureNoTile | kTextureNoBackToSeries;
  Prepare(page, data);
  ShownPage<CTexturePage> shown(page);
  CHeadlessDialogHost& host = shown.Host;
  // Controls that go off and on with the check box. The tile and back-to-series check boxes are
  // left out: their bits in DisableBits hold them disabled, and turning textures on again must not
  // enable them along with the rest.
  const int followers[] = {kTextureList,          kTextureGroupCheck,    kTextureModeNoneRadio,
                           kTextureModeTextureRadio, kTextureModeColoredRadio,
                           kTextureTransparentCheck, kTextureImportButton};

  ASSERT_TRUE(host.Click(kTextureDisabledCheck));
  EXPECT_EQ(page.GetData().TexturesOff, 1);
  for (int id : followers) EXPECT_FALSE(host.IsEnabled(id)) << id;
  EXPECT_TRUE(host.IsEnabled(kTextureColorButton));

  ASSERT_TRUE(host.Click(kTextureDisabledCheck));
  for (int id : followers) EXPECT_TRUE(host.IsEnabled(id)) << id;
  EXPECT_FALSE(host.IsEnabled(kTextureTileCheck));
  EXPECT_FALSE(host.IsEnabled(kTextureBackToSeriesCheck));

  // Opened with textures off: the same controls start disabled.
  data.TexturesOff = 1;
  CTexturePage second;
  Prepare(second, data);
  ShownPage<CTexturePage> again(second);
  EXPECT_TRUE(again.Host.IsChecked(kTextureDisabledCheck));
  for (int id : followers) EXPECT_FALSE(again.Host.IsEnabled(id)) << id;
}

TEST_F(TexturePageUiTest, BackToSeriesShowsOnlyOnAnElementOfASeries) {
  for (const bool ofSeries : {true, false}) {
    CTexturePage page;
    TexturePageData data = DataWithMode(kTextureModeNone);
    data.DisableBits = ofSeries ? 0 : kTextureNoBackToSeries;
    Prepare(page, data);
    ShownPage<CTexturePage> shown(page);
    EXPECT_EQ(shown.Host.IsShown(kTextureBackToSeriesCheck), ofSeries);
  }
}

// --- Import

TEST_F(TexturePageUiTest, ImportsJpegOfPowerOfTwoSidesAsUpperCaseBmp) {
  WriteBmp(Textures + "/A.BMP", 2, 2);
  // Both sides must be powers of two but need not be equal. The target name is the file's own name
  // in upper case with its extension changed: wood.jpg becomes WOOD.BMP.
  WriteJpeg(Sources + "/wood.jpg", 256, 128);
  CTexturePage page;
  Prepare(page, DataWithMode(kTextureModeTexture, "A.BMP"));
  ShownPage<CTexturePage> shown(page);
  CHeadlessDialogHost& host = shown.Host;

  host.ScriptFile(Sources + "/wood.jpg");
  ASSERT_TRUE(host.Click(kTextureImportButton));
  // The streamed text is evaluated only when the check fails, and then there is a message, so
  // index 0 exists.
  EXPECT_TRUE(host.Messages().empty()) << host.Messages()[0].Text;
  EXPECT_EQ(TextureFiles(), (std::vector<std::string>{"A.BMP", "WOOD.BMP"}));
  ASSERT_EQ(host.ListCount(kTextureList), 2);
  EXPECT_EQ(host.ListText(kTextureList, host.ListSelection(kTextureList)), "WOOD.BMP");
  EXPECT_EQ(host.GetText(kTextureNameLabel), "WOOD.BMP");

  ASSERT_EQ(host.FileRequests().size(), 1u);
  const FileDialogRequest& request = host.FileRequests()[0];
  EXPECT_EQ(request.Title, "Import Picture File");
  EXPECT_EQ(request.DefaultExtension, "bmp");
  ASSERT_EQ(request.Filters.size(), 3u);
  EXPECT_EQ(request.Filters[1].first, "JPEG File Interchange Format (*.jpg;*.jpeg)");
  EXPECT_EQ(request.Filters[2].second, "*.bmp;*.jpg;*.jpeg");
}

TEST_F(TexturePageUiTest, RefusedImportsShowTheirMessageAndLeaveTheDirectoryAlone) {
  WriteBmp(Textures + "/WOOD.BMP", 2, 2);
  WriteJpeg(Sources + "/wide.jpg", 300, 128);
  // The size is valid and the name differs from WOOD.BMP only in case, so the existing file is the
  // one reason left to refuse it.
  WriteBmp(Sources + "/wood.bmp", 4, 4);
  WriteBmp(Sources + "/odd.bmp", 3, 4);
  // 2048 and 2 are both powers of two, so this is refused for being too large on one side.
  WriteBmp(Sources + "/huge.bmp", 2048, 2);
  std::ofstream(Sources + "/text.bmp") << "hello";
  // The first two bytes are those of a JPEG file, enough to pass as one by type; decoding then
  // fails, which gives a different caption from text.bmp.
  std::ofstream(Sources + "/fake.jpg", std::ios::binary) << "\xFF\xD8 not really";
  struct Case {
    const char* File;
    const char* Caption;
    const char* Text;  // null: any
  };
  const Case cases[] = {
      {"wide.jpg", "Invalid Texture Size",
       "The texture file has to be power of 2 in height and width."},
      {"odd.bmp", "Invalid Texture Size", nullptr},
      {"huge.bmp", "Invalid Texture Size", nullptr},
      {"wood.bmp", "Error", "File exists"},
      {"text.bmp", "Invalid Type", "The texture file is not JPEG nor BMP type."},
      {"fake.jpg", "Import Error", nullptr},
      {"missing.bmp", "Error", nullptr},
  };
  for (const Case& c : cases) {
    CTexturePage page;
    Prepare(page, DataWithMode(kTextureModeTexture, "WOOD.BMP"));
    ShownPage<CTexturePage> shown(page);
    shown.Host.ScriptFile(Sources + "/" + c.File);
    ASSERT_TRUE(shown.Host.Click(kTextureImportButton));
    ASSERT_EQ(shown.Host.Messages().size(), 1u) << c.File;
    EXPECT_EQ(shown.Host.Messages()[0].Caption, c.Caption) << c.File;
    EXPECT_EQ(shown.Host.Messages()[0].Icon, MessageIcon::Information) << c.File;
    if (c.Text) {
      EXPECT_EQ(shown.Host.Messages()[0].Text, c.Text) << c.File;
    }
    // Compares the whole directory, so a temporary or half-written file left by a refused import
    // would show up too.
    EXPECT_EQ(TextureFiles(), std::vector<std::string>{"WOOD.BMP"}) << c.File;
    EXPECT_EQ(shown.Host.ListCount(kTextureList), 1) << c.File;
    // A 24-bit BMP has 54 bytes of headers. A row of 2 pixels is 6 bytes, padded to 8, so two rows
    // take 16. The 4 x 4 wood.bmp would have made it 54 + 48.
    EXPECT_EQ(fs::file_size(Textures + "/WOOD.BMP"), 54u + 16u) << c.File;  // untouched 2 x 2
  }
}

// Imported pictures are files of the program's own: they take the mode every new file takes
// (0666 less the umask), not the private mode of a temporary file or the source's mode.
TEST_F(TexturePageUiTest, ImportedTexturesTakeTheModeOfNewFiles) {
  // 0666 without the bits of 027 is 0640, which differs from the 0600 of a private file. The mask
  // belongs to the whole process, so the old one is put back after the imports.
  const mode_t saved = umask(027);
  WriteBmp(Sources + "/private.bmp", 4, 4);
  fs::permissions(Sources + "/private.bmp", fs::perms::owner_read | fs::perms::owner_write);
  WriteJpeg(Sources + "/photo.jpg", 8, 8);
  for (const char* file : {"private.bmp", "photo.jpg"}) {
    CTexturePage page;
    Prepare(page, DataWithMode(kTextureModeTexture));
    ShownPage<CTexturePage> shown(page);
    shown.Host.ScriptFile(Sources + "/" + file);
    ASSERT_TRUE(shown.Host.Click(kTextureImportButton));
    EXPECT_TRUE(shown.Host.Messages().empty()) << file;
  }
  umask(saved);
  EXPECT_EQ(TextureFiles(), (std::vector<std::string>{"PHOTO.BMP", "PRIVATE.BMP"}));
  for (const char* name : {"PHOTO.BMP", "PRIVATE.BMP"}) {
    struct stat st {};
    ASSERT_EQ(stat((Textures + "/" + name).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u) << name;
  }
}

TEST_F(TexturePageUiTest, ImportKeepsOnlyTheChosenFilesOwnName) {
  // A name that is a path elsewhere still lands in the textures directory; a missing directory
  // is made.
  fs::remove_all(Textures);
  // A backslash is an ordinary character here, so this is one file in sources. Read as a separator
  // it would lead from Textures/x up two levels, to BRICK.BMP in Root, which the last check rules
  // out; the import must keep just the part after the last backslash.
  const std::string tricky = Sources + "/x\\..\\..\\brick.bmp";
  WriteBmp(tricky, 8, 16);
  CTexturePage page;
  Prepare(page, DataWithMode(kTextureModeTexture));
  ShownPage<CTexturePage> shown(page);
  shown.Host.ScriptFile(tricky);
  ASSERT_TRUE(shown.Host.Click(kTextureImportButton));
  EXPECT_TRUE(shown.Host.Messages().empty());
  EXPECT_EQ(TextureFiles(), std::vector<std::string>{"BRICK.BMP"});
  EXPECT_EQ(shown.Host.ListSelection(kTextureList), 0);
  EXPECT_FALSE(fs::exists(Root + "/BRICK.BMP"));
}
