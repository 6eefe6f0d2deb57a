// The chart window's states for the edit history: its template contents in memory.

#include <cstdint>
#include <vector>

#include "base/Errors.h"
#include "chart/Chart.h"
#include "chart/ChartWindow.h"
#include "model/DataSource.h"
#include "persist/ByteArchive.h"

namespace {

// Position of item in list; -1 when absent.
int IndexOf(const CPointerList& list, const void* item) {
  int index = 0;
  for (const PointerListNode* node = list.GetHead(); node != nullptr; node = node->Next, ++index)
    if (node->Item == item) return index;
  return -1;
}

// Inverse of IndexOf: the index counts down to 0 along the list, so 2 gives the third item. The -1
// of an absent item, or an index past the end, gives null.
void* ItemAt(const CPointerList& list, int index) {
  if (index < 0) return nullptr;
  for (const PointerListNode* node = list.GetHead(); node != nullptr; node = node->Next)
    if (index-- == 0) return node->Item;
  return nullptr;
}

}  // namespace

void CChartWindow::ChangeComplete(const char* name, int mergeKind) {
  if (ChangeRecorder) ChangeRecorder(name != nullptr ? name : "", mergeKind);
}

bool CChartWindow::SaveSnapshot(std::vector<uint8_t>& bytes, int width, int height) {
  bytes.clear();
  const int previousError = GetLastErrorCode();
  // Cleared so that an error recorded while writing counts even if SerializeContents returns
  // success; the caller's own code is put back afterwards.
  SetLastErrorCode(ERR_SUCCESS);
  int result = ERR_SUCCESS;
  {
    CByteArchive archive(bytes);
    archive.SetPropertiesOnly(0);
    archive.SetSaveAll(1);
    Snapshotting = true;
    SnapshotWidth = width;
    SnapshotHeight = height;
    result = SerializeContents(archive);
    Snapshotting = false;
    archive.Flush();
  }
  const bool ok = result == ERR_SUCCESS && GetLastErrorCode() == ERR_SUCCESS;
  SetLastErrorCode(previousError);
  return ok;
}

int CChartWindow::LoadSnapshot(const std::vector<uint8_t>& bytes, int& width, int& height) {
  // Positions are remembered instead of pointers, because both lists are reset and read anew
  // below.
  const int currentChart = IndexOf(Charts, CurrentChart);
  const int currentSource = IndexOf(DataSources, CurrentDataSource);
  const int modified = Modified;
  Reset(kResetCharts | kResetDataSources);

  CByteArchive archive(bytes.data(), bytes.size());
  archive.SetPropertiesOnly(0);
  archive.SetSaveAll(1);
  Snapshotting = true;
  const int result = SerializeContents(archive);
  Snapshotting = false;
  width = SnapshotWidth;
  height = SnapshotHeight;

  // If the list is now too short for the old position, ItemAt gives null and the current chart
  // stays as reading left it.
  if (auto* chart = static_cast<CChart*>(ItemAt(Charts, currentChart))) CurrentChart = chart;
  if (auto* source = static_cast<CDataSource*>(ItemAt(DataSources, currentSource)))
    CurrentDataSource = source;
  // Put back on failure too, like the size and the current items above: the result is looked at
  // only after this.
  Modified = modified;
  if (result != ERR_SUCCESS) return result;
  return archive.HasFailed() ? ERR_FAILED : ERR_SUCCESS;
}
