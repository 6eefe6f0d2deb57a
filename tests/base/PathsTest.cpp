/*
 * Checks path classification, directory tests and file lookup that ignores case, the last two
 * against real entries on disk. The fixture gives each of its tests a fresh directory under /tmp
 * and remembers the working directory, because some tests change into the fresh one. The lookup
 * test needs a file system that tells upper from lower case, as it puts plain.bmp and PLAIN.bmp
 * side by side.
 */
#include "base/Paths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

class PathsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/velmar-paths-XXXXXX";
    // mkdtemp writes the final name over the X's, so pattern has to be a writable array, not a
    // pointer to a literal.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    Dir = pattern;
    SavedCwd = Cwd();
  }
  void TearDown() override {
    // Leave Dir before deleting it, or the process would be left in a directory that no longer
    // exists.
    ASSERT_EQ(chdir(SavedCwd.c_str()), 0);
    std::filesystem::remove_all(Dir);
  }
  static std::string Cwd() {
    char buffer[4096];
    return getcwd(buffer, sizeof buffer) ? buffer : "";
  }
  // The temporary stream closes at the end of the statement, so the file is complete on return;
  // its directory must already exist.
  void Touch(const std::string& relative) { std::ofstream(Dir + "/" + relative) << "x"; }
  void MakeDir(const std::string& relative) {
    ASSERT_EQ(mkdir((Dir + "/" + relative).c_str(), 0755), 0);
  }

  std::string Dir;
  std::string SavedCwd;
};

TEST(IsPathWithDirTest, NamesWithTheirOwnDirectory) {
  struct {
    const char* Name;
    bool Expected;
  } cases[] = {
      {nullptr, false},
      {"", false},
      {"wood.bmp", false},
      {"textures/wood.bmp", true},
      {"/usr/share/wood.bmp", true},  // absolute
      {"/wood.bmp", true},
      {"../wood.bmp", false},
      {"a/../wood.bmp", false},
      {"/a/b/..", false},
      {"wood..bmp", false},  // any "..", as before
      {"back\\slash.bmp", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name ? c.Name : "(null)");
    EXPECT_EQ(IsPathWithDir(c.Name), c.Expected);
  }
}

TEST_F(PathsTest, DirectoryExistsLeavesTheCurrentDirectory) {
  MakeDir("sub");
  Touch("file");
  EXPECT_FALSE(DirectoryExists(nullptr));
  EXPECT_TRUE(DirectoryExists(""));
  EXPECT_TRUE(DirectoryExists(Dir.c_str()));
  EXPECT_TRUE(DirectoryExists((Dir + "/sub").c_str()));
  EXPECT_FALSE(DirectoryExists((Dir + "/file").c_str()));
  EXPECT_FALSE(DirectoryExists((Dir + "/missing").c_str()));
  ASSERT_EQ(chdir(Dir.c_str()), 0);
  EXPECT_TRUE(DirectoryExists("sub"));
  // A probe that changed into "sub" without coming back would show here.
  EXPECT_EQ(Cwd(), Dir);
}

TEST_F(PathsTest, FindFileNoCaseFindsRegularFilesIgnoringCase) {
  MakeDir("Textures");
  Touch("Textures/Wood.BMP");
  MakeDir("Textures/Stone.bmp");  // a directory, never a file
  Touch("Textures/plain.bmp");
  Touch("Textures/PLAIN.bmp");

  const std::string t = Dir + "/Textures";
  EXPECT_EQ(FindFileNoCase(t, "wood.bmp"), t + "/Wood.BMP");
  EXPECT_EQ(FindFileNoCase(t, "WOOD.bmp"), t + "/Wood.BMP");
  EXPECT_EQ(FindFileNoCase(t, "stone.bmp"), "");
  EXPECT_EQ(FindFileNoCase(t, "missing.bmp"), "");
  EXPECT_EQ(FindFileNoCase(t, ""), "");
  // An exact spelling wins; otherwise the first match in byte order.
  EXPECT_EQ(FindFileNoCase(t, "plain.bmp"), t + "/plain.bmp");
  // Neither stored spelling is exact, and 'L' (0x4C) sorts before 'l' (0x6C), so PLAIN.bmp wins.
  EXPECT_EQ(FindFileNoCase(t, "Plain.bmp"), t + "/PLAIN.bmp");
  // Directories along the way are matched the same way; absolute names ignore the directory.
  EXPECT_EQ(FindFileNoCase(Dir, "textures/wood.bmp"), t + "/Wood.BMP");
  EXPECT_EQ(FindFileNoCase("/nonexistent", t + "/wood.bmp"), t + "/Wood.BMP");
  // The ".." stays in the answer unresolved; only the names after it take their spelling on disk.
  EXPECT_EQ(FindFileNoCase(t, "../textures/WOOD.BMP"), t + "/../Textures/Wood.BMP");
  // An empty directory is the current one, and the answer stays relative.
  ASSERT_EQ(chdir(t.c_str()), 0);
  EXPECT_EQ(FindFileNoCase("", "wood.bmp"), "Wood.BMP");
}

}  // namespace
