/*
 * Keeps one process-wide copy of the settings; readers get a reference.
 */
#include "render/RenderQuality.h"

namespace {
RenderQuality g_quality;
}

const RenderQuality& CurrentRenderQuality() { return g_quality; }

void SetRenderQuality(const RenderQuality& quality) { g_quality = quality; }
