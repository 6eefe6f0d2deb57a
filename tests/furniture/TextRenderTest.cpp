// Text as a person sees it: glyph pixels drawn by the string element and the notes.
#include <GL/gl.h>

#include <string>

#include "TextFixture.h"
#include "furniture/StaticNotesElement.h"
#include "furniture/StringElement.h"

namespace {

// Number of separate bands of consecutive lit rows.
int CountRowBands(const std::vector<int>& rows) {
  int bands = 0;
  for (size_t i = 0; i < rows.size(); ++i)
    if (i == 0 || rows[i] != rows[i - 1] + 1) ++bands;
  return bands;
}

}  // namespace

TEST_F(TextSceneTest, NewNoteFitsItsTextInsideItsRectangle) {
  auto* note = AddElement<CStaticNotesElement>(kClassStaticNotesElement);
  note->SetNotesText("--- New Static Notes ---");
  note->SetTextColor(0.0f, 0.0f, 1.0f);
  // Rows 40..90 from the top are rows 60..110 from the bottom.
  note->PixelRect = PixelRectangle{20, 40, 180, 90};
  note->GLRect = SceneRectangle{20.0, 180.0, 60.0, 110.0};
  BeginScene();

  EXPECT_EQ(note->Draw(&Renderer), 0);

  const LitBox all = Lit();
  const LitBox inside = Lit(20, 60, 180, 110);
  EXPECT_GT(inside.Count, 150);
  EXPECT_EQ(all.Count, inside.Count) << "glyph pixels outside the note";
  // Fitted to the box and centred in it.
  EXPECT_GT(inside.Width(), 100);
  EXPECT_NEAR((inside.MinX + inside.MaxX) / 2.0, 100.0, 4.0);
  EXPECT_NEAR((inside.MinY + inside.MaxY) / 2.0, 85.0, 6.0);
}

TEST_F(TextSceneTest, NoteWithoutTextDrawsOnlyItsFace) {
  auto* note = AddElement<CStaticNotesElement>(kClassStaticNotesElement);
  note->FillOption = 0;
  note->FillColor1[0] = 1.0f;
  note->FillColor1[1] = note->FillColor1[2] = 0.0f;
  note->FillColor2[0] = 1.0f;
  note->FillColor2[1] = note->FillColor2[2] = 0.0f;
  note->SetTextColor(0.0f, 0.0f, 1.0f);
  note->PixelRect = PixelRectangle{20, 40, 180, 90};
  note->GLRect = SceneRectangle{20.0, 180.0, 60.0, 110.0};
  BeginScene();

  EXPECT_EQ(note->Draw(&Renderer), 0);

  EXPECT_EQ(PixelAt(100, 85), (Rgb{255, 0, 0}));
  EXPECT_EQ(Lit().Count, Lit(20, 60, 180, 110).Count);
  EXPECT_TRUE(note->GetBuiltChars().empty());
}

TEST_F(TextSceneTest, VerticalTextStacksItsCharacters) {
  auto* text = AddElement<CStringElement>(kClassStringElement);
  text->SetFontHeight(14);
  text->SetVerticalText(1);
  BeginScene();
  glColor3f(1.0f, 1.0f, 1.0f);
  text->DrawTextRaw(&Renderer, 100.0, 120.0, -5.0, "WMW");
  const LitBox vertical = Lit();
  const int bands = CountRowBands(LitRows());

  ASSERT_GT(vertical.Count, 0);
  EXPECT_GT(vertical.Height(), 2 * vertical.Width()) << "a tall narrow column";
  EXPECT_EQ(bands, 3) << "one band of rows per character";
  // The first character's top sits an ascent above the starting point.
  EXPECT_GT(vertical.MaxY, 120);

  text->SetVerticalText(0);
  BeginScene();
  glColor3f(1.0f, 1.0f, 1.0f);
  text->DrawTextRaw(&Renderer, 20.0, 60.0, -5.0, "WMW");
  const LitBox horizontal = Lit();
  EXPECT_GT(horizontal.Width(), horizontal.Height());
}

