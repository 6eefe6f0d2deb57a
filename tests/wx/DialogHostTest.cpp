// Page controls as real wx controls: a small page shown in a real property sheet and a dialog of
// its own, driven with the real mouse and keyboard (XTest) and checked by what the page was told
// and what the screen shows.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/listbox.h>
#include <wx/propdlg.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "GuiTestEnvironment.h"
#include "pages/PageOwner.h"
#include "pages/PropertyPage.h"
#include "pages/PropertySheet.h"
#include "platform/DialogHost.h"
#include "platform/WindowMessage.h"
#include "platform/wx/WxDialogHost.h"
#include "platform/wx/WxSheetHost.h"

using guitest::Pump;
using guitest::PumpUntil;

namespace {

// Ids of the controls on the test page. kTimer is a timer id and goes to StartTimer, not into the
// template; kEdit also serves the edit box of CTestDialog.
enum {
  kLabel = 100,
  kEdit = 101,
  kDigits = 102,
  kCheck = 103,
  kRadioA = 104,
  kRadioB = 105,
  kList = 106,
  kPicture = 107,
  kArrow = 108,
  kTimer = 7,
};

// Red in the top byte of 0xRRGGBB, which the screen check reads back as 255, 0, 0.
constexpr uint32_t kRed = 0xFF0000;

DialogControl Control(int id, ControlKind kind, const char* text, int x, int y, int w, int h,
                      uint32_t style = 0) {
  DialogControl control;
  control.Id = id;
  control.Kind = kind;
  control.Text = text;
  control.X = x;
  control.Y = y;
  control.Width = w;
  control.Height = h;
  control.Style = style;
  return control;
}

// One call the page received. A, B and C depend on Kind: the selected index in A for "select", the
// key code in A for "key", and the button bits, x and y for "down". They stay 0 for the edit and
// command events.
struct Event {
  std::string Kind;
  int Id = 0;
  std::string Text;  // edit text, or the check states "check,radioA,radioB" at a command
  int A = 0, B = 0, C = 0;
};

// A page with one control of each kind under test, which logs the calls it gets into Events and
// counts paints and timer ticks. Tests drive the real controls and then look up the log with Last.
class CTestPage : public CPropertyPage {
 public:
  CTestPage() : CPropertyPage(9001, "Controls") {}

  static const DialogTemplate& Controls() {
    // Built once, on the first call. The static keeps the template alive for the rest of the run,
    // so the reference returned here and the pointer from PageDialogTemplate stay valid.
    static const DialogTemplate page = [] {
      DialogTemplate t;
      t.Number = 9001;
      auto& c = t.Controls;
      // Carries id -1 since no code here addresses the frame.
      c.push_back(Control(-1, ControlKind::GroupBox, "Choice", 150, 4, 70, 44));
      c.push_back(Control(kLabel, ControlKind::Label, "&Name:", 8, 10, 40, 10));
      c.push_back(Control(kEdit, ControlKind::Edit, "", 50, 8, 90, 14));
      c.push_back(Control(kDigits, ControlKind::Edit, "", 50, 28, 50, 14, kDigitsOnly));
      c.push_back(Control(kCheck, ControlKind::CheckBox, "&Shown", 8, 50, 70, 12));
      // kGroupStart opens the radio group and kRadioB, without it, joins the same group, so
      // choosing one clears the other.
      c.push_back(Control(kRadioA, ControlKind::RadioButton, "&First", 156, 16, 60, 12, kGroupStart));
      c.push_back(Control(kRadioB, ControlKind::RadioButton, "S&econd", 156, 31, 60, 12));
      c.push_back(Control(kList, ControlKind::ListBox, "", 8, 70, 100, 60, kSorted));
      c.push_back(Control(kPicture, ControlKind::Picture, "", 150, 70, 60, 50));
      c.push_back(Control(kArrow, ControlKind::IconButton, "", 230, 70, 20, 16));
      return t;
    }();
    return page;
  }
  const DialogTemplate* PageDialogTemplate() const override { return &Controls(); }

