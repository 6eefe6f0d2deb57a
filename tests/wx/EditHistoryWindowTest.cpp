// Undo in the real window: a bar given a texture on its sheet, then Ctrl+Z from the keyboard, and
// the screen shows the bar as it was; the Edit menu names the step.
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>
#include <wx/bookctrl.h>
#include <wx/menu.h>
#include <wx/propdlg.h>
#include <wx/uiaction.h>

#include "EditorFrameFixture.h"
#include "GuiTestEnvironment.h"
#include "app/CommandIds.h"
#include "chart/ChartWindow.h"
#include "core/ClassIds.h"
#include "core/Element.h"
#include "pages/TexturePage.h"
#include "platform/wx/MainFrame.h"
#include "platform/wx/WxDialogHost.h"
#include "platform/wx/WxSheetHost.h"
#include "render/BmpWriter.h"
#include "resources/MainMenu.h"

using guitest::Pump;
using guitest::PumpUntil;
using guitest::ScreenOfClient;

namespace {

// Pixels whose channels all lie within tolerance of the other picture's.
long DifferingPixels(const wxImage& a, const wxImage& b, int tolerance) {
  // Pictures of different sizes give -1, which fails both the "more than 200" and the "exactly 0"
  // checks below, so a resized window can't pass for a match.
  if (a.GetWidth() != b.GetWidth() || a.GetHeight() != b.GetHeight()) return -1;
  const long count = static_cast<long>(a.GetWidth()) * a.GetHeight();
  long differing = 0;
  for (long i = 0; i < count; ++i)
    for (int c = 0; c < 3; ++c)
      if (std::abs(a.GetData()[3 * i + c] - b.GetData()[3 * i + c]) > tolerance) {
        ++differing;
        // One channel beyond the tolerance is enough, and the pixel is counted once however many
        // channels differ.
        break;
      }
  return differing;
}

class EditHistoryWindowTest : public EditorFrameFixture {
 protected:
  // Picks on a 16-pixel grid, row by row, over the left half of the canvas from a quarter of the
  // way down. The first hit wins; x and y stay untouched when it returns false.
  bool FindBar(int& x, int& y) {
    const wxSize size = Frame->Canvas()->GetClientSize();
    for (int py = size.y / 4; py < size.y; py += 16)
      for (int px = 16; px < size.x / 2; px += 16) {
        CElement* element = Window()->FindElementAt(px, py, kPickSelect);
        if (element != nullptr && element->IsKindOf(kClass3DBarDataElement)) {
          x = px;
          y = py;
          Window()->SetSelectedElement(nullptr);
          return true;
        }
      }
    return false;
  }
  wxImage PaintedScreen() {
    // Refresh only marks the canvas as needing a repaint; Update paints it at once, and the pump
    // leaves time for the result to reach the screen before it is read.
    Frame->Canvas()->Refresh(false);
    Frame->Canvas()->Update();
    Pump(300);
    return ScreenOfClient(Frame->Canvas());
  }
  std::string EditItemLabel(int command) {
    // The menus are brought up to date first, so the label reflects the latest step. The label
    // text comes without mnemonic or shortcut, and "?" for a missing item matches no expected
    // label.
    Frame->UpdateMenus();
    wxMenuItem* item = Frame->GetMenuBar()->FindItem(CMainFrame::MenuIdOf(command));
    return item != nullptr ? item->GetItemLabelText().ToStdString() : "?";
  }
};

TEST_F(EditHistoryWindowTest, CtrlZTakesTheBarsTextureBack) {
  // A picture of red and blue stripes in the textures directory.
  RgbImage stripes;
  stripes.Width = stripes.Height = 64;
  stripes.Pixels.resize(64 * 64 * 3);
  // i / 64 is the row: rows 0 to 7 of every 16 set byte 0 of the pixel, rows 8 to 15 byte 2. Pixel
  // 512 starts row 8, so byte 3 * 512 + 2 = 1538 becomes 255.
  for (int i = 0; i < 64 * 64; ++i) stripes.Pixels[3 * i + ((i / 64) % 16 < 8 ? 0 : 2)] = 255;
  ASSERT_TRUE(SaveBitmapFile(stripes, (Dir.Path() + "/Textures/stripes.bmp").c_str(), 24));

  int x = 0, y = 0;
  ASSERT_TRUE(FindBar(x, y));
  const wxImage before = PaintedScreen();
  EXPECT_EQ(EditItemLabel(kCmdUndo), "Undo");
  EXPECT_FALSE(Frame->GetMenuBar()->IsEnabled(CMainFrame::MenuIdOf(kCmdUndo)));

  // The bar's sheet: the "Texture" tab, "Texture" mode, the striped picture, OK.
  bool chosen = false, ran = false;
  // Scheduled before the double-click because it has to act while the sheet is open. It writes to
  // locals by reference, so the test must wait for it to run.
  guitest::WhenModal(700, [&] {
    // Set ahead of the dialog check, so if no sheet is found the wait below can still end and the
    // test fails on chosen.
    ran = true;
    wxPropertySheetDialog* dialog = Frame->SheetHostOf()->RunningDialog();
    if (dialog == nullptr) return;
    wxBookCtrlBase* book = dialog->GetBookCtrl();
    for (size_t i = 0; i < book->GetPageCount(); ++i) {
      if (book->GetPageText(i) != "Texture") continue;
      book->SetSelection(i);
      Pump(300);
      CWxDialogHost* host = Frame->SheetHostOf()->PageHost(static_cast<int>(i));
      if (host == nullptr) break;
      wxWindow* radio = host->ControlWindow(kTextureModeTextureRadio);
      Simulator.MouseMove(radio->ClientToScreen(wxPoint(6, radio->GetClientSize().y / 2)));
      Pump(100);
      Simulator.MouseClick();
      Pump(300);
      host->ListSelect(kTextureList, 0);
      // The fixture creates the textures directory empty, so the stripes must be the only entry.
      chosen = host->ListCount(kTextureList) == 1;
    }
    // Sent after the loop, so the sheet is closed even when the tab or its host was not found.
    wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
    dialog->GetEventHandler()->ProcessEvent(ok);
  });
  Simulator.MouseMove(ScreenPoint(x, y));
  Pump(100);
  Simulator.MouseDblClick();
  ASSERT_TRUE(
      PumpUntil([&] { return ran && Frame->SheetHostOf()->RunningDialog() == nullptr; }, 8000));
  ASSERT_TRUE(chosen) << "the texture list did not offer the picture";
  const wxImage textured = PaintedScreen();
  // The wide tolerance of 8 ignores slight drawing differences; over 200 changed pixels must
  // remain.
  ASSERT_GT(DifferingPixels(textured, before, 8), 200) << "the bar did not take the texture";
  EXPECT_EQ(EditItemLabel(kCmdUndo), "Undo Texture");

  Frame->Raise();
  // The shortcut is typed as a real key press, so the frame must be in front and the canvas
  // focused after the sheet has closed.
  Frame->Canvas()->SetFocus();
  Pump(300);
  Simulator.Char('z', wxMOD_CONTROL);
  // Undoing the only step returns the chart to its unmodified state, which serves as the sign that
  // the key was handled.
  ASSERT_TRUE(PumpUntil([&] { return !Window()->GetModified(); }, 3000));
  EXPECT_EQ(DifferingPixels(PaintedScreen(), before, 2), 0) << "the bar is not drawn as before";
  EXPECT_EQ(EditItemLabel(kCmdRedo), "Redo Texture");
  EXPECT_EQ(EditItemLabel(kCmdUndo), "Undo");

  Simulator.Char('y', wxMOD_CONTROL);
  ASSERT_TRUE(PumpUntil([&] { return Window()->GetModified() != 0; }, 3000));
  EXPECT_EQ(DifferingPixels(PaintedScreen(), textured, 2), 0);
}

// The New menu offers a chart of each of the eleven types.
TEST(MainMenuTable, NewOffersElevenChartTypes) {
  int depth = 0, items = 0;
  bool inNew = false;
  for (const MenuResourceEntry& entry : kMainMenu) {
    if (entry.Kind == MenuEntryKind::Popup) {
      ++depth;
      if (std::string(entry.Text) == "&New ...") inNew = true;
    } else if (entry.Kind == MenuEntryKind::EndPopup) {
      --depth;
      // Any popup end stops the counting, so only items ahead of the first one after "&New ..."
      // count.
      inNew = false;
    } else if (inNew && entry.Kind == MenuEntryKind::Item) {
      ++items;
    }
  }
  EXPECT_EQ(items, 11);
  // A depth of zero means that the table has as many popup ends as popups.
  EXPECT_EQ(depth, 0);
}

}  // namespace
