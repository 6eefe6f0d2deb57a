// The application shell: the one chart window of the main window, the current chart type and
// template file, the menu commands, the save question, the title and the recent templates. It knows
// the main window only through IMainWindow, so every command runs the same with a real window and
// in a test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/UndoHistory.h"
#include "platform/WindowHost.h"
#include "platform/WindowMessage.h"

class CChartWindow;
class CChart;
class CDataSource;
class CSeriesGroup;
class IGLSurface;

constexpr const char* kAppTitle = "Velmar Chart Template Creator";
constexpr size_t kCurrentFileCapacity = 1024;  // characters with the terminator
constexpr const char* kHelpFileName = "help/index.html";

// What the application needs of its main window.
class IMainWindow {
 public:
  virtual ~IMainWindow() = default;
  // Message boxes, file dialogs and the rest of the window system of the client area.
  virtual IWindowHost* Host() = 0;
  // The GL drawable of the client area; null where there is none.
  virtual IGLSurface* Surface() = 0;
  virtual void SetTitle(const std::string& title) = 0;
  // The command runs after the current message, as a posted WM_COMMAND would.
  virtual void PostCommand(int command) = 0;
  // Closes the window for good (after the application let it close).
  virtual void DestroyWindow() = 0;
  // Ends the program with this exit code.
  virtual void Quit(int code) = 0;
  virtual void ShowAbout() = 0;
  // The "Image Size" dialog with the given size and picture scale: true on OK, with the typed
  // size and scale.
  virtual bool AskImageSize(int& width, int& height, int& scale) = 0;
};

struct MenuItemState {
  MenuItemState() = default;
  MenuItemState(int id, bool enabled, std::string text = {})
      : Id(id), Enabled(enabled), Text(std::move(text)) {}
  int Id = 0;
  bool Enabled = true;
  std::string Text;  // the item's text when it changes with the state ("" keeps the menu's)
};

// Kinds of edit-history steps: a Chart Size step gives the window its size back on undo and redo.
constexpr int kStepPlain = 0;
constexpr int kStepChartSize = 1;

class CApplication {
 public:
  explicit CApplication(IMainWindow& window);
  ~CApplication();
  CApplication(const CApplication&) = delete;
  CApplication& operator=(const CApplication&) = delete;

  // Window creation: the directories, the default chart, the display check, the title and the
  // recent list. False when the application quits.
  bool OnCreate(const std::string& programDirectory);
  // The first step of the window procedure: the chart window's answer when it has a current chart
  // (0 = not handled).
  int HandleMessage(const WindowMessage& message);
  // A command or application message. Save and Save As answer 0 on success and 1 otherwise;
  // QuerySave answers 1 to cancel; other commands answer 0.
  int OnCommand(int command);
  // The close box: unless the save question is cancelled, the chart window goes, the recent list
  // is saved and the window is destroyed. True when it closed.
  bool OnClose();

  int QuerySave();
  void UpdateTitle();
  // A new chart window with the default chart of ChartType. False (after telling the user and
  // quitting with 1) when it cannot be made.
  bool CreateDefaultChart();

  // The title text for a template path: the program title, "  -  " and the name after the last
  // '/' ("Untitled" for an empty path).
  static std::string TitleFor(const std::string& path);

  // Records the change just made to the open template as one edit-history step with this name
  // ("Undo <name>" in the Edit menu), and marks the window modified unless the change took the
  // template back to its saved state. Nothing is recorded when the template did not change.
  // Commands run through OnCommand are recorded after the command under its own name when they
  // marked the window modified; a command calls this itself to name its step otherwise.
  void RecordStep(const char* name, int kind = kStepPlain, int mergeKind = 0);
  const CUndoHistory& History() const { return UndoHistory; }
  // The rotation a chart of this type starts with (degrees).
  static void InitialRotation(int chartType, float& x, float& y, float& z);

  // The main menu as the user opens it: which Data items are enabled, and the recent items: each
  // named by its file name ("&1 chart.kpx"), with the full path as help text; an entry whose file
  // is gone says so.
  std::vector<MenuItemState> MenuStates();
  std::vector<MenuItem> RecentItems() const;

  // The chart type the Data commands act as: the type of the first series group of the first
  // chart, or ChartType when there is none.
  int EffectiveChartType();

  CChartWindow* ChartWindow() const { return TheChartWindow.get(); }
  const char* GetCurrentFile() const { return CurrentFile; }
  void SetCurrentFile(const char* path);

  // Random numbers of the Data commands (the C library's rand unless a test sets its own).
  std::function<int()> Random;
  // Milliseconds of a steady clock, for joining quick rotation keys into one step.
  std::function<int64_t()> Clock;

  int ChartType = 0;
  std::unique_ptr<CChartWindow> TheChartWindow;
  char CurrentFile[kCurrentFileCapacity] = "";
  std::string ProgramDirectory;
  std::string TemplatesDirectory;
  int ColorDepth = 0;

 private:
  int RunCommand(int command);
  // The edit history starts over with the chart window's state (a new or opened template).
  void StartHistory();
  // A change the window was marked modified for and no step recorded yet: recorded under name.
  void RecordPendingChange(const char* name);
  void UndoOrRedo(bool redo);
  void ResetView();
  int Save();
  int SaveAs();
  void ShowSaveFailure(int code);
  void NewDefaultChart();
  void Open();
  void LoadCurrentFile();
  void OpenRecent(int index);
  void ChartSize();
  void Help();

  // The first series group of the first chart and its data source (null when missing).
  CChart* FirstChart();
  CSeriesGroup* FirstGroup();
  CDataSource* FirstSource();
  void RedrawModified();
  void AddDataElement();
  void DeleteDataElement();
  void AddSeries(bool redraw);
  void DeleteSeries(bool redraw);
  void ChangeStackCount(int delta);
  void AddOrDeleteSeriesCommand(bool add);
  // Data > Import Data / Export Data: the first chart's data from or to a CSV file.
  void ImportData();
  void ExportData();

  IMainWindow& Window;
  IWindowHost& Host();

  CUndoHistory UndoHistory;
  // The window's change count when the last step was recorded (or the history started).
  unsigned RecordedChangeCount = 0;
  // The chart size the history's states hold: set at the start and by Chart Size.
  int TemplateWidth = 0;
  int TemplateHeight = 0;
  int CommandDepth = 0;
};