  void OnInitDialog() override {
    IDialogHost* w = GetWindow();
    ASSERT_NE(w, nullptr);
    w->SetText(kEdit, "start");
    // Added out of order, each with a value of its own, so that a test can tell whether the value
    // moved along with its text when the list was sorted.
    w->ListAdd(kList, "Cherry", 30);
    w->ListAdd(kList, "apple", 10);
    w->ListAdd(kList, "Banana", 20);
    w->SetChecked(kRadioA, true);
    // Range 0 to 100, starting at 5. No text is set for this field, yet the tests expect it to
    // show "5".
    w->AttachUpDown(kDigits, 0, 100, 5);
    w->LimitText(kDigits, 3);
    w->SetButtonIcon(kArrow, kIconArrowUp);
    // Asks for the arrow keys of this button to come to OnControlKey; the keyboard test relies on
    // it.
    w->WantKeys(kArrow);
    w->StartTimer(kTimer, 20);
  }
  void OnPaint() override {
    IDialogHost* w = GetWindow();
    if (w == nullptr) return;
    const ClientRect r = w->ControlRect(kPicture);
    // ControlRect is in page coordinates, so the differences give the size, and the block itself
    // starts at 0, 0 within the picture.
    w->PaintPixels(kPicture, 0, 0, PixelBlock(r.right - r.left, r.bottom - r.top, kRed));
    ++Paints;
  }
  // The text is read during the call, so the log shows what the page would find in the control at
  // that moment.
  void OnEditUpdate(int id) override { Record("update", id, GetWindow()->GetText(id)); }
  void OnEditChange(int id) override { Record("change", id, GetWindow()->GetText(id)); }
  void OnCommand(int id) override {
    IDialogHost* w = GetWindow();
    // Stores the check states as they are during the call, which lets a test see whether the
    // controls had changed before the page was told.
    Record("command", id, std::string(w->IsChecked(kCheck) ? "1" : "0") +
                              (w->IsChecked(kRadioA) ? "1" : "0") + (w->IsChecked(kRadioB) ? "1" : "0"));
  }
  void OnSelChange(int id) override { Record("select", id, "", GetWindow()->ListSelection(id)); }
  void OnControlKey(int id, int key) override { Record("key", id, "", key); }
  void OnLButtonDown(int keys, int x, int y) override { Record("down", 0, "", keys, x, y); }
  void OnTimer(int id) override {
    if (id == kTimer) ++Ticks;
  }

  // Searches from the newest event back and returns null when none matches. The pointer leads into
  // Events, so it must not be used after another event is recorded or the vector is cleared.
  const Event* Last(const std::string& kind, int id) const {
    for (auto it = Events.rbegin(); it != Events.rend(); ++it)
      if (it->Kind == kind && it->Id == id) return &*it;
    return nullptr;
  }

  std::vector<Event> Events;
  int Paints = 0;
  int Ticks = 0;

 private:
  void Record(const char* kind, int id, const std::string& text, int a = 0, int b = 0, int c = 0) {
    Events.push_back({kind, id, text, a, b, c});
  }
};

class FakeOwner : public IPageOwner {
 public:
  int ApplyPropertyPage(CPropertyPage*, int) override { return 0; }
  void AddPropertyPages(CPropertySheet*) override {}
  void ReleasePropertyPages() override {}
  void GetName(char* buffer, size_t max) const override { CopyPageText(buffer, max, "Test element"); }
};

class DialogHostTest : public testing::Test {
 protected:
  // The sheet host is set globally and points at a member of this fixture, so TearDown has to take
  // it back before the fixture is destroyed.
  void SetUp() override { SetSheetHost(&Sheets); }
  void TearDown() override { SetSheetHost(nullptr); }

  // The simulator works in screen coordinates, hence the conversion from the middle of the client
  // area.
  wxPoint Centre(wxWindow* window) {
    const wxSize size = window->GetClientSize();
    return window->ClientToScreen(wxPoint(size.x / 2, size.y / 2));
  }
  // The pumping after the move lets the window under the pointer take notice before the button
  // goes down; the one after the click lets its events reach the page.
  void ClickAt(const wxPoint& screen) {
    Simulator.MouseMove(screen);
    Pump(60);
    Simulator.MouseClick();
    Pump(120);
  }
  void Click(wxWindow* window) { ClickAt(Centre(window)); }

