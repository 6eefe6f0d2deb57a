// The base of every selectable, drawable leaf of a chart's tree.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/ChartObject.h"

class CElement : public CChartNode {
 public:
  // With a chart, the element takes the chart's next InstanceNo for typeId.
  CElement(int32_t typeId, const RelativeRectangle& relRect, CChartNode* parent, CChart* chart);

  bool IsKindOf(int32_t classId) const override;

  // Copies the element's name, cut to max - 1 characters.
  virtual void GetName(char* buffer, size_t max) const;
  // Draws the element inside its parent's rectangles; called by the group's Render for each
  // element in list order. Places the element (scene rectangle only in the chart's flat pass).
  virtual void DrawElement(const PixelRectangle& parentPixelRect,
                           const SceneRectangle& parentSceneRect);
  // Picking: compares the element's pick colour with the colour read back and keeps the nearer.
  virtual void PickCompare(float r, float g, float b, float& bestDistance, CElement*& best);
};

// Copies text into buffer (capacity max, with terminator); nothing for a null buffer or max 0.
void CopyName(char* buffer, size_t max, const char* text);
