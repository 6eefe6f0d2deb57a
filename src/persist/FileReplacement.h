// Replacing a file without ever destroying the previous one: the new contents go to a temporary
// file in the same directory, which is renamed over the target only once it was written
// completely, flushed and closed. Until then (and on any failure) the target is untouched.
#pragma once

#include <string>

class CFileReplacement {
 public:
  explicit CFileReplacement(const std::string& target);
  // Removes the temporary file unless it was committed.
  ~CFileReplacement();
  CFileReplacement(const CFileReplacement&) = delete;
  CFileReplacement& operator=(const CFileReplacement&) = delete;

  // Creates the empty temporary file beside the target (with the target's permissions when it
  // exists). False when the directory does not allow it.
  bool Create();
  const std::string& TemporaryPath() const { return Temporary; }
  const std::string& TargetPath() const { return Target; }

  // The temporary file, written and closed by the caller, is made durable and renamed over the
  // target. 0, or ERR_FAILED (the temporary file is removed and the target left as it was).
  int Commit();
  // Removes the temporary file; the target stays as it was.
  void Discard();

 private:
  std::string Target;
  std::string Temporary;
  bool Committed = false;
};
