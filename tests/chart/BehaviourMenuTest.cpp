// The right-click menu and the property sheet as a person uses them: the tabled items, Copy and
// Paste of a fill between walls, "Add notes" and "Delete", "Hide Legend" / "Show Legend", and a
// double click whose Texture page recolours the wall.
#include <string>

#include "BehaviourFixture.h"
#include "furniture/LegendElement.h"
#include "furniture/StaticNotesElement.h"
#include "pages/ColorGradientDialog.h"
#include "pages/TexturePage.h"
#include "platform/headless/HeadlessDialogHost.h"
#include "render/Colors.h"

using namespace behaviour_test;

namespace {

constexpr Rgb kBackground{128, 128, 128};
constexpr Rgb kRed{255, 0, 0};
constexpr Rgb kGreen{0, 255, 0};
constexpr Rgb kBlue{0, 0, 255};
constexpr Rgb kYellow{255, 255, 0};

std::vector<std::string> Texts(const CHeadlessHost::ShownMenu& menu) {
  std::vector<std::string> texts;
  for (const MenuItem& item : menu.Items) texts.push_back(item.Separator ? "-" : item.Text);
  return texts;
}

const MenuItem* ItemNamed(const CHeadlessHost::ShownMenu& menu, const std::string& text) {
  for (const MenuItem& item : menu.Items)
    if (!item.Separator && item.Text == text) return &item;
  return nullptr;
}

class BehaviourMenuTest : public BehaviourTest {
 protected:
  void SetUp() override {
    BehaviourTest::SetUp();
    if (HasFatalFailure()) return;
    SetFill(Find(kClassAreaElement), 0.5f, 0.5f, 0.5f);
    for (C3DAreaElement* wall : Walls()) SetFill(wall, 0, 0, 0);
    Back = InnerBackWall();
    Floor = InnerFloor();
    SetFill(Back, 1, 0, 0);
    SetFill(Floor, 0, 1, 0);
    ASSERT_EQ(Paint(), 1);
    const BoxView view = CaptureBoxView();
    ASSERT_TRUE(Project(view, CentreOf(*Back), BackX, BackY));
    ASSERT_TRUE(Project(view, CentreOf(*Floor), FloorX, FloorY));
    ASSERT_EQ(ClientPixel(BackX, BackY), kRed);
    ASSERT_EQ(ClientPixel(FloorX, FloorY), kGreen);
  }

