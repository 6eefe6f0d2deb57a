/*
 * Checks the recent-files list at three levels: its in-memory order, the menu items built from it,
 * and its files.bin form on disk. The in-memory tests build a list and compare its entries front
 * to back. The disk tests share a fixture that gives each test a fresh temporary directory.
 * Expected or damaged file images are assembled byte by byte, independently of the code under
 * test, so a matching mistake in saving and loading would still show. One test lowers the
 * process's file size limit to make a save fail halfway.
 */
#include "persist/RecentFiles.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/Paths.h"

namespace {

// Holds a process-wide limit for one scope, so it also affects files other than the one under
// test. Keep that scope as short as possible.
class ScopedFileSizeLimit {
 public:
  explicit ScopedFileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &Saved);
    OldHandler = signal(SIGXFSZ, SIG_IGN);  // the write fails with EFBIG instead
    // Copying the saved limits leaves the hard limit as it was. Only the soft one drops, and a
    // process may raise that again without privileges, which the destructor relies on.
    rlimit limit = Saved;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~ScopedFileSizeLimit() {
    // The limit goes back before the handler. In the other order, a write in between could meet
    // the default SIGXFSZ action, which ends the process.
    setrlimit(RLIMIT_FSIZE, &Saved);
    signal(SIGXFSZ, OldHandler);
  }

 private:
  rlimit Saved{};
  sighandler_t OldHandler;
};

std::vector<std::string> Entries(const RecentFileList& list) {
  std::vector<std::string> entries;
  for (int i = 0; i < list.Count; ++i) entries.emplace_back(list.Entries[i]);
  return entries;
}

// AddRecentFile puts each path in front, so adding them backwards leaves paths[0] first. The list
// then reads in the order the test wrote it.
RecentFileList ListOf(const std::vector<std::string>& paths) {
  RecentFileList list;
  for (auto it = paths.rbegin(); it != paths.rend(); ++it) AddRecentFile(list, it->c_str());
  return list;
}

// files.bin written field by field: ints little-endian, strings as length + characters.
class FilesBin {
 public:
  FilesBin& Int(int32_t v) {
    // The unsigned cast gives negative values a defined bit pattern to shift: -5 becomes FB FF FF
    // FF, and 12345 (0x3039) becomes 39 30 00 00.
    for (int i = 0; i < 4; ++i) Bytes.push_back(static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF));
    return *this;
  }
  // No terminator is written: "/t/a.kpx" becomes the length 8 and then 8 bytes.
  FilesBin& Text(const std::string& s) {
    Int(static_cast<int32_t>(s.size()));
    Bytes += s;
    return *this;
  }
  std::string Bytes;
};

class RecentFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X characters in place, so the pattern has to be a writable array and
    // not a pointer to a literal.
    char pattern[] = "/tmp/velmar-recent-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    Dir = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(Dir); }
  void WriteFile(const std::string& bytes) {
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before a test loads it.
    std::ofstream(Dir + "/files.bin", std::ios::binary) << bytes;
  }
  std::string ReadFile() {
    std::ifstream in(Dir + "/files.bin", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  std::vector<std::string> DirectoryListing() {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(Dir)) names.push_back(e.path().filename());
    return names;
  }

  std::string Dir;
};

TEST(AddRecentFileTest, NewPathsGoToTheFrontAndTheFifthFallsOff) {
  RecentFileList list;
  for (const char* p : {"/t/a.kpx", "/t/b.kpx", "/t/c.kpx", "/t/d.kpx"}) AddRecentFile(list, p);
  EXPECT_EQ(Entries(list), (std::vector<std::string>{"/t/d.kpx", "/t/c.kpx", "/t/b.kpx", "/t/a.kpx"}));
  AddRecentFile(list, "/t/e.kpx");
  EXPECT_EQ(Entries(list), (std::vector<std::string>{"/t/e.kpx", "/t/d.kpx", "/t/c.kpx", "/t/b.kpx"}));
}

TEST(AddRecentFileTest, AKnownPathMovesToTheFrontCaseSensitively) {
  RecentFileList list = ListOf({"/t/a.kpx", "/t/b.kpx", "/t/c.kpx", "/t/d.kpx"});
  AddRecentFile(list, "/t/c.kpx");
  EXPECT_EQ(Entries(list), (std::vector<std::string>{"/t/c.kpx", "/t/a.kpx", "/t/b.kpx", "/t/d.kpx"}));
  AddRecentFile(list, "/t/c.kpx");  // already first
  EXPECT_EQ(list.Count, 4);
  EXPECT_STREQ(list.Entries[0], "/t/c.kpx");
  AddRecentFile(list, "/t/A.kpx");  // another file on this system
  EXPECT_EQ(Entries(list), (std::vector<std::string>{"/t/A.kpx", "/t/c.kpx", "/t/a.kpx", "/t/b.kpx"}));
}

