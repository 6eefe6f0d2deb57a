/*
 * Answers questions about paths, finds files regardless of letter case and keeps the program
 * directory. FindFileNoCase splits a name into components and resolves them one after another
 * through ResolveComponent, each result being the directory in which the next is sought. The
 * template and texture directories are derived from the stored program directory at each call, so
 * they follow a later SetProgramDirectory.
 */
#include "base/Paths.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

// ".." counts anywhere in the name, even inside a component: "a/b" passes, "../a" and "a..b/c" do
// not.
bool IsPathWithDir(const char* name) {
  if (!name) return false;
  return std::strchr(name, '/') != nullptr && std::strstr(name, "..") == nullptr;
}

bool DirectoryExists(const char* path) {
  if (!path) return false;
  if (!*path) return true;
  // What chdir would need: a directory with search permission. Checked without changing the
  // current directory, which other code relies on.
  struct stat st;
  if (stat(path, &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  return access(path, X_OK) == 0;
}

namespace {

enum class Kind { Directory, RegularFile };

bool IsKind(const std::string& path, Kind kind) {
  struct stat st;
  if (stat(path.c_str(), &st) != 0) return false;
  return kind == Kind::Directory ? S_ISDIR(st.st_mode) : S_ISREG(st.st_mode);
}

std::string Join(const std::string& dir, const std::string& leaf) {
  if (dir.empty()) return leaf;
  if (dir.back() == '/') return dir + leaf;
  return dir + "/" + leaf;
}

// Folds only the ASCII letters; other bytes must be identical. The final test requires both texts
// to end together, so "abc" does not match "abcd".
bool EqualsNoCase(const char* a, const std::string& b) {
  size_t i = 0;
  for (; a[i] && i < b.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return a[i] == '\0' && i == b.size();
}

// The entry of dir spelled like component (ignoring case) that is of the wanted kind, or "".
std::string ResolveComponent(const std::string& dir, const std::string& component, Kind kind) {
  // The exact spelling avoids reading the directory, but only if it has the wanted kind: a
  // directory with the name of the wanted file does not stop the search.
  std::string exact = Join(dir, component);
  if (IsKind(exact, kind)) return exact;

  DIR* d = opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return {};
  std::vector<std::string> matches;
  while (dirent* e = readdir(d)) {
    if (EqualsNoCase(e->d_name, component)) matches.emplace_back(e->d_name);
  }
  closedir(d);
  // readdir promises no order; sorting makes the choice among several spellings repeatable.
  std::sort(matches.begin(), matches.end());
  for (const std::string& m : matches) {
    std::string path = Join(dir, m);
    if (IsKind(path, kind)) return path;
  }
  return {};
}

}  // namespace

std::string FindFileNoCase(const std::string& directory, const std::string& name) {
  std::vector<std::string> components;
  size_t start = 0;
  // Empty components are skipped, so "a//b/" gives "a" and "b".
  while (start <= name.size()) {
    size_t slash = name.find('/', start);
    if (slash == std::string::npos) slash = name.size();
    if (slash > start) components.push_back(name.substr(start, slash - start));
    start = slash + 1;
  }
  if (components.empty()) return {};

  std::string current = (!name.empty() && name[0] == '/') ? std::string("/") : directory;
  for (size_t i = 0; i < components.size(); ++i) {
    const std::string& component = components[i];
    // Only the last component has to be a regular file; those before it must be directories.
    Kind kind = i + 1 == components.size() ? Kind::RegularFile : Kind::Directory;
    // Not looked up by case. As the last component they give "", since they name a directory.
    if (component == "." || component == "..") {
      current = Join(current, component);
      if (!IsKind(current, kind)) return {};
      continue;
    }
    current = ResolveComponent(current, component, kind);
    if (current.empty()) return {};
  }
  return current;
}

namespace {

// The lambda runs once, at the first use, even if that use is SetProgramDirectory. The buffer
// doubles from 4096 bytes while getcwd reports ERANGE; other errors, or a size already above 1
// MiB, give ".".
std::string& ProgramDirectoryStore() {
  static std::string directory = [] {
    std::vector<char> buffer(4096);
    while (getcwd(buffer.data(), buffer.size()) == nullptr) {
      if (errno != ERANGE || buffer.size() > (1u << 20)) return std::string(".");
      buffer.resize(buffer.size() * 2);
    }
    return std::string(buffer.data());
  }();
  return directory;
}

}  // namespace

const std::string& ProgramDirectory() { return ProgramDirectoryStore(); }

// The stored text must not be empty because ProgramSubdirectory calls back() on it.
void SetProgramDirectory(const std::string& directory) {
  ProgramDirectoryStore() = directory.empty() ? std::string(".") : directory;
}

namespace {

// The test for a final slash makes "/" give "/Templates" and not "//Templates".
std::string ProgramSubdirectory(const char* name) {
  const std::string& program = ProgramDirectory();
  return program.back() == '/' ? program + name : program + "/" + name;
}

}  // namespace

std::string TemplatesDirectory() { return ProgramSubdirectory("Templates"); }

std::string TexturesDirectory() { return ProgramSubdirectory("Textures"); }
