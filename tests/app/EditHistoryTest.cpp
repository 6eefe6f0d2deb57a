// Undo and redo through the application's commands, headless: every kind of change a person makes
// is taken back to the very template bytes it started from and brought forward again; the
// modified mark follows the saved state; rotation keys in quick succession are one step; the
// mouse turns the scene; Reset View and the eleven New commands.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/CommandIds.h"
#include "chart/Chart.h"
#include "chart/ChartBuilder.h"
#include "chart/ChartWindow.h"
#include "core/ClassIds.h"
#include "core/Element.h"
#include "series/SeriesGroup.h"
#include "pages/PropertySheet.h"
#include "pages/SizeMovePage.h"
#include "pages/TexturePage.h"
#include "persist/RecentFiles.h"
#include "platform/PropertySheetHost.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/headless/HeadlessSheetHost.h"
#include "platform/headless/OffscreenSurface.h"
#include "support/TempDirectory.h"

namespace {

using MenuChoice = CHeadlessHost::MenuChoice;

// As in the real window, the drawing surface follows the client area.
class ResizingHost : public CHeadlessHost {
 public:
  // The base class changes the client rectangle first, then the surface follows. A size set before
  // the first surface exists changes the rectangle alone.
  void ResizeClient(int width, int height) override {
    CHeadlessHost::ResizeClient(width, height);
    if (Surface != nullptr) Surface->Resize(width, height);
  }
  // Not owned: it points at the newest entry of FakeMainWindow::Surfaces, and is null until
  // Surface() has been called.
  COffscreenSurface* Surface = nullptr;
};

// Stands in for the main window without a screen. Posted commands are collected instead of run, so
// a test has to drain them with RunPosted, and the size question is answered at once.
class FakeMainWindow : public IMainWindow {
 public:
  IWindowHost* Host() override { return &HostObject; }
  // Makes a new surface of the current client size on each call. The earlier ones stay in
  // Surfaces, so pointers already handed out remain valid, but later resizes reach the newest
  // alone.
  IGLSurface* Surface() override {
    const ClientRect client = HostObject.GetClientRect();
    Surfaces.push_back(std::make_unique<COffscreenSurface>(client.right, client.bottom));
    HostObject.Surface = Surfaces.back().get();
    return Surfaces.back().get();
  }
  void SetTitle(const std::string&) override {}
  void PostCommand(int command) override { Posted.push_back(command); }
  void DestroyWindow() override {}
  void Quit(int) override {}
  void ShowAbout() override {}
  // Answers as if the person typed 500 x 300 and pressed OK, leaving the third value as it came
  // in. The size must differ from the 640 x 480 of SetUp, or the Chart Size case would have
  // nothing to undo.
  bool AskImageSize(int& width, int& height, int&) override {
    width = 500;
    height = 300;
    return true;
  }

  ResizingHost HostObject;
  std::vector<std::unique_ptr<COffscreenSurface>> Surfaces;
  std::vector<int> Posted;
};

// Public: the table of changes below acts through it.
class EditHistoryTest : public testing::Test {
 public:
  // The recent list, the sheet host and the copied element are shared by the whole process, so
  // they are reset here before the application starts. The directories and the client rectangle
  // also come before OnCreate, so that whatever it looks up or asks for there finds them ready.
  void SetUp() override {
    std::filesystem::create_directories(Dir.Path() + "/Templates");
    std::filesystem::create_directories(Dir.Path() + "/Textures");
    RecentFiles() = RecentFileList{};
    SetSheetHost(&Sheets);
    SetCopiedElement(kTypeNone, -1);
    Main.HostObject.SetClientRect({0, 0, 640, 480});
    // Time stands still until a test advances Now, so whether two keys fall into one step depends
    // on the test's numbers and not on the speed of the machine.
    App.Clock = [this] { return Now; };
    // Gives the same sequence in every test, 7919, 15838, 23757 and so on, so that a run can be
    // repeated exactly.
    App.Random = [this] { return ++RandomCounter * 7919; };
    ASSERT_TRUE(App.OnCreate(Dir.Path()));
  }
  // Sheets is a member of the fixture and dies with it, so the process-wide pointer to it has to
  // be cleared first. The copied element is cleared so that no later test finds something to
  // paste.
  void TearDown() override {
    SetCopiedElement(kTypeNone, -1);
    SetSheetHost(nullptr);
  }