  C3DAreaElement* Back = nullptr;
  C3DAreaElement* Floor = nullptr;
  int BackX = 0, BackY = 0, FloorX = 0, FloorY = 0;
};

TEST_F(BehaviourMenuTest, EachElementOffersTheTabledItems) {
  const std::vector<std::string> base = {"Properties", "Switch to size", "-", "Copy", "Paste", "-",
                                         "Print", "Save as bitmap", "Save as jpeg", "Save as PNG", "-",
                                         "Get another element", "-"};
  auto expected = [&base](const std::string& name, bool movable, const std::string& own) {
    std::vector<std::string> items = {name, "-"};
    for (const std::string& item : base)
      if (movable || item != "Switch to size") items.push_back(item);
    items.push_back(own);
    return items;
  };
  auto* legend = Find(kClassLegendElement);
  int lx = 0, ly = 0;
  Centre(legend->GetPixelRect(), lx, ly);

  const struct {
    int X, Y;
    std::vector<std::string> Items;
  } cases[] = {
      {5, 150, expected("Area Element", false, "Add notes")},
      {BackX, BackY, expected("3D Area Element", true, "Add notes")},
      {lx, ly, expected("Legend Element", true, "Hide Legend")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Items[0]);
    const CHeadlessHost::ShownMenu menu = RightClick(c.X, c.Y);
    EXPECT_EQ(Texts(menu), c.Items);
    ASSERT_FALSE(menu.Items.empty());
    EXPECT_EQ(menu.Items[0].State, MFS_DEFAULT | MFS_CHECKED);
    ASSERT_NE(ItemNamed(menu, "Paste"), nullptr);
    EXPECT_EQ(ItemNamed(menu, "Paste")->State, MFS_GRAYED) << "nothing copied yet";
  }
  // The menu stands at the click's screen position.
  Host.SetWindowOrigin(100, 50);
  const CHeadlessHost::ShownMenu menu = RightClick(5, 150);
  EXPECT_EQ(menu.ScreenX, 105);
  EXPECT_EQ(menu.ScreenY, 200);
}

// Copy on the back wall, Paste on the floor: the floor takes the back wall's red.
TEST_F(BehaviourMenuTest, CopyOnOneWallAndPasteOnAnotherCopiesTheFill) {
  RightClick(BackX, BackY, "Copy");
  // Copying redraws nothing; the window shows what it showed before the click.
  ASSERT_EQ(Paint(), 1);
  const int greenBefore = Count(kGreen, {0, 0, kWidth, kHeight});
  ASSERT_GT(greenBefore, 1000);
  const int redBefore = Count(kRed, {0, 0, kWidth, kHeight});

  const CHeadlessHost::ShownMenu menu = RightClick(FloorX, FloorY, "Paste (3D Area Element)");
  const MenuItem* paste = ItemNamed(menu, "Paste (3D Area Element)");
  ASSERT_NE(paste, nullptr);
  EXPECT_EQ(paste->State, MFS_ENABLED);
  EXPECT_EQ(ClientPixel(FloorX, FloorY), kRed);
  EXPECT_EQ(Count(kGreen, {0, 0, kWidth, kHeight}), 0);
  EXPECT_EQ(Count(kRed, {0, 0, kWidth, kHeight}), redBefore + greenBefore);
  EXPECT_EQ(Window->GetModified(), 1);
  // Only the looks travel: the floor is still the floor.
  EXPECT_EQ(InnerFloor(), Floor);
  EXPECT_EQ(Click(FloorX, FloorY), Floor);
}

// The back wall made transparent and copied: pasted on the background it gives the background
// its red but never its transparency.
TEST_F(BehaviourMenuTest, PastingATransparentWallOnTheBackgroundKeepsTheBackgroundOpaque) {
  Back->FillOption = 1;
  ASSERT_EQ(Paint(), 1);
  EXPECT_EQ(Count(kRed, {0, 0, kWidth, kHeight}), 0);
  RightClick(BackX, BackY, "Copy");  // invisible, but still picked
  RightClick(5, 150, "Paste (3D Area Element)");
  EXPECT_EQ(Find(kClassAreaElement)->FillOption, 0);
  EXPECT_EQ(ClientPixel(5, 150), kRed);
  EXPECT_EQ(ClientPixel(395, 295), kRed);
}

// "Add notes" on the background shows a note with its text fitted inside it; "Delete" on the
// note takes it away again.
TEST_F(BehaviourMenuTest, AddNotesShowsANoteAndDeleteRemovesIt) {
  const std::vector<uint8_t> before = Picture();
  RightClick(5, 150, "Add notes");
  auto* note = Find<CStaticNotesElement>(kClassStaticNotesElement);
  ASSERT_NE(note, nullptr);
  EXPECT_STREQ(note->GetNotesText(), "--- New Static Notes ---");
  const PixelRectangle rect = note->GetPixelRect();
  EXPECT_EQ(rect, (PixelRectangle{240, 60, 360, 120}));

  // Everything that changed lies inside the note, and most of it is its blue text.
  const std::vector<uint8_t> after = Picture();
  int changed = 0, outside = 0, text = 0, notText = 0;
  PixelRectangle glyphs{kWidth, kHeight, -1, -1};
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      if (At(before, x, y) == At(after, x, y)) continue;
      ++changed;
      if (x < rect.Left || x >= rect.Right || y < rect.Top || y >= rect.Bottom) ++outside;
      // The note's own face is transparent: what changed is text, blended by its coverage into
      // what was there (each channel between the old colour and the text's).
      const Rgb was = At(before, x, y), now = At(after, x, y);
      auto between = [](int c, int a, int b) { return c >= std::min(a, b) - 2 && c <= std::max(a, b) + 2; };
      if (!between(now.r, was.r, kBlue.r) || !between(now.g, was.g, kBlue.g) ||
          !between(now.b, was.b, kBlue.b))
        ++notText;
      if (!Inked(now, kBlue)) continue;
      ++text;
      glyphs = {std::min(glyphs.Left, x), std::min(glyphs.Top, y), std::max(glyphs.Right, x + 1),
                std::max(glyphs.Bottom, y + 1)};
    }
  EXPECT_EQ(outside, 0);
  EXPECT_GT(text, 100);
  EXPECT_EQ(notText, 0) << "the note's own face is transparent";
  // Fitted: nine tenths of the width at most, centred both ways.
  EXPECT_LE(glyphs.Right - glyphs.Left, (rect.Right - rect.Left) * 9 / 10);
  EXPECT_GT(glyphs.Right - glyphs.Left, (rect.Right - rect.Left) * 6 / 10);
  EXPECT_NEAR((glyphs.Left + glyphs.Right) / 2.0, 300.0, 3.0);
  EXPECT_NEAR((glyphs.Top + glyphs.Bottom) / 2.0, 90.0, 5.0);

