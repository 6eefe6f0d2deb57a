/*
 * Checks that CTextureTable turns picture names into reference-counted GL textures, using bitmaps
 * written on the spot in a temporary directory. The fixture makes that directory current, points
 * Table at its Textures subdirectory and clears the shared last-error code, so a test can tell
 * which call set it. Tests then acquire by name, use the returned id for queries and releases, and
 * confirm the outcome with glIsTexture or by reading drawn pixels. The last test runs without the
 * fixture, as it needs a table that has no GL to work with.
 */
#include "chart/TextureTable.h"

#include <GL/gl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/Errors.h"
#include "render/GLRenderer.h"
#include "support/GLTest.h"

namespace {

using Color = std::array<uint8_t, 3>;  // r, g, b

// Bytes go out low first, as bitmap files need on any host: 40 passed to Put32 becomes 28 00 00 00
// in hex.
void Put16(std::string& b, uint32_t v) {
  b.push_back(static_cast<char>(v & 0xFF));
  b.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void Put32(std::string& b, uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}

// A 24-bit bitmap file, pixels given bottom row first.
void WriteBmp(const std::string& path, int width, int height, const std::vector<Color>& pixels) {
  // Bitmap rows are padded to a multiple of 4 bytes: a width of 1 gives 3 bytes and a stride of 4,
  // a width of 2 gives 6 and a stride of 8.
  const uint32_t stride = (width * 3 + 3) / 4 * 4;
  std::string b = "BM";
  // The pixels start at 54, after a 14-byte file header and a 40-byte info header. A 2 x 2 picture
  // is therefore 54 + 8 * 2 = 70 bytes long.
  Put32(b, 54 + stride * height);
  Put32(b, 0);
  Put32(b, 54);
  Put32(b, 40);
  Put32(b, width);
  Put32(b, height);
  Put16(b, 1);
  Put16(b, 24);
  for (int i = 0; i < 6; ++i) Put32(b, 0);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Color& c = pixels[y * width + x];
      // A 24-bit bitmap stores blue, green, red, the reverse of Color.
      b.push_back(static_cast<char>(c[2]));
      b.push_back(static_cast<char>(c[1]));
      b.push_back(static_cast<char>(c[0]));
    }
    b.append(stride - width * 3, '\0');
  }
  std::ofstream(path, std::ios::binary) << b;
}

// An empty result means the directory could not be read; TearDown then skips changing back.
std::string CurrentDirectory() {
  char buffer[4096];
  return getcwd(buffer, sizeof buffer) ? buffer : "";
}

constexpr Color kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255};

class TextureTableTest : public GLSurfaceTest {
 protected:
  void SetUp() override {
    GLSurfaceTest::SetUp();
    // A fatal assertion in the base SetUp returns only from that function, so without this check
    // the set-up would go on with no surface.
    if (HasFatalFailure()) return;
    SavedCwd = CurrentDirectory();
    char pattern[] = "/tmp/velmar-textures-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    Root = pattern;
    Textures = Root + "/Textures";
    ASSERT_EQ(mkdir(Textures.c_str(), 0755), 0);
    ASSERT_EQ(chdir(Root.c_str()), 0);
    Table.SetRenderer(&Renderer);
    Table.SetTexturesDirectory(Textures);
    // The code outlives a test, so one left by an earlier test would spoil the checks that expect
    // 0.
    SetLastErrorCode(0);
  }
  void TearDown() override {
    // TearDown also runs after a SetUp that stopped early. An empty SavedCwd or Root marks a step
    // that was not reached, and the working directory is left before its tree is removed.
    if (!SavedCwd.empty()) {
      EXPECT_EQ(chdir(SavedCwd.c_str()), 0);
    }
    if (!Root.empty()) std::filesystem::remove_all(Root);
    GLSurfaceTest::TearDown();
  }
  void WritePicture(const std::string& name, const std::vector<Color>& pixels = {kRed}) {
    // Four colours make a 2 x 2 picture, bottom row first; otherwise only the first colour is
    // used, as a single pixel.
    int side = pixels.size() == 4 ? 2 : 1;
    WriteBmp(Textures + "/" + name, side, side, pixels);
  }
  // Draws the texture over the whole surface, unlit, and reads the four quarters' centres:
  // bottom left, bottom right, top left, top right.
  std::array<Rgb, 4> DrawTexture(GLuint id) {
    Begin2D();
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, id);
    // GL_REPLACE takes the texel alone. The black set below shows only where no texture is
    // applied, and none of the test colours is black.
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glColor3f(0, 0, 0);
    DrawTexturedQuad();
    glDisable(GL_TEXTURE_2D);
    return {PixelAt(kWidth / 4, kHeight / 4), PixelAt(3 * kWidth / 4, kHeight / 4),
            PixelAt(kWidth / 4, 3 * kHeight / 4), PixelAt(3 * kWidth / 4, 3 * kHeight / 4)};
  }

  // Members are destroyed in reverse order, so Table goes before the Renderer whose address it
  // holds.
  std::string SavedCwd, Root, Textures;
  CGLRenderer Renderer;
  CTextureTable Table;
};

