#include "platform/wx/MainFrame.h"

#include <wx/accel.h>
#include <wx/icon.h>
#include <wx/menu.h>
#include <wx/settings.h>
#include <wx/sizer.h>

#include <GL/gl.h>

#include <gtk/gtk.h>

#include <algorithm>
#include <cctype>
#include <vector>

#include "app/CommandIds.h"
#include "chart/Chart.h"
#include "chart/ChartWindow.h"
#include "pages/ImageSizeDialog.h"
#include "persist/RecentFiles.h"
#include "platform/FreeTypeRasterizer.h"
#include "platform/wx/ChartCanvas.h"
#include "platform/wx/WxDialogHost.h"
#include "platform/wx/WxDialogs.h"
#include "platform/wx/WxGLSurface.h"
#include "platform/wx/WxSheetHost.h"
#include "platform/wx/WxWindowHost.h"
#include "render/GLRenderer.h"
#include "resources/MainMenu.h"
#include "resources/velmar.xpm"

namespace {

int g_exitCode = 0;

// "\tCtrl+Z": the first accelerator of a command as a menu shows it; "" when it has none.
wxString ShortcutSuffixOf(int command) {
  for (const AcceleratorResourceEntry& entry : kMainAccelerators) {
    if (entry.Command != command || entry.Key == kAccelF1) continue;
    wxString text = "\t";
    if (entry.Modifiers & kAccelCtrl) text += "Ctrl+";
    if (entry.Modifiers & kAccelShift) text += "Shift+";
    if (entry.Modifiers & kAccelAlt) text += "Alt+";
    return text + wxString(static_cast<wxChar>(entry.Key));
  }
  return wxString();
}

// wx menu ids must stay below 0x7FFF: the commands from 0x8000 on are moved down to 0x4000 on,
// above every id of wx itself.
constexpr int kHighCommands = 0x8000;
constexpr int kMovedCommands = 0x4000;
bool g_quitAsked = false;

// GTK's text rendering uses fontconfig as well: the chart fonts get a rasterizer that lives until the
// process ends, so that fontconfig is never finalised under GTK's feet at exit.
void ShareFontconfigWithToolkit() {
  static CFreeTypeRasterizer* const shared = new CFreeTypeRasterizer();
  SetFontRasterizer(shared);
}

// When the keyboard types character with Shift: the key's own character (for wx key codes, letters
// upper case) in key.
bool ShiftedKeyOf(int character, int& key) {
  GdkDisplay* display = gdk_display_get_default();
  GdkKeymap* keymap = display != nullptr ? gdk_keymap_get_for_display(display) : nullptr;
  if (keymap == nullptr) return false;
  GdkKeymapKey* keys = nullptr;
  gint count = 0;
  bool found = false;
  if (gdk_keymap_get_entries_for_keyval(keymap, gdk_unicode_to_keyval(static_cast<guint32>(character)),
                                        &keys, &count)) {
    for (gint i = 0; i < count && !found; ++i) {
      if (keys[i].group != 0 || keys[i].level != 1) continue;
      GdkKeymapKey plain = keys[i];
      plain.level = 0;
      const guint32 base = gdk_keyval_to_unicode(gdk_keymap_lookup_key(keymap, &plain));
      if (base > 32 && base < 127 && static_cast<int>(base) != character) {
        key = std::toupper(static_cast<int>(base));
        found = true;
      }
    }
    g_free(keys);
  }
  return found;
}

}  // namespace

