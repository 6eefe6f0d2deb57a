/*
 * Checks the data side of the pages while none of them is shown. A page may keep its data in
 * another form than the caller's, such as a percentage for a fraction, three choices for one fill
 * code or a turned box for angles, and GetData has to turn it back. The tests therefore compare
 * what SetData takes with what GetData returns, and look at the inner form where the page offers
 * it. They also check limits of texts and lists, and the titles, templates and help topics.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/Errors.h"
#include "pages/AxisPage.h"
#include "pages/BarPage.h"
#include "pages/LightPage.h"
#include "pages/LinePatternPage.h"
#include "pages/PiePage.h"
#include "pages/ScenePage.h"
#include "pages/SizeMovePage.h"
#include "pages/SpherePage.h"
#include "pages/TextFontPages.h"
#include "pages/TexturePage.h"

namespace {

TEST(PiePageTest, ShareLimitIsAPercentageOnThePageAndAFractionAtTheExchange) {
  CPiePage page;
  PiePageData in;
  in.Absolute = 0;
  in.Limit = 0.25f;
  in.GroupValue = 3.5f;
  std::strcpy(in.Label, "Other");
  page.SetData(in);
  // Block shows the page's own form: the fraction 0.25 is held as 25, the number the person sees,
  // and GetData divides it by 100 again.
  EXPECT_FLOAT_EQ(page.Block().Limit, 25.0f);
  PiePageData out = page.GetData();
  EXPECT_FLOAT_EQ(out.Limit, 0.25f);
  EXPECT_FLOAT_EQ(out.GroupValue, 3.5f);
  EXPECT_STREQ(out.Label, "Other");

  in.Absolute = 1;  // a value passes unchanged
  in.Limit = 150.0f;
  page.SetData(in);
  EXPECT_FLOAT_EQ(page.Block().Limit, 150.0f);
  EXPECT_FLOAT_EQ(page.GetData().Limit, 150.0f);
}

TEST(PiePageTest, NewPageDefaultsAndAnUnterminatedLabelIsCut) {
  CPiePage page;
  PiePageData fresh = page.GetData();
  EXPECT_EQ(fresh.NumberOfPoints, 1);
  EXPECT_EQ(fresh.Exploded, 1);
  EXPECT_EQ(fresh.Absolute, 1);
  EXPECT_EQ(fresh.VerticalNumberOfPoints, 0);
  EXPECT_FLOAT_EQ(fresh.Limit, 0.0f);
  EXPECT_STREQ(fresh.Label, "");

  PiePageData in;
  // Fills the whole buffer and leaves no terminating zero, so the page must stop by itself at 99
  // characters and end the text there.
  std::memset(in.Label, 'x', sizeof in.Label);
  page.SetData(in);
  EXPECT_EQ(std::strlen(page.GetData().Label), 99u);
}

// A gradient code is shading + 10 * (variant - 1): 23 has the units 3 for the shading and the tens
// 2 for variant 3. 40 stands apart as solid, with the switch off and shading and variant at 1.
TEST(TexturePageTest, FillStyleCodeSplitsIntoSwitchShadingAndVariantAndJoinsBack) {
  struct Case {
    int Code;
    int Switch, Shading, Variant;
    int Back;
  };
  const Case cases[] = {
      {40, 0, 1, 1, 40},  // solid
      {1, 1, 1, 1, 1},    {6, 1, 6, 1, 6},    {11, 1, 1, 2, 11}, {23, 1, 3, 3, 23},
      {36, 1, 6, 4, 36},  {35, 1, 5, 4, 35},
      {41, 1, 1, 1, 1},  // the 40s beyond 40 are no fill style: the switch is taken from the units
  };
  for (const Case& c : cases) {
    CTexturePage page;
    TexturePageData data;
    data.FillStyle = c.Code;
    page.SetData(data);
    EXPECT_EQ(page.GetGradientSwitch(), c.Switch) << c.Code;
    EXPECT_EQ(page.GetShading(), c.Shading) << c.Code;
    EXPECT_EQ(page.GetVariant(), c.Variant) << c.Code;
    EXPECT_EQ(page.GetData().FillStyle, c.Back) << c.Code;
  }
}

TEST(TexturePageTest, NewPageIsSolidAndTheDialogChoiceComesBackAsCode) {
  CTexturePage page;
  EXPECT_EQ(page.GetData().FillStyle, 40);
  EXPECT_EQ(page.GetData().Mode, kTextureModeNone);
  page.SetFill(1, 6, 3);  // "F&rom center"
  // 6 + 10 * (3 - 1) = 26.
  EXPECT_EQ(page.GetData().FillStyle, 26);
  page.SetFill(0, 6, 3);
  // With the switch off, the same shading and variant no longer matter and the code is 40.
  EXPECT_EQ(page.GetData().FillStyle, 40);

  TexturePageData in;
  in.Mode = kTextureModeColored;
  std::strcpy(in.FileName, "WOOD.BMP");
  in.Color1 = 0x0000FF;
  in.Color2 = 0xFF0000;
  in.DisableBits = kTextureNoTile | kTextureNoTransparent;
  page.SetData(in);
  TexturePageData out = page.GetData();
  EXPECT_EQ(out.Mode, kTextureModeColored);
  EXPECT_STREQ(out.FileName, "WOOD.BMP");
  EXPECT_EQ(out.Color1, 0x0000FFu);
  EXPECT_EQ(out.Color2, 0xFF0000u);
  EXPECT_EQ(out.DisableBits, kTextureNoTile | kTextureNoTransparent);
}

TEST(ScenePageTest, AnglesComeBackFromTheTurnedBox) {
  CScenePage page;
  // Different sizes and signs make a swapped or negated angle show up. The zeros in the second
  // place also show that SetData starts from the untouched box: if turns added up, the first set's
  // angles would come back.
  const float sets[][3] = {{0.3f, -0.2f, 1.0f}, {0.0f, 0.0f, 0.0f}, {-1.2f, 0.7f, -2.5f}};
  for (const auto& s : sets) {
    page.SetData(s[0], s[1], s[2]);
    ScenePageData back = page.GetData();
    // The angles are floats that went through the turned box, so they are compared with a
    // tolerance and not for equality.
    EXPECT_NEAR(back.A, s[0], 1e-4) << s[0] << " " << s[1] << " " << s[2];
    EXPECT_NEAR(back.B, s[1], 1e-4);
    EXPECT_NEAR(back.C, s[2], 1e-4);
  }
  page.ResetBox();
  ScenePageData zero = page.GetData();
  EXPECT_NEAR(zero.A, 0.0, 1e-6);
  EXPECT_NEAR(zero.B, 0.0, 1e-6);
  EXPECT_NEAR(zero.C, 0.0, 1e-6);
}

// Corner 0 of the untouched box is (20, 10, 10), so each quarter turn can be checked by hand: the
// first takes x from y, giving 10, and y from -x, giving -20. The lengths differ between x and the
// other two axes, which shows when the wrong one is taken.
TEST(ScenePageTest, TurnsFollowTheirAxes) {
  CScenePage page;
  const double quarter = 1.5707963267948966;
  page.TurnBox(1, quarter);  // x := y, y := -x
  EXPECT_NEAR(page.BoxCorner(0)[0], 10.0, 1e-9);
  EXPECT_NEAR(page.BoxCorner(0)[1], -20.0, 1e-9);
  // Turns add up, so the box is put back before each new axis.
  page.ResetBox();
  page.TurnBox(2, quarter);  // y := -z, z := y
  EXPECT_NEAR(page.BoxCorner(0)[1], -10.0, 1e-9);
  EXPECT_NEAR(page.BoxCorner(0)[2], 10.0, 1e-9);
  page.ResetBox();
  page.TurnBox(3, quarter);  // x := z, z := -x
  EXPECT_NEAR(page.BoxCorner(0)[0], 10.0, 1e-9);
  EXPECT_NEAR(page.BoxCorner(0)[2], -20.0, 1e-9);
  // A box has the corners 0 to 7, so 8 is just past the end and gives null.
  EXPECT_EQ(page.BoxCorner(8), nullptr);
}

TEST(LinePatternPageTest, DefaultPatternsAndStippleBits) {
  const struct {
    const char* Name;
    uint32_t Flags;  // flag i = bit i
  } table[] = {{"Empty", 0x0000}, {"Dots", 0x1111}, {"Dashes", 0x00FF},
               {"Dash-Dot", 0x041F}, {"Solid", 0xFFFF}};
  // Each item is compared flag by flag with its bits: "Dots", 0x1111, must set the flags 0, 4, 8
  // and 12 and clear the rest.
  for (int item = 0; item < kDefaultPatternCount; ++item) {
    EXPECT_STREQ(DefaultPatternName(item), table[item].Name);
    int flags[16];
    // The array is not initialised, so the test has to stop here if it was not filled.
    ASSERT_TRUE(DefaultPatternFlags(item, flags));
    for (int i = 0; i < 16; ++i) EXPECT_EQ(flags[i], int((table[item].Flags >> i) & 1)) << item;
  }
  int flags[16] = {};
  flags[3] = 7;  // untouched by a missing item
  // The items are 0 to 4, so 5 is the first one missing.
  EXPECT_FALSE(DefaultPatternFlags(5, flags));
  EXPECT_EQ(flags[3], 7);
  EXPECT_EQ(DefaultPatternName(-1), nullptr);

  // Flag i is the stipple's bit i (the one drawn i-th along a line).
  PatternToFlags(0x8003, flags);
  // 0x8003 has just the bits 0, 1 and 15, one at the far end, so a reversed bit order would not go
  // unseen.
  EXPECT_EQ(flags[0] + flags[1] + flags[15], 3);
  EXPECT_EQ(flags[2] + flags[14], 0);
  EXPECT_EQ(PatternFromFlags(flags), 0x8003u);
  PatternToFlags(0xF0F3, flags);
  EXPECT_EQ(PatternFromFlags(flags), 0xF0F3u);

  CLinePatternPage page;
  EXPECT_FLOAT_EQ(page.GetData().Width, 0.1f);
  EXPECT_EQ(page.GetData().Factor, 1);
}

TEST(TextFontPagesTest, NewPageIsZeroAndCaptionChoosesTheHelpTopic) {
  CTextFontPage page;
  TextPageData fresh = page.GetData();
  EXPECT_EQ(fresh.Font.Weight, 0);
  EXPECT_EQ(fresh.Font.Height, 0);
  EXPECT_STREQ(fresh.Font.FaceName, "");
  EXPECT_EQ(fresh.Horizontal, 0);
  EXPECT_EQ(page.HelpTopic(), 1);

  TextPageData data;
  data.Font.Height = 13;
  data.Font.Weight = 700;
  data.Font.Italic = 1;
  SetFaceName(data.Font, "Arial");
  data.Color = 0x123456;
  std::strcpy(data.Caption, "&Edit Title:");
  std::strcpy(data.Text, "Sales");
  data.DisableBits = 0x3C;
  data.Horizontal = 1;
  data.AutoSize = 1;
  page.SetData(data);
  TextPageData back = page.GetData();
  EXPECT_EQ(back.Font.Height, 13);
  EXPECT_EQ(back.Font.Weight, 700);
  EXPECT_STREQ(back.Font.FaceName, "Arial");
  EXPECT_EQ(back.Color, 0x123456u);
  EXPECT_STREQ(back.Text, "Sales");
  EXPECT_EQ(back.DisableBits, 0x3C);
  // The caption set above moved the topic from the 1 of a new page to 9.
  EXPECT_EQ(page.HelpTopic(), 9);
  EXPECT_EQ(page.PageTemplate(), 2138);
}

// An empty line is held in the list as the marker "<<Empty>>", so that it can be seen and
// selected, and GetLine turns the marker back into an empty text.
TEST(TextFontPagesTest, ListLinesComeBackAsEditedWithEmptyLinesEmpty) {
  CTextListFontPage page("Labels");
  EXPECT_EQ(page.PageTemplate(), 2145);
  EXPECT_EQ(page.HelpTopic(), 8);
  ASSERT_EQ(page.AddLine("North"), 0);
  ASSERT_EQ(page.AddLine(""), 0);
  ASSERT_EQ(page.AddLine(std::string(400, 'a').c_str()), 0);
  EXPECT_EQ(page.GetListText(1), "<<Empty>>");
  EXPECT_EQ(page.GetCurrentLine(), -1);

  char line[300];
  EXPECT_EQ(page.GetLine(1, line, sizeof line), 0);
  EXPECT_STREQ(line, "");
  EXPECT_EQ(page.GetLine(2, line, sizeof line), 0);
  // The buffer has room for 299 characters, so the cut at 255 comes from the page and not from the
  // buffer.
  EXPECT_EQ(std::strlen(line), 255u);  // at most 255 characters come back
  char small[4];
  EXPECT_EQ(page.GetLine(0, small, sizeof small), 0);
  // Four bytes hold three characters and the terminating zero. A shortened copy still counts as
  // success.
  EXPECT_STREQ(small, "Nor");

  // The marker cannot be stored as real text: a line set to it reads back as empty.
  EXPECT_EQ(page.SetLine(0, "<<Empty>>"), 0);  // the list shows an emptied line so
  EXPECT_EQ(page.GetLine(0, line, sizeof line), 0);
  EXPECT_STREQ(line, "");
  EXPECT_EQ(page.GetLine(3, line, sizeof line), ERR_INVALID_PARAMETER);
  EXPECT_STREQ(line, "");
  EXPECT_EQ(page.SetLine(-1, "x"), ERR_INVALID_PARAMETER);

  // Counting from GetLineCount includes the three lines already there, so the loop ends with the
  // list exactly full.
  for (int i = page.GetLineCount(); i < kTextListMaxLines; ++i) ASSERT_EQ(page.AddLine("x"), 0);
  EXPECT_EQ(page.AddLine("one too many"), ERR_INVALID_PARAMETER);
  // The refused line must not have been added.
  EXPECT_EQ(page.GetLineCount(), kTextListMaxLines);
}

TEST(PageBaseTest, TitleTemplateFontAndPlainRoundTrips) {
  CLightPage light;
  EXPECT_STREQ(light.PageTitle(), "Light");
  EXPECT_EQ(light.PageTemplate(), 2143);
  LightPageData fresh = light.GetData();
  EXPECT_FLOAT_EQ(fresh.Direction[2], -1.0f);
  EXPECT_STREQ(light.PageFont().FaceName, "Arial");
  EXPECT_EQ(light.PageFont().Height, 14);
  EXPECT_EQ(light.PageFont().CharSet, 204);

  const std::string longTitle(300, 't');
  CAxisPage axis(longTitle.c_str());
  // A title is cut to 255 characters, and a null title becomes an empty text, so PageTitle can be
  // used as a string in both cases.
  EXPECT_EQ(std::strlen(axis.PageTitle()), 255u);
  CAxisPage unnamed(nullptr);
  EXPECT_STREQ(unnamed.PageTitle(), "");

  AxisPageData a{-5.0f, 12.5f, 3.0f, 4.0f, 1, 1, 0, kAxisPageNoLogarithmic | kAxisPageNoScroll};
  axis.SetData(a);
  AxisPageData ab = axis.GetData();
  EXPECT_FLOAT_EQ(ab.Minimum, -5.0f);
  EXPECT_FLOAT_EQ(ab.Maximum, 12.5f);
  // Both flags together make 3, and the page must hand them back although it has no window to use
  // them in.
  EXPECT_EQ(ab.Flags, 3);

  CBarPage bar;
  bar.SetData(BarPageData{0.2f, 0.4f, 12, 1});
  EXPECT_EQ(bar.GetData().NumberOfPoints, 12);
  EXPECT_FLOAT_EQ(bar.GetData().VerticalRadius, 0.4f);

  CSpherePage sphere;
  sphere.SetData(SpherePageData{2.5f, 20, 30});
  EXPECT_EQ(sphere.GetData().Stacks, 30);
  EXPECT_EQ(sphere.HelpTopic(), 13);
}

TEST(SizeMovePageTest, NewPageAndArrowDirections) {
  CSizeMovePage page;
  SizeMovePageData fresh = page.GetData();
  EXPECT_EQ(fresh.Mode, kMoveSizeMove);
  // -1 means that no arrow has been pressed yet; ArrowDirection gives the same value for a control
  // that is no arrow.
  EXPECT_EQ(fresh.Direction, -1);
  EXPECT_EQ(fresh.Target, kMoveTargetElement);
  // The index in this table is the direction number that the owner later finds in the page's data.
  // The ids follow no order, so a change to either side must keep these pairs.
  const int arrows[8] = {1018, 21013, 1019, 21027, 21016, 21018, 21017, 21014};
  for (int direction = 0; direction < 8; ++direction)
    EXPECT_EQ(CSizeMovePage::ArrowDirection(arrows[direction]), direction);
  EXPECT_EQ(CSizeMovePage::ArrowDirection(kSizeMoveButtonMove), -1);
}

}  // namespace