Rgb AsRgb(const Color& c) { return Rgb{c[0], c[1], c[2]}; }

TEST_F(TextureTableTest, NamesDifferingInCaseShareOneCountedEntry) {
  WritePicture("Wood.bmp", {kRed, kGreen, kBlue, kWhite});
  WritePicture("stone.bmp");

  // The file on disk is Wood.bmp, so this name is found only if the file lookup ignores case as
  // well.
  int id = Table.AcquireTexture("WOOD.BMP");
  ASSERT_NE(id, 0);
  EXPECT_EQ(Table.AcquireTexture("wood.bmp"), id);
  EXPECT_EQ(Table.ReferenceCount(id), 2);
  char name[CTextureTable::kNameCapacity];
  EXPECT_TRUE(Table.GetTextureName(id, name, sizeof name));
  EXPECT_STREQ(name, "wood.bmp");
  int w = 0, h = 0;
  EXPECT_TRUE(Table.GetTextureSize(id, w, h));
  EXPECT_EQ(w, 2);
  EXPECT_EQ(h, 2);

  int other = Table.AcquireTexture("Stone.bmp");
  ASSERT_NE(other, 0);
  EXPECT_NE(other, id);
  EXPECT_EQ(Table.AcquireTexture("stone.bmp"), other);
  EXPECT_EQ(Table.ReleaseTextureRef(other, 1), 1);  // still held: its entry's index

  Table.ReleaseTextureRef(id, 1);
  EXPECT_EQ(Table.ReferenceCount(id), 1);
  EXPECT_TRUE(glIsTexture(id));
  // The 0 means that the last reference is gone, not entry index 0: releasing ids[10] in the
  // full-table test gives 0 too.
  EXPECT_EQ(Table.ReleaseTextureRef(id, 1), 0);
  EXPECT_EQ(Table.ReferenceCount(id), 0);
  EXPECT_FALSE(Table.GetTextureName(id, name, sizeof name));
  EXPECT_STREQ(name, "");
  EXPECT_FALSE(Table.GetTextureSize(id, w, h));
  // A failed size query overwrites the 2 x 2 from before with 256 x 256.
  EXPECT_EQ(w, 256);
  EXPECT_EQ(h, 256);
  EXPECT_FALSE(glIsTexture(id));
  // An id the table does not hold gives kEntryCount, one past the last valid index.
  EXPECT_EQ(Table.ReleaseTextureRef(id, 1), CTextureTable::kEntryCount);
}

TEST_F(TextureTableTest, BareNamesAreLookedUpFromTheTexturesDirectory) {
  WritePicture("wood.bmp");
  const std::string other = Root + "/Other";
  ASSERT_EQ(mkdir(other.c_str(), 0755), 0);
  WriteBmp(other + "/Stone.bmp", 1, 1, {kBlue});

  // A path with its own directory is opened as it is.
  EXPECT_NE(Table.AcquireTexture((other + "/Stone.bmp").c_str()), 0);
  EXPECT_EQ(CurrentDirectory(), Root);

  // A bare name is joined to the textures directory, whatever directory is current, and the
  // current directory stays (file dialogs and relative names rely on it).
  ASSERT_EQ(chdir(other.c_str()), 0);
  // Other, now current, has no wood.bmp, so only the textures directory can supply it.
  EXPECT_NE(Table.AcquireTexture("wood.bmp"), 0);
  EXPECT_EQ(CurrentDirectory(), other);

  // A name with ".." is still taken from the textures directory.
  ASSERT_EQ(chdir(Root.c_str()), 0);
  // Other lies beside Textures, so the name resolves from there; from Root, the current directory,
  // it would point outside the test's tree.
  int id = Table.AcquireTexture("../Other/STONE.bmp");
  EXPECT_NE(id, 0);
  EXPECT_EQ(CurrentDirectory(), Root);
}

