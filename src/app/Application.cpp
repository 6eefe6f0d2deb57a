/*
 * Carries out the main window's commands on one chart window at a time, which it builds from
 * sample data or loads from a template. A command enters through OnCommand, changes the first
 * chart's data source or the window, and ends with a snapshot in the edit history if the window's
 * change count moved. Undo and redo load such snapshots back. TheChartWindow may be null after a
 * failed build or a close, so the commands test for it, and each replacement of it must be
 * followed by StartHistory. Work that replaces the chart asks QuerySave first.
 */
#include "app/Application.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/CommandIds.h"
#include "app/SampleData.h"
#include "base/Errors.h"
#include "base/Paths.h"
#include "chart/Chart.h"
#include "chart/ChartBuilder.h"
#include "chart/ChartWindow.h"
#include "chart/DataImport.h"
#include "chart/ImageExport.h"
#include "core/ClassIds.h"
#include "model/DataSeries.h"
#include "model/DataSource.h"
#include "series/SeriesGroup.h"
#include "persist/RecentFiles.h"
#include "platform/GLSurface.h"
#include "render/Colors.h"
#include "render/GLRenderer.h"

namespace {

constexpr const char* kSampleLabel = "Chart Template";

// Adds a slash only where one is missing: "a" and "a/" both give "a/b" for the name "b". An empty
// directory leaves the name relative.
std::string JoinPath(const std::string& directory, const std::string& name) {
  if (directory.empty()) return name;
  return directory.back() == '/' ? directory + name : directory + "/" + name;
}

// A template name as a transfer finds it: names without a directory of their own are in the
// templates directory.
std::string ResolveTemplate(const std::string& templates, const char* name) {
  // An untitled chart has an empty name and gets an empty path, which FileExists and
  // IsReadableFile both report as absent. That is how Save ends up in SaveAs for a chart without a
  // file.
  if (name == nullptr || name[0] == '\0') return {};
  return IsPathWithDir(name) ? std::string(name) : JoinPath(templates, name);
}

// Stricter than FileExists: a directory or a file without read permission passes there but not
// here. stat follows symbolic links, so a link to a regular file is accepted.
bool IsReadableFile(const std::string& path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
         access(path.c_str(), R_OK) == 0;
}

bool FileExists(const std::string& path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0;
}

FileDialogRequest DataDialog(bool save, const std::string& directory) {
  FileDialogRequest request;
  request.Save = save;
  request.Title = save ? "Export Data" : "Import Data";
  request.InitialDirectory = directory;
  request.DefaultExtension = "csv";
  request.Filters = {{"CSV Files (*.csv)", "*.csv"}, {"All Files (*.*)", "*.*"}};
  request.MustExist = !save;
  request.OverwritePrompt = save;
  return request;
}

// Unlike DataDialog, this does not ask for an overwrite prompt, because SaveAs puts that question
// itself and returns to the dialog on No.
FileDialogRequest TemplateDialog(bool save, const std::string& directory) {
  FileDialogRequest request;
  request.Save = save;
  request.InitialDirectory = directory;
  request.DefaultExtension = "kpx";
  request.Filters = {{"Template Files (*.kpx)", "*.kpx"}, {"All Files (*.*)", "*.*"}};
  request.MustExist = !save;
  return request;
}

// The edit-history name of a command's change; the general name for others.
const char* StepNameOf(int command) {
  // MenuStates shows these names after "&Undo" and "&Redo". Commands that record their own step,
  // such as Chart Size and Reset View, need no case here.
  switch (command) {
    case kCmdAddDataElement: return "Add Data Element";
    case kCmdAdd3DataElements: return "Add 3 Data Elements";
    case kCmdDeleteDataElement: return "Delete Data Element";
    case kCmdDelete3DataElements: return "Delete 3 Data Elements";
    case kCmdAddSeries: return "Add Series";
    case kCmdDeleteSeries: return "Delete Series";
    case kCmdIncrementStacked: return "Increment Stacked Number";
    case kCmdDecrementStacked: return "Decrement Stacked Number";
    case kCmdImportData: return "Import Data";
    default: return "Edit";
  }
}

// Chart type of a series group TypeId; -1 for none.
int ChartTypeOfGroup(int32_t typeId) {
  // Reverse lookup through the chart type table; the lowest type wins if two share a group type.
  for (int type = 0; type < kChartTypeCount; ++type) {
    const ChartTypeInfo* info = FindChartType(type);
    if (info != nullptr && info->SeriesGroupType == typeId) return type;
  }
  return -1;
}

}  // namespace

CApplication::CApplication(IMainWindow& window)
    : Random([] { return std::rand(); }),
      Clock([] {
        // A steady clock does not jump when the system time is set, so the times RecordStep hands
        // to the history never run backwards.
        return static_cast<int64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                        std::chrono::steady_clock::now().time_since_epoch())
                                        .count());
      }),
      Window(window) {}

CApplication::~CApplication() = default;

// The main window may have no host of its own; messages and dialogs then go through the focus
// host.
IWindowHost& CApplication::Host() {
  IWindowHost* host = Window.Host();
  return host != nullptr ? *host : FocusHost();
}

