// What a person meets with the keyboard and the eye in the editor's dialogs: where the focus goes,
// which keys reach what, how controls look.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/uiaction.h>

#include "EditorFrameFixture.h"
#include "GuiTestEnvironment.h"
#include "app/Application.h"
#include "chart/Chart.h"
#include "core/Element.h"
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

class FocusAndAppearanceTest : public EditorFrameFixture {};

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

}  // namespace
