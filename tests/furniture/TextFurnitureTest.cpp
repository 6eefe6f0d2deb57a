// Notes, title and legend as the user meets them: pages, menus, the title's data source.
#include <GL/gl.h>

#include <cstring>
#include <string>

#include "TextFixture.h"
#include "base/Errors.h"
#include "core/ElementGroup.h"
#include "core/PopupMenu.h"
#include "model/DataSource.h"
#include "furniture/LegendElement.h"
#include "furniture/StaticNotesElement.h"
#include "furniture/TitleElement.h"
#include "pages/PropertySheet.h"
#include "pages/SizeMovePage.h"
#include "pages/TextFontPages.h"
#include "persist/Archive.h"

namespace {

class TextFurnitureTest : public TextSceneTest {
 protected:
  void SetUp() override {
    TextSceneTest::SetUp();
    // An assertion that fails in the base set-up returns from that function alone, so without this
    // check the code below could use a null Chart.
    if (HasFatalFailure()) return;
    ASSERT_TRUE(
        Chart->AddSubGroup(new CElementGroup(kClassFrameGroup, kWholeParent, Chart, Chart)));
  }

  // A series group bound to a new data source with this title (none for null).
  CDataSource* AddTitledSource(const char* title) {
    auto* source = new CDataSource();
    // The number must match the one given to the group below, since that is how the group refers
    // to its source. A second call in the same test would use the number again.
    source->SetSourceId(1);
    if (title != nullptr) source->SetTitle(title);
    EXPECT_TRUE(Window->AddDataSource(source));
    // One red series with one point, so the group has a legend entry that is not empty.
    FakeLegendGroup* group = new FakeLegendGroup(Chart, {Named("s", 1, 1, 0, 0)});
    group->SetDataSourceId(1);
    EXPECT_TRUE(Chart->AddSubGroup(group));
    return source;
  }

  static std::string Title(CDataSource* source) {
    char buffer[256] = {};
    source->GetTitle(buffer, sizeof(buffer));
    return buffer;
  }

  // Both members describe the same box of 160 by 50 pixels. The first counts rows from the top and
  // the second from the bottom of the 150-pixel surface: 150 - 90 = 60 and 150 - 40 = 110. Change
  // them together.
  static void Place(CElement* e) {
    e->PixelRect = PixelRectangle{20, 40, 180, 90};
    e->GLRect = SceneRectangle{20.0, 180.0, 60.0, 110.0};
  }
};

int CountElements(CChart* chart) { return chart->Elements.GetCount(); }

}  // namespace

TEST_F(TextFurnitureTest, NotesPageEditsTheTextAndKeepsTheFontInProportion) {
  auto* note = AddElement<CStaticNotesElement>(kClassStaticNotesElement);
  note->SetNotesText("Old text");
  Place(note);
  // The pages are enabled before the sheet is filled; the string page is fetched after that, once
  // it exists.
  note->EnablePages();
  CPropertySheet sheet;
  note->AddPropertyPages(&sheet);

  auto* page = static_cast<CTextFontPage*>(note->GetStringPage());
  ASSERT_NE(page, nullptr);
  EXPECT_STREQ(page->PageTitle(), "Font");
  // A copy of the page's state. Edits to it reach the note in two steps, SetData into the page and
  // ApplyPropertyPage into the element.
  TextPageData data = page->GetData();
  EXPECT_STREQ(data.Caption, "&Edit text:");
  EXPECT_STREQ(data.Text, "Old text");
  EXPECT_EQ(data.AutoSize, 1);
  EXPECT_EQ(data.Horizontal, 1);
  EXPECT_EQ(sheet.GetPageCount(), 3) << "font, texture, size - move";

  CopyName(data.Text, sizeof(data.Text), "New text");
  data.Font.Height = 18;
  // Auto size is switched off together with the new height, so that 18 stands as entered and is
  // not replaced by a fit.
  data.AutoSize = 0;
  // Red is in the lowest byte, the usual Windows colour order, so it must arrive as the first of
  // the three colour parts.
  data.Color = 0x0000FF;  // red
  page->SetData(data);
  EXPECT_EQ(note->ApplyPropertyPage(page, 0), 0);
  EXPECT_STREQ(note->GetNotesText(), "New text");
  EXPECT_EQ(note->GetFontHeight(), 18);
  // A quarter of the 50-pixel note is the reference length.
  EXPECT_FLOAT_EQ(note->GetFontScale(), 18.0f / 12.5f);
  float r = 0, g = 0, b = 0;
  note->GetTextColor(r, g, b);
  EXPECT_FLOAT_EQ(r, 1.0f);
  EXPECT_FLOAT_EQ(b, 0.0f);

  const std::string longText(300, 'n');
  note->SetNotesText(longText.c_str());
  // The text is cut to 255 characters, which leaves room for the terminating zero in 256 bytes.
  EXPECT_EQ(std::strlen(note->GetNotesText()), 255u);
  // Afterwards the element no longer knows its page, so the pointer taken earlier must not be used
  // again.
  note->ReleasePropertyPages();
  EXPECT_EQ(note->GetStringPage(), nullptr);
}

