// Replacing a file without ever destroying the previous one: the new contents go to a temporary
// file in the same directory, which takes the target's name only once it was written completely
// and made durable. Until then (and on any failure) the target is untouched.
//
// Where the file system allows it the temporary file has no name at all (O_TMPFILE), so a process
// killed while writing leaves nothing behind. Elsewhere it is a hidden file named after the target
// and this process (".name.tmp<pid>-<n>"); such files of processes that no longer run are removed
// from the directory before each save.
//
// A target that is a symbolic link stays one: the file it points to gets the new contents.
#pragma once

#include <string>

class CFileReplacement {
 public:
  explicit CFileReplacement(const std::string& target);
  // Closes and removes the temporary file unless it was committed.
  ~CFileReplacement();
  CFileReplacement(const CFileReplacement&) = delete;
  CFileReplacement& operator=(const CFileReplacement&) = delete;

  // Creates the empty temporary file beside the target, with the target's permissions when it
  // exists (else 0666 less the umask). False when it cannot be made; Error() tells why.
  bool Create();
  // The error code of the last failed Create: ERR_CANNOT_CREATE_FILE for a target that is not a
  // writable regular file, ERR_EXTENDED (with its text) for a folder that cannot be written.
  int Error() const { return CreateError; }
  // The open temporary file, for writing (-1 before Create). It stays owned by this object.
  int Descriptor() const { return Fd; }
  const std::string& TargetPath() const { return Target; }

  // The temporary file, written completely by the caller, is made durable and replaces the
  // target. 0, or ERR_FAILED (the temporary file is removed and the target left as it was).
  int Commit();
  // As Commit, but only when no file of the target's name exists: then it fails with errno
  // EEXIST and nothing is replaced.
  int CommitNew();
  // Removes the temporary file; the target stays as it was.
  void Discard();

  // Removes the hidden temporary files that processes of this program left in directory when
  // they were killed while saving (their process no longer runs). Files of running processes and
  // of other users stay.
  static void RemoveStaleTemporaries(const std::string& directory);
  // Unnamed temporary files are used where the file system has them (the default); false makes
  // every save use a named one, as on file systems without them.
  static void AllowUnnamedTemporaries(bool allowed);

 private:
  int Finish(bool replace);
  bool CreateNamed(const std::string& directory);
  std::string NextTemporaryName(const std::string& directory) const;

  std::string Target;
  std::string Temporary;  // a named temporary file, or empty
  int Fd = -1;
  bool Unnamed = false;
  bool Committed = false;
  int CreateError = 0;
};
