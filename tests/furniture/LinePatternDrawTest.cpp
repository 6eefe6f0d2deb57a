// The "Line patterns" page's preview shows a pattern the way the chart draws it.
#include <GL/gl.h>

#include <vector>

#include "TextFixture.h"
#include "core/ElementGroup.h"
#include "furniture/LegendElement.h"
#include "pages/LinePatternPage.h"

namespace {

class LinePatternDrawTest : public TextSceneTest {};

// On/off of `count` pixels of a row from column x, "on" where the pixel is pure red.
std::vector<int> RedRun(const PixelBlock& picture, int x, int y, int count) {
  std::vector<int> on;
  for (int i = 0; i < count; ++i) on.push_back(picture.At(x + i, y) == 0xFF0000 ? 1 : 0);
  return on;
}

}  // namespace

TEST_F(LinePatternDrawTest, PreviewShowsWhatTheLegendBorderDraws) {
  ASSERT_TRUE(Chart->AddSubGroup(new CElementGroup(kClassFrameGroup, kWholeParent, Chart, Chart)));
  auto* legend = AddElement<CLegendElement>(kClassLegendElement);

  // Dash 3, gap 2, dot, long gap: its mirror image starts with the gap.
  LinePatternPageData data;
  for (int i : {0, 1, 2, 5}) data.Flags[i] = 1;
  data.Color = 0x0000FF;  // red
  data.Width = 1.0f;
  data.Factor = 2;
  const int period = 16 * data.Factor;
  const PixelBlock preview = CLinePatternPage::PreviewPicture(data, 120, 20, 0);
  const std::vector<int> shown = RedRun(preview, 10, 10, 2 * period);
  ASSERT_EQ(shown[0], 1);

  // What the page's apply gives the element.
  legend->LinePattern = static_cast<int32_t>(PatternFromFlags(data.Flags));
  legend->SetLineColor(1.0f, 0.0f, 0.0f);
  legend->LineWidth = data.Width;
  legend->LineFactor = data.Factor;
  // The border loop starts at the bottom left corner and runs right along the bottom edge.
  legend->GLRect = SceneRectangle{20.0, 180.0, 20.5, 130.5};
  legend->PixelRect = PixelRectangle{20, kHeight - 130, 180, kHeight - 20};
  BeginScene();
  ASSERT_EQ(legend->Draw(&Renderer), 0);

  const std::vector<uint8_t> rgb = Picture();
  std::vector<int> drawn;
  for (int x = 20; x < 20 + 2 * period; ++x) {
    const size_t i = (static_cast<size_t>(20) * kWidth + x) * 3;
    drawn.push_back(rgb[i] == 255 && rgb[i + 1] == 0 && rgb[i + 2] == 0 ? 1 : 0);
  }
  EXPECT_EQ(drawn, shown);
}