// The buffer is emptied before the copy, so path must not point into CurrentFile itself: the name
// would be lost. A name that does not fit is cut, still with its closing zero, which is why Open
// and SaveAs refuse long paths beforehand.
void CApplication::SetCurrentFile(const char* path) {
  CurrentFile[0] = '\0';
  if (path == nullptr) return;
  std::strncat(CurrentFile, path, sizeof CurrentFile - 1);
}

// ---- Start and close ----------------------------------------------------------------------------

bool CApplication::OnCreate(const std::string& programDirectory) {
  ProgramDirectory = programDirectory.empty() ? std::string(".") : programDirectory;
  SetProgramDirectory(ProgramDirectory);
  TemplatesDirectory = JoinPath(ProgramDirectory, "Templates");
  SetExportDirectory(ProgramDirectory);

  // The chart comes before the colour depth because the depth is read from the chart window's
  // surface. HandleMessage answers 100 for as long as ColorDepth is negative.
  if (!CreateDefaultChart()) return false;
  if (TheChartWindow) {
    IGLSurface* surface = TheChartWindow->Surface();
    // Without a surface to ask, 24 bits are assumed, which passes the check below.
    ColorDepth = surface != nullptr ? surface->BitsPerPixel() : 24;
    if (ColorDepth < 16) {
      Host().MessageBox(
          "At least 16-bit color scheme (hi color) should be used.\nChange your display "
          "properties.",
          kAppTitle, MessageButtons::Ok, MessageIcon::Error);
      Window.Quit(0);
      return false;
    }
  }
  CurrentFile[0] = '\0';
  UpdateTitle();
  LoadRecentFiles();
  return true;
}

bool CApplication::OnClose() {
  if (QuerySave() != 0) return false;
  // The chart window holds pointers to the main window's surface and host, so it goes before
  // DestroyWindow. Cancelling the save question returns earlier and leaves everything in place.
  TheChartWindow.reset();
  SaveRecentFiles();
  Window.DestroyWindow();
  return true;
}

int CApplication::HandleMessage(const WindowMessage& message) {
  if (ColorDepth < 0) return 100;
  if (TheChartWindow && TheChartWindow->GetCurrentChart() != nullptr) {
    const int result = TheChartWindow->HandleWindowMessage(message);
    // Runs after each handled message, but RecordPendingChange holds back during a drag. The many
    // moves of one drag therefore become a single step once it has ended.
    RecordPendingChange("Edit");
    return result;
  }
  return 0;
}

// ---- Charts and templates -----------------------------------------------------------------------

bool CApplication::CreateDefaultChart() {
  // The old window goes first, since both would use the same surface. If the build then fails, no
  // chart window is left, and callers must cope with a null TheChartWindow.
  TheChartWindow.reset();
  SampleBuildResult why = SampleBuildResult::Built;
  std::unique_ptr<CChartWindow> window =
      BuildSampleChart(ChartType, Window.Surface(), Window.Host(), &why);
  if (!window) {
    Host().MessageBox(why == SampleBuildResult::NoSampleData
                          ? "No default data for the chart type."
                          : "Template is not created.",
                      kAppTitle, MessageButtons::Ok, MessageIcon::Error);
    Window.Quit(1);
    return false;
  }
  TheChartWindow = std::move(window);
  StartHistory();
  return true;
}

// Only the part after the last slash is shown: "/a/b.kpx" gives "b.kpx" behind the application
// title, and an empty path gives "Untitled".
std::string CApplication::TitleFor(const std::string& path) {
  std::string name = "Untitled";
  if (!path.empty()) {
    const size_t slash = path.rfind('/');
    name = slash == std::string::npos ? path : path.substr(slash + 1);
  }
  return std::string(kAppTitle) + "  -  " + name;
}

void CApplication::UpdateTitle() {
  Window.SetTitle(TitleFor(CurrentFile));
  AddRecentFile(CurrentFile);
}

// Returns 0 when the caller may go on and replace the chart, 1 when the user cancelled. An
// unmodified or absent chart gives 0 without a question, and No gives 0 with the changes dropped.
int CApplication::QuerySave() {
  for (;;) {
    if (!TheChartWindow || !TheChartWindow->GetModified()) return 0;
    const int answer = Host().MessageBox("Do you want to save your changes?", kAppTitle,
                                         MessageButtons::YesNoCancel, MessageIcon::Question);
    if (answer == IDCANCEL) return 1;
    if (answer != IDYES) return 0;
    const bool named = FileExists(ResolveTemplate(TemplatesDirectory, CurrentFile));
    // A failed Save has emptied CurrentFile, so the next Yes goes to SaveAs and the user can pick
    // another place instead of failing on the same file again.
    if ((named ? Save() : SaveAs()) == 0) return 0;
    // The save failed or was cancelled: ask again.
  }
}

void CApplication::NewDefaultChart() {
  if (QuerySave() != 0) return;
  if (!CreateDefaultChart()) return;
  if (TheChartWindow) {
    TheChartWindow->Refresh();
    if (CChart* chart = FirstChart()) chart->Redraw();
  }
  CurrentFile[0] = '\0';
  UpdateTitle();
}