  // Runs the page's sheet; steps run inside its modal loop, then the sheet is cancelled.
  void RunSheetWith(CTestPage& page, const std::function<void(CWxDialogHost&)>& steps) {
    CPropertySheet sheet;
    ASSERT_EQ(sheet.AddPage(&page), 0);
    FakeOwner owner;
    bool ran = false;
    // Has to be arranged before DoModal, which does not return until the sheet closes.
    guitest::WhenModal(300, [&] {
      wxPropertySheetDialog* dialog = Sheets.RunningDialog();
      if (dialog == nullptr) return;
      ran = true;
      CWxDialogHost* host = Sheets.PageHost(0);
      EXPECT_NE(host, nullptr);
      if (host != nullptr) {
        // Waits for the first painting, so that the controls are on the screen before the mouse is
        // sent to them.
        PumpUntil([&] { return page.Paints > 0; }, 3000);
        steps(*host);
      }
      // Sent straight to the dialog instead of clicked, so closing does not depend on the mouse.
      // It is reached even when an assertion in steps fails, since that leaves only the steps
      // function; otherwise the modal loop would go on.
      wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
      dialog->GetEventHandler()->ProcessEvent(cancel);
    });
    sheet.DoModal("Test element", &owner);
    // Catches the case where the sheet never came up and the steps, with all their checks, were
    // skipped.
    EXPECT_TRUE(ran);
    EXPECT_EQ(page.GetWindow(), nullptr);
  }

