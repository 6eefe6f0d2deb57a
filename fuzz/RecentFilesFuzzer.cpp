// Arbitrary bytes as files.bin: the list loads (or is empty), builds its menu, and a list that
// loaded saves and loads back unchanged.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "persist/RecentFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string directory = [] {
    char pattern[] = "/tmp/velmar-fuzz-recent-XXXXXX";
    if (mkdtemp(pattern) == nullptr) std::abort();
    return std::string(pattern);
  }();
  {
    std::ofstream out(directory + "/files.bin", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }

  RecentFileList list;
  const int result = LoadRecentFiles(list, directory);
  if (list.Count < 0 || list.Count > kRecentFileCount) std::abort();
  if (result != 0 && list.Count != 0) std::abort();
  for (int i = 0; i < list.Count; ++i)
    if (strnlen(list.Entries[i], kRecentEntryCapacity) >= kRecentEntryCapacity) std::abort();

  std::vector<MenuItem> menu = {{32772, "&Open ..."}, {0, "", true}, {kMenuExitId, "E&xit"}};
  BuildRecentMenu(menu, list);
  if (menu.size() != 3u + static_cast<size_t>(list.Count) + (list.Count > 0 ? 1u : 0u)) std::abort();
  if (menu.back().Id != kMenuExitId) std::abort();

  if (result == 0 && list.Count > 0) {
    if (SaveRecentFiles(list, directory) != 0) return 0;
    RecentFileList again;
    if (LoadRecentFiles(again, directory) != 0 || again.Count != list.Count) std::abort();
    for (int i = 0; i < list.Count; ++i)
      if (std::strcmp(again.Entries[i], list.Entries[i]) != 0) std::abort();
    // Entries that come back through AddRecentFile keep the list as it is.
    for (int i = list.Count - 1; i >= 0; --i) AddRecentFile(again, list.Entries[i]);
    if (again.Count != list.Count) std::abort();
  }
  return 0;
}