TEST_F(TextSceneTest, VerticalSpaceTakesTheRoomOfAnO) {
  auto* text = AddElement<CStringElement>(kClassStringElement);
  text->SetFontHeight(12);
  text->SetVerticalText(1);
  BeginScene();
  int spaceX = 0, spaceY = 0, oX = 0, oY = 0, shortX = 0, shortY = 0;
  text->MeasureVertical(&Renderer, "A B", spaceX, spaceY);
  text->MeasureVertical(&Renderer, "AoB", oX, oY);
  text->MeasureVertical(&Renderer, "AB", shortX, shortY);
  EXPECT_EQ(spaceY, oY);
  EXPECT_GT(spaceY, shortY);
  EXPECT_EQ(Lit().Count, 0) << "measuring draws nothing";
}

TEST_F(TextSceneTest, GlyphListsAreBuiltOnFirstUseAndAfterAFontChange) {
  auto* text = AddElement<CStringElement>(kClassStringElement);
  text->SetCenterHorizontally(0);
  text->SetCenterVertically(0);
  text->SetFontHeight(10);
  BeginScene();
  glColor3f(1.0f, 1.0f, 1.0f);

  text->DrawTextRaw(&Renderer, 10.0, 100.0, -5.0, "AB");
  EXPECT_EQ(text->GetBuiltChars(), "AB");
  text->DrawTextRaw(&Renderer, 10.0, 80.0, -5.0, "BC");
  EXPECT_EQ(text->GetBuiltChars(), "ABC");

  BeginScene();
  glColor3f(1.0f, 1.0f, 1.0f);
  text->DrawTextRaw(&Renderer, 10.0, 20.0, -5.0, "A");
  const int smallHeight = Lit().Height();

  text->SetFontHeight(30);
  EXPECT_EQ(text->GetBuiltChars(), "");
  BeginScene();
  glColor3f(1.0f, 1.0f, 1.0f);
  text->DrawTextRaw(&Renderer, 10.0, 20.0, -5.0, "A");
  EXPECT_EQ(text->GetBuiltChars(), "A");
  EXPECT_GT(Lit().Height(), 2 * smallHeight) << "the A was rebuilt at the new height";
}

TEST_F(TextSceneTest, UncentredTextStartsAtTheBottomLeftCorner) {
  auto* text = AddElement<CStringElement>(kClassStringElement);
  text->SetCenterHorizontally(0);
  text->SetCenterVertically(0);
  text->SetFontHeight(20);
  BeginScene();
  glColor3f(1.0f, 1.0f, 1.0f);
  // Rows 50..100 from the top: 50..100 from the bottom as well on this 150-pixel surface.
  text->DrawTextInRect(&Renderer, 40.0, 160.0, 50.0, 100.0, 40, 50, 160, 100, "HH", -5.0);
  const LitBox box = Lit();
  ASSERT_GT(box.Count, 0);
  EXPECT_NEAR(box.MinY, 50, 1) << "baseline on the bottom edge";
  // The grey fringe of the first stem may reach one pixel left of the pen.
  EXPECT_GE(box.MinX, 39);
  EXPECT_LE(box.MinX, 44);
}

TEST_F(TextSceneTest, CentredTextAtAPointIsCentredOnIt) {
  auto* text = AddElement<CStringElement>(kClassStringElement);
  text->SetFontHeight(20);
  BeginScene();
  glColor3f(1.0f, 1.0f, 1.0f);
  text->DrawTextAt(&Renderer, "HHH", 100.0, 75.0, -5.0);
  const LitBox box = Lit();
  ASSERT_GT(box.Count, 0);
  EXPECT_NEAR((box.MinX + box.MaxX) / 2.0, 100.0, 2.0);
  EXPECT_NEAR((box.MinY + box.MaxY) / 2.0, 75.0, 2.5);

  // A vertical column is centred too: it grows downward from a start above the point.
  text->SetVerticalText(1);
  BeginScene();
  glColor3f(1.0f, 1.0f, 1.0f);
  text->DrawTextAt(&Renderer, "HHH", 100.0, 75.0, -5.0);
  const LitBox column = Lit();
  ASSERT_GT(column.Count, 0);
  EXPECT_GT(column.Height(), 2 * column.Width());
  EXPECT_NEAR((column.MinY + column.MaxY) / 2.0, 75.0, 12.0);
  EXPECT_GT(column.MaxY, 75 + 12);
}