TEST(AddRecentFileTest, EmptyOverLongAndOwnEntriesAreHandled) {
  RecentFileList list = ListOf({"/t/a.kpx", "/t/b.kpx", "/t/c.kpx"});
  AddRecentFile(list, nullptr);
  AddRecentFile(list, "");
  AddRecentFile(list, std::string(256, 'x').c_str());  // would not fit: cut, it names another file
  EXPECT_EQ(Entries(list), (std::vector<std::string>{"/t/a.kpx", "/t/b.kpx", "/t/c.kpx"}));
  // 1 + 254 = 255 characters, the longest path that is still accepted; the 256 above are one too
  // many.
  const std::string longest = "/" + std::string(254, 'y');
  AddRecentFile(list, longest.c_str());
  EXPECT_EQ(list.Entries[0], longest);

  // The list is now longest, a, b, c, so the argument points at "/t/c.kpx" inside the array being
  // shifted. Moving entries before copying the argument would overwrite it.
  AddRecentFile(list, list.Entries[3]);  // the list's own storage as the argument
  EXPECT_EQ(Entries(list), (std::vector<std::string>{"/t/c.kpx", longest, "/t/a.kpx", "/t/b.kpx"}));
}

TEST(RecentMenuTest, ItemsInListOrderThenASeparatorInFrontOfExit) {
  std::vector<MenuItem> file = {{32772, "&Open ..."}, {32773, "&Save"}, {32774, "Save &As ..."},
                                {0, "", true}, {kMenuExitId, "E&xit"}};
  RecentFileList list = ListOf({"/t/a.kpx", "/t/b.kpx"});
  BuildRecentMenu(file, list);
  ASSERT_EQ(file.size(), 8u);
  EXPECT_EQ(file[4].Id, 33000);
  EXPECT_EQ(file[4].Text, "/t/a.kpx");
  EXPECT_EQ(file[5].Id, 33001);
  EXPECT_EQ(file[5].Text, "/t/b.kpx");
  EXPECT_EQ(file[6].Id, 33004);
  EXPECT_TRUE(file[6].Separator);
  EXPECT_EQ(file[7].Id, kMenuExitId);

  // Rebuilt on every menu opening: the old items go, an empty list adds nothing.
  RecentFileList empty;
  // The list's own separator has id 33004 and the menu's has id 0. That difference lets a rebuild
  // remove the first and keep the second.
  BuildRecentMenu(file, empty);
  ASSERT_EQ(file.size(), 5u);
  EXPECT_EQ(file[3].Separator, true);
  EXPECT_EQ(file[3].Id, 0);
  EXPECT_EQ(file[4].Id, kMenuExitId);
  EXPECT_TRUE(RecentMenuItems(empty).empty());

  EXPECT_EQ(RecentFileForCommand(list, 33001), "/t/b.kpx");
  // The list holds two entries, so 33002 is an entry id with nothing behind it, and 33004 is the
  // separator. Both give an empty path.
  EXPECT_EQ(RecentFileForCommand(list, 33002), "");
  EXPECT_EQ(RecentFileForCommand(list, 33004), "");
}

TEST_F(RecentFilesTest, SavedListLoadsBackWithTheDocumentedLayout) {
  RecentFileList list = ListOf({"/t/a.kpx", "b.kpx"});
  ASSERT_EQ(SaveRecentFiles(list, Dir), 0);
  EXPECT_EQ(ReadFile(), FilesBin().Int(12345).Int(1).Int(2).Text("/t/a.kpx").Text("b.kpx").Int(12345).Bytes);
  EXPECT_EQ(DirectoryListing(), std::vector<std::string>{"files.bin"});  // no temporary left

  RecentFileList loaded;
  // Loading has to replace what the list held; if it appended, this entry would still be there.
  AddRecentFile(loaded, "/stale.kpx");
  ASSERT_EQ(LoadRecentFiles(loaded, Dir), 0);
  EXPECT_EQ(Entries(loaded), (std::vector<std::string>{"/t/a.kpx", "b.kpx"}));
}

TEST_F(RecentFilesTest, MissingFileGivesAnEmptyList) {
  RecentFileList list = ListOf({"/t/a.kpx"});
  EXPECT_EQ(LoadRecentFiles(list, Dir), 0);
  EXPECT_EQ(list.Count, 0);
}

