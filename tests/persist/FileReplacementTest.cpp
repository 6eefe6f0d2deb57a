/*
 * Checks that saving through a replacement file leaves a target either wholly old or wholly new,
 * and that no temporary files pile up beside it. Most tests go through Save, which creates the
 * replacement, writes to its descriptor through an archive, closes the archive and then commits.
 * Kills, resource limits and dropped privileges are tried in forked children, which report back by
 * exit code while the parent inspects the directory. The suite runs once with unnamed temporaries
 * allowed and once without, through a process-wide switch that the fixture sets and restores.
 */
#include "persist/FileReplacement.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "base/Errors.h"
#include "persist/Archive.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

Bytes ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

Bytes Filled(size_t n, uint8_t value) { return Bytes(n, value); }

// Saves bytes to target the way templates are saved: a replacement, an archive over its file,
// then the commit. 0, or the failing code.
int Save(const std::string& target, const Bytes& bytes) {
  CFileReplacement replacement(target);
  if (!replacement.Create()) return replacement.Error();
  CFileArchive archive(true);
  if (!archive.OpenDescriptor(replacement.Descriptor(), kMinArchiveCapacity)) return ERR_FAILED;
  archive.Write(bytes.data(), bytes.size());
  // Close has to come before Commit, because it writes out the buffered bytes and reports a full
  // disk. Returning here without committing leaves the target untouched.
  if (!archive.Close()) return GetLastErrorCode();
  return replacement.Commit();
}

// The parameter says whether unnamed temporaries are allowed, so each test covers both ways of
// making the replacement.
class FileReplacementTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    // mkdtemp overwrites the X characters in place, so the pattern must be a writable array.
    char pattern[] = "/tmp/velmar-replace-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    Dir = pattern;
    CFileReplacement::AllowUnnamedTemporaries(GetParam());
    SetLastErrorCode(ERR_SUCCESS);
  }
  void TearDown() override {
    CFileReplacement::AllowUnnamedTemporaries(true);
    // One test removes write permission from the directory; without restoring it, an ordinary user
    // could not delete the contents.
    fs::permissions(Dir, fs::perms::owner_all);
    fs::remove_all(Dir);
  }
  std::string PathOf(const std::string& name) const { return Dir + "/" + name; }
  // Directory order is unspecified, hence the sort. Names with a leading dot are included, so
  // leftover temporaries show up.
  std::vector<std::string> Listing() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(Dir)) names.push_back(e.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  std::string Dir;
};

std::string TemporaryKind(const ::testing::TestParamInfo<bool>& info) {
  return info.param ? "UnnamedTemporary" : "NamedTemporary";
}

// A save killed at any moment leaves the previous file or the new one, whole; whatever the
// killed save left in the directory is gone after the next save.
TEST_P(FileReplacementTest, KilledSavesLeaveOldOrNewAndTheNextSaveLeavesNoStrayFile) {
  const std::string target = PathOf("chart.kpx");
  // Different sizes and fill bytes ensure that a truncated or mixed file equals neither version.
  const Bytes before = Filled(300 * 1024, 'o');
  const Bytes after = Filled(500 * 1024, 'n');
  ASSERT_EQ(Save(target, before), 0);

  // How long one save takes here, so that the kills spread over the whole of it.
  const auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(Save(target, after), 0);
  const auto duration = std::chrono::duration_cast<std::chrono::microseconds>(
                            std::chrono::steady_clock::now() - start)
                            .count();
  ASSERT_EQ(Save(target, before), 0);

  std::mt19937 random(20240611);
  // Delays run to one and a half times the measured save, so some kills can land after the commit.
  // A save of 4000 microseconds gives 0 to 6000; very quick saves still get a range of 200.
  std::uniform_int_distribution<long> moment(0, std::max<long>(duration * 3 / 2, 200));
  int sawBefore = 0, sawAfter = 0;
  for (int kill = 0; kill < 60; ++kill) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // _exit ends the child without running the test framework's exit handlers or flushing output
    // buffers copied from the parent.
    if (child == 0) _exit(Save(target, after) == 0 ? 0 : 1);
    usleep(static_cast<useconds_t>(moment(random)));
    ::kill(child, SIGKILL);
    int status = 0;
    // Waiting also reaps the child. Until then its process id would still exist, and the next save
    // could take its leftovers for those of a running process. The exit status is not checked,
    // since the child may have finished or been killed.
    ASSERT_EQ(waitpid(child, &status, 0), child);

    const Bytes found = ReadAll(target);
    ASSERT_TRUE(found == before || found == after) << "kill " << kill << ": " << found.size();
    (found == before ? sawBefore : sawAfter)++;

    // Does two jobs: it clears what the killed save left and puts the old contents back for the
    // next round.
    ASSERT_EQ(Save(target, before), 0);
    ASSERT_EQ(Listing(), std::vector<std::string>{"chart.kpx"}) << "kill " << kill;
    ASSERT_EQ(ReadAll(target), before);
  }
  // Not a requirement, only a sign that the kills met the save at different points.
  RecordProperty("killed-before-commit", sawBefore);
  RecordProperty("killed-after-commit", sawAfter);
}

