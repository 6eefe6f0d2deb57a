// One step of moving or sizing a chart element: modes, directions and targets.
#pragma once

#include <cstdint>

// Modes, directions and targets of one step of moving or sizing.
constexpr int32_t kMoveSizeMove = 8;  // both opposite edges shift
constexpr int32_t kMoveSizeSize = 9;  // only the edge of the direction moves
constexpr int32_t kMoveTargetElement = 10;
constexpr int32_t kMoveTargetChart = 11;
constexpr int32_t kMoveTargetGroup = 12;

// One step of moving or sizing, as the "Size - Move" page and the rubber band give it.
// Direction: 0 left edge to the left, 1 left edge to the right, 2 top edge up, 3 top edge down,
// 4 bottom edge down, 5 bottom edge up, 6 right edge to the left, 7 right edge to the right.
// Options are the page's disable bits (bit 0 mode, bit 1 element, bit 2 group, bit 3 chart).
struct MoveSizeStep {
  int32_t Dx = 0;  // pixels
  int32_t Dy = 0;
  int32_t Mode = 0;
  int32_t Direction = 0;
  int32_t Target = kMoveTargetElement;
  int32_t Options = 0;
  bool operator==(const MoveSizeStep&) const = default;
};