  // The window and its chart are looked up afresh on each use, because New, Open, undo and redo
  // may replace the charts; keep no CChart or CElement pointer across such a command.
  CChartWindow* Window() { return App.ChartWindow(); }
  CChart* Chart() { return Window()->FirstChart(); }

  // Plays the part of the message loop. Each command leaves the queue before it runs, so one that
  // posts further commands simply adds them at the end, and the loop goes on until nothing is
  // left.
  void RunPosted() {
    while (!Main.Posted.empty()) {
      const int command = Main.Posted.front();
      Main.Posted.erase(Main.Posted.begin());
      App.OnCommand(command);
    }
  }
  void NewChart(int command) {
    App.OnCommand(command);
    RunPosted();
  }

  // The bytes Save would write now.
  std::vector<uint8_t> TemplateBytes() {
    // Each call overwrites the same probe file and reads it back in full, so the vectors of two
    // calls can be compared although they came from one path. Binary mode keeps the bytes from
    // being translated on the way in.
    const std::string path = Dir.Path() + "/Templates/probe.kpx";
    EXPECT_EQ(Window()->TransferTemplate(1, 1, path.c_str()), 0);
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  // An id without a menu state gives "?", which equals none of the expected texts, so a missing
  // item shows up in the failure message.
  std::string MenuText(int id) {
    for (const MenuItemState& state : App.MenuStates())
      if (state.Id == id) return state.Text;
    return "?";
  }
  bool MenuEnabled(int id) {
    for (const MenuItemState& state : App.MenuStates())
      if (state.Id == id) return state.Enabled;
    return false;
  }

  int Send(WindowMessage m) { return App.HandleMessage(m); }
  static WindowMessage Mouse(MessageKind kind, int x, int y, uint32_t buttons = 0) {
    WindowMessage m;
    m.Kind = kind;
    m.X = x;
    m.Y = y;
    m.Buttons = buttons;
    return m;
  }
  void Key(int code) {
    WindowMessage m;
    m.Kind = MessageKind::KeyDown;
    m.KeyCode = code;
    Send(m);
  }
  // A drag from (x, y) by (dx, dy) in four moves, holding `buttons` (the button that went down is
  // the first of down/up).
  void Drag(MessageKind down, MessageKind up, uint32_t buttons, int x, int y, int dx, int dy) {
    Send(Mouse(down, x, y, buttons));
    // The product is divided, not the step, so the last move lands exactly on the end point. For
    // dx = -40 and dy = 25 the offsets are (-10, 6), (-20, 12), (-30, 18) and (-40, 25).
    for (int i = 1; i <= 4; ++i) Send(Mouse(MessageKind::MouseMove, x + dx * i / 4, y + dy * i / 4, buttons));
    // Only the button bits are taken off for the release; MK_CONTROL stays set, as when the key is
    // still held while the button comes up.
    Send(Mouse(up, x + dx, y + dy, buttons & ~(MK_LBUTTON | MK_MBUTTON)));
  }

  // The cast is unchecked, so ask only for type ids that belong to elements. Gives null when the
  // chart has no such object.
  CElement* Find(int32_t typeId) {
    CChartObject* found = nullptr;
    if (!Chart()->FindInChart(typeId, 0, found) || found == nullptr) return nullptr;
    return static_cast<CElement*>(found);
  }
  void Centre(int32_t typeId, int& x, int& y) {
    CElement* element = Find(typeId);
    // A failed ASSERT leaves this function but not its caller, and x and y stay untouched then;
    // that is why the callers start them at 0.
    ASSERT_NE(element, nullptr);
    const PixelRectangle r = element->GetPixelRect();
    x = (r.Left + r.Right) / 2;
    y = (r.Top + r.Bottom) / 2;
  }
  // Opens the element's sheet (as a double click does) and runs the script set up before.
  void OpenSheetOf(int32_t typeId) {
    CElement* element = Find(typeId);
    ASSERT_NE(element, nullptr);
    element->OpenPropertySheet();
  }
  // The index of the tab with this title in the element's sheet.
  int TabOf(int32_t typeId, const std::string& title) {
    // Fills a throwaway sheet with the element's pages just to read their titles, and releases the
    // pages again before the real sheet is opened. Gives -1 when no title matches, which callers
    // check before they script the tab.
    CPropertySheet probe;
    CElement* element = Find(typeId);
    element->AddPropertyPages(&probe);
    int index = -1;
    for (int i = 0; i < probe.GetPageCount(); ++i)
      if (title == probe.GetPage(i)->PageTitle()) index = i;
    element->ReleasePropertyPages();
    return index;
  }
  void Rotation(float r[3]) { Chart()->GetRotation(r[0], r[1], r[2]); }

  TempDirectory Dir;
  FakeMainWindow Main;
  CHeadlessSheetHost Sheets;
  // Declared after Main, which it is given on construction, so it is built after Main and
  // destroyed before it.
  CApplication App{Main};
  // Counted in milliseconds as the tests use it: keys 400 apart belong together, keys 1600 apart
  // do not.
  int64_t Now = 1'000'000;
  int RandomCounter = 0;
};

// ---- Every kind of change -----------------------------------------------------------------------

struct ChangeCase {
  const char* What;
  int ChartCommand;                                // the New command of the chart it acts on
  std::function<void(EditHistoryTest&)> Setup;    // recorded steps before the change, or null
  // Must change the template bytes and record exactly one step, since the test checks both.
  std::function<void(EditHistoryTest&)> Change;
  // Compared letter for letter with what follows "&Undo " and "&Redo " in the menu.
  const char* StepName;
};


void DragElement(EditHistoryTest& test, int32_t typeId, bool move) {
  // The same drag moves or sizes depending on this mode, so it is set in both cases and does not
  // rest on what an earlier case left behind.
  test.Window()->SetMoveMode(move ? 1 : 0);
  int x = 0, y = 0;
  test.Centre(typeId, x, y);
  test.Drag(MessageKind::LeftButtonDown, MessageKind::LeftButtonUp, MK_LBUTTON, x, y, -40, 25);
}

// Each row runs on a newly made chart, so rows do not depend on each other's edits. Scripts for
// sheets, menus and file questions have to be set inside Change before the action that opens them,
// because the headless host answers from the script while the command is still running.
const ChangeCase kChanges[] = {
    {"texture page applied", kCmdNewBar, nullptr,
     [](EditHistoryTest& t) {
       auto& test = t;
       // The tab is found by its title, so adding or reordering pages does not send the script to
       // the wrong one.
       const int tab = test.TabOf(kClass3DBarDataElement, "Texture");
       ASSERT_GE(tab, 0);
       test.Sheets.ScriptChangeAs<CTexturePage>(tab, [](CTexturePage& page) {
         TexturePageData data = page.GetData();
         data.Mode = kTextureModeColored;
         data.Color1 = 0x0000FF;
         data.Color2 = 0x0000FF;
         page.SetData(data);
       });
       test.Sheets.ScriptOk();
       test.OpenSheetOf(kClass3DBarDataElement);
     },
     "Texture"},
    {"legend dragged", kCmdNewBar, nullptr,
     [](EditHistoryTest& t) { DragElement(t, kClassLegendElement, true); }, "Move Legend"},
    {"title sized", kCmdNewBar, nullptr,
     [](EditHistoryTest& t) { DragElement(t, kClassTitleElement, false); }, "Size Title"},
    {"title's properties pasted on the legend", kCmdNewBar, nullptr,
     [](EditHistoryTest& t) {
       auto& test = t;
       // Stands for an earlier Copy on the title. The paste entry of the legend's menu then names
       // the title, and that is the text chosen below.
       SetCopiedElement(kClassTitleElement, 0);
       int x = 0, y = 0;
       test.Centre(kClassLegendElement, x, y);
       test.Main.HostObject.ScriptMenuChoices({MenuChoice::ItemText("Paste (Title Element)")});
       test.Send(EditHistoryTest::Mouse(MessageKind::RightButtonDown, x, y, MK_RBUTTON));
       test.Send(EditHistoryTest::Mouse(MessageKind::RightButtonUp, x, y));
     },
     "Paste"},
    {"Size - Move arrow", kCmdNewBar, nullptr,
     [](EditHistoryTest& t) {
       auto& test = t;
       const int tab = test.TabOf(kClassLegendElement, "Size - Move");
       ASSERT_GE(tab, 0);
       test.Sheets.ScriptChange(
           tab, [](ISheetPage& page) { static_cast<CSizeMovePage&>(page).OnCommand(1019); },
           false);
       // The sheet is closed with Cancel, yet the case expects changed bytes and one step: an
       // arrow acts on the element at once and does not wait for OK.
       test.Sheets.ScriptCancel();
       test.OpenSheetOf(kClassLegendElement);
     },
     "Size - Move"},
    {"Add Data Element", kCmdNewBar, nullptr,
     [](EditHistoryTest& t) { t.App.OnCommand(kCmdAddDataElement); },
     "Add Data Element"},
    {"Add 3 Data Elements", kCmdNewLine, nullptr,
     [](EditHistoryTest& t) { t.App.OnCommand(kCmdAdd3DataElements); },
     "Add 3 Data Elements"},
    {"Delete Data Element", kCmdNewPie, nullptr,
     [](EditHistoryTest& t) { t.App.OnCommand(kCmdDeleteDataElement); },
     "Delete Data Element"},
    {"Delete 3 Data Elements", kCmdNewBar, nullptr,
     [](EditHistoryTest& t) { t.App.OnCommand(kCmdDelete3DataElements); },
     "Delete 3 Data Elements"},
    {"Add Series", kCmdNewStock, nullptr,
     [](EditHistoryTest& t) { t.App.OnCommand(kCmdAddSeries); },
     "Add Series"},
    {"Delete Series", kCmdNewBar, nullptr,
     [](EditHistoryTest& t) { t.App.OnCommand(kCmdDeleteSeries); },
     "Delete Series"},
    {"Increment Stacked Number", kCmdNewStackedBar, nullptr,
     [](EditHistoryTest& t) { t.App.OnCommand(kCmdIncrementStacked); },
     "Increment Stacked Number"},
    {"Decrement Stacked Number", kCmdNewStackedBar, nullptr,
     [](EditHistoryTest& t) { t.App.OnCommand(kCmdDecrementStacked); },
     "Decrement Stacked Number"},
    {"Import Data", kCmdNewLine, nullptr,
     [](EditHistoryTest& t) {
       const std::string path = t.Dir.Path() + "/data.csv";
       // The unnamed stream is closed at the end of this statement, so the whole file is on disk
       // before the import reads it. It holds two series over three months, with a fraction and a
       // negative value among them.
       std::ofstream(path) << "Month,North,South\nJan,1.5,-2\nFeb,4,3\nMar,2,7\n";
       t.Main.HostObject.ScriptFileAnswers({path});
       t.App.OnCommand(kCmdImportData);
     },
     "Import Data"},
    {"rotation key", kCmdNewBar, nullptr,
     [](EditHistoryTest& t) { t.Key(VK_LEFT); }, "Rotate"},
    {"Delete key", kCmdNewPie, nullptr,
     [](EditHistoryTest& t) { t.Key(VK_DELETE); }, "Rotate"},
    {"middle-button drag", kCmdNewBar, nullptr,
     [](EditHistoryTest& t) {
       t.Drag(MessageKind::MiddleButtonDown,
                                                   MessageKind::MiddleButtonUp, MK_MBUTTON, 300,
                                                   200, 40, -30);
     },
     "Rotate"},
    {"Ctrl + left drag", kCmdNewSurface, nullptr,
     [](EditHistoryTest& t) {
       // Control is held throughout the drag, which makes the left button turn the scene instead
       // of picking an element.
       t.Drag(MessageKind::LeftButtonDown,
                                                   MessageKind::LeftButtonUp,
                                                   MK_LBUTTON | MK_CONTROL, 300, 200, -20, 10);
     },
     "Rotate"},
    {"Reset View", kCmdNewBar,
     [](EditHistoryTest& t) {
       auto& test = t;
       // The view has to be turned first, or the reset would change nothing. The pause afterwards
       // keeps this key's step apart from what follows.
       test.Key(VK_UP);
       test.Now += 5000;
     },
     [](EditHistoryTest& t) { t.App.OnCommand(kCmdResetView); },
     "Reset View"},
    {"Chart Size", kCmdNewBar, nullptr,
     [](EditHistoryTest& t) { t.App.OnCommand(kCmdChartSize); },
     "Chart Size"},
};

TEST_F(EditHistoryTest, EachChangeIsUndoneToTheBytesBeforeAndRedoneToTheBytesAfter) {
  for (const ChangeCase& change : kChanges) {
    SCOPED_TRACE(change.What);
    NewChart(change.ChartCommand);
    if (change.Setup) change.Setup(*this);
    // False where Setup has already recorded a step, as for Reset View. Undoing the change alone
    // then leads back to a chart that is still modified, so the mark after the undo is compared
    // with this and not with a fixed value.
    const bool startsSaved = !Window()->GetModified();
    // Steps are counted from here: for Reset View the count goes from 1 to 2, for a row without
    // Setup from 0 to 1.
    const size_t undoable = App.History().UndoCount();
    const std::vector<uint8_t> before = TemplateBytes();

    change.Change(*this);
    const std::vector<uint8_t> after = TemplateBytes();
    ASSERT_NE(after, before) << "the change changed nothing";
    EXPECT_TRUE(Window()->GetModified());
    ASSERT_EQ(App.History().UndoCount(), undoable + 1) << "one step per change";
    EXPECT_EQ(MenuText(kCmdUndo), std::string("&Undo ") + change.StepName);
    EXPECT_TRUE(MenuEnabled(kCmdUndo));
    EXPECT_FALSE(MenuEnabled(kCmdRedo));
    // Chart Size also changes the window, which the template bytes alone would not show, so the
    // client area is checked after the change, the undo and the redo.
    const bool resizes = std::string(change.StepName) == "Chart Size";
    if (resizes) {
      EXPECT_EQ(Main.HostObject.GetClientRect(), (ClientRect{0, 0, 500, 300}));
    }

    App.OnCommand(kCmdUndo);
    EXPECT_EQ(TemplateBytes(), before);
    EXPECT_EQ(Window()->GetModified() == 0, startsSaved);
    EXPECT_EQ(MenuText(kCmdRedo), std::string("&Redo ") + change.StepName);
    if (resizes) {
      EXPECT_EQ(Main.HostObject.GetClientRect(), (ClientRect{0, 0, 640, 480}));
    }

    App.OnCommand(kCmdRedo);
    EXPECT_EQ(TemplateBytes(), after);
    EXPECT_TRUE(Window()->GetModified());
    EXPECT_FALSE(MenuEnabled(kCmdRedo));
    if (resizes) {
      EXPECT_EQ(Main.HostObject.GetClientRect(), (ClientRect{0, 0, 500, 300}));
    }

    // The window draws the restored template (nothing dangles after the charts were replaced).
    App.OnCommand(kCmdUndo);
    WindowMessage paint;
    paint.Kind = MessageKind::Paint;
    paint.PaintRect = {0, 0, 640, 480};
    Send(paint);
    // The next round's New would otherwise meet a modified chart and ask about saving, with no
    // answer scripted for it.
    Window()->SetModified(0);
  }
}

// ---- The saved state and the history's life ----------------------------------------------------

TEST_F(EditHistoryTest, TheModifiedMarkFollowsTheSavedState) {
  EXPECT_FALSE(MenuEnabled(kCmdUndo));
  EXPECT_EQ(MenuText(kCmdUndo), "&Undo");
  Key(VK_LEFT);
  // Ends the rotation step before the save, so that the saved state lies exactly one step into the
  // history.
  Now += 5000;
  const std::string path = Dir.Path() + "/Templates/saved.kpx";
  Main.HostObject.ScriptFileAnswers({path});
  ASSERT_EQ(App.OnCommand(kCmdSave), 0);
  EXPECT_FALSE(Window()->GetModified());

  // With this step the history holds two, and the saved state lies after the first. Undoing once
  // reaches it and clears the mark, undoing again goes past it and sets the mark; the two redos
  // pass the same points in the other direction.
  App.OnCommand(kCmdAddDataElement);
  EXPECT_TRUE(Window()->GetModified());
  App.OnCommand(kCmdUndo);  // back at the saved state
  EXPECT_FALSE(Window()->GetModified());
  App.OnCommand(kCmdUndo);  // before it
  EXPECT_TRUE(Window()->GetModified());
  App.OnCommand(kCmdRedo);
  EXPECT_FALSE(Window()->GetModified());
  App.OnCommand(kCmdRedo);
  EXPECT_TRUE(Window()->GetModified());

  // A new change after undoing past the saved state leaves no way back to it.
  App.OnCommand(kCmdUndo);
  App.OnCommand(kCmdUndo);
  // Recorded with no steps left to undo, so it discards both redo steps and with them the saved
  // state. The undo below leads to the chart as it was before the rotation, which is not what the
  // file holds.
  App.OnCommand(kCmdDeleteDataElement);
  App.OnCommand(kCmdUndo);
  EXPECT_TRUE(Window()->GetModified());
}

TEST_F(EditHistoryTest, NewAndOpenStartANewHistory) {
  Key(VK_LEFT);
  App.OnCommand(kCmdAddDataElement);
  const std::string path = Dir.Path() + "/Templates/t.kpx";
  Main.HostObject.ScriptFileAnswers({path});
  ASSERT_EQ(App.OnCommand(kCmdSaveAs), 0);
  // Saving keeps the history; the rotation and the added element can still be undone. Opening,
  // even of the same file, clears it.
  ASSERT_EQ(App.History().UndoCount(), 2u);

  Main.HostObject.ScriptFileAnswers({path});
  App.OnCommand(kCmdOpen);
  EXPECT_EQ(App.History().UndoCount(), 0u);
  EXPECT_FALSE(MenuEnabled(kCmdUndo));

  App.OnCommand(kCmdAddSeries);
  ASSERT_EQ(App.History().UndoCount(), 1u);
  // The added series makes the chart modified, so New asks whether to save it first; this
  // declines.
  Main.HostObject.ScriptMessageAnswers({IDNO});
  NewChart(kCmdNewPie);
  EXPECT_EQ(App.History().UndoCount(), 0u);
  EXPECT_EQ(App.History().RedoCount(), 0u);
}

TEST_F(EditHistoryTest, AClickWithoutADragIsNoStep) {
  // Pressing and releasing at the same point, with no move between, must neither record a step nor
  // set the modified mark, although the press may select the element.
  for (int32_t typeId : {kClassLegendElement, kClassTitleElement}) {
    int x = 0, y = 0;
    Centre(typeId, x, y);
    Send(Mouse(MessageKind::LeftButtonDown, x, y, MK_LBUTTON));
    Send(Mouse(MessageKind::LeftButtonUp, x, y));
  }
  EXPECT_EQ(App.History().UndoCount(), 0u);
  EXPECT_FALSE(Window()->GetModified());
}

// ---- Rotation -----------------------------------------------------------------------------------

TEST_F(EditHistoryTest, RotationKeysWithinASecondMakeOneStep) {
  float start[3], r[3];
  Rotation(start);
  // The first and the fifth key are 1600 apart, more than a second, and still make one step: the
  // time is measured from the previous key, not from the first.
  for (int i = 0; i < 5; ++i) {
    Key(VK_RIGHT);
    Now += 400;
  }
  EXPECT_EQ(App.History().UndoCount(), 1u);
  // Together with the 400 added after the last key the gap is 1600, enough to start a new step.
  // The two keys that follow are 100 apart and share it.
  Now += 1200;  // a pause: a new step
  Key(VK_DOWN);
  Now += 100;
  Key(VK_DOWN);
  EXPECT_EQ(App.History().UndoCount(), 2u);

  App.OnCommand(kCmdUndo);
  App.OnCommand(kCmdUndo);
  Rotation(r);
  for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(r[i], start[i]);
  EXPECT_FALSE(Window()->GetModified());

  // After an undo the next key starts a step of its own.
  App.OnCommand(kCmdRedo);
  // The clock has not moved since the last key, so by time alone this one could join a step. Undo
  // and redo end the running step, so the count goes from 1 to 2, and the step still waiting to be
  // redone is dropped.
  Key(VK_LEFT);
  EXPECT_EQ(App.History().UndoCount(), 2u);
  EXPECT_EQ(App.History().RedoCount(), 0u);
}

TEST_F(EditHistoryTest, MiddleDragTurnsAboutTheViewAxesByHalfADegreePerPixel) {
  // What the keys would do with the same angles, on the same chart.
  float start[3], expected[3], r[3];
  Rotation(start);
  // Turns the chart directly, past the application, so nothing is recorded. At half a degree per
  // pixel this is 15 degrees about one axis, then -10 about the other, negative because Y falls as
  // the mouse goes up. The order must match the drag's, since turns about different axes do not
  // commute.
  Chart()->RotateAboutViewAxis(30 * kDragRotationDegreesPerPixel, 1);
  Chart()->RotateAboutViewAxis(-20 * kDragRotationDegreesPerPixel, 0);
  Rotation(expected);
  // Puts the chart back so that the drag starts from the same rotation as the calculation did.
  Chart()->SetRotation(start[0], start[1], start[2], 0);

  // 30 pixels right, then 20 up, as separate moves.
  Send(Mouse(MessageKind::MiddleButtonDown, 200, 200, MK_MBUTTON));
  Send(Mouse(MessageKind::MouseMove, 215, 200, MK_MBUTTON));
  Send(Mouse(MessageKind::MouseMove, 230, 200, MK_MBUTTON));
  EXPECT_EQ(App.History().UndoCount(), 0u) << "no step while the drag goes on";
  Send(Mouse(MessageKind::MouseMove, 230, 180, MK_MBUTTON));
  Send(Mouse(MessageKind::MiddleButtonUp, 230, 180));
  Rotation(r);
  // The drag reaches the angle in several smaller turns, so rounding may differ slightly from the
  // single turns above.
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(r[i], expected[i], 0.01f) << i;
  EXPECT_EQ(App.History().UndoCount(), 1u);
  EXPECT_EQ(MenuText(kCmdUndo), "&Undo Rotate");
  EXPECT_EQ(Window()->GetSelectedElement(), nullptr) << "the middle button picks nothing";

  // The left button alone still picks and drags no rotation.
  Send(Mouse(MessageKind::LeftButtonDown, 5, 5, MK_LBUTTON));
  Send(Mouse(MessageKind::MouseMove, 60, 5, MK_LBUTTON));
  Send(Mouse(MessageKind::LeftButtonUp, 60, 5));
  float after[3];
  Rotation(after);
  // Compared exactly: without Control, a left drag must not touch the rotation at all.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(after[i], r[i]);
}

TEST_F(EditHistoryTest, ResetViewGoesBackToTheTypesInitialRotation) {
  for (int command : {kCmdNewBar, kCmdNewPie}) {
    // The second round's New meets the chart the first round changed, and declines to save it.
    Main.HostObject.ScriptMessageAnswers({IDNO});
    NewChart(command);
    float initial[3], r[3];
    Rotation(initial);
    Key(VK_LEFT);
    Key(VK_PRIOR);
    Now += 2000;
    Rotation(r);
    // Makes sure the keys did turn the view; otherwise the check after the reset would pass
    // without a reset.
    ASSERT_NE(r[1], initial[1]);
    App.OnCommand(kCmdResetView);
    Rotation(r);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(r[i], initial[i]);
    Key(VK_DELETE);  // Delete still means square-on
    Rotation(r);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(r[i], 0.0f);
  }
}

// ---- New ----------------------------------------------------------------------------------------

TEST_F(EditHistoryTest, NewBuildsEachOfTheElevenChartTypes) {
  const int commands[] = {kCmdNewBar,   kCmdNewStackedBar, kCmdNewPie,       kCmdNewSpherePie,
                          kCmdNewStock, kCmdNewPoint,      kCmdNewBubble,    kCmdNewLine,
                          kCmdNewArea,  kCmdNewScattered,  kCmdNewSurface};
  std::vector<int> types;
  for (int command : commands) {
    NewChart(command);
    ASSERT_NE(Window(), nullptr);
    ASSERT_NE(Chart(), nullptr);
    ASSERT_NE(Chart()->FirstSeriesGroup(), nullptr);
    // The types are gathered, sorted and compared with 0 to kChartTypeCount - 1, so the test fails
    // when two commands build the same type or a type is not covered by a command.
    types.push_back(App.EffectiveChartType());
  }
  std::sort(types.begin(), types.end());
  std::vector<int> all(kChartTypeCount);
  for (int i = 0; i < kChartTypeCount; ++i) all[i] = i;
  EXPECT_EQ(types, all);
}

}  // namespace

namespace {

// ---- Recent templates ---------------------------------------------------------------------------

TEST_F(EditHistoryTest, RecentEntriesShowTheFileNameAndLeaveWhenTheirFileIsGone) {
  // The ampersand is there on purpose: a menu would take a single one as a shortcut mark, so the
  // item text has to double it while the help text keeps the real path.
  const std::string kept = Dir.Path() + "/Templates/kept & sound.kpx";
  const std::string gone = Dir.Path() + "/Templates/gone.kpx";
  // The newest entry comes first, so saving "gone" before "kept" puts it second in the list.
  for (const std::string& path : {gone, kept}) {
    Main.HostObject.ScriptFileAnswers({path});
    ASSERT_EQ(App.OnCommand(kCmdSaveAs), 0);
  }
  std::filesystem::remove(gone);

  std::vector<MenuItem> items = App.RecentItems();
  ASSERT_EQ(items.size(), 3u);  // two entries and the separator
  EXPECT_EQ(items[0].Text, "&1 kept && sound.kpx");
  EXPECT_EQ(items[0].Help, kept);
  EXPECT_EQ(items[1].Text, "&2 gone.kpx  (not found)");
  EXPECT_EQ(items[1].Help, gone + "  (not found)");

  // Counted from zero, so this chooses the second entry, whose file was removed. The person is
  // told, and the entry leaves the list, which then holds the kept file and the separator.
  App.OnCommand(kCmdRecentFirst + 1);
  ASSERT_FALSE(Main.HostObject.Messages().empty());
  EXPECT_EQ(Main.HostObject.Messages().back().Text, "Template is not found");
  items = App.RecentItems();
  ASSERT_EQ(items.size(), 2u);
  EXPECT_EQ(items[0].Help, kept);
}

}  // namespace
