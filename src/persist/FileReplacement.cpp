#include "persist/FileReplacement.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstddef>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/Errors.h"

namespace {

constexpr const char* kTemporaryMark = ".tmp";
constexpr int kMaxLinkHops = 40;

bool g_unnamedAllowed = true;

std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string LeafOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Join(const std::string& directory, const std::string& leaf) {
  return (directory == "/" ? std::string("/") : directory + "/") + leaf;
}

// A symbolic link is replaced through: the file it names (even one that does not exist yet) gets
// the new contents and the link stays.
std::string ResolveTarget(const std::string& target) {
  std::string path = target;
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char link[PATH_MAX];
    const ssize_t n = readlink(path.c_str(), link, sizeof link - 1);
    if (n <= 0) return path;
    link[n] = '\0';
    path = link[0] == '/' ? std::string(link) : Join(DirectoryOf(path), link);
  }
  return path;
}

void SyncDirectory(const std::string& directory) {
  const int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);  // best effort: the rename itself already happened
  close(fd);
}

// A file over the size limit must fail with its error, not end the program.
void IgnoreFileSizeSignal() { std::signal(SIGXFSZ, SIG_IGN); }

bool IsFolderNotWritable(int error) {
  return error == EACCES || error == EPERM || error == EROFS;
}

int ReportFolderNotWritable(const std::string& directory) {
  const std::string text = "The folder " + directory + " cannot be written.";
  return SetExtendedError(text.c_str(), ERR_EXTENDED);
}

// The process id of a temporary file name ".<leaf>.tmp<pid>-<n>", or 0 for any other name.
pid_t TemporaryOwner(const char* name) {
  if (name[0] != '.') return 0;
  const char* dash = std::strrchr(name, '-');
  if (dash == nullptr || dash[1] == '\0') return 0;
  for (const char* p = dash + 1; *p != '\0'; ++p)
    if (*p < '0' || *p > '9') return 0;
  const char* digits = dash;
  while (digits > name && digits[-1] >= '0' && digits[-1] <= '9') --digits;
  const size_t markLength = std::strlen(kTemporaryMark);
  if (digits == dash || digits - name < static_cast<std::ptrdiff_t>(markLength + 1) ||
      std::strncmp(digits - markLength, kTemporaryMark, markLength) != 0)
    return 0;
  const long pid = std::strtol(digits, nullptr, 10);
  return pid > 0 && pid <= INT_MAX ? static_cast<pid_t>(pid) : 0;
}

}  // namespace

CFileReplacement::CFileReplacement(const std::string& target) : Target(ResolveTarget(target)) {}

CFileReplacement::~CFileReplacement() {
  if (!Committed) Discard();
}

void CFileReplacement::AllowUnnamedTemporaries(bool allowed) { g_unnamedAllowed = allowed; }

void CFileReplacement::RemoveStaleTemporaries(const std::string& directory) {
  DIR* dir = opendir(directory.c_str());
  if (dir == nullptr) return;
  const uid_t me = geteuid();
  while (const dirent* entry = readdir(dir)) {
    const pid_t owner = TemporaryOwner(entry->d_name);
    if (owner == 0 || owner == getpid()) continue;
    // A process that still runs may be writing it.
    if (kill(owner, 0) == 0 || errno != ESRCH) continue;
    struct stat st;
    if (fstatat(dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(st.st_mode) || st.st_uid != me)
      continue;
    unlinkat(dirfd(dir), entry->d_name, 0);
  }
  closedir(dir);
}

std::string CFileReplacement::NextTemporaryName(const std::string& directory) const {
  static unsigned counter = 0;
  return Join(directory, "." + LeafOf(Target) + kTemporaryMark + std::to_string(getpid()) + "-" +
                             std::to_string(++counter));
}

bool CFileReplacement::CreateNamed(const std::string& directory) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = NextTemporaryName(directory);
    if (name.size() >= PATH_MAX) break;
    Fd = open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (Fd >= 0) {
      Temporary = std::move(name);
      return true;
    }
    if (errno == EEXIST) continue;
    if (IsFolderNotWritable(errno)) {
      CreateError = ReportFolderNotWritable(directory);
      return false;
    }
    break;
  }
  CreateError = SetLastErrorCode(ERR_CANNOT_CREATE_FILE);
  return false;
}