TEST_F(TextFurnitureTest, DeleteRemovesTheNote) {
  auto* note = AddElement<CStaticNotesElement>(kClassStaticNotesElement);
  const int before = CountElements(Chart);
  CPopupMenu menu;
  note->BuildContextMenu(menu);
  const auto& items = menu.Items();
  // Fatal on purpose: the checks below take the last item and the one before it, which need at
  // least two entries.
  ASSERT_GE(items.size(), 2u);
  EXPECT_EQ(items.back().Text, "Delete");
  EXPECT_EQ(items.back().Id, note->DeleteCommand);
  EXPECT_TRUE(items[items.size() - 2].Separator);

  // The command takes the note out of its own chart, so the pointer is not touched after this
  // call. The element count and the search by class confirm the removal from the chart's side.
  note->OnContextCommand(note->DeleteCommand, 0, 0);
  EXPECT_EQ(CountElements(Chart), before - 1);
  CChartObject* found = nullptr;
  EXPECT_FALSE(Chart->FindInChart(kClassStaticNotesElement, 0, found));
}

TEST_F(TextFurnitureTest, NotesPersistTheirTextAndLayer) {
  auto* note = AddElement<CStaticNotesElement>(kClassStaticNotesElement);
  note->SetNotesText("Stored note");
  note->Layer = 3;
  CMemoryArchive archive(1024);
  archive.Rewind(true);
  ASSERT_EQ(note->Serialize(archive), 0);

  archive.Rewind(false);
  // Read by hand in stored order: the text comes first, then the layer, then a reserved number
  // written as 1. The variables start at zero so that a read that does nothing would be noticed.
  char text[256] = {};
  archive.SerializeString(text, sizeof(text));
  int32_t layer = 0, reserved = 0;
  archive.SerializeInt(layer);
  archive.SerializeInt(reserved);
  EXPECT_STREQ(text, "Stored note");
  EXPECT_EQ(layer, 3);
  EXPECT_EQ(reserved, 1);

  auto* copy = AddElement<CStaticNotesElement>(kClassStaticNotesElement);
  // The copy has to read from the start again, as the fields above have already been consumed.
  archive.Rewind(false);
  ASSERT_EQ(copy->Serialize(archive), 0);
  EXPECT_STREQ(copy->GetNotesText(), "Stored note");
  EXPECT_EQ(copy->Layer, 3);
  EXPECT_EQ(copy->GetFontHeight(), 24);
}

TEST_F(TextFurnitureTest, TitleShowsTheTitleOfTheFirstDataSource) {
  auto* title = AddElement<CTitleElement>(kClassTitleElement);
  title->SetTextColor(1.0f, 1.0f, 0.0f);
  Place(title);
  BeginScene();
  // Without a data source the title reports the error and leaves the cleared surface black.
  EXPECT_EQ(title->Draw(&Renderer), ERR_NO_DATA_SOURCE);
  EXPECT_EQ(Lit().Count, 0);

  CDataSource* source = AddTitledSource("Quarterly Sales");
  BeginScene();
  EXPECT_EQ(title->Draw(&Renderer), 0);
  const LitBox inside = Lit(20, 60, 180, 110);
  EXPECT_GT(inside.Count, 100);
  // The count over the whole surface equals the count inside the box, so no glyph pixel falls
  // outside it.
  EXPECT_EQ(Lit().Count, inside.Count);
  EXPECT_GT(inside.Width(), 100) << "fitted to its box";

  source->SetTitle("");
  BeginScene();
  const int result = title->Draw(&Renderer);
  char buffer[8] = {};
  // Compared with the source's own answer instead of a fixed code: for an empty title, drawing
  // passes on whatever the source reports.
  EXPECT_EQ(result, source->GetTitle(buffer, sizeof(buffer)));
}