TEST_F(TextSceneTest, TextColourIsTheColourSetBeforeDrawingEvenWithLightingOn) {
  auto* text = AddElement<CStringElement>(kClassStringElement);
  text->SetFontHeight(30);
  BeginScene();
  glEnable(GL_LIGHTING);
  glEnable(GL_TEXTURE_2D);
  glColor3f(0.0f, 1.0f, 0.0f);
  text->DrawTextAt(&Renderer, "I", 100.0, 75.0, -5.0);
  EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
  glDisable(GL_LIGHTING);
  glDisable(GL_TEXTURE_2D);
  const LitBox box = Lit();
  ASSERT_GT(box.Count, 0);
  EXPECT_EQ(PixelAt((box.MinX + box.MaxX) / 2, (box.MinY + box.MaxY) / 2), (Rgb{0, 255, 0}));
}

TEST_F(TextSceneTest, PickingANoteFillsItsWholeRectangle) {
  auto* note = AddElement<CStaticNotesElement>(kClassStaticNotesElement);
  note->SetNotesText("Picked");
  note->PixelRect = PixelRectangle{20, 40, 180, 90};
  note->GLRect = SceneRectangle{20.0, 180.0, 60.0, 110.0};
  BeginScene();
  Window->SetRenderMode(kRenderPick);
  glColor3f(0.0f, 0.0f, 1.0f / 31.0f);
  EXPECT_EQ(note->Draw(&Renderer), 0);
  Window->SetRenderMode(kRenderIdle);
  const LitBox box = Lit();
  EXPECT_EQ(box.Count, 160 * 50);
  EXPECT_EQ(PixelAt(100, 85), (Rgb{0, 0, 8}));
}

TEST_F(TextSceneTest, TextStartingOutsideTheWindowIsClippedAtItsEdgeNotDropped) {
  auto* note = AddElement<CStaticNotesElement>(kClassStaticNotesElement);
  note->SetNotesText("--- New Static Notes ---");
  auto* column = AddElement<CStringElement>(kClassStringElement);
  column->SetFontHeight(14);
  column->SetVerticalText(1);
  // Each case draws the same text once shifted by (dx, dy) so that it starts outside the window,
  // once in full view; what shows of the first must be the matching part of the second.
  struct Case {
    const char* What;
    bool Column;
    int Dx, Dy;
  };
  const Case cases[] = {
      {"note past the left edge", false, -100, 0},
      {"note below the bottom edge", false, 0, -85},
      {"vertical text past the left edge", true, -105, 0},
  };
  auto draw = [&](const Case& c, int dx, int dy) {
    BeginScene();
    if (!c.Column) {
      note->PixelRect = PixelRectangle{20 + dx, 40 - dy, 180 + dx, 90 - dy};
      note->GLRect = SceneRectangle{20.0 + dx, 180.0 + dx, 60.0 + dy, 110.0 + dy};
      note->SetTextColor(1.0f, 1.0f, 1.0f);
      EXPECT_EQ(note->Draw(&Renderer), 0);
    } else {
      glColor3f(1.0f, 1.0f, 1.0f);
      column->DrawTextRaw(&Renderer, 100.0 + dx, 100.0 + dy, -5.0, "WMWMW");
    }
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    draw(c, 0, 0);
    const LitBox whole = Lit();
    // The part of the unshifted text that lands inside the window once shifted.
    const LitBox part = Lit(std::max(0, -c.Dx), std::max(0, -c.Dy), kWidth - std::max(0, c.Dx),
                            kHeight - std::max(0, c.Dy));
    draw(c, c.Dx, c.Dy);
    const LitBox shown = Lit();
    ASSERT_GT(part.Count, whole.Count / 4);
    ASSERT_LT(part.Count, whole.Count);
    EXPECT_NEAR(shown.Count, part.Count, part.Count / 20 + 2);
    EXPECT_NEAR(shown.MinX, part.MinX + c.Dx, 1);
    EXPECT_NEAR(shown.MaxY, part.MaxY + c.Dy, 1);
  }
}

