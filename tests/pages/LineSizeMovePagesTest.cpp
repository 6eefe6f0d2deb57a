/*
 * Runs the line pattern page and the size and move page against a headless dialog host and checks
 * what a person would see as well as the data that comes out. A line pattern test sets the data,
 * shows the page, types or clicks, and then reads texts, pixels and messages; OnKillActive is the
 * call that validates the fields. The arrow test runs a whole property sheet with scripted steps,
 * because an arrow click hands its step to the sheet's owner while the sheet is still open.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pages/LinePatternPage.h"
#include "pages/PageOwner.h"
#include "pages/PropertySheet.h"
#include "pages/SizeMovePage.h"
#include "platform/DialogHost.h"
#include "platform/headless/HeadlessSheetHost.h"
#include "support/PageHarness.h"

namespace {

// The pattern buttons have consecutive ids from here, so position i is control 21103 + i and
// position 15 is 21118.
constexpr int kFirstPatternButton = 21103;
constexpr int kWidthEdit = 21121;
constexpr int kFactorEdit = 21120;
constexpr int kDefaultList = 21088;
constexpr int kPreview = 1021;
constexpr int kColorField = 1023;
constexpr int kColorButton = 1024;

// Pixels are 0xRRGGBB while page colours are 0x00BBGGRR, so the red that a page holds as 0x0000FF
// is this value in a PixelBlock.
constexpr uint32_t kRedPixel = 0xFF0000;

// Reads the pattern from the buttons and not from the page's data, so a test compares what is on
// the screen. Positions come out in ascending order; with no button checked the list is empty.
std::vector<int> CheckedPositions(const CHeadlessDialogHost& host) {
  std::vector<int> on;
  for (int i = 0; i < kLinePatternPositions; ++i) {
    if (host.IsChecked(kFirstPatternButton + i)) on.push_back(i);
  }
  return on;
}

// Sets only flag 0, so with factor f the line has f coloured columns in every 16 * f, and the x of
// a column tells whether it is drawn or a gap.
LinePatternPageData RedLine(float width, int factor) {
  LinePatternPageData data;
  data.Flags[0] = 1;
  data.Color = 0x0000FF;  // red, 0x00BBGGRR
  data.Width = width;
  data.Factor = factor;
  return data;
}

TEST(LinePatternPageTest, DefaultPatternSetsTheButtonsAndAClickTogglesOne) {
  CLinePatternPage page;
  ShownPage<CLinePatternPage> shown(page);
  CHeadlessDialogHost& host = shown.Host;
  ASSERT_EQ(host.ListCount(kDefaultList), 5);
  EXPECT_EQ(host.ListText(kDefaultList, 3), "Dash-Dot");
  EXPECT_EQ(host.GetText(kWidthEdit), "0.10");
  EXPECT_EQ(host.GetText(kFactorEdit), "1");
  int minimum = 0, maximum = 0;
  EXPECT_TRUE(host.HasUpDown(kFactorEdit, &minimum, &maximum));
  EXPECT_EQ(minimum, 1);
  EXPECT_EQ(maximum, 30);
  // The range 1 to 30 binds the up-down, but three characters may be typed, so a text such as 45
  // does reach the page and has to be checked there.
  EXPECT_EQ(host.Limit(kFactorEdit), 3);
  EXPECT_FALSE(page.IsModified());

  EXPECT_TRUE(host.SelectItem(kDefaultList, 3));
  // Item 3 is 0x041F: bits 0 to 4 and bit 10, each bit number being a button position.
  EXPECT_EQ(CheckedPositions(host), (std::vector<int>{0, 1, 2, 3, 4, 10}));
  EXPECT_TRUE(page.IsModified());
  EXPECT_TRUE(host.Click(kFirstPatternButton + 10));  // on: a click turns it off
  EXPECT_EQ(CheckedPositions(host), (std::vector<int>{0, 1, 2, 3, 4}));
  // The list drops its selection once a button is changed by hand; otherwise it would go on naming
  // a pattern that the buttons no longer show.
  EXPECT_EQ(host.ListSelection(kDefaultList), -1);
  EXPECT_TRUE(host.Click(kFirstPatternButton + 15));
  EXPECT_TRUE(page.OnKillActive());
  const LinePatternPageData data = page.GetData();
  EXPECT_EQ(PatternFromFlags(data.Flags), 0x801Fu);  // 0 to 4 and 15, flag i = bit i
}

// A pattern click must not validate the other fields: 0.05 is below the smallest width, yet the
// click gives no message and leaves the text alone. Leaving the page is what reports it, writes
// 0.10 into the field and returns false.
TEST(LinePatternPageTest, ATooThinWidthPassesAPatternClickButNotLeaving) {
  CLinePatternPage page;
  ShownPage<CLinePatternPage> shown(page);
  CHeadlessDialogHost& host = shown.Host;
  host.Type(kWidthEdit, "0.05");
  EXPECT_TRUE(host.Click(kFirstPatternButton));
  EXPECT_TRUE(host.Messages().empty());
  EXPECT_EQ(host.GetText(kWidthEdit), "0.05");
  EXPECT_FALSE(page.OnKillActive());
  ASSERT_EQ(host.Messages().size(), 1u);
  EXPECT_EQ(host.Messages()[0].Text, "Invalid Line Width");
  EXPECT_EQ(host.Messages()[0].Caption, "Invalid Value");
  EXPECT_EQ(host.GetText(kWidthEdit), "0.10");
  // 0.1 is also the width of a new page, so this shows that 0.05 is not in the data after the
  // refused leave.
  EXPECT_FLOAT_EQ(page.GetData().Width, 0.1f);
}

TEST(LinePatternPageTest, PreviewFollowsTheFactorAtOnceAndLeavingReportsIt) {
  CLinePatternPage page;
  page.SetData(RedLine(3.0f, 1));
  ShownPage<CLinePatternPage> shown(page);
  CHeadlessDialogHost& host = shown.Host;
  const PixelBlock* preview = host.Picture(kPreview);
  ASSERT_NE(preview, nullptr);
  const int middle = preview->Height / 2;
  // Factor 1: flag 0 covers every 16th column from x = 10.
  EXPECT_EQ(preview->At(10, middle), kRedPixel);
  // 26 is 10 + 16: at one pixel for each flag the pattern starts again after 16 columns.
  EXPECT_EQ(preview->At(26, middle), kRedPixel);
  // Column 20 belongs to flag 10, which is clear, so the white background shows.
  EXPECT_EQ(preview->At(20, middle), 0xFFFFFFu);
  EXPECT_EQ(preview->At(10, middle - 1), kRedPixel);  // three rows thick
  EXPECT_EQ(preview->At(10, middle + 1), kRedPixel);
  EXPECT_EQ(preview->At(10, middle + 2), 0xFFFFFFu);
  EXPECT_EQ(preview->At(3, 3), 0xFFFFFFu);

  host.Type(kFactorEdit, "45");  // used as 30
  preview = host.Picture(kPreview);
  // With factor 30, flag 0 covers x = 10 to 39. Column 20 was a gap at factor 1 and is now in the
  // line, while 40 belongs to flag 1, which is clear. An unclamped 45 would have reached x = 54
  // and coloured column 40 too.
  EXPECT_EQ(preview->At(20, middle), kRedPixel);
  EXPECT_EQ(preview->At(39, middle), kRedPixel);
  EXPECT_EQ(preview->At(40, middle), 0xFFFFFFu);
  EXPECT_EQ(host.GetText(kFactorEdit), "45");  // the text is left as typed
  // Leaving is stricter than the preview: the 45 that was quietly drawn as 30 is now reported and
  // replaced in the field.
  EXPECT_FALSE(page.OnKillActive());
  ASSERT_EQ(host.Messages().size(), 1u);
  EXPECT_EQ(host.Messages()[0].Text, "Invalid Factor");
  EXPECT_EQ(host.GetText(kFactorEdit), "30");

  host.Type(kWidthEdit, "0.5");  // below one pixel: no line
  preview = host.Picture(kPreview);
  // Column 20 was red a moment ago with the same pattern, so white here means that the line is
  // gone and not that a gap is hit.
  EXPECT_EQ(preview->At(20, middle), 0xFFFFFFu);
}

TEST(LinePatternPageTest, WhiteLineGetsABlackPreviewAndTheColourFieldShowsIt) {
  CLinePatternPage page;
  page.SetData(RedLine(2.0f, 4));
  ShownPage<CLinePatternPage> shown(page);
  CHeadlessDialogHost& host = shown.Host;
  const PixelBlock* field = host.Picture(kColorField);
  ASSERT_NE(field, nullptr);
  EXPECT_EQ(field->At(field->Width / 2, field->Height / 2), kRedPixel);
  EXPECT_EQ(field->At(1, 1), kButtonFaceColor);  // the 3-pixel margin is not filled

  host.ScriptColor(0xFFFFFF);
  EXPECT_TRUE(host.Click(kColorButton));
  EXPECT_EQ(host.ColorRequests(), 1);
  EXPECT_TRUE(page.IsModified());
  field = host.Picture(kColorField);
  EXPECT_EQ(field->At(field->Width / 2, field->Height / 2), 0xFFFFFFu);
  const PixelBlock* preview = host.Picture(kPreview);
  // This point is white in the preview of a red line; the background turns black so that a white
  // line stays visible.
  EXPECT_EQ(preview->At(3, 3), 0x000000u);
  // At factor 4, flag 0 covers x = 10 to 13.
  EXPECT_EQ(preview->At(10, preview->Height / 2), 0xFFFFFFu);
  EXPECT_EQ(preview->At(0, 0), kButtonFaceColor);  // the frame is left alone
  EXPECT_TRUE(page.OnKillActive());
  EXPECT_EQ(page.GetData().Color, 0xFFFFFFu);

  host.ScriptColor(std::nullopt);  // cancelled: colour kept
  host.Click(kColorButton);
  EXPECT_EQ(page.GetData().Color, 0xFFFFFFu);
}

// The options disable buttons but do not uncheck them: the move mode and the chart target stay
// checked while their buttons cannot be used. The mode bit disables both Move and Size, the chart
// bit only its own target.
TEST(SizeMovePageTest, ShowingSetsIconsButtonsAndDisableBits) {
  CSizeMovePage page;
  // Starting from the page's own data keeps the default mode, move, which the checks below rely
  // on.
  SizeMovePageData data = page.GetData();
  data.Dx = 12;
  data.Dy = 7;
  data.Target = kMoveTargetChart;
  data.Options = kSizeMoveNoMode | kSizeMoveNoChart;  // 9
  page.SetData(data);
  ShownPage<CSizeMovePage> shown(page);
  CHeadlessDialogHost& host = shown.Host;
  const int icons[][2] = {{1018, kIconArrowLeft},  {21013, kIconArrowRight}, {1019, kIconArrowUp},
                          {21027, kIconArrowDown}, {21016, kIconArrowDown},  {21018, kIconArrowUp},
                          {21017, kIconArrowLeft}, {21014, kIconArrowRight}};
  for (const auto& icon : icons) EXPECT_EQ(host.Icon(icon[0]), icon[1]) << icon[0];
  int maximum = 0;
  EXPECT_TRUE(host.HasUpDown(kSizeMoveStepX, nullptr, &maximum));
  EXPECT_EQ(maximum, 500);
  EXPECT_TRUE(host.HasUpDown(kSizeMoveStepY, nullptr, &maximum));
  EXPECT_EQ(maximum, 200);

  page.OnSetActive();  // as the sheet does each time the page is shown
  EXPECT_EQ(host.GetText(kSizeMoveStepX), "12");
  EXPECT_EQ(host.GetText(kSizeMoveStepY), "7");
  EXPECT_TRUE(host.IsChecked(kSizeMoveButtonMove));
  EXPECT_TRUE(host.IsChecked(kSizeMoveButtonChart));
  EXPECT_FALSE(host.IsChecked(kSizeMoveButtonElement));
  EXPECT_FALSE(host.IsEnabled(kSizeMoveButtonMove));
  EXPECT_FALSE(host.IsEnabled(kSizeMoveButtonSize));
  EXPECT_FALSE(host.IsEnabled(kSizeMoveButtonChart));
  EXPECT_TRUE(host.IsEnabled(kSizeMoveButtonElement));
  EXPECT_TRUE(host.IsEnabled(kSizeMoveButtonGroup));
  // A disabled button still belongs to its radio group, so choosing the group target clears the
  // chart button.
  EXPECT_TRUE(host.Click(kSizeMoveButtonGroup));
  EXPECT_FALSE(host.IsChecked(kSizeMoveButtonChart));
  EXPECT_EQ(page.GetData().Target, kMoveTargetGroup);
  // A target takes effect with the next arrow click, so choosing one is no change for OK to apply.
  EXPECT_FALSE(page.IsModified());
}

// Keeps a copy of the page's data at each apply. The page goes on being edited afterwards, so a
// stored pointer would show the last state for both steps. The cast holds because the sheet is
// given only a CSizeMovePage.
class StepOwner : public IPageOwner {
 public:
  int ApplyPropertyPage(CPropertyPage* page, int apply) override {
    Steps.push_back(static_cast<CSizeMovePage*>(page)->GetData());
    Applies.push_back(apply);
    return 0;
  }
  void AddPropertyPages(CPropertySheet*) override {}
  void ReleasePropertyPages() override {}
  void GetName(char* buffer, size_t max) const override { CopyPageText(buffer, max, "Legend"); }
  std::vector<SizeMovePageData> Steps;
  std::vector<int> Applies;
};

TEST(SizeMovePageTest, ArrowClicksStepAtOnceWithTheClampedSteps) {
  CHeadlessSheetHost sheets;
  SetSheetHost(&sheets);
  StepOwner owner;
  CSizeMovePage page;
  SizeMovePageData data = page.GetData();
  data.Dx = 0;
  data.Dy = 3;
  page.SetData(data);
  CPropertySheet sheet;
  ASSERT_EQ(sheet.AddPage(&page), 0);
  // This only queues the step; the function runs inside DoModal, when the page has a window to
  // click in.
  sheets.ScriptChange(
      0,
      [&sheets](ISheetPage&) {
        CHeadlessDialogHost& host = *sheets.ShownDialog(0);
        ASSERT_TRUE(host.Click(21014));  // far right, with no horizontal step
        ASSERT_TRUE(host.Click(kSizeMoveButtonSize));
        // 250 is over the vertical limit of 200. The next arrow click reports it, puts 200 into
        // the field and still takes the step, with 200.
        ASSERT_TRUE(host.Type(kSizeMoveStepY, "250"));
        ASSERT_TRUE(host.Click(1019));  // top
        ASSERT_EQ(host.Messages().size(), 1u);
        EXPECT_EQ(host.Messages()[0].Text, "Invalid Vertical Step");
        EXPECT_EQ(host.GetText(kSizeMoveStepY), "200");
      },
      false);
  sheets.ScriptOk();
  EXPECT_EQ(sheet.DoModal("Legend", &owner), 0);  // OK brings nothing more
  // The host is a local of this test, so it is unregistered before it goes out of scope.
  SetSheetHost(nullptr);

  ASSERT_EQ(owner.Steps.size(), 2u);
  // A step of 0 is not refused: the far right arrow, direction 7, is applied with Dx 0 and the
  // untouched Dy 3.
  EXPECT_EQ(owner.Steps[0].Direction, 7);
  EXPECT_EQ(owner.Steps[0].Dx, 0);
  EXPECT_EQ(owner.Steps[0].Dy, 3);
  EXPECT_EQ(owner.Steps[0].Mode, kMoveSizeMove);
  EXPECT_EQ(owner.Steps[1].Direction, 2);
  EXPECT_EQ(owner.Steps[1].Dy, 200);
  EXPECT_EQ(owner.Steps[1].Mode, kMoveSizeSize);
  EXPECT_EQ(owner.Applies, (std::vector<int>{1, 1}));
  EXPECT_FALSE(page.IsModified());
}

}  // namespace
