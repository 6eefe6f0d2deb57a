// What a person meets with the keyboard and the eye in the editor's dialogs: where the focus goes,
// which keys reach what, how controls look.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/uiaction.h>

#include "EditorFrameFixture.h"
#include "GuiTestEnvironment.h"
#include "resources/MainMenu.h"

using guitest::Pump;
using guitest::PumpUntil;

namespace {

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

}  // namespace
