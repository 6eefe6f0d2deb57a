/*
 * Plays scripted user steps against a property sheet on a headless host and checks what reaches
 * the edited element, what the user is shown and how the sheet ends. Steps are queued before
 * DoModal, which plays them and returns once the sheet closes, so checks on a run follow the call.
 * The fixture's owner creates and frees the pages and logs the data a page holds when it is
 * applied. Tests outside the fixture install a host of their own or none, and cover page limits,
 * lifetimes and the registry of window objects.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/Errors.h"
#include "pages/BarPage.h"
#include "pages/PageOwner.h"
#include "pages/PropertySheet.h"
#include "pages/SizeMovePage.h"
#include "pages/SpherePage.h"
#include "pages/TexturePage.h"
#include "platform/headless/HeadlessSheetHost.h"

namespace {

using Close = CHeadlessSheetHost::CloseKind;
using Titles = std::vector<std::string>;

// A bar page whose validation on leaving can be made to fail, as an invalid field would.
class CCheckedBarPage : public CBarPage {
 public:
  using CBarPage::CBarPage;
  // Counts before answering, so a refused attempt to leave is counted too. Returning false keeps
  // this page in front: the sheet then neither switches tabs nor carries out Apply or OK.
  bool OnKillActive() override {
    ++KillActiveCount;
    return Valid;
  }
  void OnInitDialog() override { ++InitCount; }
  bool Valid = true;
  int KillActiveCount = 0;
  int InitCount = 0;
};

// The element edited by the sheet: records every page handed to it with the data it read.
class FakeOwner : public IPageOwner {
 public:
  struct Applied {
    CPropertyPage* Page;
    int Apply;
    int Points;  // bar pages: NumberOfPoints; sphere: Slices; else 0
  };

  // Matching the pointer first makes the cast valid, since Bar1 and Bar2 only hold bar pages. The
  // entry is written before the result is chosen, so a page that fails leaves a log entry as well.
  int ApplyPropertyPage(CPropertyPage* page, int apply) override {
    int points = 0;
    if (page == Bar1 || page == Bar2) points = static_cast<CBarPage*>(page)->GetData().NumberOfPoints;
    if (page == Sphere) points = Sphere->GetData().Slices;
    Log.push_back({page, apply, points});
    return page == FailingPage ? FailCode : 0;
  }
  void OnPageChanged(CPropertyPage* page) override { Changed.push_back(page); }
  // The order of the AddPage calls fixes the tab indices used by the scripts: 0 is Bars, 1 is
  // Sphere and 2 is More bars. The pages stay owned here and have to be freed by
  // ReleasePropertyPages.
  void AddPropertyPages(CPropertySheet* sheet) override {
    Bar1 = new CCheckedBarPage("Bars");
    Sphere = new CSpherePage("Sphere");
    Sphere->SetData({1.0f, 20, 20});
    Bar2 = new CCheckedBarPage("More bars");
    sheet->AddPage(Bar1);
    sheet->AddPage(Sphere);
    sheet->AddPage(Bar2);
  }
  // Deleting a page takes it out of its sheet. The pointers are cleared because ApplyPropertyPage
  // compares against them, and deleting null is harmless, so a call without pages only raises
  // Released.
  void ReleasePropertyPages() override {
    delete Bar1;
    delete Sphere;
    delete Bar2;
    Bar1 = Bar2 = nullptr;
    Sphere = nullptr;
    ++Released;
  }
  void GetName(char* buffer, size_t max) const override { CopyPageText(buffer, max, "Bar - 2"); }

  CCheckedBarPage* Bar1 = nullptr;
  CSpherePage* Sphere = nullptr;
  CCheckedBarPage* Bar2 = nullptr;
  CPropertyPage* FailingPage = nullptr;
  int FailCode = ERR_INVALID_PARAMETER;
  std::vector<Applied> Log;
  std::vector<CPropertyPage*> Changed;
  int Released = 0;
};

class PropertySheetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetSheetHost(&Host);
    Owner.AddPropertyPages(&Sheet);
  }
  // Runs before the members are destroyed, so Sheet still exists when the pages are deleted and
  // leave it. The host is taken out first, before Host itself goes away.
  void TearDown() override {
    SetSheetHost(nullptr);
    Owner.ReleasePropertyPages();
  }
  // Sets a sphere's slices on the sheet's second page, as typing into it would.
  void EditSphere(int slices) {
    // The lambda runs later, inside DoModal, so slices is captured by value. The step brings page
    // 1 to the front and leaves it marked as modified.
    Host.ScriptChangeAs<CSpherePage>(1, [slices](CSpherePage& page) {
      SpherePageData data = page.GetData();
      data.Slices = slices;
      page.SetData(data);
    });
  }

  CHeadlessSheetHost Host;
  FakeOwner Owner;
  CPropertySheet Sheet;
};

TEST_F(PropertySheetTest, ApplyHandsOnlyTheModifiedPageToTheOwnerAndRedrawsAtOnce) {
  EditSphere(42);
  Host.ScriptApply();
  Host.ScriptCancel();
  EXPECT_EQ(Sheet.DoModal("Bar - 2", &Owner), 1);  // applied, then cancelled: changes were saved

  ASSERT_EQ(Owner.Log.size(), 1u);
  EXPECT_EQ(Owner.Log[0].Page, Owner.Sphere);
  EXPECT_EQ(Owner.Log[0].Apply, 1);
  EXPECT_EQ(Owner.Log[0].Points, 42);
  EXPECT_FALSE(Owner.Sphere->IsModified());
  EXPECT_EQ(Host.ShownTitles(), (Titles{"Bars", "Sphere"}));
  EXPECT_EQ(Host.Tabs(), (Titles{"Bars", "Sphere", "More bars"}));
  EXPECT_EQ(Host.Captions(), (Titles{"Bar - 2"}));
  ASSERT_EQ(Host.StepRecords().size(), 3u);
  EXPECT_TRUE(Host.StepRecords()[0].ApplyEnabledAfter);  // the edit enabled Apply
  EXPECT_FALSE(Host.StepRecords()[1].ApplyEnabledAfter);  // applying disabled it again
  EXPECT_EQ(Host.LastClose(), Close::Cancel);
  EXPECT_EQ(Owner.Bar1->KillActiveCount, 1);  // left for the sphere page
  EXPECT_EQ(Owner.Bar2->InitCount, 0);        // never shown
  EXPECT_EQ(Sheet.GetEditedElement(), nullptr);
}

TEST_F(PropertySheetTest, OkAppliesEveryModifiedPageInTabOrderAndCloses) {
  // The last tab is edited before the second one, so the log order below can only come from the
  // tabs and not from the order of the edits. The third member is NumberOfPoints, logged as 7.
  Host.ScriptChangeAs<CBarPage>(2, [](CBarPage& page) { page.SetData(BarPageData{0, 0, 7, 0}); });
  EditSphere(33);
  Host.ScriptSelectPage(0);  // only looked at: not applied
  Host.ScriptOk();
  Host.ScriptCancel();  // left for a later sheet
  EXPECT_EQ(Sheet.DoModal("Bar - 2", &Owner), 1);

  ASSERT_EQ(Owner.Log.size(), 2u);
  EXPECT_EQ(Owner.Log[0].Page, Owner.Sphere);
  EXPECT_EQ(Owner.Log[0].Points, 33);
  EXPECT_EQ(Owner.Log[1].Page, Owner.Bar2);
  EXPECT_EQ(Owner.Log[1].Points, 7);
  EXPECT_EQ(Owner.Log[0].Apply, 0);  // OK: the chart is redrawn after the sheet closed
  EXPECT_EQ(Owner.Log[1].Apply, 0);
  EXPECT_EQ(Host.LastClose(), Close::Ok);
  // One title for the opening page and one for each of the three steps that switch tabs; OK
  // applies the other pages without bringing them to the front.
  EXPECT_EQ(Host.ShownTitles(), (Titles{"Bars", "More bars", "Sphere", "Bars"}));
  EXPECT_EQ(Host.PendingSteps(), 1u);
}

TEST_F(PropertySheetTest, CancelAppliesNothingAndOkWithoutChangesReportsNone) {
  EditSphere(50);
  Host.ScriptCancel();
  EXPECT_EQ(Sheet.DoModal("Bar - 2", &Owner), 0);
  EXPECT_TRUE(Owner.Log.empty());

  CPropertySheet second;
  CBarPage page;
  ASSERT_EQ(second.AddPage(&page), 0);
  Host.ScriptOk();
  EXPECT_EQ(second.DoModal("Look only", &Owner), 0);
  EXPECT_TRUE(Owner.Log.empty());
  EXPECT_EQ(Host.LastClose(), Close::Ok);
}

TEST_F(PropertySheetTest, AFailingApplyKeepsThePageModifiedShownAndTheSheetOpen) {
  Owner.FailingPage = Owner.Bar1;
  Host.ScriptChangeAs<CBarPage>(0, [](CBarPage& page) { page.SetData(BarPageData{0, 0, 5, 0}); });
  // Gives the sheet a modified page behind the failing one. The single log entry and the sphere's
  // modified flag then prove that OK stopped at Bar1.
  EditSphere(20);
  Host.ScriptOk();  // Bar1 fails: nothing after it is applied, the sheet stays open on Bar1
  Host.ScriptCancel();
  EXPECT_EQ(Sheet.DoModal("Bar - 2", &Owner), 0);

  ASSERT_EQ(Owner.Log.size(), 1u);
  EXPECT_EQ(Owner.Log[0].Page, Owner.Bar1);
  EXPECT_TRUE(Owner.Bar1->IsModified());
  EXPECT_TRUE(Owner.Sphere->IsModified());
  const auto& steps = Host.StepRecords();
  ASSERT_EQ(steps.size(), 4u);
  EXPECT_TRUE(steps[2].OpenAfter);
  EXPECT_TRUE(steps[2].ApplyEnabledAfter);
  EXPECT_EQ(Host.LastClose(), Close::Cancel);
  // The last title comes from the failed OK, which brings the failing page back to the front from
  // the sphere page.
  EXPECT_EQ(Host.ShownTitles(), (Titles{"Bars", "Sphere", "Bars"}));
  ASSERT_EQ(Host.Messages().size(), 1u);
  EXPECT_EQ(Host.Messages()[0].Text, GetErrorString(ERR_INVALID_PARAMETER));
  EXPECT_EQ(Host.Messages()[0].Caption, "Velmar Chart Template Creator");
  EXPECT_EQ(GetLastErrorCode(), ERR_INVALID_PARAMETER);
}

TEST_F(PropertySheetTest, APageThatFailsToApplyAfterAnotherSucceededStillCountsTheFirst) {
  Owner.FailingPage = Owner.Bar2;
  EditSphere(20);
  Host.ScriptChange(2, nullptr);
  Host.ScriptApply();
  Host.ScriptCancel();
  // The sphere page was saved before Bar2 failed, and one saved page is enough for the result 1.
  EXPECT_EQ(Sheet.DoModal("Bar - 2", &Owner), 1);
  ASSERT_EQ(Owner.Log.size(), 2u);
  EXPECT_FALSE(Owner.Sphere->IsModified());
  EXPECT_TRUE(Owner.Bar2->IsModified());
  EXPECT_EQ(Sheet.ActivePage(), -1);  // the sheet has closed
}

TEST_F(PropertySheetTest, AnInvalidPageCannotBeLeftAndStopsOkAndApply) {
  Owner.Bar1->Valid = false;
  Host.ScriptChange(0, nullptr);
  Host.ScriptSelectPage(1);
  Host.ScriptApply();
  Host.ScriptOk();
  Host.ScriptChange(2, nullptr);  // cannot reach another tab either
  EXPECT_EQ(Sheet.DoModal("Bar - 2", &Owner), 0);

  EXPECT_TRUE(Owner.Log.empty());
  const auto& steps = Host.StepRecords();
  // Steps 1 and 4 ask for another tab and do not reach it; step 3 is the OK that leaves the sheet
  // open. With no step left the host ends the run itself, hence ScriptEnded.
  ASSERT_EQ(steps.size(), 5u);
  EXPECT_FALSE(steps[1].Reached);
  EXPECT_TRUE(steps[3].OpenAfter);
  EXPECT_FALSE(steps[4].Reached);
  EXPECT_EQ(Host.LastClose(), Close::ScriptEnded);
  EXPECT_EQ(Host.ShownTitles(), (Titles{"Bars"}));
  EXPECT_EQ(Owner.Sphere->GetData().Slices, 20);  // as the owner gave it
}

TEST_F(PropertySheetTest, ApplyWithNothingModifiedDoesNothing) {
  Host.ScriptApply();
  Host.ScriptOk();
  EXPECT_EQ(Sheet.DoModal("Bar - 2", &Owner), 0);
  EXPECT_TRUE(Owner.Log.empty());
  EXPECT_EQ(Owner.Bar1->KillActiveCount, 1);  // OK still leaves the page; Apply was disabled
}

TEST_F(PropertySheetTest, HelpOpensThePageTopic) {
  SetHelpDirectory("/opt/velmar");
  Host.ScriptSelectPage(1);
  Host.ScriptHelp();
  Host.ScriptCancel();
  Sheet.DoModal("Bar - 2", &Owner);
  SetHelpDirectory("");
  ASSERT_EQ(Host.HelpRequests().size(), 1u);
  EXPECT_EQ(Host.HelpRequests()[0].File, "/opt/velmar/Orvanel.HLP");
  EXPECT_EQ(Host.HelpRequests()[0].Topic, 13);
}

TEST(PropertySheetRunTest, SizeMoveArrowsActAtOnceWithoutMakingThePageModified) {
  CHeadlessSheetHost host;
  SetSheetHost(&host);
  CPropertySheet sheet;
  CSizeMovePage page;
  SizeMovePageData data = page.GetData();
  data.Dx = 5;
  page.SetData(data);
  ASSERT_EQ(sheet.AddPage(&page), 0);

  std::vector<SizeMovePageData> seen;
  // Keeps the page's whole data at each call, since the base log would hold just 0 points for this
  // page. Seen must be set before the run.
  struct Recorder : FakeOwner {
    std::vector<SizeMovePageData>* Seen;
    int ApplyPropertyPage(CPropertyPage* p, int apply) override {
      Seen->push_back(static_cast<CSizeMovePage*>(p)->GetData());
      return FakeOwner::ApplyPropertyPage(p, apply);
    }
  } recorder;
  recorder.Seen = &seen;
  // The first two commands only choose mode and target; the arrow is the one that reaches the
  // owner, hence a single entry holding both choices, Dx 5 and direction 4. The final false stops
  // the script from marking the page modified, so the flag checked below is the page's own doing.
  host.ScriptChangeAs<CSizeMovePage>(
      0,
      [](CSizeMovePage& p) {
        p.OnCommand(kSizeMoveButtonSize);
        p.OnCommand(kSizeMoveButtonChart);
        p.OnCommand(21016);  // bottom arrow
      },
      false);
  host.ScriptOk();
  EXPECT_EQ(sheet.DoModal("Legend", &recorder), 0);  // nothing left to apply on OK
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].Direction, 4);
  EXPECT_EQ(seen[0].Mode, kMoveSizeSize);
  EXPECT_EQ(seen[0].Target, kMoveTargetChart);
  EXPECT_EQ(seen[0].Dx, 5);
  EXPECT_EQ(recorder.Log[0].Apply, 1);
  EXPECT_FALSE(page.IsModified());
  SetSheetHost(nullptr);
}

TEST(PropertySheetRunTest, RunPropertySheetAddsRunsAndReleasesThePages) {
  CHeadlessSheetHost host;
  SetSheetHost(&host);
  FakeOwner owner;
  CPropertySheet sheet;
  host.ScriptOk();
  EXPECT_EQ(RunPropertySheet(owner, sheet), 0);
  EXPECT_EQ(host.Captions(), (Titles{"Bar - 2"}));
  EXPECT_EQ(owner.Released, 1);
  EXPECT_EQ(sheet.GetPageCount(), 0);  // the released pages left the sheet
  SetSheetHost(nullptr);
}

TEST(PropertySheetRunTest, DoModalRefusesWhatCannotRun) {
  FakeOwner owner;
  CPropertySheet sheet;
  EXPECT_EQ(sheet.DoModal("Empty", &owner), -1);  // no page
  CBarPage page;
  ASSERT_EQ(sheet.AddPage(&page), 0);
  EXPECT_EQ(sheet.DoModal("No element", nullptr), -1);
  // The sheet has a page and the call an element by now, so the host is the one thing lacking.
  SetSheetHost(nullptr);
  EXPECT_EQ(sheet.DoModal("No host", &owner), -1);  // nothing can show a sheet
  EXPECT_TRUE(owner.Log.empty());
}

TEST(PropertySheetRunTest, AtMost256PagesAndEachInOneSheet) {
  CPropertySheet sheet;
  std::vector<std::unique_ptr<CBarPage>> pages;
  for (int i = 0; i < CPropertySheet::kMaxPages; ++i) {
    pages.push_back(std::make_unique<CBarPage>());
    ASSERT_EQ(sheet.AddPage(pages.back().get()), 0) << i;
  }
  CBarPage extra;
  EXPECT_EQ(sheet.AddPage(&extra), ERR_INVALID_PARAMETER);
  EXPECT_EQ(sheet.GetPageCount(), 256);
  EXPECT_EQ(sheet.AddPage(nullptr), ERR_NULL_POINTER);

  CPropertySheet other;
  EXPECT_EQ(other.AddPage(pages[0].get()), ERR_INVALID_PARAMETER);  // already in a sheet
  EXPECT_EQ(other.AddPage(&extra), 0);
  // The first page is deleted and the other pointers move down, while the pages themselves keep
  // their addresses, so the sheet's pointers stay valid: 256 - 1 = 255.
  pages.erase(pages.begin());  // a deleted page leaves its sheet
  EXPECT_EQ(sheet.GetPageCount(), 255);
}

TEST(PropertySheetRunTest, APageOutlivingItsSheetIsLeftAlone) {
  auto page = std::make_unique<CTexturePage>();
  {
    // The sheet goes first here and has to clear its page's link to it, or GetSheet would return a
    // dangling pointer.
    CPropertySheet sheet;
    ASSERT_EQ(sheet.AddPage(page.get()), 0);
    EXPECT_EQ(page->GetSheet(), &sheet);
  }
  EXPECT_EQ(page->GetSheet(), nullptr);
  EXPECT_EQ(page->GetEditedElement(), nullptr);
  page->SetModified();  // no sheet to tell
  EXPECT_TRUE(page->IsModified());
}

TEST(WindowObjectRegistryTest, ObjectsEnterOnConstructionAndLeaveOnDestruction) {
  // Counted against a starting value, as other window objects may exist already. Pages and sheets
  // share one registry: a and sheet make 2, b makes 3 until its block ends.
  const int before = WindowObjectCount();
  {
    CBarPage a;
    CPropertySheet sheet;
    EXPECT_EQ(WindowObjectCount(), before + 2);
    {
      CSpherePage b;
      EXPECT_EQ(WindowObjectCount(), before + 3);
    }
    EXPECT_EQ(WindowObjectCount(), before + 2);
  }
  EXPECT_EQ(WindowObjectCount(), before);
  EXPECT_EQ(FindWindowObject(nullptr), nullptr);
}

}  // namespace