TEST_F(TextFurnitureTest, TitleDrawsWindows1252CharactersWithTheirOwnGlyphs) {
  auto* title = AddElement<CTitleElement>(kClassTitleElement);
  title->SetTextColor(1.0f, 1.0f, 1.0f);
  Place(title);
  CDataSource* source = AddTitledSource("u");
  // Draws one text on a freshly cleared surface and returns its box. The title element and its
  // rectangle stay the same throughout, so differences between the boxes come from the characters.
  auto drawn = [&](const char* text) {
    source->SetTitle(text);
    BeginScene();
    EXPECT_EQ(title->Draw(&Renderer), 0);
    return Lit();
  };
  const LitBox u = drawn("u");
  // A single byte above 127. Read as UTF-8 it would not be a valid character, so the glyph depends
  // on the text being taken as Windows-1252.
  const LitBox umlaut = drawn("\xFC");  // u with diaeresis
  const LitBox euro = drawn("\x80");    // euro sign
  ASSERT_GT(u.Count, 20);
  // The same letter with two dots above it: same bottom and width, taller, more pixels.
  EXPECT_EQ(umlaut.MinY, u.MinY);
  EXPECT_NEAR(umlaut.Width(), u.Width(), 1);
  EXPECT_GT(umlaut.MaxY, u.MaxY + 2);
  EXPECT_GT(umlaut.Count, u.Count);
  EXPECT_GT(euro.Count, 20);
  EXPECT_GT(euro.Height(), u.Height()) << "a capital-height sign, not a blank or a box";
}

TEST_F(TextFurnitureTest, TitlePageEditsTheDataSourceTitleAndKeepsAutoSize) {
  auto* title = AddElement<CTitleElement>(kClassTitleElement);
  CDataSource* source = AddTitledSource("Before");
  title->EnablePages();
  CPropertySheet sheet;
  title->AddPropertyPages(&sheet);
  auto* page = static_cast<CTextFontPage*>(title->GetStringPage());
  ASSERT_NE(page, nullptr);
  EXPECT_STREQ(page->PageTitle(), "Title");
  TextPageData data = page->GetData();
  EXPECT_STREQ(data.Caption, "&Edit Title:");
  EXPECT_STREQ(data.Text, "Before");
  // While the title is fitted to its box, a size chosen by hand would have no effect, so the size
  // is locked along with orientation and auto size.
  EXPECT_EQ(data.DisableBits, kTextPageNoSize | kTextPageNoOrientation | kTextPageNoAutoSize);

  CopyName(data.Text, sizeof(data.Text), "After");
  page->SetData(data);
  EXPECT_EQ(title->ApplyPropertyPage(page, 0), 0);
  // The edited text ends up in the data source, which is also where the title reads it when
  // drawing.
  EXPECT_EQ(Title(source), "After");
  title->ReleasePropertyPages();

  // Without auto size only the auto size box stays locked; the next sheet's title is "Title" again.
  title->SetAutoSize(0);
  CPropertySheet second;
  title->AddPropertyPages(&second);
  // Fetched again because the first page was released; the locks are worked out anew for the
  // changed auto size.
  page = static_cast<CTextFontPage*>(title->GetStringPage());
  EXPECT_EQ(page->GetData().DisableBits, kTextPageNoAutoSize);
  EXPECT_STREQ(page->PageTitle(), "Title");
}

