// How smooth pictures are drawn, for the whole process: multisampled edges in off-screen pictures
// and anti-aliased (grey-level) text. Both are on by default; turning them off gives the plain
// drawing (single-sampled, 1-bit glyph bitmaps), kept for comparisons of speed and look.
#pragma once

struct RenderQuality {
  bool Multisample = true;
  bool SmoothText = true;
};

// Samples per pixel that exported, printed and rendered pictures ask for.
constexpr int kPictureSamples = 4;

const RenderQuality& CurrentRenderQuality();
// Takes effect for surfaces made and fonts built from now on.
void SetRenderQuality(const RenderQuality& quality);
