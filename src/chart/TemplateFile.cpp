// Template files (.kpx): the chart window's charts and data sources in one binary archive.

#include <sys/stat.h>

#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "base/Errors.h"
#include "base/Paths.h"
#include "chart/Chart.h"
#include "chart/ChartWindow.h"
#include "model/DataSource.h"
#include "persist/Archive.h"
#include "persist/FileReplacement.h"
#include "platform/WindowHost.h"

namespace {

constexpr const char* kProgramCaption = "Velmar Chart Template Creator";
constexpr size_t kPathCapacity = 1024;  // characters with the terminator
constexpr int32_t kCharacterSize = 1;
constexpr int32_t kTemplateVersion = 1;
constexpr uint32_t kMaxTemplateCharts = 128;
// The archive's buffer: the file is written unbuffered below it, so a small buffer means one
// system call every few records.
constexpr unsigned kTemplateArchiveCapacity = 64 * 1024;
// Without a chart no data-source record follows the count, so nothing else bounds it.
constexpr int32_t kMaxRecordlessDataSources = 128;
constexpr uint64_t kMaxTemplateDataSources = 65536;
// A stored window size beyond this (or not positive) is not applied.
constexpr int64_t kMaxWindowSide = 16384;

bool IsRegularFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// The file name part of a path begins with "." (".", "..", hidden files): not a template.
bool LeafBeginsWithDot(const std::string& path) {
  const size_t slash = path.rfind('/');
  const size_t leaf = slash == std::string::npos ? 0 : slash + 1;
  return leaf < path.size() && path[leaf] == '.';
}

std::string JoinPath(const std::string& directory, const std::string& name) {
  if (directory.empty()) return name;
  if (directory.back() == '/') return directory + name;
  return directory + "/" + name;
}

// What a failed load tells the user: the template's file name, and when its contents were read,
// that it is damaged; then the error's own text (often too technical to stand alone).
std::string LoadFailureText(const std::string& path, bool contentsRead, int code) {
  const std::string error = GetErrorString(code);
  if (path.empty()) return error;
  const size_t slash = path.rfind('/');
  const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (!contentsRead) return "The template " + name + " could not be opened.\n\n" + error;
  return "The template " + name + " could not be opened: it is damaged or not a template.\n\n" +
         error;
}

}  // namespace

int CChartWindow::TransferTemplate(int storing, int saveAll, const char* path) {
  SetLastErrorCode(ERR_SUCCESS);
  const bool store = storing != 0;

  bool dialogCancelled = false;
  std::string chosen;
  bool contentsRead = false;
  LoadedWindowWidth = LoadedWindowHeight = 0;
  auto fail = [&](int code) {
    if (!store) {
      Reset(kResetAll);
      if (!dialogCancelled) {
        IWindowHost& host = HostPtr != nullptr ? *HostPtr : FocusHost();
        host.MessageBox(LoadFailureText(chosen, contentsRead, code), kProgramCaption,
                        MessageButtons::Ok, MessageIcon::Error);
      }
    }
    return code;
  };

  // A name without a directory of its own is taken from the templates directory.
  const std::string templates = TemplatesDirectory();
  const bool fromTemplates = path == nullptr || !IsPathWithDir(path);
  if (fromTemplates && !DirectoryExists(templates.c_str())) return fail(ERR_NO_TEMPLATE_DIR);

  if (path != nullptr) {
    // A longer name would be cut to another file's name.
    if (std::strlen(path) >= kPathCapacity) return fail(ERR_FILE_NOT_FOUND);
    chosen = path;
  } else {
    FileDialogRequest request;
    request.Save = store;
    request.InitialDirectory = templates;
    request.DefaultExtension = "kpx";
    request.Filters = {{"Template Files (*.kpx)", "*.kpx"}, {"All Files (*.*)", "*.*"}};
    request.MustExist = !store;
    if (HostPtr != nullptr) chosen = HostPtr->FileDialog(request);
    if (chosen.empty() || chosen.size() >= kPathCapacity) {
      dialogCancelled = chosen.empty();
      return fail(ERR_FILE_NOT_FOUND);
    }
  }
  const bool absolute = chosen[0] == '/';
  const std::string resolved =
      (absolute || IsPathWithDir(chosen.c_str())) ? chosen : JoinPath(templates, chosen);

  if (!store && (LeafBeginsWithDot(resolved) || !IsRegularFile(resolved)))
    return fail(ERR_FILE_NOT_FOUND);

  // A save goes to a temporary file that replaces the template only once it is complete.
  CFileReplacement replacement(resolved);
  // A folder that takes no new file says so; any other target that cannot be written is "not
  // found", as an unopenable file always was.
  if (store && !replacement.Create())
    return fail(replacement.Error() == ERR_EXTENDED ? ERR_EXTENDED : ERR_FILE_NOT_FOUND);

  const int toolTipWasActive = ToolTipActive;
  int result = ERR_SUCCESS;
  bool complete = false;
  {
    CFileArchive archive(store);
    const bool opened =
        store ? archive.OpenDescriptor(replacement.Descriptor(), kTemplateArchiveCapacity)
              : archive.Open(resolved.c_str(), kTemplateArchiveCapacity);
    if (!opened) return fail(ERR_FILE_NOT_FOUND);
    contentsRead = true;
    archive.SetPropertiesOnly(0);
    archive.SetSaveAll(saveAll);
    ActivateToolTip(0);

    result = CheckSignature(archive, kMarkerTemplate);
    if (result == ERR_SUCCESS) result = SerializeContents(archive);
    complete = archive.Close();
  }
  // A short write or a failed close fails the whole transfer although every record succeeded.
  if (result == ERR_SUCCESS) result = GetLastErrorCode();
  if (result == ERR_SUCCESS && store && !complete) result = ERR_DISK_FULL;
  if (result == ERR_SUCCESS && store) result = replacement.Commit();

  if (result == ERR_SUCCESS) {
    // The window takes the stored size only now: a failed load leaves it as it was.
    if (!store && HostPtr != nullptr && LoadedWindowWidth > 0)
      HostPtr->ResizeClient(LoadedWindowWidth, LoadedWindowHeight);
    ActivateToolTip(toolTipWasActive);
    return ERR_SUCCESS;
  }
  // A failed save leaves the window as it was, tooltips included.
  if (store) ActivateToolTip(toolTipWasActive);
  return fail(result);
}