void CApplication::Open() {
  if (QuerySave() != 0) return;
  const std::string path = Host().FileDialog(TemplateDialog(false, TemplatesDirectory));
  if (path.empty()) return;
  // A path as long as the capacity leaves no room for the closing zero. Cut short, it could name a
  // different file, so it is refused while CurrentFile still holds the old name.
  if (path.size() >= kCurrentFileCapacity) {
    Host().MessageBox("Template is not loaded\n\nFile not found or marked as Read Only.",
                      "Open Template:", MessageButtons::Ok, MessageIcon::Error);
    return;
  }
  SetCurrentFile(path.c_str());
  LoadCurrentFile();
}

void CApplication::LoadCurrentFile() {
  TheChartWindow.reset();
  auto window = std::make_unique<CChartWindow>(Window.Surface(), Window.Host());
  if (!window->SetupGL(kDrawingModeGL)) {
    Window.Quit(1);
    return;
  }
  TheChartWindow = std::move(window);
  // Starts the history on the empty window at once, because the paths below can return early.
  // Without this, undo could bring the previous chart's snapshots into the new window.
  StartHistory();

  if (!IsReadableFile(ResolveTemplate(TemplatesDirectory, CurrentFile))) {
    Host().MessageBox("Template is not loaded\n\nFile not found or marked as Read Only.",
                      "Open Template:", MessageButtons::Ok, MessageIcon::Error);
    return;
  }
  // A failed load has told the user why; the default chart takes its place.
  const int result = TheChartWindow->TransferTemplate(0, 1, CurrentFile);
  if (result != ERR_SUCCESS) {
    // Posted rather than called, so the default chart is built after this command has finished.
    // NewDefaultChart then also clears the name of the file that failed.
    Window.PostCommand(kCmdNewDefaultChart);
    return;
  }
  // Starts again from the loaded contents, so undo stops at the template as opened and not at the
  // empty window before it.
  StartHistory();
  TheChartWindow->Refresh();
  if (CChart* chart = FirstChart()) chart->Redraw();
  UpdateTitle();
}

void CApplication::OpenRecent(int index) {
  const std::string path = RecentFileForCommand(RecentFiles(), kCmdRecentFirst + index);
  if (path.empty()) return;
  // Checked before QuerySave, so the user is not asked to save or drop changes for a file that
  // cannot be opened anyway.
  if (!FileExists(ResolveTemplate(TemplatesDirectory, path.c_str()))) {
    // The entry leads nowhere any more: it leaves the list.
    RemoveRecentFile(RecentFiles(), path.c_str());
    Host().MessageBox("Template is not found", "Load template:", MessageButtons::Ok,
                      MessageIcon::Error);
    return;
  }
  if (QuerySave() != 0) return;
  SetCurrentFile(path.c_str());
  LoadCurrentFile();
}

void CApplication::ShowSaveFailure(int code) {
  // The cause (a full disk, a folder that cannot be written) follows the general text.
  Host().MessageBox(std::string("Serialization error.\n\n") + GetErrorString(code), "Save Template:",
                    MessageButtons::Ok, MessageIcon::Error);
}

// Returns 0 only when the template was written; a cancelled dialog or a failed transfer gives 1,
// which QuerySave takes as a reason to ask again.
int CApplication::Save() {
  if (!TheChartWindow) return 1;
  if (!FileExists(ResolveTemplate(TemplatesDirectory, CurrentFile))) return SaveAs();
  if (const int code = TheChartWindow->TransferTemplate(1, 1, CurrentFile); code != ERR_SUCCESS) {
    ShowSaveFailure(code);
    CurrentFile[0] = '\0';
    return 1;
  }
  // A change made before the save but not recorded yet is part of the saved state.
  RecordPendingChange("Edit");
  // Has to follow RecordPendingChange, which can set the modified flag again. MarkSaved then marks
  // the history's present state, so undoing past it sets the flag and redoing back to it clears
  // the flag.
  TheChartWindow->SetModified(0);
  UndoHistory.MarkSaved();
  return 0;
}

int CApplication::SaveAs() {
  if (!TheChartWindow) return 1;
  std::string path;
  // No at the overwrite question returns to the dialog for another name, while Cancel in either
  // place leaves without saving. CurrentFile is not touched until a path is settled.
  for (;;) {
    path = Host().FileDialog(TemplateDialog(true, TemplatesDirectory));
    if (path.empty()) return 1;
    if (!FileExists(path)) break;
    const int answer = Host().MessageBox("File already exists. Overwrite it?", "Save As Template:",
                                         MessageButtons::YesNoCancel, MessageIcon::Question);
    if (answer == IDCANCEL) return 1;
    if (answer == IDYES) break;
  }
  if (path.size() >= kCurrentFileCapacity) {
    Host().MessageBox("Serialization error.", "Save Template:", MessageButtons::Ok,
                      MessageIcon::Error);
    return 1;
  }
  SetCurrentFile(path.c_str());
  if (const int code = TheChartWindow->TransferTemplate(1, 1, CurrentFile); code != ERR_SUCCESS) {
    ShowSaveFailure(code);
    CurrentFile[0] = '\0';
    return 1;
  }
  // A change made before the save but not recorded yet is part of the saved state.
  RecordPendingChange("Edit");
  TheChartWindow->SetModified(0);
  UndoHistory.MarkSaved();
  UpdateTitle();
  return 0;
}

