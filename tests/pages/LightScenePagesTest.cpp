#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "pages/LightPage.h"
#include "pages/ScenePage.h"
#include "support/PageHarness.h"

namespace {

constexpr int kLightArrows[8] = {kLightTopLeft,    kLightTopCentre,    kLightTopRight,
                                 kLightMiddleLeft, kLightMiddleRight,  kLightBottomLeft,
                                 kLightBottomCentre, kLightBottomRight};

uint32_t Rgb(int r, int g, int b) {
  return (static_cast<uint32_t>(r) << 16) | (static_cast<uint32_t>(g) << 8) |
         static_cast<uint32_t>(b);
}

void ExpectDirection(const CLightPage& page, float x, float y, float z) {
  const LightPageData data = page.GetData();
  EXPECT_NEAR(data.Direction[0], x, 1e-5);
  EXPECT_NEAR(data.Direction[1], y, 1e-5);
  EXPECT_NEAR(data.Direction[2], z, 1e-5);
}

// Centre of a picture control in page client pixels.
void PictureCentre(const CHeadlessDialogHost& host, int id, int& x, int& y) {
  const ClientRect rect = host.ControlRect(id);
  x = (rect.left + rect.right) / 2;
  y = (rect.top + rect.bottom) / 2;
}

}  // namespace

TEST(LightPageTest, ShowsItsControlsFilledFromTheData) {
  CLightPage page;
  LightPageData data;
  data.Ambient[0] = 0.2f;
  data.Diffuse[2] = 0.76f;
  data.Specular[1] = 1.0f;
  data.LightDisabled = 1;
  page.SetData(data);
  ShownPage<CLightPage> shown(page);
  CHeadlessDialogHost& host = shown.Host;

  EXPECT_TRUE(host.IsChecked(kLightDisabledCheck));
  EXPECT_EQ(host.GetText(kLightAmbientRed), "0.20");
  EXPECT_EQ(host.GetText(kLightAmbientGreen), "0.00");
  EXPECT_EQ(host.GetText(kLightDiffuseBlue), "0.76");
  EXPECT_EQ(host.GetText(kLightSpecularGreen), "1.00");
  EXPECT_EQ(host.Limit(kLightSpecularBlue), 4);
  int minimum = 0, maximum = 0;
  ASSERT_TRUE(host.HasUpDown(kLightStepEdit, &minimum, &maximum));
  EXPECT_EQ(minimum, 1);
  EXPECT_EQ(maximum, 10);
  EXPECT_EQ(host.UpDownPosition(kLightStepEdit), 1);
  EXPECT_EQ(host.Icon(kLightTopCentre), kIconArrowUp);
  EXPECT_EQ(host.Icon(kLightBottomLeft), kIconArrowDownLeft);
  for (int id : kLightArrows) EXPECT_TRUE(host.WantsKeys(id)) << id;
  EXPECT_TRUE(host.TimerRunning(kLightRepeatTimer));
  EXPECT_EQ(host.TimerInterval(kLightRepeatTimer), 50);
  EXPECT_NE(host.Picture(kLightPicture), nullptr);
  EXPECT_FALSE(page.IsModified());
}

TEST(LightPageTest, StepTenTurnsByRightAngles) {
  CLightPage page;
  ShownPage<CLightPage> shown(page);
  CHeadlessDialogHost& host = shown.Host;
  host.Type(kLightStepEdit, "10");

  host.Click(kLightTopCentre);
  ExpectDirection(page, 0.0f, -1.0f, 0.0f);
  EXPECT_TRUE(page.IsModified());
  host.Click(kLightTopCentre);
  ExpectDirection(page, 0.0f, 0.0f, 1.0f);

  // Keys on an arrow button run the buttons of the key table.
  host.PressKey(kLightBottomLeft, kKeyDown);
  ExpectDirection(page, 0.0f, -1.0f, 0.0f);
  host.PressKey(kLightTopCentre, kKeyHome);  // top left: turn(x, y, yes)
  ExpectDirection(page, 1.0f, 0.0f, 0.0f);
  host.PressKey(kLightTopCentre, kKeyRight);  // middle right: turn(z, x, yes)
  ExpectDirection(page, 0.0f, 0.0f, -1.0f);
  host.PressKey(kLightTopCentre, kKeyTab);  // not one of the page's keys
  ExpectDirection(page, 0.0f, 0.0f, -1.0f);
  EXPECT_TRUE(host.Messages().empty());
}