  CWxSheetHost Sheets{nullptr, nullptr};
  wxUIActionSimulator Simulator;
};

TEST_F(DialogHostTest, ThePersonsTypingReachesThePageAndCodeDoesNot) {
  CTestPage page;
  RunSheetWith(page, [&](CWxDialogHost& host) {
    // Filling the controls reported nothing.
    EXPECT_EQ(host.GetText(kEdit), "start");
    EXPECT_EQ(host.GetText(kDigits), "5");
    EXPECT_EQ(host.GetText(kLabel), "&Name:");
    EXPECT_TRUE(page.Events.empty());

    Click(host.ControlWindow(kEdit));
    // With "start" selected, typing replaces the text instead of adding to it.
    static_cast<wxTextCtrl*>(host.ControlWindow(kEdit))->SelectAll();
    Simulator.Text("ab");
    EXPECT_TRUE(PumpUntil([&] { return host.GetText(kEdit) == "ab"; }, 2000));
    const Event* update = page.Last("update", kEdit);
    ASSERT_NE(update, nullptr);
    EXPECT_EQ(update->Text, "ab");
    ASSERT_NE(page.Last("change", kEdit), nullptr);
    EXPECT_EQ(page.Last("change", kEdit)->Text, "ab");
    EXPECT_EQ(host.FocusedControl(), kEdit);

    // Only digits, at most three of them.
    Click(host.ControlWindow(kDigits));
    static_cast<wxTextCtrl*>(host.ControlWindow(kDigits))->SelectAll();
    // The x is refused, leaving 1, 2, 3, 4, 5, and the limit of three stops after 123.
    Simulator.Text("1x2345");
    // A fixed wait, because waiting for "123" would end before the 4 and 5 had a chance to get in.
    Pump(300);
    EXPECT_EQ(host.GetText(kDigits), "123");
    ASSERT_NE(page.Last("update", kDigits), nullptr);
    EXPECT_EQ(page.Last("update", kDigits)->Text, "123");

    // A spin counts as typing and stays in the range.
    wxWindow* spin = host.UpDownOf(kDigits);
    ASSERT_NE(spin, nullptr);
    // One step below the top of the range: the first click gives 100 and the other two must not go
    // past it.
    host.SetText(kDigits, "99");
    page.Events.clear();
    const wxRect r = spin->GetScreenRect();
    // A quarter of the way down the spin control lies inside its upper button, the one that counts
    // up.
    for (int i = 0; i < 3; ++i) ClickAt(wxPoint(r.x + r.width / 2, r.y + r.height / 4));
    EXPECT_TRUE(PumpUntil([&] { return host.GetText(kDigits) == "100"; }, 2000));
    ASSERT_NE(page.Last("update", kDigits), nullptr);
    EXPECT_EQ(page.Last("update", kDigits)->Text, "100");

    // Text set from code is not cut by the limit, and reports nothing.
    page.Events.clear();
    host.SetText(kDigits, "123456");
    EXPECT_EQ(host.GetText(kDigits), "123456");
    EXPECT_TRUE(page.Events.empty());
  });
}

TEST_F(DialogHostTest, ChecksRadiosAndListsAreUpdatedBeforeThePageHears) {
  CTestPage page;
  RunSheetWith(page, [&](CWxDialogHost& host) {
    Click(host.ControlWindow(kCheck));
    const Event* command = page.Last("command", kCheck);
    ASSERT_NE(command, nullptr);
    // Reads as check box on, first radio on, second radio off.
    EXPECT_EQ(command->Text, "110");  // check box on, first radio on (set by the page)
    EXPECT_TRUE(host.IsChecked(kCheck));

    Click(host.ControlWindow(kRadioB));
    command = page.Last("command", kRadioB);
    ASSERT_NE(command, nullptr);
    // The check box is still on from the first click, and the second radio has already taken over
    // from the first.
    EXPECT_EQ(command->Text, "101");
    Click(host.ControlWindow(kRadioA));
    command = page.Last("command", kRadioA);
    ASSERT_NE(command, nullptr);
    EXPECT_EQ(command->Text, "110");

    // Code can leave a group with nothing checked, as the page may need.
    host.SetChecked(kRadioA, false);
    EXPECT_FALSE(host.IsChecked(kRadioA));
    EXPECT_FALSE(host.IsChecked(kRadioB));

    // The sorted list, with the values kept per item.
    ASSERT_EQ(host.ListCount(kList), 3);
    // Sorted without regard to case: by character code, "Banana" would come before "apple".
    EXPECT_EQ(host.ListText(kList, 0), "apple");
    EXPECT_EQ(host.ListText(kList, 1), "Banana");
    // Banana was added last and now sits at index 1, still with its own value of 20.
    EXPECT_EQ(host.ListValue(kList, 1), 20);
    EXPECT_EQ(host.ListSelection(kList), -1);
    auto* list = static_cast<wxListBox*>(host.ControlWindow(kList));
    // The height of a row depends on the font, so the first y that hits row 1 is searched for; 4
    // pixels more put the click inside the row and not on its edge.
    int rowY = -1;
    for (int y = 0; y < list->GetClientSize().y && rowY < 0; ++y)
      if (list->HitTest(wxPoint(10, y)) == 1) rowY = y + 4;
    ASSERT_GE(rowY, 0);
    ClickAt(list->ClientToScreen(wxPoint(20, rowY)));
    const Event* select = page.Last("select", kList);
    ASSERT_NE(select, nullptr);
    EXPECT_EQ(select->A, 1);
    EXPECT_EQ(host.ListSelection(kList), 1);

    page.Events.clear();
    // A selection made from code changes the list but must not be reported as a choice by the
    // person.
    host.ListSelect(kList, 2);
    EXPECT_EQ(host.ListSelection(kList), 2);
    EXPECT_TRUE(page.Events.empty());
  });
}

TEST_F(DialogHostTest, PicturesMouseArrowButtonsAndTimers) {
  CTestPage page;
  RunSheetWith(page, [&](CWxDialogHost& host) {
    wxWindow* picture = host.ControlWindow(kPicture);
    ASSERT_NE(picture, nullptr);
    Pump(200);
    // Takes the pixels from the screen itself, so this checks that the painted block really
    // arrived there and not merely that OnPaint ran.
    const wxImage shot = guitest::ScreenOfClient(picture);
    const int cx = shot.GetWidth() / 2, cy = shot.GetHeight() / 2;
    EXPECT_EQ(shot.GetRed(cx, cy), 255);
    EXPECT_EQ(shot.GetGreen(cx, cy), 0);
    EXPECT_EQ(shot.GetBlue(cx, cy), 0);

    // The mouse on the picture reaches the page in page coordinates, with the left button bit.
    const ClientRect rect = host.ControlRect(kPicture);
    ClickAt(picture->ClientToScreen(wxPoint(5, 6)));
    const Event* down = page.Last("down", 0);
    ASSERT_NE(down, nullptr);
    // Masked, so that other bits in the key state do not matter.
    EXPECT_EQ(down->A & static_cast<int>(MK_LBUTTON), static_cast<int>(MK_LBUTTON));
    // The click was at 5, 6 within the picture; the page must see it shifted by the corner of the
    // picture.
    EXPECT_EQ(down->B, rect.left + 5);
    EXPECT_EQ(down->C, rect.top + 6);

    // Held down while the button is pressed on it; a release on it is a click.
    wxWindow* arrow = host.ControlWindow(kArrow);
    Simulator.MouseMove(Centre(arrow));
    Pump(60);
    // Pressed and released separately, so that the state in between can be observed.
    Simulator.MouseDown();
    EXPECT_TRUE(PumpUntil([&] { return host.IsButtonDown(kArrow); }, 2000));
    Simulator.MouseUp();
    EXPECT_TRUE(PumpUntil([&] { return !host.IsButtonDown(kArrow); }, 2000));
    EXPECT_TRUE(PumpUntil([&] { return page.Last("command", kArrow) != nullptr; }, 2000));

    // Its arrow keys go to the page instead of moving the focus.
    arrow->SetFocus();
    Pump(60);
    Simulator.Char(WXK_LEFT);
    EXPECT_TRUE(PumpUntil([&] { return page.Last("key", kArrow) != nullptr; }, 2000));
    if (const Event* key = page.Last("key", kArrow)) {
      EXPECT_EQ(key->A, kKeyLeft);
    }
    // An arrow key the page did not ask for could have moved the focus to another control.
    EXPECT_EQ(host.FocusedControl(), kArrow);

    EXPECT_TRUE(PumpUntil([&] { return page.Ticks >= 2; }, 2000));
    // An invalidated page is painted again.
    const int paints = page.Paints;
    host.InvalidateControl(kPicture);
    host.InvalidateControl(kPicture);
    // One more painting is expected, not two: both invalidations come before the event loop runs
    // again, so a single OnPaint can serve them.
    EXPECT_TRUE(PumpUntil([&] { return page.Paints == paints + 1; }, 2000));
  });
  // The sheet's end stopped the timer.
  const int ticks = page.Ticks;
  Pump(100);
  EXPECT_EQ(page.Ticks, ticks);
}

// A dialog of its own: OK ends it with the page's result, Escape is the person's Cancel.
class CTestDialog : public CWindowObject {
 public:
  static const DialogTemplate& Controls() {
    static const DialogTemplate dialog = [] {
      DialogTemplate t;
      t.Number = 9002;
      t.Caption = "Test dialog";
      t.Width = 160;
      t.Height = 60;
      t.Controls.push_back(Control(kEdit, ControlKind::Edit, "", 8, 8, 80, 14));
      // The ids 1 and 2 come back in OnCommand, where 1 ends the dialog with 7 and other ids end
      // it with 0.
      t.Controls.push_back(Control(1, ControlKind::PushButton, "OK", 8, 36, 50, 14, kDefaultButton));
      t.Controls.push_back(Control(2, ControlKind::PushButton, "Cancel", 64, 36, 50, 14));
      return t;
    }();
    return dialog;
  }
  void OnInitDialog() override { GetWindow()->SetText(kEdit, "hello"); }
  void OnCommand(int id) override {
    Commands.push_back(id);
    GetWindow()->EndDialog(id == 1 ? 7 : 0);
  }
  std::vector<int> Commands;
};

TEST_F(DialogHostTest, RunnerEndsTheDialogWithTheResultGivenToEndDialog) {
  CWxDialogRunner runner(nullptr);
  // The runner is a local object set globally, so it is taken back at the end of the test before
  // it goes out of scope.
  SetDialogRunner(&runner);
  CTestDialog handler;
  std::string caption, text;
  // Queued first because RunDialog blocks until the dialog ends. Results are copied into locals
  // here, as the host is used only while the dialog runs.
  guitest::WhenModal(300, [&] {
    CWxDialogHost* host = runner.RunningHost();
    if (host == nullptr) return;
    caption = wxGetTopLevelParent(host->Panel())->GetLabel().utf8_string();
    text = host->GetText(kEdit);
    Click(host->ControlWindow(1));
    host->EndDialog(-5);  // ends it should the click have failed; ignored after the first end
  });
  EXPECT_EQ(DialogRunner().RunDialog(CTestDialog::Controls(), handler), 7);
  EXPECT_EQ(caption, "Test dialog");
  EXPECT_EQ(text, "hello");
  EXPECT_EQ(handler.Commands, std::vector<int>{1});
  EXPECT_EQ(handler.GetWindow(), nullptr);

  guitest::WhenModal(300, [&] {
    if (CWxDialogHost* host = runner.RunningHost()) {
      Simulator.MouseMove(Centre(host->ControlWindow(kEdit)));
      Pump(100);
      Simulator.Char(WXK_ESCAPE);
      Pump(200);
      // Counts only if Escape did not end the dialog; the result would then be -5 instead of the
      // expected 0.
      host->EndDialog(-5);
    }
  });
  EXPECT_EQ(DialogRunner().RunDialog(CTestDialog::Controls(), handler), 0);
  // The same handler served both runs, so the 1 is from the OK click and the 2 shows that Escape
  // arrived as the Cancel button's command.
  EXPECT_EQ(handler.Commands, (std::vector<int>{1, 2}));
  SetDialogRunner(nullptr);
}

}  // namespace