void CApplication::ChartSize() {
  if (!TheChartWindow) return;
  const PixelRectangle client = TheChartWindow->GetDesignRect();
  int width = client.Right - client.Left;
  int height = client.Bottom - client.Top;
  // The export scale is rounded to a whole number for the dialog: 2.6 is offered as 3.
  int scale = static_cast<int>(std::lround(TheChartWindow->GetExportScale()));
  if (!Window.AskImageSize(width, height, scale)) return;
  // Saved pictures are drawn this many times larger (not part of the template).
  TheChartWindow->SetExportScale(scale);
  Host().ResizeClient(width, height);
  TheChartWindow->SetModified(1);
  // RecordStep writes these two fields into the snapshot, so they must hold the new size before it
  // is called.
  TemplateWidth = width;
  TemplateHeight = height;
  // Laid out at the new size before the step is taken.
  TheChartWindow->Refresh();
  for (CChart* chart : ListItems<CChart>(TheChartWindow->Charts)) chart->Redraw();
  // The step kind tells UndoOrRedo to resize the client area as well. Recording here also brings
  // RecordedChangeCount up to date, so OnCommand does not add a second step named "Edit".
  RecordStep("Chart Size", kStepChartSize);
}

void CApplication::Help() { Host().ShowHelp(JoinPath(ProgramDirectory, kHelpFileName), 0); }

// ---- Commands -----------------------------------------------------------------------------------

int CApplication::OnCommand(int command) {
  // Commands can run other commands, and only the outermost one records. "Add 3 Data Elements"
  // goes to depth 1, then three times to 2 and back; the change is recorded once at depth 0, so
  // one undo takes back all three.
  ++CommandDepth;
  const int result = RunCommand(command);
  --CommandDepth;
  if (CommandDepth == 0) RecordPendingChange(StepNameOf(command));
  return result;
}

int CApplication::RunCommand(int command) {
  switch (command) {
    // The New commands only set ChartType and break to the posted command after the switch; the
    // other cases return. The chart on screen keeps its type until that posted command runs.
    case kCmdNewBar: ChartType = kChartBar; break;
    case kCmdNewStackedBar: ChartType = kChartStackedBar; break;
    case kCmdNewPie: ChartType = kChartPie; break;
    case kCmdNewSpherePie: ChartType = kChartSpherePie; break;
    case kCmdNewStock: ChartType = kChartStock; break;
    case kCmdNewPoint: ChartType = kChartPoint; break;
    case kCmdNewBubble: ChartType = kChartBubble; break;
    case kCmdNewLine: ChartType = kChartLine; break;
    case kCmdNewArea: ChartType = kChartArea; break;
    case kCmdNewScattered: ChartType = kChartScattered; break;
    case kCmdNewSurface: ChartType = kChartSurface; break;
    case kCmdUndo: UndoOrRedo(false); return 0;
    case kCmdRedo: UndoOrRedo(true); return 0;
    case kCmdResetView: ResetView(); return 0;
    case kCmdNewDefaultChart: NewDefaultChart(); return 0;
    case kCmdOpen: Open(); return 0;
    case kCmdLoadCurrentFile: LoadCurrentFile(); return 0;
    case kCmdSave: return Save();
    case kCmdSaveAs: return SaveAs();
    // A close that succeeds has already destroyed the chart window when OnCommand goes on to
    // record, which is why RecordPendingChange tests for null.
    case kCmdExit: OnClose(); return 0;
    case kCmdAddDataElement: AddDataElement(); return 0;
    case kCmdAdd3DataElements:
      for (int i = 0; i < 3; ++i) OnCommand(kCmdAddDataElement);
      return 0;
    case kCmdDeleteDataElement: DeleteDataElement(); return 0;
    case kCmdDelete3DataElements:
      for (int i = 0; i < 3; ++i) OnCommand(kCmdDeleteDataElement);
      return 0;
    case kCmdAddSeries: AddOrDeleteSeriesCommand(true); return 0;
    case kCmdDeleteSeries: AddOrDeleteSeriesCommand(false); return 0;
    case kCmdIncrementStacked: ChangeStackCount(1); return 0;
    case kCmdDecrementStacked: ChangeStackCount(-1); return 0;
    case kCmdImportData: ImportData(); return 0;
    case kCmdExportData: ExportData(); return 0;
    case kCmdChartSize: ChartSize(); return 0;
    case kCmdHelp: Help(); return 0;
    case kCmdAbout: Window.ShowAbout(); return 0;
    case kMsgQuerySave: return QuerySave();
    case kMsgUpdateTitle: UpdateTitle(); return 0;
    default:
      if (command >= kCmdRecentFirst && command <= kCmdRecentLast)
        OpenRecent(command - kCmdRecentFirst);
      return 0;
  }
  // A New command: the new chart is made after this command, as a posted command.
  Window.PostCommand(kCmdNewDefaultChart);
  return 0;
}

