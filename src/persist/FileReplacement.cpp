#include "persist/FileReplacement.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "base/Errors.h"

namespace {

// A symbolic link is replaced through: the file it names gets the new contents.
std::string ResolveTarget(const std::string& target) {
  struct stat st;
  if (lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return target;
  char* real = realpath(target.c_str(), nullptr);
  if (real == nullptr) return target;
  std::string resolved(real);
  std::free(real);
  return resolved;
}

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

void SyncDirectory(const std::string& directory) {
  const int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);  // best effort: the rename itself already happened
  close(fd);
}

}  // namespace

CFileReplacement::CFileReplacement(const std::string& target) : Target(ResolveTarget(target)) {}

CFileReplacement::~CFileReplacement() {
  if (!Committed) Discard();
}

bool CFileReplacement::Create() {
  Discard();
  Committed = false;
  if (Target.empty()) return false;
  struct stat existing;
  const bool targetExists = stat(Target.c_str(), &existing) == 0;
  if (targetExists && !S_ISREG(existing.st_mode)) return false;  // never replace a directory
  // A file that could not be opened for writing is not replaced behind its back either.
  if (targetExists && access(Target.c_str(), W_OK) != 0) return false;

  const std::string directory = DirectoryOf(Target);
  const std::string leaf = LeafOf(Target);
  static unsigned counter = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = (directory == "/" ? std::string("/") : directory + "/") + "." + leaf +
                       ".tmp" + std::to_string(getpid()) + "-" + std::to_string(++counter);
    if (name.size() >= PATH_MAX) return false;
    const int fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return false;
    }
    if (targetExists) fchmod(fd, existing.st_mode & 07777);
    close(fd);
    Temporary = std::move(name);
    return true;
  }
  return false;
}

int CFileReplacement::Commit() {
  if (Temporary.empty() || Committed) return ERR_FAILED;
  // The archive flushed and closed the file; its data must also reach the disk before the
  // rename makes it the only copy.
  const int fd = open(Temporary.c_str(), O_RDONLY | O_CLOEXEC);
  const bool synced = fd >= 0 && fsync(fd) == 0;
  if (fd >= 0) close(fd);
  if (!synced || std::rename(Temporary.c_str(), Target.c_str()) != 0) {
    Discard();
    return ERR_FAILED;
  }
  Temporary.clear();
  Committed = true;
  SyncDirectory(DirectoryOf(Target));
  return ERR_SUCCESS;
}

void CFileReplacement::Discard() {
  if (Temporary.empty()) return;
  unlink(Temporary.c_str());
  Temporary.clear();
}