TEST(LightPageTest, InvalidStepIsReportedClampedAndUsed) {
  CLightPage page;
  ShownPage<CLightPage> shown(page);
  CHeadlessDialogHost& host = shown.Host;
  host.Type(kLightStepEdit, "25");
  host.Click(kLightTopCentre);
  ASSERT_EQ(host.Messages().size(), 1u);
  EXPECT_EQ(host.Messages()[0].Text, "Invalid Rotation Step");
  EXPECT_EQ(host.Messages()[0].Caption, "Invalid Value");
  EXPECT_EQ(host.GetText(kLightStepEdit), "10");
  ExpectDirection(page, 0.0f, -1.0f, 0.0f);  // the clamped step 10 turned a right angle
}

TEST(LightPageTest, BallShowsTheLightDirection) {
  struct Case {
    float Direction[3];
    uint32_t Centre;
  };
  // Lit from the front: red 200 x 1.25 clamped, plus a white highlight of 0.75 x 255. From behind:
  // the flat red 100 everywhere on the ball.
  const Case cases[] = {{{0.0f, 0.0f, -1.0f}, Rgb(255, 191, 191)},
                        {{0.0f, 0.0f, 1.0f}, Rgb(100, 0, 0)}};
  for (const Case& c : cases) {
    CLightPage page;
    LightPageData data;
    for (int i = 0; i < 3; ++i) data.Direction[i] = c.Direction[i];
    page.SetData(data);
    ShownPage<CLightPage> shown(page);
    shown.Host.Paint();
    const PixelBlock* picture = shown.Host.Picture(kLightPicture);
    ASSERT_NE(picture, nullptr);
    const int w = picture->Width % 2 ? picture->Width : picture->Width - 1;
    const int h = (w - 1) / 2;
    EXPECT_EQ(picture->At(h, h), c.Centre) << c.Direction[2];
    EXPECT_EQ(picture->At(0, 0), 0u);  // outside the disc
    if (c.Direction[2] > 0.0f) {
      for (int y = 0; y < picture->Height; ++y) {
        for (int x = 0; x < w; ++x) {
          const uint32_t p = picture->At(x, y);
          ASSERT_TRUE(p == 0u || p == Rgb(100, 0, 0)) << x << "," << y << " " << std::hex << p;
        }
      }
    }
  }

  // Lit from above after a right-angle turn: the top of the ball is brighter than its bottom.
  CLightPage page;
  ShownPage<CLightPage> shown(page);
  shown.Host.Type(kLightStepEdit, "10");
  shown.Host.Click(kLightTopCentre);
  shown.Host.PaintIfInvalid();
  const PixelBlock* picture = shown.Host.Picture(kLightPicture);
  ASSERT_NE(picture, nullptr);
  const int h = (picture->Width - 1) / 2;
  EXPECT_GT(picture->At(h, h / 2) >> 16, picture->At(h, h + h / 2) >> 16);
}

TEST(LightPageTest, DragTurnsTheLightAndKeepsTurningOutsideThePicture) {
  CLightPage page;
  ShownPage<CLightPage> shown(page);
  CHeadlessDialogHost& host = shown.Host;
  int cx = 0, cy = 0;
  PictureCentre(host, kLightPicture, cx, cy);

  host.MouseMove(cx, cy, false);
  EXPECT_EQ(host.Cursor(), CursorShape::SizeAll);
  host.MouseDown(cx, cy);
  EXPECT_TRUE(host.Captured());
  host.MouseMove(cx - 10, cy, true);  // s = -0.2 about (z, x)
  ExpectDirection(page, 0.2f, 0.0f, -std::sqrt(0.96f));
  EXPECT_TRUE(page.IsModified());

  // Left of the page: a negative coordinate, so the turn keeps its direction (clamped to 0.99).
  page.SetData(LightPageData{});
  host.MouseMove(-20, cy, true);
  EXPECT_EQ(host.Cursor(), CursorShape::Arrow);
  ExpectDirection(page, 0.99f, 0.0f, -std::sqrt(1.0f - 0.99f * 0.99f));

  host.MouseUp(-20, cy);
  EXPECT_FALSE(host.Captured());
  page.SetData(LightPageData{});
  host.MouseMove(cx, cy, false);
  ExpectDirection(page, 0.0f, 0.0f, -1.0f);  // not dragging any more
}

