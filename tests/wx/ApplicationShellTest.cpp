// The application shell's commands without a toolkit: the main window is a stand-in, dialogs and
// message boxes are answered by the headless host's scripts, charts draw off screen.
#include <filesystem>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GuiTestEnvironment.h"
#include "support/TempDirectory.h"
#include "app/Application.h"
#include "app/CommandIds.h"
#include "chart/Chart.h"
#include "chart/ChartBuilder.h"
#include "chart/ChartWindow.h"
#include "model/DataSource.h"
#include "series/SeriesGroup.h"
#include "persist/RecentFiles.h"
#include "platform/headless/HeadlessHost.h"
#include "platform/headless/OffscreenSurface.h"

namespace {

// Records what the application asks of its window instead of doing it, so a test can read the
// fields afterwards. Posted commands wait in Posted until the fixture's RunPosted delivers them,
// and questions are answered from SizeAnswer here or from the scripts in HostObject.
class FakeMainWindow : public IMainWindow {
 public:
  IWindowHost* Host() override { return &HostObject; }
  // Every chart window sets up a context of its own on a fresh off-screen surface.
  IGLSurface* Surface() override {
    // The caller gets a raw pointer while the vector keeps ownership. Because it holds
    // unique_ptrs, surfaces handed out earlier keep their address when it grows.
    Surfaces.push_back(std::make_unique<COffscreenSurface>(640, 480));
    return Surfaces.back().get();
  }
  void SetTitle(const std::string& title) override { Title = title; }
  void PostCommand(int command) override { Posted.push_back(command); }
  void DestroyWindow() override { Destroyed = true; }
  void Quit(int code) override { QuitCode = code; }
  void ShowAbout() override { ++AboutShown; }
  bool AskImageSize(int& width, int& height, int&) override {
    // The incoming values are the size the application proposes, so they are recorded before
    // SizeAnswer overwrites them. Without a SizeAnswer both stay as they came and the result is
    // false.
    AskedSize = {width, height};
    if (!SizeAnswer) return false;
    width = SizeAnswer->first;
    height = SizeAnswer->second;
    return true;
  }

  CHeadlessHost HostObject;
  std::vector<std::unique_ptr<COffscreenSurface>> Surfaces;
  std::string Title;
  std::vector<int> Posted;
  bool Destroyed = false;
  // Starts at -1 so that a Quit(0) can be told from no call at all.
  int QuitCode = -1;
  int AboutShown = 0;
  std::pair<int, int> AskedSize{0, 0};
  std::optional<std::pair<int, int>> SizeAnswer;
};

// Each test gets a fresh directory, window and application, with the application already started
// by SetUp. Tests send commands through App, call RunPosted for the follow-ups and then compare
// the chart, the title and the recorded dialogs.
class ApplicationShellTest : public testing::Test {
 protected:
  void SetUp() override {
    // TemplatePath points into this folder, and tests save there, so it has to exist first.
    std::filesystem::create_directories(Dir.Path() + "/Templates");
    // The recent list is shared state outside the fixture; without this reset, files saved by an
    // earlier test in the same process could show up in the counts here.
    RecentFiles() = RecentFileList{};
    Main.HostObject.SetClientRect({0, 0, 640, 480});
    ASSERT_TRUE(App.OnCreate(Dir.Path()));
  }

  // Runs the commands the application posted, as the message loop would.
  void RunPosted() {
    // Each command is taken off the queue before it runs, because OnCommand can post further ones
    // while it works. The loop ends when a command leaves nothing behind it.
    while (!Main.Posted.empty()) {
      const int command = Main.Posted.front();
      Main.Posted.erase(Main.Posted.begin());
      App.OnCommand(command);
    }
  }

  std::string TemplatePath(const char* name) { return Dir.Path() + "/Templates/" + name; }

  // Follows the pointers without checks, so a chart window with a chart and a series group must
  // exist. The group is looked up afresh on each call, which matters after a command has replaced
  // the chart.
  CSeriesGroup* Group() { return App.ChartWindow()->FirstChart()->FirstSeriesGroup(); }
  int SeriesCount() {
    int count = 0;
    Group()->GetDataSource()->GetSeriesCount(count, 1);
    return count;
  }
  // An id that MenuStates does not list counts as enabled. A false result therefore proves the
  // item is listed and greyed, while a true one can also mean that it is not listed.
  bool Enabled(int id) {
    for (const MenuItemState& state : App.MenuStates())
      if (state.Id == id) return state.Enabled;
    return true;
  }