  int x = 0, y = 0;
  Centre(rect, x, y);
  const CHeadlessHost::ShownMenu menu = RightClick(x, y, "Delete");
  ASSERT_FALSE(menu.Items.empty());
  EXPECT_EQ(menu.Items[0].Text, "Static Notes Element");
  EXPECT_EQ(menu.Items.back().Text, "Delete");
  EXPECT_EQ(Find(kClassStaticNotesElement), nullptr);
  EXPECT_EQ(Window->GetSelectedElement(), nullptr);
  EXPECT_EQ(Picture(), before);
}

// "Get another element" on a note can lead back to the same note, whose "Delete" then removes it
// while its first menu is still being answered.
TEST_F(BehaviourMenuTest, ANoteDeletedThroughGetAnotherElementIsGoneCleanly) {
  const std::vector<uint8_t> before = Picture();
  RightClick(5, 150, "Add notes");
  ASSERT_NE(Find(kClassStaticNotesElement), nullptr);
  Host.ScriptMenuChoices({MenuChoice::ItemText("Get another element"),
                          MenuChoice::ItemText("Static Notes Element"), MenuChoice::ItemText("Delete")});
  const size_t menus = Host.Menus().size();
  EXPECT_EQ(Send(Mouse(MessageKind::RightButtonDown, 300, 90, MK_RBUTTON)), 1);
  ASSERT_EQ(Host.Menus().size(), menus + 3);
  EXPECT_EQ(Host.Menus()[menus].Items[0].Text, "Static Notes Element");
  EXPECT_EQ(Host.Menus()[menus + 2].Items[0].Text, "Static Notes Element");
  EXPECT_EQ(Find(kClassStaticNotesElement), nullptr);
  EXPECT_EQ(Window->GetSelectedElement(), nullptr);
  EXPECT_EQ(Picture(), before);
}

// "Hide Legend" makes the legend invisible; a right click at its place still finds it and offers
// "Show Legend".
TEST_F(BehaviourMenuTest, HiddenLegendStaysSelectable) {
  auto* legend = Find<CLegendElement>(kClassLegendElement);
  legend->FillOption = 0;
  SetFill(legend, 1, 1, 0);
  ASSERT_EQ(Paint(), 1);
  const int shown = Count(kYellow, legend->GetPixelRect());
  ASSERT_EQ(shown, 80 * 60);
  int x = 0, y = 0;
  Centre(legend->GetPixelRect(), x, y);

  RightClick(x, y, "Hide Legend");
  EXPECT_EQ(Count(kYellow, {0, 0, kWidth, kHeight}), 0);
  EXPECT_EQ(ClientPixel(x, y), kBackground);

  const CHeadlessHost::ShownMenu menu = RightClick(x, y, "Show Legend");
  ASSERT_FALSE(menu.Items.empty());
  EXPECT_EQ(menu.Items[0].Text, "Legend Element");
  EXPECT_EQ(menu.Items.back().Text, "Show Legend");
  EXPECT_EQ(Count(kYellow, legend->GetPixelRect()), shown);
}