TEST(LightPageTest, ColourFieldsAreValidatedInOrderOnLeaving) {
  CLightPage page;
  ShownPage<CLightPage> shown(page);
  CHeadlessDialogHost& host = shown.Host;
  host.Type(kLightAmbientGreen, "2");
  host.Type(kLightAmbientBlue, "abc");
  EXPECT_TRUE(page.IsModified());

  // Every field is checked, blue before green: each invalid one shows its message, is clamped,
  // and takes the focus in turn.
  EXPECT_FALSE(page.OnKillActive());
  ASSERT_EQ(host.Messages().size(), 2u);
  EXPECT_EQ(host.Messages()[0].Text, "Invalid Blue Ambient Value");
  EXPECT_EQ(host.Messages()[0].Caption, "Invalid Value");
  EXPECT_EQ(host.Messages()[1].Text, "Invalid Green Ambient Value");
  EXPECT_EQ(host.GetText(kLightAmbientBlue), "0.00");
  EXPECT_EQ(host.GetText(kLightAmbientGreen), "1.00");
  EXPECT_EQ(host.FocusedControl(), kLightAmbientGreen);
  EXPECT_TRUE(host.AllSelected(kLightAmbientGreen));

  host.Type(kLightSpecularRed, "0.5");
  host.Click(kLightDisabledCheck);
  EXPECT_EQ(page.GetData().LightDisabled, 1);
  host.ClearMessages();
  EXPECT_TRUE(page.OnKillActive());
  EXPECT_TRUE(host.Messages().empty());
  const LightPageData data = page.GetData();
  EXPECT_FLOAT_EQ(data.Ambient[1], 1.0f);
  EXPECT_FLOAT_EQ(data.Ambient[2], 0.0f);
  EXPECT_FLOAT_EQ(data.Specular[0], 0.5f);
}

TEST(ScenePageTest, ShownPageKeepsItsAnglesAndResets) {
  CScenePage page;
  page.SetData(0.3f, -0.2f, 1.0f);
  ShownPage<CScenePage> shown(page);
  CHeadlessDialogHost& host = shown.Host;
  EXPECT_EQ(host.GetText(kSceneStepEdit), "10");
  int minimum = 0, maximum = 0;
  ASSERT_TRUE(host.HasUpDown(kSceneStepEdit, &minimum, &maximum));
  EXPECT_EQ(maximum, 100);
  EXPECT_EQ(host.Icon(kSceneTopRight), kIconArrowUpRight);
  EXPECT_TRUE(host.TimerRunning(kSceneRepeatTimer));

  ScenePageData back = page.GetData();
  EXPECT_NEAR(back.A, 0.3, 1e-4);
  EXPECT_NEAR(back.B, -0.2, 1e-4);
  EXPECT_NEAR(back.C, 1.0, 1e-4);

  host.Type(kSceneStepEdit, "20");
  EXPECT_FALSE(page.IsModified());  // the step alone changes nothing

  host.Click(kSceneReset);
  EXPECT_TRUE(page.IsModified());
  back = page.GetData();
  EXPECT_NEAR(back.A, 0.0, 1e-6);
  EXPECT_NEAR(back.B, 0.0, 1e-6);
  EXPECT_NEAR(back.C, 0.0, 1e-6);
}