  TempDirectory Dir;
  FakeMainWindow Main;
  // Declared last, so it is built after Main, which it is given, and destroyed before Main and the
  // directory go.
  CApplication App{Main};
};

TEST(ApplicationTitle, NamesTheTemplateAfterItsLastSlash) {
  EXPECT_EQ(CApplication::TitleFor("/t/a.kpx"), "Velmar Chart Template Creator  -  a.kpx");
  EXPECT_EQ(CApplication::TitleFor("a.kpx"), "Velmar Chart Template Creator  -  a.kpx");
  EXPECT_EQ(CApplication::TitleFor(""), "Velmar Chart Template Creator  -  Untitled");
}

TEST_F(ApplicationShellTest, StartsWithAnUntitledBarChart) {
  EXPECT_EQ(Main.Title, "Velmar Chart Template Creator  -  Untitled");
  ASSERT_NE(App.ChartWindow(), nullptr);
  EXPECT_EQ(App.ChartWindow()->FirstChart()->GetStyleFlags(), kStyleFullChart);
  EXPECT_EQ(App.EffectiveChartType(), kChartBar);
  EXPECT_EQ(RecentFiles().Count, 0);
}

// A modified chart makes New ask first. Cancel must leave the very same window object in place,
// while No lets the pie chart take over.
TEST_F(ApplicationShellTest, NewAsksToSaveChangesAndCancelKeepsTheChart) {
  CChartWindow* before = App.ChartWindow();
  before->SetModified(1);
  Main.HostObject.ScriptMessageAnswers({IDCANCEL});
  App.OnCommand(kCmdNewPie);
  // Delivers whatever the command posted, so the checks see the state after the queue has run dry.
  RunPosted();
  EXPECT_EQ(App.ChartWindow(), before);
  ASSERT_EQ(Main.HostObject.Messages().size(), 1u);
  EXPECT_EQ(Main.HostObject.Messages()[0].Text, "Do you want to save your changes?");
  EXPECT_EQ(Main.HostObject.Messages()[0].Caption, "Velmar Chart Template Creator");

  // No: the new chart replaces the changed one.
  Main.HostObject.ScriptMessageAnswers({IDNO});
  App.OnCommand(kCmdNewPie);
  RunPosted();
  EXPECT_NE(App.ChartWindow(), nullptr);
  EXPECT_EQ(App.ChartWindow()->FirstChart()->GetStyleFlags(), kStylePieChart);
  EXPECT_EQ(App.EffectiveChartType(), kChartPie);
}

// Follows one template through its life: saved under a name from the file dialog, replaced by a
// pie chart, then reopened from the recent list. The pie in between makes sure the style and
// rotation checked at the end come from the file and not from the chart that was saved.
TEST_F(ApplicationShellTest, SaveWithoutANameAsksForOneAndOpenBringsTheTemplateBack) {
  // Three different angles, so that axes swapped on saving or loading would show.
  App.ChartWindow()->FirstChart()->SetRotation(10.0f, 20.0f, 30.0f, 0);
  App.ChartWindow()->SetModified(1);
  const std::string path = TemplatePath("first.kpx");
  Main.HostObject.ScriptFileAnswers({path});
  EXPECT_EQ(App.OnCommand(kCmdSave), 0);
  ASSERT_EQ(Main.HostObject.FileDialogs().size(), 1u);
  EXPECT_TRUE(Main.HostObject.FileDialogs()[0].Save);
  EXPECT_EQ(Main.HostObject.FileDialogs()[0].DefaultExtension, "kpx");
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(Main.Title, "Velmar Chart Template Creator  -  first.kpx");
  EXPECT_FALSE(App.ChartWindow()->GetModified());
  ASSERT_EQ(RecentFiles().Count, 1);
  EXPECT_EQ(std::string(RecentFiles().Entries[0]), path);

  // The save has cleared the modified flag, so no answer to a save question is scripted here.
  App.OnCommand(kCmdNewPie);
  RunPosted();
  ASSERT_EQ(App.ChartWindow()->FirstChart()->GetStyleFlags(), kStylePieChart);

  // The recent entry opens the saved bar chart with its rotation.
  App.OnCommand(kCmdRecentFirst);
  RunPosted();
  ASSERT_NE(App.ChartWindow()->FirstChart(), nullptr);
  EXPECT_EQ(App.ChartWindow()->FirstChart()->GetStyleFlags(), kStyleFullChart);
  float x = 0, y = 0, z = 0;
  App.ChartWindow()->FirstChart()->GetRotation(x, y, z);
  EXPECT_FLOAT_EQ(x, 10.0f);
  EXPECT_FLOAT_EQ(y, 20.0f);
  EXPECT_FLOAT_EQ(z, 30.0f);
  EXPECT_EQ(std::string(App.GetCurrentFile()), path);
}

TEST_F(ApplicationShellTest, SaveAsOverAnExistingFileWithNoAsksForAnotherName) {
  const std::string existing = TemplatePath("old.kpx");
  { std::FILE* f = std::fopen(existing.c_str(), "w"); ASSERT_NE(f, nullptr); std::fputs("keep", f); std::fclose(f); }
  const std::string fresh = TemplatePath("new.kpx");
  // File answers are used in order: the first names the existing file, and the No to overwriting
  // brings up the dialog again, which takes the second. That is why two dialogs but one message
  // are expected.
  Main.HostObject.ScriptFileAnswers({existing, fresh});
  Main.HostObject.ScriptMessageAnswers({IDNO});
  EXPECT_EQ(App.OnCommand(kCmdSaveAs), 0);
  EXPECT_EQ(Main.HostObject.FileDialogs().size(), 2u);
  ASSERT_EQ(Main.HostObject.Messages().size(), 1u);
  EXPECT_EQ(Main.HostObject.Messages()[0].Text, "File already exists. Overwrite it?");
  EXPECT_EQ(Main.HostObject.Messages()[0].Caption, "Save As Template:");
  // Still the four bytes of "keep", so nothing was written over the old file.
  EXPECT_EQ(std::filesystem::file_size(existing), 4u);
  EXPECT_TRUE(std::filesystem::exists(fresh));
  EXPECT_EQ(std::string(App.GetCurrentFile()), fresh);

  // Cancel at the question ends Save As without saving.
  Main.HostObject.ScriptFileAnswers({existing});
  Main.HostObject.ScriptMessageAnswers({IDCANCEL});
  // A result of 1 means that nothing was saved; the completed saves above return 0.
  EXPECT_EQ(App.OnCommand(kCmdSaveAs), 1);
  EXPECT_EQ(std::filesystem::file_size(existing), 4u);
}

TEST_F(ApplicationShellTest, AFailedSaveSaysWhy) {
  // The folder in this path is not created, so the file cannot be opened for writing.
  Main.HostObject.ScriptFileAnswers({TemplatePath("no such folder/x.kpx")});
  EXPECT_EQ(App.OnCommand(kCmdSaveAs), 1);
  ASSERT_EQ(Main.HostObject.Messages().size(), 1u);
  const std::string text = Main.HostObject.Messages()[0].Text;
  // rfind with start position 0 can match only at the beginning, which makes this a prefix test.
  // The reason after the prefix depends on the failure, so it is merely required to be there.
  EXPECT_EQ(text.rfind("Serialization error.\n\n", 0), 0u) << text;
  EXPECT_GT(text.size(), std::string("Serialization error.\n\n").size()) << text;
}

TEST_F(ApplicationShellTest, OpeningAMissingTemplateSaysSo) {
  // Sets the name without making a file, so the load that follows has nothing to open.
  App.SetCurrentFile(TemplatePath("missing.kpx").c_str());
  App.OnCommand(kCmdLoadCurrentFile);
  ASSERT_FALSE(Main.HostObject.Messages().empty());
  EXPECT_EQ(Main.HostObject.Messages().back().Text,
            "Template is not loaded\n\nFile not found or marked as Read Only.");
  EXPECT_EQ(Main.HostObject.Messages().back().Caption, "Open Template:");
}

// The stacked commands must move the series count and the stack size in step, from 3 to 4 and back
// to 3. If one changed alone, the two would no longer match.
TEST_F(ApplicationShellTest, StackedNumberChangesSeriesAndStackCountTogether) {
  Main.HostObject.ScriptMessageAnswers({IDNO});
  App.OnCommand(kCmdNewStackedBar);
  RunPosted();
  ASSERT_EQ(App.EffectiveChartType(), kChartStackedBar);
  ASSERT_EQ(SeriesCount(), 3);
  ASSERT_EQ(Group()->GetStackSize(), 3u);
  EXPECT_FALSE(Enabled(kCmdDeleteSeries));  // the stack count is not below the series count

  App.OnCommand(kCmdIncrementStacked);
  EXPECT_EQ(SeriesCount(), 4);
  EXPECT_EQ(Group()->GetStackSize(), 4u);
  App.OnCommand(kCmdDecrementStacked);
  EXPECT_EQ(SeriesCount(), 3);
  EXPECT_EQ(Group()->GetStackSize(), 3u);
  EXPECT_TRUE(App.ChartWindow()->GetModified());
}

TEST_F(ApplicationShellTest, DataCommandsAndTheirGreying) {
  int points = 0;
  Group()->GetDataSource()->GetPointCount(0, points, 1);
  ASSERT_EQ(points, 5);
  App.OnCommand(kCmdAdd3DataElements);
  // Series 0 was counted before the command and series 2 is counted after it: 5 + 3 = 8 shows that
  // the points were not added to the first series alone.
  Group()->GetDataSource()->GetPointCount(2, points, 1);
  EXPECT_EQ(points, 8);
  App.OnCommand(kCmdAddSeries);
  EXPECT_EQ(SeriesCount(), 4);
  App.OnCommand(kCmdDeleteSeries);
  EXPECT_EQ(SeriesCount(), 3);

  // Delete down to one point: the delete items grey out on the way.
  for (int i = 0; i < 10; ++i) App.OnCommand(kCmdDeleteDataElement);
  Group()->GetDataSource()->GetPointCount(0, points, 1);
  EXPECT_EQ(points, 1);
  EXPECT_FALSE(Enabled(kCmdDeleteDataElement));
  EXPECT_FALSE(Enabled(kCmdDelete3DataElements));
  EXPECT_FALSE(Enabled(kCmdIncrementStacked));

  // A stock chart of three series cannot lose one.
  Main.HostObject.ScriptMessageAnswers({IDNO});
  App.OnCommand(kCmdNewStock);
  RunPosted();
  ASSERT_EQ(SeriesCount(), 3);
  EXPECT_FALSE(Enabled(kCmdDeleteSeries));
}

TEST_F(ApplicationShellTest, ChartSizeResizesTheClientAreaAndExitClosesAfterTheQuestion) {
  Main.SizeAnswer = std::make_pair(320, 200);
  App.OnCommand(kCmdChartSize);
  // The size offered is the client area that SetUp gave the window.
  EXPECT_EQ(Main.AskedSize, std::make_pair(640, 480));
  EXPECT_EQ(Main.HostObject.GetClientRect(), (ClientRect{0, 0, 320, 200}));
  EXPECT_TRUE(App.ChartWindow()->GetModified());

  Main.HostObject.ScriptMessageAnswers({IDCANCEL});
  // The resize marked the chart as modified, so Exit asks first: Cancel keeps the window, and No
  // destroys it along with the chart window.
  App.OnCommand(kCmdExit);
  EXPECT_FALSE(Main.Destroyed);
  Main.HostObject.ScriptMessageAnswers({IDNO});
  App.OnCommand(kCmdExit);
  EXPECT_TRUE(Main.Destroyed);
  EXPECT_EQ(App.ChartWindow(), nullptr);
}

}  // namespace

