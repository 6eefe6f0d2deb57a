// Float colours, packed colours (0x00BBGGRR, red in the low byte) and a window rectangle flip.
#pragma once

#include <cstdint>

// Window rectangle in pixels. Also carries the view rectangles of the renderer, whose corners
// (x0, y0) and (x1, y1) sit in (left, top) and (right, bottom).
struct WindowRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

// Turns a rectangle counted from the bottom of an area of height h into one counted from its top,
// and back.
void FlipRectY(WindowRect& rect, int h);

void UnpackColor(uint32_t packed, float& r, float& g, float& b);
// Only the low byte of each component is used.
void PackColorBytes(uint32_t& packed, int r, int g, int b);
// Each component times 255, truncated; components outside 0..1 are clamped first.
void PackColor(uint32_t& packed, float r, float g, float b);
uint32_t PackColor(float r, float g, float b);

// Each channel := (1 - t) * second + t * first.
void LerpColor(float& r, float& g, float& b, float r1, float g1, float b1, float r2, float g2,
               float b2, float t);
void SwapColors(float& r1, float& g1, float& b1, float& r2, float& g2, float& b2);
void SetColor(float& r, float& g, float& b, float rv, float gv, float bv);
