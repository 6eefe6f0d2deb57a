// The list of the last four template files opened or saved, kept between runs in "files.bin" in
// the program directory and shown in the File menu above "E&xit".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/WindowHost.h"

constexpr int kRecentFileCount = 4;          // entries shown
constexpr int kRecentSlotCount = 5;          // the fifth slot takes the entry that falls off
constexpr size_t kRecentEntryCapacity = 256;  // characters with the terminator
constexpr int32_t kRecentFilesMarker = 12345;
constexpr int32_t kRecentFilesVersion = 1;
constexpr const char* kRecentFilesName = "files.bin";

// Menu ids: entry i has kRecentMenuFirstId + i; the separator below the entries has
// kRecentMenuSeparatorId. The items go in front of "E&xit".
constexpr int kRecentMenuFirstId = 33000;
constexpr int kRecentMenuSeparatorId = 33004;
constexpr int kMenuExitId = 105;

struct RecentFileList {
  char Entries[kRecentSlotCount][kRecentEntryCapacity] = {};
  int Count = 0;  // entries 0..Count-1, most recent first
};

// The process-wide list of the application.
RecentFileList& RecentFiles();

// Reads "files.bin" of the directory into list. A missing file gives an empty list and 0; a file
// that cannot be read or is not a valid list gives an empty list and its error code.
int LoadRecentFiles(RecentFileList& list, const std::string& directory);
// Writes list to "files.bin" of the directory, replacing the old file only once the new one is
// complete. 0 or an error code (callers may ignore it: a list that cannot be saved is skipped).
int SaveRecentFiles(const RecentFileList& list, const std::string& directory);
// The process-wide list and the program directory.
int LoadRecentFiles();
int SaveRecentFiles();

// Puts path at the front: an entry equal to it (case-sensitive) moves there, otherwise the others
// move down and the fifth falls off. Null, empty and over-long paths (255 characters at most) are
// ignored.
void AddRecentFile(RecentFileList& list, const char* path);
void AddRecentFile(const char* path);
// Takes the entry equal to path out of the list (the later ones move up).
void RemoveRecentFile(RecentFileList& list, const char* path);

// The items the File menu shows for the list, in order: one per entry (id 33000 + i, the full
// path), then a separator (id 33004) when there is at least one entry.
std::vector<MenuItem> RecentMenuItems(const RecentFileList& list);
// Removes the items with ids 33000..33004 from a menu and inserts the list's items in front of
// "E&xit" (id 105; at the end when the menu has no such item).
void BuildRecentMenu(std::vector<MenuItem>& menu, const RecentFileList& list);
// The path behind a recent-file command id, or "" when the id names no entry.
std::string RecentFileForCommand(const RecentFileList& list, int commandId);
