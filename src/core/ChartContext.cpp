/*
 * Hands out instance numbers per type to a chart's nodes, spaces the flat layers in depth, and
 * scales line widths and stipples by the window's present line scale.
 */
#include "core/ChartContext.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

CChartRoot::CChartRoot(int32_t typeId, const RelativeRectangle& relRect, IChartWindow* window,
                       int32_t styleFlags)
    : CElementGroup(typeId, relRect, nullptr, nullptr), StyleFlags(styleFlags),
      WindowContext(window) {}

int32_t CChartRoot::NextInstanceNo(int32_t typeId) {
  if (!IsValidTypeId(typeId)) return -1;
  return InstanceCounters[typeId]++;
}

int32_t CChartRoot::InstanceCount(int32_t typeId) const {
  return IsValidTypeId(typeId) ? InstanceCounters[typeId] : 0;
}

void CChartRoot::SetInstanceCount(int32_t typeId, int32_t count) {
  if (IsValidTypeId(typeId)) InstanceCounters[typeId] = count;
}

float CChartRoot::DepthOfLayer(int k) const {
  const double layers = static_cast<double>(LayerCount) + 1.0;
  // A damaged layer count must not divide by zero.
  const double divisor = layers > 0.0 ? layers : static_cast<double>(kDefaultLayerCount) + 1.0;
  const double near = Projection.Near * DepthScale, far = Projection.Far * DepthScale;
  // Layer -1 would lie on the far plane and layer LayerCount on the near one, so with 100 layers,
  // 0 to 99 fall between the two planes.
  return static_cast<float>((far - near) / divisor * (static_cast<double>(k) + 1.0) - far);
}

void SetScaledLineWidth(const IChartWindow* window, float width) {
  const double scale = window != nullptr ? window->LineScale() : 1.0;
  glLineWidth(static_cast<GLfloat>(width * scale));
}

void SetScaledLineStipple(const IChartWindow* window, int factor, uint16_t pattern) {
  const double scale = window != nullptr ? window->LineScale() : 1.0;
  const long repeat = std::lround(factor * scale);
  // OpenGL takes repeat factors from 1 to 256: factor 1 at scale 0.3 rounds to 0 and is raised to
  // 1.
  glLineStipple(static_cast<GLint>(std::clamp(repeat, 1L, 256L)), pattern);
}
