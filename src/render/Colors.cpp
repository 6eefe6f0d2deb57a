/*
 * Converts colours between float channels and a packed integer, and holds small helpers that
 * change rectangles and colours in place through references.
 */
#include "render/Colors.h"

#include <utility>

namespace {

constexpr float kByteToUnit = 0.003921569f;

// Truncates instead of rounding: 0.5 gives 127.5 and so 127.
int UnitToByte(float v) {
  // !(v > 0) also catches NaN; out-of-range values would otherwise wrap in the byte mask.
  if (!(v > 0.0f)) return 0;
  if (v >= 1.0f) return 255;
  return static_cast<int>(v * 255.0f);
}

}  // namespace

// With h = 100, top 10 and bottom 30 become 90 and 70. The edges are not swapped, so their order
// by value reverses.
void FlipRectY(WindowRect& rect, int h) {
  rect.top = h - rect.top;
  rect.bottom = h - rect.bottom;
}

void UnpackColor(uint32_t packed, float& r, float& g, float& b) {
  r = static_cast<float>(packed & 0xFF) * kByteToUnit;
  g = static_cast<float>((packed >> 8) & 0xFF) * kByteToUnit;
  b = static_cast<float>((packed >> 16) & 0xFF) * kByteToUnit;
}

void PackColorBytes(uint32_t& packed, int r, int g, int b) {
  // Masking before the shift keeps a component from spilling into its neighbour: 256 packs as 0,
  // -1 as 255.
  packed = (static_cast<uint32_t>(r) & 0xFF) | ((static_cast<uint32_t>(g) & 0xFF) << 8) |
           ((static_cast<uint32_t>(b) & 0xFF) << 16);
}

void PackColor(uint32_t& packed, float r, float g, float b) {
  PackColorBytes(packed, UnitToByte(r), UnitToByte(g), UnitToByte(b));
}

uint32_t PackColor(float r, float g, float b) {
  uint32_t packed = 0;
  PackColor(packed, r, g, b);
  return packed;
}

// t is not clamped, so values outside 0..1 extrapolate beyond the two colours.
void LerpColor(float& r, float& g, float& b, float r1, float g1, float b1, float r2, float g2,
               float b2, float t) {
  r = (1.0f - t) * r2 + t * r1;
  g = (1.0f - t) * g2 + t * g1;
  b = (1.0f - t) * b2 + t * b1;
}

void SwapColors(float& r1, float& g1, float& b1, float& r2, float& g2, float& b2) {
  std::swap(r1, r2);
  std::swap(g1, g2);
  std::swap(b1, b2);
}

void SetColor(float& r, float& g, float& b, float rv, float gv, float bv) {
  r = rv;
  g = gv;
  b = bv;
}