CMainFrame::CMainFrame()
    : wxFrame(nullptr, wxID_ANY, kAppTitle, wxDefaultPosition,
              wxSize(kDefaultWidth, kDefaultHeight)) {
  ShareFontconfigWithToolkit();
  SetIcon(wxIcon(velmar_xpm));
  BuildMenuBar();
  BuildAccelerators();
  // Shows the help text of the highlighted menu item (the full path of a recent template).
  CreateStatusBar(1);

  CanvasPtr = new CChartCanvas(this);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(CanvasPtr, 1, wxEXPAND);
  SetSizer(sizer);
  SetSize(wxSize(kDefaultWidth, kDefaultHeight));

  SurfacePtr = std::make_unique<CWxGLSurface>(CanvasPtr);
  HostPtr = std::make_unique<CWxWindowHost>(this, CanvasPtr, SurfacePtr.get());
  SheetHostPtr = std::make_unique<CWxSheetHost>(this, HostPtr.get());
  SetSheetHost(SheetHostPtr.get());
  DialogRunnerPtr = std::make_unique<CWxDialogRunner>(this);
  SetDialogRunner(DialogRunnerPtr.get());
  Application = std::make_unique<CApplication>(*this);

  auto sink = [this](const WindowMessage& message) { return WindowProcedure(message); };
  CanvasPtr->SetMessageSink(sink);
  CanvasPtr->SetHost(HostPtr.get());
  CanvasPtr->SetBlankPainter([this] { PaintBlank(); });
  HostPtr->SetMessageSink(sink);
  HostPtr->SetSceneRepainter([this] { RepaintScene(); });

  Bind(wxEVT_MENU, &CMainFrame::OnMenu, this);
  Bind(wxEVT_MENU_OPEN, &CMainFrame::OnMenuOpen, this);
  // GTK sizes a menu before the open event arrives: the recent items must already be there, so
  // they follow the list whenever the program is idle.
  Bind(wxEVT_IDLE, [this](wxIdleEvent& event) {
    if (!Destroying && Application) RebuildRecentItems();
    event.Skip();
  });
  Bind(wxEVT_CLOSE_WINDOW, &CMainFrame::OnClose, this);
  // The chart window is the only thing in the frame that takes keys: whenever the frame is active
  // again (a dialog or sheet closed, another program left) the arrow keys go to the chart.
  Bind(wxEVT_ACTIVATE, [this](wxActivateEvent& event) {
    if (event.GetActive() && !Destroying && CanvasPtr != nullptr) CanvasPtr->SetFocus();
    event.Skip();
  });
}

CMainFrame::~CMainFrame() {
  Destroying = true;
  // The chart window releases its GL objects while the context and the canvas still exist.
  if (SurfacePtr && SurfacePtr->HasContext()) SurfacePtr->MakeCurrent();
  Application.reset();
  if (CanvasPtr != nullptr) {
    CanvasPtr->SetMessageSink(nullptr);
    CanvasPtr->SetHost(nullptr);
    CanvasPtr->SetBlankPainter(nullptr);
  }
  if (&FocusHost() == HostPtr.get()) SetFocusHost(nullptr);
  if (&SheetHost() == SheetHostPtr.get()) SetSheetHost(nullptr);
  SheetHostPtr.reset();
  if (&DialogRunner() == DialogRunnerPtr.get()) SetDialogRunner(nullptr);
  DialogRunnerPtr.reset();
  HostPtr.reset();
  SurfacePtr.reset();
}

bool CMainFrame::Start(const std::string& programDirectory) {
  Show();
  SetFocusHost(HostPtr.get());
  CanvasPtr->SetFocus();
  if (!Application->OnCreate(programDirectory)) return false;
  UpdateMenus();  // the recent list read at start is in the menu before it first opens
  CanvasPtr->Refresh(false);
  return true;
}

int CMainFrame::MenuIdOf(int command) {
  return command >= kHighCommands ? command - kHighCommands + kMovedCommands : command;
}

int CMainFrame::CommandOf(int menuId) {
  return menuId >= kMovedCommands && menuId < kHighCommands ? menuId - kMovedCommands + kHighCommands
                                                             : menuId;
}

int CMainFrame::ExitCode() { return g_exitCode; }

bool CMainFrame::QuitAsked() { return g_quitAsked; }

// ---- Menu ---------------------------------------------------------------------------------------

