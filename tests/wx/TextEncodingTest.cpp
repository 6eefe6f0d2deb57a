// Text typed into the editor's boxes reaches the chart in the Western code page (Windows-1252) the
// chart and its templates keep; a character the code page lacks is refused with a message.
#include <gtk/gtk.h>

#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/msgdlg.h>
#include <wx/propdlg.h>
#include <wx/textctrl.h>

#include "EditorFrameFixture.h"
#include "GuiTestEnvironment.h"
#include "chart/Chart.h"
#include "core/ClassIds.h"
#include "core/Element.h"
#include "model/DataSource.h"
#include "series/SeriesGroup.h"
#include "pages/PropertySheet.h"
#include "pages/TextFontPages.h"
#include "platform/wx/WxDialogHost.h"
#include "platform/wx/WxSheetHost.h"

using guitest::Pump;
using guitest::PumpUntil;

namespace {

class TextEncodingTest : public EditorFrameFixture {
 protected:
  static CElement* FindTitle(CElementGroup& group) {
    for (CElement* element : group.ElementItems())
      if (element->IsKindOf(kClassTitleElement)) return element;
    for (CElementGroup* sub : group.SubGroupItems())
      if (CElement* found = FindTitle(*sub)) return found;
    return nullptr;
  }
  CElement* Title() { return FindTitle(*Window()->FirstChart()); }
  std::string ChartTitle() {
    char title[256] = "";
    Window()->FirstChart()->FirstSeriesGroup()->GetDataSource()->GetTitle(title, sizeof title);
    return title;
  }
};

// The message box shown now (GTK's own dialog): its text, and closed with OK.
std::string CloseMessageBox() {
  std::string text;
  GList* windows = gtk_window_list_toplevels();
  for (GList* node = windows; node != nullptr; node = node->next) {
    auto* window = static_cast<GtkWidget*>(node->data);
    if (!GTK_IS_MESSAGE_DIALOG(window) || !gtk_widget_get_visible(window)) continue;
    gchar* message = nullptr;
    g_object_get(window, "text", &message, nullptr);
    text = message != nullptr ? message : "";
    g_free(message);
    gtk_dialog_response(GTK_DIALOG(window), GTK_RESPONSE_OK);
    break;
  }
  g_list_free(windows);
  return text;
}

TEST_F(TextEncodingTest, TitleTypedWithAccentsReachesTheChartInTheWesternCodePage) {
  CElement* title = Title();
  ASSERT_NE(title, nullptr);
  CWxSheetHost& sheets = *Frame->SheetHostOf();
  std::string typed, afterRefusal, message, shownBack;
  auto poll = std::make_shared<std::function<void()>>();
  *poll = [&, poll] {
    if (sheets.RunningDialog() == nullptr || sheets.PageHost(0) == nullptr) {
      guitest::WhenModal(100, *poll);
      return;
    }
    Pump(300);
    CWxDialogHost& page = *sheets.PageHost(0);
    auto* edit = static_cast<wxTextCtrl*>(page.ControlWindow(kFontPageTextBox));
    edit->SetFocus();
    edit->SelectAll();
    // As the toolkit hands over typed or pasted text.
    edit->WriteText(wxString::FromUTF8("Sales \xE2\x82\xAC \xC3\xBCmlaut"));  // "Sales € ümlaut"
    Pump(100);
    typed = page.GetText(kFontPageTextBox);

    // "ā" (a with macron) and a CJK character are not in the code page.
    for (const char* foreign : {"\xC4\x81", "\xE4\xB8\xAD"}) {
      std::string shown;
      auto close = std::make_shared<std::function<void()>>();
      *close = [&shown, close] {
        shown = CloseMessageBox();
        if (shown.empty()) guitest::WhenModal(100, *close);
      };
      guitest::WhenModal(300, *close);
      edit->SetInsertionPointEnd();
      edit->WriteText(wxString::FromUTF8(foreign));
      PumpUntil([&] { return !shown.empty(); }, 3000);
      message += shown + "|";
      *close = nullptr;
    }
    afterRefusal = page.GetText(kFontPageTextBox);
    shownBack = edit->GetValue().utf8_string();
    *poll = nullptr;
    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    sheets.RunningDialog()->GetEventHandler()->ProcessEvent(ok);
  };
  guitest::WhenModal(200, *poll);
  CPropertySheet sheet(Window()->Host());
  RunPropertySheet(*title, sheet);

  EXPECT_EQ(typed, "Sales \x80 \xFCmlaut");
  EXPECT_EQ(afterRefusal, typed);
  EXPECT_EQ(shownBack, "Sales \xE2\x82\xAC \xC3\xBCmlaut");
  EXPECT_NE(message.find("\xC4\x81"), std::string::npos) << message;  // the message names it
  EXPECT_NE(message.find("\xE4\xB8\xAD"), std::string::npos) << message;
  EXPECT_EQ(ChartTitle(), "Sales \x80 \xFCmlaut");
}

}  // namespace
