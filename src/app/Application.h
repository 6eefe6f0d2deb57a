// The application shell: the one chart window of the main window, the current chart type and
// template file, the menu commands, the save question, the title and the recent templates. It knows
// the main window only through IMainWindow, so every command runs the same with a real window and
// in a test.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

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
  // The "Image Size" dialog with the given size: true on OK, with the typed size.
  virtual bool AskImageSize(int& width, int& height) = 0;
};

struct MenuItemState {
  int Id = 0;
  bool Enabled = true;
};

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

  // The main menu as the user opens it: which Data items are enabled, and the recent items.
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

  int ChartType = 0;
  std::unique_ptr<CChartWindow> TheChartWindow;
  char CurrentFile[kCurrentFileCapacity] = "";
  std::string ProgramDirectory;
  std::string TemplatesDirectory;
  int ColorDepth = 0;

 private:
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
};
