/*
 * Makes a uniquely named directory with mkdtemp and removes it recursively, ignoring errors; Dir
 * stays empty if creation fails.
 */
#include "support/TempDirectory.h"

#include <stdlib.h>

#include <filesystem>
#include <system_error>

TempDirectory::TempDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "velmar-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) != nullptr) Dir = pattern;
}

TempDirectory::~TempDirectory() {
  std::error_code ignored;
  if (!Dir.empty()) std::filesystem::remove_all(Dir, ignored);
}