void CMainFrame::BuildMenuBar() {
  auto* bar = new wxMenuBar();
  std::vector<wxMenu*> stack;
  std::vector<wxString> titles;
  for (const MenuResourceEntry& entry : kMainMenu) {
    switch (entry.Kind) {
      case MenuEntryKind::Popup:
        stack.push_back(new wxMenu());
        titles.emplace_back(entry.Text);
        break;
      case MenuEntryKind::EndPopup: {
        wxMenu* menu = stack.back();
        const wxString title = titles.back();
        stack.pop_back();
        titles.pop_back();
        if (stack.empty()) {
          bar->Append(menu, title);
          if (title == "&File") FileMenuPtr = menu;
        } else {
          stack.back()->AppendSubMenu(menu, title);
        }
        break;
      }
      case MenuEntryKind::Separator:
        stack.back()->AppendSeparator();
        break;
      case MenuEntryKind::Item:
        stack.back()->Append(MenuIdOf(entry.Id), entry.Text);
        break;
    }
  }
  SetMenuBar(bar);
}

void CMainFrame::BuildAccelerators() {
  std::vector<wxAcceleratorEntry> entries;
  for (const AcceleratorResourceEntry& entry : kMainAccelerators) {
    int flags = (entry.Modifiers & kAccelAlt) ? wxACCEL_ALT : wxACCEL_NORMAL;
    if (entry.Modifiers & kAccelCtrl) flags |= wxACCEL_CTRL;
    if (entry.Modifiers & kAccelShift) flags |= wxACCEL_SHIFT;
    const int key = entry.Key == kAccelF1 ? WXK_F1 : entry.Key;
    entries.emplace_back(flags, key, MenuIdOf(entry.Command));
    // wx matches the key pressed, not the character it types: a character typed with Shift ('?')
    // arrives as its key ('/' on a US keyboard) with Shift held.
    int unshifted = 0;
    if (entry.Key != kAccelF1 && ShiftedKeyOf(entry.Key, unshifted))
      entries.emplace_back(flags | wxACCEL_SHIFT, unshifted, MenuIdOf(entry.Command));
  }
  SetAcceleratorTable(wxAcceleratorTable(static_cast<int>(entries.size()), entries.data()));
}

bool CMainFrame::RebuildRecentItems() {
  if (FileMenuPtr == nullptr) return false;
  std::vector<MenuItem> items = Application->RecentItems();
  const auto same = [](const MenuItem& a, const MenuItem& b) {
    return a.Id == b.Id && a.Separator == b.Separator && a.Text == b.Text && a.Help == b.Help;
  };
  if (std::equal(items.begin(), items.end(), ShownRecentItems.begin(), ShownRecentItems.end(), same))
    return false;
  for (int id = kRecentMenuFirstId; id <= kRecentMenuSeparatorId; ++id)
    while (wxMenuItem* item = FileMenuPtr->FindChildItem(MenuIdOf(id)))
      FileMenuPtr->Destroy(item);
  size_t position = FileMenuPtr->GetMenuItemCount();
  FileMenuPtr->FindChildItem(MenuIdOf(kCmdExit), &position);
  for (const MenuItem& item : items) {
    auto* entry = new wxMenuItem(FileMenuPtr, MenuIdOf(item.Id),
                                 item.Separator ? wxString() : wxString::FromUTF8(item.Text),
                                 wxString::FromUTF8(item.Help),
                                 item.Separator ? wxITEM_SEPARATOR : wxITEM_NORMAL);
    FileMenuPtr->Insert(position++, entry);
  }
  ShownRecentItems = std::move(items);
  return true;
}

void CMainFrame::UpdateMenus() {
  RebuildRecentItems();
  wxMenuBar* bar = GetMenuBar();
  if (bar == nullptr) return;
  for (const MenuItemState& state : Application->MenuStates()) {
    wxMenuItem* item = bar->FindItem(MenuIdOf(state.Id));
    if (item == nullptr) continue;
    bar->Enable(MenuIdOf(state.Id), state.Enabled);
    // Items that name what they act on ("&Undo Texture") keep the shortcut shown after a tab.
    if (!state.Text.empty()) {
      const wxString label = wxString::FromUTF8(state.Text) + ShortcutSuffixOf(state.Id);
      if (item->GetItemLabel() != label) item->SetItemLabel(label);
    }
  }
}

