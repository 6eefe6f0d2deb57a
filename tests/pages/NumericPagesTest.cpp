/*
 * Checks the axis, bar, pie and sphere pages through their controls, and the dialog layouts of
 * these and two more pages. A test sets the data, shows the page on a headless host, types or
 * clicks, and calls OnKillActive to leave. A value out of range gives a message, is replaced in
 * its field by the nearest allowed one and makes the call return false. Because the replacement
 * stays in the field, leaving again without typing can succeed.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "pages/AxisPage.h"
#include "pages/BarPage.h"
#include "pages/LinePatternPage.h"
#include "pages/PiePage.h"
#include "pages/SizeMovePage.h"
#include "pages/SpherePage.h"
#include "platform/DialogHost.h"
#include "platform/headless/HeadlessSheetHost.h"
#include "support/PageHarness.h"

namespace {

// Gives the message texts in the order shown, so one comparison checks both which fields were
// refused and in what order. The caption check does not end the test, so the texts are returned
// even when a caption differs.
std::vector<std::string> MessageTexts(const CHeadlessDialogHost& host) {
  std::vector<std::string> texts;
  for (const auto& message : host.Messages()) {
    EXPECT_EQ(message.Caption, "Invalid Value");
    texts.push_back(message.Text);
  }
  return texts;
}

// Shared edges count as inside, so a control that exactly fills its frame passes.
bool Inside(const DialogControl& inner, const DialogControl& outer) {
  return inner.X >= outer.X && inner.Y >= outer.Y && inner.X + inner.Width <= outer.X + outer.Width &&
         inner.Y + inner.Height <= outer.Y + outer.Height;
}

// The comparisons are strict, so controls that only touch do not overlap: one at X 5 with width 40
// ends at 45, and another may start at 45.
bool Overlap(const DialogControl& a, const DialogControl& b) {
  return a.X < b.X + b.Width && b.X < a.X + a.Width && a.Y < b.Y + b.Height && b.Y < a.Y + a.Height;
}

// Every control fits the page, operable ones carry their help context, and controls overlap only
// the group boxes around them.
void ExpectTidy(const DialogTemplate& t) {
  // Adds the template number, and below the control's text, to each failure, since the bare
  // coordinates would not tell which control is wrong.
  SCOPED_TRACE(t.Number);
  for (size_t i = 0; i < t.Controls.size(); ++i) {
    const DialogControl& c = t.Controls[i];
    SCOPED_TRACE(c.Text);
    EXPECT_GE(c.X, 0);
    EXPECT_GE(c.Y, 0);
    EXPECT_LE(c.X + c.Width, t.Width);
    EXPECT_LE(c.Y + c.Height, t.Height);
    const bool operable = c.Kind == ControlKind::Edit || c.Kind == ControlKind::CheckBox ||
                          c.Kind == ControlKind::RadioButton || c.Kind == ControlKind::PushButton ||
                          c.Kind == ControlKind::IconButton || c.Kind == ControlKind::ListBox;
    // A control of any other kind, such as a label or a group box, must carry 0.
    EXPECT_EQ(c.HelpContext, operable ? PageHelpContext(t.Number, c.Id) : 0);
    // Asks for about three units of width per character: a label of 12 characters needs at least 4
    // * 12 * 3 / 4 = 36. Empty and multi-line labels are left out, as their text does not tell how
    // wide one line must be.
    if (c.Kind == ControlKind::Label && c.Text[0] != '\0' && !(c.Style & kMultiLine)) {
      EXPECT_GE(c.Width, 4 * static_cast<int>(std::strlen(c.Text)) * 3 / 4);
    }
    // Starting at i + 1 looks at each pair once and does not compare a control with itself.
    for (size_t j = i + 1; j < t.Controls.size(); ++j) {
      const DialogControl& d = t.Controls[j];
      if (!Overlap(c, d)) continue;
      // Either of the two may be the frame, whichever comes first in the template. A control that
      // crosses the border of a group box fails, because it is not wholly inside.
      const bool framed = (c.Kind == ControlKind::GroupBox && Inside(d, c)) ||
                          (d.Kind == ControlKind::GroupBox && Inside(c, d));
      EXPECT_TRUE(framed) << c.Text << " overlaps " << d.Text;
    }
  }
}

TEST(NumericPagesTest, TemplatesAreTidy) {
  // The temporary page lives until the end of the statement, so its template can be used during
  // the call.
  ExpectTidy(*CAxisPage().PageDialogTemplate());
  ExpectTidy(*CBarPage().PageDialogTemplate());
  ExpectTidy(*CPiePage().PageDialogTemplate());
  ExpectTidy(*CSpherePage().PageDialogTemplate());
  ExpectTidy(*CLinePatternPage().PageDialogTemplate());
  ExpectTidy(*CSizeMovePage().PageDialogTemplate());
  // The context joins both numbers: 2103 is 0x0837 in the upper half, 1030 is 0x0406 in the lower
  // half, and the top bit is set. The result is negative as an int, hence the cast.
  EXPECT_EQ(PageHelpContext(2103, 1030), static_cast<int>(0x88370406u));
}

TEST(NumericPagesTest, AxisPageSwapsAnInvertedRangeAndLetsThePageGo) {
  CAxisPage page;
  // The last four values are the logarithmic, grid and scroll settings and the flags. The flag
  // here disables the logarithmic box and leaves the scroll box usable.
  page.SetData({10.0f, 5.0f, 1.0f, 2.0f, 0, 1, 0, kAxisPageNoLogarithmic});
  ShownPage<CAxisPage> shown(page);
  CHeadlessDialogHost& host = shown.Host;
  EXPECT_EQ(host.GetText(21068), "10.00");
  EXPECT_EQ(host.Limit(21068), 20);
  EXPECT_EQ(host.Limit(21124), 6);
  EXPECT_FALSE(host.IsEnabled(21016));
  EXPECT_TRUE(host.IsEnabled(21070));
  EXPECT_TRUE(host.IsChecked(21015));
  EXPECT_FALSE(page.IsModified());

  host.FocusAndSelectAll(21070);
  host.SetChecked(21070, true);  // a box with the focus when OK is pressed still counts
  // An inverted pair is repaired by swapping, so the message appears but the page may be left,
  // unlike with a single value out of range.
  EXPECT_TRUE(page.OnKillActive());
  EXPECT_EQ(MessageTexts(host), std::vector<std::string>{"Invalid Minimum and Maximum Value"});
  EXPECT_EQ(host.GetText(21068), "5.00");
  EXPECT_EQ(host.GetText(21069), "10.00");
  const AxisPageData data = page.GetData();
  // 5 and 10 are exact both as floats and as texts with two decimals, so plain equality holds.
  EXPECT_EQ(data.Minimum, 5.0f);
  EXPECT_EQ(data.Maximum, 10.0f);
  EXPECT_EQ(data.CanScroll, 1);
  EXPECT_EQ(data.ShowGrid, 1);
  EXPECT_EQ(data.Flags, kAxisPageNoLogarithmic);
}

// The page checks all its fields in one pass; stopping at the first bad one would give a single
// message here.
TEST(NumericPagesTest, AxisPageReportsEveryInvalidFieldInOrder) {
  CAxisPage page;
  ShownPage<CAxisPage> shown(page);
  CHeadlessDialogHost& host = shown.Host;
  EXPECT_TRUE(host.Type(21069, "x"));
  EXPECT_TRUE(page.IsModified());
  host.Type(21124, "150");
  host.Type(21125, "-1");
  EXPECT_FALSE(page.OnKillActive());
  EXPECT_EQ(MessageTexts(host), (std::vector<std::string>{"Invalid Maximum Value",
                                                          "Invalid Label Shift Value",
                                                          "Invalid Name Shift Value"}));
  // Both shifts go to the nearer end of their range: 150 to 100 and -1 to 0.
  EXPECT_EQ(host.GetText(21124), "100.00");
  EXPECT_EQ(host.GetText(21125), "0.00");
  // Each refused field takes the focus in turn, so it ends on the last one.
  EXPECT_EQ(host.FocusedControl(), 21125);
}

TEST(NumericPagesTest, AxisPageDisablesScrollBoxByFlag) {
  CAxisPage page;
  page.SetData({0, 1, 0, 0, 1, 0, 1, kAxisPageNoScroll});
  ShownPage<CAxisPage> shown(page);
  EXPECT_FALSE(shown.Host.IsEnabled(21070));
  EXPECT_TRUE(shown.Host.IsEnabled(21016));
  EXPECT_TRUE(shown.Host.Click(21016));  // unchecks
  EXPECT_TRUE(page.IsModified());
  EXPECT_TRUE(page.OnKillActive());
  EXPECT_EQ(page.GetData().Logarithmic, 0);
  // The flag only keeps the person from changing the box; the setting itself is handed back as it
  // came.
  EXPECT_EQ(page.GetData().CanScroll, 1);
}

TEST(NumericPagesTest, BarPageKeepsAnInvalidVerticalRadius) {
  CBarPage page;
  page.SetData({0.25f, 0.5f, 12, 0});
  ShownPage<CBarPage> shown(page);
  CHeadlessDialogHost& host = shown.Host;
  EXPECT_EQ(host.GetText(21085), "0.25");
  EXPECT_EQ(host.GetText(1002), "12");
  host.Type(1001, "1.5");
  EXPECT_FALSE(page.OnKillActive());
  EXPECT_EQ(MessageTexts(host), std::vector<std::string>{"Invalid Vertical Radius"});
  EXPECT_EQ(host.GetText(1001), "1.00");
  EXPECT_TRUE(host.AllSelected(1001));

  // Messages pile up in the host, so they are cleared to let the later check see the second leave
  // alone.
  host.ClearMessages();
  host.Type(1002, "-5");  // digits only: becomes 5
  EXPECT_EQ(host.GetText(1002), "5");
  EXPECT_TRUE(host.Click(1030));
  // The box is in the data at once, before the page is left again.
  EXPECT_EQ(page.GetData().ForAllBars, 1);
  EXPECT_TRUE(page.OnKillActive());
  EXPECT_TRUE(host.Messages().empty());
  const BarPageData data = page.GetData();
  // The 1.00 written by the refused leave was not typed again, so it is what the second leave
  // takes over.
  EXPECT_EQ(data.VerticalRadius, 1.0f);
  EXPECT_EQ(data.NumberOfPoints, 5);
}

// F1 on a control the person operates opens the page's help topic.
TEST(NumericPagesTest, F1OnAControlOpensThePagesHelpTopic) {
  CHeadlessSheetHost help;
  // The key is pressed on the dialog host, but the help request arrives at the sheet host, so one
  // must be registered.
  SetSheetHost(&help);
  CBarPage page;
  {
    ShownPage<CBarPage> shown(page);
    EXPECT_TRUE(shown.Host.HelpKey(21085));
  }
  SetSheetHost(nullptr);
  ASSERT_EQ(help.HelpRequests().size(), 1u);
  EXPECT_EQ(help.HelpRequests()[0].Topic, 12);
}

TEST(NumericPagesTest, PieLimitRangeFollowsTheModeAndPercentIsAFractionOutside) {
  struct Case {
    bool percentage;
    const char* limit;
    bool valid;
    float handedOn;
    const char* shownAfter;
  };
  // As a percentage the limit may be at most 100 and is handed on divided by 100: 25 leaves as
  // 0.25, while 150 is cut to 100 and leaves as 1. As an absolute value 150 passes unchanged. A
  // valid text stays as typed, a corrected one gets two decimals.
  const Case cases[] = {
      {true, "150", false, 1.0f, "100.00"},
      {false, "150", true, 150.0f, "150"},
      {true, "25", true, 0.25f, "25"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.limit);
    CPiePage page;
    PiePageData data;
    data.NumberOfPoints = 8;
    // With 0 vertical points the page would add a message of its own and upset the count below.
    data.VerticalNumberOfPoints = 2;
    data.Limit = 3.0f;
    page.SetData(data);
    ShownPage<CPiePage> shown(page);
    CHeadlessDialogHost& host = shown.Host;
    EXPECT_EQ(host.GetText(1003), "");
    EXPECT_TRUE(host.IsChecked(21128));
    if (c.percentage) {
      EXPECT_TRUE(host.Click(21129));
      EXPECT_EQ(host.GetText(1003), "%");
      EXPECT_TRUE(page.IsModified());
    }
    host.Type(21126, c.limit);
    EXPECT_EQ(page.OnKillActive(), c.valid);
    EXPECT_EQ(host.GetText(21126), c.shownAfter);
    EXPECT_EQ(host.Messages().size(), c.valid ? 0u : 1u);
    if (!c.valid) {
      EXPECT_EQ(host.Messages()[0].Text, "Invalid Limit");
    }
    EXPECT_FLOAT_EQ(page.GetData().Limit, c.handedOn);
    EXPECT_EQ(page.GetData().Absolute, c.percentage ? 0 : 1);
  }
}

TEST(NumericPagesTest, PiePageShowsAFixedLabelDisabledAndValidatesInOrder) {
  CPiePage page;
  PiePageData data;
  data.Flags = kPiePageNoLabel;
  data.Absolute = 0;
  data.Limit = 0.1f;  // a fraction outside: 10 % on the page
  data.GroupValue = 7.5f;
  std::strcpy(data.Label, "Others");
  page.SetData(data);
  ShownPage<CPiePage> shown(page);
  CHeadlessDialogHost& host = shown.Host;
  EXPECT_FALSE(host.IsEnabled(21127));
  EXPECT_EQ(host.GetText(21127), "Others");
  // Typing into a disabled control is refused, which is why the label is still "Others" at the
  // end.
  EXPECT_FALSE(host.Type(21127, "Rest"));
  EXPECT_STREQ(host.Font(21127)->FaceName, "Arial");
  EXPECT_EQ(host.Limit(21127), 99);
  EXPECT_EQ(host.GetText(21126), "10.00");
  EXPECT_EQ(host.GetText(1003), "%");
  EXPECT_TRUE(host.IsChecked(21129));
  EXPECT_TRUE(host.IsChecked(21102));  // exploded by default

  // Vertical points is still 0 from the data: invalid along with the others.
  host.Type(21087, "65");
  host.Type(21088, "-11");
  EXPECT_FALSE(page.OnKillActive());
  EXPECT_EQ(MessageTexts(host), (std::vector<std::string>{"Invalid Number of Points",
                                                          "Invalid Vertical Number of Points",
                                                          "Invalid Radius Shift"}));
  EXPECT_EQ(host.GetText(21087), "64");
  EXPECT_EQ(host.GetText(21061), "1");
  EXPECT_EQ(host.GetText(21088), "-10.00");
  // Nothing was typed since the refusal; the call passes because the corrected values 64, 1 and
  // -10.00 are now in the fields.
  EXPECT_TRUE(page.OnKillActive());
  EXPECT_FLOAT_EQ(page.GetData().GroupValue, 7.5f);
  EXPECT_FLOAT_EQ(page.GetData().Limit, 0.1f);
  EXPECT_STREQ(page.GetData().Label, "Others");
}

TEST(NumericPagesTest, SpherePageClampsTooFewSlices) {
  CSpherePage page;
  page.SetData({1.0f, 20, 20});
  ShownPage<CSpherePage> shown(page);
  CHeadlessDialogHost& host = shown.Host;
  host.Type(1032, "5");
  EXPECT_TRUE(page.IsModified());
  EXPECT_FALSE(page.OnKillActive());
  EXPECT_EQ(MessageTexts(host), std::vector<std::string>{"Invalid Number of Slices"});
  EXPECT_EQ(host.GetText(1032), "10");
  host.Type(1031, "0.1");
  host.Type(1033, "100");
  EXPECT_TRUE(page.OnKillActive());
  const SpherePageData data = page.GetData();
  EXPECT_FLOAT_EQ(data.Radius, 0.1f);
  // 10 is the correction of the refused 5, read from the field by the second leave.
  EXPECT_EQ(data.Slices, 10);
  EXPECT_EQ(data.Stacks, 100);
}

TEST(NumericPagesTest, PagesWithoutAWindowPassTheirDataUnchanged) {
  CBarPage bar;
  bar.SetData({2.0f, -1.0f, 500, 1});  // out of range, but nobody edited it
  EXPECT_TRUE(bar.OnKillActive());
  // The command of the box arrives without a box to read, so the setting must stay 1.
  bar.OnCommand(1030);
  EXPECT_EQ(bar.GetData().NumberOfPoints, 500);
  EXPECT_EQ(bar.GetData().ForAllBars, 1);
  CPiePage pie;
  EXPECT_TRUE(pie.OnKillActive());
  EXPECT_EQ(pie.GetData().NumberOfPoints, 1);
}

}  // namespace