TEST_F(TextureTableTest, MissingDirectoryOrPictureGivesNoTexture) {
  WritePicture("wood.bmp");
  std::string v4 = "BM";
  Put32(v4, 14 + 108);
  Put32(v4, 0);
  Put32(v4, 14 + 108);
  Put32(v4, 108);
  // The size field written above is 4 of the header's 108 bytes, so 104 zeros complete it and 16
  // more follow.
  v4.append(104 + 16, '\0');
  std::ofstream(Textures + "/v4.bmp", std::ios::binary) << v4;

  EXPECT_EQ(Table.AcquireTexture("NoThere.BMP"), 0);
  EXPECT_EQ(GetLastErrorCode(), ERR_TEXTURE_NOT_FOUND);
  // The text carries the name in lower case, although it was asked for as NoThere.BMP.
  EXPECT_STREQ(GetErrorString(ERR_TEXTURE_NOT_FOUND), "Texture nothere.bmp not found.");

  EXPECT_EQ(Table.AcquireTexture("v4.bmp"), 0);
  ASSERT_EQ(Host->Messages().size(), 1u);
  EXPECT_EQ(Host->Messages()[0].Text, "Unknown DIB file format.");
  EXPECT_EQ(Host->Messages()[0].Caption, "Error");

  ASSERT_EQ(chdir(Root.c_str()), 0);
  Table.SetTexturesDirectory(Root + "/Missing");
  // Clears the code left by the missing picture, so that the next check sees only what this lookup
  // records.
  SetLastErrorCode(0);
  EXPECT_EQ(Table.AcquireTexture("wood.bmp"), 0);
  EXPECT_EQ(GetLastErrorCode(), ERR_NO_TEXTURE_DIR);
  EXPECT_EQ(CurrentDirectory(), Root);
  // A name with its own directory does not need the textures directory.
  EXPECT_NE(Table.AcquireTexture((Textures + "/wood.bmp").c_str()), 0);
}

TEST_F(TextureTableTest, AnUnreadablePictureSaysSoOnceUntilItChanges) {
  std::ofstream(Textures + "/Broken.bmp", std::ios::binary) << "BM and nothing a picture needs";
  // Three series wearing the same picture ask for it three times.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(Table.AcquireTexture("broken.bmp"), 0);
  ASSERT_EQ(Host->Messages().size(), 1u);
  EXPECT_EQ(Host->Messages()[0].Text, "Unknown DIB file format.");

  // Mended, it is read again.
  std::filesystem::remove(Textures + "/Broken.bmp");
  WritePicture("Broken.bmp");
  EXPECT_NE(Table.AcquireTexture("broken.bmp"), 0);
  EXPECT_EQ(Host->Messages().size(), 1u);
}

TEST_F(TextureTableTest, HoldsSixtyFourPicturesAndNamesThatFitAnEntry) {
  // The bound is inclusive: one picture more than the table has entries, so t64 exists on disk and
  // only the lack of room can refuse it.
  for (int i = 0; i <= CTextureTable::kEntryCount; ++i) WritePicture("t" + std::to_string(i) + ".bmp");
  std::vector<int> ids;
  for (int i = 0; i < CTextureTable::kEntryCount; ++i) {
    int id = Table.AcquireTexture(("t" + std::to_string(i) + ".bmp").c_str());
    ASSERT_NE(id, 0) << i;
    ids.push_back(id);
  }
  EXPECT_EQ(Table.AcquireTexture("t64.bmp"), 0);
  EXPECT_EQ(GetLastErrorCode(), 0);  // a full table records no error
  // A released entry is reused.
  EXPECT_EQ(Table.ReleaseTextureRef(ids[10], 1), 0);
  EXPECT_NE(Table.AcquireTexture("t64.bmp"), 0);
  // Deletes whatever the counts say: these textures are still referenced.
  Table.DeleteTextures();
  for (int id : ids) {
    EXPECT_FALSE(glIsTexture(id));
    EXPECT_EQ(Table.ReferenceCount(id), 0);
  }

  // 127 characters fit the entry's name; a longer one is refused instead of cut.
  const std::string fits = std::string(123, 'a') + ".bmp";
  // 124 + 4 = 128 characters, one more than fits beside the terminator. The file is written too,
  // so its refusal is not that of a missing picture.
  const std::string tooLong = std::string(124, 'a') + ".bmp";
  WritePicture(fits);
  WritePicture(tooLong);
  int id = Table.AcquireTexture(fits.c_str());
  ASSERT_NE(id, 0);
  char name[CTextureTable::kNameCapacity];
  EXPECT_TRUE(Table.GetTextureName(id, name, sizeof name));
  EXPECT_EQ(std::string(name), fits);
  EXPECT_EQ(Table.AcquireTexture(tooLong.c_str()), 0);
}