bool CFileReplacement::Create() {
  Discard();
  Committed = false;
  CreateError = 0;
  IgnoreFileSizeSignal();
  if (Target.empty() || LeafOf(Target).empty()) {
    CreateError = SetLastErrorCode(ERR_CANNOT_CREATE_FILE);
    return false;
  }
  struct stat existing;
  const bool targetExists = stat(Target.c_str(), &existing) == 0;
  const std::string directory = DirectoryOf(Target);
  // Never replace a directory, nor a file that could not be opened for writing.
  if (targetExists && (!S_ISREG(existing.st_mode) || access(Target.c_str(), W_OK) != 0)) {
    CreateError = errno == EROFS ? ReportFolderNotWritable(directory)
                                 : SetLastErrorCode(ERR_CANNOT_CREATE_FILE);
    return false;
  }

  RemoveStaleTemporaries(directory);
  // Naming an unnamed file goes through its /proc link.
  if (g_unnamedAllowed && access("/proc/self/fd", X_OK) == 0) {
    Fd = open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0666);
    if (Fd < 0 && IsFolderNotWritable(errno)) {
      CreateError = ReportFolderNotWritable(directory);
      return false;
    }
  }
  if (Fd >= 0) {
    Unnamed = true;
  } else if (!CreateNamed(directory)) {
    return false;
  }
  if (targetExists) fchmod(Fd, existing.st_mode & 07777);
  return true;
}

int CFileReplacement::Finish(bool replace) {
  if (Fd < 0 || Committed) return ERR_FAILED;
  // The data must reach the disk before the new name makes it the only copy.
  if (fsync(Fd) != 0) {
    Discard();
    return ERR_FAILED;
  }
  const std::string directory = DirectoryOf(Target);
  int savedErrno = 0;
  bool done = false;
  if (Unnamed) {
    const std::string self = "/proc/self/fd/" + std::to_string(Fd);
    // A file that does not exist yet is given its name at once; else a temporary name first,
    // which the rename then moves over the target.
    if (!replace || access(Target.c_str(), F_OK) != 0) {
      done = linkat(AT_FDCWD, self.c_str(), AT_FDCWD, Target.c_str(), AT_SYMLINK_FOLLOW) == 0;
      savedErrno = errno;
    }
    if (!done && replace) {
      for (int attempt = 0; attempt < 100 && Temporary.empty(); ++attempt) {
        std::string name = NextTemporaryName(directory);
        if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
          Temporary = std::move(name);
        else if (errno != EEXIST)
          break;
      }
    }
  }
  if (!done && !Temporary.empty()) {
    if (replace) {
      done = std::rename(Temporary.c_str(), Target.c_str()) == 0;
      savedErrno = errno;
      if (done) Temporary.clear();
    } else {
      // link() never replaces: a file that appeared meanwhile keeps its contents.
      done = link(Temporary.c_str(), Target.c_str()) == 0;
      savedErrno = errno;
    }
  }
  if (!done) {
    Discard();
    errno = savedErrno;
    return ERR_FAILED;
  }
  Discard();  // closes the file and removes a name that is not the target's
  Committed = true;
  SyncDirectory(directory);
  return ERR_SUCCESS;
}

int CFileReplacement::Commit() { return Finish(true); }

int CFileReplacement::CommitNew() { return Finish(false); }

void CFileReplacement::Discard() {
  if (Fd >= 0) close(Fd);
  Fd = -1;
  Unnamed = false;
  if (Temporary.empty()) return;
  unlink(Temporary.c_str());
  Temporary.clear();
}