TEST_P(FileReplacementTest, OnlyTheTemporaryFilesOfEndedProcessesAreRemoved) {
  // A child that has ended and been reaped supplies a process id that no longer belongs to a
  // running process.
  const pid_t ended = fork();
  ASSERT_GE(ended, 0);
  if (ended == 0) _exit(0);
  ASSERT_EQ(waitpid(ended, nullptr, 0), ended);
  const std::string dead = std::to_string(ended);
  const std::string alive = std::to_string(getppid());
  // Only the first two names should go: leading dot, ".tmp", an ended process id, a dash and
  // digits. The others each break one part of that: a live process, a letter for the number, no
  // dot, no "tmp", or an ordinary file.
  for (const std::string& name :
       {".chart.kpx.tmp" + dead + "-3", ".x.bmp.tmp" + dead + "-12", ".chart.kpx.tmp" + alive + "-1",
        ".chart.kpx.tmp" + dead + "-x", "chart.kpx.tmp" + dead + "-1", ".chart.kpx." + dead + "-1",
        std::string("chart.kpx")})
    std::ofstream(PathOf(name)) << "x";
  // The name fits the pattern, but a directory must be kept.
  fs::create_directory(PathOf(".folder.tmp" + dead + "-1"));

  CFileReplacement::RemoveStaleTemporaries(Dir);
  std::vector<std::string> kept = {".chart.kpx.tmp" + alive + "-1",
                                   ".chart.kpx.tmp" + dead + "-x",
                                   "chart.kpx.tmp" + dead + "-1",
                                   ".chart.kpx." + dead + "-1",
                                   "chart.kpx",
                                   ".folder.tmp" + dead + "-1"};
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(Listing(), kept);
}

// A symbolic link stays a link: the file it points to (made when missing) gets the contents.
TEST_P(FileReplacementTest, ASaveToASymbolicLinkReplacesTheFileItPointsTo) {
  fs::create_directory(PathOf("real"));
  std::ofstream(PathOf("real/existing.kpx")) << "old";
  // A relative link is resolved from the folder that holds it, not from the working directory.
  fs::create_symlink("real/existing.kpx", PathOf("relative.kpx"));
  fs::create_symlink(PathOf("relative.kpx"), PathOf("chain.kpx"));
  fs::create_symlink("real/new.kpx", PathOf("dangling.kpx"));
  const struct {
    const char* Link;
    const char* File;
  } cases[] = {{"relative.kpx", "real/existing.kpx"},
               {"chain.kpx", "real/existing.kpx"},
               {"dangling.kpx", "real/new.kpx"}};
  uint8_t fill = 'a';
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Link);
    // Each case writes a new letter, so contents left by the previous case, which may share the
    // same file, cannot pass.
    const Bytes contents = Filled(100, fill++);
    ASSERT_EQ(Save(PathOf(c.Link), contents), 0);
    EXPECT_TRUE(fs::is_symlink(PathOf(c.Link)));
    EXPECT_EQ(ReadAll(PathOf(c.File)), contents);
  }
  EXPECT_EQ(Listing(), (std::vector<std::string>{"chain.kpx", "dangling.kpx", "real", "relative.kpx"}));
}

