// Class ids and TypeIds share one number space. A class answers IsKindOf for its own id and its
// bases' ids; an object's TypeId is normally its class id (the grid and scroll classes are created
// with one of the extra TypeIds below).
#pragma once

#include <cstdint>

constexpr int32_t kClassChartObject = 0;
constexpr int32_t kClassChartNode = 1;
constexpr int32_t kClassChart = 2;
constexpr int32_t kClassElementGroup = 3;
constexpr int32_t kClassFurnitureGroup = 4;
constexpr int32_t kClassFrameGroup = 5;
constexpr int32_t kClass3DGroup = 6;
constexpr int32_t kClassSeriesGroup = 7;
constexpr int32_t kClassBarSeriesGroup = 8;
constexpr int32_t kClassBubbleSeriesGroup = 9;
constexpr int32_t kClassPointSeriesGroup = 10;
constexpr int32_t kClassScatteredSeriesGroup = 11;
constexpr int32_t kClassStockSeriesGroup = 12;
constexpr int32_t kClassStackedBarSeriesGroup = 13;
constexpr int32_t kClassPieSeriesGroup = 14;
constexpr int32_t kClassSpherePieSeriesGroup = 15;
constexpr int32_t kClassLineSeriesGroup = 16;
constexpr int32_t kClassAreaSeriesGroup = 17;
constexpr int32_t kClassSurfaceSeriesGroup = 18;
constexpr int32_t kClassElement = 19;
constexpr int32_t kClassAreaElement = 20;
constexpr int32_t kClass3DAreaElement = 21;
constexpr int32_t kClassAxisElement = 22;
constexpr int32_t kClassXAxisElement = 23;
constexpr int32_t kClassYAxisElement = 24;
constexpr int32_t kClassZAxisElement = 25;
constexpr int32_t kClassGridElement = 26;
constexpr int32_t kTypeXYGrid = 27;
constexpr int32_t kTypeXZGrid = 28;
constexpr int32_t kTypeYZGrid = 29;
constexpr int32_t kClassStringElement = 30;
constexpr int32_t kClassStaticNotesElement = 31;
constexpr int32_t kClassTitleElement = 32;
constexpr int32_t kClassLegendElement = 33;
constexpr int32_t kClassDataElement = 34;
constexpr int32_t kClass3DBarDataElement = 35;
constexpr int32_t kClass3DBubbleDataElement = 36;
constexpr int32_t kClass3DPointDataElement = 37;
constexpr int32_t kClass3DLineDataElement = 38;
constexpr int32_t kClass3DAreaDataElement = 39;
constexpr int32_t kClass3DSurfaceDataElement = 40;
constexpr int32_t kClass3DPieDataElement = 41;
constexpr int32_t kClassActiveElement = 42;
constexpr int32_t kClassScrollElement = 43;
constexpr int32_t kTypeScrollUp = 44;
constexpr int32_t kTypeScrollDown = 45;
constexpr int32_t kTypeNone = 46;

// Number of TypeIds (0..46): the size of a chart's instance counter table.
constexpr int32_t kTypeIdCount = 47;

constexpr bool IsValidTypeId(int32_t typeId) { return typeId >= 0 && typeId < kTypeIdCount; }
