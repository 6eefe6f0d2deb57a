/*
 * Keeps a short most-recent-first list of paths and moves it between a binary file, the File menu
 * and menu commands. Loading checks both markers, the version and the count, and fills the
 * caller's list only once everything has been read. Saving writes a temporary file that takes the
 * old one's place on commit. Functions that walk an existing list clamp its Count first, so a bad
 * value cannot index past the slots.
 */
#include "persist/RecentFiles.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "base/Errors.h"
#include "base/Paths.h"
#include "persist/Archive.h"
#include "persist/FileReplacement.h"

namespace {

std::string FilesBinPath(const std::string& directory) {
  if (directory.empty()) return kRecentFilesName;
  if (directory.back() == '/') return directory + kRecentFilesName;
  return directory + "/" + kRecentFilesName;
}

void ClearList(RecentFileList& list) {
  std::memset(list.Entries, 0, sizeof list.Entries);
  list.Count = 0;
}

// Reads the list; any deviation from the layout leaves `list` empty.
int ReadList(CFileArchive& archive, RecentFileList& list) {
  int32_t marker = 0;
  archive.SerializeInt(marker);
  // Bytes missing at the end of the file arrive as zero, so HasFailed is tested along with the
  // value.
  if (archive.HasFailed() || marker != kRecentFilesMarker) return ERR_BAD_SIGNATURE;
  int32_t version = 0;
  archive.SerializeInt(version);
  if (archive.HasFailed() || version != kRecentFilesVersion) return ERR_BAD_SIGNATURE;
  int32_t count = 0;
  archive.SerializeInt(count);
  // Must precede the loop, because count indexes the fixed slots of loaded.
  if (archive.HasFailed() || count < 0 || count > kRecentFileCount) return ERR_FAILED;

  // Entries are collected here first, so a file that breaks off midway leaves the caller's list
  // untouched.
  RecentFileList loaded;
  for (int32_t i = 0; i < count; ++i) {
    archive.SerializeString(loaded.Entries[i], kRecentEntryCapacity);
    if (archive.HasFailed()) return ERR_BAD_SIGNATURE;
  }
  int32_t endMarker = 0;
  archive.SerializeInt(endMarker);
  if (archive.HasFailed() || endMarker != kRecentFilesMarker) return ERR_BAD_SIGNATURE;

  // An empty entry could only come from a damaged file: it names nothing to open.
  for (int32_t i = 0; i < count; ++i) {
    if (loaded.Entries[i][0] == '\0') continue;
    // Count doubles as the write position, which relies on the caller having cleared the list:
    // stored "a", "", "b" become slots 0 and 1 with Count 2.
    std::memcpy(list.Entries[list.Count++], loaded.Entries[i], kRecentEntryCapacity);
  }
  return ERR_SUCCESS;
}

}  // namespace

RecentFileList& RecentFiles() {
  static RecentFileList list;
  return list;
}

int LoadRecentFiles(RecentFileList& list, const std::string& directory) {
  ClearList(list);
  const std::string path = FilesBinPath(directory);
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return ERR_SUCCESS;  // no list yet
  if (!S_ISREG(st.st_mode)) return ERR_FILE_NOT_FOUND;

  CFileArchive archive(false);
  if (!archive.Open(path.c_str(), kMinArchiveCapacity)) return ERR_FILE_NOT_FOUND;
  const int result = ReadList(archive, list);
  if (result != ERR_SUCCESS) ClearList(list);
  return result;
}

int SaveRecentFiles(const RecentFileList& list, const std::string& directory) {
  // On every return before Commit, its destructor removes the temporary file and the old list
  // stays.
  CFileReplacement replacement(FilesBinPath(directory));
  if (!replacement.Create()) return ERR_CANNOT_CREATE_FILE;

  const int count = std::clamp(list.Count, 0, kRecentFileCount);
  bool written = false;
  {
    CFileArchive archive(true);
    if (!archive.OpenDescriptor(replacement.Descriptor(), kMinArchiveCapacity))
      return ERR_CANNOT_CREATE_FILE;
    int32_t marker = kRecentFilesMarker;
    int32_t version = kRecentFilesVersion;
    int32_t stored = count;
    archive.SerializeInt(marker);
    archive.SerializeInt(version);
    archive.SerializeInt(stored);
    for (int i = 0; i < count; ++i) {
      // The slots are fixed-size buffers: never read past one, even if it lost its terminator.
      char entry[kRecentEntryCapacity];
      std::memcpy(entry, list.Entries[i], kRecentEntryCapacity);
      entry[kRecentEntryCapacity - 1] = '\0';
      archive.SerializeString(entry, kRecentEntryCapacity);
    }
    archive.SerializeInt(marker);
    // The archive is closed before Commit, since bytes still in its buffer would be missing from
    // the file that Commit syncs and renames.
    written = archive.Close();
  }
  if (!written) return ERR_DISK_FULL;
  return replacement.Commit();
}

