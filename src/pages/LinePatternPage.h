// The "Line patterns" page: an element's line stipple as 16 on/off positions, its repeat factor,
// width and colour.
#pragma once

#include <cstdint>

#include "pages/PropertyPage.h"
#include "platform/DialogHost.h"

constexpr int kLinePatternPageTemplate = 2147;
constexpr int kLinePatternPageHelpTopic = 3;
constexpr int kLinePatternPositions = 16;
constexpr int kDefaultPatternCount = 5;

struct LinePatternPageData {
  int Flags[kLinePatternPositions] = {};  // 0/1, flag 0 drawn first
  uint32_t Color = 0;                     // packed 0x00BBGGRR
  float Width = 0.1f;                     // 0.1 to 10
  int Factor = 1;                         // 1 to 30 pixels per position
};

// The list under "&Default Patterns", in order: "Empty", "Dots", "Dashes", "Dash-Dot", "Solid".
const char* DefaultPatternName(int item);  // null outside 0 .. 4
// Sets the 16 flags of a default pattern; false (flags unchanged) for no such item.
bool DefaultPatternFlags(int item, int flags[kLinePatternPositions]);

// An element's 16-bit stipple as flags and back: flag i is bit i, the bit GL uses i-th along a
// line from its first vertex, so the buttons and the preview read left to right as a line drawn
// from left to right shows.
void PatternToFlags(uint32_t pattern, int flags[kLinePatternPositions]);
uint32_t PatternFromFlags(const int flags[kLinePatternPositions]);

class CLinePatternPage : public CPropertyPage {
 public:
  explicit CLinePatternPage(const char* title = "Line patterns");

  void SetData(const LinePatternPageData& data) { Data = data; }
  LinePatternPageData GetData() const { return Data; }

  int HelpTopic() const override { return kLinePatternPageHelpTopic; }
  const DialogTemplate* PageDialogTemplate() const override;

  void OnInitDialog() override;
  void OnPaint() override;
  void OnCommand(int controlId) override;
  void OnEditUpdate(int controlId) override;
  void OnSelChange(int controlId) override;
  bool OnKillActive() override;

  // The preview of a pattern drawn on a field of width x height pixels (the whole field; the
  // outer 2 pixels are its frame and stay as `frame`).
  static PixelBlock PreviewPicture(const LinePatternPageData& data, int width, int height,
                                   uint32_t frame);

 protected:
  LinePatternPageData Data;
};