// A double click opens the wall's sheet; the colour chosen on its Texture page is the wall's new
// colour once OK is pressed, and Cancel changes nothing.
TEST_F(BehaviourMenuTest, DoubleClickOpensTheSheetWhoseTexturePageRecoloursTheWall) {
  auto chooseBlue = [](CTexturePage& page) {
    TexturePageData data = page.GetData();
    data.Color1 = PackColor(0.0f, 0.0f, 1.0f);
    page.SetData(data);
  };
  Sheets.ScriptChangeAs<CTexturePage>(0, chooseBlue);
  Sheets.ScriptCancel();
  DoubleClick(BackX, BackY);
  EXPECT_EQ(Sheets.Captions(), std::vector<std::string>{"3D Area Element"});
  EXPECT_EQ(Sheets.Tabs(), (std::vector<std::string>{"Texture", "Size - Move", "Light", "Scene"}));
  EXPECT_EQ(ClientPixel(BackX, BackY), kRed);
  // The clicks moved nothing and the sheet was cancelled: nothing to save.
  EXPECT_EQ(Window->GetModified(), 0);

  const int red = Count(kRed, {0, 0, kWidth, kHeight});
  Sheets.ScriptChangeAs<CTexturePage>(0, chooseBlue);
  Sheets.ScriptOk();
  DoubleClick(BackX, BackY);
  EXPECT_EQ(Sheets.LastClose(), CHeadlessSheetHost::CloseKind::Ok);
  EXPECT_EQ(ClientPixel(BackX, BackY), kBlue);
  EXPECT_EQ(Count(kRed, {0, 0, kWidth, kHeight}), 0);
  EXPECT_EQ(Count(kBlue, {0, 0, kWidth, kHeight}), red);
  EXPECT_EQ(Window->GetModified(), 1);
  EXPECT_EQ(Sheets.PendingSteps(), 0u);
}

// The same through the controls a person uses: the Texture page's "&Color and Gradient" button
// opens the colour dialog, whose first "..." takes the chosen colour; OK on the dialog and sheet.
TEST_F(BehaviourMenuTest, ColourChosenInTheColourDialogRecoloursTheWall) {
  CHeadlessDialogRunner dialogs;
  SetDialogRunner(&dialogs);
  dialogs.ScriptNextDialog([](CHeadlessDialogHost& dialog) {
    dialog.ScriptColor(PackColor(0.0f, 0.0f, 1.0f));
    EXPECT_TRUE(dialog.Click(kGradientColor1Button));
    EXPECT_TRUE(dialog.Click(kGradientOkButton));
  });
  Sheets.ScriptChange(0, [this](ISheetPage&) {
    CHeadlessDialogHost* page = Sheets.ShownDialog(0);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->Click(kTextureColorButton));
  });
  Sheets.ScriptOk();
  DoubleClick(BackX, BackY);
  SetDialogRunner(nullptr);

  EXPECT_EQ(dialogs.Captions(), std::vector<std::string>{"Color and Gradient"});
  EXPECT_EQ(Sheets.LastClose(), CHeadlessSheetHost::CloseKind::Ok);
  EXPECT_EQ(ClientPixel(BackX, BackY), kBlue);
  EXPECT_EQ(Count(kRed, {0, 0, kWidth, kHeight}), 0);
}

}  // namespace