void CMainFrame::OnMenuOpen(wxMenuEvent& event) {
  UpdateMenus();
  event.Skip();
}

void CMainFrame::OnMenu(wxCommandEvent& event) {
  if (Destroying || !Application) return;
  Application->OnCommand(CommandOf(event.GetId()));
  // A command may change the recent list: the menu is made to fit before it opens next.
  if (!Destroying && Application) RebuildRecentItems();
}

void CMainFrame::OnClose(wxCloseEvent& event) {
  if (Destroying) return;
  if (event.CanVeto()) {
    if (!Application->OnClose()) event.Veto();
    return;
  }
  // The system insists: nothing may be asked.
  Application->TheChartWindow.reset();
  SaveRecentFiles();
  DestroyWindow();
}

// ---- Window procedure ---------------------------------------------------------------------------

int CMainFrame::WindowProcedure(const WindowMessage& message) {
  if (Destroying || !Application) return 0;
  return Application->HandleMessage(message);
}

void CMainFrame::RepaintScene() {
  CChartWindow* window = Application ? Application->ChartWindow() : nullptr;
  if (window == nullptr || window->GetRenderMode() != kRenderIdle) return;
  if (!SurfacePtr->MakeCurrent()) return;
  CGLRenderer* renderer = window->Renderer();
  if (renderer == nullptr || !renderer->IsGLCapable()) return;
  // As a paint, but the bands stay: the surface draws them over the picture at the swap.
  window->SetRenderMode(kRenderPaint);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  const PixelRectangle client = window->GetClientRect();
  for (CChart* chart : ListItems<CChart>(window->Charts)) chart->DrawChart(client, nullptr);
  window->SetRenderMode(kRenderIdle);
}

void CMainFrame::PaintBlank() {
  if (!SurfacePtr || !SurfacePtr->HasContext() || !SurfacePtr->MakeCurrent()) return;
  if (SurfacePtr->ShowHeldPicture()) return;
  const wxColour colour = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW);
  glPushAttrib(GL_COLOR_BUFFER_BIT | GL_SCISSOR_BIT);
  glDisable(GL_SCISSOR_TEST);
  glClearColor(colour.Red() / 255.0f, colour.Green() / 255.0f, colour.Blue() / 255.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glPopAttrib();
  SurfacePtr->Swap();
}

// ---- IMainWindow --------------------------------------------------------------------------------

IWindowHost* CMainFrame::Host() { return HostPtr.get(); }

IGLSurface* CMainFrame::Surface() { return SurfacePtr.get(); }

void CMainFrame::SetTitle(const std::string& title) { wxFrame::SetTitle(wxString::FromUTF8(title)); }

void CMainFrame::PostCommand(int command) {
  CallAfter([this, command] {
    if (!Destroying && Application) Application->OnCommand(command);
    if (!Destroying && Application) RebuildRecentItems();
  });
}

void CMainFrame::DestroyWindow() {
  if (Destroying) return;
  Destroying = true;
  Hide();
  Destroy();
}

void CMainFrame::Quit(int code) {
  g_exitCode = code;
  g_quitAsked = true;
  DestroyWindow();
}

void CMainFrame::ShowAbout() { ShowAboutDialog(this); }

bool CMainFrame::AskImageSize(int& width, int& height, int& scale) {
  CImageSizeDialog dialog;
  dialog.ImageWidth = width;
  dialog.ImageHeight = height;
  dialog.ImageScale = scale;
  if (dialog.DoModal() != IDOK) return false;
  width = dialog.ImageWidth;
  height = dialog.ImageHeight;
  scale = dialog.ImageScale;
  return true;
}
