/*
 * Copies labels and point records in and out of the data model. A label that is not set stays
 * distinct from an empty one, and null text clears it.
 */
#include "model/DataSeries.h"

#include <algorithm>
#include <cstring>
#include <new>

int CDataPoint::GetLabel(char* buffer, size_t max) const {
  if (buffer == nullptr || max == 0) return 1;
  if (!Label) {
    buffer[0] = '\0';
    return 1;
  }
  // With max = 4, "North" gives n = 3 and the buffer holds "Nor" and the terminator.
  const size_t n = std::min(Label->size(), max - 1);
  std::memcpy(buffer, Label->data(), n);
  buffer[n] = '\0';
  return 0;
}

int CDataPoint::SetLabel(const char* text) {
  try {
    if (text == nullptr) {
      Label.reset();
    } else {
      Label = std::string(text);
    }
  } catch (const std::bad_alloc&) {
    // A failed copy leaves no label rather than the old one.
    Label.reset();
    return 1;
  }
  return 0;
}

int CopyPoint(CDataPoint& destination, const CDataPoint& source) {
  if (&destination == &source) return 0;
  destination.Color1 = source.Color1;
  destination.Color2 = source.Color2;
  destination.FillStyle = source.FillStyle;
  destination.X = source.X;
  destination.Y = source.Y;
  destination.Z = source.Z;
  destination.Size = source.Size;
  destination.Texture = source.Texture;
  destination.InheritTexture = source.InheritTexture;
  destination.InheritFill = source.InheritFill;
  destination.Exploded = source.Exploded;
  destination.Hidden = source.Hidden;
  // A source without a label passes null here, which clears the destination's label.
  return destination.SetLabel(source.LabelText());
}

void CAxisLabel::SetText(const char* text) {
  if (text == nullptr) {
    Label.reset();
  } else {
    Label = std::string(text);
  }
}
