// The string element's font: fitting, scaling, measuring, persistence.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

#include "chart/Chart.h"
#include "chart/ChartWindow.h"
#include "core/ClassIds.h"
#include "furniture/LegendElement.h"
#include "furniture/StaticNotesElement.h"
#include "furniture/StringElement.h"
#include "furniture/TitleElement.h"
#include "persist/Archive.h"
#include "platform/FontRasterizer.h"

namespace {

// A chart in a window object without GL: fonts are measured, nothing is drawn.
class TextFontTest : public ::testing::Test {
 protected:
  // A failed assertion here ends the set-up before a test body can use a null Chart. The window
  // owns the chart, so Chart is a plain pointer that is good for as long as Window lives.
  void SetUp() override {
    Window = std::make_unique<CChartWindow>();
    Chart = Window->AddChart(0, kWholeParent);
    ASSERT_NE(Chart, nullptr);
  }

  // The order matters: the element is built on the chart, handed to it, and then initialized,
  // which is where the default font asserted further down is in place. Tests keep the returned
  // pointer but never delete it.
  template <class T>
  T* Add(int32_t typeId) {
    T* element = new T(typeId, kWholeParent, Chart, Chart);
    EXPECT_TRUE(Chart->AddElement(element));
    element->Initialize();
    return element;
  }

  CStringElement* AddString() { return Add<CStringElement>(kClassStringElement); }

  std::unique_ptr<CChartWindow> Window;
  CChart* Chart = nullptr;
};

// Restates the fitting rule independently of the element: the text may take up to nine tenths of
// the box in both directions. Integer arithmetic rounds the limit down, so a box 96 by 24 allows
// 86 by 21 pixels.
bool Fits(CStringElement& e, const char* text, int l, int t, int r, int b) {
  int cx = 0, cy = 0;
  e.MeasureText(text, cx, cy);
  return cx <= (r - l) * 9 / 10 && cy <= (b - t) * 9 / 10;
}

}  // namespace

TEST_F(TextFontTest, InitializeGivesTheDefaultFont) {
  CStringElement* e = AddString();
  const LogFont& font = e->GetFont();
  EXPECT_STREQ(font.FaceName, "Times New Roman");
  // Zero means that no height has been chosen yet; a later test fits such a font at its first
  // draw.
  EXPECT_EQ(font.Height, 0);
  EXPECT_EQ(font.Weight, FW_NORMAL);
  EXPECT_EQ(font.CharSet, 1);
  EXPECT_EQ(e->FillOption, 1) << "transparent background";
  EXPECT_EQ(e->TexturePageOn, 0);
  // The list base is there although this fixture has no GL, so text can be measured and fitted
  // without a context.
  EXPECT_NE(e->GetListBase(), 0);
}

