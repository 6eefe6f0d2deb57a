#include "pages/LinePatternPage.h"

namespace {

struct DefaultPattern {
  const char* Name;
  uint32_t Bits;  // flag i = bit i
};

constexpr DefaultPattern kDefaultPatterns[kDefaultPatternCount] = {
    {"Empty", 0x0000},
    {"Dots", 0x1111},      // 0, 4, 8, 12
    {"Dashes", 0x00FF},    // 0 to 7
    {"Dash-Dot", 0x041F},  // 0 to 4 and 10
    {"Solid", 0xFFFF},
};

}  // namespace

const char* DefaultPatternName(int item) {
  if (item < 0 || item >= kDefaultPatternCount) return nullptr;
  return kDefaultPatterns[item].Name;
}

bool DefaultPatternFlags(int item, int flags[kLinePatternPositions]) {
  if (item < 0 || item >= kDefaultPatternCount) return false;
  for (int i = 0; i < kLinePatternPositions; ++i) flags[i] = (kDefaultPatterns[item].Bits >> i) & 1;
  return true;
}

void PatternToFlags(uint32_t pattern, int flags[kLinePatternPositions]) {
  for (int i = 0; i < kLinePatternPositions; ++i) flags[i] = (pattern >> (15 - i)) & 1;
}

uint32_t PatternFromFlags(const int flags[kLinePatternPositions]) {
  uint32_t pattern = 0;
  for (int i = 0; i < kLinePatternPositions; ++i) {
    if (flags[i]) pattern |= 1u << (15 - i);
  }
  return pattern;
}

CLinePatternPage::CLinePatternPage(const char* title)
    : CPropertyPage(kLinePatternPageTemplate, title) {}