// ---- Data commands ------------------------------------------------------------------------------

CChart* CApplication::FirstChart() {
  return TheChartWindow ? TheChartWindow->FirstChart() : nullptr;
}

CSeriesGroup* CApplication::FirstGroup() {
  CChart* chart = FirstChart();
  return chart != nullptr ? chart->FirstSeriesGroup() : nullptr;
}

CDataSource* CApplication::FirstSource() {
  CSeriesGroup* group = FirstGroup();
  return group != nullptr ? group->GetDataSource() : nullptr;
}

// A loaded template can hold another type than the last New command chose, so the group's own type
// comes first and ChartType is only the fallback.
int CApplication::EffectiveChartType() {
  if (CSeriesGroup* group = FirstGroup()) {
    const int type = ChartTypeOfGroup(group->TypeId);
    if (type >= 0) return type;
  }
  return ChartType;
}

void CApplication::RedrawModified() {
  if (CChart* chart = FirstChart()) chart->Redraw();
  if (TheChartWindow) TheChartWindow->SetModified(1);
}

void CApplication::AddDataElement() {
  CSeriesGroup* group = FirstGroup();
  CDataSource* source = FirstSource();
  if (group == nullptr || source == nullptr) return;
  const int type = EffectiveChartType();
  const bool pie = IsPieChartType(type);
  const bool scattered = type == kChartScattered;
  // Zero counts as one because the stack size is a divisor below.
  const int stack = static_cast<int>(group->GetStackSize() == 0 ? 1 : group->GetStackSize());

  int seriesCount = 0;
  source->GetSeriesCount(seriesCount, 1);
  for (int s = 0; s < seriesCount; ++s) {
    int n = 0;
    source->GetPointCount(s, n, 1);
    // The last pie slice has the value 1 and gives it up for 2 when a new one follows: 2, 2, 1
    // becomes 2, 2, 2, 1. It must be changed before the append, while n - 1 is still the last
    // point. DeleteDataElement does the reverse.
    if (pie && n > 0) {
      CDataPoint last;
      if (source->GetPoint(n - 1, s, last) == ERR_SUCCESS) {
        last.Y = 2.0;
        source->SetPoint(n - 1, s, last);
      }
    }
    CDataPoint point;
    point.X = n;
    // The series of one stack share a depth row: with a stack of 3, series 3, 4 and 5 all get Z 1.
    // Other types give each series its own row.
    point.Z = type == kChartStackedBar ? s / stack : s;
    // The random part runs from -2.5 to -0.1, so series 0 lies between 3.5 and 5.9 and series 1
    // between 8.5 and 10.9. The bands of neighbouring series do not overlap.
    point.Y = 5.0 * (s + 1) + 1 + 0.1 * (Random() % 25 - 25);
    point.Size = Random() % 11 + 4;
    if (pie) point.Y = 1.0;
    if (scattered) {
      // X and Z fall between 0.5 and 4.46, and Y between 0.5 and about 18.5.
      point.X = 0.04 * (Random() % 100) + 0.5;
      point.Z = 0.04 * (Random() % 100) + 0.5;
      point.Y = 0.18181819 * (Random() % 100) + 0.5;
    }
    point.InheritTexture = pie ? 0 : 1;
    point.InheritFill = pie ? 0 : 1;
    // Each channel lies in 127 to 254, the brighter half. They are drawn into variables first
    // because C++ leaves the order of function arguments open, and the same random sequence should
    // give the same colour.
    const int r = Random() % 128 + 127, g = Random() % 128 + 127, b = Random() % 128 + 127;
    PackColorBytes(point.Color1, r, g, b);
    source->AppendPoint(s, point);
  }

  if (pie) {
    source->AppendLabel(0, kSampleLabel);
  } else if (!scattered) {
    int count = 0;
    // Counted after the append, so count - 1 is the index of the new point: the fifth point is
    // labelled "4". If that label cannot be set, it is appended instead.
    source->GetPointCount(0, count, 1);
    const std::string text = std::to_string(count - 1);
    if (source->SetLabel(text.c_str(), count - 1, 0) != ERR_SUCCESS)
      source->AppendLabel(0, text.c_str());
    group->RecomputeRanges();
  }
  // New ranges give every bar another height: its geometry is built anew.
  group->InvalidateElements();
  RedrawModified();
}