TEST_F(TextFontTest, FittedFontIsTheLargestThatFits) {
  struct Case {
    int l, t, r, b;
    const char* text;
  };
  // The cases make different limits decide. The third box starts away from the origin, so a search
  // that used the right and bottom edges instead of the box's size, 300 by 60, would be caught.
  const Case cases[] = {
      {0, 0, 400, 40, "--- New Static Notes ---"},  // bound by the search's limit
      {0, 0, 120, 300, "A rather long line"},       // width bound
      {10, 20, 310, 80, "Hg"},
      {0, 0, 150, 200, "--- New Static Notes ---"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    CStringElement* e = AddString();
    // Starting at 8 makes the search grow the font, which the check for more than 8 then proves.
    e->SetFontHeight(8);
    e->FitFontToRect(c.l, c.t, c.r, c.b, c.text);
    const int32_t fitted = e->GetFontHeight();
    EXPECT_GT(fitted, 8);
    EXPECT_TRUE(Fits(*e, c.text, c.l, c.t, c.r, c.b));
    // The search stops below 9/10 of the height, taken as points.
    EXPECT_LT(fitted, (c.b - c.t) * 9 / 10);
    // The next size is tried just where the search could have reached it. For the box 40 high the
    // limit is 36: a result of 35 is accepted without a further check, while 34 would have to show
    // that 35 does not fit.
    if (fitted + 1 < (c.b - c.t) * 9 / 10) {
      e->SetFontHeight(fitted + 1);
      EXPECT_FALSE(Fits(*e, c.text, c.l, c.t, c.r, c.b)) << "one point more would still fit";
    }
  }
}

TEST_F(TextFontTest, AnUnsetHeightIsFittedAtTheFirstDraw) {
  // A new title in a small window: its default size does not fit, and the first fit must already
  // give the size every later draw keeps.
  const char* title = "Velmar Pie Template";
  CStringElement* e = AddString();
  e->SetFontHeight(0);
  // The box is 96 by 24, so the title has to come out within 86 by 21 pixels. The second call
  // starts from the fitted height instead of zero and must land on the same size.
  e->FitFontToRect(32, 0, 128, 24, title);
  const int32_t first = e->GetFontHeight();
  EXPECT_GT(first, 2);
  EXPECT_TRUE(Fits(*e, title, 32, 0, 128, 24));
  e->FitFontToRect(32, 0, 128, 24, title);
  EXPECT_EQ(e->GetFontHeight(), first);
}

// Counts the fonts made, making them with the program's rasterizer.
class CountingRasterizer : public IFontRasterizer {
 public:
  // Counts the request before passing it on unchanged, so the fonts measured are real ones and the
  // fitted sizes stay meaningful.
  std::unique_ptr<IFont> CreateFont(const LogFont& request, int dotsPerInch) override {
    ++Made;
    return Inner.CreateFont(request, dotsPerInch);
  }
  // Bound when the counter is constructed, which has to happen before the counter is installed;
  // otherwise the forwarding could lead back to the counter itself.
  IFontRasterizer& Inner = FontRasterizer();
  int Made = 0;
};

TEST_F(TextFontTest, FittingAgainWithNothingChangedMakesNoFont) {
  // A title is fitted on every draw; the search measures it at several sizes, a font each.
  CountingRasterizer counting;
  // The counter lives on the stack, so the pointer must be withdrawn at the end of the test. The
  // checks in between are the non-fatal kind, which lets a failing test still get there.
  SetFontRasterizer(&counting);
  CStringElement* e = AddString();
  e->SetFontHeight(8);
  e->FitFontToRect(0, 0, 300, 50, "Sales by region");
  const int32_t fitted = e->GetFontHeight();
  EXPECT_GT(counting.Made, 1);
  // Cleared so that the next count covers the repeated fit alone.
  counting.Made = 0;
  e->FitFontToRect(0, 0, 300, 50, "Sales by region");
  EXPECT_EQ(counting.Made, 0);
  EXPECT_EQ(e->GetFontHeight(), fitted);

  // Another rectangle, text or font is fitted anew.
  e->FitFontToRect(0, 0, 150, 50, "Sales by region");
  EXPECT_LT(e->GetFontHeight(), fitted);
  EXPECT_TRUE(Fits(*e, "Sales by region", 0, 0, 150, 50));
  const int32_t narrower = e->GetFontHeight();
  e->FitFontToRect(0, 0, 150, 50, "Sales by region and month");
  EXPECT_LT(e->GetFontHeight(), narrower);
  // Changing the height by hand makes the remembered fit stale. Growing again from 4 ends at the
  // earlier size, so the result depends on the box and the text, not on the starting height.
  e->SetFontHeight(4);
  e->FitFontToRect(0, 0, 300, 50, "Sales by region");
  EXPECT_EQ(e->GetFontHeight(), fitted);
  SetFontRasterizer(nullptr);
}

TEST_F(TextFontTest, FittingShrinksATooLargeFont) {
  CStringElement* e = AddString();
  // The way down: 200 is far above what a box 30 high allows, so the search has to shrink until
  // the text is within 180 by 27 pixels.
  e->SetFontHeight(200);
  e->FitFontToRect(0, 0, 200, 30, "Shrink me");
  EXPECT_LT(e->GetFontHeight(), 200);
  EXPECT_GE(e->GetFontHeight(), 2);
  EXPECT_TRUE(Fits(*e, "Shrink me", 0, 0, 200, 30));
}

TEST_F(TextFontTest, FittingBounds) {
  CStringElement* e = AddString();
  // 20 pixels high: the search never reaches 9/10 of it (18).
  e->SetFontHeight(4);
  // With 1800 usable pixels of width a single letter is bound by the height, and 17 is the largest
  // whole number below the limit of 18.
  e->FitFontToRect(0, 0, 2000, 20, "x");
  EXPECT_LE(e->GetFontHeight(), 17);
  // 2 pixels: height 2.
  e->SetFontHeight(12);
  // Nine tenths of 2 is 1 in integers, which leaves the search no useful size. The height ends at
  // 2 and not at zero, which would mean unset.
  e->FitFontToRect(0, 0, 100, 2, "Tiny");
  EXPECT_EQ(e->GetFontHeight(), 2);
  // A text that fits already only grows.
  e->SetFontHeight(10);
  e->FitFontToRect(0, 0, 1000, 200, "ab");
  EXPECT_GE(e->GetFontHeight(), 10);
}

TEST_F(TextFontTest, GlyphsAreKeptWhenFittingChangesNothing) {
  CStringElement* e = AddString();
  // Fitted before the glyph lists are built, because this first fit changes the height from zero
  // and a changed height drops the lists.
  e->FitFontToRect(0, 0, 300, 50, "Keep");
  const int32_t fitted = e->GetFontHeight();
  e->EnsureGlyphLists("Keep");
  e->FitFontToRect(0, 0, 300, 50, "Keep");
  EXPECT_EQ(e->GetFontHeight(), fitted);
  // The repeated e is listed once.
  EXPECT_EQ(e->GetBuiltChars(), "Kep");
  e->FitFontToRect(0, 0, 300, 100, "Keep");
  EXPECT_GT(e->GetFontHeight(), fitted);
  // Twice the box height gives a larger font, and lists made for the old size must not be drawn
  // with it.
  EXPECT_EQ(e->GetBuiltChars(), "");
}

TEST_F(TextFontTest, ScaleFontFollowsTheReferenceLength) {
  CStringElement* e = AddString();
  e->FontScale = 0.3f;
  // The height is the scale times the reference length: 0.3 times 40 gives 12.
  e->ScaleFont(40.0);
  EXPECT_EQ(e->GetFontHeight(), 12);
  EXPECT_EQ(e->FontScaled, 1);

  e->SetFontHeight(20);
  // The inverse step: the current height over the length is stored, 20 / 80 = 0.25, so a length of
  // 160 then gives 40.
  e->SetFontScale(80.0);
  EXPECT_FLOAT_EQ(e->GetFontScale(), 0.25f);
  e->ScaleFont(160.0);
  EXPECT_EQ(e->GetFontHeight(), 40);

  // A font fitted to its box is not scaled.
  e->SetAutoSize(1);
  // Scaling would have given 0.25 times 400, or 100. The height stays at 40 and the flag returns
  // to 0, so callers can tell that no scaling took place.
  e->ScaleFont(400.0);
  EXPECT_EQ(e->GetFontHeight(), 40);
  EXPECT_EQ(e->FontScaled, 0);
}

TEST_F(TextFontTest, UnusableScaleLengthsChangeNothing) {
  CStringElement* e = AddString();
  e->SetFontHeight(12);
  e->SetFontScale(40.0);
  const float scale = e->GetFontScale();
  // A zero length would mean dividing by zero, and a NaN would spread into later heights. Both are
  // ignored and the stored 12 / 40 remains.
  e->SetFontScale(0.0);
  e->SetFontScale(std::numeric_limits<double>::quiet_NaN());
  EXPECT_FLOAT_EQ(e->GetFontScale(), scale);
  e->ScaleFont(std::numeric_limits<double>::infinity());
  e->ScaleFont(std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(e->GetFontHeight(), 12);
}

TEST_F(TextFontTest, PointsBecomePixelsAtTheScreenResolution) {
  CStringElement* e = AddString();
  // A point is 4/3 of a pixel here, 96 dots over 72 points to the inch: 24 gives exactly 32, and
  // 10 gives 13.33, which becomes 13.
  EXPECT_EQ(e->PointsToPixels(10), 13);
  EXPECT_EQ(e->PointsToPixels(24), 32);
  EXPECT_EQ(e->PointsToPixels(0), 0);
}

TEST_F(TextFontTest, MeasureAndWidest) {
  CStringElement* e = AddString();
  e->SetFontHeight(12);
  int cx = 0, cy = 0;
  e->MeasureText("", cx, cy);
  // An empty text measures one pixel wide, not zero.
  EXPECT_EQ(cx, 1);
  EXPECT_GE(cy, 1);
  int wideX = 0, wideY = 0;
  e->MeasureText("WWWW", wideX, wideY);
  e->MeasureText("iiii", cx, cy);
  EXPECT_GT(wideX, cx);
  // The height is the same for both texts although their letters differ, while the width follows
  // the letters.
  EXPECT_EQ(wideY, cy);

  const char* texts[] = {"ii", nullptr, "WWW", "WWW", "W"};
  // The answer is an index into the array. Null entries are passed over, and of the two equal
  // texts at 2 and 3 the earlier one wins.
  EXPECT_EQ(e->WidestText(texts, 5), 2);
  // With nothing to measure the answer is -1, both for an empty list and for one holding just
  // nulls.
  EXPECT_EQ(e->WidestText(texts, 0), -1);
  const char* none[] = {nullptr, nullptr};
  EXPECT_EQ(e->WidestText(none, 2), -1);
}

TEST_F(TextFontTest, SetFontClearsGlyphsOnlyOnAChange) {
  CStringElement* e = AddString();
  e->EnsureGlyphLists("abc");
  // A copy, so changing its face name below leaves the element's font alone until SetFont compares
  // the two.
  LogFont same = e->GetFont();
  e->SetFont(same);
  EXPECT_EQ(e->GetBuiltChars(), "abc");
  SetFaceName(same, "Arial");
  e->SetFont(same);
  EXPECT_EQ(e->GetBuiltChars(), "");
  EXPECT_STREQ(e->GetFont().FaceName, "Arial");
}

TEST_F(TextFontTest, PersistedFormRoundTrips) {
  CStringElement* source = AddString();
  source->SetAutoSize(1);
  source->SetCenterHorizontally(0);
  source->SetCenterVertically(1);
  source->SetTextPages(1, 0);
  source->SetVerticalText(1);
  source->FontScale = 0.25f;
  LogFont font = source->GetFont();
  SetFaceName(font, "Arial");
  font.Height = 14;
  font.Weight = FW_BOLD;
  font.Italic = 1;
  source->SetFont(font);
  source->SetTextColor(0.5f, 0.25f, 1.0f);

  CMemoryArchive archive(1024);
  archive.Rewind(true);
  ASSERT_EQ(source->Serialize(archive), 0);

  // The layout: six switches, the scale, then the 60-byte font block.
  archive.Rewind(false);
  // In order: auto size, horizontal and vertical centring, font page, text page, vertical text.
  // The values set above are mixed so that most exchanged fields would show.
  int32_t switches[6] = {};
  for (int32_t& value : switches) archive.SerializeInt(value);
  float scale = 0.0f;
  archive.SerializeInt(scale);
  uint8_t bytes[kLogFontBytes] = {};
  archive.SerializeBytes(bytes, kLogFontBytes);
  const int32_t expected[6] = {1, 0, 1, 1, 0, 1};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(switches[i], expected[i]) << i;
  EXPECT_FLOAT_EQ(scale, 0.25f);
  LogFont stored;
  LogFontFromBytes(bytes, stored);
  EXPECT_STREQ(stored.FaceName, "Arial");
  EXPECT_EQ(stored.Height, 14);

  CStringElement* target = AddString();
  // Gives the target lists for its old font, so that the empty set after loading proves they were
  // dropped.
  target->EnsureGlyphLists("xyz");
  // Reading the fields by hand moved the archive on, so it goes back to the start for the real
  // load.
  archive.Rewind(false);
  ASSERT_EQ(target->Serialize(archive), 0);
  EXPECT_EQ(target->GetAutoSize(), 1);
  EXPECT_EQ(target->GetCenterHorizontally(), 0);
  EXPECT_EQ(target->GetCenterVertically(), 1);
  EXPECT_EQ(target->FontPageOn, 1);
  EXPECT_EQ(target->TextPageOn, 0);
  EXPECT_EQ(target->GetVerticalText(), 1);
  EXPECT_FLOAT_EQ(target->GetFontScale(), 0.25f);
  EXPECT_STREQ(target->GetFont().FaceName, "Arial");
  EXPECT_EQ(target->GetFont().Height, 14);
  EXPECT_EQ(target->GetFont().Weight, FW_BOLD);
  EXPECT_EQ(target->GetFont().Italic, 1);
  EXPECT_EQ(target->GetBuiltChars(), "") << "glyphs are rebuilt for the loaded font";
  float r = 0, g = 0, b = 0;
  target->GetTextColor(r, g, b);
  // The colour is not among the fields read by hand, which begin at the head of the archive, so it
  // is stored behind the font block.
  EXPECT_FLOAT_EQ(g, 0.25f);
}

TEST_F(TextFontTest, PropertiesOnlyFormCarriesTheFontButNotTheSwitches) {
  CStringElement* source = AddString();
  source->SetAutoSize(1);
  source->SetFontHeight(30);
  CStringElement* target = AddString();

  CMemoryArchive archive(1024);
  // Set once before writing and left on for reading, since both directions must agree on which
  // fields are present.
  archive.SetPropertiesOnly(1);
  archive.Rewind(true);
  ASSERT_EQ(source->Serialize(archive), 0);
  archive.Rewind(false);
  ASSERT_EQ(target->Serialize(archive), 0);
  // The source had 1 here; the target keeps its own 0.
  EXPECT_EQ(target->GetAutoSize(), 0);
  EXPECT_EQ(target->GetFontHeight(), 30);
}

TEST_F(TextFontTest, SharedPropertiesGoAsDeepAsBothClassesGo) {
  auto* title = Add<CTitleElement>(kClassTitleElement);
  auto* legend = Add<CLegendElement>(kClassLegendElement);
  auto* other = Add<CLegendElement>(kClassLegendElement);
  title->SetFontHeight(33);
  other->SetHidden(1);

  CMemoryArchive archive(1024);
  archive.SetPropertiesOnly(1);
  archive.Rewind(true);
  // Each side names the other element, so writer and reader stop at the same class level. A title
  // and a legend share the string element's part, which holds the font.
  ASSERT_EQ(title->SerializeShared(archive, legend), 0);
  archive.Rewind(false);
  ASSERT_EQ(legend->SerializeShared(archive, title), 0);
  EXPECT_EQ(legend->GetFontHeight(), 33);

  // Legend to legend: the legend level too (Hidden is not part of a properties-only form).
  archive.Rewind(true);
  ASSERT_EQ(other->SerializeShared(archive, legend), 0);
  archive.Rewind(false);
  ASSERT_EQ(legend->SerializeShared(archive, other), 0);
  EXPECT_EQ(legend->IsHidden(), 0);
  // The other legend still has its default height of 16, which replaces the 33 taken from the
  // title and so proves that the second transfer happened.
  EXPECT_EQ(legend->GetFontHeight(), 16);
}

TEST_F(TextFontTest, CorruptFontBlockIsHarmless) {
  CStringElement* source = AddString();
  LogFont font = source->GetFont();
  font.Height = 2000000000;  // absurd
  // Fills the whole array and leaves no terminating zero, so the length check below depends on
  // loading to cut the name at the last place.
  std::memset(font.FaceName, 'x', sizeof(font.FaceName));
  source->SetFont(font);
  // Assigned directly because SetFontScale ignores a NaN and would never let one reach the
  // archive.
  source->FontScale = std::numeric_limits<float>::quiet_NaN();

  CMemoryArchive archive(1024);
  archive.Rewind(true);
  source->Serialize(archive);
  CStringElement* target = AddString();
  archive.Rewind(false);
  target->Serialize(archive);
  EXPECT_EQ(std::strlen(target->GetFont().FaceName), size_t(kLogFontFaceSize - 1));
  EXPECT_TRUE(std::isfinite(target->GetFontScale()));
  int cx = 0, cy = 0;
  target->MeasureText("fine", cx, cy);  // the rasterizer is never asked for absurd sizes
  EXPECT_GE(cx, 1);

  // A stream that ends early.
  CMemoryArchive shortArchive(128);
  shortArchive.Rewind(true);
  int32_t one = 1;
  // One integer is enough for the first switch; the fields after it find no data, and the archive
  // records that as a failure.
  shortArchive.SerializeInt(one);
  shortArchive.Rewind(false);
  CStringElement* cut = AddString();
  cut->Serialize(shortArchive);
  EXPECT_TRUE(shortArchive.HasFailed());
}

TEST_F(TextFontTest, ClassIdentities) {
  auto* text = AddString();
  auto* note = Add<CStaticNotesElement>(kClassStaticNotesElement);
  auto* title = Add<CTitleElement>(kClassTitleElement);
  auto* legend = Add<CLegendElement>(kClassLegendElement);
  struct Row {
    CStringElement* e;
    int32_t own;
    const char* name;
  };
  const Row rows[] = {{text, kClassStringElement, "String Element"},
                      {note, kClassStaticNotesElement, "Static Notes Element"},
                      {title, kClassTitleElement, "Title Element"},
                      {legend, kClassLegendElement, "Legend Element"}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    EXPECT_TRUE(row.e->IsKindOf(row.own));
    EXPECT_TRUE(row.e->IsKindOf(kClassStringElement));
    EXPECT_TRUE(row.e->IsKindOf(kClassElement));
    EXPECT_FALSE(row.e->IsKindOf(kClassAreaElement));
    for (const Row& other : rows) {
      // The string class is left out because all four elements are of that kind, and an element's
      // own class was checked above.
      if (other.own != row.own && other.own != kClassStringElement) {
        EXPECT_FALSE(row.e->IsKindOf(other.own));
      }
    }
    char name[64] = {};
    row.e->GetName(name, sizeof(name));
    EXPECT_STREQ(name, row.name);
  }
  EXPECT_EQ(note->GetFontHeight(), 24);
  // The title begins with an unset height and auto size on, so its first fit chooses the size;
  // note and legend begin with fixed heights.
  EXPECT_EQ(title->GetFontHeight(), 0);
  EXPECT_EQ(legend->GetFontHeight(), 16);
  EXPECT_EQ(legend->LinePattern, 0);
  EXPECT_EQ(legend->GetCenterVertically(), 0);
  EXPECT_EQ(note->GetAutoSize(), 1);
  EXPECT_EQ(title->GetAutoSize(), 1);
}
