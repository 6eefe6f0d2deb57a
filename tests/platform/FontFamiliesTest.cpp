#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/FontFamilies.h"
#include "support/TempDirectory.h"

namespace {

std::filesystem::path FixtureFonts() {
  const char* data = std::getenv("VELMAR_TEST_DATA");
  const std::filesystem::path fixtures =
      data != nullptr && *data != '\0'
          ? std::filesystem::path(data)
          : std::filesystem::path(__FILE__).parent_path().parent_path() / "fixtures";
  return fixtures / "fonts";
}

bool Lists(const std::vector<std::string>& families, const char* name) {
  return std::find(families.begin(), families.end(), name) != families.end();
}

// The font list offers only families that can show text: a symbol font (the fixture has a few
// mathematical signs and no letters) is left out, the text fonts the project depends on stay.
TEST(FontFamilies, OnlyFamiliesWithTheLatinLettersAreOffered) {
  TempDirectory dir;
  const std::string config = dir.Path() + "/fonts.conf";
  {
    std::ofstream file(config);
    file << "<?xml version=\"1.0\"?>\n<fontconfig>\n"
         << "  <include ignore_missing=\"yes\">/etc/fonts/fonts.conf</include>\n"
         << "  <dir>" << FixtureFonts().string() << "</dir>\n"
         << "  <cachedir>" << dir.Path() << "/cache</cachedir>\n</fontconfig>\n";
  }
  const char* old = std::getenv("FONTCONFIG_FILE");
  const std::string saved = old != nullptr ? old : "";
  setenv("FONTCONFIG_FILE", config.c_str(), 1);
  const std::vector<std::string> families = TrueTypeFontFamilies();
  if (old != nullptr)
    setenv("FONTCONFIG_FILE", saved.c_str(), 1);
  else
    unsetenv("FONTCONFIG_FILE");

  ASSERT_TRUE(std::filesystem::exists(FixtureFonts() / "VelmarSymbols.ttf"));
  EXPECT_FALSE(Lists(families, "Velmar Symbols"));
  EXPECT_TRUE(Lists(families, "Liberation Sans"));
  EXPECT_TRUE(Lists(families, "Liberation Serif"));
}

}  // namespace