TEST_F(RecentFilesTest, CorruptFilesGiveAnEmptyList) {
  const std::string good = FilesBin().Int(12345).Int(1).Int(1).Text("/t/a.kpx").Int(12345).Bytes;
  const struct {
    const char* Name;
    std::string Bytes;
  } cases[] = {
      {"empty file", ""},
      {"wrong marker", FilesBin().Int(12346).Int(1).Int(0).Int(12345).Bytes},
      {"version 2", FilesBin().Int(12345).Int(2).Int(0).Int(12345).Bytes},
      {"count 5", FilesBin().Int(12345).Int(1).Int(5).Text("a").Text("b").Text("c").Text("d").Text("e").Int(12345).Bytes},
      {"negative count", FilesBin().Int(12345).Int(1).Int(-1).Int(12345).Bytes},
      {"wrong final marker", FilesBin().Int(12345).Int(1).Int(1).Text("/t/a.kpx").Int(1).Bytes},
      {"no final marker", good.substr(0, good.size() - 4)},
      {"cut inside an entry", good.substr(0, 14)},
      {"string longer than the file", FilesBin().Int(12345).Int(1).Int(1).Int(0x7FFFFFFF).Bytes},
      {"negative string length", FilesBin().Int(12345).Int(1).Int(1).Int(-5).Int(12345).Bytes},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    WriteFile(c.Bytes);
    // Starting with an entry shows that a failed load clears the list and does not just leave it
    // untouched.
    RecentFileList list = ListOf({"/t/old.kpx"});
    EXPECT_NE(LoadRecentFiles(list, Dir), 0);
    EXPECT_EQ(list.Count, 0);
    EXPECT_TRUE(RecentMenuItems(list).empty());
  }
  // The undamaged bytes load, so the rejections above come from the damage and not from a mistake
  // in the base image.
  WriteFile(good);
  RecentFileList list;
  EXPECT_EQ(LoadRecentFiles(list, Dir), 0);
  EXPECT_EQ(Entries(list), std::vector<std::string>{"/t/a.kpx"});
}

TEST_F(RecentFilesTest, OverLongStoredEntryKeeps255CharactersAndTheRestOfTheFile) {
  // 300 characters: 255 are kept, and the other 45 must still be read past, or the next length
  // would be taken from the middle of this name.
  const std::string longName = "/" + std::string(299, 'z');
  WriteFile(FilesBin().Int(12345).Int(1).Int(2).Text(longName).Text("/t/b.kpx").Int(12345).Bytes);
  RecentFileList list;
  ASSERT_EQ(LoadRecentFiles(list, Dir), 0);
  ASSERT_EQ(list.Count, 2);
  EXPECT_EQ(std::string(list.Entries[0]), longName.substr(0, 255));
  EXPECT_STREQ(list.Entries[1], "/t/b.kpx");
}

TEST_F(RecentFilesTest, AShortWriteKeepsThePreviousFile) {
  ASSERT_EQ(SaveRecentFiles(ListOf({"/t/a.kpx"}), Dir), 0);
  const std::string before = ReadFile();
  int result = 0;
  {
    // No file may grow beyond 16 bytes: the new list's writes come up short, as on a full disk.
    ScopedFileSizeLimit limit(16);
    // The new list needs 12 + 12 + 12 + 4 = 40 bytes, well over the limit of 16. The inner block
    // ends before the assertions, so reading back and reporting run with the normal limit.
    result = SaveRecentFiles(ListOf({"/t/b.kpx", "/t/c.kpx"}), Dir);
  }
  EXPECT_EQ(result, 3);
  EXPECT_EQ(ReadFile(), before);
  EXPECT_EQ(DirectoryListing(), std::vector<std::string>{"files.bin"});
}

TEST_F(RecentFilesTest, TheApplicationsListLivesInTheProgramDirectory) {
  SetProgramDirectory(Dir);
  // RecentFiles() is one list shared by the whole process, so it is emptied here to drop earlier
  // entries, and again below so that the entry can only come back from disk.
  RecentFiles() = RecentFileList{};
  AddRecentFile("/t/app.kpx");
  ASSERT_EQ(SaveRecentFiles(), 0);
  EXPECT_TRUE(std::filesystem::exists(Dir + "/files.bin"));
  RecentFiles() = RecentFileList{};
  ASSERT_EQ(LoadRecentFiles(), 0);
  EXPECT_EQ(Entries(RecentFiles()), std::vector<std::string>{"/t/app.kpx"});
}

TEST_F(RecentFilesTest, SaveIntoAMissingDirectoryIsSkipped) {
  EXPECT_NE(SaveRecentFiles(ListOf({"/t/a.kpx"}), Dir + "/missing"), 0);
  EXPECT_FALSE(std::filesystem::exists(Dir + "/missing"));
}

}  // namespace