TEST_F(TextFurnitureTest, StringElementWithoutTextPagesAddsNoPages) {
  auto* text = AddElement<CStringElement>(kClassStringElement);
  // The texture page alone is not enough: while the text pages are off, the sheet stays empty and
  // no string page is made.
  text->TexturePageOn = 1;
  CPropertySheet sheet;
  text->AddPropertyPages(&sheet);
  EXPECT_EQ(sheet.GetPageCount(), 0);
  EXPECT_EQ(text->GetStringPage(), nullptr);

  text->SetTextPages(1, 0);
  // The page title is given before the pages are added, so that the new page takes it over.
  text->SetPageTitle("Label Font");
  text->AddPropertyPages(&sheet);
  ASSERT_NE(text->GetStringPage(), nullptr);
  EXPECT_STREQ(text->GetStringPage()->PageTitle(), "Label Font");
}

TEST_F(TextFurnitureTest, LabelsPageRenamesTheVisibleSeriesInOrder) {
  auto* legend = AddElement<CLegendElement>(kClassLegendElement);
  FakeLegendGroup* first =
      new FakeLegendGroup(Chart, {Named("a", 1, 1, 0, 0), Named("empty", 0, 0, 1, 0)});
  FakeLegendGroup* second = new FakeLegendGroup(Chart, {Named("b", 2, 0, 0, 1)});
  ASSERT_TRUE(Chart->AddSubGroup(first));
  ASSERT_TRUE(Chart->AddSubGroup(second));
  legend->EnablePages();
  CPropertySheet sheet;
  legend->AddPropertyPages(&sheet);

  // The cast gives null for any other kind of page, so the assertion checks both that a page
  // exists and that it is the one with a list.
  auto* page = dynamic_cast<CTextListFontPage*>(legend->GetStringPage());
  ASSERT_NE(page, nullptr);
  EXPECT_STREQ(page->PageTitle(), "Labels");
  const TextPageData data = page->GetData();
  EXPECT_STREQ(data.Caption, "&Edit Labels:");
  EXPECT_EQ(data.DisableBits,
            kTextPageNoOrientation | kTextPageNoVertCenter | kTextPageNoHorizCenter);
  ASSERT_EQ(page->GetLineCount(), 2);
  char line[256] = {};
  page->GetLine(1, line, sizeof(line));
  EXPECT_STREQ(line, "b");

  ASSERT_EQ(page->SetLine(1, "Second"), 0);
  // Applying has to skip the same series as filling the list did. If it counted the empty one,
  // "Second" would rename that series instead of b.
  EXPECT_EQ(legend->ApplyPropertyPage(page, 0), 0);
  EXPECT_EQ(first->Series[0].Name, "a");
  EXPECT_EQ(first->Series[1].Name, "empty") << "a series without points takes no line";
  EXPECT_EQ(second->Series[0].Name, "Second");
}

TEST_F(TextFurnitureTest, SelfSizingLegendCanOnlyBeMoved) {
  auto* legend = AddElement<CLegendElement>(kClassLegendElement);
  legend->EnablePages();
  CPropertySheet sheet;
  legend->AddPropertyPages(&sheet);
  auto* sizeMove = static_cast<CSizeMovePage*>(legend->SizeMovePage);
  ASSERT_NE(sizeMove, nullptr);
  // With auto size off the legend works out its own size, so the page starts in move mode and the
  // mode choice is locked.
  EXPECT_EQ(sizeMove->GetData().Mode, kMoveSizeMove);
  EXPECT_NE(sizeMove->GetData().Options & kSizeMoveNoMode, 0);

  // Ticking "Auto Size" on the labels page frees the size mode at once, clearing it locks it.
  auto* page = dynamic_cast<CTextListFontPage*>(legend->GetStringPage());
  ASSERT_NE(page, nullptr);
  TextPageData data = page->GetData();
  data.AutoSize = 1;
  page->SetData(data);
  // This call alone carries the tick over to the other page; nothing has been applied to the
  // legend yet.
  legend->OnPageChanged(page);
  EXPECT_EQ(sizeMove->GetData().Mode, kMoveSizeSize);
  EXPECT_EQ(sizeMove->GetData().Options & kSizeMoveNoMode, 0);

  data.AutoSize = 0;
  page->SetData(data);
  // Going back must undo both effects, the mode and the lock, so that repeated ticking leaves no
  // mixed state.
  legend->OnPageChanged(page);
  EXPECT_EQ(sizeMove->GetData().Mode, kMoveSizeMove);
  EXPECT_NE(sizeMove->GetData().Options & kSizeMoveNoMode, 0);
}
