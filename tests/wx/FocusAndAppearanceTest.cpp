// What a person meets with the keyboard and the eye in the editor's dialogs: where the focus goes,
// which keys reach what, how controls look.
#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/uiaction.h>

#include <wx/bookctrl.h>
#include <wx/propdlg.h>

#include "EditorFrameFixture.h"
#include "GuiTestEnvironment.h"
#include "app/Application.h"
#include "chart/Chart.h"
#include "core/Element.h"
#include "pages/ColorGradientDialog.h"
#include "pages/LightPage.h"
#include "pages/PageOwner.h"
#include "pages/PropertySheet.h"
#include "pages/TextFontPages.h"
#include "pages/TexturePage.h"
#include "platform/wx/WxDialogHost.h"
#include "platform/wx/WxSheetHost.h"

using guitest::Pump;
using guitest::PumpUntil;

namespace {

constexpr int kLegendTypeId = 33;

// The title of the modal dialog shown now, closed; empty when none shows.
std::string CloseModalDialog() {
  for (auto node = wxTopLevelWindows.GetLast(); node != nullptr; node = node->GetPrevious()) {
    auto* dialog = dynamic_cast<wxDialog*>(node->GetData());
    if (dialog != nullptr && dialog->IsModal() && dialog->IsShown()) {
      const std::string title = dialog->GetTitle().utf8_string();
      dialog->EndModal(wxID_CANCEL);
      return title;
    }
  }
  return {};
}

class FakeOwner : public IPageOwner {
 public:
  int ApplyPropertyPage(CPropertyPage*, int) override { return 0; }
  void AddPropertyPages(CPropertySheet*) override {}
  void ReleasePropertyPages() override {}
  void GetName(char* buffer, size_t max) const override { CopyPageText(buffer, max, "Element"); }
};

// Share of a window's pixels on the screen that are clearly coloured (not grey).
double ColouredShare(wxWindow* window) {
  const wxImage shot = guitest::ScreenOfClient(window);
  long coloured = 0;
  const long count = static_cast<long>(shot.GetWidth()) * shot.GetHeight();
  for (int y = 0; y < shot.GetHeight(); ++y)
    for (int x = 0; x < shot.GetWidth(); ++x) {
      const int r = shot.GetRed(x, y), g = shot.GetGreen(x, y), b = shot.GetBlue(x, y);
      coloured += std::max({r, g, b}) - std::min({r, g, b}) > 60 ? 1 : 0;
    }
  return count > 0 ? static_cast<double>(coloured) / count : 0.0;
}

class FocusAndAppearanceTest : public EditorFrameFixture {
 protected:
  // Runs action inside the next modal dialog once find() sees it (polling), after a short settle.
  void WhenShown(std::function<bool()> find, std::function<void()> action) {
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [this, find, action, poll] {
      if (!find()) {
        guitest::WhenModal(100, *poll);
        return;
      }
      Pump(400);
      action();
      *poll = nullptr;
    };
    guitest::WhenModal(200, *poll);
  }
  // Tab (or Shift+Tab) once, as a person presses it.
  void Tab(bool back = false) {
    Simulator.Char(WXK_TAB, back ? wxMOD_SHIFT : wxMOD_NONE);
    Pump(150);
  }
};

TEST_F(FocusAndAppearanceTest, AltQuestionMarkAndAltSlashOpenAbout) {
  // As typed on the tests' US keyboard: '?' is Shift with the '/' key.
  for (const int modifiers : {int{wxMOD_ALT | wxMOD_SHIFT}, int{wxMOD_ALT}}) {
    std::string shown = "-";
    guitest::WhenModal(600, [&] { shown = CloseModalDialog(); });
    Frame->Raise();
    Frame->Canvas()->SetFocus();
    Pump(100);
    Simulator.Char('/', modifiers);
    ASSERT_TRUE(PumpUntil([&] { return shown != "-"; }, 3000));
    EXPECT_EQ(shown, kAppTitle) << (modifiers == wxMOD_ALT ? "Alt+/" : "Alt+?");
    Pump(200);
  }
}

TEST_F(FocusAndAppearanceTest, ArrowKeysRotateTheChartRightAfterAPropertySheetCloses) {
  CChartObject* found = nullptr;
  ASSERT_TRUE(Window()->FirstChart()->FindInChart(kLegendTypeId, 0, found));
  const PixelRectangle rect = static_cast<CElement*>(found)->GetPixelRect();
  bool shown = false;
  std::function<void()> closeSheet = [&] {
    if (Frame->SheetHostOf()->RunningDialog() == nullptr) {
      guitest::WhenModal(100, closeSheet);
      return;
    }
    shown = true;
    Pump(300);
    Simulator.Char(WXK_ESCAPE);
  };
  guitest::WhenModal(300, closeSheet);
  Simulator.MouseMove(ScreenPoint((rect.Left + rect.Right) / 2, (rect.Top + rect.Bottom) / 2));
  Pump(100);
  Simulator.MouseDblClick();
  ASSERT_TRUE(PumpUntil([&] { return shown && Frame->SheetHostOf()->RunningDialog() == nullptr; }, 4000));
  Pump(300);

  EXPECT_EQ(wxWindow::FindFocus(), Frame->Canvas());
  float x0 = 0, y0 = 0, z0 = 0;
  Window()->FirstChart()->GetRotation(x0, y0, z0);
  Simulator.Char(WXK_RIGHT);
  Pump(400);
  float x1 = 0, y1 = 0, z1 = 0;
  Window()->FirstChart()->GetRotation(x1, y1, z1);
  EXPECT_TRUE(x1 != x0 || y1 != y0 || z1 != z0) << "the arrow key did not reach the chart";
}

// Tab and Shift+Tab always move the focus (the Light page's arrow buttons take the arrow keys
// only), a disabled thumbnail list is greyed, and the page's edit box shows text in the dialog's
// own font. Then the colour-and-gradient dialog: Tab visits its controls in the order of the
// layout, with no invisible stop and no control that keeps the focus.
TEST_F(FocusAndAppearanceTest, TabMovesThroughEveryDialogAndControlsLookAsTheyShould) {
  const std::string textures = Dir.Path() + "/Textures";
  wxImage blue(64, 64);
  blue.SetRGB(wxRect(0, 0, 64, 64), 30, 60, 220);
  ASSERT_TRUE(blue.SaveFile(textures + "/blue.bmp", wxBITMAP_TYPE_BMP));

  CTextFontPage fontPage("Title");
  fontPage.SetData(TextPageData{});
  CLightPage lightPage;
  lightPage.SetData(LightPageData{});
  CTexturePage texturePage;
  TexturePageData textureData;
  textureData.Mode = kTextureModeNone;
  texturePage.SetData(textureData);
  texturePage.SetTexturesDirectory(textures);
  CPropertySheet sheet;
  ASSERT_EQ(sheet.AddPage(&fontPage), 0);
  ASSERT_EQ(sheet.AddPage(&lightPage), 0);
  ASSERT_EQ(sheet.AddPage(&texturePage), 0);

  CWxSheetHost& sheets = *Frame->SheetHostOf();
  bool ran = false;
  WhenShown([&] { return sheets.RunningDialog() != nullptr && sheets.PageHost(0) != nullptr; }, [&] {
    ran = true;
    wxBookCtrlBase* book = sheets.RunningDialog()->GetBookCtrl();

    // The edit box in the dialog's font, as its label.
    CWxDialogHost& font = *sheets.PageHost(0);
    const wxFont edit = font.ControlWindow(kFontPageTextBox)->GetFont();
    const wxFont dialog = font.Panel()->GetFont();
    EXPECT_EQ(edit.GetPointSize(), dialog.GetPointSize());
    EXPECT_EQ(edit.GetFaceName(), dialog.GetFaceName());

    // Tab leaves an arrow button forwards and Shift+Tab comes back to it.
    book->SetSelection(1);
    Pump(300);
    CWxDialogHost& light = *sheets.PageHost(1);
    light.ControlWindow(kLightMiddleRight)->SetFocus();
    Pump(150);
    ASSERT_EQ(light.FocusedControl(), kLightMiddleRight);
    Tab();
    EXPECT_NE(light.FocusedControl(), kLightMiddleRight) << "Tab was kept by the arrow button";
    Tab(true);
    EXPECT_EQ(light.FocusedControl(), kLightMiddleRight) << "Shift+Tab did not come back";

    // Without a texture the thumbnails are greyed; with one they show their colours.
    book->SetSelection(2);
    Pump(400);
    CWxDialogHost& texture = *sheets.PageHost(2);
    wxWindow* list = texture.ControlWindow(kTextureList);
    ASSERT_FALSE(list->IsEnabled());
    EXPECT_LT(ColouredShare(list), 0.02);
    Simulator.MouseMove(list->GetParent()->ClientToScreen(
        texture.ControlWindow(kTextureModeTextureRadio)->GetRect().GetLeftTop() + wxPoint(6, 6)));
    Pump(100);
    Simulator.MouseClick();
    ASSERT_TRUE(PumpUntil([&] { return list->IsEnabled(); }, 2000));
    Pump(300);
    EXPECT_GT(ColouredShare(list), 0.08);  // one thumbnail in a long list

    wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
    sheets.RunningDialog()->GetEventHandler()->ProcessEvent(cancel);
  });
  FakeOwner owner;
  sheet.DoModal("Element", &owner);
  EXPECT_TRUE(ran);

  // The colour-and-gradient dialog, from its OK button all the way round.
  auto* runner = dynamic_cast<CWxDialogRunner*>(&DialogRunner());
  ASSERT_NE(runner, nullptr);
  std::vector<int> visited;
  WhenShown([&] { return runner->RunningHost() != nullptr; }, [&] {
    CWxDialogHost& host = *runner->RunningHost();
    host.ControlWindow(kGradientOkButton)->SetFocus();
    Pump(150);
    for (int i = 0; i < 30; ++i) {
      Tab();
      visited.push_back(host.FocusedControl());
      if (visited.back() == kGradientOkButton) break;
    }
    host.EndDialog(0);
  });
  CColorGradientDialog colours;
  colours.GradientSwitch = 1;
  colours.Shading = 1;
  colours.Variant = 1;
  colours.DoModal(nullptr);

  ASSERT_FALSE(visited.empty());
  EXPECT_EQ(visited.back(), kGradientOkButton) << "the focus never came round";
  // Template order is the layout's: top to bottom in the left column, the fill styles on the
  // right, the buttons below.
  const DialogTemplate& layout = CColorGradientDialog::Template();
  auto place = [&](int id) {
    for (size_t i = 0; i < layout.Controls.size(); ++i)
      if (layout.Controls[i].Id == id) return static_cast<int>(i);
    return -1;
  };
  std::string order;
  for (int id : visited) order += std::to_string(id) + " ";
  ASSERT_GE(visited.size(), 6u) << order;
  EXPECT_EQ(visited[0], kGradientCancelButton) << order;
  EXPECT_EQ(visited[1], kGradientHelpButton) << order;
  for (size_t i = 2; i < visited.size(); ++i) {
    EXPECT_GE(place(visited[i]), 0) << "an invisible stop: " << order;
    if (i > 2 && visited[i] != kGradientOkButton)
      EXPECT_GT(place(visited[i]), place(visited[i - 1])) << order;
  }
  for (int id : {kGradientColor1Button, kGradientColor2Button, kVariantPreview1})
    EXPECT_NE(std::find(visited.begin(), visited.end(), id), visited.end()) << id << ": " << order;
}

}  // namespace