TEST_F(TextSceneTest, TextIsBlendedWithGreyCoverageAndPickedInOneColour) {
  auto* text = AddElement<CStringElement>(kClassStringElement);
  text->SetCenterHorizontally(0);
  text->SetCenterVertically(0);
  text->SetFontHeight(24);
  auto greys = [&] {
    return PixelsWhere([](int r, int g, int b) { return r != 0 && r != 255 && r == g && g == b; },
                       0, 0, kWidth, kHeight);
  };
  BeginScene();
  glColor3f(1.0f, 1.0f, 1.0f);
  text->DrawTextRaw(&Renderer, 10.0, 60.0, -5.0, "Sway");
  const LitBox lit = Lit();
  const LitBox white = PixelsWhere([](int r, int g, int b) { return r == 255 && g == 255 && b == 255; },
                                   0, 0, kWidth, kHeight);
  ASSERT_GT(white.Count, 100);
  // Edges of curves and diagonals take the share of the pixel the glyph covers.
  EXPECT_GT(greys().Count, white.Count / 5);
  EXPECT_EQ(lit.Count, white.Count + greys().Count) << "only greys of the text colour";

  // A pick pass writes only the element's pick colour.
  BeginScene();
  Window->SetRenderMode(kRenderPick);
  glColor3f(0.0f, 0.0f, 1.0f / 31.0f);
  text->DrawTextRaw(&Renderer, 10.0, 60.0, -5.0, "Sway");
  Window->SetRenderMode(kRenderIdle);
  const LitBox picked = Lit();
  EXPECT_GT(picked.Count, 0);
  EXPECT_EQ(PixelsWhere([](int r, int g, int b) { return r == 0 && g == 0 && b == 8; }, 0, 0,
                        kWidth, kHeight).Count,
            picked.Count);
}

// Glyphs are rasterised once per font and size: text elements in the same font share the
// window's atlas and draw what one alone draws; another size makes an atlas of its own.
TEST_F(TextSceneTest, TextElementsOfOneFontShareOneAtlas) {
  auto make = [&](int height) {
    auto* text = AddElement<CStringElement>(kClassStringElement);
    text->SetCenterHorizontally(0);
    text->SetCenterVertically(0);
    text->SetFontHeight(height);
    return text;
  };
  CStringElement* first = make(24);
  CStringElement* second = make(24);
  auto draw = [&](CStringElement* text) {
    BeginScene();
    glColor3f(1.0f, 1.0f, 1.0f);
    text->DrawTextRaw(&Renderer, 10.0, 60.0, -5.0, "Sway");
    return Picture();
  };
  const std::vector<uint8_t> alone = draw(first);
  ASSERT_GT(Lit().Count, 100);
  EXPECT_EQ(Window->GlyphAtlases().Count(), 1);
  EXPECT_TRUE(draw(second) == alone) << "the second element draws the same glyphs";
  EXPECT_EQ(Window->GlyphAtlases().Count(), 1);

  CStringElement* larger = make(30);
  draw(larger);
  EXPECT_GT(Lit().Height(), 20);
  EXPECT_EQ(Window->GlyphAtlases().Count(), 2);
  // Once no element draws in a size, its atlas goes with the next one made.
  larger->SetFontHeight(24);
  first->SetFontHeight(36);
  EXPECT_TRUE(draw(larger) == alone);
  draw(first);
  EXPECT_EQ(Window->GlyphAtlases().Count(), 2) << "sizes 24 and 36";

  // The context's objects go (an export's pass, a new context): the atlases keep their glyph
  // sheets and make their textures again from them, and the text looks as before.
  Window->GlyphAtlases().Release();
  larger->RecreateResources();
  EXPECT_TRUE(draw(larger) == alone);
  EXPECT_EQ(Window->GlyphAtlases().Count(), 2);
}