void CApplication::DeleteDataElement() {
  CSeriesGroup* group = FirstGroup();
  CDataSource* source = FirstSource();
  if (group == nullptr || source == nullptr) return;
  const int type = EffectiveChartType();
  const bool pie = IsPieChartType(type);

  int seriesCount = 0;
  source->GetSeriesCount(seriesCount, 1);
  for (int s = 0; s < seriesCount; ++s) {
    int n = 0;
    source->GetPointCount(s, n, 1);
    // The last point of a series is never deleted, so each series that had data keeps some.
    if (n > 1) source->DeletePoint(n - 1, s);
  }
  if (pie) {
    int n = 0;
    source->GetPointCount(0, n, 1);
    CDataPoint last;
    // The slice that is now last takes the value 1 again, so 2, 2, 2, 1 becomes 2, 2, 1 and a
    // later AddDataElement finds the pattern it expects.
    if (n > 0 && source->GetPoint(n - 1, 0, last) == ERR_SUCCESS) {
      last.Y = 1.0;
      source->SetPoint(n - 1, 0, last);
    }
  }
  if (!pie && type != kChartScattered) group->RecomputeRanges();
  group->InvalidateElements();
  RedrawModified();
}

void CApplication::AddSeries(bool redraw) {
  CSeriesGroup* group = FirstGroup();
  CDataSource* source = FirstSource();
  if (group == nullptr || source == nullptr) return;
  const int type = EffectiveChartType();
  if (IsPieChartType(type) || type == kChartScattered) return;
  // c is the number of series before the addition and so also the index of the new one. The new
  // series gets as many points as series 0; with no series at all there is no length to copy, and
  // nothing is added.
  int c = 0;
  source->GetSeriesCount(c, 1);
  if (c == 0) return;
  int n = 0;
  source->GetPointCount(0, n, 1);
  const int stack = static_cast<int>(group->GetStackSize() == 0 ? 1 : group->GetStackSize());

  if (source->AddSeries(0) != ERR_SUCCESS) return;
  source->AppendLabel(2, kSampleLabel);
  // (random + 127) mod 256, without overflowing at the top of rand's range.
  const auto channel = [this] { return static_cast<uint8_t>((Random() % 256 + 127) % 256); };
  const uint8_t sr = channel(), sg = channel(), sb = channel();
  source->SetSeriesColorB(c, sr, sg, sb);
  for (int k = 0; k < n; ++k) {
    CDataPoint point;
    point.X = k;
    point.Z = type == kChartStackedBar ? c / stack : c;
    point.Y = 5.0 * (c + 1) + 1 + 0.1 * (Random() % 25 - 25);
    point.Size = Random() % 11 + 4;
    point.InheritTexture = 1;
    point.InheritFill = 1;
    const int r = Random() % 128 + 127, g = Random() % 128 + 127, b = Random() % 128 + 127;
    PackColorBytes(point.Color1, r, g, b);
    source->AppendPoint(c, point);
  }
  // Callers that add several series pass false for all but the last, or do this work themselves,
  // so ranges and geometry are renewed once for the whole change.
  if (redraw) {
    group->RecomputeRanges();
    group->InvalidateElements();
    RedrawModified();
  }
}

void CApplication::DeleteSeries(bool redraw) {
  CSeriesGroup* group = FirstGroup();
  CDataSource* source = FirstSource();
  if (group == nullptr || source == nullptr) return;
  const int type = EffectiveChartType();
  if (IsPieChartType(type) || type == kChartScattered) return;
  int c = 0;
  source->GetSeriesCount(c, 1);
  // The last remaining series stays. With redraw set, the chart is renewed even if this call
  // deleted nothing, since quiet calls before it may have.
  if (c >= 2) source->DeleteSeries(c - 1);
  if (redraw) {
    group->RecomputeRanges();
    group->InvalidateElements();
    RedrawModified();
  }
}

void CApplication::AddOrDeleteSeriesCommand(bool add) {
  CSeriesGroup* group = FirstGroup();
  const int type = EffectiveChartType();
  int quiet = 0;
  if (type == kChartStackedBar && group != nullptr)
    quiet = static_cast<int>(group->GetStackSize()) - 1;
  else if (type == kChartStock)
    quiet = 2;
  // Series come and go in whole sets: a stack of 3 takes two quiet calls and the redrawing one
  // below, and a stock chart also changes by three. A stack size of 0 makes quiet -1, and the loop
  // does not run.
  for (int i = 0; i < quiet; ++i) add ? AddSeries(false) : DeleteSeries(false);
  add ? AddSeries(true) : DeleteSeries(true);
}

void CApplication::ChangeStackCount(int delta) {
  if (EffectiveChartType() != kChartStackedBar) return;
  CSeriesGroup* group = FirstGroup();
  CDataSource* source = FirstSource();
  const int b = group != nullptr && source != nullptr && group->GetStackSize() > 0
                    ? static_cast<int>(group->GetStackSize())
                    : 1;
  // A stack holds one series at least.
  if (group == nullptr || source == nullptr || b + delta < 1) return;
  int c = 0;
  source->GetSeriesCount(c, 1);
  // Keeps the number of full stacks and changes their height: 6 series in stacks of 2, raised to
  // 3, need (6 / 2) * 3 = 9, so three are added. The division drops an incomplete stack. At most
  // one of the two loops below runs.
  const int d = (c / b) * (b + delta);
  for (int i = c; i < d; ++i) AddSeries(false);
  for (int i = d; i < c; ++i) DeleteSeries(false);
  group->SetStackSize(static_cast<uint32_t>(b + delta));
  group->RecomputeRanges();
  group->InvalidateElements();
  RedrawModified();
}