int LoadRecentFiles() { return LoadRecentFiles(RecentFiles(), ProgramDirectory()); }

int SaveRecentFiles() { return SaveRecentFiles(RecentFiles(), ProgramDirectory()); }

void AddRecentFile(RecentFileList& list, const char* path) {
  if (path == nullptr || path[0] == '\0') return;
  // A cut path would name another file.
  const size_t length = std::strlen(path);
  if (length >= kRecentEntryCapacity) return;
  // The path may be one of the list's own entries, which the shift below overwrites.
  char copy[kRecentEntryCapacity] = {};
  std::memcpy(copy, path, length);
  list.Count = std::clamp(list.Count, 0, kRecentFileCount);

  int found = -1;
  for (int i = 0; i < list.Count; ++i) {
    if (std::strncmp(list.Entries[i], copy, kRecentEntryCapacity) == 0) {
      found = i;
      break;
    }
  }
  // Slots 0..last-1 move down by one; last is the slot that is overwritten (the found entry, or
  // the fifth slot that takes the one falling off).
  const int last = found >= 0 ? found : list.Count;
  // Runs from the bottom up so that each slot is copied before it is overwritten. With Count 4 and
  // a new path, last is 4 and slot 3 moves to slot 4; with the path found at 2, only slots 0 and 1
  // move.
  for (int i = last; i > 0; --i)
    std::memcpy(list.Entries[i], list.Entries[i - 1], kRecentEntryCapacity);
  std::memcpy(list.Entries[0], copy, kRecentEntryCapacity);
  // A full list stays at 4, which leaves the entry pushed into the fifth slot outside the counted
  // range.
  if (found < 0 && list.Count < kRecentFileCount) ++list.Count;
}

void AddRecentFile(const char* path) { AddRecentFile(RecentFiles(), path); }

std::vector<MenuItem> RecentMenuItems(const RecentFileList& list) {
  std::vector<MenuItem> items;
  const int count = std::clamp(list.Count, 0, kRecentFileCount);
  for (int i = 0; i < count; ++i) {
    MenuItem item;
    item.Id = kRecentMenuFirstId + i;
    item.Text.assign(list.Entries[i], strnlen(list.Entries[i], kRecentEntryCapacity));
    items.push_back(std::move(item));
  }
  if (count > 0) {
    MenuItem separator;
    separator.Id = kRecentMenuSeparatorId;
    separator.Separator = true;
    items.push_back(std::move(separator));
  }
  return items;
}

void BuildRecentMenu(std::vector<MenuItem>& menu, const RecentFileList& list) {
  // Clears the items of an earlier call, so rebuilding the same menu does not duplicate them. It
  // has to come before the search below, because erasing invalidates iterators into the menu.
  std::erase_if(menu, [](const MenuItem& item) {
    return item.Id >= kRecentMenuFirstId && item.Id <= kRecentMenuSeparatorId;
  });
  auto exit = std::find_if(menu.begin(), menu.end(),
                           [](const MenuItem& item) { return item.Id == kMenuExitId; });
  std::vector<MenuItem> items = RecentMenuItems(list);
  menu.insert(exit, items.begin(), items.end());
}

std::string RecentFileForCommand(const RecentFileList& list, int commandId) {
  const int i = commandId - kRecentMenuFirstId;
  // Id 33002 gives index 2, valid from Count 3 up. The separator's 33004 gives 4, which the
  // clamped count never exceeds, so it yields an empty path.
  if (i < 0 || i >= std::clamp(list.Count, 0, kRecentFileCount)) return {};
  return std::string(list.Entries[i], strnlen(list.Entries[i], kRecentEntryCapacity));
}

void RemoveRecentFile(RecentFileList& list, const char* path) {
  if (path == nullptr) return;
  const int count = std::clamp(list.Count, 0, kRecentSlotCount);
  for (int i = 0; i < count; ++i) {
    if (std::strncmp(list.Entries[i], path, kRecentEntryCapacity) != 0) continue;
    // With four entries and a match at 1, slots 2 and 3 move to 1 and 2, slot 3 is zeroed and
    // Count becomes 3.
    for (int j = i; j + 1 < count; ++j)
      std::memcpy(list.Entries[j], list.Entries[j + 1], kRecentEntryCapacity);
    std::memset(list.Entries[count - 1], 0, kRecentEntryCapacity);
    list.Count = count - 1;
    return;
  }
}