// Runs check in a child process that cannot write where root could (root drops to nobody), and
// returns its exit code.
template <typename Check>
int InUnprivilegedChild(Check check) {
  const pid_t child = fork();
  if (child == 0) {
    // The group is dropped first, because after setuid the process would no longer have the right
    // to change it.
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(90);
    _exit(check());
  }
  int status = 0;
  waitpid(child, &status, 0);
  // Death by signal maps to 100 plus its number, so signal 11 gives 111 and stays apart from the
  // small codes that check returns.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

// A file that may be written, in a folder that takes no new file: the message says so.
TEST_P(FileReplacementTest, AFolderThatCannotBeWrittenIsNamedInTheMessage) {
  const std::string target = PathOf("writable.kpx");
  std::ofstream(target) << "old";
  fs::permissions(target, fs::perms::all);
  // Under root the file is handed to the user the child will become, so that only the folder
  // stands in the way.
  if (geteuid() == 0) ASSERT_EQ(chown(target.c_str(), 65534, 65534), 0);
  fs::permissions(Dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                           fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
  const std::string expected = "The folder " + Dir + " cannot be written.";
  // Assertions made in the child would not reach the parent's results, so each failed step has its
  // own code: 1 for a Create that succeeds, 2 for a wrong error, 3 for a wrong message.
  const int code = InUnprivilegedChild([&] {
    CFileReplacement replacement(target);
    if (replacement.Create()) return 1;
    if (replacement.Error() != ERR_EXTENDED || GetLastErrorCode() != ERR_EXTENDED) return 2;
    if (expected != GetErrorString(ERR_EXTENDED)) return 3;
    return 0;
  });
  EXPECT_EQ(code, 0);
  EXPECT_EQ(Listing(), std::vector<std::string>{"writable.kpx"});
}

// Over the file-size limit a save fails like one on a full disk ("Disk full."), and the program
// goes on: the limit's signal does not end it.
TEST_P(FileReplacementTest, AWriteOverTheFileSizeLimitFailsAsDiskFull) {
  const std::string target = PathOf("limited.kpx");
  const Bytes before = Filled(1000, 'o');
  ASSERT_EQ(Save(target, before), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The default action of this signal ends the process. Restoring it undoes an inherited setting
    // that would hide a missing guard in the save.
    std::signal(SIGXFSZ, SIG_DFL);
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    // The limit of 64 KiB is below the 256 KiB being saved and applies only to the child, so the
    // parent can still save afterwards.
    limit.rlim_cur = 64 * 1024;
    setrlimit(RLIMIT_FSIZE, &limit);
    _exit(Save(target, Filled(256 * 1024, 'n')) == ERR_DISK_FULL ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadAll(target), before);
  ASSERT_EQ(Save(target, before), 0);
  EXPECT_EQ(Listing(), std::vector<std::string>{"limited.kpx"});
}

TEST_P(FileReplacementTest, ANewFileNeverReplacesOneThatExists) {
  const std::string target = PathOf("NEW.BMP");
  {
    CFileReplacement first(target);
    ASSERT_TRUE(first.Create());
    ASSERT_EQ(write(first.Descriptor(), "first", 5), 5);
    ASSERT_EQ(first.CommitNew(), 0);
  }
  CFileReplacement second(target);
  // Create succeeds although the target exists; the conflict is detected only by CommitNew.
  ASSERT_TRUE(second.Create());
  ASSERT_EQ(write(second.Descriptor(), "second", 6), 6);
  EXPECT_EQ(second.CommitNew(), ERR_FAILED);
  EXPECT_EQ(errno, EEXIST);
  const Bytes first = {'f', 'i', 'r', 's', 't'};
  EXPECT_EQ(ReadAll(target), first);
  // The second replacement is still in scope, so the failed CommitNew itself must have left no
  // named temporary behind.
  EXPECT_EQ(Listing(), std::vector<std::string>{"NEW.BMP"});
}

// Bool() supplies false and true, and TemporaryKind turns them into readable test names.
INSTANTIATE_TEST_SUITE_P(BothKindsOfTemporaryFile, FileReplacementTest, ::testing::Bool(),
                         TemporaryKind);

}  // namespace