TEST_F(TextureTableTest, ReuploadKeepsEveryIdInAFreshContext) {
  const std::vector<Color> quarters = {kRed, kGreen, kBlue, kWhite};
  const std::vector<Color> turned = {kWhite, kBlue, kGreen, kRed};
  WritePicture("a.bmp");
  WritePicture("b.bmp");
  WritePicture("c.bmp", quarters);
  WritePicture("d.bmp", turned);
  // Ids are the GL texture names themselves, and a new context hands them out from 1. The checks
  // on 1, 2 and 3 below rely on this.
  ASSERT_EQ(Table.AcquireTexture("a.bmp"), 1);
  ASSERT_EQ(Table.AcquireTexture("b.bmp"), 2);
  ASSERT_EQ(Table.AcquireTexture("c.bmp"), 3);
  // Push the next texture name past 1024.
  std::vector<GLuint> filler(1100);
  glGenTextures(static_cast<GLsizei>(filler.size()), filler.data());
  const int high = Table.AcquireTexture("d.bmp");
  ASSERT_GT(high, 1024);
  // Frees the names below 3, so the new context's first names are ones the table no longer owns.
  Table.ReleaseTextureRef(1, 1);
  Table.ReleaseTextureRef(2, 1);

  // Destroying the surface takes its context and textures with it, while the table keeps its
  // entries. The new context must be current before the upload, as GL calls act on the current
  // one.
  Surface.reset();
  Surface = COffscreenSurface::Create(kWidth, kHeight);
  ASSERT_NE(Surface, nullptr);
  ASSERT_TRUE(Surface->MakeCurrent());
  ASSERT_FALSE(glIsTexture(3));
  Table.ReuploadTextures();

  EXPECT_TRUE(glIsTexture(3));
  EXPECT_TRUE(glIsTexture(high));
  EXPECT_FALSE(glIsTexture(1));  // names generated on the way are given back
  EXPECT_FALSE(glIsTexture(2));
  EXPECT_FALSE(glIsTexture(4));
  // The two pictures hold the same colours in opposite order, so contents swapped between the ids
  // would show.
  std::array<Rgb, 4> seen = DrawTexture(3);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(seen[i], AsRgb(quarters[i])) << "quarter " << i;
  seen = DrawTexture(high);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(seen[i], AsRgb(turned[i])) << "quarter " << i;

  // Later names do not collide with the kept ones.
  GLuint fresh = 0;
  glGenTextures(1, &fresh);
  EXPECT_NE(fresh, 3u);
  EXPECT_NE(fresh, static_cast<GLuint>(high));
  EXPECT_EQ(Table.ReferenceCount(3), 1);
  char name[CTextureTable::kNameCapacity];
  EXPECT_TRUE(Table.GetTextureName(3, name, sizeof name));
  EXPECT_STREQ(name, "c.bmp");
}

TEST_F(TextureTableTest, DisplayListsComeFromGL) {
  int first = Table.AllocateDisplayLists(2);
  ASSERT_NE(first, 0);
  int second = Table.AllocateDisplayLists(2);
  // Each call reserves a run of consecutive lists, so a second run starting at least 2 later
  // cannot overlap the first.
  EXPECT_GE(second, first + 2);
}

TEST(TextureTableWithoutGLTest, CountsListsAndGivesNoTextures) {
  CGLRenderer renderer;
  // With this mode the renderer must behave like the null one in the loop: no GL context is
  // current here.
  renderer.DrawingMode = 0;
  for (CGLRenderer* r : {static_cast<CGLRenderer*>(nullptr), &renderer}) {
    CTextureTable table;
    table.SetRenderer(r);
    table.SetTexturesDirectory("/nonexistent");
    // Without GL the result is a plain counter that moves by one per call, whatever number is
    // asked for: 5, 1 and 0 lists give 1, 2 and 3.
    EXPECT_EQ(table.AllocateDisplayLists(5), 1);
    EXPECT_EQ(table.AllocateDisplayLists(1), 2);
    EXPECT_EQ(table.AllocateDisplayLists(0), 3);
    EXPECT_EQ(table.AcquireTexture("wood.bmp"), 0);
    // Both calls must return without touching GL when the table holds nothing.
    table.ReuploadTextures();
    table.DeleteTextures();
  }
}

}  // namespace
