// A series group's bars as arrays: plain boxes in one colour are drawn flat-shaded from their
// merged corners, and look exactly as when every face has vertices of its own.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <set>
#include <tuple>
#include <vector>

#include "series/BarBatch.h"
#include "support/GLTest.h"

namespace {

// BuildFlat derives its mesh from one already built, so the source has to be built first. For a
// bevelled source it returns false and leaves the target without vertices.
TEST(BarMeshTest, OnlyAPlainBoxHasAFlatForm) {
  CBarMesh plain, flat, bevelled, none;
  ASSERT_TRUE(plain.Build(1.0f, 0.0f, 0.0f, 0, true));
  ASSERT_TRUE(flat.BuildFlat(plain));
  EXPECT_TRUE(flat.FlatShaded);
  // Eight corners and the foot's centre, the same triangles.
  EXPECT_EQ(flat.VertexCount(), 9u);
  // Merging corners changes which vertices the triangles name, not how many triangles there are.
  EXPECT_EQ(flat.Index.size(), plain.Index.size());

  ASSERT_TRUE(bevelled.Build(1.0f, 0.3f, 0.5f, 7, false));
  EXPECT_FALSE(none.BuildFlat(bevelled));
  EXPECT_FALSE(none.FlatShaded);
  EXPECT_EQ(none.VertexCount(), 0u);
}

// Sets up a fixed parallel view with depth testing on a black background, so that pictures drawn
// in different ways can be compared pixel by pixel.
class BarBatchTest : public GLSurfaceTest {
 protected:
  void SetUp() override {
    GLSurfaceTest::SetUp();
    // A fatal failure in the base SetUp only returns from that function, so without this check the
    // GL calls below would run after a failed setup.
    if (HasFatalFailure()) return;
    glViewport(0, 0, kWidth, kHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-2, 2, -1.5, 1.5, -10, 10);
    glMatrixMode(GL_MODELVIEW);
    glEnable(GL_DEPTH_TEST);
    // At equal depth the fragment drawn first stays, so the order of drawing counts where faces
    // meet.
    glDepthFunc(GL_LESS);
    // Normals are brought back to unit length after the modelview transform, so a scale in it does
    // not change the lighting.
    glEnable(GL_NORMALIZE);
    glClearColor(0, 0, 0, 1);
  }

  static void DirectionalLight() {
    // GL transforms a light's position by the modelview matrix current at the glLightfv call. With
    // the identity here the light stays fixed to the viewer while DrawBoxes turns the boxes.
    glLoadIdentity();
    const float ambient[4] = {0.3f, 0.3f, 0.3f, 1.0f};
    const float diffuse[4] = {0.6f, 0.6f, 0.6f, 1.0f};
    const float specular[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // The last component 0 makes this a direction and not a place, so the light falls at the same
    // angle on every point of a face.
    const float position[4] = {-0.3f, 0.0f, 1.0f, 0.0f};
    glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    glLightfv(GL_LIGHT0, GL_SPECULAR, specular);
    glLightfv(GL_LIGHT0, GL_POSITION, position);
    glMaterialf(GL_FRONT, GL_SHININESS, 20.0f);
    glMaterialfv(GL_FRONT, GL_SPECULAR, specular);
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHTING);
  }

  // Four boxes, one hanging below the base and one with a gradient, seen turned by (x, y).
  std::vector<uint8_t> DrawBoxes(CBarBatch& batch, float x, float y, bool flat) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    glRotatef(x, 1, 0, 0);
    glRotatef(y, 0, 1, 0);
    const CBarMesh* box = batch.Mesh(1.0f, 0.0f, 0.0f, 0, true);
    EXPECT_NE(box, nullptr);
    batch.Begin(false, flat);
    const struct {
      double X, Value;
      float Bottom[4], Top[4];
    } bars[] = {{-1.2, 1.0, {0.9f, 0.2f, 0.2f, 1}, {0.9f, 0.2f, 0.2f, 1}},
                {-0.4, -0.8, {0.2f, 0.8f, 0.3f, 1}, {0.2f, 0.8f, 0.3f, 1}},
                {0.4, 0.6, {0.3f, 0.3f, 1.0f, 1}, {0.3f, 0.3f, 1.0f, 1}},
                {1.2, 0.9, {1.0f, 1.0f, 0.0f, 1}, {0.0f, 1.0f, 1.0f, 1}}};
    for (const auto& b : bars) {
      BarInstance bar;
      bar.Mesh = box;
      bar.X = b.X;
      bar.Scale = 0.5;
      bar.Value = b.Value;
      std::copy(b.Bottom, b.Bottom + 4, bar.Bottom);
      std::copy(b.Top, b.Top + 4, bar.Top);
      batch.Add(bar);
    }
    batch.Draw(false);
    return Picture();
  }
};

