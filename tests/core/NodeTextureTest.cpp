/*
 * Checks how chart nodes take, share and give back textures that are known by picture name. The
 * fixture writes two small bitmaps into a fresh directory under /tmp and points the window's
 * TextureTable at it; a node then asks for a picture by name and keeps the resulting id in
 * TextureId, where 0 means none. The table counts references per id, and the tests read that count
 * through Refs after storing, loading, pasting and releasing.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "TestTree.h"
#include "chart/ChartWindow.h"
#include "render/GLRenderer.h"
#include "support/GLTest.h"

namespace {

// A 2 x 2 24-bit bitmap of one colour.
void WriteBmp(const std::string& path, uint8_t r, uint8_t g, uint8_t b) {
  std::string bytes = "BM";
  // Appends the low n bytes of v, least significant first, which is the order a BMP header needs
  // whatever the host's own order: put(70, 4) gives 46 00 00 00 in hex.
  auto put = [&bytes](uint32_t v, int n) {
    for (int i = 0; i < n; ++i) bytes.push_back(static_cast<char>(v >> (8 * i)));
  };
  // File size: 54 header bytes plus 16 of pixels. A row holds 2 x 3 = 6 colour bytes and is padded
  // to 8, because BMP rows end on a multiple of four, and there are two rows.
  put(54 + 16, 4);
  put(0, 4);
  put(54, 4);
  put(40, 4);
  put(2, 4);
  put(2, 4);
  put(1, 2);
  put(24, 2);
  for (int i = 0; i < 6; ++i) put(0, 4);
  for (int row = 0; row < 2; ++row) {
    for (int x = 0; x < 2; ++x) {
      bytes.push_back(static_cast<char>(b));
      bytes.push_back(static_cast<char>(g));
      bytes.push_back(static_cast<char>(r));
    }
    bytes.append(2, '\0');
  }
  std::ofstream(path, std::ios::binary) << bytes;
}

class NodeTextureTest : public GLSurfaceTest {
 protected:
  void SetUp() override {
    GLSurfaceTest::SetUp();
    // A failed ASSERT in the base SetUp returns from that function alone, so the failure has to be
    // tested here before going on.
    if (HasFatalFailure()) return;
    char pattern[] = "/tmp/velmar-node-textures-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    Root = pattern;
    const std::string textures = Root + "/Textures";
    ASSERT_EQ(mkdir(textures.c_str(), 0755), 0);
    WriteBmp(textures + "/red.bmp", 255, 0, 0);
    WriteBmp(textures + "/blue.bmp", 0, 0, 255);
    Window.SetRenderer(&Renderer);
    Window.TextureTable.SetTexturesDirectory(textures);
  }
  void TearDown() override {
    // Root is still empty when SetUp stopped before the directory existed; there is then nothing
    // to remove.
    if (!Root.empty()) std::filesystem::remove_all(Root);
    GLSurfaceTest::TearDown();
  }
  int Refs(int id) const { return Window.TextureTable.ReferenceCount(id); }

  std::string Root;
  // Declared before Window, so it is destroyed after the window that was given its address.
  CGLRenderer Renderer;
  CChartWindow Window;
};

TEST_F(NodeTextureTest, TextureTravelsByNameAndIsSharedByReference) {
  TestChart chart(&Window);
  auto* title = new TestElement(kClassTitleElement, &chart, &chart);
  chart.AddElement(title);
  title->SetTextureByName(&chart, title->TextureId, "Red.BMP");
  const int red = title->TextureId;
  ASSERT_NE(red, 0);
  EXPECT_EQ(Refs(red), 1);

  const std::vector<uint8_t> bytes = StoreToBytes(chart);
  const std::string text(bytes.begin(), bytes.end());
  EXPECT_NE(text.find("red.bmp"), std::string::npos);
  {
    // Loading into the same window leads the stored name back to the id already in the table, so
    // the count goes from 1 to 2 instead of a second id appearing.
    TestChart loaded(&Window);
    ASSERT_EQ(LoadFromBytes(loaded, bytes), 0);
    CChartObject* found = nullptr;
    ASSERT_TRUE(loaded.FindObject(kClassTitleElement, 0, found));
    EXPECT_EQ(static_cast<CChartNode*>(found)->TextureId, red);
    EXPECT_EQ(Refs(red), 2);
  }
  EXPECT_EQ(Refs(red), 1);  // the loaded chart gave its reference back

  // A paste of properties replaces the target's texture: the old one is released.
  TestElement target(kClassLegendElement, &chart, &chart);
  target.SetTextureByName(&chart, target.TextureId, "blue.bmp");
  const int blue = target.TextureId;
  ASSERT_NE(blue, 0);
  ASSERT_EQ(LoadFromBytes(target, StoreToBytes(*title, true, true), true, true), 0);
  EXPECT_EQ(target.TextureId, red);
  EXPECT_EQ(Refs(red), 2);
  EXPECT_EQ(Refs(blue), 0);

  // A source without texture clears the target's.
  TestElement plain(kClassAreaElement, &chart, &chart);
  ASSERT_EQ(LoadFromBytes(target, StoreToBytes(plain, true, true), true, true), 0);
  EXPECT_EQ(target.TextureId, 0);
  EXPECT_EQ(Refs(red), 1);
}

TEST_F(NodeTextureTest, MissingPicturesAndMissingWindowsGiveNoTexture) {
  TestChart chart(&Window);
  TestElement element(kClassTitleElement, &chart, &chart);
  element.SetTextureByName(&chart, element.TextureId, "nothere.bmp");
  EXPECT_EQ(element.TextureId, 0);
  element.SetTextureByName(&chart, element.TextureId, "");
  element.SetTextureByName(nullptr, element.TextureId, "red.bmp");
  EXPECT_EQ(element.TextureId, 0);

  TestChart windowless;
  TestElement orphan(kClassTitleElement, &windowless, &windowless);
  orphan.SetTextureByName(&windowless, orphan.TextureId, "red.bmp");
  EXPECT_EQ(orphan.TextureId, 0);

  // A record naming a picture that is gone loads with no texture.
  element.SetTextureByName(&chart, element.TextureId, "red.bmp");
  const int red = element.TextureId;
  ASSERT_NE(red, 0);
  const std::vector<uint8_t> bytes = StoreToBytes(element);
  // The last reference is given back before the file goes, so the load below starts with no
  // element holding the picture.
  element.ReleaseTexture(element.TextureId);
  EXPECT_EQ(element.TextureId, 0);
  EXPECT_EQ(Refs(red), 0);
  std::filesystem::remove(Root + "/Textures/red.bmp");
  TestElement reloaded(kClassTitleElement, &chart, &chart);
  ASSERT_EQ(LoadFromBytes(reloaded, bytes), 0);
  EXPECT_EQ(reloaded.TextureId, 0);
}

}  // namespace
