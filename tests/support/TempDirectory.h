// A fresh directory under the system's temporary directory, removed with everything in it when
// the object goes. Path() is empty when it could not be made.
#pragma once

#include <string>

class TempDirectory {
 public:
  TempDirectory();
  ~TempDirectory();
  TempDirectory(const TempDirectory&) = delete;
  TempDirectory& operator=(const TempDirectory&) = delete;

  const std::string& Path() const { return Dir; }

 private:
  std::string Dir;
};