void CApplication::ImportData() {
  if (!TheChartWindow || FirstGroup() == nullptr) return;
  const std::string path = Host().FileDialog(DataDialog(false, ProgramDirectory));
  if (path.empty()) return;
  std::string message;
  // On failure message holds the reason; on success it may still hold something to tell the user,
  // and is empty otherwise.
  if (!ImportCsvFile(*TheChartWindow, path, message)) {
    Host().MessageBox("The data was not imported.\n\n" + message, "Import Data:",
                      MessageButtons::Ok, MessageIcon::Error);
    return;
  }
  if (!message.empty())
    Host().MessageBox(message, "Import Data:", MessageButtons::Ok, MessageIcon::Information);
  // Raises the change, which OnCommand then records as "Import Data". ExportData changes nothing
  // in the chart and leaves the modified flag alone.
  RedrawModified();
}

void CApplication::ExportData() {
  if (!TheChartWindow || FirstSource() == nullptr) return;
  const std::string path = Host().FileDialog(DataDialog(true, ProgramDirectory));
  if (path.empty()) return;
  std::string message;
  if (!ExportCsvFile(*TheChartWindow, path, message))
    Host().MessageBox("The data was not exported.\n\n" + message, "Export Data:",
                      MessageButtons::Ok, MessageIcon::Error);
}

// ---- Menu state ---------------------------------------------------------------------------------

std::vector<MenuItemState> CApplication::MenuStates() {
  const int type = EffectiveChartType();
  const bool pie = IsPieChartType(type);
  // Without a group or a source the counts stay 0, which disables the delete entries that depend
  // on them.
  int s = 0, p = 0, stack = 1;
  if (CSeriesGroup* group = FirstGroup()) {
    stack = static_cast<int>(group->GetStackSize());
    if (CDataSource* source = group->GetDataSource()) {
      source->GetSeriesCount(s, 1);
      source->GetPointCount(0, p, 1);
    }
  }
  const bool stacked = type == kChartStackedBar;
  bool deleteSeries = !pie && s > 1;
  // A stacked chart loses a whole stack per command, so there must be more series than one stack
  // holds. For a stock chart three go at once, hence at least four below.
  if (stacked && stack >= s) deleteSeries = false;
  if (type == kChartStock && s < 4) deleteSeries = false;
  return {
      {kCmdUndo, UndoHistory.CanUndo(),
       UndoHistory.CanUndo() ? "&Undo " + UndoHistory.UndoName() : std::string("&Undo")},
      {kCmdRedo, UndoHistory.CanRedo(),
       UndoHistory.CanRedo() ? "&Redo " + UndoHistory.RedoName() : std::string("&Redo")},
      {kCmdAddSeries, !pie},
      {kCmdDeleteSeries, deleteSeries},
      {kCmdDeleteDataElement, p >= 2},
      {kCmdDelete3DataElements, p >= 4},
      {kCmdIncrementStacked, stacked},
      {kCmdDecrementStacked, stacked && stack > 1},
      {kCmdImportData, FirstGroup() != nullptr},
      {kCmdExportData, FirstSource() != nullptr},
  };
}

std::vector<MenuItem> CApplication::RecentItems() const {
  std::vector<MenuItem> items = RecentMenuItems(RecentFiles());
  for (MenuItem& item : items) {
    // Item.Text arrives as the full path and is replaced by a numbered short name, while Help
    // keeps the path. The first entry reads "&1 name", and "R&D.kpx" is written "R&&D.kpx". A
    // missing file is only marked here; OpenRecent removes it when it is chosen.
    if (item.Separator) continue;
    const std::string path = item.Text;
    const bool found = FileExists(ResolveTemplate(TemplatesDirectory, path.c_str()));
    const size_t slash = path.rfind('/');
    std::string name;
    // '&' of a file name is shown, not taken for a menu key.
    for (char c : slash == std::string::npos ? path : path.substr(slash + 1)) {
      if (c == '&') name += '&';
      name += c;
    }
    item.Text = "&" + std::to_string(item.Id - kCmdRecentFirst + 1) + " " + name;
    item.Help = path;
    if (!found) {
      item.Text += "  (not found)";
      item.Help += "  (not found)";
    }
  }
  return items;
}

// ---- Edit history -------------------------------------------------------------------------------

void CApplication::StartHistory() {
  RecordedChangeCount = 0;
  TemplateWidth = TemplateHeight = 0;
  if (!TheChartWindow) {
    UndoHistory.Reset({});
    return;
  }
  // Lets the chart window record named steps itself. The callback keeps a plain pointer to this
  // object, which owns the window, and has to be set on each new window because it is lost with
  // the old one.
  TheChartWindow->ChangeRecorder = [this](const char* name, int mergeKind) {
    RecordStep(name, kStepPlain, mergeKind);
  };
  const PixelRectangle client = TheChartWindow->GetDesignRect();
  TemplateWidth = client.Right - client.Left;
  TemplateHeight = client.Bottom - client.Top;
  std::vector<uint8_t> state;
  TheChartWindow->SaveSnapshot(state, TemplateWidth, TemplateHeight);
  UndoHistory.Reset(std::move(state));
  // Read last, so changes counted while the window was built or loaded belong to the starting
  // state and do not turn up as a first step.
  RecordedChangeCount = TheChartWindow->ChangeCount();
}

