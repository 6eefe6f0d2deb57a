// Templates that once broke the loader (found by fuzzing): each is refused with its code and leaves
// an empty window.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "TemplateTestSupport.h"

namespace {

// The fixtures directory: VELMAR_TEST_DATA when set, else the one beside this source file.
std::string Fixture(const std::string& name) {
  const char* root = std::getenv("VELMAR_TEST_DATA");
  const std::filesystem::path base =
      root != nullptr && *root != '\0'
          ? std::filesystem::path(root)
          : std::filesystem::path(__FILE__).parent_path().parent_path() / "fixtures";
  return (base / "templates" / name).string();
}

class TemplateFindingsTest : public TemplateFixture {};

TEST_F(TemplateFindingsTest, EachFindingIsRefusedWithItsCode) {
  const struct {
    const char* File;
    int Code;
    const char* What;
  } findings[] = {
      // An element record whose identity names another TypeId than the one its group listed:
      // loaded as it was, it saved a template that could not be opened again (23).
      {"record-names-another-typeid.kpx", ERR_BAD_SIGNATURE, "record of another TypeId"},
  };
  for (const auto& finding : findings) {
    SCOPED_TRACE(finding.What);
    const std::string path = Fixture(finding.File);
    ASSERT_TRUE(std::filesystem::exists(path)) << path;
    ExpectFailedLoad(Load(path), finding.Code);
  }
}

// Templates that open but once broke drawing; they must draw (under the sanitizers) and save.
TEST_F(TemplateFindingsTest, OpenedFindingsDrawAndSave) {
  const char* findings[] = {
      // The legend's text rectangle at the int limits overflowed turning it downward.
      "legend-far-off-scene.kpx",
      // Centring a text in a rectangle at the int limits overflowed.
      "text-centred-far-off.kpx",
      // The legend's box widened to fit its texts from a left edge at the int limits.
      "legend-box-far-off.kpx",
  };
  for (const char* file : findings) {
    SCOPED_TRACE(file);
    ASSERT_EQ(Load(Fixture(file)), 0);
    EXPECT_EQ(Send(Paint()), 1);
    EXPECT_EQ(Save("again.kpx"), 0);
    EXPECT_EQ(Load("again.kpx"), 0);
  }
}

}  // namespace