namespace {

// Returns empty text when the file cannot be opened. Binary mode keeps line ends as they are, and
// the last block is appended by its real length, which may be shorter than the buffer.
std::string ReadFile(const std::string& path) {
  std::string text;
  if (FILE* file = std::fopen(path.c_str(), "rb")) {
    char buffer[4096];
    size_t got = 0;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
    std::fclose(file);
  }
  return text;
}

// Returns void because ASSERT_NE needs it. A failed assertion leaves this helper but not the
// calling test, which goes on without the file.
void WriteFile(const std::string& path, const std::string& text) {
  FILE* file = std::fopen(path.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::fwrite(text.data(), 1, text.size(), file);
  std::fclose(file);
}

TEST_F(ApplicationShellTest, DataMenuImportsAndExportsCsvFiles) {
  const std::string good = Dir.Path() + "/sales.csv";
  const std::string bad = Dir.Path() + "/bad.csv";
  const std::string exported = Dir.Path() + "/out.csv";
  // The first column holds the row labels, so this header gives two series, North and South.
  WriteFile(good, "Month,North,South\nJan,12,7\nFeb,15,9\nMar,11,12\n");
  WriteFile(bad, "Month,North\nJan,twelve\n");
  EXPECT_TRUE(Enabled(kCmdImportData));
  EXPECT_TRUE(Enabled(kCmdExportData));

  Main.HostObject.ScriptFileAnswers({good});
  App.OnCommand(kCmdImportData);
  ASSERT_EQ(Main.HostObject.FileDialogs().size(), 1u);
  EXPECT_FALSE(Main.HostObject.FileDialogs()[0].Save);
  EXPECT_EQ(Main.HostObject.FileDialogs()[0].DefaultExtension, "csv");
  EXPECT_TRUE(Main.HostObject.Messages().empty());
  EXPECT_EQ(SeriesCount(), 2);
  EXPECT_EQ(App.ChartWindow()->GetModified(), 1);

  // A faulty file is reported with its line and changes nothing.
  Main.HostObject.ScriptFileAnswers({bad});
  App.OnCommand(kCmdImportData);
  ASSERT_EQ(Main.HostObject.Messages().size(), 1u);
  EXPECT_EQ(Main.HostObject.Messages()[0].Text,
            "The data was not imported.\n\nline 2, column 2: \"twelve\" is not a number");
  // The faulty file has one data column, so a partial import would have shown as 1 here.
  EXPECT_EQ(SeriesCount(), 2);

  Main.HostObject.ScriptFileAnswers({exported});
  App.OnCommand(kCmdExportData);
  // The corner cell is written as "X Axis" where the imported file had "Month"; the remaining
  // cells come back unchanged.
  EXPECT_EQ(ReadFile(exported), "X Axis,North,South\nJan,12,7\nFeb,15,9\nMar,11,12\n");
}

}  // namespace
