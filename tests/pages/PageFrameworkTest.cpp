/*
 * Checks the base that property pages build on: validating and formatting fields, painting,
 * running dialogs and the property sheet, together with the headless hosts that act as the person.
 * A small page with a fixed template is shown either directly or inside a sheet. Typing leads to
 * OnEditUpdate, which marks the page as modified; changing the tab or pressing OK leads to
 * OnKillActive, which may refuse; after an accepted OK the modified page goes to the owner.
 * Scripts are queued first and played while the dialog or sheet runs.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pages/PageOwner.h"
#include "pages/PropertySheet.h"
#include "platform/DialogHost.h"
#include "platform/headless/HeadlessDialogHost.h"
#include "platform/headless/HeadlessSheetHost.h"
#include "support/PageHarness.h"

namespace {

// The ids 104 to 107 are two radio groups in a row. Only the kGroupStart style on the left and top
// buttons in the template keeps them apart.
enum {
  kRatioEdit = 101,
  kCountEdit = 102,
  kShadowCheck = 103,
  kLeftRadio = 104,
  kRightRadio = 105,
  kTopRadio = 106,
  kBottomRadio = 107,
  kPreview = 108,
  kNamesList = 109,
  kDigitsEdit = 110,
  kResetButton = 111,
};

// Built once at the first call and kept until the program ends, so the address that a page hands
// out stays valid.
const DialogTemplate& TestTemplate() {
  static const DialogTemplate layout = [] {
    DialogTemplate t;
    t.Number = 9001;
    t.Caption = "Test";
    t.Controls = {
        {-1, ControlKind::Label, "&Ratio:", 5, 7, 40, 10},
        {kRatioEdit, ControlKind::Edit, "", 50, 5, 40, 13},
        {-1, ControlKind::Label, "&Count:", 5, 25, 40, 10},
        {kCountEdit, ControlKind::Edit, "", 50, 23, 40, 13},
        {kShadowCheck, ControlKind::CheckBox, "&Shadow", 5, 45, 60, 10},
        {kLeftRadio, ControlKind::RadioButton, "&Left", 5, 60, 40, 10, kGroupStart},
        {kRightRadio, ControlKind::RadioButton, "&Right", 50, 60, 40, 10},
        {kTopRadio, ControlKind::RadioButton, "&Top", 5, 75, 40, 10, kGroupStart},
        {kBottomRadio, ControlKind::RadioButton, "&Bottom", 50, 75, 40, 10},
        {kPreview, ControlKind::Picture, "", 100, 5, 20, 16},
        {kNamesList, ControlKind::ListBox, "", 130, 5, 80, 60, kSorted},
        {kDigitsEdit, ControlKind::Edit, "", 5, 90, 40, 13, kDigitsOnly},
        {kResetButton, ControlKind::PushButton, "Reset", 50, 90, 40, 14, kDisabled},
    };
    return t;
  }();
  return layout;
}

// A page with one float and one integer field, tracking changes as the real pages do.
class CTestPage : public CPropertyPage {
 public:
  explicit CTestPage(const char* title = "Test") : CPropertyPage(9001, title) {}
  const DialogTemplate* PageDialogTemplate() const override { return &TestTemplate(); }

  void OnInitDialog() override {
    if (!GetWindow()) return;
    SetFloatText(kRatioEdit, Ratio);
    SetIntText(kCountEdit, Count);
  }
  // Texts that are set while the page is still filling its controls must not count as the person's
  // edits.
  void OnEditUpdate(int) override {
    if (IsInitialised()) SetModified();
  }
  // Validates into copies and stores both only at the end, so a good ratio is not taken over when
  // the count is refused. It returns at the first bad field, which means one message for each
  // attempt to leave.
  bool OnKillActive() override {
    if (!GetWindow()) return true;
    float ratio = Ratio;
    int count = Count;
    if (!ValidateFloat(kRatioEdit, ratio, 0.0f, 10.0f, "Ratio must be 0 - 10")) return false;
    if (!ValidateInt(kCountEdit, count, 1, 10, "Count must be 1 - 10")) return false;
    Ratio = ratio;
    Count = count;
    return true;
  }
  void OnCommand(int id) override { Commands.push_back(id); }
  void OnPaint() override {
    ++Paints;
    // The 4 x 4 dot at (-2, 24) sticks out by two columns on the left and, in a control 26 rows
    // high, by two rows below. Only a 2 x 2 corner may appear.
    PixelBlock dot(4, 4, 0xFF0000);
    GetWindow()->PaintPixels(kPreview, -2, 24, dot);  // bottom-left corner, partly outside
  }

  // Both starting values lie within the ranges in OnKillActive, so an untouched page can be left.
  float Ratio = 1.5f;
  int Count = 3;
  std::vector<int> Commands;
  int Paints = 0;
};

class FrameworkOwner : public IPageOwner {
 public:
  // Records the pages in the order they are applied. The cast holds because AddPropertyPages
  // supplies nothing but CTestPage objects.
  int ApplyPropertyPage(CPropertyPage* page, int) override {
    Applied.push_back(static_cast<CTestPage*>(page));
    return 0;
  }
  void AddPropertyPages(CPropertySheet* sheet) override {
    sheet->AddPage(&First);
    sheet->AddPage(&Second);
  }
  void ReleasePropertyPages() override {}
  void GetName(char* buffer, size_t max) const override { CopyPageText(buffer, max, "Element"); }

  CTestPage First{"First"};
  CTestPage Second{"Second"};
  std::vector<CTestPage*> Applied;
};

TEST(PageFrameworkTest, ValidateFloatRejectsPartialAndEmptyTextAndWritesBackTheClampedValue) {
  struct Case {
    const char* text;
    float minimum, maximum;
    bool valid;
    float value;
    const char* shownAfter;
  };
  // The number at the front of the text is taken and clamped: "12.5x" gives 12.5 when up to 100 is
  // allowed and 10 when the limit is 10. A text without a number counts as 0 before clamping, so
  // "abc" gives 2 in the range 2 to 5. A space is accepted in front but not behind. Valid text
  // stays as typed; refused text is rewritten with two decimals.
  const Case cases[] = {
      {"3.25", 0, 10, true, 3.25f, "3.25"},
      {"0.10", 0.1f, 10, true, 0.1f, "0.10"},  // the float of the text meets the float minimum
      {" -0.5", -1, 1, true, -0.5f, " -0.5"},
      {"12.5x", 0, 100, false, 12.5f, "12.50"},  // not all of it is a number
      {"12.5x", 0, 10, false, 10.0f, "10.00"},
      {"", -1, 1, false, 0.0f, "0.00"},  // empty is invalid though 0 is in range
      {"abc", 2, 5, false, 2.0f, "2.00"},
      {"1e999", 0, 7, false, 7.0f, "7.00"},
      {"nan", 1, 7, false, 1.0f, "1.00"},
      {"3 ", 0, 10, false, 3.0f, "3.00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // A new page and host for each case keep the messages and the focus of one from showing up in
    // the next.
    CTestPage page;
    ShownPage<CTestPage> shown(page);
    shown.Host.SetText(kRatioEdit, c.text);
    // -42 is outside the range of each case, so a result that was not written cannot pass for a
    // correct one.
    float value = -42.0f;
    EXPECT_EQ(page.ValidateFloat(kRatioEdit, value, c.minimum, c.maximum, "Bad ratio"), c.valid);
    EXPECT_FLOAT_EQ(value, c.value);
    EXPECT_EQ(shown.Host.GetText(kRatioEdit), c.shownAfter);
    if (c.valid) {
      EXPECT_TRUE(shown.Host.Messages().empty());
    } else {
      ASSERT_EQ(shown.Host.Messages().size(), 1u);
      EXPECT_EQ(shown.Host.Messages()[0].Text, "Bad ratio");
      EXPECT_EQ(shown.Host.Messages()[0].Caption, "Invalid Value");
      EXPECT_EQ(shown.Host.Messages()[0].Buttons, MessageButtons::Ok);
      EXPECT_EQ(shown.Host.FocusedControl(), kRatioEdit);
      // With the whole text selected, the next typing replaces the corrected value.
      EXPECT_TRUE(shown.Host.AllSelected(kRatioEdit));
    }
  }
}

TEST(PageFrameworkTest, ValidateIntNeedsAWholeIntegerInRange) {
  struct Case {
    const char* text;
    bool valid;
    int value;
  };
  // Here no leading part is used, unlike with floats: "7a" and "2.5" give the minimum 1, not 7 or
  // 2. Numbers too large for an int are clamped by their sign, so 99999999999 gives 10 and its
  // negative gives 1.
  const Case cases[] = {
      {"7", true, 7},     {"+10", true, 10},  {"-3", false, 1},  {"11", false, 10},
      {"7a", false, 1},   {"", false, 1},     {"2.5", false, 1}, {"99999999999", false, 10},
      {"-99999999999", false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CTestPage page;
    ShownPage<CTestPage> shown(page);
    shown.Host.SetText(kCountEdit, c.text);
    int value = -42;
    EXPECT_EQ(page.ValidateInt(kCountEdit, value, 1, 10, "Bad count"), c.valid);
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(shown.Host.Messages().size(), c.valid ? 0u : 1u);
    if (!c.valid) {
      EXPECT_EQ(shown.Host.GetText(kCountEdit), std::to_string(c.value));
      EXPECT_TRUE(shown.Host.AllSelected(kCountEdit));
    }
  }
}

TEST(PageFrameworkTest, HelpersWithoutAWindowChangeNothing) {
  CTestPage page;
  float ratio = 99.0f;
  int count = -5;
  // 99 is far above the limit 1 but passes: without a window there is no field to read, so the
  // helper agrees and leaves the value alone.
  EXPECT_TRUE(page.ValidateFloat(kRatioEdit, ratio, 0, 1, "x"));
  EXPECT_TRUE(page.ValidateInt(kCountEdit, count, 1, 2, "x"));
  EXPECT_EQ(ratio, 99.0f);
  EXPECT_EQ(count, -5);
  EXPECT_EQ(page.ChooseColorFor(0x123456), 0x123456u);
  EXPECT_FALSE(page.IsChecked(kShadowCheck));
}

TEST(PageFrameworkTest, FormattingHelpersAndColourChoice) {
  CTestPage page;
  ShownPage<CTestPage> shown(page);
  EXPECT_EQ(shown.Host.GetText(kRatioEdit), "1.50");  // filled by OnInitDialog
  EXPECT_EQ(shown.Host.GetText(kCountEdit), "3");
  EXPECT_FALSE(page.IsModified());  // filling the controls is no change
  page.SetFloatText(kRatioEdit, -2.005);
  // As a double, 2.005 is slightly less than it is written, so two decimals give -2.00 and not
  // -2.01.
  EXPECT_EQ(shown.Host.GetText(kRatioEdit), "-2.00");
  shown.Host.SetText(kRatioEdit, "4.75 and more");
  // Reading is more lenient than ValidateFloat: it takes the leading number and ignores the text
  // after it.
  EXPECT_FLOAT_EQ(page.GetFloatText(kRatioEdit), 4.75f);
  page.SetIntText(kCountEdit, -17);
  EXPECT_EQ(shown.Host.GetText(kCountEdit), "-17");

  page.SetControlFont(kNamesList);
  ASSERT_TRUE(shown.Host.Font(kNamesList).has_value());
  EXPECT_STREQ(shown.Host.Font(kNamesList)->FaceName, "Arial");
  EXPECT_EQ(shown.Host.Font(kNamesList)->Height, 14);

  // No colour has been scripted yet, which the host treats as a cancelled choice.
  EXPECT_EQ(page.ChooseColorFor(0x0000FF), 0x0000FFu);  // cancelled: unchanged
  shown.Host.ScriptColor(0x00FF00);
  EXPECT_EQ(page.ChooseColorFor(0x0000FF), 0x00FF00u);
  // The cancelled request is counted as well.
  EXPECT_EQ(shown.Host.ColorRequests(), 2);
}

TEST(PageFrameworkTest, HostActsAsThePersonWould) {
  CTestPage page;
  ShownPage<CTestPage> shown(page);
  CHeadlessDialogHost& host = shown.Host;

  // Typing: digits only, cut at the limit, then the page sees the edit.
  host.LimitText(kDigitsEdit, 3);
  EXPECT_TRUE(host.Type(kDigitsEdit, "1a2-34"));
  // The letter and the minus are dropped first, leaving 1234, and then the limit of 3 cuts.
  // Cutting first would have left only 12.
  EXPECT_EQ(host.GetText(kDigitsEdit), "123");
  EXPECT_TRUE(page.IsModified());
  host.SetText(kDigitsEdit, "x12345");  // code is not cut or filtered
  EXPECT_EQ(host.GetText(kDigitsEdit), "x12345");

  // Radio groups end at the next group start.
  host.SetChecked(kTopRadio, true);
  EXPECT_TRUE(host.Click(kLeftRadio));
  EXPECT_TRUE(host.Click(kRightRadio));
  EXPECT_FALSE(host.IsChecked(kLeftRadio));
  EXPECT_TRUE(host.IsChecked(kRightRadio));
  EXPECT_TRUE(host.IsChecked(kTopRadio));
  EXPECT_TRUE(host.Click(kBottomRadio));
  EXPECT_FALSE(host.IsChecked(kTopRadio));
  EXPECT_TRUE(host.IsChecked(kRightRadio));
  EXPECT_TRUE(host.Click(kShadowCheck));
  EXPECT_TRUE(page.IsChecked(kShadowCheck));

  // Disabled controls do not react.
  EXPECT_FALSE(host.Click(kResetButton));
  host.Enable(kResetButton, true);
  EXPECT_TRUE(host.Click(kResetButton));
  // The list holds the five clicks that took effect. Setting the top button by code sent no
  // command, and neither did the click on the button while it was disabled.
  EXPECT_EQ(page.Commands,
            (std::vector<int>{kLeftRadio, kRightRadio, kBottomRadio, kShadowCheck, kResetButton}));

  // A sorted list inserts alphabetically and keeps the selection on its item.
  host.ListAdd(kNamesList, "pear");
  host.ListSelect(kNamesList, 0);
  EXPECT_EQ(host.ListAdd(kNamesList, "Apple"), 0);
  EXPECT_EQ(host.ListAdd(kNamesList, "zebra"), 2);
  // "Apple" went in before "pear", so the selected item moved from 0 to 1 and the selection moved
  // with it.
  EXPECT_EQ(host.ListSelection(kNamesList), 1);
  EXPECT_FALSE(host.SelectItem(kNamesList, 3));

  // Up-down: the edit shows the clamped position.
  host.AttachUpDown(kDigitsEdit, 1, 30, 50);
  // The starting position 50 is above the maximum and becomes 30; the spin to 0 below becomes 1 in
  // the same way.
  EXPECT_EQ(host.GetText(kDigitsEdit), "30");
  EXPECT_TRUE(host.Spin(kDigitsEdit, 0));
  EXPECT_EQ(host.GetText(kDigitsEdit), "1");
}

TEST(PageFrameworkTest, PicturesAreControlSizedAndClipped) {
  CTestPage page;
  ShownPage<CTestPage> shown(page);
  EXPECT_EQ(page.Paints, 1);  // a new host paints once
  // 20 x 16 units at (100, 5): 150..180 across, 8..34 down (rounded).
  EXPECT_EQ(shown.Host.ControlRect(kPreview), (ClientRect{150, 8, 180, 34}));
  const PixelBlock* picture = shown.Host.Picture(kPreview);
  ASSERT_NE(picture, nullptr);
  // The size follows from the rounded edges: 180 - 150 across and 34 - 8 down.
  ASSERT_EQ(picture->Width, 30);
  ASSERT_EQ(picture->Height, 26);
  // Columns 2 and 3 of the dot land in columns 0 and 1, and its first two rows in the last two
  // rows, 24 and 25. The pixels next to that corner keep the button face colour.
  EXPECT_EQ(picture->At(0, 24), 0xFF0000u);
  EXPECT_EQ(picture->At(1, 25), 0xFF0000u);
  EXPECT_EQ(picture->At(2, 24), kButtonFaceColor);
  EXPECT_EQ(picture->At(0, 23), kButtonFaceColor);
  shown.Host.PaintIfInvalid();
  // Nothing was invalidated since the first paint, so the call must not paint again.
  EXPECT_EQ(page.Paints, 1);
  shown.Host.InvalidateControl(kPreview);
  shown.Host.PaintIfInvalid();
  EXPECT_EQ(page.Paints, 2);
}

// A dialog of its own that closes with OK when its button is pressed.
class CAskDialog : public CWindowObject {
 public:
  void OnInitDialog() override { GetWindow()->SetText(kCountEdit, "5"); }
  void OnCommand(int id) override {
    // The argument of EndDialog is what RunDialog returns.
    if (id == kResetButton) GetWindow()->EndDialog(1);
  }
};

TEST(PageFrameworkTest, DialogRunnerPlaysScriptsInOrder) {
  CAskDialog dialog;
  EXPECT_EQ(DialogRunner().RunDialog(TestTemplate(), dialog), -1);  // no runner: not shown

  CHeadlessDialogRunner runner;
  // From here DialogRunner() gives this runner. It is a local, so it has to be unregistered at the
  // end of the test.
  SetDialogRunner(&runner);
  std::string seen;
  runner.ScriptNextDialog([&seen](CHeadlessDialogHost& host) {
    seen = host.GetText(kCountEdit);
    // The template starts this button disabled, and a click on a disabled control is ignored.
    host.Enable(kResetButton, true);
    host.Click(kResetButton);
  });
  EXPECT_EQ(DialogRunner().RunDialog(TestTemplate(), dialog), 1);
  EXPECT_EQ(seen, "5");
  // A script is used up by one dialog, so the second run finds none and returns 0 and not the 1 of
  // the button.
  EXPECT_EQ(DialogRunner().RunDialog(TestTemplate(), dialog), 0);  // no script: left open
  EXPECT_EQ(runner.Captions(), (std::vector<std::string>{"Test", "Test"}));
  // The dialog object outlives its window and must not keep a pointer to it.
  EXPECT_EQ(dialog.GetWindow(), nullptr);
  SetDialogRunner(nullptr);
}

// Registers the host before a test runs the sheet and gives the sheet the owner's two pages, so
// each test only queues steps and calls DoModal.
class PageFrameworkSheetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetSheetHost(&Host);
    Owner.AddPropertyPages(&Sheet);
  }
  void TearDown() override { SetSheetHost(nullptr); }

  // Types into a field of a shown page as the person would (the page tracks the change itself).
  void ScriptTyping(int pageIndex, int id, std::string text) {
    // The dialog is looked up when the step is played, since the page has no window while the
    // script is being written. The arguments are captured by copy because this function has
    // returned by then.
    Host.ScriptChange(
        pageIndex,
        [this, pageIndex, id, text](ISheetPage&) {
          CHeadlessDialogHost* dialog = Host.ShownDialog(pageIndex);
          ASSERT_NE(dialog, nullptr);
          dialog->Type(id, text);
        },
        false);
  }

  // Members are destroyed in reverse order: the sheet goes first, then the owner with the pages
  // the sheet points to, and the host last.
  CHeadlessSheetHost Host;
  FrameworkOwner Owner;
  CPropertySheet Sheet;
};

TEST_F(PageFrameworkSheetTest, AnInvalidFieldKeepsTheTabAndTheSheetOpen) {
  ScriptTyping(0, kRatioEdit, "12.5x");
  Host.ScriptSelectPage(1);  // refused; the field now shows 10.00
  ScriptTyping(0, kCountEdit, "-3");
  Host.ScriptOk();  // refused; the count now shows 1
  ScriptTyping(0, kRatioEdit, "2.5");
  Host.ScriptOk();
  // Six steps are played. The first tab change fails on the ratio and leaves 10.00 in the field.
  // The first OK accepts that ratio but fails on the count. The second OK finds 2.5 and 1 and
  // closes the sheet.
  EXPECT_EQ(Sheet.DoModal("Element", &Owner), 1);

  const auto& steps = Host.StepRecords();
  ASSERT_EQ(steps.size(), 6u);
  EXPECT_FALSE(steps[1].Reached);
  // Step 3 is the refused OK: the sheet has to stay open so that the field can be corrected.
  EXPECT_TRUE(steps[3].OpenAfter);
  EXPECT_FALSE(steps[5].OpenAfter);
  EXPECT_EQ(Host.LastClose(), CHeadlessSheetHost::CloseKind::Ok);
  // The second page was never shown, because the only attempt to reach it was refused.
  EXPECT_EQ(Host.ShownTitles(), (std::vector<std::string>{"First"}));
  EXPECT_EQ(Owner.Applied, (std::vector<CTestPage*>{&Owner.First}));
  EXPECT_FLOAT_EQ(Owner.First.Ratio, 2.5f);
  // 1 is the correction of -3 that stayed in the field; only the ratio was typed again.
  EXPECT_EQ(Owner.First.Count, 1);
  EXPECT_EQ(Owner.First.GetWindow(), nullptr);  // the page's window closed with the sheet
}

TEST_F(PageFrameworkSheetTest, APageOnlyLookedAtIsNotApplied) {
  Host.ScriptSelectPage(1);
  // The first page keeps its window while the second is in front, so its field can still be
  // reached and its change is not lost.
  ScriptTyping(0, kCountEdit, "9");
  Host.ScriptOk();
  EXPECT_EQ(Sheet.DoModal("Element", &Owner), 1);
  // The second page had a window and was painted, but nothing marked it as modified, so the owner
  // must not get it.
  EXPECT_EQ(Owner.Applied, (std::vector<CTestPage*>{&Owner.First}));
  EXPECT_EQ(Owner.First.Count, 9);
  EXPECT_EQ(Owner.Second.Paints, 1);  // it was shown
  EXPECT_FALSE(Owner.Second.IsModified());
}

}  // namespace
