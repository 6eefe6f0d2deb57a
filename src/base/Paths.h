// Tests on file-system paths and the case-insensitive file lookup used for names that were once
// compared without regard to case (texture pictures).
#pragma once

#include <string>

// True when the name has a directory of its own and is opened unchanged: it contains a '/' (a
// leading '/', an absolute path, counts) and no "..". Other names are looked up in a default
// directory. Null gives false.
bool IsPathWithDir(const char* name);

// Null: false. Empty text: true, without touching the file system. Otherwise whether the path could
// be made the current directory (an existing directory that may be searched); the current
// directory itself is left unchanged.
bool DirectoryExists(const char* path);

// Finds the regular file `name` below `directory` ignoring the case of every component of name
// (an exact match wins; among several other matches the first in byte order). An empty directory
// means the current one; an absolute name ignores directory. "." and ".." components are taken as
// they are. Returns the path with the real spelling of each component, or "" when there is no
// such regular file.
std::string FindFileNoCase(const std::string& directory, const std::string& name);

// The program directory: where files.bin, Templates/ and Textures/ live. The current directory at
// the first call unless SetProgramDirectory chose one before (the application sets it at start).
const std::string& ProgramDirectory();
void SetProgramDirectory(const std::string& directory);
// ProgramDirectory() + "/Templates": where template names without a directory are taken from.
std::string TemplatesDirectory();
// ProgramDirectory() + "/Textures": where texture pictures are taken from unless a window is told
// otherwise.
std::string TexturesDirectory();
