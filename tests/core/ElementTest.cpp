/*
 * Checks an element's stored record, context menu, copy and paste, movement and property pages
 * without drawing. Headless hosts play back scripted menu and sheet choices and keep what they
 * were shown, so a choice has to be scripted before the menu opens and the result is read
 * afterwards from the host, the element, the chart or the window. The base fixture supplies a
 * window with a 400 x 300 chart; one derived fixture adds a placed element, another an element
 * with five pages switched on. The copied element, the last error code and the sheet host are
 * global state, which tests set or clear around their use.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "TestTree.h"
#include "base/Errors.h"
#include "base/Paths.h"
#include "chart/Chart.h"
#include "chart/ChartWindow.h"
#include "core/Element.h"
#include "core/PopupMenu.h"
#include "pages/LightPage.h"
#include "pages/LinePatternPage.h"
#include "pages/PropertySheet.h"
#include "pages/ScenePage.h"
#include "pages/SizeMovePage.h"
#include "pages/TexturePage.h"
#include "persist/Archive.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/headless/HeadlessSheetHost.h"
#include "render/Colors.h"

namespace {

using MenuChoice = CHeadlessHost::MenuChoice;

constexpr int32_t kClassShade = 90;      // a test class below CElement
constexpr int32_t kClassDeepShade = 91;  // a test class below the shade class

// An element with a level of its own.
class ShadeElement : public CElement {
 public:
  ShadeElement(int32_t typeId, CChartNode* parent, CChartRoot* chart)
      : CElement(typeId, kWholeParent, parent, chart) {}
  // Answers for its own level and then asks the base, so an object counts as a kind of each level
  // above it. Pasting relies on this to find the deepest level two elements share.
  bool IsKindOf(int32_t classId) const override {
    return classId == kClassShade || CElement::IsKindOf(classId);
  }
  int Serialize(CChartArchive& ar) override {
    // A record runs from the derived level to the base: four bytes of Shade come first, then
    // CElement's part. Loading goes through the same code, so changing the order changes the
    // format in both directions.
    ar.SerializeInt(Shade);
    return CElement::Serialize(ar);
  }
  int SerializeShared(CChartArchive& ar, CElement* other) override {
    // The other element decides how deep the record goes. The call is qualified on purpose: a
    // virtual Serialize on a DeepShadeElement would add Depth, which an element of the shade level
    // does not have in its record.
    if (other->IsKindOf(kClassShade)) return ShadeElement::Serialize(ar);
    return CElement::SerializeShared(ar, other);
  }
  void GetName(char* buffer, size_t max) const override { CopyName(buffer, max, "Shade"); }
  int32_t Shade = 0;
};

// Two levels below CElement.
class DeepShadeElement : public ShadeElement {
 public:
  using ShadeElement::ShadeElement;
  bool IsKindOf(int32_t classId) const override {
    return classId == kClassDeepShade || ShadeElement::IsKindOf(classId);
  }
  int Serialize(CChartArchive& ar) override {
    // Depth goes in front of Shade, so a record cut down to the shade level is simply this one
    // without its first four bytes.
    ar.SerializeInt(Depth);
    return ShadeElement::Serialize(ar);
  }
  int SerializeShared(CChartArchive& ar, CElement* other) override {
    if (other->IsKindOf(kClassDeepShade)) return DeepShadeElement::Serialize(ar);
    // Steps down one level at a time. If the other element is a plain CElement, the shade level
    // passes it on again and only the base part is handled.
    return ShadeElement::SerializeShared(ar, other);
  }
  int32_t Depth = 0;
};

// Appends `Extra` items of its own after the base items.
class LongMenuElement : public CElement {
 public:
  LongMenuElement(CChartNode* parent, CChartRoot* chart)
      : CElement(kClassStaticNotesElement, kWholeParent, parent, chart) {}
  void BuildContextMenu(CPopupMenu& menu) override {
    // The base items come first, so their ids stay the same however many extras follow.
    CElement::BuildContextMenu(menu);
    for (int i = 0; i < Extra; ++i) menu.AppendMenuItem(("extra " + std::to_string(i)).c_str());
  }
  int Extra = 0;
};

// Hooks that change the texture page's start data and can refuse the apply.
class HookedElement : public CElement {
 public:
  HookedElement(CChartNode* parent, CChartRoot* chart)
      : CElement(kClassAreaElement, kWholeParent, parent, chart) {}
  void OnInitPage(CPropertyPage* page, void* data) override {
    // The type of data depends on the page, so the cast is valid only after the page has been
    // compared. The bit is added with OR to keep those the element has already set.
    if (page == TexturePage) static_cast<TexturePageData*>(data)->DisableBits |= 0x800;
  }
  int OnApplyPage(CPropertyPage* page, void*, int) override {
    // A value other than 0 refuses the apply and is handed back to the caller; pages other than
    // the texture page are accepted.
    return page == TexturePage ? RefuseCode : 0;
  }
  int AfterApplyPage(CPropertyPage*, int) override {
    // Counted so that a test can see the hook run after a successful apply.
    ++AfterCalls;
    return 0;
  }
  int RefuseCode = 0;
  int AfterCalls = 0;
};

class ElementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The copied element is global and would carry over from one test to the next. Type none with
    // number -1 stands for nothing copied, which leaves Paste greyed.
    SetCopiedElement(kTypeNone, -1);
    Chart = Window.AddChart(0, kWholeParent);
    ASSERT_NE(Chart, nullptr);
    // Nothing lays the chart out here, so its pixel size is set by hand. Relative placements are
    // turned into pixels against it.
    Chart->PixelRect = {0, 0, 400, 300};
  }
  void TearDown() override { SetCopiedElement(kTypeNone, -1); }

  template <class T, class... Args>
  T* Add(Args&&... args) {
    // The element's own arguments come first, then the chart as parent and again as root. That is
    // why each constructor used here ends with these two parameters.
    auto* element = new T(std::forward<Args>(args)..., Chart, Chart);
    Chart->AddElement(element);
    return element;
  }
  // The menu the host was shown last.
  const std::vector<MenuItem>& LastMenu() const { return Host.Menus().back().Items; }
  // Returns the first item with exactly this text, or null. The pointer leads into the given list
  // and is valid no longer than the list is.
  static const MenuItem* ItemWithText(const std::vector<MenuItem>& items, const std::string& text) {
    for (const MenuItem& item : items)
      if (item.Text == text) return &item;
    return nullptr;
  }

  CHeadlessHost Host;
  // Declared after Host, so it is destroyed first and does not outlive the host it points to.
  // Without a surface it has nothing to draw on.
  CChartWindow Window{nullptr, &Host};
  CChart* Chart = nullptr;
};

TEST_F(ElementTest, PropertiesOnlyRecordCarriesLooksButNoSwitchesOrPlacement) {
  auto* source = Add<ShadeElement>(kClassStaticNotesElement);
  source->DrawPass = 1;
  source->Movable = 0;
  source->SetTextColor(0.1f, 0.2f, 0.3f);
  source->SetLinePattern(0x0F0F, 2.5f, 3);
  source->SetLineColor(0.5f, 0.6f, 0.7f);
  source->RelRect = {0.1, 0.2, 0.3, 0.05};
  auto* target = Add<ShadeElement>(kClassStaticNotesElement);

  // The two records differ by 32 + 36 + 16 = 84 bytes: eight switches of four bytes, four doubles
  // plus one four-byte switch, and 16 bytes of identity.
  const std::vector<uint8_t> full = StoreToBytes(*source);
  const std::vector<uint8_t> properties = StoreToBytes(*source, true, true);
  // Eight switches, RelRect with TexturePageOn, and the identity are left out.
  EXPECT_EQ(full.size() - properties.size(), 8u * 4 + 36 + 16);
  // Shade takes bytes 0 to 3, and integers are stored low byte first, so a DrawPass of 1 shows up
  // in byte 4.
  EXPECT_EQ(full[4], 1);  // after the shade level: DrawPass

  // The load needs the same two flags as the store; otherwise it would expect the 84 bytes that
  // were left out.
  ASSERT_EQ(LoadFromBytes(*target, properties, true, true), 0);
  float r, g, b;
  target->GetTextColor(r, g, b);
  EXPECT_FLOAT_EQ(g, 0.2f);
  int32_t pattern, factor;
  float width;
  target->GetLinePattern(pattern, width, factor);
  EXPECT_EQ(pattern, 0x0F0F);
  EXPECT_FLOAT_EQ(width, 2.5f);
  EXPECT_EQ(factor, 3);
  target->GetLineColor(r, g, b);
  EXPECT_FLOAT_EQ(b, 0.7f);
  // The target keeps its own values for what the short record omits, although the source has
  // DrawPass 1 and Movable 0.
  EXPECT_EQ(target->DrawPass, 0);
  EXPECT_EQ(target->Movable, 1);
  EXPECT_EQ(target->RelRect, kWholeParent);
  // Numbers count from 0 within a type, so the second element is 1 and does not take over the
  // source's 0.
  EXPECT_EQ(target->InstanceNo, 1);

  ASSERT_EQ(LoadFromBytes(*target, full), 0);
  EXPECT_EQ(target->DrawPass, 1);
  EXPECT_EQ(target->Movable, 0);
  EXPECT_EQ(target->RelRect, source->RelRect);
}

TEST_F(ElementTest, ContextMenuOffersTheBaseCommands) {
  auto* element = Add<ShadeElement>(kClassStaticNotesElement);
  element->ShowContextMenu(10, 20);
  ASSERT_EQ(Host.Menus().size(), 1u);
  const std::vector<MenuItem>& items = LastMenu();
  // Separators become "-" so that one comparison covers the items, their order and the gaps
  // between them.
  std::vector<std::string> texts;
  for (const MenuItem& item : items) texts.push_back(item.Separator ? "-" : item.Text);
  EXPECT_EQ(texts, (std::vector<std::string>{"Shade", "-", "Properties", "Switch to size", "-",
                                             "Copy", "Paste", "-", "Print", "Save as bitmap",
                                             "Save as jpeg", "Save as PNG", "-",
                                             "Get another element"}));
  EXPECT_EQ(items[0].State, MFS_DEFAULT | MFS_CHECKED);
  // Ids count from 1 in menu order: the title is 1, the separator 2 and Properties 3. The last of
  // the 14 items has id 14.
  EXPECT_EQ(items[2].Id, 3);  // separators take ids too
  EXPECT_EQ(element->MenuId(kMenuProperties), 3);
  EXPECT_EQ(element->MenuId(kMenuAnotherElement), 14);
  // SetUp cleared the copied element, so the item has no name behind it and cannot be chosen.
  EXPECT_EQ(ItemWithText(items, "Paste")->State, MFS_GRAYED);

  // Not movable: no switch item, and the ids after it move up.
  element->Movable = 0;
  element->ShowContextMenu(10, 20);
  EXPECT_EQ(ItemWithText(LastMenu(), "Switch to size"), nullptr);
  // An id of 0 means that the command is not in the menu. Copy moves from 6 to 5 because one item
  // before it is gone.
  EXPECT_EQ(element->MenuId(kMenuSwitch), 0);
  EXPECT_EQ(element->MenuId(kMenuCopy), 5);
}

TEST_F(ElementTest, LongMenuFoldsIntoColumnsOfTwentyFive) {
  auto* element = Add<LongMenuElement>();
  // 14 base items plus 16 extras make 30, enough to pass the limit of 25 once.
  element->Extra = 16;  // 14 base items
  element->ShowContextMenu(0, 0);
  const std::vector<MenuItem>& items = LastMenu();
  ASSERT_EQ(items.size(), 30u);
  for (size_t i = 0; i < items.size(); ++i)
    EXPECT_EQ(items[i].ColumnBreak, i == 25) << "item " << i + 1;
  // The break is a mark on the 26th item and not an item of its own, so the count stays at 30 and
  // the ids run on without a gap.
  EXPECT_EQ(items[25].Id, 26);
}

TEST_F(ElementTest, SwitchTogglesTheWindowsMoveMode) {
  auto* element = Add<ShadeElement>(kClassStaticNotesElement);
  // Choices are used up in order, one per menu. The item names the mode it leads to, so the first
  // menu offers size and the second, opened in size mode, offers move.
  Host.ScriptMenuChoices(
      {MenuChoice::ItemText("Switch to size"), MenuChoice::ItemText("Switch to move")});
  element->ShowContextMenu(0, 0);
  EXPECT_EQ(Window.GetMoveMode(), 0);
  element->ShowContextMenu(0, 0);
  EXPECT_EQ(Window.GetMoveMode(), 1);
  EXPECT_NE(ItemWithText(LastMenu(), "Switch to move"), nullptr);
}

TEST_F(ElementTest, PasteNamesTheCopiedElementAndIsGreyedOnceItIsGone) {
  auto* source = Add<ShadeElement>(kClassStaticNotesElement);
  auto* target = Add<ShadeElement>(kClassStaticNotesElement);
  Host.ScriptMenuChoices({MenuChoice::ItemText("Copy")});
  source->ShowContextMenu(0, 0);
  int32_t typeId, instanceNo;
  GetCopiedElement(typeId, instanceNo);
  // Copying notes just the type and the instance number. Paste uses the pair to find the element
  // again, so the source must still exist by then.
  EXPECT_EQ(typeId, kClassStaticNotesElement);
  EXPECT_EQ(instanceNo, 0);

  target->ShowContextMenu(0, 0);
  const MenuItem* paste = ItemWithText(LastMenu(), "Paste (Shade)");
  ASSERT_NE(paste, nullptr);
  EXPECT_EQ(paste->State, MFS_ENABLED);

  // With the source gone the noted pair finds nothing. The target has the same type, but its
  // number is 1 and it is not mistaken for the source.
  Chart->DeleteElement(source);
  target->ShowContextMenu(0, 0);
  paste = ItemWithText(LastMenu(), "Paste");
  ASSERT_NE(paste, nullptr);
  EXPECT_EQ(paste->State, MFS_GRAYED);
}

TEST_F(ElementTest, PasteCopiesTheDeepestSharedLevel) {
  auto* source = Add<DeepShadeElement>(kClassStaticNotesElement);
  source->Depth = 7;
  source->Shade = 5;
  source->SetTextColor(1.0f, 0.5f, 0.0f);
  source->FillColor1[1] = 0.25f;
  source->DrawPass = 1;
  source->RelRect = {0.1, 0.2, 0.3, 0.05};
  auto* deep = Add<DeepShadeElement>(kClassStaticNotesElement);
  auto* shade = Add<ShadeElement>(kClassTitleElement);
  auto* plain = Add<HookedElement>();
  // Sets the global directly instead of going through the Copy item; all three targets then paste
  // from this source.
  SetCopiedElement(source->TypeId, source->InstanceNo);

  struct Case {
    CElement* Target;
    int32_t Depth, Shade;
  };
  // The deep target shares both levels and receives Depth 7 and Shade 5. The shade target shares
  // one and receives Shade 5. The plain one gets just the base part: text colour and fill colour.
  for (const Case& c : {Case{deep, 7, 5}, Case{shade, 0, 5}, Case{plain, 0, 0}}) {
    Host.ScriptMenuChoices({MenuChoice::ItemText("Paste (Shade)")});
    // Cleared in each round, so the 1 found afterwards comes from this paste.
    Window.SetModified(0);
    c.Target->ShowContextMenu(0, 0);
    float r, g, b;
    c.Target->GetTextColor(r, g, b);
    EXPECT_FLOAT_EQ(g, 0.5f);
    EXPECT_FLOAT_EQ(c.Target->FillColor1[1], 0.25f);
    EXPECT_EQ(c.Target->DrawPass, 0);  // switches and placement stay
    EXPECT_EQ(c.Target->RelRect, kWholeParent);
    EXPECT_EQ(Window.GetModified(), 1);
    // The cast below is valid only for targets with a shade level; the plain element has no Shade
    // to look at.
    if (c.Target->IsKindOf(kClassShade)) {
      EXPECT_EQ(static_cast<ShadeElement*>(c.Target)->Shade, c.Shade);
    }
    if (c.Target->IsKindOf(kClassDeepShade)) {
      EXPECT_EQ(static_cast<DeepShadeElement*>(c.Target)->Depth, c.Depth);
    }
  }
  // Onto the plain area element the transparent switch is cleared.
  source->FillOption = 1;
  Host.ScriptMenuChoices({MenuChoice::ItemText("Paste (Shade)")});
  plain->ShowContextMenu(0, 0);
  EXPECT_EQ(plain->FillOption, 0);
}

// The source's record is read back from the clipboard as it was written; a target that reads a
// different record fails to load.
class MisreadingElement : public ShadeElement {
 public:
  using ShadeElement::ShadeElement;
  int SerializeShared(CChartArchive& ar, CElement* other) override {
    // Reads four bytes that were never written, and only while loading. The remaining fields then
    // start four bytes late and the record ends before the last of them is filled, which makes the
    // load fail.
    if (!ar.IsStoring()) {
      int32_t extra = 0;
      ar.SerializeInt(extra);
    }
    return ShadeElement::SerializeShared(ar, other);
  }
};

TEST_F(ElementTest, FailedPasteRecordsTheLoadError) {
  auto* source = Add<ShadeElement>(kClassStaticNotesElement);
  auto* target = Add<MisreadingElement>(kClassStaticNotesElement);
  SetCopiedElement(source->TypeId, source->InstanceNo);
  // The error code is global, so it is cleared to show that the value found below was set by this
  // paste.
  SetLastErrorCode(0);
  Host.ScriptMenuChoices({MenuChoice::ItemText("Paste (Shade)")});
  target->ShowContextMenu(0, 0);
  EXPECT_EQ(GetLastErrorCode(), ERR_LOAD_PROPERTIES);
}

TEST_F(ElementTest, SaveAsAsksForAFileOfTheRightKind) {
  auto* element = Add<ShadeElement>(kClassStaticNotesElement);
  Host.ScriptMenuChoices({MenuChoice::ItemText("Save as jpeg"),
                          MenuChoice::ItemText("Save as bitmap"), MenuChoice::ItemText("Save as PNG")});
  // Three menus use up the three choices, and the host keeps the dialogs in the same order: jpeg,
  // bitmap, PNG. The test looks at the requests and saves no file.
  element->ShowContextMenu(0, 0);
  element->ShowContextMenu(0, 0);
  element->ShowContextMenu(0, 0);
  ASSERT_EQ(Host.FileDialogs().size(), 3u);
  const FileDialogRequest& jpeg = Host.FileDialogs()[0];
  EXPECT_TRUE(jpeg.Save);
  // The program directory, not whatever directory happens to be current.
  EXPECT_EQ(jpeg.InitialDirectory, ProgramDirectory());
  EXPECT_EQ(Host.FileDialogs()[1].InitialDirectory, ProgramDirectory());
  EXPECT_EQ(jpeg.DefaultExtension, "jpg");
  // One filter entry covers both endings, with the patterns separated by a semicolon.
  ASSERT_EQ(jpeg.Filters.size(), 1u);
  EXPECT_EQ(jpeg.Filters[0].first, "JPEG Files (*.jpg, *jpeg)");
  EXPECT_EQ(jpeg.Filters[0].second, "*.jpg; *.jpeg");
  EXPECT_EQ(Host.FileDialogs()[1].DefaultExtension, "bmp");
  EXPECT_EQ(Host.FileDialogs()[1].Filters[0].first, "Bitmap Files (*.bmp)");
  const FileDialogRequest& png = Host.FileDialogs()[2];
  EXPECT_EQ(png.DefaultExtension, "png");
  ASSERT_EQ(png.Filters.size(), 1u);
  EXPECT_EQ(png.Filters[0].second, "*.png");
}

TEST_F(ElementTest, GetAnotherElementShowsTheChosenElementsMenu) {
  // The two elements share a group of their own below the chart, and the list of other elements
  // offers the second one from there.
  auto* frame = new TestGroup(kClassFrameGroup, Chart, Chart);
  Chart->AddSubGroup(frame);
  auto* first = new ShadeElement(kClassStaticNotesElement, frame, Chart);
  frame->AddElement(first);
  auto* second = new LongMenuElement(frame, Chart);
  frame->AddElement(second);
  // Three menus open in turn: the first element's own, the list of elements, and the chosen
  // element's own, which is cancelled. The second element keeps the base name and is number 1 of
  // its type, hence "Element - 1".
  Host.ScriptMenuChoices({MenuChoice::ItemText("Get another element"),
                          MenuChoice::ItemText("Element - 1"), MenuChoice::Cancel()});
  first->ShowContextMenu(30, 40);
  ASSERT_EQ(Host.Menus().size(), 3u);
  EXPECT_EQ(Host.Menus()[2].Items[0].Text, "Element");  // the second element's own menu
  // The last menu opens at the point of the first click.
  EXPECT_EQ(Host.Menus()[2].ScreenX, 30);
  EXPECT_EQ(Host.Menus()[2].ScreenY, 40);
}

TEST_F(ElementTest, InstanceSuffixOnlyWhenTheTypeIsRepeated) {
  auto* single = Add<ShadeElement>(kClassLegendElement);
  char buffer[64] = "Legend";
  // The suffix is appended to what the buffer already holds. With one legend in the chart there is
  // nothing to tell apart, so the text stays as it is.
  single->GetInstanceSuffix(buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "Legend");

  Add<ShadeElement>(kClassTitleElement);
  auto* second = Add<ShadeElement>(kClassTitleElement);
  char suffix[64] = "";
  second->GetInstanceSuffix(suffix, sizeof suffix);
  EXPECT_STREQ(suffix, " - 1");
  char small[8] = "Title";
  // Eight bytes hold seven characters and the closing null: "Title" takes five, so two of the
  // suffix's four characters fit and the rest is cut off.
  second->GetInstanceSuffix(small, sizeof small);
  EXPECT_STREQ(small, "Title -");
}

// The chart's pixel rectangle is 400 x 300; the element sits at (100, 75) - (200, 150).
class MoveSizeTest : public ElementTest {
 protected:
  void SetUp() override {
    ElementTest::SetUp();
    Element = Add<ShadeElement>(kClassStaticNotesElement);
    // In the order left, right, bottom, top: 0.25 and 0.5 of 400 give x 100 and 200, while 0.5 and
    // 0.25 of 300 give y 150 and 75.
    Element->RelRect = {0.25, 0.5, 0.5, 0.25};
    Element->PlaceInParent(Chart->PixelRect);
    ASSERT_EQ(Element->PixelRect, (PixelRectangle{100, 75, 200, 150}));
  }
  ShadeElement* Element = nullptr;
};

TEST_F(MoveSizeTest, EachDirectionMovesItsEdgeAndMoveModeAlsoTheOpposite) {
  // Directions come in pairs for one edge: 0 and 1 left, 2 and 3 top, 4 and 5 bottom, 6 and 7
  // right. Steps are 10 across and 5 down. Direction 6 in mode 9 takes the right edge from 200 to
  // 190; mode 8 also takes the left edge from 100 to 90, so the width stays. Direction -1 moves no
  // edge.
  struct Case {
    int Direction, Mode;
    PixelRectangle Expected;
  } cases[] = {
      {0, 8, {90, 75, 190, 150}},  {0, 9, {90, 75, 200, 150}},   {1, 8, {110, 75, 210, 150}},
      {1, 9, {110, 75, 200, 150}}, {2, 8, {100, 70, 200, 145}},  {2, 9, {100, 70, 200, 150}},
      {3, 8, {100, 80, 200, 155}}, {3, 9, {100, 80, 200, 150}},  {4, 8, {100, 80, 200, 155}},
      {4, 9, {100, 75, 200, 155}}, {5, 8, {100, 70, 200, 145}},  {5, 9, {100, 75, 200, 145}},
      {6, 8, {90, 75, 190, 150}},  {6, 9, {100, 75, 190, 150}},  {7, 8, {110, 75, 210, 150}},
      {7, 9, {100, 75, 210, 150}}, {-1, 8, {100, 75, 200, 150}},
  };
  for (const Case& c : cases) {
    // MoveSize changes the placement for good, so each case starts again from the same rectangle
    // instead of building on the last.
    Element->RelRect = {0.25, 0.5, 0.5, 0.25};
    Element->PlaceInParent(Chart->PixelRect);
    Window.SetModified(0);
    Element->MoveSize(MoveSizeStep{10, 5, c.Mode, c.Direction, kMoveTargetElement, 0}, nullptr);
    EXPECT_EQ(Element->PixelRect, c.Expected) << "direction " << c.Direction << " mode " << c.Mode;
    // Holds for direction -1 as well: the window counts as modified even when no edge has moved.
    EXPECT_EQ(Window.GetModified(), 1);
  }

  // Direction 4 in move mode with dy 10 moves the element down by 10 pixels.
  Element->RelRect = {0.25, 0.5, 0.5, 0.25};
  Element->PlaceInParent(Chart->PixelRect);
  Element->MoveSize(MoveSizeStep{0, 10, kMoveSizeMove, 4, kMoveTargetElement, 0}, nullptr);
  EXPECT_EQ(Element->PixelRect, (PixelRectangle{100, 85, 200, 160}));
}

TEST_F(MoveSizeTest, NewRectangleReplacesThePlacement) {
  const PixelRectangle band{40, 30, 240, 130};
  // A given rectangle sets the new placement, and the relative values are worked out back from it:
  // 40 of 400 gives left 0.1, and 130 of 300 gives the bottom.
  Element->MoveSize(MoveSizeStep{}, &band);
  EXPECT_EQ(Element->PixelRect, band);
  EXPECT_DOUBLE_EQ(Element->RelRect.RelLeft, 0.1);
  EXPECT_DOUBLE_EQ(Element->RelRect.RelBottom, 130.0 / 300.0);
}

// A 3D group that records the steps it is given.
class Recording3DGroup : public TestGroup {
 public:
  Recording3DGroup(CChartNode* parent, CChartRoot* chart) : TestGroup(kClass3DGroup, parent, chart) {}
  bool IsKindOf(int32_t classId) const override {
    return classId == kClass3DGroup || classId == kClassFurnitureGroup ||
           TestGroup::IsKindOf(classId);
  }
  void MoveSize(MoveSizeStep step, const PixelRectangle* newRect) override {
    Steps.push_back(step);
    // Only the presence of a rectangle is kept, not the pointer, which belongs to the caller and
    // may be gone by the time the test looks.
    NewRects.push_back(newRect != nullptr);
  }
  std::vector<MoveSizeStep> Steps;
  std::vector<bool> NewRects;
};

class DataLikeElement : public ShadeElement {
 public:
  using ShadeElement::ShadeElement;
  bool IsKindOf(int32_t classId) const override {
    // Counting as a data element makes it part of the 3D scene wherever it sits in the tree.
    return classId == kClassDataElement || ShadeElement::IsKindOf(classId);
  }
};

TEST_F(MoveSizeTest, PartsOfThe3DSceneMoveThe3DGroup) {
  auto* scene = new Recording3DGroup(Chart, Chart);
  Chart->AddSubGroup(scene);
  // The two elements reach the scene in different ways: the axis is a child of the 3D group, while
  // the bar hangs directly below the chart and qualifies through its kind.
  auto* axis = new ShadeElement(kClassXAxisElement, scene, Chart);
  scene->AddElement(axis);
  auto* bar = new DataLikeElement(kClass3DBarDataElement, Chart, Chart);
  Chart->AddElement(bar);
  axis->PixelRect = {1, 2, 3, 4};

  const PixelRectangle band{10, 10, 20, 20};
  axis->MoveSize(MoveSizeStep{3, 4, kMoveSizeMove, 2, kMoveTargetElement, 0}, nullptr);
  bar->MoveSize(MoveSizeStep{}, &band);
  ASSERT_EQ(scene->Steps.size(), 2u);
  // The step is passed on unchanged apart from its target, which turns from element to group.
  EXPECT_EQ(scene->Steps[0], (MoveSizeStep{3, 4, kMoveSizeMove, 2, kMoveTargetGroup, 0}));
  EXPECT_EQ(scene->Steps[1].Target, kMoveTargetGroup);
  // The axis was moved by a step without a rectangle and the bar by the band, and the group is
  // told which of the two it was.
  EXPECT_EQ(scene->NewRects, (std::vector<bool>{false, true}));
  EXPECT_EQ(axis->PixelRect, (PixelRectangle{1, 2, 3, 4}));  // the axis itself stays

  // Without a 3D group nothing moves.
  Chart->DeleteSubGroup(scene);
  bar->PixelRect = {5, 5, 9, 9};
  bar->MoveSize(MoveSizeStep{}, &band);
  EXPECT_EQ(bar->PixelRect, (PixelRectangle{5, 5, 9, 9}));
}

TEST_F(MoveSizeTest, KeepInsideParentPushesTheRectangleBack) {
  // A rectangle that sticks out is shifted whole: bottom 1.2 with top 0.5 goes up by 0.2 to 1.0
  // and 0.3, and the height stays. One taller than its parent, such as 1.5 with 0.1, cannot fit
  // and is cut to 1.0 and 0.0. An axis whose flag is false is left alone, even when it sticks out.
  struct Case {
    RelativeRectangle Before;
    bool Vertical, Horizontal;
    RelativeRectangle After;
  } cases[] = {
      {{0.2, 0.4, 0.3, -0.1}, true, true, {0.2, 0.4, 0.4, 0.0}},
      {{0.2, 0.4, 1.2, 0.5}, true, false, {0.2, 0.4, 1.0, 0.3}},
      {{0.2, 0.4, 1.5, 0.1}, true, false, {0.2, 0.4, 1.0, 0.0}},
      {{-0.25, 0.5, 0.5, 0.25}, true, true, {0.0, 0.75, 0.5, 0.25}},
      {{-0.25, 0.5, 0.5, 0.25}, true, false, {-0.25, 0.5, 0.5, 0.25}},
      {{0.5, 1.25, 0.5, 0.25}, false, true, {0.25, 1.0, 0.5, 0.25}},
  };
  for (const Case& c : cases) {
    Element->RelRect = c.Before;
    Element->KeepInsideParent(c.Vertical, c.Horizontal);
    EXPECT_DOUBLE_EQ(Element->RelRect.RelLeft, c.After.RelLeft);
    EXPECT_DOUBLE_EQ(Element->RelRect.RelRight, c.After.RelRight);
    EXPECT_DOUBLE_EQ(Element->RelRect.RelBottom, c.After.RelBottom);
    EXPECT_DOUBLE_EQ(Element->RelRect.RelTop, c.After.RelTop);
  }
  // Placed again after the change.
  EXPECT_EQ(Element->PixelRect, (PixelRectangle{100, 75, 400, 150}));
}

// The element's pages without running a sheet: what they start with and what they bring back.
class ElementPagesTest : public ElementTest {
 protected:
  void SetUp() override {
    ElementTest::SetUp();
    Element = Add<HookedElement>();
    Element->TexturePageOn = Element->SizeMovePageOn = Element->LightPageOn = 1;
    Element->LinePatternPageOn = Element->ScenePageOn = 1;
  }
  void TearDown() override {
    // Running the sheet from the menu would release the pages. These tests run no sheet, so it is
    // done here, while the sheet and the element both still exist.
    Element->ReleasePropertyPages();
    ElementTest::TearDown();
  }
  CPropertySheet Sheet;
  HookedElement* Element = nullptr;
};

TEST_F(ElementPagesTest, PagesStartFromTheElementAndTheChart) {
  // Starts with colouring switched off and no texture, a state in which the element would have
  // nothing to fill with.
  Element->FillWithColor = 0;
  // Page colours keep red in the low byte, so full red comes out as 0x0000FF.
  SetColor(Element->FillColor1[0], Element->FillColor1[1], Element->FillColor1[2], 1, 0, 0);
  Element->FillStyle = 23;
  Element->SizeMoveOption = 1;
  Element->MoveParent = 1;
  Element->LinePattern = 0xF00F;
  // The position (0, 3, 4) has length 5. The page shows the direction from the light towards the
  // origin, so it is negated and divided by 5: (0, -0.6, -0.8).
  Chart->LightPosition[0] = 0.0f;
  Chart->LightPosition[1] = 3.0f;
  Chart->LightPosition[2] = 4.0f;
  Chart->RotationX = 30.0f;
  Chart->RotationZ = -10.0f;
  Element->AddPropertyPages(&Sheet);

  ASSERT_EQ(Sheet.GetPageCount(), 5);
  EXPECT_EQ(Sheet.GetPage(0), Element->TexturePage);
  EXPECT_EQ(Sheet.GetPage(1), Element->SizeMovePage);
  EXPECT_EQ(Sheet.GetPage(2), Element->LightPage);
  EXPECT_EQ(Sheet.GetPage(3), Element->LinePatternPage);
  EXPECT_EQ(Sheet.GetPage(4), Element->ScenePage);

  // No texture: mode none, and the element is coloured again.
  const TexturePageData texture = static_cast<CTexturePage*>(Element->TexturePage)->GetData();
  EXPECT_EQ(texture.Mode, kTextureModeNone);
  // Adding the pages has changed the element itself, before any page is applied.
  EXPECT_EQ(Element->FillWithColor, 1);
  EXPECT_EQ(texture.Color1, 0x0000FFu);
  EXPECT_EQ(texture.FillStyle, 23);
  EXPECT_EQ(texture.Tile, 1);
  EXPECT_EQ(texture.DisableBits, kTextureNoBackToSeries | 0x800);  // no series; 0x800 from the hook

  const MoveSizeStep step = static_cast<CSizeMovePage*>(Element->SizeMovePage)->GetData();
  // SizeMoveOption 1 selects the size mode and MoveParent 1 the group as target.
  EXPECT_EQ(step, (MoveSizeStep{100, 100, kMoveSizeSize, 0, kMoveTargetGroup, 0xF}));

  const LightPageData light = static_cast<CLightPage*>(Element->LightPage)->GetData();
  EXPECT_FLOAT_EQ(light.Direction[0], 0.0f);
  EXPECT_FLOAT_EQ(light.Direction[1], -0.6f);
  EXPECT_FLOAT_EQ(light.Direction[2], -0.8f);
  EXPECT_FLOAT_EQ(light.Ambient[0], 0.3f);

  const LinePatternPageData line =
      static_cast<CLinePatternPage*>(Element->LinePatternPage)->GetData();
  // 0xF00F is 1111 0000 0000 1111 in binary, with one flag per bit.
  const int expectedFlags[16] = {1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(line.Flags[i], expectedFlags[i]) << i;

  const ScenePageData scene = static_cast<CScenePage*>(Element->ScenePage)->GetData();
  // The factor turns degrees into radians. The angle about x changes its sign on the way to the
  // page, the one about z does not.
  EXPECT_NEAR(scene.A, -30.0f * 0.01745328f, 1e-4);
  EXPECT_NEAR(scene.C, -10.0f * 0.01745328f, 1e-4);
}

TEST_F(ElementPagesTest, AppliedPagesChangeTheElementAndTheChart) {
  Element->AddPropertyPages(&Sheet);

  // GetData is read into a local structure, so changes have no effect on the page until SetData
  // puts them back.
  TexturePageData texture = static_cast<CTexturePage*>(Element->TexturePage)->GetData();
  texture.Mode = kTextureModeNone;
  texture.Color1 = 0x00FF00;
  texture.Color2 = 0x0000FF;
  texture.FillStyle = 21;
  texture.Tile = 0;
  texture.TexturesOff = 1;
  static_cast<CTexturePage*>(Element->TexturePage)->SetData(texture);
  Window.SetModified(0);
  EXPECT_EQ(Element->ApplyPropertyPage(Element->TexturePage, 0), 0);
  EXPECT_EQ(Window.GetModified(), 1);
  EXPECT_FLOAT_EQ(Element->FillColor1[1], 1.0f);
  // Red is the low byte of 0x0000FF, so it lands in component 0; 0x00FF00 above is green and lands
  // in component 1.
  EXPECT_FLOAT_EQ(Element->FillColor2[0], 1.0f);
  EXPECT_FLOAT_EQ(Element->FillColor2[1], 0.0f);
  EXPECT_EQ(Element->FillStyle, 21);
  EXPECT_EQ(Element->TextureMapping, 0);
  EXPECT_EQ(Chart->TexturesOff, 1);
  EXPECT_EQ(Element->AfterCalls, 1);

  // Texture only: both colours white.
  texture.Mode = kTextureModeTexture;
  static_cast<CTexturePage*>(Element->TexturePage)->SetData(texture);
  EXPECT_EQ(Element->ApplyPropertyPage(Element->TexturePage, 0), 0);
  EXPECT_EQ(Element->FillWithColor, 0);
  EXPECT_FLOAT_EQ(Element->FillColor1[0], 1.0f);
  EXPECT_FLOAT_EQ(Element->FillColor2[2], 1.0f);

  // A refusing hook stops the apply before anything changes.
  Element->RefuseCode = 41;
  // Differs from the 21 applied earlier, so a value that slipped through in spite of the refusal
  // would be noticed.
  texture.FillStyle = 2;
  static_cast<CTexturePage*>(Element->TexturePage)->SetData(texture);
  // The hook's own code is returned as it is, which lets the caller tell the reason.
  EXPECT_EQ(Element->ApplyPropertyPage(Element->TexturePage, 0), 41);
  EXPECT_EQ(Element->FillStyle, 21);

  LightPageData light;
  light.Direction[0] = 0.0f;
  light.Direction[1] = 0.0f;
  light.Direction[2] = -1.0f;
  light.Diffuse[1] = 0.9f;
  light.LightDisabled = 1;
  Chart->LightPosition[3] = 0.5f;
  static_cast<CLightPage*>(Element->LightPage)->SetData(light);
  EXPECT_EQ(Element->ApplyPropertyPage(Element->LightPage, 0), 0);
  // The reverse of filling the page: the direction (0, 0, -1) is negated again and puts the light
  // at (0, 0, 1).
  EXPECT_FLOAT_EQ(Chart->LightPosition[2], 1.0f);
  EXPECT_FLOAT_EQ(Chart->LightPosition[3], 0.5f);  // w stays
  EXPECT_FLOAT_EQ(Chart->LightDiffuse[1], 0.9f);
  EXPECT_EQ(Chart->LightingOff, 1);

  LinePatternPageData line;
  line.Flags[0] = line.Flags[15] = 1;
  line.Color = 0xFF0000;  // blue
  line.Width = 3.0f;
  line.Factor = 4;
  static_cast<CLinePatternPage*>(Element->LinePatternPage)->SetData(line);
  EXPECT_EQ(Element->ApplyPropertyPage(Element->LinePatternPage, 0), 0);
  // Flags 0 and 15 set the lowest and the highest of 16 bits, which gives 0x8001.
  EXPECT_EQ(Element->LinePattern, 0x8001);
  EXPECT_FLOAT_EQ(Element->LineColor[2], 1.0f);
  EXPECT_FLOAT_EQ(Element->LineWidth, 3.0f);
  EXPECT_EQ(Element->LineFactor, 4);

  auto* scenePage = static_cast<CScenePage*>(Element->ScenePage);
  scenePage->SetData(-0.5f, 0.25f, 0.1f);
  // The expected angles are taken from the page and not from the arguments above, so the check
  // follows whatever form the page keeps them in.
  const ScenePageData angles = scenePage->GetData();
  EXPECT_EQ(Element->ApplyPropertyPage(scenePage, 0), 0);
  // The factor turns radians back into degrees, and x changes its sign again: an A of -0.5 gives a
  // RotationX of about 28.6.
  EXPECT_NEAR(Chart->RotationX, -angles.A * 57.295826f, 1e-3);
  EXPECT_NEAR(Chart->RotationY, angles.B * 57.295826f, 1e-3);
  EXPECT_NEAR(Chart->RotationZ, angles.C * 57.295826f, 1e-3);
}

TEST_F(ElementPagesTest, SizeMovePageStepsAtOnceOnly) {
  Element->RelRect = {0.25, 0.5, 0.5, 0.25};
  Element->PlaceInParent(Chart->PixelRect);
  Element->AddPropertyPages(&Sheet);
  auto* page = static_cast<CSizeMovePage*>(Element->SizeMovePage);
  page->SetData(MoveSizeStep{0, 10, kMoveSizeMove, 4, kMoveTargetElement, 0});
  EXPECT_EQ(Element->ApplyPropertyPage(page, 0), 0);  // OK brings nothing
  EXPECT_EQ(Element->PixelRect, (PixelRectangle{100, 75, 200, 150}));
  // With the second argument 1 the step is carried out: direction 4 in move mode takes top and
  // bottom down by 10, from 75 and 150 to 85 and 160.
  EXPECT_EQ(Element->ApplyPropertyPage(page, 1), 0);
  EXPECT_EQ(Element->PixelRect, (PixelRectangle{100, 85, 200, 160}));
}

}  // namespace

namespace {

TEST_F(ElementTest, PropertiesRunTheSheetWithTheElementsPagesAndReleaseThem) {
  CHeadlessSheetHost sheetHost;
  // Stores the address of a local object in a global, so it must be cleared again before this test
  // ends.
  SetSheetHost(&sheetHost);
  auto* element = Add<ShadeElement>(kClassStaticNotesElement);
  element->TexturePageOn = element->LinePatternPageOn = element->ScenePageOn = 1;
  // Page 1 is the second tab, since the three pages switched on are texture, line patterns and
  // scene. The change is only scripted here and happens once the menu choice has opened the sheet;
  // OK then applies it.
  sheetHost.ScriptChangeAs<CLinePatternPage>(1, [](CLinePatternPage& page) {
    LinePatternPageData data = page.GetData();
    data.Factor = 7;
    page.SetData(data);
  });
  sheetHost.ScriptOk();
  Host.ScriptMenuChoices({MenuChoice::ItemText("Properties")});
  element->ShowContextMenu(0, 0);
  SetSheetHost(nullptr);

  EXPECT_EQ(sheetHost.Captions(), std::vector<std::string>{"Shade"});
  EXPECT_EQ(sheetHost.Tabs(), (std::vector<std::string>{"Texture", "Line patterns", "Scene"}));
  EXPECT_EQ(element->LineFactor, 7);
  EXPECT_EQ(Window.GetModified(), 1);
  // The element has let go of its pages after the sheet closed, so opening the properties again
  // builds new ones. The factor of 7 was taken over before that.
  EXPECT_EQ(element->TexturePage, nullptr);
  EXPECT_EQ(element->LinePatternPage, nullptr);
  EXPECT_EQ(element->ScenePage, nullptr);
}

}  // namespace