void CApplication::RecordStep(const char* name, int kind, int mergeKind) {
  if (!TheChartWindow) return;
  // Taken before anything can fail. Otherwise a change whose snapshot fails would still look
  // pending and be tried again after every message.
  RecordedChangeCount = TheChartWindow->ChangeCount();
  std::vector<uint8_t> state;
  // A state that cannot be taken is no step: the history stays as it was.
  if (!TheChartWindow->SaveSnapshot(state, TemplateWidth, TemplateHeight)) return;
  if (!UndoHistory.Record(name != nullptr ? name : "", std::move(state), kind, mergeKind, Clock()))
    return;
  // A recorded step can land on the saved state, so the flag follows the history. The count is
  // read once more afterwards, in case setting the flag is itself counted as a change.
  TheChartWindow->SetModified(UndoHistory.IsAtSaved() ? 0 : 1);
  RecordedChangeCount = TheChartWindow->ChangeCount();
}

void CApplication::RecordPendingChange(const char* name) {
  if (!TheChartWindow || TheChartWindow->IsDragging()) return;
  // Cheap test that keeps ordinary messages from taking a snapshot: equal counts mean nothing has
  // changed since the last one.
  if (TheChartWindow->ChangeCount() == RecordedChangeCount) return;
  RecordStep(name);
}

void CApplication::UndoOrRedo(bool redo) {
  if (!TheChartWindow || TheChartWindow->IsDragging()) return;
  // A change not recorded yet becomes a step of its own first, so that undo takes back only it.
  RecordPendingChange("Edit");
  if (redo ? !UndoHistory.CanRedo() : !UndoHistory.CanUndo()) return;
  // A copy, because Undo and Redo move the history to another state and this one is needed if the
  // new state does not load.
  const std::vector<uint8_t> previous = UndoHistory.State();
  int kind = kStepPlain;
  if (!(redo ? UndoHistory.Redo(&kind) : UndoHistory.Undo(&kind))) return;

  int width = TemplateWidth, height = TemplateHeight;
  if (TheChartWindow->LoadSnapshot(UndoHistory.State(), width, height) != ERR_SUCCESS) {
    // The window goes back to where it was, and so does the history.
    TheChartWindow->LoadSnapshot(previous, width, height);
    // The opposite move without a step kind, so history and window agree again after the failed
    // load.
    redo ? UndoHistory.Undo() : UndoHistory.Redo();
    Host().MessageBox(redo ? "The change cannot be redone." : "The change cannot be undone.",
                      kAppTitle, MessageButtons::Ok, MessageIcon::Error);
  } else if (kind == kStepChartSize && width > 0 && height > 0) {
    // Only a step that changed the chart size resizes the client area; undoing other edits leaves
    // the window as large as the user made it.
    Host().ResizeClient(width, height);
  }
  TemplateWidth = width;
  TemplateHeight = height;
  TheChartWindow->SetModified(UndoHistory.IsAtSaved() ? 0 : 1);
  // Loading a snapshot changes the window. Without this line OnCommand would see a pending change
  // right after the undo and record it as a new step.
  RecordedChangeCount = TheChartWindow->ChangeCount();
  TheChartWindow->Refresh();
  for (CChart* chart : ListItems<CChart>(TheChartWindow->Charts)) chart->Redraw();
}

void CApplication::InitialRotation(int chartType, float& x, float& y, float& z) {
  // A chart type without sample data gets no rotation at all, so the outputs are set in every
  // case.
  x = y = z = 0.0f;
  if (const SampleChartData* data = FindSampleData(chartType)) {
    x = data->RotationX;
    y = data->RotationY;
    z = data->RotationZ;
  }
}

void CApplication::ResetView() {
  if (!TheChartWindow) return;
  CChart* chart = TheChartWindow->GetCurrentChart();
  if (chart == nullptr) return;
  int type = ChartType;
  if (CSeriesGroup* group = chart->FirstSeriesGroup()) {
    const int groupType = ChartTypeOfGroup(group->TypeId);
    if (groupType >= 0) type = groupType;
  }
  float x = 0, y = 0, z = 0, cx = 0, cy = 0, cz = 0;
  InitialRotation(type, x, y, z);
  chart->GetRotation(cx, cy, cz);
  // An exact comparison is enough to catch a view that was reset before, as it holds these very
  // values. Returning here keeps a repeated command from marking the chart modified or adding an
  // empty step.
  if (cx == x && cy == y && cz == z) return;
  chart->SetRotation(x, y, z, 0);
  TheChartWindow->SetModified(1);
  chart->Redraw();
  // Recorded here under its own name; left to OnCommand, the step would be called "Edit".
  RecordStep("Reset View");
}
