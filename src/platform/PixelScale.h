// Screens that a toolkit scales (a GTK scale factor of 2): the toolkit counts logical pixels, the
// GL drawable has scale times as many device pixels. The chart draws, lays out and picks in device
// pixels; these turn the toolkit's coordinates into them and back.
#pragma once

#include <cmath>

// Device pixels per logical pixel, at least 1 (a factor the toolkit cannot give counts as 1).
inline double ValidPixelScale(double scale) {
  return std::isfinite(scale) && scale >= 1.0 ? scale : 1.0;
}

// The device pixel at the centre of a logical pixel: the one the pointer is over (coordinates may
// be negative while the mouse is captured outside the window).
inline int DeviceFromLogical(int logical, double scale) {
  const double s = ValidPixelScale(scale);
  return static_cast<int>(std::floor(logical * s + s / 2.0));
}

// The logical pixel that holds a device pixel.
inline int LogicalFromDevice(int device, double scale) {
  return static_cast<int>(std::floor(device / ValidPixelScale(scale)));
}

// A length (a window's width or height) in device pixels.
inline int DeviceLength(int logical, double scale) {
  return static_cast<int>(std::lround(logical * ValidPixelScale(scale)));
}

// A device length in logical pixels, never less than 1 for a length that has any pixel.
inline int LogicalLength(int device, double scale) {
  if (device <= 0) return device;
  const long length = std::lround(device / ValidPixelScale(scale));
  return length < 1 ? 1 : static_cast<int>(length);
}
