#include "core/Element.h"

#include <algorithm>
#include <cstring>

#include "chart/Chart.h"
#include "chart/ChartWindow.h"
#include "render/GLRenderer.h"

void CopyName(char* buffer, size_t max, const char* text) {
  if (buffer == nullptr || max == 0) return;
  const size_t length = text ? std::min(std::strlen(text), max - 1) : 0;
  if (length > 0) std::memcpy(buffer, text, length);
  buffer[length] = '\0';
}

CElement::CElement(int32_t typeId, const RelativeRectangle& relRect, CChartNode* parent,
                   CChart* chart)
    : CChartNode(relRect, parent, chart) {
  TakeIdentity(typeId, chart);
}

bool CElement::IsKindOf(int32_t classId) const {
  return classId == kClassElement || CChartNode::IsKindOf(classId);
}

void CElement::GetName(char* buffer, size_t max) const { CopyName(buffer, max, "Element"); }

void CElement::DrawElement(const PixelRectangle& parentPixelRect,
                           const SceneRectangle& parentSceneRect) {
  if (!PlaceForDrawing(parentPixelRect, parentSceneRect)) return;
  EnablePages();
}

void CElement::PickCompare(float, float, float, float&, CElement*&) {}