TEST_F(BarBatchTest, LitPlainBoxesLookTheSameFlatShaded) {
  DirectionalLight();
  CBarBatch batch;
  for (const auto& [x, y] : {std::pair{30.0f, 40.0f}, {-20.0f, -60.0f}, {70.0f, 10.0f}}) {
    SCOPED_TRACE(testing::Message() << x << ", " << y);
    const std::vector<uint8_t> smooth = DrawBoxes(batch, x, y, false);
    const std::vector<uint8_t> flat = DrawBoxes(batch, x, y, true);
    // Compared inside EXPECT_TRUE, so a failure does not print two whole pictures.
    EXPECT_TRUE(flat == smooth);
    // Lit: the boxes' faces show many shades.
    std::set<std::tuple<int, int, int>> shades;
    for (size_t i = 0; i + 2 < flat.size(); i += 3) shades.insert({flat[i], flat[i + 1], flat[i + 2]});
    EXPECT_GT(shades.size(), 10u);
  }
}

TEST_F(BarBatchTest, FewerCornerStepsKeepTheBarClosedAndItsOutline) {
  // A bevelled bar 15 pixels wide whose corners (2 pixels round) are drawn with one step instead
  // of five covers what the full shape covers, give or take pixels along its edges, from every
  // side.
  CBarBatch batch;
  // Draws one bar and returns one entry per pixel, 1 where the bar covers it and 0 elsewhere.
  const auto coverage = [&](int cornerSteps, float x, float y) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    glRotatef(x, 1, 0, 0);
    glRotatef(y, 0, 1, 0);
    batch.Begin(false);
    BarInstance bar;
    bar.Mesh = batch.Mesh(1.0f, 0.3f, 0.5f, 5, false, cornerSteps);
    EXPECT_NE(bar.Mesh, nullptr);
    bar.Scale = 0.3;
    bar.Value = 1.0;
    // Heights are in the mesh's own units, before Scale: 1 / 0.3 is about 3.33, which scaled by
    // 0.3 gives the bar's Value of 1.
    bar.BuiltHeight = 1.0f / 0.3f;
    // The walls stop where the cap begins, so walls and cap together make up BuiltHeight.
    bar.SideHeight = bar.BuiltHeight - bar.Mesh->CapHeight;
    batch.Add(bar);
    batch.Draw(false);
    std::vector<uint8_t> covered;
    const std::vector<uint8_t> rgb = Picture();
    // The background has no red, so any red marks the bar. This relies on the colour a BarInstance
    // starts with, as none is set here.
    for (size_t i = 0; i + 2 < rgb.size(); i += 3) covered.push_back(rgb[i] != 0);
    return covered;
  };
  // The turns of 90 and -90 about x look straight at the top and at the foot, where a gap in the
  // cap or an open end would show.
  for (const auto& [x, y] : {std::pair{30.0f, 40.0f}, {-40.0f, 20.0f}, {90.0f, 0.0f},
                             {-90.0f, 0.0f}, {0.0f, 45.0f}}) {
    SCOPED_TRACE(testing::Message() << x << ", " << y);
    const std::vector<uint8_t> full = coverage(5, x, y);
    const std::vector<uint8_t> fewer = coverage(1, x, y);
    int area = 0, differing = 0;
    for (size_t i = 0; i < full.size(); ++i) {
      area += full[i];
      differing += full[i] != fewer[i];
    }
    // Keeps an almost empty picture from passing, and leaves the limit below some room.
    EXPECT_GT(area, 200);
    // Less than two percent of the area may differ: for 1000 covered pixels, at most 19.
    EXPECT_LT(differing, area / 50);
  }
}

// One colour per face is right only if the light and view directions are the same all over the
// face. The steps share GL state and build on each other, so their order matters.
TEST_F(BarBatchTest, OnlyLightsFromAFarDirectionShadeFacesEvenly) {
  DirectionalLight();
  EXPECT_TRUE(CBarBatch::FacesLitEvenly());
  // With a local viewer the direction to the eye differs from vertex to vertex, and with it the
  // specular highlight.
  glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, 1);
  EXPECT_FALSE(CBarBatch::FacesLitEvenly());
  // Put back, so that the next false answer can come only from the point light.
  glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, 0);
  // The last component 1 makes this a place, so the direction to the light changes across a face.
  const float point[4] = {0.0f, 2.0f, 3.0f, 1.0f};
  glLightfv(GL_LIGHT1, GL_POSITION, point);
  glEnable(GL_LIGHT1);
  EXPECT_FALSE(CBarBatch::FacesLitEvenly());
  // Without lighting the enabled lights have no effect, so the answer is true although GL_LIGHT1
  // is still on.
  glDisable(GL_LIGHTING);
  EXPECT_TRUE(CBarBatch::FacesLitEvenly());
}

}  // namespace