TEST(ScenePageTest, HeldButtonRepeatsOnEveryTick) {
  CScenePage page;
  ShownPage<CScenePage> shown(page);
  CHeadlessDialogHost& host = shown.Host;
  host.HoldButton(kSceneMiddleRight, true);
  for (int i = 0; i < 20; ++i) host.Tick(kSceneRepeatTimer);  // one second
  host.HoldButton(kSceneMiddleRight, false);
  host.Tick(kSceneRepeatTimer);

  const float step = 10.0f * (1.0f / 300.0f);
  EXPECT_NEAR(page.GetData().B, 20 * step, 1e-4);
  EXPECT_NEAR(page.GetData().A, 0.0, 1e-5);

  // Keys: Page Down is the bottom right button on this page (axis 1 by +t).
  page.ResetBox();
  host.PressKey(kSceneBottomCentre, kKeyPageDown);
  EXPECT_NEAR(page.GetData().C, step, 1e-5);
  host.PressKey(kSceneBottomCentre, kKeyEnd);
  EXPECT_NEAR(page.GetData().C, 0.0, 1e-5);
}

TEST(ScenePageTest, DragTurnsTheBoxWithSignedCoordinates) {
  CScenePage page;
  ShownPage<CScenePage> shown(page);
  CHeadlessDialogHost& host = shown.Host;
  const ClientRect frame = host.ControlRect(kScenePicture);
  const int y = (frame.top + frame.bottom) / 2;
  host.MouseDown(frame.left + 5, y);
  EXPECT_TRUE(host.Captured());
  host.MouseMove(frame.left + 15, y, true);  // 10 pixels right: 0.2 about axis 3
  EXPECT_NEAR(page.GetData().B, 0.2, 1e-5);

  host.MouseMove(-5, y, true);  // left of the page: back by left + 20 pixels
  EXPECT_EQ(host.Cursor(), CursorShape::Arrow);
  EXPECT_NEAR(page.GetData().B, 0.2 - (frame.left + 20) * 0.02, 1e-4);
  host.MouseUp(-5, y);
  EXPECT_FALSE(host.Captured());
}

TEST(ScenePageTest, InALargerFrameTheBoxIsScaledAndStaysCentred) {
  // A toolkit whose page font is a third larger makes the picture frame a third larger.
  CScenePage page;
  ShownPage<CScenePage> shown(page, 4.0 / 3.0);
  shown.Host.Paint();
  const ClientRect frame = shown.Host.ControlRect(kScenePicture);
  const PixelBlock* picture = shown.Host.Picture(kScenePicture);
  ASSERT_NE(picture, nullptr);
  ASSERT_EQ(picture->Width, frame.right - frame.left);
  const int cx = picture->Width / 2, cy = picture->Height / 2;
  EXPECT_EQ(picture->At(cx, cy), Rgb(200, 200, 0));  // the z = +10 face, in the middle
  // The box (40 x 20 scene units, 3 pixels each in the classic frame) is wider by the same third.
  int left = cx, right = cx;
  while (left > 0 && picture->At(left - 1, cy) != 0u) --left;
  while (right + 1 < picture->Width && picture->At(right + 1, cy) != 0u) ++right;
  EXPECT_NEAR(right - left + 1, 120 * 4 / 3, 3);
  EXPECT_NEAR((left + right) / 2.0, cx, 4.0);  // centred as in the classic frame: 2.5 off there
}

TEST(ScenePageTest, PictureShowsTheFacesInFront) {
  CScenePage page;
  page.SetData(0.0f, -0.5f, 0.0f);  // turned so that the x = +20 end shows on the right
  ShownPage<CScenePage> shown(page);
  shown.Host.Paint();
  const PixelBlock* picture = shown.Host.Picture(kScenePicture);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->At(85, 80), Rgb(200, 200, 0));   // the z = +10 face
  EXPECT_EQ(picture->At(148, 80), Rgb(200, 0, 0));    // the x = +20 end
  EXPECT_EQ(picture->At(2, 2), 0u);                   // black around the box

  shown.Host.Click(kSceneReset);
  shown.Host.PaintIfInvalid();
  picture = shown.Host.Picture(kScenePicture);
  EXPECT_EQ(picture->At(85, 80), Rgb(200, 200, 0));
  EXPECT_EQ(picture->At(148, 80), 0u);  // the end is edge-on now

  page.SetData(0.0f, 3.14159265f, 0.0f);  // half a turn: the back face is in front
  shown.Host.Paint();
  picture = shown.Host.Picture(kScenePicture);
  EXPECT_EQ(picture->At(85, 80), Rgb(0, 0, 250));
}