int CChartWindow::SerializeContents(CChartArchive& archive) {
  const bool store = archive.IsStoring();

  int32_t characterSize = kCharacterSize;
  archive.SerializeInt(characterSize);
  if (!store && (characterSize != kCharacterSize || archive.HasFailed())) return ERR_BAD_CHAR_SIZE;

  int32_t version = kTemplateVersion;
  archive.SerializeInt(version);
  archive.SetVersion(version);

  // The window's rectangle in screen coordinates; a load takes its size, not its position.
  int32_t rect[4] = {0, 0, 0, 0};
  if (store && Snapshotting) {
    rect[2] = SnapshotWidth;
    rect[3] = SnapshotHeight;
  } else if (store) {
    // The size as designed: a screen the toolkit scales has more pixels, not a larger chart.
    const PixelRectangle design = GetDesignRect();
    if (HostPtr != nullptr) HostPtr->ScreenFromClient(0, 0, rect[0], rect[1]);
    rect[2] = rect[0] + design.Right;
    rect[3] = rect[1] + design.Bottom;
  }
  for (int32_t& side : rect) archive.SerializeInt(side);
  if (!store && Snapshotting) {
    SnapshotWidth = rect[2] - rect[0];
    SnapshotHeight = rect[3] - rect[1];
  } else if (!store && !archive.HasFailed()) {
    const int64_t width = static_cast<int64_t>(rect[2]) - rect[0];
    const int64_t height = static_cast<int64_t>(rect[3]) - rect[1];
    if (width > 0 && height > 0 && width <= kMaxWindowSide && height <= kMaxWindowSide) {
      LoadedWindowWidth = static_cast<int>(width);
      LoadedWindowHeight = static_cast<int>(height);
    }
  }

  // Charts. A load reads its records into the charts it creates.
  std::vector<CChart*> charts;
  uint32_t chartCount = static_cast<uint32_t>(ChartCount());
  archive.SerializeInt(chartCount);
  if (store) {
    for (CChart* chart : ListItems<CChart>(Charts)) charts.push_back(chart);
  } else {
    if (archive.HasFailed() || chartCount > kMaxTemplateCharts) return ERR_FAILED;
    for (uint32_t i = 0; i < chartCount; ++i) {
      CChart* chart = AddChart(0, kWholeParent);
      if (chart == nullptr) return ERR_FAILED;
      charts.push_back(chart);
    }
  }
  for (CChart* chart : charts) {
    if (int result = chart->Serialize(archive)) return result;
  }

  // Data sources: only in a stream that saves everything.
  int32_t dataSourceFlag = archive.IsSaveAll() ? 1 : 0;
  if (store) {
    archive.SerializeInt(dataSourceFlag);
    if (dataSourceFlag == 0) return ERR_SUCCESS;
  } else {
    if (!archive.IsSaveAll()) return ERR_SUCCESS;
    archive.SerializeInt(dataSourceFlag);
    if (archive.HasFailed() || dataSourceFlag == 0) return ERR_NO_DATA_SOURCE;
  }

  // Without a chart there is no record (texture references need the chart's window), so nothing
  // but a small ceiling bounds the count.
  const bool withRecords = ChartCount() > 0;
  int32_t sourceCount = DataSourceCount();
  archive.SerializeInt(sourceCount);
  if (store) {
    if (!withRecords) return ERR_SUCCESS;
    for (CDataSource* source : ListItems<CDataSource>(DataSources))
      if (int result = source->Serialize(archive, this)) return result;
    return ERR_SUCCESS;
  }

  if (archive.HasFailed() || sourceCount < 0) return ERR_NO_DATA_SOURCE;
  if (withRecords
          ? !archive.CountFits(sourceCount, CDataSource::kMinRecordBytes, kMaxTemplateDataSources)
          : sourceCount > kMaxRecordlessDataSources)
    return ERR_NO_DATA_SOURCE;
  // Each source is made once the records before it were read.
  for (int32_t i = 0; i < sourceCount; ++i) {
    if (!archive.ReserveObjects(1)) return ERR_NO_DATA_SOURCE;
    auto* source = new (std::nothrow) CDataSource();
    if (source == nullptr) return ERR_NO_DATA_SOURCE;
    if (!AddDataSource(source)) {
      delete source;
      return ERR_NO_DATA_SOURCE;
    }
    if (!withRecords) continue;
    if (int result = source->Serialize(archive, this)) return result;
  }
  return ERR_SUCCESS;
}
