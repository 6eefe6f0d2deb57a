// The editor's main window: the menu bar and accelerators of table 109, the GL canvas as client
// area, and the application shell behind both.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <wx/frame.h>

#include "app/Application.h"

class CChartCanvas;
class CWxGLSurface;
class CWxWindowHost;
class CWxSheetHost;
class CWxDialogRunner;
class wxMenu;
class wxMenuEvent;

class CMainFrame : public wxFrame, public IMainWindow {
 public:
  static constexpr int kDefaultWidth = 800;
  static constexpr int kDefaultHeight = 600;

  CMainFrame();
  ~CMainFrame() override;

  // Shows the window and creates the application's default chart in it (window creation). False
  // when the application quit at once.
  bool Start(const std::string& programDirectory);

  // The exit code asked for with Quit (0 unless asked).
  static int ExitCode();
  // The wx id of a menu command and back.
  static int MenuIdOf(int command);
  static int CommandOf(int menuId);
  // Whether the application asked to quit (with ExitCode).
  static bool QuitAsked();

  CApplication& App() { return *Application; }
  CChartCanvas* Canvas() const { return CanvasPtr; }
  CWxWindowHost* WindowHost() const { return HostPtr.get(); }
  CWxGLSurface* GLSurface() const { return SurfacePtr.get(); }
  CWxSheetHost* SheetHostOf() const { return SheetHostPtr.get(); }
  // The File menu (the recent items live there).
  wxMenu* FileMenu() const { return FileMenuPtr; }
  // Brings the menu's item states and recent items up to date, as opening the menu does.
  void UpdateMenus();

  // IMainWindow
  IWindowHost* Host() override;
  IGLSurface* Surface() override;
  using wxFrame::SetTitle;  // the toolkit's own overload stays visible
  void SetTitle(const std::string& title) override;
  void PostCommand(int command) override;
  void DestroyWindow() override;
  void Quit(int code) override;
  void ShowAbout() override;
  bool AskImageSize(int& width, int& height, int& scale) override;

 private:
  void BuildMenuBar();
  void BuildAccelerators();
  // Whether the recent items changed.
  bool RebuildRecentItems();
  int WindowProcedure(const WindowMessage& message);
  void RepaintScene();
  void PaintBlank();

  void OnMenu(wxCommandEvent& event);
  void OnMenuOpen(wxMenuEvent& event);
  void OnClose(wxCloseEvent& event);

  CChartCanvas* CanvasPtr = nullptr;
  std::unique_ptr<CWxGLSurface> SurfacePtr;
  std::unique_ptr<CWxWindowHost> HostPtr;
  std::unique_ptr<CWxSheetHost> SheetHostPtr;
  std::unique_ptr<CWxDialogRunner> DialogRunnerPtr;
  std::unique_ptr<CApplication> Application;
  wxMenu* FileMenuPtr = nullptr;
  std::vector<MenuItem> ShownRecentItems;
  bool Destroying = false;
};
