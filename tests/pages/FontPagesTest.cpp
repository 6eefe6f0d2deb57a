/*
 * Drives two font property pages, one with a single text and one with a list of lines, without a
 * real window system. A test fills a page with a data block, shows it in a headless dialog host,
 * plays the user by typing, clicking and selecting, and compares the controls with the data the
 * page returns. The data must be set before the page is shown, because showing it fills the
 * controls. Two tests run a whole property sheet from a script and record what reaches its owner,
 * and the last one checks the pixels of the font sample.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "pages/PageOwner.h"
#include "pages/PropertySheet.h"
#include "pages/TextFontPages.h"
#include "platform/FontFamilies.h"
#include "platform/FontRasterizer.h"
#include "platform/headless/HeadlessSheetHost.h"
#include "support/PageHarness.h"

namespace {

// The height is given in points. Horizontal is set so that the page opens with one of its two
// orientation buttons checked.
TextPageData TextData(int points, const char* face = "Liberation Sans") {
  TextPageData data;
  data.Font.Height = points;
  SetFaceName(data.Font, face);
  std::strcpy(data.Caption, "&Edit Title:");
  std::strcpy(data.Text, "Sales 2024");
  data.Horizontal = 1;
  return data;
}

// Keeps the order in which the list shows its items, so the result can also be tested for sorting.
std::vector<std::string> ListTexts(const CHeadlessDialogHost& host, int id) {
  std::vector<std::string> texts;
  for (int i = 0; i < host.ListCount(id); ++i) texts.push_back(host.ListText(id, i));
  return texts;
}

bool LessIgnoringCase(const std::string& a, const std::string& b) {
  // The lambda takes unsigned char because tolower is undefined for negative values, which plain
  // char can give for non-ASCII letters in a font name.
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](unsigned char x, unsigned char y) {
                                        return std::tolower(x) < std::tolower(y);
                                      });
}

// The comparisons are strict, so controls that only share an edge do not overlap: one at X 0 with
// width 10 and one at X 10 are fine side by side.
bool Overlap(const DialogControl& a, const DialogControl& b) {
  return a.X < b.X + b.Width && b.X < a.X + a.Width && a.Y < b.Y + b.Height && b.Y < a.Y + a.Height;
}

// Shared edges count as inside here, so a control may reach right up to its frame.
bool Inside(const DialogControl& inner, const DialogControl& outer) {
  return inner.X >= outer.X && inner.Y >= outer.Y &&
         inner.X + inner.Width <= outer.X + outer.Width &&
         inner.Y + inner.Height <= outer.Y + outer.Height;
}

// Controls fit the page and overlap only the group box around them; labels have room for their
// text; operable controls carry their help context.
void ExpectTidy(const DialogTemplate& t) {
  // The traces add the template number and the control id to any failure in the loops below.
  SCOPED_TRACE(t.Number);
  for (size_t i = 0; i < t.Controls.size(); ++i) {
    const DialogControl& c = t.Controls[i];
    SCOPED_TRACE(c.Id);
    EXPECT_LE(c.X + c.Width, t.Width);
    EXPECT_LE(c.Y + c.Height, t.Height);
    if (c.Kind == ControlKind::Label) {
      // A text of 12 characters needs a width of at least 44. The cast keeps the sum signed: for
      // an empty text it is -4, where an unsigned result would wrap to a huge number.
      EXPECT_GE(c.Width, 4 * static_cast<int>(std::strlen(c.Text)) - 4);
    }
    // Labels, group boxes and pictures take no input, so their help context must be 0.
    const bool passive = c.Kind == ControlKind::Label || c.Kind == ControlKind::GroupBox ||
                         c.Kind == ControlKind::Picture;
    EXPECT_EQ(c.HelpContext, passive ? 0 : PageHelpContext(t.Number, c.Id));
    // Starting at i + 1 looks at each pair once and never compares a control with itself. Either
    // of the two may be the group box, whichever comes first in the template.
    for (size_t j = i + 1; j < t.Controls.size(); ++j) {
      const DialogControl& d = t.Controls[j];
      if (Overlap(c, d)) {
        EXPECT_TRUE((c.Kind == ControlKind::GroupBox && Inside(d, c)) ||
                    (d.Kind == ControlKind::GroupBox && Inside(c, d)))
            << c.Id << " overlaps " << d.Id;
      }
    }
  }
}

TEST(FontPagesTest, TemplatesHoldEveryControlTidily) {
  // The page is a temporary that is gone at the end of this statement, so the template it returns
  // must outlive the page object.
  const DialogTemplate& text = *CTextFontPage().PageDialogTemplate();
  const DialogTemplate& list = *CTextListFontPage().PageDialogTemplate();
  ExpectTidy(text);
  ExpectTidy(list);
  EXPECT_EQ(text.Number, 2138);
  EXPECT_EQ(list.Number, 2145);
  // These ids must exist in both templates; the two loops after it cover the controls that belong
  // to one page only.
  for (int id : {1005, 1006, 1007, 21001, 21023, 21025, 21026, 21029, 21030, 21031, 21035, 21047}) {
    EXPECT_NE(text.Find(id), nullptr) << id;
    EXPECT_NE(list.Find(id), nullptr) << id;
  }
  for (int id : {21054, 21122, 21123}) EXPECT_NE(text.Find(id), nullptr) << id;
  for (int id : {21056, 1022}) EXPECT_NE(list.Find(id), nullptr) << id;
  EXPECT_EQ(text.Find(1022), nullptr);
  EXPECT_EQ(list.Find(21122), nullptr);
  EXPECT_TRUE(text.Find(kFontPageFaceList)->Style & kSorted);
  EXPECT_FALSE(list.Find(kFontPageLineList)->Style & kSorted);  // lines keep their order
  EXPECT_TRUE(text.Find(kFontPageFaceBox)->Style & kReadOnly);
  EXPECT_TRUE(text.Find(kFontPageStyleBox)->Style & kReadOnly);
  EXPECT_TRUE(text.Find(kFontPageSizeBox)->Style & kDigitsOnly);
  EXPECT_EQ(text.Find(kFontPageSample)->Kind, ControlKind::Picture);
  EXPECT_EQ(text.Find(kFontPageVertical)->Kind, ControlKind::RadioButton);
  EXPECT_STREQ(text.Find(kFontPageAutoSize)->Text, "&Auto Size");
}

// The element a sheet edits: records each apply with the data it read then.
class FakeTextOwner : public IPageOwner {
 public:
  // Holds the page data by value, so later changes to the page do not alter an entry already
  // logged.
  struct Applied {
    int Apply;
    TextPageData Data;
  };
  int ApplyPropertyPage(CPropertyPage* page, int apply) override {
    // The cast is unchecked and holds because the tests using this owner add only font pages to
    // their sheets.
    Log.push_back({apply, static_cast<CFontPage*>(page)->GetData()});
    return 0;
  }
  void OnPageChanged(CPropertyPage* page) override { Changed.push_back(page); }
  void AddPropertyPages(CPropertySheet*) override {}
  void ReleasePropertyPages() override {}
  void GetName(char* buffer, size_t max) const override { CopyPageText(buffer, max, "Title"); }

  std::vector<Applied> Log;
  std::vector<CPropertyPage*> Changed;
};

TEST(FontPagesTest, ControlsAreFilledFromTheDataBlock) {
  CTextFontPage page;
  TextPageData data = TextData(13);
  data.Font.Weight = 400;  // not bold: shown as "Regular", comes back as 0
  data.VerticalCenter = 1;
  // Must come before the dialog is shown, since the controls take their contents from this block.
  page.SetData(data);
  ShownPage<CTextFontPage> shown(page);
  CHeadlessDialogHost& host = shown.Host;

  // Every installed TrueType family once, in alphabetical order without regard to case (a family
  // named in lower case sorts among the others), whichever fonts the machine has beyond our own.
  std::vector<std::string> listed = ListTexts(host, kFontPageFaceList);
  // Order is checked first, with case ignored. Afterwards both lists are sorted bytewise, so that
  // the comparison concerns only which families are present and how often.
  EXPECT_TRUE(std::is_sorted(listed.begin(), listed.end(), LessIgnoringCase));
  EXPECT_NE(std::find(listed.begin(), listed.end(), "Liberation Sans"), listed.end());
  std::vector<std::string> families = TrueTypeFontFamilies();
  std::sort(families.begin(), families.end());
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed, families);
  EXPECT_EQ(ListTexts(host, kFontPageStyleList),
            (std::vector<std::string>{"Regular", "Bold", "Italic", "Bold Italic"}));
  // Each style item carries its own index as value, from 0 for "Regular" to 3 for "Bold Italic".
  for (int i = 0; i < 4; ++i) EXPECT_EQ(host.ListValue(kFontPageStyleList, i), i);
  ASSERT_EQ(host.ListCount(kFontPageSizeList), 16);
  EXPECT_EQ(host.ListText(kFontPageSizeList, 15), "72");
  // Size items carry the point size as value, not their position: item 5 is 14 points.
  EXPECT_EQ(host.ListValue(kFontPageSizeList, 5), 14);
  EXPECT_EQ(host.Limit(kFontPageSizeBox), 6);
  EXPECT_EQ(host.Limit(kFontPageTextBox), 255);

  // 13 points is no list item: nothing selected, the box still shows it.
  EXPECT_EQ(host.ListSelection(kFontPageSizeList), -1);
  EXPECT_EQ(host.GetText(kFontPageSizeBox), "13");
  EXPECT_EQ(host.GetText(kFontPageStyleBox), "Regular");
  EXPECT_EQ(host.GetText(kFontPageFaceBox), "Liberation Sans");
  EXPECT_EQ(host.ListText(kFontPageFaceList, host.ListSelection(kFontPageFaceList)),
            "Liberation Sans");
  EXPECT_EQ(host.GetText(kFontPageTextLabel), "&Edit Title:");
  EXPECT_EQ(host.GetText(kFontPageTextBox), "Sales 2024");
  ASSERT_TRUE(host.Font(kFontPageTextBox).has_value());
  // The text box has a fixed font of its own and does not follow the face chosen in the data.
  EXPECT_STREQ(host.Font(kFontPageTextBox)->FaceName, "Arial");
  EXPECT_TRUE(host.IsChecked(kFontPageHorizontal));
  EXPECT_FALSE(host.IsChecked(kFontPageVertical));
  EXPECT_TRUE(host.IsChecked(kFontPageVertCenter));
  EXPECT_FALSE(host.IsChecked(kFontPageAutoSize));
  EXPECT_TRUE(host.IsEnabled(kFontPageSizeBox));
  EXPECT_TRUE(host.IsEnabled(kFontPageHorizontal));
  ASSERT_NE(host.Picture(kFontPageSample), nullptr);  // the sample is shown
  // Filling the controls must not count as a change by the user.
  EXPECT_FALSE(page.IsModified());

  TextPageData back = page.GetData();
  EXPECT_EQ(back.Font.Weight, 0);
  EXPECT_EQ(back.Font.Height, 13);
  // Leaving the page is allowed with 13 points, and the size survives although no list item
  // matches it.
  EXPECT_TRUE(page.OnKillActive());
  EXPECT_EQ(page.GetData().Font.Height, 13);
}

TEST(FontPagesTest, ListSelectionsSetTheFontAndMarkThePage) {
  CTextFontPage page;
  page.SetData(TextData(12));
  ShownPage<CTextFontPage> shown(page);
  CHeadlessDialogHost& host = shown.Host;
  EXPECT_EQ(host.GetText(kFontPageSizeBox), "12");
  EXPECT_EQ(host.ListText(kFontPageSizeList, host.ListSelection(kFontPageSizeList)), "12");

  ASSERT_TRUE(host.SelectItem(kFontPageStyleList, 3));
  EXPECT_EQ(host.GetText(kFontPageStyleBox), "Bold Italic");
  // Item 3 sets weight and slant together, 700 and 1; item 0 further down has to clear both again.
  EXPECT_EQ(page.GetData().Font.Weight, 700);
  EXPECT_EQ(page.GetData().Font.Italic, 1);
  EXPECT_TRUE(page.IsModified());

  ASSERT_TRUE(host.SelectItem(kFontPageSizeList, 13));
  EXPECT_EQ(host.GetText(kFontPageSizeBox), "36");
  EXPECT_EQ(page.GetData().Font.Height, 36);

  // The last face is taken by position because the set of installed fonts differs between
  // machines.
  const int last = host.ListCount(kFontPageFaceList) - 1;
  ASSERT_TRUE(host.SelectItem(kFontPageFaceList, last));
  // One side is a std::string, so this compares the characters and not the addresses.
  EXPECT_EQ(page.GetData().Font.FaceName, host.ListText(kFontPageFaceList, last));
  EXPECT_EQ(host.GetText(kFontPageFaceBox), host.ListText(kFontPageFaceList, last));

  ASSERT_TRUE(host.SelectItem(kFontPageStyleList, 0));
  EXPECT_EQ(page.GetData().Font.Weight, 0);
  EXPECT_EQ(page.GetData().Font.Italic, 0);
}

TEST(FontPagesTest, UnknownFaceBecomesTheFirstFontAndClassicFacesStay) {
  CTextFontPage page;
  page.SetData(TextData(12, "No Such Face"));
  {
    // The block ends the first dialog before the second page is shown.
    ShownPage<CTextFontPage> shown(page);
    ASSERT_GT(shown.Host.ListCount(kFontPageFaceList), 0);
    EXPECT_EQ(shown.Host.ListSelection(kFontPageFaceList), 0);
    // The replacement is written into the page data at once, not only displayed, so it would also
    // be applied without any action by the user.
    EXPECT_EQ(page.GetData().Font.FaceName, shown.Host.ListText(kFontPageFaceList, 0));
    EXPECT_EQ(shown.Host.GetText(kFontPageFaceBox), page.GetData().Font.FaceName);
  }

  // A face the system draws with a metric-compatible font keeps its name.
  if (!HasTrueTypeStandIn("Arial", TrueTypeFontFamilies())) GTEST_SKIP() << "no stand-in for Arial";
  CTextFontPage arial;
  arial.SetData(TextData(12, "Arial"));
  ShownPage<CTextFontPage> shown(arial);
  EXPECT_STREQ(arial.GetData().Font.FaceName, "Arial");
  EXPECT_EQ(shown.Host.GetText(kFontPageFaceBox), "Arial");
  EXPECT_EQ(shown.Host.ListText(kFontPageFaceList, shown.Host.ListSelection(kFontPageFaceList)),
            "Arial");
}

TEST(FontPagesTest, InvalidSizeIsReportedClampedAndKeepsThePage) {
  CTextFontPage page;
  page.SetData(TextData(12));
  ShownPage<CTextFontPage> shown(page);
  CHeadlessDialogHost& host = shown.Host;

  // An empty box is the invalid case. Typing alone only marks the page; the check happens when the
  // page is left.
  ASSERT_TRUE(host.Type(kFontPageSizeBox, ""));
  EXPECT_TRUE(page.IsModified());
  // False keeps the user on the page. The box then shows a number again, has the focus and is
  // fully selected, so the next key replaces the bad value.
  EXPECT_FALSE(page.OnKillActive());
  ASSERT_EQ(host.Messages().size(), 1u);
  EXPECT_EQ(host.Messages()[0].Text, "Invalid Font Size");
  EXPECT_EQ(host.Messages()[0].Caption, "Invalid Value");
  EXPECT_EQ(host.GetText(kFontPageSizeBox), "0");
  EXPECT_EQ(host.FocusedControl(), kFontPageSizeBox);
  EXPECT_TRUE(host.AllSelected(kFontPageSizeBox));

  // Without this the earlier message would still be there when the valid size is checked for
  // having none.
  host.ClearMessages();
  // 150 lies beyond the last list entry, 72, but typed sizes are not tied to the list.
  ASSERT_TRUE(host.Type(kFontPageSizeBox, "150"));
  EXPECT_TRUE(page.OnKillActive());
  EXPECT_TRUE(host.Messages().empty());
  EXPECT_EQ(page.GetData().Font.Height, 150);
}

TEST(FontPagesTest, ButtonsSetOptionsColourAndOrientation) {
  CTextFontPage page;
  page.SetData(TextData(12));
  ShownPage<CTextFontPage> shown(page);
  CHeadlessDialogHost& host = shown.Host;

  // Both radio buttons share the single field Horizontal: this one sets it to 0, the other back to
  // 1.
  ASSERT_TRUE(host.Click(kFontPageVertical));
  EXPECT_EQ(page.GetData().Horizontal, 0);
  EXPECT_TRUE(page.IsModified());
  ASSERT_TRUE(host.Click(kFontPageHorizontal));
  EXPECT_EQ(page.GetData().Horizontal, 1);
  ASSERT_TRUE(host.Click(kFontPageVertCenter));
  ASSERT_TRUE(host.Click(kFontPageHorizCenter));
  EXPECT_EQ(page.GetData().VerticalCenter, 1);
  EXPECT_EQ(page.GetData().HorizontalCenter, 1);

  // The answer of the colour dialog has to be scripted before the click that opens it.
  host.ScriptColor(0x00336699);
  ASSERT_TRUE(host.Click(kFontPageColor));
  EXPECT_EQ(page.GetData().Color, 0x00336699u);
  host.ScriptColor(std::nullopt);  // cancelled: the colour stays
  ASSERT_TRUE(host.Click(kFontPageColor));
  EXPECT_EQ(page.GetData().Color, 0x00336699u);
}

TEST(FontPagesTest, DisableBitsAndAutoSizeEnableTheControls) {
  CTextFontPage page;
  TextPageData data = TextData(12);
  // 0x3C has four bits set, and four controls come up disabled: the text box, auto size and the
  // two centring boxes. Orientation and size stay available.
  data.DisableBits = 0x3C;  // the axis label page
  page.SetData(data);
  ShownPage<CTextFontPage> shown(page);
  CHeadlessDialogHost& host = shown.Host;
  EXPECT_FALSE(host.IsEnabled(kFontPageTextBox));
  EXPECT_FALSE(host.IsEnabled(kFontPageAutoSize));
  EXPECT_FALSE(host.IsEnabled(kFontPageVertCenter));
  EXPECT_FALSE(host.IsEnabled(kFontPageHorizCenter));
  EXPECT_TRUE(host.IsEnabled(kFontPageHorizontal));
  EXPECT_TRUE(host.IsEnabled(kFontPageSizeBox));

  CTextFontPage other;
  data = TextData(12);
  data.DisableBits = kTextPageNoOrientation | kTextPageNoSize | kTextPageNoVertCenter;
  other.SetData(data);
  ShownPage<CTextFontPage> second(other);
  CHeadlessDialogHost& host2 = second.Host;
  EXPECT_FALSE(host2.IsEnabled(kFontPageHorizontal));
  EXPECT_FALSE(host2.IsEnabled(kFontPageVertical));
  EXPECT_TRUE(host2.IsEnabled(kFontPageSizeList));  // auto size decides over the size bit

  // With auto size on, centring and size have no say and are disabled together.
  ASSERT_TRUE(host2.Click(kFontPageAutoSize));
  EXPECT_EQ(other.GetData().AutoSize, 1);
  for (int id : {kFontPageVertCenter, kFontPageHorizCenter, kFontPageSizeBox, kFontPageSizeList})
    EXPECT_FALSE(host2.IsEnabled(id)) << id;
  // The second click switches auto size off and gives the controls back, but only those that no
  // disable bit holds.
  ASSERT_TRUE(host2.Click(kFontPageAutoSize));
  EXPECT_EQ(other.GetData().AutoSize, 0);
  EXPECT_FALSE(host2.IsEnabled(kFontPageVertCenter));  // its disable bit holds
  for (int id : {kFontPageHorizCenter, kFontPageSizeBox, kFontPageSizeList})
    EXPECT_TRUE(host2.IsEnabled(id)) << id;
}

TEST(FontPagesTest, AutoSizeAppliesAtOnceEvenWhenTheSheetIsCancelled) {
  CHeadlessSheetHost sheets;
  // The sheet asks this host to show itself, so it must be installed before DoModal. It is a local
  // object, hence the reset to null once the sheet has closed.
  SetSheetHost(&sheets);
  FakeTextOwner owner;
  CTextFontPage page;
  page.SetData(TextData(12));
  CPropertySheet sheet;
  ASSERT_EQ(sheet.AddPage(&page), 0);
  // The action is only queued here and runs inside DoModal. The dialog is therefore looked up
  // within the callback and not beforehand.
  sheets.ScriptChange(
      0, [&sheets](ISheetPage&) { ASSERT_TRUE(sheets.ShownDialog(0)->Click(kFontPageAutoSize)); },
      false);
  sheets.ScriptCancel();
  sheet.DoModal("Title", &owner);
  SetSheetHost(nullptr);

  // The sheet was cancelled, so this single entry can only come from the click on auto size.
  ASSERT_EQ(owner.Log.size(), 1u);
  // An apply value of 1 marks a change applied while the sheet is open; the OK test below sees 0.
  EXPECT_EQ(owner.Log[0].Apply, 1);
  EXPECT_EQ(owner.Log[0].Data.AutoSize, 1);
  ASSERT_EQ(owner.Changed.size(), 1u);
  EXPECT_EQ(owner.Changed[0], &page);
}

TEST(FontPagesTest, OkAppliesTheTypedText) {
  CHeadlessSheetHost sheets;
  SetSheetHost(&sheets);
  FakeTextOwner owner;
  CTextFontPage page;
  page.SetData(TextData(12));
  CPropertySheet sheet;
  ASSERT_EQ(sheet.AddPage(&page), 0);
  // Both the text and the size are changed, so the owner must receive the two in one apply.
  sheets.ScriptChange(0, [&sheets](ISheetPage&) {
    CHeadlessDialogHost& host = *sheets.ShownDialog(0);
    ASSERT_TRUE(host.Type(kFontPageTextBox, "Revenue"));
    ASSERT_TRUE(host.SelectItem(kFontPageSizeList, 0));
  });
  sheets.ScriptOk();
  // DoModal returns 1 when the sheet is closed with OK.
  EXPECT_EQ(sheet.DoModal("Title", &owner), 1);
  SetSheetHost(nullptr);

  ASSERT_EQ(owner.Log.size(), 1u);
  EXPECT_EQ(owner.Log[0].Apply, 0);
  EXPECT_STREQ(owner.Log[0].Data.Text, "Revenue");
  // The first size item is 8 points, which replaces the 12 the page started with.
  EXPECT_EQ(owner.Log[0].Data.Font.Height, 8);
}

TEST(FontPagesTest, LineListShowsEmptyLinesAndFollowsTheTextBox) {
  CTextListFontPage page;
  TextPageData data = TextData(12);
  std::strcpy(data.Caption, "&Edit Labels:");
  page.SetData(data);
  // The lines are added before the page is shown, so the list is complete when it is first filled.
  page.AddLine("North");
  page.AddLine("");
  page.AddLine("South");
  ShownPage<CTextListFontPage> shown(page);
  CHeadlessDialogHost& host = shown.Host;

  EXPECT_EQ(ListTexts(host, kFontPageLineList),
            (std::vector<std::string>{"North", "<<Empty>>", "South"}));
  EXPECT_EQ(host.ListSelection(kFontPageLineList), 0);
  EXPECT_EQ(host.GetText(kFontPageListTextBox), "North");
  EXPECT_EQ(host.GetText(kFontPageTextLabel), "&Edit Labels:");
  // A line is limited to 100 characters, against 255 for the text of the other page.
  EXPECT_EQ(host.Limit(kFontPageListTextBox), 100);
  EXPECT_FALSE(page.IsModified());

  ASSERT_TRUE(host.SelectItem(kFontPageLineList, 1));
  EXPECT_EQ(host.GetText(kFontPageListTextBox), "");
  EXPECT_EQ(page.GetCurrentLine(), 1);
  // Merely choosing another line marks the page as changed, before any text is typed.
  EXPECT_TRUE(page.IsModified());
  // Typing goes to the current line, and the list entry is updated with it.
  ASSERT_TRUE(host.Type(kFontPageListTextBox, "East"));
  EXPECT_EQ(host.ListText(kFontPageLineList, 1), "East");

  // Clearing the current line's text shows it as empty in the list.
  ASSERT_TRUE(host.SelectItem(kFontPageLineList, 2));
  ASSERT_TRUE(host.Type(kFontPageListTextBox, ""));
  EXPECT_EQ(host.ListText(kFontPageLineList, 2), "<<Empty>>");
  // The selection has to survive the update of the entry, or further typing would have no line to
  // go to.
  EXPECT_EQ(host.ListSelection(kFontPageLineList), 2);

  char line[256];
  ASSERT_EQ(page.GetLine(1, line, sizeof line), 0);
  EXPECT_STREQ(line, "East");
  ASSERT_EQ(page.GetLine(2, line, sizeof line), 0);
  EXPECT_STREQ(line, "");
  ASSERT_EQ(page.GetLine(0, line, sizeof line), 0);
  EXPECT_STREQ(line, "North");
}

TEST(FontPagesTest, ListPageWithoutLinesTakesNoTextAndCountsATypedSize) {
  CTextListFontPage page;
  page.SetData(TextData(12));
  ShownPage<CTextListFontPage> shown(page);
  CHeadlessDialogHost& host = shown.Host;
  EXPECT_EQ(host.ListCount(kFontPageLineList), 0);
  // There is no current line to take the text, so the page neither adds one nor counts as changed.
  ASSERT_TRUE(host.Type(kFontPageListTextBox, "typed"));
  EXPECT_EQ(page.GetLineCount(), 0);
  EXPECT_FALSE(page.IsModified());
  // A size typed alone must reach the element on OK.
  ASSERT_TRUE(host.Type(kFontPageSizeBox, "30"));
  // Here the size box alone must set the changed mark, since the text typed before it did not.
  EXPECT_TRUE(page.IsModified());
  EXPECT_TRUE(page.OnKillActive());
  EXPECT_EQ(page.GetData().Font.Height, 30);
}

// Where "Sample" must appear in a frame of the given pixel size: centred across, its baseline half
// the point size below the middle.
struct InkBox {
  int Left, Top, Right, Bottom;  // inclusive-exclusive, frame pixels
};
// Recomputes the place of the sample from the font metrics, independently of the page, so that the
// drawing can be checked without a stored picture.
InkBox ExpectedSampleBox(const LogFont& face, int points, int frameWidth, int frameHeight) {
  LogFont request = face;
  // Converts points to pixels at 96 dpi, where adding 36, half of 72, rounds to the nearest: 24
  // points give 2340 / 72 = 32 and 11 points give 1092 / 72 = 15. The minus sign asks for a
  // character height, as is usual for LogFont.
  request.Height = -((points * 96 + 36) / 72);
  std::unique_ptr<IFont> font = FontRasterizer().CreateFont(request, 96);
  EXPECT_NE(font, nullptr);
  // EXPECT does not stop the function, so this guards the calls below; the empty box then makes
  // the caller's checks fail as well.
  if (!font) return {0, 0, 0, 0};
  const int extent = font->Extent("Sample", 6).cx;
  // For 24 points the baseline lies 12 pixels below the middle of the frame.
  const int baseline = points / 2 + frameHeight / 2;
  const int left = frameWidth / 2 - extent / 2;
  const TextMetrics metrics = font->Metrics();
  const int slack = 2;  // glyph ink may overhang the advance a little
  // Only the sides get the slack. Above and below, the font's ascent and descent are the limits.
  return {left - slack, baseline - metrics.Ascent, left + extent + slack,
          baseline + metrics.Descent};
}

TEST(FontPagesTest, SampleIsDrawnInTheTextColourCentredOnItsBaseline) {
  CTextFontPage page;
  TextPageData data = TextData(24);
  // Packed colours keep red in the lowest byte, while the picture keeps it in the highest of its
  // three, so this red is looked for as 0xFF0000.
  data.Color = 0x000000FF;  // packed red
  page.SetData(data);
  ShownPage<CTextFontPage> shown(page);
  CHeadlessDialogHost& host = shown.Host;

  const PixelBlock* picture = host.Picture(kFontPageSample);
  ASSERT_NE(picture, nullptr);
  const ClientRect frame = host.ControlRect(kFontPageSample);
  ASSERT_EQ(picture->Width, frame.right - frame.left);
  ASSERT_EQ(picture->Height, frame.bottom - frame.top);
  const InkBox box = ExpectedSampleBox(data.Font, 24, picture->Width, picture->Height);

  int inside = 0, outside = 0, face = 0;
  for (int y = 0; y < picture->Height; ++y) {
    for (int x = 0; x < picture->Width; ++x) {
      const uint32_t pixel = picture->At(x, y);
      const bool inBox = x >= box.Left && x < box.Right && y >= box.Top && y < box.Bottom;
      // Only pixels of the pure text colour are counted; blended ones at the edges of the glyphs
      // fall into neither sum.
      if (pixel == 0xFF0000) (inBox ? inside : outside) += 1;
      if (pixel == kButtonFaceColor) ++face;
    }
  }
  EXPECT_GT(inside, 50);
  EXPECT_EQ(outside, 0);
  // More than half of the frame must still show the button face, so the sample is text on the
  // page's background and not a filled area.
  EXPECT_GT(face, picture->Width * picture->Height / 2);
  EXPECT_EQ(picture->At(picture->Width / 2, 4), kButtonFaceColor);

  // A new colour shows at once.
  host.ScriptColor(0x00FF0000);  // packed blue
  ASSERT_TRUE(host.Click(kFontPageColor));
  // The picture is fetched again, because the pointer from before the click need not refer to what
  // is shown now.
  picture = host.Picture(kFontPageSample);
  ASSERT_NE(picture, nullptr);
  EXPECT_NE(std::find(picture->Pixels.begin(), picture->Pixels.end(), 0x0000FFu),
            picture->Pixels.end());
  // No red may remain, so the sample has to be redrawn on a fresh background and not painted over
  // the old one.
  EXPECT_EQ(std::find(picture->Pixels.begin(), picture->Pixels.end(), 0xFF0000u),
            picture->Pixels.end());
}

}  // namespace
